#pragma once

// Full-auto mode when the scanner asks for no window at all: the pre-scan, the detection and one
// scan per area run by themselves, and the host takes each area's image through its own transfer
// cycle.

#include <windows.h>

#include <cstdint>

#include "modes/fullauto/prescan_image.h"
#include "records/mode_settings.h"
#include "vkui/iui.h"

class CDTR;

class CFullAutoUIRess {
 public:
  CFullAutoUIRess(HWND parent, CDTR* detector);
  CFullAutoUIRess(const CFullAutoUIRess&) = delete;
  CFullAutoUIRess& operator=(const CFullAutoUIRess&) = delete;
  virtual void DeleteThis();

  bool Start();
  bool StartPreview();
  bool ScanArea();
  /// False once the run is over (after the last area or a failure): the mode then closes.
  bool EndTransfer();
  void GetTransferStatus(TransferStatus* status);
  bool Transfer();
  void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code);
  void ClearPendingCode() { pendingCode_ = 0; }
  static uint8_t WINAPI ScanCallback(uint32_t event, void* first, void* second);

  bool InPreviewPhase() const { return previewPhase_ != 0; }
  int32_t AreaIndex() const { return areaIndex_; }
  int32_t AreaCount() const { return areaCount_; }

 protected:
  virtual ~CFullAutoUIRess();

 private:
  void AbortImage();

  HWND parentWindow_;
  CDTR* detector_;
  FullAutoSettings settings_{};
  int32_t areaCount_ = 0;
  int32_t areaIndex_ = 0;
  uint32_t areaValue_ = 0;
  uint32_t pendingCode_ = 0;
  uint8_t previewPhase_ = 1;
  uint16_t detectResult_ = 0xFFFF;
  PrescanImage image_;
};
