// From the start of the program to its first mode dialog, against a program that shows one dialog.

#include <gtest/gtest.h>

#include <algorithm>

#include "bench.h"
#include "scan_drive.h"

namespace {

constexpr int kPreviewButton = 1025;  // every mode dialog but full auto's has one
constexpr int kCloseButton = 1004;
constexpr int kStartRuns = 5;
constexpr DWORD kStartLimitMs = 30000;

struct Search {
  DWORD process;
  int controlId;  // 0: any visible window
  HWND found;
};

BOOL CALLBACK Match(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  if (search->controlId && !GetDlgItem(window, search->controlId)) return TRUE;
  search->found = window;
  return FALSE;
}

/// Starts the program and waits for its first visible window holding the control; the window,
/// or null when none came within the limit, and the milliseconds from the start to it. The
/// process is the caller's to end.
HWND StartAndWait(const std::string& program, int controlId, PROCESS_INFORMATION* process,
                  double* milliseconds) {
  std::string commandLine = "\"" + program + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  std::string folder = program.substr(0, program.find_last_of('\\') + 1);
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, process))
    return nullptr;
  Search search{process->dwProcessId, controlId, nullptr};
  for (DWORD begin = GetTickCount(); GetTickCount() - begin < kStartLimitMs; Sleep(1)) {
    EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      QueryPerformanceCounter(&now);
      *milliseconds = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                      static_cast<double>(frequency.QuadPart);
      return search.found;
    }
    if (WaitForSingleObject(process->hProcess, 0) != WAIT_TIMEOUT) return nullptr;
  }
  return nullptr;
}

void EndProcess(PROCESS_INFORMATION* process, HWND window, UINT message, WPARAM wparam) {
  if (window) PostMessageA(window, message, wparam, 0);
  if (WaitForSingleObject(process->hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(process->hProcess, 1);
    WaitForSingleObject(process->hProcess, 5000);
  }
  CloseHandle(process->hProcess);
  CloseHandle(process->hThread);
}

/// The fastest of the runs from the start of the program to its first window holding the control;
/// each run is then closed with the message, which is not part of the work. False when a run
/// showed no such window.
bool BestStart(const std::string& program, int controlId, UINT message, WPARAM wparam,
               double* best) {
  *best = 1e300;
  for (int run = 0; run < kStartRuns; ++run) {
    PROCESS_INFORMATION process{};
    double milliseconds = 0;
    HWND window = StartAndWait(program, controlId, &process, &milliseconds);
    if (process.hProcess) EndProcess(&process, window, message, wparam);
    if (!window) return false;
    *best = std::min(*best, milliseconds);
  }
  return true;
}

TEST(Bench, StartToTheFirstModeDialog) {
  // A window of the benchmark keeps the desktop up between the runs, as a user's desktop is when
  // a program starts; otherwise each start would also pay for the desktop's own.
  HWND desktopUser =
      CreateWindowA("STATIC", "bench", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  struct Destroy {
    HWND window;
    ~Destroy() { DestroyWindow(window); }
  } destroy{desktopUser};
  const std::string folder = ProgramFolder();
  const std::string bare = folder + "..\\bench\\vk_bare_dialog.exe";
  double reference = 0;
  ASSERT_TRUE(BestStart(bare, 0, WM_CLOSE, 0, &reference)) << bare << " showed no dialog";

  // Home mode on the shipped flatbed, as a user who chose it last time finds it.
  ClearProductKeys();
  PrepareDrivenRun(0x20, 0x0101);
  SetEnvironmentVariableA("VK_SCANNER", (folder + "scanners\\flatbed").c_str());
  double measured = 0;
  bool shown = BestStart(folder + "VKScan.exe", kPreviewButton, WM_COMMAND,
                         MAKEWPARAM(kCloseButton, BN_CLICKED), &measured);
  SetEnvironmentVariableA("VK_SCANNER", nullptr);
  ClearProductKeys();
  ASSERT_TRUE(shown) << "the program showed no mode dialog";
  EXPECT_TRUE(RecordRatio("start to the first mode dialog", measured, reference, 3.0, "ms"));
}

}  // namespace
