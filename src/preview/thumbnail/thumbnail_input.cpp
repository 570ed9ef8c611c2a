// CThumbnailDlg: the grid dialog's procedure, the messages the preview dialog hands on, marquee
// drawing inside a tile's picture, selection and check boxes, the commands on the selected tiles,
// the three view modes and scrolling.
#include <windowsx.h>

#include <algorithm>

#include "imaging/tables/fit.h"
#include "preview/drag_cursor.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/marquee/marquee_services.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/thumbnail/thumb_zoom_dlg.h"
#include "preview/thumbnail/thumbnail_dlg.h"
#include "preview/thumbnail/thumbnail_view.h"
#include "records/mode_settings.h"
#include "util/globals.h"
#include "vkres/cursor_ids.h"
#include "vkres/preview_ids.h"

namespace {

// A negative count is treated as 0, since the cast to unsigned would otherwise turn it into a huge
// range. With base 100 and count 3, the ids 100 to 102 match and 103 does not; with no tiles
// nothing matches.
bool InRange(uint32_t id, uint32_t base, int count) {
  return id >= base && id < base + static_cast<uint32_t>(std::max(count, 0));
}

}  // namespace

// The common dialog handling sees each message first, and the cases below get what it leaves
// unanswered. Until the window is tied to an object that has an owner, messages are answered with
// 0.
INT_PTR CALLBACK CThumbnailDlg::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) {
    // The grid keeps the focus where the view puts it.
    return message == WM_INITDIALOG ? 0 : *handled;
  }
  auto* self = CBaseDlg::FromWindow<CThumbnailDlg>(window);
  if (!self || !self->Owner) return 0;
  CPreviewDlg* owner = self->Owner;
  bool normalKind = owner->GetPreviewType() == kPreviewNormal;
  switch (message) {
    case WM_SIZE:
      self->UpdateWindowRegion();
      // In the zoom view the size change belongs to the zoom dialog. In the grid, scroll kind 2
      // refreshes the scroll bar and lays the tiles out again if the grid no longer fits.
      if (self->ZoomShown()) {
        self->Zoom->Resize(0);
      } else {
        self->Scroll(2, 0);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT areaPaint, ownPaint;
      HWND area = self->previewArea_;
      // These calls validate the update regions of the area and of the dialog; without them
      // Windows would keep sending WM_PAINT. Their device contexts are not used, as Paint gets
      // none from here.
      BeginPaint(area, &areaPaint);
      BeginPaint(window, &ownPaint);
      self->Paint(0);
      EndPaint(window, &ownPaint);
      EndPaint(area, &areaPaint);
      return 0;
    }
    case WM_SETCURSOR: {
      if (normalKind) return 0;
      if (LOWORD(lParam) == HTCLIENT) {
        // Child controls pass WM_SETCURSOR on to their parent, with the mouse message that caused
        // it in the high word of lParam. That is how a press on a tile's picture control reaches
        // this dialog.
        if (HIWORD(lParam) == WM_LBUTTONDOWN) {
          self->BeginDrag(window, GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0);
        } else if (HIWORD(lParam) == WM_LBUTTONUP) {
          self->EndDrag(window, wParam);
        }
      }
      POINT cursor;
      GetCursorPos(&cursor);
      POINT client = cursor;
      ScreenToClient(window, &client);
      self->UpdateCursor(client);
      owner->ShowPixelInfo(&cursor);
      // A dialog procedure hands back the result of this message through DWLP_MSGRESULT. TRUE
      // stops further processing, so the cursor set by UpdateCursor stays.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
      return 1;
    }
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (InRange(draw->CtlID, kTilePictureBase, self->TileCount)) {
        self->Paint(0);
        return 1;
      }
      if (InRange(draw->CtlID, kTileMarkerBase, self->TileCount)) {
        // Each tile compares the id with its own marker and draws on a match. The item counts as
        // handled even if no tile claims it.
        for (CThumbnailView* tile = self->First; tile; tile = tile->Next) {
          if (tile->DrawMarker(draw)) return 1;
        }
        return 1;
      }
      // Frames are reported as drawn because the tiles paint them themselves in DrawFrame.
      if (InRange(draw->CtlID, kTileFrameBase, self->TileCount)) return 1;
      return 0;
    }
    case WM_COMMAND: {
      if (normalKind) return 0;
      uint32_t id = LOWORD(wParam);
      uint32_t code = HIWORD(wParam);
      if (InRange(id, kTilePictureBase, self->TileCount)) {
        if (code == BN_CLICKED) {
          // The selection is settled first, because the marquee settings and tool buttons below
          // are filled from Current and SelectedCount.
          self->OnTileClicked(id);
          // While the picture control holds the mouse capture no WM_SETCURSOR is sent for the
          // release, so the control's click notification ends the drag instead. EndDrag then
          // refreshes the settings and buttons itself.
          if (!self->IsDragging()) {
            if (self->Current) owner->ShowMarqueeSettings(self->Current->GetMarqCtl());
            owner->UpdateStatusBar();
            owner->UpdateToolButtons(static_cast<uint32_t>(self->TileCount),
                                     static_cast<uint32_t>(self->SelectedCount));
          } else {
            self->EndDrag(window, 0);
          }
          self->OnScroll(0, 0, 1);
        } else if (code == BN_DOUBLECLICKED) {
          // An open drag is ended before the zoom hides the grid, so the mouse capture and the
          // cursor clip are given back.
          if (self->IsDragging()) self->EndDrag(window, 0);
          self->ToggleZoom(id);
          owner->SetThumbViewMode(2, 0);
        }
      } else if (InRange(id, kTileCheckBase, self->TileCount)) {
        self->OnCheckBox(id);
      }
      return 0;
    }
    case WM_VSCROLL:
      self->OnScroll(wParam, lParam, 0);
      return 0;
    case WM_MOUSEWHEEL:
      // The sign of the wheel movement alone counts: deltas of -120 and -360 both give one line
      // down.
      self->OnScroll(GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? SB_LINEDOWN : SB_LINEUP, lParam, 0);
      return 0;
    default:
      return 0;
  }
}

LRESULT CThumbnailDlg::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
  // The bounds are the lowest and highest messages handled below, WM_SETCURSOR (32) and WM_TIMER
  // (275), so other traffic leaves early.
  if (message < 32 || message > 275 || !Owner) return 0;
  switch (message) {
    case WM_SETCURSOR:
      // With lParam 0 the hit code is not HTCLIENT, so the grid's handler refreshes the cursor and
      // the pixel readout but cannot start or end a drag.
      if (Window()) SendMessageA(Window(), WM_SETCURSOR, 0, 0);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wParam == VK_DELETE) {
        // The Delete key follows the state of the delete button, so the key does nothing while the
        // button is disabled.
        if (IsWindowEnabled(GetDlgItem(Owner->Window(), IDC_PREVIEW_THUMB_DELETE)))
          DeleteCurrentMarquees();
      } else if (wParam == 'A' || wParam == 'a') {
        // This view is the preview's second tab; Select All wants Ctrl held down.
        HWND tab = GetDlgItem(Owner->Window(), IDC_PREVIEW_TAB);
        bool thumbnailTab = tab && SendMessageA(tab, TCM_GETCURSEL, 0, 0) == 1;
        if (thumbnailTab && GetKeyState(VK_CONTROL) < 0) SelectAll();
      }
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_PREVIEW_THUMB_SELECT_ALL:
          SelectAll();
          break;
        case IDC_PREVIEW_THUMB_MIRROR:
          MirrorSelected();
          break;
        case IDC_PREVIEW_THUMB_ROTATE:
          RotateSelected();
          break;
        case IDC_PREVIEW_THUMB_DELETE:
          DeleteCurrentMarquees();
          break;
        case IDC_PREVIEW_THUMB_MODE1:
          SelectViewMode1();
          break;
        case IDC_PREVIEW_THUMB_MODE0:
          SelectViewMode0();
          break;
        case IDC_PREVIEW_THUMB_ZOOM:
          SelectViewMode2();
          break;
        default:
          break;
      }
      return 0;
    case WM_TIMER:
      OnTimer();
      return 0;
    default:
      (void)window;
      return 0;
  }
}

// Marquees drawn with the mouse.

CThumbnailView* CThumbnailDlg::DragTile(POINT* picturePoint) {
  HWND holder = ZoomShown() ? Zoom->Window() : Window();
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(Window(), &cursor);
  (void)holder;
  *picturePoint = cursor;
  // HitTile also rewrites the point, from the dialog's client coordinates to ones counted from the
  // picture of the tile it finds. The marquee control works in those.
  return HitTile(picturePoint, false);
}

// Opens a marquee track on the tile under the cursor. PressPoint is kept in screen coordinates, so
// TrackDrag and EndDrag can tell a drag from a plain click by comparing it with GetCursorPos. A
// press outside the tiles starts nothing.
void CThumbnailDlg::BeginDrag(HWND, uint32_t keyFlags) {
  GetCursorPos(&PressPoint);
  POINT p;
  CThumbnailView* tile = DragTile(&p);
  if (!tile) return;
  dragTile_ = tile;
  CMarqCtl* ctl = tile->GetMarqCtl();
  ctl->BeginTrack(keyFlags, p);
  RECT clip{};
  tile->GetPictureScreenRect(&clip);
  if (FilmAreaCondition()) {
    RECT limited{};
    // The largest film area is measured from the picture, in its own coordinates.
    ctl->GetMaxAreaClip(clip.left, clip.top, clip.right, clip.bottom, p.x, p.y, &limited);
    clip = limited;
  }
  HWND picture = GetDlgItem(tile->Holder(), static_cast<int>(tile->PictureId));
  // The capture keeps mouse input coming to the picture control, and the clip holds the cursor
  // inside the area that may be drawn in. The clip affects the whole desktop, so EndDrag has to
  // undo both.
  SetCapture(picture);
  ClipCursor(&clip);
  Dragging = 1;
}

// Polls the cursor on each tick. An open drag is carried on from here, not from mouse move
// messages, so the timer must run for a marquee to follow the mouse.
void CThumbnailDlg::OnTimer() {
  if (Dragging) TrackDrag(ZoomShown() ? Zoom->Window() : Window());
  if (!ImageShown) return;
  POINT cursor;
  GetCursorPos(&cursor);
  HWND under = WindowFromPoint(cursor);
  bool overPicture = false;
  if (ZoomShown()) {
    overPicture = under == GetDlgItem(Zoom->Window(), static_cast<int>(Zoom->PictureId));
  } else {
    for (CThumbnailView* tile = TileAfterStart(); tile && !overPicture; tile = tile->Next)
      overPicture = under == GetDlgItem(Window(), static_cast<int>(tile->PictureId));
  }
  // Off the pictures this dialog may get no WM_SETCURSOR, so the timer replaces the last pixel
  // position with -1,-1.
  if (!overPicture) {
    POINT none{-1, -1};
    Owner->ShowPixelInfo(&none);
  }
}

void CThumbnailDlg::TrackDrag(HWND) {
  POINT cursor;
  GetCursorPos(&cursor);
  // A cursor still on the press point is not passed to the control, so a click without movement
  // does not change a marquee. EndDrag uses the same comparison.
  if (cursor.x == PressPoint.x && cursor.y == PressPoint.y) return;
  CThumbnailView* tile = dragTile_;
  if (!tile || !tile->GetMarqCtl()) return;
  HWND picture = GetDlgItem(tile->Holder(), static_cast<int>(tile->PictureId));
  // The marquee control counts from the drawn picture, as the press and the release do; the
  // origin only places its frames in the picture control, around the picture.
  RECT drawn{};
  tile->GetPictureScreenRect(&drawn);
  // Screen position less the picture's corner: a cursor at x 540 over a picture starting at 500
  // gives 40.
  POINT client{cursor.x - drawn.left, cursor.y - drawn.top};
  POINT origin;
  tile->GetPictureOrigin(&origin);
  uint32_t resolution = Settings ? Settings->resolution : 0;
  int changed = 0;
  {
    WindowDc dc(picture);
    changed = tile->GetMarqCtl()->Track(&origin, client, dc.Get(), &resolution);
  }
  // The owner is told when the control reports a change, so idle timer ticks cause no updates
  // there.
  if (changed) {
    Owner->NotifyMarqueeChanged(tile->GetMarqCtl());
    Owner->UpdateStatusBar();
  }
}

void CThumbnailDlg::EndDrag(HWND, WPARAM) {
  if (!Dragging) return;
  // The flag is cleared before anything else because a button release and a click notification can
  // both lead here; the second call then returns at once.
  Dragging = 0;
  ReleaseCapture();
  ClipCursor(nullptr);
  POINT cursor;
  GetCursorPos(&cursor);
  bool moved = cursor.x != PressPoint.x || cursor.y != PressPoint.y;
  // The track ends on the tile where it began, wherever the button was let go.
  CThumbnailView* tile = dragTile_;
  dragTile_ = nullptr;
  if (!tile || !tile->GetMarqCtl()) return;
  CMarqCtl* ctl = tile->GetMarqCtl();
  RECT picture{};
  tile->GetPictureScreenRect(&picture);
  POINT p{cursor.x - picture.left, cursor.y - picture.top};
  auto refreshTools = [&] {
    Owner->UpdateToolButtons(static_cast<uint32_t>(TileCount),
                             static_cast<uint32_t>(SelectedCount));
  };
  if (!moved) {
    // A click without movement still has to close the track that BeginDrag opened. The result is
    // ignored here, so the tables are not rebuilt and the picked point stays.
    ctl->EndTrack(nullptr, &p);
    Owner->UpdateStatusBar();
    Owner->ShowMarqueeSettings(ctl);
    refreshTools();
    return;
  }
  // The result code decides how much work follows. For example, 2 leaves Focus alone, sets the
  // exposure flags, clears the picked point and rebuilds the tables before the redraw; 4 clears
  // the point and redraws without new tables; 0 just refreshes the displays.
  int r = ctl->EndTrack(nullptr, &p);
  MarqueeRecord* current = ctl->GetCurrentMarquee();
  if (current && r == 1) current->Focus = IsFilm() ? 25 : 0;
  if (current && r >= 1 && r <= 3) {
    current->AutoExposureFlag = CFIT::IsCorrectionOn() ? 1 : 0;
    if (current->AutoExposureFlag == 1) current->ResetFlag = 1;
  }
  if (r >= 1 && r <= 4) Owner->ClearPickedPoint();
  if (r == 4) {
    Owner->Redraw(0);
    Owner->ShowMarqueeSettings(ctl);
    Owner->UpdateStatusBar();
    refreshTools();
  } else if (r != 0) {
    refreshTools();
    MakeScanLuts(1, 2);
    UpdateLuts(1, 0);
    Owner->Redraw(0);
    Owner->ShowMarqueeSettings(ctl);
    Owner->UpdateStatusBar();
  } else {
    Owner->ShowMarqueeSettings(ctl);
    Owner->NotifyMarqueeChanged(ctl);
    Owner->UpdateStatusBar();
    refreshTools();
  }
}

void CThumbnailDlg::UpdateCursor(POINT client) {
  // HitTile changes the point it is given, so it works on a copy. GetHitMode needs the changed
  // point, which counts from the tile's picture.
  POINT p = client;
  CThumbnailView* tile = HitTile(&p, false);
  if (!tile) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return;
  }
  uint32_t code = tile->GetMarqCtl()->GetHitMode(p, tile->CurrentFlag ? 1 : 0);
  // The picture's own cursor never shows: its dialog answers WM_SETCURSOR first. Its class cursor
  // stays, since every button of the process, the host's too, shares it.
  SetCursor(DragCursor(code));
}

// Selection.

void CThumbnailDlg::MakeCurrent(CThumbnailView* tile) {
  // The old tile loses its flag before the pointer moves, so that one tile at most is flagged.
  // ToggleZoom relies on this flag to find the tile to return to. A null tile leaves nothing
  // current.
  if (Current && Current != tile) Current->SetCurrentFlag(0, 0);
  Current = tile;
  if (tile) tile->SetCurrentFlag(0, 1);
}

// Zooming needs a single target and more than one tile: with five tiles and one selected the
// button is enabled, with two selected or with one tile in all it is disabled.
void CThumbnailDlg::UpdateZoomButton() {
  HWND button = GetDlgItem(Owner->Window(), IDC_PREVIEW_THUMB_ZOOM);
  EnableWindow(button, SelectedCount <= 1 && TileCount >= 2);
}

// A plain click selects this tile alone and makes it current; a Ctrl click adds or removes it.
// Returns false, with nothing changed, if no tile owns the picture id.
bool CThumbnailDlg::OnTileClicked(uint32_t pictureId) {
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  CThumbnailView* tile = TileAfterStart();
  while (tile && !tile->HasPictureId(pictureId)) tile = tile->Next;
  if (!tile) return false;
  if (tile != Current) Owner->ClearPickedPoint();
  if (!ctrl) {
    // Tiles that are already off are skipped because SetSelected repaints the tile at once.
    for (CThumbnailView* t = First; t; t = t->Next) {
      if (t != tile && t->Selected) t->SetSelected(0, 0);
    }
    MakeCurrent(tile);
    if (!tile->Selected) tile->SetSelected(0, 1);
    SelectedCount = 1;
  } else if (tile->Selected) {
    // The selection always keeps one tile.
    if (SelectedCount >= 2) {
      tile->SetSelected(0, 0);
      --SelectedCount;
      // If the current tile leaves the selection, the next selected one takes over, wrapping round
      // to the start. With tiles 1, 3 and 4 selected, dropping 3 makes 4 current and dropping 4
      // makes 1 current. The count test above ensures that one is left to find.
      if (tile == Current) {
        CThumbnailView* next = tile->Next;
        while (next && !next->Selected) next = next->Next;
        if (!next) {
          next = First;
          while (next && !next->Selected) next = next->Next;
        }
        MakeCurrent(next);
        if (next) next->SetSelected(0, 1);
        Owner->ShowMarqueeSettings(next ? next->GetMarqCtl() : nullptr);
        Owner->UpdateStatusBar();
      }
    }
  } else {
    // Adding a tile leaves Current where it was, so the settings shown still belong to the earlier
    // tile.
    tile->SetSelected(0, 1);
    ++SelectedCount;
  }
  UpdateZoomButton();
  // Selecting repaints the picture and with it removes the pick mark, so a point that is still set
  // has to be drawn again, after the tiles.
  POINT picked{};
  if (Owner->GetPickedPoint(&picked)) DrawPickMark(picked.x, picked.y);
  return true;
}

bool CThumbnailDlg::OnCheckBox(uint32_t checkId) {
  CThumbnailView* tile = TileAfterStart();
  while (tile && !tile->HasCheckId(checkId)) tile = tile->Next;
  if (!tile) return false;
  uint32_t now = tile->ToggleCheck();
  CheckedCount += now ? 1 : -1;
  if (tile->Selected) {
    // A check on one selected tile goes for every selected tile.
    for (CThumbnailView* t = First; t; t = t->Next) {
      // Tiles already in the new state are passed over so that CheckedCount stays right. With
      // three selected and one checked, checking a second adds 1 here and 1 for the third, which
      // makes 3.
      if (t == tile || !t->Selected || t->Checked == now) continue;
      t->SetChecked(now);
      CheckedCount += now ? 1 : -1;
    }
  }
  EnableCheckBoxes();
  return true;
}

void CThumbnailDlg::SelectAll() {
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    if (!tile->Selected) tile->SetSelected(0, 1);
  }
  SelectedCount = TileCount;
  if (TileCount > 1) EnableWindow(GetDlgItem(Owner->Window(), IDC_PREVIEW_THUMB_ZOOM), FALSE);
  Owner->UpdateStatusBar();
  if (Current) Owner->ShowMarqueeSettings(Current->GetMarqCtl());
  Owner->UpdateToolButtons(static_cast<uint32_t>(TileCount), static_cast<uint32_t>(SelectedCount));
  Owner->ClearPickedPoint();
  FocusCurrentPicture();
}

// Moves the current mark and the selection one tile along the list. At either end, or with no
// current tile, it returns null and changes nothing.
CThumbnailView* CThumbnailDlg::StepTile(bool forward) {
  if (!Current) return nullptr;
  CThumbnailView* next = forward ? Current->Next : Current->Prev;
  if (!next) return nullptr;
  Current->SetSelected(0, 0);
  Current->SetCurrentFlag(0, 0);
  CThumbnailView* old = Current;
  Current = next;
  next->SetCurrentFlag(0, 1);
  next->SetSelected(0, 1);
  SelectedCount = 1;
  if (ZoomShown()) {
    (void)old;
    // The zoom dialog lets go of the old tile before it takes the next one.
    Zoom->Detach();
    Zoom->SetTile(next, ViewArea);
  }
  // The zoom window stays hidden while the new picture is rendered, and comes back below if the
  // zoom view is the active one.
  if (Zoom && Zoom->Window()) ShowWindow(Zoom->Window(), SW_HIDE);
  RenderPreview(0, 1);
  Show(0);
  if (ViewMode == 1 && Zoom && Zoom->Window()) ShowWindow(Zoom->Window(), SW_SHOW);
  Owner->ShowMarqueeSettings(ZoomShown() ? Zoom->GetMarqCtl() : next->GetMarqCtl());
  Owner->UpdateStatusBar();
  Owner->UpdateToolButtons(static_cast<uint32_t>(TileCount), static_cast<uint32_t>(SelectedCount));
  Owner->ClearPickedPoint();
  return next;
}

CThumbnailView* CThumbnailDlg::SelectPrevTile() { return StepTile(false); }
CThumbnailView* CThumbnailDlg::SelectNextTile() { return StepTile(true); }

// Commands on the selection.

void CThumbnailDlg::DeleteCurrentMarquees() {
  // The zoom view acts on the marquee it shows; the grid acts on the current marquee of each
  // selected tile.
  if (ZoomShown()) {
    Zoom->DeleteCurrentMarquee();
  } else {
    for (CThumbnailView* tile = First; tile; tile = tile->Next) {
      if (tile->Selected) tile->DeleteCurrentMarquee();
    }
  }
  Owner->Redraw(SelectedCount < 2 ? 3 : 0);
  if (Current) Owner->ShowMarqueeSettings(Current->GetMarqCtl());
  Owner->UpdateStatusBar();
  Owner->UpdateToolButtons(static_cast<uint32_t>(TileCount), static_cast<uint32_t>(SelectedCount));
  Owner->ClearPickedPoint();
  FocusCurrentPicture();
}

void CThumbnailDlg::MirrorSelected() {
  if (ZoomShown()) {
    Zoom->ToggleMirror(1);
  } else {
    for (CThumbnailView* tile = First; tile; tile = tile->Next) {
      if (!tile->Selected) continue;
      // Tiles up to StartNumber are mirrored without being drawn. With StartNumber 4, frame 4 is
      // just changed, while frame 5 is also redrawn.
      tile->ToggleMirror(static_cast<int32_t>(tile->FrameNumber) > StartNumber ? 1 : 0);
    }
  }
  if (Current) Owner->ShowMarqueeSettings(Current->GetMarqCtl());
  Owner->ClearPickedPoint();
  FocusCurrentPicture();
}

void CThumbnailDlg::RotateSelected() {
  if (ZoomShown()) {
    Zoom->Rotate90(1, 1);
    if (Current && Current->GetMarqCtl()) {
      // The turn swaps the image's width and height, so the grid tile behind the zoom has to refit
      // its picture rectangle too. Otherwise the grid would show the picture in its old
      // proportions.
      LockedGlobal<BITMAPINFOHEADER> header(Current->GetMarqCtl()->GetImage(1));
      if (header) Current->FitPicture(header.Data()->biWidth, header.Data()->biHeight);
    }
    UpdateLuts(3, 0);
    Owner->UpdateStatusBar();
    Owner->ShowMarqueeSettings(Zoom->GetMarqCtl());
  } else {
    for (CThumbnailView* tile = First; tile; tile = tile->Next) {
      if (!tile->Selected) continue;
      tile->Rotate90(static_cast<int32_t>(tile->FrameNumber) > StartNumber ? 1 : 0, 0);
      // Tiles that Rotate90 did not redraw still need repainting, so each turned picture is marked
      // here.
      InvalidateRect(GetDlgItem(Window(), static_cast<int>(tile->PictureId)), nullptr, TRUE);
    }
    UpdateLuts(3, 0);
    Owner->UpdateStatusBar();
    if (Current) Owner->ShowMarqueeSettings(Current->GetMarqCtl());
  }
  Owner->ClearPickedPoint();
  FocusCurrentPicture();
}

// View modes.

void CThumbnailDlg::SelectViewMode2() {
  // ToggleZoom works in both directions, so without this test choosing the zoom again would close
  // it.
  if (ZoomShown()) return;
  ToggleZoom(0);
  Owner->SetThumbViewMode(2, 0);
}

void CThumbnailDlg::SelectViewMode(uint32_t mode) {
  // Choosing the mode already in use does nothing in the grid, but from the zoom view it leads
  // back to the grid.
  if (Owner->Settings.ThumbnailViewMode == mode && !ZoomShown()) return;
  if (Window()) ShowWindow(Window(), SW_HIDE);
  if (ZoomShown()) ToggleZoom(0);
  // The mode goes to the owner before ChangeTileSize, which reads the tile size from the owner's
  // settings. The grid stays hidden until the tiles have been laid out.
  Owner->SetThumbViewMode(static_cast<int32_t>(mode), static_cast<uint32_t>(SelectedCount));
  ChangeTileSize();
  if (Current) Owner->ShowMarqueeSettings(Current->GetMarqCtl());
  if (Window()) ShowWindow(Window(), SW_SHOW);
  FocusCurrentPicture();
}

void CThumbnailDlg::SelectViewMode1() { SelectViewMode(1); }
void CThumbnailDlg::SelectViewMode0() { SelectViewMode(0); }

// Switches between grid and zoom. A nonzero pictureId makes that tile current first; 0 zooms the
// tile that is current already.
bool CThumbnailDlg::ToggleZoom(uint32_t pictureId) {
  HWND tab = GetDlgItem(Owner->Window(), IDC_PREVIEW_TAB);
  auto selectedTab = [&] {
    return static_cast<uint32_t>(tab ? SendMessageA(tab, TCM_GETCURSEL, 0, 0) : 0);
  };
  if (!ZoomShown()) {
    if (pictureId != 0) {
      for (CThumbnailView* tile = TileAfterStart(); tile; tile = tile->Next) {
        if (tile->HasPictureId(pictureId)) {
          MakeCurrent(tile);
          break;
        }
      }
    }
    // The flags are written directly, which avoids the repaint SetSelected would do for a grid
    // that is about to be hidden.
    for (CThumbnailView* tile = First; tile; tile = tile->Next)
      tile->Selected = tile == Current ? 1 : 0;
    SelectedCount = 1;
    ViewMode = 1;
    if (Window()) ShowWindow(Window(), SW_HIDE);
    // If the zoom cannot take the tile, the mode and the grid window are put back, and the tab is
    // selected again as after a normal switch.
    if (!Zoom || !Current || !Zoom->SetTile(Current, ViewArea)) {
      ViewMode = 0;
      if (Window()) ShowWindow(Window(), SW_SHOW);
      Owner->SelectTab(selectedTab(), 1);
      return true;
    }
    ShowWindow(Zoom->Window(), SW_SHOW);
  } else {
    ViewMode = 0;
    Zoom->Detach();
    ShowWindow(Zoom->Window(), SW_HIDE);
    // MakeCurrent and StepTile both move this flag, so steps taken inside the zoom decide which
    // tile the grid comes back to.
    CThumbnailView* tile = First;
    while (tile && !tile->CurrentFlag) tile = tile->Next;
    if (!tile) return false;
    MakeCurrent(tile);
    tile->SetSelected(0, 1);
  }
  Owner->SelectTab(selectedTab(), 1);
  // The controls are hidden in blocks here; each tile shows its own again from ShowTileControls
  // when it is drawn.
  ShowTileControls(kTileCheckBase, SW_HIDE);
  ShowTileControls(kTileMarkerBase, SW_HIDE);
  if (Window()) InvalidateRect(Window(), nullptr, TRUE);
  UpdateWindowRegion();
  Owner->Redraw(0);
  Owner->UpdateToolButtons(static_cast<uint32_t>(TileCount), static_cast<uint32_t>(SelectedCount));
  Owner->UpdateStatusBar();
  if (Current) Owner->ShowMarqueeSettings(Current->GetMarqCtl());
  EnableCheckBoxes();
  Owner->ClearPickedPoint();
  return true;
}

bool CThumbnailDlg::ChangeTileSize() {
  if (Current) Current->InvalidateAround();
  SetTileSize(Owner->Settings.ThumbnailViewMode);
  Layout();
  ScrollPosition = 0;
  Scroll(2, 0);
  Scroll(1, ScrollToSelection());
  int resolution = TruncatedResolution();
  // The refit has to follow the layout, because each tile shrinks its image to the present height
  // of its picture control.
  for (CThumbnailView* tile = First; tile; tile = tile->Next) tile->RefitImage(resolution);
  Owner->ClearPickedPoint();
  RenderPreview(0, 1);
  Show(0);
  return true;
}

void CThumbnailDlg::Redisplay() {
  if (!Owner) return;
  if (Owner->CanSwitchWithoutRebuild()) {
    // A true answer ends the call before anything on screen is changed.
    if (Owner->AskNewPreview()) return;
    Owner->SwitchToOtherTab();
  }
  // Whichever of the two windows is not in use is hidden, so the grid and the zoom do not overlap.
  if (ZoomShown()) {
    if (Window()) ShowWindow(Window(), SW_HIDE);
  } else if (Zoom && Zoom->Window()) {
    ShowWindow(Zoom->Window(), SW_HIDE);
  }
  ScrollPosition = 0;
  PageHeight = 0;
  Scroll(2, 0);
  Scroll(1, ScrollToSelection());
  MakeScanLuts(0, 2);
  UpdateLuts(0, 0);
  Owner->Redraw(0);
  if (Window()) InvalidateRect(Window(), nullptr, TRUE);
  FocusCurrentPicture();
  Owner->ClearPickedPoint();
}

// Scrolling.

thumb::ScrollState CThumbnailDlg::UpdateScrollInfo(const RECT& client) {
  // A grid that no longer fits the area marks the layout changed; the next scroll lays it out.
  thumb::Grid grid = ComputeGrid(client);
  thumb::ScrollState s = thumb::ScrollInfo(grid.rows, Size.cellHeight, TileCount,
                                           client.bottom - client.top, ScrollPosition);
  SCROLLINFO info{sizeof(info),
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  s.maximum,
                  static_cast<UINT>(s.page),
                  s.barPosition,
                  0};
  // The bar is not redrawn here; ScrollBy does that when it sets the final position.
  if (Window()) SetScrollInfo(Window(), SB_VERT, &info, FALSE);
  // ScrollToSelection builds its limits from this stored height, so it has to be refreshed
  // whenever the area is measured.
  PageHeight = s.page;
  return s;
}

// Kind 0 turns a scroll bar code into a distance held within the range, kind 1 brings the
// selection into view, and other kinds go on to Scroll with no distance of their own.
int CThumbnailDlg::OnScroll(WPARAM code, LPARAM, uint32_t kind) {
  if (kind == 0) {
    RECT client{};
    GetClientRect(previewArea_, &client);
    thumb::ScrollState s = UpdateScrollInfo(client);
    return Scroll(0, thumb::ClampScroll(s, thumb::ScrollDelta(code, ScrollPosition)));
  }
  if (kind == 1) return Scroll(1, ScrollToSelection());
  return Scroll(kind, 0);
}

int CThumbnailDlg::Scroll(uint32_t kind, int amount) {
  if (!Window()) return 1;
  RECT client{};
  GetClientRect(previewArea_, &client);
  thumb::ScrollState s = UpdateScrollInfo(client);
  if (kind == 2) amount = thumb::ScrollAfterResize(s);
  // UpdateScrollInfo, called just above, can set this flag, so the test has to come after it. The
  // new layout starts from position 0, and the distance to the selected tile is added to the
  // requested one.
  if (LayoutChanged) {
    Layout();
    InvalidateRect(Window(), nullptr, TRUE);
    LayoutChanged = 0;
    ScrollPosition = 0;
    amount += ScrollToSelection();
  }
  return ScrollBy(amount);
}

// Moves the grid by a distance the caller has already limited. From position 100 an amount of 40
// gives 140, and the tile controls move 40 pixels up, hence the minus sign. An amount of 0 still
// sets the bar and clears the picked point.
int CThumbnailDlg::ScrollBy(int amount) {
  int position = ScrollPosition + amount;
  SetScrollPos(Window(), SB_VERT, position, TRUE);
  if (amount != 0)
    ScrollWindowEx(Window(), 0, -amount, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  ScrollPosition = position;
  if (Owner) Owner->ClearPickedPoint();
  return 1;
}

// Works out the distance without scrolling. With several selected tiles out of view, the last one
// in the list that needs a move decides.
int CThumbnailDlg::ScrollToSelection() {
  if (!Window()) return 0;
  RECT window{};
  GetWindowRect(Window(), &window);
  int amount = 0;
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    if (!tile->Selected) continue;
    HWND frame = GetDlgItem(Window(), static_cast<int>(tile->FrameId));
    if (!frame) continue;
    RECT cell{};
    GetWindowRect(frame, &cell);
    int needed = thumb::ScrollIntoViewDelta(window, cell);
    if (needed != 0) amount = needed;
  }
  RECT client{};
  GetClientRect(previewArea_, &client);
  thumb::ScrollState s{ScrollPosition, 0, PageHeight, ScrollPosition};
  SCROLLINFO info{sizeof(info), SIF_RANGE, 0, 0, 0, 0, 0};
  // The range is read back from the bar, where UpdateScrollInfo stored it; if that fails the
  // maximum stays 0.
  if (GetScrollInfo(Window(), SB_VERT, &info)) s.maximum = info.nMax;
  return thumb::ClampScroll(s, amount);
}
