#pragma once
// Controls, strings and pictures of office mode's main window "UI_DOCUMENT_MAIN".
#include "vkres/modes_common_ids.h"
#include "vkres/shell_pictures.h"

#define IDC_OFFICE_SETTING_GROUP 1904
#define IDC_OFFICE_SETTING_LABEL 1591
#define IDC_OFFICE_SETTING 1112  // the named settings, with an edit field for a new name
#define IDC_OFFICE_SAVE 1030
#define IDC_OFFICE_DELETE 1007
#define IDC_OFFICE_TABS 1851  // the source-settings and image-adjustment pages
#define IDC_OFFICE_PREVIEW 1025
#define IDC_OFFICE_SCAN 1031
#define IDC_OFFICE_FILE_SAVE 1032
#define IDC_OFFICE_HELP 1010
#define IDC_OFFICE_CONFIGURATION 1005
#define IDC_OFFICE_CLOSE 1004
#define IDC_OFFICE_PDF_NOTE 1658  // shown only when the window edits the settings of PDF pages

#define IDS_OFFICE_NEW_SETTING_NAME 3076  // followed by a number
#define IDS_OFFICE_TAB_SOURCE 1852
#define IDS_OFFICE_TAB_ADJUST 1853
#define IDS_OFFICE_SETTING_NOT_READ 4075
#define IDS_OFFICE_SETTING_MISFIT 4071
#define IDS_OFFICE_SETTING_FILE 4072
#define IDS_OFFICE_SETTING_NOT_SAVED 4073
#define IDS_OFFICE_SETTING_NEW_PREVIEW 4076
#define IDS_OFFICE_SETTING_VALUE 4078  // a value too long or of the wrong kind
#define IDS_OFFICE_FEEDER_JAM 4077
#define IDS_OFFICE_PDF_FILE_SAVE 23018
#define IDS_OFFICE_PDF_TITLE 23019

#define HELP_OFFICE 9216
