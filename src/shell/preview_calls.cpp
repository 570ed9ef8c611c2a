// The user-interface object's side of the preview's upward calls.
#include "preview/ui_calls.h"

#include "shell/command_line.h"
#include "shell/ui.h"

bool UiExists() { return g_UI != nullptr; }

// The setting file counts just for a stand-alone run. Each null test stands before the read it
// guards, so a call without a user interface or without options answers false.
bool UiSettingFileGiven() {
  return g_UI && g_UI->IsStandAloneRun() && g_StandAloneOptions &&
         g_StandAloneOptions->settingFileGiven;
}

bool UiBookSpineCorrection() { return g_UI && g_UI->GetBookSpineCorrection() != 0; }

bool UiIsMultiPageSave(uint32_t output) { return g_UI && g_UI->IsMultiPageSave(output); }

HWND UiDialogWindow() { return g_UI ? g_UI->GetDialogWindow() : nullptr; }

int32_t UiMode() { return g_UI ? g_UI->GetMode() : 0; }

bool UiOldPreviewWarned() { return g_UI && g_UI->IsOldPreviewWarned(); }

void UiForgetOldPreview() {
  if (g_UI) g_UI->SetOldPreviewWarned(false);
}

// Unlike UiSettingFileGiven, this asks neither for a user interface nor for a stand-alone run: the
// options alone decide.
bool UiJobFileGiven() { return g_StandAloneOptions && g_StandAloneOptions->jobFileGiven; }

bool UiLaunchByte() { return g_UI && g_UI->PdfLaunchByte() != 0; }

uint32_t UiForwardPreviewTabChange() { return g_UI ? g_UI->ForwardPreviewTabChange() : 0; }

void UiForwardPreviewStateChange() {
  if (g_UI) g_UI->ForwardPreviewStateChange();
}

// A which of 0 selects state A and any other value state B, so 1 and 2 both read B; the setter
// below splits the same way. The 0 returned without a user interface looks the same as a state of
// 0.
uint32_t UiProfessionalToolState(int which, uint32_t previewType) {
  if (!g_UI) return 0;
  return which == 0 ? g_UI->GetProfessionalToolStateA(previewType)
                    : g_UI->GetProfessionalToolStateB(previewType);
}

void UiSetProfessionalToolState(int which, uint32_t value) {
  if (!g_UI) return;
  if (which == 0) {
    g_UI->SetProfessionalToolStateA(value);
  } else {
    g_UI->SetProfessionalToolStateB(value);
  }
}
