// The user-interface object's answers to full-auto mode's calls.
#include "modes/fullauto/ui_calls.h"
#include "shell/ui.h"

namespace {}  // namespace

FullAutoUiCalls g_FullAutoUiCalls = {
    .poll = []() -> uint16_t {
      // The poll has no real message to pass on, so a zeroed one stands in; the dialog can still
      // hand out a waiting request.
      MSG empty{};
      return g_UI ? g_UI->ProcessMessage(&empty) : uint16_t{kProcessNotHandled};
    },
    .saveCollectedPages = [](uint8_t* openFolder) -> int32_t {
      // Without either object saving reports kErrorGeneral, whereas closeMultiPageSave answers 0
      // when g_UI is missing.
      if (!g_UI || !g_ShellFormatMgr) return kErrorGeneral;
      uint8_t addPage = g_ShellFormatMgr->IsAddPageDialogOn() ? 1 : 0;
      return g_UI->FileSaveAction(kActionWithoutAsking, openFolder, addPage, nullptr);
    },
    .closeMultiPageSave = []() -> int32_t { return g_UI ? g_UI->CloseMultiPageSave() : 0; },
    .endTransfer =
        [](int32_t imagesToCome, uint32_t failed) {
          if (g_UI) g_UI->EndTransfer(imagesToCome, failed);
        },
};
