// Rounds of open, preview, scan and close of the library hosted in this very process, as a data
// source hosts it: after the first rounds have filled the caches, the handles of the kernel, GDI
// and USER and the committed memory stay where they were.
#include <gtest/gtest.h>

#include <cstdio>

#include "drills/drill_support.h"
#include "end_to_end/dist.h"
#include "samplehost.h"
#include "support/private_registry.h"
#include "support/temp_folder.h"

namespace {

/// What the process holds. Wine counts none of these itself, so they are found by probing.
struct Holdings {
  size_t kernel = 0;
  size_t gdi = 0;
  size_t user = 0;
  size_t committed = 0;  // bytes of private memory
};

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId()) {
    ++*reinterpret_cast<size_t*>(count);
    EnumChildWindows(
        window,
        [](HWND, LPARAM c) -> BOOL {
          ++*reinterpret_cast<size_t*>(c);
          return TRUE;
        },
        count);
  }
  return TRUE;
}

Holdings Measure() {
  Holdings now;
  // Kernel handles are multiples of 4; GDI objects and menus are found by the index in the low
  // word of their handles, which Wine accepts without the high word.
  for (uintptr_t h = 4; h < 0x20000; h += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) ++now.kernel;
  }
  for (uintptr_t h = 1; h < 0x10000; ++h)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(h))) ++now.gdi;
  for (uintptr_t h = 0x20; h < 0x10000; h += 2)
    if (IsMenu(reinterpret_cast<HMENU>(h))) ++now.user;
  EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&now.user));
  MEMORY_BASIC_INFORMATION region{};
  for (const char* at = nullptr;
       VirtualQuery(at, &region, sizeof region) == sizeof region && region.RegionSize;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) now.committed += region.RegionSize;
    if (reinterpret_cast<uintptr_t>(at) > ~uintptr_t{0} - region.RegionSize) break;
  }
  return now;
}

struct Drive {
  std::string folder;
  std::string failure = "not driven";
};

DWORD WINAPI DriveHostedRound(void* data) {
  auto* drive = static_cast<Drive*>(data);
  Program self;
  drive->failure = DriveHomeScan(self, drive->folder);
  if (drive->failure.empty() && !CloseHomeMode(self)) drive->failure = "home mode did not close";
  return 0;
}

TEST(RoundDrills, HandlesAndMemoryDoNotGrowOverRounds) {
  const size_t rounds = LongDrills() ? 50 : 4;
  const size_t warmUp = LongDrills() ? 5 : 2;
  PrivateRegistry registry;
  TempFolder temp;
  std::string host = temp / "host\\";
  TempFolder::MakeFolder(host);
  std::string scanner = MakeDrillScanner(
      temp.Path(), "host_output=" + host.substr(0, host.size() - 1) + "\n[slots]\n40=1,2,3,5;3");
  SetEnvironmentVariableA("VK_SCANNER", scanner.c_str());
  Holdings base;
  size_t failures = 0;
  for (size_t round = 1; round <= rounds; ++round) {
    for (const std::string& file : BitmapsIn(host)) DeleteFileA((host + file).c_str());
    Drive drive{host};
    HANDLE user = CreateThread(nullptr, 0, &DriveHostedRound, &drive, 0, nullptr);
    SampleHostReport report{};
    int status = SampleHostRun((DistFolder() + "VKUI.dll").c_str(), kDrillModelKey, 120000, &report);
    WaitForSingleObject(user, INFINITE);
    CloseHandle(user);
    if (status != 0 || !drive.failure.empty()) ++failures;
    EXPECT_EQ(status, 0) << "round " << round;
    ASSERT_EQ(drive.failure, "") << "round " << round;
    Holdings now = Measure();
    std::printf("  round %zu: %zu kernel, %zu GDI, %zu USER handles, %zu KB committed\n", round,
                now.kernel, now.gdi, now.user, now.committed / 1024);
    if (round == warmUp) base = now;
    if (round == rounds) {
      // A leak of one object a round would show as the number of rounds after the warm-up.
      const size_t slack = 3;
      EXPECT_LE(now.kernel, base.kernel + slack) << "kernel handles grew";
      EXPECT_LE(now.gdi, base.gdi + slack) << "GDI objects grew";
      EXPECT_LE(now.user, base.user + slack) << "USER objects grew";
      EXPECT_LE(now.committed, base.committed + 8u * 1024 * 1024) << "memory grew";
      if (now.kernel > base.kernel + slack || now.gdi > base.gdi + slack ||
          now.user > base.user + slack || now.committed > base.committed + 8u * 1024 * 1024)
        ++failures;
    }
  }
  SetEnvironmentVariableA("VK_SCANNER", nullptr);
  PrintDrillCount("rounds of open, preview, scan and close", 1, rounds, failures);
}

}  // namespace
