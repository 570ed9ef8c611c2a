// A pre-scan and a final scan driven through the mode-dialog base, over the virtual flatbed and the
// format manager: the saved file holds the picture on the glass.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "end_to_end/dist.h"
#include "modes/common/main_dlg.h"
#include "modes/no_op_mode.h"
#include "output/output_fixture.h"
#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/host_calls.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "support/bitmap_file.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "util/globals.h"

namespace {

constexpr int kGlassWidth = 90;
constexpr int kGlassHeight = 60;
constexpr int kDpi = 100;

// Channels stay within a byte over the whole glass: red ends at 178, green at 236, and blue falls
// no lower than 166. The three differ in slope and direction, so a shifted, flipped or
// channel-swapped picture fails the comparison. Pixel (10, 20) is red 20, green 80, blue 245. A
// glass of more than 64 rows would wrap green back to 0.
COLORREF GlassColour(int x, int y) { return RGB(x * 2, y * 4, 255 - x); }

/// The least home-like mode: it owns a preview dialog and runs the transfers the way the modes'
/// message loops do.
class TestMode final : public NoOpMode {
 public:
  // fileSaving decides who sees the scanner's messages first: with 1 RunTransfer asks the scanner
  // interface itself, with 0 it leaves them to the mode. The preview gets the address of current_,
  // so it works on the same settings that CurrentSettings hands to a test.
  explicit TestMode(HWND owner, uint32_t fileSaving = 1) : NoOpMode(owner, fileSaving, kModeHome) {
    preview_ = new CPreviewDlg(nullptr, this, &current_);
    preview_->InitDefaultMarqCtl();
  }
  bool Create() override { return true; }
  void ProcessMessage(MSG* message, uint16_t* handled, uint16_t* code) override {
    ForwardMessage(message, handled, code, nullptr);
  }

  /// Runs the scanner's transfer as the stand-alone loop does: 0x101 starts it. A pre-scan ends
  /// when the preview hands out 256 through the message forwarding. Hosted, every message goes to
  /// the mode, which finds the scanner's among them, and the pass ends with 256.
  bool RunTransfer(uint32_t kind) {
    // Set only by the stand-alone branch below; hosted it stays false to the end.
    bool started = false;
    // 500 rounds with a 10 ms sleep give a silent scanner at least five seconds before the
    // transfer counts as failed, so a lost message cannot hang the test run.
    for (int tries = 0; tries < 500; ++tries) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TW_EVENT event{&message, 0};
        // The test of FileSaving comes first, so a hosted run never offers the message here and
        // the mode can still find it. A message the scanner claims as its own is not forwarded or
        // dispatched afterwards.
        if (FileSaving() && g_ScannerIF->ProcessMessage(&event) == TWRC_DSEVENT) {
          if (event.TWMessage == 0x101) {
            started = StartTransfer(kind);
            // A final scan is over for this loop once StartTransfer returns, and its result is the
            // answer. A pre-scan keeps pumping, because its end is reported later through the
            // message code.
            if (kind == 0) return started;
          }
          continue;
        }
        uint16_t handled = 0, code = 0;
        ProcessMessage(&message, &handled, &code);
        // Stand-alone, an end without a start is a failure. Hosted, started says nothing, so the
        // end code alone counts as success.
        if (code == kRequestStepDone) return started || !FileSaving();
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
  // The fixture holds this object as a member, so the engine finds a host from before SetUp until
  // after TearDown, including the calls that close and unload the scanner.
  FlowScanHost() { g_ScanHost = this; }
  ~FlowScanHost() { g_ScanHost = nullptr; }
  bool IsStandAlone() override { return true; }
  bool IsPdfLaunch() override { return false; }
  bool IsColorImage() override { return true; }
  bool IsCommandLineJob() override { return false; }
  uint16_t PollHostEvent() override { return 0; }
  HMODULE ResourceLibrary() override { return g_ResInstance; }
};

// The settings store a position in the list, not the id, so tests look the position up. An empty
// list or an absent id gives -1, which callers must rule out before casting to unsigned.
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
    // Loaded as a data file: the library serves its resources and none of its code runs.
    g_CmdResInstance =
        LoadLibraryExA((DistFolder() + "VkcmRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    std::string glass = temp_ / "glass";
    TempFolder::MakeFolder(glass);
    hostOutput_ = temp_ / "host";
    TempFolder::MakeFolder(hostOutput_);
    // The folder is filled and VK_SCANNER set before LoadAndConnect, so the scanner code can find
    // its model from the moment it is loaded. ExtraIni goes last because an override may open
    // sections of its own; calling it from SetUp rather than a constructor is what lets the
    // override be reached.
    TempFolder::WriteFile(
        glass + "\\scanner.ini",
        "[scanner]\nmodel=flatbed\ndpi=100\nhost_output=" + hostOutput_ + "\n" + ExtraIni());
    TempFolder::WriteFile(glass + "\\glass.bmp",
                          BitmapFileBytes(kGlassWidth, kGlassHeight, GlassColour));
    SetEnvironmentVariableA("VK_SCANNER", glass.c_str());
    g_ScannerIF = new CScannerIF(0);
    // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs. That
    // is why TearDown tests the window and both globals for null.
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
  // Undoes SetUp in reverse: the scan information goes while the scanner interface still exists,
  // then the scanner is closed, unloaded and deleted. Clearing the globals and the environment
  // variable keeps the next test from meeting this one's objects or folder.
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
  /// More of scanner.ini, after its scanner section.
  virtual std::string ExtraIni() const { return {}; }
  /// The saved bitmap holds the glass picture at the top left of a white lid, at 100 dpi.
  void ExpectGlass(const std::string& path);

  HWND owner_ = nullptr;
  std::string hostOutput_;
  BoxAnswerer boxes_;
  FlowScanHost scanHost_;
};

void ScanFlow::ExpectGlass(const std::string& path) {
  std::string written = TempFolder::ReadFile(path);
  ASSERT_GE(written.size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  // The headers are copied out rather than cast in place: the info header starts at byte 14 of the
  // file, which is not aligned for its 32-bit fields.
  std::memcpy(&file, written.data(), sizeof file);
  std::memcpy(&info, written.data() + sizeof file, sizeof info);
  ASSERT_EQ(info.biBitCount, 24);
  // The whole glass at the picture's own resolution: the picture at the top left, the lid white.
  EXPECT_EQ(info.biWidth, 850);
  // 100 dpi is about 3937 pixels per metre; the margin of 2 allows for rounding in the writer.
  EXPECT_NEAR(info.biXPelsPerMeter, kDpi / 0.0254, 2);
  int height = std::abs(info.biHeight);
  // The ten extra rows make sure that the lid pixel read at the end, five rows below the picture,
  // is inside the file.
  ASSERT_GE(height, kGlassHeight + 10);
  // Bitmap rows are padded to four bytes: 850 pixels take 2550 bytes and are stored in 2552.
  const size_t stride = (static_cast<size_t>(info.biWidth) * 3 + 3) / 4 * 4;
  ASSERT_GE(written.size(), file.bfOffBits + stride * height);
  auto pixel = [&](int x, int y) {
    // A positive height means the rows are stored bottom-up. With 70 rows, picture row 0 is file
    // row 69; a negative height keeps the order as it is.
    int row = info.biHeight > 0 ? height - 1 - y : y;
    return reinterpret_cast<const uint8_t*>(written.data() + file.bfOffBits + row * stride + x * 3);
  };
  int wrong = 0;
  for (int y = 0; y < kGlassHeight; ++y)
    for (int x = 0; x < kGlassWidth; ++x) {
      // Bytes lie as blue, green, red, so red is compared with p[2]. Up to 3 steps per channel are
      // tolerated, and misses are counted so that a wrong picture gives one failure instead of
      // thousands.
      const uint8_t* p = pixel(x, y);
      COLORREF expected = GlassColour(x, y);
      if (std::abs(p[2] - GetRValue(expected)) > 3 || std::abs(p[1] - GetGValue(expected)) > 3 ||
          std::abs(p[0] - GetBValue(expected)) > 3)
        ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  const uint8_t* lid = pixel(kGlassWidth + 5, kGlassHeight + 5);
  // The three channels must average above 245, so a nearly white lid passes.
  EXPECT_GT(lid[0] + lid[1] + lid[2], 3 * 245);
}

TEST_F(ScanFlow, APrescanAndAFinalScanThroughTheBaseSaveThePictureOnTheGlass) {
  boxes_.IgnoreOthers();
  TestMode mode(owner_);
  ModeScanSettings& settings = mode.CurrentSettings();
  int colour = PositionOfId(g_ScanInf->imageTypeList, 1);
  ASSERT_GE(colour, 0);
  settings.imageType = static_cast<uint32_t>(colour);
  settings.resolution = kDpi;

  // The argument 1 builds the pre-scan's parameters. They are built before the preview and the
  // scan start, and built again with 0 below, because the two passes need different values in the
  // same block.
  mode.BuildScanParameters(1);
  ASSERT_EQ(mode.StartPreview(kPreviewNormal), 1u) << g_ScanInf->lastError;
  ASSERT_NE(mode.Scan(1, 0), 0u);
  ASSERT_TRUE(mode.RunTransfer(1));
  ASSERT_TRUE(mode.EndScan(1));
  EXPECT_EQ(mode.Preview()->ImageShown, 1u);
  SetWindowPos(mode.Preview()->Window(), HWND_TOP, 20, 20, 640, 560, SWP_SHOWWINDOW);
  // Messages are pumped so that the window has painted before its picture is taken.
  PumpMessages(200ms);
  SaveScreenshot(mode.Preview()->Window(), "mode-base-prescan");

  mode.BuildScanParameters(0);
  uint32_t count = 0;
  ASSERT_EQ(mode.ScanMarquees(0, &count, nullptr), 1u) << g_ScanInf->lastError;
  EXPECT_EQ(count, 1u) << "no marquee: the whole image";
  // The writers are set up after the marquees are counted and before the scan starts, so a refusal
  // here stops the test before any page is transferred.
  ASSERT_TRUE(mode.SetupWriters(0));
  ASSERT_NE(mode.Scan(0, 1), 0u);
  ASSERT_TRUE(mode.RunTransfer(0));
  ASSERT_TRUE(mode.EndScan(0));
  // The streamed part is evaluated only when the expectation fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(host_.messages.empty()) << host_.messages.front();

  std::vector<std::string> files = FilesIn(output_);
  ASSERT_EQ(files.size(), 1u);
  ExpectGlass(output_ + files[0]);
}

TEST_F(ScanFlow, ABlankPreviewIsAWhitePictureOfTheGivenArea) {
  boxes_.IgnoreOthers();
  TestMode mode(owner_);
  // The area is in inches: the sizes checked below are its far edges times the preview resolution.
  // At 75 dpi it would be 300 by 375 pixels, with halves rounded up.
  double area[4] = {0, 0, 4, 5};
  EXPECT_EQ(mode.MakeBlankPreview(area), 1u) << "no window: nothing to show";
  ASSERT_EQ(mode.Preview()->Create(kPreviewNormal), 1u);
  ASSERT_EQ(mode.MakeBlankPreview(area), 1u);
  CPreviewDlg* preview = mode.Preview();
  SetWindowPos(preview->Window(), HWND_TOP, 20, 20, 640, 560, SWP_SHOWWINDOW);
  PumpMessages(200ms);
  SaveScreenshot(preview->Window(), "blank-preview");
  EXPECT_EQ(preview->BlankPreview, 1u);
  const ImageInfo54& shown = preview->DisplayInfo;
  double resolution = preview->CurrentView->GetPreviewResolution();
  EXPECT_EQ(shown.Width, static_cast<int32_t>(std::floor(4 * resolution + 0.5)));
  EXPECT_EQ(shown.Height, static_cast<int32_t>(std::floor(5 * resolution + 0.5)));
  ASSERT_NE(shown.Pixels, nullptr);
  // Counts colour bytes other than 255. The inner loop ends at three bytes per pixel, so the
  // padding at the end of a row is not judged.
  int dark = 0;
  for (int32_t y = 0; y < shown.Height; ++y)
    for (uint32_t x = 0; x < static_cast<uint32_t>(shown.Width) * 3; ++x)
      dark += shown.Pixels[static_cast<size_t>(y) * shown.Stride + x] != 255;
  EXPECT_EQ(dark, 0);
  // The blank picture is the view's image until a pre-scan brings a real one.
  CMarqCtl* frame = mode.GetCurrentFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(frame->GetImage(0), nullptr);
}

TEST_F(ScanFlow, HostedTheScannersOwnMessagesRunBothPassesAndTheHostGetsTheGlass) {
  boxes_.IgnoreOthers();
  TestMode mode(owner_, 0);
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
  ASSERT_NE(mode.Scan(0, 0), 0u);
  ASSERT_TRUE(mode.RunTransfer(0));
  // The owner is still disabled here because RunTransfer only pumps messages; EndScan has not run
  // yet.
  EXPECT_FALSE(IsWindowEnabled(owner_)) << "the owner waits for the end of the transfer";
  ASSERT_TRUE(mode.EndScan(0));
  EXPECT_TRUE(FilesIn(output_).empty()) << "hosted, nothing goes to the writers";
  // FilesIn needs the trailing separator, which hostOutput_ lacks and output_ already carries.
  std::vector<std::string> files = FilesIn(hostOutput_ + "\\");
  ASSERT_EQ(files.size(), 1u);
  ExpectGlass(hostOutput_ + "\\" + files[0]);
}

/// A scanner that reports itself busy and refuses to start any scan.
class RefusingScanner : public ScanFlow {
 protected:
  std::string ExtraIni() const override { return "[slots]\n161=1\n[refuse]\n2=102\n"; }
};

TEST_F(RefusingScanner, ABusyOrRefusingScannerLeavesTheModeAsItWas) {
  boxes_.AnswerOthersWith(IDOK);
  TestMode mode(owner_);
  EXPECT_FALSE(mode.CheckScannerReady());
  EXPECT_EQ(boxes_.Seen().size(), 1u) << "the busy scanner is told once";
  EXPECT_TRUE(IsWindowEnabled(owner_));

  mode.CurrentSettings().resolution = kDpi;
  mode.BuildScanParameters(1);
  ASSERT_EQ(mode.StartPreview(kPreviewNormal), 1u);
  EXPECT_EQ(mode.Scan(1, 0), 0u);
  EXPECT_EQ(mode.HasPreviewWindow(), 0u) << "a pre-scan that cannot start closes its window";
  mode.BuildScanParameters(0);
  EXPECT_EQ(mode.Scan(0, 1), 0u);
  // Both refused scans must leave the owner enabled; otherwise the user could not get back to a
  // mode whose scan never began.
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_TRUE(FilesIn(output_).empty());
}

/// Office mode while its colour-filter window edits a drop-out filter: the choice is the window's
/// working copy, the thirteenth record of the user table.
class EditingFilterMode final : public NoOpMode {
 public:
  explicit EditingFilterMode(HWND owner) : NoOpMode(owner, 1, kModeOffice) {}
  // Positions count the built-in choices first and the user records after them, so with 20
  // built-in choices position 32 means records[12]. The clamp keeps a negative count from shifting
  // the position, and the id 0xFFFF marks a user filter.
  void GetDropOutChoice(uint32_t* position, uint32_t* id) override {
    *position = static_cast<uint32_t>(std::max(g_ScanInf->dropOutChoices.count, 0)) + 12;
    *id = 0xFFFF;
  }
};

TEST_F(ScanFlow, TheFilterBeingEditedIsTheOneTheScanCarries) {
  CScanInf* inf = static_cast<CScanInf*>(g_ScanInf);
  ASSERT_TRUE(inf->BuildDropOutList());
  // One stored user filter; the working copy holds two colour ranges.
  inf->userDropOuts.count = 1;
  // Index 12 lies far beyond the stored count of 1, so the test fails if the look-up is limited to
  // the stored filters.
  UserColorFilter& working = inf->userDropOuts.records[12];
  working.subjectColorSelect = 1;
  working.paramCount = 2;
  working.params[0] = {0, 10, 20, 30, 40};
  working.params[1] = {1, 50, 60, 70, 80};
  EditingFilterMode mode(owner_);
  ModeScanSettings& settings = mode.CurrentSettings();
  settings.resolution = kDpi;
  settings.imageOptionStatus = 1;
  settings.imageOptionRadio = 2;
  mode.BuildScanParameters(0);
  // The block is packed: its fields are copied out before they are compared.
  const ScanBlock& block = mode.Block();
  uint32_t id = block.dropOutId, count = block.userFilter.count, kind = block.userFilterKind;
  const ColorFilterEntry* entries = block.userFilter.entries;
  ColorFilterEntry second = block.userFilterEntries[1];
  EXPECT_EQ(id, 0xFFFFu);
  ASSERT_EQ(count, 2u) << "the working copy's colours go to the scanner";
  // The pointer must lead into the mode's own block. Block() is taken by reference for this
  // reason: in a copy, the array would have another address.
  EXPECT_EQ(entries, block.userFilterEntries);
  EXPECT_EQ(second.hueFrom, 50u);
  EXPECT_EQ(second.intensity, 80u);
  EXPECT_EQ(kind, 1u);
}

TEST_F(ScanFlow, TheSecondImageCarriesTheColoursOfItsOwnUserFilter) {
  CScanInf* inf = static_cast<CScanInf*>(g_ScanInf);
  ASSERT_TRUE(inf->BuildColorEnhanceList());
  inf->userColorEnhances.count = 2;
  // Only the third range gets values. Finding them at index 2 of the block shows that the ranges
  // are copied in order and that none is dropped.
  UserColorFilter& stored = inf->userColorEnhances.records[1];
  stored.paramCount = 3;
  stored.params[2] = {2, 90, 100, 110, 120};
  NoOpMode mode(owner_, 1, kModeOffice);
  mode.CurrentSettings().resolution = kDpi;
  mode.CurrentSettings().secondImage = 1;
  ModeScanSettings& second = mode.SecondSettings();
  second.resolution = kDpi;
  second.imageOptionStatus = 1;
  second.imageOptionRadio = 3;
  second.colorEnhance = 0xFFFF;
  // One past the built-in choices is records[1], the second user filter, by the same counting as
  // for drop-out filters.
  second.colorEnhancePosition =
      static_cast<uint32_t>(std::max(inf->colorEnhanceChoices.count, 0)) + 1;
  mode.BuildScanParameters(0);
  const ScanBlock& block = mode.Block();
  const SecondImageRecord& image = block.secondImageBlock;
  uint32_t id = image.colorEnhanceId, count = image.userFilter.count;
  const ColorFilterEntry* entries = image.userFilter.entries;
  ColorFilterEntry third = block.secondUserFilterEntries[2];
  EXPECT_EQ(id, 0xFFFFu);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(entries, block.secondUserFilterEntries);
  EXPECT_EQ(third.hueFrom, 90u);
  EXPECT_EQ(third.intensity, 120u);
}

}  // namespace
