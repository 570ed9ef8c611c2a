// The scan area of a document size, as office mode computes it without a window.
#include <gtest/gtest.h>

#include "modes/office/document_geometry.h"

namespace geometry = document_geometry;

TEST(DocumentGeometry, AWidthOutsideTheScannerTakesItsWholeWidthAndOnlyAWiderPageIsShifted) {
  struct Case {
    double width;
    uint32_t alignment;
    bool feeder;
    double left, right;
  } const cases[] = {
      {8.0, geometry::kAlignCentre, true, 0.0, 8.0},     // fits: its own width
      {10.0, geometry::kAlignCentre, true, 0.75, 9.25},  // half the excess on each side
      {10.0, geometry::kAlignRight, true, 1.5, 10.0},
      {10.0, geometry::kAlignLeft, true, 0.0, 8.5},
      {10.0, geometry::kAlignCentre, false, 0.0, 8.5},  // the flatbed never shifts
      // No fixed width (-1) and a sliver: the whole width, never a negative edge.
      {-1.0, geometry::kAlignCentre, true, 0.0, 8.5},
      {-1.0, geometry::kAlignRight, true, 0.0, 8.5},
      {0.5, geometry::kAlignRight, true, 0.0, 8.5},
  };
  for (const Case& c : cases) {
    geometry::Span span = geometry::FitWidth(c.width, 8.5, c.alignment, c.feeder);
    EXPECT_DOUBLE_EQ(span.left, c.left) << c.width << " alignment " << c.alignment;
    EXPECT_DOUBLE_EQ(span.right, c.right) << c.width << " alignment " << c.alignment;
  }
}

TEST(DocumentGeometry, HeightsAndOffsetsStayWithinTheScanner) {
  EXPECT_DOUBLE_EQ(geometry::FitHeight(11.0, 14.0), 11.0);
  EXPECT_DOUBLE_EQ(geometry::FitHeight(20.0, 14.0), 14.0);  // long paper: the longest page
  EXPECT_DOUBLE_EQ(geometry::FitHeight(-1.0, 14.0), 14.0);
  EXPECT_DOUBLE_EQ(geometry::AlignmentOffset(4.0, 8.5, geometry::kAlignCentre), 2.25);
  EXPECT_DOUBLE_EQ(geometry::AlignmentOffset(4.0, 8.5, geometry::kAlignRight), 4.5);
  EXPECT_DOUBLE_EQ(geometry::AlignmentOffset(10.0, 8.5, geometry::kAlignRight), 0.0);
  EXPECT_DOUBLE_EQ(geometry::AlignmentOffset(4.0, 8.5, geometry::kAlignLeft), 0.0);
  const double minimum[2] = {2.0, 3.0};
  EXPECT_TRUE(geometry::ReachesMinimum(1.996, 3.0, minimum, 0.005));
  EXPECT_FALSE(geometry::ReachesMinimum(1.99, 3.0, minimum, 0.005));
}
