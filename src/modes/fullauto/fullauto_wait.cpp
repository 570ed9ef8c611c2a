// Full-auto mode's waiting step: Start, the options and whether the step shows at start-up.
#include <new>

#include "modes/fullauto/fullauto_dlg.h"
#include "modes/fullauto/fullauto_options.h"
#include "modes/fullauto/fullauto_steps.h"
#include "modes/fullauto/ui_calls.h"
#include "output/format_mgr.h"
#include "scanning/scan_inf.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "vkres/fullauto_ids.h"
#include "vkres/shell_pictures.h"

namespace {
CScanInf* ScanOptions() { return static_cast<CScanInf*>(g_ScanInf); }

void SetScanButton(uint8_t enabled) {
  if (CScanInf* options = ScanOptions()) options->SetScanEnabled(enabled, 1);
}

}  // namespace

CFullAutoWait::CFullAutoWait(HWND parent, CFullAutoDlg* owner) : CBaseDlg(parent), owner_(owner) {}

bool CFullAutoWait::Create() {
  if (!CreateModeless("UI_AUTO_WAIT", &CFullAutoWait::DlgProc)) return false;
  ClearEndCode();
  return true;
}

BOOL CFullAutoWait::OnInitDialog() {
  ShowWindow(GetDlgItem(Window(), IDC_AUTO_WAIT_TEXT), SW_SHOW);
  ShowWindow(GetDlgItem(Window(), IDC_AUTO_WAIT_FEEDER_TEXT), SW_HIDE);
  settings_ = owner_->GetSettings();
  step_paint::PlaceStep(Window(), owner_->Window());
  SetScanButton(1);
  return TRUE;
}

void CFullAutoWait::Show(BOOL show) {
  if (show) {
    owner_->ShowStepControls(kAutoWaiting);
    CheckDlgButton(Window(), IDC_AUTO_SHOW_WAIT,
                   owner_->GetStartState() ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(owner_->Window(), TRUE);
  }
  CFormatMgr* formats = owner_->IsStandAlone() ? g_FormatMgr : nullptr;
  if (formats && formats->IsMultiPageFormat() && formats->GetPageCount() == 0 &&
      g_FullAutoUiCalls.closeMultiPageSave)
    g_FullAutoUiCalls.closeMultiPageSave();
  SetScanButton(1);
  CBaseDlg::Show(show);
}

bool CFullAutoWait::Start() {
  CFullAutoDlg::Call call(owner_);
  return owner_->StartRun(settings_);
}

bool CFullAutoWait::PushScanButton() {
  CScanInf* options = ScanOptions();
  if (!options || !options->IsScanEnabled()) return false;
  return Start();
}

void CFullAutoWait::ShowOptions() {
  CFullAutoDlg::Call call(owner_);
  SetScanButton(0);
  CFullAutoOption options(Window(), &settings_, owner_->HasFilm() ? 1 : 0,
                          owner_->IsResolutionFixed() ? 1 : 0, owner_->GetFixedResolution(),
                          owner_->IsStandAlone() ? 1 : 0);
  INT_PTR answer = options.DoModal();
  SetScanButton(1);
  if (answer == IDOK && g_ScanInf && g_ScanInf->configuration.saveSettings == 1 && g_Settings)
    g_Settings->SetFullAutoSettings(&settings_);
  owner_->SetSettings(settings_);
}

void CFullAutoWait::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Window(), &paint);
  RECT client{};
  GetClientRect(Window(), &client);
  step_paint::DrawBand(dc, client);
  step_paint::DrawCentred(dc, client, IDB_AUTO_WAIT);
  EndPaint(Window(), &paint);
}

INT_PTR CALLBACK CFullAutoWait::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CFullAutoWait>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_AUTO_START && HIWORD(wParam) == BN_CLICKED) self->Start();
      if (LOWORD(wParam) == IDC_AUTO_OPTIONS && HIWORD(wParam) == BN_CLICKED) self->ShowOptions();
      return TRUE;
    case WM_PAINT:
      self->Paint();
      return TRUE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID != IDC_AUTO_START) return FALSE;
      self->DrawIconTextButton(window, draw, kLayoutPictureLeft, IDI_SCAN, 32, FALSE);
      return TRUE;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return step_paint::WhiteFace(wParam);
    default:
      return FALSE;
  }
}
