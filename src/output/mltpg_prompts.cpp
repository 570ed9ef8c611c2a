// The two prompts of a multi-page session.

#include "output/file_dialogs.h"
#include "output/mltpg_save.h"
#include "output/upward_calls.h"
#include "vkres/mltpg_prompt_ids.h"

namespace {

constexpr UINT_PTR kButtonTimer = 1;
constexpr UINT kButtonPollMs = 100;
constexpr uint32_t kScannerButtonEvent = 0x8002;
bool g_pollBusy = false;  // a tick may pump messages; the next one waits for it

void SetTexts(HWND window, uint32_t caption, uint32_t body) {
  if (!g_OutputHost) return;
  SetDlgItemTextA(window, IDC_PROMPT_CAPTION,
                  g_OutputHost->LoadResString(caption).substr(0, 255).c_str());
  SetDlgItemTextA(window, IDC_PROMPT_BODY,
                  g_OutputHost->LoadResString(body).substr(0, 399).c_str());
}

void CenterOver(HWND window, HWND owner) {
  RECT me, over;
  GetWindowRect(window, &me);
  if (!owner || !GetWindowRect(owner, &over)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &over, 0);
  int x = over.left + ((over.right - over.left) - (me.right - me.left)) / 2;
  int y = over.top + ((over.bottom - over.top) - (me.bottom - me.top)) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

bool DrawPromptIcon(LPARAM lParam, LPCSTR icon) {
  auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  if (draw->CtlID != IDC_PROMPT_ICON) return false;
  DrawIcon(draw->hDC, draw->rcItem.left, draw->rcItem.top, LoadIconA(nullptr, icon));
  return true;
}

INT_PTR CommonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LPCSTR icon) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) != IDC_PROMPT_ICON) EndDialog(window, LOWORD(wParam));
      return TRUE;
    case WM_DRAWITEM:
      return DrawPromptIcon(lParam, icon);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_ACTIVE && !IsIconic(window))
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return FALSE;
  }
  return FALSE;
}

}  // namespace

uint32_t CMsgMltPgEditDlg::DoModal(uint32_t messageId) {
  if (!g_OutputHost) return kAnswerNone;
  messageId_ = messageId;
  INT_PTR result = DialogBoxParamA(g_OutputHost->ResourceInstance(), "UI_MSG_MLTPGEDIT", parent_,
                                   &CMsgMltPgEditDlg::DlgProc, reinterpret_cast<LPARAM>(this));
  return result <= 0 ? kAnswerNone : static_cast<uint32_t>(result);
}

INT_PTR CALLBACK CMsgMltPgEditDlg::DlgProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CMsgMltPgEditDlg*>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    uint32_t caption = 5041, body = 5042;
    if (self->messageId_ == 5022) caption = 5043, body = 5044;
    if (self->messageId_ == 5023) caption = 5045, body = 5046;
    SetTexts(window, caption, body);
    CenterOver(window, self->parent_);
    SetFocus(GetDlgItem(window, IDC_PROMPT_SAVE));
    return FALSE;
  }
  return CommonMessage(window, message, wParam, lParam, IDI_EXCLAMATION);
}

uint32_t CMsgScnContinueDlg::DoModal() {
  if (!g_OutputHost) return kAnswerNone;
  INT_PTR result = DialogBoxParamA(g_OutputHost->ResourceInstance(), "UI_MSG_SCN_CONTINUE", parent_,
                                   &CMsgScnContinueDlg::DlgProc, reinterpret_cast<LPARAM>(this));
  return result <= 0 ? kAnswerNone : static_cast<uint32_t>(result);
}

INT_PTR CALLBACK CMsgScnContinueDlg::DlgProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  auto* self = reinterpret_cast<CMsgScnContinueDlg*>(GetWindowLongPtrA(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      self = reinterpret_cast<CMsgScnContinueDlg*>(lParam);
      SetWindowLongPtrA(window, DWLP_USER, lParam);
      SetTexts(window, 4067, 4068);
      CenterOver(window, self->parent_);
      SetFocus(GetDlgItem(window, IDC_PROMPT_SCAN_NEXT));
      self->timer_ = SetTimer(window, kButtonTimer, kButtonPollMs, nullptr);
      return FALSE;
    case WM_TIMER:
      if (wParam != kButtonTimer || g_pollBusy || !g_OutputHost) return TRUE;
      g_pollBusy = true;
      if (g_OutputHost->PollScannerEvent() == kScannerButtonEvent) {
        KillTimer(window, kButtonTimer);
        EndDialog(window, kAnswerScannerButton);
      }
      g_pollBusy = false;
      return TRUE;
    case WM_DESTROY:
      KillTimer(window, kButtonTimer);
      return FALSE;
  }
  return CommonMessage(window, message, wParam, lParam, IDI_QUESTION);
}
