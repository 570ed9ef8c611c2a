#pragma once

// The named sizes of the scan options: output sizes of a marquee and document sizes of office mode.

#include <cstdint>

#include "vkui/layout.h"

#pragma pack(push, 2)
/// A named output size. A marquee's target carries one; its fields there are read as Units,
/// CurrentUnits and Location.
struct TargetSizeEntry {
  uint32_t enabled;  // 1 for list entries; unused in a marquee
  char name[64];
  double width;          // in unit
  double height;         // in unit
  uint32_t unit;         // LengthUnit of width and height
  uint32_t unitIndex;    // position in the units list of the entry whose unit equals unit
  uint32_t orientation;  // 1 landscape (height below width), 0 portrait, 2 for built-in sizes
};

/// A document size of office mode.
struct SourceSizeEntry {
  uint16_t sizeId;  // 0 automatic size, 65534 the last built-in entry, 65535 every user size
  uint32_t enabled;
  uint32_t kind;
  char name[64];
  char widthMm[34];  // decimal texts; "-1.0" = not fixed
  char widthInch[34];
  char heightMm[34];
  char heightInch[34];
  int32_t location;       // -1 for the two added entries
  uint32_t units;         // 0 built-in; user sizes: 1 entered in millimetres, 2 in inches
  uint32_t displayFlags;  // bit 0: show the height before the width
};
#pragma pack(pop)
VK_LAYOUT_32(sizeof(TargetSizeEntry) == 96 && offsetof(TargetSizeEntry, width) == 68 &&
             offsetof(TargetSizeEntry, orientation) == 92);

/// Exchanges an entry's width and height. Its lengths lie on 2-byte boundaries, so they are
/// exchanged by value: std::swap would bind misaligned references.
inline void ExchangeSides(TargetSizeEntry& entry) {
  const double width = entry.width;
  entry.width = entry.height;
  entry.height = width;
}
VK_LAYOUT_32(sizeof(SourceSizeEntry) == 222 && offsetof(SourceSizeEntry, enabled) == 2 &&
             offsetof(SourceSizeEntry, location) == 210);
