#pragma once

// The arithmetic of office mode's document sizes, in inches, without a window.

#include <cstdint>

/// The page of the two office feeder sources, whatever the scanner reports: A4 wide.
constexpr double kOfficeFeederWidth = 8.27;
constexpr double kOfficeFeederHeight = 12.2;

namespace document_geometry {

/// The scanner's alignment of a page on the feeder (IIF slot 73).
enum Alignment : uint32_t {
  kAlignLeft = 1,
  kAlignCentre = 2,
  kAlignRight = 3,
};

/// Left and right edge of the scan area across the page.
struct Span {
  double left;
  double right;
};

/// The area across a page of width w on a scanner of the given maximum width. A width outside
/// 1 inch to the maximum takes the maximum; a feeder page wider than the scanner is moved by the
/// alignment so that the part that reaches the scanner is kept.
Span FitWidth(double width, double maximum, uint32_t alignment, bool feeder);

/// The area's height: the page's own between 1 inch and the maximum, else the maximum.
double FitHeight(double height, double maximum);

/// How far a centred or right-aligned page of width w sits from the scanner's left edge; 0 for
/// other alignments and never below 0.
double AlignmentOffset(double width, double maximum, uint32_t alignment);

/// True when a page of width and height reaches the minimum (each with the tolerance).
bool ReachesMinimum(double width, double height, const double minimum[2], double tolerance);

}  // namespace document_geometry
