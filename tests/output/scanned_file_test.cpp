// A scan from the virtual scanner through the format manager into a bitmap file: the image record
// that the scanner sends is the one that the router reads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "output/output_fixture.h"
#include "platform/bounded_text.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "shell/shared_objects.h"
#include "support/bitmap_file.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 80;

COLORREF GlassColour(int x, int y) { return RGB(x * 2, y * 3, 255 - x); }

// A picture whose every pixel differs from its neighbours, as a bottom-up 24-bit bitmap.
std::string GlassPicture() { return BitmapFileBytes(kWidth, kHeight, GlassColour); }

std::vector<uint32_t>* g_events = nullptr;
uint8_t WINAPI RecordEvent(uint32_t event, void* data1, void* data2) {
  if (g_events) g_events->push_back(event);
  return CFormatMgr::OnScanEvent(event, data1, data2);
}

class ScannedFileTest : public OutputTest {
 protected:
  void TearDown() override {
    if (scanner_) {
      scanner_->Close();
      scanner_->Unload();
      scanner_->DeleteThis(1);
    }
    g_ScannerIF = nullptr;
    OutputTest::TearDown();
  }
  // The virtual flatbed with the glass picture, opened as the program opens it.
  void OpenScanner() {
    std::string glass = temp_ / "glass";
    TempFolder::MakeFolder(glass);
    TempFolder::WriteFile(glass + "\\scanner.ini", "[scanner]\nmodel=flatbed\ndpi=100\n");
    TempFolder::WriteFile(glass + "\\glass.bmp", GlassPicture());
    SetEnvironmentVariableA("VK_SCANNER", glass.c_str());
    scanner_ = new CScannerIF(0);
    g_ScannerIF = scanner_;
    ASSERT_TRUE(scanner_->LoadAndConnect());
    ASSERT_TRUE(scanner_->Open(nullptr, nullptr, nullptr, nullptr));
  }
  CScannerIF* scanner_ = nullptr;
};

TEST_F(ScannedFileTest, TheVirtualScannersImageLandsInABitmapWithThePixelsOnTheGlass) {
  OpenScanner();
  AreaRecord area{0, 0, kWidth / 100.0, kHeight / 100.0};
  RangeRecord resolution{};
  resolution.defaultValue = 100;
  RangeRecord scaling{};
  scaling.defaultValue = 1.0;
  ASSERT_TRUE(scanner_->ScanArea(kIifSet, &area, 0));
  ASSERT_TRUE(scanner_->XResolution(kIifSet, &resolution));
  ASSERT_TRUE(scanner_->YResolution(kIifSet, &resolution));
  ASSERT_TRUE(scanner_->XScaling(kIifSet, &scaling));
  ASSERT_TRUE(scanner_->YScaling(kIifSet, &scaling));
  ASSERT_TRUE(scanner_->ImageType(kIifSet, kImageColor24));

  StartManager("zqbmp.dll", "bmp");
  ASSERT_EQ(
      manager_->PrepareOutputImage(nullptr, 0, 1, 0, kWidth, kHeight, 1, 0, kWidth, kHeight, 1), 0);
  std::vector<uint32_t> events;
  g_events = &events;
  HWND owner =
      CreateWindowA("STATIC", "owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(scanner_->StartScan(owner, &RecordEvent));
  bool ready = false;
  for (DWORD start = GetTickCount(); !ready && GetTickCount() - start < 5000; Sleep(10)) {
    MSG message;
    while (!ready && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TW_EVENT event{&message, 0};
      if (scanner_->ProcessMessage(&event) == TWRC_DSEVENT && event.TWMessage == MSG_XFERREADY)
        ready = true;
      else
        DispatchMessageA(&message);
    }
  }
  ASSERT_TRUE(ready);
  EXPECT_TRUE(scanner_->Transfer());
  g_events = nullptr;
  DestroyWindow(owner);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), static_cast<uint32_t>(kScanEnd)) << "no event stopped the scan";
  EXPECT_TRUE(host_.messages.empty()) << host_.messages.front();

  ASSERT_EQ(FilesIn(output_), (std::vector<std::string>{"img_0001.bmp"}));
  std::string written = TempFolder::ReadFile(output_ + "img_0001.bmp");
  ASSERT_GE(written.size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  std::memcpy(&file, written.data(), sizeof file);
  std::memcpy(&info, written.data() + sizeof file, sizeof info);
  ASSERT_EQ(info.biWidth, kWidth);
  ASSERT_EQ(std::abs(info.biHeight), kHeight);
  ASSERT_EQ(info.biBitCount, 24);
  // The resolutions come from the record's first two fields.
  EXPECT_NEAR(info.biXPelsPerMeter, 100 / 0.0254, 2);
  EXPECT_NEAR(info.biYPelsPerMeter, 100 / 0.0254, 2);
  const size_t stride = (kWidth * 3 + 3) / 4 * 4;
  ASSERT_GE(written.size(), file.bfOffBits + stride * kHeight);
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      int row = info.biHeight > 0 ? kHeight - 1 - y : y;
      const auto* p =
          reinterpret_cast<const uint8_t*>(written.data() + file.bfOffBits + row * stride + x * 3);
      COLORREF expected = GlassColour(x, y);
      if (std::abs(p[2] - GetRValue(expected)) > 2 || std::abs(p[1] - GetGValue(expected)) > 2 ||
          std::abs(p[0] - GetBValue(expected)) > 2)
        ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

// The program's own output host reaches the scanner for what the channels ask before a scan: the
// image-size limits and their orientation, the gamma and the text handed to the writers, and the
// writers' byte.
TEST_F(ScannedFileTest, TheProgramAsksTheScannerForSizeLimitsGammaAndTheWritersText) {
  OpenScanner();
  ConnectOutputHost(true);
  uint32_t limits = 1;
  EXPECT_TRUE(g_OutputHost->ScannerCapability(105, 1, &limits, sizeof limits));
  EXPECT_NE(limits, 1u) << "the virtual scanner limits the image size";
  uint32_t rotation = 9;
  EXPECT_TRUE(g_OutputHost->ScannerCapability(12, 0, &rotation, sizeof rotation));
  EXPECT_EQ(rotation, 0u);
  RangeRecord gamma = {};
  EXPECT_TRUE(g_OutputHost->ScannerCapability(55, 0, &gamma, sizeof gamma));
  EXPECT_DOUBLE_EQ(gamma.current, 2.2);
  char text[130] = {};
  EXPECT_TRUE(g_OutputHost->ScannerCapability(28, 0, text, sizeof text));
  EXPECT_STREQ(text, "sRGB Color Space Profile.icm");
  EXPECT_FALSE(g_OutputHost->ScannerCapability(28, 0, text, 34)) << "a buffer too small";
  uint8_t writers = 7;
  EXPECT_TRUE(g_OutputHost->ScannerCapability(125, 0, &writers, sizeof writers));
  EXPECT_EQ(writers, 0);
  g_OutputHost = &host_;
}

// A work folder that cannot be made gives way to one in the temporary folder, which the
// configuration keeps; on the temporary folder's own drive there is nowhere to go.
TEST_F(ScannedFileTest, AnUnusableWorkFolderMovesToTheTemporaryFolderOnlyFromAnotherDrive) {
  auto* inf = new CScanInf();
  CScanBase& scan = *inf;
  g_ScanInf = inf;
  ConnectOutputHost(true);
  char temp[MAX_PATH] = {};
  ASSERT_TRUE(GetTempPathA(sizeof temp, temp));
  std::string otherDrive = std::string(1, temp[0] == 'Q' ? 'R' : 'Q') + ":\\missing\\work";
  std::string sameDrive = std::string(1, temp[0]) + ":\\missing-parent\\missing\\work";
  struct Case {
    std::string configured;
    bool moves;
  } cases[] = {{otherDrive, true}, {sameDrive, false}};
  for (const Case& c : cases) {
    CopyBounded(scan.configuration.workFolder, c.configured);
    std::string folder;
    bool moved = !c.moves;
    ASSERT_TRUE(g_OutputHost->GetWorkFolder(&folder, &moved));
    EXPECT_EQ(moved, c.moves) << c.configured;
    std::string kept(FieldText(scan.configuration.workFolder));
    EXPECT_EQ(folder, kept) << "the folder in use is the configured one";
    if (c.moves) {
      EXPECT_NE(kept.find("ORVEXWorkTemp"), std::string::npos) << kept;
      EXPECT_EQ(GetFileAttributesA(kept.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
                DWORD{FILE_ATTRIBUTE_DIRECTORY});
      RemoveDirectoryA(kept.c_str());
    } else {
      EXPECT_EQ(kept, c.configured);
    }
  }
  g_ScanInf = nullptr;
  inf->DeleteThis(1);
  g_OutputHost = &host_;
}

// A writer that needs colour management off locks it in the scan options' record, where the
// configuration sheet and the next scan read it; the lock is never stored, so it cannot come back
// from the settings store.
TEST_F(ScannedFileTest, TheWritersColourManagementLockReachesTheScanOptions) {
  auto* inf = new CScanInf();
  g_ScanInf = inf;
  ConnectOutputHost(true);
  ConfigurationRecord& current = inf->configuration;
  current.icm = 1;
  ConfigurationRecord locked{};
  locked.colorManagementOff = 1;
  g_OutputHost->SetConfiguration(locked);
  EXPECT_EQ(current.colorManagementOff, 1u);
  EXPECT_EQ(current.icm, 0u);
  ConfigurationRecord unlocked{};
  unlocked.icm = 2;
  g_OutputHost->SetConfiguration(unlocked);
  EXPECT_EQ(current.colorManagementOff, 0u);
  EXPECT_EQ(current.icm, 0u) << "the user's choice is the sheet's to change";
  g_ScanInf = nullptr;
  inf->DeleteThis(1);
  g_OutputHost = &host_;
}

}  // namespace
