// Rounds of open, preview, scan and close of the library hosted in this very process, as a data
// source hosts it: after the first rounds have filled the caches, the handles of the kernel, GDI
// and USER and the committed memory stay where they were.
#include <windows.h>
// After windows.h.
#include <gtest/gtest.h>
#include <winternl.h>

#include <algorithm>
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
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
      now.committed += region.RegionSize;
    if (reinterpret_cast<uintptr_t>(at) > ~uintptr_t{0} - region.RegionSize) break;
  }
  return now;
}

/// The kernel handles open now, for naming the ones a round leaves behind.
std::vector<uintptr_t> KernelHandles() {
  std::vector<uintptr_t> handles;
  for (uintptr_t h = 4; h < 0x20000; h += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) handles.push_back(h);
  }
  return handles;
}

/// The kind of a kernel object ("Event", "Thread", "File", ...).
std::string KindOf(uintptr_t handle) {
  using Query = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  static auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
  alignas(8) unsigned char buffer[1024] = {};
  ULONG length = 0;
  // ObjectTypeInformation: a counted UTF-16 name comes first.
  if (!query || query(reinterpret_cast<HANDLE>(handle), 2, buffer, sizeof buffer, &length) != 0)
    return "?";
  const auto* name = reinterpret_cast<const UNICODE_STRING*>(buffer);
  std::string kind;
  for (USHORT i = 0; name->Buffer && i < name->Length / 2; ++i)
    kind += static_cast<char>(name->Buffer[i]);
  if (kind == "Thread") {
    using Info = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    static auto info = reinterpret_cast<Info>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    void* start = nullptr;
    HMODULE module = nullptr;
    char owner[MAX_PATH] = "?";
    // ThreadQuerySetWin32StartAddress: where the thread began, and so whose it is.
    if (info && info(reinterpret_cast<HANDLE>(handle), 9, &start, sizeof start, nullptr) == 0 &&
        GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<const char*>(start), &module))
      GetModuleFileNameA(module, owner, MAX_PATH);
    bool ended = WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 0) == WAIT_OBJECT_0;
    kind += std::string(ended ? " (ended) " : " (running) ") + owner + " id " +
            std::to_string(GetThreadId(reinterpret_cast<HANDLE>(handle)));
  }
  if (kind == "File") {
    char path[MAX_PATH] = {};
    if (GetFinalPathNameByHandleA(reinterpret_cast<HANDLE>(handle), path, MAX_PATH, 0))
      kind += std::string(" ") + path;
  } else if (kind == "Key" || kind == "Mutant" || kind == "Event" || kind == "Section") {
    // ObjectNameInformation: the registry path of a key, the name of a named object.
    if (query(reinterpret_cast<HANDLE>(handle), 1, buffer, sizeof buffer, &length) == 0 &&
        name->Buffer && name->Length) {
      kind += ' ';
      for (USHORT i = 0; i < name->Length / 2; ++i) kind += static_cast<char>(name->Buffer[i]);
    }
  }
  return kind;
}

struct Drive {
  std::string folder;
  std::string failure = "not driven";
};

DWORD WINAPI DriveHostedRound(void* data) {
  auto* drive = static_cast<Drive*>(data);
  Program self;
  drive->failure = DriveHomeScan(self, drive->folder);
  // The host, not a process of the program's own, ends the run: the close request shows it.
  if (drive->failure.empty()) CloseHomeMode(self);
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
  // Every round loads the libraries afresh, as a host that loads the data source for each session
  // does. Only the system's colour management stays loaded: Wine's leaves a mutex behind at every
  // unload.
  HMODULE colourManagement = LoadLibraryA("mscms.dll");
  Holdings base;
  std::vector<uintptr_t> baseHandles;
  size_t failures = 0;
  for (size_t round = 1; round <= rounds; ++round) {
    for (const std::string& file : BitmapsIn(host)) DeleteFileA((host + file).c_str());
    // Each round previews afresh: the last round's preview, kept with the screen size it was
    // shown on, does not come back without that size.
    for (const char* side : {"Window Size CX", "Window Size CY"})
      RegDeleteKeyValueA(HKEY_CURRENT_USER, (std::string(kDrillModelKey) + "\\Environment").c_str(),
                         side);
    Drive drive{host};
    HANDLE user = CreateThread(nullptr, 0, &DriveHostedRound, &drive, 0, nullptr);
    SampleHostReport report{};
    int status =
        SampleHostRun((DistFolder() + "VKUI.dll").c_str(), kDrillModelKey, 120000, &report);
    WaitForSingleObject(user, INFINITE);
    CloseHandle(user);
    if (status != 0 || !drive.failure.empty() || !report.closeRequested) ++failures;
    EXPECT_EQ(status, 0) << "round " << round;
    EXPECT_TRUE(report.closeRequested) << "round " << round;
    ASSERT_EQ(drive.failure, "") << "round " << round;
    Holdings now = Measure();
    std::printf("  round %zu: %zu kernel, %zu GDI, %zu USER handles, %zu KB committed\n", round,
                now.kernel, now.gdi, now.user, now.committed / 1024);
    if (round == warmUp) {
      base = now;
      baseHandles = KernelHandles();
    }
    if (round == rounds) {
      // A leak of one object a round would show as the number of rounds after the warm-up.
      const size_t slack = 3;
      std::string left;
      for (uintptr_t handle : KernelHandles())
        if (!std::binary_search(baseHandles.begin(), baseHandles.end(), handle))
          left += " " + KindOf(handle);
      EXPECT_LE(now.kernel, base.kernel + slack) << "kernel handles grew:" << left;
      EXPECT_LE(now.gdi, base.gdi + slack) << "GDI objects grew";
      EXPECT_LE(now.user, base.user + slack) << "USER objects grew";
      EXPECT_LE(now.committed, base.committed + 8u * 1024 * 1024) << "memory grew";
      if (now.kernel > base.kernel + slack || now.gdi > base.gdi + slack ||
          now.user > base.user + slack || now.committed > base.committed + 8u * 1024 * 1024)
        ++failures;
    }
  }
  SetEnvironmentVariableA("VK_SCANNER", nullptr);
  if (colourManagement) FreeLibrary(colourManagement);
  PrintDrillCount("whole sessions in one host", 1, rounds, failures);
}

}  // namespace
