// The office window's answers to the user-interface object: messages, the transfer cycle, the
// scanner's button and the page-navigation window of a scan-to-PDF run.
#include "modes/common/colour_filters/color_filter_dlg.h"
#include "modes/office/document_dlg.h"
#include "modes/office/pdf_dialog.h"
#include "output/format_mgr.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "vkres/office_main_ids.h"
#include "vkres/pdf_dialog_ids.h"

namespace {
CScanInf* ScanInf() { return static_cast<CScanInf*>(g_ScanInf); }
}  // namespace

void CDocumentDlg::ProcessMessage(MSG* message, uint16_t* handled, uint16_t* request) {
  // A message the scanner takes ends the round here, so neither the preview, the pages nor the
  // filter windows see it.
  if (HandleScannerMessage(message, request)) {
    *handled = 1;
    return;
  }
  if (preview_) {
    // The preview answers through 32-bit variables, so both 16-bit values are copied in before the
    // call and back afterwards. A mark that was set earlier therefore survives a preview that
    // leaves it alone.
    uint32_t previewHandled = *handled;
    uint32_t previewCode = *request;
    preview_->PreTranslateMessage(message, &previewHandled, &previewCode);
    *handled = static_cast<uint16_t>(previewHandled);
    *request = static_cast<uint16_t>(previewCode);
  }
  if (IsPdfLaunch() && pdfDialog_) pdfDialog_->PreTranslateMessage(message, handled, request);
  for (CDocumentPage* page : {sourcePage_.get(), adjustPage_.get()}) {
    if (page) page->PreTranslateMessage(message, handled, request);
  }
  for (CColorFilterDlg* filter : {dropOutWindow_.get(), colorEnhanceWindow_.get()})
    if (filter) filter->PreTranslateMessage(message, handled, request);
  PreTranslateMessage(message, handled, request);
}

void CDocumentDlg::GetTransferStatus(TransferStatus* status) {
  if (!status) return;
  status->preview = transferState_ == 1 ? 1 : 0;
  status->multiple = imageCount_ > 1 ? 1 : 0;
  status->index = imageIndex_;
  status->count = static_cast<uint32_t>(imageCount_);
}

// Runs the transfer that RunPreview or OnScanButton prepared. transferState_ tells which one it
// is: 1 is a pre-scan, 0 a final scan. busy_ stays set until EndTransfer clears it, which keeps
// another preview or scan from starting in between.
uint32_t CDocumentDlg::Transfer() {
  busy_ = 1;
  if (transferState_ == 0) RedrawPreview(2);
  EnableUI(FALSE);
  if (IsPdfLaunch() && pdfDialog_) pdfDialog_->CBaseDlg::Show(FALSE);
  uint32_t r = StartTransfer(transferState_) ? 1 : 0;
  if (r == 0 && transferState_ == 0 && current_.secondImage && g_FormatMgr)
    g_FormatMgr->CloseOutputFiles();
  return r;
}

// Closes one round of the transfer cycle. A final scan either starts the next image or ends the
// scan, while a pre-scan rebuilds the preview. busy_ has to be cleared first, because OnScanButton
// refuses a press while it is 1.
void CDocumentDlg::EndTransfer(int32_t imagesToCome, uint32_t failed) {
  busy_ = 0;
  // The save prompt that follows a feeder's end looks the same after a jam; say first what
  // stopped the stack, so that the user clears the feeder before scanning on. The box leaves the
  // scanner's button alone: any call to the scanner would replace the jam as its last error,
  // which the prompt after this box still asks for.
  if (failed && transferState_ != 1 && g_ScannerIF &&
      g_ScannerIF->GetLastDeviceError() == kIifErrorFeederJam)
    MessageBoxNoPreview(IDS_OFFICE_FEEDER_JAM, 0, MB_ICONEXCLAMATION);
  // With file saving on, this neither enables nor activates the window.
  auto activate = [&] {
    if (!fileSaving_) {
      EnableUI(TRUE);
      SetActiveWindow(window_);
    }
  };
  if (transferState_ != 1) {
    ++imageIndex_;
    // With three images the index goes from 0 to 1 and 2, each time starting another scan, and
    // ends the run at 3. The run also ends early when no more images are to come.
    if (static_cast<int32_t>(imageIndex_) >= imageCount_ || imagesToCome < 1) {
      EndScan(0);
      busy_ = 0;
      RedrawPreview(2);
      activate();
      SetFocus(GetDlgItem(window_, IDC_OFFICE_SCAN));
    } else {
      // Passing false keeps imageIndex_, so the next scan continues with the following image and
      // does not start over at the first.
      EnableUI(TRUE);
      OnScanButton(false);
    }
  } else {
    // The result of EndScan decides between redrawing the preview and closing it.
    bool built = EndScan(1);
    activate();
    ShowMarqueeSettings(GetCurrentFrame(), 0);
    if (built) {
      RedrawPreview(0);
    } else {
      if (preview_) preview_->Close(1, 1);
      if (sourcePage_) sourcePage_->UpdateOrientation();
    }
    InvalidateRect(window_, nullptr, FALSE);
  }
  // This comes after the activation above, so that in a scan-to-PDF run the navigation window ends
  // up in front.
  if (IsPdfLaunch() && pdfDialog_ && pdfDialog_->Window()) SetActiveWindow(pdfDialog_->Window());
  settingTracking_ = 1;
}

// In a scan-to-PDF run the press is passed on as a click in the navigation window, and 1 then
// means that the click was delivered, not that a scan started. Otherwise the answer is that of
// OnScanButton.
uint32_t CDocumentDlg::PushScanButton() {
  CScanInf* inf = ScanInf();
  if (!IsPdfLaunch()) {
    bool enabled = window_ && IsWindowEnabled(GetDlgItem(window_, IDC_OFFICE_SCAN));
    return enabled && inf && inf->IsScanEnabled() ? OnScanButton(true) : 0;
  }
  if (!pdfDialog_ || !pdfDialog_->Window() || !IsWindowEnabled(pdfDialog_->Window())) return 0;
  SendMessageA(pdfDialog_->Window(), WM_COMMAND, IDC_OFFICE_SCAN, 0);
  return 1;
}

void CDocumentDlg::EnableUI(BOOL enable) {
  if (HasJobFile() && !HasSettingFile()) {
    // A job runs without the window: it stays disabled until the job closes it.
    if (window_) EnableWindow(window_, FALSE);
    EnablePreview(FALSE);
    return;
  }
  if (window_) EnableWindow(window_, enable);
  EnablePreview(enable);
  for (CColorFilterDlg* filter : {dropOutWindow_.get(), colorEnhanceWindow_.get()}) {
    if (HWND window = filter ? reinterpret_cast<CBaseDlg*>(filter)->Window() : nullptr)
      EnableWindow(window, enable);
  }
  if (enable && window_) {
    SetActiveWindow(window_);
    HWND scan = GetDlgItem(window_, IDC_OFFICE_SCAN);
    // Focus cannot go to a disabled control, so the preview button takes it while scanning is
    // switched off.
    SetFocus(IsWindowEnabled(scan) ? scan : GetDlgItem(window_, IDC_OFFICE_PREVIEW));
  }
}

bool CDocumentDlg::AutoScanOnStart() {
  if (fileSaving_ && HasJobFile() && !HasSettingFile()) {
    // A job has no user to press the button again, so a scan that does not start asks for the
    // window to be closed.
    if (OnScanButton(true)) return true;
    RequestClose();
    return false;
  }
  return true;
}

HWND CDocumentDlg::GetHostWindow() {
  if (IsPdfLaunch() && pdfDialog_ && pdfDialog_->Window()) return pdfDialog_->Window();
  return window_;
}

// The click on the done button is sent, not posted, so it has been handled on return. The answer
// is true even when there is no window to close.
bool CDocumentDlg::CancelPdfDialog() {
  if (pdfDialog_ && pdfDialog_->Window())
    SendMessageA(pdfDialog_->Window(), WM_COMMAND, IDC_PDF_DONE, 0);
  return true;
}

void CDocumentDlg::ShowPdfDialog(BOOL show) {
  if (IsPdfLaunch() && pdfDialog_) pdfDialog_->CBaseDlg::Show(show);
}

bool CDocumentDlg::GetBookSpineCorrection() {
  return adjustPage_ && adjustPage_->GetBookSpineCorrection() != 0;
}

uint32_t CDocumentDlg::GetToolStateA(uint32_t) { return 0; }
uint32_t CDocumentDlg::GetToolStateB(uint32_t) { return 0; }
void CDocumentDlg::SetToolStateA(uint32_t) {}
void CDocumentDlg::SetToolStateB(uint32_t) {}
