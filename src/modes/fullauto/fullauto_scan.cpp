// Full-auto mode's scan step: one scan per detected area, each to the host or to files.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/error_box.h"
#include "imaging/detection/dtr.h"
#include "modes/fullauto/fullauto_dlg.h"
#include "modes/fullauto/fullauto_steps.h"
#include "output/format_mgr.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "platform/scope_exit.h"
#include "scanning/progress.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "util/globals.h"
#include "vkres/fullauto_ids.h"

namespace {

// Together with the box below, a picture of this size fits whichever way it lies: 100 pixels leave
// 35 free across and 2 free down.
constexpr int kAreaPictureSide = 100;  // pixels of the area picture's longer side
constexpr int kAreaBoxWidth = 135;
constexpr int kAreaBoxHeight = 102;

/// Tells the scanner how many areas come: (count, i) for i from count down to 2.
void AnnounceAreas(int32_t count) {
  if (!g_ScannerIF || count < 2) return;
  for (int32_t i = count; i >= 2; --i) {
    // The two halves travel as one 32-bit value. On Windows the count lands in the low word, so
    // count 3 with i 2 is sent as 0x00020003.
    uint16_t pair[2] = {static_cast<uint16_t>(count), static_cast<uint16_t>(i)};
    uint32_t value = 0;
    std::memcpy(&value, pair, sizeof value);
    if (!g_ScannerIF->Capability89(kIifSet, &value)) break;
  }
}

}  // namespace

// The owner, the detector and the progress object are borrowed and must outlive the step. The
// progress pointer may be null, which OnInitDialog allows for.
CFullAutoScan::CFullAutoScan(HWND parent, CFullAutoDlg* owner, CDTR* detector, CProgress* progress)
    : CBaseDlg(parent), owner_(owner), detector_(detector), progress_(progress) {}

// The members are set before the window is made, because creating it runs OnInitDialog, which
// already reads the area count to choose the counter's form.
bool CFullAutoScan::Create() {
  areaCount_ = detector_->GetAreaCount();
  areaIndex_ = 0;
  scanPending_ = 0;
  cancelRequested_ = 0;
  areaValue_ = 0;
  if (!CreateModeless("UI_AUTO_SCAN", &CFullAutoScan::DlgProc)) return false;
  ClearEndCode();
  return true;
}

// Fails when the detector has no text for the current area. OnInitDialog gives up then, while
// Advance goes on and leaves the previous name in place.
bool CFullAutoScan::ShowAreaKind() {
  char name[64] = {};
  if (!detector_->GetAreaTypeText(static_cast<uint32_t>(areaIndex_), name, &areaValue_))
    return false;
  SetDlgItemTextA(Window(), IDC_AUTO_SCAN_KIND, name);
  return true;
}

// Looks at the type of the first area, not the current one, so the counter does not come and go
// between areas.
bool CFullAutoScan::ShowsCounter() {
  if (owner_->IsSheetFed() || areaCount_ < 2) return false;
  const DocumentTypeEntry* entry = detector_->GetAreaTypeEntry(0);
  return entry && entry->multiArea == 1;
}

// The index counts from zero and the display from one: index 1 of three areas shows as "2/3".
void CFullAutoScan::ShowCounter() {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(areaIndex_ + 1),
                static_cast<int>(areaCount_));
  SetDlgItemTextA(Window(), IDC_AUTO_SCAN_COUNTER, text);
  ShowWindow(GetDlgItem(Window(), IDC_AUTO_SCAN_COUNTER), SW_SHOW);
}

BOOL CFullAutoScan::OnInitDialog() {
  statusReplaced_ = false;
  areaIndex_ = 0;
  HWND window = Window();
  SendDlgItemMessageA(window, IDC_AUTO_SCAN_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SendDlgItemMessageA(window, IDC_AUTO_SCAN_BAR, PBM_SETPOS, 0, 0);
  step_paint::ShowStatus(window, IDC_AUTO_SCAN_STATUS, IDS_AUTO_SCANNING);
  if (!ShowAreaKind()) return FALSE;
  HWND label = GetDlgItem(window, IDC_AUTO_SCAN_COUNTER_LABEL);
  HWND icon = GetDlgItem(window, IDC_AUTO_SCAN_COUNTER_ICON);
  // The counter field has three uses: the page number for a sheet feeder, nothing for a single
  // area or a kind without a counter, and otherwise the position among the areas.
  if (owner_->IsSheetFed()) {
    step_paint::ShowPageText(window, IDC_AUTO_SCAN_COUNTER, owner_->GetPageCount());
    ShowWindow(label, SW_HIDE);
    ShowWindow(icon, SW_HIDE);
  } else if (!ShowsCounter()) {
    SetDlgItemTextA(window, IDC_AUTO_SCAN_COUNTER, "");
    ShowWindow(label, SW_HIDE);
    ShowWindow(icon, SW_HIDE);
  } else {
    ShowWindow(label, SW_SHOW);
    ShowWindow(icon, SW_SHOW);
    step_paint::ShowStatus(window, IDC_AUTO_SCAN_COUNTER_LABEL, IDS_AUTO_COUNTER_LABEL);
    SetWindowPos(icon, nullptr, 0, 0, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowCounter();
  }
  // Comes after the cases above because the last of them shows the label and icon. Only these two
  // are hidden; the counter's text stays.
  if (owner_->IsStandAlone()) {
    ShowWindow(label, SW_HIDE);
    ShowWindow(icon, SW_HIDE);
  }
  if (progress_) {
    // Stopped first because it may still be running for the step before. Started again with this
    // window, whose DlgProc passes the progress messages to OnProgress.
    progress_->Stop();
    progress_->Start(window);
  }
  step_paint::PlaceStep(window, owner_->Window());
  UpdateWindow(owner_->Window());
  return TRUE;
}

void CFullAutoScan::Show(BOOL show) {
  // The header and buttons change before the step itself appears, so they already match it.
  if (show) owner_->ShowStepControls(kAutoScanning);
  CBaseDlg::Show(show);
}

// Prepares the current area and starts its scan; it neither waits for the end nor moves the index,
// which is left to Advance. False means that no scan is running, and PreTranslateMessage turns
// that into a request to close.
bool CFullAutoScan::ScanNextArea() {
  HWND window = Window();
  SendDlgItemMessageA(window, IDC_AUTO_SCAN_BAR, PBM_SETPOS, 0, 0);
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  // Puts the old cursor back on every return below, early ones included.
  ScopeExit restore([previous] { SetCursor(previous); });
  // The pre-scan is passed on by handle, so its lock is released until the detector has finished
  // with it. The matching Lock comes before the result is tested, so a failed area leaves the
  // image locked as well.
  g_FullAutoPreview.Unlock();

  const FullAutoSettings& settings = owner_->GetSettings();
  if (DetectedArea* area = detector_->GetArea(areaIndex_); area && !KeepsScanOption(area->key))
    detector_->SetScanOption(0);
  detector_->SetAutoRotate(settings.autoRotateChecked);
  // The announcement covers the whole run, so it is made only before the first area.
  if (areaIndex_ == 0) AnnounceAreas(areaCount_);
  bool prepared = detector_->ScanArea(owner_->Window(), g_FullAutoPreview.Handle(), areaIndex_,
                                      static_cast<int32_t>(settings.colorRestorationChecked));
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  g_FullAutoPreview.Lock();
  if (!prepared || !g_ScannerIF) return false;

  bool started = false;
  CFormatMgr* formats = g_FormatMgr;
  if (owner_->IsStandAlone() && formats) {
    bool sheetFed = owner_->IsSheetFed();
    // A flatbed run prepares an output image for every area. A sheet-fed run does so only while
    // the page count is 0, and later sheets go on with that output.
    if (!sheetFed || owner_->GetPageCount() == 0) {
      int32_t status = formats->PrepareOutputImage(owner_->Window(), sheetFed ? 1 : 0, areaCount_,
                                                   areaIndex_, 0.0, 0.0, 1, 0, 0.0, 0.0, 1);
      if (status != 0) return false;
    }
    // Stand-alone, the format manager receives the scan events and with them the image. Under a
    // host no callback is passed, since the host fetches the image itself.
    started =
        g_ScannerIF->StartScan(owner_->Window(), &GuardedCallback<&CFormatMgr::OnScanEvent>::Call);
  } else {
    started = g_ScannerIF->StartScan(owner_->Window(), nullptr);
  }
  if (!started) {
    if (g_ScanInf) {
      g_ScanInf->SetLastError(0);
      ShowError(owner_->Window(), g_ScanInf->GetLastErrorCode());
    }
    return false;
  }
  // Reached only when a scan has really started; the failure returns above leave the window's
  // state alone.
  EnableWindow(owner_->Window(), TRUE);
  return true;
}

// Called when an area is finished. True means there is more to do, either another area or another
// sheet; false means the run is over.
bool CFullAutoScan::Advance() {
  // Clears only the step-done code, so any other pending request survives.
  if (PendingCode() == kRequestStepDone) SetPendingCode(kRequestNone);
  scanPending_ = 0;
  // The picture of the area just scanned is not shown beside the next area's name.
  detector_->FreeAreaImage();
  // Tested before the index moves. PreTranslateMessage also sets this flag when an area cannot
  // start, so a cancel and a failure end through the same close request.
  if (cancelRequested_) {
    SetPendingCode(kRequestClose);
    return false;
  }
  if (owner_->IsStandAlone() && g_FormatMgr && g_FormatMgr->GetLastStatus() != 0) {
    SetPendingCode(kRequestClose);
    return false;
  }
  ++areaIndex_;
  // Fills the bar for the finished area; ScanNextArea sets it back to 0 for the next one.
  SendDlgItemMessageA(Window(), IDC_AUTO_SCAN_BAR, PBM_SETPOS, 100, 0);
  // With three areas, the calls that raise the index to 1 and 2 go in here. The one that raises it
  // to 3 falls through to the sheet feeder's test.
  if (areaIndex_ < areaCount_) {
    ShowAreaKind();
    InvalidateRect(Window(), nullptr, TRUE);
    if (ShowsCounter()) ShowCounter();
    // The next scan is not started here. PreTranslateMessage starts it on the next message, after
    // this call has returned.
    scanPending_ = 1;
    return true;
  }
  if (owner_->IsSheetFed()) {
    uint8_t loaded = 0;
    // With all areas done, the flag only says that another sheet is waiting. A missing scanner
    // interface or a failed query counts as no sheet.
    scanPending_ = g_ScannerIF && g_ScannerIF->GetDocumentLoaded(kIifList, &loaded) && loaded;
  }
  return scanPending_ != 0;
}

void CFullAutoScan::PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code) {
  CBaseDlg::PreTranslateMessage(message, handled, code);
  // WM_NULL (0) does not start a scan; the flag stays set until a real message comes.
  if (scanPending_ != 1 || !message || message->message == 0) return;
  // Cleared before the scan is started, so that a further message cannot start the same area
  // twice.
  scanPending_ = 0;
  if (AreasDone()) return;  // the next sheet starts with its own analysis
  if (!ScanNextArea()) {
    cancelRequested_ = 1;
    Advance();
  }
}

void CFullAutoScan::GetTransferStatus(TransferStatus* status) {
  cancelRequested_ = 0;
  *status = TransferStatus{};
  // The index is passed on counting from zero, unlike the counter on the window.
  status->multiple = 1;
  status->index = static_cast<uint32_t>(areaIndex_);
  status->count = static_cast<uint32_t>(areaCount_);
}

// Under a host there is nothing to do, since it collects the image in its own transfer.
// Stand-alone, the scanner interface must exist and carry the transfer out.
bool CFullAutoScan::Transfer() {
  if (!owner_->IsStandAlone()) return true;
  return g_ScannerIF && g_ScannerIF->Transfer();
}

void CFullAutoScan::OnProgress(UINT message, WPARAM value) {
  HWND owner = owner_->Window();
  switch (message) {
    case kProgressValueMessage:
      // Zero marks the start of the bar. The scanning text is put back here because a scanner
      // status may have replaced it, and the label is repainted only in that case.
      if (value == 0) {
        step_paint::ShowStatus(Window(), IDC_AUTO_SCAN_STATUS, IDS_AUTO_SCANNING);
        if (statusReplaced_) {
          InvalidateRect(GetDlgItem(Window(), IDC_AUTO_SCAN_STATUS), nullptr, TRUE);
          statusReplaced_ = false;
        }
      }
      SendDlgItemMessageA(Window(), IDC_AUTO_SCAN_BAR, PBM_SETPOS, value, 0);
      step_paint::FollowProgress(owner);
      break;
    case kProgressStatusA:
    case kProgressStatusB:
      step_paint::ShowScannerStatus(Window(), owner, IDC_AUTO_SCAN_STATUS, message,
                                    &statusReplaced_);
      break;
    default:
      break;
  }
}

// Draws the scanner picture, the current area's picture if there is one, and the divider. EndPaint
// must be reached on every path, so a missing or unusable picture skips only its own part.
void CFullAutoScan::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Window(), &paint);
  RECT client{};
  GetClientRect(Window(), &client);
  POINT corner = step_paint::DrawScannerPicture(dc, client);
  RECT box{corner.x, corner.y, 0, 0};
  box.right = box.left + kAreaBoxWidth;
  box.bottom = box.top + kAreaBoxHeight;
  if (HGLOBAL picture = detector_->AreaImage()) {
    LockedGlobal<uint8_t> bytes(picture);
    const auto* header = bytes ? reinterpret_cast<const BITMAPINFO*>(bytes.Data()) : nullptr;
    // A height below zero is valid and marks a bitmap stored from the top down, hence the abs
    // below. A width above zero also keeps the division by the longer side from dividing by zero.
    if (header && header->bmiHeader.biWidth > 0 && header->bmiHeader.biHeight != 0) {
      int width = header->bmiHeader.biWidth;
      int height = std::abs(header->bmiHeader.biHeight);
      int longer = std::max(width, height);
      // Scales the longer side to 100 pixels: 2000 by 1000 becomes 100 by 50, placed 17 pixels
      // from the left and 26 from the top of the box. The lower limit of 1 keeps a very narrow
      // strip visible, as 4000 by 10 would otherwise round down to a height of 0.
      int shownWidth = std::max(1, width * kAreaPictureSide / longer);
      int shownHeight = std::max(1, height * kAreaPictureSide / longer);
      int x = box.left + (kAreaBoxWidth - shownWidth) / 2;
      int y = box.top + (kAreaBoxHeight - shownHeight) / 2;
      // Mirrors the position within the box for right-to-left layouts. An offset of 17 with a
      // width of 100 becomes 135 - 17 - 100 = 18.
      if (g_RTL) x = box.right - (x - box.left) - shownWidth;
      SetStretchBltMode(dc, HALFTONE);
      // The pixels follow the header and the colour table of 4 bytes per entry. A 40-byte header
      // with 256 colours puts them at 1064, one with no colours at 40.
      StretchDIBits(dc, x, y, shownWidth, shownHeight, 0, 0, width, height,
                    bytes.Data() + header->bmiHeader.biSize + 4 * header->bmiHeader.biClrUsed,
                    header, DIB_RGB_COLORS, SRCCOPY);
    }
  }
  const RECT status = step_paint::ControlRect(Window(), IDC_AUTO_SCAN_STATUS);
  const RECT barTop = step_paint::ControlRect(Window(), IDC_AUTO_SCAN_BAR_TOP);
  // The line lies halfway between the status text and the control above the bar. Both are measured
  // at each paint, so it follows the dialog's layout.
  step_paint::DrawDividerAcross(dc, client, (status.bottom + barTop.top) / 2);
  EndPaint(Window(), &paint);
}

INT_PTR CALLBACK CFullAutoScan::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CFullAutoScan>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_PAINT:
      self->Paint();
      return TRUE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID != IDC_AUTO_SCAN_COUNTER_ICON) return FALSE;
      // The icon has transparent parts, so the item is first filled with the white of the step's
      // background.
      FillRect(draw->hDC, &draw->rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      DrawIconEx(draw->hDC, 0, 0, LoadIconA(nullptr, IDI_INFORMATION),
                 draw->rcItem.right - draw->rcItem.left, draw->rcItem.bottom - draw->rcItem.top, 0,
                 nullptr, DI_NORMAL);
      return TRUE;
    }
    case kProgressValueMessage:
    case kProgressStatusA:
    case kProgressStatusB:
      self->OnProgress(message, wParam);
      return TRUE;
    // These messages return the background brush itself as the dialog procedure's result, so the
    // dialog and its labels share one face.
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return step_paint::WhiteFace(wParam);
    default:
      return FALSE;
  }
}
