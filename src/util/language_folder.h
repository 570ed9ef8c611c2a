#pragma once

// The choice of the language folder under "local\" from the user's default locale: the exact
// language, else the same primary language ("0809" for English), else "0809" when present.

#include <windows.h>

/// Chooses a language folder in folder (a backslash is added when missing); its four-character
/// name, in lower case, goes to name (260 characters). False when none fits.
bool FindResourceLanguageFolder(const char* folder, char* name);

/// The user's default locale; tests replace it.
extern LCID(WINAPI* g_GetUserDefaultLcid)();
