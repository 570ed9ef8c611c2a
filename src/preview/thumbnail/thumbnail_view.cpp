/*
 * Holds one thumbnail tile: its picture, its marquees and the dialog controls that show them.
 * SetControls must come before Init, which measures the picture control, gives a shrunk image to
 * the marquee control, writes the full image to a work file and loads it back. RefitImage later
 * shrinks that file again for a new control size. Drawing and mouse positions count from the
 * Picture rectangle, so FitPicture has to follow a change in the image's shape or the control's
 * size. The last methods turn marquees and frame margins, given in inches on the turned picture,
 * into image corners.
 */
#include "preview/thumbnail/thumbnail_view.h"

#include <cstdio>
#include <cstring>

#include "dialogs/error_box.h"
#include "imaging/tables/fit.h"
#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "preview/thumbnail/thumb_geometry.h"
#include "records/codes.h"
#include "records/configuration.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/files.h"
#include "vkres/front_end_ids.h"
#include "vkres/shell_strings.h"

namespace {

constexpr uint32_t kStoppedIcon = MB_ICONSTOP;
constexpr uint32_t kWorkFolderUnusable = IDS_WORK_FOLDER_NOT_WRITABLE;
constexpr uint32_t kWorkFolderReplaced = IDS_WORK_FOLDER_MOVED;
constexpr int kMarkerIcon = 364;

/// The turned picture's size in inches: the control's image record.
void PictureSize(const CMarqCtl* ctl, double* iw, double* ih) {
  *iw = ctl->ImageRecord.SizeX;
  *ih = ctl->ImageRecord.SizeY;
}

}  // namespace

// A null owner is accepted: the dialog then has no parent, and ReportError shows nothing.
CThumbnailView::CThumbnailView(CPreviewDlg* owner)
    : CBaseDlg(owner ? owner->Window() : nullptr), Owner(owner) {}

// The tile owns its marquee control. A pointer from GetMarqCtl is invalid after this, after
// ReleaseMarqCtl and after another Init.
CThumbnailView::~CThumbnailView() {
  delete MarqCtl;
  MarqCtl = nullptr;
}

void CThumbnailView::ReportError(uint32_t code) {
  if (Owner) Owner->ShowError(code);
}

// Fills the tile from a frame's image. It stops with false at the first step that fails, and
// members set before that keep their new values, so a failed tile may be partly filled.
bool CThumbnailView::Init(HGLOBAL frameImage, uint32_t frameNumber, const DetectionArea& area,
                          int resolution, double frameWidth, double frameHeight,
                          const double margins[4]) {
  FrameNumber = frameNumber;
  Area = area;
  AreaPresent = 1;
  LockedGlobal<BITMAPINFOHEADER> header(frameImage);
  if (!header) {
    ReportError(kErrorGeneral);
    return false;
  }
  FrameWidth = frameWidth;
  FrameHeight = frameHeight;
  std::memcpy(Margins, margins, sizeof(Margins));
  // Without a holder there is no control to measure, and a resolution of 0 would divide by zero
  // below.
  if (!Holder() || resolution <= 0) return false;
  RECT client{};
  GetClientRect(GetDlgItem(Holder(), static_cast<int>(PictureId)), &client);
  GlobalBlock thumbnail(thumb::ShrinkImage(header.Data(), client.bottom));
  if (!thumbnail) {
    ReportError(kErrorGeneral);
    return false;
  }
  delete MarqCtl;
  // The nothrow form gives null when memory runs out, and the test below catches that together
  // with a failed Init.
  MarqCtl = new (std::nothrow) CMarqCtl();
  // Pixels divided by resolution give inches: 2400 pixels at 300 per inch are 8.0. The cast keeps
  // the fraction.
  double areaWidth = static_cast<double>(area.imageWidth) / resolution;
  double areaHeight = static_cast<double>(area.imageHeight) / resolution;
  // Margins are handed over top, bottom, left, right; the control takes left, top, right, bottom.
  if (!MarqCtl || !MarqCtl->Init(thumbnail.Get(), 0, areaWidth, areaHeight, frameWidth, frameHeight,
                                 margins[2], margins[0], margins[3], margins[1], 1)) {
    ReportError(kErrorGeneral);
    return false;
  }
  MarqCtl->SetZoomImage(0, 0.0, 0);
  if (MarqueeRecord* current = MarqCtl->GetCurrentMarquee()) {
    if (g_FIT) g_FIT->ResetAdjustment(current);
    current->TargetLock = 0;
  }
  thumbnail.Reset();
  // A work file that cannot be written must not let an older file of the same name be read back.
  if (!PrepareWorkFolder(frameImage)) return false;
  // The old image is released before the new one is read, so two full images are not held at once.
  // FrameInfo.Pixels points into FrameImage and is valid just as long as that block is held.
  FrameImage.Reset();
  FrameImage = LoadWorkImage(&FrameInfo);
  return static_cast<bool>(FrameImage);
}

// Ties the tile to the controls that show it. LabelId is cleared because the check box carries the
// frame number; the label is used when there is no check box.
bool CThumbnailView::SetControls(HWND holder, uint32_t pictureId, uint32_t checkId,
                                 uint32_t markerId, uint32_t frameId, const RECT& cell) {
  SetHolder(holder);
  PictureId = pictureId;
  CheckId = checkId;
  MarkerId = markerId;
  FrameId = frameId;
  LabelId = 0;
  Cell = cell;
  return true;
}

// Repaints even if the flag is unchanged, so callers test Selected first where that matters.
// Keeping SelectedCount in step is left to the dialog.
bool CThumbnailView::SetSelected(uint32_t, uint32_t flag) {
  Selected = flag;
  Redraw();
  return true;
}

// Returns the new state, from which the dialog adjusts its count of checked tiles.
uint32_t CThumbnailView::ToggleCheck() {
  SetChecked(Checked ? 0 : 1);
  return Checked;
}

void CThumbnailView::SetChecked(uint32_t flag) {
  Checked = flag;
  if (Holder() && CheckId)
    CheckDlgButton(Holder(), static_cast<int>(CheckId), flag ? BST_CHECKED : BST_UNCHECKED);
}

// Each pointer may be null if the value is not wanted. The margins buffer must hold four doubles,
// in the order top, bottom, left, right.
void CThumbnailView::GetFrameGeometry(double* width, double* height, double* margins) const {
  if (width) *width = FrameWidth;
  if (height) *height = FrameHeight;
  if (margins) std::memcpy(margins, Margins, sizeof(Margins));
}

// Reads the work file and describes it in the record, which is cleared first so that a failure
// leaves zeros. The returned block must outlive the use of Pixels, which points into it.
LockedBlock CThumbnailView::LoadWorkImage(ImageInfo54* out) {
  *out = ImageInfo54{};
  LockedBlock file(ReadBmpFile(WorkPath));
  if (!file) {
    ReportError(kErrorGeneral);
    return {};
  }
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(file.Data());
  if (!header) {
    ReportError(kErrorGeneral);
    return {};
  }
  // The pixels are taken to start right behind the 40-byte header, as in a bitmap without a colour
  // table.
  out->Pixels = reinterpret_cast<uint8_t*>(header) + 40;
  out->Width = header->biWidth;
  out->Height = header->biHeight;
  // Bitmap rows are padded to a multiple of four bytes. At 24 bits and 101 pixels, (2424 + 31) / 8
  // is 306, and clearing the two low bits gives 304, enough for the 303 bytes used.
  out->Stride = static_cast<uint32_t>((header->biBitCount * header->biWidth + 31) / 8) & ~3u;
  out->BitCount = header->biBitCount;
  // These are the last valid positions, not sizes: a width of 800 gives 799.
  out->X1 = out->X1b = out->Width - 1;
  out->Y1 = out->Y1b = out->Height - 1;
  out->Kind = 1;
  return file;
}

// Finds a folder that can be written to and stores the image there as this tile's work file. False
// means that WorkPath must not be read.
bool CThumbnailView::PrepareWorkFolder(HGLOBAL image) {
  char path[MAX_PATH] = {};
  ConfigurationRecord* config = g_ScanInf ? &g_ScanInf->configuration : nullptr;
  if (config) {
    CopyBounded(path, FieldText(config->workFolder));
    if (g_Settings) g_Settings->GetConfiguration(nullptr, config);
  }
  if (!path[0]) {
    // Without a configured folder no work file is written, so none can be mixed up with another.
    return false;
  }
  uint8_t fellBack = 0;
  EnsureWorkFolder(path, 1, &fellBack);
  if (fellBack) {
    AppendBounded(path, "ORVEXWorkTemp");
    // The result is not checked, as the call also fails when the folder already exists. The
    // writability test further down decides.
    CreateDirectoryA(path, nullptr);
    // Just the first characters are compared, which are the drive letters in paths such as
    // C:\work. A replacement on the same drive as the configured folder is not accepted.
    if (config && path[0] == config->workFolder[0]) {
      MessageBoxById(Holder(), kWorkFolderUnusable, 0, kStoppedIcon);
      return false;
    }
    MessageBoxById(Holder(), kWorkFolderReplaced, 0, MB_ICONEXCLAMATION);
    if (config) {
      CopyBounded(config->workPath, path);
      CopyBounded(config->workFolder, path);
      AppendBounded(config->workFolder, GetProcessIdString());
      if (g_Settings) g_Settings->SetConfiguration(0, config);
    }
    if (CheckFolderWritable(path) != 0) {
      MessageBoxById(Holder(), kWorkFolderUnusable, 0, kStoppedIcon);
      return false;
    }
  }
  const char* slash = std::strrchr(path, '\\');
  if (slash && slash[1] != '\0') AppendBounded(path, "\\");
  char name[32];
  // The frame number keeps the files of the tiles apart, so it must be unique among them. Frame 7
  // gives d21tmp07.bmp and frame 112 gives d21tmp112.bmp.
  std::snprintf(name, sizeof(name), "d21tmp%02u.bmp", FrameNumber);
  if (!AppendBounded(path, name)) return false;
  CopyBounded(WorkPath, path);
  return WriteDibToBmpFile(image, WorkPath);
}

// Picture counts from the picture control, so the control's screen position is added: a control at
// x 500 with Picture.left 12 gives 512. The dialog uses the result to clip the cursor and to place
// mouse points.
void CThumbnailView::GetPictureScreenRect(RECT* out) const {
  RECT window{};
  if (Holder()) GetWindowRect(GetDlgItem(Holder(), static_cast<int>(PictureId)), &window);
  out->left = window.left + Picture.left;
  out->top = window.top + Picture.top;
  out->right = window.left + Picture.right;
  out->bottom = window.top + Picture.bottom;
}

void CThumbnailView::GetPictureOrigin(POINT* out) const {
  out->x = Picture.left;
  out->y = Picture.top;
}

// Makes the control a square around its old centre, with the longer side as its size, so that the
// picture fits both upright and turned. A control of 120 by 80 at top 50 becomes 120 by 120 at top
// 30. Nothing is repainted here; that is left to the caller.
void CThumbnailView::FitPicture(int imageWidth, int imageHeight) {
  HWND control = Holder() ? GetDlgItem(Holder(), static_cast<int>(PictureId)) : nullptr;
  if (!control) return;
  RECT r{};
  GetWindowRect(control, &r);
  // GetWindowRect answers in screen coordinates, but MoveWindow expects those of the parent.
  MapWindowPoints(nullptr, Holder(), reinterpret_cast<POINT*>(&r), 2);
  int width = r.right - r.left, height = r.bottom - r.top;
  int side = width > height ? width : height;
  MoveWindow(control, r.left + (width - side) / 2, r.top + (height - side) / 2, side, side, FALSE);
  RECT client{};
  GetClientRect(control, &client);
  Picture = thumb::FitPicture(imageWidth, imageHeight, client.right, client.bottom);
}

// Starts again from the full-size work file instead of scaling the small picture, so repeated size
// changes do not wear the image down. It needs a tile that Init has filled.
bool CThumbnailView::RefitImage(int) {
  if (!AreaPresent || !MarqCtl) return false;
  GlobalBlock thumbnail = ShrunkWorkImage();
  if (!thumbnail) return false;
  // The lock is a test that the block can be read, and it is given back at once.
  if (!LockedGlobal<>(thumbnail.Get())) {
    ReportError(kErrorGeneral);
    return false;
  }
  if (!MarqCtl->RestoreImage(thumbnail.Get())) return false;
  MarqCtl->SetZoomImage(0, 0.0, 0);
  const ImageInfo54& image = MarqCtl->GetImageInfo(0);
  FitPicture(image.Width, image.Height);
  Redraw();
  return true;
}

GlobalBlock CThumbnailView::ShrunkWorkImage() {
  GlobalBlock file(ReadBmpFile(WorkPath));
  if (!file) return {};
  // The lock is declared after the block, so it is released first when the method returns.
  LockedGlobal<BITMAPINFOHEADER> header(file.Get());
  if (!header) {
    ReportError(kErrorGeneral);
    return {};
  }
  RECT client{};
  GetClientRect(GetDlgItem(Holder(), static_cast<int>(PictureId)), &client);
  GlobalBlock thumbnail(thumb::ShrinkImage(header.Data(), client.bottom));
  if (!thumbnail) ReportError(kErrorGeneral);
  return thumbnail;
}

void CThumbnailView::Redraw() {
  if (!Holder()) return;
  HWND picture = GetDlgItem(Holder(), static_cast<int>(PictureId));
  if (picture) {
    WindowDc dc(picture);
    DrawImage(dc.Get());
  }
  // The frame goes into its own control or, if the last Paint asked for it, straight into the
  // dialog at Cell.
  HWND target = PaintIntoDialog ? Holder() : GetDlgItem(Holder(), static_cast<int>(FrameId));
  if (target) {
    WindowDc dc(target);
    DrawFrame(dc.Get());
  }
}

void CThumbnailView::Paint(HDC, uint32_t paintIntoDialog) {
  // The choice is stored because later Redraw calls, such as the one from SetSelected, have to
  // draw to the same target.
  PaintIntoDialog = paintIntoDialog;
  if (!Holder()) return;
  HWND picture = GetDlgItem(Holder(), static_cast<int>(PictureId));
  HWND frame = paintIntoDialog ? nullptr : GetDlgItem(Holder(), static_cast<int>(FrameId));
  PAINTSTRUCT pictureNote{}, frameNote{};
  // BeginPaint validates the control and may erase its background, so it has to come before
  // Redraw, which draws through device contexts of its own.
  if (picture) BeginPaint(picture, &pictureNote);
  if (frame) BeginPaint(frame, &frameNote);
  Redraw();
  if (frame) EndPaint(frame, &frameNote);
  if (picture) EndPaint(picture, &pictureNote);
}

// Composes the picture and its outlines in an off-screen bitmap and copies the result in one step,
// which avoids flicker. An empty view counts as success; false means that there is no marquee
// control.
bool CThumbnailView::DrawImage(HDC dc) {
  if (!MarqCtl) return false;
  // The view image is a packed bitmap; its pixels are those the default record describes.
  const ImageInfo54& view = MarqCtl->DefaultRecord.ImageArea;
  if (!MarqCtl->ViewImage.Data() || !view.Pixels || view.Width <= 0 || view.Height <= 0)
    return true;
  HWND picture = GetDlgItem(Holder(), static_cast<int>(PictureId));
  RECT client{};
  GetClientRect(picture, &client);
  UniqueMemoryDc memoryDc(CreateCompatibleDC(dc));
  HDC memory = memoryDc.Get();
  UniqueBitmap bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
  // Declared after the bitmap, so the bitmap is taken out of the device context before it is
  // deleted. GDI does not delete a bitmap that is still selected.
  SelectedObject canvas(memory, bitmap.Get());
  FillRect(memory, &client, GetSysColorBrush(COLOR_BTNFACE));
  const auto* info = reinterpret_cast<const BITMAPINFO*>(MarqCtl->ViewImage.Data());
  SetStretchBltMode(memory, HALFTONE);
  // Windows requires the brush origin to be set again after the HALFTONE mode has been chosen.
  SetBrushOrgEx(memory, 0, 0, nullptr);
  SetBkMode(memory, TRANSPARENT);
  StretchDIBits(memory, Picture.left, Picture.top, Picture.right - Picture.left,
                Picture.bottom - Picture.top, 0, 0, view.Width, view.Height, view.Pixels, info,
                DIB_RGB_COLORS, SRCCOPY);
  DrawPictureOutlines(memory);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  ShowTileControls();
  return true;
}

void CThumbnailView::DrawPictureOutlines(HDC memory) {
  // A black square around the picture's longer side.
  SelectedObject blackPen(memory, GetStockObject(BLACK_PEN));
  SelectedObject hollow(memory, GetStockObject(NULL_BRUSH));
  // The picture sits centred in a square control, so the ends of its longer side serve for both
  // directions. A picture from 0 to 120 across and 20 to 100 down gets a square from -1 to 121
  // both ways.
  int w = Picture.right - Picture.left, h = Picture.bottom - Picture.top;
  if (h < w)
    Rectangle(memory, Picture.left - 1, Picture.left - 1, Picture.right + 1, Picture.right + 1);
  else
    Rectangle(memory, Picture.top - 1, Picture.top - 1, Picture.bottom + 1, Picture.bottom + 1);
  // Marquee outlines.
  UniquePen dotted(CreatePen(PS_DOT, 0, RGB(0, 0, 0)));
  SelectedObject dottedPen(memory, dotted.Get());
  // With a black pen this mode inverts the pixels beneath, so the dots show on dark and light
  // pictures alike. The earlier mode is put back after the loop.
  int rop = SetROP2(memory, R2_NOTXORPEN);
  for (MarqueeRecord* m = MarqCtl->GetFirstMarquee(); m; m = MarqCtl->GetNextMarquee(m)) {
    RECT r{};
    MarqCtl->GetPixelRect(m, &r, 0);
    OffsetRect(&r, Picture.left, Picture.top);
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    // The lines end on the picture's last pixel: with Picture.right at 120 the right edge is drawn
    // at 119 at most.
    if (r.right > Picture.right - 1) r.right = Picture.right - 1;
    if (r.bottom > Picture.bottom - 1) r.bottom = Picture.bottom - 1;
    POINT sides[5] = {{r.left, r.top},
                      {r.right, r.top},
                      {r.right, r.bottom},
                      {r.left, r.bottom},
                      {r.left, r.top}};
    Polyline(memory, sides, 5);
  }
  SetROP2(memory, rop);
}

// Runs after each drawn picture, which also brings back check boxes the dialog has hidden.
// DrawImage has already made sure that MarqCtl exists.
void CThumbnailView::ShowTileControls() {
  char number[16];
  std::snprintf(number, sizeof(number), "%u", FrameNumber);
  if (CheckId) {
    HWND box = GetDlgItem(Holder(), static_cast<int>(CheckId));
    ShowWindow(box, SW_SHOW);
    CheckDlgButton(Holder(), static_cast<int>(CheckId), Checked ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextA(box, number);
  } else if (LabelId) {
    SetDlgItemTextA(Holder(), static_cast<int>(LabelId), number);
  }
  if (HWND marker = GetDlgItem(Holder(), static_cast<int>(MarkerId))) {
    ShowWindow(marker, MarqCtl->Mirrored == 1 ? SW_SHOW : SW_HIDE);
    InvalidateRect(marker, nullptr, TRUE);
  }
}

void CThumbnailView::DrawFrame(HDC dc) {
  RECT r = Cell;
  if (!PaintIntoDialog) GetClientRect(GetDlgItem(Holder(), static_cast<int>(FrameId)), &r);
  RECT outer = r;
  // The blue brush is owned and deleted here, whereas the system colour brush belongs to Windows
  // and must not be. If no blue brush can be made, the tile is drawn as unselected.
  UniqueBrush blue(Selected ? CreateSolidBrush(RGB(0, 0, 255)) : nullptr);
  HBRUSH brush = blue ? blue.Get() : GetSysColorBrush(COLOR_BTNFACE);
  // Four nested frames of one pixel each make a border four pixels wide.
  for (int i = 0; i < 4; ++i) {
    FrameRect(dc, &r, brush);
    InflateRect(&r, -1, -1);
  }
  if (blue) return;
  // An unselected tile gets a raised look: black lines on the right and bottom, white ones on the
  // left and top.
  SelectedObject kept(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, outer.right - 1, outer.top + 1, nullptr);
  LineTo(dc, outer.right - 1, outer.bottom);
  MoveToEx(dc, outer.left, outer.bottom - 1, nullptr);
  LineTo(dc, outer.right, outer.bottom - 1);
  SelectedObject whitePen(dc, GetStockObject(WHITE_PEN));
  MoveToEx(dc, outer.left, outer.top + 1, nullptr);
  LineTo(dc, outer.left, outer.bottom - 1);
  MoveToEx(dc, outer.left, outer.top + 1, nullptr);
  LineTo(dc, outer.right - 1, outer.top + 1);
}

// False tells the dialog that the marker belongs to another tile, so that it goes on searching.
bool CThumbnailView::DrawMarker(const DRAWITEMSTRUCT* draw) {
  if (draw->CtlID != MarkerId) return false;
  DrawIconButton(draw, kMarkerIcon, 16);
  return true;
}

void CThumbnailView::ToggleMirror(uint32_t redraw) {
  if (!MarqCtl) return;
  MarqCtl->Mirrored = MarqCtl->Mirrored ? 0 : 1;
  // Mirroring reverses the direction of a turn, so 90 and 270 change places, while 0 and 180 stay
  // the same.
  if (MarqCtl->Rotation == 90)
    MarqCtl->Rotation = 270;
  else if (MarqCtl->Rotation == 270)
    MarqCtl->Rotation = 90;
  MarqCtl->MirrorAll();
  if (redraw == 1) Redraw();
}

void CThumbnailView::Rotate90(uint32_t redraw, uint32_t fitted) {
  if (!MarqCtl) return;
  // The angle stays below 360: a turn from 270 leads back to 0.
  MarqCtl->Rotation = (MarqCtl->Rotation + 90) % 360;
  MarqCtl->RotateAll(90, 1);
  // Width and height have changed places, so the picture rectangle is fitted again before anything
  // is drawn.
  const ImageInfo54& image = MarqCtl->GetImageInfo(0);
  FitPicture(image.Width, image.Height);
  if (redraw == 1) {
    if (fitted)
      InvalidateAroundFitted();
    else
      InvalidateAround();
    Redraw();
  }
}

// Marks the holder's whole client area for repainting except a box over the picture, which then
// does not flicker. In a cell from 0 to 200 both ways, a 100 by 60 picture with a cut of 100 by 56
// leaves out 50 to 150 across and 66 to 122 down.
void CThumbnailView::InvalidateAroundSize(int w, int h, int cutWidth, int cutHeight) {
  if (!Holder()) return;
  int cellWidth = Cell.right - Cell.left, cellHeight = Cell.bottom - Cell.top;
  RECT keep;
  keep.left = Cell.left + (cellWidth - w) / 2;
  keep.top = Cell.top + (cellHeight - h) / 2 - 4;
  keep.right = keep.left + cutWidth;
  keep.bottom = keep.top + cutHeight;
  RECT client{};
  GetClientRect(Holder(), &client);
  UniqueRegion all(CreateRectRgnIndirect(&client));
  UniqueRegion cut(CreateRectRgnIndirect(&keep));
  CombineRgn(all.Get(), all.Get(), cut.Get(), RGN_DIFF);
  InvalidateRgn(Holder(), all.Get(), TRUE);
}

void CThumbnailView::InvalidateAround() {
  if (!MarqCtl) return;
  int w = MarqCtl->DefaultRecord.ImageArea.Width, h = MarqCtl->DefaultRecord.ImageArea.Height;
  InvalidateAroundSize(w, h, w, h - 4);
}

void CThumbnailView::InvalidateAroundFitted() {
  if (!MarqCtl || !Holder()) return;
  int w = MarqCtl->DefaultRecord.ImageArea.Width, h = MarqCtl->DefaultRecord.ImageArea.Height;
  RECT client{};
  GetClientRect(GetDlgItem(Holder(), static_cast<int>(PictureId)), &client);
  int cw = client.right, ch = client.bottom;
  int fw = w, fh = h;
  if (h >= w) {
    // An image at least as tall as the control is scaled to the control's height: 300 by 400 in a
    // height of 200 gives 150 by 200. A smaller one keeps its size. Wide images are treated the
    // same way by their width.
    if (!(ch > h) && h > 0) fw = static_cast<int>(static_cast<double>(ch) / h * w), fh = ch;
  } else if (!(cw > w) && w > 0) {
    fw = cw, fh = static_cast<int>(static_cast<double>(cw) / w * h);
  }
  // The fitted cut-out is four pixels narrower as well as lower.
  InvalidateAroundSize(fw, fh, fw - 4, fh - 4);
}

// Returns 0 when there is no marquee control, no marquee or no current one.
int CThumbnailView::DeleteCurrentMarquee() {
  if (!MarqCtl || MarqCtl->GetMarqueeCount() == 0 || !MarqCtl->GetCurrentMarquee()) return 0;
  return MarqCtl->DeleteMarquee(MarqCtl->GetCurrentMarquee()->Index);
}

// The pointer is set to null, so drawing and the commands on this tile find no control and return
// early, and the destructor has nothing left to delete.
bool CThumbnailView::ReleaseMarqCtl() {
  delete MarqCtl;
  MarqCtl = nullptr;
  return true;
}

// The caller must set Width and Height in info beforehand, as the corners are worked out for an
// image of that size. With no control or no record, info is left untouched.
void CThumbnailView::MarqueeImageInfo(const MarqueeRecord* record, int resolution,
                                      ImageInfo54* info) const {
  if (!MarqCtl || !record) return;
  bool anyMargin = record->FrameMarginLeft != 0 || record->FrameMarginTop != 0 ||
                   record->FrameMarginRight != 0 || record->FrameMarginBottom != 0;
  // With no marquee drawn, a record that carries any frame margin stands for the frame, and the
  // corners come from its margins instead.
  if (MarqCtl->GetMarqueeCount() == 0 && anyMargin) {
    FrameAreaInfo(record, resolution, info);
    return;
  }
  double iw, ih;
  PictureSize(MarqCtl, &iw, &ih);
  // The record's box lies on the picture as shown, so the turn and the mirroring are undone before
  // the corners are worked out.
  thumb::InchBox box =
      thumb::UnturnRect(record->OffsetX, record->OffsetY, record->SizeX, record->SizeY, iw, ih,
                        MarqCtl->Rotation, MarqCtl->Mirrored);
  thumb::MarqueeCorners(box, iw, ih, MarqCtl->Rotation, info->Width, info->Height, info);
}

// Does the same for a film frame, starting from the margins and the frame size instead of an
// offset and a size. Width and Height in info must be set here too.
void CThumbnailView::FrameAreaInfo(const MarqueeRecord* record, int, ImageInfo54* info) const {
  if (!MarqCtl || !record) return;
  double iw, ih;
  PictureSize(MarqCtl, &iw, &ih);
  thumb::FrameMargins f{record->FrameMarginLeft,  record->FrameMarginTop,
                        record->FrameMarginRight, record->FrameMarginBottom,
                        record->FrameSize.width,  record->FrameSize.height};
  thumb::FrameCorners(f, iw, ih, MarqCtl->Rotation, MarqCtl->Mirrored, info->Width, info->Height,
                      info);
}
