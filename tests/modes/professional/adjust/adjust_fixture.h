/*
 * Declares a pane double that records what the adjustment panes ask of it, and the fixture that
 * surrounds it with the objects they read through globals. Tests set the pane's public fields to
 * choose its answers, let a pane act, then check the counters and stored values. The enumerators
 * give list positions, which differ from the ids held in the items.
 */
#pragma once

// A stand-in for professional mode's settings pane: one frame with two marquees, a scan-options
// object with the lists the panes read, the tone library, a private settings store and a plain
// owner window for the panes.

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dialogs/resource_fixture.h"
#include "imaging/tables/fit.h"
#include "modes/professional/adjust/adjust_pane.h"
#include "preview/marquee/marq_ctl.h"
#include "scanning/scan_inf.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "support/private_registry.h"

/// Image-type positions of the fixture's list, and their kinds.
enum FixtureImageType : uint32_t {
  // Values index the fixture's image-type array, so reordering that array means changing these
  // too.
  kTypeColor = 0,  // kind 1
  kTypeGray = 1,   // kind 4
  // Position 2 holds the item with id 5, and position 3 the one with id 6.
  kTypeHalftone = 2,
  kTypeBlackWhite = 3,
};
/// Image-option positions: ids 0, 7, 8 and 9.
enum FixtureImageOption : uint32_t {
  kOptionPlain = 0,
  kOptionThreshold = 1,
  kOptionTextEnhance = 2,
  // Position 3 holds id 9, so a position cannot stand in for an id.
  kOptionOther = 3,
};

// Callbacks with no result mostly just count or store, while option calls change the real marquee
// records. Counters are never reset here, so a test that acts twice should compare differences.
class FakePane final : public AdjustPane {
 public:
  FakePane();
  CMarqCtl* CurrentFrame() override { return &frame; }
  MarqueeRecord* CurrentMarquee() override { return current; }
  int32_t PreviewItemCount() override { return itemCount; }
  bool HasPreview() override { return preview; }
  // Counts the request and reports false without touching preview; a test sets that field itself.
  bool StartPreview() override {
    ++previewRequests;
    return false;
  }
  void MakeScanLuts(uint32_t, uint32_t) override { ++scanLuts; }
  void UpdateLuts(uint32_t, uint32_t) override { ++luts; }
  void RedrawPreview(uint32_t) override { ++redraws; }
  // Once picked is false, both colour queries fail and MarqueeAtPickedPoint gives null until a
  // test sets it again.
  void ClearPickedPoint() override {
    picked = false;
    ++pickCleared;
  }
  void ShowMarqueeSettings(CMarqCtl*, uint32_t) override { ++marqueeShown; }
  void ResetImageOptions() override {}
  bool PickPreviewColor(uint32_t color[3], uint32_t, uint32_t) override;
  void ComputeImageInfo(MarqueeRecord*, ImageInfo54* out) override { *out = {}; }
  MarqueeRecord* MarqueeAtPickedPoint() override { return picked ? current : nullptr; }
  bool PickedColor(uint32_t color[3]) override;
  int32_t CommonOption(AdjustmentWord word, bool level) override;
  void SetOption(AdjustmentWord word, uint32_t value) override;
  void SetOptionAll(AdjustmentWord word, uint32_t value) override;
  int32_t DigitalIceAll() override;
  void NotifySettingChanged(uint32_t) override { ++settingChanged; }
  void UpdateMainScanButton() override { ++scanButton; }
  bool IsColorPaletteAvailable() override { return paletteAvailable; }
  void SetToolStateA(uint32_t value) override { toolA = value; }
  void SetToolStateB(uint32_t value) override { toolB = value; }
  ProfessionalSettings& Professional() override { return professional; }
  void GetPalette(ColorPaletteBlock* out) override { *out = palette; }
  void SetPalette(const ColorPaletteBlock& value) override { palette = value; }
  void UpdateResetButton(uint32_t unchanged) override;
  void RedrawAutoExposureButton() override {}
  void SectionResized(HWND) override { ++resized; }
  void ScrollToControl(HWND, int32_t, int32_t) override {}
  void ShowError(uint32_t) override {}

  FrameWalk Walk();

  CMarqCtl frame;
  // Points into frame. A test may assign second to it to switch marquees, but ActiveFlag does not
  // follow.
  MarqueeRecord* current = nullptr;
  MarqueeRecord* second = nullptr;
  // Set independently of frames_, which keeps its single entry whatever the count says.
  int32_t itemCount = 1;
  bool preview = true;
  bool picked = false;
  bool paletteAvailable = true;
  int previewRequests = 0, scanLuts = 0, luts = 0, redraws = 0, pickCleared = 0, marqueeShown = 0;
  int settingChanged = 0, scanButton = 0, resetMarked = 0, resized = 0;
  uint32_t toolA = 0, toolB = 0;
  ProfessionalSettings professional{};
  ColorPaletteBlock palette{};

 private:
  // Holds the address of this object's own frame, so a copied pane would still refer to the
  // original's.
  std::vector<CMarqCtl*> frames_;
};

// The members, pane_ included, are constructed before SetUp runs, so FakePane's constructor cannot
// rely on the globals set there.
class AdjustFixture : public ShippedResources {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Items of the scan-options object, owned by the fixture.
  void InstallLists();

  PrivateRegistry registry_;
  // Created in SetUp once both key paths are filled in, and reset in TearDown while those paths
  // still exist.
  std::unique_ptr<CSSFRegWrapper> store_;
  RegistryKeyPath machine_{}, user_{};
  CFIT fit_;
  // Created with new in SetUp and released through DeleteThis in TearDown; g_ScanInf is the same
  // pointer, not a second owner.
  CScanInf* inf_ = nullptr;
  FakePane pane_;
  ModeScanSettings settings_{};
  HWND owner_ = nullptr;
};

/// The environment key of the fixture's private store.
extern const char kFixtureEnvironment[];
