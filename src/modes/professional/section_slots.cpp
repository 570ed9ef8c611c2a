// The creation functions of the parts of professional mode that live beside the pane, one line
// each; a null entry leaves the pane without that part (see section_slots.h).
#include "modes/professional/section_slots.h"

#include "modes/common/config/config_dlg.h"
#include "modes/common/user_sizes/user_size_dlg.h"
#include "modes/professional/adjust/adjust_slots.h"
#include "modes/professional/advance_menu.h"
#include "records/codes.h"

namespace {

uint32_t RunConfiguration(HWND owner, CAdvanceMenu* pane) {
  CConfigDlg sheet(owner, pane, pane->CurrentSettings().documentType);
  return sheet.DoModal();
}

bool RunTargetSizes(HWND owner, ModeScanSettings* settings, int32_t* chosenUserSize) {
  int32_t chosen = EditUserTargetSizes(owner, settings, kModeProfessional);
  *chosenUserSize = chosen;
  return chosen >= 0;
}

}  // namespace

ProfessionalSlots g_ProfessionalSlots = {
    .pluginHost = CreatePluginHost,
    .adjustment = CreateAdjustmentSection,
    .runConfiguration = RunConfiguration,
    .runTargetSizes = RunTargetSizes,
};
