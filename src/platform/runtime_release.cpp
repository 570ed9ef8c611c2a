// Linked into every library of the product that carries the C runtime (see cmake/Windows.cmake).
//
// The libraries link the C++ and thread runtimes statically. What those keep for the life of a
// process is given back here when a host unloads the library and carries on, so that a host can
// load and unload the libraries any number of times:
// - the thread runtime's record of every thread that ran its code (thread-safe statics,
//   thread-local data, once-only initialisation): a handle of the thread and an event, dropped
//   only at the thread-detach notification, which a thread that outlives the library never gets;
// - the thread-local slot that holds those records: a process has about a thousand slots, and a
//   slot lost at every load would stop the host after some hundred sessions;
// - the C++ runtime's reserve for exceptions thrown when memory is short, 73 KB.
#include <windows.h>

#include <vector>

namespace __gnu_cxx {
void __freeres() noexcept;  // the C++ runtime's own release of its reserve
}

namespace {

// Windows offers 64 slots and 1024 more.
constexpr DWORD kTlsSlots = 1088;

void NTAPI ReleaseRuntime(PVOID module, DWORD reason, PVOID processEnding);

/// Sends the unloading thread's detach notification to the module's other TLS callbacks.
void DetachThisThread(PVOID module) {
  const auto* base = static_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
  if (!entry.VirtualAddress) return;
  const auto* directory = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + entry.VirtualAddress);
  // The directory holds the address itself, already relocated.
  for (auto* callback = reinterpret_cast<PIMAGE_TLS_CALLBACK*>(directory->AddressOfCallBacks);
       callback && *callback; ++callback) {
    if (*callback != &ReleaseRuntime) (*callback)(module, DLL_THREAD_DETACH, nullptr);
  }
}

void NTAPI ReleaseRuntime(PVOID module, DWORD reason, PVOID processEnding) {
  if (reason != DLL_PROCESS_DETACH || processEnding) return;
  // The thread runtime keeps its slot to itself; it is the one slot that the detach empties.
  std::vector<DWORD> filled;
  for (DWORD slot = 0; slot < kTlsSlots; ++slot)
    if (TlsGetValue(slot)) filled.push_back(slot);
  DetachThisThread(module);
  for (DWORD slot : filled)
    if (!TlsGetValue(slot)) TlsFree(slot);
  __gnu_cxx::__freeres();
}

}  // namespace

// The callbacks run in the order of their sections' names; the runtime's own sit at .CRT$XLC to
// .CRT$XLF, so this one follows them. At unloading they run before the module's destructors.
extern "C" __attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK vk_release_runtime =
    &ReleaseRuntime;
