/*
 * Converts lengths between pixels, millimetres and inches, scales and clamps them, and moves or
 * shows dialog controls. Unit conversions go by way of inches, and scales are percentages. The
 * clamps share one set of limits per unit and differ only in their bounds for pixels. The control
 * helpers turn screen positions into client coordinates before they move anything.
 */
#include "util/units.h"

#include <cmath>
#include <utility>

double LengthToPixels(double value, int r) { return value * 2.54 * r / 100.0; }

double PixelsToLength(double value, int r) { return value * 100.0 / (r * 2.54); }

// For example, 50.8 mm to pixels at 300 per inch is 50.8 x 100 / 2540 = 2 inches, then 600. The
// resolution must not be 0 when pixels are the source, as it is then the divisor.
double ConvertLength(uint32_t sourceUnit, uint32_t targetUnit, double value, double resolution) {
  if (sourceUnit == targetUnit) return value;
  switch (targetUnit) {
    case kUnitPixels: {
      double inches = sourceUnit == kUnitMillimetres ? PixelsToLength(value, 1000) : value;
      return inches * resolution;
    }
    case kUnitMillimetres: {
      double inches = sourceUnit == kUnitInches ? value : value / resolution;
      return LengthToPixels(inches, 1000);
    }
    case kUnitInches:
      return sourceUnit == kUnitMillimetres ? PixelsToLength(value, 1000) : value / resolution;
    default:
      return value;
  }
}

double ScaleToPixelsD(double value, double resolution, int scale) {
  return resolution * value * scale / 100.0;
}

double PixelsToScaleDouble(double value, double resolution, int scale) {
  // The fraction is dropped before dividing: 72.5 x 33 = 2392.5 counts as 2392.
  auto product = static_cast<int32_t>(resolution * scale);
  return value * 100.0 / product;
}

double PixelsToScale(int pixels, double resolution, int scale) {
  return pixels * 100.0 / (resolution * scale);
}

double PixelsToScaleF(int pixels, double scale, double resolution) {
  return pixels * 100.0 / (resolution * scale);
}

int ScaleToPixels(double value, double resolution, double scale, uint8_t exact) {
  double p = resolution * value * scale;
  // p is 100 times the pixel count and must fit an int here. For p = 19990 this gives 199, while
  // the exact branch rounds 199.9 to 200.
  if (exact == 0) return static_cast<int>(std::trunc(p + 0.5)) / 100;
  return static_cast<int>(std::trunc(p / 100.0 + 0.5));
}

int ScaleToPixelsOrDefault(double value, int defaultScale, double resolution, double scale,
                           uint8_t exact) {
  if (scale == 0.0) scale = defaultScale;
  return ScaleToPixels(value, resolution, scale, exact);
}

namespace {
double Clamp(double value, double low, double high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

double ClampWithPixelFloor(uint32_t unit, double value, double pixelFloor) {
  switch (unit) {
    case kUnitPixels:
      return Clamp(value, pixelFloor, 30000.0);
    case kUnitMillimetres:
      return Clamp(value, 2.54, 15240.0);
    case kUnitInches:
      return Clamp(value, 0.1, 600.0);
    default:
      return value;
  }
}
}  // namespace

double ClampLength(uint32_t unit, double value) { return ClampWithPixelFloor(unit, value, 5.0); }

double ClampLengthToUnit(uint32_t unit, double value) {
  return ClampWithPixelFloor(unit, value, 25.0);
}

double ClampLengthWithResolution(uint32_t unit, double value, double resolution) {
  if (unit == kUnitPixels) return Clamp(value, 0.1 * resolution, 600.0 * resolution);
  return ClampLength(unit, value);
}

void RotateRect(double* top, double* bottom, double* left, double* right, int angle) {
  if (!top || !bottom || !left || !right) return;
  // Copies come first, because each edge is overwritten by another. Top 1, bottom 2, left 3, right
  // 4 turned by 90 become 3, 4, 2, 1; turning those by 270 restores them.
  double t = *top, b = *bottom, l = *left, r = *right;
  switch (angle) {
    case 90:
      *top = l, *bottom = r, *left = b, *right = t;
      break;
    case 180:
      *top = b, *bottom = t, *left = r, *right = l;
      break;
    case 270:
      *top = r, *bottom = l, *left = t, *right = b;
      break;
    default:
      break;
  }
}

int32_t WeightedChannelSum(uint16_t c0, uint16_t c1, uint16_t c2, uint16_t w0, uint16_t w1,
                           uint16_t w2, uint16_t w3) {
  if (w3 == 0) return 0;
  // In 64 bits, so that three products of 16-bit values cannot overflow before the division.
  int64_t sum = int64_t{w0} * c0 + int64_t{w1} * c1 + int64_t{w2} * c2;
  // The fraction is dropped: 10, 20, 30 with weights 1, 2, 2 and w3 = 4 give 110 / 4 = 27.
  return static_cast<int32_t>(sum / w3);
}

bool MoveDlgItem(HWND dialog, int id, int offset, uint8_t mirrored) {
  if (!dialog) return false;
  HWND control = GetDlgItem(dialog, id);
  RECT rect{};
  if (!control || !GetWindowRect(control, &rect)) return true;
  // Client x runs from the right in a mirrored dialog, so the right screen edge is the control's
  // client left; the other edge would shift it by its width.
  POINT point{mirrored ? rect.right : rect.left, rect.top};
  ScreenToClient(dialog, &point);
  SetWindowPos(control, nullptr, point.x, point.y + offset, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return true;
}

bool MoveDlgItems(HWND dialog, const RECT& first, const RECT& second, const int* ids, int count,
                  uint8_t mirrored) {
  POINT a{first.left, first.top};
  POINT b{second.left, second.top};
  ScreenToClient(dialog, &a);
  ScreenToClient(dialog, &b);
  // Tops of 240 and 200 move each control down by 40. A null list moves nothing.
  for (int i = 0; ids && i < count; ++i) MoveDlgItem(dialog, ids[i], a.y - b.y, mirrored);
  return true;
}

void ShowWindowEx(HWND window, int command) {
  if (command == SW_HIDE) {
    ShowWindow(window, SW_HIDE);
    // A control that is only hidden can still answer its keyboard shortcut in a dialog.
    EnableWindow(window, FALSE);
  } else if (command == SW_SHOW) {
    EnableWindow(window, TRUE);
    ShowWindow(window, SW_SHOW);
  } else {
    ShowWindow(window, command);
  }
}
