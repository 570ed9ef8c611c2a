#pragma once

// Home mode's main window: the document kind with its remembered record, image type,
// destination, target size and image options, then preview and scan. The transfer calls of the
// host's cycle reach it through ModeDialog; the preview reaches it through PreviewOwner.

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "modes/common/main_dlg.h"
#include "modes/home/home_kinds.h"
#include "platform/delete_this.h"
#include "records/mode_settings.h"

class CAdjustmentDlg;
class CScanInf;

class CSimpleDlg : public CMainDlg {
 public:
  CSimpleDlg(HWND parent, uint32_t fileSaving, uint32_t restore, uint32_t photoshopHost);
  ~CSimpleDlg() override;
  void DeleteThis(uint32_t flags) override {
    this->~CSimpleDlg();
    if (flags & 1) ::operator delete(this);
  }
  void DeleteThis() override { DeleteThis(1); }

  // ModeDialog.
  bool Create() override;
  void Show(bool show) override;
  bool AutoScanOnStart() override { return true; }
  void Destroy() override;
  void ProcessMessage(MSG* message, uint16_t* handled, uint16_t* request) override;
  void GetTransferStatus(TransferStatus* status) override;
  uint32_t Transfer() override;
  void EndTransfer(int32_t imagesToCome, uint32_t failed) override;
  uint32_t PushScanButton() override;
  void EnableUI(BOOL enable) override;
  void UpdateState() override;
  uint32_t OnPreviewTabChanged() override;
  void OnPreviewStateChanged() override;
  bool GetBookSpineCorrection() override { return current() && current()->bookSpineCorrection; }
  bool GetSelectedSettingId(uint32_t*) override { return false; }
  void RequestClose() override { SetPendingCode(kRequestClose); }
  void SetEndCode(int32_t code) override { SetPendingCode(static_cast<uint32_t>(code)); }
  void ShowPdfDialog(BOOL) override {}
  bool CancelPdfDialog() override { return false; }
  uint32_t GetToolStateA(uint32_t) override { return 0; }
  uint32_t GetToolStateB(uint32_t) override { return 0; }
  void SetToolStateA(uint32_t) override {}
  void SetToolStateB(uint32_t) override {}

  // The protocol of CMainDlg.
  BOOL OnInitDialog() override;
  void UpdateScanButton() override;
  void EnableDialog(uint32_t enable) override { EnableWindow(Window(), enable ? TRUE : FALSE); }
  void ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) override;
  void OnMarqueeChanged(CMarqCtl* frame, uint32_t flag) override;
  void OnPreview() override { StartPreviewScan(); }
  void OnScan() override { StartZoomScan(); }
  void RotateBy(int32_t) override { ShowMarqueeSettings(GetCurrentFrame(), 0); }
  void GetDropOutChoice(uint32_t*, uint32_t*) override {}
  void GetColorEnhanceChoice(uint32_t*, uint32_t*) override {}
  HWND GetImageOptionWindow() override { return Window(); }
  HomePhotoSettings* GetModeSettings() override { return current(); }

  /// The final scan of the image at imageIndex; first is 1 from the Scan button.
  virtual uint32_t OnScanButton(uint32_t first);

  // Shared with the adjustment window and the photo-feeder variant.
  void ApplyKindRecord();
  HomePhotoSettings* current() { return kinds_.empty() ? nullptr : &kinds_[currentKind_]; }
  const std::vector<HomePhotoSettings>& Kinds() const { return kinds_; }
  CAdjustmentDlg* Adjustment() const { return adjustment_.get(); }
  int MessageBoxNoScan(uint32_t stringId, uint32_t a, uint32_t b);
  int ShowErrorNoScan(uint32_t code);
  /// Kinds 5 to 7, black and white, text option on with its second radio.
  bool IsBitonalOptionActive();
  /// Kinds 5 to 7, black and white, the first radio chosen and enabled.
  bool IsThresholdFixed();
  /// Kinds 5 to 7, the first radio checked and enabled, and a preview on screen.
  bool IsTextOptionActive();
  void RefreshAdjustment(CMarqCtl* frame);
  uint32_t OnAdjustmentButton(LPARAM source);

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  uint32_t StartPreviewScan();
  uint32_t StartZoomScan();
  /// The file-saving closing step after a final scan ended early.
  void CloseAfterFailedScan();
  void CompactLayout();

  // Steps of OnInitDialog, in their order.
  void FillModeList(const CScanInf& engine);
  void ReadSourceCapabilities(const CScanInf& engine);
  void ReadFilmSupport(std::span<const OptionItem> types);
  bool LoadKindRecords();
  void LoadKindRecord(HomePhotoSettings* record);
  void MigrateOldStoredKind(CScanInf& engine, std::span<const OptionItem> types);
  void ShowKindList();
  void FillResolutionAndTargets(const CScanInf& engine);
  void ShowDustRemovalChoice();
  bool ShowButtonsAndTips();
  bool ShowBookSpineChoice();

  // Messages of the window.
  static bool MeasureItem(HWND window, const CSimpleDlg* self, MEASUREITEMSTRUCT* measure);
  void OnWindowPosChanging();
  void OnActivate(WPARAM state);
  void OnEndSession(WPARAM ending, LPARAM flags);
  INT_PTR OnSysCommand(WPARAM command);
  static INT_PTR OnCtlColorStatic(HDC dc, HWND control);
  INT_PTR OnDrawItem(DRAWITEMSTRUCT* draw);
  void DrawOrientationButton(DRAWITEMSTRUCT* draw);
  void DrawKindItem(DRAWITEMSTRUCT* draw);
  void DrawResolutionItem(DRAWITEMSTRUCT* draw);

  // Option controls.
  void OnCommand(int id, int notification, LPARAM control);
  void OnKindSelected(int notification);
  void ApplyKindChange();
  void ApplyKindSelection();
  void ApplyKindToMarquees(bool withOptions);
  void OnImageTypeRadio(int id);
  void OnDestinationChanged(int id);
  uint32_t OnResolutionChanged(int notification);
  uint32_t CommitResolution(uint32_t value);
  void ShowResolution(uint32_t value);
  int32_t AllowedMaximumResolution();
  void RefreshResolutionList();
  void OnTargetSizeSelected(int notification);
  void FillTargetSizes();
  int32_t TargetEntryForKind();
  void OnOrientationButton();
  void UpdateOrientationControls(MarqueeRecord* marquee);
  void OnImageOptionCheck(int id);
  void OnDescreening(HomePhotoSettings& kind, uint32_t on);
  void OnColorRestoration(uint32_t on);
  void OnDustRemoval(uint32_t on);
  void OnDigitalIce(HomePhotoSettings& kind, uint32_t on);
  void OnBacklightCorrection(uint32_t on);
  void OnDocumentSkew(HomePhotoSettings& kind, uint32_t on);
  void OnImageOptionStatus();
  void OnOptionRadio(int id);
  void SetImageOptionControls(bool checked);
  void ClearImageOption();
  void ApplyTextOption();
  void SyncImageOptionStatus();
  void UpdateImageOptionControls(bool bitonal);
  void ResetImageOptions();
  void ShowImageTypeAndDestination();
  void OnModeSelected(int notification);
  void OnConfiguration();
  void ShowAbout();
  uint32_t IcmMode();
  bool IceOffered(bool* altShown);
  const TargetSizeEntry* TargetEntry(int32_t index);

  void Check(int id, bool on) { CheckDlgButton(Window(), id, on ? BST_CHECKED : BST_UNCHECKED); }
  bool Checked(int id) { return IsDlgButtonChecked(Window(), id) == BST_CHECKED; }
  void Enable(int id, bool on) { EnableWindow(GetDlgItem(Window(), id), on ? TRUE : FALSE); }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(Window(), id)) != FALSE; }
  void ShowControl(int id, bool on) {
    ShowWindow(GetDlgItem(Window(), id), on ? SW_SHOW : SW_HIDE);
    if (!on) Enable(id, false);
  }

  std::vector<HomePhotoSettings> kinds_;
  size_t currentKind_ = 0;
  uint32_t transferState_ = 0;
  uint32_t imageCount_ = 0;
  uint32_t imageIndex_ = 0;
  uint32_t resetAll_ = 0;
  HomeDocumentSettings documentSettings_{};
  uint32_t dropDownOpen_ = 0;
  DeleteThisPtr<CAdjustmentDlg> adjustment_;
  uint32_t photoshopHost_;
  uint32_t photoThumbnails_ = 1;
  bool filmSupported_ = false;
  // The file-save dialog was confirmed before the first image of this scan.
  uint32_t fileSaveAnswer_ = 0;
  // Set while the code itself writes into an edit or a combo box, so that the change
  // notifications it raises are not taken for the user's.
  bool filling_ = false;
};

/// The creation function of home mode, for the table of the modes folder.
ModeDialog* CreateHomeDialog(const ModeDialogArgs& args);
