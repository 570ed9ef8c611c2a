/*
 * Turns the dialogs' numeric answers into bool; a null name is refused before CheckFolderName sees
 * it.
 */
#include "shell/dialog_calls.h"

#include "dialogs/about_dlg.h"
#include "dialogs/browse_dlg.h"

bool ReadProgramVersionNumber(uint32_t* number) { return CAboutDlg::GetVersionNumber(number) != 0; }

bool IsValidFolderName(const char* name) {
  return name && CBrowseExDlg::CheckFolderName(nullptr, name, 0) == 1;
}
