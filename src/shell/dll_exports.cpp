// The three ways into VKUI.dll: the loader's notifications, the hosting data source asking for the
// user-interface object, and the front-end program handing over its command line.
#include <windows.h>

#include <new>

#include "platform/random_provider.h"
#include "shell/command_line.h"
#include "shell/resource_libraries.h"
#include "shell/stand_alone.h"
#include "shell/ui.h"
#include "shell/util/error_box.h"
#include "shell/util/files.h"
#include "shell/util/globals.h"
#include "shell/util/help.h"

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

extern "C" uintptr_t WINAPI UIConnectUI(IUI** out) {
  if (!out) return 0;
  *out = nullptr;
  ErrorCode code = LoadResourceLibraries();
  if (code != kErrorNone) return static_cast<uintptr_t>(ShowError(nullptr, code));
  g_UI = new (std::nothrow) CUI(0);
  if (!g_UI) return 0;
  *out = g_UI;
  return reinterpret_cast<uintptr_t>(g_UI);
}

extern "C" BOOL WINAPI UIEntryFromExe(HINSTANCE instance, const char* commandLine) {
  if (!commandLine) commandLine = "";
  RandomProviderHold provider;
  ErrorCode code = LoadResourceLibraries();
  if (code != kErrorNone) {
    ShowError(nullptr, code);
    return FALSE;
  }
  g_UI = new (std::nothrow) CUI(1);
  if (!g_UI) {
    ShowError(nullptr, kErrorGeneral);
    return FALSE;
  }
  CStandAlone* front = new (std::nothrow) CStandAlone();
  if (!front) {
    ShowError(nullptr, kErrorGeneral);
    return FALSE;
  }
  g_StandAlone = front;
  code = front->Initialize(instance, commandLine);
  if (code != kErrorNone) {
    ShowError(nullptr, code);
    g_StandAlone = nullptr;
    front->DeleteThis();
    // Everything goes now rather than at unloading, so that a second run starts clean.
    g_UI->DeleteThis(1);
    g_UI = nullptr;
    FreeResourceLibraries();
    return FALSE;
  }
  ErrorCode result = front->Run(commandLine);
  front->DestroyMainWindow();
  if (g_StandAloneOptions && g_StandAloneOptions->callerWindowGiven) {
    HWND caller = g_StandAloneOptions->callerWindow;
    EnableWindow(caller, TRUE);
    SetForegroundWindow(caller);
  }
  g_StandAlone = nullptr;
  front->DeleteThis();
  if (g_UI) g_UI->DeleteThis(1);
  g_UI = nullptr;
  FreeResourceLibraries();
  return result == kErrorNone;
}
