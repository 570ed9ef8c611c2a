#pragma once

// What the two exports of VKUI.dll do; the exports only hand their arguments on.

#include <windows.h>

#include <cstdint>

#include "vkui/iui.h"

/// UIConnectUI: loads the resource libraries and hands out the user-interface object; the
/// object's address, 0 when there is none.
uintptr_t ConnectUserInterface(IUI** out);
/// UIEntryFromExe: runs the stand-alone program with the front end's command line; true when the
/// run succeeded.
BOOL RunFromExe(HINSTANCE instance, const char* commandLine);
