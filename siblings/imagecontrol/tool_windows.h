#pragma once

// The four tool windows. Each keeps no marquee state of its own: it reads the host's blocks when
// it opens and on every refresh, and writes a block back after each edit.

#include <windows.h>

#include <cstdint>

#include "vkui/imagecontrol.h"

/// Creates the tool window of a kind, owned by the owner, at a screen position; null on failure.
HWND CreateToolWindow(uint32_t kind, HWND owner, POINT position, CHostInterface* host,
                      HINSTANCE instance);
/// Reads the host's blocks into the window's controls again.
void RefreshToolWindow(HWND window);
/// Registers and unregisters the window class.
bool RegisterToolClass(HINSTANCE instance);
void UnregisterToolClass(HINSTANCE instance);
