#pragma once

// Professional mode's settings pane: the mode's CMainDlg. It scrolls the original, destination
// and adjustment sections, keeps the named-settings section above itself in the professional
// window, prepares the pre-scan and final-scan blocks and keeps professional mode's own record,
// the plug-in's colour palette and the plug-in's tool states.

#include <windows.h>

#include <cstdint>

#include "modes/common/main_dlg.h"
#include "modes/professional/section_layout.h"
#include "modes/professional/section_slots.h"
#include "records/mode_settings.h"

class CAdvanceDlg;
class CAdvanceSetting;
class CAdvanceOrg;
class CAdvanceDest;
class CScanInf;

/// The settings group whose stored scan settings professional mode compares its own with.
inline constexpr uint32_t kProfessionalGroup = 3;

/// The two state words that the adjustment plug-in keeps for its tool windows, word A for the
/// histogram and word B for the colour palette.
struct ToolState {
  uint32_t wordA = 1;
  uint32_t wordB = 1;
};

class CAdvanceMenu final : public CMainDlg {
 public:
  CAdvanceMenu(HWND professionalWindow, CAdvanceDlg* owner, uint32_t standAlone, uint32_t restore);
  ~CAdvanceMenu() override;
  void DeleteThis(uint32_t flags) override {
    this->~CAdvanceMenu();
    if (flags & 1) ::operator delete(this);
  }
  void DeleteThis() override { DeleteThis(1); }
  BOOL OnInitDialog() override;

  // The CMainDlg protocol.
  void UpdateScanButton() override { UpdateMainScanButton(); }
  void EnableDialog(uint32_t enable) override;
  void ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) override;
  void OnMarqueeChanged(CMarqCtl* frame, uint32_t flag) override;
  void OnPreview() override;
  void OnScan() override { StartScan(); }
  void RotateBy(int32_t step) override;
  void OnPreviewStateChanged() override;
  void GetDropOutChoice(uint32_t* position, uint32_t* id) override;
  void GetColorEnhanceChoice(uint32_t* position, uint32_t* id) override;

  // The professional window is what the user-interface object drives; these parts of the mode
  // interface only forward to it.
  bool Create() override;
  void Show(bool show) override;
  bool AutoScanOnStart() override { return true; }
  void Destroy() override { Teardown(0); }
  void ProcessMessage(MSG* message, uint16_t* handled, uint16_t* request) override {
    PreTranslateMessage(message, handled, request);
  }
  void GetTransferStatus(TransferStatus* status) override;
  uint32_t Transfer() override;
  void EndTransfer(int32_t imagesToCome, uint32_t failed) override;
  uint32_t PushScanButton() override;
  void EnableUI(BOOL enable) override;
  uint32_t OnPreviewTabChanged() override;
  bool GetBookSpineCorrection() override { return false; }
  bool GetSelectedSettingId(uint32_t*) override { return false; }
  void RequestClose() override {}
  void SetEndCode(int32_t code) override { SetPendingCode(static_cast<uint32_t>(code)); }
  void ShowPdfDialog(BOOL) override {}
  bool CancelPdfDialog() override { return false; }
  uint32_t GetToolStateA(uint32_t previewType) override;
  uint32_t GetToolStateB(uint32_t previewType) override;
  void SetToolStateA(uint32_t value) override;
  void SetToolStateB(uint32_t value) override;

  // Scans.
  uint32_t PreparePreviewBlock();
  uint32_t PrepareScanBlock();
  /// Gives the block the whole area the scanner offers for its source; false when it offers none.
  bool TakeWholeScanArea();
  uint32_t PrepareFinalScan(uint32_t index, uint32_t* count, uint32_t* started);
  uint32_t EndOfScan(uint32_t kind);
  uint32_t StartScan();
  void Teardown(uint32_t reset);
  void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code);

  // What the sections and the professional window ask of the pane.
  void UpdateMainScanButton();
  void RefreshSections(uint32_t resetView, uint32_t disable, uint32_t flag);
  void NotifySettingChanged(uint32_t flag);
  void ClosePreviewAndRefresh();
  void ClosePreview(uint32_t flag);
  uint32_t CreatePreview(uint32_t type);
  int ShowMessage(uint32_t stringId, uint32_t a, uint32_t b);
  int ShowError(uint32_t code);
  bool HasPluginHost() const { return host_ != nullptr; }
  ProfessionalPluginHost* PluginHost() const { return host_; }
  bool IsColorPaletteAvailable();
  void GetHostBlock(UserColorPalette* out) const { *out = palette_; }
  void SetHostBlock(const UserColorPalette& palette) { palette_ = palette; }
  void LoadHostBlock();
  void SaveHostBlock();
  void SetPreviewTypeAndRefresh(uint32_t value);
  void InitDefaultFrame();
  uint32_t GetPreviewTypeForScan();
  void RefreshDestination();
  void SetAdjustmentState(uint32_t show, uint32_t refresh);
  void UpdateResetButton(uint32_t state);
  void RedrawAutoExposureButton();
  int32_t GetContentHeight();
  /// The section's size changed: the scroll range follows and the pane repaints below it.
  void OnSectionResized(HWND section);
  /// Scrolls so that the given band of a section (its own coordinates) is visible, when it fits.
  void ScrollToControl(HWND section, int32_t top, int32_t bottom);
  /// The maximum area of the current document type, source and film type; null when none.
  const double* MaxScanArea();

  ProfessionalSettings& Record() { return record_; }
  CAdvanceDlg* Owner() const { return owner_; }
  CAdvanceSetting* SettingSection() const { return setting_; }
  CAdvanceOrg* OriginalSection() const { return original_; }
  CAdvanceDest* DestinationSection() const { return destination_; }
  int32_t ScrollPosition() const { return scrollPosition_; }
  int32_t ScrollMaximum() const { return scrollMaximum_; }
  uint8_t ThumbnailCapability() const { return thumbnailCapability_; }
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // The steps of Create, in their order.
  bool PrepareOptionLists(CScanInf& inf);
  void ReadScannerCapabilities();
  /// Reads professional mode's settings; true when the group's stored settings were read too.
  bool ReadStoredSettings(ModeScanSettings* stored);
  void FallBackFromDdeFilters(const CScanInf& inf);
  /// The remembered preview is restored only for the document it was taken of.
  void KeepPreviewIfSameDocument(const CScanInf& inf, const ModeScanSettings& stored);
  void SelectEnabledSource(const CScanInf& inf);
  bool CreatePreviewWindow(CScanInf& inf);
  void ResetToolState();
  bool CreateSections();
  void LayoutPaneBelowSetting();

  int32_t LayoutSections();
  bool UpdateScrollBar(const RECT& pane);
  void OnSize();
  void OnScroll(int code, int position);
  uint32_t ApplyRememberedSetting();
  ToolState& CurrentToolState();

  ProfessionalPluginHost* host_ = nullptr;
  CAdvanceDlg* owner_;
  CAdvanceSetting* setting_ = nullptr;
  CAdvanceOrg* original_ = nullptr;
  CAdvanceDest* destination_ = nullptr;
  ProfessionalAdjustment* adjustment_ = nullptr;
  ProfessionalSettings record_{};
  int32_t scrollPosition_ = 0;
  int32_t scrollMaximum_ = 0;
  RECT paneRect_{};
  UserColorPalette palette_{};
  ToolState toolStates_[2];  // thumbnail, normal
};
