#include "shell/mode_calls.h"

#include "shell/ui.h"

uint32_t UiScanButtonState() { return g_UI ? g_UI->GetScanButtonState() : 0; }

bool UiIsPdfLaunch() { return g_UI && g_UI->IsPdfLaunch(); }

bool UiIsCommandLineJob() { return g_UI && g_UI->IsStandAloneRun() && g_UI->IsCommandLineJob(); }

void UiRequestOfficeClose() {
  if (g_UI) g_UI->RequestOfficeClose();
}
