#include "shell/dialog_calls.h"

#include <cstring>

#include "dialogs/about_dlg.h"

bool ReadProgramVersionNumber(uint32_t* number) { return CAboutDlg::GetVersionNumber(number) != 0; }

bool IsValidFolderName(const char* name) {
  if (!name || !name[0]) return false;
  for (const char* c = name; *c; c = CharNextA(c))
    if (std::strchr("\\/|:.*?\"<>", *c)) return false;
  return true;
}
