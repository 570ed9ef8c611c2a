// Office mode as the user meets it: the shipped VKUI.dll run as the stand-alone program over the
// virtual feeder, driven from a second thread the way a user clicks. Each sheet of the feeder is
// numbered by its colour, so that the saved pages can be checked in order.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "end_to_end/dist.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "support/bitmap_file.h"
#include "support/private_registry.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "vkres/config_ids.h"
#include "vkres/mltpg_prompt_ids.h"
#include "vkres/office_main_ids.h"
#include "vkres/office_pages_ids.h"
#include "vkres/pdf_dialog_ids.h"
#include "vkui/iui.h"

namespace {

constexpr char kPdfTitle[] = "ORVEX Scan - Scan to PDF";
constexpr char kPdfSettingsTitle[] = "ORVEX Scan - PDF Page Settings";
constexpr char kOfficeTitle[] = "ORVEX Scan - Office Mode";
constexpr char kFeederOnlyKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0104";
constexpr char kFeederKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0103";
constexpr char kFlatbedKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0101";
constexpr int kSheetWidth = 120;
constexpr int kSheetHeight = 160;

COLORREF SheetColour(int number) {
  return RGB(40 * number % 256, 255 - 50 * number % 256, 30 + 20 * number);
}

std::string SheetBitmap(int number) {
  COLORREF colour = SheetColour(number);
  return BitmapFileBytes(kSheetWidth, kSheetHeight, [colour](int, int) { return colour; });
}

/// A visible top-level window of this process with the title, or null.
HWND FindShown(const char* title) {
  for (HWND window : TopLevelWindowsOfProcess())
    if (WindowText(window) == title) return window;
  return nullptr;
}

/// Waits on the driver's thread (which has no windows to pump) for a condition.
bool Await(const std::function<bool()>& condition, int milliseconds = 20000) {
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

std::vector<std::string> FilesIn(const std::string& folder, const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.emplace_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

/// The setting files under a folder and its sub-folders, as full paths.
std::vector<std::string> SettingFilesUnder(const std::string& folder) {
  std::vector<std::string> paths;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return paths;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    std::string path = folder + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      for (const std::string& inner : SettingFilesUnder(path)) paths.push_back(inner);
    } else if (name.size() > 4 && name.substr(name.size() - 4) == ".ssf") {
      paths.push_back(path);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return paths;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class OfficeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    scanner_ = temp_ / "scanner";
    output_ = temp_ / "out\\";
    TempFolder::MakeFolder(scanner_);
    TempFolder::MakeFolder(scanner_ + "\\feeder");
    TempFolder::MakeFolder(output_);
    SetEnvironmentVariableA("VK_SCANNER", scanner_.c_str());
    // The result folder would open a file manager.
    for (const char* key : {kFeederOnlyKey, kFeederKey, kFlatbedKey}) {
      PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(key) + "\\File Save", "Folder Open",
                                0);
      PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(key) + "\\Environment", "Start Mode",
                                64);
    }
    ui_.Reset(LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr,
                             LOAD_WITH_ALTERED_SEARCH_PATH));
    ASSERT_TRUE(ui_);
    entry_ = FindExport<UIEntryFromExeProc>(ui_.Get(), "UIEntryFromExe");
    ASSERT_NE(entry_, nullptr);
  }
  void TearDown() override {
    SetEnvironmentVariableA("VK_SCANNER", nullptr);
    for (const std::string& left : leftovers_) ADD_FAILURE() << "still open at the end: " << left;
  }

  void LoadFeeder(const std::string& model, int sheets) {
    TempFolder::WriteFile(
        scanner_ + "\\scanner.ini",
        "[scanner]\nmodel=" + model + "\ndpi=150\nlog=Z:\\tmp\\o\\calls.log\n[feeder]\nrefill=0\n");
    for (int n = 1; n <= sheets; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "\\feeder\\sheet%02d.bmp", n);
      TempFolder::WriteFile(scanner_ + name, SheetBitmap(n));
    }
  }

  /// Runs the program with the command line while the driver acts. Whatever is still open when
  /// the driver is done is closed and recorded in leftovers_, so that a failing run ends.
  void Run(const std::string& commandLine, const std::function<void()>& driver) {
    std::atomic<bool> finished{false};
    std::thread thread([&] {
      driver();
      while (!finished) {
        for (HWND window : TopLevelWindowsOfProcess()) {
          char type[32] = {};
          GetClassNameA(window, type, sizeof type);
          // The program's main window is no dialog, and a dialog without a title is no box.
          if (std::strcmp(type, "#32770") != 0 || !IsWindowVisible(window) ||
              WindowText(window).empty())
            continue;
          leftovers_.push_back(WindowText(window) + ": " + BoxText(window));
          PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
          PostMessageA(window, WM_CLOSE, 0, 0);
        }
        Sleep(500);
      }
    });
    entry_(GetModuleHandleA(nullptr), commandLine.c_str());
    finished = true;
    thread.join();
  }

  PrivateRegistry registry_;
  TempFolder temp_;
  std::string scanner_;
  std::string output_;
  UniqueModule ui_;
  UIEntryFromExeProc entry_ = nullptr;
  std::vector<std::string> leftovers_;
};

TEST_F(OfficeRun, AScanToPdfRunShowsOnlyItsPageWindowAndCollectsEveryPageInOneFile) {
  LoadFeeder("feeder-only", 2);
  BoxAnswerer boxes;
  // The answerer takes every dialog for a box: the program's own windows are left to the driver.
  boxes.IgnoreOthers();
  boxes.Expect("Load the next pages", IDC_PROMPT_SAVE);
  std::atomic<bool> officeHidden{false}, settingsShown{false}, backEnabled{false};
  Run("-F 4 -path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND pdf = nullptr;
    if (!Await([&] { return (pdf = FindShown(kPdfTitle)) != nullptr; })) return;
    officeHidden = FindShown(kPdfSettingsTitle) == nullptr && FindShown(kOfficeTitle) == nullptr;
    Sleep(300);
    SaveScreenshot(pdf, "office-pdf-navigation");
    PostMessageA(pdf, WM_COMMAND, IDC_PDF_SETTINGS, 0);
    HWND settings = nullptr;
    settingsShown = Await([&] { return (settings = FindShown(kPdfSettingsTitle)) != nullptr; });
    if (settings) {
      Sleep(300);
      SaveScreenshot(settings, "office-pdf-settings");
      PostMessageA(settings, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      backEnabled = Await([&] { return !FindShown(kPdfSettingsTitle) && IsWindowEnabled(pdf); });
    }
    PostMessageA(pdf, WM_COMMAND, IDC_PDF_SCAN, 0);
    // The feeder's two sheets come in one press; the prompt then offers to save them.
    Await([&] { return boxes.Done(); }, 60000);
    Await([&] { return FindShown(kPdfTitle) && IsWindowEnabled(pdf); });
    PostMessageA(pdf, WM_COMMAND, IDC_PDF_DONE, 0);
  });
  EXPECT_TRUE(officeHidden);
  EXPECT_TRUE(settingsShown);
  EXPECT_TRUE(backEnabled);
  std::vector<std::string> pdfs = FilesIn(output_, "*.pdf");
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(CountOf(TempFolder::ReadFile(output_ + pdfs[0]), "/Type /Page\n") +
                CountOf(TempFolder::ReadFile(output_ + pdfs[0]), "/Type /Page "),
            2u);
}

/// The items of a combo box of another thread's dialog.
std::vector<std::string> ComboItems(HWND dialog, int id) {
  std::vector<std::string> items;
  auto count = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[128] = {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

void ChooseItem(HWND dialog, int id, int item) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  HWND combo = GetDlgItem(dialog, id);
  for (WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(combo));
}

/// A control of the window or of one of its pages.
struct ControlSearch {
  int id;
  HWND found;
};

// A named callback: a lambda has no stdcall conversion on 32-bit Windows.
BOOL CALLBACK MatchControl(HWND child, LPARAM data) {
  auto* wanted = reinterpret_cast<ControlSearch*>(data);
  if (GetDlgCtrlID(child) != wanted->id || !IsWindowVisible(child)) return TRUE;
  wanted->found = child;
  return FALSE;
}

HWND FindControl(HWND window, int id) {
  ControlSearch search{id, nullptr};
  EnumChildWindows(window, MatchControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

/// Picks an item of a page's combo box as the user does, ending with the code that applies it.
void ChoosePageItem(HWND office, int id, int item) {
  HWND combo = FindControl(office, id);
  if (!combo) return;
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  for (WORD code : {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE})
    SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(combo));
}

std::string SelectedText(HWND office, int id) {
  HWND combo = FindControl(office, id);
  if (!combo) return {};
  auto item = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  if (item < 0) return {};
  char text[128] = {};
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  return text;
}

int ItemStartingWith(const std::vector<std::string>& items, const std::string& start) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].rfind(start, 0) == 0) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> PageItems(HWND office, int id) {
  HWND combo = FindControl(office, id);
  return combo ? ComboItems(GetParent(combo), id) : std::vector<std::string>{};
}

TEST_F(OfficeRun, EveryModelStartsOnTheShippedDefaultSettingWithoutAComplaint) {
  for (const char* model : {"flatbed", "feeder", "feeder-only"}) {
    SCOPED_TRACE(model);
    LoadFeeder(model, 1);
    std::string shown;
    std::vector<std::string> listed;
    Run("", [&] {
      HWND office = nullptr;
      if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
      // A complaint would come as a box over the window before it takes input.
      Sleep(800);
      shown = WindowText(GetDlgItem(office, IDC_OFFICE_SETTING));
      listed = ComboItems(office, IDC_OFFICE_SETTING);
      PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      Await([&] { return !IsWindow(office); });
    });
    EXPECT_EQ(shown, "Current settings");
    EXPECT_GE(listed.size(), 3u) << "the shipped presets are listed";
    for (const std::string& left : leftovers_) ADD_FAILURE() << left;
    leftovers_.clear();
  }
}

TEST_F(OfficeRun, ANamedSettingIsSavedPickedKeptOverARestartAndDeletedAlone) {
  LoadFeeder("feeder-only", 1);
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  std::vector<std::string> afterSave, filesAfterSave;
  std::string savedSize, savedResolution, editedResolution, editedSetting, picked[2];
  bool saveOffForCurrent = false, saveOnWhileTyping = false, deleteOffForCurrent = false;
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    Sleep(300);
    SaveScreenshot(office, "office-main");
    saveOffForCurrent = !IsWindowEnabled(GetDlgItem(office, IDC_OFFICE_SAVE));
    deleteOffForCurrent = !IsWindowEnabled(GetDlgItem(office, IDC_OFFICE_DELETE));
    // A size and a resolution other than those of a first start.
    ChoosePageItem(office, IDC_OFFICE_SIZE,
                   ItemStartingWith(PageItems(office, IDC_OFFICE_SIZE), "A5"));
    ChoosePageItem(office, IDC_OFFICE_RESOLUTION,
                   ItemStartingWith(PageItems(office, IDC_OFFICE_RESOLUTION), "200"));
    savedSize = SelectedText(office, IDC_OFFICE_SIZE);
    savedResolution = SelectedText(office, IDC_OFFICE_RESOLUTION);
    SetDlgItemTextA(office, IDC_OFFICE_SETTING, "Letters");
    SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SETTING, CBN_EDITUPDATE),
                 reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_SETTING)));
    saveOnWhileTyping = IsWindowEnabled(GetDlgItem(office, IDC_OFFICE_SAVE)) != 0;
    SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SAVE, BN_CLICKED), 0);
    afterSave = ComboItems(office, IDC_OFFICE_SETTING);
    filesAfterSave = SettingFilesUnder(registry_.AppDataFolder());
    // An edit turns the named choice back into the current settings.
    ChoosePageItem(office, IDC_OFFICE_RESOLUTION,
                   ItemStartingWith(PageItems(office, IDC_OFFICE_RESOLUTION), "300"));
    editedResolution = SelectedText(office, IDC_OFFICE_RESOLUTION);
    editedSetting = WindowText(GetDlgItem(office, IDC_OFFICE_SETTING));
    ChooseItem(office, IDC_OFFICE_SETTING,
               ItemStartingWith(ComboItems(office, IDC_OFFICE_SETTING), "Letters"));
    picked[0] = SelectedText(office, IDC_OFFICE_SIZE);
    picked[1] = SelectedText(office, IDC_OFFICE_RESOLUTION);
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  EXPECT_TRUE(saveOffForCurrent);
  EXPECT_TRUE(deleteOffForCurrent);
  EXPECT_TRUE(saveOnWhileTyping);
  ASSERT_GE(afterSave.size(), 3u);
  EXPECT_EQ(afterSave[0], "Current settings");
  EXPECT_EQ(afterSave[1], "-");
  EXPECT_NE(ItemStartingWith(afterSave, "Letters"), -1);
  size_t named = 0;
  for (const std::string& path : filesAfterSave)
    if (path.find("0001.ssf") != std::string::npos) ++named;
  EXPECT_EQ(named, 1u);
  EXPECT_EQ(savedResolution, "200");
  EXPECT_EQ(editedResolution, "300");
  EXPECT_EQ(editedSetting, "Current settings");
  EXPECT_EQ(picked[0], savedSize);
  EXPECT_EQ(picked[1], savedResolution);

  // The next start picks the named setting again; deleting it removes its file alone.
  boxes.Expect("Delete \"Letters\"", IDOK);
  std::string restarted, restartedSize, restartedResolution;
  std::vector<std::string> afterDelete;
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    restarted = WindowText(GetDlgItem(office, IDC_OFFICE_SETTING));
    restartedSize = SelectedText(office, IDC_OFFICE_SIZE);
    restartedResolution = SelectedText(office, IDC_OFFICE_RESOLUTION);
    PostMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_DELETE, BN_CLICKED), 0);
    Await([&] { return boxes.Done(); });
    Sleep(300);
    afterDelete = ComboItems(office, IDC_OFFICE_SETTING);
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  EXPECT_EQ(restarted, "Letters");
  EXPECT_EQ(restartedSize, savedSize);
  EXPECT_EQ(restartedResolution, savedResolution);
  EXPECT_EQ(ItemStartingWith(afterDelete, "Letters"), -1);
  EXPECT_EQ(afterDelete.size(), afterSave.size() - 1);
  for (const std::string& path : SettingFilesUnder(registry_.AppDataFolder()))
    EXPECT_EQ(path.find("0001.ssf"), std::string::npos) << path;
}

}  // namespace

namespace {

TEST_F(OfficeRun, TheConfigurationButtonOpensTheSheetAndOkStoresTheNewUnit) {
  LoadFeeder("feeder-only", 1);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kFeederOnlyKey) + "\\Configuration",
                            "Preview Units", 1);
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  bool officeDisabled = false, officeEnabledAfter = false;
  boxes.Expect("Configuration", IDOK, [&](HWND sheet) {
    HWND office = FindShown(kOfficeTitle);
    officeDisabled = office && !IsWindowEnabled(office);
    Sleep(200);
    SaveScreenshot(office ? office : sheet, "office_configuration_over_mode");
    auto tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    LRESULT pages = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
    SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(pages - 1), 0);
    auto page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SendDlgItemMessageA(page, IDC_CFG_UNITS, CB_SETCURSEL, 1, 0);  // inches
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CFG_UNITS, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_CFG_UNITS)));
  });
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    PostMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_CONFIGURATION, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_CONFIGURATION)));
    Await([&] { return boxes.Done(); });
    officeEnabledAfter = Await([&] { return IsWindowEnabled(office) != FALSE; });
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  EXPECT_TRUE(boxes.Done());
  EXPECT_TRUE(officeDisabled) << "office mode waits while the sheet runs";
  EXPECT_TRUE(officeEnabledAfter);
  DWORD units = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(
      HKEY_CURRENT_USER, std::string(kFeederOnlyKey) + "\\Configuration", "Preview Units", &units));
  EXPECT_EQ(units, 2u);
}

}  // namespace

namespace {

/// A top-level window with the title, shown or hidden.
bool Exists(const char* title) { return FindWindowA(nullptr, title) != nullptr; }

TEST_F(OfficeRun, TheWindowMakesBothColourFilterWindowsAndClosesThemWithItself) {
  LoadFeeder("feeder-only", 1);
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  bool dropOut = false, enhance = false, hidden = false;
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    dropOut = Exists("Colour Drop-out");
    enhance = Exists("Colour Enhancement");
    hidden = FindShown("Colour Drop-out") == nullptr && FindShown("Colour Enhancement") == nullptr;
    Await([&] { return boxes.Done(); });
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  EXPECT_TRUE(dropOut);
  EXPECT_TRUE(enhance);
  EXPECT_TRUE(hidden) << "they wait for the lists' editing entry";
  EXPECT_FALSE(Exists("Colour Drop-out"));
}

}  // namespace
