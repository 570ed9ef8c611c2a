#pragma once

// Ids shared by the dialogs of home, office and professional mode.

#define IDS_FRAME_COUNTER 3560  // one "%s": the number of the photo on the scanner's panel
#define IDS_ABOUT_ITEM 3101     // the About item of the system menu
#define IDM_ABOUT 4097
#define IDC_MODE_LOGO 1046
#define IDC_BOOK_SPINE_CORRECTION 1425
#define IDS_CONFIRM_OVERWRITE_ENTRY 4050  // one "%s": the name of the user entry
#define IDS_CONFIRM_DELETE_ENTRY 4051     // one "%s": the name of the user entry
#define IDS_MODE_CHANGE_CLOSES_PREVIEW 4052
#define IDS_FILE_SAVE_TIP 4523
