#pragma once

// A named setting as its callers see it, and the list of them.

#include <cstdint>

#include "vkui/layout.h"

/// One named setting: number 0 is the working entry "Current Setting".
struct SettingInfo {
  uint16_t id;
  uint16_t unit;  // 1 inches, 0 millimetres
  char name[66];  // at most 64 characters
};
VK_LAYOUT_32(sizeof(SettingInfo) == 70);

inline constexpr int kMaxSettings = 50;

/// The named settings, sorted by name.
struct SettingList {
  uint16_t count;
  SettingInfo entries[kMaxSettings];
};
