// Full-auto mode's analysis step: the pre-scan, its image, the detection of the areas and the
// minimum time the step is shown.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "dialogs/error_box.h"
#include "imaging/detection/dtr.h"
#include "modes/fullauto/fullauto_dlg.h"
#include "modes/fullauto/fullauto_steps.h"
#include "platform/guard.h"
#include "platform/scope_exit.h"
#include "scanning/progress.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "vkres/fullauto_ids.h"

namespace {

constexpr UINT kTimerPeriod = 100;
// At 100 ms a step, reaching this value takes ten seconds, which is the minimum Analyze keeps.
constexpr int32_t kFinished = 100;
constexpr DWORD kTicksPerStep = 100;    // the bar moves one step per 100 ms of the clock
constexpr int kDividerBelowStatus = 5;  // the divider's distance below the status text

/// The analysis step the pre-scan's events go to.
CFullAutoAnalyz* g_FullAutoAnalyz = nullptr;

bool IsDocumentKindRefused(uint16_t kind) { return kind == 3 || kind == 5; }

}  // namespace

CFullAutoAnalyz::CFullAutoAnalyz(HWND parent, CFullAutoDlg* owner, CDTR* detector,
                                 CProgress* progress)
    : CBaseDlg(parent), owner_(owner), detector_(detector), progress_(progress) {}

CFullAutoAnalyz::~CFullAutoAnalyz() {
  // Cleared just when it still points here, so destroying one step does not cut off another that
  // has registered since.
  if (g_FullAutoAnalyz == this) g_FullAutoAnalyz = nullptr;
}

bool CFullAutoAnalyz::Create() {
  // Registered before any scan can start, because ScanCallback has no other way to find the
  // object.
  g_FullAutoAnalyz = this;
  rescanNeeded_ = 0;
  if (!CreateModeless("UI_AUTO_ANALYZ", &CFullAutoAnalyz::DlgProc)) return false;
  ClearEndCode();
  return true;
}

BOOL CFullAutoAnalyz::OnInitDialog() {
  statusReplaced_ = false;
  timed_ = 0;
  HWND bar = GetDlgItem(Window(), IDC_AUTO_ANALYSIS_BAR);
  SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SendMessageA(bar, PBM_SETPOS, 0, 0);
  step_paint::ShowStatus(Window(), IDC_AUTO_ANALYSIS_STATUS, IDS_AUTO_ANALYSING);
  if (owner_->IsSheetFed())
    step_paint::ShowPageText(Window(), IDC_AUTO_ANALYSIS_PAGE, owner_->GetPageCount());
  if (progress_) progress_->Start(Window());
  step_paint::PlaceStep(Window(), owner_->Window());
  UpdateWindow(owner_->Window());
  return TRUE;
}

void CFullAutoAnalyz::Show(BOOL show) {
  // The owner's controls are switched before this window appears.
  if (show) owner_->ShowStepControls(kAutoAnalysing);
  CBaseDlg::Show(show);
}

void CFullAutoAnalyz::SetBar(int position) {
  SendDlgItemMessageA(Window(), IDC_AUTO_ANALYSIS_BAR, PBM_SETPOS, position, 0);
}

// Prepares the scan block, begins the feed for sheet-fed units and starts the scan. True means the
// scan has started; the image arrives later through ScanCallback.
bool CFullAutoAnalyz::StartPreview() {
  SetBar(0);
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  // Puts the cursor back on each return path, including the refused start.
  ScopeExit restore([previous] { SetCursor(previous); });
  bool prepared = detector_->PrepareScanBlock();
  // A feed the scanner refuses is told as a refused start is, or Start would seem to do nothing.
  bool fed = prepared;
  if (prepared && owner_->IsSheetFed()) {
    uint8_t on = 1;
    fed = g_ScannerIF && g_ScannerIF->BeginDocumentFeed(kIifSet, &on);
  }
  if (fed && g_ScannerIF &&
      g_ScannerIF->StartScan(Window(), &GuardedCallback<&CFullAutoAnalyz::ScanCallback>::Call)) {
    // Taken after a successful start; OnTimer measures the minimum time of the step from this
    // moment.
    startTick_ = g_FullAutoTickCount();
    return true;
  }
  // A feed that was begun for this pre-scan ends with it.
  if (fed) owner_->EndDocumentFeed();
  if (g_ScanInf) {
    g_ScanInf->SetLastError(0);
    ShowError(Window(), g_ScanInf->GetLastErrorCode());
  }
  return false;
}

// Freeing the image makes a following Analyze find the preview empty and fail without a message,
// so the user is not told twice.
void CFullAutoAnalyz::AbortImage() {
  g_FullAutoPreview.Free();
  SetPendingCode(kRequestStepDone);
  owner_->SetTransferActive(0);
}

uint8_t WINAPI CFullAutoAnalyz::ScanCallback(uint32_t event, void* first, void* second) {
  CFullAutoAnalyz* self = g_FullAutoAnalyz;
  // Without a step, the two end events are still acknowledged with 1, while the others get 0.
  if (!self) return event == kScanImageEnd || event == kScanEnd ? 1 : 0;
  PrescanImage::Outcome outcome;
  uint8_t answer = g_FullAutoPreview.OnScanEvent(event, first, second, &outcome);
  switch (outcome) {
    case PrescanImage::Outcome::kNoMemory:
      ShowError(self->Window(), kErrorGeneral);
      self->AbortImage();
      break;
    case PrescanImage::Outcome::kAborted:
      self->AbortImage();
      break;
    case PrescanImage::Outcome::kEnded:
      // A complete image asks for the next step, whereas kScanEnded below just marks the transfer
      // as over.
      self->SetPendingCode(kRequestStepDone);
      self->owner_->SetTransferActive(0);
      break;
    case PrescanImage::Outcome::kScanEnded:
      self->owner_->SetTransferActive(0);
      break;
    case PrescanImage::Outcome::kNone:
      if (event == kScanImageHeader) {
        self->progressValue_ = 0;
        UpdateWindow(self->Window());
        self->timed_ = 1;
      }
      break;
  }
  return answer;
}

// Fills the bar, stops the timer and marks the step done. The result is false in each case so that
// Analyze can return it directly; kErrorNone means failing without a message.
bool CFullAutoAnalyz::Fail(ErrorCode shown, bool stopProgress) {
  if (stopProgress && progress_) progress_->Stop();
  KillTimer(Window(), kAnalysisTimer);
  SetBar(kFinished);
  if (shown != kErrorNone) ShowError(Window(), shown);
  SetPendingCode(kRequestStepDone);
  return false;
}

bool CFullAutoAnalyz::Analyze() {
  rescanNeeded_ = 0;
  if (g_FullAutoPreview.Empty()) return Fail(kErrorNone, true);
  // The rows are flipped before Info() is read, so both source and area detection see the flipped
  // image.
  if (ErrorCode flipped = CDTR::FlipDibRows(g_FullAutoPreview.Handle()); flipped != kErrorNone)
    return Fail(flipped, false);
  timed_ = 1;
  const ImageInfo54* image = g_FullAutoPreview.Info();
  // Passed once per source. After a repeated pre-scan the source is known, so this block is
  // skipped, rescanNeeded_ stays 0 and the areas are detected instead of scanning again.
  if (detector_->GetSource() == kDetectionSourceUnknown) {
    if (ErrorCode status = detector_->DetectSource(image); status != kErrorNone)
      return Fail(status, true);
    // Only the pass that found the source repeats the pre-scan, at the film resolution.
    if (detector_->GetSource() != kDetectionSourceUnknown &&
        detector_->GetSource() != kDetectionSourceReflective)
      rescanNeeded_ = 1;
  }
  if (!rescanNeeded_) {
    ErrorCode status = detector_->Detect(image, -1, detectResult_, 0, 0, 0, 1, 0xFFFFFFFF);
    if (status == kErrorNone && IsDocumentKindRefused(detector_->GetDocumentKind()))
      status = kErrorDetectionAlertLast;
    // Put back before the status is examined, so a failed detection does not carry the old value
    // into the next one.
    detectResult_ = 0xFFFF;
    // kErrorAreaRefused does not end the step; it goes on to the wait as a success does.
    if (status != kErrorNone && status != kErrorAreaRefused) return Fail(status, true);
  }

  // The step lasts at least ten seconds from the start of the pre-scan.
  timed_ = 0;
  OnTimer();
  SetTimer(Window(), kAnalysisTimer, kTimerPeriod, nullptr);
  timed_ = 1;
  while (progressValue_ < kFinished) {
    // Messages must be pumped, since WM_TIMER is what raises progressValue_ and ends the loop.
    // With nothing queued it sleeps for at most 10 ms.
    if (!step_paint::PumpOne()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    if (cancelRequested_ == 1) {
      if (progress_) progress_->Stop();
      KillTimer(Window(), kAnalysisTimer);
      // A cancelled step must not leave a request for another pre-scan to PreTranslateMessage.
      rescanNeeded_ = 0;
      SetPendingCode(kRequestClose);
      return false;
    }
  }
  KillTimer(Window(), kAnalysisTimer);
  // Uses up the request that ScanCallback left at the end of the image; any other pending request
  // stays.
  if (PendingCode() == kRequestStepDone) SetPendingCode(kRequestNone);
  return true;
}

void CFullAutoAnalyz::OnTimer() {
  int position =
      static_cast<int>(SendDlgItemMessageA(Window(), IDC_AUTO_ANALYSIS_BAR, PBM_GETPOS, 0, 0));
  if (!timed_) {
    progressValue_ = position;
    return;
  }
  // 4500 ms after the start gives 45.
  progressValue_ = static_cast<int32_t>((g_FullAutoTickCount() - startTick_) / kTicksPerStep);
  // The bar moves forward only, so it stays where scanner progress left it until the clock catches
  // up. The value may pass 100 and is capped for the bar.
  if (progressValue_ > position) SetBar(std::min(progressValue_, kFinished));
}

void CFullAutoAnalyz::PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code) {
  CBaseDlg::PreTranslateMessage(message, handled, code);
  if (rescanNeeded_ != 1) return;
  // Cleared before the start, so messages handled during StartPreview do not begin a second
  // pre-scan.
  rescanNeeded_ = 0;
  if (!StartPreview()) owner_->EnterWait(true);
}

void CFullAutoAnalyz::GetTransferStatus(TransferStatus* status) {
  // Asking for the status also drops an earlier cancel, which would otherwise end the wait in
  // Analyze.
  cancelRequested_ = 0;
  *status = TransferStatus{};
  status->preview = 1;
}

bool CFullAutoAnalyz::Transfer() { return g_ScannerIF && g_ScannerIF->Transfer(); }

void CFullAutoAnalyz::OnProgress(UINT message, WPARAM value) {
  HWND owner = owner_->Window();
  switch (message) {
    case kProgressValueMessage:
      // A progress value of zero brings back the analysing text if a scanner status had replaced
      // it.
      if (value == 0 && statusReplaced_) {
        step_paint::ShowStatus(Window(), IDC_AUTO_ANALYSIS_STATUS, IDS_AUTO_ANALYSING);
        statusReplaced_ = false;
      }
      // Scanner progress fills nine tenths of the bar: 50 becomes 45 and 100 becomes 90. The rest
      // is left to the clock in OnTimer.
      SetBar(static_cast<int>(static_cast<double>(value) * 0.9));
      step_paint::FollowProgress(owner);
      break;
    case kProgressStatusA:
    case kProgressStatusB:
      step_paint::ShowScannerStatus(Window(), owner, IDC_AUTO_ANALYSIS_STATUS, message,
                                    &statusReplaced_);
      break;
    default:
      break;
  }
}

void CFullAutoAnalyz::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Window(), &paint);
  RECT client{};
  GetClientRect(Window(), &client);
  // Drawn first because it returns the position at which the analysis bitmap goes.
  POINT picture = step_paint::DrawScannerPicture(dc, client);
  step_paint::DrawBitmapAt(dc, IDB_AUTO_ANALYSIS, picture.x, picture.y);
  const RECT status = step_paint::ControlRect(Window(), IDC_AUTO_ANALYSIS_STATUS);
  step_paint::DrawDividerAcross(dc, client, status.bottom + kDividerBelowStatus);
  EndPaint(Window(), &paint);
}

INT_PTR CALLBACK CFullAutoAnalyz::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CFullAutoAnalyz>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_PAINT:
      self->Paint();
      return TRUE;
    case WM_TIMER:
      // Other timers are ignored but still reported as handled.
      if (wParam == kAnalysisTimer) self->OnTimer();
      return TRUE;
    case kProgressValueMessage:
    case kProgressStatusA:
    case kProgressStatusB:
      self->OnProgress(message, wParam);
      return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // For these messages a dialog procedure returns the brush itself instead of TRUE.
      return step_paint::WhiteFace(wParam);
    default:
      return FALSE;
  }
}
