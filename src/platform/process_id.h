#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

/// The number of this process as the per-process work folders spell it: upper-case hexadecimal
/// without leading zeros. The folder is made under this name at opening and removed under it at
/// closing, so every part that builds the name takes it from here.
inline std::string ProcessIdText() {
  char text[16] = {};
  std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(GetCurrentProcessId()));
  return text;
}
