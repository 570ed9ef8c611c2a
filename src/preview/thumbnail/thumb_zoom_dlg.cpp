/*
 * Shows one tile enlarged in a child dialog, working through the tile's own marquee control
 * instead of a copy. SetTile records the tile, Resize places the window and its controls, and
 * LoadImage rebuilds the picture from the tile's work file and hands it to the control. Detach
 * takes the enlarged picture off the control again and forgets the tile, so it has to run while
 * the tile still exists. Frame stepping, dragging and cursor updates are passed on to the
 * thumbnail view that owns the tiles.
 */
#include "preview/thumbnail/thumb_zoom_dlg.h"

#include <algorithm>

#include "platform/handles.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "preview/thumbnail/thumb_geometry.h"
#include "preview/thumbnail/thumbnail_dlg.h"
#include "records/codes.h"
#include "util/files.h"
#include "vkres/thumbnail_ids.h"
#include "vkres/thumbnail_zoom_ids.h"

namespace {

SIZE ControlSize(HWND window, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(window, id), &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void MoveTo(HWND window, int id, POINT p) {
  SetWindowPos(GetDlgItem(window, id), nullptr, p.x, p.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

}  // namespace

CThumbZoomDlg::CThumbZoomDlg(HWND parent, CPreviewDlg* owner, CThumbnailDlg* view)
    : CThumbnailView(owner), view_(view), parentControl_(parent) {
  parent_ = parent;
}

CThumbZoomDlg::~CThumbZoomDlg() {
  // The control belongs to the tile shown; only the tile deletes it.
  MarqCtl = nullptr;
  if (Window()) DestroyWindow(Window());
}

bool CThumbZoomDlg::Create() {
  // A second call keeps the window that is already there, so callers may repeat it.
  if (!Window() && !CreateModeless("UI_THUMBNAIL_ZOOM", DlgProc)) return false;
  ClearEndCode();
  return Window() != nullptr;
}

BOOL CThumbZoomDlg::OnInitDialog() {
  // The inherited picture code finds its controls through the holder window and these ids, so they
  // must be set before the first layout. The id 0 stands for the check box this dialog does not
  // have.
  SetHolder(Window());
  PictureId = IDC_THUMB_ZOOM_PICTURE;
  MarkerId = IDC_THUMB_ZOOM_MARKER;
  LabelId = IDC_THUMB_ZOOM_LABEL;
  CheckId = 0;
  Resize(1);
  return TRUE;
}

void CThumbZoomDlg::EnableNavigation(bool previous, bool next) {
  for (int id : {IDC_THUMB_ZOOM_PREVIOUS, IDC_THUMB_ZOOM_PREVIOUS_TEXT})
    EnableWindow(GetDlgItem(Window(), id), previous);
  for (int id : {IDC_THUMB_ZOOM_NEXT, IDC_THUMB_ZOOM_NEXT_TEXT})
    EnableWindow(GetDlgItem(Window(), id), next);
}

// Returns 1 when the tile is shown enlarged and 0 when there is no tile or its picture could not
// be loaded. The second argument is not used.
int CThumbZoomDlg::SetTile(CThumbnailView* tile, const double*) {
  if (!tile) return 0;
  shownTile_ = tile;
  CurrentFlag = 1;
  Selected = 1;
  // A picture that could not be loaded leaves the grid shown: the caller falls back to it.
  if (!Resize(1)) {
    // Detach reaches the control through shownTile_, so it runs before the pointers are cleared.
    // The clearing is repeated here because Detach leaves both pointers set when the control
    // refuses to drop the zoom image.
    Detach();
    shownTile_ = nullptr;
    MarqCtl = nullptr;
    return 0;
  }
  EnableNavigation(false, false);
  MarqCtl->ZoomShown = 1;
  // LayoutControls hides the marker on each pass, so it can be shown for a mirrored tile only
  // after Resize has run.
  ShowWindow(GetDlgItem(Window(), IDC_THUMB_ZOOM_MARKER),
             MarqCtl->Mirrored == 1 ? SW_SHOW : SW_HIDE);
  FrameNumber = tile->FrameNumber;
  // Frame numbers start at 1, so frame 1 has nothing before it; the end of the tile list decides
  // about the next button.
  EnableNavigation(tile->FrameNumber != 1, tile->Next != nullptr);
  return 1;
}

// Returns false when no tile is attached or when the control fails to leave zoom mode. In the
// second case the tile stays recorded, so a later call can try again.
bool CThumbZoomDlg::Detach() {
  if (!shownTile_) return false;
  CMarqCtl* ctl = shownTile_->GetMarqCtl();
  if (!ctl) {
    shownTile_ = nullptr;
    MarqCtl = nullptr;
    return true;
  }
  ctl->ReleaseZoomImage();
  ctl->ZoomShown = 0;
  bool ok = ctl->SetZoomImage(0, 0.0, 0) != 0;
  if (!ok) {
    ReportError(kErrorGeneral);
    return false;
  }
  shownTile_ = nullptr;
  MarqCtl = nullptr;
  return true;
}

bool CThumbZoomDlg::Resize(uint32_t load) {
  // With no window, no owner or a minimised owner there is nothing to lay out, and that counts as
  // success.
  if (!Window() || !Owner || IsIconic(Owner->Window())) return true;
  RECT r{};
  GetClientRect(parentControl_, &r);
  // While the owner is being restored the size comes from its window instead of the preview area.
  // A window of 1000 x 800 with a border of 1 gives 869 x 635. CThumbnailDlg::Layout does the same
  // sum, and the two must stay equal.
  if (Owner->Restoring && Owner->SaveThumbnailAtNormal &&
      Owner->GetPreviewType() == kPreviewNormal) {
    RECT window{};
    GetWindowRect(Owner->Window(), &window);
    r.right = window.right - window.left - GetSystemMetrics(SM_CXBORDER) - 130;
    r.bottom = window.bottom - window.top - 165;
  }
  MoveWindow(Window(), r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  LayoutControls();
  if (!shownTile_) return true;
  // A value of 1 rebuilds the picture from the work file; any other value just fits the attached
  // picture to the new size.
  if (load == 1) return LoadImage();
  if (MarqCtl) {
    RECT picture{};
    GetWindowRect(GetDlgItem(Window(), static_cast<int>(PictureId)), &picture);
    MarqCtl->FitThumbnail(picture.left, picture.top, picture.right - picture.left,
                          picture.bottom - picture.top);
    InvalidateAroundFitted();
  }
  return true;
}

HGLOBAL CThumbZoomDlg::EnlargeImage(const BITMAPINFOHEADER* header) {
  // The zoom window shows the frame at twice the size of its full-resolution picture.
  int side = static_cast<int>(2.0 * std::max(header->biWidth, std::abs(header->biHeight)));
  return side >= 1 ? thumb::ShrinkImage(header, side) : nullptr;
}

bool CThumbZoomDlg::LoadImage() {
  if (!shownTile_) return false;
  bool ok = false;
  // The header points into this block, so the block has to outlive the enlarging below.
  LockedBlock file(ReadBmpFile(shownTile_->GetWorkPath()));
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(file.Data());
  GlobalBlock enlarged(header ? EnlargeImage(header) : nullptr);
  MarqCtl = shownTile_->GetMarqCtl();
  if (enlarged && MarqCtl) {
    // The lock is held for the whole of AttachImage, and memory that cannot be locked counts as a
    // failed load.
    LockedGlobal<> held(enlarged.Get());
    if (held) ok = AttachImage(&MarqCtl->ImageRecord, enlarged.Get());
  }
  if (ok) {
    const ImageInfo54& image = MarqCtl->GetImageInfo(0);
    FitPicture(image.Width, image.Height);
    InvalidateAround();
  } else {
    ReportError(kErrorGeneral);
  }
  return ok;
}

bool CThumbZoomDlg::AttachImage(MarqueeRecord* imageRecord, HGLOBAL enlarged) {
  if (!MarqCtl || !view_) return false;
  // The record passed in is the control's own ImageRecord. Its offsets and size are copied first,
  // so they do not depend on what RestoreImage does to it.
  MarqueeRecord kept = *imageRecord;
  if (!MarqCtl->RestoreImage(enlarged)) return false;
  if (!MarqCtl->SetPreviewImage(enlarged, kept.OffsetX, kept.OffsetY, GetSizeBlock(kept)))
    return false;
  if (!MarqCtl->SetZoomImage(1, 0.0, 0)) return false;
  RECT picture{};
  GetWindowRect(GetDlgItem(Window(), static_cast<int>(PictureId)), &picture);
  MarqCtl->FitThumbnail(picture.left, picture.top, picture.right - picture.left,
                        picture.bottom - picture.top);
  return true;
}

// Measures the controls as they are now, lets LayoutZoom compute the positions and moves them
// without redrawing. The caller has to invalidate the window afterwards, as LoadImage does.
void CThumbZoomDlg::LayoutControls() {
  HWND w = Window();
  RECT client{};
  GetClientRect(w, &client);
  thumb::ZoomControlSizes sizes{
      ControlSize(w, IDC_THUMB_ZOOM_PREVIOUS), ControlSize(w, IDC_THUMB_ZOOM_PREVIOUS_TEXT),
      ControlSize(w, IDC_THUMB_ZOOM_NEXT),     ControlSize(w, IDC_THUMB_ZOOM_NEXT_TEXT),
      ControlSize(w, IDC_THUMB_ZOOM_MARKER),   ControlSize(w, IDC_THUMB_ZOOM_LABEL)};
  thumb::ZoomLayout z = thumb::LayoutZoom(client.right, client.bottom, sizes);
  MoveTo(w, IDC_THUMB_ZOOM_PREVIOUS, z.previous);
  MoveTo(w, IDC_THUMB_ZOOM_PREVIOUS_TEXT, z.previousText);
  MoveTo(w, IDC_THUMB_ZOOM_NEXT, z.next);
  MoveTo(w, IDC_THUMB_ZOOM_NEXT_TEXT, z.nextText);
  SetWindowPos(GetDlgItem(w, IDC_THUMB_ZOOM_PICTURE), nullptr, z.picture.left, z.picture.top,
               z.picture.right - z.picture.left, z.picture.bottom - z.picture.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  MoveTo(w, IDC_THUMB_ZOOM_LABEL, z.label);
  SetWindowPos(GetDlgItem(w, IDC_THUMB_ZOOM_MARKER), nullptr, z.marker.x, z.marker.y, 16, 16,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  SetDlgItemTextA(w, IDC_THUMB_ZOOM_PICTURE, "1");
  // CThumbnailDlg::UpdateWindowRegion reads this rectangle while the zoom is shown.
  Cell = z.finalFrame;
  ShowWindow(GetDlgItem(w, IDC_THUMB_ZOOM_MARKER), SW_HIDE);
}

bool CThumbZoomDlg::OnPrevious() {
  CThumbnailView* tile = view_ ? view_->SelectPrevTile() : nullptr;
  if (!tile) return false;
  // After a step back the frame just left lies ahead, so the next button can be enabled without a
  // check. OnNext relies on the same argument the other way round.
  EnableNavigation(tile->FrameNumber != 1, true);
  return true;
}

bool CThumbZoomDlg::OnNext() {
  CThumbnailView* tile = view_ ? view_->SelectNextTile() : nullptr;
  if (!tile) return false;
  EnableNavigation(true, tile->Next != nullptr);
  return true;
}

void CThumbZoomDlg::OnPaint() {
  // The preview area behind the dialog gets its own paint cycle, which validates its update region
  // together with the dialog's.
  PAINTSTRUCT areaPaint, ownPaint;
  BeginPaint(parentControl_, &areaPaint);
  BeginPaint(Window(), &ownPaint);
  Paint(ownPaint.hdc, 1);
  EndPaint(Window(), &ownPaint);
  EndPaint(parentControl_, &areaPaint);
}

INT_PTR CALLBACK CThumbZoomDlg::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) {
    return message == WM_INITDIALOG ? 0 : *handled;
  }
  auto* self = CBaseDlg::FromWindow<CThumbZoomDlg>(window);
  if (!self) return 0;
  CThumbnailDlg* view = self->view_;
  switch (message) {
    case WM_PAINT:
      self->OnPaint();
      return 0;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (draw->CtlID) {
        case IDC_THUMB_ZOOM_NEXT:
          self->DrawIconButton(draw, IDI_THUMB_NEXT, 32);
          return 1;
        case IDC_THUMB_ZOOM_PREVIOUS:
          self->DrawIconButton(draw, IDI_THUMB_PREVIOUS, 32);
          return 1;
        case IDC_THUMB_ZOOM_MARKER:
          self->DrawMarker(draw);
          return 1;
        case IDC_THUMB_ZOOM_PICTURE:
          // The picture button repaints itself when clicked or focused; the frame goes with it.
          self->Paint(nullptr, 1);
          return 1;
        default:
          return 0;
      }
    }
    case WM_SETCURSOR: {
      if (!view) return 0;
      if (LOWORD(lParam) == HTCLIENT) {
        // The high word of lParam holds the mouse message behind the cursor request. Presses over
        // the child controls show up here too, because a child passes the request to its parent
        // first.
        if (HIWORD(lParam) == WM_LBUTTONDOWN) {
          view->BeginDrag(window, GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0);
        } else if (HIWORD(lParam) == WM_LBUTTONUP) {
          view->EndDrag(window, wParam);
        }
      }
      POINT cursor;
      GetCursorPos(&cursor);
      POINT client = cursor;
      if (view->Window()) ScreenToClient(view->Window(), &client);
      view->UpdateCursor(client);
      if (self->Owner) self->Owner->ShowPixelInfo(&cursor);
      // A dialog procedure hands its result for this message back through DWLP_MSGRESULT; TRUE
      // ends the cursor handling here.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
      return 1;
    }
    case WM_COMMAND: {
      switch (LOWORD(wParam)) {
        case IDC_THUMB_ZOOM_NEXT:
          self->OnNext();
          break;
        case IDC_THUMB_ZOOM_PREVIOUS:
          self->OnPrevious();
          break;
        case IDC_THUMB_ZOOM_PICTURE:
          if (!view) break;
          // A pressed button captures the mouse, and no WM_SETCURSOR is sent during a capture. The
          // click notification therefore ends a drag whose release was not seen above.
          if (HIWORD(wParam) == BN_CLICKED && view->IsDragging()) view->EndDrag(window, 0);
          if (HIWORD(wParam) == BN_DOUBLECLICKED) {
            if (view->IsDragging()) view->EndDrag(window, 0);
            if (self->Owner && self->Owner->Settings.ThumbnailViewMode == 1) {
              view->SelectViewMode1();
            } else {
              view->SelectViewMode0();
            }
          }
          break;
        default:
          break;
      }
      return 0;
    }
    default:
      return 0;
  }
}
