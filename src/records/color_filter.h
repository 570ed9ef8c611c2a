#pragma once

// The colour filters of drop-out and colour enhance: the built-in choices of the scanner and the
// user's own filters. Both stand in one combined list, so they share one layout.

#include <cstdint>

#include "vkui/layout.h"

#pragma pack(push, 2)
/// One colour range of a user filter.
struct ColorFilterParam {
  int32_t id;  // -1: empty entry
  int32_t rangeMinimum;
  int32_t rangeMaximum;
  int32_t sensitivity;
  int32_t intensity;
};

/// One user filter: a name and up to five colour ranges, owned by the record.
struct UserColorFilter {
  uint32_t firstWord;  // 1 in a fresh record; not stored
  uint32_t subjectColor;
  char name[34];
  uint32_t colorCount;  // at most 5
  ColorFilterParam* colors;
};

/// One built-in choice, laid out like UserColorFilter.
struct ColorChoiceItem {
  uint32_t enabled;
  uint32_t id;  // position of the choice in its name table
  char name[34];
  uint32_t colorCount;       // 0
  ColorFilterParam* colors;  // null
};
#pragma pack(pop)
VK_LAYOUT_32(sizeof(ColorFilterParam) == 20);
VK_LAYOUT_32(sizeof(UserColorFilter) == 50 && offsetof(UserColorFilter, colors) == 46);
VK_LAYOUT_32(sizeof(ColorChoiceItem) == 50 && offsetof(ColorChoiceItem, colors) == 46);

/// The user filter table of one kind: twelve filters and the colour-filter window's working copy.
inline constexpr int kUserFilterRecords = 13;
inline constexpr int kUserFilterLimit = 12;
inline constexpr int kFilterColorsPerRecord = 5;
