/*
 * Tests face detection from the inside out: the passes that merge or drop hits, then the detector
 * handle with its window scaling and cascade, and finally whole images. A dropped hit stays in its
 * array with count 0, and each pass returns how many hits remain. The cascade test fills the sum
 * tables by hand, while the image tests go through the scoring functions, which give one score for
 * an image or four votes, one per quarter turn.
 */
#include "imaging/orientation/face_detector.h"

#include <gtest/gtest.h>

#include <vector>

#include "imaging/orientation/face_internal.h"

namespace orientation {
namespace {

// One size serves as both width and height, so the hits are square.
FaceHit Hit(int count, float x, float y, float size) { return {count, x, y, size, size}; }

TEST(FaceGrouping, OverlappingHitsMergeOrTheWeakerGoes) {
  // Equal counts merge into the second slot: the counts add up to 10 and the positions average to
  // (10 + 20) / 2 = 15 and (10 + 14) / 2 = 12.
  FaceHit equal[2] = {Hit(5, 10, 10, 40), Hit(5, 20, 14, 40)};
  EXPECT_EQ(FdMergeOverlaps(equal, 2), 1);
  EXPECT_EQ(equal[0].count, 0);
  EXPECT_EQ(equal[1].count, 10);
  EXPECT_FLOAT_EQ(equal[1].x, 15);
  EXPECT_FLOAT_EQ(equal[1].y, 12);

  // With unequal counts the stronger hit keeps its own position, and the weaker one's count is not
  // added to it.
  FaceHit apart[2] = {Hit(5, 10, 10, 40), Hit(7, 20, 14, 40)};
  EXPECT_EQ(FdMergeOverlaps(apart, 2), 1);
  EXPECT_EQ(apart[0].count, 0);
  EXPECT_EQ(apart[1].count, 7);
  EXPECT_FLOAT_EQ(apart[1].x, 20);

  FaceHit distant[2] = {Hit(5, 0, 0, 20), Hit(5, 100, 100, 20)};
  EXPECT_EQ(FdMergeOverlaps(distant, 2), 2);
}

TEST(FaceGrouping, SizeOutliersAndNestedHits) {
  // The sizes are the same as in the next case, 20 against 60; only the gap between the counts, 3
  // against 12 instead of 3 against 4, lets the weaker hit be dropped.
  FaceHit pair[2] = {Hit(3, 0, 0, 20), Hit(12, 100, 0, 60)};
  EXPECT_EQ(FdDropSizeOutliers(pair, 2), 1);
  EXPECT_EQ(pair[0].count, 0);

  FaceHit close[2] = {Hit(3, 0, 0, 20), Hit(4, 100, 0, 60)};  // counts too close to choose
  EXPECT_EQ(FdDropSizeOutliers(close, 2), 2);

  FaceHit three[3] = {Hit(2, 0, 0, 80), Hit(10, 100, 0, 30), Hit(9, 200, 0, 32)};
  EXPECT_EQ(FdDropSizeOutliers(three, 3), 2);  // the large one holds under a quarter of 21
  EXPECT_EQ(three[0].count, 0);

  // The small box spans 40 to 60 inside the large one's 20 to 80 and has three times its count, so
  // the large one goes.
  FaceHit nested[2] = {Hit(12, 40, 40, 20), Hit(4, 20, 20, 60)};
  EXPECT_EQ(FdDropNestedHits(nested, 2), 1);
  EXPECT_EQ(nested[1].count, 0);
  FaceHit strong[2] = {Hit(12, 40, 40, 20), Hit(11, 20, 20, 45)};  // ratio 2.25, both strong
  EXPECT_EQ(FdDropNestedHits(strong, 2), 2);
}

TEST(FaceDetector, PropertiesAndRefusals) {
  FdHandle detector = nullptr;
  EXPECT_EQ(FdCreate(nullptr), -2);
  ASSERT_EQ(FdCreate(&detector), 0);
  EXPECT_EQ(FdSetValue(detector, 0x12345678, 1), -2);
  EXPECT_EQ(FdSetValue(nullptr, kFdKeyWidth, 1), -2);
  EXPECT_EQ(FdSetValue(detector, kFdKeyValueA, 9), 0);
  // Starts at -1 so that reading 0 proves the value was written.
  int32_t count = -1;
  EXPECT_EQ(FdGetValue(detector, kFdKeyFaceCount, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(FdDetect(detector), -2);  // no bytes per pixel yet
  EXPECT_EQ(FdDetect(nullptr), -2);
  EXPECT_EQ(FdDestroy(detector), 0);
  EXPECT_EQ(FdDestroy(nullptr), -2);
}

TEST(FaceDetector, WindowScaleAndVarianceTest) {
  FdHandle detector = nullptr;
  ASSERT_EQ(FdCreate(&detector), 0);
  // A summed table for a 20-pixel window needs 21 columns. The strides must be set before the
  // scale, because the rectangle offsets are computed from them.
  detector->sumPlane.strideElements = detector->squarePlane.strideElements = 21;
  ASSERT_EQ(FdSetWindowScale(detector, 1.0, false, 0), 0);
  EXPECT_EQ(detector->cascade->scaledWidth, 20);
  // At scale 1 the first feature reads its table rectangles, weight 0 balancing the others.
  const FdClassifier& first = detector->cascade->stages[0][0];
  const uint8_t* r0 = FdRectangles[FdClassifiers[0][0] & 0x1FFF];
  EXPECT_EQ(first.feature->rects[0].width, r0[2]);
  // The corner is an element offset, row * stride + column: column 1 of row 3 is 3 * 21 + 1 = 64.
  EXPECT_EQ(first.feature->rects[0].top, r0[1] * 21 + r0[0]);
  float rest = 0;
  for (int j = 1; j < first.rectCount; ++j) {
    const uint8_t* r = FdRectangles[FdClassifiers[0][j] & 0x1FFF];
    rest += r[2] * r[3] * FdWeightCodes[FdClassifiers[0][j] >> 13];
  }
  // The first weight makes the feature sum to zero over a flat area. With a first rectangle of 18
  // x 6 and one other of 6 x 6 at weight 3, it is -108 / 108 = -1.
  EXPECT_FLOAT_EQ(first.feature->rects[0].weight, -rest / (r0[2] * r0[3]));
  EXPECT_EQ(FdSetWindowScale(detector, 0.0, false, 0), -1);

  // Windows of grey 60 with a variance of exactly 100, and of grey 61 with 400, are rejected;
  // only the darker one is counted as dark.
  auto* sums = static_cast<int32_t*>(detector->sumPlane.data);
  auto* squares = static_cast<uint32_t*>(detector->squarePlane.data);
  for (const auto& [mean, variance] : {std::pair{60, 100}, std::pair{61, 400}}) {
    const int32_t area = 400;
    // The window's sum is taken from its four corners; with the other three at zero, this entry
    // alone is the sum over all 400 pixels.
    sums[20 * 21 + 20] = mean * area;
    // The mean of the squares is the variance plus the squared mean: for 60 and 100 that is 3700,
    // times 400 pixels = 1480000.
    squares[20 * 21 + 20] = static_cast<uint32_t>((variance + mean * mean) * area);
    int32_t dark = 0;
    EXPECT_EQ(FdRunCascade(detector, 0, 0, 0, &dark), -1);
    EXPECT_EQ(dark, mean <= 60 ? 1 : 0);
  }
  FdDestroy(detector);
}

TEST(FaceDetector, FlatAndOversizedImagesHoldNoFace) {
  std::vector<uint8_t> flat(320 * 240 * 3, 140);
  EXPECT_EQ(FaceScoreOfImage(flat.data(), 320, 240, 320 * 3, 3), 0);
  // One column over 320, so the score must be 0 even though the pixels are not flat.
  std::vector<uint8_t> wide(321 * 240 * 3);
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(i * 7919 % 253);
  EXPECT_EQ(FaceScoreOfImage(wide.data(), 321, 240, 321 * 3, 3), 0);
  std::vector<uint8_t> grey(240 * 320);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 31 % 255);
  // This pattern may or may not trigger detections; the check is only that one byte per pixel in a
  // 240 x 320 image is accepted without an error code.
  EXPECT_GE(FaceScoreOfImage(grey.data(), 240, 320, 240, 1), 0);

  OrientationImage* image = nullptr;
  ASSERT_EQ(ImgCreate(&image), 0);
  ASSERT_EQ(ImgAllocate(image, 320, 240, ImgRGB, ImgU8), 0);
  // 960 is 320 pixels of 3 bytes; rows are stepped by strideBytes because they may be padded.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 960; ++x) image->data[y * image->strideBytes + x] = 90;
  int32_t votes[4] = {-1, -1, -1, -1};
  EXPECT_EQ(FaceScoresOverRotations(image, votes), 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(votes[k], 0);
  EXPECT_EQ(image->width, 320);  // the caller's image is not turned
  ImgDestroy(image);
}

// A shaded face drawn over a plain background, in the area image's blue-green-red order: skin
// ellipse, hair, brows, eyes, nose and mouth.
void DrawFace(OrientationImage* image, int cx, int cy, int size) {
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      uint8_t* p = image->data + y * image->strideBytes + x * 3;
      // Puts the face in units of half its size, with v growing downwards. For size 100 at (160,
      // 120), the left eye at (-0.35, -0.25) is centred on x 142.5, y 107.5.
      const double u = (x - cx) / (size * 0.5), v = (y - cy) / (size * 0.5);
      double r = 80, g = 110 + y / 8, b = 90;
      const double r2 = u * u / 0.8 + v * v;
      if (r2 < 1.0) {
        const double shade = 1.0 - 0.25 * r2;
        r = 215 * shade, g = 165 * shade, b = 135 * shade;
        // Darkens an elliptical spot, by k at its centre and fading to nothing at its rim.
        // Overlapping spots multiply, so the channels never go below zero.
        auto Darken = [&](double du, double dv, double rx, double ry, double k) {
          const double a = (u - du) / rx, c = (v - dv) / ry, d = a * a + c * c;
          if (d < 1) r *= 1 - k * (1 - d), g *= 1 - k * (1 - d), b *= 1 - k * (1 - d);
        };
        Darken(-0.35, -0.25, 0.2, 0.1, 0.8);
        Darken(0.35, -0.25, 0.2, 0.1, 0.8);
        Darken(-0.35, -0.45, 0.25, 0.06, 0.6);
        Darken(0.35, -0.45, 0.25, 0.06, 0.6);
        Darken(0.0, 0.1, 0.08, 0.2, 0.25);
        Darken(0.0, 0.45, 0.3, 0.07, 0.6);
        Darken(0.0, -0.95, 1.0, 0.35, 0.85);
      }
      p[0] = static_cast<uint8_t>(b);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(r);
    }
}

TEST(FaceDetector, UprightFaceVotesForUpright) {
  OrientationImage* image = nullptr;
  ASSERT_EQ(ImgCreate(&image), 0);
  ASSERT_EQ(ImgAllocate(image, 320, 240, ImgRGB, ImgU8), 0);
  DrawFace(image, 160, 120, 100);
  int32_t votes[4] = {};
  ASSERT_EQ(FaceScoresOverRotations(image, votes), 0);
  EXPECT_GE(votes[0], 3);  // a face holds at least three detections
  // The other turns may still collect votes, but a tie with upright fails.
  for (int k = 1; k < 4; ++k) EXPECT_LT(votes[k], votes[0]) << k;
  ImgDestroy(image);
}

}  // namespace
}  // namespace orientation
