/*
 * Holds what the preview views have in common: the constructor over pointers it does not free, and
 * the drawing of the picked-point mark.
 */
#include "preview/base_preview.h"

#include "util/globals.h"
#include "vkres/preview_ids.h"

CBasePreview::CBasePreview(CPreviewDlg* owner, ModeScanSettings* settings)
    : Owner(owner), Settings(settings) {}

CBasePreview::~CBasePreview() = default;

bool DrawPickIcon(HDC dc, int x, int y) {
  UniqueIcon icon(static_cast<HICON>(LoadImageA(
      g_CmdResInstance, MAKEINTRESOURCEA(IDI_PREVIEW_PICKED_POINT), IMAGE_ICON, 32, 32, 0)));
  if (!icon) return false;
  // The tip lies 10 across and 21 down within the icon: a pick at (100, 100) puts its corner at
  // (90, 79).
  DrawIconEx(dc, x - 10, y - 21, icon.Get(), 32, 32, 0, nullptr, DI_NORMAL);
  return true;
}
