#pragma once

// The dialog of one mode (professional, home, full auto, office) as the user-interface object
// drives it. Each mode's dialog class implements this interface and registers its creation
// function in g_ModeDialogFactories; CUI keeps one such dialog at a time.

#include <windows.h>

#include <cstdint>

#include "records/codes.h"
#include "vkui/iui.h"

/// The 16-bit requests that a mode dialog hands out through ProcessMessage: 0 none, 0xFFFF close,
/// 0xFFFE close as cancelled, 16, 32, 48 or 64 change to that mode, 256 a finished full-auto
/// step (the transfer ends).
inline constexpr uint16_t kHandOutNone = 0;
inline constexpr uint16_t kHandOutClose = 0xFFFF;
inline constexpr uint16_t kHandOutCancel = 0xFFFE;
inline constexpr uint16_t kHandOutStepDone = 256;

/// What every mode dialog's constructor receives.
struct ModeDialogArgs {
  HWND parent;
  uint32_t standAlone;
  uint32_t restore;  // 1 when the dialog may restore the state stored for its mode
  uint32_t photoshopHost;
  HostInfo* hostInfo;     // the user-interface object's copy; full auto reads it
  bool fourthSourceKind;  // the scanner offers the fourth source kind (home's photo-area variant)
};

class ModeDialog {
 public:
  virtual void DeleteThis() = 0;
  virtual bool Create() = 0;
  virtual void Show(bool show) = 0;
  // Office mode starts the scan of a job at once; false when that scan failed. The office
  // dialog shows itself here; the others answer true.
  virtual bool AutoScanOnStart() = 0;
  virtual void Destroy() = 0;  // stores the dialog's state and destroys its window
  virtual void ProcessMessage(MSG* message, uint16_t* handled, uint16_t* request) = 0;
  virtual void GetTransferStatus(TransferStatus* status) = 0;
  virtual uint32_t Transfer() = 0;
  virtual void EndTransfer(int32_t imagesToCome, uint32_t failed) = 0;
  virtual uint32_t PushScanButton() = 0;
  virtual void EnableUI(BOOL enable) = 0;
  virtual void SetTransferState(uint32_t state) = 0;
  // The owner of boxes and prompts; office answers its page-navigation window in a PDF launch.
  virtual HWND GetWindow() = 0;
  // 1 normal, 0 thumbnail; false when the mode has no preview type.
  virtual bool GetPreviewType(uint32_t* type) = 0;
  virtual void UpdateState() = 0;
  virtual uint32_t OnPreviewTabChanged() = 0;
  virtual void OnPreviewStateChanged() = 0;
  virtual bool IsColorImage() = 0;
  virtual bool GetBookSpineCorrection() = 0;
  // Office only; the others answer false or do nothing.
  virtual bool GetSelectedSettingId(uint32_t* id) = 0;
  virtual void RequestClose() = 0;
  virtual void SetEndCode(int32_t code) = 0;
  virtual void ShowPdfDialog(BOOL show) = 0;
  virtual bool CancelPdfDialog() = 0;
  // Professional only: the two tool-state words of the settings pane.
  virtual uint32_t GetToolStateA(uint32_t previewType) = 0;
  virtual uint32_t GetToolStateB(uint32_t previewType) = 0;
  virtual void SetToolStateA(uint32_t value) = 0;
  virtual void SetToolStateB(uint32_t value) = 0;

 protected:
  ~ModeDialog() = default;
};

using ModeDialogFactory = ModeDialog* (*)(const ModeDialogArgs& args);

/// One creation function per mode: professional, home, full auto, office. A null entry means
/// that the mode's dialog cannot be created.
struct ModeDialogFactories {
  ModeDialogFactory professional;
  ModeDialogFactory home;
  ModeDialogFactory fullAuto;
  ModeDialogFactory office;
};

extern ModeDialogFactories g_ModeDialogFactories;
