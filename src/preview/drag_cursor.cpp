/*
 * Turns a drag code into a cursor handle: drawing and moving take theirs from the resources of
 * g_ResInstance, the remaining codes from the system's stock cursors, with a cross for an unlisted
 * code.
 */
#include "preview/drag_cursor.h"

#include "preview/marquee/marq_ctl.h"
#include "util/globals.h"
#include "vkres/cursor_ids.h"

HCURSOR DragCursor(uint32_t code) {
  auto system = [](LPCSTR id) { return LoadCursorA(nullptr, id); };
  switch (code) {
    case kDragDraw:
      return LoadCursorA(g_ResInstance, MAKEINTRESOURCEA(IDC_CURSOR_DRAW));
    case kDragNone:
      return system(IDC_ARROW);
    case kDragMove: {
      HCURSOR c = LoadCursorA(g_ResInstance, MAKEINTRESOURCEA(IDC_CURSOR_MOVE));
      // If the resource cannot be loaded, the system's four-way arrow stands in.
      return c ? c : system(IDC_SIZEALL);
    }
    case kDragTop:
    case kDragBottom:
      return system(IDC_SIZENS);
    case kDragLeft:
    case kDragRight:
      return system(IDC_SIZEWE);
    case kDragTopLeft:
    case kDragBottomRight:
      return system(IDC_SIZENWSE);
    case kDragBottomLeft:
    case kDragTopRight:
      return system(IDC_SIZENESW);
    default:
      return system(IDC_CROSS);
  }
}
