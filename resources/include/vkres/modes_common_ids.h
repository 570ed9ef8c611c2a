#pragma once

// Ids shared by the dialogs of home, office and professional mode.

#define IDS_FRAME_COUNTER 3560  // one "%s": the number of the photo on the scanner's panel
#define IDS_ABOUT_ITEM 3101     // the About item of the system menu
#define IDM_ABOUT 4097
#define IDC_MODE_LOGO 1046
#define IDC_BOOK_SPINE_CORRECTION 1425
