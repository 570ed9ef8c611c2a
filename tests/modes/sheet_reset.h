#pragma once

// Confirms the reset of the configuration sheet as a user does: the last page's Reset button,
// then OK on the question. Runs on the thread that answers the sheet, which has no windows of
// its own to pump.

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>

#include "support/windows_under_test.h"
#include "vkres/config_ids.h"

namespace sheet_reset {

inline BOOL CALLBACK FindQuestion(HWND window, LPARAM found) {
  if (!IsWindowVisible(window) ||
      BoxText(window).find("Delete every stored setting") == std::string::npos)
    return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

template <typename Condition>
bool Poll(Condition condition, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (condition()) return true;
    Sleep(50);
  }
  return false;
}

}  // namespace sheet_reset

/// Presses Reset on the sheet's last page, answers the question with OK and waits until the
/// sheet is gone.
inline void ResetFromSheet(HWND sheet) {
  auto tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  LRESULT pages = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
  SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(pages - 1), 0);
  auto page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CFG_RESET, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_CFG_RESET)));
  HWND found = nullptr;
  sheet_reset::Poll(
      [&] {
        EnumThreadWindows(GetWindowThreadProcessId(sheet, nullptr), sheet_reset::FindQuestion,
                          reinterpret_cast<LPARAM>(&found));
        return found != nullptr;
      },
      30);
  if (found) PostMessageA(found, WM_COMMAND, IDOK, 0);
  sheet_reset::Poll([&] { return !IsWindow(sheet); }, 10);
}
