// Random use of each mode from a fixed seed: presses of any enabled control of any window the
// program shows, entries of random text, picks from lists and clicks on the pictures, while
// every step is watched. The program may end when a press closes it (it is started again), but it
// must never crash or stop answering.
#include <windows.h>
// Common controls after windows.h.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "drills/drill_support.h"
#include "end_to_end/dist.h"
#include "support/temp_folder.h"

namespace {

struct ModeRun {
  std::string name;
  uint32_t startMode;
  const char* model;
  uint32_t modelId;
};

const std::vector<ModeRun> kModes = {
    {"full auto", 48, "flatbed", kDrillModel},
    {"home", 32, "flatbed", kDrillModel},
    {"office", 64, "feeder", 0x0103},
    {"professional", 16, "flatbed", kDrillModel},
};

std::string ClassOf(HWND window) {
  char kind[64] = {};
  GetClassNameA(window, kind, sizeof kind);
  return kind;
}

std::vector<HWND> Controls(HWND window) {
  std::vector<HWND> controls;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM out) -> BOOL {
        if (IsWindowVisible(child) && IsWindowEnabled(child))
          reinterpret_cast<std::vector<HWND>*>(out)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  return controls;
}

std::string RandomText(std::mt19937& random) {
  static const char kLetters[] = "abcXYZ0123456789 .-_\\:%;,\xE9";
  size_t length = random() % 8 == 0 ? 300 + random() % 400 : random() % 12;
  std::string text;
  for (size_t i = 0; i < length; ++i) text += kLetters[random() % (sizeof kLetters - 1)];
  return text;
}

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

/// One random act on a control; returns what it was, for the trace.
std::string Act(HWND control, std::mt19937& random) {
  std::string kind = ClassOf(control);
  HWND parent = GetParent(control);
  int id = GetDlgCtrlID(control);
  DWORD_PTR reply = 0;
  auto send = [&](HWND to, UINT message, WPARAM w, LPARAM l) {
    SendMessageTimeoutA(to, message, w, l, SMTO_ABORTIFHUNG, 5000, &reply);
    return reply;
  };
  if (_stricmp(kind.c_str(), "Button") == 0) {
    PostMessageA(control, BM_CLICK, 0, 0);
    return "press " + std::to_string(id);
  }
  if (_stricmp(kind.c_str(), "Edit") == 0) {
    std::string text = RandomText(random);
    SendMessageTimeoutA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                        SMTO_ABORTIFHUNG, 5000, &reply);
    return "type into " + std::to_string(id);
  }
  if (_stricmp(kind.c_str(), "ComboBox") == 0 || _stricmp(kind.c_str(), "ListBox") == 0) {
    bool combo = kind[0] == 'C' || kind[0] == 'c';
    LRESULT count = static_cast<LRESULT>(send(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    if (count <= 0) return "empty list " + std::to_string(id);
    send(control, combo ? CB_SETCURSEL : LB_SETCURSEL, random() % count, 0);
    PostMessageA(parent, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
    return "pick in " + std::to_string(id);
  }
  if (_stricmp(kind.c_str(), TRACKBAR_CLASSA) == 0) {
    LRESULT low = static_cast<LRESULT>(send(control, TBM_GETRANGEMIN, 0, 0));
    LRESULT high = static_cast<LRESULT>(send(control, TBM_GETRANGEMAX, 0, 0));
    LRESULT at = high > low ? low + static_cast<LRESULT>(random() % (high - low + 1)) : low;
    send(control, TBM_SETPOS, TRUE, at);
    bool vertical = (GetWindowLongA(control, GWL_STYLE) & TBS_VERT) != 0;
    PostMessageA(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, at),
                 reinterpret_cast<LPARAM>(control));
    PostMessageA(parent, vertical ? WM_VSCROLL : WM_HSCROLL, SB_ENDSCROLL,
                 reinterpret_cast<LPARAM>(control));
    return "slide " + std::to_string(id);
  }
  if (_stricmp(kind.c_str(), "Static") == 0) return "look at " + std::to_string(id);
  // Anything else (the pictures, owner-drawn controls, scroll bars, tabs): a click or a drag.
  RECT area{};
  GetClientRect(control, &area);
  int width = std::max<int>(1, area.right), height = std::max<int>(1, area.bottom);
  int x = static_cast<int>(random() % width), y = static_cast<int>(random() % height);
  PostMessageA(control, WM_MOUSEMOVE, 0, Point(x, y));
  PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
  if (random() % 2) {
    int x2 = static_cast<int>(random() % width), y2 = static_cast<int>(random() % height);
    PostMessageA(control, WM_MOUSEMOVE, MK_LBUTTON, Point((x + x2) / 2, (y + y2) / 2));
    PostMessageA(control, WM_MOUSEMOVE, MK_LBUTTON, Point(x2, y2));
    x = x2, y = y2;
  }
  PostMessageA(control, WM_LBUTTONUP, 0, Point(x, y));
  return "click on " + kind + " " + std::to_string(id);
}

/// A program that runs on, with the scanner and the folders of one mode's drill.
struct Session {
  std::unique_ptr<Program> program;
  DWORD exitCode = 0;
};

TEST(RandomDrills, ThousandsOfRandomPressesInEachMode) {
  const size_t presses = LongDrills() ? 3000 : 120;
  size_t allFailures = 0;
  TempFolder copy;
  // A copy of the product: a random entry may name a folder relative to the program's own.
  std::string program = copy / "dist\\";
  CopyTree(DistFolder(), program);
  ASSERT_TRUE(TempFolder::Exists(program + "VKScan.exe"));
  for (const ModeRun& mode : kModes) {
    std::mt19937 random(1229u + mode.startMode);
    TempFolder temp;
    std::string output = temp / "out\\";
    TempFolder::MakeFolder(output);
    std::string scanner = MakeDrillScanner(temp.Path(), "", mode.model);
    if (std::strcmp(mode.model, "flatbed") != 0) {
      TempFolder::MakeFolder(scanner + "\\feeder");
      CopyFileA((scanner + "\\glass.bmp").c_str(), (scanner + "\\feeder\\1.bmp").c_str(), FALSE);
      CopyFileA((scanner + "\\glass.bmp").c_str(), (scanner + "\\feeder\\2.bmp").c_str(), FALSE);
    }
    ClearProductKeys();
    size_t starts = 0, failures = 0, done = 0, idle = 0;
    std::string trace;
    std::unique_ptr<Program> running;
    auto start = [&] {
      running = std::make_unique<Program>(program, scanner);
      PrepareDrivenRun(mode.startMode, mode.modelId);
      ++starts;
      std::string path = output.substr(0, output.size() - 1);
      return running->Start("-path \"" + path + "\" -F 1");
    };
    ASSERT_TRUE(start());
    auto fail = [&](const std::string& what) {
      ++failures;
      ADD_FAILURE() << mode.name << ", press " << done << ": " << what << "; last acts:" << trace;
    };
    while (done < presses) {
      DWORD code = 0;
      if (running->WaitForExit(std::chrono::milliseconds(0), &code)) {
        if (code >= 0x80000000u || code == 3) fail("crashed with " + std::to_string(code));
        // A press of Close, or a message that ended the run: the user starts it again.
        if (!start()) break;
        Sleep(1500);
        continue;
      }
      std::vector<HWND> windows = running->Windows();
      if (windows.empty()) {
        Sleep(100);
        // No window for long: the program is busy or stuck between windows.
        if (++idle > 300) {
          fail("no window for 30 seconds;" + running->Describe());
          running.reset();
          idle = 0;
          if (!start()) break;
        }
        continue;
      }
      idle = 0;
      // The newest window is the one a user faces most often.
      HWND window = windows[random() % 3 == 0 ? random() % windows.size() : 0];
      std::vector<HWND> controls = Controls(window);
      std::string act;
      if (controls.empty() || random() % 25 == 0) {
        PostMessageA(window, WM_KEYDOWN, random() % 2 ? VK_ESCAPE : VK_RETURN, 0);
        act = "key";
      } else {
        act = Act(controls[random() % controls.size()], random);
      }
      trace = (trace.size() > 600 ? trace.substr(trace.size() - 600) : trace) + " " + act;
      ++done;
      Sleep(40 + random() % 60);
      if (!Answers(window)) {
        fail("a window stopped answering;" + running->Describe());
        running.reset();
        if (!start()) break;
      }
    }
    // Leave the last run as a user would, or end it.
    running.reset();
    allFailures += failures;
    PrintDrillCount("random use (" + mode.name + ")", done, starts, failures);
  }
  ClearProductKeys();
  EXPECT_EQ(allFailures, 0u);
}

}  // namespace
