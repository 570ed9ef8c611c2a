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

std::string PaperFolder() {
  char named[MAX_PATH] = {};
  std::string folder;
  DWORD length = GetEnvironmentVariableA("VK_SCANNER", named, MAX_PATH);
  if (length > 0 && length < MAX_PATH)
    folder = named;
  else
    folder = ModuleFolder(ThisLibrary()) + "scanners\\flatbed";
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}
}  // namespace

extern "C" {
BOOL WINAPI IFConnectIF(uint32_t mode, IIFObject** out) {
  if (!out) return FALSE;
  // A new connection gets a freshly configured scanner; the object lives until the library goes.
  delete g_scanner;
  g_scanner = new (std::nothrow) VirtualScanner(mode, PaperFolder());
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
