#pragma once

// Items of the scanner option lists. Settings store an item's id, never its position in a list.

#include <cstdint>

#include "vkui/layout.h"

/// One choice of an option list, and of every combo box filled from one.
struct OptionItem {
  uint32_t enabled;  // 0: shown but not selectable
  uint32_t id;
  char name[64];
};
VK_LAYOUT_32(sizeof(OptionItem) == 72 && offsetof(OptionItem, id) == 4);

/// One choice of the image-type list.
struct ImageTypeItem {
  uint32_t enabled;
  uint32_t id;
  char name[64];
  uint32_t scannerCode;  // the ImageType value sent for ids 0 and 3
  uint32_t biLevel;      // 1 for ids 5, 6 and above 7
};
VK_LAYOUT_32(sizeof(ImageTypeItem) == 80 && offsetof(ImageTypeItem, scannerCode) == 72);

#pragma pack(push, 2)
/// One item of the units list and of the quiet-mode list.
struct ValueItem {
  uint32_t enabled;
  uint32_t firstValue;   // units: the default mark
  uint32_t secondValue;  // units: the LengthUnit
  char name[34];
};
#pragma pack(pop)
VK_LAYOUT_32(sizeof(ValueItem) == 46);

/// One choice of the rotation list of office mode.
struct RotationItem {
  uint32_t id;
  uint32_t degrees;   // 0, 90, 180, 270
  uint8_t automatic;  // 1: the scanner chooses the orientation
  char name[65];
};
VK_LAYOUT_32(sizeof(RotationItem) == 76 && offsetof(RotationItem, name) == 9);
