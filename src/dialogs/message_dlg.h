#pragma once

// The message window shown over its parent while a long step runs, and the warning before a
// scan whose output needs the user's consent.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"

class CMessageDlg final : public CBaseDlg {
 public:
  CMessageDlg(HWND parent, uint32_t messageId);
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  BOOL OnInitDialog() override;
  /// The modeless window from "UI_MESSAGE"; 0 when it does not exist.
  int Create();

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  uint32_t messageId_;
};

class CMsgWarningDlg final : public CBaseDlg {
 public:
  explicit CMsgWarningDlg(HWND parent);
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  BOOL OnInitDialog() override;
  /// kContinue (the user consents), IDCANCEL, or the help button's id (treated as Cancel).
  INT_PTR DoModal(uint32_t messageId);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  uint32_t messageId_ = 0;
};
