// Home mode in the shipped program: the stand-alone entry of VKUI.dll runs its own message loop on
// this thread while a driver thread clicks through the home window as a user would, and the saved
// files are compared with the picture on the glass.

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "end_to_end/dist.h"
#include "modes/first_start.h"
#include "modes/home/home_kinds.h"
#include "modes/sheet_reset.h"
#include "platform/handles.h"
#include "support/bitmap_file.h"
#include "support/private_registry.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "vkres/config_ids.h"
#include "vkres/mltpg_prompt_ids.h"
#include "vkres/office_main_ids.h"
#include "vkres/shell_pictures.h"
#include "vkres/simple_img_ids.h"
#include "vkres/simple_main_ids.h"
#include "vkres/user_size_ids.h"

namespace {

using EntryFromExe = BOOL(WINAPI*)(HINSTANCE, LPSTR);

constexpr int kGlassWidth = 120;
constexpr int kGlassHeight = 80;
constexpr int kGlassDpi = 100;
constexpr char kHomeTitle[] = "ORVEX Scan - Home Mode";
constexpr char kFlatbedKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0101\\";
constexpr char kFilmKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0102\\";
constexpr char kPhotoFeederKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0105\\";
constexpr char kFeederKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0103\\";

COLORREF GlassColour(int x, int y) { return RGB(x * 2, y * 3, 255 - x); }

std::string GlassBitmap(int width = kGlassWidth, int height = kGlassHeight) {
  return BitmapFileBytes(width, height, GlassColour);
}

/// Reads a saved 24-bit BMP file; false for any other file.
bool ReadBitmap(const std::string& path, BitmapPicture* picture) {
  return ReadBitmapBytes(TempFolder::ReadFile(path), picture);
}

/// The tone a glass value gets through the default levels of a marquee, which keep every tone
/// within 10 to 245.
int Toned(int value) { return std::clamp(value, 10, 245); }

/// The glass pixels that the saved picture shows differently; it was scanned from the top left of
/// the glass at factor times the glass's resolution, through the default levels or none.
int WrongPixels(const BitmapPicture& saved, int factor, bool levels = true, int tolerance = 3) {
  auto Toned = [levels](int value) { return levels ? ::Toned(value) : value; };
  int wrong = 0;
  for (int y = 0; y < kGlassHeight && y * factor < saved.height; ++y)
    for (int x = 0; x < kGlassWidth && x * factor < saved.width; ++x) {
      const uint8_t* p = saved.At(x * factor + factor / 2, y * factor + factor / 2);
      COLORREF expected = GlassColour(x, y);
      if (std::abs(p[0] - Toned(GetRValue(expected))) > tolerance ||
          std::abs(p[1] - Toned(GetGValue(expected))) > tolerance ||
          std::abs(p[2] - Toned(GetBValue(expected))) > tolerance)
        ++wrong;
    }
  return wrong;
}

std::vector<std::string> FilesIn(const std::string& folder, const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

/// Clicks a control of a window that belongs to the program's thread, as its notification.
void Click(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

/// Chooses an item of a combo box as the user does: the selection, then the notifications of the
/// closing list in the order the system sends them.
void Choose(HWND dialog, int id, int position) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  HWND combo = GetDlgItem(dialog, id);
  for (int code : {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(combo));
  }
}

/// Waits on the driver thread, which has no windows of its own to pump.
bool WaitFor(const std::function<bool()>& condition, int seconds = 30) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (condition()) return true;
    Sleep(50);
  }
  return false;
}

/// Waits until Scan is offered in an enabled window and stays so for a second: a pre-scan offers
/// Scan as it starts, while the window stays disabled until it ends.
bool WaitForScanOffered(HWND home) {
  int steady = 0;
  return WaitFor([&] {
    bool offered = IsWindowEnabled(home) && IsWindowEnabled(GetDlgItem(home, IDC_SIMPLE_SCAN));
    steady = offered ? steady + 1 : 0;
    return steady >= 20;
  });
}

class HomeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    scanner_ = temp_ / "scanner";
    output_ = temp_ / "out\\";
    TempFolder::MakeFolder(scanner_);
    TempFolder::MakeFolder(output_);
    TempFolder::WriteFile(scanner_ + "\\scanner.ini", "[scanner]\nmodel=flatbed\ndpi=100\n");
    TempFolder::WriteFile(scanner_ + "\\glass.bmp", GlassBitmap());
    SetEnvironmentVariableA("VK_SCANNER", scanner_.c_str());
    PrepareRegistry(kFlatbedKey);
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kFlatbedKey) + "Home", "Document",
                              kKindIllustration);
    library_.Reset(LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr,
                                  LOAD_WITH_ALTERED_SEARCH_PATH));
    ASSERT_TRUE(library_);
  }
  // No file manager opens after saving, no colour management changes the pixels, and home mode
  // was the mode of the last run.
  static void PrepareRegistry(const std::string& model) {
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, model + "File Save", "Folder Open", 0);
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, model + "Configuration", "ICM", 2);
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, model + "Configuration", "Gamma", 22);
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, model + "Environment", "Start Mode", 32);
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, model + "Configuration", "Save Settings", 1);
  }
  /// The flatbed with a film unit, starting on the kind given.
  void UseFilmScanner(uint32_t kind) {
    TempFolder::WriteFile(scanner_ + "\\scanner.ini", "[scanner]\nmodel=film\ndpi=100\n");
    PrepareRegistry(kFilmKey);
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kFilmKey) + "Home", "Document", kind);
  }
  /// The photo feeder with the given number of prints in it.
  void UsePhotoFeeder(int prints) {
    TempFolder::WriteFile(scanner_ + "\\scanner.ini",
                          "[scanner]\nmodel=photo-feeder\ndpi=100\n[feeder]\nrefill=0\n");
    TempFolder::MakeFolder(scanner_ + "\\feeder");
    for (int i = 1; i <= prints; ++i) {
      TempFolder::WriteFile(scanner_ + "\\feeder\\" + std::to_string(i) + ".bmp",
                            GlassBitmap(300, 200));
    }
    PrepareRegistry(kPhotoFeederKey);
    SetEnvironmentVariableA("VK_SCANNER_LOG", (temp_ / "calls.log").c_str());
  }
  void TearDown() override { SetEnvironmentVariableA("VK_SCANNER", nullptr); }

  /// The scanner calls of the run, one "slot message value" a line.
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::string text = TempFolder::ReadFile(temp_ / "calls.log");
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }
  size_t Count(const std::string& call) const {
    auto lines = Calls();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), call));
  }

  /// Runs the program with the command line while the driver acts on the home window; the driver
  /// gets the window and closes the program itself.
  bool Run(const std::string& commandLine, const std::function<void(HWND)>& driver) {
    auto entry = reinterpret_cast<EntryFromExe>(reinterpret_cast<void*>(
        GetProcAddress(static_cast<HMODULE>(library_.Get()), "UIEntryFromExe")));
    if (!entry) return false;
    std::atomic<bool> finished{false};
    std::vector<std::string> leftovers;
    std::thread thread([&] {
      HWND home = nullptr;
      // The home window of this process: a program that another test left running may show one.
      WaitFor([&] {
        for (HWND window : TopLevelWindowsOfProcess())
          if (WindowText(window) == kHomeTitle) home = window;
        return home != nullptr;
      });
      if (home) driver(home);
      WaitFor([&] { return finished.load(); }, 20);
      if (!finished && home) PostMessageA(home, WM_CLOSE, 0, 0);
      WaitFor([&] { return finished.load(); }, 10);
      // A driver that gave up may leave another mode's window or a box open: each is closed, so
      // that the test fails at once instead of waiting for the program's time limit.
      while (!finished) {
        for (HWND window : TopLevelWindowsOfProcess()) {
          if (!IsWindowVisible(window) || WindowText(window).empty()) continue;
          leftovers.push_back(WindowText(window));
          PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
          PostMessageA(window, WM_CLOSE, 0, 0);
        }
        WaitFor([&] { return finished.load(); }, 10);
      }
    });
    std::string line = commandLine;
    BOOL ok = entry(GetModuleHandleA(nullptr), line.data());
    finished = true;
    thread.join();
    for (const std::string& left : leftovers) ADD_FAILURE() << "still open at the end: " << left;
    return ok != FALSE;
  }

  /// Scans the two prints or sheets of a feeder from the Scan button, after the driver's first
  /// steps, and gives the files saved.
  std::vector<std::string> ScanBothPrints(const std::function<void(HWND)>& first) {
    BoxAnswerer boxes;
    boxes.LeaveOpen(kHomeTitle);
    boxes.LeaveOpen("Preview");
    boxes.Expect("File Save Settings", IDOK);
    std::vector<std::string> saved;
    bool ran = Run("-path \"" + output_ + "\" -F 1", [&](HWND home) {
      first(home);
      Click(home, IDC_SIMPLE_SCAN);
      WaitFor([&] { return (saved = FilesIn(output_, "*.bmp")).size() >= 2; });
      Sleep(500);
      saved = FilesIn(output_, "*.bmp");
      Click(home, IDC_SIMPLE_CLOSE);
    });
    EXPECT_TRUE(ran);
    return saved;
  }

  PrivateRegistry registry_;
  TempFolder temp_;
  std::string scanner_;
  std::string output_;
  UniqueModule library_;
};

TEST_F(HomeRun, PreviewThenScanSavesTheGlassAsABitmap) {
  BoxAnswerer boxes;
  boxes.LeaveOpen(kHomeTitle);
  boxes.LeaveOpen("Preview");
  boxes.Expect("File Save Settings", IDOK);
  bool scanBeforePreview = true;
  bool scanAfterPreview = false;
  LRESULT kinds = 0;
  LRESULT fieldHeight = 0;
  std::vector<std::string> saved;
  bool ran = Run("-path \"" + output_ + "\" -F 1", [&](HWND home) {
    scanBeforePreview = IsWindowEnabled(GetDlgItem(home, IDC_SIMPLE_SCAN)) != FALSE;
    kinds = SendDlgItemMessageA(home, IDC_SIMPLE_KIND, CB_GETCOUNT, 0, 0);
    fieldHeight =
        SendDlgItemMessageA(home, IDC_SIMPLE_KIND, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    SaveScreenshot(home, "home_main");
    Click(home, IDC_SIMPLE_PREVIEW);
    scanAfterPreview = WaitForScanOffered(home);
    Click(home, IDC_SIMPLE_SCAN);
    WaitFor([&] { return !(saved = FilesIn(output_, "*.bmp")).empty(); });
    Sleep(300);
    Click(home, IDC_SIMPLE_CLOSE);
  });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(scanBeforePreview) << "Scan waits for a preview";
  EXPECT_EQ(kinds, 5) << "no film kinds without a film unit";
  EXPECT_GE(fieldHeight, 48) << "the Document field shows the whole icon of the kind";
  EXPECT_TRUE(scanAfterPreview);
  ASSERT_EQ(saved.size(), 1u);
  BitmapPicture picture;
  ASSERT_TRUE(ReadBitmap(output_ + saved[0], &picture));
  // Without a marquee the whole glass is scanned, at the printer destination's 300 dpi.
  EXPECT_NEAR(picture.width, 8.5 * 300, 3);
  EXPECT_GT(picture.height, kGlassHeight * 3);
  EXPECT_EQ(WrongPixels(picture, 3), 0);
}

}  // namespace

namespace {

TEST_F(HomeRun, ThePhotoFeederScansEachPrintIntoAFileOfItsOwn) {
  UsePhotoFeeder(2);
  bool previewEnabled = true;
  std::vector<std::string> saved = ScanBothPrints([&](HWND home) {
    previewEnabled = IsWindowEnabled(GetDlgItem(home, IDC_SIMPLE_PREVIEW)) != FALSE;
  });
  EXPECT_FALSE(previewEnabled) << "the feeder's cycle makes its own pre-scans";
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(Count("68 3 1"), 2u) << "each print is fed";
  EXPECT_EQ(Count("69 3 1"), 1u) << "the feed ends once, when no print is left";
  EXPECT_EQ(Count("2 0 callback"), 4u) << "a pre-scan and a final scan a print";
  for (const std::string& name : saved) {
    BitmapPicture picture;
    ASSERT_TRUE(ReadBitmap(output_ + name, &picture)) << name;
    EXPECT_NEAR(picture.width, 300 * 3, 12) << name;
    EXPECT_NEAR(picture.height, 200 * 3, 12) << name;
    // The print's own tones: its marquee never had a preview to take levels from.
    EXPECT_EQ(WrongPixels(picture, 3, false), 0) << name;
  }
}

// With colour management on, the tone tables come from each print's own area of the pre-scan; a
// Preview command, which this mode has no glass for, must start nothing on the way.
TEST_F(HomeRun, WithColourManagementThePhotoFeederStillGivesEachPrintItsOwnFile) {
  UsePhotoFeeder(2);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kPhotoFeederKey) + "Configuration",
                            "ICM", 0);
  std::vector<std::string> saved = ScanBothPrints([](HWND home) {
    Click(home, IDC_SIMPLE_PREVIEW);
    Sleep(500);
  });
  EXPECT_EQ(Count("2 0 callback"), 4u) << "no pre-scan but the feeder's own";
  ASSERT_EQ(saved.size(), 2u);
  for (const std::string& name : saved) {
    BitmapPicture picture;
    ASSERT_TRUE(ReadBitmap(output_ + name, &picture)) << name;
    EXPECT_NEAR(picture.width, 300 * 3, 12) << name;
    EXPECT_NEAR(picture.height, 200 * 3, 12) << name;
    // The levels taken from the print bend its tones a little; its colours stay its own.
    EXPECT_EQ(WrongPixels(picture, 3, false, 24), 0) << name;
  }
}

// An illustration is scanned as image type 2: the scanner gets the print's area of the pre-scan
// with its parameters, with colour management on and off.
TEST_F(HomeRun, ThePhotoFeederHandsAnIllustrationItsAreaOfThePrescan) {
  for (DWORD icm : {2u, 0u}) {
    SCOPED_TRACE(icm);
    UsePhotoFeeder(2);
    std::string key = kPhotoFeederKey;
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, key + "Configuration", "ICM", icm);
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, key + "Home", "Document", kKindIllustration);
    DeleteFileA((temp_ / "calls.log").c_str());
    for (const std::string& name : FilesIn(output_, "*.bmp")) DeleteFileA((output_ + name).c_str());
    std::vector<std::string> saved = ScanBothPrints([](HWND) {});
    ASSERT_EQ(saved.size(), 2u);
    size_t areas = 0;
    for (const std::string& line : Calls()) {
      int width = 0, height = 0;
      if (std::sscanf(line.c_str(), "87 3 bitmap %dx%d", &width, &height) != 2) continue;
      ++areas;
      // The print at the pre-scan's 75 dpi.
      EXPECT_NEAR(width, 300 * 3 / 4, 4) << line;
      EXPECT_NEAR(height, 200 * 3 / 4, 4) << line;
    }
    EXPECT_EQ(areas, 2u) << "one area image a print";
    for (const std::string& name : saved) {
      BitmapPicture picture;
      ASSERT_TRUE(ReadBitmap(output_ + name, &picture)) << name;
      EXPECT_NEAR(picture.width, 300 * 3, 12) << name;
      EXPECT_NEAR(picture.height, 200 * 3, 12) << name;
    }
  }
}

TEST_F(HomeRun, AnEmptyPhotoFeederSaysSoAndScansNothing) {
  UsePhotoFeeder(0);
  BoxAnswerer boxes;
  boxes.LeaveOpen(kHomeTitle);
  boxes.Expect("File Save Settings", IDOK);
  boxes.Expect("No document is loaded", IDOK);
  bool ran = Run("-path \"" + output_ + "\" -F 1", [&](HWND home) {
    Click(home, IDC_SIMPLE_SCAN);
    WaitFor([&] { return boxes.Done(); }, 10);
    Sleep(300);
    Click(home, IDC_SIMPLE_CLOSE);
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(FilesIn(output_, "*.*").size() <= 2u);  // "." and ".." only
  EXPECT_EQ(Count("68 3 1"), 0u);
  EXPECT_EQ(Count("2 0 callback"), 0u);
}

}  // namespace

namespace {

TEST_F(HomeRun, KindsKeepOrCloseThePreviewAndTheDestinationFixesTheResolution) {
  UseFilmScanner(kKindMagazine);
  BoxAnswerer boxes;
  boxes.LeaveOpen(kHomeTitle);
  boxes.LeaveOpen("Preview");
  boxes.Expect("needs a new preview", IDOK);
  LRESULT kinds = 0;
  bool blackWhiteOnNegative = true;
  bool previewKept = false;
  bool previewClosed = false;
  std::string resolution;
  bool resolutionEnabled = true;
  bool ran = Run("-path \"" + output_ + "\" -F 1", [&](HWND home) {
    kinds = SendDlgItemMessageA(home, IDC_SIMPLE_KIND, CB_GETCOUNT, 0, 0);
    Choose(home, IDC_SIMPLE_KIND, kKindBwNegative);
    blackWhiteOnNegative = IsWindowEnabled(GetDlgItem(home, IDC_SIMPLE_BLACK_WHITE)) != FALSE;
    Choose(home, IDC_SIMPLE_KIND, kKindMagazine);
    Click(home, IDC_SIMPLE_PREVIEW);
    WaitForScanOffered(home);
    Choose(home, IDC_SIMPLE_KIND, kKindNewspaper);
    previewKept = IsWindowEnabled(GetDlgItem(home, IDC_SIMPLE_SCAN)) != FALSE;
    Choose(home, IDC_SIMPLE_KIND, kKindPhoto);
    previewClosed = IsWindowEnabled(GetDlgItem(home, IDC_SIMPLE_SCAN)) == FALSE;
    Choose(home, IDC_SIMPLE_KIND, kKindMagazine);
    Click(home, IDC_SIMPLE_DEST_SCREEN);
    Sleep(200);
    resolution = ControlText(home, IDC_SIMPLE_RESOLUTION);
    resolutionEnabled = IsWindowEnabled(GetDlgItem(home, IDC_SIMPLE_RESOLUTION)) != FALSE;
    Click(home, IDC_SIMPLE_CLOSE);
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(kinds, 8) << "the film unit adds three film kinds";
  EXPECT_FALSE(blackWhiteOnNegative) << "a negative film is never scanned as black and white";
  EXPECT_TRUE(previewKept) << "magazine and newspaper share a preview";
  EXPECT_TRUE(previewClosed) << "the photo needs a preview of its own";
  EXPECT_EQ(resolution, "96");
  EXPECT_FALSE(resolutionEnabled);
  std::string magazine = std::string(kFilmKey) + "Home\\Magazine";
  DWORD stored = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, magazine, "Resolution", &stored));
  EXPECT_EQ(stored, 96u);
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, magazine, "Destination Type", &stored));
  EXPECT_EQ(stored, 0u);
}

TEST_F(HomeRun, TheFirstStartOpensAtTheDefaultCornerWithTheBannerLabelOnWhite) {
  BoxAnswerer boxes;
  boxes.LeaveOpen(kHomeTitle);
  RECT placed{};
  HGDIOBJ labelBrush = nullptr;
  UINT fieldHeight = 0;
  UINT itemHeight = 0;
  bool ran = Run("-path \"" + output_ + "\" -F 1", [&](HWND home) {
    WaitFor([&] { return IsWindowVisible(home) != FALSE; });
    Sleep(300);
    GetWindowRect(home, &placed);
    labelBrush = first_start::LabelBrush(home);
    // The window measures the kind list as the combo box asks it: the field, then an item.
    auto measure = [&](UINT item) {
      MEASUREITEMSTRUCT asked{ODT_COMBOBOX, IDC_SIMPLE_KIND, item, 0, 0, 0};
      SendMessageA(home, WM_MEASUREITEM, IDC_SIMPLE_KIND, reinterpret_cast<LPARAM>(&asked));
      return asked.itemHeight;
    };
    fieldHeight = measure(static_cast<UINT>(-1));
    itemHeight = measure(0);
    SaveScreenshot(home, "home-first-start");
    Click(home, IDC_SIMPLE_CLOSE);
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(placed.left, first_start::kDefaultCorner) << "nothing stored: the default corner";
  EXPECT_EQ(placed.top, first_start::kDefaultCorner);
  EXPECT_EQ(labelBrush, GetStockObject(WHITE_BRUSH));
  EXPECT_LT(fieldHeight, itemHeight) << "the selection field is measured without a kind's icon";
  POINT stored{};
  EXPECT_TRUE(first_start::StoredCorner(kFlatbedKey, &stored));
  EXPECT_EQ(stored.x, first_start::kDefaultCorner);
  EXPECT_EQ(stored.y, first_start::kDefaultCorner);
}

TEST_F(HomeRun, EachKindTakesTheScanModeOfItsImageType) {
  TempFolder::WriteFile(scanner_ + "\\scanner.ini", "[scanner]\nmodel=feeder\ndpi=100\n");
  PrepareRegistry(kFeederKey);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kFeederKey) + "Home", "Document",
                            kKindText);
  BoxAnswerer boxes;
  boxes.LeaveOpen(kHomeTitle);
  bool ran = Run("-path \"" + output_ + "\" -F 1", [&](HWND home) {
    // In the order the user takes them: a posted click would come after the sent choice.
    auto press = [home](int id) {
      CheckRadioButton(home, IDC_SIMPLE_BLACK_WHITE, IDC_SIMPLE_GREY, id);
      SendMessageA(home, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(home, id)));
    };
    press(IDC_SIMPLE_COLOR);
    // Without film the list holds photo, illustration, magazine, newspaper and text.
    constexpr int kMagazinePosition = 2;
    Choose(home, IDC_SIMPLE_KIND, kMagazinePosition);
    press(IDC_SIMPLE_BLACK_WHITE);
    Click(home, IDC_SIMPLE_CLOSE);
  });
  EXPECT_TRUE(ran);
  // The feeder scans fast; black and white is fast by default, colour is not. Both kinds start
  // on the other mode.
  for (auto [kind, mode] : {std::pair{"Text/Line Art", 0u}, std::pair{"Magazine", 1u}}) {
    DWORD stored = 99;
    EXPECT_TRUE(PrivateRegistry::GetDword(
        HKEY_CURRENT_USER, std::string(kFeederKey) + "Home\\" + kind, "Scan Mode", &stored));
    EXPECT_EQ(stored, mode) << kind;
  }
}

}  // namespace

namespace {

TEST_F(HomeRun, TheAdjustmentWindowClampsWhatIsTypedAndTheScanTakesIt) {
  SetEnvironmentVariableA("VK_SCANNER_LOG", (temp_ / "calls.log").c_str());
  // A colour photo type: its brightness goes to the scanner.
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kFlatbedKey) + "Home", "Document",
                            kKindMagazine);
  BoxAnswerer boxes;
  boxes.LeaveOpen(kHomeTitle);
  boxes.LeaveOpen("Preview");
  boxes.LeaveOpen("Adjust Image");
  boxes.Expect("File Save Settings", IDOK);
  std::string shown;
  int trackbar = 0;
  std::vector<std::string> saved;
  bool ran = Run("-path \"" + output_ + "\" -F 1", [&](HWND home) {
    Click(home, IDC_SIMPLE_PREVIEW);
    WaitForScanOffered(home);
    Click(home, IDC_SIMPLE_ADJUSTMENT);
    HWND window = nullptr;
    WaitFor(
        [&] { return (window = FindWindowA(nullptr, "Adjust Image")) && IsWindowVisible(window); });
    if (!window) return;
    HWND pane = FindWindowExA(window, nullptr, nullptr, nullptr);
    while (pane && !(IsWindowVisible(pane) && GetDlgItem(pane, IDC_ADJUST_BRIGHTNESS_EDIT)))
      pane = FindWindowExA(window, pane, nullptr, nullptr);
    if (!pane) return;
    SetDlgItemTextA(pane, IDC_ADJUST_BRIGHTNESS_EDIT, "150");
    shown = ControlText(pane, IDC_ADJUST_BRIGHTNESS_EDIT);
    trackbar = static_cast<int>(SendDlgItemMessageA(pane, IDC_ADJUST_BRIGHTNESS, TBM_GETPOS, 0, 0));
    SaveScreenshot(window, "home_adjustment");
    PostMessageA(window, WM_CLOSE, 0, 0);
    Sleep(200);
    Click(home, IDC_SIMPLE_SCAN);
    WaitFor([&] { return !(saved = FilesIn(output_, "*.bmp")).empty(); });
    Sleep(300);
    Click(home, IDC_SIMPLE_CLOSE);
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(shown, "100") << "brightness stops at 100";
  EXPECT_EQ(trackbar, 100);
  EXPECT_EQ(saved.size(), 1u);
  std::string brightness;
  for (const std::string& line : Calls())
    if (line.rfind("8 ", 0) == 0) brightness += line + "; ";
  EXPECT_EQ(Count("8 3 1000"), 1u) << "the scan sends the brightness in tenths: " << brightness;
}

TEST_F(HomeRun, ABrightnessSetBeforeAnyPreviewIsKeptForTheNextRun) {
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kFlatbedKey) + "Home", "Document",
                            kKindMagazine);
  // Without colour management the adjustment window starts from the stored values.
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kFlatbedKey) + "Configuration", "ICM",
                            0);
  BoxAnswerer boxes;
  boxes.LeaveOpen(kHomeTitle);
  boxes.LeaveOpen("Adjust Image");
  // Types into the brightness field of the adjustment window, or reads it when text is null.
  auto brightness = [](HWND home, const char* text) {
    Click(home, IDC_SIMPLE_ADJUSTMENT);
    HWND window = nullptr;
    WaitFor(
        [&] { return (window = FindWindowA(nullptr, "Adjust Image")) && IsWindowVisible(window); });
    HWND pane = window ? FindWindowExA(window, nullptr, nullptr, nullptr) : nullptr;
    while (pane && !(IsWindowVisible(pane) && GetDlgItem(pane, IDC_ADJUST_BRIGHTNESS_EDIT)))
      pane = FindWindowExA(window, pane, nullptr, nullptr);
    if (!pane) return std::string();
    if (text) SetDlgItemTextA(pane, IDC_ADJUST_BRIGHTNESS_EDIT, text);
    return ControlText(pane, IDC_ADJUST_BRIGHTNESS_EDIT);
  };
  std::string typed, shownAgain;
  EXPECT_TRUE(Run("", [&](HWND home) {
    typed = brightness(home, "40");
    Click(home, IDC_SIMPLE_CLOSE);
  }));
  DWORD stored = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER,
                                        std::string(kFlatbedKey) + "Home\\Marquee 0",
                                        "Color Brightness", &stored));
  EXPECT_TRUE(Run("", [&](HWND home) {
    shownAgain = brightness(home, nullptr);
    Click(home, IDC_SIMPLE_CLOSE);
  }));
  EXPECT_EQ(typed, "40");
  EXPECT_EQ(stored, 40u);
  EXPECT_EQ(shownAgain, "40") << "the default marquee is read again at the next start";
}

}  // namespace

namespace {

TEST_F(HomeRun, TheConfigurationResetEndsTheModeAndDeletesTheStoredSettings) {
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kFlatbedKey) + "Home", "Document", 0);
  BoxAnswerer boxes;
  boxes.LeaveOpen(kHomeTitle);
  bool enabled = false;
  boxes.Expect("Configuration", IDCANCEL, [&](HWND sheet) {
    SaveScreenshot(GetParent(sheet) ? GetParent(sheet) : sheet, "home_configuration_over_mode");
    SaveScreenshot(sheet, "home_configuration");
    ResetFromSheet(sheet);
  });
  bool closedItself = false;
  bool ran = Run("", [&](HWND home) {
    enabled = IsWindowEnabled(GetDlgItem(home, IDC_SIMPLE_CONFIGURATION)) != FALSE;
    Click(home, IDC_SIMPLE_CONFIGURATION);
    closedItself = WaitFor([&] { return !IsWindow(home); }, 20);
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(closedItself) << "the reset ends home mode";
  for (const char* group : {"Home", "Configuration", "Environment"})
    EXPECT_FALSE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, std::string(kFlatbedKey) + group))
        << group << ": every stored setting is deleted and none is written again at the end";
}

}  // namespace

namespace {

TEST_F(HomeRun, TheLastTargetSizeEntryEditsTheUserSizesAndStoresThem) {
  BoxAnswerer boxes;
  boxes.LeaveOpen(kHomeTitle);
  boxes.LeaveOpen("Preview");
  bool previewDisabled = false;
  boxes.Expect("Output Sizes", IDOK, [&](HWND dialog) {
    HWND preview = FindWindowA(nullptr, "Preview");
    previewDisabled = preview && !IsWindowEnabled(preview);
    Choose(dialog, IDC_USER_SIZE_UNIT, 1);
    SetDlgItemTextA(dialog, IDC_USER_SIZE_NAME, "Postcard");
    SetDlgItemTextA(dialog, IDC_USER_SIZE_WIDTH, "148");
    SetDlgItemTextA(dialog, IDC_USER_SIZE_HEIGHT, "100");
    SaveScreenshot(GetParent(dialog) ? GetParent(dialog) : dialog, "home_target_size_over_mode");
    SendMessageA(dialog, WM_COMMAND, IDC_USER_SIZE_SAVE, 0);
  });
  boxes.AnswerOthersWith(IDOK);
  std::vector<std::string> entries;
  bool ran = Run("", [&](HWND home) {
    Click(home, IDC_SIMPLE_PREVIEW);
    WaitForScanOffered(home);
    auto count =
        static_cast<int>(SendDlgItemMessageA(home, IDC_SIMPLE_TARGET_SIZE, CB_GETCOUNT, 0, 0));
    Choose(home, IDC_SIMPLE_TARGET_SIZE, count - 1);
    HWND combo = GetDlgItem(home, IDC_SIMPLE_TARGET_SIZE);
    auto rows = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < rows; ++i) {
      char text[128] = {};
      SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.push_back(text);
    }
    Click(home, IDC_SIMPLE_CLOSE);
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(previewDisabled) << "the preview waits while the sizes are edited";
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[entries.size() - 2], "Postcard") << "the list is filled again";
  std::string name;
  EXPECT_TRUE(PrivateRegistry::GetString(
      HKEY_CURRENT_USER, std::string(kFlatbedKey) + "Home\\User Target Size\\Target Size 0", "Name",
      &name));
  EXPECT_EQ(name, "Postcard");
}

}  // namespace

namespace {

/// Presses a key in a combo box of the program's window, as the keyboard does.
void Key(HWND dialog, int id, WPARAM key) {
  SendDlgItemMessageA(dialog, id, WM_KEYDOWN, key, 0);
  SendDlgItemMessageA(dialog, id, WM_KEYUP, key, 0);
}

LRESULT Selection(HWND dialog, int id) {
  return SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
}

TEST_F(HomeRun, TheArrowKeysWalkAnOpenListAndEnterOrEscapeEndsTheChoice) {
  std::string officeTitle, kindNames;
  LRESULT start = -1, walked = -1, afterEnter = -1, afterEscape = -1, modeWalked = -1, step = 1;
  bool opened = true;
  bool ran = Run("-path \"" + output_ + "\" -F 1", [&](HWND home) {
    // The kinds of a flatbed: photo, illustration, magazine, newspaper, text. The arrow walks up
    // from the last one.
    HWND kinds = GetDlgItem(home, IDC_SIMPLE_KIND);
    LRESULT count = SendMessageA(kinds, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[128] = {};
      SendMessageA(kinds, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      kindNames += std::string(text) + "; ";
    }
    auto arrow = [&] { return Selection(home, IDC_SIMPLE_KIND) + 1 < count ? VK_DOWN : VK_UP; };
    step = arrow() == VK_DOWN ? 1 : -1;
    walked = ArrowInOpenList(kinds, arrow(), &start);
    Key(home, IDC_SIMPLE_KIND, VK_RETURN);
    afterEnter = Selection(home, IDC_SIMPLE_KIND);
    LRESULT before = -1;
    opened = walked >= 0 && ArrowInOpenList(kinds, arrow(), &before) >= 0;
    Key(home, IDC_SIMPLE_KIND, VK_ESCAPE);
    afterEscape = Selection(home, IDC_SIMPLE_KIND);
    // The mode list holds full auto, home, office and professional.
    modeWalked = ArrowInOpenList(GetDlgItem(home, IDC_HEADER_MODE), VK_DOWN, &before);
    opened = opened && modeWalked >= 0;
    Key(home, IDC_HEADER_MODE, VK_RETURN);
    HWND office = nullptr;
    WaitFor(
        [&] {
          for (HWND window : TopLevelWindowsOfProcess())
            if (WindowText(window) == "ORVEX Scan - Office Mode") office = window;
          return office != nullptr;
        },
        10);
    if (!office) {
      PostMessageA(home, WM_CLOSE, 0, 0);
      return;
    }
    officeTitle = WindowText(office);
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
  });
  EXPECT_TRUE(ran);
  ASSERT_TRUE(opened) << "the lists dropped down";
  ASSERT_GE(start, 0);
  SCOPED_TRACE("kinds: " + kindNames);
  EXPECT_EQ(walked, start + step) << "the highlight follows the arrow key";
  EXPECT_EQ(afterEnter, start + step) << "Enter chooses the next kind";
  EXPECT_EQ(afterEscape, start + step) << "Escape keeps it";
  EXPECT_EQ(modeWalked, 2);
  EXPECT_EQ(officeTitle, "ORVEX Scan - Office Mode") << "Enter on office mode opens it";
}

}  // namespace

namespace {

std::string PicturesFolder() {
  char path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, 0, path))) return {};
  return std::string(path) + "\\";
}

TEST_F(HomeRun, WithoutACommandLineTheFirstScanBecomesOnePdfInThePicturesFolder) {
  std::string pictures = PicturesFolder();
  ASSERT_FALSE(pictures.empty());
  // The flatbed is previewed first; the photo feeder makes its own pre-scans of both prints.
  for (bool feeder : {false, true}) {
    SCOPED_TRACE(feeder ? "photo feeder" : "flatbed");
    if (feeder) UsePhotoFeeder(2);
    std::vector<std::string> before = FilesIn(pictures, "img*.pdf");
    BoxAnswerer boxes;
    boxes.LeaveOpen(kHomeTitle);
    boxes.LeaveOpen("Preview");
    boxes.Expect("File Save Settings", IDOK);
    // The continue prompt once no page is left: the file is built from what was scanned.
    boxes.Expect("Document Feeder", IDC_PROMPT_SAVE);
    std::vector<std::string> made;
    bool ran = Run("", [&](HWND home) {
      if (!feeder) {
        Click(home, IDC_SIMPLE_PREVIEW);
        WaitForScanOffered(home);
      }
      Click(home, IDC_SIMPLE_SCAN);
      WaitFor([&] {
        made.clear();
        for (const std::string& name : FilesIn(pictures, "img*.pdf"))
          if (std::find(before.begin(), before.end(), name) == before.end()) made.push_back(name);
        return !made.empty() && boxes.Done();
      });
      Sleep(300);
      Click(home, IDC_SIMPLE_CLOSE);
    });
    EXPECT_TRUE(ran);
    ASSERT_EQ(made.size(), 1u);
    // img<date>_<time>.pdf
    const std::string& name = made[0];
    auto digits = [&](size_t from, size_t to) {
      return to > from && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(from),
                                      name.begin() + static_cast<std::ptrdiff_t>(to), ::isdigit);
    };
    EXPECT_TRUE(name.find('_') == 11 && digits(3, 11) && digits(12, name.size() - 4)) << name;
    std::string bytes = TempFolder::ReadFile(pictures + name);
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    size_t pages = 0;
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1))
      pages += bytes.compare(at, 12, "/Type /Pages") != 0 ? 1 : 0;
    EXPECT_EQ(pages, feeder ? 2u : 1u);
    DeleteFileA((pictures + name).c_str());
  }
}

}  // namespace

namespace {

// A sheet of the feeder that is coloured from edge to edge, 8.5 inches wide at 100 dpi: the photo
// that the preview finds on it reaches both sides of the feeder.
constexpr int kSheetWidth = 850;
constexpr int kSheetHeight = 300;

COLORREF SheetColour(int sheet, int x, int y) {
  return RGB(40 + x / 5, 40 + y / 2, 200 - x / 8 - sheet * 40);
}

/// The sheet pixels that a picture scanned at 300 dpi from the sheet's top left shows otherwise,
/// away from the edges, where a preview pixel more or less of the detected frame may fall.
int WrongSheetPixels(const BitmapPicture& saved, int sheet) {
  int wrong = 0;
  for (int y = 4; y < kSheetHeight - 4 && y * 3 < saved.height; y += 2)
    for (int x = 4; x < kSheetWidth - 4 && x * 3 < saved.width; x += 2) {
      const uint8_t* p = saved.At(x * 3 + 1, y * 3 + 1);
      COLORREF expected = SheetColour(sheet, x, y);
      if (std::abs(p[0] - GetRValue(expected)) > 3 || std::abs(p[1] - GetGValue(expected)) > 3 ||
          std::abs(p[2] - GetBValue(expected)) > 3)
        ++wrong;
    }
  return wrong;
}

// Home mode on a scanner that has only a sheet feeder: the kinds' flatbed source is not offered,
// so the feeder's takes its place, and each sheet ends in a file of its own.
TEST_F(HomeRun, OnASheetFeederEachSheetIsSavedAsThePreviewFramedIt) {
  TempFolder::WriteFile(scanner_ + "\\scanner.ini", "[scanner]\nmodel=feeder-only\ndpi=100\n");
  DeleteFileA((scanner_ + "\\glass.bmp").c_str());
  TempFolder::MakeFolder(scanner_ + "\\feeder");
  for (int sheet = 0; sheet < 2; ++sheet) {
    TempFolder::WriteFile(scanner_ + "\\feeder\\" + std::to_string(sheet + 1) + ".bmp",
                          BitmapFileBytes(kSheetWidth, kSheetHeight, [sheet](int x, int y) {
                            return SheetColour(sheet, x, y);
                          }));
  }
  const std::string key = "Software\\ORVEX\\ORVEX Scan\\VK0104\\";
  PrepareRegistry(key);
  std::vector<std::string> saved = ScanBothPrints([](HWND home) {
    Click(home, IDC_SIMPLE_PREVIEW);
    WaitForScanOffered(home);
    SaveScreenshot(home, "home_sheet_feeder");
  });
  ASSERT_EQ(saved.size(), 2u) << "one file a sheet";
  std::sort(saved.begin(), saved.end());
  for (int sheet = 0; sheet < 2; ++sheet) {
    BitmapPicture picture;
    ASSERT_TRUE(ReadBitmap(output_ + saved[sheet], &picture)) << saved[sheet];
    EXPECT_NEAR(picture.width, kSheetWidth * 3, 12) << saved[sheet];
    EXPECT_NEAR(picture.height, kSheetHeight * 3, 12) << saved[sheet];
    EXPECT_EQ(WrongSheetPixels(picture, sheet), 0) << saved[sheet];
  }
}

}  // namespace

namespace {

TEST_F(HomeRun, ATargetSizeChosenBeforeAnyMarqueeMakesAMarqueeOfThatSize) {
  BoxAnswerer boxes;
  boxes.LeaveOpen(kHomeTitle);
  boxes.LeaveOpen("Preview");
  char chosen[64] = {};
  std::string shown;
  bool orientation = false;
  bool ran = Run("", [&](HWND home) {
    Click(home, IDC_SIMPLE_PREVIEW);
    WaitForScanOffered(home);
    // A built-in size past the original size: the preview has no marquee yet.
    constexpr int kBuiltInSize = 2;
    SendDlgItemMessageA(home, IDC_SIMPLE_TARGET_SIZE, CB_GETLBTEXT, kBuiltInSize,
                        reinterpret_cast<LPARAM>(chosen));
    Choose(home, IDC_SIMPLE_TARGET_SIZE, kBuiltInSize);
    Sleep(300);
    shown = ControlText(home, IDC_SIMPLE_TARGET_SIZE);
    orientation = IsWindowEnabled(GetDlgItem(home, IDC_SIMPLE_ORIENTATION)) != FALSE;
    for (HWND window : TopLevelWindowsOfProcess())
      if (WindowText(window) == "Preview") SaveScreenshot(window, "home_target_without_marquee");
    Click(home, IDC_SIMPLE_CLOSE);
  });
  EXPECT_TRUE(ran);
  EXPECT_NE(std::string(chosen), "");
  EXPECT_EQ(shown, chosen) << "the new marquee keeps the size as its target";
  EXPECT_TRUE(orientation) << "a size other than the original one can be turned";
}

// The film holder of a film unit is a document type of its own: its preview is scanned from the
// holder's area.
TEST_F(HomeRun, AFilmHolderIsPreviewedFromItsOwnArea) {
  TempFolder::WriteFile(scanner_ + "\\scanner.ini",
                        "[scanner]\nmodel=film\ndpi=100\n[slots]\n97=1\n101=1\n");
  TempFolder::WriteFile(scanner_ + "\\film.bmp", GlassBitmap(240, 900));
  PrepareRegistry(kFilmKey);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kFilmKey) + "Home", "Document",
                            kKindPositiveFilm);
  BoxAnswerer boxes;
  boxes.LeaveOpen(kHomeTitle);
  boxes.LeaveOpen("Preview");
  boxes.AnswerOthersWith(IDOK);
  bool offered = false;
  std::vector<std::string> seen;
  bool ran = Run("-path \"" + output_ + "\" -F 1", [&](HWND home) {
    Click(home, IDC_SIMPLE_PREVIEW);
    offered = WaitForScanOffered(home);
    seen = boxes.Seen();
    for (HWND window : TopLevelWindowsOfProcess())
      if (WindowText(window) == "Preview") SaveScreenshot(window, "home_film_holder_preview");
    Click(home, IDC_SIMPLE_CLOSE);
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(offered) << "the preview ends and offers Scan";
  for (const std::string& box : seen)
    EXPECT_EQ(box.find("not enough memory"), std::string::npos) << box;
}

}  // namespace
