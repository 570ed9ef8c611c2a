// CNormalDlg: the preview kept from one start to the next, as the work files "FULL.bmp" and
// "ZOOM.bmp" and the view marquees of the settings store.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "imaging/detection/dtr.h"
#include "imaging/tables/fit.h"
#include "platform/handles.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/normal_dlg.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/ui_calls.h"
#include "records/codes.h"
#include "records/mode_settings.h"
#include "records/scan_block.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/text.h"
#include "vkres/imaging_strings.h"

namespace {

/// The tone-curve name that an automatic curve carries.
constexpr uint32_t kAutomaticCurveName = IDS_CURVE_AUTOMATIC;

constexpr char kFullFile[] = "FULL.bmp";
constexpr char kZoomFile[] = "ZOOM.bmp";
constexpr int32_t kStoredView = 0;

uint32_t RowBytes24(int32_t width) { return ((static_cast<uint32_t>(width) * 24 + 31) / 32) * 4; }

/// A kept bitmap is used only when it is a 24-bit picture that the display buffer can hold. The
/// buffer is measured by its block: its description is that of the last picture drawn in it.
bool FitsDisplay(HGLOBAL image, HGLOBAL display) {
  LockedGlobal<BITMAPINFOHEADER> header(image);
  if (!header || !display) return false;
  const BITMAPINFOHEADER& h = *header.Data();
  if (h.biBitCount != 24 || h.biWidth <= 0 || h.biHeight <= 0) return false;
  const uint64_t bytes =
      static_cast<uint64_t>(RowBytes24(h.biWidth)) * static_cast<uint64_t>(h.biHeight);
  const SIZE_T block = GlobalSize(display);
  return block > sizeof(BITMAPINFOHEADER) && bytes <= block - sizeof(BITMAPINFOHEADER);
}

/// A stored record names an area; without a size no resolution can be had from it.
bool HasArea(const MarqueeRecord& r) { return r.SizeX > 0 && r.SizeY > 0; }

/// The settings a record keeps in the store, taken into a record that describes an image.
void TakeStoredSettings(const MarqueeRecord& stored, MarqueeRecord* r) {
  r->Adjustments = stored.Adjustments;
  r->Target = stored.Target;
  r->Scale = stored.Scale;
}

void MakeRecordTables(MarqueeRecord* r) {
  if (!g_FIT) return;
  FitParam parameters{};
  g_FIT->MakeFitParamEx(r, &parameters);
  g_FIT->MakeFit3Lut(&parameters, &r->Luts, 1);
}

std::string InFolder(const char* folder, const char* name) {
  std::string path = folder;
  if (path.back() != '\\') path += '\\';
  return path + name;
}

/// The resolution of a kept picture of an area, in whole dots per inch.
double WholeResolution(const ImageInfo54& pixels, const MarqueeRecord& area) {
  return static_cast<double>(std::lround(pixels.Width / area.SizeX));
}

}  // namespace

bool CNormalDlg::FitsDisplayBuffer(HGLOBAL image) {
  if (FitsDisplay(image, Owner->DisplayBlock.Get())) return true;
  // The buffer holds the scanner's largest area at 300 dpi before a pre-scan; a preview kept
  // from an earlier start is measured against that size too.
  const double* largest = Owner->CurrentMaxScanArea();
  if (!largest) return false;
  ScanBlock block{};
  block.area[2] = largest[0];
  block.area[3] = largest[1];
  return Owner->ResizeDisplayBuffer(&block) && FitsDisplay(image, Owner->DisplayBlock.Get());
}

void CNormalDlg::CopyControlSettings(const CMarqCtl& from, CMarqCtl* to) {
  // The images, the list and the turn are the restored preview's own; what the control was set
  // up with for this scanner carries over.
  to->MultiMarquee = from.MultiMarquee;
  to->KeepAspect = from.KeepAspect;
  to->TargetLocked = from.TargetLocked;
  to->MaxAreaWidth = from.MaxAreaWidth;
  to->MaxAreaHeight = from.MaxAreaHeight;
  to->MaxAreaWidthTol = from.MaxAreaWidthTol;
  to->MaxAreaHeightTol = from.MaxAreaHeightTol;
  to->LimitToMaxArea = from.LimitToMaxArea;
}

bool CNormalDlg::ReadStoredMarquees(CMarqCtl* ctl, bool fromSettingFile, int32_t* selected) {
  uint32_t count = 0, active = 0, rotation = 0, mirrored = 0, select = 0;
  if (fromSettingFile) {
    if (!g_Settings->GetSettingScanSettings(nullptr, nullptr, nullptr, nullptr, &count, nullptr))
      return false;
    int32_t turn = 0;
    Owner->GetOwnerRotation(&turn);
    rotation = static_cast<uint32_t>(((turn % 360) + 360) % 360);
  } else if (!g_Settings->GetViewFlags(kStoredView, &count, &active, &rotation, &mirrored,
                                       &select)) {
    return false;
  }
  // A count beyond what a control holds, or a turn that is no quarter turn, is a damaged store.
  if (count > kMaxMarquees || rotation % 90 != 0 || rotation >= 360) return false;
  // The work files hold the pictures unturned; the stored turn applies to them now.
  if (rotation != 0 && !ctl->RotateAll(rotation, rotation == 180 ? 0 : 1)) return false;
  ctl->Rotation = rotation;
  ctl->Mirrored = mirrored;
  ctl->DeleteAllMarquees();
  for (uint32_t k = 0; k < count; ++k) {
    if (!ctl->AddMarquee(nullptr)) return false;
  }
  const bool office = Owner->Owner && Owner->Owner->ModeCode() == kModeOffice;
  std::set<uint32_t> indexes;
  int32_t remembered = count ? -1 : 0;
  uint32_t number = 1;
  for (MarqueeRecord* m = ctl->GetFirstMarquee(); m; m = ctl->GetNextMarquee(m), ++number) {
    MarqueeRecord stored{};
    // Office mode takes its marquees from the setting in use, numbered from 0; without one
    // they are the view's own.
    char name[16];
    std::snprintf(name, sizeof name, "%u", number - 1);
    bool read = office && g_Settings->GetUserSettingMarquee(0, 0, nullptr, name, &stored);
    if (!read) read = g_Settings->GetViewMarqueeByNumber(kStoredView, number, &stored);
    // Two marquees of one number would be one marquee to every later lookup. The record is
    // packed: its number is copied before a reference is taken.
    const uint32_t index = stored.Index;
    if (!read || !indexes.insert(index).second) return false;
    CMarqCtl::TakeStoredRecord(stored, m);
    ctl->UpdatePixelRect(m);
    if (fromSettingFile && rotation != 0) ctl->RotateMarquee(rotation, m);
    if (m->ActiveFlag == 1 && remembered != 0) remembered = static_cast<int32_t>(m->Index);
    if (m->ZoomFlag == 1) KeepZoomGeometry(*m);
  }
  *selected = remembered;
  return true;
}

void CNormalDlg::KeepZoomGeometry(const MarqueeRecord& m) {
  ZoomOffsetX = m.OffsetX, ZoomOffsetY = m.OffsetY;
  ZoomSizeX = m.SizeX, ZoomSizeY = m.SizeY;
  ZoomSizeUnits = m.SizeUnits;
  ZoomSizeMmX = m.SizeMmX, ZoomSizeMmY = m.SizeMmY;
}

bool CNormalDlg::StartDetection() {
  if (!MakeDetection()) {
    Owner->ShowError(kErrorGeneral);
    return false;
  }
  Detection->Initialize();
  DetectionInfoPresent = Detection->LoadPreviewInfo() ? 1 : 0;
  return true;
}

bool CNormalDlg::LoadFullImage(const char* folder, uint32_t multiMarquee, CMarqCtl* ctl,
                               MarqueeRecord* fullRecord) {
  GlobalBlock full(ReadBmpFile(InFolder(folder, kFullFile).c_str()));
  if (!full || !FitsDisplayBuffer(full.Get())) return false;
  if (!g_Settings->GetViewMarquee(kStoredView, "Full", fullRecord) || !HasArea(*fullRecord))
    return false;
  if (!ctl->Init(full.Get(), multiMarquee, fullRecord->SizeX, fullRecord->SizeY, fullRecord->SizeX,
                 fullRecord->SizeY, 0, 0, 0, 0, 0)) {
    Owner->ShowError(kErrorGeneral);
    return false;
  }
  TakeStoredSettings(*fullRecord, &ctl->ImageRecord);
  MakeRecordTables(&ctl->ImageRecord);
  return true;
}

bool CNormalDlg::LoadZoomImage(const char* folder, uint32_t wantZoom, CMarqCtl* ctl,
                               uint32_t* viewMode) {
  *viewMode = 0;
  MarqueeRecord zoomRecord{};
  const bool zoomStored = g_Settings->GetViewMarquee(kStoredView, "Zoom", &zoomRecord);
  GlobalBlock zoom(ReadBmpFile(InFolder(folder, kZoomFile).c_str()));
  if (!zoom || !zoomStored || !HasArea(zoomRecord) || !FitsDisplayBuffer(zoom.Get())) {
    // The zoom picture is optional, unless the zoom view is the one asked for.
    return wantZoom != 1;
  }
  if (!ctl->SetPreviewImage(zoom.Get(), zoomRecord.OffsetX, zoomRecord.OffsetY,
                            GetSizeBlock(zoomRecord))) {
    Owner->ShowError(kErrorGeneral);
    return false;
  }
  TakeStoredSettings(zoomRecord, &ctl->ZoomRecord);
  MakeRecordTables(&ctl->ZoomRecord);
  *viewMode = wantZoom;
  return true;
}

bool CNormalDlg::ShowStoredView(CMarqCtl* ctl, uint32_t viewMode) {
  ctl->ZoomShown = viewMode;
  if (ctl->SetZoomImage(viewMode, 0.0, 1)) return true;
  Owner->ShowError(kErrorGeneral);
  return false;
}

bool CNormalDlg::StoredResolutions(const CMarqCtl& ctl, uint32_t viewMode,
                                   const MarqueeRecord& fullRecord, double* full, double* zoom) {
  // Both resolutions are had from the pictures: the zoom marquee's moved test needs the zoom's
  // also while the full view is shown.
  *full =
      viewMode == 0 ? ctl.ImageResolution : WholeResolution(ctl.ImageRecord.ImageArea, fullRecord);
  *zoom = viewMode == 1          ? ctl.ImageResolution
          : ctl.ZoomImage.Data() ? WholeResolution(ctl.ZoomRecord.ImageArea, ctl.ZoomRecord)
                                 : 0.0;
  return *full > 0 && !(ctl.ZoomImage.Data() && *zoom <= 0);
}

void CNormalDlg::TakeStoredDefaults(CMarqCtl* ctl, const CMarqCtl* source) {
  MarqueeRecord zero{};
  if (g_Settings->GetViewMarquee(kStoredView, "0", &zero)) {
    char automatic[33] = {};
    LoadResString(kAutomaticCurveName, automatic, sizeof(automatic));
    if (std::strncmp(zero.Adjustments.toneCurveName, automatic, 32) == 0)
      zero.Adjustments.autoCurveCode = 1;
    MarqueeRecord& d = ctl->DefaultRecord;
    TakeStoredSettings(zero, &d);
    d.Focus = zero.Focus;
    d.AutoExposureFlag = zero.AutoExposureFlag;
    d.ResetFlag = zero.ResetFlag;
  } else if (source) {
    ctl->DefaultRecord.Target = source->DefaultRecord.Target;
    ctl->DefaultRecord.Adjustments = source->DefaultRecord.Adjustments;
  }
}

bool CNormalDlg::ReadStoredMarqueesKeepingZoom(CMarqCtl* ctl, bool fromSettingFile,
                                               int32_t* selected) {
  // Reading takes the zoom geometry of a zoomed marquee; a damaged store leaves the geometry
  // the view had.
  const double offsetX = ZoomOffsetX, offsetY = ZoomOffsetY, sizeX = ZoomSizeX, sizeY = ZoomSizeY;
  const double mmX = ZoomSizeMmX, mmY = ZoomSizeMmY;
  const uint32_t units = ZoomSizeUnits;
  if (ReadStoredMarquees(ctl, fromSettingFile, selected)) return true;
  ZoomOffsetX = offsetX, ZoomOffsetY = offsetY;
  ZoomSizeX = sizeX, ZoomSizeY = sizeY;
  ZoomSizeMmX = mmX, ZoomSizeMmY = mmY;
  ZoomSizeUnits = units;
  return false;
}

void CNormalDlg::AdoptLoadedControl(CMarqCtl* ctl, uint32_t viewMode, double fullResolution,
                                    double zoomResolution, const MarqueeRecord& fullRecord) {
  delete MarqCtl;
  MarqCtl = ctl;
  ViewMode = viewMode;
  FullResolution = fullResolution;
  ZoomResolution = zoomResolution;
  // The full view shows the whole stored area, in the orientation it was scanned in.
  FullArea[0] = FullArea[1] = 0;
  FullArea[2] = fullRecord.SizeX;
  FullArea[3] = fullRecord.SizeY;
  if (viewMode == 0) std::memcpy(ViewArea, FullArea, sizeof(ViewArea));
}

void CNormalDlg::ShowLoadedPreview(int32_t selected) {
  MarqCtl->SelectMarquee(static_cast<uint32_t>(selected), 1, 0, 0);
  RotatePreview(kRotateToStored, 0, 0);
  UpdateLuts(0, 0);
  Owner->UseOwnerRotation = 2;
  Owner->UpdateToolButtons(MarqCtl->GetMarqueeCount(), MarqCtl->GetSelectedCount());
  Owner->OnResize();
  ImageShownFlag = 1;
  UpdateImagePixelWidth();
  SetScale();
  if (EdgeFillShown()) Owner->ComputeEdgeMargins();
}

int CNormalDlg::LoadPreview(const char* folder, uint32_t wantZoom, uint32_t multiMarquee) {
  FullResolution = ZoomResolution = 0.0;
  const bool fromSettingFile = UiSettingFileGiven();
  if (!Owner || !Settings || !g_Settings) return 0;
  // Without a folder the names below would be those of the drive's root.
  if (!folder || !*folder) return 0;
  if (!StartDetection()) return 0;

  // The preview is built in a control of its own, so that a store that cannot be read leaves
  // the view as it was.
  std::unique_ptr<CMarqCtl> ctl(new (std::nothrow) CMarqCtl);
  if (!ctl) {
    Owner->ShowError(kErrorGeneral);
    return 0;
  }
  const CMarqCtl* source = Owner->GetCurrentFrame();
  if (source) CopyControlSettings(*source, ctl.get());

  MarqueeRecord fullRecord{};
  uint32_t viewMode = 0;
  double fullResolution = 0, zoomResolution = 0;
  if (!LoadFullImage(folder, multiMarquee, ctl.get(), &fullRecord) ||
      !LoadZoomImage(folder, wantZoom, ctl.get(), &viewMode) ||
      !ShowStoredView(ctl.get(), viewMode) ||
      !StoredResolutions(*ctl, viewMode, fullRecord, &fullResolution, &zoomResolution)) {
    return 0;
  }
  TakeStoredDefaults(ctl.get(), source);
  int32_t selected = 0;
  if (!ReadStoredMarqueesKeepingZoom(ctl.get(), fromSettingFile, &selected)) return 0;

  AdoptLoadedControl(ctl.release(), viewMode, fullResolution, zoomResolution, fullRecord);
  ShowLoadedPreview(selected);
  return 1;
}

bool CNormalDlg::HasUnchangedZoomMarquee() const {
  for (MarqueeRecord* m = MarqCtl->GetListHead(); m; m = CMarqCtl::GetNextInList(m)) {
    if (m->ZoomFlag == 1 && !IsZoomMarqueeMoved(*m)) return true;
  }
  return false;
}

int CNormalDlg::SavePreview(const char* folder, uint32_t save) {
  // Without a folder the names below would be those of the drive's root.
  if (!folder || !*folder) return 0;
  const std::string full = InFolder(folder, kFullFile), zoom = InFolder(folder, kZoomFile);
  DeleteFileA(full.c_str());
  DeleteFileA(zoom.c_str());
  if (!Owner) return 0;
  // The thumbnail view keeps its tiles in the same folder when both views are kept.
  if (Owner->SaveThumbnailAtNormal != 1) DeleteMatchingFiles(folder, "*.bmp");
  if (save == 0 || !MarqCtl) return 1;

  const bool zoomKept = HasUnchangedZoomMarquee();
  for (MarqueeRecord* m = MarqCtl->GetListHead(); m; m = CMarqCtl::GetNextInList(m)) {
    if (IsZoomMarqueeMoved(*m)) m->ZoomFlag = 0;
  }
  // The pictures and marquees are kept unturned; the turn is the preview's "Normal Rotation".
  const uint32_t kept = MarqCtl->Rotation;
  RotatePreview(kRotateUpright, 0, 0);
  auto turnBack = [&] {
    if (kept) RotatePreview(kRotateBy, kept, 0);
    Owner->Settings.NormalRotation = static_cast<uint16_t>(kept);
  };
  if (!WriteDibToBmpFile(MarqCtl->FullImage.Get(), full.c_str())) {
    turnBack();
    return 0;
  }
  const bool zoomWritten = (zoomKept || ViewMode == 1) && MarqCtl->ZoomImage.Get();
  if (zoomWritten && !WriteDibToBmpFile(MarqCtl->ZoomImage.Get(), zoom.c_str())) {
    DeleteFileA(full.c_str());
    turnBack();
    return 0;
  }
  if (g_Settings) {
    g_Settings->SetViewMarquee(kStoredView, "Full", &MarqCtl->ImageRecord);
    if (zoomWritten) g_Settings->SetViewMarquee(kStoredView, "Zoom", &MarqCtl->ZoomRecord);
    g_Settings->SetViewMarquee(kStoredView, "0", &MarqCtl->DefaultRecord);
    uint32_t number = 1;
    for (MarqueeRecord* m = MarqCtl->GetFirstMarquee(); m; m = MarqCtl->GetNextMarquee(m))
      g_Settings->SetViewMarqueeByNumber(kStoredView, number++, m);
    g_Settings->SetNormalViewNum(1);
    g_Settings->SetViewFlags(kStoredView, MarqCtl->GetMarqueeCount(), 1, MarqCtl->Rotation,
                             MarqCtl->Mirrored, 0);
  }
  if (StoredRectPresent && Detection) {
    // What the scanner reported of this preview is kept for the detection of the next start.
    Detection->SetFromPreviewInfo(&StoredRect, Owner->GetFullAreaFlag() ? 1 : 0, 0);
    Detection->SavePreviewInfo();
  }
  turnBack();
  return 1;
}
