#pragma once

// What the mode dialogs ask of the user-interface object. The modes sit above the shell, so these
// few calls go through plain functions; each answers as for a plain run while no CUI exists.

#include <cstdint>

/// 1 while a press of the scanner's own button is being handled.
uint32_t UiScanButtonState();
/// The run was launched for scan-to-PDF.
bool UiIsPdfLaunch();
/// The stand-alone command line gave office mode a job ("J" or "JS").
bool UiIsCommandLineJob();
/// Asks office mode to close at the next message; nothing in the other modes.
void UiRequestOfficeClose();
