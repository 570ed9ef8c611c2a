// The product walked through as a new user meets it: a mode on each model of the shipped virtual
// scanner, stand-alone and under the sample host, from its first window through a preview and a
// scan to a saved picture, then a switch of mode and a restart. Every window met on the way is
// photographed into the test output.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "end_to_end/dist.h"
#include "records/codes.h"
#include "samplehost.h"
#include "scan_drive.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "vkres/alert_ids.h"

namespace {

constexpr int kPreview = 1025;
constexpr int kScan = 1031;  // full-auto mode's Start has the same id
constexpr int kClose = 1004;
constexpr int kModeList = 1121;
constexpr int kSaveAnswer = 1077;  // the multi-page prompt's Save
constexpr int kMessageText = 0xFFFF;
constexpr int kResolution = 1117;  // professional mode's resolution box
constexpr DWORD kLongMs = 240000;

struct Round {
  const char* model;
  uint16_t modelId;
  ModeCode mode;
  bool hosted;
  ModeCode next;  // the mode switched to, and the one a restart has to open in
};

/// Each mode's short name, the caption of its window and its entry in the mode list.
struct ModeNames {
  ModeCode mode;
  const char* name;
  const char* title;
  const char* item;
};

constexpr ModeNames kModes[] = {
    {kModeHome, "home", "ORVEX Scan - Home Mode", "Home mode"},
    {kModeOffice, "office", "ORVEX Scan - Office Mode", "Office mode"},
    {kModeProfessional, "professional", "ORVEX Scan - Professional Mode", "Professional mode"},
    {kModeFullAuto, "fullauto", "ORVEX Scan", "Full auto mode"},
};

const ModeNames& NamesOf(ModeCode mode) {
  for (const ModeNames& names : kModes)
    if (names.mode == mode) return names;
  return kModes[3];
}

const char* ModeName(ModeCode mode) { return NamesOf(mode).name; }
std::string ModeTitle(ModeCode mode) { return NamesOf(mode).title; }
std::string ModeItem(ModeCode mode) { return NamesOf(mode).item; }

std::string TextOf(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

/// Whether the edit field of a combo box shows text on the screen as it stands, without being
/// asked to paint again; a field that another window covers is taken at its word.
bool ShowsText(HWND combo) {
  HWND edit = combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
  RECT rect{};
  if (!edit || !GetWindowRect(edit, &rect)) return false;
  POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  if (WindowFromPoint(middle) != edit) return true;
  HDC screen = GetDC(nullptr);
  int dark = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      COLORREF pixel = GetPixel(screen, x, y);
      if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 200) ++dark;
    }
  }
  ReleaseDC(nullptr, screen);
  return dark > 10;
}

void ClickInside(HWND window, int id) {
  HWND button = Program::ShownInside(window, id);
  if (!button) return;
  PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

void CopyFolder(const std::string& from, const std::string& to) {
  TempFolder::MakeFolder(to);
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((from + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      CopyFolder(from + "\\" + name, to + "\\" + name);
    else
      CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

/// The number of prints stacked in a feeder folder.
size_t PrintsIn(const std::string& folder) {
  size_t count = 0;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do count += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
  while (FindNextFileA(search, &found));
  FindClose(search);
  return count;
}

/// Hosted, the scanner hands each image to the host itself; the virtual scanner writes them into
/// the given folder instead of its own.
void HandImagesTo(const std::string& scanner, const std::string& folder) {
  std::string ini = TempFolder::ReadFile(scanner + "\\scanner.ini");
  size_t section = ini.find("[scanner]");
  ASSERT_NE(section, std::string::npos);
  ini.insert(ini.find('\n', section) + 1,
             "host_output=" + folder.substr(0, folder.size() - 1) + "\n");
  TempFolder::WriteFile(scanner + "\\scanner.ini", ini);
}

/// Removes the setting files that earlier runs on the model left in the user's folder: a new user
/// has none, and a damaged one left by another program would be reported at the start.
void ClearSettingFiles(uint16_t modelId) {
  char appData[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, FALSE)) return;
  char model[16];
  wsprintfA(model, "VK%04X", modelId);
  std::string folder = std::string(appData) + "\\ORVEX\\VKCNDV\\" + model + "\\";
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*.ssf").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do DeleteFileA((folder + found.cFileName).c_str());
  while (FindNextFileA(search, &found));
  FindClose(search);
}

/// One walk: the program (or host), what it showed and what went wrong on the way.
class Walk {
 public:
  Walk(const Round& round, const std::string& scanner, std::string output)
      : round_(round),
        program_(round.hosted ? std::make_unique<Program>()
                              : std::make_unique<Program>(DistFolder(), scanner)),
        scanner_(scanner),
        output_(std::move(output)) {}

  /// Runs the driver against the program: stand-alone in a process of its own, hosted in this
  /// one, with the sample host's loop on this thread.
  void Run(const std::string& arguments, const std::function<void()>& driver) {
    if (!round_.hosted) {
      ASSERT_TRUE(program_->Start(arguments));
      driver();
      return;
    }
    char model[64];
    wsprintfA(model, "Software\\ORVEX\\ORVEX Scan\\VK%04X", round_.modelId);
    SetEnvironmentVariableA("VK_SCANNER", scanner_.c_str());
    // A driver that gives up ends the host's loop, which would otherwise wait for its Close.
    DWORD host = GetCurrentThreadId();
    std::atomic<bool> hostDone{false};
    std::thread thread([&] {
      driver();
      for (; !hostDone; Sleep(1000)) PostThreadMessageA(host, WM_QUIT, 0, 0);
    });
    EXPECT_EQ(SampleHostRun((DistFolder() + "VKUI.dll").c_str(), model, 400000, &report_), 0);
    hostDone = true;
    thread.join();
    for (MSG message; PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);) {
    }
    SetEnvironmentVariableA("VK_SCANNER", nullptr);
    EXPECT_TRUE(report_.opened);
    EXPECT_TRUE(report_.closed);
  }

  /// What the scan delivered so far: files stand-alone; hosted, the images the scanner handed to
  /// the host, which the virtual scanner writes into the same folder.
  size_t Results() const { return BitmapsIn(output_).size(); }

  /// The window of the mode, once it is up and takes input; null when it never came.
  HWND WaitForMode(ModeCode mode) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000; Sleep(200)) {
      for (HWND window : program_->Windows()) {
        if (GetDlgItem(window, kMessageText)) AnswerBox(window);
        if (TextOf(window) == ModeTitle(mode) && GetDlgItem(window, kClose)) {
          Sleep(800);  // the first paint and the notes of the start
          Photograph(window, "open");
          return window;
        }
      }
    }
    Photograph(GetDesktopWindow(), "no-window");
    return nullptr;
  }

  /// Preview (where the mode has one), then Scan or Start, answering what comes, until files
  /// stop arriving in the output folder.
  std::string PreviewAndScan(HWND mode) {
    if (round_.mode != kModeFullAuto) {
      HWND scan = GetDlgItem(mode, kScan);
      // A photo feeder's home mode has no Preview to press: its Scan previews each print.
      if (IsWindowEnabled(GetDlgItem(mode, kPreview))) Program::Click(mode, kPreview);
      if (!Until([&] { return IsWindowEnabled(scan) && IsWindowEnabled(mode); })) {
        Photograph(GetDesktopWindow(), "stuck");
        return "the preview did not end;" + program_->Describe();
      }
      Sleep(500);
      if (round_.mode == kModeProfessional && !ShowsText(Program::ShownInside(mode, kResolution))) {
        Photograph(GetDesktopWindow(), "blank-resolution");
        return "the resolution box is blank after the preview";
      }
      Photograph(mode, "previewed");
      Photograph(GetDesktopWindow(), "previewed-screen");  // the mode and its preview together
    }
    ClickInside(mode, kScan);
    size_t files = 0;
    int quiet = 0;
    for (DWORD start = GetTickCount(); GetTickCount() - start < kLongMs; Sleep(200)) {
      bool asked = AnswerOthers(mode);
      size_t now = Results();
      // Full-auto mode is back at its first step, with Start, once its last photo is saved.
      bool idle = IsWindowEnabled(mode) &&
                  (round_.mode != kModeFullAuto || Program::ShownInside(mode, kScan));
      quiet = (!asked && now > 0 && now == files && idle) ? quiet + 1 : 0;
      files = now;
      // Full-auto mode closes the user interface once its last area is saved (stand-alone, the
      // program ends).
      if (round_.mode == kModeFullAuto && !IsWindow(mode) &&
          (round_.hosted || program_->WaitForExit(std::chrono::milliseconds(0)))) {
        ended_ = true;
        return now > 0 ? std::string() : "the program ended without a file";
      }
      // Professional mode previews the next print once one is scanned: the user scans it too.
      if (quiet >= 15 && round_.mode == kModeProfessional && now < FeederPrints() &&
          IsWindowEnabled(GetDlgItem(mode, kScan))) {
        ClickInside(mode, kScan);
        quiet = 0;
        continue;
      }
      if (quiet >= 15) {
        Photograph(mode, "scanned");
        return {};
      }
    }
    Photograph(GetDesktopWindow(), "stuck");
    return "no file was saved;" + program_->Describe();
  }

  /// Picks the mode from the mode list, as a user does, and waits for its window.
  HWND SwitchTo(HWND mode, ModeCode next) {
    int item = -1;
    auto count = static_cast<int>(SendDlgItemMessageA(mode, kModeList, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // The list is a window of another process: its text comes back marshalled as Unicode.
      wchar_t wide[128] = {};
      SendDlgItemMessageW(mode, kModeList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide));
      char text[128] = {};
      WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
      if (ModeItem(next) == text) item = i;
      listed_ += std::string(" [") + text + "]";
    }
    if (item < 0) return nullptr;
    // With the mouse, as a user does: open the list, click the entry.
    HWND list = GetDlgItem(mode, kModeList);
    RECT box{};
    GetWindowRect(list, &box);
    auto height = static_cast<int>(SendMessageA(list, CB_GETITEMHEIGHT, 0, 0));
    SetForegroundWindow(mode);
    Sleep(300);
    Program::ClickAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    Sleep(600);
    Program::ClickAt(box.left + 30, box.bottom + 2 + item * height + height / 2);
    Sleep(600);
    return WaitForMode(next);
  }

  bool Close(HWND mode) {
    Program::Click(mode, kClose);
    for (DWORD start = GetTickCount(); GetTickCount() - start < 30000;) {
      if (round_.hosted ? !IsWindow(mode) : program_->WaitForExit(std::chrono::milliseconds(200)))
        return true;
      Sleep(200);
      for (HWND window : program_->Windows())
        if (GetDlgItem(window, kMessageText)) AnswerBox(window);
    }
    return false;
  }

  /// The prints that a photo feeder holds; other models scan what one press gives.
  size_t FeederPrints() const {
    return round_.model == std::string("photo-feeder") ? PrintsIn(scanner_ + "\\feeder\\") : 0;
  }

  Program& program() { return *program_; }
  /// Whether the program ended by itself after the scan.
  bool Ended() const { return ended_; }
  /// The entries of the mode list, as the last switch read them.
  const std::string& listed() const { return listed_; }
  /// The texts of the message boxes that were shown.
  const std::vector<std::string>& boxes() const { return boxes_; }
  void SetStage(const std::string& stage) { stage_ = stage; }

 private:
  template <typename Condition>
  bool Until(Condition condition) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < kLongMs; Sleep(200)) {
      AnswerOthers(nullptr);
      if (condition()) return true;
    }
    return false;
  }

  /// Answers the boxes and confirms the dialogs in front of the mode window; true when one was.
  bool AnswerOthers(HWND mode) {
    bool asked = false;
    for (HWND window : program_->Windows()) {
      if (window == mode || GetDlgItem(window, kClose) || !IsWindowEnabled(window)) continue;
      if (GetDlgItem(window, kMessageText)) {
        AnswerBox(window);
        asked = true;
      } else if (GetDlgItem(window, IDC_ALERT_TEXT) && !GetDlgItem(window, IDOK)) {
        // The detection alert, which has only Help and Close: it reports, nothing goes on.
        AnswerAlert(window);
        asked = true;
      } else if (GetDlgItem(window, kSaveAnswer)) {
        Photograph(window, "prompt");
        Program::Click(window, kSaveAnswer);
        asked = true;
      } else if (GetDlgItem(window, IDOK)) {
        Photograph(window, TextOf(window));
        Program::Click(window, IDOK);
        asked = true;
      }
      if (asked) Sleep(500);
    }
    return asked;
  }

  void AnswerBox(HWND box) {
    std::string text = TextOf(GetDlgItem(box, kMessageText));
    if (answered_.insert(box).second) {
      boxes_.push_back(stage_ + ": " + text);
      Photograph(box, "box");
    }
    Program::Click(box, GetDlgItem(box, IDOK) ? IDOK : (GetDlgItem(box, IDYES) ? IDYES : IDCANCEL));
  }

  void AnswerAlert(HWND alert) {
    if (answered_.insert(alert).second) {
      boxes_.push_back(stage_ + ": " + TextOf(GetDlgItem(alert, IDC_ALERT_TEXT)));
      Photograph(alert, "alert");
    }
    Program::Click(alert, IDCANCEL);
  }

  void Photograph(HWND window, const std::string& what) {
    std::string name = std::string("walk-") + ModeName(round_.mode) + "-" + round_.model +
                       (round_.hosted ? "-hosted-" : "-") + stage_ + "-" + what;
    for (char& c : name)
      if (!isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    Sleep(300);
    SaveScreenshot(window, name);
  }

  Round round_;
  std::unique_ptr<Program> program_;
  std::string scanner_;
  std::string output_;
  SampleHostReport report_{};
  std::string stage_ = "first";
  std::vector<std::string> boxes_;
  std::set<HWND> answered_;
  std::string listed_;
  bool ended_ = false;
};

class WalkTest : public ::testing::TestWithParam<Round> {};

TEST_P(WalkTest, OpensPreviewsScansSwitchesModeAndRestartsInIt) {
  const Round& round = GetParam();
  TempFolder temp;
  std::string scanner = temp / "scanner";
  std::string output = temp / "out\\";
  TempFolder::MakeFolder(output);
  CopyFolder(DistFolder() + "scanners\\" + round.model, scanner);
  // Home mode previews a photo on the glass, which the feeder model's sample leaves empty (its
  // detection then rightly reports that it found nothing).
  if (round.mode == kModeHome && round.model == std::string("feeder")) {
    CopyFileA((DistFolder() + "scanners\\flatbed\\glass.png").c_str(),
              (scanner + "\\glass.png").c_str(), FALSE);
  }
  if (round.hosted) HandImagesTo(scanner, output);
  ClearProductKeys();
  ClearSettingFiles(round.modelId);
  PrepareDrivenRun(round.mode, round.modelId);
  struct Cleanup {
    ~Cleanup() { ClearProductKeys(); }
  } cleanup;
  std::string arguments = "-path \"" + output.substr(0, output.size() - 1) + "\" -F 1";

  bool ended = false;
  {
    Walk walk(round, scanner, output);
    walk.Run(arguments, [&] {
      HWND mode = walk.WaitForMode(round.mode);
      ASSERT_NE(mode, nullptr) << walk.program().Describe();
      walk.SetStage("scan");
      EXPECT_EQ(walk.PreviewAndScan(mode), "");
      if (walk.Ended()) return;
      walk.SetStage("switch");
      HWND next = walk.SwitchTo(mode, round.next);
      EXPECT_NE(next, nullptr) << "no " << ModeName(round.next) << " window from the list"
                               << walk.listed() << ";" << walk.program().Describe();
      EXPECT_TRUE(walk.Close(next ? next : mode)) << walk.program().Describe();
    });
    EXPECT_GT(walk.Results(), 0u);
    ended = walk.Ended();
    // A photo feeder is scanned print by print: one file for each.
    if (round.model == std::string("photo-feeder")) {
      EXPECT_EQ(walk.Results(), walk.FeederPrints());
    }
    for (const std::string& name : BitmapsIn(output)) {
      // Documents come out grey or black and white, photos in colour.
      std::string bytes = TempFolder::ReadFile(output + name);
      BITMAPINFOHEADER info{};
      if (bytes.size() >= sizeof(BITMAPFILEHEADER) + sizeof info)
        std::memcpy(&info, bytes.data() + sizeof(BITMAPFILEHEADER), sizeof info);
      size_t stride = (static_cast<size_t>(info.biWidth) * info.biBitCount + 31) / 32 * 4;
      EXPECT_GT(info.biWidth, 100) << name;
      EXPECT_GT(std::abs(info.biHeight), 100) << name;
      EXPECT_TRUE(info.biBitCount == 1 || info.biBitCount == 8 || info.biBitCount == 24) << name;
      EXPECT_GE(bytes.size(), stride * std::abs(info.biHeight)) << name << " is cut short";
    }
    for (const std::string& box : walk.boxes())
      if (box.rfind("switch: Changing the mode closes the preview.", 0) != 0)
        ADD_FAILURE() << "box: " << box;
  }
  {
    Walk walk(round, scanner, output);
    walk.SetStage("restart");
    walk.Run(arguments, [&] {
      // A run that ended by itself leaves its own mode to start with.
      ModeCode expected = ended ? round.mode : round.next;
      HWND mode = walk.WaitForMode(expected);
      ASSERT_NE(mode, nullptr) << "the restart did not open " << ModeName(expected) << ";"
                               << walk.program().Describe();
      EXPECT_TRUE(walk.Close(mode)) << walk.program().Describe();
    });
    for (const std::string& box : walk.boxes()) ADD_FAILURE() << "box: " << box;
  }
}

// Each round opens one mode and switches to another, which the restart has to open again.
const Round kRounds[] = {
    {"flatbed", 0x0101, kModeHome, false, kModeProfessional},
    {"feeder", 0x0103, kModeOffice, false, kModeHome},
    {"feeder-only", 0x0104, kModeOffice, true, kModeProfessional},
    {"film", 0x0102, kModeHome, true, kModeFullAuto},
    {"flatbed", 0x0101, kModeFullAuto, true, kModeOffice},
    {"photo-feeder", 0x0105, kModeFullAuto, false, kModeHome},
    {"film", 0x0102, kModeFullAuto, false, kModeHome},
    {"film", 0x0102, kModeFullAuto, true, kModeHome},
    {"photo-feeder", 0x0105, kModeFullAuto, true, kModeHome},
    {"film", 0x0102, kModeProfessional, false, kModeOffice},
    {"flatbed", 0x0101, kModeProfessional, true, kModeOffice},
    {"feeder", 0x0103, kModeProfessional, false, kModeOffice},
    {"feeder", 0x0103, kModeProfessional, true, kModeHome},
    {"feeder-only", 0x0104, kModeProfessional, false, kModeHome},
    {"feeder-only", 0x0104, kModeProfessional, true, kModeOffice},
    {"photo-feeder", 0x0105, kModeProfessional, false, kModeHome},
    {"photo-feeder", 0x0105, kModeProfessional, true, kModeHome},
    {"flatbed", 0x0101, kModeHome, true, kModeOffice},
    {"film", 0x0102, kModeHome, false, kModeOffice},
    {"flatbed", 0x0101, kModeOffice, false, kModeHome},
    {"flatbed", 0x0101, kModeOffice, true, kModeHome},
    {"film", 0x0102, kModeOffice, false, kModeProfessional},
    {"film", 0x0102, kModeOffice, true, kModeHome},
    {"feeder", 0x0103, kModeOffice, true, kModeProfessional},
    {"feeder-only", 0x0104, kModeOffice, false, kModeHome},
    {"photo-feeder", 0x0105, kModeHome, false, kModeProfessional},
    {"photo-feeder", 0x0105, kModeHome, true, kModeProfessional},
    {"feeder", 0x0103, kModeHome, false, kModeOffice},
    {"feeder", 0x0103, kModeHome, true, kModeProfessional},
    {"feeder-only", 0x0104, kModeHome, false, kModeOffice},
    {"feeder-only", 0x0104, kModeHome, true, kModeProfessional},
    {"flatbed", 0x0101, kModeProfessional, false, kModeFullAuto},
    {"film", 0x0102, kModeProfessional, true, kModeHome},
    {"flatbed", 0x0101, kModeFullAuto, false, kModeProfessional},
};

std::string RoundName(const ::testing::TestParamInfo<Round>& info) {
  std::string name = std::string(ModeName(info.param.mode)) + "_" + info.param.model +
                     (info.param.hosted ? "_hosted" : "_alone");
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rounds, WalkTest, ::testing::ValuesIn(kRounds), RoundName);

}  // namespace
