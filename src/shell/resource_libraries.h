#pragma once

// The two resource libraries, VkRes.dll (chosen by the user's language) and VkcmRes.dll, which hold
// every template, text, icon and bitmap of the user interface.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/codes.h"

/// 0 when both libraries are loaded, 1 when VkRes.dll cannot be, 2 when VkcmRes.dll cannot be.
ErrorCode LoadResourceLibraries();
/// The same for the libraries beside a given module folder (with its trailing backslash).
ErrorCode LoadResourceLibrariesFrom(const std::string& moduleFolder);
void FreeResourceLibraries();

/// Whether the version resource of the file declares a right-to-left language (1025, 1037), or
/// the language 1026 or 1087.
bool IsRightToLeftResource(const char* path);
bool IsLanguage1026Or1087Resource(const char* path);
