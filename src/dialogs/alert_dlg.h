#pragma once

// Alerts where a plain box is not enough: the warning the user can ask not to see again, the
// result of the document detection, and the failures of an image-file writer.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"

/// Draws the system's warning icon at (0, 0) at its natural size, unless the item id is -1.
void DrawWarningIcon(const DRAWITEMSTRUCT* draw);

class CAlertDlg final : public CBaseDlg {
 public:
  /// iconFlags: 0x30 warning, 0x40 information (the message-box icon bits).
  CAlertDlg(HWND parent, uint32_t messageId, uint32_t checkTextId, uint32_t iconFlags);
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  BOOL OnInitDialog() override;
  /// IDOK or IDCANCEL. OK with the box ticked stores the message's marker.
  INT_PTR DoModal();

  /// True for the alerts that only inform and offer no Cancel: film skew and plastic cards.
  static bool IsInformationOnly(uint32_t messageId);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HICON Icon() const;

  char message_[512] = {};
  char checkText_[256] = {};
  uint32_t messageId_;
  uint32_t iconFlags_;
};

class CAlertDtrDlg final : public CBaseDlg {
 public:
  CAlertDtrDlg(HWND parent, uint32_t code);
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  BOOL OnInitDialog() override;
  /// The closing command: IDCANCEL, or the help button's id.
  INT_PTR DoModal();

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  uint32_t code_;
};

class CAlertFFmtDlg final : public CBaseDlg {
 public:
  CAlertFFmtDlg(HWND parent, int16_t status);
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  BOOL OnInitDialog() override;
  /// The dialog for the statuses 215 to 218 and 231, a plain box for most others, nothing for
  /// 220; the result of what was shown.
  INT_PTR DoModal();

  /// The string of the plain box for a status, or 0 for the dialog or nothing.
  static uint32_t BoxTextOf(int16_t status);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  int16_t status_;
};
