// CPreviewDlg: where the window stands, how the view is fitted into it with the picture's
// proportions, the status bar's parts, and turning the preview.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <optional>

#include "platform/handles.h"
#include "preview/base_preview.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/preview_placement.h"
#include "preview/thumbnail/thumbnail_dlg.h"
#include "scanning/scan_inf.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/globals.h"
#include "vkres/preview_ids.h"

namespace {
// The shape a preview window takes when the scanner names no area: an upright page, in inches.
constexpr double kUprightSheetWidth = 8.5;
constexpr double kUprightSheetHeight = 11.7;

RECT ChildRect(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

/// The one-pixel frame of the view control on both sides, and the pixel it ends after.
int ViewBorderX() { return 2 * GetSystemMetrics(SM_CXBORDER) + 1; }
int ViewBorderY() { return 2 * GetSystemMetrics(SM_CYBORDER) + 1; }

}  // namespace

int CPreviewDlg::DialogMargin() const {
  RECT unit{0, 0, 7, 7};
  MapDialogRect(Window(), &unit);
  return unit.right;
}

void CPreviewDlg::PlaceFrameControls() {
  HWND w = Window();
  RECT client;
  GetClientRect(w, &client);
  // The tool column keeps its width at the right; the tabs and the view take the rest.
  RECT group = ChildRect(w, IDC_PREVIEW_NORMAL_GROUP);
  const int margin = DialogMargin();
  const int toolsLeft = client.right - margin - (group.right - group.left);
  const int dx = toolsLeft - group.left;
  if (dx != 0) {
    for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      int id = GetDlgCtrlID(child);
      if (id == IDC_PREVIEW_VIEW || id == IDC_PREVIEW_TAB || child == StatusBar) continue;
      RECT r;
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
      SetWindowPos(child, nullptr, r.left + dx, r.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  HWND tab = GetDlgItem(w, IDC_PREVIEW_TAB);
  RECT tabRect = ChildRect(w, IDC_PREVIEW_TAB);
  const int width = std::max(1, toolsLeft - 2 * margin);
  SetWindowPos(tab, nullptr, margin, tabRect.top, width, tabRect.bottom - tabRect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  TabCtrl_SetItemSize(tab, std::max(1, width / 2 - 2), 25);
}

RECT CPreviewDlg::ViewRoom() {
  HWND w = Window();
  RECT client{};
  GetClientRect(w, &client);
  const int margin = DialogMargin();
  RECT tab = ChildRect(w, IDC_PREVIEW_TAB);
  RECT group = ChildRect(w, IDC_PREVIEW_NORMAL_GROUP);
  int statusHeight = 0;
  if (StatusBar) {
    RECT bar;
    GetWindowRect(StatusBar, &bar);
    statusHeight = bar.bottom - bar.top;
  }
  RECT room{margin, tab.bottom + 2, group.left - margin, client.bottom - margin - statusHeight};
  room.right = std::max(room.right, room.left + 1);
  room.bottom = std::max(room.bottom, room.top + 1);
  return room;
}

void CPreviewDlg::SetPreviewRectFromSize(int32_t, int32_t, int32_t, int32_t) {
  // The room is measured on the controls, which already follow the window's size.
  RECT room = ViewRoom();
  PreviewRect[0] = room.left;
  PreviewRect[1] = room.top;
  PreviewRect[2] = room.right - room.left;
  PreviewRect[3] = room.bottom - room.top;
}

void CPreviewDlg::LayoutPreviewArea(int32_t x, int32_t y, int32_t w, int32_t h,
                                    const int32_t* saved, uint32_t zoom, uint32_t swap) {
  HWND dialog = Window();
  if (!dialog) return;
  if (IsIconic(dialog)) return;  // a minimised window has no room to lay out
  RECT now{};
  GetWindowRect(dialog, &now);
  if (now.left != x || now.top != y || now.right - now.left != w || now.bottom - now.top != h) {
    SetWindowPos(dialog, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(dialog);
  }
  PlaceFrameControls();
  SetPreviewRectFromSize(x, y, w, h);
  HWND tab = GetDlgItem(dialog, IDC_PREVIEW_TAB);
  // The tiles take the whole room.
  if (tab && SendMessageA(tab, TCM_GETCURSEL, 0, 0) == 1) return;

  CMarqCtl* frame = CurrentView ? CurrentView->GetCurrentFrame() : nullptr;
  std::optional<std::array<double, 2>> record;
  std::optional<std::array<int32_t, 2>> savedSize;
  if (saved && saved[2] != 0) {
    savedSize = std::array<int32_t, 2>{saved[2], saved[3]};
    if (frame) record = std::array<double, 2>{frame->ZoomRecord.SizeX, frame->ZoomRecord.SizeY};
  } else if (frame) {
    const MarqueeRecord& r =
        zoom == 1 && frame->ZoomRecord.SizeX != 0 ? frame->ZoomRecord : frame->DefaultRecord;
    record = std::array<double, 2>{r.SizeX, r.SizeY};
  }
  // The picture is fitted inside the view control's frame, which stays in the room.
  const int32_t width = std::max(1, PreviewRect[2] - ViewBorderX());
  const int32_t height = std::max(1, PreviewRect[3] - ViewBorderY());
  PictureShape shape =
      PreviewPictureShape(width - kPictureReserve, height, record, savedSize, swap == 1);
  std::array<int32_t, 2> fitted = FitPreviewArea(width, height, shape);
  PreviewRect[2] = fitted[0];
  PreviewRect[3] = fitted[1];
  std::copy(PreviewRect, PreviewRect + 4, zoom == 1 ? SavedZoomRect : SavedFullRect);
}

POINT CPreviewDlg::PlaceViewControl(int width, int height) {
  RECT room = ViewRoom();
  POINT at{(room.right - width - room.left) / 2 + room.left,
           (room.bottom - room.top - height) / 2 + room.top};
  SetWindowPos(GetDlgItem(Window(), IDC_PREVIEW_VIEW), nullptr, at.x, at.y, width, height,
               SWP_NOREDRAW | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(Window());
  return at;
}

void CPreviewDlg::InvalidateAroundControl(int control, BOOL erase) {
  HWND dialog = Window();
  RECT client{};
  GetClientRect(dialog, &client);
  RECT view = ChildRect(dialog, control);
  InflateRect(&view, -2 * GetSystemMetrics(SM_CXBORDER), -2 * GetSystemMetrics(SM_CYBORDER));
  UniqueRegion around(CreateRectRgnIndirect(&client));
  UniqueRegion inside(CreateRectRgnIndirect(&view));
  if (around && inside) {
    CombineRgn(around.Get(), around.Get(), inside.Get(), RGN_DIFF);
    InvalidateRgn(dialog, around.Get(), erase);
  }
}

uint32_t CPreviewDlg::PlaceNormalView() {
  HWND dialog = Window();
  HWND area = GetDlgItem(dialog, IDC_PREVIEW_VIEW);
  if (!area) return 0;
  const int width = PreviewRect[2] + ViewBorderX(), height = PreviewRect[3] + ViewBorderY();
  POINT at = PlaceViewControl(width, height);
  if (!CurrentView) return 0;
  InvalidateAroundControl(IDC_PREVIEW_VIEW, TRUE);
  // Moved without repainting: the picture is drawn anew at its new size.
  InvalidateRect(area, nullptr, FALSE);
  const int32_t placed[4] = {at.x, at.y, width, height};
  std::copy(placed, placed + 4, PreviewRect);
  std::copy(placed, placed + 4, GetViewMode() == 1 ? SavedZoomRect : SavedFullRect);
  std::copy(placed, placed + 4, PlacedViewRect);
  return 1;
}

uint32_t CPreviewDlg::PlaceThumbnailView() {
  HWND dialog = Window();
  HWND area = GetDlgItem(dialog, IDC_PREVIEW_VIEW);
  if (!area) return 0;
  const int width = PreviewRect[2], height = PreviewRect[3];
  // The area is placed before the tiles exist: they are made to its size.
  PlaceViewControl(width, height);
  if (!CurrentView) return 0;
  InvalidateAroundControl(IDC_PREVIEW_VIEW, TRUE);
  if (HWND own = ThumbnailWindow()) {
    SetWindowPos(own, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The scroll bar's strip is drawn again at the grid's new right edge.
    RECT strip{width - GetSystemMetrics(SM_CXVSCROLL), 0, width, height};
    InvalidateRect(own, &strip, FALSE);
  }
  PlacedViewRect[0] = PreviewRect[0];
  PlacedViewRect[1] = PreviewRect[1];
  PlacedViewRect[2] = width - 2 * GetSystemMetrics(SM_CXBORDER);
  PlacedViewRect[3] = height - 2 * GetSystemMetrics(SM_CYBORDER);
  return 1;
}

uint32_t CPreviewDlg::RefreshLayout(const void*, const void*) {
  // By the window in use: while the kind changes, the tiles are laid out before the tab follows.
  if (CurrentView && CurrentView == ThumbnailView) {
    PlaceThumbnailView();
  } else {
    PlaceNormalView();
  }
  return 1;
}

void CPreviewDlg::RelayoutView(uint32_t viewMode) {
  TakeWindowPlacement();
  LayoutPreviewArea(Placement[0], Placement[1], Placement[2], Placement[3],
                    viewMode == 1 ? SavedZoomRect : nullptr, viewMode, 0);
  RefreshLayout(nullptr, nullptr);
}

void CPreviewDlg::TakeWindowPlacement() {
  RECT r{};
  if (!Window() || !GetWindowRect(Window(), &r)) return;
  Placement[0] = r.left;
  Placement[1] = r.top;
  Placement[2] = r.right - r.left;
  Placement[3] = r.bottom - r.top;
}

void CPreviewDlg::SetStatusParts() {
  if (!StatusBar) return;
  RECT bar{};
  GetClientRect(StatusBar, &bar);
  const int cw = bar.right;
  // The size of the marquee first, the pixel values last, the output size between them: it
  // gives up its room first, and takes its measured width back only once it would have none.
  const int first = StatusParts[0], third = StatusParts[1], second = StatusParts[2];
  int parts[3] = {first, cw - third, -1};
  if (cw - third - first <= 0) parts[1] = first + second;
  SendMessageA(StatusBar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
  SendMessageA(StatusBar, SB_SETTEXTA, SBT_OWNERDRAW, 0);
}

uint32_t CPreviewDlg::OnResize(const RECT* r) {
  if (!r || !Window()) return 1;
  Placement[0] = r->left;
  Placement[1] = r->top;
  Placement[2] = r->right - r->left;
  Placement[3] = r->bottom - r->top;
  // The status bar places itself at the foot of the dialog.
  if (StatusBar) SendMessageA(StatusBar, WM_SIZE, 0, 0);
  const uint32_t viewMode = GetViewMode();
  LayoutPreviewArea(Placement[0], Placement[1], Placement[2], Placement[3],
                    viewMode == 1 ? SavedZoomRect : nullptr, viewMode, 0);
  SetStatusParts();
  RECT room = ViewRoom();
  PlaceToolButtons(room.bottom);
  if (CurrentView) {
    CurrentView->RefreshScale();
  } else {
    RefreshLayout(nullptr, nullptr);
  }
  ResizeRect = *r;
  RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return 1;
}

void CPreviewDlg::OnResize() {
  RECT r{};
  if (!Window() || !GetWindowRect(Window(), &r)) return;
  OnResize(&r);
}

void CPreviewDlg::ComputePlacement(const POINT* position, int width, int height) {
  int32_t screenWidth = 0, screenHeight = 0;
  if (!g_Settings || !g_Settings->GetWindowSize(&screenWidth, &screenHeight)) PlacementStored = 0;
  PreviewPlacementInput in;
  in.initial = InitialRect[0];
  in.minWidth = MinWidth;
  in.minHeight = MinHeight;
  HWND owner = Owner ? Owner->Window() : nullptr;
  RECT ownerRect{};
  if (owner && GetWindowRect(owner, &ownerRect)) in.owner = ownerRect;
  if (position) in.stored = StoredPlacement(position->x, position->y, width, height);
  // The monitor the window was kept on, else the mode dialog's.
  RECT nearby = in.stored ? *in.stored : in.owner ? *in.owner : in.initial;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (GetMonitorInfoA(MonitorFromRect(&nearby, MONITOR_DEFAULTTONEAREST), &monitor)) {
    in.workArea = monitor.rcWork;
  } else if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &in.workArea, 0)) {
    in.workArea = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  if (!in.stored && g_ScanInf) {
    // The flatbed's shape, else the feeder's, gives the window its proportions.
    const double* area = g_ScanInf->GetMaxScanArea(0, 0, 0);
    if (!area) area = g_ScanInf->GetMaxScanArea(0, 1, 0);
    if (area) {
      in.areaWidth = area[0];
      in.areaHeight = area[1];
    } else {
      // A scanner with neither, such as one with only a photo feeder, gets an upright sheet's
      // shape, so that its window still opens beside the mode window rather than under it.
      in.areaWidth = kUprightSheetWidth;
      in.areaHeight = kUprightSheetHeight;
    }
    int32_t rotation = 0;
    if (Owner) Owner->GetRotation(&rotation);
    in.rotation = rotation;
  }
  std::array<int32_t, 4> placed = PlacePreviewWindow(in);
  std::copy(placed.begin(), placed.end(), Placement);
}

void CPreviewDlg::RelayoutFromSettings(uint32_t swap) {
  int32_t x = 0, y = 0, width = 0, height = 0;
  if (g_Settings && g_Settings->GetPreviewPlacement(&x, &y, &width, &height)) {
    POINT position{x, y};
    ComputePlacement(&position, width, height);
  } else {
    ComputePlacement(nullptr, 0, 0);
    PlacementStored = 0;
  }
  const uint32_t viewMode = GetViewMode();
  LayoutPreviewArea(Placement[0], Placement[1], Placement[2], Placement[3],
                    viewMode == 1 ? SavedZoomRect : nullptr, viewMode, swap);
}

void CPreviewDlg::PlaceToolButtons(int bottom) {
  HWND w = Window();
  HWND anchor = GetDlgItem(w, IDC_PREVIEW_DENSITOMETER);
  if (!anchor) return;
  RECT r;
  GetWindowRect(anchor, &r);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
  int dy = bottom - r.bottom;
  if (dy == 0) return;
  // The densitometer, help and focus tools keep their places at the foot of the tool column,
  // but never climb over the marquee tools above them.
  RECT group;
  GetWindowRect(GetDlgItem(w, IDC_PREVIEW_NORMAL_GROUP), &group);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&group), 2);
  RECT focus;
  GetWindowRect(GetDlgItem(w, IDC_PREVIEW_FOCUS_DIALOG), &focus);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&focus), 2);
  RECT unit{0, 0, 4, 4};
  MapDialogRect(w, &unit);
  dy = std::max<int>(dy, group.bottom + unit.bottom - focus.top);
  if (dy == 0) return;
  const int moved[] = {IDC_PREVIEW_DENSITOMETER, IDC_PREVIEW_HELP,         IDC_PREVIEW_FOCUS_DIALOG,
                       IDC_PREVIEW_FOCUS_AUTO,   IDC_PREVIEW_FOCUS_TOGGLE, IDC_PREVIEW_FOCUS_LABEL,
                       IDC_PREVIEW_FOCUS_VALUE};
  for (int id : moved) {
    HWND control = GetDlgItem(w, id);
    RECT c;
    GetWindowRect(control, &c);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&c), 2);
    SetWindowPos(control, nullptr, c.left, c.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CPreviewDlg::SetRotation(int32_t angle) {
  if (!Window()) return;
  DestroyStatusBar();
  RelayoutFromSettings(angle == 0 || angle == 180 ? 0 : 1);
  CreateStatusBar();
  if (CurrentView)
    CurrentView->RotatePreview(CBasePreview::kRotateBy, static_cast<uint32_t>(angle), 1);
  UpdateWindow(Window());
  RotateOwner(angle);
  ShowPixelInfo(nullptr);
  UpdateStatusBar();
  ClearPickedPoint();
}
