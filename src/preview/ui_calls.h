#pragma once

// What the preview asks of the user-interface object when the preview kind changes. The shell
// defines these; without a user-interface object they do nothing and answer 0.

#include <windows.h>

#include <cstdint>

bool UiExists();
/// The mode the user-interface object runs (16, 32, 48, 64), or 0 without one.
int32_t UiMode();
/// True in a run launched for scan-to-PDF, which scans one area at a time.
bool UiLaunchByte();
/// True while the stored preview was written by an older program version and is not to be shown.
bool UiOldPreviewWarned();
/// The older version's preview is gone: later mode starts of this run restore their own.
void UiForgetOldPreview();
/// True when the stand-alone command line named a job file ("J").
bool UiJobFileGiven();
/// True in a stand-alone run whose command line named a setting file ("JS"): a kept preview then
/// takes its marquees from that setting.
bool UiSettingFileGiven();
/// True when the mode's book spine correction is on.
bool UiBookSpineCorrection();
/// True when the primary (0) or secondary (1) output is a multi-page file.
bool UiIsMultiPageSave(uint32_t output);
/// The window of the current mode's dialog, or null.
HWND UiDialogWindow();
/// The mode dialog hears that the preview's tab changed (home and professional only).
uint32_t UiForwardPreviewTabChange();
/// The mode dialog hears that the preview opened or closed.
void UiForwardPreviewStateChange();
/// Professional mode's two tool-state words of its settings pane.
uint32_t UiProfessionalToolState(int which, uint32_t previewType);
void UiSetProfessionalToolState(int which, uint32_t value);
