#pragma once

// The one call of the scan options into image processing's filter library manager.

#include <windows.h>

#include <cstddef>

/// The version text ("3.0.0.0") of the enhancement-filter library beside the module, read from its
/// file without loading it; false when there is no such library.
bool EnhancementLibraryVersion(HMODULE module, char* out, size_t capacity);
