#pragma once
// Controls and texts of "UI_COLOR_FILTER", the window of the user's colour drop-out and colour
// enhancement filters.
#define IDC_FILTER_NAME 1142
#define IDC_FILTER_SAVE 1049
#define IDC_FILTER_DELETE 1048
#define IDC_FILTER_SUBJECT 5408  // the picked colours
#define IDC_FILTER_OTHERS 5409   // every colour but the picked ones
#define IDC_FILTER_PICK 1091
#define IDC_FILTER_REMOVE_RANGE 1092
#define IDC_FILTER_RESET_VALUES 1093
#define IDC_FILTER_RANGE_FIRST 1460  // five range buttons, 1460 to 1464
#define IDC_FILTER_RANGE_LABEL 1671
#define IDC_FILTER_HUE_BAR 1094
#define IDC_FILTER_HUE_FROM 1216
#define IDC_FILTER_HUE_TO 1217
#define IDC_FILTER_SENSITIVITY 1465
#define IDC_FILTER_SENSITIVITY_EDIT 1218
#define IDC_FILTER_SENSITIVITY_LABEL 1678
#define IDC_FILTER_INTENSITY 1466
#define IDC_FILTER_INTENSITY_EDIT 1219
#define IDC_FILTER_INTENSITY_LABEL 1679
#define IDC_FILTER_SHOW_SAMPLE 1198
#define IDC_FILTER_SAMPLE 1025
#define IDC_FILTER_LOUPE 1067
#define IDC_FILTER_FRAME 1269
#define IDC_FILTER_CLOSE 1004
#define IDC_FILTER_HELP 1010
#define IDC_FILTER_FROM_LABEL 1672
#define IDC_FILTER_TO_LABEL 1673
#define HELP_COLOR_FILTER 9248
#define IDB_HUE_BAR 144
#define IDS_FILTER_DROP_OUT_TITLE 5108
#define IDS_FILTER_ENHANCE_TITLE 5109
#define IDS_FILTER_PLACEHOLDER 5110   // the name of an edit not named yet; never stored
#define IDS_FILTER_DEFAULT_NAME 5111  // the name an unnamed edit is kept under
#define IDS_FILTER_REPLACE 4074       // one %s: the name
/// Messages to the owner.
#define WM_FILTER_EDITED 0x6400
#define WM_FILTER_LIST_CHANGED 0x6401
