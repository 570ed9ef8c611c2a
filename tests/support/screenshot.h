#pragma once

#include <windows.h>

#include <string>

/// Saves what a window shows on the screen as a PNG file under the test output folder (the
/// ORVEX_TEST_OUTPUT variable, else the current folder) and returns the file's path, or an empty
/// text when it could not be taken.
std::string SaveScreenshot(HWND window, const std::string& name);
