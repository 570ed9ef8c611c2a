#pragma once

// The colour drop-out and colour-enhance filters: the scanner's built-in ones and the user's own.

#include <cstddef>
#include <cstdint>

#include "vkui/layout.h"

/// One colour range of a user filter; id -1 marks an empty entry.
struct ColorFilterParam {
  int32_t id;  // "Index"
  int32_t rangeMin;
  int32_t rangeMax;
  int32_t sensitivity;
  int32_t intensity;
};

inline constexpr int kColorFilterParams = 5;
/// The room of a user filter table: twelve filters and the colour-filter window's working copy.
inline constexpr int kUserFilterRoom = 13;
inline constexpr int kUserFilterStored = 12;

/// A user filter of either kind.
struct UserColorFilter {
  uint32_t first;               // 1 in a fresh record; not stored
  uint32_t subjectColorSelect;  // 1: the filter keeps the subject colour
  char name[34];
  uint32_t paramCount;       // 0 to 5
  ColorFilterParam* params;  // the filter's five ranges, or null
};

/// A built-in filter of the scanner, laid out like UserColorFilter so that both stand in one
/// combined list.
struct ColorChoiceItem {
  uint32_t enabled = 0;
  uint32_t id = 0;  // position of the choice in its name table
  char name[34] = {};
  uint32_t paramCount = 0;
  ColorFilterParam* params = nullptr;
};
static_assert(sizeof(ColorChoiceItem) == sizeof(UserColorFilter) &&
              offsetof(ColorChoiceItem, name) == offsetof(UserColorFilter, name) &&
              offsetof(ColorChoiceItem, params) == offsetof(UserColorFilter, params));
VK_LAYOUT_32(sizeof(ColorFilterParam) == 20);
