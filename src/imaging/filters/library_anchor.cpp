/*
 * Finds the module holding this code from the address of one of its functions; the reference count
 * stays unchanged, so callers must not free the handle.
 */
#include "imaging/filters/library_anchor.h"

#include "platform/module.h"

HMODULE ImagingModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&ImagingModule), &module);
  return module;
}

std::string ImagingLibraryFolder() { return ModuleFolder(ImagingModule()); }
