// A host that loads and unloads a library of the product again and again keeps nothing of it.
// (Thread-local data and exceptions still leave two semaphores of the thread runtime's own lock
// at every load, which it keeps where nothing else can reach them.)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

size_t KernelHandles() {
  size_t count = 0;
  DWORD flags = 0;
  for (uintptr_t h = 4; h < 0x20000; h += 4)
    if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) ++count;
  return count;
}

size_t CommittedBytes() {
  size_t bytes = 0;
  MEMORY_BASIC_INFORMATION region{};
  for (const char* at = nullptr;
       VirtualQuery(at, &region, sizeof region) == sizeof region && region.RegionSize;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
    if (reinterpret_cast<uintptr_t>(at) > ~uintptr_t{0} - region.RegionSize) break;
  }
  return bytes;
}

std::string ProbePath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1) + "vk_runtime_probe.dll";
}

bool LoadUseAndUnload(const std::string& path) {
  HMODULE library = LoadLibraryA(path.c_str());
  if (!library) return false;
  auto probe =
      reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "Probe")));
  bool answered = probe && probe() == 5;
  FreeLibrary(library);
  return answered;
}

}  // namespace

TEST(RuntimeRelease, AThousandLoadsKeepNoHandleSlotOrMemory) {
  const std::string path = ProbePath();
  ASSERT_TRUE(LoadUseAndUnload(path)) << path;
  size_t handles = KernelHandles();
  size_t committed = CommittedBytes();
  // More loads than a process has thread-local slots: one slot lost at each would end it.
  for (int load = 0; load < 1200; ++load) ASSERT_TRUE(LoadUseAndUnload(path)) << "load " << load;
  EXPECT_LE(KernelHandles(), handles + 2);
  EXPECT_LE(CommittedBytes(), committed + 2u * 1024 * 1024);  // 73 KB a load would be 85 MB
  DWORD slot = TlsAlloc();
  EXPECT_NE(slot, TLS_OUT_OF_INDEXES);
  if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
}
