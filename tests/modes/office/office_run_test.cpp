// Office mode as the user meets it: the shipped VKUI.dll run as the stand-alone program over the
// virtual feeder, driven from a second thread the way a user clicks. Each sheet of the feeder is
// numbered by its colour, so that the saved pages can be checked in order.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>
#include <shlobj.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "end_to_end/dist.h"
#include "modes/first_start.h"
#include "modes/sheet_reset.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "support/bitmap_file.h"
#include "support/private_registry.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "vkres/config_ids.h"
#include "vkres/file_save_ids.h"
#include "vkres/mltpg_prompt_ids.h"
#include "vkres/office_main_ids.h"
#include "vkres/office_pages_ids.h"
#include "vkres/pdf_dialog_ids.h"
#include "vkres/preview_ids.h"
#include "vkres/shell_pictures.h"
#include "vkres/user_size_ids.h"
#include "vkui/iui.h"

namespace {

// FindShown compares complete titles, so these strings must match the program's captions to the
// last character. The office title is also what the tests hand to LeaveOpen, which keeps the box
// answerer from treating the office window as a box.
constexpr char kPdfTitle[] = "ORVEX Scan - Scan to PDF";
constexpr char kPdfSettingsTitle[] = "ORVEX Scan - PDF Page Settings";
constexpr char kOfficeTitle[] = "ORVEX Scan - Office Mode";
// The registry key depends on the model that LoadFeeder writes: "feeder-only" is read back under
// this key, "feeder" under the next and "flatbed" under the third. A test that looks under the
// wrong one finds no stored value.
constexpr char kFeederOnlyKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0104";
constexpr char kFeederKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0103";
constexpr char kFlatbedKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0101";
constexpr char kFileManagerKey[] = "Software\\ORVEX\\Lumora Suite\\Lumora Desk";
// How long Run lets the program finish by itself after the driver returns before it treats open
// dialogs as left over. It is an upper limit: the wait ends as soon as the program has returned.
constexpr int kGraceMilliseconds = 10000;
constexpr int kSheetDpi = 100;
// At 100 dpi a sheet is 3 by 4 inches, which fits on the A5 page (5.83 x 8.27 inches) that several
// tests choose. A scan at 100 dpi therefore shows sheet pixels one to one, and a scan at 300 dpi
// shows them three to one.
constexpr int kSheetWidth = 300;
constexpr int kSheetHeight = 400;
// Five marks side by side span x from 20 to 219 and fit on the 300 pixel sheet. The mark of sheet
// 7 still fits (260 to 299); from sheet 8 on it would start at 300, so those sheets carry no mark
// and are known by their colour alone.
constexpr int kMarkSide = 40;

// The remainder is taken before the subtraction: sheet 1 is (40, 205, 50), sheet 5 is (200, 5,
// 130). RGB keeps the low byte of each channel, so sheet 12, whose blue would be 270, gets 14. The
// checks in SheetOnPage and SheetColourOnPage depend on these colours staying far enough apart for
// their tolerances.
COLORREF SheetColour(int number) {
  return RGB(40 * number % 256, 255 - 50 * number % 256, 30 + 20 * number);
}

/// Sheet n is filled with its own colour and carries a black square in the n-th place of a row.
bool InMark(int number, int x, int y) {
  // Sheet 1 has its square at x 20 to 59 and sheet 5 at 180 to 219, with y from 20 to 59 for both.
  // SheetOnPage repeats this arithmetic to find the centres, so the two must be changed together.
  int left = 20 + (number - 1) * kMarkSide;
  return x >= left && x < left + kMarkSide && y >= 20 && y < 20 + kMarkSide;
}

// The result is the content of a bitmap file, ready for TempFolder::WriteFile. It serves as a
// sheet of the feeder as well as the picture on the flatbed's glass.
std::string SheetBitmap(int number) {
  COLORREF colour = SheetColour(number);
  return BitmapFileBytes(kSheetWidth, kSheetHeight, [colour, number](int x, int y) {
    return InMark(number, x, y) ? RGB(0, 0, 0) : colour;
  });
}

// Compares channel by channel, with the pixel's bytes in the order red, green, blue. The operands
// are widened to int before the subtraction, so a darker pixel gives a negative difference instead
// of wrapping round.
bool Near(const uint8_t* pixel, COLORREF colour, int tolerance) {
  return std::abs(pixel[0] - GetRValue(colour)) <= tolerance &&
         std::abs(pixel[1] - GetGValue(colour)) <= tolerance &&
         std::abs(pixel[2] - GetBValue(colour)) <= tolerance;
}

/// The number of the sheet that a saved page shows (scale: saved pixels per sheet pixel), or 0
/// when its colour or its mark fits no sheet.
int SheetOnPage(const BitmapPicture& page, double scale) {
  // Turns sheet coordinates into page coordinates: with a scale of 3.0 the point (150, 300) is
  // read at (450, 900). A point beyond the page gives null, which the callers count as a mismatch
  // rather than reading outside the picture.
  auto at = [&](int x, int y) {
    int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
    return px < page.width && py < page.height ? page.At(px, py) : nullptr;
  };
  // Five is the number of marks that are told apart here. A stack with more sheets needs
  // SheetColourOnPage, which goes by the colour alone.
  for (int number = 1; number <= 5; ++number) {
    // The probe at (150, 300) lies well below the row of marks, which ends at y 59, so it sees the
    // sheet's ground colour. With a tolerance of 24 it can match one sheet at most: the greens of
    // sheets 1 to 5 are 205, 155, 105, 55 and 5, and two bands of plus or minus 24 around them do
    // not meet.
    const uint8_t* ground = at(kSheetWidth / 2, kSheetHeight * 3 / 4);
    if (!ground || !Near(ground, SheetColour(number), 24)) continue;
    bool marks = true;
    // The five places are probed at their centres, x 40, 80, 120, 160 and 200 at y 40. The place
    // of this sheet must be black and the other four must not be. That also catches a page that is
    // mirrored, shifted or turned, whose ground colour alone would still look right.
    for (int place = 1; place <= 5; ++place) {
      const uint8_t* centre = at(20 + (place - 1) * kMarkSide + kMarkSide / 2, 20 + kMarkSide / 2);
      // A place outside the page counts as not black. The page is then refused if that place is
      // the sheet's own, and accepted otherwise.
      bool black = centre && Near(centre, RGB(0, 0, 0), 40);
      marks = marks && black == (place == number);
    }
    if (marks) return number;
  }
  // Sheets are numbered from 1, so 0 cannot be mistaken for one, and a comparison with the
  // expected number fails with a readable value.
  return 0;
}

/// A visible top-level window of this process with the title, or null.
HWND FindShown(const char* title) {
  // The whole title is compared, so "Preview" does not match a longer caption that contains the
  // word. The first match is returned. A window that exists but is hidden is not found; Exists is
  // there for that question.
  for (HWND window : TopLevelWindowsOfProcess())
    if (WindowText(window) == title) return window;
  return nullptr;
}

/// Waits on the driver's thread (which has no windows to pump) for a condition.
bool Await(const std::function<bool()>& condition, int milliseconds = 20000) {
  // The condition is checked every 50 ms and once more after the last wait, so the default of 20
  // seconds allows 400 checks and a final one. Time spent inside the condition is not counted.
  // Many callers assign a window handle within the condition, which works because the value of the
  // successful check is the one that stays.
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  // A timeout is answered with false and does not fail the test by itself. Callers that ignore the
  // result go on, and the expectations after Run then show what did not happen.
  return condition();
}

// The folder must end in a backslash, as output_ does, because the pattern is appended directly.
// The names come back without the folder. The pattern "*.*" also brings the entries "." and "..",
// which callers skip or allow for.
std::vector<std::string> FilesIn(const std::string& folder, const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
  // Without a match, or without the folder, the search does not open and there is no handle to
  // close: the answer is an empty list.
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already delivered the first entry, so the loop stores before it asks for
  // the next one.
  do names.emplace_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  // The order of a directory search depends on the file system. Sorted names whose differing part
  // is a counter of fixed width follow the order of scanning, which is what lets a test compare
  // the n-th file with the n-th sheet.
  std::sort(names.begin(), names.end());
  return names;
}

/// The setting files under a folder and its sub-folders, as full paths.
std::vector<std::string> SettingFilesUnder(const std::string& folder) {
  // The folder is given without a trailing backslash here, unlike in FilesIn. The paths follow the
  // order of the search and are not sorted, so callers count them or look for a name in them.
  std::vector<std::string> paths;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return paths;
  do {
    std::string name = found.cFileName;
    // Both entries lead back to this folder or its parent, and following them would recurse
    // without end. The continue still runs the loop's condition, so the search moves on to the
    // next entry.
    if (name == "." || name == "..") continue;
    std::string path = folder + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // The recursive call opens and closes its own search, so the outer search keeps its place
      // while the sub-folder is read.
      for (const std::string& inner : SettingFilesUnder(path)) paths.push_back(inner);
    } else if (name.size() > 4 && name.substr(name.size() - 4) == ".ssf") {
      paths.push_back(path);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return paths;
}

// The next search starts one character after the last hit, so overlapping hits would be counted
// too. The tests use it to count page objects in the text of a PDF file.
size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Runs the program's library inside the test process. SetUp prepares the virtual scanner, the
// registry and the library; a test then calls LoadFeeder for the model and its sheets and Run,
// once or several times. Files, registry values and the loaded library last from one Run to the
// next within a test, which is how the tests imitate a restart of the program.
class OfficeRun : public ::testing::Test {
 protected:
  // The scanner folder, the environment variable and the registry values are in place before the
  // library is loaded, so its start-up code finds them as well as the later runs do. The registry
  // values go under the keys of the three models, because the model is not chosen until
  // LoadFeeder.
  void SetUp() override {
    scanner_ = temp_ / "scanner";
    // The trailing backslash lets tests join a file name directly to output_. Where the folder
    // goes on a command line, they cut this last character off again.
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
      // Files named by a counter alone sort in the order they were scanned.
      for (const char* part : {"Name Use Date", "Name Use Time"})
        PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(key) + "\\File Save", part, 0);
      // With date and time switched off, the counter is what keeps the names of successive pages
      // apart and puts them in order.
      PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(key) + "\\File Save",
                                "Name Use Counter", 1);
    }
    // The altered search path makes Windows look for the library's own dependencies in the folder
    // it is loaded from instead of the folder of the test program. That flag works with a full
    // path.
    ui_.Reset(LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr,
                             LOAD_WITH_ALTERED_SEARCH_PATH));
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test calls a null entry
    // point. TearDown still runs.
    ASSERT_TRUE(ui_);
    entry_ = FindExport<UIEntryFromExeProc>(ui_.Get(), "UIEntryFromExe");
    ASSERT_NE(entry_, nullptr);
  }
  // The variable is removed so that later tests in the same process do not find this test's
  // scanner folder. Entries still in leftovers_ fail the test here; tests with several runs report
  // and clear them after each run, so that the failure carries the trace of the case that caused
  // it.
  void TearDown() override {
    SetEnvironmentVariableA("VK_SCANNER", nullptr);
    for (const std::string& left : leftovers_) ADD_FAILURE() << "still open at the end: " << left;
  }

  // Rewrites scanner.ini from the start, so additions such as a fault or a slot have to be made
  // after this call. Sheets of an earlier call with a higher number stay in the folder, and a
  // count of 0 writes the ini file alone.
  void LoadFeeder(const std::string& model, int sheets) {
    TempFolder::WriteFile(scanner_ + "\\scanner.ini", "[scanner]\nmodel=" + model +
                                                          "\ndpi=" + std::to_string(kSheetDpi) +
                                                          "\n[feeder]\nrefill=0\n");
    for (int n = 1; n <= sheets; ++n) {
      char name[32];
      // Two digits keep the file names in the order of the sheets up to 99: without the zero,
      // sheet10 would sort before sheet2.
      std::snprintf(name, sizeof name, "\\feeder\\sheet%02d.bmp", n);
      TempFolder::WriteFile(scanner_ + name, SheetBitmap(n));
    }
  }

  /// Runs the program with the command line while the driver acts. Whatever is still open when
  /// the driver is done is closed and recorded in leftovers_, so that a failing run ends.
  void Run(const std::string& commandLine, const std::function<void()>& driver) {
    // Set on the test's thread and read on the driver's thread, hence atomic. It ends both loops
    // below as soon as the program's entry point has returned.
    std::atomic<bool> finished{false};
    // The program keeps the test's own thread, where its windows and message loop live, and the
    // driver gets the second one. The thread captures by reference, which holds because Run joins
    // it before it returns.
    std::thread thread([&] {
      driver();
      // The driver's last command (Done, Close) takes the program a moment to carry out, longer
      // on a busy machine: only what is still open after that grace counts as left over.
      for (int waited = 0; !finished && waited < kGraceMilliseconds; waited += 50) Sleep(50);
      // Closing one dialog can bring up another, such as a question about unsaved pages. The pass
      // is therefore repeated every half second until the program has ended.
      while (!finished) {
        for (HWND window : TopLevelWindowsOfProcess()) {
          char type[32] = {};
          // "#32770" is the class name that Windows gives its standard dialogs and message boxes.
          GetClassNameA(window, type, sizeof type);
          // The program's main window is no dialog, and a dialog without a title is no box.
          if (std::strcmp(type, "#32770") != 0 || !IsWindowVisible(window) ||
              WindowText(window).empty())
            continue;
          // The text is recorded before the window is told to close, while it can still be read. A
          // dialog that survives a pass is recorded again in the next one.
          leftovers_.push_back(WindowText(window) + ": " + BoxText(window));
          // Two ways of closing are tried, because a dialog may react to the Cancel command and
          // not to WM_CLOSE, or the other way round. They are posted, so a window that is busy
          // cannot hold up this thread.
          PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
          PostMessageA(window, WM_CLOSE, 0, 0);
        }
        Sleep(500);
      }
    });
    // This call blocks for the whole life of the program and pumps its messages. The driver's
    // commands can be carried out because this thread is not waiting for the driver.
    entry_(GetModuleHandleA(nullptr), commandLine.c_str());
    // Has to be set before the join: the thread's loops run until they see it, and the join would
    // otherwise not return.
    finished = true;
    thread.join();
  }

  PrivateRegistry registry_;
  // Members are destroyed in reverse order, so the library declared further down is released
  // before the temporary folder and the private registry go away.
  TempFolder temp_;
  std::string scanner_;
  std::string output_;
  UniqueModule ui_;
  // Points into the library held by ui_ and is valid as long as that is loaded.
  UIEntryFromExeProc entry_ = nullptr;
  // Filled by the driver's thread during Run and read after the join, so it needs no lock.
  std::vector<std::string> leftovers_;
};

// The command line with "-F 4" opens the window for scanning to PDF. The driver checks that the
// settings window and the office window stay hidden, opens and closes the page settings, scans the
// two sheets and ends with Done; the result must be a single file with two pages.
TEST_F(OfficeRun, AScanToPdfRunShowsOnlyItsPageWindowAndCollectsEveryPageInOneFile) {
  LoadFeeder("feeder-only", 2);
  BoxAnswerer boxes;
  // The answerer takes every dialog for a box: the program's own windows are left to the driver.
  boxes.IgnoreOthers();
  boxes.Expect("Load the next pages", IDC_PROMPT_SAVE);
  // Written by the driver and read after Run. They start as false, so a driver that gives up early
  // leaves them false and the expectations fail.
  std::atomic<bool> officeHidden{false}, settingsShown{false}, backEnabled{false};
  // The folder is passed without its last backslash. By the usual Windows rules for arguments, a
  // backslash directly before the closing quote would make that quote part of the argument.
  Run("-F 4 -path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND pdf = nullptr;
    // The handle is assigned inside the polled condition. If the window does not come within the
    // limit, the driver returns and Run closes whatever else is open.
    if (!Await([&] { return (pdf = FindShown(kPdfTitle)) != nullptr; })) return;
    // FindShown sees visible windows, so this holds whether the two windows do not exist or exist
    // hidden.
    officeHidden = FindShown(kPdfSettingsTitle) == nullptr && FindShown(kOfficeTitle) == nullptr;
    Sleep(300);
    SaveScreenshot(pdf, "office-pdf-navigation");
    // Posted rather than sent: SendMessage would return after the command's handler, which may be
    // running a window modally, and the driver could then not act on that window.
    PostMessageA(pdf, WM_COMMAND, IDC_PDF_SETTINGS, 0);
    HWND settings = nullptr;
    settingsShown = Await([&] { return (settings = FindShown(kPdfSettingsTitle)) != nullptr; });
    if (settings) {
      Sleep(300);
      SaveScreenshot(settings, "office-pdf-settings");
      PostMessageA(settings, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      // Both conditions matter. The settings window must be gone and the PDF window must accept
      // input again, or the Scan command below would reach a window that is still disabled.
      backEnabled = Await([&] { return !FindShown(kPdfSettingsTitle) && IsWindowEnabled(pdf); });
    }
    PostMessageA(pdf, WM_COMMAND, IDC_PDF_SCAN, 0);
    // The feeder's two sheets come in one press; the prompt then offers to save them.
    Await([&] { return boxes.Done(); }, 60000);
    // The answered prompt does not mean that saving is over. The window being enabled again is
    // taken as the sign that it is ready for Done.
    Await([&] { return FindShown(kPdfTitle) && IsWindowEnabled(pdf); });
    PostMessageA(pdf, WM_COMMAND, IDC_PDF_DONE, 0);
  });
  EXPECT_TRUE(officeHidden);
  EXPECT_TRUE(settingsShown);
  EXPECT_TRUE(backEnabled);
  std::vector<std::string> pdfs = FilesIn(output_, "*.pdf");
  ASSERT_EQ(pdfs.size(), 1u);
  // A page object is recognised by the character after "/Page": a line break or a space. The
  // object that lists the pages reads "/Type /Pages" and is counted by neither search, so two
  // sheets give exactly 2.
  EXPECT_EQ(CountOf(TempFolder::ReadFile(output_ + pdfs[0]), "/Type /Page\n") +
                CountOf(TempFolder::ReadFile(output_ + pdfs[0]), "/Type /Page "),
            2u);
}

// Plants the extension and the library name of another format in the stored File Save record, one
// pair at a time, and runs the scan to PDF over it. Name and content of the file must both be PDF,
// and the planted extension must still be stored afterwards.
TEST_F(OfficeRun, AScanToPdfRunNamesItsFilePdfWhicheverFormatTheRunBeforeStored) {
  // What a run in each other format leaves in the stored record.
  const struct {
    const char* extension;
    const char* library;
  } earlier[] = {
      {"bmp", "zqbmp.dll"}, {"jpg", "zqjpg.dll"}, {"tif", "zqtif.dll"}, {"tif", "zqmtf.dll"}};
  // Called once for the four runs below, so the same sheet file serves them all.
  LoadFeeder("feeder-only", 1);
  for (const auto& before : earlier) {
    SCOPED_TRACE(before.library);
    std::string group = std::string(kFeederOnlyKey) + "\\File Save";
    // Planted while the program is not running, so the next Run reads it as what an earlier run
    // left behind.
    PrivateRegistry::SetString(HKEY_CURRENT_USER, group, "File Extension", before.extension);
    PrivateRegistry::SetString(HKEY_CURRENT_USER, group, "File Format", before.library);
    // The output of the run before is removed, because the check further down expects exactly one
    // file in the folder.
    for (const std::string& name : FilesIn(output_, "*.*"))
      if (name != "." && name != "..") DeleteFileA((output_ + name).c_str());
    BoxAnswerer boxes;
    boxes.IgnoreOthers();
    boxes.Expect("Load the next pages", IDC_PROMPT_SAVE);
    Run("-F 4 -path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
      HWND pdf = nullptr;
      if (!Await([&] { return (pdf = FindShown(kPdfTitle)) != nullptr; })) return;
      // The command is not posted until the Scan button is enabled, so it does not arrive while
      // the window is still getting ready.
      Await([&] { return IsWindowEnabled(GetDlgItem(pdf, IDC_PDF_SCAN)) != FALSE; });
      PostMessageA(pdf, WM_COMMAND, IDC_PDF_SCAN, 0);
      Await([&] { return boxes.Done(); }, 60000);
      Await([&] { return FindShown(kPdfTitle) && IsWindowEnabled(pdf); });
      PostMessageA(pdf, WM_COMMAND, IDC_PDF_DONE, 0);
    });
    std::vector<std::string> files;
    // Collects files of whatever extension. Looking for "*.pdf" alone would miss a file saved
    // under the planted format's extension.
    for (const std::string& name : FilesIn(output_, "*.*"))
      if (name != "." && name != "..") files.push_back(name);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(files[0].size() - 4), ".pdf");
    // Extension and content are checked separately, since a bitmap could carry the name of a PDF
    // file. A PDF file begins with the five characters "%PDF-".
    EXPECT_EQ(TempFolder::ReadFile(output_ + files[0]).substr(0, 5), "%PDF-");
    // The run leaves the user's own choice of format as it found it.
    std::string stored;
    EXPECT_TRUE(PrivateRegistry::GetString(HKEY_CURRENT_USER, group, "File Extension", &stored));
    EXPECT_EQ(stored, before.extension);
  }
}

/// The items of a combo box of another thread's dialog.
std::vector<std::string> ComboItems(HWND dialog, int id) {
  // Works from the driver's thread because SendMessage to another thread waits until that thread
  // has handled the message, and the text buffer is valid throughout the process. If the combo box
  // is missing the count is 0 and the list stays empty. CB_GETLBTEXT takes no length, so an entry
  // has to fit into 127 characters.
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

// For combo boxes that are direct children of the dialog, such as the list of settings.
// CB_SETCURSEL does not notify the dialog, so the two notifications of a user's choice are sent by
// hand. An item of -1, as ItemStartingWith gives without a match, clears the selection.
void ChooseItem(HWND dialog, int id, int item) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  HWND combo = GetDlgItem(dialog, id);
  for (WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(combo));
}

// Carries the wanted id into the enumeration and the found window back out through its single
// LPARAM.
struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchControl(HWND child, LPARAM data) {
  auto* wanted = reinterpret_cast<ControlSearch*>(data);
  // Hidden controls are passed over, so a control with the same id on a page that is not shown
  // does not count. Returning TRUE continues the enumeration; FALSE ends it at the first match.
  if (GetDlgCtrlID(child) != wanted->id || !IsWindowVisible(child)) return TRUE;
  wanted->found = child;
  return FALSE;
}

/// A shown control of the window or of one of its pages.
HWND FindControl(HWND window, int id) {
  ControlSearch search{id, nullptr};
  // EnumChildWindows also visits children of children and so reaches the controls on the pages.
  // GetDlgItem looks among the direct children alone. As a page has to be shown for its controls
  // to be found, ShowPage comes first for those on another page.
  EnumChildWindows(window, MatchControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

/// Clicks a button of a page and waits until the click has arrived.
void ClickPageButton(HWND office, int id) {
  // A button that is missing or hidden is passed over without a failure; the expectations of the
  // test then show that nothing was opened. The click is posted because it may open a dialog that
  // runs until it is answered.
  HWND button = FindControl(office, id);
  if (!button) return;
  PostMessageA(button, BM_CLICK, 0, 0);
  Sleep(300);
}

/// Shows a page of the office window as a click on its tab does.
void ShowPage(HWND office, int page) {
  HWND tabs = GetDlgItem(office, IDC_OFFICE_TABS);
  // TCM_SETCURSEL moves the tab but does not tell the parent, which would leave the old page on
  // view. The notification below makes the window change its page.
  SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
  NMHDR header{tabs, static_cast<UINT_PTR>(IDC_OFFICE_TABS), static_cast<UINT>(TCN_SELCHANGE)};
  // Sent rather than posted, because the header lives on this function's stack and has to exist
  // until the window has read it.
  SendMessageA(office, WM_NOTIFY, IDC_OFFICE_TABS, reinterpret_cast<LPARAM>(&header));
}

/// Presses the office window's Configuration button, which runs the sheet modally.
void PressConfiguration(HWND office) {
  // The handler runs until the sheet is closed. A sent message would block the driver for that
  // long, so it is posted and callers wait for the answerer and for the office window to be
  // enabled again.
  PostMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_CONFIGURATION, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_CONFIGURATION)));
}

/// Shows the configuration sheet's page with this tab title; its window, or null without one.
HWND ShowSheetPage(HWND sheet, const char* title) {
  // The tab titles are the means of finding a page, since its position can differ between
  // scanners. The sheet does not have to show the page beforehand.
  auto tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  LRESULT pages = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
  for (LRESULT n = 0; n < pages; ++n) {
    char text[64] = {};
    TCITEMA item{};
    // The mask asks for the text alone, and cchTextMax tells the tab control how much room the
    // buffer has.
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&item));
    if (std::strcmp(text, title) != 0) continue;
    // A property sheet creates a page when it is first shown. The page is therefore selected first
    // and its window asked for afterwards.
    SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(n), 0);
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  return nullptr;
}

/// Picks an item of a page's combo box as the user does, ending with the code that applies it.
void ChoosePageItem(HWND office, int id, int item) {
  // For combo boxes on a page: the notifications go to the combo's own parent, which is the page
  // and not the office window. Without the control nothing happens, and an item of -1 clears the
  // selection.
  HWND combo = FindControl(office, id);
  if (!combo) return;
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  for (WORD code : {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE})
    SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(combo));
}

std::string SelectedText(HWND office, int id) {
  // Reads the entry that is selected in the list. A missing combo box and one without a selection
  // both give an empty text, so a comparison with an expected entry fails instead of the helper.
  HWND combo = FindControl(office, id);
  if (!combo) return {};
  auto item = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  if (item < 0) return {};
  char text[128] = {};
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  return text;
}

int ItemStartingWith(const std::vector<std::string>& items, const std::string& start) {
  // A search with rfind from position 0 tests for a prefix: "200" matches an entry that goes on
  // after the number. The first match wins, and -1 stands for no match, which is also the value
  // that clears a combo box when it is passed on as an item.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].rfind(start, 0) == 0) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> PageItems(HWND office, int id) {
  // Combines FindControl with ComboItems: the list is read through the combo's parent, because
  // ComboItems addresses a direct child by its id.
  HWND combo = FindControl(office, id);
  return combo ? ComboItems(GetParent(combo), id) : std::vector<std::string>{};
}

// Starts the program once for each of the three models and takes what the setting list shows
// before anything was chosen. A complaint at the start would stay as an unexpected box, which the
// run records as left over and this loop reports under the model's name.
TEST_F(OfficeRun, EveryModelStartsOnTheShippedDefaultSettingWithoutAComplaint) {
  for (const char* model : {"flatbed", "feeder", "feeder-only"}) {
    SCOPED_TRACE(model);
    LoadFeeder(model, 1);
    std::string shown;
    std::vector<std::string> listed;
    bool secondImageShown = false;
    BoxAnswerer boxes;
    boxes.LeaveOpen(kOfficeTitle);
    // The second image's own settings, as the user opens them.
    boxes.Expect("Second Image", IDCANCEL, [&](HWND dialog) {
      secondImageShown = true;
      Sleep(300);
      SaveScreenshot(dialog, (std::string("office-second-image-") + model).c_str());
    });
    Run("", [&] {
      HWND office = nullptr;
      if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
      // A complaint would come as a box over the window before it takes input.
      Sleep(800);
      shown = WindowText(GetDlgItem(office, IDC_OFFICE_SETTING));
      listed = ComboItems(office, IDC_OFFICE_SETTING);
      SaveScreenshot(office, (std::string("office-main-") + model).c_str());
      // The first click switches the second image on and the second opens its settings dialog,
      // which the answerer then photographs and cancels.
      ClickPageButton(office, IDC_OFFICE_SECOND_IMAGE);
      ClickPageButton(office, IDC_OFFICE_SECOND_IMAGE_SETTINGS);
      Await([&] { return boxes.Done(); });
      PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      Await([&] { return !IsWindow(office); });
    });
    EXPECT_EQ(shown, "Current settings");
    // Two entries are there without a preset: "Current settings" and the separator "-". Three or
    // more therefore mean that at least one preset is listed.
    EXPECT_GE(listed.size(), 3u) << "the shipped presets are listed";
    EXPECT_TRUE(secondImageShown);
    // Reported and cleared inside the loop, so that the message carries the model's trace and
    // TearDown does not report it a second time without one.
    for (const std::string& left : leftovers_) ADD_FAILURE() << left;
    leftovers_.clear();
  }
}

TEST_F(OfficeRun, TheFirstStartOpensAtTheDefaultCornerWithTheBannerLabelOnWhite) {
  LoadFeeder("flatbed", 1);
  BoxAnswerer boxes;
  boxes.LeaveOpen(kOfficeTitle);
  RECT placed{};
  HGDIOBJ labelBrush = nullptr;
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    Sleep(500);
    // The position is read while the window is open, and the stored corner after the run, so the
    // two checks cover where the window opened and what closing it wrote.
    GetWindowRect(office, &placed);
    labelBrush = first_start::LabelBrush(office);
    SaveScreenshot(office, "office-first-start");
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  EXPECT_EQ(placed.left, first_start::kDefaultCorner) << "nothing stored: the default corner";
  EXPECT_EQ(placed.top, first_start::kDefaultCorner);
  // Stock brushes are shared handles that Windows hands out for the whole process, so comparing
  // the handles is enough to know the brush.
  EXPECT_EQ(labelBrush, GetStockObject(WHITE_BRUSH));
  POINT stored{};
  EXPECT_TRUE(first_start::StoredCorner(std::string(kFlatbedKey) + "\\", &stored));
  EXPECT_EQ(stored.x, first_start::kDefaultCorner);
  EXPECT_EQ(stored.y, first_start::kDefaultCorner);
}

// The first run saves a setting, edits away from it, picks it again and saves over it; the second
// run is the restart, which must come up with the setting chosen and then deletes it. Number 0001
// belongs to the first named setting, so its file can be counted before and after.
TEST_F(OfficeRun, ANamedSettingIsSavedPickedKeptOverARestartAndDeletedAlone) {
  LoadFeeder("feeder-only", 1);
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  std::vector<std::string> afterSave, filesAfterSave, filesAfterOverwrite;
  // Expected by a part of its text. The box appears at the second save under this name; the first
  // save must pass without it.
  boxes.Expect("named \"Letters\" exists already", IDOK);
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
    // The selected texts are read back and compared later, so the test depends on how the size
    // entry begins and not on its full wording.
    savedSize = SelectedText(office, IDC_OFFICE_SIZE);
    savedResolution = SelectedText(office, IDC_OFFICE_RESOLUTION);
    SetDlgItemTextA(office, IDC_OFFICE_SETTING, "Letters");
    SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SETTING, CBN_EDITUPDATE),
                 reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_SETTING)));
    saveOnWhileTyping = IsWindowEnabled(GetDlgItem(office, IDC_OFFICE_SAVE)) != 0;
    // Sent, so the setting has been stored when the call returns and the list and the files can be
    // read straight away. That works here because the first save under a name asks nothing.
    SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SAVE, BN_CLICKED), 0);
    afterSave = ComboItems(office, IDC_OFFICE_SETTING);
    filesAfterSave = SettingFilesUnder(registry_.AppDataFolder());
    // An edit turns the named choice back into the current settings.
    ChoosePageItem(office, IDC_OFFICE_RESOLUTION,
                   ItemStartingWith(PageItems(office, IDC_OFFICE_RESOLUTION), "300"));
    editedResolution = SelectedText(office, IDC_OFFICE_RESOLUTION);
    editedSetting = WindowText(GetDlgItem(office, IDC_OFFICE_SETTING));
    // Picking the setting again must undo the edit: the resolution was 200 when it was saved and
    // 300 after the edit, so picked[1] has to be 200.
    ChooseItem(office, IDC_OFFICE_SETTING,
               ItemStartingWith(ComboItems(office, IDC_OFFICE_SETTING), "Letters"));
    picked[0] = SelectedText(office, IDC_OFFICE_SIZE);
    picked[1] = SelectedText(office, IDC_OFFICE_RESOLUTION);
    // Saving under the same name again asks before it replaces the setting.
    SetDlgItemTextA(office, IDC_OFFICE_SETTING, "Letters");
    SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SETTING, CBN_EDITUPDATE),
                 reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_SETTING)));
    // Posted this time, because the question about the existing name keeps the handler running
    // until the answerer has pressed OK.
    PostMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SAVE, BN_CLICKED), 0);
    Await([&] { return boxes.Done(); });
    Sleep(300);
    // Taken after a short pause, since the answered box leaves the handler still to write the
    // file.
    filesAfterOverwrite = SettingFilesUnder(registry_.AppDataFolder());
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
  // Exactly one file ends in 0001.ssf after the first save. The equal file counts below show that
  // the second save replaced it.
  EXPECT_EQ(named, 1u);
  EXPECT_EQ(filesAfterOverwrite.size(), filesAfterSave.size()) << "replaced, not added";
  EXPECT_EQ(savedResolution, "200");
  EXPECT_EQ(editedResolution, "300");
  EXPECT_EQ(editedSetting, "Current settings");
  EXPECT_EQ(picked[0], savedSize);
  EXPECT_EQ(picked[1], savedResolution);

  // The next start picks the named setting again; deleting it removes its file alone.
  boxes.Expect("Delete \"Letters\"", IDOK);
  // The second Run uses the same library and the same answerer, with the new expectation added
  // before it starts. What the program knows about the setting must come from the files and the
  // registry values of the first run or from its own defaults.
  std::string restarted, restartedSize, restartedResolution;
  std::vector<std::string> afterDelete;
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    restarted = WindowText(GetDlgItem(office, IDC_OFFICE_SETTING));
    restartedSize = SelectedText(office, IDC_OFFICE_SIZE);
    restartedResolution = SelectedText(office, IDC_OFFICE_RESOLUTION);
    // Deleting asks for confirmation, so the command is posted and the driver waits for the
    // answered box before it reads the list.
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
  // The list is shorter by exactly one entry, so the presets and the working entry are still
  // there.
  EXPECT_EQ(afterDelete.size(), afterSave.size() - 1);
  for (const std::string& path : SettingFilesUnder(registry_.AppDataFolder()))
    EXPECT_EQ(path.find("0001.ssf"), std::string::npos) << path;
}

}  // namespace

namespace {

// Starts with a stored unit of 1, picks another one on the sheet's last page and presses OK. The
// value must be 2 in the registry afterwards, and the office window must be disabled while the
// sheet is open and enabled once it is closed.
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
    // Entry 1 of the list, counted from 0, is stored as 2. As the run starts from a stored 1, the
    // check at the end cannot pass without a change. CB_SETCURSEL is silent, so the notification
    // that follows is what tells the page.
    SendDlgItemMessageA(page, IDC_CFG_UNITS, CB_SETCURSEL, 1, 0);  // inches
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CFG_UNITS, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_CFG_UNITS)));
  });
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    PressConfiguration(office);
    Await([&] { return boxes.Done(); });
    // The sheet is answered before it has fully closed, so the window's state is polled instead of
    // read once.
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

// Performs the reset from within the sheet and expects office mode to close by itself. An ordinary
// close stores settings; after a reset the registry groups and the file of the current setting
// must still be absent.
TEST_F(OfficeRun, TheConfigurationResetEndsOfficeAndNothingIsStoredAgain) {
  LoadFeeder("feeder-only", 1);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kFeederOnlyKey) + "\\Configuration",
                            "Preview Units", 1);
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  boxes.Expect("Configuration", IDCANCEL, [&](HWND sheet) { ResetFromSheet(sheet); });
  bool closedItself = false;
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    PressConfiguration(office);
    // The driver posts no close command. If the window stays open, this wait times out, the flag
    // remains false and Run closes the window as left over.
    closedItself = Await([&] { return !IsWindow(office); });
  });
  EXPECT_TRUE(boxes.Done());
  EXPECT_TRUE(closedItself) << "the reset ends office mode";
  for (const char* group : {"\\Office", "\\Configuration", "\\FFmt"})
    EXPECT_FALSE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, std::string(kFeederOnlyKey) + group))
        << group << " is deleted and not written again at the end";
  // The file numbered 0000 holds the current setting, as the test of the damaged current setting
  // uses it. Had the close written it again, the reset would have been undone.
  for (const std::string& path : SettingFilesUnder(registry_.AppDataFolder()))
    EXPECT_EQ(path.find("0000.ssf"), std::string::npos) << path;
}

}  // namespace

namespace {

/// A top-level window with the title, shown or hidden.
bool Exists(const char* title) { return FindWindowA(nullptr, title) != nullptr; }

// Exists finds a window by its title whether it is shown or not, FindShown finds visible ones.
// Found by the first and not by the second means created but hidden, and that is the state
// expected of both colour filter windows.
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

namespace {

/// Presses Scan in the office window and waits until the files stop coming.
void PressScan(HWND office) {
  // Returns as soon as the command is posted. The callers wait for boxes, files or the enabled
  // window, depending on what their scan should produce.
  PostMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SCAN, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_SCAN)));
}

/// Scans, waits until the answered boxes are done and a bitmap lies in the folder, then closes
/// the office window.
void ScanToBitmapAndClose(HWND office, const BoxAnswerer& boxes, const std::string& folder) {
  // Meant for scans that give a single page, because one bitmap in the folder is enough to go on.
  // The folder must end in a backslash and hold no older bitmaps, or the file condition is met at
  // once.
  PressScan(office);
  Await([&] { return boxes.Done() && !FilesIn(folder, "*.bmp").empty(); });
  // The first page can be on disk while the scan is still ending. The window is enabled again when
  // it accepts commands, and the pause after that gives trailing work a moment before the close.
  Await([&] { return IsWindowEnabled(office) != FALSE; });
  Sleep(500);
  PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
  Await([&] { return !IsWindow(office); });
}

/// Chooses the file format of the file-save settings by the start of its name.
void ChooseFormat(HWND box, const char* format) {
  HWND formats = FindControl(box, IDC_SAVE_FORMAT);
  if (!formats) return;
  // The combo's entries are read through its parent, and the choice is made by the beginning of
  // the entry, for example "BITMAP" or "PDF". Without such an entry the selection is cleared.
  ChoosePageItem(box, IDC_SAVE_FORMAT,
                 ItemStartingWith(ComboItems(GetParent(formats), IDC_SAVE_FORMAT), format));
}

/// The answer to the file-save settings: bitmap files, one a page.
void ChooseBitmapFiles(HWND box) { ChooseFormat(box, "BITMAP"); }

// One way of feeding paper, together with the number of pages that must be saved. On the flatbed
// the single page comes from the picture on the glass instead of the feeder.
struct StackCase {
  const char* model;
  const char* source;  // the start of the entry of the source list
  int sheets;
};

// Goes through flatbed, one-sided and two-sided feeding and checks that as many bitmaps appear as
// there are pages, in their order. Each sheet file stands for one page, so the two-sided case with
// four files gives pages 1 to 4.
TEST_F(OfficeRun, ScanSavesEverySheetCompleteAndInOrder) {
  const StackCase cases[] = {
      {"flatbed", "Flatbed", 1},
      {"feeder", "Document feeder, one side", 3},
      {"feeder", "Document feeder, both sides", 4},
  };
  for (const StackCase& c : cases) {
    SCOPED_TRACE(c.source);
    // The flatbed case writes no feeder sheets: its picture goes to glass.bmp, and sheets = 1
    // remains the number of files to expect.
    LoadFeeder(c.model, std::string(c.source) == "Flatbed" ? 0 : c.sheets);
    if (std::string(c.source) == "Flatbed")
      TempFolder::WriteFile(scanner_ + "\\glass.bmp", SheetBitmap(1));
    BoxAnswerer boxes;
    boxes.LeaveOpen(kOfficeTitle);
    // A change of source asks the user to move the paper first.
    boxes.AnswerOthersWith(IDOK);
    boxes.Expect("File Save Settings", IDOK, ChooseBitmapFiles);
    std::vector<std::string> saved;
    std::string source;
    Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
      HWND office = nullptr;
      if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
      ChoosePageItem(office, IDC_OFFICE_SOURCE,
                     ItemStartingWith(PageItems(office, IDC_OFFICE_SOURCE), c.source));
      // A5 and 100 dpi are chosen so that the 300 x 400 pixel sheet appears in its own size on a
      // larger page. SheetOnPage can then be called with a scale of 1.0.
      ChoosePageItem(office, IDC_OFFICE_SIZE,
                     ItemStartingWith(PageItems(office, IDC_OFFICE_SIZE), "A5"));
      ChoosePageItem(office, IDC_OFFICE_RESOLUTION,
                     ItemStartingWith(PageItems(office, IDC_OFFICE_RESOLUTION), "100"));
      source = SelectedText(office, IDC_OFFICE_SOURCE);
      PressScan(office);
      // Waits for the full number of files. If a page is missing the wait runs out after 20
      // seconds, and the comparison of the count below reports it.
      Await([&] { return FilesIn(output_, "*.bmp").size() >= static_cast<size_t>(c.sheets); });
      Await([&] { return IsWindowEnabled(office) != FALSE; });
      Sleep(500);
      PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      Await([&] { return !IsWindow(office); });
    });
    EXPECT_EQ(source.rfind(c.source, 0), 0u) << source;
    EXPECT_TRUE(boxes.Done());
    // The result folder was switched off before the run: the settings that office mode starts
    // from, and saves again on OK, keep it off for every mode.
    DWORD folderOpen = 1;
    // The value is stored under the model's own key, so the key has to be chosen to fit the case
    // before it is read.
    std::string model = std::string(c.model) == "flatbed" ? kFlatbedKey : kFeederKey;
    EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, model + "\\File Save", "Folder Open",
                                          &folderOpen));
    EXPECT_EQ(folderOpen, 0u);
    saved = FilesIn(output_, "*.bmp");
    // Must be fatal, because the loop below indexes the list of files up to the number of pages.
    ASSERT_EQ(saved.size(), static_cast<size_t>(c.sheets));
    for (int n = 1; n <= c.sheets; ++n) {
      BitmapPicture page;
      ASSERT_TRUE(ReadBitmapBytes(TempFolder::ReadFile(output_ + saved[n - 1]), &page));
      // The names are sorted and differ by their counter, so the n-th file has to show sheet n.
      // Two pages exchanged, doubled or cut off at the marks would give another number or 0.
      EXPECT_EQ(SheetOnPage(page, 1.0), n) << saved[n - 1];
    }
    // The next case expects a folder without bitmaps; files left from this one would satisfy its
    // wait before anything was scanned.
    for (const std::string& name : saved) DeleteFileA((output_ + name).c_str());
    for (const std::string& left : leftovers_) ADD_FAILURE() << left;
    leftovers_.clear();
  }
}

// OK on the file-save settings, without choosing a format, leaves the default, which must be PDF.
// Three sheets go through in one press, and the answer to the prompt ends the document, so one
// file with three page objects is expected.
TEST_F(OfficeRun, AStackScannedToTheDefaultPdfComesOutAsOneFileOfEveryPage) {
  LoadFeeder("feeder-only", 3);
  BoxAnswerer boxes;
  boxes.LeaveOpen(kOfficeTitle);
  boxes.Expect("File Save Settings", IDOK);
  boxes.Expect("Load the next pages", IDC_PROMPT_SAVE);
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    PressScan(office);
    Await([&] { return boxes.Done() && !FilesIn(output_, "*.pdf").empty(); }, 60000);
    Sleep(500);
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  std::vector<std::string> pdfs = FilesIn(output_, "*.pdf");
  ASSERT_EQ(pdfs.size(), 1u);
  std::string pdf = TempFolder::ReadFile(output_ + pdfs[0]);
  EXPECT_EQ(CountOf(pdf, "/Type /Page\n") + CountOf(pdf, "/Type /Page "), 3u);
}

/// A setting file in the file's own form: the mark FF FE, then UTF-16LE of CR LF lines.
std::string SettingFile(const std::string& lines) {
  // The explicit length of 2 matters here and in the loop, where the text contains a zero byte
  // that would otherwise end the string. "A" and a line break become FF FE, 41 00, 0D 00, 0A 00.
  // The high byte is set to zero, so the input has to be plain ASCII.
  std::string bytes("\xFF\xFE", 2);
  for (char c : lines) {
    if (c == '\n') bytes.append("\r\0", 2);
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

/// A job for the one-sided feeder: A4 at 100 dpi, saved as numbered bitmaps into the folder.
std::string BitmapJob(const std::string& folder) {
  // The folder is passed without a trailing backslash and placed between quotes. Callers keep the
  // returned bytes and compare the file with them after the run, so this text is also the measure
  // for "left as it was".
  return SettingFile(
      "[Header]\nType=\"VKUSF\"\nVersion=220\nName=\"Job\"\nUnit=1\n"
      "[ScanSettings]\nDocumentSource=9\nSizePresetIndex=3\nPageLayout=0\nImageType=1\n"
      "Resolution=100\n"
      "[ScanSettings_Dual]\nImageType=3\nResolution=300\n"
      "[ConfigSettings]\nDisplayGamma=22\n"
      "[FileSaveSettings]\nFolderPresetIndex=2\nFolderAbsolutePath=\"" +
      folder +
      "\"\nNamePrefix=\"job\"\nNameUseDate=0\nNameUseTime=0\nNameUseCounter=1\n"
      "NameCounterDigits=3\nNameCounterStart=1\nFormatType=1\nOptionOpenFolder=0\n"
      "OptionOpenSaveSetting=0\n"
      "[FileSaveSettings_Dual]\nFormatType=1\n"
      "[BMP]\n");
}

// No command ends the program here: the driver waits for the three bitmaps, and the run has to
// finish by itself. A window that needed closing would be recorded as left over and fail the test
// in TearDown.
TEST_F(OfficeRun, AJobFileScansAtOnceWithoutAWindowAndIsLeftAsItWas) {
  LoadFeeder("feeder-only", 3);
  std::string job = temp_ / "job.ssf";
  std::string bytes = BitmapJob(output_.substr(0, output_.size() - 1));
  TempFolder::WriteFile(job, bytes);
  BoxAnswerer boxes;
  bool windowShown = false;
  Run("-J \"" + job + "\"", [&] {
    Await([&] { return FilesIn(output_, "*.bmp").size() >= 3; }, 30000);
    windowShown = FindShown(kOfficeTitle) != nullptr;
  });
  EXPECT_FALSE(windowShown);
  std::vector<std::string> saved = FilesIn(output_, "*.bmp");
  ASSERT_EQ(saved.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    BitmapPicture page;
    ASSERT_TRUE(ReadBitmapBytes(TempFolder::ReadFile(output_ + saved[n - 1]), &page));
    EXPECT_EQ(SheetOnPage(page, 1.0), n) << saved[n - 1];
  }
  // Compared byte by byte, so even a rewrite of the job file with the same values in another form
  // would be noticed.
  EXPECT_EQ(TempFolder::ReadFile(job), bytes);
}

TEST_F(OfficeRun, ADamagedJobOrSettingFileIsRefusedAndLeftAsItWas) {
  LoadFeeder("feeder-only", 1);
  // The mark and the start of a header, cut off.
  const std::string bytes("\xFF\xFE[\0H\0e\0", 8);
  // The same eight bytes are tried as a job and as a setting file of the command line. Both must
  // end with the message and without an office window, and the file must keep its content.
  for (const char* option : {"-J", "-JS"}) {
    SCOPED_TRACE(option);
    std::string file = temp_ / "damaged.ssf";
    TempFolder::WriteFile(file, bytes);
    BoxAnswerer boxes;
    boxes.Expect("not enough memory", IDOK);
    bool windowShown = false;
    Run(std::string(option) + " \"" + file + "\"", [&] {
      Await([&] { return boxes.Done(); });
      windowShown = FindShown(kOfficeTitle) != nullptr;
    });
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(TempFolder::ReadFile(file), bytes);
    // A search for "*.*" in an empty folder still lists "." and "..", so up to two names mean that
    // no file was written.
    EXPECT_TRUE(FilesIn(output_, "*.*").size() <= 2u) << "nothing is scanned";
  }
}

// The first path exists before the run and must be byte for byte the same after it. The second
// does not exist, and after the run there must still be no such file.
TEST_F(OfficeRun, ASettingFileOfTheCommandLineIsKeptWhenItExistedAndDroppedWhenItWasNew) {
  LoadFeeder("feeder-only", 1);
  std::string existing = temp_ / "mine.ssf";
  std::string bytes = BitmapJob(output_.substr(0, output_.size() - 1));
  TempFolder::WriteFile(existing, bytes);
  std::string fresh = temp_ / "fresh.ssf";
  for (const std::string& file : {existing, fresh}) {
    SCOPED_TRACE(file);
    std::vector<std::string> listed;
    Run("-JS \"" + file + "\"", [&] {
      HWND office = nullptr;
      if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
      listed = ComboItems(office, IDC_OFFICE_SETTING);
      PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      Await([&] { return !IsWindow(office); });
    });
    // An ordinary start lists at least three entries; with a setting file on the command line the
    // list must have a single one.
    EXPECT_EQ(listed.size(), 1u) << "the file's own setting alone";
  }
  EXPECT_EQ(TempFolder::ReadFile(existing), bytes);
  EXPECT_EQ(GetFileAttributesA(fresh.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Describes how a scan is interrupted and which boxes follow. The message is tied to the kind of
// fault, while the prompt is used in the PDF case alone.
struct StackFault {
  const char* line;     // of the feeder's section of scanner.ini
  const char* message;  // what the user is told, or null: a cancel is the user's own doing
  const char* prompt;   // the title of the question that then keeps the PDF's pages
};

// Runs both faults with bitmaps and with PDF. The fault comes at the third of four sheets, so two
// pages must survive: as two bitmap files, or as one PDF file with two page objects once the user
// answers Save.
TEST_F(OfficeRun, AJamOrACancelInMidStackKeepsThePagesBeforeIt) {
  const StackFault faults[] = {{"jam=3", "paper jammed", "Document Feeder"},
                               {"cancel=3", nullptr, "Multi-Page File"}};
  for (const StackFault& fault : faults) {
    for (bool pdf : {false, true}) {
      SCOPED_TRACE(std::string(fault.line) + (pdf ? " PDF" : " bitmaps"));
      LoadFeeder("feeder-only", 4);
      // Replaces the ini file that LoadFeeder has just written. The feeder's section comes last,
      // so the line with the fault belongs to it.
      TempFolder::WriteFile(
          scanner_ + "\\scanner.ini",
          std::string("[scanner]\nmodel=feeder-only\ndpi=100\n[feeder]\nrefill=0\n") + fault.line +
              "\n");
      BoxAnswerer boxes;
      boxes.LeaveOpen(kOfficeTitle);
      boxes.Expect("File Save Settings", IDOK,
                   [pdf](HWND box) { ChooseFormat(box, pdf ? "PDF" : "BITMAP"); });
      // A null message means that no box is expected, since the cancel came from the user. If one
      // appeared, it would stay open and be recorded as left over.
      if (fault.message) boxes.Expect(fault.message, IDOK);
      // The pages scanned before the fault wait for the user's word: save them.
      if (pdf) boxes.Expect(fault.prompt, IDC_PROMPT_SAVE);
      Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
        HWND office = nullptr;
        if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
        PressScan(office);
        Await([&] { return boxes.Done(); });
        Await([&] { return IsWindowEnabled(office) != FALSE; });
        Sleep(500);
        PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
        Await([&] { return !IsWindow(office); });
      });
      if (pdf) {
        std::vector<std::string> pdfs = FilesIn(output_, "*.pdf");
        ASSERT_EQ(pdfs.size(), 1u);
        std::string bytes = TempFolder::ReadFile(output_ + pdfs[0]);
        // The third sheet had begun when the fault came. A count of 3 would mean that an
        // unfinished page was saved, and less than 2 that a finished one was lost.
        EXPECT_EQ(CountOf(bytes, "/Type /Page\n") + CountOf(bytes, "/Type /Page "), 2u);
        DeleteFileA((output_ + pdfs[0]).c_str());
      } else {
        std::vector<std::string> saved = FilesIn(output_, "*.bmp");
        ASSERT_EQ(saved.size(), 2u);
        for (int n = 1; n <= 2; ++n) {
          BitmapPicture page;
          ASSERT_TRUE(ReadBitmapBytes(TempFolder::ReadFile(output_ + saved[n - 1]), &page));
          // These runs do not choose a resolution and come out at 300 dpi, three saved pixels for
          // each pixel of the 100 dpi sheet, hence the scale of 3.0.
          EXPECT_EQ(SheetOnPage(page, 3.0), n) << saved[n - 1] << " at 300 dpi";
          DeleteFileA((output_ + saved[n - 1]).c_str());
        }
      }
    }
  }
}

// A preview closed before the scan leaves the whole glass as the next start's default marquee;
// the scan without a preview still takes the document size chosen after the close (the close
// box brings back the model's default size).
TEST_F(OfficeRun, AScanAfterTheClosedPreviewHasTheChosenDocumentSize) {
  // No sheets are written, because the picture comes from the glass.
  LoadFeeder("flatbed", 0);
  TempFolder::WriteFile(scanner_ + "\\glass.bmp", SheetBitmap(1));
  BoxAnswerer boxes;
  boxes.LeaveOpen(kOfficeTitle);
  boxes.LeaveOpen("Preview");
  boxes.Expect("Close the preview", IDOK);
  boxes.Expect("File Save Settings", IDOK, ChooseBitmapFiles);
  bool previewShown = false, previewClosed = false;
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    ChoosePageItem(office, IDC_OFFICE_SOURCE,
                   ItemStartingWith(PageItems(office, IDC_OFFICE_SOURCE), "Flatbed"));
    ChoosePageItem(office, IDC_OFFICE_SIZE,
                   ItemStartingWith(PageItems(office, IDC_OFFICE_SIZE), "A5"));
    ChoosePageItem(office, IDC_OFFICE_RESOLUTION,
                   ItemStartingWith(PageItems(office, IDC_OFFICE_RESOLUTION), "100"));
    PostMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_PREVIEW, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_PREVIEW)));
    HWND preview = nullptr;
    // The handle is kept from the polled condition and used below to close exactly this window and
    // to see it disappear.
    previewShown = Await([&] { return (preview = FindShown("Preview")) != nullptr; });
    Sleep(500);
    // The preview exists before its scan has ended. Closing waits until both windows accept input
    // again.
    Await([&] { return IsWindowEnabled(office) != FALSE && IsWindowEnabled(preview) != FALSE; });
    PostMessageA(preview, WM_CLOSE, 0, 0);
    previewClosed = Await([&] { return !IsWindow(preview); });
    Sleep(300);
    // The same size is chosen a second time, because closing the preview has put the size back.
    // Without this the saved page would have the model's default size and the checks below would
    // fail.
    ChoosePageItem(office, IDC_OFFICE_SIZE,
                   ItemStartingWith(PageItems(office, IDC_OFFICE_SIZE), "A5"));
    ScanToBitmapAndClose(office, boxes, output_);
  });
  EXPECT_TRUE(previewShown);
  EXPECT_TRUE(previewClosed);
  EXPECT_TRUE(boxes.Done());
  std::vector<std::string> saved = FilesIn(output_, "*.bmp");
  ASSERT_EQ(saved.size(), 1u);
  BitmapPicture page;
  ASSERT_TRUE(ReadBitmapBytes(TempFolder::ReadFile(output_ + saved[0]), &page));
  // A5, 5.83 x 8.27 inches at 100 dpi, not the glass's 8.5 x 11.7.
  EXPECT_NEAR(page.width, 583, 2);
  // 5.83 inches at 100 dpi are 583 pixels and 8.27 inches are 827; two pixels are allowed for
  // rounding.
  EXPECT_NEAR(page.height, 827, 2);
  EXPECT_EQ(SheetOnPage(page, 1.0), 1);
}

// Goes through both lists of the adjustments page: selects the list's radio button, picks its
// entry for editing and checks that the window with the matching title appears and is hidden again
// by closing it.
TEST_F(OfficeRun, TheEditEntryOfEachFilterListOpensItsColourFilterWindow) {
  LoadFeeder("flatbed", 0);
  TempFolder::WriteFile(scanner_ + "\\glass.bmp", SheetBitmap(1));
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  // Input and result of one list together. The two flags start as false, so a window that does not
  // appear leaves both unset and fails under its own title.
  struct Opening {
    int radio, combo;
    const char* title;
    bool shown = false, hiddenAgain = false;
  } openings[] = {{IDC_OFFICE_DROP_OUT_RADIO, IDC_OFFICE_DROP_OUT, "Colour Drop-out"},
                  {IDC_OFFICE_COLOR_ENHANCE_RADIO, IDC_OFFICE_COLOR_ENHANCE, "Colour Enhancement"}};
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    // The filters take a colour out of a grey or black-and-white scan, and the windows edit them
    // on the preview.
    ChoosePageItem(office, IDC_OFFICE_IMAGE_TYPE,
                   ItemStartingWith(PageItems(office, IDC_OFFICE_IMAGE_TYPE), "Greyscale"));
    PostMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_PREVIEW, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_PREVIEW)));
    // The preview command is only posted. The pause lets the window begin with it; the wait that
    // follows could otherwise see the window still enabled from before and go on too early.
    Sleep(500);
    Await([&] { return IsWindowEnabled(office) != FALSE; });
    ShowPage(office, 1);
    Sleep(300);
    SaveScreenshot(office, "office-adjustments");
    ClickPageButton(office, IDC_OFFICE_IMAGE_OPTION);
    for (Opening& o : openings) {
      // The radio button comes first, as it decides which of the two lists is in use. Picking an
      // entry of the other list would not be what a user can do.
      ClickPageButton(office, o.radio);
      auto items = PageItems(office, o.combo);
      ChoosePageItem(office, o.combo, ItemStartingWith(items, "Edit colour filters"));
      HWND window = nullptr;
      o.shown = Await([&] { return (window = FindShown(o.title)) != nullptr; }, 5000);
      // Moves on to the second list, so one missing window does not keep the other from being
      // checked.
      if (!window) continue;
      Sleep(300);
      SaveScreenshot(window, o.combo == IDC_OFFICE_DROP_OUT ? "office-drop-out-window"
                                                            : "office-enhancement-window");
      PostMessageA(window, WM_CLOSE, 0, 0);
      // Closing need not destroy the window. It counts as closed when no visible window carries
      // the title.
      o.hiddenAgain = Await([&] { return FindShown(o.title) == nullptr; }, 5000);
    }
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  for (const Opening& o : openings) {
    EXPECT_TRUE(o.shown) << o.title;
    EXPECT_TRUE(o.hiddenAgain) << o.title;
  }
}

// Two pages are collected into a PDF, the user says that more will follow and then closes the
// window. The question about waiting pages is answered once with Save, giving a complete file of
// two pages, and once with Discard, giving no file.
TEST_F(OfficeRun, ClosingWithPagesWaitingSavesThemWholeOrLeavesNoFile) {
  struct Ending {
    int answer;
    size_t pages;  // of the one PDF file; 0: no file at all
  } endings[] = {{IDC_PROMPT_SAVE, 2}, {IDC_PROMPT_DISCARD, 0}};
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.answer);
    LoadFeeder("feeder-only", 2);
    BoxAnswerer boxes;
    boxes.LeaveOpen(kOfficeTitle);
    boxes.Expect("File Save Settings", IDOK, [](HWND box) { ChooseFormat(box, "PDF"); });
    // More pages are to come; then the user closes the window instead.
    boxes.Expect("Load the next pages", IDC_PROMPT_SCAN_NEXT);
    boxes.Expect("waiting to be saved", ending.answer);
    bool scanDisabled = false;
    Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
      HWND office = nullptr;
      if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
      PressScan(office);
      // Waits for two boxes seen, the file-save settings and the prompt. Waiting for Done would
      // not work, because the third expected box does not come until the window is closed.
      Await([&] { return boxes.Seen().size() >= 2; });
      Await([&] { return IsWindowEnabled(office) != FALSE; });
      Sleep(300);
      // Read while the pages are waiting: the button of the file-save settings must be disabled,
      // since a change of format would concern pages already collected.
      scanDisabled = !IsWindowEnabled(GetDlgItem(office, IDC_OFFICE_FILE_SAVE));
      PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      Await([&] { return !IsWindow(office); });
    });
    EXPECT_TRUE(boxes.Done());
    EXPECT_TRUE(scanDisabled) << "the file-save settings wait while pages are collected";
    std::vector<std::string> pdfs = FilesIn(output_, "*.pdf");
    if (ending.pages == 0) {
      EXPECT_TRUE(pdfs.empty());
    } else {
      ASSERT_EQ(pdfs.size(), 1u);
      std::string bytes = TempFolder::ReadFile(output_ + pdfs[0]);
      EXPECT_EQ(CountOf(bytes, "/Type /Page\n") + CountOf(bytes, "/Type /Page "), ending.pages);
      // A PDF file ends with the mark "%%EOF". A file that was broken off while closing would lack
      // it, even if its page objects were already written.
      EXPECT_NE(bytes.find("%%EOF"), std::string::npos) << "the file is complete";
    }
    for (const std::string& name : pdfs) DeleteFileA((output_ + name).c_str());
  }
}

// Removes the result folder after the pages were collected and before they are saved. The file
// must then appear in the documents folder, complete and with both pages, and the program given as
// file manager must be asked to show that folder.
TEST_F(OfficeRun, CollectedPagesWhoseResultFolderWentAwayAreSavedWholeInTheDocuments) {
  LoadFeeder("feeder-only", 2);
  char documents[MAX_PATH] = {};
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE));
  const std::string fallback = std::string(documents) + "\\";
  // The names already there are noted first. The documents folder can hold PDF files of the user,
  // and these must not be counted or deleted.
  const std::vector<std::string> before = FilesIn(fallback, "*.pdf");
  // Without its folder the current setting's output falls back to the defaults, which open the
  // result folder after saving: a stand-in file manager notes what it was asked to show.
  const std::string opener = temp_ / "opener.bat";
  const std::string opened = temp_ / "opened.txt";
  // The batch file writes its arguments into a text file, which can be read later to see which
  // folder it was called with.
  TempFolder::WriteFile(opener, "@echo %*>\"" + opened + "\"\r\n");
  PrivateRegistry::SetString(HKEY_LOCAL_MACHINE, kFileManagerKey, "InstallPath", opener);
  BoxAnswerer boxes;
  boxes.LeaveOpen(kOfficeTitle);
  boxes.Expect("File Save Settings", IDOK, [](HWND box) { ChooseFormat(box, "PDF"); });
  boxes.Expect("Load the next pages", IDC_PROMPT_SCAN_NEXT);
  boxes.Expect("waiting to be saved", IDC_PROMPT_SAVE);
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    PressScan(office);
    // Two boxes have been seen at this point, while the third is still to come with the close. The
    // folder must not be removed before the scan has ended.
    Await([&] { return boxes.Seen().size() >= 2; });
    Await([&] { return IsWindowEnabled(office) != FALSE; });
    // The result folder goes away while the pages wait.
    RemoveDirectoryA(output_.c_str());
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  EXPECT_TRUE(boxes.Done());
  std::vector<std::string> added;
  for (const std::string& name : FilesIn(fallback, "*.pdf"))
    if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
  ASSERT_EQ(added.size(), 1u);
  std::string bytes = TempFolder::ReadFile(fallback + added[0]);
  // Deleted before the checks that follow, so that the file does not stay behind in the documents
  // folder when one of them fails.
  DeleteFileA((fallback + added[0]).c_str());
  EXPECT_EQ(CountOf(bytes, "/Type /Page\n") + CountOf(bytes, "/Type /Page "), 2u);
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos) << "the file is complete";
  const std::string asked = "-folder \"" + std::string(documents) + "\"";
  EXPECT_TRUE(
      Await([&] { return TempFolder::ReadFile(opened).find(asked) != std::string::npos; }, 10000))
      << TempFolder::ReadFile(opened);
}

// Scans three sheets, answers that more pages follow, adds two more and then saves. One file with
// five page objects shows that the second load was added to the same document. The states of four
// controls are read between the loads and after saving.
TEST_F(OfficeRun, PagesCollectedOverTwoLoadsOfTheFeederMakeOnePdfAndTheControlsWaitMeanwhile) {
  LoadFeeder("feeder-only", 3);
  BoxAnswerer boxes;
  boxes.LeaveOpen(kOfficeTitle);
  boxes.Expect("File Save Settings", IDOK, [](HWND box) { ChooseFormat(box, "PDF"); });
  boxes.Expect("Load the next pages", IDC_PROMPT_SCAN_NEXT);
  std::vector<bool> waiting, freed;
  const int controls[] = {IDC_OFFICE_FILE_SAVE, IDC_OFFICE_SETTING, IDC_OFFICE_SETTING_LABEL,
                          IDC_OFFICE_SECOND_IMAGE};
  // Some of the controls are children of the office window and others lie on a page, so both ways
  // of finding them are tried. A control that is not found counts as disabled; the check for the
  // enabled state at the end would then fail and reveal it.
  auto enabled = [&](HWND office) {
    std::vector<bool> states;
    for (int id : controls) {
      HWND control = GetDlgItem(office, id);
      if (!control) control = FindControl(office, id);
      states.push_back(control && IsWindowEnabled(control));
    }
    return states;
  };
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    PressScan(office);
    Await([&] { return boxes.Done(); });
    Await([&] { return IsWindowEnabled(office) != FALSE; });
    Sleep(300);
    // Read after the first load, while three pages are waiting: the four controls must be
    // disabled, so that settings cannot change in the middle of the document.
    waiting = enabled(office);
    // The next two sheets, and the end of the document.
    for (int n = 4; n <= 5; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "\\feeder\\sheet%02d.bmp", n);
      TempFolder::WriteFile(scanner_ + name, SheetBitmap(n));
    }
    // Added while the program is running. The first expectation for this prompt has been used up,
    // and the second load needs a different answer to end the document.
    boxes.Expect("Load the next pages", IDC_PROMPT_SAVE);
    PressScan(office);
    Await([&] { return boxes.Done() && !FilesIn(output_, "*.pdf").empty(); });
    Await([&] { return IsWindowEnabled(office) != FALSE; });
    Sleep(300);
    freed = enabled(office);
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  // The states are compared as whole lists of four, so a failure prints which of the controls was
  // in the wrong state.
  EXPECT_EQ(waiting, std::vector<bool>(4, false));
  EXPECT_EQ(freed, std::vector<bool>(4, true));
  std::vector<std::string> pdfs = FilesIn(output_, "*.pdf");
  ASSERT_EQ(pdfs.size(), 1u);
  std::string bytes = TempFolder::ReadFile(output_ + pdfs[0]);
  EXPECT_EQ(CountOf(bytes, "/Type /Page\n") + CountOf(bytes, "/Type /Page "), 5u);
}

TEST_F(OfficeRun, ASecondImageOfItsOwnTypeAndResolutionComesWithEveryScan) {
  LoadFeeder("flatbed", 0);
  // Sheet 2 on the glass, rather than sheet 1, so the page must show the second colour and the
  // second mark.
  TempFolder::WriteFile(scanner_ + "\\glass.bmp", SheetBitmap(2));
  // The second image keeps its own output settings: PDF files in the documents folder.
  char documents[MAX_PATH] = {};
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE));
  const std::string second = std::string(documents) + "\\";
  const std::vector<std::string> before = FilesIn(second, "*.pdf");
  BoxAnswerer boxes;
  boxes.LeaveOpen(kOfficeTitle);
  // Gives the second image a type and a resolution that differ from those of the main image. The
  // two outputs can then be told apart by their format, colour space and width.
  boxes.Expect("Second Image", IDOK, [](HWND dialog) {
    ChoosePageItem(dialog, IDC_OFFICE_IMAGE_TYPE,
                   ItemStartingWith(PageItems(dialog, IDC_OFFICE_IMAGE_TYPE), "Greyscale"));
    ChoosePageItem(dialog, IDC_OFFICE_RESOLUTION,
                   ItemStartingWith(PageItems(dialog, IDC_OFFICE_RESOLUTION), "200"));
  });
  boxes.Expect("File Save Settings", IDOK, ChooseBitmapFiles);
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    ChoosePageItem(office, IDC_OFFICE_SIZE,
                   ItemStartingWith(PageItems(office, IDC_OFFICE_SIZE), "A5"));
    ClickPageButton(office, IDC_OFFICE_SECOND_IMAGE);
    ClickPageButton(office, IDC_OFFICE_SECOND_IMAGE_SETTINGS);
    // Waits until the dialog has been seen and is gone again. Looking for its absence alone would
    // be satisfied before it had opened.
    Await([&] { return !boxes.Seen().empty() && FindShown("Second Image") == nullptr; });
    ScanToBitmapAndClose(office, boxes, output_);
  });
  std::vector<std::string> added;
  for (const std::string& name : FilesIn(second, "*.pdf"))
    if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
  // Read when exactly one file was added, and left empty otherwise. The new files are then deleted
  // before the fatal checks, so that an early end of the test leaves nothing in the documents
  // folder.
  std::string secondBytes = added.size() == 1 ? TempFolder::ReadFile(second + added[0]) : "";
  for (const std::string& name : added) DeleteFileA((second + name).c_str());
  // The main image: colour at 300 dpi, an A5 page wide.
  std::vector<std::string> saved = FilesIn(output_, "*.bmp");
  ASSERT_EQ(saved.size(), 1u);
  BitmapPicture page;
  ASSERT_TRUE(ReadBitmapBytes(TempFolder::ReadFile(output_ + saved[0]), &page));
  // 5.83 inches at 300 dpi are 1749 pixels, with three pixels allowed for rounding.
  EXPECT_NEAR(page.width, 5.83 * 300, 3);
  EXPECT_EQ(SheetOnPage(page, 3.0), 2);
  // The second: grey at 200 dpi.
  ASSERT_EQ(added.size(), 1u);
  EXPECT_NE(secondBytes.find("/ColorSpace /DeviceGray"), std::string::npos);
  // 5.83 inches at 200 dpi are 1166 pixels. A second image scanned at the main image's 300 dpi
  // would not have this width.
  EXPECT_NE(secondBytes.find("/Width 1166"), std::string::npos) << "5.83 inches at 200 dpi";
}

}  // namespace

namespace {

// Defines a size of 100 x 50 mm in the dialog behind the last entry of the size list, takes it and
// starts the program again. The size must still be listed and chosen, and a scan must have its
// measurements.
TEST_F(OfficeRun, AUserDocumentSizeIsChosenAndKeptOverARestart) {
  LoadFeeder("feeder-only", 1);
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  boxes.Expect("Document Sizes", IDOK, [&](HWND dialog) {
    ChooseItem(dialog, IDC_USER_SIZE_UNIT, 0);  // millimetres
    SetDlgItemTextA(dialog, IDC_USER_SIZE_NAME, "Ticket");
    SetDlgItemTextA(dialog, IDC_USER_SIZE_WIDTH, "100");
    SetDlgItemTextA(dialog, IDC_USER_SIZE_HEIGHT, "50");
    SaveScreenshot(dialog, "office_document_sizes");
    SendMessageA(dialog, WM_COMMAND, IDC_USER_SIZE_SAVE, 0);
    // The user then picks the saved entry, which OK takes.
    Sleep(200);
    HWND list = GetDlgItem(dialog, IDC_USER_SIZE_LIST);
    // A start of -1 makes the search begin at the top of the list, and it compares the beginning
    // of the entries. The saved entry may therefore go on after the name.
    LRESULT at = SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>("Ticket"));
    // LB_SETCURSEL sends no notification to the dialog, so LBN_SELCHANGE is sent along to make the
    // dialog take note of the entry.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_USER_SIZE_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  });
  std::string chosen;
  std::vector<std::string> before;
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    Sleep(300);
    // The last entry of the size list edits the user's own sizes.
    before = PageItems(office, IDC_OFFICE_SIZE);
    HWND combo = FindControl(office, IDC_OFFICE_SIZE);
    if (combo && !before.empty()) {
      SendMessageA(combo, CB_SETCURSEL, before.size() - 1, 0);
      // Posted, because this choice opens the dialog and the handler does not return until the
      // dialog has been answered.
      PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SIZE, CBN_SELENDOK),
                   reinterpret_cast<LPARAM>(combo));
      Await([&] { return boxes.Done(); });
      // The combo takes up the new size after the dialog has closed. The text is polled and kept
      // from the last check, so a failure shows what was chosen instead.
      Await(
          [&] { return (chosen = SelectedText(office, IDC_OFFICE_SIZE)).rfind("Ticket", 0) == 0; },
          3000);
    }
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(boxes.Done()) << "the last size entry opens the dialog; last: " << before.back();
  EXPECT_EQ(chosen.rfind("Ticket", 0), 0u) << chosen;
  // After a restart the size is still there and chosen, and a scan takes it.
  std::vector<std::string> listed;
  std::string restarted;
  // The answerer of the first run is used again. Its expectation for the size dialog has been met,
  // and the scan of the second run needs one for the file-save settings.
  boxes.Expect("File Save Settings", IDOK, ChooseBitmapFiles);
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    Sleep(300);
    listed = PageItems(office, IDC_OFFICE_SIZE);
    restarted = SelectedText(office, IDC_OFFICE_SIZE);
    ScanToBitmapAndClose(office, boxes, output_);
  });
  EXPECT_NE(ItemStartingWith(listed, "Ticket"), -1) << "the user size is listed after a restart";
  EXPECT_EQ(restarted.rfind("Ticket", 0), 0u) << "and still chosen: " << restarted;
  std::vector<std::string> saved = FilesIn(output_, "*.bmp");
  ASSERT_EQ(saved.size(), 1u);
  BitmapPicture page;
  ASSERT_TRUE(ReadBitmapBytes(TempFolder::ReadFile(output_ + saved[0]), &page));
  // 100 mm are 3.937 inches, about 1181 pixels at 300 dpi; 50 mm give about 591.
  EXPECT_NEAR(page.width, 100 / 25.4 * 300, 3) << "100 mm at 300 dpi";
  EXPECT_NEAR(page.height, 50 / 25.4 * 300, 3);
}

}  // namespace

namespace {

TEST_F(OfficeRun, TheBrightnessOfTheImagePageIsKeptOverARestart) {
  LoadFeeder("feeder-only", 1);
  // One start of the program: reads the brightness that is shown and, if a text is given, types it
  // before closing. The value returned is the one found at the start, not the one typed.
  auto brightnessAfterStart = [&](const char* typed) {
    std::string shown;
    Run("", [&] {
      HWND office = nullptr;
      if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
      Sleep(300);
      // The image page has to be on view first, because FindControl passes over controls of hidden
      // pages.
      ShowPage(office, 1);
      Sleep(200);
      HWND edit = FindControl(office, IDC_OFFICE_BRIGHTNESS_EDIT);
      if (edit) {
        shown = WindowText(edit);
        if (typed) SetWindowTextA(edit, typed);
      }
      PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      Await([&] { return !IsWindow(office); });
    });
    return shown;
  };
  brightnessAfterStart("-35");
  // The first call types -35 and its result is not used. The second call types nothing, so the -35
  // it reads can only have been stored by the first run.
  EXPECT_EQ(brightnessAfterStart(nullptr), "-35") << "the stored brightness comes back";
}

// Saves a setting with the last rotation entry on a scanner that has it, then takes the ability
// away and chooses that setting. The list must be one entry shorter, the scan must still work, and
// the log must show that the automatic rotation was set to 0.
TEST_F(OfficeRun, AChosenSettingTurnsPagesByTheirContentOnlyWhereTheScannerOffersIt) {
  LoadFeeder("feeder-only", 1);
  auto save = [](HWND office, const char* name) {
    SetDlgItemTextA(office, IDC_OFFICE_SETTING, name);
    SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SETTING, CBN_EDITUPDATE),
                 reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_SETTING)));
    SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SAVE, BN_CLICKED), 0);
  };
  std::vector<std::string> offered;
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    Sleep(300);
    offered = PageItems(office, IDC_OFFICE_ROTATION);
    if (!offered.empty()) {
      // The last of the five entries is the one that depends on the scanner's ability; without the
      // ability four entries remain.
      ChoosePageItem(office, IDC_OFFICE_ROTATION, static_cast<int>(offered.size()) - 1);
      save(office, "Turned");
      ChoosePageItem(office, IDC_OFFICE_ROTATION, 0);
      // Saved last, so that the next start does not come up with "Turned" already chosen. Choosing
      // it in the second run is then a real change.
      save(office, "Plain");
    }
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  ASSERT_EQ(offered.size(), 5u) << "the virtual scanner turns pages by their content";

  // The same scanner without that ability.
  TempFolder::WriteFile(scanner_ + "\\scanner.ini",
                        TempFolder::ReadFile(scanner_ + "\\scanner.ini") + "[slots]\n154=off\n");
  const std::string calls = scanner_ + "\\calls.log";
  // Set before the second run and removed after it, so the log holds the calls of that run and
  // later tests write none.
  SetEnvironmentVariableA("VK_SCANNER_LOG", calls.c_str());
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  boxes.Expect("File Save Settings", IDOK, ChooseBitmapFiles);
  std::vector<std::string> without;
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    Sleep(300);
    without = PageItems(office, IDC_OFFICE_ROTATION);
    ChooseItem(office, IDC_OFFICE_SETTING,
               ItemStartingWith(ComboItems(office, IDC_OFFICE_SETTING), "Turned"));
    ScanToBitmapAndClose(office, boxes, output_);
  });
  SetEnvironmentVariableA("VK_SCANNER_LOG", nullptr);
  EXPECT_EQ(without.size(), 4u);
  EXPECT_EQ(FilesIn(output_, "*.bmp").size(), 1u);
  std::string log = TempFolder::ReadFile(calls);
  // Without the carriage returns a line break is a single character, and the searches below can
  // include it.
  log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
  // Searches from the end, so the last setting of this slot counts if there are several. The line
  // break in front ties the match to the start of a line.
  size_t at = log.rfind("\n154 3 ");
  ASSERT_NE(at, std::string::npos) << "the scan sets the automatic rotation";
  // Cuts out the line from the character after the line break up to the next one and compares it
  // as a whole. The last number must be 0 although the chosen setting asks for turning.
  EXPECT_EQ(log.substr(at + 1, log.find('\n', at + 1) - at - 1), "154 3 0");
}

// Ticks the punch-hole option on the feeder's page of the configuration sheet, checks the stored
// value and scans in a second run. The log of that run must show that the stored choice reached
// the scanner.
TEST_F(OfficeRun, AFeederChoiceOfTheConfigurationIsKeptAndReachesTheScanner) {
  LoadFeeder("feeder-only", 1);
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  bool found = false;
  boxes.Expect("Configuration", IDOK, [&](HWND sheet) {
    HWND page = ShowSheetPage(sheet, "Document Feeder");
    HWND check = page ? GetDlgItem(page, IDC_CFG_PUNCH_HOLES) : nullptr;
    // Leaves the callback with found still false if the page or the option is missing or disabled.
    // The fatal check after the run then ends the test with its message.
    if (!check || !IsWindowEnabled(check)) return;
    SendMessageA(check, BM_CLICK, 0, 0);
    // Read back after the click, which shows that the click ticked the box and did not clear one
    // that was ticked before.
    found = SendMessageA(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
  });
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    PressConfiguration(office);
    Await([&] { return boxes.Done(); });
    Await([&] { return IsWindowEnabled(office) != FALSE; });
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  ASSERT_TRUE(found) << "the feeder page offers punch-hole removal";
  DWORD stored = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER,
                                        std::string(kFeederOnlyKey) + "\\Configuration",
                                        "Punch Hole Removal", &stored));
  EXPECT_EQ(stored, 1u);
  // The next start scans with it.
  const std::string calls = scanner_ + "\\calls.log";
  SetEnvironmentVariableA("VK_SCANNER_LOG", calls.c_str());
  boxes.Expect("File Save Settings", IDOK, ChooseBitmapFiles);
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    Sleep(300);
    ScanToBitmapAndClose(office, boxes, output_);
  });
  EXPECT_EQ(FilesIn(output_, "*.bmp").size(), 1u);
  SetEnvironmentVariableA("VK_SCANNER_LOG", nullptr);
  std::string log = TempFolder::ReadFile(calls);
  log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
  // The line breaks on both sides make this a comparison of a whole line, so a longer number at
  // either end does not match.
  EXPECT_NE(log.find("\n150 3 1\n"), std::string::npos) << "the scan switches it on";
}

}  // namespace

namespace {

TEST_F(OfficeRun, TheColourPageClosesWithOkOnAScannerWithoutAProfileOfItsOwn) {
  // The feeder-only scanner has no flatbed, so it names no profile of its own.
  LoadFeeder("feeder-only", 1);
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  std::string source;
  boxes.Expect("Configuration", IDOK, [&](HWND sheet) {
    HWND page = ShowSheetPage(sheet, "Colour");
    // A fatal assertion inside a lambda leaves just the lambda. The failure is recorded, the sheet
    // still gets its answer and the run goes on.
    ASSERT_NE(page, nullptr);
    // CheckRadioButton changes the marks of the group but sends no click. The BN_CLICKED below
    // makes the page react and fill in the source profile that is read next.
    CheckRadioButton(page, IDC_CFG_ICM_GAMMA, IDC_CFG_ICM_NONE, IDC_CFG_ICM_PROFILES);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CFG_ICM_PROFILES, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_CFG_ICM_PROFILES)));
    source = ControlText(page, IDC_CFG_SOURCE_PROFILE);
  });
  bool closed = false;
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    PressConfiguration(office);
    Await([&] { return boxes.Done(); });
    // OK must close the sheet within five seconds. A complaint about a profile would keep it open,
    // and the office window would stay disabled.
    closed = Await([&] { return IsWindowEnabled(office) != FALSE; }, 5000);
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  EXPECT_EQ(source, "Scanner's own profile");
  EXPECT_TRUE(closed) << "OK closes the sheet";
  // Goes through the texts of the boxes that appeared, because a complaint that was answered or
  // passed over would not show in the result otherwise.
  for (const std::string& seen : boxes.Seen())
    EXPECT_EQ(seen.find("not available"), std::string::npos) << seen;
  DWORD icm = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(
      HKEY_CURRENT_USER, std::string(kFeederOnlyKey) + "\\Configuration", "ICM", &icm));
  EXPECT_EQ(icm, 1u) << "the profiles are in use";
}

}  // namespace

namespace {

/// Presses a key in a combo box of the program's window, as the keyboard does.
void Key(HWND combo, WPARAM key) {
  // Both messages are sent, so the combo box has dealt with the key when this returns. That suits
  // keys whose effect does not open a modal box; where one may follow, the test posts the messages
  // instead.
  SendMessageA(combo, WM_KEYDOWN, key, 0);
  SendMessageA(combo, WM_KEYUP, key, 0);
}

// Gives -1 when nothing is selected, the same value with which the tests initialise their results.
LRESULT Selection(HWND combo) { return SendMessageA(combo, CB_GETCURSEL, 0, 0); }

// Walks four lists of the office page with an arrow key while they are open and leaves them with
// Escape, which must bring back the old choice. The list of modes is tried in both states: open,
// an arrow key and Enter; closed, an arrow key alone, which changes the mode.
TEST_F(OfficeRun, TheArrowKeysWalkAnOpenListAndEnterOrEscapeEndsTheChoice) {
  LoadFeeder("feeder", 1);
  // The positions of one list before the key, after it and after Escape. They start at -1 and
  // count at 0, so a list that was not found fails at the check of its count.
  struct Walked {
    int id;
    LRESULT start = -1, walked = -1, back = -1, count = 0;
  };
  std::vector<Walked> lists = {
      {IDC_OFFICE_SOURCE}, {IDC_OFFICE_SIZE}, {IDC_OFFICE_IMAGE_TYPE}, {IDC_OFFICE_ROTATION}};
  LRESULT modeWalked = -1;
  bool modeKept = false;
  bool homeOpened = false;
  BoxAnswerer boxes;
  boxes.LeaveOpen(kOfficeTitle);
  boxes.LeaveOpen("Home Mode");
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    for (Walked& list : lists) {
      HWND combo = FindControl(office, list.id);
      if (!combo) continue;
      list.count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
      // At the last entry the arrow goes up, because down would have nowhere to move and the check
      // could not tell a working key from one without effect.
      bool last = Selection(combo) + 1 >= list.count;
      list.walked = ArrowInOpenList(combo, last ? VK_UP : VK_DOWN, &list.start);
      Key(combo, VK_ESCAPE);
      list.back = Selection(combo);
    }
    // The mode list holds full auto, home, office and professional. Dropped, it keeps office
    // until a choice ends it; closed, an arrow key is such a choice.
    HWND modes = GetDlgItem(office, IDC_HEADER_MODE);
    LRESULT before = -1;
    modeWalked = ArrowInOpenList(modes, VK_UP, &before);
    // Enter ends the choice on the entry that the list shows, which must still be office, so no
    // mode change may follow.
    Key(modes, VK_RETURN);
    Sleep(500);  // time for a mode change that was wrongly asked for
    modeKept = !FindShown("ORVEX Scan - Home Mode") && IsWindowVisible(office);
    Key(modes, VK_UP);
    HWND home = nullptr;
    homeOpened = Await([&] { return (home = FindShown("ORVEX Scan - Home Mode")) != nullptr; });
    // Closes whichever window is open. If home mode did not come, the command goes to the office
    // window, so the run ends in both cases.
    PostMessageA(home ? home : office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
  });
  for (const Walked& list : lists) {
    SCOPED_TRACE(list.id);
    ASSERT_GT(list.count, 1) << "a list to walk";
    // The expected neighbour follows the same rule as the key: from entry 0 of 4 it is 1, and from
    // entry 3 of 4, the last one, it is 2.
    EXPECT_EQ(list.walked, list.start + (list.start + 1 < list.count ? 1 : -1))
        << "the highlight follows the arrow key";
    EXPECT_EQ(list.back, list.start) << "Escape keeps the stored choice";
  }
  // The entries count from 0, so office is the third with index 2. An arrow up that took effect in
  // the open list would give 1.
  EXPECT_EQ(modeWalked, 2) << "the dropped mode list stays on office";
  EXPECT_TRUE(modeKept) << "Enter on office changes nothing";
  EXPECT_TRUE(homeOpened) << "the arrow key on the closed list opens home mode";
}

// The source chosen with the keyboard in the open list: the box about the other source takes the
// focus, which closes the list while the choice is being made; afterwards the list shows the
// source that is stored and scanned, also after a restart.
TEST_F(OfficeRun, TheSourceChosenByTheKeyboardIsTheOneShownAndKeptOverARestart) {
  LoadFeeder("feeder", 1);
  std::string feederName;
  LRESULT chosen = -1, shownAfterBox = -1, shownLater = -1, shownAfterRestart = -1;
  bool boxShown = false;
  {
    BoxAnswerer boxes;
    boxes.LeaveOpen(kOfficeTitle);
    // The box stays up over two ticks of the idle timer before it is answered.
    boxes.Expect("another source", IDOK, [&](HWND) {
      boxShown = true;
      Sleep(2500);
    });
    boxes.Expect("File Save Settings", IDOK, ChooseBitmapFiles);
    Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
      HWND office = nullptr;
      if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
      HWND combo = FindControl(office, IDC_OFFICE_SOURCE);
      if (!combo) return;
      // Ends the driver and not the test if the list does not start on the flatbed. Moving down by
      // one would then not be the change of source that the test is about.
      ASSERT_EQ(Selection(combo), 0) << "the flatbed first";
      chosen = 1;
      char text[64] = {};
      SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
      feederName = text;
      // The list has the keyboard's focus, as a user's would; its window's thread moves it there.
      PostMessageA(office, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(combo), TRUE);
      Sleep(300);
      LRESULT before = -1;
      ArrowInOpenList(combo, VK_DOWN, &before);
      // Posted, because Enter brings up the box about the other source and a sent key would hold
      // the driver until the box is closed.
      PostMessageA(combo, WM_KEYDOWN, VK_RETURN, 0);
      PostMessageA(combo, WM_KEYUP, VK_RETURN, 0);
      Await([&] { return boxes.Done(); });
      Sleep(500);
      // Read three times in this test: here after the box, once more after the scan and after a
      // restart. A list that falls back to the old source at any of these moments is caught.
      shownAfterBox = Selection(combo);
      Sleep(1500);
      PressScan(office);
      Await([&] { return FilesIn(output_, "*.bmp").size() >= 1; });
      Await([&] { return IsWindowEnabled(office) != FALSE; });
      Sleep(500);
      shownLater = Selection(combo);
      PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      Await([&] { return !IsWindow(office); });
    });
  }
  BoxAnswerer boxes;
  boxes.LeaveOpen(kOfficeTitle);
  Run("", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    HWND combo = FindControl(office, IDC_OFFICE_SOURCE);
    // The second run chooses nothing, so what it shows was stored by the first.
    if (combo) shownAfterRestart = Selection(combo);
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(shownAfterBox, chosen) << feederName;
  EXPECT_EQ(shownLater, chosen) << "after the scan";
  EXPECT_EQ(FilesIn(output_, "*.bmp").size(), 1u) << "the feeder's sheet";
  EXPECT_EQ(shownAfterRestart, chosen);
}

}  // namespace

namespace {

// The picture of the glass has the same resolution as the scan that shows it, and the stored
// lengths are in hundredths of an inch. At this value one hundredth of an inch is one pixel.
constexpr int kGlassDpi = 100;
// The index is 0 or 1 for left or right, plus 2 for the lower half: 0 is upper left, 1 upper
// right, 2 lower left and 3 lower right. QuarteredGlass paints by this order and the marquee test
// computes the expected quarter by it.
constexpr COLORREF kQuarters[4] = {RGB(200, 30, 30), RGB(30, 160, 60), RGB(40, 60, 200),
                                   RGB(230, 200, 40)};

/// A white glass with a square from (1, 1) to (3, 3) inches in four colours, meeting at (2, 2).
std::string QuarteredGlass() {
  // The picture is 500 x 500 pixels, with the square from pixel 100 up to 299 on both axes. Pixel
  // (250, 150) lies right of the middle and above it and gets colour 1; pixel (150, 250) gets
  // colour 2.
  return BitmapFileBytes(5 * kGlassDpi, 5 * kGlassDpi, [](int x, int y) {
    if (x < kGlassDpi || y < kGlassDpi || x >= 3 * kGlassDpi || y >= 3 * kGlassDpi)
      return RGB(255, 255, 255);
    return kQuarters[(x >= 2 * kGlassDpi ? 1 : 0) + (y >= 2 * kGlassDpi ? 2 : 0)];
  });
}

/// The quarter (0 to 3) whose colour a scanned pixel shows, or -1 for the white around them.
int QuarterOf(const uint8_t* pixel) {
  // Takes the colour with the smallest squared distance and starts from white. A pixel that is as
  // close to white as to a quarter therefore stays white, and small changes of colour during the
  // scan do not matter.
  auto distance = [pixel](COLORREF c) {
    int r = pixel[0] - GetRValue(c), g = pixel[1] - GetGValue(c), b = pixel[2] - GetBValue(c);
    return r * r + g * g + b * b;
  };
  int best = -1, nearest = distance(RGB(255, 255, 255));
  for (int q = 0; q < 4; ++q) {
    if (distance(kQuarters[q]) < nearest) {
      nearest = distance(kQuarters[q]);
      best = q;
    }
  }
  return best;
}

/// The text of a setting file; its keys and numbers are plain ASCII in UTF-16 after a byte-order
/// mark.
std::string SettingText(const std::string& file) {
  std::string bytes = TempFolder::ReadFile(file), text;
  // Skips the two bytes of the mark and keeps the low byte of each pair. An odd byte at the end is
  // dropped, and a file of two bytes or less gives an empty text.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
  return text;
}

/// A value of the first marquee section of a setting file; -1 without one.
int MarqueeValue(const std::string& file, const std::string& key) {
  std::string text = SettingText(file);
  size_t section = text.find("[Marquee0]");
  // The search begins at the section's head and asks for a line break in front of the key, so a
  // longer key with the same ending does not match. Without the section the position stays npos
  // and the answer is -1.
  size_t at = section == std::string::npos ? section : text.find("\n" + key + "=", section);
  // The offset skips the line break, the key and the equals sign: for "ActiveFlag", with 10
  // letters, the number begins 12 characters after the hit. atoi stops at the end of the line.
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 2);
}

/// The setting file of the folder whose name entry is the name.
std::string SettingFileNamed(const std::string& folder, const std::string& name) {
  // The quotes belong to the pattern, so the whole name has to match and "Plain" does not find a
  // setting whose name merely begins like that. Without a match the path is empty.
  for (const std::string& path : SettingFilesUnder(folder))
    if (SettingText(path).find("Name=\"" + name + "\"") != std::string::npos) return path;
  return {};
}

/// Types a name into the setting list's edit field and presses Save.
void SaveSettingAs(HWND office, const char* name) {
  SetDlgItemTextA(office, IDC_OFFICE_SETTING, name);
  SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SETTING, CBN_EDITUPDATE),
               reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_SETTING)));
  // Sent, so the setting's file exists when this returns and can be searched for at once, as the
  // marquee test does.
  SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SAVE, BN_CLICKED), 0);
}

/// Chooses a named setting; a box that the choice asks is answered before this returns.
void ChooseSetting(HWND office, const char* name) {
  // Chooses by the beginning of the name, so the first entry that starts with it is taken. The
  // choice has been carried out when this returns.
  ChooseItem(office, IDC_OFFICE_SETTING,
             ItemStartingWith(ComboItems(office, IDC_OFFICE_SETTING), name));
}

/// Drags the real pointer over the preview's view between two points in inches, for a view that
/// shows `shownWidth` inches across.
void DragOnView(HWND preview, double shownWidth, double left, double top, double right,
                double bottom) {
  HWND view = GetDlgItem(preview, IDC_PREVIEW_VIEW);
  RECT client{};
  GetClientRect(view, &client);
  // The view has a border of one pixel on each side: two pixels are taken off the width, and one
  // is added to each coordinate. A client width of 585 pixels for 5.83 inches gives about 100
  // pixels to the inch, so a point at 1.5 inches lies near pixel 151.
  double scale = (client.right - 2) / shownWidth;
  auto screen = [&](double x, double y) {
    POINT p{1 + static_cast<LONG>(x * scale), 1 + static_cast<LONG>(y * scale)};
    ClientToScreen(view, &p);
    return p;
  };
  POINT from = screen(left, top), to = screen(right, bottom);
  // Uses the system's real pointer. The view must therefore lie uncovered on the screen at both
  // points, and nothing else may move the mouse meanwhile.
  SetCursorPos(from.x, from.y);
  Sleep(100);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  Sleep(100);
  // Moves in five steps, so the view receives movement while the button is held instead of a
  // single jump. Multiplying before dividing makes the fifth step land exactly on the end point.
  for (int i = 1; i <= 5; ++i) {
    SetCursorPos(from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5);
    Sleep(60);
  }
  // The release ends the marquee. Without it the button would stay pressed for the whole desktop.
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Sleep(300);
}

/// What the preview shows of its marquees: whether it is open and enabled, whether it offers
/// Delete (it holds a marquee), and the size its status bar gives for the current marquee.
struct PreviewState {
  // The defaults describe a preview that is not there, so a reading that finds no window is told
  // apart by shown alone.
  bool shown = false, enabled = false, holdsMarquee = false;
  std::string size;
};

PreviewState ReadPreview() {
  PreviewState state;
  HWND preview = FindShown("Preview");
  if (!preview) return state;
  state.shown = true;
  state.enabled = IsWindowEnabled(preview) != FALSE;
  // The Delete button is used as the sign for a marquee, because the marquee is drawn into the
  // view and is no window of its own.
  state.holdsMarquee = IsWindowEnabled(GetDlgItem(preview, IDC_PREVIEW_DELETE)) != FALSE;
  char text[128] = {};
  // Part 1 is the second field of the status bar. The text is kept as it stands, since the test
  // compares two readings with each other and not with fixed wording.
  SendDlgItemMessageA(preview, IDC_PREVIEW_STATUS, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
  state.size = text;
  return state;
}

// A setting saved while the preview holds a marquee stores it. Chosen again over the zoomed
// preview, it puts the marquee back in the full view; chosen after the preview was closed, it
// opens a blank preview that holds that marquee, current, where it was drawn, and Scan scans
// exactly that region of the glass. With the preview open, the working entry loads nothing, a
// setting without marquees takes them away, a turned one turns the preview, and one of another
// size asks first and closes the preview.
TEST_F(OfficeRun, ASettingSavedOverAPreviewBringsItsMarqueeBackAndScansIt) {
  LoadFeeder("flatbed", 0);
  TempFolder::WriteFile(scanner_ + "\\glass.bmp", QuarteredGlass());
  const std::string calls = scanner_ + "\\calls.log";
  SetEnvironmentVariableA("VK_SCANNER_LOG", calls.c_str());
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  // Four boxes are expected over the run. The question about another source or size comes twice
  // and is first cancelled, then accepted, which is the order in which the driver chooses "Wider".
  boxes.Expect("Close the preview", IDOK);
  boxes.Expect("File Save Settings", IDOK, ChooseBitmapFiles);
  boxes.Expect("another document source or size", IDCANCEL);
  boxes.Expect("another document source or size", IDOK);
  PreviewState drawn, refilled, reopened, afterCurrent, afterPlain, afterCancel;
  std::string framedFile, cancelledSetting, cancelledSize, widerSize, turnedRotation;
  std::vector<std::string> rotations;
  bool zoomed = false, backToFull = false, closed = false;
  RECT upright{}, turned{};
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    auto choose = [&](int id, const char* start) {
      ChoosePageItem(office, id, ItemStartingWith(PageItems(office, id), start));
    };
    // Settings without marquees: one of another size, two of the size previewed, one of them
    // turned.
    choose(IDC_OFFICE_RESOLUTION, "100");
    choose(IDC_OFFICE_SIZE, "B5");
    // Saved before a preview exists, so the setting has no marquee, and in a size that differs
    // from the preview's. Choosing it later must raise the question.
    SaveSettingAs(office, "Wider");
    choose(IDC_OFFICE_SIZE, "A5");
    SaveSettingAs(office, "Plain");
    rotations = PageItems(office, IDC_OFFICE_ROTATION);
    ChoosePageItem(office, IDC_OFFICE_ROTATION, 1);
    SaveSettingAs(office, "Turned");
    // Back to the unturned page before the preview is made, so that the later choice of "Turned"
    // visibly changes it.
    ChoosePageItem(office, IDC_OFFICE_ROTATION, 0);

    PostMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_PREVIEW, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_PREVIEW)));
    HWND preview = nullptr;
    if (!Await([&] { return (preview = FindShown("Preview")) != nullptr; })) return;
    Await([&] { return IsWindowEnabled(office) && IsWindowEnabled(preview); });
    Sleep(300);
    // The view shows the A5 page across its width.
    DragOnView(preview, 5.83, 1.5, 1.4, 2.6, 2.5);
    // The size in the status bar is kept as the reference. The marquee brought back by the setting
    // must give the same text both times it returns.
    drawn = ReadPreview();
    // Saved while the preview holds the marquee, which is what makes this setting store one. The
    // three settings before it were saved without a preview.
    SaveSettingAs(office, "Framed");
    framedFile = SettingFileNamed(registry_.AppDataFolder(), "Framed");
    // Chosen again over the zoomed view, the setting's marquees come back in the full view.
    HWND full = GetDlgItem(preview, IDC_PREVIEW_FULL);
    PostMessageA(GetDlgItem(preview, IDC_PREVIEW_ZOOM), BM_CLICK, 0, 0);
    // The button for the full view is visible while the preview is zoomed, so it tells the two
    // views apart. Both windows must be enabled too, because zooming can need another scan.
    zoomed = Await([&] {
      return IsWindowVisible(full) && IsWindowEnabled(preview) && IsWindowEnabled(office);
    });
    Sleep(300);
    // The working entry is chosen first: "Framed" is still selected from the save, and choosing it
    // again directly would be no change.
    ChooseItem(office, IDC_OFFICE_SETTING, 0);
    ChooseSetting(office, "Framed");
    // Can be read straight away, because ChooseSetting returns after the office window has dealt
    // with the choice.
    backToFull = !IsWindowVisible(full);
    refilled = ReadPreview();

    PostMessageA(preview, WM_CLOSE, 0, 0);
    if (!Await([&] { return FindShown("Preview") == nullptr; })) return;
    // Framed is still the current setting: the working entry comes in between.
    ChooseItem(office, IDC_OFFICE_SETTING, 0);
    ChooseSetting(office, "Framed");
    // Waits for a status text as well as for an enabled window, since the preview opens before the
    // marquee is in it.
    Await([&] { return ReadPreview().enabled && !ReadPreview().size.empty(); }, 5000);
    reopened = ReadPreview();
    if (reopened.shown) SaveScreenshot(FindShown("Preview"), "office-setting-marquee-reopened");
    PressScan(office);
    // Two of the four boxes have come by now, the one for closing the preview and the file-save
    // settings. The other two belong to the choices below, so Done cannot be used here.
    Await([&] { return boxes.Seen().size() >= 2 && !FilesIn(output_, "*.bmp").empty(); });
    Await([&] { return IsWindowEnabled(office) != FALSE; });
    Sleep(500);

    // The working entry loads nothing; a setting without marquees empties the preview.
    ChooseItem(office, IDC_OFFICE_SETTING, 0);
    afterCurrent = ReadPreview();
    ChooseSetting(office, "Plain");
    afterPlain = ReadPreview();
    // A turned setting turns the preview that it keeps.
    GetClientRect(GetDlgItem(FindShown("Preview"), IDC_PREVIEW_VIEW), &upright);
    ChooseSetting(office, "Turned");
    Sleep(300);
    GetClientRect(GetDlgItem(FindShown("Preview"), IDC_PREVIEW_VIEW), &turned);
    SaveScreenshot(FindShown("Preview"), "office-setting-turned");
    turnedRotation = SelectedText(office, IDC_OFFICE_ROTATION);
    // Another size asks first: Cancel keeps everything, OK closes the preview.
    ChooseSetting(office, "Wider");
    // After Cancel the preview must still be open, and the setting and size that were in use must
    // still be shown.
    afterCancel = ReadPreview();
    cancelledSetting = WindowText(GetDlgItem(office, IDC_OFFICE_SETTING));
    cancelledSize = SelectedText(office, IDC_OFFICE_SIZE);
    // The same choice a second time now meets the answer OK, which loads the setting and closes
    // the preview.
    ChooseSetting(office, "Wider");
    closed = Await([&] { return FindShown("Preview") == nullptr; }, 5000);
    widerSize = SelectedText(office, IDC_OFFICE_SIZE);
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  SetEnvironmentVariableA("VK_SCANNER_LOG", nullptr);
  EXPECT_TRUE(boxes.Done());

  // Saved with the preview open, the setting holds the marquee, marked selected, in hundredths
  // of an inch.
  ASSERT_FALSE(framedFile.empty());
  EXPECT_EQ(MarqueeValue(framedFile, "ActiveFlag"), 1);
  const int left = MarqueeValue(framedFile, "SizeScanOffsetWidth");
  const int top = MarqueeValue(framedFile, "SizeScanOffsetHeight");
  const int width = MarqueeValue(framedFile, "SizeScanAreaWidth");
  const int height = MarqueeValue(framedFile, "SizeScanAreaHeight");
  // The drag went from (1.5, 1.4) to (2.6, 2.5) inches, which gives 150 and 140 for the corner and
  // 110 for width and height. Five hundredths are allowed for the coarse steps of the screen
  // pixels.
  EXPECT_NEAR(left, 150, 5) << "where the pointer pressed";
  EXPECT_NEAR(top, 140, 5);
  EXPECT_NEAR(width, 110, 5);
  EXPECT_NEAR(height, 110, 5);

  EXPECT_TRUE(drawn.holdsMarquee);
  EXPECT_FALSE(drawn.size.empty());
  EXPECT_TRUE(zoomed);
  EXPECT_TRUE(backToFull);
  EXPECT_TRUE(refilled.holdsMarquee);
  EXPECT_EQ(refilled.size, drawn.size);
  // Chosen without a preview, the setting opens one, enabled, with its marquee current.
  EXPECT_TRUE(reopened.shown);
  EXPECT_TRUE(reopened.enabled);
  EXPECT_TRUE(reopened.holdsMarquee);
  EXPECT_EQ(reopened.size, drawn.size) << "the status bar gives the drawn marquee's size";

  // The scan asks for the stored area and shows the quarters where they lie within it.
  char area[96];
  // Builds the line from the stored numbers and not from the drag, so the log has to agree with
  // the file exactly. With 150, 140, 110 and 110 it contains
  // "1.500000,1.400000,2.600000,2.500000".
  std::snprintf(area, sizeof area, "\n76 3 %.6f,%.6f,%.6f,%.6f unit 0\n", left / 100.0, top / 100.0,
                (left + width) / 100.0, (top + height) / 100.0);
  std::string log = TempFolder::ReadFile(calls);
  log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
  EXPECT_NE(log.find(area), std::string::npos) << area;
  std::vector<std::string> saved = FilesIn(output_, "*.bmp");
  ASSERT_EQ(saved.size(), 1u);
  BitmapPicture page;
  ASSERT_TRUE(ReadBitmapBytes(TempFolder::ReadFile(output_ + saved[0]), &page));
  // At 100 dpi a hundredth of an inch is a pixel, so the stored width is the expected number of
  // pixels without a tolerance.
  EXPECT_EQ(page.width, width * kGlassDpi / 100);
  EXPECT_EQ(page.height, height * kGlassDpi / 100);
  // The quarters meet at (2, 2) inches of the glass.
  const int splitX = (200 - left) * kGlassDpi / 100, splitY = (200 - top) * kGlassDpi / 100;
  // The point where the colours meet must lie more than four pixels inside the page on all sides.
  // The samples below are taken up to three pixels from it and from the edges and would otherwise
  // fall into the wrong quarter. For a corner at (150, 140) the point is (50, 60).
  ASSERT_GT(splitX, 4);
  ASSERT_GT(splitY, 4);
  ASSERT_LT(splitX, page.width - 4);
  ASSERT_LT(splitY, page.height - 4);
  // Sixteen samples, near the edges and on both sides of the two dividing lines. A region shifted
  // by a few pixels would show another colour just beside a line, even if the size of the picture
  // were right.
  for (int y : {2, splitY - 3, splitY + 2, page.height - 3})
    for (int x : {2, splitX - 3, splitX + 2, page.width - 3})
      EXPECT_EQ(QuarterOf(page.At(x, y)), (x >= splitX ? 1 : 0) + (y >= splitY ? 2 : 0))
          << x << ", " << y << ": " << int(page.At(x, y)[0]) << " " << int(page.At(x, y)[1]) << " "
          << int(page.At(x, y)[2]);

  EXPECT_TRUE(afterCurrent.shown);
  EXPECT_TRUE(afterCurrent.holdsMarquee) << "the working entry loads nothing";
  EXPECT_TRUE(afterPlain.shown) << "the same size keeps the preview";
  EXPECT_FALSE(afterPlain.holdsMarquee);
  EXPECT_TRUE(afterCancel.shown);
  // The view of an upright A5 page is taller than wide and that of the turned page wider than
  // tall, so comparing the two sides is enough.
  EXPECT_GT(upright.bottom, upright.right);
  EXPECT_GT(turned.right, turned.bottom) << "the preview turned";
  ASSERT_GT(rotations.size(), 1u);
  EXPECT_EQ(turnedRotation, rotations[1]);
  // The name from before the cancelled choice, so Cancel must also have put the entry in the list
  // back.
  EXPECT_EQ(cancelledSetting, "Turned");
  EXPECT_EQ(cancelledSize.rfind("A5", 0), 0u) << cancelledSize;
  EXPECT_TRUE(closed) << "OK on another size closes the preview";
  EXPECT_EQ(widerSize.rfind("B5", 0), 0u) << widerSize;
}

}  // namespace

namespace {

/// The pictures of a PDF file of the PDF writer, in page order: each page is one image of 8-bit
/// RGB samples in a Deflate stream.
std::vector<BitmapPicture> PdfPictures(const std::string& pdf) {
  std::vector<BitmapPicture> pictures;
  // Follows the image objects in the order in which they stand in the file. An object that does
  // not have the expected form ends the function with an empty list, so the page count fails
  // instead of a wrong picture being compared.
  for (size_t at = pdf.find("/Subtype /Image"); at != std::string::npos;
       at = pdf.find("/Subtype /Image", at + 1)) {
    BitmapPicture picture;
    // Width and height have to follow directly after the subtype in this spelling. The 22 in the
    // comparison is the length of "/ColorSpace /DeviceRGB".
    if (std::sscanf(pdf.c_str() + at, "/Subtype /Image /Width %d /Height %d", &picture.width,
                    &picture.height) != 2 ||
        pdf.compare(pdf.find("/ColorSpace", at), 22, "/ColorSpace /DeviceRGB") != 0)
      return {};
    size_t data = pdf.find("stream\n", at);
    if (data == std::string::npos) return {};
    // The samples begin after the seven characters of "stream" and its line break.
    data += 7;
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    z_stream zip{};
    if (inflateInit(&zip) != Z_OK) return {};
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + data));
    // The length of the packed data is not read from the file. Everything up to the end of the
    // file is offered, and inflate stops where the stream itself ends.
    zip.avail_in = static_cast<uInt>(pdf.size() - data);
    zip.next_out = picture.rgb.data();
    // The room is exactly width x height x 3 bytes. If the data held more samples than that,
    // inflate could not reach the end of the stream and the check below would refuse it.
    zip.avail_out = static_cast<uInt>(picture.rgb.size());
    int result = inflate(&zip, Z_FINISH);
    // Called before the result is looked at, so the memory of zlib is released on the failing path
    // as well.
    inflateEnd(&zip);
    if (result != Z_STREAM_END) return {};
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

/// The number of the sheet whose colour a page shows at the middle of the sheet's lower half, or
/// 0 when it shows none of the first `sheets`.
int SheetColourOnPage(const BitmapPicture& page, int sheets) {
  // The probe is pixel (150, 300), so a page has to be larger than that on both sides. A smaller
  // one gives 0 instead of a read outside the picture.
  if (page.width <= kSheetWidth / 2 || page.height <= kSheetHeight * 3 / 4) return 0;
  const uint8_t* ground = page.At(kSheetWidth / 2, kSheetHeight * 3 / 4);
  // With up to twelve sheets the tolerance is 12 and not the 24 of SheetOnPage. Sheets 1 and 7
  // differ by just 16 in red, but by 44 in green, so no pixel matches two of the twelve.
  for (int number = 1; number <= sheets; ++number)
    if (Near(ground, SheetColour(number), 12)) return number;
  return 0;
}

/// Sets the PDF writer's own options dialog to a new file every `pages` pages and closes it with
/// OK; false when the dialog did not come.
bool SplitPdfEvery(int pages) {
  // Used from within the callback for the file-save settings, whose options button has been
  // pressed just before. The dialog belongs to the PDF writer, hence its own control numbers.
  constexpr int kSplitChoice = 103, kPagesValue = 100;  // the PDF writer's controls
  HWND options = nullptr;
  if (!Await([&] { return (options = FindShown("PDF Options")) != nullptr; }, 10000)) return false;
  // Sent, so the choice for splitting is made before the number of pages is entered.
  SendMessageA(GetDlgItem(options, kSplitChoice), BM_CLICK, 0, 0);
  SetDlgItemInt(options, kPagesValue, static_cast<UINT>(pages), FALSE);
  PostMessageA(GetDlgItem(options, IDOK), BM_CLICK, 0, 0);
  // False is returned too if the dialog refuses to close, so the caller knows that the options
  // were taken over when it gets true.
  return Await([&] { return !IsWindow(options); }, 10000);
}

/// Chooses an A5 page at 100 dpi, on which each sheet lies at its own size in the page's corner.
void ChooseA5At100Dpi(HWND office) {
  ChoosePageItem(office, IDC_OFFICE_SIZE,
                 ItemStartingWith(PageItems(office, IDC_OFFICE_SIZE), "A5"));
  // 100 dpi is the resolution of the sheets, which is what SheetColourOnPage takes for granted: it
  // has no scale.
  ChoosePageItem(office, IDC_OFFICE_RESOLUTION,
                 ItemStartingWith(PageItems(office, IDC_OFFICE_RESOLUTION), "100"));
}

/// Scans the feeder's stack, waits until the answered boxes are done and the window is enabled
/// again, then closes the office window.
void ScanStackAndClose(HWND office, const BoxAnswerer& boxes) {
  PressScan(office);
  Await([&] { return boxes.Done(); });
  // The file-save settings are answered before the scan begins. The pause gives the window time to
  // be disabled; without it the next wait could find it still enabled and close it before the
  // stack has run.
  Sleep(1000);
  Await([&] { return IsWindowEnabled(office) != FALSE; }, 60000);
  Sleep(500);
  PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
  Await([&] { return !IsWindow(office); });
}

// Three runs: the first sets the PDF writer to a new file every five pages, the second scans
// twelve sheets with it, and the third scans them again on a named setting. Twelve sheets make
// files of 5, 5 and 2 pages, numbered on from the stored counter.
TEST_F(OfficeRun, AStoredPdfSplitCutsAFeederStackIntoNumberedFilesAndTheCounterCountsThem) {
  constexpr int kSheets = 12, kPagesPerFile = 5;
  const std::string fileSave = std::string(kFeederOnlyKey) + "\\File Save";
  // The first run chooses PDF with a new file every five pages, written as the pages come
  // without the add-page question, and ends.
  LoadFeeder("feeder-only", 0);
  bool splitChosen = false;
  std::string summaryChosen;
  {
    BoxAnswerer boxes;
    boxes.LeaveOpen(kOfficeTitle);
    boxes.Expect("File Save Settings", IDOK, [&](HWND sheet) {
      ChooseFormat(sheet, "PDF");
      // The option is clicked only when it is ticked, because a click toggles it and would
      // otherwise switch it on.
      HWND addPage = FindControl(sheet, IDC_SAVE_ADD_PAGE);
      if (addPage && SendMessageA(addPage, BM_GETCHECK, 0, 0) == BST_CHECKED)
        SendMessageA(addPage, BM_CLICK, 0, 0);
      HWND optionsButton = FindControl(sheet, IDC_SAVE_OPTIONS);
      // Posted, since the button opens the options dialog modally and SplitPdfEvery has to work on
      // it from here.
      if (optionsButton) PostMessageA(optionsButton, BM_CLICK, 0, 0);
      splitChosen = SplitPdfEvery(kPagesPerFile);
      Sleep(300);
      summaryChosen = WindowText(FindControl(sheet, IDC_SAVE_SUMMARY));
    });
    Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
      HWND office = nullptr;
      if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
      PostMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_FILE_SAVE, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_FILE_SAVE)));
      Await([&] { return boxes.Done(); });
      Sleep(300);
      PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      Await([&] { return !IsWindow(office); });
    });
    EXPECT_TRUE(boxes.Done());
  }
  ASSERT_TRUE(splitChosen);
  EXPECT_EQ(summaryChosen, "A new file every 5 pages");
  // The number that the first file must carry. It is read from the registry after the first run,
  // so the test does not depend on where the counter starts.
  DWORD startBefore = 0;
  ASSERT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, fileSave, "Start No", &startBefore));

  // The next start scans the stack on the current settings.
  LoadFeeder("feeder-only", kSheets);
  std::string summaryShown;
  {
    BoxAnswerer boxes;
    boxes.LeaveOpen(kOfficeTitle);
    boxes.Expect("File Save Settings", IDOK, [&](HWND sheet) {
      summaryShown = WindowText(FindControl(sheet, IDC_SAVE_SUMMARY));
      SaveScreenshot(sheet, "office-file-save-pdf-split");
    });
    Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
      HWND office = nullptr;
      if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
      ChooseA5At100Dpi(office);
      ScanStackAndClose(office, boxes);
    });
  }
  EXPECT_EQ(summaryShown, "A new file every 5 pages");
  std::vector<std::string> pdfs = FilesIn(output_, "*.pdf");
  // The names of everything in the folder, each followed by a space. It explains a wrong count,
  // and further down it is compared with the three PDF names to show that no temporary file was
  // left.
  std::string listing;
  for (const std::string& name : FilesIn(output_, "*.*"))
    if (name != "." && name != "..") listing += name + " ";
  ASSERT_EQ(pdfs.size(), 3u) << listing;
  int sheet = 0;
  const size_t pagesOf[] = {5, 5, 2};
  for (size_t f = 0; f < pdfs.size(); ++f) {
    char number[16];
    // The counter has four digits, so with a start of 1 the three names end in 0001.pdf, 0002.pdf
    // and 0003.pdf.
    std::snprintf(number, sizeof number, "%04lu.pdf", static_cast<unsigned long>(startBefore + f));
    EXPECT_NE(pdfs[f].find(number), std::string::npos) << pdfs[f];
    std::vector<BitmapPicture> pages = PdfPictures(TempFolder::ReadFile(output_ + pdfs[f]));
    EXPECT_EQ(pages.size(), pagesOf[f]) << pdfs[f];
    // The number of the sheet runs on across the files: the first page of the second file must be
    // sheet 6 and the last page of the third sheet 12. A page that is lost, doubled or put in the
    // wrong file breaks the row.
    for (const BitmapPicture& page : pages) EXPECT_EQ(SheetColourOnPage(page, kSheets), ++sheet);
  }
  EXPECT_EQ(sheet, kSheets);
  // One advance for each file written: the next scan starts after the last file.
  DWORD startAfter = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, fileSave, "Start No", &startAfter));
  // One step for each file and not for each page: after 12 pages in three files the number has
  // grown by 3.
  EXPECT_EQ(startAfter, startBefore + 3);
  EXPECT_EQ(listing, pdfs[0] + " " + pdfs[1] + " " + pdfs[2] + " ") << "nothing else is left";

  // On a named setting the record is the setting's: the same stack is split the same way under
  // the numbers that follow, and the stored number stays.
  std::string setting;
  {
    BoxAnswerer boxes;
    boxes.LeaveOpen(kOfficeTitle);
    boxes.Expect("File Save Settings", IDOK);
    Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
      HWND office = nullptr;
      if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
      // Giving the settings a name moves the output record into the named setting, which from then
      // on counts for itself.
      SetDlgItemTextA(office, IDC_OFFICE_SETTING, "Split stacks");
      SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SETTING, CBN_EDITUPDATE),
                   reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_SETTING)));
      SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SAVE, BN_CLICKED), 0);
      setting = WindowText(GetDlgItem(office, IDC_OFFICE_SETTING));
      ScanStackAndClose(office, boxes);
    });
  }
  EXPECT_EQ(setting, "Split stacks");
  pdfs = FilesIn(output_, "*.pdf");
  ASSERT_EQ(pdfs.size(), 6u);
  // The first three files are those of the run before. The new ones continue the numbers, and
  // their page counts are compared from the start of the list again with f - 3.
  for (size_t f = 3; f < pdfs.size(); ++f) {
    char number[16];
    std::snprintf(number, sizeof number, "%04lu.pdf", static_cast<unsigned long>(startBefore + f));
    EXPECT_NE(pdfs[f].find(number), std::string::npos) << pdfs[f];
    EXPECT_EQ(PdfPictures(TempFolder::ReadFile(output_ + pdfs[f])).size(), pagesOf[f - 3]);
  }
  DWORD startKept = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, fileSave, "Start No", &startKept));
  // The scan on the named setting must not touch the number in the registry, although its files
  // have higher numbers.
  EXPECT_EQ(startKept, startAfter);
}

}  // namespace
// A named setting whose values cannot be used says what is wrong with it, and the setting in use
// stays chosen; a name that a preset size does not need is no reason to refuse the setting.
TEST_F(OfficeRun, ANamedSettingThatCannotBeUsedSaysWhyAndTheSettingInUseStaysChosen) {
  // Three setting files are written by hand before the start: one with a source that is not
  // offered, one with a custom size whose name is too long, and one with the same long name on a
  // preset size. The first two must be refused with different messages, the third accepted.
  LoadFeeder("feeder-only", 1);
  // Expects text that already has CR LF line ends, unlike SettingFile, which adds the CR itself.
  auto utf16 = [](const std::string& text) {
    std::string bytes("\xFF\xFE", 2);
    for (char c : text) bytes.append({c, '\0'});
    return bytes;
  };
  auto setting = [](const std::string& name, const std::string& scan) {
    return "[Header]\r\nType=\"VKUSF\"\r\nVersion=220\r\nName=\"" + name +
           "\"\r\nUnit=1\r\n[ScanSettings]\r\n" + scan +
           "PageLayout=0\r\nImageType=3\r\nResolution=300\r\nThreshold=110\r\n";
  };
  std::string folder = registry_.AppDataFolder();
  // The path grows by one level with each pass and the folder is created at once, so every level
  // has its parent when its turn comes.
  for (const char* level : {"\\ORVEX", "\\VKCNDV", "\\VK0104"})
    TempFolder::MakeFolder(folder += level);
  folder += "\\";
  TempFolder::WriteFile(folder + "0001.ssf",
                        utf16(setting("Odd source", "DocumentSource=99\r\nSizePresetIndex=0\r\n")));
  TempFolder::WriteFile(
      folder + "0002.ssf",
      utf16(setting("Long size name", "DocumentSource=1\r\nSizePresetIndex=-1\r\nSizeName=\"" +
                                          std::string(400, 'x') +
                                          "\"\r\nSizePageWidth=850\r\nSizePageHeight=1100\r\n")));
  // A preset size is known by its number: a name too long to read is not needed and does not
  // stand in the way of the setting.
  TempFolder::WriteFile(folder + "0003.ssf",
                        utf16(setting("Long preset name",
                                      "DocumentSource=9\r\nSizePresetIndex=3\r\n"
                                      "SizeName=\"" +
                                          std::string(400, 'x') + "\"\r\n") +
                              "[ScanSettings_Dual]\r\nImageType=3\r\nResolution=300\r\n"));
  BoxAnswerer boxes;
  // Any other box is answered, so that one that should not come cannot hang the run.
  boxes.LeaveOpen(kOfficeTitle);
  boxes.AnswerOthersWith(IDOK);
  boxes.Expect("document source or size is not offered", IDOK,
               [](HWND box) { SaveScreenshot(box, "office-setting-misfit"); });
  boxes.Expect("value that is too long", IDOK,
               [](HWND box) { SaveScreenshot(box, "office-setting-value"); });
  std::vector<std::string> items, chosen;
  Run("-path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    // The list is filled after the window appears. More than one entry shows that the settings
    // have been read.
    Await([&] { return ComboItems(office, IDC_OFFICE_SETTING).size() > 1; }, 5000);
    items = ComboItems(office, IDC_OFFICE_SETTING);
    for (const char* name : {"Odd source", "Long size name", "Long preset name"}) {
      ChooseItem(office, IDC_OFFICE_SETTING, ItemStartingWith(items, name));
      Sleep(500);
      // Noted after each choice: a refused setting must leave "Current settings" in the list, and
      // the accepted one must show its own name.
      chosen.push_back(WindowText(GetDlgItem(office, IDC_OFFICE_SETTING)));
    }
    Await([&] { return boxes.Done(); });
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  ASSERT_NE(ItemStartingWith(items, "Odd source"), -1);
  EXPECT_TRUE(boxes.Done());
  std::string seen;
  for (const std::string& text : boxes.Seen()) seen += text + "\n";
  // Exactly two boxes. A third would mean that the long name on the preset size was complained
  // about as well.
  EXPECT_EQ(boxes.Seen().size(), 2u) << seen;
  EXPECT_EQ(chosen,
            (std::vector<std::string>{"Current settings", "Current settings", "Long preset name"}));
}

namespace {

// The output settings changed over a named setting are the user's newest choice: the next start
// keeps them, rather than picking the named setting again with its older output.
TEST_F(OfficeRun, AnOutputChangedOverANamedSettingOutlivesARestart) {
  // Saves and chooses a named setting, then changes the file format through the file-save
  // settings. The list must go back to "Current settings", and after a restart both that entry and
  // the new format must still be there.
  LoadFeeder("feeder-only", 1);
  BoxAnswerer boxes;
  boxes.IgnoreOthers();
  std::string formatBefore, settingAfter;
  boxes.Expect("File Save Settings", IDOK, [&](HWND box) {
    // Read before the change, to show that the format was PDF until then and that choosing bitmap
    // files really changes something.
    formatBefore = SelectedText(box, IDC_SAVE_FORMAT);
    ChooseBitmapFiles(box);
  });
  const std::string path = "-path \"" + output_.substr(0, output_.size() - 1) + "\"";
  Run(path, [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    Sleep(300);
    SetDlgItemTextA(office, IDC_OFFICE_SETTING, "Letters");
    SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SETTING, CBN_EDITUPDATE),
                 reinterpret_cast<LPARAM>(GetDlgItem(office, IDC_OFFICE_SETTING)));
    SendMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SAVE, BN_CLICKED), 0);
    ChooseItem(office, IDC_OFFICE_SETTING,
               ItemStartingWith(ComboItems(office, IDC_OFFICE_SETTING), "Letters"));
    PostMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_FILE_SAVE, BN_CLICKED), 0);
    Await([&] { return boxes.Done(); });
    Sleep(300);
    // The pause before it gives the office window time to take over the changed output once the
    // dialog has been answered.
    settingAfter = WindowText(GetDlgItem(office, IDC_OFFICE_SETTING));
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  EXPECT_EQ(formatBefore.rfind("PDF", 0), 0u) << formatBefore;
  EXPECT_EQ(settingAfter, "Current settings");
  std::string restarted, formatAfter;
  // Cancel this time: the second run opens the dialog just to read the format and must not store
  // anything by it.
  boxes.Expect("File Save Settings", IDCANCEL,
               [&](HWND box) { formatAfter = SelectedText(box, IDC_SAVE_FORMAT); });
  Run(path, [&] {
    HWND office = nullptr;
    if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
    Sleep(300);
    restarted = WindowText(GetDlgItem(office, IDC_OFFICE_SETTING));
    PostMessageA(office, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_FILE_SAVE, BN_CLICKED), 0);
    Await([&] { return boxes.Done(); });
    Sleep(300);
    PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
    Await([&] { return !IsWindow(office); });
  });
  EXPECT_EQ(restarted, "Current settings");
  EXPECT_EQ(formatAfter.rfind("BITMAP", 0), 0u) << formatAfter;
}

}  // namespace

// Puts a damaged file in the place of the current setting, first one that is no setting file and
// then one without a document source. The program must start on the model's defaults without a
// complaint and store usable values when it closes.
TEST_F(OfficeRun, ADamagedCurrentSettingOpensOnTheModelDefaultsAndIsNotStoredAsZero) {
  struct Case {
    const char* what;
    std::string content;
  };
  const Case cases[] = {
      {"no setting file at all", "garbage that is no setting file"},
      {"no document source",
       "[Header]\r\nType=\"VKUSF\"\r\nVersion=220\r\nName=\"Current Setting\"\r\nUnit=1\r\n"
       "[ScanSettings]\r\nImageType=1\r\nResolution=300\r\n"},
  };
  LoadFeeder("feeder-only", 1);
  std::string folder = registry_.AppDataFolder();
  for (const char* level : {"\\ORVEX", "\\VKCNDV", "\\VK0104"})
    TempFolder::MakeFolder(folder += level);
  const std::string current = folder + "\\0000.ssf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, because closing the program replaces the file with the values
    // then in use.
    TempFolder::WriteFile(current, c.content);
    BoxAnswerer boxes;
    boxes.LeaveOpen(kOfficeTitle);
    boxes.IgnoreOthers();
    std::string type, resolution;
    Run("", [&] {
      HWND office = nullptr;
      if (!Await([&] { return (office = FindShown(kOfficeTitle)) != nullptr; })) return;
      Sleep(800);
      // The texts are read from the window itself, so they are what the user sees on the first
      // page after the start.
      type = WindowText(FindControl(office, IDC_OFFICE_IMAGE_TYPE));
      resolution = WindowText(FindControl(office, IDC_OFFICE_RESOLUTION));
      SaveScreenshot(office, "office-damaged-current-setting");
      PostMessageA(office, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      Await([&] { return !IsWindow(office); });
    });
    // The shipped model default: colour at 300 dpi, from the feeder this scanner has.
    EXPECT_EQ(type, "Colour");
    EXPECT_EQ(resolution, "300");
    // Boxes are passed over in this test and do not stop the run, so their texts are searched
    // afterwards for a complaint about the file.
    for (const std::string& seen : boxes.Seen())
      EXPECT_EQ(seen.find("could not be read"), std::string::npos) << seen;
    std::string stored;
    // Dropping zero bytes and carriage returns turns the stored UTF-16 text into plain lines, so
    // the searches below can use ordinary strings.
    for (char ch : TempFolder::ReadFile(current))
      if (ch != '\0' && ch != '\r') stored += ch;
    // The source must be the first entry under the section's head with the value of the feeder.
    // This is the very value that the second damaged file lacks, so it has to come from the
    // defaults.
    EXPECT_NE(stored.find("[ScanSettings]\nDocumentSource=9\n"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("Resolution=0\n"), std::string::npos) << stored;
    for (const std::string& left : leftovers_) ADD_FAILURE() << left;
    leftovers_.clear();
  }
}
