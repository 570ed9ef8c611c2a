// The mode-dialog base without a window: what it answers without a preview, the orientation flag
// and the checks that read the scan options.

#include "modes/common/main_dlg.h"
#include "modes/no_op_mode.h"

#include <gtest/gtest.h>

#include <cstring>

#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "shell/ui.h"

namespace {

/// The least mode a test can build on the base.
class BareMode final : public NoOpMode {
 public:
  BareMode() : NoOpMode(nullptr, 0, kModeOffice) {}
  /// A preview dialog without a window: its default frame stands for the scan area.
  void AttachPreview() {
    preview_ = new CPreviewDlg(nullptr, this, &current_);
    preview_->InitDefaultMarqCtl();
  }
};

/// Installs a scan-options object and an unconnected scanner proxy for the test.
class WithScanner : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ScanInf = inf_ = new CScanInf;
    g_ScannerIF = scanner_ = new CScannerIF(0);
  }
  void TearDown() override {
    g_ScannerIF = nullptr;
    g_ScanInf = nullptr;
    scanner_->DeleteThis(1);
    inf_->DeleteThis(1);
  }
  CScanInf* inf_ = nullptr;
  CScannerIF* scanner_ = nullptr;
};

TEST(MainDlg, AnswersWithoutAPreview) {
  BareMode mode;
  EXPECT_EQ(mode.GetPreviewType(), 0u);
  EXPECT_EQ(mode.GetActivePreviewTab(), -1);
  EXPECT_FALSE(mode.CanZoom());
  EXPECT_EQ(mode.GetFirstFrame(1), nullptr);
  EXPECT_DOUBLE_EQ(mode.GetMaxMarqueeScale(), 100.0);
  EXPECT_EQ(mode.SetMarqueeParam(nullptr, nullptr, 100, 3, nullptr), 0u);
  int32_t degrees = 7;
  mode.GetRotation(&degrees);
  EXPECT_EQ(degrees, 0);
  EXPECT_EQ(mode.GetOrientationFlag(0, 0, nullptr), 0u);  // no scanner
  // No frames: every common value reads as mixed.
  EXPECT_EQ(mode.GetDescreening(), 2);
  EXPECT_EQ(mode.GetDescreeningLevel(), -1);
}

TEST_F(WithScanner, OrientationFlagFollowsTheBindingPosition) {
  BareMode mode;
  uint32_t value = 2;
  struct Case {
    uint32_t a, b;
    int16_t binding;
    uint32_t expected;
  } cases[] = {{1, 1, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}};
  for (const Case& c : cases) {
    inf_->configuration.bindingPosition = c.binding;
    EXPECT_EQ(mode.GetOrientationFlag(c.a, c.b, &value), c.expected) << c.a << c.b << c.binding;
  }
}

TEST_F(WithScanner, ColourMatchingIsSkippedForGreyAndFilmNegatives) {
  OptionItem reflective{1, 0, "Reflective"};
  OptionItem exposures[] = {{1, 0, "Photo"}, {1, 1, "Document"}};
  ImageTypeItem types[] = {{1, 1, "Colour", 0, 0}, {1, 4, "Grey", 0, 0}};
  inf_->documentTypeList = {1, &reflective};
  inf_->autoExposureList = {2, exposures};
  inf_->imageTypeList = {2, types};
  BareMode mode;
  EXPECT_FALSE(mode.SkipsColorMatching());
  mode.CurrentSettings().imageType = 1;
  EXPECT_TRUE(mode.SkipsColorMatching());
  EXPECT_TRUE(mode.IsColorImage());
  mode.CurrentSettings().imageType = 0;
  mode.CurrentSettings().autoExposure = 1;
  EXPECT_TRUE(mode.SkipsColorMatching());
  // The lists belong to the test.
  inf_->documentTypeList = {};
  inf_->autoExposureList = {};
  inf_->imageTypeList = {};
}

TEST_F(WithScanner, ANewResolutionReachesNoMarqueeWhenOneOfThemRefusesIt) {
  ValueItem units[] = {{1, 0, kUnitPixels, "pixels"}};
  inf_->unitsList = {1, units};
  BareMode mode;
  mode.AttachPreview();
  mode.CurrentSettings().resolution = 300;
  CMarqCtl* frame = mode.Preview()->DefaultMarqCtl;
  ASSERT_NE(frame, nullptr);
  InchRect a{1, 1, 3, 3}, b{4, 4, 6, 6};
  frame->AddMarquee(&a);
  frame->AddMarquee(&b);
  MarqueeRecord* first = frame->GetFirstMarquee();
  ASSERT_NE(first, nullptr);
  MarqueeRecord* second = frame->GetNextMarquee(first);
  ASSERT_NE(second, nullptr);
  for (MarqueeRecord* m : {first, second}) {
    m->Target.unitIndex = 0;
    m->Target.unit = kUnitPixels;
    m->Target.width = 600;
    m->Target.height = 600;
  }
  // An output size of no width cannot be taken at any resolution; the later marquee could.
  first->Target.width = 0;
  MarqueeRecord firstBefore = *first, secondBefore = *second;
  EXPECT_EQ(mode.ApplyResolutionToMarquees(), 0u);
  EXPECT_EQ(std::memcmp(first, &firstBefore, sizeof firstBefore), 0);
  EXPECT_EQ(std::memcmp(second, &secondBefore, sizeof secondBefore), 0);
  inf_->unitsList = {};
}

TEST(MainDlg, FileSaveSettingsAreNotAskedWhileTheScannersButtonIsHandled) {
  CUI* ui = new CUI(1);
  g_UI = ui;
  BareMode mode;
  ui->SetScanButtonState(1);
  EXPECT_EQ(mode.ShowFileSaveSettings(1), 1u);
  // Otherwise the dialog is asked, and without an output there is nothing to confirm.
  ui->SetScanButtonState(2);
  EXPECT_EQ(mode.ShowFileSaveSettings(1), 0u);
  g_UI = nullptr;
  ui->DeleteThis(1);
}

}  // namespace
