#pragma once

// The colour drop-out and colour-enhance filters: the scanner's built-in ones and the user's own.

#include <cstdint>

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
  uint32_t first;               // not stored
  uint32_t subjectColorSelect;  // 1: the filter keeps the subject colour
  char name[34];
  uint32_t paramCount;       // 0 to 5
  ColorFilterParam* params;  // the filter's five ranges, or null
};

/// A built-in filter of the scanner, laid out like UserColorFilter.
struct ColorChoiceItem {
  uint32_t enabled;
  uint32_t id;
  char name[34];
};
