// VKScan.exe from start to a saved file, driven from outside as a user would: the picture on the
// virtual scanner's glass reaches the file.
#include <gtest/gtest.h>

#include <string>

#include "end_to_end/dist.h"
#include "samplehost.h"
#include "scan_drive.h"
#include "shell/mode_dialog.h"
#include "support/private_registry.h"
#include "support/temp_folder.h"

namespace {

/// A photo of smooth colours, 3 x 2 inches at 100 dpi.
Picture Photo() {
  Picture picture;
  picture.width = 300;
  picture.height = 200;
  picture.dpi = 100;
  picture.rgb.resize(300 * 200 * 3);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * 300 + x) * 3];
      p[0] = static_cast<uint8_t>(40 + x * 200 / 300);
      p[1] = static_cast<uint8_t>(200 - y * 150 / 200);
      p[2] = static_cast<uint8_t>(90 + (x + y) / 10);
    }
  return picture;
}

/// A flatbed that demands home mode, as a first run follows, with the photo on its glass; hosted
/// scans go to the host folder.
std::string MakeScanner(const TempFolder& temp, const Picture& glass, const std::string& host) {
  std::string scanner = temp / "scanner";
  TempFolder::MakeFolder(scanner);
  TempFolder::WriteFile(
      scanner + "\\scanner.ini",
      "[scanner]\nmodel=flatbed\ndpi=100\nhost_output=" + host + "\n[slots]\n40=1,2,3,5;3\n");
  WriteBitmapFile(scanner + "\\glass.bmp", glass);
  return scanner;
}

void ExpectGlass(const std::string& folder, const Picture& glass) {
  std::vector<std::string> files = BitmapsIn(folder);
  ASSERT_EQ(files.size(), 1u);
  Picture scan = ReadBitmapFile(folder + files[0]);
  ASSERT_GT(scan.width, 0) << files[0] << " is no 24-bit bitmap";
  EXPECT_LT(MeanDifference(scan, glass), 12.0)
      << scan.width << " x " << scan.height << " at " << scan.dpi << " dpi";
}

TEST(Program, HomeModeScansThePictureOnTheGlassIntoABitmapFile) {
  if (!g_ModeDialogFactories.home) GTEST_SKIP() << "this build has no home mode";
  TempFolder temp;
  Picture glass = Photo();
  std::string scanner = MakeScanner(temp, glass, temp / "host");
  std::string output = temp / "out\\";
  TempFolder::MakeFolder(output);

  ClearProductKeys();
  // The scanner's demand decides the mode of a first run; only the result folder's file manager is
  // switched off.
  PrepareDrivenRun(0, 0x0101);
  struct Cleanup {
    ~Cleanup() { ClearProductKeys(); }
  } cleanup;
  Program program(DistFolder(), scanner);
  ASSERT_TRUE(program.Start("-path \"" + output.substr(0, output.size() - 1) + "\" -F 1"));
  std::string failure = DriveHomeScan(program, output);
  ASSERT_EQ(failure, "");
  EXPECT_TRUE(CloseHomeMode(program));

  ExpectGlass(output, glass);
}

/// The clicks of the user of a hosted run, from a thread of their own.
struct HostDrive {
  std::string folder;
  std::string failure = "not driven";
};

DWORD WINAPI DriveHostedHomeMode(void* data) {
  auto* drive = static_cast<HostDrive*>(data);
  Program self;
  drive->failure = DriveHomeScan(self, drive->folder);
  if (drive->failure.empty()) CloseHomeMode(self);
  return 0;
}

TEST(Program, TheSampleHostReceivesThePictureOnTheGlass) {
  if (!g_ModeDialogFactories.home) GTEST_SKIP() << "this build has no home mode";
  PrivateRegistry registry;
  TempFolder temp;
  Picture glass = Photo();
  std::string host = temp / "host\\";
  TempFolder::MakeFolder(host);
  std::string scanner = MakeScanner(temp, glass, host.substr(0, host.size() - 1));
  SetEnvironmentVariableA("VK_SCANNER", scanner.c_str());
  // The host runs the user interface on this thread; the user's clicks come from another.
  HostDrive drive{host};
  HANDLE user = CreateThread(nullptr, 0, &DriveHostedHomeMode, &drive, 0, nullptr);
  SampleHostReport report{};
  EXPECT_EQ(SampleHostRun((DistFolder() + "VKUI.dll").c_str(),
                          "Software\\ORVEX\\ORVEX Scan\\VK0101", 120000, &report),
            0);
  // The drive gives up by itself when a step does not come.
  WaitForSingleObject(user, INFINITE);
  CloseHandle(user);
  SetEnvironmentVariableA("VK_SCANNER", nullptr);
  EXPECT_TRUE(report.opened);
  EXPECT_TRUE(report.closeRequested);
  ASSERT_EQ(drive.failure, "");
  ExpectGlass(host, glass);
}

}  // namespace
