#pragma once

// A mode dialog that answers every call of the mode protocol with nothing, for tests that need
// the mode base itself or a mode to own a dialog; each test overrides what it drives.

#include "modes/common/main_dlg.h"

class NoOpMode : public CMainDlg {
 public:
  NoOpMode(HWND owner, uint32_t fileSaving, uint32_t modeCode)
      : CMainDlg(nullptr, owner, fileSaving, modeCode, 0) {}
  void UpdateScanButton() override {}
  void EnableDialog(uint32_t) override {}
  void ShowMarqueeSettings(CMarqCtl*, uint32_t) override {}
  void OnMarqueeChanged(CMarqCtl*, uint32_t) override {}
  void OnPreview() override {}
  void OnScan() override {}
  void RotateBy(int32_t) override {}
  void OnPreviewStateChanged() override {}
  void GetDropOutChoice(uint32_t* position, uint32_t* id) override { *position = *id = 0; }
  void GetColorEnhanceChoice(uint32_t* position, uint32_t* id) override { *position = *id = 0; }
  bool Create() override { return false; }
  void Show(bool) override {}
  bool AutoScanOnStart() override { return true; }
  void Destroy() override {}
  void ProcessMessage(MSG*, uint16_t*, uint16_t*) override {}
  void GetTransferStatus(TransferStatus*) override {}
  uint32_t Transfer() override { return 0; }
  void EndTransfer(int32_t, uint32_t) override {}
  uint32_t PushScanButton() override { return 0; }
  void EnableUI(BOOL) override {}
  bool GetBookSpineCorrection() override { return false; }
  bool GetSelectedSettingId(uint32_t*) override { return false; }
  void RequestClose() override {}
  void SetEndCode(int32_t) override {}
  void ShowPdfDialog(BOOL) override {}
  bool CancelPdfDialog() override { return false; }
  uint32_t GetToolStateA(uint32_t) override { return 0; }
  uint32_t GetToolStateB(uint32_t) override { return 0; }
  void SetToolStateA(uint32_t) override {}
  void SetToolStateB(uint32_t) override {}
  uint32_t OnPreviewTabChanged() override { return 0; }
};
