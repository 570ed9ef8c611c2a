#pragma once

// What the preview dialog needs around it, for its tests and the benchmark: a mode dialog reduced
// to what the preview asks of it, and a scanner connected through the real proxy and scan-options
// object.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "records/configuration.h"
#include "records/mode_settings.h"
#include "scanning/scanner_fixture.h"
#include "support/temp_folder.h"

/// A mode dialog reduced to what the preview asks of it; it counts what the preview tells it.
class FakeOwner : public PreviewOwner {
 public:
  void UpdateScanButton() override {}
  void EnableDialog(uint32_t) override {}
  void ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) override {
    ++shown;
    lastShown = frame;
    lastShownFlag = flag;
    if (onShowMarqueeSettings) onShowMarqueeSettings();
  }
  void OnMarqueeChanged(CMarqCtl*, uint32_t) override { ++changed; }
  void OnPreview() override { ++previews; }
  void OnScan() override { ++zoomScans; }
  void RotateBy(int32_t degrees) override { turned += degrees; }
  bool IsInitialized() override { return true; }
  void GetRotation(int32_t* degrees) override { *degrees = 0; }
  uint32_t GetOrientationFlag() override { return 0; }
  bool CheckScannerReady() override { return true; }
  uint32_t CanScanArea(uint32_t*, uint32_t*) override { return 0; }
  void UpdateBookSpineCheck() override {}
  bool IsColorImage() override { return true; }
  uint32_t DocumentTypeId() override { return documentType; }
  bool FastPreview() override { return fast; }
  uint32_t ImageKind() override { return imageKind; }
  void GetDropOutChoice(uint32_t* position, uint32_t* id) override {
    *position = settings ? settings->dropOutPosition : 0;
    *id = settings ? settings->dropOut : 0;
  }
  void GetColorEnhanceChoice(uint32_t* position, uint32_t* id) override {
    *position = settings ? settings->colorEnhancePosition : 0;
    *id = settings ? settings->colorEnhance : 0;
  }
  bool GreyWeights(uint16_t weights[4]) override {
    weights[0] = 299, weights[1] = 587, weights[2] = 114, weights[3] = 1000;
    return weightsKnown;
  }
  ConfigurationRecord* Configuration() override { return &config; }
  void StoreConfiguration() override { stored.push_back(config.densitometerSamplingArea); }
  HWND Window() override { return window; }
  HWND ParentWindow() override { return nullptr; }
  int32_t ModeCode() override { return mode; }
  bool Busy() override { return busy; }
  bool StartFlag() override { return false; }
  bool FileSaving() override { return false; }
  void ApplyImageOptionsToAll(MarqueeAdjustments adjustments) override {
    appliedToAll.push_back(adjustments);
  }

  HWND window = nullptr;
  const ModeScanSettings* settings = nullptr;  // where the filter choices are read
  int shown = 0;
  CMarqCtl* lastShown = nullptr;  // the frame and flag of the last ShowMarqueeSettings
  uint32_t lastShownFlag = 0;
  bool busy = false;
  std::function<void()> onShowMarqueeSettings;  // a look from inside the preview's work
  int changed = 0;
  int zoomScans = 0;
  int previews = 0;
  int turned = 0;
  uint32_t documentType = 0;
  uint32_t imageKind = 0;
  int32_t mode = kModeHome;
  bool fast = false;
  bool weightsKnown = true;  // whether the scanner gives grey weights
  ConfigurationRecord config{};
  std::vector<uint32_t> stored;
  std::vector<MarqueeAdjustments> appliedToAll;  // what home mode was asked to give every marquee
};

/// The shipped flatbed sample, copied so that the scanner's call log stays out of the product
/// folder, connected through the real proxy and scan-options object.
class ConnectedScanner {
 public:
  /// A picture a test lays on the scanner: its file name ("glass.bmp", "film.bmp") and bytes.
  struct Paper {
    std::string name, bytes;
  };
  /// Without paper of the test's own the model is the flatbed with the sample's glass; settings
  /// are more lines of scanner.ini (a "[slots]" section, for instance).
  explicit ConnectedScanner(const std::vector<Paper>& paper = {}, const std::string& model = "",
                            int dpi = 200, const std::string& settings = "");
  ~ConnectedScanner();
  ConnectedScanner(const ConnectedScanner&) = delete;
  ConnectedScanner& operator=(const ConnectedScanner&) = delete;
  std::string Log() const { return TempFolder::ReadFile(folder_ / "calls.log"); }
  /// Puts other paper in place of what lies there: the next scan reads it.
  void Lay(const Paper& paper) { TempFolder::WriteFile(folder_ / paper.name, paper.bytes); }

  bool ready = false;

 private:
  TempFolder folder_;
  TestScanHost host_;
};

/// Runs the transfer the scanner announces, as the mode dialog's message loop does, until the
/// preview dialog has its end code; true when the preview ended well.
bool RunTransfer(CPreviewDlg* dlg);
