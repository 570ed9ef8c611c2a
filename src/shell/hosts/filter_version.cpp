// The scan options learn the enhancement-filter library's version from the filter manager.
#include "imaging/filters/dde_manager.h"
#include "scanning/filter_calls.h"

bool EnhancementLibraryVersion(HMODULE module, char* out, size_t capacity) {
  CExtDDEManager manager;
  return manager.GetLibraryVersion(module, out, capacity);
}
