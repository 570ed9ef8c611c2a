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
