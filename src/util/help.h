#pragma once

// The HTML Help file "VKCNDV.chm" of the language folder, opened at a dialog's context.

#include <windows.h>

#include <cstdint>
#include <string>

/// The help file in the language folder that VkRes.dll is chosen from, else the module folder's;
/// the book-spine window is handed it too. Empty when the module's path cannot be read.
std::string LanguageHelpPath();
/// Opens the help file of the language folder at the context, else the module folder's.
BOOL ShowHelp(uint32_t context);
/// HtmlHelpA with HH_HELP_CONTEXT; true when a help window came back.
BOOL ShowHelpContext(const char* path, uint32_t context);
/// Closes every help window; returns 0.
int CloseAllHelp();
void CloseHelpWindows();

/// The signature of HtmlHelpA.
using HtmlHelpProc = HWND(WINAPI*)(HWND caller, const char* file, UINT command, DWORD_PTR data);
/// Replaces the HTML Help control's entry (null restores the lookup); for tests.
void SetHtmlHelpForTesting(HtmlHelpProc proc);
