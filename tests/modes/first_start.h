#pragma once

// What a mode window shows and stores at its first start, read the same way for every mode: the
// corner it opens at, the brush of the label on its banner and the corner stored when it closed.

#include <windows.h>

#include <string>

#include "support/private_registry.h"
#include "vkres/shell_pictures.h"

namespace first_start {

/// The first start's corner when nothing is stored yet.
inline constexpr LONG kDefaultCorner = 10;

/// What the window's banner label is painted with, asked as the label asks when it paints.
inline HGDIOBJ LabelBrush(HWND window) {
  HWND label = GetDlgItem(window, IDC_HEADER_HELP);
  HDC dc = GetDC(label);
  auto brush = reinterpret_cast<HGDIOBJ>(SendMessageA(
      window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
  ReleaseDC(label, dc);
  return brush;
}

/// The main window's corner stored under the model's key (which ends in a backslash); false
/// when either value is missing.
inline bool StoredCorner(const std::string& model, POINT* corner) {
  DWORD x = 0;
  DWORD y = 0;
  std::string environment = model + "Environment";
  if (!PrivateRegistry::GetDword(HKEY_CURRENT_USER, environment, "Main Window Position X", &x) ||
      !PrivateRegistry::GetDword(HKEY_CURRENT_USER, environment, "Main Window Position Y", &y))
    return false;
  corner->x = static_cast<LONG>(x);
  corner->y = static_cast<LONG>(y);
  return true;
}

}  // namespace first_start
