// The preview of the last run, shown again when a mode dialog starts: the work files and the
// stored marquees go back into the views, without a pre-scan.

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "preview/marquee/marq_ctl.h"
#include "preview/normal_dlg.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/thumbnail/thumbnail_dlg.h"
#include "preview/ui_calls.h"
#include "records/codes.h"
#include "records/configuration.h"
#include "records/mode_settings.h"
#include "records/scan_block.h"
#include "records/size_entries.h"
#include "scanning/scan_inf.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "vkres/preview_ids.h"

namespace {

/// A length the setting file keeps as decimal text in a fixed field.
double FieldLength(const char* field, size_t size) {
  return std::strtod(std::string(field, strnlen(field, size)).c_str(), nullptr);
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

uint32_t CPreviewDlg::RestorePreview() {
  if (!ScanSettings) return 0;
  const bool job = UiJobFileGiven();
  if (UiOldPreviewWarned()) {
    CloseForRestore();
    // The older version's preview is gone now; what this run keeps is its own.
    UiForgetOldPreview();
    return 0;
  }
  const double* maximum = CurrentMaxScanArea();
  if (!maximum || !DefaultMarqCtl) return 0;
  const double area[2] = {maximum[0], maximum[1]};
  DefaultMarqCtl->Init(nullptr, 1, area[0], area[1], area[0], area[1], 0, 0, 0, 0, 1);
  // Without "Save Settings" nothing was kept for this start.
  ConfigurationRecord* config = Owner ? Owner->Configuration() : nullptr;
  if (config && config->saveSettings == 0) return 0;

  // Opening the window finds out again whether the last close kept its place and screen size.
  if (!Window()) PlacementStored = 1;
  if (Create(Settings.ActiveMode) != 1 || !NormalView || !ThumbnailView) return 0;
  const bool thumbnails = Settings.ActiveMode == kPreviewThumbnail;
  if (thumbnails) {
    SelectTab(1, 0);
    RefreshLayout(nullptr, nullptr);
  }
  EnableWindow(GetDlgItem(Window(), IDC_PREVIEW_TAB), TRUE);
  // A run launched for scan-to-PDF detects no documents on the restored preview.
  const uint32_t detect =
      ScanSettings->previewDocumentSource == kSourceIdFlatbed && !UiLaunchByte() ? 1 : 0;
  ZoomPrescan = 0;

  ScanBlock block{};
  block.area[2] = area[0];
  block.area[3] = area[1];
  if (!ResizeDisplayBuffer(&block)) return 0;  // error 5 is told there
  uint32_t both = 0;
  SaveThumbnailAtNormal = g_Settings && g_Settings->GetSaveThumbnailAtNormal(&both) ? both : 0;
  Restoring = 1;
  uint32_t blank = 0, fullImage = 0;
  const uint32_t zoom = NormalZoomKept();
  const uint32_t loaded = LoadStoredViews(detect, job, zoom, &blank, &fullImage);
  // A job's blank page is shown even where no marquees were kept to load onto it.
  if (fullImage == 1 && (loaded == 1 || blank == 1) && (PlacementStored == 1 || blank == 1)) {
    ShowRestoredPreview(zoom);
  } else {
    FailRestore();
  }
  Restoring = 0;
  // A failed restore closed the window and both views with it.
  if (Settings.ActiveMode == kPreviewNormal && ThumbnailView) ThumbnailView->UpdateLayout();
  return 1;
}

uint32_t CPreviewDlg::NormalZoomKept() {
  // A zoom view closed without its picture opens in the full view rather than not at all.
  if (Settings.NormalZoom != 1 || !WorkFolder[0]) return 0;
  return FileExists(std::string(WorkFolder) + "ZOOM.bmp") ? 1 : 0;
}

uint32_t CPreviewDlg::LoadStoredViews(uint32_t detect, bool job, uint32_t normalZoom,
                                      uint32_t* blank, uint32_t* fullImage) {
  *blank = 0;
  if (SaveThumbnailAtNormal != 1 && job) *blank = MakeJobBlankPreview();
  // The kept copy is read while the display buffer still has the size of the whole area: drawing
  // the restored views works in that buffer and leaves it at the size of what was drawn last.
  *fullImage = LoadFullImageFile(WorkFolder);
  if (SaveThumbnailAtNormal == 1) {
    int r = NormalView->LoadPreview(WorkFolder, normalZoom, detect);
    if (r == 1) r = ThumbnailView->LoadPreview(WorkFolder, Settings.ThumbnailZoom, detect);
    return r == 1 ? 1 : 0;
  }
  const uint32_t zoom = Settings.ActiveMode == kPreviewNormal ? normalZoom : Settings.ThumbnailZoom;
  return CurrentView && CurrentView->LoadPreview(WorkFolder, zoom, detect) == 1 ? 1 : 0;
}

uint32_t CPreviewDlg::MakeJobBlankPreview() {
  // A job names the document's size in its setting file: the preview is a blank page of it.
  if (!g_Settings) return 0;
  ModeScanSettings scan{};
  SourceSizeEntry size{};
  int16_t tab = 0;
  uint32_t count = 0;
  if (!g_Settings->GetSettingScanSettings(&scan, &size, &tab, nullptr, &count, nullptr) ||
      count < 1)
    return 0;
  const double page[4] = {0, 0, FieldLength(size.widthInch, sizeof size.widthInch),
                          FieldLength(size.heightInch, sizeof size.heightInch)};
  return MakeBlankPreview(page, 1);
}

void CPreviewDlg::ShowRestoredPreview(uint32_t zoom) {
  PreviewRectRecord rect{};
  auto* inf = static_cast<CScanInf*>(g_ScanInf);
  if (inf && inf->GetPreviewRect(&rect)) {
    SetStoredRect(&rect);
  }
  ThumbnailView->SetForceDetection(1);
  ImageShown = 1;
  const bool thumbnails = Settings.ActiveMode == kPreviewThumbnail;
  if (thumbnails) {
    EnableTools(kToolsNone, 1);
  } else if (zoom == 1) {
    EnableTools(kToolsZoomView, 1);
  } else {
    EnableTools(kToolsFullView, 0);
  }
  // The zoom button follows the restored selection, as after any change of the marquees.
  CMarqCtl* frame = GetCurrentFrame();
  UpdateToolButtons(frame ? frame->GetMarqueeCount() : 0, static_cast<uint32_t>(GetItemCount()));
  // The normal view comes back turned as it was kept.
  if (NormalView->MarqCtl) NormalView->RotatePreview(CBasePreview::kRotateToStored, 0, 0);
  const int32_t none[4] = {};
  LayoutPreviewArea(Placement[0], Placement[1], Placement[2], Placement[3],
                    zoom == 1 ? SavedZoomRect : none, zoom, 0);
  RefreshLayout(nullptr, nullptr);
  if (CurrentView) CurrentView->SetScale();
  if (thumbnails) {
    ThumbnailView->UpdateLayout();
    ThumbnailView->EnableView(1);
  }
  Redraw(0);
}

void CPreviewDlg::FailRestore() {
  // Only a preview that was kept and shown at the last close is missed; the user is told while
  // the preview is still up.
  uint32_t visible = 0;
  if (g_Settings && g_Settings->GetPreviewVisible(&visible) && visible == 1 && PlacementStored == 1)
    ShowError(kErrorPreviewRestore);
  // The stored settings of the whole image and of the next marquee stay the mode's defaults:
  // what a view takes back of them when it loads, over the whole area's geometry.
  uint32_t count = 0, checked = 0, rotation = 0, mirrored = 0, selected = 0;
  MarqueeRecord full{}, zero{};
  if (DefaultMarqCtl && g_Settings &&
      g_Settings->GetViewFlags(0, &count, &checked, &rotation, &mirrored, &selected)) {
    if (g_Settings->GetViewMarquee(0, "Full", &full)) {
      MarqueeRecord& image = DefaultMarqCtl->ImageRecord;
      image.Adjustments = full.Adjustments;
      image.Target = full.Target;
      image.Scale = full.Scale;
    }
    if (g_Settings->GetViewMarquee(0, "0", &zero)) {
      MarqueeRecord& next = DefaultMarqCtl->DefaultRecord;
      next.Adjustments = zero.Adjustments;
      next.Target = zero.Target;
      next.Scale = zero.Scale;
      next.Focus = zero.Focus;
    }
    DefaultMarqCtl->Rotation = rotation;
    DefaultMarqCtl->Mirrored = mirrored;
  } else if (DefaultMarqCtl) {
    DefaultMarqCtl->DefaultRecord.ResetFlag = 0;
  }
  Close(1, 0);
  PlacementStored = 1;
}
