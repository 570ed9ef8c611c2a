#pragma once

#include <windows.h>

#include <string>

/// The full path of a loaded module, or an empty text when it cannot be read.
std::string ModulePath(HMODULE module);

/// The folder of a module with its trailing backslash, or an empty text.
std::string ModuleFolder(HMODULE module);

/// Loads a library by full path only, never searching the current folder or PATH.
HMODULE LoadLibraryByPath(const std::string& fullPath);

/// Looks up an export and casts it to the function type the caller names.
template <typename Function>
Function FindExport(HMODULE module, const char* name) {
  if (!module) return nullptr;
  FARPROC address = GetProcAddress(module, name);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}
