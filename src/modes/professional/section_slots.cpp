// The creation functions of the parts of professional mode that live beside the pane, one line
// each; a null entry leaves the pane without that part (see section_slots.h).
#include "modes/professional/section_slots.h"

#include "modes/professional/adjust/adjust_slots.h"

ProfessionalSlots g_ProfessionalSlots = {
    .pluginHost = CreatePluginHost,
    .adjustment = CreateAdjustmentSection,
    .runConfiguration = nullptr,
    .runTargetSizes = nullptr,
};
