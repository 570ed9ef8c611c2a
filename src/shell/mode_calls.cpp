// The calls of the mode dialogs into the user-interface object (modes/common/shell_calls.h).
#include "modes/common/shell_calls.h"
#include "shell/ui.h"

ErrorCode ShellFileSaveAction(uint16_t action, uint8_t* openFolder, uint8_t addPage,
                              uint8_t* continueScan) {
  if (!g_UI) return kErrorNone;
  return g_UI->FileSaveAction(action, openFolder, addPage, continueScan);
}
