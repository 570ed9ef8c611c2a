/*
 * Turns a page size in inches and the scanner's maximum into scan-area edges, heights and
 * alignment offsets. Each function works on its arguments alone and keeps no state, so the office
 * window can call them in whatever order it needs.
 */
#include "modes/office/document_geometry.h"

#include <algorithm>

namespace document_geometry {
namespace {
constexpr double kSmallestSide = 1.0;
}

Span FitWidth(double width, double maximum, uint32_t alignment, bool feeder) {
  if (width >= kSmallestSide && width <= maximum) return {0.0, width};
  Span span{0.0, maximum};
  // Only a page wider than the scanner is shifted; a page without a width (-1) is not.
  if (!feeder || width <= maximum) return span;
  // A centred page 10 inches wide on an 8.5 inch scanner shifts by 0.75, so the span runs from
  // 0.75 to 9.25.
  double shift = alignment == kAlignCentre  ? (width - maximum) * 0.5
                 : alignment == kAlignRight ? width - maximum
                                            : 0.0;
  return {shift, maximum + shift};
}

double FitHeight(double height, double maximum) {
  return height >= kSmallestSide && height <= maximum ? height : maximum;
}

double AlignmentOffset(double width, double maximum, uint32_t alignment) {
  double offset = 0.0;
  if (alignment == kAlignCentre) offset = (maximum - width) * 0.5;
  if (alignment == kAlignRight) offset = maximum - width;
  return std::max(offset, 0.0);
}

bool ReachesMinimum(double width, double height, const double minimum[2], double tolerance) {
  return width + tolerance >= minimum[0] && height + tolerance >= minimum[1];
}

}  // namespace document_geometry
