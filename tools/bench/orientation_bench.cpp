// The orientation of a 6 x 4 inch photo at 300 dpi, against one pass of three tables over the
// pixels of a letter-size preview.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench.h"
#include "imaging/orientation/auto_rotate.h"

namespace {

constexpr int kWidth = 1800;
constexpr int kHeight = 1200;
constexpr int kRuns = 3;

/// A landscape, bottom-up: sky over a textured field with a wavy horizon.
std::vector<uint8_t> Landscape(uint32_t stride) {
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &rows[static_cast<size_t>(kHeight - 1 - y) * stride + x * 3];
      const int horizon = kHeight * 45 / 100 + static_cast<int>(18 * std::sin(x * 0.016));
      if (y < horizon) {
        p[0] = static_cast<uint8_t>(235 - y * 60 / kHeight);  // blue
        p[1] = static_cast<uint8_t>(170 - y * 40 / kHeight);
        p[2] = static_cast<uint8_t>(110 - y * 40 / kHeight);
      } else {
        const int texture = ((x * 7 + y * 13) % 23) * 3 + ((x / 15 + y / 9) % 2) * 25;
        p[0] = static_cast<uint8_t>(30 + texture / 3);
        p[1] = static_cast<uint8_t>(90 + texture);
        p[2] = static_cast<uint8_t>(60 + texture / 2);
      }
    }
  return rows;
}

TEST(Bench, OrientationOfA6By4InchPhoto) {
  const uint32_t stride = (kWidth * 3 + 3) & ~3u;
  const std::vector<uint8_t> photo = Landscape(stride);
  int32_t status = 1;
  uint32_t angle = 0;
  double measured = BestMilliseconds(kRuns, [&] {
    CAutoRotate rotate;
    rotate.SetImage(photo.data(), 1, 0, 0, kWidth, kHeight, stride, 0);
    status = rotate.GetRotation(&angle);
  });
  EXPECT_EQ(status, 0) << "the upright landscape was not decided";
  EXPECT_EQ(angle, 0u);
  double reference = ThreeTablePassMilliseconds(1275, 1755);
  EXPECT_TRUE(RecordRatio("orientation of a 1800 x 1200 photo", measured, reference, 40.0, "ms"));
}

}  // namespace
