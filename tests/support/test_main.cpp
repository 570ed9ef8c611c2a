// The main of every test program: GoogleTest plus a watchdog. When the program runs longer than
// ORVEX_TEST_TIMEOUT seconds (less a margin, so that it speaks before ctest kills it), the watchdog
// prints the title and text of every window still open, which names the box a test was stuck in,
// and ends the process with a failure.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/windows_under_test.h"

namespace {
constexpr int kDefaultLimitSeconds = 300;
constexpr int kMarginSeconds = 10;
constexpr UINT kTimedOutExitCode = 124;

HANDLE g_TestsEnded = nullptr;

DWORD WINAPI Watchdog(void* parameter) {
  DWORD limitMs = static_cast<DWORD>(reinterpret_cast<uintptr_t>(parameter));
  if (WaitForSingleObject(g_TestsEnded, limitMs) == WAIT_OBJECT_0) return 0;
  std::fprintf(stderr, "\nTIMEOUT: the test program ran past its limit; windows still open:\n");
  for (HWND window : TopLevelWindowsOfProcess())
    std::fprintf(stderr, "  [%s] %s\n", WindowText(window).c_str(), BoxText(window).c_str());
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), kTimedOutExitCode);
  return 0;
}

// The watchdog ends with the tests, so that no thread of ours is left running while the process
// exits.
HANDLE StartWatchdog() {
  int seconds = kDefaultLimitSeconds;
  if (const char* text = std::getenv("ORVEX_TEST_TIMEOUT")) seconds = std::atoi(text);
  if (seconds > 2 * kMarginSeconds) seconds -= kMarginSeconds;
  if (seconds <= 0) return nullptr;
  g_TestsEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  return CreateThread(nullptr, 0, Watchdog,
                      reinterpret_cast<void*>(static_cast<uintptr_t>(seconds) * 1000), 0, nullptr);
}

void StopWatchdog(HANDLE thread) {
  if (!thread) return;
  SetEvent(g_TestsEnded);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(g_TestsEnded);
}
}  // namespace

int main(int argc, char** argv) {
  // A crash ends the program with its code instead of waiting in a system error box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  setvbuf(stdout, nullptr, _IONBF, 0);
  // The display driver comes up on this thread, before any test starts threads of its own: a
  // program whose first use of the window system came from two threads at once (a library loading
  // here, a driver thread looking for its windows) has stalled for good in Wine.
  ReleaseDC(nullptr, GetDC(nullptr));
  testing::InitGoogleTest(&argc, argv);
  HANDLE watchdog = StartWatchdog();
  int result = RUN_ALL_TESTS();
  StopWatchdog(watchdog);
  return result;
}
