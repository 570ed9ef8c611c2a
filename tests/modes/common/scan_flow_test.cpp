// A pre-scan and a final scan driven through the mode-dialog base, over the virtual flatbed and the
// format manager: the saved file holds the picture on the glass.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "end_to_end/dist.h"
#include "modes/common/main_dlg.h"
#include "output/output_fixture.h"
#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/host_calls.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "shell/util/globals.h"
#include "support/windows_under_test.h"

namespace {

constexpr int kGlassWidth = 90;
constexpr int kGlassHeight = 60;
constexpr int kDpi = 100;

COLORREF GlassColour(int x, int y) { return RGB(x * 2, y * 4, 255 - x); }

std::string BitmapFile(int width, int height, COLORREF (*colour)(int, int)) {
  int stride = (width * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + stride * height;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  std::string pixels(static_cast<size_t>(stride) * height, '\0');
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      char* p = &pixels[static_cast<size_t>(height - 1 - y) * stride + x * 3];
      p[0] = static_cast<char>(GetBValue(colour(x, y)));
      p[1] = static_cast<char>(GetGValue(colour(x, y)));
      p[2] = static_cast<char>(GetRValue(colour(x, y)));
    }
  return bytes + pixels;
}

/// The least home-like mode: it owns a preview dialog and runs the transfers the way the modes'
/// message loops do.
class TestMode final : public CMainDlg {
 public:
  explicit TestMode(HWND owner) : CMainDlg(nullptr, owner, 1, kModeHome, 0) {
    preview_ = new CPreviewDlg(nullptr, this, &current_);
    preview_->InitDefaultMarqCtl();
  }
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
  bool Create() override { return true; }
  void Show(bool) override {}
  bool AutoScanOnStart() override { return true; }
  void Destroy() override {}
  void ProcessMessage(MSG* message, uint16_t* handled, uint16_t* code) override {
    ForwardMessage(message, handled, code, nullptr);
  }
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
  uint32_t GetToolState(int, uint32_t) override { return 0; }
  void SetToolState(int, uint32_t) override {}
  uint32_t OnPreviewTabChanged() override { return 0; }

  /// Runs the scanner's transfer as the stand-alone loop does: 0x101 starts it. A pre-scan ends
  /// when the preview hands out 256 through the message forwarding.
  bool RunTransfer(uint32_t kind) {
    bool started = false;
    for (int tries = 0; tries < 500; ++tries) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TW_EVENT event{&message, 0};
        if (g_ScannerIF->ProcessMessage(&event) == TWRC_DSEVENT) {
          if (event.TWMessage == 0x101) {
            started = StartTransfer(kind);
            if (kind == 0) return started;
          }
          continue;
        }
        uint16_t handled = 0, code = 0;
        ProcessMessage(&message, &handled, &code);
        if (code == kRequestStepDone) return started;
        if (!handled) {
          TranslateMessage(&message);
          DispatchMessageA(&message);
        }
      }
      Sleep(10);
    }
    return false;
  }
};

/// What the scan engine asks of the program: a stand-alone run with the shipped strings.
class FlowScanHost final : public ScanHost {
 public:
  FlowScanHost() { g_ScanHost = this; }
  ~FlowScanHost() { g_ScanHost = nullptr; }
  bool IsStandAlone() override { return true; }
  bool IsPdfLaunch() override { return false; }
  bool IsColorImage() override { return true; }
  bool IsCommandLineJob() override { return false; }
  uint16_t PollHostEvent() override { return 0; }
  HMODULE ResourceLibrary() override { return g_ResInstance; }
};

int PositionOfId(const OptionList<ImageTypeItem>& list, uint32_t id) {
  for (int i = 0; i < list.count; ++i)
    if (list.items[i].id == id) return i;
  return -1;
}

class ScanFlow : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    g_CmdResInstance =
        LoadLibraryExA((DistFolder() + "VkcmRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    std::string glass = temp_ / "glass";
    TempFolder::MakeFolder(glass);
    TempFolder::WriteFile(glass + "\\scanner.ini", "[scanner]\nmodel=flatbed\ndpi=100\n");
    TempFolder::WriteFile(glass + "\\glass.bmp",
                          BitmapFile(kGlassWidth, kGlassHeight, &GlassColour));
    SetEnvironmentVariableA("VK_SCANNER", glass.c_str());
    g_ScannerIF = new CScannerIF(0);
    ASSERT_TRUE(g_ScannerIF->LoadAndConnect());
    ASSERT_TRUE(g_ScannerIF->Open(nullptr, nullptr, nullptr, nullptr));
    auto* inf = new CScanInf;
    g_ScanInf = inf;
    ASSERT_TRUE(inf->Init()) << inf->lastError;
    inf->configuration.gamma = 22;
    inf->configuration.icm = 2;  // no colour management: the file must match the glass
    CopyBounded(inf->configuration.workFolder, host_.workFolder);
    ASSERT_TRUE(inf->BuildDocumentTypeList());
    ASSERT_TRUE(inf->BuildSourceList(kModeHome));
    ASSERT_TRUE(inf->BuildImageTypeList());
    owner_ = CreateWindowA("STATIC", "mode", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
    StartManager("zqbmp.dll", "bmp");
  }
  void TearDown() override {
    if (owner_) DestroyWindow(owner_);
    if (g_ScanInf) g_ScanInf->DeleteThis(1);
    g_ScanInf = nullptr;
    if (g_ScannerIF) {
      g_ScannerIF->Close();
      g_ScannerIF->Unload();
      g_ScannerIF->DeleteThis(1);
    }
    g_ScannerIF = nullptr;
    SetEnvironmentVariableA("VK_SCANNER", nullptr);
    OutputTest::TearDown();
  }
  HWND owner_ = nullptr;
  BoxAnswerer boxes_;
  FlowScanHost scanHost_;
};

TEST_F(ScanFlow, APrescanAndAFinalScanThroughTheBaseSaveThePictureOnTheGlass) {
  boxes_.IgnoreOthers();
  TestMode mode(owner_);
  ModeScanSettings& settings = mode.CurrentSettings();
  int colour = PositionOfId(g_ScanInf->imageTypeList, 1);
  ASSERT_GE(colour, 0);
  settings.imageType = static_cast<uint32_t>(colour);
  settings.resolution = kDpi;

  mode.BuildScanParameters(1);
  ASSERT_EQ(mode.StartPreview(kPreviewNormal), 1u) << g_ScanInf->lastError;
  ASSERT_NE(mode.Scan(1, 0), 0u);
  ASSERT_TRUE(mode.RunTransfer(1));
  ASSERT_TRUE(mode.EndScan(1));
  EXPECT_EQ(mode.Preview()->ImageShown, 1u);

  mode.BuildScanParameters(0);
  uint32_t count = 0;
  ASSERT_EQ(mode.ScanMarquees(0, &count, nullptr), 1u) << g_ScanInf->lastError;
  EXPECT_EQ(count, 1u) << "no marquee: the whole image";
  ASSERT_TRUE(mode.SetupWriters(0));
  ASSERT_NE(mode.Scan(0, 1), 0u);
  ASSERT_TRUE(mode.RunTransfer(0));
  ASSERT_TRUE(mode.EndScan(0));
  EXPECT_TRUE(host_.messages.empty()) << host_.messages.front();

  std::vector<std::string> files = FilesIn(output_);
  ASSERT_EQ(files.size(), 1u);
  std::string written = TempFolder::ReadFile(output_ + files[0]);
  ASSERT_GE(written.size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  std::memcpy(&file, written.data(), sizeof file);
  std::memcpy(&info, written.data() + sizeof file, sizeof info);
  ASSERT_EQ(info.biBitCount, 24);
  // The whole glass at the picture's own resolution: the picture at the top left, the lid white.
  EXPECT_EQ(info.biWidth, 850);
  EXPECT_NEAR(info.biXPelsPerMeter, kDpi / 0.0254, 2);
  int height = std::abs(info.biHeight);
  ASSERT_GE(height, kGlassHeight + 10);
  const size_t stride = (static_cast<size_t>(info.biWidth) * 3 + 3) / 4 * 4;
  ASSERT_GE(written.size(), file.bfOffBits + stride * height);
  auto pixel = [&](int x, int y) {
    int row = info.biHeight > 0 ? height - 1 - y : y;
    return reinterpret_cast<const uint8_t*>(written.data() + file.bfOffBits + row * stride + x * 3);
  };
  int wrong = 0;
  for (int y = 0; y < kGlassHeight; ++y)
    for (int x = 0; x < kGlassWidth; ++x) {
      const uint8_t* p = pixel(x, y);
      COLORREF expected = GlassColour(x, y);
      if (std::abs(p[2] - GetRValue(expected)) > 3 || std::abs(p[1] - GetGValue(expected)) > 3 ||
          std::abs(p[0] - GetBValue(expected)) > 3)
        ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  const uint8_t* lid = pixel(kGlassWidth + 5, kGlassHeight + 5);
  EXPECT_GT(lid[0] + lid[1] + lid[2], 3 * 245);
}

}  // namespace
