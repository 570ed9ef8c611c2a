#pragma once

// The rectangle of output pixels that a marquee with a target in pixels hands the scanner, so
// that the image has exactly the pixels the user asked for. Values only; the dialog supplies them.

#include <cstdint>

struct MarqueeRecord;
struct ScanBlock;

struct ScanPixelRectInput {
  bool pixelDisplay = false;        // the target is shown in pixels
  bool normalKind = true;           // false: a tile of the thumbnail view
  const double* maxArea = nullptr;  // width, height of the source's largest area, inches
};

/// Fills the block's output rectangle and its flag from the marquee, and raises the block's scale
/// when the rectangle reaches past the largest area at the marquee's resolution. The block's
/// resolution, rotation, area and detection entry must be set. False only without the largest
/// area.
bool FillScanPixelRect(const MarqueeRecord& marquee, const ScanPixelRectInput& in,
                       ScanBlock* block);
