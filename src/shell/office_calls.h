#pragma once

// What office mode asks of the user-interface object and the stand-alone program. Without them
// (a test, or before the user interface opened) every question answers "no" and every request
// does nothing.

#include <windows.h>

#include <cstdint>

namespace office_shell {

bool IsPdfLaunch();
/// The host opened the user interface to edit its settings only.
bool IsSettingsOnlyOpening();
bool IsPhotoshopHost();

// The stand-alone command line.
/// A job file ("-J") names the setting to scan with.
bool HasJobFile();
/// A setting file ("-JS") is edited and kept in place of the named settings.
bool HasSettingFile();
const char* SettingFilePath();
bool IsSettingFileKept();
void KeepSettingFile();

// The save decisions after a scan.
void SaveAfterRefusedWriters(HWND window);
/// Finishes the pages collected so far; true when a job is to end now.
bool FinishCollectedPages(HWND window);
void RequestOfficeClose();

LRESULT SendToMonitorWindow(UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace office_shell
