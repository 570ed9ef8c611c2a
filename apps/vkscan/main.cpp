// VKScan.exe: the stand-alone front end. It hands its command line to VKUI.dll, loaded from its own
// folder by full path, and exits with 0 when the program ran to a normal end.
#include <windows.h>

#include <string>

#include "platform/random_provider.h"

namespace {
using EntryFromExe = BOOL(WINAPI*)(HINSTANCE, LPSTR);

std::string OwnFolder() {
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  // The last backslash that is a character of its own: on a double-byte code page the second
  // byte of a character can have the backslash's value.
  const char* cut = nullptr;
  for (const char* c = path; *c; c = CharNextA(c))
    if (*c == '\\') cut = c;
  return cut ? std::string(path, static_cast<size_t>(cut - path) + 1) : std::string();
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  // Held from before the library loads, so that its seed and those of the libraries it loads find
  // the provider loaded.
  RandomProviderHold provider;
  std::string library = OwnFolder() + "VKUI.dll";
  HMODULE ui = LoadLibraryExA(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!ui) {
    MessageBoxA(nullptr, "Cannot find necessary files. Please re-install the software.",
                "ORVEX Scan", MB_ICONSTOP);
    return 2;
  }
  auto entry =
      reinterpret_cast<EntryFromExe>(reinterpret_cast<void*>(GetProcAddress(ui, "UIEntryFromExe")));
  BOOL ok = entry ? entry(instance, commandLine) : FALSE;
  FreeLibrary(ui);
  return ok ? 0 : 1;
}
