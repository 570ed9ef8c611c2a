/*
 * Works out hues in whole degrees and averages the colour around a point of an image.
 * RangeAroundHue builds a range and hands it to ShiftHueRange, which moves it onto the bar; the
 * functions share no state.
 */
#include "modes/common/colour_filters/hue.h"

#include <algorithm>
#include <cmath>

uint32_t RgbToHue(int32_t red, int32_t green, int32_t blue) {
  double cb = 0.5 * blue - (0.1687 * red + 0.3313 * green);
  double cr = (0.5 * red - 0.4187 * green) - 0.0813 * blue;
  // Without chroma the division would be 0 / 0, and a NaN has no integer value to convert to.
  if (cr == 0 && cb == 0) return 0;
  double d = std::atan(cb / cr) * 57.29577951308232;
  double hue;
  // atan covers only -90 to 90 degrees, so the signs pick the turn to add: pure blue has cr near
  // -20.7 and d near -80.8, which gives 99.
  if (cr > 0 && cb > 0)
    hue = d;
  else if (cr >= 0)
    hue = d + 360;
  else
    hue = d + 180;
  return static_cast<uint32_t>(std::trunc(hue));
}

void ShiftHueRange(int32_t delta, int32_t* from, int32_t* to) {
  *from += delta;
  *to += delta;
  if (delta < 0) {
    if (*from < 0) *from += 360;
    if (*to < 0) *to += 360;
  } else if (delta > 0) {
    if (*from > 360) *from -= 360;
    if (*to > 360) *to -= 360;
  } else {
    if (*from < 0) *from += 360;
    if (*to > 360) *to -= 360;
  }
}

// The ends wrap separately, so from can exceed to: hue 10 gives -10 and 30, shifted to -40 and 0,
// stored as 320 and 0.
void RangeAroundHue(int32_t hue, int32_t* from, int32_t* to) {
  *from = hue - 20;
  *to = hue + 20;
  ShiftHueRange(-kHueBarOffset, from, to);
}

bool AveragePickedColor(const ImageInfo54& image, int32_t x, int32_t y, uint32_t samplingArea,
                        int32_t* red, int32_t* green, int32_t* blue) {
  if (!image.Pixels || image.Width <= 0 || image.Height <= 0 || image.BitCount != 24) return false;
  // Clamping puts the point inside the image, so the loops read at least one pixel and count is
  // not zero.
  x = std::clamp(x, 0, image.Width - 1);
  y = std::clamp(y, 0, image.Height - 1);
  int32_t reach = samplingArea == 1 ? 1 : samplingArea == 2 ? 2 : 0;
  int64_t sums[3] = {};
  int64_t count = 0;
  for (int32_t row = std::max(0, y - reach); row <= std::min(image.Height - 1, y + reach); ++row) {
    // Rows are stored bottom-up: the picked row y counts from the top.
    const uint8_t* line = image.Pixels + static_cast<size_t>(image.Height - 1 - row) * image.Stride;
    for (int32_t column = std::max(0, x - reach); column <= std::min(image.Width - 1, x + reach);
         ++column) {
      const uint8_t* pixel = line + static_cast<size_t>(column) * 3;
      sums[0] += pixel[2];
      sums[1] += pixel[1];
      sums[2] += pixel[0];
      ++count;
    }
  }
  *red = static_cast<int32_t>(sums[0] / count);
  *green = static_cast<int32_t>(sums[1] / count);
  *blue = static_cast<int32_t>(sums[2] / count);
  return true;
}

int32_t HueFromX(int32_t offset, double pixelsPerDegree) {
  // Adding 0.5 rounds a positive offset to the nearest degree: 100 at 1.5 pixels per degree gives
  // 67.
  auto hue = static_cast<int32_t>(std::trunc(offset / pixelsPerDegree + 0.5));
  if (hue < 0) hue += 360;
  if (hue > 360) hue -= 360;
  return hue;
}
