/*
 * Checks the detector directly on painted previews whose contents are known to the pixel.
 * FindDocuments and FindFilmFrames return regions, which are compared with the painted geometry,
 * and ExtractRegion then cuts one such region out upright. The resolution in the options must
 * agree with the scale of the painted picture, since the tolerance is derived from the same
 * constant.
 */
#include "detect.h"

#include "imaging/detection/glass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using glass::Glass;
using glass::kPi;
using glass::Truth;

constexpr uint32_t kResolution = 100;
// This comes to about 7.9 pixels.
constexpr double kTolerance = 2.0 / 25.4 * kResolution;  // 2 mm in preview pixels

TEST(DetectTest, FindsSeparatePhotosWithinTwoMillimetres) {
  Glass glass(850, 1100, 246);
  const Truth photos[3] = {
      {220, 200, 300, 200, 0}, {560, 520, 350, 240, 5}, {300, 850, 200, 300, 0}};
  for (const Truth& t : photos) glass.Photo(t.cx, t.cy, t.w, t.h, t.degrees);
  detect::Options options;
  options.resolution = kResolution;
  std::vector<detect::Region> found = detect::FindDocuments(glass.View(), options);
  ASSERT_EQ(found.size(), 3u);
  for (const Truth& t : photos) {
    // The order of the regions is not assumed. The painted centres lie hundreds of pixels apart,
    // so a radius of 20 cannot confuse two photos.
    const detect::Region* match = nullptr;
    for (const detect::Region& region : found)
      if (std::hypot(region.centre.x - t.cx, region.centre.y - t.cy) < 20) match = &region;
    ASSERT_NE(match, nullptr) << t.cx << ", " << t.cy;
    EXPECT_NEAR(match->angle * 180 / kPi, t.degrees, 1.0);
    EXPECT_TRUE(match->colour);
    EXPECT_FALSE(match->document);
    // Corners are compared by index, so their order matters too: top left, top right, bottom
    // right, bottom left, as Truth::Corner gives them.
    for (int k = 0; k < 4; ++k) {
      detect::Point expected = t.Corner(k);
      EXPECT_NEAR(match->corners[k].x, expected.x, kTolerance) << "corner " << k;
      EXPECT_NEAR(match->corners[k].y, expected.y, kTolerance) << "corner " << k;
    }
  }
}

TEST(DetectTest, EmptyGlassHoldsNothing) {
  Glass glass(400, 500, 247);
  // A speck of dust is no document.
  for (uint32_t y = 100; y < 103; ++y)
    for (uint32_t x = 50; x < 53; ++x) glass.At(x, y)[0] = glass.At(x, y)[1] = 30;
  detect::Options options;
  options.resolution = kResolution;
  EXPECT_TRUE(detect::FindDocuments(glass.View(), options).empty());
  EXPECT_FALSE(detect::LooksLikeFilm(glass.View()));
}

TEST(DetectTest, SplitsAFilmStripIntoItsFrames) {
  Glass holder(700, 300, 25);
  // A strip of four frames across the holder, with even gaps of film base between them.
  const uint32_t top = 100, bottom = 200, left = 40, frame = 140, gap = 15;
  for (uint32_t y = top; y < bottom; ++y)
    for (uint32_t x = left; x < left + 4 * frame + 5 * gap; ++x) {
      uint8_t* p = holder.At(x, y);
      // The pattern repeats every 155 columns: offsets 0 to 14 are base and 15 to 154 are picture.
      uint32_t offset = (x - left) % (frame + gap);
      bool inFrame = offset >= gap && y >= top + 8 && y < bottom - 8;
      if (inFrame) {
        p[0] = static_cast<uint8_t>(90 + (x * 5 + y * 3) % 120);
        p[1] = static_cast<uint8_t>(120 + (x * 3) % 90);
        p[2] = static_cast<uint8_t>(150 + (y * 7) % 80);
      } else {
        p[0] = 100, p[1] = 150, p[2] = 210;
      }
    }
  detect::Options options;
  options.resolution = kResolution;
  EXPECT_TRUE(detect::LooksLikeFilm(holder.View()));
  std::vector<detect::Region> frames = detect::FindFilmFrames(holder.View(), options);
  ASSERT_EQ(frames.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    // The expected left edges are 55, 210, 365 and 520.
    double start = left + gap + i * (frame + gap);
    EXPECT_NEAR(frames[i].left, start, kTolerance) << i;
    // The right edge is the last column inside the frame, hence the added one.
    EXPECT_NEAR(frames[i].right + 1.0, start + frame, kTolerance) << i;
    // The expected top is the edge of the strip, not the first picture row at 108, which would
    // miss the tolerance by a fraction of a pixel.
    EXPECT_NEAR(frames[i].top, top, kTolerance) << i;
  }
}

TEST(DetectTest, ExtractsATurnedPhotoUpright) {
  Glass glass(400, 400, 246);
  glass.Photo(200, 200, 200, 120, 5);
  detect::Options options;
  options.resolution = kResolution;
  std::vector<detect::Region> found = detect::FindDocuments(glass.View(), options);
  ASSERT_EQ(found.size(), 1u);
  uint32_t width = static_cast<uint32_t>(found[0].width);
  uint32_t height = static_cast<uint32_t>(found[0].height);
  // Rows are rounded up to four bytes: 201 pixels need 603 bytes and take 604.
  uint32_t rowBytes = (width * 3 + 3) & ~3u;
  std::vector<uint8_t> out(static_cast<size_t>(rowBytes) * height);
  ASSERT_TRUE(detect::ExtractRegion(glass.View(), found[0], width, height, rowBytes, out.data(),
                                    out.size()));
  // Blue rises from left to right across the upright picture, with no lid showing at the sides.
  uint8_t* middle = out.data() + static_cast<size_t>(height / 2) * rowBytes;
  // Blue starts near 40 at the left edge, while lid showing there would read 246.
  EXPECT_LT(middle[3 * 3], 70);
  EXPECT_GT(middle[(width - 4) * 3], 160);
  // A buffer one byte short has to be refused.
  EXPECT_FALSE(detect::ExtractRegion(glass.View(), found[0], width, height, rowBytes, out.data(),
                                     out.size() - 1));
}

}  // namespace
