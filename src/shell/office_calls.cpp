/*
 * Relays office mode's questions and requests to the user-interface object and the command-line
 * options, testing those globals at each call. The two save functions also need the format
 * manager: it tells whether the add-page dialog is on, g_UI does the saving, and the manager opens
 * the result folders if the save set openFolder.
 */
#include "shell/office_calls.h"

#include "shell/command_line.h"
#include "shell/ui.h"
#include "util/files.h"

namespace office_shell {
namespace {
// The save step that ends a scan whose writers refused the image.

const StandAloneOptions* Options() { return g_StandAloneOptions; }
}  // namespace

bool IsPdfLaunch() { return g_UI && g_UI->IsPdfLaunch(); }
bool IsSettingsOnlyOpening() { return g_UI && g_UI->IsSettingsOnlyOpening(); }
bool IsPhotoshopHost() { return g_UI && g_UI->IsPhotoshopHost(); }

bool HasJobFile() { return Options() && Options()->jobFileGiven; }
bool HasSettingFile() { return Options() && Options()->settingFileGiven; }
const char* SettingFilePath() { return HasSettingFile() ? Options()->settingFile : ""; }
bool IsSettingFileKept() { return Options() && Options()->keepSettingFile; }
void KeepSettingFile() {
  if (g_StandAloneOptions) g_StandAloneOptions->keepSettingFile = 1;
}

void SaveAfterRefusedWriters(HWND window) {
  if (!g_UI || !g_ShellFormatMgr) return;
  uint8_t openFolder = 0;
  uint8_t addPage = g_ShellFormatMgr->IsAddPageDialogOn() ? 1 : 0;
  g_UI->FileSaveAction(kActionAfterTransfer, &openFolder, addPage, nullptr);
  if (openFolder) g_ShellFormatMgr->OpenResultFolders(window);
}

bool FinishCollectedPages(HWND window) {
  if (!g_UI || !g_ShellFormatMgr) return false;
  uint8_t openFolder = 0;
  // Starts at 1, so the job counts as ending unless FinishTransferSave changes the value.
  uint8_t continueJob = 1;
  uint8_t addPage = g_ShellFormatMgr->IsAddPageDialogOn() ? 1 : 0;
  g_UI->FinishTransferSave(&openFolder, addPage, &continueJob);
  if (openFolder) g_ShellFormatMgr->OpenResultFolders(window);
  return continueJob == 1;
}

void RequestOfficeClose() {
  if (g_UI) g_UI->RequestOfficeClose();
}

LRESULT SendToMonitorWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  // The leading :: reaches the global function; without it this one would call itself without end.
  return ::SendToMonitorWindow(message, wParam, lParam);
}

}  // namespace office_shell
