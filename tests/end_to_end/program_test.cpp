// VKScan.exe from start to a saved file, driven from outside as a user would: the picture on the
// virtual scanner's glass reaches the file.
#include <gtest/gtest.h>

#include <string>

#include "end_to_end/dist.h"
#include "scan_drive.h"
#include "shell/mode_dialog.h"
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

TEST(Program, HomeModeScansThePictureOnTheGlassIntoABitmapFile) {
  if (!g_ModeDialogFactories.home) GTEST_SKIP() << "this build has no home mode";
  TempFolder temp;
  std::string scanner = temp / "scanner";
  TempFolder::MakeFolder(scanner);
  // The scanner demands home mode, as a first run follows.
  TempFolder::WriteFile(scanner + "\\scanner.ini",
                        "[scanner]\nmodel=flatbed\ndpi=100\n[slots]\n40=1,2,3,5;3\n");
  Picture glass = Photo();
  WriteBitmapFile(scanner + "\\glass.bmp", glass);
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

  std::vector<std::string> files = BitmapsIn(output);
  ASSERT_EQ(files.size(), 1u);
  Picture scan = ReadBitmapFile(output + files[0]);
  ASSERT_GT(scan.width, 0) << files[0] << " is no 24-bit bitmap";
  EXPECT_LT(MeanDifference(scan, glass), 12.0)
      << scan.width << " x " << scan.height << " at " << scan.dpi << " dpi";
}

}  // namespace
