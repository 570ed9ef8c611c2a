#pragma once

// The calls of full-auto mode into the user-interface object, which lies above the modes. The
// shell fills the table; while an entry is null the mode behaves as without a user-interface
// object (nothing polled, no pages saved).

#include <cstdint>

struct FullAutoUiCalls {
  /// The user interface's ProcessMessage with an empty message, so that it polls while the
  /// stand-alone loop waits; its answer.
  uint16_t (*poll)();
  /// The file-save decision after the last page of a sheet-feeding run (saves the collected
  /// pages without asking); 0 or a program error code, and whether to open the folders.
  int32_t (*saveCollectedPages)(uint8_t* openFolder);
  /// Ends a multi-page document that holds no page.
  int32_t (*closeMultiPageSave)();
  /// The user interface's EndTransfer, as a host calls it at the end of its transfer cycle.
  void (*endTransfer)(int32_t imagesToCome, uint32_t failed);
};

extern FullAutoUiCalls g_FullAutoUiCalls;
