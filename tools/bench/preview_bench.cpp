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
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "records/codes.h"
#include "records/configuration.h"
#include "records/mode_settings.h"
#include "records/scan_block.h"
#include "scanning/host_calls.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "shell/util/globals.h"
#include "support/windows_under_test.h"

namespace {

constexpr int kWidth = 1275;  // 8.5 x 11.7 inches at 150 dpi
constexpr int kHeight = 1755;
constexpr int kRedrawRuns = 5;
// As home mode's brightness slider asks: the tables and the picture of the selected marquees, or
// of the whole preview when it has none.
constexpr uint32_t kSelectedTables = 2;
constexpr uint32_t kRedrawSelected = 2;

/// A mode dialog reduced to what the preview asks of it: a colour image in home mode.
class BenchOwner : public PreviewOwner {
 public:
  void UpdateScanButton() override {}
  void EnableDialog(uint32_t) override {}
  void ShowMarqueeSettings(CMarqCtl*, uint32_t) override {}
  void OnMarqueeChanged(CMarqCtl*, uint32_t) override {}
  void OnPreview() override {}
  void OnScan() override {}
  void RotateBy(int32_t) override {}
  bool IsInitialized() override { return true; }
  void GetRotation(int32_t* degrees) override { *degrees = 0; }
  uint32_t GetOrientationFlag() override { return 0; }
  bool CheckScannerReady() override { return true; }
  uint32_t CanScanArea(uint32_t*, uint32_t*) override { return 0; }
  void UpdateBookSpineCheck() override {}
  bool IsColorImage() override { return true; }
  uint32_t DocumentTypeId() override { return 0; }
  bool FastPreview() override { return false; }
  uint32_t ImageKind() override { return 0; }
  bool GreyWeights(double* weights) override {
    weights[0] = 0.299, weights[1] = 0.587, weights[2] = 0.114;
    return true;
  }
  ConfigurationRecord* Configuration() override { return &config; }
  void StoreConfiguration() override {}
  HWND Window() override { return nullptr; }
  HWND ParentWindow() override { return nullptr; }
  int32_t ModeCode() override { return kModeHome; }
  bool Busy() override { return false; }
  bool StartFlag() override { return false; }
  bool FileSaving() override { return false; }
  ConfigurationRecord config{};
};

/// The user-interface object as the scan engine sees it, with the shipped strings.
class BenchScanHost final : public ScanHost {
 public:
  explicit BenchScanHost(HMODULE resources) : resources_(resources) { g_ScanHost = this; }
  ~BenchScanHost() { g_ScanHost = nullptr; }
  BenchScanHost(const BenchScanHost&) = delete;
  BenchScanHost& operator=(const BenchScanHost&) = delete;
  bool IsStandAlone() override { return false; }
  bool IsPdfLaunch() override { return false; }
  bool IsColorImage() override { return true; }
  bool IsCommandLineJob() override { return false; }
  uint16_t PollHostEvent() override { return 0; }
  HMODULE ResourceLibrary() override { return resources_; }

 private:
  HMODULE resources_;
};

/// The shipped flatbed sample through the real proxy and scan-options object.
class ConnectedScanner {
 public:
  explicit ConnectedScanner(const std::string& folder) {
    SetEnvironmentVariableA("VK_SCANNER", (folder + "scanners\\flatbed").c_str());
    g_ScannerIF = new CScannerIF(0);
    if (!g_ScannerIF->LoadAndConnect() || !g_ScannerIF->Open(nullptr, nullptr, nullptr, nullptr))
      return;
    g_ScanInf = new CScanInf;
    ready = g_ScanInf->Init();
    g_ScanInf->configuration.gamma = 22;  // the configuration's default
  }
  ~ConnectedScanner() {
    if (g_ScanInf) g_ScanInf->DeleteThis(1);
    g_ScanInf = nullptr;
    g_ScannerIF->Close();
    g_ScannerIF->Unload();
    g_ScannerIF->DeleteThis(1);
    g_ScannerIF = nullptr;
    SetEnvironmentVariableA("VK_SCANNER", nullptr);
  }
  ConnectedScanner(const ConnectedScanner&) = delete;
  ConnectedScanner& operator=(const ConnectedScanner&) = delete;
  bool ready = false;
};

/// Runs the transfer that the scanner announces, as the mode dialog's message loop does.
bool RunTransfer(CPreviewDlg* dlg) {
  for (int tries = 0; tries < 3000 && dlg->EndCode == 0; ++tries) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TW_EVENT event{&message, 0};
      if (g_ScannerIF->ProcessMessage(&event) == TWRC_DSEVENT) {
        if (event.TWMessage == MSG_XFERREADY) g_ScannerIF->Transfer();
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(1);
  }
  return dlg->EndCode != 0;
}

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

  BenchScanHost scanHost(g_ResInstance);
  ConnectedScanner scanner(folder);
  ASSERT_TRUE(scanner.ready) << "the flatbed sample did not open";

  // The preview of the whole glass, pre-scanned from the flatbed sample as home mode does.
  BenchOwner owner;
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

}  // namespace
