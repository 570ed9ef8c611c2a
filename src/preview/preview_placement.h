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

/// Pixels of the area's width that stay free beside the shown picture.
constexpr int32_t kPictureReserve = 10;

/// What a picture is fitted by: its proportions a : b, and p, q, whose order picks the side of
/// the area the picture fills first.
struct PictureShape {
  double a = 0, b = 0;
  int32_t p = 0, q = 0;
};

/// The shape of the picture for an area of width x height pixels, the reserve already taken from
/// the width. `record` is the size in inches of what the view shows (the frame's whole image, or
/// its zoom image), none without a frame; `saved` is the width and height of the rectangle the
/// view was last given, none to fit afresh. With swap the picture lies on its other side.
PictureShape PreviewPictureShape(int32_t width, int32_t height,
                                 std::optional<std::array<double, 2>> record,
                                 std::optional<std::array<int32_t, 2>> saved, bool swap);

/// The shown picture's width and height inside a preview area of `width` x `height` pixels, for a
/// picture of the given shape. kPictureReserve pixels of the width stay free beside the picture.
/// Nothing changes ({width, height} back) when the fit gives no positive size or a side of the
/// shape is not positive.
std::array<int32_t, 2> FitPreviewArea(int32_t width, int32_t height, const PictureShape& shape);

/// FitPreviewArea for a picture of proportions a : b (its sides in any one unit).
std::array<int32_t, 2> FitPreviewPicture(int32_t width, int32_t height, double a, double b);
