#pragma once
// Texts of the settings store: defaults of the configuration and messages about stored values.
#define IDS_DEFAULT_AUTO_ROTATE 1191
#define IDS_DISPLAY_GAMMA_INVALID 6130
// The length units of the size lists: the count, then "name,default mark" per unit: millimetres,
// then inches.
#define IDS_UNIT_COUNT 3250
#define IDS_UNIT_MM 3251
#define IDS_UNIT_INCH 3252
