// The two prompts of a multi-page session.

#include "output/file_dialogs.h"
#include "output/mltpg_save.h"
#include "output/upward_calls.h"
#include "vkres/file_save_ids.h"
#include "vkres/mltpg_prompt_ids.h"

namespace {

constexpr UINT_PTR kButtonTimer = 1;
constexpr UINT kButtonPollMs = 100;
constexpr uint32_t kScannerButtonEvent = 0x8002;
bool g_pollBusy = false;  // a tick may pump messages; the next one waits for it

// Leaves the dialog's own texts in place when there is no host. Strings are cut to 255 characters
// for the caption and 399 for the body.
void SetTexts(HWND window, uint32_t caption, uint32_t body) {
  if (!g_OutputHost) return;
  SetDlgItemTextA(window, IDC_PROMPT_CAPTION,
                  g_OutputHost->LoadResString(caption).substr(0, 255).c_str());
  SetDlgItemTextA(window, IDC_PROMPT_BODY,
                  g_OutputHost->LoadResString(body).substr(0, 399).c_str());
}

// Falls back to the desktop work area when there is no owner or its rectangle can't be read. With
// an owner from 100 to 900 and a dialog 300 wide, x is 100 + (800 - 300) / 2 = 350.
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
      // The id of the control that sent the command becomes the dialog's result. The icon is
      // excluded so that a click on it doesn't close the prompt.
      if (LOWORD(wParam) != IDC_PROMPT_ICON) EndDialog(window, LOWORD(wParam));
      return TRUE;
    case WM_DRAWITEM:
      return DrawPromptIcon(lParam, icon);
  }
  return FALSE;
}

}  // namespace

uint32_t CMsgMltPgEditDlg::DoModal(uint32_t messageId) {
  if (!g_OutputHost) return kAnswerNone;
  // Stored before RunModal because OnInitDialog reads it to pick the texts.
  messageId_ = messageId;
  INT_PTR result = RunModal("UI_MSG_MLTPGEDIT", &CMsgMltPgEditDlg::DlgProc);
  // Zero or a negative result is no button id, so the caller gets kAnswerNone.
  return result <= 0 ? kAnswerNone : static_cast<uint32_t>(result);
}

BOOL CMsgMltPgEditDlg::OnInitDialog() {
  // The page-added texts are the default and stay for an id that matches neither test below.
  uint32_t caption = IDS_PAGE_ADDED_CAPTION, body = IDS_PAGE_ADDED_BODY;
  if (messageId_ == kPromptMessagePagesWaiting)
    caption = IDS_PAGES_WAITING_CAPTION, body = IDS_PAGES_WAITING_BODY;
  if (messageId_ == kPromptMessageFileFull)
    caption = IDS_FILE_FULL_CAPTION, body = IDS_FILE_FULL_BODY;
  SetTexts(window_, caption, body);
  CenterOver(window_, parent_);
  SetFocus(GetDlgItem(window_, IDC_PROMPT_SAVE));
  return TRUE;
}

INT_PTR CALLBACK CMsgMltPgEditDlg::DlgProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  return CommonMessage(window, message, wParam, lParam, IDI_EXCLAMATION);
}

uint32_t CMsgScnContinueDlg::DoModal() {
  if (!g_OutputHost) return kAnswerNone;
  INT_PTR result = RunModal("UI_MSG_SCN_CONTINUE", &CMsgScnContinueDlg::DlgProc);
  return result <= 0 ? kAnswerNone : static_cast<uint32_t>(result);
}

BOOL CMsgScnContinueDlg::OnInitDialog() {
  SetTexts(window_, IDS_NEXT_PAGES_CAPTION, IDS_NEXT_PAGES_BODY);
  CenterOver(window_, parent_);
  SetFocus(GetDlgItem(window_, IDC_PROMPT_SCAN_NEXT));
  // With no callback given, the ticks arrive in DlgProc as WM_TIMER.
  timer_ = SetTimer(window_, kButtonTimer, kButtonPollMs, nullptr);
  return TRUE;
}

INT_PTR CALLBACK CMsgScnContinueDlg::DlgProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  switch (message) {
    case WM_TIMER:
      // Ticks of other timers and ticks that arrive during a poll are dropped, not queued; a later
      // tick asks again.
      if (wParam != kButtonTimer || g_pollBusy || !g_OutputHost) return TRUE;
      g_pollBusy = true;
      if (g_OutputHost->PollScannerEvent() == kScannerButtonEvent) {
        // Stopped first so that no further tick polls the scanner while the dialog is closing.
        KillTimer(window, kButtonTimer);
        EndDialog(window, kAnswerScannerButton);
      }
      g_pollBusy = false;
      return TRUE;
    case WM_DESTROY:
      // Stops the timer when the dialog was closed by a button instead. FALSE lets the default
      // handling of WM_DESTROY go on.
      KillTimer(window, kButtonTimer);
      return FALSE;
  }
  return CommonMessage(window, message, wParam, lParam, IDI_QUESTION);
}
