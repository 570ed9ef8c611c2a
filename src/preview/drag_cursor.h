#pragma once

#include <windows.h>

#include <cstdint>

/// The cursor for what a press at the pointer would do (a marquee's DragCode), the same over the
/// normal view and over the tiles.
HCURSOR DragCursor(uint32_t code);
