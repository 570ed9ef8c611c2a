// CThumbnailDlg: building the tiles from the detection, their layout and window region,
// painting, the protocol's routing to the tiles, and storing and restoring the tiles.
#include "preview/thumbnail/thumbnail_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "imaging/detection/dtr.h"
#include "imaging/tables/fit.h"
#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/thumbnail/thumb_zoom_dlg.h"
#include "preview/thumbnail/thumbnail_view.h"
#include "records/codes.h"
#include "records/configuration.h"
#include "records/mode_settings.h"
#include "records/preview_settings.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/text.h"
#include "vkres/imaging_strings.h"
#include "vkres/preview_ids.h"
#include "vkres/thumbnail_ids.h"
#include "vkres/thumbnail_zoom_ids.h"

namespace {

constexpr uint32_t kMemoryWarning = IDS_ORIENTATION_NO_MEMORY;
// Detection that finds nothing is reported with one of these two codes, chosen by whether the
// document is film.
constexpr uint32_t kNoFilmFrames = 21;
constexpr uint32_t kNoDocuments = 22;
constexpr uint32_t kDiskError = 4;
constexpr uint32_t kAutomaticCurve = IDS_CURVE_AUTOMATIC;

/// The stored location of a tile and the detection entry it came from hold the same values.
ThumbnailFrameLocation ToLocation(const DetectionArea& a) {
  // The values are assigned by position, so their order must follow the members of
  // ThumbnailFrameLocation. FromLocation shows the pairs: furtherSize1 and furtherSize2 go to
  // tangentX and tangentY, skewAngle to theta.
  return {a.top,         a.left,         a.width,        a.height,   a.imageWidth,
          a.imageHeight, a.furtherSize1, a.furtherSize2, a.skewAngle};
}
DetectionArea FromLocation(const ThumbnailFrameLocation& l) {
  DetectionArea a{};
  a.top = l.topPoint;
  a.left = l.leftPoint;
  a.width = l.locateWidth;
  a.height = l.locateHeight;
  a.imageWidth = l.actualImageWidth;
  a.imageHeight = l.actualImageHeight;
  a.furtherSize1 = l.tangentX;
  a.furtherSize2 = l.tangentY;
  a.skewAngle = l.theta;
  return a;
}

/// The kind of the mode's film type (its list item's id); 0 without a list.
uint32_t FilmTypeKind(const ModeScanSettings* settings) {
  if (!g_ScanInf || !settings) return 0;
  const auto& list = g_ScanInf->filmTypeList;
  // The film type is an index into the list, so a value at or past the count yields 0 instead of a
  // read beyond the items.
  if (!list.items || settings->filmType >= static_cast<uint32_t>(list.count)) return 0;
  return list.items[settings->filmType].id;
}

/// A marquee list's records in order, for walks that must not follow a list being changed.
template <typename F>
void ForEachMarquee(CMarqCtl* ctl, F&& f) {
  // The successor is looked up after f has run, so f may change the record it is given but must
  // not remove it from the list.
  for (MarqueeRecord* m = ctl->GetFirstMarquee(); m; m = ctl->GetNextMarquee(m)) f(m);
}
template <typename F>
void ForEachMarqueeBackwards(CMarqCtl* ctl, F&& f) {
  for (MarqueeRecord* m = ctl->GetLastMarquee(); m; m = ctl->GetPrevMarquee(m)) f(m);
}

}  // namespace

CThumbnailDlg::CThumbnailDlg(HWND previewArea, CPreviewDlg* owner, ModeScanSettings* settings)
    : CBasePreview(owner, settings), CBaseDlg(previewArea), previewArea_(previewArea) {
  if (owner) owner->SetThumbViewMode(static_cast<int32_t>(owner->Settings.ThumbnailViewMode), 0);
}

CThumbnailDlg::~CThumbnailDlg() {
  // The tiles go first: FreeTiles detaches the zoom dialog from its tile, which needs both the
  // dialog and the tile's control to be alive.
  FreeTiles();
  if (Detection) {
    Detection->FreeAreas();
    Detection->DeleteThis();
    Detection = nullptr;
  }
  if (Zoom) {
    Zoom->DeleteThis();
    Zoom = nullptr;
  }
}

void CThumbnailDlg::FreeTiles() {
  // The zoom dialog borrows a tile's control and has to let go of it before the tiles are deleted.
  // TileCount is left alone here, because callers still need the old number to destroy the
  // matching child controls.
  if (Zoom) Zoom->Detach();
  for (CThumbnailView* tile = First; tile;) {
    // The link is read before the tile that holds it is deleted.
    CThumbnailView* next = tile->Next;
    tile->DeleteThis();
    tile = next;
  }
  First = Current = nullptr;
}

// Tells whether the zoom is the chosen mode and its window exists. It does not look at whether
// that window is visible at the moment.
bool CThumbnailDlg::ZoomShown() const { return ViewMode == 1 && Zoom && Zoom->Window(); }

bool CThumbnailDlg::IsFilm() const { return Owner && Owner->IsFilmDocument(); }

bool CThumbnailDlg::FilmAreaCondition() const {
  if (!g_ScanInf || !g_ScanInf->GetCapabilityFlag97()) return false;
  uint32_t type = Owner && Owner->Owner ? Owner->Owner->DocumentTypeId() : 0;
  uint32_t kind = FilmTypeKind(Settings);
  // Document type 3 is required together with film kind 0, 3 or 4. Kind 0 is also what
  // FilmTypeKind returns when there is no usable list, so a missing list passes this test.
  return type == 3 && (kind == 0 || kind == 3 || kind == 4);
}

// The fraction is cut off, not rounded: 74.9 becomes 74.
int CThumbnailDlg::TruncatedResolution() { return static_cast<int>(GetResolution(0)); }

CThumbnailView* CThumbnailDlg::TileAfterStart() const {
  CThumbnailView* tile = First;
  // StartNumber 0 gives the first tile. A start at or past the end gives null, and the loops that
  // begin here then do nothing.
  for (int i = 0; tile && i < StartNumber; ++i) tile = tile->Next;
  return tile;
}

// Windows.

bool CThumbnailDlg::CreateWindows() {
  // An existing window is kept and merely scrolled to the selection. Otherwise the grid window and
  // the zoom dialog are created together, and if either fails the grid window is taken down again
  // so that the next call starts from the beginning.
  ScrollPosition = 0;
  if (Window()) {
    Scroll(1, ScrollToSelection());
    return true;
  }
  if (!CreateModeless("UI_THUMBNAIL", DlgProc) || !Window()) return false;
  ClearEndCode();
  // The zoom object may remain from an earlier attempt whose window could not be created; it is
  // then used again.
  if (!Zoom) Zoom = new (std::nothrow) CThumbZoomDlg(previewArea_, Owner, this);
  if (!Zoom) {
    DestroyWindow(Window());
    return false;
  }
  if (!Zoom->Create()) {
    Destroy();
    return false;
  }
  return true;
}

bool CThumbnailDlg::CreateLabelFont() {
  char face[33] = {};
  char size[33] = {};
  LoadResString(IDS_THUMB_LABEL_FACE, face, sizeof(face));
  LoadResString(IDS_THUMB_LABEL_SIZE, size, sizeof(size));
  int points = static_cast<int>(std::strtol(size, nullptr, 10));
  // Text that does not start with a number converts to 0, which ends up as 8 points.
  if (points <= 0) points = 8;
  int height = 0;
  {
    WindowDc screen(nullptr);
    // A negative height asks GDI for the character height without internal leading. At 96 dots per
    // inch, 8 points give 8 * 96 / 72 = 10.67, which MulDiv rounds to 11, so the height is -11.
    height = -MulDiv(points, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
  }
  LabelFont.Reset();
  LabelFont.Reset(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, face));
  if (!LabelFont) return false;
  // The font is sent to check boxes that already exist, so CreateTileControls has to run before
  // this method.
  for (int i = 0; i < TileCount && i < thumb::kMaxTiles; ++i) {
    HWND box = GetDlgItem(Window(), static_cast<int>(kTileCheckBase) + i);
    if (box) SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(LabelFont.Get()), FALSE);
  }
  return true;
}

void CThumbnailDlg::SetTileSize(uint32_t viewMode) { Size = thumb::TileSizeForMode(viewMode); }

// Creates four buttons per tile, with the tile's index added to the base id of each kind. Returns
// false at the first failure and leaves the buttons made so far, which DestroyTileControls can
// remove by their ids.
bool CThumbnailDlg::CreateTileControls() {
  struct Kind {
    uint32_t base;
    DWORD style;
  };
  const Kind kinds[] = {
      {kTilePictureBase, WS_CHILD | BS_OWNERDRAW | BS_NOTIFY},
      {kTileCheckBase, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
      {kTileMarkerBase, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | WS_DISABLED},
      {kTileFrameBase, WS_CHILD | BS_OWNERDRAW | WS_DISABLED},
  };
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(Window(), GWLP_HINSTANCE));
  int count = std::min(TileCount, thumb::kMaxTiles);
  for (int i = 0; i < count; ++i) {
    for (const Kind& kind : kinds) {
      char text[12] = {};
      // The check box alone carries text, the frame number counted from 1.
      if (kind.base == kTileCheckBase) std::snprintf(text, sizeof(text), "%d", i + 1);
      HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(kind.base + i));
      // The size of 1 x 1 is a placeholder until PlaceTileControls moves the button to its cell.
      HWND control = CreateWindowExA(0, "BUTTON", text, kind.style, 0, 0, 1, 1, Window(), id,
                                     instance, nullptr);
      if (!control) return false;
      // The frame lies under the picture, check box and marker of its cell.
      if (kind.base == kTileFrameBase)
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  return true;
}

// Takes the count as an argument because BuildTiles and LoadThumbnails have already set TileCount
// to the new number when they remove the old controls. Ids without a control are skipped.
void CThumbnailDlg::DestroyTileControls(int count) {
  if (!Window()) return;
  for (int i = 0; i < std::min(count, thumb::kMaxTiles); ++i) {
    for (uint32_t base : {kTilePictureBase, kTileCheckBase, kTileMarkerBase, kTileFrameBase}) {
      HWND control = GetDlgItem(Window(), static_cast<int>(base) + i);
      if (control) DestroyWindow(control);
    }
  }
}

void CThumbnailDlg::ShowTileControls(uint32_t idBase, int command) {
  if (!Window()) return;
  for (int i = 0; i < std::min(TileCount, thumb::kMaxTiles); ++i) {
    for (uint32_t base : {kTilePictureBase, kTileCheckBase, kTileMarkerBase, kTileFrameBase}) {
      // A base of 0 stands for all four kinds of control.
      if (idBase != 0 && base != idBase) continue;
      HWND control = GetDlgItem(Window(), static_cast<int>(base) + i);
      if (control) ShowWindow(control, command);
    }
  }
}

void CThumbnailDlg::EnableCheckBoxes() {
  if (!Window()) return;
  int i = 0;
  for (CThumbnailView* tile = First; tile; tile = tile->Next, ++i) {
    // Tiles before the start are passed over but still counted, so that i stays the tile's
    // position in the list.
    if (i < StartNumber) continue;
    EnableWindow(GetDlgItem(Window(), static_cast<int>(tile->GetCheckId())), TRUE);
  }
}

thumb::Grid CThumbnailDlg::ComputeGrid(const RECT& client) {
  thumb::Grid grid = thumb::ComputeGrid(client, Size.cellWidth, TileCount);
  // LayoutChanged is raised here when the number of rows or columns differs from the last layout,
  // and it is not cleared here.
  if (grid.rows != Rows || grid.columns != Columns) {
    Rows = grid.rows;
    Columns = grid.columns;
    LayoutChanged = 1;
  }
  return grid;
}

// Reads cells_, so Layout must have filled it for the same count. The list and the control ids
// advance together: tile i owns the controls at base + i.
void CThumbnailDlg::PlaceTileControls(int count) {
  int i = 0;
  for (CThumbnailView* tile = First; tile && i < count; tile = tile->Next, ++i) {
    const RECT& cell = cells_[i];
    thumb::TilePlacement place = thumb::PlaceTile(cell, Size.pictureWidth, Size.pictureHeight);
    auto move = [&](uint32_t base, const RECT& r) {
      MoveWindow(GetDlgItem(Window(), static_cast<int>(base) + i), r.left, r.top, r.right - r.left,
                 r.bottom - r.top, FALSE);
    };
    move(kTilePictureBase, place.picture);
    move(kTileCheckBase, place.checkBox);
    move(kTileMarkerBase, place.marker);
    move(kTileFrameBase, cell);
    // The check box may be newly created, so its state is set from the tile, which holds the
    // lasting value.
    CheckDlgButton(Window(), static_cast<int>(kTileCheckBase) + i,
                   tile->Checked ? BST_CHECKED : BST_UNCHECKED);
    // From here on the tile knows its window, control ids and cell. BuildTiles and RestoreTile
    // need that before they fit pictures into the tiles.
    tile->SetControls(Window(), kTilePictureBase + i, kTileCheckBase + i, kTileMarkerBase + i,
                      kTileFrameBase + i, cell);
  }
}

// Returns false and clears ImageShown when not even one row or column fits. Painting then erases
// the area instead of drawing tiles.
bool CThumbnailDlg::Layout() {
  ImageShown = 1;
  RECT client{};
  GetClientRect(previewArea_, &client);
  // During a restore the owner's window supplies the size, with the same sum as in
  // CThumbZoomDlg::Resize. A window 900 wide with a border of 1 leaves 900 - 1 - 130 = 769 for the
  // grid.
  if (Owner && Owner->Restoring && Owner->SaveThumbnailAtNormal) {
    RECT window{};
    GetWindowRect(Owner->Window(), &window);
    client.right = window.right - window.left - GetSystemMetrics(SM_CXBORDER) - 130;
    client.bottom = window.bottom - window.top - 165;
  }
  ComputeGrid(client);
  if (Rows == 0 || Columns == 0) {
    ImageShown = 0;
    return false;
  }
  ShowTileControls(0, SW_SHOW);
  int count = std::min(TileCount, thumb::kMaxTiles);
  for (int i = 0; i < count; ++i)
    cells_[i] = thumb::CellRect(i, Columns, Size.cellWidth, Size.cellHeight);
  PlaceTileControls(count);
  // Has to follow the call that shows every control, or the markers would stay visible.
  ShowTileControls(kTileMarkerBase, SW_HIDE);
  if (TileCount == 1 && Owner) {
    EnableWindow(GetDlgItem(Owner->Window(), IDC_PREVIEW_THUMB_SELECT_ALL), FALSE);
    UpdateWindow(Window());
    InvalidateRect(Window(), nullptr, TRUE);
  }
  return true;
}

namespace {

/// The shape of a static control's text: every black pixel of the text drawn in black on white.
UniqueRegion TextShape(HWND control, const RECT& placed) {
  char text[128] = {};
  GetWindowTextA(control, text, sizeof(text));
  int w = placed.right - placed.left, h = placed.bottom - placed.top;
  UniqueRegion shape(CreateRectRgn(0, 0, 0, 0));
  // An empty region adds nothing when it is combined, so the caller need not treat missing text or
  // an empty rectangle separately.
  if (w <= 0 || h <= 0 || !text[0]) return shape;
  UniqueMemoryDc memory;
  {
    WindowDc screen(nullptr);
    memory.Reset(CreateCompatibleDC(screen.Get()));
  }
  HDC dc = memory.Get();
  // One bit per pixel leaves just black and white, so the comparison with 0 below is exact and no
  // grey edge pixels occur.
  UniqueBitmap bitmap(CreateBitmap(w, h, 1, 1, nullptr));
  // Declared after the bitmap and the device context and therefore destroyed before them. GDI does
  // not delete a bitmap that is still selected into a device context.
  SelectedObject canvas(dc, bitmap.Get());
  SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  RECT r{0, 0, w, h};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  LONG style = GetWindowLongA(control, GWL_STYLE);
  UINT format = DT_SINGLELINE | DT_VCENTER;
  // The text must land on the same pixels as in the control, so a right-aligned static is drawn
  // right-aligned here too.
  if ((style & SS_TYPEMASK) == SS_RIGHT) format |= DT_RIGHT;
  DrawTextA(dc, text, -1, &r, format);
  // Runs of black pixels along each row make the shape; one rectangle a run.
  for (int y = 0; y < h; ++y) {
    // The loop header does not advance x; the body moves it by one white pixel or past a whole
    // black run.
    for (int x = 0; x < w;) {
      if (GetPixel(dc, x, y) != 0) {
        ++x;
        continue;
      }
      int start = x;
      while (x < w && GetPixel(dc, x, y) == 0) ++x;
      // The right and bottom edges of a region are exclusive. With the control at (100, 50), black
      // pixels 3 to 6 in row 2 leave start = 3 and x = 7 and give the rectangle (103, 52) to (107,
      // 53).
      UniqueRegion run(
          CreateRectRgn(placed.left + start, placed.top + y, placed.left + x, placed.top + y + 1));
      CombineRgn(shape.Get(), shape.Get(), run.Get(), RGN_OR);
    }
  }
  return shape;
}

/// The outline of a 32 x 32 icon: the first opaque pixel of each mask row top to bottom, then the
/// last one of each row bottom to top; added twice, the second time one pixel right and down.
UniqueRegion IconShape(int iconId, const RECT& placed) {
  UniqueRegion shape(CreateRectRgn(0, 0, 0, 0));
  UniqueIcon icon(static_cast<HICON>(
      LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(iconId), IMAGE_ICON, 32, 32, 0)));
  if (!icon) return shape;
  ICONINFO info{};
  GetIconInfo(icon.Get(), &info);
  // GetIconInfo creates both bitmaps for the caller, who has to delete them; the two wrappers take
  // that over.
  UniqueBitmap mask(info.hbmMask);
  UniqueBitmap colour(info.hbmColor);
  // Each of the 32 rows contributes at most two points, one on the way down and one on the way up,
  // so 64 is enough.
  POINT points[64];
  int n = 0;
  int lastPixel[32];
  int rows[32];
  int rowCount = 0;
  {
    UniqueMemoryDc memory(CreateCompatibleDC(nullptr));
    HDC dc = memory.Get();
    SelectedObject maskSelected(dc, mask.Get());
    for (int y = 0; y < 32; ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < 32; ++x) {
        // In an icon's mask a 0 bit marks an opaque pixel.
        if (GetPixel(dc, x, y) == 0) {
          if (first < 0) first = x;
          last = x;
        }
      }
      // Rows without an opaque pixel add no point. For that reason lastPixel and rows are indexed
      // by rowCount and not by y.
      if (first < 0) continue;
      points[n++] = POINT{placed.left + first, placed.top + y};
      lastPixel[rowCount] = last;
      rows[rowCount++] = y;
    }
  }
  // Going back up along the right-hand ends joins the two sides into one closed outline without
  // crossing lines.
  for (int k = rowCount - 1; k >= 0; --k)
    points[n++] = POINT{placed.left + lastPixel[k], placed.top + rows[k]};
  // Points come in pairs, so this asks for at least two opaque rows. A single row gives two
  // points, which do not make a polygon.
  if (n >= 3) {
    UniqueRegion outline(CreatePolygonRgn(points, n, WINDING));
    CombineRgn(shape.Get(), shape.Get(), outline.Get(), RGN_OR);
    // A polygon region leaves out its right and bottom border pixels; the copy shifted by one
    // brings them in.
    OffsetRgn(outline.Get(), 1, 1);
    CombineRgn(shape.Get(), shape.Get(), outline.Get(), RGN_OR);
  }
  return shape;
}

}  // namespace

void CThumbnailDlg::UpdateWindowRegion() {
  if (!previewArea_) return;
  UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
  auto add = [&](UniqueRegion part) { CombineRgn(region.Get(), region.Get(), part.Get(), RGN_OR); };
  // Stays empty when there is neither a zoom nor a tile, and an empty rectangle adds nothing to
  // the region.
  RECT cell{};
  if (ZoomShown()) {
    cell = Zoom->Cell;
  } else if (First) {
    cell = cells_[0];
  }
  add(UniqueRegion(CreateRectRgnIndirect(&cell)));
  RECT client{};
  GetClientRect(previewArea_, &client);
  add(UniqueRegion(CreateRectRgnIndirect(&client)));
  if (ZoomShown()) {
    struct Shaped {
      int id;
      int icon;
    };
    const Shaped shaped[] = {{IDC_THUMB_ZOOM_PREVIOUS, IDI_THUMB_PREVIOUS},
                             {IDC_THUMB_ZOOM_NEXT, IDI_THUMB_NEXT},
                             {IDC_THUMB_ZOOM_PREVIOUS_TEXT, 0},
                             {IDC_THUMB_ZOOM_NEXT_TEXT, 0}};
    for (const Shaped& s : shaped) {
      HWND control = GetDlgItem(Zoom->Window(), s.id);
      if (!control) continue;
      RECT placed{};
      GetWindowRect(control, &placed);
      // Window rectangles are in screen coordinates, while the region belongs to the preview area.
      // A RECT is converted as its two corner points, hence the count of 2.
      MapWindowPoints(nullptr, previewArea_, reinterpret_cast<POINT*>(&placed), 2);
      char className[16] = {};
      GetClassNameA(control, className, sizeof(className));
      // The window class picks the shape: the letters for a static, the icon's outline for an icon
      // button, and the plain rectangle for everything else.
      if (lstrcmpiA(className, "Static") == 0) {
        add(TextShape(control, placed));
      } else if (lstrcmpiA(className, "Button") == 0 && s.icon) {
        add(IconShape(s.icon, placed));
      } else {
        add(UniqueRegion(CreateRectRgnIndirect(&placed)));
      }
    }
  }
  if (Owner) Owner->RefreshLayout(nullptr, nullptr);
  // The window owns the region from here on.
  if (SetWindowRgn(previewArea_, region.Get(), FALSE)) region.Release();
}

void CThumbnailDlg::EraseArea(HDC dc, const RECT& rect) {
  // The preview area stays hidden after an erase until Show makes it visible again.
  if (previewArea_) ShowWindow(previewArea_, SW_HIDE);
  if (dc) FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
}

// Building.

int CThumbnailDlg::BuildPreview(HGLOBAL, const ImageInfo54* info, uint32_t, uint32_t, uint32_t) {
  if (!info || !CreateWindows()) return 0;
  // The detector is kept between builds, so areas it found earlier are still there when
  // ReuseDetectedAreas asks for them.
  if (!Detection) {
    Detection = new (std::nothrow) CDTR();
    if (!Detection) {
      Owner->ShowError(kErrorGeneral);
      return 0;
    }
    Detection->Initialize();
  }
  // Detection works on flipped rows. The copy takes the new pixel pointer, and the caller's image
  // information stays unchanged.
  ImageInfo54 copy = *info;
  // The copied information points into this block, so it may be released only after BuildTiles has
  // returned.
  LockedBlock flipped(CDTR::CopyDibFlipped(info));
  uint8_t* rows = flipped.Data();
  if (!rows) {
    Owner->ShowError(kErrorGeneral);
    flipped.Reset();
    Detection->FreeAreas();
    Detection->DeleteThis();
    Detection = nullptr;
    return 0;
  }
  copy.Pixels = rows;
  if (ReuseDetectedAreas == 1 && Owner->GetConfigChangeB() == 0) Detection->SetReuseAreas(1);
  // The request holds for one build and is cleared before that build runs, so a failure does not
  // carry it over.
  if (ForceDetection == 1) {
    Detection->SetForceDetect(1);
    ForceDetection = 0;
  }
  bool built = BuildTiles(&copy, Detection);
  flipped.Reset();
  if (built) {
    Owner->UpdateToolButtons(static_cast<uint32_t>(TileCount),
                             static_cast<uint32_t>(SelectedCount));
    if (Current) Owner->ShowMarqueeSettings(Current->GetMarqCtl());
    Owner->UpdateStatusBar();
    if (Current) {
      Current->SetCurrentFlag(0, 1);
      Current->SetSelected(0, 1);
    }
    SelectedCount = 1;
    // A single frame has no other to step to: the zoom button stays off until there are two.
    UpdateZoomButton();
    // When the areas are reused with the zoom showing, the windows are left as they are; in the
    // other cases the view is enabled anew.
    if (!(ReuseDetectedAreas == 1 && ZoomShown())) EnableView(1);
    if (Current && Current->GetMarqCtl() && FilmAreaCondition())
      Current->GetMarqCtl()->SetLimitToMaxArea(1);
  }
  // The scroll start and the reuse request are reset whether or not the build succeeded.
  StartNumber = 0;
  ReuseDetectedAreas = 0;
  if (Current) {
    FocusCurrentPicture();
    Scroll(1, ScrollToSelection());
  }
  return built ? 1 : 0;
}

// Detects the areas on the flipped image and replaces the tiles with one per area. The old tiles
// survive as long as detection reports an error or finds nothing; after FreeTiles a failure leaves
// a partly built list. Needs the rectangle from SetStoredRect.
bool CThumbnailDlg::BuildTiles(ImageInfo54* image, CDTR* detection) {
  if (!StoredRectPresent) {
    detection->Reset();
    return false;
  }
  detection->SetFromPreviewInfo(&StoredRect, 0, 0);
  uint16_t capability93 = 0;
  // Casting a null pointer or an object of another class yields null, and the capability then
  // keeps its 0.
  if (auto* options = dynamic_cast<CScanInf*>(g_ScanInf))
    options->GetCachedCapability93(&capability93, 0);
  bool film = IsFilm();
  uint8_t byte92 = 0;
  int32_t source = 0;
  int32_t filmKindRequest = -1;
  if (film) {
    if (!g_ScannerIF || !g_ScannerIF->Capability92(kIifList, &byte92)) byte92 = 0;
    uint32_t kind = FilmTypeKind(Settings);
    if (kind == 4) byte92 = 0;
    // The source is 0 for documents that are not film and 1 for film. It is 2 just for film kind 3
    // with a nonzero capability byte; kind 4 has had that byte cleared above, so it gets 1.
    source = kind == 3 && byte92 != 0 ? 2 : 1;
    filmKindRequest = g_FIT ? static_cast<int32_t>(g_FIT->GetImageKind()) : 0;
  }
  detection->SetSource(source, 0, 0, 0);
  uint32_t margin = 0;
  if (g_ScanInf) {
    ConfigurationRecord& config = g_ScanInf->configuration;
    // GetConfiguration writes into the whole record, so the icm value in use is saved around the
    // call.
    uint32_t icm = config.icm;
    if (g_Settings) g_Settings->GetConfiguration(nullptr, &config);
    config.icm = icm;
    margin = static_cast<uint16_t>(config.thumbnailMarginSize);
  }
  int32_t matType = -1;
  Owner->GetMatType(&matType);
  ErrorCode code =
      detection->Detect(image, filmKindRequest, 0xFFFF, byte92, capability93,
                        static_cast<int32_t>(margin), 1, static_cast<uint32_t>(matType));
  uint32_t nothing = film ? kNoFilmFrames : kNoDocuments;
  if (code != kErrorNone) {
    Owner->ShowError(code == kErrorNothingDetected ? nothing : static_cast<uint32_t>(code));
    return false;
  }
  int32_t count = detection->GetAreaCount();
  if (count <= 0) {
    Owner->ShowError(nothing);
    return false;
  }
  // A view holds at most 60 tiles; the areas after them are not shown.
  count = std::min(count, static_cast<int32_t>(thumb::kMaxTiles));
  // Saved before TileCount changes, because the old controls have to be removed by the old number.
  int previousCount = TileCount;
  FreeTiles();
  CThumbnailView* last = nullptr;
  for (int32_t k = 0; k < count; ++k) {
    auto* tile = new (std::nothrow) CThumbnailView(Owner);
    if (!tile) {
      Owner->ShowError(kErrorGeneral);
      // Exactly k tiles are linked at this point, so the count still agrees with the list.
      TileCount = k;
      return false;
    }
    tile->Prev = last;
    if (last) {
      last->Next = tile;
    } else {
      First = Current = tile;
    }
    last = tile;
  }
  TileCount = count;
  int r0 = TruncatedResolution();
  SetTileSize(Owner->Settings.ThumbnailViewMode);
  // The new controls use the same ids as the old ones, so the old ones must be gone before
  // CreateTileControls runs.
  DestroyTileControls(previousCount);
  // The order matters: the font goes to existing check boxes, and Layout moves existing controls
  // and tells the tiles about them.
  if (!CreateTileControls() || !CreateLabelFont() || !Layout()) return false;

  bool correction = CFIT::IsCorrectionOn();
  CThumbnailView* tile = First;
  for (int32_t k = 0; k < count && tile; ++k, tile = tile->Next) {
    GlobalBlock areaImage(detection->MakeAreaImage(image, static_cast<uint32_t>(k)));
    if (!areaImage) {
      Owner->ShowError(kErrorGeneral);
      break;
    }
    // The flag is kept in the view, so the warning appears once and not for each area.
    if (detection->OrientationStatus() == -2 && !MemoryWarningShown) {
      Owner->MessageBoxById(kMemoryWarning, 0, MB_ICONWARNING, 0);
      MemoryWarningShown = 1;
    }
    const DetectedArea* area = detection->GetArea(k);
    double margins[4] = {area->marginTop, area->marginBottom, area->marginLeft, area->marginRight};
    if (!tile->Init(areaImage.Get(), static_cast<uint32_t>(k) + 1, area->area, r0, area->width,
                    area->height, margins)) {
      return false;
    }
    CMarqCtl* ctl = tile->GetMarqCtl();
    // Film records start with a focus of 25, others with 0; the current marquee below gets the
    // same value.
    ctl->DefaultRecord.Focus = IsFilm() ? 25 : 0;
    if (area->rotation != 0) {
      ctl->Rotation = area->rotation;
      // The second argument is 1 for the quarter turns, 90 and 270, which exchange width and
      // height, and 0 for other angles.
      ctl->RotateAll(area->rotation, area->rotation == 90 || area->rotation == 270 ? 1 : 0);
    }
    // Read after the turn, since a tile turned by 90 degrees has to be fitted with its new width
    // and height.
    const ImageInfo54& shown = ctl->GetImageInfo(0);
    tile->FitPicture(shown.Width, shown.Height);
    areaImage.Reset();
    if (MarqueeRecord* m = ctl->GetCurrentMarquee()) {
      m->AutoExposureFlag = correction ? 1 : 0;
      m->ResetFlag = correction ? 1 : 0;
      m->Focus = IsFilm() ? 25 : 0;
    }
  }
  // Mode 2 builds scan tables just for records whose AutoExposureFlag is 1, so the flags set in
  // the loop above decide which records take part. UpdateLuts then follows for all tiles.
  MakeScanLuts(0, 2);
  UpdateLuts(0, 0);
  // The loop above stops early when an area image cannot be made. A tile left without a control
  // makes the whole build fail here.
  for (CThumbnailView* t = First; t; t = t->Next) {
    if (!t->GetMarqCtl()) return false;
  }
  CheckedCount = TileCount;
  ImageShown = 1;
  UpdateWindowRegion();
  return true;
}

// Discarding the image, and the work files.

int CThumbnailDlg::DiscardImage() {
  ImageShown = 0;
  CheckedCount = 0;
  SelectedCount = 0;
  // The work file paths are held by the tiles, so the files are deleted before the tiles are
  // freed.
  if (First) DeleteWorkFiles();
  FreeTiles();
  if (Zoom) {
    if (Zoom->Window()) DestroyWindow(Zoom->Window());
    Zoom->DeleteThis();
    Zoom = nullptr;
  }
  ViewMode = 0;
  if (!Window()) return 1;
  LabelFont.Reset();
  RECT client{};
  GetClientRect(Window(), &client);
  {
    WindowDc dc(Window());
    EraseArea(dc.Get(), client);
  }
  // Needs the old TileCount and a living window, so it runs before Destroy and before the count is
  // cleared.
  DestroyTileControls(TileCount);
  Destroy();
  TileCount = 0;
  Rows = Columns = 0;
  if (Detection) {
    Detection->FreeAreas();
    Detection->DeleteThis();
    Detection = nullptr;
  }
  return 1;
}

// Deletes the work file of each tile that has one, and then the folder, provided it is not the
// configured work folder. The folder is taken from the last path seen.
void CThumbnailDlg::DeleteWorkFiles() {
  char last[MAX_PATH] = {};
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    const char* path = tile->GetWorkPath();
    if (!path[0]) continue;
    DeleteFileA(path);
    CopyBounded(last, path);
  }
  if (!last[0]) return;
  // Cutting at the last backslash leaves the folder: C:\work\a.bmp becomes C:\work.
  char* slash = std::strrchr(last, '\\');
  if (!slash) return;
  *slash = '\0';
  if (!g_ScanInf) return;
  ConfigurationRecord& config = g_ScanInf->configuration;
  if (g_Settings) g_Settings->GetConfiguration(nullptr, &config);
  // The folder the work files fell back to is ours alone; the configured one may hold more.
  char configured[MAX_PATH] = {};
  CopyBounded(configured, FieldText(config.workFolder));
  // The comparison ignores case. RemoveDirectoryA removes a folder only when it is empty, so other
  // files in it keep it in place.
  if (lstrcmpiA(configured, last) != 0) RemoveDirectoryA(last);
}

// Storing and restoring.

int CThumbnailDlg::SaveThumbnails(const char* folder, uint32_t save) {
  if (!folder || !folder[0]) return 0;
  // Old pictures go first, even when nothing is to be saved, so a smaller new set is not mixed
  // with leftovers of a larger one.
  DeleteMatchingFiles(folder, "*.bmp");
  if (!save) {
    DeleteWorkFiles();
    return 1;
  }
  // Copies all pictures before any record is stored. An error returns at once with the work files
  // still in place, because they are deleted only after this loop.
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    GlobalBlock image(ReadBmpFile(tile->GetWorkPath()));
    if (!image) continue;
    // The temporary lock ends with the condition. It merely tests that the memory can be locked
    // before the picture is written.
    if (!LockedGlobal<>(image.Get())) {
      Owner->ShowError(kErrorGeneral);
      return 0;
    }
    char path[MAX_PATH];
    char name[24];
    // Frame 7 becomes \THUMB07.bmp. RestoreTile builds the same name from the frame number, so the
    // two formats must match.
    std::snprintf(name, sizeof(name), "\\THUMB%02u.bmp", tile->FrameNumber);
    bool fits = CopyBounded(path, folder) && AppendBounded(path, name);
    if (!fits || !WriteDibToBmpFile(image.Get(), path)) {
      Owner->ShowError(kDiskError);
      return 0;
    }
  }
  if (Owner->SaveThumbnailAtNormal == 1) Owner->SaveFullImageFile();
  DeleteWorkFiles();
  // The pictures alone count as success when there is no settings store.
  if (!g_Settings) return 1;
  g_Settings->SetViewStartNo(static_cast<uint32_t>(StartNumber));
  g_Settings->SetThumbnailViewNum(static_cast<uint32_t>(TileCount));
  g_Settings->SetActiveView(Current ? Current->FrameNumber : 0);
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    auto n = static_cast<int32_t>(tile->FrameNumber);
    double width = 0, height = 0, margins[4] = {};
    tile->GetFrameGeometry(&width, &height, margins);
    ThumbnailFrameLocation location = ToLocation(tile->GetArea());
    g_Settings->SetViewLocation(n, &location, width, height, margins);
    CMarqCtl* ctl = tile->GetMarqCtl();
    if (!ctl) continue;
    // Records are stored turned back to the unrotated frame, next to the rotation itself.
    // RestoreTile reads them in that state and turns picture and records together.
    uint32_t inverse = CMarqCtl::InverseRotation(ctl->Rotation);
    auto store = [&](const MarqueeRecord& record, auto&& write) {
      // The turning is done on a copy, so the marquees on screen keep their position.
      MarqueeRecord copy = record;
      CMarqCtl::RotateRecord(inverse, ctl->ImageRecord, &copy);
      write(copy);
    };
    store(ctl->ImageRecord,
          [&](const MarqueeRecord& r) { g_Settings->SetViewMarquee(n, "Full", &r); });
    store(ctl->DefaultRecord,
          [&](const MarqueeRecord& r) { g_Settings->SetViewMarquee(n, "0", &r); });
    // Marquees are numbered from 1 in list order, and RestoreTile counts in the same way when it
    // reads them back.
    uint32_t number = 1;
    ForEachMarquee(ctl, [&](MarqueeRecord* m) {
      store(*m, [&](const MarqueeRecord& r) { g_Settings->SetViewMarqueeByNumber(n, number, &r); });
      ++number;
    });
    g_Settings->SetViewFlags(n, ctl->GetMarqueeCount(), tile->Checked, ctl->Rotation, ctl->Mirrored,
                             tile->Selected);
  }
  return 1;
}

// Rebuilds one tile from its stored picture and records. The tile needs its FrameNumber
// beforehand, since the file name and the settings keys come from it. Returns false when the
// picture, the marquee count, the mirroring or the turning fails, and LoadThumbnails then gives up
// the whole set.
bool CThumbnailDlg::RestoreTile(CThumbnailView* tile, const char* folder, int r0) {
  uint32_t n = tile->FrameNumber;
  char path[MAX_PATH];
  char name[24];
  std::snprintf(name, sizeof(name), "\\THUMB%02u.bmp", n);
  if (!CopyBounded(path, folder) || !AppendBounded(path, name)) return false;
  GlobalBlock image(ReadBmpFile(path));
  if (!image) return false;
  ThumbnailFrameLocation location{};
  double width = 0, height = 0, margins[4] = {};
  auto view = static_cast<int32_t>(n);
  g_Settings->GetViewLocation(view, &location, &width, &height, margins);
  bool initialised = tile->Init(image.Get(), n, FromLocation(location), r0, width, height, margins);
  image.Reset();
  if (!initialised) return false;
  CMarqCtl* ctl = tile->GetMarqCtl();

  MarqueeRecord full{};
  g_Settings->GetViewMarquee(view, "Full", &full);
  // Just the listed fields are taken from the store; everything else in the record stays as Init
  // set it for the loaded picture.
  MarqueeRecord& image0 = ctl->ImageRecord;
  image0.Preference = full.Preference;
  image0.Scale = full.Scale;
  image0.ScaleShow = full.ScaleShow;
  image0.TargetLock = full.TargetLock;
  image0.Focus = full.Focus;
  image0.Target = full.Target;
  image0.Adjustments = full.Adjustments;
  image0.Index = full.Index;
  image0.ActiveFlag = full.ActiveFlag;
  if (g_FIT) {
    FitParam parameters{};
    // The tables are not among the fields copied above, so they are computed again from the
    // restored adjustments.
    g_FIT->MakeFitParamEx(&image0, &parameters);
    g_FIT->MakeFit3Lut(&parameters, &image0.Luts, 1);
  }

  MarqueeRecord zero{};
  g_Settings->GetViewMarquee(view, "0", &zero);
  char automatic[33] = {};
  LoadResString(kAutomaticCurve, automatic, sizeof(automatic));
  // The automatic curve is recognised by its displayed name, comparing at most 32 characters with
  // the text from the resources.
  if (std::strncmp(zero.Adjustments.toneCurveName, automatic, 32) == 0)
    zero.Adjustments.autoCurveCode = 1;
  MarqueeRecord& base = ctl->DefaultRecord;
  base.Preference = zero.Preference;
  base.Scale = zero.Scale;
  base.ScaleShow = zero.ScaleShow;
  base.TargetLock = zero.TargetLock;
  base.Target = zero.Target;
  base.Adjustments = zero.Adjustments;
  base.Index = zero.Index;
  base.ActiveFlag = zero.ActiveFlag;
  base.AutoExposureFlag = zero.AutoExposureFlag;
  base.ResetFlag = zero.ResetFlag;
  base.Focus = zero.Focus;

  uint32_t marquees = 0, checked = 0, rotation = 0, mirrored = 0, selected = 0;
  // Flags that cannot be read leave the tile without marquees, but the tile itself is still
  // restored.
  if (!g_Settings->GetViewFlags(view, &marquees, &checked, &rotation, &mirrored, &selected))
    marquees = 0;
  // A stored count beyond what a control holds is a damaged store.
  if (marquees > kMaxMarquees) return false;
  ctl->Mirrored = mirrored;
  if (mirrored == 1) {
    // The second view copy is what the rendering reads: left unmirrored, the next rendering
    // would show the frame the wrong way round under its mirror marker.
    if (!CMarqCtl::MirrorImage(&ctl->DefaultRecord.ImageArea) ||
        !CMarqCtl::MirrorImage(&ctl->ViewImage2Info) ||
        !CMarqCtl::MirrorImage(const_cast<ImageInfo54*>(&ctl->GetImageInfo(0))))
      return false;
    // The restored frame's margins follow its mirrored picture, as a mirror of every tile does.
    for (MarqueeRecord* r : {&ctl->ImageRecord, &ctl->ZoomRecord, &ctl->DefaultRecord})
      CMarqCtl::MirrorFrameMargins(r);
  }
  tile->SetChecked(checked ? 1 : 0);
  tile->Selected = selected ? 1 : 0;
  // Adds to the view's counts, so LoadThumbnails has to set both to 0 before the first tile.
  if (tile->Checked) ++CheckedCount;
  if (tile->Selected) ++SelectedCount;
  // All marquees are created empty first; the walk below then fills them from the store in list
  // order.
  for (uint32_t k = 0; k < marquees; ++k) ctl->AddMarquee(nullptr);
  // The value is 0 without marquees. With marquees it starts at -1 and takes the index of an
  // active one found in the walk; if none is active, -1 is passed on.
  int32_t select = marquees ? -1 : 0;
  uint32_t k = 1;
  ForEachMarquee(ctl, [&](MarqueeRecord* m) {
    MarqueeRecord stored{};
    if (g_Settings->GetViewMarqueeByNumber(view, k, &stored)) {
      CMarqCtl::TakeStoredRecord(stored, m);
      // The pixel rectangle depends on the picture now loaded, so it is derived again from the
      // stored record.
      ctl->UpdatePixelRect(m, 0);
    }
    if (select != 0 && m->ActiveFlag == 1) select = static_cast<int32_t>(m->Index);
    ++k;
  });
  // Comes after the marquees are filled, because they were stored unrotated and RotateAll has to
  // turn them with the picture.
  ctl->Rotation = rotation;
  if (rotation != 0 && !ctl->RotateAll(rotation, rotation == 90 || rotation == 270 ? 1 : 0))
    return false;
  ctl->SelectMarquee(static_cast<uint32_t>(select), 1, 0, 0);
  const ImageInfo54& shown = ctl->GetImageInfo(0);
  tile->FitPicture(shown.Width, shown.Height);
  return true;
}

// Restores the stored set as a whole: the count is checked first, the old tiles are replaced, and
// one tile that cannot be restored makes the result 0. Selection, zoom and scroll start follow
// once all tiles are there.
int CThumbnailDlg::LoadThumbnails(const char* folder, uint32_t zoom) {
  if (!folder || !g_Settings) return 0;
  uint32_t count = 0;
  if (!g_Settings->GetThumbnailViewNum(&count) || count == 0) return 0;
  // A stored count beyond what a view holds is a damaged store.
  if (count > static_cast<uint32_t>(thumb::kMaxTiles)) return 0;
  if (!CreateWindows()) return 0;
  int previousCount = TileCount;
  FreeTiles();
  CThumbnailView* last = nullptr;
  for (uint32_t k = 0; k < count; ++k) {
    auto* tile = new (std::nothrow) CThumbnailView(Owner);
    if (!tile) {
      Owner->ShowError(kErrorGeneral);
      Destroy();
      return 0;
    }
    // Set before RestoreTile, which builds the file name from it.
    tile->FrameNumber = k + 1;
    tile->Prev = last;
    if (last) {
      last->Next = tile;
    } else {
      First = tile;
    }
    last = tile;
  }
  TileCount = static_cast<int32_t>(count);
  int r0 = TruncatedResolution();
  SetTileSize(Owner->Settings.ThumbnailViewMode);
  DestroyTileControls(previousCount);
  if (!CreateTileControls() || !CreateLabelFont() || !Layout()) return 0;
  uint32_t active = 0;
  g_Settings->GetActiveView(&active);
  CheckedCount = 0;
  SelectedCount = 0;
  Current = nullptr;
  uint32_t loaded = 0;
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    if (!RestoreTile(tile, folder, r0)) break;
    if (tile->FrameNumber == active) Current = tile;
    ++loaded;
  }
  // The loop stops at the first tile that fails, so a smaller number means an incomplete set.
  if (loaded != count) return 0;
  // A stored active number that matches no tile falls back to the first one.
  if (!Current) Current = First;
  UpdateLuts(0, 0);
  ImageShown = 1;
  ViewMode = zoom ? 1 : 0;
  // If the enlarged picture cannot be loaded, the view opens as the grid instead.
  if (ViewMode == 1 && Zoom && !Zoom->SetTile(Current, ViewArea)) ViewMode = 0;
  Current->SetCurrentFlag(0, 1);
  // The current tile is always part of the selection, and the count is raised just when it was not
  // selected already.
  if (!Current->Selected) {
    Current->SetSelected(0, 1);
    ++SelectedCount;
  }
  uint32_t start = 0;
  g_Settings->GetViewStartNo(&start);
  // The stored start is limited to the number of tiles: 12 with 9 tiles becomes 9.
  StartNumber = static_cast<int32_t>(std::min<uint32_t>(start, count));
  if (!ZoomShown() && StartNumber > 0) {
    ShowTileControls(kTileCheckBase, SW_HIDE);
    ShowTileControls(kTileMarkerBase, SW_HIDE);
  }
  Owner->UpdateToolButtons(static_cast<uint32_t>(TileCount), static_cast<uint32_t>(SelectedCount));
  UpdateZoomButton();
  UpdateWindowRegion();
  FocusCurrentPicture();
  Scroll(1, 0);
  return 1;
}

int CThumbnailDlg::LoadPreview(const char* folder, uint32_t wantZoom, uint32_t) {
  return LoadThumbnails(folder, wantZoom);
}

int CThumbnailDlg::SavePreview(const char* folder, uint32_t save) {
  return SaveThumbnails(folder, save);
}

// Painting.

void CThumbnailDlg::Paint(uint32_t hideFirst) {
  if (!Window()) return;
  // Without an image the area is erased as well, so no old tiles remain on screen.
  if (hideFirst == 1 || !ImageShown) {
    RECT client{};
    GetClientRect(Window(), &client);
    WindowDc dc(Window());
    EraseArea(dc.Get(), client);
  }
  if (ImageShown) {
    if (ZoomShown()) {
      if (CMarqCtl* ctl = Zoom->GetMarqCtl()) {
        const ImageInfo54& zoomed = ctl->GetImageInfo(0);
        // The picture is fitted again before each paint, since its size can have changed through a
        // turn.
        Zoom->FitPicture(zoomed.Width, zoomed.Height);
      }
      Zoom->Paint(nullptr, 1);
    } else {
      for (CThumbnailView* tile = TileAfterStart(); tile; tile = tile->Next)
        tile->Paint(nullptr, 0);
    }
  }
  // The mark is drawn last, so that it lies on top of the pictures just painted.
  POINT picked{};
  if (Owner && Owner->GetPickedPoint(&picked)) DrawPickMark(picked.x, picked.y);
}

int CThumbnailDlg::Show(uint32_t kind) {
  // During sizing nothing is redrawn, and the call still counts as done.
  if (SizingFlag) return 1;
  if (ZoomShown()) {
    Zoom->Redraw();
  } else if (kind == 0) {
    for (CThumbnailView* tile = TileAfterStart(); tile; tile = tile->Next) tile->Redraw();
  } else if (kind >= 1 && kind <= 3) {
    // Kinds 1 to 3 redraw the selected tiles, and here the search covers the whole list, including
    // tiles before the scroll start.
    for (CThumbnailView* tile = First; tile; tile = tile->Next) {
      if (tile->Selected) tile->Redraw();
    }
  }
  // EraseArea may have hidden the preview area, so it is made visible again here.
  if (previewArea_) ShowWindow(previewArea_, SW_SHOW);
  return 1;
}

int CThumbnailDlg::DrawPickMark(int x, int y) {
  CThumbnailView* view = ZoomShown() ? Zoom : Current;
  if (!view || !view->Holder()) return 0;
  HWND picture = GetDlgItem(view->Holder(), static_cast<int>(view->PictureId));
  if (!picture) return 0;
  WindowDc dc(picture);
  if (!dc.Get()) return 0;
  // The point is relative to the picture, which does not begin at the corner of its control;
  // Picture supplies the offset.
  DrawPickIcon(dc.Get(), x + view->Picture.left, y + view->Picture.top);
  return 1;
}

// Tables and adjustments.

template <typename F>
int CThumbnailDlg::ForTilesOfKind(uint32_t kind, F&& f) {
  // Kind 0 visits all tiles and kinds 1 to 3 the selected ones; larger values do nothing and count
  // as success. A visited tile without a control ends the walk with 0, after the tiles before it
  // have been handled.
  if (kind > 3) return 1;
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    if (kind != 0 && !tile->Selected) continue;
    if (!tile->GetMarqCtl()) return 0;
    f(tile, tile->GetMarqCtl());
  }
  return 1;
}

int CThumbnailDlg::UpdateLuts(uint32_t kind, uint32_t reset) {
  return ForTilesOfKind(kind, [&](CThumbnailView*, CMarqCtl* ctl) {
    // For kind 0 the default record and every marquee get new tables. For a selection the default
    // record stands in just for tiles without marquees, and a tile with marquees has its marquees
    // updated alone.
    if (kind == 0) Owner->MakeMarqueeLut(ctl, &ctl->DefaultRecord, reset);
    if (kind != 0 && ctl->GetMarqueeCount() == 0) {
      Owner->MakeMarqueeLut(ctl, &ctl->DefaultRecord, reset);
      return;
    }
    ForEachMarqueeBackwards(ctl, [&](MarqueeRecord* m) { Owner->MakeMarqueeLut(ctl, m, reset); });
  });
}

int CThumbnailDlg::RenderPreview(uint32_t kind, uint32_t) {
  return ForTilesOfKind(kind, [&](CThumbnailView*, CMarqCtl* ctl) {
    // Picks the records in the same way as UpdateLuts. If the two differed, a record could be
    // drawn with tables that had not been updated.
    if (kind == 0) Owner->RenderMarqueeImage(ctl, &ctl->DefaultRecord);
    if (kind != 0 && ctl->GetMarqueeCount() == 0) {
      Owner->RenderMarqueeImage(ctl, &ctl->DefaultRecord);
      return;
    }
    ForEachMarqueeBackwards(ctl, [&](MarqueeRecord* m) { Owner->RenderMarqueeImage(ctl, m); });
  });
}

void CThumbnailDlg::ResetImageOptions() {
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    CMarqCtl* ctl = tile->GetMarqCtl();
    if (!ctl) continue;
    CMarqCtl::ResetImageOptions(&ctl->DefaultRecord);
    ForEachMarquee(ctl, [](MarqueeRecord* m) { CMarqCtl::ResetImageOptions(m); });
  }
}

// Mode 1 switches automatic exposure on for each record and builds its table, mode 2 builds it
// where the flag is already 1, and any other mode just clears the flag. The choice of tiles by
// kind is the same as in ForTilesOfKind.
int CThumbnailDlg::MakeScanLuts(uint32_t kind, uint32_t mode) {
  if (kind > 3) return 1;
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    if (kind != 0 && !tile->Selected) continue;
    CMarqCtl* ctl = tile->GetMarqCtl();
    if (!ctl) return 0;
    auto build = [&](MarqueeRecord* record, bool isDefault) {
      // Each record starts with fresh image information, because the calls below cut it down to
      // that record's area.
      ImageInfo54 frame{};
      if (!isDefault || mode != 0) tile->GetImageInfo(&frame);
      if (mode == 1) {
        record->AutoExposureFlag = 1;
        record->ResetFlag = 1;
      } else if (mode == 2) {
        if (record->AutoExposureFlag != 1) {
          record->AutoExposureFlag = 0;
          return;
        }
      } else {
        record->AutoExposureFlag = 0;
        return;
      }
      if (!frame.Pixels) return;
      bool anyMargin = record->FrameMarginLeft != 0 || record->FrameMarginTop != 0 ||
                       record->FrameMarginRight != 0 || record->FrameMarginBottom != 0;
      // The default record is measured inside the frame margins when it stands for the whole tile,
      // that is for kind 0 or a tile without marquees. With all four margins at 0 it is treated
      // like a marquee.
      bool frameOnly = isDefault && anyMargin && (kind == 0 || ctl->GetMarqueeCount() == 0);
      if (frameOnly) {
        tile->FrameAreaInfo(record, 0, &frame);
      } else {
        tile->MarqueeImageInfo(record, 0, &frame);
      }
      Owner->MakeMarqueeScanLut(ctl, record, &frame);
    };
    build(&ctl->DefaultRecord, true);
    ForEachMarqueeBackwards(ctl, [&](MarqueeRecord* m) { build(m, false); });
  }
  return 1;
}

int CThumbnailDlg::DeleteAllMarquees() {
  if (!First) return 0;
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    // Tiles without a control are passed over; 0 is returned just when there are no tiles at all.
    if (tile->GetMarqCtl()) tile->GetMarqCtl()->DeleteAllMarquees();
  }
  return 1;
}

int CThumbnailDlg::GetMarqueeCount() {
  int count = 0;
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    if (tile->GetMarqCtl()) count += static_cast<int>(tile->GetMarqCtl()->GetMarqueeCount());
  }
  return count;
}

int CThumbnailDlg::GetSelectionMarqueeCount() {
  int count = 0;
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    if (tile->Selected && tile->GetMarqCtl())
      count += static_cast<int>(tile->GetMarqCtl()->GetMarqueeCount());
  }
  return count;
}

int CThumbnailDlg::DeleteMarquee(uint32_t which) {
  if (!Current) return 0;
  CMarqCtl* ctl = Current->GetMarqCtl();
  if (!ctl) return 0;
  // 0 removes every marquee of the current tile, 1 and 2 the current one, which fails if there is
  // none. Other values change nothing and return 1.
  if (which == 0) {
    ctl->DeleteAllMarquees();
  } else if (which == 1 || which == 2) {
    if (ctl->GetMarqueeCount() == 0) return 0;
    Current->DeleteCurrentMarquee();
  }
  return 1;
}

void CThumbnailDlg::ShowFullView() {
  // Must be read before ViewMode is cleared, because ZoomShown depends on it and the refit below
  // is needed just after a zoom.
  bool zoomed = ZoomShown();
  ViewMode = 0;
  if (Zoom) {
    // The control drops the enlarged picture first; the tiles can then be refitted to their own.
    Zoom->Detach();
    if (Zoom->Window()) ShowWindow(Zoom->Window(), SW_HIDE);
  }
  // The frames shown in the zoom window still carry its enlarged picture; back on the grid each
  // tile takes its own again, or its marquees would be measured at the zoom's scale.
  if (!zoomed) return;
  int resolution = TruncatedResolution();
  for (CThumbnailView* tile = First; tile; tile = tile->Next) tile->RefitImage(resolution);
}

void CThumbnailDlg::ComputeViewArea(const double* maxSize, double* out) {
  // The area starts at the origin and takes its extent from maxSize; a null pointer gives an area
  // of size 0.
  ViewArea[0] = ViewArea[1] = 0;
  ViewArea[2] = maxSize ? maxSize[0] : 0;
  ViewArea[3] = maxSize ? maxSize[1] : 0;
  if (out) std::memcpy(out, ViewArea, sizeof(ViewArea));
}

double CThumbnailDlg::GetPreviewResolution() {
  if (IsFilm()) return 300.0;
  bool fast = Owner && Owner->Owner && Owner->Owner->FastPreview();
  return fast ? 75.0 : 150.0;
}

void CThumbnailDlg::GetImageRect(RECT* out) {
  if (!out) return;
  *out = RECT{};
  if (ZoomShown()) {
    Zoom->GetPictureScreenRect(out);
  } else if (Current) {
    Current->GetPictureScreenRect(out);
  }
}

// Frames.

MarqueeRecord* CThumbnailDlg::GetSelectedMarquee(uint32_t index) {
  // The index counts checked tiles, not frame numbers. The result is null for an index past the
  // last checked tile.
  CThumbnailView* tile = FindCheckedTile(index);
  return tile && tile->GetMarqCtl() ? tile->GetMarqCtl()->GetCurrentMarquee() : nullptr;
}

CThumbnailView* CThumbnailDlg::FindCheckedTile(uint32_t index) const {
  uint32_t k = 0;
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    if (!tile->Checked) continue;
    // The counter moves on just for checked tiles. With frames 1, 3 and 4 checked, index 1 finds
    // frame 3.
    if (k++ == index) return tile;
  }
  return nullptr;
}

CMarqCtl* CThumbnailDlg::GetCurrentFrame() {
  if (ZoomShown()) return Zoom->GetMarqCtl();
  return Current ? Current->GetMarqCtl() : nullptr;
}

// Only 1 asks for the selected tiles here; unlike GetFrame, any other flag means all of them.
CMarqCtl* CThumbnailDlg::GetFirstFrame(uint32_t selectedOnly) {
  return GetFrame(0, selectedOnly == 1 ? 1 : 0);
}

CMarqCtl* CThumbnailDlg::GetFrame(uint32_t index, uint32_t selectedOnly) {
  // Values above 1 are refused here, which is why GetFirstFrame reduces its flag to 0 or 1 first.
  if (selectedOnly > 1) return nullptr;
  uint32_t k = 0;
  for (CThumbnailView* tile = First; tile; tile = tile->Next) {
    if (selectedOnly && !tile->Selected) continue;
    if (k++ == index) return tile->GetMarqCtl();
  }
  return nullptr;
}

CMarqCtl* CThumbnailDlg::GetFirstCheckedFrame() { return GetCheckedFrame(0); }

CMarqCtl* CThumbnailDlg::GetCheckedFrame(uint32_t index) {
  CThumbnailView* tile = FindCheckedTile(index);
  return tile ? tile->GetMarqCtl() : nullptr;
}

CMarqCtl* CThumbnailDlg::GetFirstFrameAll() { return GetFrame(0, 0); }
CMarqCtl* CThumbnailDlg::GetFrameAll(uint32_t index) { return GetFrame(index, 0); }

// Geometry of the scan.

int CThumbnailDlg::GetMarqueeArea(uint32_t index, uint32_t resolution, double* area,
                                  DetectionArea* entry) {
  // The index 0xFFFFFFFF stands for the current tile, checked or not; other values count the
  // checked tiles.
  CThumbnailView* tile = index == 0xFFFFFFFFu ? Current : FindCheckedTile(index);
  if (!tile || !tile->HasArea() || !tile->GetMarqCtl() || !area) return 0;
  CMarqCtl* ctl = tile->GetMarqCtl();
  MarqueeRecord* m = ctl->GetMarqueeCount() ? ctl->GetCurrentMarquee() : nullptr;
  // Without a marquee the default record supplies the scale, and the null box passed below leaves
  // the tile's area uncut.
  const MarqueeRecord* record = m ? m : &ctl->DefaultRecord;
  thumb::InchBox box{};
  if (m) {
    // A marquee is held as drawn on the turned and mirrored picture, while the tile's area was
    // detected on the original image. The box is brought back to that orientation before the two
    // are combined.
    box = thumb::UnturnRect(m->OffsetX, m->OffsetY, m->SizeX, m->SizeY, ctl->ImageRecord.SizeX,
                            ctl->ImageRecord.SizeY, ctl->Rotation, ctl->Mirrored);
  }
  return thumb::MarqueeScanArea(tile->GetArea(), TruncatedResolution(),
                                static_cast<int>(resolution), record->Scale, m ? &box : nullptr,
                                area, entry)
             ? 1
             : 0;
}

int CThumbnailDlg::GetImageInfo(MarqueeRecord* record, ImageInfo54* out) {
  if (!Current || !out) return 0;
  // The first call describes the whole picture, and the second narrows the same structure to the
  // record's area.
  Current->GetImageInfo(out);
  Current->MarqueeImageInfo(record, TruncatedResolution(), out);
  return 1;
}

LockedBlock CThumbnailDlg::GetFrameRect(uint32_t index, const MarqueeRecord* record,
                                        ImageInfo54* out) {
  CThumbnailView* tile = FindCheckedTile(index);
  if (!tile || !out) return {};
  // The caller has to keep the returned block for as long as it uses the pixels described by out.
  LockedBlock image = tile->LoadWorkImage(out);
  if (image) tile->MarqueeImageInfo(record, TruncatedResolution(), out);
  return image;
}

int CThumbnailDlg::SetMarqueeParam(CMarqCtl* frame, TargetSizeEntry* edited, double value,
                                   uint32_t kind, MarqueeRecord** out) {
  if (!frame) return 0;
  uint32_t n = frame->GetMarqueeCount();
  // Remembered so that the caller's pointer can be put back if the new marquee has to be removed
  // again.
  MarqueeRecord* callers = out ? *out : nullptr;
  // A tile without marquees gets one made from its current record to take the new value; kind 3 is
  // the exception. The count n is from before this step and later tells whether the marquee is
  // new.
  if (n == 0 && kind != 3) {
    frame->DuplicateMarquee(frame->GetCurrentMarquee());
    MarqueeRecord* created = frame->GetCurrentMarquee();
    if (!created) return 0;
    if (out) *out = created;
    frame->SetCurrent(created->Index);
  }
  // A local copy is passed by address, so a change made to it does not reach the mode's settings.
  uint32_t resolution = Settings ? Settings->resolution : 0;
  int r = frame->SetMarqueeParam(edited, &resolution, value, kind, 1, out);
  MarqueeRecord* current = frame->GetCurrentMarquee();
  // The change was refused, so the marquee made for it is removed and the tile is again as it was
  // before the call.
  if (r == 0 && n == 0 && kind != 3) {
    frame->DeleteSelectedMarquees();
    if (out) *out = callers;
    return 0;
  }
  if (r == 1 && current) {
    current->AutoExposureFlag = CFIT::IsCorrectionOn() ? 1 : 0;
    if (n == 0) {
      // A first marquee takes the default record's ResetFlag unless correction is on, which forces
      // 1. An existing marquee keeps its flag while correction is off.
      current->ResetFlag = current->AutoExposureFlag == 1 ? 1 : frame->DefaultRecord.ResetFlag;
      current->Focus = IsFilm() ? 25 : 0;
    } else if (current->AutoExposureFlag == 1) {
      current->ResetFlag = 1;
    }
  }
  return r;
}

// Enabling and layout.

void CThumbnailDlg::EnableView(uint32_t flag) {
  if (flag == 1) EnableCheckBoxes();
  if (flag == 0) {
    if (Window()) ShowWindow(Window(), SW_HIDE);
    if (Zoom && Zoom->Window()) ShowWindow(Zoom->Window(), SW_HIDE);
    // The grid window is hidden by now, so this just sets the state the controls will have when it
    // appears again.
    ShowTileControls(kTileCheckBase, SW_SHOW);
    ShowTileControls(kTileMarkerBase, SW_SHOW);
    return;
  }
  if (!ZoomShown()) {
    if (Zoom && Zoom->Window()) ShowWindow(Zoom->Window(), SW_HIDE);
    if (Window()) ShowWindow(Window(), SW_SHOW);
    Owner->SetThumbViewMode(static_cast<int32_t>(Owner->Settings.ThumbnailViewMode),
                            static_cast<uint32_t>(SelectedCount));
  } else {
    if (Window()) ShowWindow(Window(), SW_HIDE);
    // Mode 2 tells the owner that the zoom is shown; the grid passes the mode from the settings
    // instead.
    Owner->SetThumbViewMode(2, 0);
    ShowWindow(Zoom->Window(), SW_SHOW);
  }
  Owner->SelectTab(1, 1);
  ShowTileControls(kTileCheckBase, SW_SHOW);
  ShowTileControls(kTileMarkerBase, SW_SHOW);
}

void CThumbnailDlg::SetStoredRect(const PreviewRectRecord* rect) {
  // BuildTiles refuses to run until a rectangle is marked present. A null argument sets the mark
  // and keeps the stored values.
  if (rect) StoredRect = *rect;
  StoredRectPresent = 1;
}

int CThumbnailDlg::ClearStoredRect() {
  StoredRect = {};
  StoredRectPresent = 0;
  return 0;
}

int CThumbnailDlg::RefreshScale() {
  if (Owner) Owner->RefreshLayout(nullptr, nullptr);
  return 1;
}

int CThumbnailDlg::UpdateLayout() {
  if (!Owner) return 1;
  if (Owner->GetPreviewType() == kPreviewNormal) {
    if (Window()) ShowWindow(Window(), SW_HIDE);
    // A null region removes the shape set by UpdateWindowRegion, so the normal preview can draw in
    // the whole area.
    if (previewArea_) SetWindowRgn(previewArea_, nullptr, FALSE);
    return 1;
  }
  if (TileCount == 1)
    EnableWindow(GetDlgItem(Owner->Window(), IDC_PREVIEW_THUMB_SELECT_ALL), FALSE);
  UpdateWindowRegion();
  // A single tile is not laid out again here; its controls stay where they are.
  if (TileCount != 1) Layout();
  EnableCheckBoxes();
  if (!ZoomShown() && Window()) ShowWindow(Window(), SW_SHOW);
  return 1;
}

void CThumbnailDlg::PreTranslateMessage(MSG* message, uint32_t* a, uint32_t* b) {
  // The inner calls work on 16-bit values, so local copies are passed and written back afterwards.
  // A null pointer counts as 0 and receives nothing.
  uint16_t handled = a ? static_cast<uint16_t>(*a) : 0;
  uint16_t code = b ? static_cast<uint16_t>(*b) : 0;
  if (ZoomShown()) {
    Zoom->PreTranslateMessage(message, &handled, &code);
  } else if (Window()) {
    CBaseDlg::PreTranslateMessage(message, &handled, &code);
  }
  if (a) *a = handled;
  if (b) *b = code;
}

// Pixels.

CThumbnailView* CThumbnailDlg::HitTile(POINT* point, bool forPixel) {
  // The point comes in as client coordinates of the grid window and is replaced by its position
  // within the picture. It is changed on a hit alone; a miss returns null and leaves it as it was.
  POINT screen = *point;
  if (Window()) ClientToScreen(Window(), &screen);
  auto inside = [](const RECT& r, POINT p) {
    // The right and bottom edges count as inside here. The exact limit is the test against the
    // image size further down.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
  };
  CThumbnailView* hit = nullptr;
  RECT picture{};
  if (ZoomShown()) {
    Zoom->GetPictureScreenRect(&picture);
    if (inside(picture, screen)) hit = Zoom;
  } else {
    RECT area{};
    if (previewArea_) GetWindowRect(previewArea_, &area);
    int passed = 0;
    for (CThumbnailView* tile = TileAfterStart(); tile; tile = tile->Next, ++passed) {
      if (!forPixel && passed >= thumb::kMaxTiles) break;
      tile->GetPictureScreenRect(&picture);
      if (!inside(picture, screen)) continue;
      // Tiles scrolled partly out of the preview area still have a screen rectangle, so a pixel
      // query ignores points above or below the visible part.
      if (forPixel && (screen.y < area.top || screen.y > area.bottom)) continue;
      hit = tile;
      break;
    }
  }
  if (!hit || !hit->GetMarqCtl()) return nullptr;
  POINT relative{screen.x - picture.left, screen.y - picture.top};
  const ImageInfo54& image = hit->GetMarqCtl()->GetImageInfo(0);
  // Valid positions end one before the size: in a picture 200 wide, x = 199 is a hit and x = 200
  // is not.
  if (relative.x < 0 || relative.x >= image.Width || relative.y < 0 || relative.y >= image.Height)
    return nullptr;
  *point = relative;
  return hit;
}

int CThumbnailDlg::PointInImage(POINT screen, uint8_t* bgr) {
  POINT p = screen;
  if (Window()) ScreenToClient(Window(), &p);
  CThumbnailView* tile = HitTile(&p, false);
  if (!tile) return 0;
  const ImageInfo54& image = tile->GetMarqCtl()->GetImageInfo(0);
  if (!image.Pixels) return 0;
  // Rows are stored bottom-up with three bytes per pixel. In a picture 100 high, y = 0 reads row
  // 99, and x = 5 begins at byte 15 of the row.
  const uint8_t* pixel = image.Pixels + static_cast<size_t>(image.Height - p.y - 1) * image.Stride +
                         static_cast<size_t>(p.x) * 3;
  if (bgr) std::memcpy(bgr, pixel, 3);
  return 1;
}

int CThumbnailDlg::GetPixelAt(POINT* point, ImageInfo54** raw, ImageInfo54** shown) {
  if (!point) return 0;
  POINT p = *point;
  if (Window()) ScreenToClient(Window(), &p);
  CThumbnailView* tile = HitTile(&p, true);
  if (!tile) return 0;
  CMarqCtl* ctl = tile->GetMarqCtl();
  POINT image = p;
  // In the zoom the point is on the enlarged picture and is converted to image coordinates; on the
  // grid it is used as it is.
  if (ZoomShown()) ctl->ViewToImage(&image);
  *point = image;
  // The image information handed out stays valid until the next call.
  static ImageInfo54 rawInfo{};
  static ImageInfo54 shownInfo{};
  rawInfo = ctl->GetImageInfo(0);
  if (raw) *raw = &rawInfo;
  // The position in the shown picture is remembered here, not the converted one handed back to the
  // caller.
  SetLastPoint(p.x, p.y);
  // The image as rendered: the second copy keeps the unprocessed pixels the rendering reads.
  shownInfo = ctl->DefaultRecord.ImageArea;
  if (shown) *shown = &shownInfo;
  return 1;
}

void CThumbnailDlg::FocusCurrentPicture() {
  if (!Current || !Window()) return;
  // The control is looked up in the grid window through the tile's own picture id, and without
  // such a control the focus stays where it is.
  HWND picture = GetDlgItem(Window(), static_cast<int>(Current->PictureId));
  if (picture) SetFocus(picture);
}
