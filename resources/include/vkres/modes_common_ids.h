#pragma once

// Ids shared by the dialogs of home, office and professional mode.

#define IDS_FRAME_COUNTER 3560  // one "%s": the number of the photo on the scanner's panel
#define IDS_ABOUT_ITEM 3101     // the About item of the system menu
#define IDM_ABOUT 4097
#define IDC_BOOK_SPINE_CORRECTION 1425

// Texts that the dialogs of several modes show. Each is one row of one string table, under one
// name.
#define IDS_CURRENT_SETTINGS 3003  // the name of the unsaved settings in the settings list
#define IDS_USER_SIZE_ENTRY 3080   // the last entry of the size lists: opens the user sizes
#define IDS_CUSTOM_SIZE 3082       // a new user size, and a size list while marquees set the size
#define IDS_CONFIRM_OVERWRITE_ENTRY 4050  // one "%s": the name of the user entry
#define IDS_CONFIRM_DELETE_ENTRY 4051     // one "%s": the name of the user entry
#define IDS_MODE_CHANGE_CLOSES_PREVIEW 4052
#define IDS_TYPE_CHANGE_CLOSES_PREVIEW 4058  // the document type
#define IDS_SOURCE_CHANGE_CLOSES_PREVIEW 4059
#define IDS_SOURCE_CHANGE_LOAD_ORIGINALS 4060  // the scan now comes from another source
#define IDS_TARGET_SIZE_REFUSED 4065
#define IDS_FILE_SAVE_TIP 4523
#define IDS_FILTER_OPEN 5107  // the entry of the filter lists that opens the colour-filter window
