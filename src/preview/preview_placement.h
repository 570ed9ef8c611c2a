#pragma once

// Where the preview window opens: the stored place when there is one, else beside the mode
// dialog and sized for the shape of the scan area. Values only; the dialog supplies them.

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>

struct PreviewPlacementInput {
  RECT workArea{};                       // of the monitor the window opens on
  std::optional<RECT> owner;             // the mode dialog's window rectangle
  std::optional<RECT> stored;            // left, top, right, bottom kept from the last session
  double areaWidth = 0, areaHeight = 0;  // the scanner's largest area, inches; 0 when unknown
  int32_t rotation = 0;                  // the owner's turn of the image, degrees
  RECT initial{};                        // the dialog's rectangle as the template made it
  int32_t minWidth = 0, minHeight = 0;
};

/// The rectangle of a placement kept as position and size, or none when the size is not positive
/// or an edge lies past the coordinates a rectangle can hold (a damaged stored value).
std::optional<RECT> StoredPlacement(int32_t x, int32_t y, int32_t width, int32_t height);

/// x, y, width and height of the preview window on the screen, always inside the work area.
std::array<int32_t, 4> PlacePreviewWindow(const PreviewPlacementInput& in);

/// The shown picture's width and height inside a preview area of `width` x `height` pixels, for a
/// picture of proportions a : b (its sides in any one unit). Ten pixels of the width stay free
/// beside the picture. Nothing changes ({width, height} back) when the fit gives no positive size.
std::array<int32_t, 2> FitPreviewPicture(int32_t width, int32_t height, double a, double b);
