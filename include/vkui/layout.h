#pragma once

#include <cstddef>

// Pins the byte layout of a record that crosses a library boundary or is stored as a block. Only
// the shipped 32-bit build checks it: the 64-bit build widens every pointer and handle.
#if defined(_WIN32) && !defined(_WIN64)
#define VK_LAYOUT_32(condition) static_assert(condition, #condition)
#else
#define VK_LAYOUT_32(condition) static_assert(true, "")
#endif
