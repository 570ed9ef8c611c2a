#pragma once

// Lengths, scales, ranges and small layout helpers of the dialogs. No state.

#include <windows.h>

#include <cstdint>

#include "records/codes.h"

/// A length in the target unit; pixels need the resolution (pixels per inch).
double ConvertLength(uint32_t sourceUnit, uint32_t targetUnit, double value, double resolution);
/// value x 2.54 x r / 100: with r = 1000, inches to millimetres.
double LengthToPixels(double value, int r);
/// value x 100 / (r x 2.54): with r = 1000, millimetres to inches.
double PixelsToLength(double value, int r);

/// resolution x value x scale / 100.
double ScaleToPixelsD(double value, double resolution, int scale);
/// value x 100 / (resolution x scale), the product taken as a 32-bit integer.
double PixelsToScaleDouble(double value, double resolution, int scale);
double PixelsToScale(int pixels, double resolution, int scale);
double PixelsToScaleF(int pixels, double scale, double resolution);
/// Whole pixels of resolution x value x scale: rounded before the division by 100, or after it
/// when exact is not 0.
int ScaleToPixels(double value, double resolution, double scale, uint8_t exact);
/// ScaleToPixels with defaultScale in place of a scale of 0.0.
int ScaleToPixelsOrDefault(double value, int defaultScale, double resolution, double scale,
                           uint8_t exact);

/// The legal range of a length: 5 to 30000 pixels, 2.54 to 15240 mm, 0.1 to 600 inches. A value
/// that is not a number passes unchanged.
double ClampLength(uint32_t unit, double value);
/// The same with 25 pixels as the lower bound (the target-size dialog).
double ClampLengthToUnit(uint32_t unit, double value);
/// Pixels from 0.1 to 600 inches at the resolution; other units as ClampLength.
double ClampLengthWithResolution(uint32_t unit, double value, double resolution);

/// Turns the edges (top, bottom, left, right) by 90, 180 or 270 degrees; other angles or a null
/// pointer change nothing.
void RotateRect(double* top, double* bottom, double* left, double* right, int angle);

/// (w0 c0 + w1 c1 + w2 c2) / w3 in 32-bit integers; 0 when w3 is 0.
int32_t WeightedChannelSum(uint16_t c0, uint16_t c1, uint16_t c2, uint16_t w0, uint16_t w1,
                           uint16_t w2, uint16_t w3);

/// Moves a control down by offset pixels; mirrored for a right-to-left dialog (pass g_RTL).
bool MoveDlgItem(HWND dialog, int id, int offset, uint8_t mirrored);
/// Moves the listed controls by the difference of the tops of two screen rectangles (first minus
/// second).
bool MoveDlgItems(HWND dialog, const RECT& first, const RECT& second, const int* ids, int count,
                  uint8_t mirrored);

/// SW_HIDE also disables the window, SW_SHOW enables it first; other commands leave the enabled
/// state alone.
void ShowWindowEx(HWND window, int command);
