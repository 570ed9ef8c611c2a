/*
 * Checks how FillScanPixelRect turns a marquee's target size into the pixel rectangle of a scan
 * block. Each test fills a block with resolution, scale and area, calls the function, and reads
 * back secondAreaFlag, secondArea and scale. A flag of 1 goes with a rectangle of left, top, right
 * and bottom; a flag of 0 goes with a cleared one. The function can also raise the block's scale,
 * so a block used twice needs its scale set again.
 */
#include "preview/scan_pixel_rect.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "records/codes.h"
#include "records/marquee_record.h"
#include "records/scan_block.h"

namespace {

const double kFlatbed[2] = {8.5, 11.7};

// The size is in pixels but the offsets are in inches: x = 1 becomes pixel 300 at 300 dpi.
MarqueeRecord PixelTarget(double width, double height, double x, double y) {
  MarqueeRecord m{};
  m.Scale = 100;
  m.OffsetX = x;
  m.OffsetY = y;
  m.Target.width = width;
  m.Target.height = height;
  m.Target.unit = kUnitPixels;
  return m;
}

/// The output rectangle, copied out of the packed block.
std::array<double, 4> RectOf(const ScanBlock& block) {
  std::array<double, 4> rect;
  std::memcpy(rect.data(), block.secondArea, sizeof block.secondArea);
  return rect;
}

}  // namespace

TEST(ScanPixelRect, APixelTargetGivesTheScannerItsExactPixelsAtEveryTurn) {
  MarqueeRecord inches = PixelTarget(2, 1, 1, 2);
  inches.Target.unit = kUnitInches;
  struct Case {
    const char* what;
    MarqueeRecord marquee;
    uint32_t rotation;
    double areaLeft, areaTop;
    double rect[4];
  } cases[] = {
      {"upright, by the offsets", PixelTarget(1000, 500, 1, 2), 0, 1, 2, {300, 600, 1300, 1100}},
      {"quarter turn, by the area", PixelTarget(1000, 500, 1, 2), 90, 2, 1, {600, 300, 1100, 1300}},
      {"half turn, by the area", PixelTarget(1000, 500, 1, 2), 180, 3, 4, {900, 1200, 1900, 1700}},
      {"inches shown in pixels", inches, 0, 1, 2, {300, 600, 900, 900}},
      {"the scanner's last edge", PixelTarget(32765, 10, 0, 0), 0, 0, 0, {0, 0, 32765, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScanBlock block{};
    block.resolution = 300;
    block.scale = 100;
    block.rotationDegrees = c.rotation;
    block.area[0] = c.areaLeft;
    block.area[1] = c.areaTop;
    // 200 inches hold 60000 pixels at 300 dpi, so the glass never limits the 32765-pixel case.
    double huge[2] = {200, 200};
    ScanPixelRectInput in{true, true, huge};
    ASSERT_TRUE(FillScanPixelRect(c.marquee, in, &block));
    EXPECT_EQ(block.secondAreaFlag, 1);
    // At a quarter turn the sides change places: the area's 2, 1 inches start the rectangle at
    // 600, 300, and 1000 x 500 becomes 500 wide and 1000 high, ending at 1100, 1300.
    std::array<double, 4> rect = RectOf(block);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(rect[i], c.rect[i]) << i;
    // Copied to a local first, since the EXPECT macros take references and a packed field may be
    // misaligned.
    double scale = block.scale;
    EXPECT_DOUBLE_EQ(scale, 100);
  }
}

TEST(ScanPixelRect, ALengthShownOrAnEdgePastTheLimitLeavesTheSizeToTheArea) {
  for (bool pixels : {false, true}) {
    ScanBlock block{};
    block.resolution = 300;
    // Stale values, to show that the call clears the flag and the rectangle instead of leaving
    // them.
    block.secondAreaFlag = 1;
    block.secondArea[2] = 5;
    double huge[2] = {200, 200};
    ScanPixelRectInput in{pixels, true, huge};
    ASSERT_TRUE(FillScanPixelRect(PixelTarget(pixels ? 32766 : 100, 10, 0, 0), in, &block));
    EXPECT_EQ(block.secondAreaFlag, 0);
    EXPECT_EQ(RectOf(block)[2], 0);
  }
}

TEST(ScanPixelRect, PixelsPastTheScannersEdgeOrNoResolutionAskForNoPixelsAndNoScale) {
  struct Case {
    const char* what;
    uint32_t resolution;
    double width;
  } cases[] = {
      {"past the last edge", 300, 32766},
      {"no resolution", 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScanBlock block{};
    block.resolution = c.resolution;
    block.scale = 100;
    // The real glass size matters here: 32766 pixels are far more than its 2550 at 300 dpi, yet
    // the scale must stay at 100.
    ScanPixelRectInput in{true, true, kFlatbed};
    ASSERT_TRUE(FillScanPixelRect(PixelTarget(c.width, 10, 0, 0), in, &block));
    EXPECT_EQ(block.secondAreaFlag, 0);
    EXPECT_EQ(RectOf(block)[2], 0);
    double scale = block.scale;
    EXPECT_DOUBLE_EQ(scale, 100);
  }
}

TEST(ScanPixelRect, AnOutputWiderThanTheGlassRaisesTheScaleAndNoAreaIsAFailure) {
  ScanBlock block{};
  block.resolution = 300;
  block.scale = 100;
  ScanPixelRectInput in{true, true, kFlatbed};
  // 8.5 inches hold 2550 pixels at 300 dpi.
  ASSERT_TRUE(FillScanPixelRect(PixelTarget(2600, 100, 0, 0), in, &block));
  double raised = block.scale;
  // The expected scale is one dpi step up, 301 / 300, about 100.33.
  EXPECT_DOUBLE_EQ(raised, 301.0 / 300 * 100);
  block.scale = 100;
  ASSERT_TRUE(FillScanPixelRect(PixelTarget(2550, 100, 0, 0), in, &block));
  double kept = block.scale;
  EXPECT_DOUBLE_EQ(kept, 100);
  in.maxArea = nullptr;
  EXPECT_FALSE(FillScanPixelRect(PixelTarget(100, 100, 0, 0), in, &block));
}

TEST(ScanPixelRect, ATileTakesTheDetectedSizeAndNeverANegativeOrigin) {
  for (double skew : {0.0, 0.1}) {
    ScanBlock block{};
    block.resolution = 200;
    block.scale = 150;
    block.area[0] = -0.5;
    block.area[1] = 1;
    block.capability85Value.width = 400;
    block.capability85Value.height = 300;
    block.capability85Value.imageWidth = 410;
    block.capability85Value.imageHeight = 310;
    block.capability85Value.skewAngle = skew;
    ScanPixelRectInput in{true, false, kFlatbed};
    MarqueeRecord m = PixelTarget(1, 1, 0, 0);
    m.Scale = 150;
    ASSERT_TRUE(FillScanPixelRect(m, in, &block));
    // 200 dpi at 150 percent makes 300 pixels an inch, so top 1 becomes 300 and left -0.5 would be
    // -150 but is held at 0. The detected size is added after that and is not scaled: with skew 0
    // + 400 and 300 + 300, without it the image size, 0 + 410 and 300 + 310. The 1 x 1 target
    // plays no part.
    std::array<double, 4> rect = RectOf(block);
    EXPECT_DOUBLE_EQ(rect[0], 0);
    EXPECT_DOUBLE_EQ(rect[1], 300);
    EXPECT_DOUBLE_EQ(rect[2], skew != 0 ? 400 : 410);
    EXPECT_DOUBLE_EQ(rect[3], skew != 0 ? 600 : 610);
  }
}
