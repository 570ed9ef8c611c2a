#pragma once
// Texts of the settings store: defaults of the configuration and messages about stored values.
#define IDS_DEFAULT_AUTO_ROTATE 1191
#define IDS_DISPLAY_GAMMA_INVALID 6130
