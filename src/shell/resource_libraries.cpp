/*
 * Loads the two interface libraries into global handles and sets the language flags from version
 * resources. LoadResourceLibraries returns at once when both handles are set; otherwise it
 * releases what is left and starts again from the module's folder. A VkRes.dll in a language
 * folder is tried before the one beside the module.
 */
#include "shell/resource_libraries.h"

#include <string>
#include <vector>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "util/globals.h"
#include "util/language_folder.h"

namespace {
constexpr ErrorCode kErrorCommandResources = 2;  // shown with the texts of VkRes.dll
constexpr LANGID kLanguageArabic = 1025;
constexpr LANGID kLanguageHebrew = 1037;
constexpr LANGID kLanguageBulgarian = 1026;
constexpr LANGID kLanguageKazakh = 1087;

// The language of the first entry of the file's translation table, or 0.
LANGID ResourceLanguage(const char* path) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) return 0;
  std::vector<char> block(size, 0);
  if (!GetFileVersionInfoA(path, 0, size, block.data())) return 0;
  void* table = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &table, &length) || !table ||
      length < sizeof(DWORD))
    return 0;
  // An entry is a language word followed by a code page word, so element 0 is the language: 0x0401
  // gives 1025, Arabic.
  return static_cast<const WORD*>(table)[0];
}

HINSTANCE LoadResourceModule(const std::string& path) {
  return static_cast<HINSTANCE>(LoadLibraryByPath(path));
}
}  // namespace

bool IsRightToLeftResource(const char* path) {
  LANGID language = path ? ResourceLanguage(path) : 0;
  return language == kLanguageArabic || language == kLanguageHebrew;
}

bool IsLanguage1026Or1087Resource(const char* path) {
  LANGID language = path ? ResourceLanguage(path) : 0;
  return language == kLanguageBulgarian || language == kLanguageKazakh;
}

ErrorCode LoadResourceLibraries() {
  // A second host object of the same process shares the libraries already loaded.
  if (g_ResInstance && g_CmdResInstance) return kErrorNone;
  // One handle may be left from a load that half failed. Loading over it would add a second
  // reference to the module that a single FreeLibrary could not undo.
  FreeResourceLibraries();
  return LoadResourceLibrariesFrom(ModuleFolder(g_Instance));
}

ErrorCode LoadResourceLibrariesFrom(const std::string& moduleFolder) {
  if (moduleFolder.empty()) return kErrorResourceLibrary;

  // A failure here is not returned until VkRes.dll is loaded, because that library supplies the
  // text for this error.
  g_CmdResInstance = LoadResourceModule(moduleFolder + "VkcmRes.dll");

  std::string localFolder = moduleFolder + "local\\";
  char language[MAX_PATH] = {};
  std::string candidate = moduleFolder + "VkRes.dll";
  if (FindResourceLanguageFolder(localFolder.c_str(), language))
    candidate = localFolder + language + "\\VkRes.dll";

  g_ResInstance = LoadResourceModule(candidate);
  if (!g_ResInstance) {
    candidate = moduleFolder + "VkRes.dll";
    g_ResInstance = LoadResourceModule(candidate);
    if (!g_ResInstance) return kErrorResourceLibrary;
  }
  // By now candidate names the file behind g_ResInstance, even after the fallback, so the flags
  // follow the language in use and not the one looked for.
  if (IsRightToLeftResource(candidate.c_str())) g_RTL = 1;
  if (!g_CmdResInstance) return kErrorCommandResources;
  if (IsLanguage1026Or1087Resource(candidate.c_str())) g_Lang1026Or1087 = 1;
  return kErrorNone;
}

void FreeResourceLibraries() {
  if (g_ResInstance) FreeLibrary(g_ResInstance);
  g_ResInstance = nullptr;
  if (g_CmdResInstance) FreeLibrary(g_CmdResInstance);
  g_CmdResInstance = nullptr;
}
