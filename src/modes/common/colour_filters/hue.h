#pragma once

// The colour arithmetic of the colour-filter window: the hue of a picked colour, the hue ranges on
// the window's bar, whose degrees run 30 below the filter's, and the averaging of a picked point.
// Nothing here needs a window.

#include <cstdint>

#include "vkui/fit.h"

/// The bar shows filter hues shifted by this many degrees.
inline constexpr int32_t kHueBarOffset = 30;

/// The angle of a colour's chroma (the JFIF Cb and Cr without their offset), 0 to 359; red is 341.
uint32_t RgbToHue(int32_t red, int32_t green, int32_t blue);

/// Moves both ends of a hue range by delta, wrapping through 0 and 360.
void ShiftHueRange(int32_t delta, int32_t* from, int32_t* to);

/// The range of 20 degrees either side of a filter hue, in bar degrees.
void RangeAroundHue(int32_t hue, int32_t* from, int32_t* to);

/// The colour averaged over the sampling square around a point of a 24-bit bottom-up image
/// (blue, green, red). samplingArea 1 is 3 x 3, 2 is 5 x 5, anything else one pixel; the square
/// is cut at the image's edges. The point is clamped to the image first. False without pixels.
bool AveragePickedColor(const ImageInfo54& image, int32_t x, int32_t y, uint32_t samplingArea,
                        int32_t* red, int32_t* green, int32_t* blue);

/// The bar degree of an offset from the bar's left edge, for k pixels per degree.
int32_t HueFromX(int32_t offset, double pixelsPerDegree);
