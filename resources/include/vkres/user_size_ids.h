#pragma once
// Controls and texts of "UI_TARGET_SIZE" and "UI_SOURCE_SIZE", the two dialogs in which the user
// keeps sizes of his own.
#define IDC_USER_SIZE_LIST 1301
#define IDC_USER_SIZE_NAME 1210
#define IDC_USER_SIZE_WIDTH 1211
#define IDC_USER_SIZE_HEIGHT 1205
#define IDC_USER_SIZE_UNIT 1124
#define IDC_USER_SIZE_SAVE 1049
#define IDC_USER_SIZE_DELETE 1048
#define IDI_USER_SIZE 301
#define IDS_USER_SIZE_ENTRY 3080     // the list entry that opens the dialog
#define IDS_USER_SIZE_NEW_NAME 3082  // the name offered for a new size
#define IDS_USER_ENTRY_REPLACE 4050  // one %s: the name
#define IDS_USER_ENTRY_DELETE 4051   // one %s: the name
#define IDS_SOURCE_UNIT_COUNT 3250   // then "name,default" per unit from 3251
#define IDS_SOURCE_UNIT_FIRST 3251
