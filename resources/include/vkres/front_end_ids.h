#pragma once
// Texts of the user-interface object and the stand-alone program, and the scanner selection
// "UI_SELECT_DS".

#define IDS_SUSPEND_REFUSED 4064           // the system asked to sleep while a scan runs
#define IDS_OLD_PREVIEW_NOT_RESTORED 4529  // settings of an older version, with a stored preview
#define IDS_WORK_FOLDER_MOVED 6127         // the work folder fell back to the temporary folder
#define IDS_PAGES_NOT_SAVED 6128           // at the end, collected pages whose save failed

#define IDC_SELECT_DS_LABEL 1101
#define IDC_SELECT_DS_LIST 1102
