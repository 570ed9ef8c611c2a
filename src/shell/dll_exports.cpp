// The three ways into VKUI.dll. The user-interface object and the stand-alone program arrive with
// the shell; until then the entry points answer as a library without a user interface would.
#include <windows.h>

struct IUI;

namespace {
HINSTANCE g_Instance = nullptr;
}

extern "C" __declspec(dllexport) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (!instance) return FALSE;
  if (reason == DLL_PROCESS_ATTACH) g_Instance = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) ULONG_PTR WINAPI UIConnectUI(IUI** out) {
  if (out) *out = nullptr;
  return 0;
}

extern "C" __declspec(dllexport) BOOL WINAPI UIEntryFromExe(HINSTANCE, LPSTR) { return FALSE; }
