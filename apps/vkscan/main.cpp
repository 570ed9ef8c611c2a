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
  std::string folder(path, length);
  size_t cut = folder.find_last_of('\\');
  return cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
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
