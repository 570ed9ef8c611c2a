#pragma once

// Office mode: documents from the flatbed or the feeder, named setting files, a second output
// image and page-by-page PDF scanning. CDocumentDlg is the modeless window "UI_DOCUMENT_MAIN"
// with its two pages; in a scan-to-PDF run it stays hidden behind the page-navigation window.
//
// The window's code is spread over files named for what they do: document_dlg.cpp (creation,
// the dialog procedure, closing), document_settings.cpp (named settings), document_scan.cpp
// (pre-scans, final scans and document sizes), document_host.cpp (the calls of the user-interface
// object and the transfer cycle).

#include <windows.h>

#include <cstdint>

#include "dialogs/slider_ex.h"
#include "modes/common/main_dlg.h"
#include "modes/office/document_page.h"
#include "modes/office/office_controls.h"
#include "modes/office/office_controls_host.h"
#include "platform/delete_this.h"
#include "records/setting_info.h"

class CPDFDialog;
class CScanInf;
class CColorFilterDlg;

/// A named setting as the setting combo shows it.
#pragma pack(push, 1)
struct SettingEntry {
  SettingInfo info;
  uint8_t unusable;  // a host's settings-only opening cannot take a setting with several marquees
};
#pragma pack(pop)

/// The errors of a stored named setting (CheckStoredSettings).
enum SettingErrorKind : int32_t {
  kSettingOk = 0,
  kSettingNoArea = -1,  // the scanner has no area for the setting's source
  // The store's code for a value that does not fit its field or is not of its kind.
  kSettingValueUnusable = 1,
  kSettingReadFailed = 3,
  // The document size is not offered, too large or too small; also the store's code for a value
  // the rules refuse, such as a document source the scanner lacks.
  kSettingMisfit = 4,
  kSettingFileFailed = 5,
};

class CDocumentDlg final : public CMainDlg, public OfficeControlsHost {
 public:
  CDocumentDlg(HWND parent, uint32_t fileSaving, uint32_t restore, uint32_t photoshopHost);
  ~CDocumentDlg() override;
  void DeleteThis(uint32_t flags) override { DestroyAs(this, flags); }
  void DeleteThis() override { DeleteThis(1); }

  // The mode protocol.
  void UpdateState() override;
  BOOL OnInitDialog() override;
  void UpdateScanButton() override {}
  void EnableDialog(uint32_t enable) override;
  void ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) override;
  void OnMarqueeChanged(CMarqCtl* frame, uint32_t flag) override;
  void OnPreview() override { RunPreview(); }
  void OnScan() override { RescanPreview(); }
  void RotateBy(int32_t step) override;
  void OnPreviewStateChanged() override {}
  void GetRotation(int32_t* degrees) override;
  using CMainDlg::GetOrientationFlag;
  uint32_t GetOrientationFlag(uint32_t a, uint32_t b, const uint32_t* value) override;
  void GetDropOutChoice(uint32_t* position, uint32_t* id) override;
  void GetColorEnhanceChoice(uint32_t* position, uint32_t* id) override;
  bool QuerySizeOption() override;
  HWND GetImageOptionWindow() override;
  bool GetCenteringOffset(double offset[2]) override;

  // What the user-interface object calls.
  bool Create() override;
  void Show(bool show) override;
  bool AutoScanOnStart() override;
  void Destroy() override;
  void ProcessMessage(MSG* message, uint16_t* handled, uint16_t* request) override;
  void GetTransferStatus(TransferStatus* status) override;
  uint32_t Transfer() override;
  void EndTransfer(int32_t imagesToCome, uint32_t failed) override;
  uint32_t PushScanButton() override;
  void EnableUI(BOOL enable) override;
  HWND GetWindow() override { return GetHostWindow(); }
  uint32_t OnPreviewTabChanged() override { return 0; }
  bool GetBookSpineCorrection() override;
  bool GetSelectedSettingId(uint32_t* id) override;
  void RequestClose() override { SetPendingCode(kRequestClose); }
  void SetEndCode(int32_t code) override { SetPendingCode(static_cast<uint32_t>(code)); }
  void ShowPdfDialog(BOOL show) override;
  bool CancelPdfDialog() override;
  uint32_t GetToolStateA(uint32_t previewType) override;
  uint32_t GetToolStateB(uint32_t previewType) override;
  void SetToolStateA(uint32_t value) override;
  void SetToolStateB(uint32_t value) override;

  HWND GetHostWindow();
  void SwitchPage(int page);
  void EnablePdfDialog(BOOL enable);
  int ShowMessageBox(uint32_t stringId, uintptr_t argument, UINT style);

  // Named settings.
  int FillSettingCombo(bool refill);
  bool FillSettingList(bool newName);
  void ApplySelectedSetting(int code);
  int SaveNamedSetting();
  void DeleteNamedSetting();
  void OnSettingNameEdit();
  void UpdateSettingButtons(bool editing);
  void DrawSettingItem(const DRAWITEMSTRUCT* draw);
  /// Every user edit in the pages calls it: a named choice falls back to the current settings.
  void FallBackToCurrentSetting();
  int32_t CheckStoredSettings();
  void ShowSettingError(int32_t kind);
  int LoadSettingMarquees(int32_t count);
  static bool MakeUniqueSettingName(const char* folder, char* name, size_t size);

  // Scans and document sizes.
  uint32_t RunPreview();
  uint32_t RescanPreview();
  uint32_t OnScanButton(bool first);
  bool ComputeDocumentArea();
  void ComputeAlignmentOffset(double* x, double* y);
  bool CheckLongPaper();
  void UpdatePreviewButton();
  bool CheckFeederLever();
  bool GetMinimumDocumentSize(double inches[2], double millimetres[2]);
  bool GetMaximumDocumentLength(double inches[2], double millimetres[2]);
  static bool IsSizeAtLeast(const SourceSizeEntry& size, uint32_t unit, const double* inches,
                            const double* millimetres, bool turned);
  static int FindLastUsableSize(int count, const SourceSizeEntry* list);
  bool MarkOfficeScan();

  // The adjustment controls, image options and colour filters of the pages.
  void SelectResolution();
  void RefreshAdjustControls(CMarqCtl* frame, uint32_t flag);
  void RefreshAndRedraw();
  void ShowDropOutWindow(bool show);
  void ShowColorEnhanceWindow(bool show);
  void OnUserFilterAdded(WPARAM notifyId, LPARAM index);
  bool BuildEdgeFillList();

  // What the page controls ask of the window.
  void OnPageEdit() override;
  void EnableSettingButtons(bool editing) override;
  void SetSettingTracking(uint32_t tracking) override;
  HWND OfficeWindow() override;
  bool PdfLaunch() override;
  bool IsLongPaper() override;
  bool LastLongPaper() override;
  bool StartPrescan() override;
  void RefreshPreviewButton() override;
  bool MinimumDocumentSize(double inches[2], double millimetres[2]) override;
  bool MaximumDocumentLength(double* inches) override;
  bool SizeReaches(const SourceSizeEntry& size, uint32_t unit, const double inches[2],
                   const double millimetres[2], bool turned) override;
  int32_t LastUsableSize(int32_t count, const SourceSizeEntry* list) override;
  int PageMessageBox(uint32_t stringId, uintptr_t argument, UINT style) override;
  int EditUserSourceSizes(HWND page, SourceSizeEntry* chosen) override;
  void SetPreviewRotation(int32_t step) override;
  bool HasFilterWindow(FilterKind kind) override;
  bool IsFilterWindowShown(FilterKind kind) override;
  void SetFilterWindowShown(FilterKind kind, bool shown) override;
  int32_t FilterWindowCurrentIndex(FilterKind kind) override;
  void RefreshFilterSample(FilterKind kind) override;
  CColorFilterDlg* FilterWindow(FilterKind kind);
  COfficeControls& Controls() { return controls_; }

  CDocumentPage* SourcePage() const { return sourcePage_.get(); }
  CDocumentPage* AdjustPage() const { return adjustPage_.get(); }
  SourceSizeEntry& DocumentSize() { return documentSize_; }
  bool SettingTracking() const { return settingTracking_ != 0; }
  int32_t ImageCount() const { return imageCount_; }
  uint32_t ImageIndex() const { return imageIndex_; }
  CPDFDialog* PdfDialog() const { return pdfDialog_; }

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnCommand(WPARAM wParam, LPARAM lParam);
  BOOL OnDrawItem(int id, const DRAWITEMSTRUCT* draw);
  void OnWindowPosChanged();
  void OnModeCombo(int code);
  uint32_t ShowConfiguration();
  void ShowAbout();
  void OnCloseCommand(int control);
  void ArrangeForPdfLaunch();
  void CompactWithoutModeCombo();
  bool CreatePages();
  bool RebuildLists();
  void ReadStartSettings();
  void PlaceWindow();
  void ValidateFilters();
  void RefreshPages();
  /// Puts the dialog's records back from the applied setting after a refusal.
  void ReadAppliedSetting();

  // The steps of ApplySelectedSetting.
  struct KeptSetting;
  /// What choosing a setting does to the preview window.
  enum class SettingPreview { kKept, kBlank, kCancelled, kFailed };
  /// The id of the combo's selection, moved past the separator; false without one.
  bool TakeSettingSelection(uint16_t* id);
  void TakeNamedSetting(uint16_t id, const KeptSetting& kept, CScanInf* inf);
  /// A setting of the list that the scanner cannot use, in a window that shows settings only.
  bool IsUnusableSetting(uint16_t id) const;
  void RestoreNamedSetting(uint16_t id);
  /// Says why a setting was refused (kSettingOk: the store's own code) and goes back to the one
  /// in use.
  void RefuseNamedSetting(int32_t kind, uint16_t previousId);
  /// Reads the applied setting into the window; false when it cannot be shown.
  bool ShowNamedSetting(const KeptSetting& kept, CScanInf* inf);
  SettingPreview KeepPreviewForSetting(const KeptSetting& kept, uint32_t marquees, CScanInf* inf);
  SettingPreview OpenPreviewForSetting(uint32_t marquees);
  bool MakeSettingBlankPreview();
  /// The area in inches that a blank preview of the setting's document size covers.
  bool SettingPreviewArea(double area[4]);
  void RefreshSourcePageForSetting(const KeptSetting& kept, bool keptPreview);
  void OnWriterSetupRefused() override;

  // Parts of OnScanButton. A step answers go on, fail (the button's common ending follows), or
  // stopped (the step gave everything back itself and the press ends at once).
  enum class ScanStep { kGoOn, kFailed, kStopped };
  void GiveScanButtonBack();
  bool AskFileSaveSettings(bool* asked);
  ScanStep RunFinalScan(bool first, bool asked, bool* multiPage);
  ScanStep PrepareScanBlock(MarqueeRecord** marquee);
  ScanStep AbandonScanStart();
  bool ListScanMarquees(MarqueeRecord* marquee);
  bool OpenPageCollection(bool asked, bool* multiPage);
  bool StartScanning(bool first);
  void MarkOfficeScanIfAsked();
  uint32_t EndScanButton(bool ok, bool wasBusy, bool buttonSwitchedOff, bool multiPage);
  void SetFixedPageSize();
  bool CheckSecondImage();
  bool CheckMinimumSize(bool previewMissing);
  void SetAlignment();
  void FinishFailedScan();

  bool IsPdfLaunch() const;
  bool IsSettingsOnly() const;
  bool HasJobFile() const;
  bool HasSettingFile() const;
  bool IsAutomaticSize() const;
  uint32_t SourceId() const;

  EdgeFillEntry* edgeFillList_ = nullptr;
  DeleteThisPtr<CColorFilterDlg> dropOutWindow_;
  DeleteThisPtr<CColorFilterDlg> colorEnhanceWindow_;
  uint32_t customFilterUsed_ = 0;
  uint32_t filterWindowOpen_ = 0;
  uint16_t settingCount_ = 0;
  SettingEntry settings_[kMaxSettings]{};
  char currentSettingName_[64] = {};
  uint32_t settingTracking_ = 1;
  uint32_t transferState_ = 0;
  int32_t imageCount_ = 0;
  uint32_t imageIndex_ = 0;
  uint32_t resetAll_ = 0;
  SourceSizeEntry documentSize_{};
  CPDFDialog* pdfDialog_ = nullptr;
  CSliderEx sliders_[3];
  uint32_t photoshopHost_;
  DeleteThisPtr<CDocumentPage> sourcePage_;
  DeleteThisPtr<CDocumentPage> adjustPage_;
  uint16_t activeTab_ = 0;
  int32_t lastSettingItem_ = 0;
  int32_t lastDropOutItem_ = 0;
  int32_t lastColorEnhanceItem_ = 0;
  /// The adjustment controls of both pages and of the second-image dialog.
  COfficeControls controls_{*this, *this};
};

/// The creation function of the office window, registered in the mode table.
ModeDialog* CreateDocumentDialog(const ModeDialogArgs& args);
