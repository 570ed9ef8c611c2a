#pragma once
// Icons and bitmaps of VkcmRes.dll that the dialog framework draws.
#define IDI_PROGRAM 301
// The expand button's arrows: callers pass 1 for a collapsed section, which shows 311.
#define IDI_SECTION_OPEN 310
#define IDI_SECTION_CLOSED 311
// A target size standing upright or lying across; drawn mirrored when enabled, never embossed
// mirrored.
#define IDI_TARGET_PORTRAIT 313
#define IDI_TARGET_LANDSCAPE 314
#define IDI_PREVIOUS 340  // 340 to 343 have mirrored twins 381 to 384
#define IDI_NEXT 341
#define IDI_ROTATE_LEFT 342
#define IDI_ROTATE_RIGHT 343
#define IDI_BACK 380
#define IDI_PREVIOUS_MIRRORED 381
#define IDB_HEADER 100  // the banner of the mode dialogs
#define IDC_HEADER_BANNER 1046
#define IDC_HEADER_HELP 1624
#define IDC_HEADER_MODE 1121
// Icons that the windows of several modes show, one name for each.
#define IDI_SCAN 321
#define IDI_PREVIEW 322
#define IDI_FILE_SAVE 378
#define IDI_ADJUSTMENT 25200  // the windows that adjust the image: adjustments, colour filters
