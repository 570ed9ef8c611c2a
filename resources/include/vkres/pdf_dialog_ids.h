#pragma once
// Controls and pictures of the page-navigation window "UI_PDF_DIALOG".
#define IDC_PDF_SCAN 1031
#define IDC_PDF_SETTINGS 1082
#define IDC_PDF_DONE 1083
#define IDI_PDF_SCAN 379
