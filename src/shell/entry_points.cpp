// The bodies of the two entry points that VKUI.dll exports, behind the guard: a host or the front
// end cannot catch an exception, so exhausted memory shows the general error and answers failure.
#include "shell/entry_points.h"

#include <new>

#include "dialogs/error_box.h"
#include "platform/guard.h"
#include "platform/random_provider.h"
#include "shell/command_line.h"
#include "shell/resource_libraries.h"
#include "shell/stand_alone.h"
#include "shell/ui.h"
#include "util/globals.h"

namespace {
uintptr_t ConnectUserInterfaceUnguarded(IUI** out) {
  if (!out) return 0;
  *out = nullptr;
  ErrorCode code = LoadResourceLibraries();
  if (code != kErrorNone) return static_cast<uintptr_t>(ShowError(nullptr, code));
  g_UI = new (std::nothrow) CUI(0);
  if (!g_UI) return 0;
  *out = g_UI;
  return reinterpret_cast<uintptr_t>(g_UI);
}

BOOL RunFromExeUnguarded(HINSTANCE instance, const char* commandLine) {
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
}  // namespace

uintptr_t ConnectUserInterface(IUI** out) {
  InstallFaultBox();
  return GuardEntry<uintptr_t>(0, [&] { return ConnectUserInterfaceUnguarded(out); });
}

BOOL RunFromExe(HINSTANCE instance, const char* commandLine) {
  InstallFaultBox();
  return GuardEntry<BOOL>(FALSE, [&] { return RunFromExeUnguarded(instance, commandLine); });
}
