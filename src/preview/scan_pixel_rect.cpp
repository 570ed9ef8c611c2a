#include "preview/scan_pixel_rect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "records/codes.h"
#include "records/marquee_record.h"
#include "records/scan_block.h"
#include "util/units.h"

namespace {

/// The scanner takes no output side beyond this many pixels.
constexpr double kLargestPixelEdge = 32765;

// The block is packed: its fields are written by name, never through references.
void ClearRect(ScanBlock* block) {
  for (int i = 0; i < 4; ++i) block->secondArea[i] = 0;
  block->secondAreaFlag = 0;
}

}  // namespace

bool FillScanPixelRect(const MarqueeRecord& m, const ScanPixelRectInput& in, ScanBlock* block) {
  if (!in.pixelDisplay) {
    // A target shown in a length leaves the output size to the area and the resolution.
    ClearRect(block);
    return true;
  }
  const double r = block->resolution;
  if (r == 0) {
    // No pixel size without a resolution: the scanner uses the area.
    ClearRect(block);
    return in.maxArea != nullptr;
  }
  auto scaled = [&](double inches) {
    return static_cast<double>(ScaleToPixels(inches, r, m.Scale, 0));
  };
  const double x0 = block->area[0], y0 = block->area[1];
  // A turned marquee is placed by the area, which is already in the scanner's orientation; its
  // offsets are on the image as turned.
  const bool turned = block->rotationDegrees != 0;
  const bool across = block->rotationDegrees == 90 || block->rotationDegrees == 270;
  double left = 0, top = 0, width = 0, height = 0;
  if (in.normalKind) {
    width = m.Target.width;
    height = m.Target.height;
    if (m.Target.unit != kUnitPixels) {
      width = std::trunc(ConvertLength(m.Target.unit, kUnitPixels, width, r));
      height = std::trunc(ConvertLength(m.Target.unit, kUnitPixels, height, r));
    }
    left = scaled(turned ? x0 : m.OffsetX);
    top = scaled(turned ? y0 : m.OffsetY);
    if (across) std::swap(width, height);
  } else {
    const double k = r * m.Scale / 100;
    left = std::max(0.0, x0 * k);
    top = std::max(0.0, y0 * k);
    const DetectionArea entry = block->capability85Value;
    // Without a skew the entry's image size stands for the area's.
    const bool skewed = entry.skewAngle != 0;
    width = skewed ? entry.width : entry.imageWidth;
    height = skewed ? entry.height : entry.imageHeight;
  }
  block->secondArea[0] = left;
  block->secondArea[1] = top;
  block->secondArea[2] = left + width;
  block->secondArea[3] = top + height;
  block->secondAreaFlag = 1;
  // Pixels asked for past the scanner's edge are not scanned to exactly, so they raise no scale.
  const bool pixelTarget = in.normalKind && m.Target.unit == kUnitPixels;
  if (pixelTarget &&
      (block->secondArea[2] > kLargestPixelEdge || block->secondArea[3] > kLargestPixelEdge))
    ClearRect(block);
  if (!in.maxArea) return false;
  // The effective resolution, whole dots per inch: an output that the largest area cannot hold
  // at it takes the next one up.
  const int64_t effective = static_cast<int64_t>(r * m.Scale) / 100;
  if (in.maxArea[0] * effective < block->secondArea[2] ||
      in.maxArea[1] * effective < block->secondArea[3])
    block->scale = (effective + 1) / r * 100;
  if (block->secondArea[2] > kLargestPixelEdge || block->secondArea[3] > kLargestPixelEdge)
    ClearRect(block);
  return true;
}
