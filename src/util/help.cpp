/*
 * Opens and closes HTML Help windows through one entry point of the help control, which is loaded
 * at run time instead of being linked. HtmlHelp supplies that entry to ShowHelpContext and
 * CloseAllHelp, and both do without help when it is null. ShowHelp tries the language folder's
 * file first and the module folder's file second, both through ShowHelpContext.
 */
#include "util/help.h"

#include <string>

#include "platform/handles.h"
#include "platform/module.h"
#include "util/globals.h"
#include "util/language_folder.h"

namespace {
constexpr UINT kHelpContext = 15;  // HH_HELP_CONTEXT
constexpr UINT kCloseAll = 18;     // HH_CLOSE_ALL
constexpr WORD kHtmlHelpOrdinal = 14;
constexpr const char* kControlKey = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr const char* kHelpFile = "VKCNDV.chm";

HtmlHelpProc testProc = nullptr;

// Accepts a drive path or a network path. A bare "hhctrl.ocx" fails here, so ControlPath puts the
// system folder in front of it.
bool IsFullPath(const std::string& path) {
  return path.size() > 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
}

// The HTML Help control as registered, else the system's own copy; always by full path.
std::string ControlPath() {
  char value[MAX_PATH] = {};
  LONG size = sizeof value;
  std::string path;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, kControlKey, value, &size) == ERROR_SUCCESS) {
    char expanded[MAX_PATH] = {};
    DWORD length = ExpandEnvironmentStringsA(value, expanded, MAX_PATH);
    // The returned length includes the terminator; above MAX_PATH the text did not fit, and path
    // stays empty.
    if (length > 0 && length <= MAX_PATH) path = expanded;
  }
  if (IsFullPath(path)) return path;
  char system[MAX_PATH] = {};
  UINT length = GetSystemDirectoryA(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::string(system) + "\\" + (path.empty() ? "hhctrl.ocx" : path);
}

// Looked up once; a missing control makes every later help call fail quietly.
HtmlHelpProc HtmlHelp() {
  // Tested before the stored entry, so a replacement takes effect even after the real lookup has
  // run.
  if (testProc) return testProc;
  static HtmlHelpProc proc = [] {
    // The module is never released, because the stored address is only good while the control
    // stays loaded.
    HMODULE control = LoadLibraryByPath(ControlPath());
    if (!control) return static_cast<HtmlHelpProc>(nullptr);
    FARPROC address = GetProcAddress(control, MAKEINTRESOURCEA(kHtmlHelpOrdinal));
    return reinterpret_cast<HtmlHelpProc>(reinterpret_cast<void*>(address));
  }();
  return proc;
}
}  // namespace

void SetHtmlHelpForTesting(HtmlHelpProc proc) { testProc = proc; }

BOOL ShowHelpContext(const char* path, uint32_t context) {
  HtmlHelpProc proc = HtmlHelp();
  if (!proc || !path) return FALSE;
  HWND window = proc(GetDesktopWindow(), path, kHelpContext, context);
  return reinterpret_cast<INT_PTR>(window) > 0;
}

std::string LanguageHelpPath() {
  std::string folder = ModuleFolder(g_Instance);
  if (folder.empty()) return {};
  std::string local = folder + "local\\";
  char language[MAX_PATH] = {};
  if (FindResourceLanguageFolder(local.c_str(), language))
    return local + language + "\\" + kHelpFile;
  return folder + kHelpFile;
}

BOOL ShowHelp(uint32_t context) {
  std::string folder = ModuleFolder(g_Instance);
  if (folder.empty()) return TRUE;
  // Without a matching language folder both attempts name the same file.
  if (BOOL shown = ShowHelpContext(LanguageHelpPath().c_str(), context)) return shown;
  return ShowHelpContext((folder + kHelpFile).c_str(), context);
}

int CloseAllHelp() {
  if (HtmlHelpProc proc = HtmlHelp()) proc(nullptr, nullptr, kCloseAll, 0);
  return 0;
}

void CloseHelpWindows() { CloseAllHelp(); }
