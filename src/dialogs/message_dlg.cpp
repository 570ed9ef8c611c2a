#include "dialogs/message_dlg.h"

#include <string>

#include "dialogs/alert_dlg.h"
#include "util/help.h"
#include "util/text.h"
#include "vkres/alert_ids.h"
#include "vkres/message_ids.h"

CMessageDlg::CMessageDlg(HWND parent, uint32_t messageId)
    : CBaseDlg(parent), messageId_(messageId) {}

int CMessageDlg::Create() {
  if (!CreateModeless("UI_MESSAGE", DialogProc)) return 0;
  ClearEndCode();
  return 1;
}

BOOL CMessageDlg::OnInitDialog() {
  char text[128] = {};
  LoadResString(messageId_, text, sizeof text);
  SetDlgItemTextA(window_, IDC_MESSAGE_TEXT, text);
  // Over the middle of the parent, wherever the parent is, even partly off the screen.
  RECT parent{};
  RECT client{};
  GetWindowRect(parent_, &parent);
  GetClientRect(window_, &client);
  int x = parent.left + (parent.right - parent.left - client.right) / 2;
  int y = parent.top + (parent.bottom - parent.top - client.bottom) / 2;
  SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return TRUE;
}

INT_PTR CALLBACK CMessageDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto answer = HandleCommon(window, message, wParam, lParam)) return *answer;
  return FALSE;
}

CMsgWarningDlg::CMsgWarningDlg(HWND parent) : CBaseDlg(parent) {}

INT_PTR CMsgWarningDlg::DoModal(uint32_t messageId) {
  messageId_ = messageId;
  return RunModal("UI_MSG_WARNING", DialogProc);
}

BOOL CMsgWarningDlg::OnInitDialog() {
  if (messageId_ != IDS_WARNING_OUTPUT) return FALSE;
  char text[300] = {};
  LoadResString(IDS_WARNING_OUTPUT, text, 256);
  SetDlgItemTextA(window_, IDC_WARNING_TEXT, text);
  LoadResString(IDS_WARNING_OUTPUT_DETAIL, text, sizeof text);
  SetDlgItemTextA(window_, IDC_WARNING_DETAIL, text);
  CenterWindow();
  // Enter cancels: going on needs the Continue button itself.
  SetDefaultButton(IDCANCEL);
  SetFocus(GetDlgItem(window_, IDCANCEL));
  return TRUE;
}

INT_PTR CALLBACK CMsgWarningDlg::DialogProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (auto answer = HandleCommon(window, message, wParam, lParam)) return *answer;
  switch (message) {
    case WM_DRAWITEM:
      if (wParam != IDC_WARNING_ICON) return FALSE;
      DrawWarningIcon(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_WARNING_CONTINUE:
        case IDCANCEL:
          EndDialog(window, LOWORD(wParam));
          return TRUE;
        case IDC_WARNING_HELP:
          ShowHelp(HELP_FILE_FORMAT_ALERT);
          EndDialog(window, IDC_WARNING_HELP);
          return TRUE;
        default:
          return TRUE;  // OK (Enter without a default button) does nothing
      }
    default:
      return FALSE;
  }
}
