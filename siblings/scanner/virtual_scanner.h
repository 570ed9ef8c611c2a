#pragma once

// The virtual scanner: an IIF object that scans picture files. Its "paper" lies in a folder named
// by VK_SCANNER (else scanners\flatbed beside the library): glass.*, film.* and feeder\*.*, with
// scanner.ini describing the model, its capabilities, injected refusals and events.

#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "capabilities.h"
#include "vkui/iif.h"
#include "vkui/scan_parameters.h"

/// The value a slot holds.
struct SlotState {
  bool present = false;
  ValueKind kind = ValueKind::kFlag;
  bool strict = false;
  uint32_t number = 0;  // flags, numbers, by-value slots and the current value of lists
  std::vector<uint32_t> list;
  uint32_t listCurrent = 0;  // index of the current value when the list was read
  RangeRecord range{};
  RangeRecord defaultRange{};
  AreaRecord area{};
  std::string text;
  std::vector<std::string> names;
  std::vector<uint8_t> blob;
  double real = 0;
  std::string defaults;      // the row's notation, for a reset
  uint32_t refuseError = 0;  // non-zero: every call is refused with this error
  uint32_t refuseDevice = 0;
};

/// One picture of the paper, decoded to top-down RGB rows.
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;
};

class VirtualScanner final : public IIFObject {
 public:
  VirtualScanner(uint32_t mode, std::string folder);
  ~VirtualScanner();
  VirtualScanner(const VirtualScanner&) = delete;
  VirtualScanner& operator=(const VirtualScanner&) = delete;

#include "virtual_scanner_slots.inc"

  IIF* DeleteThis(uint32_t flags) override;
  bool LoadAndConnect() override { return true; }
  bool Unload() override { return true; }

  /// Posts the scanner's button event to the window that opened it.
  void PressButton();
  /// The folder the scanner reads.
  const std::string& Folder() const { return folder_; }

 private:
  bool Handle(uint32_t slot, uint32_t message, void* value);
  bool HandleByValue(uint32_t slot, uint32_t message, IifValue value);
  bool Refuse(uint32_t error, uint32_t deviceError = 0);
  bool Check(uint32_t slot);  // false (with the error set) when absent or refused
  void Log(uint32_t slot, uint32_t message, const std::string& value);
  // A list that a slot answers by hand is logged, checked and refused as the table's are.
  bool BeginListAnswer(uint32_t slot, uint32_t message, const void* value);
  std::string Describe(const SlotState& state, uint32_t message, const void* value) const;
  void LoadConfiguration();
  void ApplyNotation(SlotState& state, const std::string& notation);
  /// Lists the film holder's sources where the scanner has one.
  void AddHolderSources();
  SlotState& State(uint32_t slot) { return slots_[slot]; }

  // Scanning.
  bool LoadPaper(std::string* error);
  bool DecodePicture(const std::string& path, Picture* picture) const;
  std::vector<std::string> FeederPages() const;
  bool RunScan();
  AreaRecord SourceArea(uint32_t source) const;

  uint32_t mode_;
  std::string folder_;
  Model model_ = Model::kFlatbed;
  double paperDpi_ = 300;
  std::array<SlotState, 173> slots_;
  uint32_t lastError_ = 0;
  uint32_t lastDevice_ = 0;
  FILE* log_ = nullptr;
  HWND owner_ = nullptr;
  HWND parent_ = nullptr;
  ScanEventCallback callback_ = nullptr;
  ProgressCallback progress_ = nullptr;
  bool scanPending_ = false;
  AreaRecord outputArea_{};  // unit 5
  bool outputAreaSet_ = false;
  std::optional<SecondImageRecord> secondImage_;  // the second-image record, once it is set
  std::vector<ColorFilterEntry> filterEntries_;
  std::vector<uint8_t> areaImage_;  // the bitmap of slot 87, copied when it is set
  size_t nextPage_ = 0;             // the next sheet of the feeder
  // The photo feeder feeds one print at a time (slot 68): every scan until the next feed scans
  // that print, which lies at fedPage_.
  bool photoFed_ = false;
  size_t fedPage_ = 0;
  uint32_t jamPage_ = 0;     // 1-based; 0: no jam
  uint32_t cancelPage_ = 0;  // 1-based: the user cancels as this sheet comes; 0: never
  bool refill_ = true;
  uint32_t buttonAfterMs_ = 0;
  uint32_t closeAfterPolls_ = 0;  // a close request on this poll of GetCloseRequest; 0: never
  uint32_t closePolls_ = 0;
  // The scan that is no pre-scan jams (device error 120) or is cancelled before its nth event;
  // 0: never.
  uint32_t jamAtEvent_ = 0;
  uint32_t cancelAtEvent_ = 0;
  // The scan that is no pre-scan is ended from outside before its nth event (0: never), by
  // endKind_: "close" posts the scanner's close request, "wm_close" posts WM_CLOSE to the window
  // the scan was started for, "endsession" ends the session as the system does.
  uint32_t endAtEvent_ = 0;
  bool endAtScanEnd_ = false;  // "end=last": after every image, before the end of the scan
  std::string endKind_;
  void EndFromOutside();
  UINT_PTR buttonTimer_ = 0;
  std::string hostOutput_;
  uint32_t hostImages_ = 0;
  Picture preview_;  // the last pre-scan, for detection
  double previewDpi_ = 0;
  std::map<uint32_t, ColorMatrixRecord> matrices_;  // by source kind

  friend struct ScanRun;
  friend void CALLBACK ButtonTimer(HWND, UINT, UINT_PTR, DWORD);
};

/// The registered messages by which the scanner wakes the owner's loop.
UINT TransferReadyMessage();
UINT ButtonMessage();
UINT CloseRequestMessage();
/// A list block of codes (count, current and default position, codes) in movable memory.
HGLOBAL MakeCodeBlock(const std::vector<uint32_t>& codes, uint32_t defaultIndex);
