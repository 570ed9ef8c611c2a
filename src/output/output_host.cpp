/*
 * Defines the output side's shared pointers and the guard that keeps the scanner's button off for
 * its own lifetime.
 */
#include "output/bscwin.h"
#include "output/file_cntl.h"
#include "output/file_dialogs.h"
#include "output/format_mgr.h"
#include "output/upward_calls.h"
#include "vkui/bookspine.h"
#include "vkui/multipage.h"
#include "vkui/scan_event.h"
#include "vkui/writer.h"

OutputHost* g_OutputHost = nullptr;
CFormatMgr* g_FormatMgr = nullptr;
CBSCWin* g_BSCWin = nullptr;

ScanButtonPause::ScanButtonPause() {
  if (g_OutputHost) g_OutputHost->SetScanEnabled(false);
}

ScanButtonPause::~ScanButtonPause() {
  if (!g_OutputHost) return;
  HWND dialog = g_OutputHost->GetDialogWindow();
  HWND scan = dialog ? GetDlgItem(dialog, 1031) : nullptr;
  // Without a dialog or its control 1031, scan is null and the button stays off.
  g_OutputHost->SetScanEnabled(scan && IsWindowEnabled(scan));
}
