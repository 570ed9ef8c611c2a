// VKScan.exe from start to a saved file, driven from outside as a user would: the picture on the
// virtual scanner's glass reaches the file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "end_to_end/dist.h"
#include "samplehost.h"
#include "saved_pages.h"
#include "scan_drive.h"
#include "shell/mode_dialog.h"
#include "support/bitmap_file.h"
#include "support/private_registry.h"
#include "support/screenshot.h"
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
      // A dark block, so that a scan of the wrong place cannot pass for a change of tone.
      if (x >= 60 && x < 110 && y >= 50 && y < 100) p[0] = p[1] = p[2] = 20;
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
  // A photo is scanned through its own automatic exposure and turned upright by the automatic
  // orientation: its tones and its turn may change, what it shows may not.
  double best = 255;
  int turn = 0;
  for (int quarter = 0; quarter < 4; ++quarter) {
    double d = ToneMatchedDifference(scan, TurnedPicture(glass, quarter));
    if (d < best) best = d, turn = quarter;
  }
  EXPECT_LT(best, 6.0) << scan.width << " x " << scan.height << " at " << scan.dpi
                       << " dpi, best at " << turn * 90 << " degrees";
}

// One scan of the photo in home mode on a first run of the flatbed into the output folder: the
// scanner's demand decides the mode, only the result folder's file manager is switched off, and
// `store` may put stored values in place before the start; `runs` runs it again on what the last
// run left, each run's files checked and removed before the next.
void ScanOnAFirstRun(const Picture& glass, const std::string& output,
                     const std::function<void()>& store = {}, int runs = 1) {
  TempFolder temp;
  std::string scanner = MakeScanner(temp, glass, temp / "host");
  ClearProductKeys();
  PrepareDrivenRun(0, 0x0101);
  struct Cleanup {
    ~Cleanup() { ClearProductKeys(); }
  } cleanup;
  if (store) store();
  // A second run starts on the preview that the first one left, with Scan offered at once.
  for (int run = 1; run <= runs; ++run) {
    SCOPED_TRACE(run);
    if (run > 1) {
      ExpectGlass(output, glass);
      for (const std::string& name : BitmapsIn(output)) DeleteFileA((output + name).c_str());
    }
    Program program(DistFolder(), scanner);
    ASSERT_TRUE(program.Start("-path \"" + output.substr(0, output.size() - 1) + "\" -F 1"));
    ASSERT_EQ(DriveHomeScan(program, output), "");
    EXPECT_TRUE(CloseHomeMode(program));
  }
}

TEST(Program, HomeModeScansThePictureOnTheGlassIntoABitmapFile) {
  if (!g_ModeDialogFactories.home) GTEST_SKIP() << "this build has no home mode";
  TempFolder temp;
  Picture glass = Photo();
  std::string output = temp / "out\\";
  TempFolder::MakeFolder(output);
  ScanOnAFirstRun(glass, output, {}, 2);
  ExpectGlass(output, glass);
}

// Stored values whose size does not fit their field are not read: the program goes on with the
// defaults, as it would without them, rather than with a part of them or with what lies beyond.
TEST(Program, StoredValuesOfTheWrongSizeAreNotReadButLeaveTheirDefaults) {
  if (!g_ModeDialogFactories.home) GTEST_SKIP() << "this build has no home mode";
  TempFolder temp;
  Picture glass = Photo();
  std::string output = temp / "out\\";
  TempFolder::MakeFolder(output);
  ScanOnAFirstRun(glass, output, [] {
    const char* key = "Software\\ORVEX\\ORVEX Scan\\VK0101\\File Save";
    auto store = [&](const char* name, DWORD type, const std::string& bytes) {
      ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, key, name, type, bytes.data(),
                                static_cast<DWORD>(bytes.size())),
                ERROR_SUCCESS);
    };
    auto number = [](DWORD value) { return std::string(reinterpret_cast<char*>(&value), 4); };
    store("Name Use Date", REG_DWORD, number(0));
    store("Name Use Counter", REG_DWORD, number(1));
    // A name one longer than the field holds, and a number of three bytes that would read as 7.
    store("File Name", REG_SZ, std::string(260, 'Z') + '\0');
    store("Start No", REG_DWORD, std::string("\x07\x00\x00", 3));
  });
  EXPECT_EQ(BitmapsIn(output), std::vector<std::string>{"img_0001.bmp"});
  ExpectGlass(output, glass);
}

TEST(Program, EveryPhotoOnTheGlassBecomesAFileOfItsOwn) {
  if (!g_ModeDialogFactories.home) GTEST_SKIP() << "this build has no home mode";
  TempFolder temp;
  std::string output = temp / "out\\";
  TempFolder::MakeFolder(output);
  ClearProductKeys();
  // Home mode on the shipped flatbed, whose glass holds three prints: one scan, three files.
  PrepareDrivenRun(0x20, 0x0101);
  struct Cleanup {
    ~Cleanup() { ClearProductKeys(); }
  } cleanup;
  Program program(DistFolder(), DistFolder() + "scanners\\flatbed");
  ASSERT_TRUE(program.Start("-path \"" + output.substr(0, output.size() - 1) + "\" -F 1"));
  ASSERT_EQ(DriveHomeScan(program, output), "");
  EXPECT_TRUE(CloseHomeMode(program));
  std::vector<std::string> files = BitmapsIn(output);
  ASSERT_EQ(files.size(), 3u) << "each detected print is scanned once";
  for (const std::string& name : files) {
    Picture scan = ReadBitmapFile(output + name);
    EXPECT_GT(scan.width, 600) << name << ": one print at 300 dpi, not the glass";
    EXPECT_LT(scan.width, 2000) << name;
  }
}

/// A value of the user's settings of model 0xA1, as text; empty when it is missing.
std::string StoredValue(const char* group, const char* name) {
  std::string key = std::string("Software\\ORVEX\\ORVEX Scan\\VK00A1\\") + group;
  char data[512] = {};
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY, &type, data, &size) !=
      ERROR_SUCCESS)
    return "";
  if (type == REG_DWORD) return std::to_string(*reinterpret_cast<DWORD*>(data));
  return data;
}

constexpr int kPdfDone = 1083;  // the end button of the scan-to-PDF page window

TEST(Program, TheCommandLineIsStoredOrEndsTheRunBeforeAnyWindow) {
  if (!g_ModeDialogFactories.home) GTEST_SKIP() << "this build has no home mode";
  TempFolder temp;
  std::string scanner = temp / "scanner";
  TempFolder::MakeFolder(scanner);
  TempFolder::WriteFile(scanner + "\\scanner.ini", "[scanner]\nmodel=flatbed\n[slots]\n34=0xA1\n");
  std::string output = temp / "out";
  TempFolder::MakeFolder(output);
  ClearProductKeys();
  PrepareDrivenRun(0x20, 0xA1);
  struct Cleanup {
    ~Cleanup() { ClearProductKeys(); }
  } cleanup;

  {
    Program program(DistFolder(), scanner);
    ASSERT_TRUE(program.Start("-path \"" + output + "\" -P \"scan\" -N \"7\" -F 2"));
    ASSERT_NE(program.WaitForWindowWith(1004, std::chrono::seconds(60)), nullptr)
        << program.Describe();
    EXPECT_TRUE(CloseHomeMode(program)) << program.Describe();
  }
  EXPECT_EQ(StoredValue("File Save", "File Name"), "scan");
  EXPECT_EQ(StoredValue("File Save", "Start No"), "7");
  EXPECT_EQ(StoredValue("File Save", "Name Counter Digits"), "3");
  EXPECT_FALSE(TempFolder::Exists(output + "\\scan007.~mp")) << "the write probe is removed";

  // A bad option ends the run with failure before any window, and stores nothing.
  for (const char* bad : {"-N \"1000\"", "-P \"a.b\"", "-HWND:0"}) {
    Program program(DistFolder(), scanner);
    ASSERT_TRUE(program.Start(std::string(bad) + " -path \"" + output + "\" -P \"other\""));
    DWORD code = 0;
    ASSERT_TRUE(program.WaitForExit(std::chrono::seconds(60), &code)) << bad;
    EXPECT_EQ(code, 1u) << bad;
    EXPECT_EQ(StoredValue("File Save", "File Name"), "scan") << bad;
    EXPECT_EQ(StoredValue("File Save", "Start No"), "7") << bad;
  }

  // Format 4 is a scan-to-PDF run: its page window opens, and the start mode stays home.
  {
    Program program(DistFolder(), scanner);
    ASSERT_TRUE(program.Start("-path \"" + output + "\" -F 4"));
    HWND pages = program.WaitForWindowWith(kPdfDone, std::chrono::seconds(60));
    ASSERT_NE(pages, nullptr) << program.Describe();
    Program::Click(pages, kPdfDone);
    EXPECT_TRUE(program.WaitForExit(std::chrono::seconds(30))) << program.Describe();
  }
  EXPECT_EQ(StoredValue("Environment", "Start Mode"), "32");
}

TEST(Program, WithoutItsResourcesTheProgramSaysWhyAndEnds) {
  TempFolder folder;
  for (const char* file : {"VKScan.exe", "VKUI.dll"})
    ASSERT_TRUE(CopyFileA((DistFolder() + file).c_str(), (folder / file).c_str(), FALSE)) << file;
  Program program(folder.Path(), DistFolder() + "scanners\\flatbed");
  ASSERT_TRUE(program.Start(""));
  HWND box = program.WaitForWindowWith(0xFFFF);  // the static text of a message box
  ASSERT_NE(box, nullptr) << program.Describe();
  std::string said = program.Describe();
  EXPECT_NE(
      said.find("\"ORVEX Scan\": Cannot find necessary files. Please re-install the software."),
      std::string::npos)
      << said;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  DWORD code = 0;
  ASSERT_TRUE(program.WaitForExit(std::chrono::seconds(30), &code));
  EXPECT_EQ(code, 1u);
}

TEST(Program, AGlassPictureThatCannotBeReadIsNamedOnceAndTheRunEnds) {
  // The scanner names the picture; the program adds no box of its own (it once asked for the
  // software to be installed again).
  TempFolder scanner;
  TempFolder::WriteFile(scanner / "scanner.ini", "[scanner]\nmodel=flatbed\n");
  TempFolder::WriteFile(scanner / "glass.png", "not a picture");
  ClearProductKeys();
  Program program(DistFolder(), scanner.Path());
  ASSERT_TRUE(program.Start(""));
  HWND box = program.WaitForWindowWith(0xFFFF);  // the static text of a message box
  ASSERT_NE(box, nullptr) << program.Describe();
  std::string said = program.Describe();
  EXPECT_NE(said.find("cannot read the picture"), std::string::npos) << said;
  EXPECT_NE(said.find("glass.png"), std::string::npos) << said;
  SaveScreenshot(GetAncestor(box, GA_ROOT), "program-unreadable-glass");
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(program.WaitForExit(std::chrono::seconds(30))) << program.Describe();
  ClearProductKeys();
}

BOOL CALLBACK MatchControlId(HWND child, LPARAM data) {
  auto* wanted = reinterpret_cast<std::pair<int, HWND>*>(data);
  if (GetDlgCtrlID(child) != wanted->first) return TRUE;
  wanted->second = child;
  return FALSE;
}

/// A control of any window of the program, or null.
HWND ControlOf(Program& program, int id) {
  for (HWND window : program.Windows()) {
    std::pair<int, HWND> search{id, nullptr};
    EnumChildWindows(window, MatchControlId, reinterpret_cast<LPARAM>(&search));
    if (search.second) return search.second;
  }
  return nullptr;
}

/// The mean colour of the middle half of a control as the screen shows it.
COLORREF MeanScreenColour(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  int width = (r.right - r.left) / 2, height = (r.bottom - r.top) / 2;
  if (width <= 0 || height <= 0) return CLR_INVALID;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left + width / 2, r.top + height / 2, SRCCOPY);
  GdiFlush();
  uint64_t sum[3] = {};
  const auto* pixels = static_cast<const uint8_t*>(bits);
  for (int i = 0; i < width * height; ++i)
    for (int c = 0; c < 3; ++c) sum[c] += pixels[4 * i + c];
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  uint64_t n = static_cast<uint64_t>(width) * height;
  return RGB(sum[2] / n, sum[1] / n, sum[0] / n);
}

/// Each tile shows its frame in the frame's own colour, give or take the display's tables.
void ExpectTilesInTheirColours(Program& program, const COLORREF (&frames)[4]) {
  constexpr int kPictureBase = 10000, kLeeway = 48;
  for (int k = 0; k < 4; ++k) {
    HWND picture = ControlOf(program, kPictureBase + k);
    ASSERT_NE(picture, nullptr) << "tile " << k + 1;
    COLORREF shown = MeanScreenColour(picture);
    COLORREF frame = frames[k];
    EXPECT_NEAR(GetRValue(shown), GetRValue(frame), kLeeway) << "red of tile " << k + 1;
    EXPECT_NEAR(GetGValue(shown), GetGValue(frame), kLeeway) << "green of tile " << k + 1;
    EXPECT_NEAR(GetBValue(shown), GetBValue(frame), kLeeway) << "blue of tile " << k + 1;
  }
}

/// Scan in home mode, confirming what comes, until `expected` files are in the folder and no more
/// arrive; the number of files.
size_t ScanInHomeMode(Program& program, HWND home, const std::string& output, size_t expected) {
  Program::Click(home, 1031);
  for (DWORD start = GetTickCount(); GetTickCount() - start < 120000; Sleep(200)) {
    for (HWND window : program.Windows())
      if (window != home && GetDlgItem(window, IDOK) && !GetDlgItem(window, 1031))
        Program::Click(window, IDOK);
    if (BitmapsIn(output).size() >= expected && IsWindowEnabled(home)) {
      Sleep(3000);
      break;
    }
  }
  return BitmapsIn(output).size();
}

TEST(Program, FilmFramesLeftOutStayLeftOutAfterARestart) {
  if (!g_ModeDialogFactories.home) GTEST_SKIP() << "this build has no home mode";
  TempFolder temp;
  std::string scanner = temp / "scanner";
  TempFolder::MakeFolder(scanner);
  TempFolder::WriteFile(scanner + "\\scanner.ini", "[scanner]\nmodel=film\ndpi=200\n");
  // Four frames of 0.9 x 1 inch down a dark strip, each of its own plain colour.
  auto frameColour = [](int row) { return RGB(60 * row + 40, 200 - 40 * row, 120); };
  const COLORREF frames[4] = {frameColour(0), frameColour(1), frameColour(2), frameColour(3)};
  TempFolder::WriteFile(
      scanner + "\\film.bmp", BitmapFileBytes(480, 1800, [&](int x, int y) -> COLORREF {
        int row = (y - 80) / 300;
        bool inside = x >= 100 && x < 280 && y >= 80 && row < 4 && y < 80 + row * 300 + 200;
        return inside ? frameColour(row) : RGB(25, 20, 15);
      }));
  std::string output = temp / "out\\";
  TempFolder::MakeFolder(output);
  ClearProductKeys();
  PrepareDrivenRun(0x20, 0x0102);
  struct Cleanup {
    ~Cleanup() { ClearProductKeys(); }
  } cleanup;
  std::string arguments = "-path \"" + output.substr(0, output.size() - 1) + "\" -F 1";
  constexpr int kKinds = 1105, kPositiveFilm = 1, kThirdTile = 20002;

  {
    Program program(DistFolder(), scanner);
    ASSERT_TRUE(program.Start(arguments));
    HWND home = program.WaitForWindowWith(kKinds, std::chrono::seconds(60));
    ASSERT_NE(home, nullptr) << program.Describe();
    HWND kinds = GetDlgItem(home, kKinds);
    SendMessageA(kinds, CB_SETCURSEL, kPositiveFilm, 0);
    SendMessageA(home, WM_COMMAND, MAKEWPARAM(kKinds, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(kinds));
    Program::Click(home, 1025);
    HWND tile = nullptr;
    for (DWORD start = GetTickCount(); !tile && GetTickCount() - start < 60000; Sleep(200))
      tile = ControlOf(program, kThirdTile);
    if (!tile) SaveScreenshot(GetDesktopWindow(), "program-film-no-tiles");
    ASSERT_NE(tile, nullptr) << "no tiles;" << program.Describe();
    for (DWORD start = GetTickCount();
         !IsWindowEnabled(GetDlgItem(home, 1031)) && GetTickCount() - start < 60000;)
      Sleep(200);
    SaveScreenshot(GetDesktopWindow(), "program-film-previewed");
    ExpectTilesInTheirColours(program, frames);
    ASSERT_EQ(SendMessageA(tile, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(tile, BM_CLICK, 0, 0);
    ASSERT_EQ(SendMessageA(tile, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(CloseHomeMode(program)) << program.Describe();
  }
  // A new process over the same settings and work files: the tiles come back without a preview,
  // the third one still left out, and only the others are scanned.
  {
    Program program(DistFolder(), scanner);
    ASSERT_TRUE(program.Start(arguments));
    HWND home = program.WaitForWindowWith(kKinds, std::chrono::seconds(60));
    ASSERT_NE(home, nullptr) << program.Describe();
    HWND tile = nullptr;
    for (DWORD start = GetTickCount(); !tile && GetTickCount() - start < 20000; Sleep(200))
      tile = ControlOf(program, kThirdTile);
    if (!tile) SaveScreenshot(GetDesktopWindow(), "program-film-restart-no-tiles");
    ASSERT_NE(tile, nullptr) << "the tiles did not come back;" << program.Describe();
    EXPECT_EQ(SendMessageA(tile, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    HWND scan = GetDlgItem(home, 1031);
    for (DWORD start = GetTickCount(); !IsWindowEnabled(scan) && GetTickCount() - start < 60000;)
      Sleep(200);
    SaveScreenshot(GetDesktopWindow(), "program-film-restarted");
    ExpectTilesInTheirColours(program, frames);
    ASSERT_TRUE(IsWindowEnabled(scan)) << "Scan without a new preview";
    EXPECT_EQ(ScanInHomeMode(program, home, output, 3), 3u);
    EXPECT_TRUE(CloseHomeMode(program)) << program.Describe();
  }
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

/// Runs the sample host over home mode while a second thread previews and scans, as a user does;
/// answers the drive's failure, empty when the scan reached the folder.
std::string RunHostedHomeScan(const std::string& folder, SampleHostReport* report) {
  // The host runs the user interface on this thread; the user's clicks come from another.
  HostDrive drive{folder};
  HANDLE user = CreateThread(nullptr, 0, &DriveHostedHomeMode, &drive, 0, nullptr);
  EXPECT_EQ(SampleHostRun((DistFolder() + "VKUI.dll").c_str(),
                          "Software\\ORVEX\\ORVEX Scan\\VK0101", 120000, report),
            0);
  // The drive gives up by itself when a step does not come.
  WaitForSingleObject(user, INFINITE);
  CloseHandle(user);
  return drive.failure;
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
  SampleHostReport report{};
  std::string failure = RunHostedHomeScan(host, &report);
  SetEnvironmentVariableA("VK_SCANNER", nullptr);
  EXPECT_TRUE(report.opened);
  EXPECT_TRUE(report.closeRequested);
  ASSERT_EQ(failure, "");
  ExpectGlass(host, glass);
}

}  // namespace

// A scanner folder whose scanner.ini names no folder for hosted scans, as the shipped samples:
// the host's images are found beside it, and a second run keeps the first run's images.
TEST(Program, WithoutAFolderNamedHostedScansAreFoundBesideTheScannerAndKept) {
  if (!g_ModeDialogFactories.home) GTEST_SKIP() << "this build has no home mode";
  PrivateRegistry registry;
  TempFolder temp;
  Picture glass = Photo();
  std::string scanner = temp / "scanner";
  TempFolder::MakeFolder(scanner);
  TempFolder::WriteFile(scanner + "\\scanner.ini",
                        "[scanner]\nmodel=flatbed\ndpi=100\n[slots]\n40=1,2,3,5;3\n");
  WriteBitmapFile(scanner + "\\glass.bmp", glass);
  std::string hosted = scanner + "\\hosted\\";
  SetEnvironmentVariableA("VK_SCANNER", scanner.c_str());
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    SampleHostReport report{};
    EXPECT_EQ(RunHostedHomeScan(hosted, &report), "");
    EXPECT_EQ(BitmapsIn(hosted).size(), static_cast<size_t>(run));
  }
  SetEnvironmentVariableA("VK_SCANNER", nullptr);
  std::vector<std::string> images = BitmapsIn(hosted);
  ASSERT_EQ(images.size(), 2u);
  DeleteFileA((hosted + images[0]).c_str());
  ExpectGlass(hosted, glass);
}
