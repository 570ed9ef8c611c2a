#pragma once

// Home mode's adjustment window: brightness and contrast of colour and grey images, or the
// threshold of black-and-white images, for the current marquee. Two panes lie over each other
// and one is shown at a time. The home dialog owns the window and shows or hides it; the user
// only ever hides it.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"
#include "dialogs/slider_ex.h"
#include "platform/delete_this.h"
#include "records/marquee_record.h"

class CSimpleDlg;

enum AdjustmentPane : uint32_t { kPaneColor = 0, kPaneBlackWhite = 1 };

/// The marquee's first correction flag and its auto-exposure-applied flag.
inline void SetCorrectionFlags(MarqueeRecord* marquee, uint32_t on) {
  marquee->AutoExposureFlag = on ? 1 : 0;
  marquee->Adjustments.autoExposureMark = on ? 1 : 0;
}

inline constexpr int32_t kDefaultThreshold = 110;

class CAdjustColorDlg final : public CBaseDlg {
 public:
  CAdjustColorDlg(HWND parent, CSimpleDlg* owner) : CBaseDlg(parent), owner_(owner) {}
  void DeleteThis(uint32_t flags = 1) override {
    this->~CAdjustColorDlg();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;
  bool Create();

  uint32_t Reset(uint32_t noRedraw);
  void ResetAll();
  void ResetAllColor();
  void Load(const MarqueeAdjustments* adjustments, uint32_t selected);
  /// A change from the edit or the trackbar of brightness (1200, 1450) or contrast (1201, 1451).
  uint32_t OnValueChanged(int source);

 private:
  ~CAdjustColorDlg() = default;
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ShowValues(int32_t brightness, int32_t contrast);
  void EnableControls(bool on);

  CSliderEx brightness_;
  CSliderEx contrast_;
  CSimpleDlg* owner_;
  bool writing_ = false;  // the pane itself writes into an edit
};

class CAdjustBWDlg final : public CBaseDlg {
 public:
  CAdjustBWDlg(HWND parent, CSimpleDlg* owner) : CBaseDlg(parent), owner_(owner) {}
  void DeleteThis(uint32_t flags = 1) override {
    this->~CAdjustBWDlg();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;
  bool Create();

  uint32_t Reset();
  void ResetAll();
  void Load(const MarqueeAdjustments* adjustments, uint32_t selected);
  uint32_t OnValueChanged(int source);

 private:
  ~CAdjustBWDlg() = default;
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ShowValue(int32_t threshold);

  CSliderEx threshold_;
  CSimpleDlg* owner_;
  bool writing_ = false;
};

class CAdjustmentDlg final : public CBaseDlg {
 public:
  explicit CAdjustmentDlg(CSimpleDlg* owner);
  void DeleteThis(uint32_t flags = 1) override {
    this->~CAdjustmentDlg();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;

  uint32_t Create();
  void Close();
  uint32_t ShowPane(uint32_t pane);
  uint32_t LoadValues(const MarqueeAdjustments* adjustments, uint32_t selected, uint32_t pane);
  void ShowPaneForImageType();
  void UpdateEnableState();
  void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code);

  CAdjustColorDlg* ColorPane() const { return color_.get(); }
  CAdjustBWDlg* BlackWhitePane() const { return blackWhite_.get(); }

 private:
  ~CAdjustmentDlg();
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void DeletePanes();

  DeleteThisPtr<CAdjustColorDlg> color_;
  DeleteThisPtr<CAdjustBWDlg> blackWhite_;
  CSimpleDlg* owner_;
};
