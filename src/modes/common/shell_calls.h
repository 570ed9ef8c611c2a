#pragma once

// The calls of the mode dialogs into the user-interface object: the file-save decision after a
// scan, which the shell makes for every mode.

#include <cstdint>

#include "records/codes.h"

/// The user-interface object's file-save decision (100 after a scan, 101 after a feeder page or a
/// feeder error); openFolder tells whether the result folders are to be opened.
ErrorCode ShellFileSaveAction(uint16_t action, uint8_t* openFolder, uint8_t addPage,
                              uint8_t* continueScan);
