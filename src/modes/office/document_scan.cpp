// The office window's pre-scans and final scans, and the document sizes that become scan areas.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/alert_dlg.h"
#include "dialogs/error_box.h"
#include "modes/common/scan_parameters.h"
#include "modes/office/document_dlg.h"
#include "modes/office/document_geometry.h"
#include "modes/office/document_sizes.h"
#include "output/format.h"
#include "output/format_mgr.h"
#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/office_calls.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/office_main_ids.h"
#include "vkres/scanning_strings.h"
#include "vkres/shell_strings.h"

namespace geometry = document_geometry;

namespace {
constexpr double kMillimetreTolerance = 0.05;
constexpr double kInchTolerance = 0.005;
constexpr int32_t kSecondImageAasLimit = 600;
constexpr uint32_t kUnitInches = 0;
constexpr uint32_t kUnitCentimetres = 1;
constexpr uint16_t kHostCloseRequest = 0x102;
constexpr uint32_t kWarningIcon = 48;

CScanInf* ScanInf() { return static_cast<CScanInf*>(g_ScanInf); }

bool IsOfficeFeeder(uint32_t source) {
  return source == kSourceIdFeederOffice || source == kSourceIdFeederOfficeDuplex;
}

bool IsFeederChoice(uint32_t source) {
  return source == kSourceIdFeeder || source == kSourceIdFeederFront ||
         source == kSourceIdFeederDuplex || IsOfficeFeeder(source);
}

double Decimal(const char* text) { return std::strtod(text, nullptr); }

// Compares with a text from the program's resources, looking at no more than limit characters. The
// automatic and maximum sizes are recognised this way, by their names.
bool SameText(const char* text, uint32_t stringId, int limit) {
  char name[64] = {};
  LoadResString(stringId, name, std::min<int>(limit, sizeof name));
  return std::strncmp(text, name, static_cast<size_t>(limit)) == 0;
}

/// The cursor of a scan start, put back on every path.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};
}  // namespace

// The settings record holds a position in the source list, not an id. A position at or past the
// end of the list, or missing scan information, gives 0.
uint32_t CDocumentDlg::SourceId() const {
  CScanInf* inf = ScanInf();
  if (!inf || static_cast<int32_t>(current_.documentSource) >= inf->documentSourceList.count)
    return 0;
  return inf->documentSourceList.items[current_.documentSource].id;
}

// Reads the source from the scan block, so the block must be assembled before this is asked.
bool CDocumentDlg::IsAutomaticSize() const {
  CScanInf* inf = ScanInf();
  return inf && inf->CheckSourceCapability(block_.documentSourceId) &&
         SameText(documentSize_.name, IDS_SOURCE_SIZE_AUTOMATIC, 34);
}

bool CDocumentDlg::MarkOfficeScan() {
  if (!g_ScanInf) return false;
  g_ScanInf->SetOfficeFlag();
  return true;
}

// Fills the alignment fields from the block's source, so it must run after the source is final. A
// feeder gets the left-alignment mark or, when centred or right-aligned, an offset. The flatbed
// gets an offset only when centring is wanted.
void CDocumentDlg::SetAlignment() {
  uint32_t source = block_.documentSourceId;
  bool feeder = block_.documentTypeId == 0 && IsFeederChoice(source);
  if (feeder) {
    block_.capability73Value = alignmentMode_ == geometry::kAlignLeft ? 1 : 0;
    if (alignmentMode_ == geometry::kAlignCentre || alignmentMode_ == geometry::kAlignRight) {
      ComputeAlignmentOffset(&block_.centeringOffset[0], &block_.centeringOffset[1]);
    }
  } else if (block_.documentTypeId == 0 && source == kSourceIdFlatbed && centeringWanted_ == 1) {
    GetCenteringOffset(block_.centeringOffset);
  }
}

// Applies to feeder scans without a preview; with a preview the check is skipped. It also passes
// when no size is selected or the scanner does not tell its minimum, so that missing data does not
// block a scan.
bool CDocumentDlg::CheckMinimumSize(bool previewMissing) {
  uint32_t source = block_.documentSourceId;
  if (!previewMissing || block_.documentTypeId != 0 || !IsFeederChoice(source)) return true;
  const SourceSizeEntry* size = sourcePage_ ? sourcePage_->SelectedSize() : nullptr;
  double inches[2] = {};
  double millimetres[2] = {};
  if (!size || !GetMinimumDocumentSize(inches, millimetres)) return true;
  bool ok =
      IsSizeAtLeast(*size, size->units, inches, millimetres, size->location == kLocationAcross);
  // Starting at 1 means that a card size is refused only when the scanner answers the query with
  // 0.
  uint8_t cards = 1;
  if (g_ScannerIF && g_ScannerIF->Capability142(kIifList, &cards) && cards == 0 &&
      IsCardSize(size->sizeId))
    ok = false;
  if (!ok) ShowError(parent_, kErrorOfficeNotReady);
  return ok;
}

// Assembles the block, checks it, settles the document area and then starts the pre-scan. On
// success busy_ stays 1 and settingTracking_ stays 0 until EndTransfer restores both; each failure
// has to clear busy_ itself, or no later scan could start.
uint32_t CDocumentDlg::RunPreview() {
  if (busy_ == 1 || !CheckScannerReady()) return 0;
  busy_ = 1;
  WaitCursor cursor;
  // Must be set before CheckFeederLever, which asks for the lever under different conditions in a
  // pre-scan than in a final scan.
  transferState_ = 1;
  std::memset(&block_, 0, sizeof block_);
  BuildScanParameters(1);
  auto fail = [&](bool track) {
    busy_ = 0;
    if (track) settingTracking_ = 1;
    return 0u;
  };
  if (!CheckFeederLever()) return fail(true);
  if (!CheckMinimumSize(!HasPreviewWindow())) return fail(false);
  // An automatic size leaves the area to the scanner, so ComputeDocumentArea is skipped and the
  // zeroed area stays in the block.
  if (IsAutomaticSize()) {
    block_.autoDocumentSize = 1;
  } else if (!ComputeDocumentArea()) {
    return fail(false);
  }
  // Remembered for later: RescanPreview and a final scan made with a preview open take their
  // source from here, even if the user has chosen another one since.
  current_.previewDocumentSource = block_.documentSourceId;
  current_.automaticSize = block_.autoDocumentSize;
  SetAlignment();
  // The configuration keeps the margin in the unit it shows; the scanner takes inches.
  if (g_ScanInf) {
    const ConfigurationRecord& config = g_ScanInf->configuration;
    block_.overScanMargin = ConfigLengthToInches(config.overScanMargin, config.previewUnits);
  }

  settingTracking_ = 0;
  if (StartPreview(1) != 1) return fail(true);
  // The window is disabled before the scan starts, and the failure path below enables it again.
  // After a successful start that is left to EndTransfer.
  EnableUI(FALSE);
  if (Scan(1, 1)) return 1;
  EnableUI(TRUE);
  ShowMarqueeSettings(GetCurrentFrame(), 0);
  if (sourcePage_) {
    sourcePage_->FillSizeCombo();
    sourcePage_->UpdateOrientation();
  }
  InvalidateRect(window_, nullptr, TRUE);
  return fail(true);
}

// Scans the current preview frame again. The source and the area come from the earlier pre-scan,
// not from the document size selected now.
uint32_t CDocumentDlg::RescanPreview() {
  if (busy_ == 1) return 0;
  busy_ = 1;
  transferState_ = 1;
  WaitCursor cursor;
  std::memset(&block_, 0, sizeof block_);
  BuildScanParameters(0);
  block_.documentSourceId = current_.previewDocumentSource;
  CMarqCtl* frame = GetCurrentFrame();
  double width = frame ? frame->ImageRecord.OriginalSizeX : 0;
  double height = frame ? frame->ImageRecord.OriginalSizeY : 0;
  // A frame turned by a quarter shows its sides exchanged: an original size of 8 by 11 gives an
  // area 11 wide and 8 high.
  if (frame && (frame->Rotation == 90 || frame->Rotation == 270)) std::swap(width, height);
  block_.area[0] = 0;
  block_.area[1] = 0;
  block_.area[2] = width;
  block_.area[3] = height;
  // The edge fill of the view needs margins that fit the area scanned again.
  if ((preview_ && preview_->ComputeEdgeMargins() != 0) || !PrepareScan()) {
    busy_ = 0;
    return 0;
  }
  return RunPreviewScan() ? 1 : 0;
}

// Writes the page size and its turn into the block. Automatic sizes and those without fixed
// measures leave both sides at 0.
void CDocumentDlg::SetFixedPageSize() {
  double width = 0;
  double height = 0;
  uint16_t id = documentSize_.sizeId;
  if (id != kAutomaticSizeId && id != kNoFixedSizeId) {
    width = Decimal(documentSize_.widthInch);
    height = Decimal(documentSize_.heightInch);
    // The whole area is measured from the scanner, except on the office feeders, which use their
    // fixed page. If the scanner does not answer, the measures of the size entry stay.
    if (id == kWholeAreaSizeId) {
      AreaRecord area{};
      if (IsOfficeFeeder(SourceId())) {
        width = kOfficeFeederWidth;
        height = kOfficeFeederHeight;
      } else if (g_ScannerIF && g_ScannerIF->ScanArea(kIifGet, &area, 0)) {
        width = area.right - area.left;
        height = area.bottom - area.top;
      }
    }
  }
  // The rotation flag is 1 when exactly one of the two holds: the entry is marked as turned, or
  // the page lies across. When both hold they cancel out and the flag is 0.
  bool turnedEntry = (documentSize_.displayFlags & 1) != 0;
  if (documentSize_.location == kLocationAcross) {
    block_.edgeMargins.documentWidth = height;
    block_.edgeMargins.documentHeight = width;
    block_.rotationFlag = turnedEntry ? 0 : 1;
  } else {
    block_.edgeMargins.documentWidth = width;
    block_.edgeMargins.documentHeight = height;
    block_.rotationFlag = turnedEntry ? 1 : 0;
  }
  // The second image is cut from the same page.
  if (current_.secondImage) {
    block_.secondImageBlock.edgeMargins.documentWidth = block_.edgeMargins.documentWidth;
    block_.secondImageBlock.edgeMargins.documentHeight = block_.edgeMargins.documentHeight;
  }
}

// Refuses a second image whose resolution is too high, so 600 passes and 601 does not. The limit
// applies when its aas option is on and, whatever that option says, for feeder sources.
bool CDocumentDlg::CheckSecondImage() {
  if (!current_.secondImage) return true;
  bool aas = second_.imageOptionStatus == 1 && second_.imageOptionRadio == 1;
  block_.secondImageBlock.aas = 0;
  if (aas) {
    if (static_cast<int32_t>(second_.resolution) > kSecondImageAasLimit) {
      ShowErrorNoPreview(kErrorSecondImageResolution);
      return false;
    }
    block_.secondImageBlock.aas = 1;
  }
  if (g_ScanInf && g_ScanInf->IsFeederSource(current_) &&
      static_cast<int32_t>(second_.resolution) > kSecondImageAasLimit) {
    ShowErrorNoPreview(kErrorOfficeScan);
    return false;
  }
  return true;
}

// Runs one final scan from the press of the button to its start. EndTransfer calls it again with
// first false for each further image. The steps are: switch off the scanner's button, ask for the
// save settings, check the scanner, then prepare and start the scan.
uint32_t CDocumentDlg::OnScanButton(bool first) {
  CScanInf* inf = ScanInf();
  // The source page only refines the scan (its size and radios); without it the record decides.
  bool wasBusy = busy_ == 1;
  bool ok = inf && !wasBusy;
  transferState_ = 0;
  if (first) imageIndex_ = 0;

  // The button is not touched when the press has already been refused. A close request from the
  // host counts as a refusal too, and buttonSwitchedOff then stays false.
  if (ok && inf->SetScanEnabled(0, 1) == kHostCloseRequest) ok = false;
  // From here on every way out that starts no scan gives the scanner's button back.
  const bool buttonSwitchedOff = ok;
  bool asked = false;
  if (ok) ok = AskFileSaveSettings(&asked);
  bool multiPage = false;
  if (ok) {
    // Nothing but the button has been changed at this point, so the common ending is not needed.
    if (!CheckScannerReady()) {
      GiveScanButtonBack();
      return 0;
    }
    ScanStep step = RunFinalScan(first, asked, &multiPage);
    if (step == ScanStep::kStopped) return 0;
    ok = step == ScanStep::kGoOn;
  }
  return EndScanButton(ok, wasBusy, buttonSwitchedOff, multiPage);
}

void CDocumentDlg::GiveScanButtonBack() {
  if (CScanInf* inf = ScanInf()) inf->SetScanEnabled(1, 1);
}

// Asks for the save settings before the first image only. Pages that join an open collection and
// scan-to-PDF runs go on without asking and leave asked false. A cancelled dialog refuses the
// press.
bool CDocumentDlg::AskFileSaveSettings(bool* asked) {
  if (!fileSaving_ || imageIndex_ != 0 || !g_FormatMgr) return true;
  g_FormatMgr->SetSecondaryEnabled(current_.secondImage != 0);
  if (g_FormatMgr->IsMultiPageActive() || IsPdfLaunch()) return true;
  *asked = ShowFileSaveSettings(1) != 0;
  if (!*asked) GiveScanButtonBack();
  return *asked;
}

CDocumentDlg::ScanStep CDocumentDlg::RunFinalScan(bool first, bool asked, bool* multiPage) {
  WaitCursor cursor;
  MarqueeRecord* marquee = nullptr;
  ScanStep step = PrepareScanBlock(&marquee);
  // The stopped paths lie before settingTracking_ is switched off, so they have nothing to restore
  // there.
  if (step == ScanStep::kStopped) return step;
  bool ok = step == ScanStep::kGoOn;

  settingTracking_ = 0;
  // Each step below runs only when the one before it succeeded, so that a refusal leaves
  // no output file and no open page collection behind.
  ok =
      ok && CheckFeederLever() && ListScanMarquees(marquee) && OpenPageCollection(asked, multiPage);
  if (ok && !SetupWriters(documentSize_.location == kLocationAcross ? 1 : 0)) {
    // The refusal already ran the save step and ended the collection.
    GiveScanButtonBack();
    busy_ = 0;
    settingTracking_ = 1;
    return ScanStep::kStopped;
  }
  ok = ok && StartScanning(first);
  if (ok) MarkOfficeScanIfAsked();
  return ok ? ScanStep::kGoOn : ScanStep::kFailed;
}

// Fills the block for a final scan. The order matters: IsAutomaticSize and SetAlignment read the
// source chosen here, and ComputeDocumentArea reads autoDocumentSize.
CDocumentDlg::ScanStep CDocumentDlg::PrepareScanBlock(MarqueeRecord** marquee) {
  std::memset(&block_, 0, sizeof block_);
  // The assembly starts from an empty block, so the page size and its turn come after it.
  BuildScanParameters(0);
  SetFixedPageSize();
  block_.aas = current_.imageOptionStatus == 1 && current_.imageOptionRadio == 1 ? 1 : 0;
  if (!CheckSecondImage()) return AbandonScanStart();
  // With a preview open, the final scan uses the source the preview was made from, so that its
  // marquees still fit the page. Without one, the source of the settings is used and remembered.
  if (HasPreviewWindow()) {
    block_.documentSourceId = current_.previewDocumentSource;
  } else {
    current_.previewDocumentSource = block_.documentSourceId;
  }
  *marquee = GetCurrentMarquee();
  block_.autoDocumentSize = IsAutomaticSize() ? 1 : 0;

  SetAlignment();
  if (CanScanArea(nullptr, nullptr)) block_.capability54Value = 1;
  bool ok = true;
  if (!HasPreviewWindow()) ok = ComputeDocumentArea();
  // Runs even when the area could not be computed. A size below the minimum then stops the press
  // at once, ahead of the ordinary failure.
  if (!CheckMinimumSize(!HasPreviewWindow())) return AbandonScanStart();
  return ok ? ScanStep::kGoOn : ScanStep::kFailed;
}

CDocumentDlg::ScanStep CDocumentDlg::AbandonScanStart() {
  GiveScanButtonBack();
  busy_ = 0;
  return ScanStep::kStopped;
}

// Stores the number of images in imageCount_, against which EndTransfer compares imageIndex_ to
// find the last one.
bool CDocumentDlg::ListScanMarquees(MarqueeRecord* marquee) {
  uint32_t count = 0;
  if (!ScanMarquees(imageIndex_, &count, marquee)) {
    GiveScanButtonBack();
    RedrawPreview(2);
    return false;
  }
  imageCount_ = static_cast<int32_t>(count);
  return true;
}

bool CDocumentDlg::OpenPageCollection(bool asked, bool* multiPage) {
  if (!g_FormatMgr) return true;
  g_FormatMgr->ResetSizeCounters();
  // A collection is opened only when the save settings were confirmed in this very press and the
  // format holds several pages. Later images arrive with asked false and pass straight through.
  if (!fileSaving_ || !asked || !g_FormatMgr->IsMultiPageFormat()) return true;
  *multiPage = true;
  // multiPage is already set here, so a failure below still leads EndScanButton to finish the
  // collection.
  char folder[MAX_PATH] = {};
  // Both answer a status: 0 is success.
  bool ok = g_FormatMgr->CreateWorkFolder(folder, sizeof folder) == 0 &&
            g_FormatMgr->BeginMultiPageSession(folder) == 0;
  // Runs after a failure as well, so that the controls follow the actual state of the collection.
  UpdateState();
  return ok;
}

// Disables the window for the scan. If the scan does not start, the window and the button are
// given back and the output files are closed.
bool CDocumentDlg::StartScanning(bool first) {
  EnableUI(FALSE);
  if (Scan(0, first ? 1 : 0)) return true;
  EnableUI(TRUE);
  GiveScanButtonBack();
  if (g_FormatMgr) g_FormatMgr->CloseOutputFiles();
  return false;
}

void CDocumentDlg::MarkOfficeScanIfAsked() {
  uint8_t office = 0;
  // A scanner that cannot answer counts as one that asks nothing.
  if (!g_ScannerIF || !g_ScannerIF->Capability132(kIifList, &office)) office = 0;
  bool radio = sourcePage_ && sourcePage_->Window() &&
               IsDlgButtonChecked(sourcePage_->Window(), kFeederMarkRadioId) == BST_CHECKED;
  // Either the radio button of the source page or the scanner's own answer of 1 is enough.
  if (radio || office == 1) MarkOfficeScan();
}

uint32_t CDocumentDlg::EndScanButton(bool ok, bool wasBusy, bool buttonSwitchedOff,
                                     bool multiPage) {
  // A scan that has started keeps busy_ and settingTracking_ as they are, because EndTransfer
  // restores them when the transfer is over.
  if (g_FormatMgr && ok) return 1;
  if (!ok && buttonSwitchedOff) GiveScanButtonBack();
  if (g_FormatMgr && !ok && fileSaving_ && (multiPage || g_FormatMgr->IsMultiPageActive())) {
    // Pages collected so far are finished even though this scan failed. In a job, a true answer
    // also asks for the window to be closed.
    bool jobGoesOn = office_shell::FinishCollectedPages(window_);
    if (HasJobFile() && jobGoesOn) office_shell::RequestOfficeClose();
  }
  settingTracking_ = 1;
  // A press during a running transfer leaves that transfer's guard alone.
  if (!wasBusy) busy_ = 0;
  return ok ? 1 : 0;
}

void CDocumentDlg::OnWriterSetupRefused() {
  if (!g_FormatMgr) return;
  // The pages are saved before the session ends, and UpdateState comes last so that the controls
  // see the ended session.
  office_shell::SaveAfterRefusedWriters(window_);
  if (HasJobFile()) office_shell::RequestOfficeClose();
  g_FormatMgr->EndMultiPageSession();
  UpdateState();
}

// Locks the file-save button, the setting choice and the second-image box while pages are being
// collected, and unlocks them afterwards. With a second image, or when the save mode does not
// collect pages, the controls are left as they are.
void CDocumentDlg::UpdateState() {
  if (current_.secondImage || !g_FormatMgr || !window_) return;
  if ((g_FormatMgr->GetSaveMode() & kSaveCollectPages) == 0 || !g_FormatMgr->IsAddPageDialogOn())
    return;
  bool collecting = g_FormatMgr->IsMultiPageActive();
  for (int id : {IDC_OFFICE_FILE_SAVE, IDC_OFFICE_SETTING, IDC_OFFICE_SETTING_LABEL})
    EnableWindow(GetDlgItem(window_, id), !collecting);
  if (sourcePage_ && sourcePage_->Window())
    EnableWindow(GetDlgItem(sourcePage_->Window(), kSecondImageCheckId), !collecting);
  InvalidateRect(GetDlgItem(window_, IDC_OFFICE_FILE_SAVE), nullptr, TRUE);
}

// Turns the document size into the block's scan area, in inches. The block must already hold the
// document type, source, film type and autoDocumentSize.
bool CDocumentDlg::ComputeDocumentArea() {
  CScanInf* inf = ScanInf();
  if (!inf) return false;
  uint32_t source = block_.documentSourceId;
  const double* area = inf->GetMaxScanArea(block_.documentTypeId, source, block_.filmTypeId);
  if (!area) return false;
  // A copy, so that the fixed page of the office feeders does not overwrite the maximum area held
  // by the scan information.
  double maximum[2] = {area[0], area[1]};
  if (IsOfficeFeeder(source)) {
    maximum[0] = kOfficeFeederWidth;
    maximum[1] = kOfficeFeederHeight;
  }
  // The maximum and automatic sizes have no measures of their own. The scanner's area is written
  // into documentSize_ as text, and the common path below reads it back like that of any other
  // size.
  if (SameText(documentSize_.name, IDS_SOURCE_SIZE_MAXIMUM, 64) || block_.autoDocumentSize == 1) {
    double width = kOfficeFeederWidth;
    double height = kOfficeFeederHeight;
    if (!IsOfficeFeeder(source)) {
      AreaRecord scanner{};
      if (!g_ScannerIF || !g_ScannerIF->ScanArea(kIifGet, &scanner, 0)) return false;
      width = scanner.right;
      height = scanner.bottom;
    }
    std::snprintf(documentSize_.widthInch, sizeof documentSize_.widthInch, "%.3f", width);
    std::snprintf(documentSize_.heightInch, sizeof documentSize_.heightInch, "%.3f", height);
    std::snprintf(documentSize_.widthMm, sizeof documentSize_.widthMm, "%d",
                  static_cast<int>(LengthToPixels(width + 0.005, 1000)));
    std::snprintf(documentSize_.heightMm, sizeof documentSize_.heightMm, "%d",
                  static_cast<int>(LengthToPixels(height + 0.005, 1000)));
  }
  double w = Decimal(documentSize_.widthInch);
  double h = Decimal(documentSize_.heightInch);
  geometry::Span span = geometry::FitWidth(w, maximum[0], alignmentMode_, source != 0);
  double maximumHeight = maximum[1];
  // These feeders may take paper longer than the ordinary maximum area, so the scanner's own
  // length limit replaces it when it is known and above 0.
  bool plainFeeder = block_.documentTypeId == 0 &&
                     (source == kSourceIdFeeder || source == kSourceIdFeederFront ||
                      source == kSourceIdFeederDuplex) &&
                     !inf->IsFeederSource(current_);
  if (plainFeeder) {
    double inches[2] = {};
    double millimetres[2] = {};
    if (GetMaximumDocumentLength(inches, millimetres) && inches[1] > 0) maximumHeight = inches[1];
  }
  // With a limit of 11.7 inches a 14 inch page is cut to 11.7; if the scanner reports a longer
  // limit of 17, it keeps its 14.
  double height = geometry::FitHeight(h, maximumHeight);
  // The block is packed: its doubles are written by value, never through references.
  const bool turned = documentSize_.location == kLocationAcross;
  // A page lying across exchanges the axes: 8.5 by 11 inches gives an area of 0, 0, 11, 8.5, and
  // the alignment shift moves from the horizontal to the vertical edges.
  block_.area[0] = turned ? 0 : span.left;
  block_.area[1] = turned ? span.left : 0;
  block_.area[2] = turned ? height : span.right;
  block_.area[3] = turned ? span.right : height;
  return true;
}

// Finds how far the page sits from the scanner's left edge; y stays 0. On an 8.5 inch scanner a 5
// inch page gets 1.75 when centred and 3.5 when right-aligned.
void CDocumentDlg::ComputeAlignmentOffset(double* x, double* y) {
  *x = 0;
  *y = 0;
  CScanInf* inf = ScanInf();
  if (!inf) return;
  if (alignmentMode_ != geometry::kAlignCentre && alignmentMode_ != geometry::kAlignRight) return;
  uint32_t source = block_.documentSourceId;
  const double* area = inf->GetMaxScanArea(block_.documentTypeId, source, block_.filmTypeId);
  if (!area) return;
  double maximum = IsOfficeFeeder(source) ? kOfficeFeederWidth : area[0];
  double w = Decimal(documentSize_.location == kLocationAcross ? documentSize_.heightInch
                                                               : documentSize_.widthInch);
  // Without a fixed width, a final scan with a preview takes the width of the previewed image
  // instead.
  if (documentSize_.sizeId == kAutomaticSizeId || documentSize_.sizeId == kNoFixedSizeId || w < 0) {
    CMarqCtl* frame = GetCurrentFrame();
    if (HasPreviewWindow() && transferState_ == 0 && frame) w = frame->ImageRecord.OriginalSizeX;
  }
  // A width that is still negative gives an offset on the office feeders alone: half of what the
  // scanner is wider than their page. At 12 inches that is (12 - 8.27) / 2 = 1.865.
  if (w >= 0) {
    *x = geometry::AlignmentOffset(w, maximum, alignmentMode_);
    // The maximum size covers the full width, which leaves nothing to shift.
    if (SameText(documentSize_.name, IDS_SOURCE_SIZE_MAXIMUM, 64) && !IsOfficeFeeder(source))
      *x = 0;
  } else if (IsOfficeFeeder(source) && area[0] > kOfficeFeederWidth) {
    *x = (area[0] - kOfficeFeederWidth) * 0.5;
  }
}

// True with a zero offset means that centring does not apply. False is kept for a missing offset
// array or an unknown scan area.
bool CDocumentDlg::GetCenteringOffset(double offset[2]) {
  if (!offset) return false;
  offset[0] = 0;
  offset[1] = 0;
  CScanInf* inf = ScanInf();
  if (!inf || DocumentTypeId() != 0 || SourceId() != kSourceIdFlatbed || centeringWanted_ != 1)
    return true;
  const double* area = inf->GetMaxScanArea(0, kSourceIdFlatbed, 0);
  if (!area) return false;
  double width = Decimal(documentSize_.location == kLocationAcross ? documentSize_.heightInch
                                                                   : documentSize_.widthInch);
  // Sizes without a fixed width cannot be centred, and a page wider than the glass gets 0 instead
  // of a negative offset.
  if (width > 0 && documentSize_.sizeId != kAutomaticSizeId &&
      documentSize_.sizeId != kNoFixedSizeId)
    offset[0] = std::max((area[0] - width) * 0.5, 0.0);
  return true;
}

// Without scan information the caller's value stays unchanged, so it should be set before the
// call.
void CDocumentDlg::GetRotation(int32_t* degrees) {
  if (!degrees) return;
  CScanInf* inf = ScanInf();
  if (!inf) return;
  int32_t turn = inf->GetRotationCapability(DocumentTypeId(), SourceId()) ? 270 : 90;
  bool turnedEntry = (documentSize_.displayFlags & 1) != 0;
  bool across = documentSize_.location == kLocationAcross;
  // The extra turn is due under the same condition as the rotation flag in SetFixedPageSize. A
  // rotation of 180 with a turn of 270 makes 450, which is brought back to 90.
  int32_t add = turnedEntry != across ? turn : 0;
  *degrees = ((current_.rotation + add) % 360 + 360) % 360;
}

uint32_t CDocumentDlg::GetOrientationFlag(uint32_t a, uint32_t b, const uint32_t* value) {
  (void)a;
  (void)b;
  const SourceSizeEntry* size = sourcePage_ ? sourcePage_->SelectedSize() : nullptr;
  if (!size) return 0;
  return CMainDlg::GetOrientationFlag(size->displayFlags & 1,
                                      static_cast<uint32_t>(documentSize_.location), value);
}

bool CDocumentDlg::QuerySizeOption() {
  const SourceSizeEntry* size = sourcePage_ ? sourcePage_->SelectedSize() : nullptr;
  return size && (size->displayFlags & 4) == 0;
}

bool CDocumentDlg::CheckLongPaper() {
  // Cleared first, so that every early return below leaves the paper marked as not long.
  longPaper_ = 0;
  CScanInf* inf = ScanInf();
  uint32_t source = SourceId();
  if (!inf || DocumentTypeId() != 0) return false;
  if (source != kSourceIdFeeder && source != kSourceIdFeederFront &&
      source != kSourceIdFeederDuplex && source != kSourceIdAutomatic)
    return false;
  const SourceSizeEntry* size = sourcePage_ ? sourcePage_->SelectedSize() : nullptr;
  if (!size) return false;
  uint32_t film = static_cast<int32_t>(current_.filmType) < inf->filmTypeList.count
                      ? inf->filmTypeList.items[current_.filmType].id
                      : 0;
  const double* area = inf->GetMaxScanArea(0, source, film);
  if (!area) return false;
  // The tolerance absorbs rounding in the size texts: against a maximum of 11.7 inches, 11.704 is
  // not long paper but 14 is.
  longPaper_ = Decimal(size->heightInch) > area[1] + kInchTolerance ? 1 : 0;
  return longPaper_ != 0;
}

void CDocumentDlg::UpdatePreviewButton() {
  // Long paper switches the preview button off, so such a page can be scanned only without a
  // pre-scan.
  if (window_) EnableWindow(GetDlgItem(window_, IDC_OFFICE_PREVIEW), !CheckLongPaper());
}

namespace {
/// Reads two lengths in the unit of the size queries, which is put back afterwards.
bool ReadScannerLengths(bool (IIF::*first)(uint32_t, void*), bool (IIF::*second)(uint32_t, void*),
                        double inches[2], double millimetres[2]) {
  // All four results start at 0, and a null query leaves its slot that way.
  inches[0] = inches[1] = millimetres[0] = millimetres[1] = 0;
  if (!g_ScannerIF) return false;
  uint32_t unit = 0;
  if (!g_ScannerIF->Capability121(kIifReadMore, &unit)) return false;
  bool ok = true;
  // The same queries run once per unit. Centimetres are multiplied by 10 to give millimetres, so
  // 5.08 becomes 50.8.
  for (uint32_t wanted : {kUnitInches, kUnitCentimetres}) {
    uint32_t set = wanted;
    if (!g_ScannerIF->Capability121(kIifSet, &set)) {
      // A refused unit makes the whole result false, but the loop goes on to its end so that the
      // scanner's unit is still put back below.
      ok = false;
      continue;
    }
    double values[2] = {0, 0};
    if (first) (g_ScannerIF->*first)(kIifList, &values[0]);
    if (second) (g_ScannerIF->*second)(kIifList, &values[1]);
    double* out = wanted == kUnitInches ? inches : millimetres;
    double factor = wanted == kUnitInches ? 1.0 : 10.0;
    if (first) out[0] = values[0] * factor;
    if (second) out[1] = values[1] * factor;
  }
  g_ScannerIF->Capability121(kIifSet, &unit);
  return ok;
}
}  // namespace

bool CDocumentDlg::GetMinimumDocumentSize(double inches[2], double millimetres[2]) {
  return ReadScannerLengths(&IIF::Capability120, &IIF::Capability119, inches, millimetres);
}

bool CDocumentDlg::GetMaximumDocumentLength(double inches[2], double millimetres[2]) {
  // Only the length is asked for, so the results stand at index 1 and index 0 stays 0.
  return ReadScannerLengths(nullptr, &IIF::Capability158, inches, millimetres);
}

bool CDocumentDlg::IsSizeAtLeast(const SourceSizeEntry& size, uint32_t unit, const double* inches,
                                 const double* millimetres, bool turned) {
  // An entry without a location, or a missing minimum, counts as large enough.
  if (size.location == kLocationNone || !inches || !millimetres) return true;
  double minimum[2] = {};
  bool metric = unit == 1;
  const double* pair = metric ? millimetres : inches;
  // For a turned page the minimum is exchanged, not the page: a minimum of 2 by 5 inches is
  // compared as 5 by 2.
  minimum[0] = turned ? pair[1] : pair[0];
  minimum[1] = turned ? pair[0] : pair[1];
  double width = Decimal(metric ? size.widthMm : size.widthInch);
  double height = Decimal(metric ? size.heightMm : size.heightInch);
  return geometry::ReachesMinimum(width, height, minimum,
                                  metric ? kMillimetreTolerance : kInchTolerance);
}

// Searches from the end of the list. The answer 0 can mean the first entry or that no entry is
// usable, so the caller cannot tell the two apart.
int CDocumentDlg::FindLastUsableSize(int count, const SourceSizeEntry* list) {
  if (!list) return 0;
  for (int i = count - 1; i >= 0; --i) {
    if (list[i].enabled && list[i].location != kLocationNone) return i;
  }
  return 0;
}

// Asks the user to check the feeder lever before the scan. True means go on, which is also the
// answer when no question is needed. It reads transferState_ and the block, so both must be set
// first.
bool CDocumentDlg::CheckFeederLever() {
  CScanInf* inf = ScanInf();
  if (!inf || inf->capability164Flag == 0) return true;
  uint32_t source = block_.documentSourceId;
  bool plainFeeder = source == kSourceIdFeeder || source == kSourceIdFeederFront ||
                     source == kSourceIdFeederDuplex;
  bool card = IsCardSize(documentSize_.sizeId);
  // The question is due in two cases: a card from a plain feeder while capability167Value is 0, or
  // a pre-scan from a source other than the office duplex feeder while that value is set.
  bool needed = (plainFeeder && card && block_.capability167Value == 0) ||
                (transferState_ == 1 && source != kSourceIdFeederOfficeDuplex &&
                 block_.capability167Value != 0);
  if (!needed || !g_Settings || !g_Settings->NeedsFeederLeverAlert()) return true;
  uint8_t lever = 1;
  // A scanner that cannot report its lever is treated as if it answered 1, so the user is asked.
  if (!g_ScannerIF || !g_ScannerIF->Capability170(kIifList, &lever)) lever = 1;
  if (lever == 0) return true;
  CAlertDlg alert(parent_, IDS_ALERT_FEEDER_LEVER, IDS_ALERT_DONT_SHOW_AGAIN, kWarningIcon);
  INT_PTR answer = alert.DoModal();
  // These answers mean that the alert could not be shown. The scan is then refused, since the user
  // has not confirmed anything.
  if (answer == -1 || answer == 0) {
    ShowMessageBox(IDS_ERROR_NO_MEMORY, 0, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return answer == IDOK;
}
