/*
 * Passes the mode dialogs' questions and requests on to g_UI, looked up afresh at each call
 * because the object comes and goes.
 */
#include "shell/mode_calls.h"

#include "shell/ui.h"

uint32_t UiScanButtonState() { return g_UI ? g_UI->GetScanButtonState() : 0; }

bool UiIsPdfLaunch() { return g_UI && g_UI->IsPdfLaunch(); }

bool UiIsCommandLineJob() { return g_UI && g_UI->IsStandAloneRun() && g_UI->IsCommandLineJob(); }

void UiRequestOfficeClose() {
  if (g_UI) g_UI->RequestOfficeClose();
}

// True says only that the call was passed on; taken false gives true as well.
bool UiEndHostedTransfer(bool taken) {
  if (!g_UI) return false;
  g_UI->EndHostedTransfer(taken);
  return true;
}

int32_t UiFileSaveAction(uint16_t action, uint8_t* openFolder, uint8_t addPage,
                         uint8_t* continueScan) {
  return g_UI ? g_UI->FileSaveAction(action, openFolder, addPage, continueScan) : 0;
}
