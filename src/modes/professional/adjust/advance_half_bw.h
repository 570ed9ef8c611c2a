#pragma once

// The two one-bit panes of professional mode's adjustment section: brightness and contrast of
// halftone output (the halftone values, or the text-enhancement values of black and white), and
// the threshold of black-and-white output.

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "dialogs/slider_ex.h"
#include "modes/professional/advance_base.h"
#include "modes/professional/section_layout.h"
#include "records/mode_settings.h"

class AdjustPane;
class CMarqCtl;
struct MarqueeRecord;

/// What the two panes share: the adjustment pane they report to, their rows and their dialog.
template <size_t RowCount>
class COneBitPane : public CAdvanceBase {
 public:
  bool Create() {
    if (!CreateModeless(templateName_, procedure_)) return false;
    ClearEndCode();
    return true;
  }
  int32_t GetHeight() const { return GetSectionHeight(rows_); }

 protected:
  COneBitPane(HWND parent, AdjustPane* pane, ModeScanSettings* settings,
              const SectionRow (&rows)[RowCount], const char* templateName, DLGPROC procedure)
      : CAdvanceBase(parent, nullptr, settings),
        calls_(pane),
        templateName_(templateName),
        procedure_(procedure) {
    std::copy(std::begin(rows), std::end(rows), rows_);
  }
  ~COneBitPane() override = default;

  AdjustPane* calls_;
  SectionRow rows_[RowCount] = {};

 private:
  const char* templateName_;
  DLGPROC procedure_;
};

inline constexpr size_t kHalfRowCount = 7;
inline constexpr size_t kBwRowCount = 4;

class CAdvanceHalf final : public COneBitPane<kHalfRowCount> {
 public:
  CAdvanceHalf(HWND parent, AdjustPane* pane, ModeScanSettings* settings);
  BOOL OnInitDialog() override;

  void EnableSection(BOOL enable);
  void Show(BOOL show);
  void ShowSettings(CMarqCtl* frame);
  void OnControl(int id);

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~CAdvanceHalf() override = default;
  /// The marquee fields the pane edits for the image type; null when none applies.
  int32_t* Field(MarqueeRecord* marquee, bool contrast) const;
  void PutValues();

  CSliderEx brightness_;
  CSliderEx contrast_;
};

class CAdvanceBW final : public COneBitPane<kBwRowCount> {
 public:
  CAdvanceBW(HWND parent, AdjustPane* pane, ModeScanSettings* settings);
  BOOL OnInitDialog() override;

  void EnableSection(BOOL enable);
  void Show(BOOL show);
  void ShowSettings(CMarqCtl* frame);
  void OnControl(int id);

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~CAdvanceBW() override = default;
  void EnableThreshold(bool enable);
  void PutThreshold(uint32_t value);

  CSliderEx threshold_;
};
