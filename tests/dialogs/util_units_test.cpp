// Lengths, ranges and the rotation of margins.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "util/units.h"

TEST(Units, LengthsConvertBetweenPixelsMillimetresAndInches) {
  // 254 mm are 10 inches, and 10 inches at 300 pixels per inch are 3000 pixels.
  EXPECT_NEAR(ConvertLength(kUnitMillimetres, kUnitPixels, 254, 300), 3000, 1e-9);
  EXPECT_NEAR(ConvertLength(kUnitPixels, kUnitInches, 3000, 300), 10, 1e-9);
  EXPECT_NEAR(ConvertLength(kUnitInches, kUnitMillimetres, 2, 300), 50.8, 1e-9);
  EXPECT_NEAR(ConvertLength(kUnitPixels, kUnitMillimetres, 600, 300), 50.8, 1e-9);
  EXPECT_EQ(ConvertLength(kUnitInches, kUnitInches, 7, 300), 7);
  // An unknown unit leaves the value as it is, just as converting a unit to itself does.
  EXPECT_EQ(ConvertLength(kUnitInches, 9, 7, 300), 7);
  EXPECT_NEAR(LengthToPixels(1, 1000), 25.4, 1e-9);
  EXPECT_NEAR(PixelsToLength(25.4, 1000), 1, 1e-9);
}

TEST(Units, RangesClampToTheUnitsBounds) {
  // The two clamps differ in their lower bound for pixels, 5 against 25, but share the upper bound
  // of 600 inches.
  EXPECT_EQ(ClampLength(kUnitPixels, 3), 5);
  EXPECT_EQ(ClampLengthToUnit(kUnitPixels, 3), 25);
  EXPECT_EQ(ClampLength(kUnitInches, 700), 600);
  EXPECT_EQ(ClampLengthToUnit(kUnitInches, 700), 600);
  EXPECT_EQ(ClampLength(kUnitMillimetres, 1), 2.54);
  // Here the pixel bounds follow the resolution: at 300 the lowest is 30, a tenth of an inch, and
  // the highest is 180000, which is 600 inches.
  EXPECT_NEAR(ClampLengthWithResolution(kUnitPixels, 10, 300), 30, 1e-9);
  EXPECT_EQ(ClampLengthWithResolution(kUnitPixels, 200000, 300), 180000);
  double nan = std::numeric_limits<double>::quiet_NaN();
  // A value that is not a number must come out as one still, not as one of the bounds.
  EXPECT_TRUE(std::isnan(ClampLength(kUnitPixels, nan)));
}

TEST(Units, ScalesGiveWholePixels) {
  EXPECT_EQ(ScaleToPixels(8.5, 300, 100, 0), 2550);
  EXPECT_EQ(ScaleToPixels(8.5, 300, 100, 1), 2550);
  EXPECT_EQ(ScaleToPixelsOrDefault(8.5, 100, 300, 0.0, 1), 2550);
  EXPECT_NEAR(PixelsToScaleDouble(3000, 300, 100), 10, 1e-9);
  // A divisor of zero gives 0 instead of a division fault. With 3 the sum 600 becomes 200.
  EXPECT_EQ(WeightedChannelSum(100, 200, 300, 1, 1, 1, 0), 0);
  EXPECT_EQ(WeightedChannelSum(100, 200, 300, 1, 1, 1, 3), 200);
}

TEST(Units, MarginsRotateByQuarterTurns) {
  double t = 1, b = 2, l = 3, r = 4;
  // The values are listed as top, bottom, left, right. A turn by 90 gives top the old left, bottom
  // the old right, left the old bottom and right the old top; 270 is its inverse.
  RotateRect(&t, &b, &l, &r, 90);
  EXPECT_EQ((std::array<double, 4>{t, b, l, r}), (std::array<double, 4>{3, 4, 2, 1}));
  t = 1, b = 2, l = 3, r = 4;
  RotateRect(&t, &b, &l, &r, 270);
  EXPECT_EQ((std::array<double, 4>{t, b, l, r}), (std::array<double, 4>{4, 3, 1, 2}));
  t = 1, b = 2, l = 3, r = 4;
  RotateRect(&t, &b, &l, &r, 180);
  // The second half turn undoes the first. The angle of 45 and the null pointer must then change
  // nothing, so the starting values are expected back.
  RotateRect(&t, &b, &l, &r, 180);
  RotateRect(&t, &b, &l, &r, 45);
  RotateRect(nullptr, &b, &l, &r, 90);
  EXPECT_EQ((std::array<double, 4>{t, b, l, r}), (std::array<double, 4>{1, 2, 3, 4}));
}

TEST(Units, HidingAWindowAlsoDisablesIt) {
  HWND window = CreateWindowExA(0, "BUTTON", "b", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, nullptr,
                                nullptr, nullptr, nullptr);
  SetFocus(window);
  ShowWindowEx(window, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_FALSE(IsWindowEnabled(window));
  ShowWindowEx(window, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindowEnabled(window));
  DestroyWindow(window);
}
