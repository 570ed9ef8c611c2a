/*
 * Keeps the one global pointer to the installed host, never null because installing null restores
 * the quiet one, and implements the base-class answers that need only Windows.
 */
#include "settings/store_host.h"

#include "settings/files/ssf_manager.h"
#include "settings/named/ssf_reg_wrapper.h"

#include <shlobj.h>

namespace {

SettingsHost g_quietHost;
SettingsHost* g_host = &g_quietHost;

}  // namespace

SettingsHost& GetSettingsHost() { return *g_host; }

void SetSettingsHost(SettingsHost* host) { g_host = host ? host : &g_quietHost; }

std::string SettingsHost::ModuleFolder() const {
  HMODULE module = nullptr;
  // An address inside this code finds the module that holds it, and the unchanged reference count
  // means no FreeLibrary is owed.
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&GetSettingsHost), &module))
    return {};
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(module, path, sizeof path);
  // A path that does not fit returns the full buffer size, so that length counts as failure.
  if (length == 0 || length >= sizeof path) return {};
  std::string folder(path, length);
  size_t slash = folder.find_last_of('\\');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

uint16_t SettingsHost::LanguageId() const { return LANGIDFROMLCID(GetUserDefaultLCID()); }

bool SettingsHost::SpecialFolder(int kind, std::string& path) const {
  char buffer[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, buffer, kind, FALSE)) return false;
  path = buffer;
  return !path.empty();
}
