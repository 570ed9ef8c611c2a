// The library's exports: IFConnectIF hands out one virtual scanner; the other entry lets a test or
// a demonstration press the scanner's button.

#include <string>

#include "platform/module.h"
#include "virtual_scanner.h"

namespace {
VirtualScanner* g_scanner = nullptr;

HMODULE ThisLibrary() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<const char*>(&ThisLibrary), &module);
  return module;
}

/// The folder named by VK_SCANNER (set inside the process, as the tests and the drive program do)
/// or else by ORVEX_SCANNER (the same from the shell, where Wine keeps VK_ names for itself);
/// empty when neither names one.
std::string NamedFolder() {
  char named[MAX_PATH] = {};
  for (const char* variable : {"VK_SCANNER", "ORVEX_SCANNER"}) {
    DWORD length = GetEnvironmentVariableA(variable, named, MAX_PATH);
    if (length > 0 && length < MAX_PATH) return named;
  }
  return {};
}

/// The paper's folder, ending in a backslash; empty when a named folder does not exist, which
/// must not quietly become the sample beside the library.
std::string PaperFolder() {
  std::string folder = NamedFolder();
  if (folder.empty()) {
    folder = ModuleFolder(ThisLibrary()) + "scanners\\flatbed";
  } else {
    DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return {};
  }
  if (folder.back() != '\\') folder += '\\';
  return folder;
}
}  // namespace

extern "C" {
BOOL WINAPI IFConnectIF(uint32_t mode, IIFObject** out) {
  if (!out) return FALSE;
  // A new connection gets a freshly configured scanner; the object lives until the library goes.
  delete g_scanner;
  g_scanner = nullptr;
  std::string folder = PaperFolder();
  if (folder.empty()) return FALSE;
  g_scanner = new (std::nothrow) VirtualScanner(mode, folder);
  *out = g_scanner;
  return g_scanner != nullptr;
}

/// Posts the button event of the connected scanner, as if its Scan button had been pressed.
__declspec(dllexport) void WINAPI VirtualScannerPressButton() {
  if (g_scanner) g_scanner->PressButton();
}
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) {
    delete g_scanner;
    g_scanner = nullptr;
  }
  return TRUE;
}
