#pragma once

// The records of a scan's parameters that the scanner-access library receives by address: the
// colour ranges of a user filter, the area image of an image-type-2 pass and office mode's second
// output image. Both sides build against this header. Packed to two bytes; in the 64-bit build the
// pointers and handles widen the records, so only the 32-bit layout is pinned.

#include <windows.h>

#include <cstdint>

#include "vkui/layout.h"

#pragma pack(push, 2)
/// One colour range of a user filter, as the scanner receives it.
struct ColorFilterEntry {
  uint32_t hueFrom;
  uint32_t hueTo;
  uint32_t sensitivity;
  uint32_t intensity;
};

/// The entries of a user filter: how many, and where they lie.
struct ColorFilterEntryList {
  uint32_t count;  // 0 to 5
  const ColorFilterEntry* entries;
};

/// What the preview supplies for an image-type-2 pass: the preview image and the area's corners.
struct AreaImageRecord {
  HGLOBAL image;
  int32_t corners[8];  // left, top, left, top, right, bottom, right, bottom in preview pixels
  uint32_t reserved;
};

/// The edge-fill amount with the page size and the four edge-fill margins, copied as one piece.
struct EdgeFillMargins {
  uint16_t edgeFillValue;  // 0 when edge fill is off
  double documentWidth;    // inches
  double documentHeight;
  double edgeFillLeft;
  double edgeFillTop;
  double edgeFillRight;
  double edgeFillBottom;
};

/// The second output image that office mode makes from the same pass. A copy goes to the scanner,
/// with the fields marked rewritten.
struct SecondImageRecord {
  uint32_t header;       // 0 here; 1 in the copy sent
  uint32_t imageTypeId;  // the copy carries the image-type code
  uint32_t resolution;
  uint32_t ade;
  uint32_t textEnhanceLevel;
  uint32_t aas;
  uint32_t dropOutChannel;  // 0 here; set in the copy sent
  uint32_t dropOutId;       // the copy carries the scanner's filter value
  uint32_t colorEnhanceId;  // likewise
  int32_t brightness;       // tenths
  int32_t contrast;
  uint32_t threshold;
  uint8_t edgeFill;
  EdgeFillMargins edgeMargins;
  ColorFilterEntryList userFilter;  // points at the block's second entries
  uint8_t descreening;
  uint8_t unsharpMask;
  uint8_t reserved[16];
};
#pragma pack(pop)
VK_LAYOUT_32(sizeof(ColorFilterEntry) == 16);
VK_LAYOUT_32(sizeof(ColorFilterEntryList) == 8);
VK_LAYOUT_32(sizeof(AreaImageRecord) == 40);
VK_LAYOUT_32(sizeof(EdgeFillMargins) == 50);
VK_LAYOUT_32(sizeof(SecondImageRecord) == 126 && offsetof(SecondImageRecord, imageTypeId) == 4 &&
             offsetof(SecondImageRecord, ade) == 12 && offsetof(SecondImageRecord, aas) == 20 &&
             offsetof(SecondImageRecord, dropOutChannel) == 24 &&
             offsetof(SecondImageRecord, dropOutId) == 28 &&
             offsetof(SecondImageRecord, colorEnhanceId) == 32 &&
             offsetof(SecondImageRecord, edgeMargins) == 50 &&
             offsetof(SecondImageRecord, userFilter) == 100 &&
             offsetof(SecondImageRecord, descreening) == 108 &&
             offsetof(SecondImageRecord, unsharpMask) == 109);
