#pragma once

// The modal focus dialog "UI_FOCUS": the user types or slides the scanner's focus position, in
// whole tenths, within the range the scanner reports.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"
#include "dialogs/slider_ex.h"

class CFocusDlg final : public CBaseDlg {
 public:
  /// range: minimum and maximum in tenths; value: the position in tenths, written on OK.
  CFocusDlg(HWND parent, const double* range, int32_t* value);
  void DeleteThis(uint32_t flags = 1) override {
    this->~CFocusDlg();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;
  /// 1 when confirmed, 2 when cancelled or closed.
  INT_PTR DoModal();
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  int OnOK();

  int Minimum() const { return static_cast<int>(range_[0]); }
  int Maximum() const { return static_cast<int>(range_[1]); }

 protected:
  ~CFocusDlg() = default;

 private:
  const double* range_;
  int32_t* value_;
  int32_t current_;
  CSliderEx slider_;
};
