#pragma once

// The program error codes as the user sees them: one message box per code, the two codes that
// open dialogs instead, and the numbered message boxes that dialogs use for questions and notes.

#include <windows.h>

#include <cstdint>

#include "records/codes.h"

/// Shows the box of a program error code (1 to 105) with the given owner (null allowed). Returns
/// the box's result (IDOK or IDCANCEL for the OK/Cancel codes), or 1 when the code shows nothing
/// or opens the detection alert.
int ShowError(HWND owner, ErrorCode code);

/// Runs the document-detection alert for the codes 20 to 23.
void ShowAlertDtrDialog(HWND owner, ErrorCode code);

/// Reports an image-file writer failure by its status: some statuses in the file-format alert,
/// the others in a plain box, 220 not at all. Returns what was shown's result.
INT_PTR ShowAlertFileFormatDialog(HWND owner, int16_t status);

/// The program code of a writer, file or multi-page status: -1 to 5, 0 to 0, 201 to 4, 202 to
/// 212 to 29, 213 to 2, 214 to 100, any other to 30.
ErrorCode WriterStatusToCode(int16_t status);

/// A box titled with the product caption whose text is string textId, or, when number is not 0,
/// that string used as a format with number as its one argument (a number, or the address of a
/// text for a "%s" format). The owner is brought to the foreground first.
int MessageBoxById(HWND owner, uint32_t textId, uintptr_t number, UINT style);

/// The style bits every box of the program adds in a right-to-left language.
UINT ReadingOrderStyle();

/// The message box of the boxes above; tests wrap it to see the style.
extern int(WINAPI* g_MessageBoxA)(HWND owner, const char* text, const char* title, UINT style);
