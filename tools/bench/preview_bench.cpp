// A brightness change on a letter-size colour preview, redrawn through the preview dialog on the
// shipped resources, against one plain pass of three tables over the same pixels.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "bench.h"
#include "imaging/fake_imaging_host.h"
#include "imaging/tables/fit.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/normal_dlg.h"
#include "preview/preview_dlg.h"
#include "preview_stand_ins.h"
#include "records/codes.h"
#include "records/mode_settings.h"
#include "records/scan_block.h"
#include "support/windows_under_test.h"
#include "util/globals.h"

namespace {

constexpr int kWidth = 1275;  // 8.5 x 11.7 inches at 150 dpi
constexpr int kHeight = 1755;
constexpr int kRedrawRuns = 5;
// As home mode's brightness slider asks: the tables and the picture of the selected marquees, or
// of the whole preview when it has none.
constexpr uint32_t kSelectedTables = 2;
constexpr uint32_t kRedrawSelected = 2;

}  // namespace

TEST(Bench, PreviewRedrawAfterABrightnessChange) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&classes);
  const std::string folder = ProgramFolder();
  g_ResInstance = LoadLibraryExA((folder + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  g_CmdResInstance =
      LoadLibraryExA((folder + "VkcmRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(g_ResInstance, nullptr) << folder;
  FakeImagingHost host;
  CFIT fit;
  ASSERT_EQ(fit.LoadFrom(folder), kErrorNone);
  g_FIT = &fit;
  struct Restore {
    ~Restore() { g_FIT = nullptr; }
  } restore;

  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready) << "the flatbed sample did not open";

  // The preview of the whole glass, pre-scanned from the flatbed sample as home mode does.
  FakeOwner owner;
  ModeScanSettings settings{};
  settings.resolution = 300;
  auto* dlg = new CPreviewDlg(nullptr, &owner, &settings);
  struct Close {
    CPreviewDlg* dlg;
    ~Close() { dlg->DeleteThis(); }
  } close{dlg};
  ASSERT_EQ(dlg->InitDefaultMarqCtl(), 1u);
  ASSERT_EQ(dlg->Create(kPreviewNormal), 1u);
  ShowWindow(dlg->Window(), SW_SHOW);
  ScanBlock block{};
  block.area[2] = 8.5;
  block.area[3] = 11.7;
  ASSERT_EQ(dlg->PreparePreviewScan(&block, 0), 1u);
  ASSERT_EQ(dlg->BeginPreviewScan(), 1u);
  ASSERT_TRUE(RunTransfer(dlg));
  ASSERT_EQ(dlg->EndPreviewScan(), 1u);
  ASSERT_EQ(dlg->KeptInfo.Width, kWidth);
  ASSERT_EQ(dlg->KeptInfo.Height, kHeight);
  PumpMessages(std::chrono::milliseconds(200));
  CMarqCtl* ctl = dlg->NormalView->MarqCtl;
  ASSERT_NE(ctl, nullptr);

  int brightness = 0;
  auto change = [&] {
    brightness = brightness == 40 ? -40 : 40;
    ctl->DefaultRecord.Adjustments.colorBrightness = brightness;
    dlg->UpdateLuts(kSelectedTables, 0);
    dlg->Redraw(kRedrawSelected);
    UpdateWindow(dlg->Window());
  };
  double measured = BestMilliseconds(kRedrawRuns, change);
  // The change has to reach the shown pixels, or the time says nothing.
  const ImageInfo54& shown = ctl->DefaultRecord.ImageArea;
  const uint8_t* middle = shown.Pixels + static_cast<size_t>(shown.Height / 2) * shown.Stride +
                          3 * static_cast<size_t>(shown.Width / 2);
  uint8_t before = middle[1];
  change();
  EXPECT_NE(middle[1], before) << "the brightness did not change the shown image";
  double reference = ThreeTablePassMilliseconds(kWidth, kHeight);
  EXPECT_TRUE(RecordRatio("redraw of a 1275 x 1755 preview after a brightness change", measured,
                          reference, 5.0, "ms"));
}
