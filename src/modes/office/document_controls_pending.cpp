// The least of the adjustment controls, image options and colour filters that the office window
// drives through its pages: enough for a window whose pages show no such controls yet.
#include "modes/office/document_dlg.h"

void CDocumentDlg::ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) {
  (void)frame;
  (void)flag;
  if (sourcePage_) sourcePage_->RefreshControls();
}

void CDocumentDlg::OnMarqueeChanged(CMarqCtl* frame, uint32_t flag) {
  (void)frame;
  (void)flag;
}

void CDocumentDlg::RotateBy(int32_t step) { current_.rotation = (current_.rotation + step) % 360; }

void CDocumentDlg::GetDropOutChoice(uint32_t* position, uint32_t* id) {
  if (position) *position = current_.dropOutPosition;
  if (id) *id = current_.dropOut;
}

void CDocumentDlg::GetColorEnhanceChoice(uint32_t* position, uint32_t* id) {
  if (position) *position = current_.colorEnhancePosition;
  if (id) *id = current_.colorEnhance;
}

HWND CDocumentDlg::GetImageOptionWindow() { return adjustPage_ ? adjustPage_->Window() : nullptr; }

void CDocumentDlg::SelectResolution() {}

void CDocumentDlg::RefreshAdjustControls(CMarqCtl* frame, uint32_t flag) {
  (void)frame;
  (void)flag;
  if (adjustPage_) adjustPage_->RefreshControls();
}

void CDocumentDlg::RefreshAndRedraw() { RedrawPreview(0); }

void CDocumentDlg::ShowDropOutWindow(bool show) { filterWindowOpen_ = show ? 1 : 0; }

void CDocumentDlg::ShowColorEnhanceWindow(bool show) { filterWindowOpen_ = show ? 1 : 0; }

void CDocumentDlg::OnUserFilterAdded(WPARAM notifyId, LPARAM index) {
  (void)notifyId;
  (void)index;
}

bool CDocumentDlg::BuildEdgeFillList() { return true; }
