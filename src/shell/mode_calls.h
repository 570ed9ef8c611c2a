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
/// Ends a final-scan transfer whose image the host took from the scanner (taken false: the
/// scanner failed to hand it over) with the images of the scan still to come. False without a
/// CUI, which leaves the end of the pass to the mode.
bool UiEndHostedTransfer(bool taken);
/// The file-save decision after a scan (100 after a scan, 101 after a feeder page or a feeder
/// error); openFolder tells whether the result folders are to be opened. 0 without a CUI.
int32_t UiFileSaveAction(uint16_t action, uint8_t* openFolder, uint8_t addPage,
                         uint8_t* continueScan);
