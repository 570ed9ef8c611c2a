#pragma once

// The pages as the user arranges them before the file is built.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "vkui/multipage.h"

struct PageEntry {
  const MltPgPageRecord* page;
  uint32_t quarterTurns;  // clockwise
};

/// Lets the user reorder, turn and delete pages; false when the user cancelled.
bool EditPageList(HWND owner, const char* caption, std::vector<PageEntry>* pages);
