/*
 * Answers part of the host interface by forwarding to the shell's free functions, adapting
 * arguments and results on the way; it keeps no state.
 */
#include "output/shell_output_host.h"

#include <shlobj.h>

#include "dialogs/message_dlg.h"
#include "shell/util/error_box.h"
#include "shell/util/files.h"
#include "shell/util/globals.h"
#include "shell/util/help.h"
#include "shell/util/text.h"

HINSTANCE ShellOutputHost::ResourceInstance() { return g_ResInstance; }

HINSTANCE ShellOutputHost::CommandResourceInstance() { return g_CmdResInstance; }

std::string ShellOutputHost::LoadResString(uint32_t id) {
  // Zeroed, so a load that writes nothing yields an empty string.
  char text[1024] = {};
  ::LoadResString(id, text, sizeof text);
  return text;
}

// Without the leading :: the name would find this member and recurse without end.
void ShellOutputHost::ShowError(HWND owner, int32_t code) { ::ShowError(owner, code); }

int ShellOutputHost::MessageBoxById(HWND owner, uint32_t id, UINT flags) {
  return ::MessageBoxById(owner, id, 0, flags);
}

void ShellOutputHost::ShowFileFormatAlert(HWND owner, uint16_t status) {
  ShowAlertFileFormatDialog(owner, static_cast<int16_t>(status));
}

int ShellOutputHost::ShowWarning(HWND owner, uint32_t messageId) {
  CMsgWarningDlg warning(owner);
  return static_cast<int>(warning.DoModal(messageId));
}

void ShellOutputHost::ShowHelp(HWND, uint32_t context) { ::ShowHelp(context); }

// Any kind other than 1 or 2 yields the desktop, and on failure path is left untouched.
bool ShellOutputHost::GetSpecialFolder(int kind, std::string* path) {
  // Documents, pictures and the desktop.
  int csidl = kind == 1 ? CSIDL_PERSONAL : kind == 2 ? CSIDL_MYPICTURES : CSIDL_DESKTOPDIRECTORY;
  char folder[260] = {};
  if (!GetSpecialFolderPath(folder, csidl) || !folder[0]) return false;
  *path = folder;
  return true;
}

// The cast makes the status signed: 0xFFFF is passed on as -1.
int32_t ShellOutputHost::ErrorToCode(uint16_t status) {
  return WriterStatusToCode(static_cast<int16_t>(status));
}
