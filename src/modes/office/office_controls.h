#pragma once

// The adjustment controls of office mode: image type, resolution, edge fill, brightness, contrast
// and threshold, text enhancement, unsharp mask, descreening, the image options and the two colour
// filters. The two pages and the second-image dialog hold the controls; these operations fill,
// refresh and handle them in the settings' controls window, so that the second-image dialog works
// on the same code by swapping its settings in.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/slider_ex.h"
#include "modes/common/image_option_radio.h"
#include "modes/office/office_controls_host.h"
#include "records/mode_settings.h"

class CMainDlg;
class CMarqCtl;
class CDocumentSrcSettings;
class CDocumentImgAdj;
struct MarqueeRecord;

/// One entry of the edge-fill combo: the option item whose name equals the entry's text.
struct EdgeFillEntry {
  uint32_t enabled;
  uint32_t id;  // kUnsetEdgeFill when no option item has the name
  char name[64];
};

/// The notify identifiers of the two colour-filter windows, the ids of their combos.
inline constexpr int kDropOutNotifyId = 1133;
inline constexpr int kColorEnhanceNotifyId = 1134;

class COfficeControls final {
 public:
  COfficeControls(CMainDlg& main, OfficeControlsHost& host);
  COfficeControls(const COfficeControls&) = delete;
  COfficeControls& operator=(const COfficeControls&) = delete;

  void SetSourcePage(CDocumentSrcSettings* page) { sourcePage_ = page; }
  void SetAdjustPage(CDocumentImgAdj* page) { adjustPage_ = page; }
  CDocumentSrcSettings* SourcePage() const { return sourcePage_; }
  CDocumentImgAdj* AdjustPage() const { return adjustPage_; }
  CMainDlg& Main() { return main_; }
  OfficeControlsHost& Host() { return host_; }
  ModeScanSettings& Settings();
  /// The identifier of the settings' image type; kNoImageType without one.
  uint32_t ImageTypeId();

  // Image type and resolution.
  bool FillImageTypeCombo();
  bool OnImageTypeCombo(uint32_t code);
  bool FillResolutionCombo();
  bool SelectResolution();
  bool OnResolutionCombo(uint32_t code);

  // Edge fill.
  bool BuildEdgeFillList();
  void SelectEdgeFill();
  void SetEdgeFill(uint32_t id);
  /// The identifier of the entry at a combo position of 1475; kUnsetEdgeFill outside the list.
  uint32_t EdgeFillIdAt(int position) const;

  // Tone sliders.
  void InitBrightnessSlider();
  void InitContrastSlider();
  void InitThresholdSlider();
  bool ShowBrightness(CMarqCtl* frame);
  bool ShowContrast(CMarqCtl* frame);
  bool ShowThreshold(CMarqCtl* frame);
  bool OnBrightness(int control);
  bool OnContrast(int control);
  bool OnThreshold(int control);
  void ResetBrightnessContrast();
  void ResetThreshold();
  /// Routes a notification of edit 1200, 1201 or 1209; the controls' own writes are ignored.
  void OnToneEdit(HWND window, int editId, uint32_t code);

  // Text enhancement, unsharp mask, descreening.
  bool ShowTextEnhanceCombo();
  bool OnTextEnhanceCombo(uint32_t code);
  void RefreshUnsharpMask();
  bool OnUnsharpMask();
  void RefreshDescreening();
  bool OnDescreening();

  // Refreshing everything.
  bool RefreshAdjustControls(CMarqCtl* frame, uint32_t refill);
  void RefreshAndRedraw();
  void RefreshAdjustPage();
  bool ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag);
  bool OnMarqueeChanged(MarqueeRecord* marquee, uint32_t flag);
  bool RotateBy(int32_t step);

  // Image options.
  void InitImageOptionControls();
  bool RefreshImageOptionChecks();
  bool UpdateImageOptionEnables();
  void ResetImageOptionChecks();
  bool CanUseImageOptions();
  bool IsImageOptionInvalid();
  bool MustCloseFilterWindows();
  void OnImageOptionCheck();
  void OnImageOptionRadio();
  bool ApplyAde();

  // Colour filters.
  void FillDropOutCombo() { FillFilterCombo(FilterKind::kDropOut); }
  void FillColorEnhanceCombo() { FillFilterCombo(FilterKind::kColorEnhance); }
  void FillFilterCombo(FilterKind kind);
  void SelectFilterItem(FilterKind kind, uint32_t position);
  void SyncFilterSelection(FilterKind kind, bool store);
  void RefreshFilterSelection();
  bool OnDropOutCombo(uint32_t code) { return OnFilterCombo(FilterKind::kDropOut, code); }
  bool OnColorEnhanceCombo(uint32_t code) { return OnFilterCombo(FilterKind::kColorEnhance, code); }
  bool OnFilterCombo(FilterKind kind, uint32_t code);
  void ShowDropOutWindow(bool show) { ShowFilterWindow(FilterKind::kDropOut, show); }
  void ShowColorEnhanceWindow(bool show) { ShowFilterWindow(FilterKind::kColorEnhance, show); }
  void ShowFilterWindow(FilterKind kind, bool show);
  void GetDropOutChoice(uint32_t* position, uint32_t* id);
  void GetColorEnhanceChoice(uint32_t* position, uint32_t* id);

  // What the colour-filter windows tell the office dialog.
  /// 0x6400: the window's working filter was edited.
  void OnFilterEdited();
  /// 0x6401: a user filter was added, replaced, renamed or deleted.
  void OnUserFiltersChanged(FilterKind kind, int32_t index);
  /// The window's close notice.
  void OnFilterWindowClosed(FilterKind kind);
  bool CustomFilterUsed() const { return customFilterUsed_ != 0; }
  bool FilterWindowOpen() const { return filterWindowOpen_ != 0; }

  /// The notifications that the adjustment page and the second-image dialog route alike; false
  /// for a control that is not one of them.
  bool OnAdjustCommand(HWND window, int id, uint32_t code);
  /// WM_HSCROLL from one of the three trackbars.
  void OnToneScroll(HWND trackbar);

  /// The controls' combo position for a filter position (see FillFilterCombo).
  static int FilterComboPosition(uint32_t position, uint32_t builtIn, uint32_t users,
                                 bool customEntry);

  /// The marquee's automatic-exposure flag and the mark its adjustments keep of it, written
  /// together so that neither tells of an exposure the other has dropped.
  static void SetAutoExposure(MarqueeRecord* marquee, uint32_t flag);

  static constexpr uint32_t kNoImageType = 0xFFFFFFFF;
  static constexpr uint32_t kUnsetEdgeFill = 0xFFFFFFFF;
  static constexpr int32_t kThresholdShownWithAde = 110;

 private:
  HWND ControlsWindow();
  /// The controls window of the tone handlers: the second-image dialog's or the adjustment page's.
  HWND ToneWindow();
  HWND AdjustWindow();
  /// The window of image type and resolution: the second-image dialog's or the source page's.
  HWND SourceWindow();
  bool Editing() { return Settings().secondImageEditing != 0; }
  void FallBack();
  void UpdatePreview();
  uint32_t DropOutAllowed();
  bool ExtrasApply(FilterKind kind);
  uint32_t BuiltInCount(FilterKind kind);
  uint32_t UserCount(FilterKind kind);
  int ComboId(FilterKind kind);
  uint32_t& PositionOf(FilterKind kind);
  uint32_t& IdOf(FilterKind kind);
  char* NameOf(FilterKind kind);
  int32_t& LastItemOf(FilterKind kind);
  std::string FilterName(FilterKind kind, uint32_t position);
  bool OnToneValue(int editId, int trackbarId, int minimum, int maximum, int control,
                   int32_t* field, bool colourField);
  int32_t* BrightnessField(MarqueeRecord* marquee, uint32_t id, bool contrast);
  bool ShowTone(CMarqCtl* frame, bool contrast);
  void WriteInt(HWND window, int id, int value);
  void ResetToneOfCheckedFrames(bool threshold);
  bool AdeChecked(HWND window);

  CMainDlg& main_;
  OfficeControlsHost& host_;
  CDocumentSrcSettings* sourcePage_ = nullptr;
  CDocumentImgAdj* adjustPage_ = nullptr;
  std::vector<EdgeFillEntry> edgeFillList_;
  CSliderEx sliders_[3];
  uint32_t customFilterUsed_ = 0;
  uint32_t filterWindowOpen_ = 0;
  int32_t lastDropOutItem_ = 0;
  int32_t lastColorEnhanceItem_ = 0;
  /// Above 0 while the controls write into their own edits, whose change notices then mean nothing.
  int writing_ = 0;
};
