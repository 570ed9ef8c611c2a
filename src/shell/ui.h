#pragma once

// CUI: the one user-interface object behind IUI. It owns the shared objects and the dialog of the
// current mode and hands every host call to that dialog.

#include <windows.h>

#include <cstdint>

#include "records/codes.h"
#include "shell/mode_dialog.h"
#include "shell/upward_calls.h"
#include "vkui/iui.h"

/// The images of a scan that follow the one being transferred.
inline int32_t ImagesToCome(const TransferStatus& status) {
  return static_cast<int32_t>(status.count) - static_cast<int32_t>(status.index) - 1;
}

/// Has every fault that a guard stops shown as the general error box.
void InstallFaultBox();

class CUI final : public IUI {
 public:
  explicit CUI(uint32_t standAlone);

  // IUI, in slot order. Each runs behind the guard of platform/guard.h: a host cannot catch an
  // exception, so exhausted memory shows the general error and answers failure.
  BOOL Open(HWND parent, const RegistryKeyPair* keys, TW_IDENTITY* dataSource,
            TW_IDENTITY* application, DataSourceEntry entry, HostInfo* hostInfo,
            uint8_t pdfLaunch) override;
  BOOL Close() override;
  BOOL GetTransferStatus(TransferStatus* status) override;
  BOOL EndTransfer(int32_t imagesToCome, uint32_t failed) override;
  BOOL Transfer() override;
  uint16_t ProcessMessage(MSG* message) override;
  BOOL PushScanButton() override;
  void EnableUI(BOOL enable) override;
  void SetTransferState(uint32_t state) override;
  IUI* DeleteThis(uint32_t flags) override;

  bool InitObjects(HWND parent, const RegistryKeyPair* keys, TW_IDENTITY* dataSource,
                   TW_IDENTITY* application, DataSourceEntry entry, HostInfo* hostInfo);
  void DetectPhotoshopHost();
  bool IsPhotoshopHost() const { return photoshopHost_ != 0; }

  int32_t GetMode() const { return mode_; }
  /// Set while a run launched for scan-to-PDF is open.
  uint8_t PdfLaunchByte() const { return pdfLaunchByte_; }
  void SetPdfLaunchByte(uint8_t value) { pdfLaunchByte_ = value; }
  bool IsStandAloneRun() const { return standAlone_ != 0; }
  // The command line gave a job ("J") or a setting file ("JS"): office mode is forced.
  bool IsCommandLineJob() const;
  uint32_t GetLaunchKind() const { return launchKind_; }
  void SetLaunchKind(uint32_t kind) { launchKind_ = kind; }
  bool IsPdfLaunch() const { return launchKind_ == kLaunchScanToPdf; }
  // The host opened the user interface for its settings only (the last argument of Open).
  bool IsSettingsOnlyOpening() const { return pdfLaunchByte_ != 0; }
  uint32_t GetScanButtonState() const { return scanButtonState_; }
  void SetScanButtonState(uint32_t state) { scanButtonState_ = state; }
  uint32_t GetProgramVersion() const { return programVersion_; }
  bool IsOldPreviewWarned() const { return oldPreviewWarned_ != 0; }
  /// Once the preview of the older version is discarded, the previews of this run are restored.
  void SetOldPreviewWarned(bool warned) { oldPreviewWarned_ = warned ? 1 : 0; }
  const TransferStatus& LastTransferStatus() const { return transferStatus_; }

  // Mode dialogs and dispatch.
  ErrorCode CreateModeDialog(int32_t mode, uint32_t restore);
  void DestroyModeDialog(int32_t mode);
  HWND GetDialogWindow();
  /// The host's window given to Open (none for a host that wants unowned dialogs).
  HWND GetParentWindow() const { return parent_; }
  uint32_t GetPreviewType(uint32_t* type);
  bool IsMultiPageSave(uint32_t pageKind);
  ErrorCode RefreshModeDialog();
  uint32_t ForwardPreviewTabChange();
  void ForwardPreviewStateChange();
  uint32_t GetProfessionalToolStateA(uint32_t previewType);
  void SetProfessionalToolStateA(uint32_t value);
  uint32_t GetProfessionalToolStateB(uint32_t previewType);
  void SetProfessionalToolStateB(uint32_t value);
  uint32_t GetBookSpineCorrection();
  bool GetOfficeSettingId(uint32_t* id);
  void RequestOfficeClose();
  bool IsColorImage();
  void ShowPdfDialog(BOOL show);
  bool CancelPdfDialog();
  uint16_t PollHostEvent();
  /// Ends a final-scan transfer whose image the host took straight from the scanner, as a host's
  /// own cycle ends it: with the images of the scan still to come, so that the next one follows.
  void EndHostedTransfer(bool taken);

  // Post-scan save decisions of the stand-alone program.
  ErrorCode FileSaveAction(uint16_t action, uint8_t* openFolder, uint8_t addPage,
                           uint8_t* continueScan);
  // The four actions: 100 after a transfer, 101 after the last image (with the continue prompt),
  // 102 when the program ends, 103 without asking (full auto).
  ErrorCode SaveAction100(uint8_t* openFolder);
  ErrorCode SaveAction101(uint8_t* openFolder, uint8_t addPage, uint8_t* continueScan);
  ErrorCode SaveAction102(uint8_t* openFolder);
  ErrorCode SaveAction103(uint8_t* openFolder);
  ErrorCode RunPostScanSave(HWND window, uint8_t flag, uint8_t* openFolder);
  // The multi-page writer calls it before it writes; also called with no target.
  static int __cdecl FlushPendingPages(OutputTarget* target);
  ErrorCode CloseMultiPageSave();
  /// Before a final scan's transfer: opens the multi-page session that book-spine correction
  /// needs, when none is open.
  ErrorCode BeginPageSession();
  ErrorCode FinishTransferSave(uint8_t* openFolder, uint8_t addPage, uint8_t* continueJob);
  /// The decision when the program ends (`action` 102, or 103 in full auto); while a save fails
  /// and keeps the pages, the user is asked to try again or to let them go, since the pages
  /// would otherwise end with the program.
  ErrorCode SaveAtEnd(uint16_t action, uint8_t* openFolder, uint8_t addPage);

  static ErrorCode ErrorToCode(int16_t status);

  // The shared objects, for the parts of the shell that reach them.
  ShellScanner* Scanner() const { return scanner_; }
  ShellScanOptions* ScanOptions() const { return scanOptions_; }
  ShellSettings* Settings() const { return settings_; }
  ModeDialog* Dialog() const { return dialog_; }
  // The stand-alone front end creates the settings store before Open; CUI then keeps it.
  void AdoptSettings(ShellSettings* settings) {
    settings_ = settings;
    settingsReady_ = false;
  }

 private:
  ~CUI();

  // The bodies of the IUI operations; the operations run them behind the guard.
  BOOL OpenUnguarded(HWND parent, const RegistryKeyPair* keys, TW_IDENTITY* dataSource,
                     TW_IDENTITY* application, DataSourceEntry entry, HostInfo* hostInfo,
                     uint8_t pdfLaunch);
  BOOL CloseUnguarded();
  BOOL GetTransferStatusUnguarded(TransferStatus* status);
  BOOL EndTransferUnguarded(int32_t imagesToCome, uint32_t failed);
  BOOL TransferUnguarded();
  uint16_t ProcessMessageUnguarded(MSG* message);
  BOOL PushScanButtonUnguarded();
  void EnableUIUnguarded(BOOL enable);
  void SetTransferStateUnguarded(uint32_t state);
  IUI* DeleteThisUnguarded(uint32_t flags);

  bool PressScan();
  bool HasDialog() const { return dialog_ != nullptr; }
  bool InitializeSettings();
  bool OpenScanner(HWND parent, TW_IDENTITY* dataSource, TW_IDENTITY* application,
                   DataSourceEntry entry);
  void CheckStartMode(uint32_t* restore);
  void CheckOldPreview();
  void PrepareWorkFolder(ConfigurationRecord* record, int32_t activeTab);
  bool FillAutoClipSize(ConfigurationRecord* record, int32_t activeTab);
  void CheckColorProfiles(ConfigurationRecord* record);
  ErrorCode SaveOnAnswer(uint16_t answer, uint8_t* openFolder, bool discardEndsSession);
  // Tells the user why the multi-page file was not built; the pages stay in the session.
  static void ShowSaveFailure(HWND window, int16_t status);
  void DeleteSharedObjects();

  HWND parent_ = nullptr;
  uint32_t programVersion_ = 0;
  uint32_t launchKind_ = kLaunchPlain;
  uint32_t scanButtonState_ = 2;
  ModeDialog* dialog_ = nullptr;  // the dialog of mode_, or null
  uint32_t standAlone_;
  int32_t mode_ = kModeNone;
  HostInfo hostInfo_{};
  TransferStatus transferStatus_{};
  uint32_t photoshopHost_ = 0;
  DataSourceEntry hostEntry_ = nullptr;
  TW_IDENTITY* appIdentity_ = nullptr;
  uint32_t oldPreviewWarned_ = 0;
  uint8_t pdfLaunchByte_ = 0;

  ShellTables* tables_ = nullptr;
  ShellTables* color_ = nullptr;
  ShellScanner* scanner_ = nullptr;
  ShellScanOptions* scanOptions_ = nullptr;
  ShellSettings* settings_ = nullptr;
  ShellBasicScan* basicScan_ = nullptr;
  bool pagesKeptAfterFailure_ = false;  // the last multi-page save failed and kept the pages
  bool settingsReady_ = false;          // the store's Initialize has run
};

/// The one user-interface object; created by either entry point.
extern CUI* g_UI;

/// The format manager of the stand-alone program; null when hosted.
extern ShellFormatManager* g_ShellFormatMgr;
