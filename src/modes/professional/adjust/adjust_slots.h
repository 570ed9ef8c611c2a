#pragma once

// The creation functions by which professional mode's settings pane gets its plug-in host and
// its adjustment section.

#include <windows.h>

#include "modes/professional/section_slots.h"
#include "records/mode_settings.h"

class CAdvanceMenu;

ProfessionalPluginHost* CreatePluginHost(CAdvanceMenu* pane, HWND paneWindow,
                                         ModeScanSettings* settings);
ProfessionalAdjustment* CreateAdjustmentSection(HWND paneWindow, CAdvanceMenu* pane,
                                                ModeScanSettings* settings,
                                                ProfessionalPluginHost* host);
