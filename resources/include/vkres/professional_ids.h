#pragma once

// Professional mode: its window, the scrolling settings pane and the sections stacked in it.

// The window.
#define IDC_PRO_PANE_FRAME 1567  // the named-settings section and the pane fill it
#define IDC_PRO_SEPARATOR 1650
#define IDC_PRO_PREVIEW 1025
#define IDC_PRO_SCAN 1031
#define IDC_PRO_FILE_SAVE 1032
#define IDC_PRO_CONFIGURATION 1005
#define IDC_PRO_HELP 1010
#define IDC_PRO_CLOSE 1004

// The named-settings section.
#define IDC_SET_FRAME 1260
#define IDC_SET_LABEL 1591
#define IDC_SET_NAME 1112
#define IDC_SET_SAVE 1030
#define IDC_SET_DELETE 1007

// The original section.
#define IDC_ORG_TYPE_LABEL 1574
#define IDC_ORG_TYPE 1103
#define IDC_ORG_SOURCE_LABEL 1575
#define IDC_ORG_SOURCE 1104
#define IDC_ORG_FILM_LABEL 1579
#define IDC_ORG_FILM 1107
#define IDC_ORG_EXPOSURE_LABEL 1558
#define IDC_ORG_EXPOSURE 1100

// The destination section.
#define IDC_DEST_TYPE_GROUP 1012  // expand button of the image-type details
#define IDC_DEST_TYPE_LABEL 1587
#define IDC_DEST_TYPE 1111
#define IDC_DEST_OPTION_LABEL 1659
#define IDC_DEST_OPTION 1132
#define IDC_DEST_HIGH_SPEED 1194
#define IDC_DEST_HALFTONE_LABEL 1594
#define IDC_DEST_HALFTONE 1113
#define IDC_DEST_RESOLUTION_LABEL 1601
#define IDC_DEST_RESOLUTION 1117
#define IDC_DEST_SOURCE_LABEL 1576
#define IDC_DEST_SOURCE_LINE 1631
#define IDC_DEST_SOURCE_WIDTH_LABEL 1632
#define IDC_DEST_SOURCE_WIDTH 1214
#define IDC_DEST_SOURCE_HEIGHT_LABEL 1633
#define IDC_DEST_SOURCE_HEIGHT 1215
#define IDC_DEST_SOURCE_UNIT 1127
#define IDC_DEST_SIZE_GROUP 1033  // expand button of the output-size details
#define IDC_DEST_TARGET_LABEL 1606
#define IDC_DEST_TARGET 1120
#define IDC_DEST_ORIENTATION 1069
#define IDC_DEST_WIDTH_LABEL 1611
#define IDC_DEST_WIDTH 1211
#define IDC_DEST_HEIGHT_LABEL 1582
#define IDC_DEST_HEIGHT 1205
#define IDC_DEST_UNIT 1122
#define IDC_DEST_LOCK 1015
#define IDC_DEST_FIT_LABEL 1596
#define IDC_DEST_FIT_WHOLE 1413  // size-application mode 0: the whole area fits the size
#define IDC_DEST_FIT_TRIM 1414   // size-application mode 1: the area is trimmed to the size
#define IDC_DEST_SCALE_LABEL 1602
#define IDC_DEST_SCALE 1207
#define IDC_DEST_SCALE_SPIN 1501
#define IDC_DEST_SCALE_UNIT 1595

// Pictures of the command-set library.
#define IDI_SIZE_LOCKED 315
#define IDI_SIZE_UNLOCKED 316

// Strings.
#define IDS_SET_VIEW_DIFFERS 4057
#define IDS_ORG_FILM_DISCARD 4061
#define IDS_SET_OTHER_ORIGINAL 4062
#define IDS_SET_OTHER_ORIGINAL_MARQUEES 4063
#define IDS_DEST_LOCK_TIP 4500
#define IDS_SET_OLD_FILM_REMOVED 6129
