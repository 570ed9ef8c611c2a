#pragma once

// Professional mode's window: the banner with the mode choice, the named settings and the
// scrolling settings pane, and the Preview, Scan, file-save, Configuration, Help and Close
// buttons. The user-interface object drives the mode through it; the pane does the work.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"
#include "platform/delete_this.h"
#include "records/mode_settings.h"
#include "shell/mode_dialog.h"

class CAdvanceMenu;

class CAdvanceDlg final : public CBaseDlg, public ModeDialog {
 public:
  CAdvanceDlg(HWND parent, uint32_t standAlone, uint32_t restore, uint32_t photoshopHost);
  CAdvanceDlg(const CAdvanceDlg&) = delete;
  CAdvanceDlg& operator=(const CAdvanceDlg&) = delete;
  void DeleteThis(uint32_t flags) override {
    this->~CAdvanceDlg();
    if (flags & 1) ::operator delete(this);
  }
  void DeleteThis() override { DeleteThis(1); }
  void UpdateState() override;
  BOOL OnInitDialog() override;

  // The mode interface.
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
  void SetTransferState(uint32_t state) override;
  HWND GetWindow() override { return Window(); }
  bool GetPreviewType(uint32_t* type) override;
  uint32_t OnPreviewTabChanged() override;
  void OnPreviewStateChanged() override;
  bool IsColorImage() override;
  bool GetBookSpineCorrection() override { return false; }
  bool GetSelectedSettingId(uint32_t*) override { return false; }
  void RequestClose() override { SetPendingCode(kRequestClose); }
  void SetEndCode(int32_t code) override { SetPendingCode(static_cast<uint32_t>(code)); }
  void ShowPdfDialog(BOOL) override {}
  bool CancelPdfDialog() override { return false; }
  uint32_t GetToolStateA(uint32_t previewType) override;
  uint32_t GetToolStateB(uint32_t previewType) override;
  void SetToolStateA(uint32_t value) override;
  void SetToolStateB(uint32_t value) override;

  // Buttons and notifications.
  uint32_t OnPreview(uint32_t checkFeeder);
  uint32_t OnScan(uint32_t first);
  void OnModeChange(int notification);
  void OnConfiguration();
  uint32_t OnAbout();
  void OnFileSave();
  void UpdateScanButton(uint32_t thumbnailCheck);
  /// The stored preview type of the current document kind: 1 normal, 0 thumbnail.
  uint32_t GetPreviewType();
  void SetPreviewType(uint32_t value);
  void SetMinHeight(int32_t extra);
  void SetPrescanRunning(uint32_t running) { prescanRunning_ = running; }
  bool IsPhotoshopHost() const { return photoshopHost_ != 0; }
  CAdvanceMenu* GetMenu() const { return pane_.get(); }
  uint32_t MarqueeCount() const { return marqueeCount_; }
  uint32_t MarqueesDone() const { return marqueesDone_; }

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~CAdvanceDlg();
  void Layout(const RECT& rect, bool mirrored);
  void PlaceWindow();
  void HideModeSelection();
  void SpreadScanButtons();
  void OnCommand(int id, int notification);
  void OnSizing(WPARAM edge, RECT* rect);
  void StorePlacement();
  bool FeederSource();
  void FocusScan();

  DeleteThisPtr<CAdvanceMenu> pane_;
  uint32_t standAlone_;
  uint32_t restorePreview_;
  ProfessionalSettings* record_ = nullptr;
  uint32_t prescanRunning_ = 0;
  uint32_t marqueeCount_ = 0;
  uint32_t marqueesDone_ = 0;
  uint32_t resetOnClose_ = 0;
  RECT layoutRect_{};
  int32_t minHeight_ = 0;
  bool raisingHeight_ = false;  // while WM_SIZE itself raises the height to the minimum
  uint32_t filmSources_ = 0;
  uint32_t feederContinue_ = 0;
  uint32_t modeChangeRequested_ = 0;
  uint32_t photoshopHost_;
  BOOL multiPageActive_ = FALSE;
};

/// The creation function that the mode table holds.
ModeDialog* CreateProfessionalDialog(const ModeDialogArgs& args);
