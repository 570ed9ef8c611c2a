#pragma once

// The two one-bit panes of professional mode's adjustment section: brightness and contrast of
// halftone output (the halftone values, or the text-enhancement values of black and white), and
// the threshold of black-and-white output.

#include <windows.h>

#include <cstdint>

#include "dialogs/slider_ex.h"
#include "modes/professional/advance_base.h"
#include "modes/professional/section_layout.h"
#include "records/mode_settings.h"

class AdjustPane;
class CMarqCtl;
struct MarqueeRecord;

class CAdvanceHalf final : public CAdvanceBase {
 public:
  CAdvanceHalf(HWND parent, AdjustPane* pane, ModeScanSettings* settings);
  BOOL OnInitDialog() override;

  bool Create();
  int32_t GetHeight() const { return GetSectionHeight(rows_); }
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

  AdjustPane* calls_;
  CSliderEx brightness_;
  CSliderEx contrast_;
  SectionRow rows_[7] = {};
};

class CAdvanceBW final : public CAdvanceBase {
 public:
  CAdvanceBW(HWND parent, AdjustPane* pane, ModeScanSettings* settings);
  BOOL OnInitDialog() override;

  bool Create();
  int32_t GetHeight() const { return GetSectionHeight(rows_); }
  void EnableSection(BOOL enable);
  void Show(BOOL show);
  void ShowSettings(CMarqCtl* frame);
  void OnControl(int id);

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~CAdvanceBW() override = default;
  void EnableThreshold(bool enable);
  void PutThreshold(uint32_t value);

  AdjustPane* calls_;
  CSliderEx threshold_;
  SectionRow rows_[4] = {};
};
