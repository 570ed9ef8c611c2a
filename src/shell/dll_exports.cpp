// The three ways into VKUI.dll: the loader's notifications, the hosting data source asking for the
// user-interface object, and the front-end program handing over its command line.
#include <windows.h>

#include "shell/entry_points.h"
#include "shell/resource_libraries.h"
#include "shell/ui.h"
#include "util/globals.h"

// The loader's notifications run under its lock, where no box may be shown: DllMain calls only
// what cannot throw (the user-interface object's DeleteThis guards itself), so it has no guard.
extern "C" __declspec(dllexport) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (!instance) return FALSE;
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_ResInstance = nullptr;
      g_CmdResInstance = nullptr;
      g_UI = nullptr;
      g_ShellFormatMgr = nullptr;
      g_Instance = instance;
      break;
    case DLL_PROCESS_DETACH:
      // The destructor clears g_UI, so a host that deleted the object leaves nothing here.
      if (g_UI) g_UI->DeleteThis(1);
      g_UI = nullptr;
      FreeResourceLibraries();
      break;
    default:
      break;
  }
  return TRUE;
}

extern "C" uintptr_t WINAPI UIConnectUI(IUI** out) { return ConnectUserInterface(out); }

extern "C" BOOL WINAPI UIEntryFromExe(HINSTANCE instance, const char* commandLine) {
  return RunFromExe(instance, commandLine);
}
