#pragma once

// The two services of the common dialogs that the shell uses without a window.

#include <cstdint>

/// The number of the program version in "Version.dat"; false (and 0) when it cannot be read.
bool ReadProgramVersionNumber(uint32_t* number);

/// The folder browser's test of a name: not empty, none of \ / | : . * ? " < >.
bool IsValidFolderName(const char* name);
