#pragma once
// Full-auto mode: the main window "UI_AUTO_MAIN", its three steps "UI_AUTO_WAIT",
// "UI_AUTO_ANALYZ" and "UI_AUTO_SCAN", the alert "UI_AUTO_ALERT" and the options
// "UI_AUTO_OPTION". The banner (1046), the header text (1624) and the mode selector (1121) are
// the shared header controls of shell_pictures.h.

// UI_AUTO_MAIN
#define IDC_AUTO_HEADER_LABEL 1640
#define IDC_AUTO_HEADER_ICON 1073
#define IDC_AUTO_STEP_PLACE 1567  // the steps sit at its top-left corner
#define IDC_AUTO_CANCEL 1003
#define IDC_AUTO_CLOSE 1004
#define IDC_AUTO_HELP 1010

// UI_AUTO_WAIT
#define IDC_AUTO_START 1031
#define IDC_AUTO_OPTIONS 1017
#define IDC_AUTO_SHOW_WAIT 1182
#define IDC_AUTO_WAIT_TEXT 1559
#define IDC_AUTO_WAIT_FEEDER_TEXT 1557

// UI_AUTO_ANALYZ
#define IDC_AUTO_ANALYSIS_BAR 1350
#define IDC_AUTO_ANALYSIS_STATUS 1556
#define IDC_AUTO_ANALYSIS_PAGE 1639

// UI_AUTO_SCAN
#define IDC_AUTO_SCAN_BAR 1351
#define IDC_AUTO_SCAN_STATUS 1603
#define IDC_AUTO_SCAN_KIND 1573
#define IDC_AUTO_SCAN_COUNTER 1568
#define IDC_AUTO_SCAN_COUNTER_LABEL 1590
#define IDC_AUTO_SCAN_COUNTER_ICON 1011
#define IDC_AUTO_SCAN_BAR_TOP 1575  // the divider line lies between the status and this

// UI_AUTO_ALERT
#define IDC_AUTO_ALERT_ICON 1011
#define IDC_AUTO_ALERT_TEXT 1610

// UI_AUTO_OPTION
#define IDC_AUTO_FIXED_SOURCE 1155
#define IDC_AUTO_SOURCE_REFLECTIVE 1411
#define IDC_AUTO_SOURCE_FILM 1403
#define IDC_AUTO_FIXED_RESOLUTION 1161
#define IDC_AUTO_REFLECTIVE_LABEL 1600
#define IDC_AUTO_REFLECTIVE_RESOLUTION 1116
#define IDC_AUTO_REFLECTIVE_UNIT 1599
#define IDC_AUTO_FILM_LABEL 1577
#define IDC_AUTO_FILM_RESOLUTION 1106
#define IDC_AUTO_FILM_UNIT 1578
#define IDC_AUTO_DUST_REMOVAL 1179
#define IDC_AUTO_COLOR_RESTORATION 1178
#define IDC_AUTO_AUTO_ROTATE 1190
#define IDC_AUTO_FILE_SAVE 1080
#define IDC_AUTO_FILE_SAVE_LABEL 1700
#define IDC_AUTO_OPTION_HELP 1010

// Help topics.
#define HELP_AUTO_MAIN 8704
#define HELP_AUTO_OPTION 8784

// Pictures of VkcmRes.dll.
#define IDB_AUTO_BAND 140      // stretched across the top of each step
#define IDB_AUTO_WAIT 141      // centred below the band while waiting
#define IDB_AUTO_SCANNER 142   // centred below the band while analysing and scanning
#define IDB_AUTO_ANALYSIS 143  // drawn over 142 at the offset of IDS_AUTO_PICTURE_OFFSET

// Strings.
#define IDS_AUTO_PICTURE_OFFSET 3500  // "x,y": where 143 and the area picture sit on 142
#define IDS_AUTO_CANCEL_ANALYSIS 3501
#define IDS_AUTO_CANCEL_SCAN 3502
#define IDS_AUTO_WARMING_UP 4006  // the scanner reports progress of kind 1
#define IDS_AUTO_PREPARING 4007   // kind 2
#define IDS_AUTO_COUNTER_LABEL 4008
#define IDS_AUTO_ANALYSING 4009
#define IDS_AUTO_SCANNING 4010
