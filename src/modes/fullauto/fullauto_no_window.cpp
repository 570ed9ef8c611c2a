// Full-auto mode without any window: pre-scan, detection and one host transfer per area.
#include "modes/fullauto/fullauto_no_window.h"

#include <cstring>

#include "dialogs/error_box.h"
#include "imaging/detection/dtr.h"
#include "modes/fullauto/fullauto_dlg.h"
#include "platform/guard.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"

namespace {
/// The run the pre-scan's events go to.
CFullAutoUIRess* g_FullAutoUIRess = nullptr;

// Does nothing when no scanner record exists, so callers can use it on failure paths without
// testing g_ScanInf first.
void ShowScannerError(HWND owner) {
  if (!g_ScanInf) return;
  g_ScanInf->SetLastError(0);
  ShowError(owner, g_ScanInf->GetLastErrorCode());
}
}  // namespace

// Only stores the two borrowed pointers. The run is hooked up to scan events in Start, so the
// order is Start, StartPreview, then one EndTransfer per finished scan.
CFullAutoUIRess::CFullAutoUIRess(HWND parent, CDTR* detector)
    : parentWindow_(parent), detector_(detector) {}

CFullAutoUIRess::~CFullAutoUIRess() {
  // Unhooks only itself, so deleting an old run leaves a newer run that has already registered in
  // Start untouched.
  if (g_FullAutoUIRess == this) g_FullAutoUIRess = nullptr;
}

void CFullAutoUIRess::DeleteThis() { delete this; }

bool CFullAutoUIRess::Start() {
  if (g_Settings) g_Settings->GetFullAutoSettings(&settings_);
  // Neither a host's fixed resolution nor the sheet-feeding rule applies without a window.
  DetectionChoice choice = ChooseDetection(settings_, false, false, 0, DustRemovalOffered());
  detector_->SetSource(choice.source, choice.filmResolution, choice.reflectiveResolution,
                       choice.scanOption);
  // ScanCallback is static and gets no context argument, so it finds the run through this pointer.
  // It has to be set before StartPreview starts a scan.
  g_FullAutoUIRess = this;
  detectResult_ = 0xFFFF;
  previewPhase_ = 1;
  pendingCode_ = 0;
  return true;
}

// Runs one pre-scan. EndTransfer calls it a second time when the detected source is not
// reflective.
bool CFullAutoUIRess::StartPreview() {
  if (!detector_->PrepareScanBlock()) {
    if (g_ScanInf) ShowError(parentWindow_, g_ScanInf->GetLastErrorCode());
    return false;
  }
  if (!g_ScannerIF || !g_ScannerIF->StartScan(
                          parentWindow_, &GuardedCallback<&CFullAutoUIRess::ScanCallback>::Call)) {
    ShowScannerError(parentWindow_);
    return false;
  }
  return true;
}

// Leaves an empty image together with the step-done code. EndTransfer sees the empty image and
// ends the run.
void CFullAutoUIRess::AbortImage() {
  image_.Free();
  pendingCode_ = kRequestStepDone;
}

uint8_t WINAPI CFullAutoUIRess::ScanCallback(uint32_t event, void* first, void* second) {
  CFullAutoUIRess* self = g_FullAutoUIRess;
  // Without a registered run, only the two end events are answered with 1.
  if (!self) return event == kScanImageEnd || event == kScanEnd ? 1 : 0;
  PrescanImage::Outcome outcome;
  uint8_t answer = self->image_.OnScanEvent(event, first, second, &outcome);
  if (outcome == PrescanImage::Outcome::kNoMemory) ShowError(self->parentWindow_, kErrorGeneral);
  if (outcome == PrescanImage::Outcome::kNoMemory || outcome == PrescanImage::Outcome::kAborted)
    self->AbortImage();
  if (outcome == PrescanImage::Outcome::kEnded) self->pendingCode_ = kRequestStepDone;
  return answer;
}

// During the pre-scan only the preview flag is set. After that the index counts from zero: the
// third of five areas reports index 2 and count 5.
void CFullAutoUIRess::GetTransferStatus(TransferStatus* status) {
  if (!status) return;
  *status = TransferStatus{};
  if (previewPhase_) {
    status->preview = 1;
    return;
  }
  status->multiple = 1;
  status->index = static_cast<uint32_t>(areaIndex_);
  status->count = static_cast<uint32_t>(areaCount_);
}

bool CFullAutoUIRess::Transfer() {
  if (!previewPhase_) return true;  // the host takes the area's image itself
  return g_ScannerIF && g_ScannerIF->Transfer();
}

bool CFullAutoUIRess::ScanArea() {
  // The detector gets the image by handle, so the lock is released for its ScanArea call. It is
  // taken again before the result is tested, which keeps the image locked when an area is refused
  // too.
  image_.Unlock();
  detectResult_ = 0xFFFF;
  if (DetectedArea* area = detector_->GetArea(areaIndex_); area && !KeepsScanOption(area->key))
    detector_->SetScanOption(0);
  detector_->SetAutoRotate(settings_.autoRotateChecked);
  if (!g_ScannerIF) return false;
  // Sent once, before the first area, and stopped at the first refusal. Three areas give the pairs
  // (3,3) and (3,2), and a single area sends nothing.
  if (areaIndex_ == 0 && areaCount_ >= 2) {
    for (int32_t i = areaCount_; i >= 2; --i) {
      uint16_t pair[2] = {static_cast<uint16_t>(areaCount_), static_cast<uint16_t>(i)};
      uint32_t value = 0;
      std::memcpy(&value, pair, sizeof value);
      if (!g_ScannerIF->Capability89(kIifSet, &value)) break;
    }
  }
  // No colour restoration in this run.
  bool prepared = detector_->ScanArea(parentWindow_, image_.Handle(), areaIndex_, 0);
  image_.Lock();
  if (!prepared) return false;
  if (!g_ScannerIF->StartScan(parentWindow_, nullptr)) {
    ShowScannerError(parentWindow_);
    return false;
  }
  return true;
}

// Moves the run on after each finished scan. After a pre-scan it flips the image, settles the
// source, detects the areas and scans the first; after an area scan it goes to the next. With two
// areas the index goes from 0 to 1 and scans, then to 2 and returns false.
bool CFullAutoUIRess::EndTransfer() {
  if (pendingCode_ == kRequestStepDone) pendingCode_ = 0;
  char name[64] = {};
  if (!previewPhase_) {
    ++areaIndex_;
    if (areaIndex_ >= areaCount_) return false;
    detector_->GetAreaTypeText(static_cast<uint32_t>(areaIndex_), name, &areaValue_);
    // A scan that cannot start ends the run, or the host would wait for it for ever.
    return ScanArea();
  }
  if (image_.Empty()) return false;
  if (ErrorCode flipped = CDTR::FlipDibRows(image_.Handle()); flipped != kErrorNone) {
    ShowError(parentWindow_, flipped);
    return false;
  }
  if (detector_->GetSource() == kDetectionSourceUnknown) {
    if (ErrorCode status = detector_->DetectSource(image_.Info()); status != kErrorNone) {
      ShowError(parentWindow_, status);
      return false;
    }
    // previewPhase_ is still 1 here, so the next EndTransfer comes back through this path with the
    // new image.
    if (detector_->GetSource() != kDetectionSourceReflective) return StartPreview();
  }
  ErrorCode status = detector_->Detect(image_.Info(), -1, detectResult_, 0, 0, 0, 1, 0xFFFFFFFF);
  uint16_t kind = detector_->GetDocumentKind();
  // A refused area still lets the run go on with the areas found. Kinds 3 and 5 stop it although
  // the status is kErrorNone, which is why the error box below needs a code of its own for them.
  if ((status == kErrorNone && kind != 3 && kind != 5) || status == kErrorAreaRefused) {
    areaCount_ = detector_->GetAreaCount();
    areaIndex_ = 0;
    previewPhase_ = 0;
    detector_->GetAreaTypeText(0, name, &areaValue_);
    return ScanArea();
  }
  ShowError(parentWindow_, status == kErrorNone ? kErrorDetectionAlertLast : status);
  return false;
}

// Hands the pending code over once and then clears it.
void CFullAutoUIRess::PreTranslateMessage(MSG*, uint16_t*, uint16_t* code) {
  if (pendingCode_ == 0) return;
  if (code) *code = static_cast<uint16_t>(pendingCode_);
  pendingCode_ = 0;
}
