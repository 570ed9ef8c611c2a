// The pane's part of a scan: the pre-scan and final-scan blocks, the end of a scan, and the
// storing and destruction of everything when the mode closes.
#include <algorithm>
#include <cstring>

#include "modes/professional/advance_dest.h"
#include "modes/professional/advance_dlg.h"
#include "modes/professional/advance_menu.h"
#include "modes/professional/advance_org.h"
#include "modes/professional/advance_setting.h"
#include "output/format_mgr.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "records/option_ids.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"

namespace {

// A marquee side shorter than this is treated by PrepareFinalScan as no choice at all, and the
// full side of the scan area is used.
constexpr double kSmallestMarquee = 0.1;  // inches

void SetCursorWait(bool wait) { SetCursor(LoadCursorA(nullptr, wait ? IDC_WAIT : IDC_ARROW)); }

// The offset from the left that the scanner's alignment puts a narrower area at: centred (2) or
// at the right edge (3); never negative.
double ComputeCentering(uint32_t alignment, double maxWidth, double width) {
  // Alignments other than 2 and 3 keep 0. For a width of 4.5 in a maximum of 8.5, alignment 2
  // gives 2.0 and alignment 3 gives 4.0; a width above the maximum would come out negative, so the
  // last line lifts it to 0.
  double x = 0;
  if (alignment == 2) x = (maxWidth - width) * 0.5;
  if (alignment == 3) x = maxWidth - width;
  return std::max(0.0, x);
}

}  // namespace

// Fills block_ for a pre-scan and hands it to StartPreview, whose result is returned. 0 also means
// that there was no scanner information or no scan area. The ids of the original are remembered on
// a result of 1, so later choices in the original section are compared with what was really
// previewed.
uint32_t CAdvanceMenu::PreparePreviewBlock() {
  if (!g_ScanInf) return 0;
  std::memset(&block_, 0, sizeof block_);
  BuildScanParameters(1);
  // The slot's answer is a byte; the room around it takes a wider one without harm.
  alignas(8) uint8_t reply[16] = {};
  // A missing scanner interface and a failed query both count as 0, the same as an answer of 0.
  uint8_t film = g_ScannerIF && g_ScannerIF->Capability92(kIifList, reply) ? reply[0] : 0;
  if (block_.filmTypeId == kFilmMonochromeNegative) film = 0;
  uint32_t typeId = block_.documentTypeId;
  // With preview mode 0 a film original is pre-scanned as positive when the scanner reports
  // nothing, and also for monochrome negative, because film was just forced to 0. This must come
  // before TakeWholeScanArea, which looks the area up by film type.
  if (film == 0 && (typeId == kDocumentFilm || typeId == kDocumentFilmHolder) &&
      record_.tpuPreviewMode == 0)
    block_.filmTypeId = kFilmPositive;
  uint16_t capability93 = 0;
  static_cast<CScanInf*>(g_ScanInf)->GetCachedCapability93(&capability93, 1);

  uint32_t previewType = kPreviewNormal;
  if (typeId == kDocumentFilm || typeId == kDocumentFilmHolder) {
    previewType = record_.tpuPreviewMode;
  } else if (typeId == kDocumentReflective) {
    // A stored thumbnail choice is ignored for reflective originals when thumbnails are not
    // available. Film originals take their stored mode as it is, and other types stay on the
    // normal view.
    previewType = IsThumbnailAvailable() ? record_.reflectivePreviewMode : kPreviewNormal;
  }
  // Both PrepareScanBlock and PrepareFinalScan read this back, so the scans after a preview use
  // the source that was previewed even if the block is built anew.
  current_.previewDocumentSource = block_.documentSourceId;
  if (!TakeWholeScanArea()) return 0;
  block_.capability73Value = 0;
  uint32_t r = StartPreview(previewType);
  if (r == 1 && original_) original_->RememberScanIds();
  return r;
}

// Needs the type, source and film ids already set in block_, since the largest area is looked up
// by them. When there is no area it answers false and leaves the block's area as it was.
bool CAdvanceMenu::TakeWholeScanArea() {
  const double* area =
      g_ScanInf->GetMaxScanArea(block_.documentTypeId, block_.documentSourceId, block_.filmTypeId);
  if (!area) return false;
  block_.area[0] = 0;
  block_.area[1] = 0;
  block_.area[2] = area[0];
  block_.area[3] = area[1];
  return true;
}

uint32_t CAdvanceMenu::PrepareScanBlock() {
  if (!g_ScanInf) return 0;
  std::memset(&block_, 0, sizeof block_);
  BuildScanParameters(0);
  // The source chosen by BuildScanParameters is replaced by the previewed one before the area is
  // looked up, as the area depends on the source.
  block_.documentSourceId = current_.previewDocumentSource;
  if (!TakeWholeScanArea()) return 0;
  uint32_t r = PrepareScan();
  if (r == 1 && original_) original_->RememberScanIds();
  return r;
}

// Prepares the final scan for the given index. Failures return 0, but *started is cleared just for
// a scanner that is not ready, which lets the caller tell that case from a cancelled dialog or a
// failed setup.
uint32_t CAdvanceMenu::PrepareFinalScan(uint32_t index, uint32_t* count, uint32_t* started) {
  *started = 1;
  bool askedFileSave = false;
  // The file dialog appears for index 0 alone and not while a multi-page session is active, so one
  // batch asks once.
  if (fileSaving_ && index == 0 && g_FormatMgr && !g_FormatMgr->IsMultiPageActive()) {
    if (!ShowFileSaveSettings(1)) return 0;
    askedFileSave = true;
  }
  if (!CheckScannerReady()) {
    *started = 0;
    return 0;
  }
  std::memset(&block_, 0, sizeof block_);
  const double* maximum = MaxScanArea();
  if (!maximum) return 0;
  // Without a preview window there is no page to describe.
  const bool preview = HasPreviewWindow();
  const double documentWidth = preview ? maximum[0] : 0;
  const double documentHeight = preview ? maximum[1] : 0;
  BuildScanParameters(0);
  // The sizes are written after BuildScanParameters, so they are the values that stand in the
  // block whatever it put there.
  block_.edgeMargins.documentWidth = documentWidth;
  block_.edgeMargins.documentHeight = documentHeight;
  MarqueeRecord* marquee = GetCurrentMarquee();
  if (CanScanArea(nullptr, nullptr)) block_.capability54Value = 1;
  block_.documentSourceId = current_.previewDocumentSource;
  block_.capability73Value = 0;

  uint32_t typeId = block_.documentTypeId;
  uint32_t sourceId = block_.documentSourceId;
  bool optionalSource = sourceId >= 1 && sourceId <= 3;
  // With no preview the area comes from the marquee's size alone and starts at the origin; its
  // offsets are not used.
  if (!HasPreviewWindow() && typeId == kDocumentReflective) {
    block_.autoDocumentSize = 0;
    if (optionalSource) block_.capability73Value = alignmentMode_;
    const double* area = g_ScanInf->GetMaxScanArea(typeId, sourceId, block_.filmTypeId);
    if (!area) return 0;
    double width = marquee ? marquee->SizeX : 0;
    double height = marquee ? marquee->SizeY : 0;
    // A frame too small to mean anything scans the whole width or height of the area.
    block_.area[2] = width <= area[0] && width >= kSmallestMarquee ? width : area[0];
    // In an area 11 inches high, a height of 4 is kept, while 0.05 and 12 both become 11. A
    // missing marquee gives 0 and so the whole height.
    block_.area[3] = height <= area[1] && height >= kSmallestMarquee ? height : area[1];
    block_.centeringOffset[0] = 0;
    block_.centeringOffset[1] = 0;
    if (optionalSource)
      block_.centeringOffset[0] = ComputeCentering(alignmentMode_, area[0], block_.area[2]);
  }
  // The skew setting reaches the block just for type and source pairs that the scanner allows it
  // with; otherwise it stays 0.
  block_.documentSkew = 0;
  if (g_ScanInf->IsCombinationAllowed(typeId, sourceId))
    block_.documentSkew = current_.documentSkew;

  uint32_t r = ScanMarquees(index, count, marquee);
  // The work folder and session are made after ScanMarquees has succeeded, and only in the call
  // that showed the file dialog. Later indexes therefore do not begin a second session. The owner
  // is updated before the status is tested, so this happens on failure too.
  if (r && fileSaving_ && askedFileSave && g_FormatMgr && g_FormatMgr->IsMultiPageFormat()) {
    char folder[MAX_PATH] = {};
    if (g_FormatMgr->CreateWorkFolder(folder, sizeof folder) != 0) return 0;
    uint16_t status = g_FormatMgr->BeginMultiPageSession(folder);
    owner_->UpdateState();
    if (status != 0) return 0;
  }
  return r && SetupWriters(0) ? r : 0;
}

// Takes busy_ as a lock against a second start. On success it returns with busy_ still set and the
// controls disabled, because the scan goes on; the failure paths clear busy_ themselves.
uint32_t CAdvanceMenu::StartScan() {
  if (busy_) return 0;
  // The re-scan of a zoomed view needs the edge-fill margins of what the view shows.
  if (preview_ && preview_->ComputeEdgeMargins() != 0) return 0;
  busy_ = 1;
  owner_->SetPrescanRunning(1);
  SetCursorWait(true);
  if (!PrepareScanBlock()) {
    SetCursorWait(false);
    busy_ = 0;
    owner_->SetPrescanRunning(0);
    return 0;
  }
  EnableUI(FALSE);
  if (Scan(1, 1)) {
    SetCursorWait(false);
    return 1;
  }
  SetCursorWait(false);
  EnableUI(TRUE);
  ShowMarqueeSettings(nullptr, 0);
  busy_ = 0;
  return 0;
}

// Completes a scan through EndScan and brings the pane in line with the result. Kind 0 stops after
// EndScan and refreshes nothing. A result of 1 keeps the preview and redraws it, and any other
// result closes it.
uint32_t CAdvanceMenu::EndOfScan(uint32_t kind) {
  uint32_t r = EndScan(kind) ? 1 : 0;
  CMarqCtl* frame = GetCurrentFrame();
  if (kind == 0) return r;
  if (GetPreviewTypeForScan() == kPreviewThumbnail && setting_) setting_->CheckSelection(1);
  if (r == 1) {
    // A fresh preview without marquees first gets the remembered setting. When that is applied,
    // the refresh below is skipped.
    if (setting_ && frame && frame->GetMarqueeCount() == 0 && ApplyRememberedSetting()) {
      RedrawPreview(0);
      return r;
    }
    UpdateMainScanButton();
    if (destination_) destination_->RecalcOutputSize(frame, 1);
    if (adjustment_) adjustment_->ShowSettings(frame, 0);
    if (host_) host_->NotifyChanged();
    RedrawPreview(0);
    return r;
  }
  if (preview_) preview_->Close(1, 1);
  UpdateMainScanButton();
  if (destination_) destination_->RecalcOutputSize(frame, 1);
  if (adjustment_) adjustment_->ShowSettings(frame, 0);
  if (host_) host_->NotifyChanged();
  UpdateMainScanButton();
  return r;
}

// The order matters: settings are stored while the sections and preview still exist, then the
// plug-in host goes, then the sections, and the preview last. A nonzero reset skips storing the
// settings. Pointers are nulled after deletion, so a second call passes over them.
void CAdvanceMenu::Teardown(uint32_t reset) {
  if (g_ScanInf && g_ScanInf->HasSource40000() && HasPreviewWindow()) preview_->Close(1, 1);
  if (adjustment_) adjustment_->HidePanes();
  if (!reset && g_ScanInf && g_ScanInf->configuration.saveSettings == 1 && g_Settings) {
    g_Settings->SetProfessionalSettings(&current_, &record_);
    if (preview_) preview_->SaveDefaultMarquee(0);
    SaveHostBlock();
  }
  if (g_Settings) {
    // Slot 1 of toolStates_ belongs to the normal view and slot 0 to the others. These two values
    // are stored even when reset is set.
    uint32_t type = GetPreviewType() == kPreviewNormal ? 1 : 0;
    g_Settings->SetDefaultHistogram(toolStates_[type].wordA);
    g_Settings->SetDefaultColorPalette(toolStates_[type].wordB);
  }
  // Both sections keep a plain pointer to the host, so they must drop it before the host is
  // deleted below.
  if (adjustment_) adjustment_->ForgetPluginHost();
  if (original_) original_->ForgetPluginHost();
  if (host_) {
    host_->UnloadPlugIn();
    host_->DeleteThis();
    host_ = nullptr;
  }
  CBaseDlg::Destroy();
  if (setting_) {
    setting_->Destroy();
    setting_->DeleteThis(1);
    setting_ = nullptr;
  }
  if (original_) {
    original_->Destroy();
    original_->DeleteThis(1);
    original_ = nullptr;
  }
  if (destination_) {
    destination_->Destroy();
    destination_->DeleteThis(1);
    destination_ = nullptr;
  }
  if (adjustment_) {
    adjustment_->Destroy();
    adjustment_->DeleteThis();
    adjustment_ = nullptr;
  }
  if (preview_) {
    preview_->Close(reset, 1);
    preview_->DeleteThis(1);
    preview_ = nullptr;
  }
}
