// The pane calls of the adjustment section and the plug-in host, answered by the settings pane
// and the mode base beneath it.

#include <cstring>
#include <memory>
#include <new>

#include "modes/professional/adjust/adjust_pane.h"
#include "modes/professional/adjust/adjust_slots.h"
#include "modes/professional/adjust/advance_adj.h"
#include "modes/professional/adjust/host_if.h"
#include "modes/professional/advance_menu.h"
#include "preview/preview_dlg.h"

namespace {

using Word = AdjustmentWord;
// Each word is a pointer to a member of MarqueeAdjustments, so it names an option without holding
// its value. Find compares these pointers to pick the option's row.
constexpr Word kUnsharp = &MarqueeAdjustments::unsharpnessMask;
constexpr Word kUnsharpLevel = &MarqueeAdjustments::unsharpnessMaskLevel;
constexpr Word kDescreen = &MarqueeAdjustments::descreening;
constexpr Word kDescreenLevel = &MarqueeAdjustments::descreeningLevel;
constexpr Word kGrain = &MarqueeAdjustments::grainReduction;
constexpr Word kGrainLevel = &MarqueeAdjustments::grainReductionLevel;
constexpr Word kRestore = &MarqueeAdjustments::colorRestoration;
constexpr Word kBacklight = &MarqueeAdjustments::backlightCorrection;
constexpr Word kBacklightLevel = &MarqueeAdjustments::backlightCorrectionLevel;
constexpr Word kDust = &MarqueeAdjustments::dustRemoval;
constexpr Word kDustLevel = &MarqueeAdjustments::dustRemovalLevel;
constexpr Word kIce = &MarqueeAdjustments::digitalIce;
constexpr Word kIceLevel = &MarqueeAdjustments::digitalIceLevel;

/// One image option with the mode base's operations on it.
struct OptionCalls {
  Word word;
  int32_t (CMainDlg::*get)();
  // Null in the descreening row alone. SetOption answers that word before it looks in the table,
  // so the null pointer is never called.
  void (CMainDlg::*set)(uint32_t);
  void (CMainDlg::*setAll)(uint32_t);  // null: set over the selected marquees only
};

// Each word may have one row only, because Find stops at the first match. The getter must be
// filled in every row: CommonOption calls it without a test. A row with a null setAll needs a set
// that SetOption can reach.
const OptionCalls kOptions[] = {
    {kUnsharp, &CMainDlg::GetUnsharpMask, &CMainDlg::SetUnsharpMask, &CMainDlg::SetUnsharpMaskAll},
    {kUnsharpLevel, &CMainDlg::GetUnsharpMaskLevel, &CMainDlg::SetUnsharpMaskLevel, nullptr},
    {kDescreen, &CMainDlg::GetDescreening, nullptr, &CMainDlg::SetDescreeningAll},
    {kDescreenLevel, &CMainDlg::GetDescreeningLevel, &CMainDlg::SetDescreeningLevel,
     &CMainDlg::SetDescreeningLevelAll},
    {kGrain, &CMainDlg::GetGrainReduction, &CMainDlg::SetGrainReduction, nullptr},
    {kGrainLevel, &CMainDlg::GetGrainReductionLevel, &CMainDlg::SetGrainReductionLevel, nullptr},
    {kRestore, &CMainDlg::GetColorRestoration, &CMainDlg::SetColorRestoration,
     &CMainDlg::SetColorRestorationAll},
    {kBacklight, &CMainDlg::GetBacklightCorrection, &CMainDlg::SetBacklightCorrection,
     &CMainDlg::SetBacklightCorrectionAll},
    {kBacklightLevel, &CMainDlg::GetBacklightCorrectionLevel,
     &CMainDlg::SetBacklightCorrectionLevel, &CMainDlg::SetBacklightCorrectionLevelAll},
    {kDust, &CMainDlg::GetDustRemoval, &CMainDlg::SetDustRemoval, &CMainDlg::SetDustRemovalAll},
    {kDustLevel, &CMainDlg::GetDustRemovalLevel, &CMainDlg::SetDustRemovalLevel,
     &CMainDlg::SetDustRemovalLevelAll},
    {kIce, &CMainDlg::GetDigitalIce, &CMainDlg::SetDigitalIce, &CMainDlg::SetDigitalIceAll},
    {kIceLevel, &CMainDlg::GetDigitalIceLevel, &CMainDlg::SetDigitalIceLevel,
     &CMainDlg::SetDigitalIceLevelAll},
};

// Returns null for a word that has no row, which every caller has to test before using the row.
const OptionCalls* Find(Word word) {
  for (const OptionCalls& calls : kOptions) {
    if (calls.word == word) return &calls;
  }
  return nullptr;
}

// Forwards each pane call to the menu it was given and keeps no state of its own, so several of
// these objects can serve the same pane. CreatePluginHost and CreateAdjustmentSection each make
// one.
class MenuCalls final : public AdjustPane {
 public:
  explicit MenuCalls(CAdvanceMenu* menu) : menu_(menu) {}
  CMarqCtl* CurrentFrame() override { return menu_->GetCurrentFrame(); }
  MarqueeRecord* CurrentMarquee() override { return menu_->GetCurrentMarquee(); }
  int32_t PreviewItemCount() override { return menu_->GetPreviewItemCount(); }
  bool HasPreview() override { return menu_->HasPreviewWindow() != 0; }
  // OnPreview's outcome is read from whether a preview window exists afterwards, so the answer is
  // also true when one was open before the call.
  bool StartPreview() override {
    menu_->OnPreview();
    return HasPreview();
  }
  void MakeScanLuts(uint32_t kind, uint32_t value) override { menu_->MakeScanLuts(kind, value); }
  void UpdateLuts(uint32_t kind, uint32_t reset) override { menu_->UpdateLuts(kind, reset); }
  void RedrawPreview(uint32_t kind) override { menu_->RedrawPreview(kind); }
  void ClearPickedPoint() override { menu_->ClearPickedPoint(); }
  void ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) override {
    menu_->ShowMarqueeSettings(frame, flag);
  }
  void ResetImageOptions() override { menu_->ResetImageOptions(); }
  bool PickPreviewColor(uint32_t color[3], uint32_t mode, uint32_t extra) override {
    return menu_->PickPreviewColor(color, mode, extra) != 0;
  }
  void ComputeImageInfo(MarqueeRecord* marquee, ImageInfo54* out) override {
    menu_->GetImageInfo(marquee, out);
  }
  MarqueeRecord* MarqueeAtPickedPoint() override {
    // Without a preview there is no picked point to look up, so the answer is null. PickedColor
    // answers false in the same case and leaves the colour array as it was.
    return menu_->Preview() ? menu_->Preview()->GetMarqueeAtPickedPoint() : nullptr;
  }
  bool PickedColor(uint32_t color[3]) override {
    return menu_->Preview() && menu_->Preview()->GetPickedColor(color) != 0;
  }
  int32_t CommonOption(Word word, bool level) override {
    const OptionCalls* calls = Find(word);
    // A word without a row gets a fixed answer, -1 when a level was asked for and 2 otherwise. For
    // a listed word the level argument plays no part.
    if (!calls) return level ? -1 : 2;
    return (menu_->*calls->get)();
  }
  void SetOption(Word word, uint32_t value) override {
    // Descreening has no plain setter in the table because its call takes a second argument. This
    // test must stay ahead of the lookup, or the row's null set would be called.
    if (word == kDescreen) {
      menu_->SetDescreening(value, 1);
      return;
    }
    if (const OptionCalls* calls = Find(word)) (menu_->*calls->set)(value);
  }
  void SetOptionAll(Word word, uint32_t value) override {
    const OptionCalls* calls = Find(word);
    if (!calls) return;
    if (calls->setAll) {
      (menu_->*calls->setAll)(value);
    } else {
      // Rows without a setAll go through SetOption and so reach the selected marquees only. For
      // example kGrain ends in SetGrainReduction. Going through SetOption rather than calls->set
      // also keeps the descreening case covered.
      SetOption(word, value);
    }
  }
  int32_t DigitalIceAll() override { return menu_->GetDigitalIceAll(); }
  void NotifySettingChanged(uint32_t flag) override { menu_->NotifySettingChanged(flag); }
  void UpdateMainScanButton() override { menu_->UpdateMainScanButton(); }
  bool IsColorPaletteAvailable() override { return menu_->IsColorPaletteAvailable(); }
  void SetToolStateA(uint32_t value) override { menu_->SetToolStateA(value); }
  void SetToolStateB(uint32_t value) override { menu_->SetToolStateB(value); }
  ProfessionalSettings& Professional() override { return menu_->Record(); }
  // The palette the section and the host work with is the menu's host block. SetPalette writes the
  // same block back.
  void GetPalette(ColorPaletteBlock* out) override { menu_->GetHostBlock(out); }
  void SetPalette(const ColorPaletteBlock& palette) override { menu_->SetHostBlock(palette); }
  void UpdateResetButton(uint32_t unchanged) override { menu_->UpdateResetButton(unchanged); }
  void RedrawAutoExposureButton() override { menu_->RedrawAutoExposureButton(); }
  void SectionResized(HWND section) override { menu_->OnSectionResized(section); }
  void ScrollToControl(HWND section, int32_t top, int32_t bottom) override {
    menu_->ScrollToControl(section, top, bottom);
  }
  void ShowError(uint32_t code) override { menu_->ShowError(code); }

 private:
  // Borrowed, not owned: the menu has to outlive this object, since no call tests the pointer.
  CAdvanceMenu* menu_;
};

}  // namespace

ProfessionalPluginHost* CreatePluginHost(CAdvanceMenu* pane, HWND paneWindow,
                                         ModeScanSettings* settings) {
  auto calls = std::unique_ptr<AdjustPane>(new (std::nothrow) MenuCalls(pane));
  if (!calls) return nullptr;
  // The raw pointer is taken before the constructor call. Written as calls.get() beside
  // std::move(calls) in one argument list, it could be evaluated after the move and be null. If
  // allocating the host fails, the result is null and the caller has to test for it.
  AdjustPane* raw = calls.get();
  return new (std::nothrow) CHostIF(raw, paneWindow, settings, std::move(calls));
}

// The section gets a MenuCalls of its own instead of sharing the host's, so each of the two owns
// its object and can be destroyed without the other. The host may be null, as the cast keeps null.
// Any other pointer must really be a CHostIF, because static_cast does not check.
ProfessionalAdjustment* CreateAdjustmentSection(HWND paneWindow, CAdvanceMenu* pane,
                                                ModeScanSettings* settings,
                                                ProfessionalPluginHost* host) {
  auto calls = std::unique_ptr<AdjustPane>(new (std::nothrow) MenuCalls(pane));
  if (!calls) return nullptr;
  AdjustPane* raw = calls.get();
  // The pane's plug-in host is always the one CreatePluginHost made.
  return new (std::nothrow)
      CAdvanceAdj(paneWindow, raw, settings, static_cast<CHostIF*>(host), std::move(calls));
}
