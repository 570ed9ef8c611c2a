#pragma once

// The module whose folder holds the sibling libraries: the one this code is linked into.

#include <windows.h>

#include <string>

HMODULE ImagingModule();
/// The folder of ImagingModule() with its trailing backslash; empty when it cannot be read.
std::string ImagingLibraryFolder();
