#include "platform/module.h"

#include <vector>

std::string ModulePath(HMODULE module) {
  std::vector<char> path(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return std::string(path.data(), length);
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

std::string ModuleFolder(HMODULE module) {
  std::string path = ModulePath(module);
  // The last backslash is found on character boundaries: a trail byte of a double-byte
  // character can have the value of a backslash.
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '\\') cut = i;
  }
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

HMODULE LoadLibraryByPath(const std::string& fullPath) {
  if (fullPath.empty()) return nullptr;
  // The altered search order looks for the library's own dependencies beside it, and a full path
  // never consults the current folder.
  return LoadLibraryExA(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
