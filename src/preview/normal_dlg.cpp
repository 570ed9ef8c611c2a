/*
 * Runs the normal preview view: it takes scanned images into a marquee control, draws them, and
 * turns mouse, key and command messages into marquee edits. BuildPreview makes or refills MarqCtl,
 * and almost everything else returns early while that pointer is null. ViewMode tells the full
 * view (0) from the zoom view (1), and ViewArea, FullArea and the two resolutions follow it. After
 * an edit the usual path is MakeScanLuts to measure, UpdateLuts to build the tables, then a redraw
 * through Owner. Areas for the scanner are in its own orientation, while marquee records are in
 * the orientation shown.
 */
#include "preview/normal_dlg.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "imaging/detection/dtr.h"
#include "imaging/tables/fit.h"
#include "platform/handles.h"
#include "preview/drag_cursor.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/marquee/marquee_services.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/ui_calls.h"
#include "records/mode_settings.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/text.h"
#include "vkres/cursor_ids.h"
#include "vkres/preview_ids.h"

namespace {

/// The record of the image a marquee's geometry refers to, turned back to the scanner's view.
void ComputeZoomArea(const CMarqCtl& ctl, const MarqueeRecord& m, double margin, double* out) {
  // Undoes the preview's rotation. With a shown image of 10 x 8 at rotation 90, a marquee at 1, 2
  // of size 3 x 4 gets ax = 2, ay = 10 - 1 - 3 = 6 and swapped sides 4 x 3, so without a margin
  // the result is left 2, top 6, right 6, bottom 9. The edges are not clipped here;
  // ComputeViewArea does that for itself.
  double x = m.OffsetX, y = m.OffsetY, w = m.SizeX, h = m.SizeY;
  double fw = ctl.ImageRecord.SizeX, fh = ctl.ImageRecord.SizeY;
  double ax = x, ay = y, aw = w, ah = h;
  switch (ctl.Rotation) {
    case 180:
      ax = fw - w - x, ay = fh - h - y;
      break;
    case 90:
      ax = y, ay = fw - x - w, aw = h, ah = w;
      break;
    case 270:
      ax = fh - h - y, ay = x, aw = h, ah = w;
      break;
    default:
      break;
  }
  out[0] = ax - margin;
  out[1] = ay - margin;
  out[2] = ax + aw + margin;
  out[3] = ay + ah + margin;
}

/// The focus position that a new marquee on film starts at, in tenths.
constexpr int32_t kFilmFocus = 25;

// One description shared by all calls of GetPixelAt, which hands out its address; the next call
// that succeeds overwrites it.
ImageInfo54 g_shownPixel{};

}  // namespace

CNormalDlg::CNormalDlg(HWND viewWindow, CPreviewDlg* owner, ModeScanSettings* settings)
    : CBasePreview(owner, settings), ViewWindowHandle(viewWindow) {}

CNormalDlg::~CNormalDlg() {
  delete MarqCtl;
  if (Detection) Detection->FreeAreas();
  delete Detection;
}

// An image takes one of three paths: in zoom view it becomes the zoom picture of the existing
// control, a first full image makes the control, and a later full image replaces the picture in
// it. The paths then join for units, rotation, tables and layout. The result is 1 once the image
// is in view and 0 on failure; a null image or an unreadable header gives 0 without an error
// message.
int CNormalDlg::BuildPreview(HGLOBAL image, const ImageInfo54*, uint32_t multiMarquee, uint32_t,
                             uint32_t rotate) {
  if (!image) return 0;
  if (!MakeDetection()) {
    Owner->ShowError(kErrorGeneral);
    return 0;
  }
  // Read before a control is made below, since afterwards MarqCtl no longer tells a first image
  // from a later one.
  const bool firstBuild = MarqCtl == nullptr;
  // These two flags are saved because TakeCorrection overwrites them after the scan;
  // BuildTablesAfterScan puts them back in the zoom view.
  const uint32_t keptAutoExposure = MarqCtl ? MarqCtl->DefaultRecord.AutoExposureFlag : 0;
  const uint32_t keptReset = MarqCtl ? MarqCtl->DefaultRecord.ResetFlag : 0;
  // The whole-image record is made again from the new image, in the units the user chose: those
  // of the image shown so far, else the output units chosen before the first preview (before
  // any preview the whole area's size has no units of its own).
  const MarqueeRecord* chosen = MarqCtl                 ? &MarqCtl->DefaultRecord
                                : Owner->DefaultMarqCtl ? &Owner->DefaultMarqCtl->DefaultRecord
                                                        : nullptr;
  // The value is copied out now because chosen can point into the very record that loading the
  // image makes again.
  const uint32_t targetUnits = chosen ? chosen->Target.unitIndex : 0;
  const uint32_t sizeUnits = MarqCtl ? MarqCtl->DefaultRecord.SizeUnits : 0;
  if (ViewMode == 1 && MarqCtl) {
    // The zoom scan covers the view area, given in the scanner's orientation.
    double w = ViewArea[2] - ViewArea[0], h = ViewArea[3] - ViewArea[1];
    // The size goes in twice, in inches and in millimetres: a width of 2 inches also gives 50.8.
    MarqueeSizeBlock size{w, h, MarqCtl->ImageRecord.SizeUnits, w * 25.4, h * 25.4};
    if (!MarqCtl->SetPreviewImage(image, ViewArea[0], ViewArea[1], size)) {
      Owner->ShowError(kErrorGeneral);
      return 0;
    }
    if (MarqCtl->Rotation != 0) {
      MarqueeSizeBlock turned = GetSizeBlock(MarqCtl->ZoomRecord);
      MarqueeSizeBlock original = GetOriginalBlock(MarqCtl->ZoomRecord);
      // The scan arrives unturned while the marquees are already turned, so the zoom record has to
      // follow them. The record is packed, so its offsets pass through local doubles whose
      // addresses can be taken.
      double x = MarqCtl->ZoomRecord.OffsetX, y = MarqCtl->ZoomRecord.OffsetY;
      MarqCtl->RotateRect(MarqCtl->Rotation, &turned, &original, &x, &y);
      MarqCtl->ZoomRecord.OffsetX = x;
      MarqCtl->ZoomRecord.OffsetY = y;
      PutSizeBlock(&MarqCtl->ZoomRecord, turned);
      PutOriginalBlock(&MarqCtl->ZoomRecord, original);
    }
    MarqCtl->ZoomShown = 1;
    MarqCtl->SetZoomImage(1, ZoomResolution, 1);
    // The resolution is read back from the control because SetScale and IsZoomMarqueeMoved work
    // from ZoomResolution afterwards.
    ZoomResolution = MarqCtl->ImageResolution;
  } else {
    LockedGlobal<BITMAPINFOHEADER> header(image);
    if (!header || FullResolution <= 0) return 0;
    // The fraction is dropped before the division: with a FullResolution of 75.6 the size in
    // inches is worked out at 75.
    double dpi = static_cast<int>(FullResolution);
    double w = header.Data()->biWidth / dpi, h = header.Data()->biHeight / dpi;
    double fw = FullArea[2] - FullArea[0], fh = FullArea[3] - FullArea[1];
    // A size that comes within 0.05 inch of the requested area on both sides takes the area's
    // exact size, which hides pixel rounding. For an 8.5 inch width at 75 dpi, 637 pixels make
    // 8.493 and become 8.5. If one side is further off, both keep the size the pixels give.
    if (fw > 0 && fh > 0 && std::abs(w - fw) <= 0.05 && std::abs(h - fh) <= 0.05) w = fw, h = fh;
    // Without a known full area, the image itself defines it, starting at 0, 0. Later calls then
    // compare new images with this size.
    if (fw <= 0 || fh <= 0) {
      FullArea[0] = FullArea[1] = 0;
      FullArea[2] = w;
      FullArea[3] = h;
    }
    if (!MarqCtl) {
      auto* ctl = new (std::nothrow) CMarqCtl;
      CMarqCtl* source = Owner->DefaultMarqCtl;
      // The new control goes into MarqCtl after Init has succeeded, so a failure leaves the dialog
      // with no control instead of a half-made one. Deleting the null pointer of a failed
      // allocation does nothing.
      if (!ctl || !ctl->Init(image, multiMarquee, w, h, w, h, 0, 0, 0, 0, 0)) {
        delete ctl;
        Owner->ShowError(kErrorGeneral);
        return 0;
      }
      // Output size and adjustments chosen before the first preview live in the owner's default
      // control and are carried over here.
      if (source) {
        ctl->DefaultRecord.Target = source->DefaultRecord.Target;
        ctl->DefaultRecord.Adjustments = source->DefaultRecord.Adjustments;
      }
      MarqCtl = ctl;
      MarqCtl->ZoomShown = 0;
      MarqCtl->SetZoomImage(0, FullResolution, 1);
      // The document type may have changed since the preview window opened.
      MarqCtl->DefaultRecord.Focus = Owner->IsFilmDocument() ? kFilmFocus : 0;
    } else {
      MarqCtl->MultiMarquee = multiMarquee;
      if (!MarqCtl->LoadFullImage(image, w, h)) {
        Owner->ShowError(kErrorGeneral);
        return 0;
      }
      MarqCtl->ZoomShown = 0;
      MarqCtl->SetZoomImage(0, FullResolution, 0);
      // The whole image's output size was taken from the image as scanned; a turned preview
      // shows it on its other side.
      if (MarqCtl->Rotation == 90 || MarqCtl->Rotation == 270) {
        MarqueeRecord& d = MarqCtl->DefaultRecord;
        const double width = d.Target.width;  // a packed record: no reference to its fields
        d.Target.width = d.Target.height;
        d.Target.height = width;
        d.Target.orientation = d.SizeY < d.SizeX ? 1 : 0;
      }
      // The new image can have other pixel dimensions than the last one, so the pixel rectangles
      // of the records in the list are worked out again.
      for (MarqueeRecord* r = MarqCtl->GetListHead(); r; r = CMarqCtl::GetNextInList(r)) {
        MarqCtl->UpdatePixelRect(r);
      }
      StartAfterNewImage();
    }
  }
  if (chosen) MarqCtl->DefaultRecord.Target.unitIndex = targetUnits;
  if (!firstBuild) MarqCtl->DefaultRecord.SizeUnits = sizeUnits;
  // The owner's rotation is used once. UseOwnerRotation then becomes 2, so later builds turn to
  // the stored rotation unless it is set to 1 again.
  if (rotate == 1) {
    RotatePreview(Owner->UseOwnerRotation == 1 ? kRotateToOwner : kRotateToStored, 0, 0);
    Owner->UseOwnerRotation = 2;
  }
  // Runs after the turn, so that the tables are measured on records that already have their final
  // geometry.
  BuildTablesAfterScan(firstBuild, keptAutoExposure, keptReset);
  if (IsLimitedFilmArea()) MarqCtl->SetLimitToMaxArea(1);
  UpdateImagePixelWidth();
  ImageShownFlag = 1;
  Owner->RelayoutView(ViewMode);
  SetScale();
  Owner->UpdateToolButtons(MarqCtl->GetMarqueeCount(), MarqCtl->GetSelectedCount());
  // In professional mode a reflective preview starts with a marquee over the whole image.
  PreviewOwner* mode = Owner->Owner;
  if (ViewMode == 0 && mode && mode->ModeCode() == kModeProfessional &&
      mode->DocumentTypeId() == 0 && MarqCtl->GetSelectedCount() == 0) {
    const MarqueeRecord& d = MarqCtl->DefaultRecord;
    // The whole-image record is already in the shown orientation at this point, so its sizes serve
    // directly as the right and bottom edges.
    PreviewAreaRecord whole{0, 0, d.SizeX, d.SizeY, 0};
    SetMarqueeFromArea(&whole);
  }
  if (EdgeFillShown()) Owner->ComputeEdgeMargins();
  return 1;
}

void CNormalDlg::StartAfterNewImage() {
  // A feeder page is a new document: its marquees go, and the whole image keeps the image
  // options the user chose last.
  if (g_ScanInf && g_ScanInf->HasSource40000()) {
    // The options are copied before DeleteMarquee, because the record read here is one of the
    // marquees that go.
    if (const MarqueeRecord* last = MarqCtl->GetLastSelected())
      CPreviewDlg::CopyImageOptions(last, &MarqCtl->DefaultRecord);
    DeleteMarquee(0);
  }
  // Home and office modes start every new image from plain colours, in every copy.
  PreviewOwner* mode = Owner->Owner;
  const int32_t code = mode ? mode->ModeCode() : 0;
  if (!g_FIT || (code != kModeHome && code != kModeOffice)) return;
  ModeScanSettings* settings = Owner->ScanSettings;
  // The flag is raised for the clearing alone. A return added between here and the line that
  // lowers it would leave it set for later work.
  if (settings) settings->rebuild = 1;
  g_FIT->ClearAdjustment(&MarqCtl->DefaultRecord);
  for (MarqueeRecord* r = MarqCtl->GetFirstMarquee(); r; r = MarqCtl->GetNextMarquee(r))
    g_FIT->ClearAdjustment(r);
  if (settings) settings->rebuild = 0;
}

// The detection object is made once and reused until DiscardImage frees it. False means that it
// could not be allocated.
bool CNormalDlg::MakeDetection() {
  if (Detection) return true;
  Detection = new (std::nothrow) CDTR();
  if (!Detection) return false;
  Detection->Initialize();
  return true;
}

// Besides a fill colour and the normal preview type, this needs a control that holds a zoom image.
// It is true in the full view too while such an image is kept.
bool CNormalDlg::EdgeFillShown() const {
  const ModeScanSettings* settings = Owner->ScanSettings;
  return settings && settings->edgeFillColor != 0 && Owner->GetPreviewType() == kPreviewNormal &&
         MarqCtl && MarqCtl->ZoomImage.Data();
}

// In the zoom view nothing is dropped and the result is still 1: BuildPreview adds the zoom scan
// to the existing control and needs its marquees. In the full view the control goes with all its
// marquees, and the kept zoom geometry is cleared with it.
int CNormalDlg::DiscardImage() {
  if (ViewMode == 1) return 1;
  delete MarqCtl;
  MarqCtl = nullptr;
  if (Detection) Detection->FreeAreas();
  delete Detection;
  Detection = nullptr;
  ZoomOffsetX = ZoomOffsetY = ZoomSizeX = ZoomSizeY = ZoomSizeMmX = ZoomSizeMmY = 0;
  ZoomSizeUnits = 0;
  ImageShownFlag = 0;
  return 1;
}

// Picture and frames are put together in a memory bitmap and copied in one step, so that the
// half-drawn state never shows on the window.
void CNormalDlg::DrawView() {
  if (!MarqCtl || !MarqCtl->ViewImage.Data() || !ViewWindowHandle) return;
  RECT client;
  GetClientRect(ViewWindowHandle, &client);
  WindowDc window(ViewWindowHandle);
  // The order of these declarations matters. Locals are destroyed in reverse, so the bitmap is
  // taken out of the memory context before it is deleted, and GDI does not delete a bitmap that is
  // still selected.
  UniqueMemoryDc memory(CreateCompatibleDC(window.Get()));
  UniqueBitmap bitmap(CreateCompatibleBitmap(window.Get(), client.right, client.bottom));
  SelectedObject selected(memory.Get(), bitmap.Get());
  FillRect(memory.Get(), &client, GetSysColorBrush(COLOR_BTNFACE));
  SetStretchBltMode(memory.Get(), COLORONCOLOR);
  SetBkMode(memory.Get(), TRANSPARENT);
  auto* info = reinterpret_cast<BITMAPINFO*>(MarqCtl->ViewImage.Data());
  const ImageInfo54& a = MarqCtl->DefaultRecord.ImageArea;
  int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
  // The picture leaves room for the border: with a client width of 300 and a system border of 1 it
  // starts at 1 and is 297 pixels wide.
  StretchDIBits(memory.Get(), bx, by, client.right - 2 - bx, client.bottom - 2 - by, 0, 0, a.Width,
                a.Height, a.Pixels, info, DIB_RGB_COLORS, SRCCOPY);
  if (Owner->IsOwnerBusy()) {
    MarqCtl->DrawFramesChosen(memory.Get(), ScanProgressCount);
  } else {
    MarqCtl->DrawFrames(memory.Get());
  }
  BitBlt(window.Get(), 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
  // The border is drawn on the window after the copy, which would otherwise cover it. The null
  // brush keeps the rectangle from filling over the picture.
  SelectedObject pen(window.Get(), GetStockObject(BLACK_PEN));
  SelectedObject brush(window.Get(), GetStockObject(NULL_BRUSH));
  Rectangle(window.Get(), 0, 0, client.right - 1, client.bottom - 1);
}

void CNormalDlg::Paint(uint32_t hideFirst) {
  if (hideFirst == 1 && ViewWindowHandle) ShowWindow(ViewWindowHandle, SW_HIDE);
  if (ImageShownFlag) DrawView();
}

int CNormalDlg::Show(uint32_t) {
  // While SizingFlag is 1 nothing is drawn or shown, yet the call reports success.
  if (SizingFlag == 1) return 1;
  DrawView();
  // The view control stays disabled, or it would take the mouse from the dialog.
  if (ViewWindowHandle) ShowWindow(ViewWindowHandle, SW_SHOW);
  return 1;
}

// Kind 0 takes the whole image and all marquees, 1 the current one, 2 and 3 the selected ones.
// With 2 or 3 the whole image stands in when there are no marquees; if there are marquees but none
// is selected, no table is built. Other kinds do nothing and return 1.
int CNormalDlg::UpdateLuts(uint32_t kind, uint32_t reset) {
  if (!MarqCtl) return 0;
  if (kind == 0) {
    Owner->MakeMarqueeLut(MarqCtl, &MarqCtl->DefaultRecord, reset);
    for (MarqueeRecord* r = MarqCtl->GetLastMarquee(); r; r = MarqCtl->GetPrevMarquee(r)) {
      Owner->MakeMarqueeLut(MarqCtl, r, reset);
    }
  } else if (kind == 1) {
    Owner->MakeMarqueeLut(MarqCtl, MarqCtl->GetCurrentMarquee(), reset);
  } else if (kind == 2 || kind == 3) {
    if (!MarqCtl->GetMarqueeCount()) Owner->MakeMarqueeLut(MarqCtl, &MarqCtl->DefaultRecord, reset);
    for (MarqueeRecord* r = MarqCtl->GetFirstSelected(); r; r = MarqCtl->GetNextSelected(r)) {
      Owner->MakeMarqueeLut(MarqCtl, r, reset);
    }
  }
  return 1;
}

void CNormalDlg::ResetImageOptions() {
  if (!MarqCtl) return;
  CMarqCtl::ResetImageOptions(&MarqCtl->DefaultRecord);
  for (MarqueeRecord* r = MarqCtl->GetLastMarquee(); r; r = MarqCtl->GetPrevMarquee(r)) {
    CMarqCtl::ResetImageOptions(r);
  }
}

// Uses the same kinds as UpdateLuts and runs before it, since this step measures and the other
// builds the display tables. Mode 1 switches automatic exposure on and measures. Mode 2 measures
// the records whose flag is already 1. In the remaining cases the flag is set to 0 and nothing is
// measured, so mode 0 serves to switch exposure off.
int CNormalDlg::MakeScanLuts(uint32_t kind, uint32_t mode) {
  if (!MarqCtl) return 0;
  if (kind > 3) return 1;
  auto build = [&](MarqueeRecord* r) {
    if (!r) return;
    if (mode == 1) {
      r->AutoExposureFlag = 1;
      r->ResetFlag = 1;
    } else if (mode != 2 || r->AutoExposureFlag != 1) {
      r->AutoExposureFlag = 0;
      return;
    }
    if (r != &MarqCtl->DefaultRecord) {
      // The marquee's region, read from the image as scanned.
      ImageInfo54 image = r->ImageArea;
      // Changes a local copy, so the record keeps its own pixel pointer.
      image.Pixels = MarqCtl->GetImageInfo(0).Pixels;
      Owner->MakeMarqueeScanLut(MarqCtl, r, &image);
      return;
    }
    // The whole image measures its region of the full image, and keeps its own description.
    ImageInfo54 image{};
    MarqCtl->GetMarqueeImageInfo(r, &image);
    image.Pixels = MarqCtl->GetImageInfo(1).Pixels;
    const ImageInfo54 kept = r->ImageArea;
    // MakeMarqueeScanLut receives the record as well as the image, so the record's description is
    // swapped for the call and put back right after it.
    r->ImageArea = image;
    Owner->MakeMarqueeScanLut(MarqCtl, r, &image);
    r->ImageArea = kept;
  };
  if (kind == 0) {
    build(&MarqCtl->DefaultRecord);
    for (MarqueeRecord* r = MarqCtl->GetLastMarquee(); r; r = MarqCtl->GetPrevMarquee(r)) build(r);
  } else if (kind == 1) {
    build(MarqCtl->GetCurrentMarquee());
  } else {
    if (!MarqCtl->GetMarqueeCount()) build(&MarqCtl->DefaultRecord);
    for (MarqueeRecord* r = MarqCtl->GetFirstSelected(); r; r = MarqCtl->GetNextSelected(r))
      build(r);
  }
  return 1;
}

// Sets the record's exposure flag from the current correction setting; with correction on,
// ResetFlag becomes 1 too. With correction off, new marquees pass true for orDefaultReset and
// inherit the whole image's ResetFlag, while existing ones pass false and keep their own.
void CNormalDlg::TakeCorrection(MarqueeRecord* marquee, bool orDefaultReset) {
  if (!marquee || !MarqCtl) return;
  marquee->AutoExposureFlag = CFIT::IsCorrectionOn() ? 1 : 0;
  if (marquee->AutoExposureFlag == 1) {
    marquee->ResetFlag = 1;
  } else if (orDefaultReset) {
    marquee->ResetFlag = MarqCtl->DefaultRecord.ResetFlag;
  }
}

void CNormalDlg::BuildTablesAfterScan(bool firstBuild, uint32_t keptAutoExposure,
                                      uint32_t keptReset) {
  MarqueeRecord& d = MarqCtl->DefaultRecord;
  TakeCorrection(&d, false);
  for (MarqueeRecord* r = MarqCtl->GetFirstMarquee(); r; r = MarqCtl->GetNextMarquee(r))
    TakeCorrection(r, false);
  PreviewOwner* mode = Owner->Owner;
  const ConfigurationRecord* config = mode ? mode->Configuration() : nullptr;
  // Without a configuration record plain stays false, so the adjustments are kept instead of
  // reset.
  bool plain = config && config->icm == 0 && config->autoExposure == 0;
  if ((firstBuild && d.AutoExposureFlag == 0) || (ViewMode == 0 && plain)) d.ResetFlag = 0;
  // A zoom scan must not change the state of the whole image, so its two flags go back to their
  // values from before the scan, and just the current marquee is measured.
  if (ViewMode == 1) {
    d.AutoExposureFlag = keptAutoExposure;
    d.ResetFlag = keptReset;
    MakeScanLuts(1, 2);
    UpdateLuts(1, 0);
    return;
  }
  int32_t code = mode ? mode->ModeCode() : 0;
  bool homeOrOffice = code == kModeHome || code == kModeOffice;
  // Without colour management or automatic exposure a new full image starts every record from
  // reset adjustments; home and office modes have cleared theirs already.
  const bool reset = !homeOrOffice && plain;
  // With reset, mode 0 makes MakeScanLuts clear the exposure flag of the whole image and all
  // marquees without measuring, and UpdateLuts then builds tables with its reset argument set.
  MakeScanLuts(0, reset ? 0 : 2);
  UpdateLuts(0, reset ? 1 : 0);
}

// The whole image is rendered before the marquees because they go into the same picture and would
// be covered by it. Returns 0 while the control or its second image is missing.
int CNormalDlg::RenderPreview(uint32_t kind, uint32_t renderAnew) {
  if (!MarqCtl || !MarqCtl->ViewImage2) return 0;
  auto render = [this](MarqueeRecord* r) { Owner->RenderMarqueeImage(MarqCtl, r); };
  auto whole = [&]() {
    MarqueeRecord* all = &MarqCtl->DefaultRecord;
    // A kept rendering is put back when the caller allows it. If that fails or renderAnew is set,
    // the image is rendered and the result kept for next time.
    if (renderAnew == 0 && Owner->RestoreWholeImage(MarqCtl, all, WholeRendering)) return;
    render(all);
    Owner->KeepWholeImage(MarqCtl, all, &WholeRendering);
  };
  if (kind == 0) {
    whole();
    // A single selected marquee is left for last, so that its pixels win where marquees overlap.
    // With two or more selected, list order decides.
    MarqueeRecord* last = MarqCtl->GetSelectedCount() == 1 ? MarqCtl->GetFirstSelected() : nullptr;
    for (MarqueeRecord* r = MarqCtl->GetLastMarquee(); r; r = MarqCtl->GetPrevMarquee(r)) {
      if (r != last) render(r);
    }
    if (last) render(last);
  } else if (kind == 1) {
    render(MarqCtl->GetCurrentMarquee());
  } else {
    if (!MarqCtl->GetMarqueeCount()) whole();
    for (MarqueeRecord* r = MarqCtl->GetFirstSelected(); r; r = MarqCtl->GetNextSelected(r)) {
      render(r);
    }
  }
  // The margins are filled after all rendering, which would otherwise write over them.
  const ModeScanSettings* settings = Owner->ScanSettings;
  if (!Owner->IsBlankPreview() && settings && settings->edgeFillColor != 0 &&
      settings->edgeFill != 0 && Owner->GetPreviewType() == kPreviewNormal)
    Owner->FillEdgeMargins(&MarqCtl->DefaultRecord.ImageArea);
  return 1;
}

int CNormalDlg::DeleteAllMarquees() {
  if (!MarqCtl) return 0;
  MarqCtl->DeleteAllMarquees();
  return 1;
}

int CNormalDlg::GetMarqueeCount() {
  return MarqCtl ? static_cast<int>(MarqCtl->GetMarqueeCount()) : 0;
}

// 0 deletes all marquees, 1 the current one and 2 the selected ones. The count test comes first,
// so the current marquee is a real one when its index is read. Other values delete nothing but
// still return 1.
int CNormalDlg::DeleteMarquee(uint32_t which) {
  if (!MarqCtl || !MarqCtl->GetMarqueeCount()) return 0;
  if (which == 0) MarqCtl->DeleteAllMarquees();
  if (which == 1) MarqCtl->DeleteMarquee(MarqCtl->GetCurrentMarquee()->Index);
  if (which == 2) MarqCtl->DeleteSelectedMarquees();
  return 1;
}

// Goes back to the full view and gives up the zoom picture. ShowFullView2 differs: through
// ShowView(0) it keeps that picture as long as the marquee has not moved.
void CNormalDlg::ShowFullView() {
  ViewMode = 0;
  if (MarqCtl) {
    MarqCtl->SetZoomImage(0, FullResolution, 1);
    MarqCtl->ReleaseZoomImage();
  }
  // Without its zoom image the view offers no way back to one, and takes the whole image's shape.
  Owner->EnableTools(CPreviewDlg::kToolsFullView, 0);
  Owner->RelayoutView(0);
  SetScale();
}

// Works out ViewArea for the present ViewMode, so callers set the mode first. In the full view the
// result is also kept as FullArea, which later limits the zoom area. With a null maxSize the full
// view reuses the last ViewArea, and the zoom view leaves its right and bottom edges unclipped.
void CNormalDlg::ComputeViewArea(const double* maxSize, double* out) {
  if (ViewMode == 0 || !MarqCtl) {
    if (maxSize) {
      ViewArea[0] = ViewArea[1] = 0;
      ViewArea[2] = maxSize[0];
      ViewArea[3] = maxSize[1];
    }
    std::memcpy(FullArea, ViewArea, sizeof(FullArea));
  } else {
    const MarqueeRecord& m = *MarqCtl->GetCurrentMarquee();
    // The margin is a tenth of the longer side. An unturned 4 x 2 marquee at 1, 1 gets 0.4 and so
    // the area from 0.6, 0.6 to 5.4, 3.4. The unary plus makes plain values of the fields, since
    // std::max takes references and the record is packed.
    double margin = 0.1 * std::max(+m.SizeX, +m.SizeY);
    if (IsLimitedFilmArea()) {
      // The zoom scan stays within the part of the film area the holder can use.
      double width = 0, height = 0;
      g_ScanInf->GetAreaSize(&width, &height);
      const bool quarter = MarqCtl->Rotation == 90 || MarqCtl->Rotation == 270;
      // Half of the height left over is the most that fits above and below. For a usable height of
      // 2.4 and a marquee 2 high that is 0.2, even if a tenth of the longer side is 0.3. After a
      // quarter turn the marquee's width is its height for the scanner.
      margin = std::min(margin, (height - (quarter ? m.SizeX : m.SizeY)) / 2);
    }
    ComputeZoomArea(*MarqCtl, m, margin, ViewArea);
    ViewArea[0] = std::max(0.0, ViewArea[0]);
    ViewArea[1] = std::max(0.0, ViewArea[1]);
    if (maxSize) {
      ViewArea[2] = std::min(maxSize[0], ViewArea[2]);
      ViewArea[3] = std::min(maxSize[1], ViewArea[3]);
    }
  }
  if (out) std::memcpy(out, ViewArea, sizeof(ViewArea));
}

// Also stores the result in ZoomResolution or FullResolution, whichever belongs to the view.
// ZoomIn calls it for that effect alone.
double CNormalDlg::GetPreviewResolution() {
  if (ViewMode == 1) {
    RECT r{};
    if (ViewWindowHandle) GetClientRect(ViewWindowHandle, &r);
    double uw = r.right - 2 * GetSystemMetrics(SM_CXBORDER) + 1;
    double uh = r.bottom - 2 * GetSystemMetrics(SM_CYBORDER) + 1;
    double aw = ViewArea[2] - ViewArea[0], ah = ViewArea[3] - ViewArea[1];
    // ViewArea is in the scanner's orientation and the window shows the turned picture, so the
    // sides are swapped before they are compared.
    if (MarqCtl && (MarqCtl->Rotation == 90 || MarqCtl->Rotation == 270)) std::swap(aw, ah);
    // The larger ratio is taken, so the scan has enough pixels on both sides. With 400 x 300
    // usable pixels and an area of 4 x 2 inches the ratios are 100 and 150, which gives 150.5
    // after rounding up by a half. An empty side counts as 0, and the result never falls below 25.
    double best = std::max(aw > 0 ? uw / aw : 0, ah > 0 ? uh / ah : 0);
    ZoomResolution = std::max(best + 0.5, 25.0);
    return ZoomResolution;
  }
  FullResolution = Owner->PreviewResolutionForFullView();
  return FullResolution;
}

void CNormalDlg::GetImageRect(RECT* out) {
  if (ViewWindowHandle) GetWindowRect(ViewWindowHandle, out);
}

// Turns the screen point in place into image pixels and returns 0, leaving it unchanged, when it
// lies outside the picture. raw receives the address of the control's own description, not a copy.
int CNormalDlg::GetPixelAt(POINT* point, ImageInfo54** raw, ImageInfo54** shown) {
  if (!MarqCtl || !point || !ViewWindowHandle) return 0;
  RECT window;
  GetWindowRect(ViewWindowHandle, &window);
  if (!PtInRect(&window, *point)) return 0;
  POINT p = *point;
  ScreenToClient(ViewWindowHandle, &p);
  // Subtracts the one-pixel border, so that the picture's corner becomes 0, 0.
  p.x -= 1, p.y -= 1;
  RECT client;
  GetClientRect(ViewWindowHandle, &client);
  if (p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom) return 0;
  MarqCtl->ViewToImage(&p);
  *point = p;
  if (raw) *raw = const_cast<ImageInfo54*>(&MarqCtl->GetImageInfo(0));
  SetLastPoint(p.x, p.y);
  // The image as rendered: the second copy keeps the unprocessed pixels the rendering reads.
  g_shownPixel = MarqCtl->DefaultRecord.ImageArea;
  if (shown) *shown = &g_shownPixel;
  return 1;
}

int CNormalDlg::PointInImage(POINT screen, uint8_t* bgr) {
  if (!MarqCtl || !ViewWindowHandle) return 0;
  RECT window;
  GetWindowRect(ViewWindowHandle, &window);
  if (!PtInRect(&window, screen)) return 0;
  POINT p = screen;
  ScreenToClient(ViewWindowHandle, &p);
  p.x -= 1, p.y -= 1;
  // The one-pixel border around the picture lies outside it, on either side.
  RECT client;
  GetClientRect(ViewWindowHandle, &client);
  if (p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom) return 0;
  // With a null bgr this is a plain hit test, which is how TranslateMousePoint and WM_SETCURSOR
  // use it.
  if (!bgr) return 1;
  MarqCtl->ViewToImage(&p);
  // Line art and halftones are read where the scanner's colours are.
  const uint32_t kind = Owner && Owner->Owner ? Owner->Owner->ImageKind() : 0;
  const ImageInfo54& a =
      kind == 5 || kind == 6 ? MarqCtl->GetImageInfo(0) : MarqCtl->DefaultRecord.ImageArea;
  // A point that maps outside the pixels leaves bgr as it was, although the result is still 1.
  if (a.Pixels && p.x >= 0 && p.y >= 0 && p.x < a.Width && p.y < a.Height) {
    // Rows are stored bottom up with three bytes a pixel. For a height of 100, a stride of 300 and
    // the point 10, 20 the row is 79 and the offset 79 * 300 + 30 = 23730.
    std::memcpy(bgr, a.Pixels + static_cast<size_t>(a.Height - p.y - 1) * a.Stride + 3 * p.x, 3);
  }
  return 1;
}

int CNormalDlg::GetItemCount() {
  return MarqCtl ? static_cast<int>(MarqCtl->GetSelectedCount()) : 0;
}
int CNormalDlg::GetSelectionMarqueeCount() { return GetMarqueeCount(); }
int CNormalDlg::GetScanItemCount() {
  if (!MarqCtl) return 0;
  // Never less than 1 with a control: when nothing is selected, GetSelectedMarquee falls back to
  // the current marquee, which is then the one item to scan.
  return std::max<int>(1, static_cast<int>(MarqCtl->GetSelectedCount()));
}

// Index 0 is the last selected marquee and higher numbers go backwards through the selection. An
// index past its end gives null, while 0xFFFFFFFF or an empty selection gives the current marquee.
MarqueeRecord* CNormalDlg::GetSelectedMarquee(uint32_t index) {
  if (!MarqCtl) return nullptr;
  if (index == 0xFFFFFFFF || MarqCtl->GetSelectedCount() == 0) return MarqCtl->GetCurrentMarquee();
  MarqueeRecord* r = MarqCtl->GetLastSelected();
  for (uint32_t i = 0; r && i < index; ++i) r = MarqCtl->GetPrevSelected(r);
  return r;
}

int CNormalDlg::GetMarqueeArea(uint32_t index, uint32_t, double* area, DetectionArea* record) {
  MarqueeRecord* m = GetSelectedMarquee(index);
  if (!m || !area || !MarqCtl) return 0;
  // The four values are left, top, right and bottom in the scanner's orientation, without a
  // margin.
  ComputeZoomArea(*MarqCtl, *m, 0, area);
  if (record) *record = DetectionArea{};
  return 1;
}

int CNormalDlg::GetImageInfo(MarqueeRecord* record, ImageInfo54* out) {
  if (!MarqCtl || !record || !out) return 0;
  *out = record->ImageArea;
  out->Pixels = MarqCtl->GetImageInfo(0).Pixels;
  return 1;
}

// A null frame means the dialog's own control. The caller must set *out beforehand: a record to
// change, or null for the current one.
int CNormalDlg::SetMarqueeParam(CMarqCtl* frame, TargetSizeEntry* edited, double value,
                                uint32_t kind, MarqueeRecord** out) {
  CMarqCtl* ctl = frame ? frame : MarqCtl;
  if (!ctl || !out) return 0;
  const bool wasEmpty = ctl->GetMarqueeCount() == 0;
  // A typed source size needs a marquee to act on. When there is none, the current record is
  // duplicated and the copy becomes the current marquee.
  if (wasEmpty && kind == kParamSourceSize) {
    if (!ctl->DuplicateMarquee(ctl->GetCurrentMarquee())) return 0;
    MarqueeRecord* made = ctl->GetLastMarquee();
    ctl->SetCurrent(made->Index);
    *out = made;
  }
  if (!*out) *out = ctl->GetCurrentMarquee();
  uint32_t dpi = Owner->ScanResolution();
  int r = ctl->SetMarqueeParam(edited, &dpi, value, kind, 1, out);
  // A marquee that a typed value made or changed measures its own area again.
  if (ctl == MarqCtl && *out && *out != &ctl->DefaultRecord) {
    // wasEmpty was read before the change, so a count above 0 here means that this call made the
    // marquee. A new one takes the whole image's reset flag and the starting focus; an existing
    // one just renews its correction state.
    if (wasEmpty && ctl->GetMarqueeCount() > 0) {
      TakeCorrection(*out, true);
      (*out)->Focus = Owner->IsFilmDocument() ? kFilmFocus : 0;
    } else if (!wasEmpty && r == 1) {
      TakeCorrection(*out, false);
    }
  }
  return r;
}

void CNormalDlg::SetStoredRect(const PreviewRectRecord* rect) {
  if (!rect) return;
  StoredRect = *rect;
  StoredRectPresent = 1;
}

int CNormalDlg::ClearStoredRect() {
  StoredRect = {};
  StoredRectPresent = 0;
  return 0;
}

int CNormalDlg::DrawPickMark(int x, int y) {
  POINT p{x, y};
  if (MarqCtl) MarqCtl->ImageToView(&p);
  p.x += GetSystemMetrics(SM_CXBORDER);
  p.y += GetSystemMetrics(SM_CYBORDER);
  if (!ViewWindowHandle) return 0;
  WindowDc dc(ViewWindowHandle);
  return DrawPickIcon(dc.Get(), p.x, p.y) ? 1 : 0;
}

int CNormalDlg::RefreshScale() {
  Owner->RefreshLayout(nullptr, nullptr);
  return SetScale();
}

void CNormalDlg::Redisplay() { Owner->Redraw(0); }

// Reads the client size of the view window, so it has to follow RelayoutView, which can change
// that size.
int CNormalDlg::SetScale() {
  if (!MarqCtl || !ViewWindowHandle) return 0;
  RECT client;
  GetClientRect(ViewWindowHandle, &client);
  return MarqCtl->LayoutView(ViewMode, GetResolution(0), 0, 0, client.right, client.bottom);
}

void CNormalDlg::ShowFullView2() {
  ViewMode = 0;
  ShowView(0);
}

bool CNormalDlg::IsZoomMarqueeMoved(const MarqueeRecord& m) const {
  if (m.ZoomFlag != 1) return false;
  double half = ZoomResolution > 0 ? 0.5 / ZoomResolution : 0;
  return std::abs(m.OffsetX - ZoomOffsetX) >= half || std::abs(m.OffsetY - ZoomOffsetY) >= half ||
         std::abs(m.SizeX - ZoomSizeX) >= half || std::abs(m.SizeY - ZoomSizeY) >= half;
}

// Switches between pictures that are already loaded, without a scan. ViewMode is set before
// ComputeViewArea, which chooses its branch by it, and the tables are measured after the picture
// is switched.
void CNormalDlg::ShowView(uint32_t zoom) {
  if (!MarqCtl) return;
  double maxSize[2] = {FullArea[2] - FullArea[0], FullArea[3] - FullArea[1]};
  if (zoom == 0) {
    MarqueeRecord* m = MarqCtl->GetCurrentMarquee();
    // A marquee moved since its zoom scan no longer matches the zoom picture, so the picture and
    // the flag are given up on the way back to the full view.
    if (m->ZoomFlag == 1 && IsZoomMarqueeMoved(*m)) {
      m->ZoomFlag = 0;
      MarqCtl->ReleaseZoomImage();
    }
    ViewMode = 0;
    MarqCtl->ZoomShown = 0;
    ComputeViewArea(maxSize, nullptr);
    MarqCtl->SetZoomImage(0, FullResolution, 1);
    FullResolution = MarqCtl->ImageResolution;
  } else {
    ViewMode = 1;
    MarqCtl->ZoomShown = 1;
    ComputeViewArea(maxSize, nullptr);
    MarqCtl->SetZoomImage(1, GetResolution(0), 1);
    ZoomResolution = MarqCtl->ImageResolution;
    Owner->EnableTools(CPreviewDlg::kToolsZoomView, 1);
  }
  // The whole image's tables measure the picture now in view.
  MakeScanLuts(0, 2);
  UpdateLuts(0, 0);
  Owner->RelayoutView(ViewMode);
  SetScale();
  Owner->Redraw(0);
  if (zoom == 0) {
    Owner->ShowMarqueeSettings(MarqCtl);
    Owner->UpdateStatusBar();
    Owner->EnableTools(CPreviewDlg::kToolsFullView, MarqCtl->GetMarqueeCount() ? 1 : 0);
  }
  Owner->ClearPickedPoint();
}

void CNormalDlg::ZoomIn() {
  if (!MarqCtl || !MarqCtl->GetMarqueeCount()) return;
  MarqueeRecord* m = MarqCtl->GetCurrentMarquee();
  // The current marquee already owns the loaded zoom picture, so it is shown again without a new
  // scan.
  if (m->ZoomFlag == 1 && MarqCtl->ZoomImage.Data()) {
    ShowView(1);
    return;
  }
  // One marquee at most owns the zoom picture, so the flag is cleared throughout the list before
  // the current one takes it.
  for (MarqueeRecord* r = MarqCtl->GetListHead(); r; r = CMarqCtl::GetNextInList(r)) {
    r->ZoomFlag = 0;
  }
  m->ZoomFlag = 1;
  // This geometry is what IsZoomMarqueeMoved and ZoomCheck later compare the marquee with.
  KeepZoomGeometry(*m);
  double maxSize[2] = {FullArea[2] - FullArea[0], FullArea[3] - FullArea[1]};
  ViewMode = 1;
  ComputeViewArea(maxSize, nullptr);
  GetPreviewResolution();
  // If the scan does not start, flag, mode and view area go back to the full view's values, so
  // that later calls do not take the zoom branch.
  if (!Owner->StartZoomPreview()) {
    m->ZoomFlag = 0;
    ViewMode = 0;
    ComputeViewArea(maxSize, nullptr);
  }
}

// 1 in the zoom view while the current marquee still matches the zoom picture, and 0 in the full
// view.
int CNormalDlg::CanZoom() {
  if (ViewMode == 0 || !MarqCtl || !MarqCtl->GetMarqueeCount()) return 0;
  return IsZoomMarqueeMoved(*MarqCtl->GetCurrentMarquee()) ? 0 : 1;
}

// Any which other than 0 asks for the full view's resolution, even while the zoom is shown.
double CNormalDlg::GetResolution(uint32_t which) {
  return which == 0 && ViewMode == 1 ? ZoomResolution : FullResolution;
}

int CNormalDlg::ScreenToImage(POINT* point) {
  if (!MarqCtl || !point) return 0;
  MarqCtl->ViewToImage(point);
  return 1;
}

void CNormalDlg::RotatePreview(uint32_t kind, uint32_t angle, uint32_t redraw) {
  if (!MarqCtl) return;
  if (EdgeFillShown()) Owner->RotateEdgeMargins(static_cast<int32_t>(angle));
  // turn is the step applied to the records now and next the rotation that results. From 90 to a
  // stored 270 the step is 180; turning by 90 from 270 ends at 0.
  uint32_t current = MarqCtl->Rotation, turn = 0, next = current;
  // Brings any angle into 0 to 359: -90 becomes 270.
  auto reduce = [](int a) { return static_cast<uint32_t>(((a % 360) + 360) % 360); };
  switch (kind) {
    case kRotateBy:
      turn = reduce(static_cast<int>(angle));
      next = reduce(static_cast<int>(current + angle));
      break;
    case kRotateToOwner: {
      int32_t owner = 0;
      Owner->GetOwnerRotation(&owner);
      turn = reduce(owner);
      next = turn;
      break;
    }
    case kRotateToStored:
      next = reduce(Owner->Settings.NormalRotation);
      turn = reduce(static_cast<int>(next) - static_cast<int>(current));
      break;
    case kRotateUpright:
      turn = CMarqCtl::InverseRotation(current);
      next = 0;
      break;
    default:
      return;
  }
  if (turn != 0) {
    // The records turn first, because RotateZoomGeometry reads the image size as it is after the
    // turn.
    MarqCtl->RotateAll(turn, turn == 90 || turn == 270 ? 1 : 0);
    RotateZoomGeometry(turn);
  }
  MarqCtl->Rotation = next;
  Owner->Settings.NormalRotation = static_cast<uint16_t>(next);
  UpdateImagePixelWidth();
  Owner->RelayoutView(ViewMode);
  SetScale();
  if (redraw == 1) Owner->Redraw(0);
}

// Keeps the stored zoom geometry in step with the marquees; without this a turn would look like a
// moved marquee. If no record carries the zoom flag nothing compares against it, and it is left
// alone.
void CNormalDlg::RotateZoomGeometry(uint32_t angle) {
  bool zoomed = false;
  for (MarqueeRecord* r = MarqCtl->GetListHead(); r; r = CMarqCtl::GetNextInList(r))
    zoomed = zoomed || r->ZoomFlag == 1;
  if (!zoomed) return;
  if (angle == 90 || angle == 270) {
    std::swap(ZoomSizeX, ZoomSizeY);
    std::swap(ZoomSizeMmX, ZoomSizeMmY);
  }
  // The image's size after the turn.
  const double fw = MarqCtl->ImageRecord.SizeX, fh = MarqCtl->ImageRecord.SizeY;
  const double x = ZoomOffsetX, y = ZoomOffsetY, w = ZoomSizeX, h = ZoomSizeY;
  // Reverses the mapping in ComputeZoomArea. In an image of 10 x 8 after the turn, a rectangle at
  // 2, 6 whose swapped size is 3 x 4 goes to 10 - 3 - 6 = 1 and 2.
  if (angle == 90) {
    ZoomOffsetX = fw - w - y;
    ZoomOffsetY = x;
  } else if (angle == 180) {
    ZoomOffsetX = fw - w - x;
    ZoomOffsetY = fh - h - y;
  } else if (angle == 270) {
    ZoomOffsetX = y;
    ZoomOffsetY = fh - h - x;
  }
}

int CNormalDlg::SetMarqueeFromArea(const PreviewAreaRecord* area) {
  if (!area || !MarqCtl) return 0;
  InchRect r{area->left, area->top, area->right, area->bottom};
  if (!MarqCtl->AddMarquee(&r)) return 0;
  MarqueeRecord* m = MarqCtl->GetCurrentMarquee();
  // The original size is set equal to the size just drawn before the target is initialised. The
  // correction is taken last, and ShowAddedMarquee then measures by its flag.
  PutOriginalBlock(m, GetSizeBlock(*m));
  CMarqCtl::InitTarget(m, 0);
  MarqCtl->SelectMarquee(0, 1, 0, 0);
  TakeCorrection(MarqCtl->GetCurrentMarquee(), true);
  ShowAddedMarquee();
  return 1;
}

void CNormalDlg::ShowAddedMarquee() {
  MakeScanLuts(1, 2);
  UpdateLuts(1, 0);
  Owner->ShowMarqueeSettings(MarqCtl);
  Owner->UpdateToolButtons(MarqCtl->GetMarqueeCount(), MarqCtl->GetSelectedCount());
  Owner->Redraw(0);
  Owner->UpdateStatusBar();
}

// Turns client coordinates of the given window into view coordinates inside the border. When the
// point is off the picture, out is not written.
bool CNormalDlg::TranslateMousePoint(HWND window, LPARAM lParam, POINT* out) {
  if (!MarqCtl || !ViewWindowHandle) return false;
  // The halves are cast to signed 16 bits because a captured mouse can be left of or above the
  // window: 0xFFFF has to read as -1, not 65535.
  POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
  ClientToScreen(window, &p);
  if (!PointInImage(p, nullptr)) return false;
  ScreenToClient(ViewWindowHandle, &p);
  out->x = p.x - 1;
  out->y = p.y - 1;
  return true;
}

void CNormalDlg::UpdateCursor() {
  if (!MarqCtl || !Owner) return;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(ViewWindowHandle, &p);
  p.x -= 1, p.y -= 1;
  // Where the area to scan is not the user's to frame, no point offers a marquee action; the
  // press that follows starts none either, since it takes the code found here.
  uint32_t a = Owner->ScannerState[0], b = Owner->ScannerState[1];
  bool limited = Owner->CanScanArea(&a, &b) == 1 && UiMode() != kModeProfessional;
  bool feeder = g_ScanInf && Settings && g_ScanInf->IsFeederSource(*Settings);
  // The point -1, -1 lies outside the picture, so the hit test finds nothing to drag there.
  if (limited || feeder || (Settings && Settings->automaticSize == 1)) p = POINT{-1, -1};
  SetCursor(DragCursor(MarqCtl->GetHitMode(p, 1)));
}

// Returns 1 when WM_SETCURSOR has set a cursor over the picture, and 0 for everything else,
// handled or not.
LRESULT CNormalDlg::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      if (!ImageShownFlag || !MarqCtl || !IsWindowEnabled(Owner->Window())) return 0;
      // Off the picture, over the tools too, the pixel values go; the cursor is the control's.
      if (LOWORD(lParam) == HTCLIENT) Owner->ShowPixelInfo(nullptr);
      {
        POINT cursor;
        GetCursorPos(&cursor);
        if (!PointInImage(cursor, nullptr)) return 0;
      }
      UpdateCursor();
      return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wParam == VK_DELETE) DeleteSelected();
      if ((wParam == 'A' || wParam == 'a') && (GetKeyState(VK_CONTROL) & 0x8000))
        SelectAllMarquees();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_PREVIEW_SELECT_ALL:
          SelectAllMarquees();
          break;
        case IDC_PREVIEW_DUPLICATE:
          DuplicateCurrentMarquee();
          break;
        case IDC_PREVIEW_DELETE:
          DeleteSelected();
          break;
        case IDC_PREVIEW_FIT:
          FitMarqueesToDocuments();
          break;
        case IDC_PREVIEW_ZOOM:
          ZoomIn();
          break;
        case IDC_PREVIEW_FULL:
          ShowFullView2();
          break;
        case IDC_PREVIEW_ROTATE_LEFT:
          RotateLeft();
          break;
        case IDC_PREVIEW_ROTATE_RIGHT:
          RotateRight();
          break;
        default:
          break;
      }
      return 0;
    case WM_TIMER:
      OnTimer();
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(window, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(window, lParam);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(window, lParam);
      return 0;
    default:
      return 0;
  }
}

void CNormalDlg::UpdateImagePixelWidth() {
  ImagePixelWidth = MarqCtl->DefaultRecord.ImageArea.Width;
}

// A left turn is given as 270 degrees, which equals three right turns of 90.
void CNormalDlg::RotateLeft() { Owner->SetRotation(270); }
void CNormalDlg::RotateRight() { Owner->SetRotation(90); }

void CNormalDlg::OnLButtonDown(HWND window, WPARAM wParam, LPARAM lParam) {
  POINT p;
  if (!TranslateMousePoint(window, lParam, &p)) return;
  MarqCtl->BeginTrack(static_cast<uint32_t>(wParam), p);
  RECT clip;
  GetWindowRect(ViewWindowHandle, &clip);
  // Leaves out the one-pixel border, so that the clipped pointer stays on the picture.
  InflateRect(&clip, -1, -1);
  // Film of some holders can use only part of the film area: the pointer stays within it.
  if (IsLimitedFilmArea()) {
    RECT limited{};
    MarqCtl->GetMaxAreaClip(clip.left, clip.top, clip.right, clip.bottom, p.x, p.y, &limited);
    clip = limited;
  }
  // With the capture, the button release arrives even when the pointer has left the window.
  // OnLButtonUp ends both capture and clip.
  SetCapture(Owner->Window());
  ClipCursor(&clip);
}

void CNormalDlg::OnMouseMove(HWND window, LPARAM lParam) {
  POINT p;
  // Moves without a running track or off the picture are ignored; the track continues with the
  // next point that is on it.
  if (!MarqCtl || !MarqCtl->Tracking || !TranslateMousePoint(window, lParam, &p)) return;
  WindowDc dc(ViewWindowHandle);
  uint32_t dpi = Owner->ScanResolution();
  if (MarqCtl->Track(nullptr, p, dc.Get(), &dpi)) {
    Owner->NotifyMarqueeChanged(MarqCtl);
    Owner->UpdateStatusBar();
  }
}

void CNormalDlg::OnLButtonUp(HWND window, LPARAM lParam) {
  // The capture and the clip always end here, and so does the track, even off the image.
  ReleaseCapture();
  ClipCursor(nullptr);
  if (!MarqCtl || !MarqCtl->Tracking) return;
  POINT p;
  if (!TranslateMousePoint(window, lParam, &p)) {
    POINT raw{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    ClientToScreen(window, &raw);
    ScreenToClient(ViewWindowHandle, &raw);
    RECT v = MarqCtl->ViewRect;
    // A release off the picture ends the track at the nearest edge of the view: a raw x of -40
    // with a left edge of 0 gives 0.
    p.x = std::clamp<LONG>(raw.x - 1, v.left, v.right);
    p.y = std::clamp<LONG>(raw.y - 1, v.top, v.bottom);
  }
  const int result = MarqCtl->EndTrack(nullptr, &p);
  if (result == kTrackNewMarquee) {
    MarqueeRecord* m = MarqCtl->GetCurrentMarquee();
    m->Focus = Owner->IsFilmDocument() ? kFilmFocus : 0;
    TakeCorrection(m, true);
    MakeScanLuts(1, 2);
    UpdateLuts(1, 0);
  } else if (result == kTrackMoved || result == kTrackResized) {
    TakeCorrection(MarqCtl->GetCurrentMarquee(), false);
    // While the moved marquees measure again, every copy of their colour settings is cleared.
    ModeScanSettings* settings = Owner->ScanSettings;
    // Set just while the tables are rebuilt and lowered right after, as in StartAfterNewImage.
    if (settings) settings->rebuild = 1;
    MakeScanLuts(2, 2);
    UpdateLuts(2, 0);
    if (settings) settings->rebuild = 0;
  }
  // Stays 0 for the redraws below and returns to 1 before the method ends; RefreshAfterEdit
  // brackets its redraw in the same way.
  Owner->UseStoredBuffers = 0;
  // The range test depends on the order of the track codes: new, moved and resized must lie within
  // these two, and a code added between them would be treated alike.
  if (result >= kTrackNewMarquee && result <= kTrackResized) {
    Owner->UpdateToolButtons(MarqCtl->GetMarqueeCount(), MarqCtl->GetSelectedCount());
    Owner->Redraw(0);
    Owner->ShowMarqueeSettings(MarqCtl);
    Owner->UpdateStatusBar();
    Owner->ClearPickedPoint();
  } else if (result == kTrackSelection) {
    Owner->Redraw(0);
    Owner->ShowMarqueeSettings(MarqCtl);
    Owner->UpdateStatusBar();
    Owner->UpdateToolButtons(MarqCtl->GetMarqueeCount(), MarqCtl->GetSelectedCount());
    Owner->ClearPickedPoint();
  } else {
    Owner->Redraw(0);
    Owner->NotifyMarqueeChanged(MarqCtl);
    Owner->UpdateStatusBar();
  }
  Owner->UseStoredBuffers = 1;
  if (result == kTrackNewMarquee) Owner->UpdateBookSpineCheck();
  ZoomCheck();
}

void CNormalDlg::OnTimer() {
  // Nothing is animated during a track, which draws its own frames on the same window.
  if (MarqCtl && ImageShownFlag && ViewWindowHandle && !MarqCtl->Tracking) {
    WindowDc dc(ViewWindowHandle);
    if (Owner->IsOwnerBusy()) {
      MarqCtl->AnimateChosen(dc.Get(), ScanProgressCount);
    } else {
      MarqCtl->AnimateCurrent(dc.Get());
    }
  }
  // The pixel information belongs to a pointer over the preview.
  POINT cursor;
  HWND preview = Owner->Window();
  if (!preview || !GetCursorPos(&cursor)) return;
  HWND under = WindowFromPoint(cursor);
  if (under != preview && !IsChild(preview, under)) {
    POINT none{-1, -1};
    Owner->ShowPixelInfo(&none);
  }
}

// A true result also means that g_ScanInf is set, and ComputeViewArea relies on this when it calls
// GetAreaSize without a test.
bool CNormalDlg::IsLimitedFilmArea() const {
  PreviewOwner* mode = Owner->Owner;
  if (!g_ScanInf || !mode || !g_ScanInf->GetCapabilityFlag97() || mode->DocumentTypeId() != 3)
    return false;
  const uint32_t film = CPreviewDlg::FilmTypeId(Settings);
  return film == 0 || film == 3 || film == 4;
}

void CNormalDlg::RefreshAfterEdit() {
  Owner->UseStoredBuffers = 0;
  Owner->Redraw(0);
  Owner->UseStoredBuffers = 1;
}

// Runs after edits in the full view and decides whether the way back to the zoom picture stays
// open. Without a zoom picture there is nothing to decide.
void CNormalDlg::ZoomCheck() {
  if (!MarqCtl || ViewMode != 0 || !MarqCtl->ZoomImage.Data()) return;
  MarqueeRecord* m = MarqCtl->GetCurrentMarquee();
  const bool zoomed = m && m->ZoomFlag == 1;
  // The comparison is exact here, while IsZoomMarqueeMoved lets differences below half a pixel
  // pass.
  if (zoomed && m->OffsetX == ZoomOffsetX && m->OffsetY == ZoomOffsetY && m->SizeX == ZoomSizeX &&
      m->SizeY == ZoomSizeY) {
    Owner->EnableTools(CPreviewDlg::kToolsFullView, 1);
  } else {
    // The zoom picture belongs to the area it was scanned of; any other marquee leaves it kept.
    if (zoomed) {
      MarqCtl->ReleaseZoomImage();
      m->ZoomFlag = 0;
    }
    Owner->EnableTools(CPreviewDlg::kToolsFullView, 0);
  }
  Owner->UpdateToolButtons(MarqCtl->GetMarqueeCount(), MarqCtl->GetSelectedCount());
}

void CNormalDlg::SelectAllMarquees() {
  if (MarqCtl && MarqCtl->SelectAll()) {
    RefreshAfterEdit();
    Owner->UpdateToolButtons(MarqCtl->GetMarqueeCount(), MarqCtl->GetSelectedCount());
    Owner->ShowMarqueeSettings(MarqCtl);
    Owner->ClearPickedPoint();
  }
}

void CNormalDlg::DeleteSelected() {
  if (!MarqCtl) return;
  MarqCtl->DeleteSelectedMarquees();
  Owner->UpdateBookSpineCheck();
  // Deleting can change the current marquee, so the zoom tool is checked again before the redraw.
  ZoomCheck();
  RefreshAfterEdit();
  Owner->UpdateToolButtons(MarqCtl->GetMarqueeCount(), MarqCtl->GetSelectedCount());
  Owner->ShowMarqueeSettings(MarqCtl);
  Owner->UpdateStatusBar();
  Owner->ClearPickedPoint();
}

void CNormalDlg::DuplicateCurrentMarquee() {
  if (!MarqCtl || !MarqCtl->GetMarqueeCount()) return;
  if (MarqCtl->DuplicateMarquee(MarqCtl->GetCurrentMarquee())) {
    Owner->UpdateBookSpineCheck();
    // The copy is the last marquee in the list. It becomes current and selected before the tables
    // are built below, because kind 1 works on the current marquee.
    MarqueeRecord* copy = MarqCtl->GetLastMarquee();
    MarqCtl->SetCurrent(copy->Index);
    MarqCtl->SelectMarquee(copy->Index, 1, 1, 1);
    copy->Focus = Owner->IsFilmDocument() ? kFilmFocus : 0;
    ZoomCheck();
  }
  MakeScanLuts(1, 2);
  UpdateLuts(1, 0);
  RefreshAfterEdit();
  Owner->UpdateToolButtons(MarqCtl->GetMarqueeCount(), MarqCtl->GetSelectedCount());
  Owner->ShowMarqueeSettings(MarqCtl);
  Owner->UpdateStatusBar();
  Owner->ClearPickedPoint();
}
