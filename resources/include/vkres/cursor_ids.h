#pragma once
// Cursors of VkRes.dll.
#define IDC_CURSOR_DRAW 500  // draws a marquee; also picks a colour from an image
#define IDC_CURSOR_MOVE 501  // moves a marquee or a colour range
