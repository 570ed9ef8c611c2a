/*
 * Exercises the orientation analysis from its helpers up to whole images. The size fitting,
 * confidence mapping, fixed tables and choice between four scores are checked on their own first.
 * A synthetic landscape is then turned by quarter turns and given to CAutoRotate, where SetImage
 * comes before GetRotation and the result is the angle that brings the scene upright. Last,
 * awkward sizes go straight to AnalyzeImageOrientation to check its result codes and its
 * allocation balance.
 */
#include "imaging/orientation/analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/orientation/auto_rotate.h"
#include "imaging/orientation/tables.h"

namespace orientation {
namespace {

// 1000 x 600 is scaled by 320 / 1000 to 320 x 192. 320 x 241 meets the long limit but not the
// short one, and 320 * 240 / 241 = 318.67 is cut to 318. Squares need not stay square: 302, 298
// and 311 lose a row to rounding while 500 does not, so a change in the order or precision of the
// arithmetic shows up here.
TEST(Fitting, LongSideAtMost320ShortSideAtMost240) {
  struct Case {
    int w, h, fw, fh;
  } cases[] = {{1000, 600, 320, 192}, {600, 1000, 192, 320}, {320, 241, 318, 240},
               {300, 200, 300, 200},  {410, 164, 320, 128},  {500, 500, 240, 240},
               {302, 302, 240, 239},  {298, 298, 240, 239},  {311, 311, 240, 239},
               {10, 10, 10, 10}};
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    EXPECT_TRUE(FitAnalysisSize(c.w, c.h, &w, &h));
    EXPECT_EQ(w, c.fw) << c.w << " x " << c.h;
    EXPECT_EQ(h, c.fh) << c.w << " x " << c.h;
  }
  int32_t w = 0, h = 0;
  EXPECT_FALSE(FitAnalysisSize(4000, 10, &w, &h));  // the short side would fit to 0
  EXPECT_FALSE(FitAnalysisSize(2000, 20, &w, &h));  // ... and to 3
}

TEST(Confidence, CutOffsAndTheTable) {
  // The mapping interpolates between table rows. 0.09 lies between 0.08 (row 18, cut-off 3.6) and
  // 0.098 (row 19, cut-off 3.8), giving 3.6 + 0.2 * 0.01 / 0.018 = 3.7111. 0.9875 is halfway
  // between the last two rows, 29.8 and 30.0. Inputs beyond the table are held at 30 and 0.
  EXPECT_NEAR(MapConfidenceThreshold(0.09), 3.7111, 1e-4);
  EXPECT_NEAR(MapConfidenceThreshold(0.9875), 29.9, 1e-9);
  EXPECT_EQ(MapConfidenceThreshold(1.0), 30.0);
  EXPECT_EQ(MapConfidenceThreshold(-1.0), 0.0);
  for (int row = 0; row < 151; ++row) {
    EXPECT_NEAR(ConfidenceTable[row][2], 0.2 * row, 1e-12);
    if (row > 0) {
      // The thresholds are looked up in this column, so it must not fall from row to row; equal
      // neighbours are allowed.
      EXPECT_GE(ConfidenceTable[row][0], ConfidenceTable[row - 1][0]);
    }
  }
  const int rows[] = {9, 10, 18, 19, 25, 72, 149, 150};
  const double values[] = {0.0, 0.001, 0.08, 0.098, 0.227, 0.829, 0.987, 0.988};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(ConfidenceTable[rows[i]][0], values[i]);
  EXPECT_DOUBLE_EQ(ConfidenceTable[0][1], 0.878);
  EXPECT_DOUBLE_EQ(ConfidenceTable[150][1], 1.0);
}

TEST(Tables, FixedValues) {
  const float offsets[3] = {0.0f, 19.15f, 62.5954f};
  const float scales[3] = {255.0f, 221.6813f, 198.6408f};
  const float maxima[9] = {4647, 5128, 4928, 4846, 4877, 4955, 4940, 4441, 0};
  // The same three offsets, three scales and nine maxima repeat for each of the 49 cells, stored
  // cell after cell.
  for (int cell = 0; cell < 49; ++cell) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(ColourMeanOffsets[cell * 3 + k], offsets[k]);
      EXPECT_EQ(ColourMeanScales[cell * 3 + k], scales[k]);
    }
    for (int k = 0; k < 9; ++k) EXPECT_EQ(ColourClassMaxima[cell * 9 + k], maxima[k]);
  }
  int total = 0;
  for (int s = 0; s < kFdStages; ++s) total += FdStageSizes[s];
  EXPECT_EQ(total, 1897);
  EXPECT_EQ(FdStageSizes[0] + FdStageSizes[1] + FdStageSizes[2] + FdStageSizes[3] + FdStageSizes[4],
            110);
  EXPECT_EQ(std::vector<int>(FdRectangles[0], FdRectangles[0] + 4),
            (std::vector<int>{1, 3, 18, 6}));
  // Each pair is a stage index and its threshold. The index is kept as a float to share the array,
  // and small whole numbers convert back exactly.
  const float fixed[6][2] = {{0, -1.5651f}, {1, -1.939f},   {2, -1.7006f},
                             {22, -1.443f}, {23, -1.4956f}, {24, -1.9f}};
  for (const auto& f : fixed) EXPECT_EQ(FdStageThresholds[static_cast<int>(f[0])], f[1]);
  const float codes[7] = {0, -1, 2, 3, 1, 1.75f, 9};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(FdWeightCodes[i], codes[i]);
  for (int k = 0; k < kFdClassifiers; ++k) {
    for (int j = 0; j < 3; ++j) {
      // An entry packs a rectangle index in its low 13 bits and a weight code above them: 0x4005
      // is rectangle 5 with code 2. Only the third slot may have code 0, which marks a feature of
      // two rectangles.
      if (j == 2 && (FdClassifiers[k][2] >> 13) == 0) continue;
      const int rect = FdClassifiers[k][j] & 0x1FFF;
      ASSERT_LT(rect, kFdRectangles) << k;
      ASSERT_NE(FdClassifiers[k][j] >> 13, 0) << k;
      // Column plus width and row plus height must stay within the 20 x 20 window, or a feature
      // would read sums outside it.
      ASSERT_LE(FdRectangles[rect][0] + FdRectangles[rect][2], 20) << k;
      ASSERT_LE(FdRectangles[rect][1] + FdRectangles[rect][3], 20) << k;
    }
  }
}

TEST(Decision, TiesScoresAndThreshold) {
  const double one[4] = {0.1, 2.0, 0.5, 1.9};
  EXPECT_EQ(PickBestOrientation(one), 1);
  const double tie[4] = {3.0, 1.0, 3.0, 0.0};
  // Either of the tied entries may be returned, so the check is repeated and accepts both, but
  // never a lower score.
  for (int i = 0; i < 20; ++i) {
    const int k = PickBestOrientation(tie);
    EXPECT_TRUE(k == 0 || k == 2);
  }
  EXPECT_EQ(MaxOfDoubles(one, 4), 2.0);
}

// A scene of sky over land: bright blue above a horizon, textured green and brown below.
std::vector<uint8_t> Landscape(int width, int height) {
  std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
      // For a height of 300 the horizon lies within 6 rows of row 135.
      const int horizon = height * 45 / 100 + static_cast<int>(6 * std::sin(x * 0.05));
      if (y < horizon) {
        p[0] = static_cast<uint8_t>(235 - y * 60 / height);  // blue
        p[1] = static_cast<uint8_t>(170 - y * 40 / height);
        p[2] = static_cast<uint8_t>(110 - y * 40 / height);
      } else {
        // At most 22 * 3 + 25 = 91, so green peaks at 181 and no channel overflows its byte.
        const int texture = ((x * 7 + y * 13) % 23) * 3 + ((x / 5 + y / 3) % 2) * 25;
        p[0] = static_cast<uint8_t>(30 + texture / 3);
        p[1] = static_cast<uint8_t>(90 + texture);
        p[2] = static_cast<uint8_t>(60 + texture / 2);
      }
    }
  return bgr;
}

// A bottom-up bitmap turned by quarter turns clockwise, as the area image hands it over.
struct Bitmap {
  int width, height;
  uint32_t stride;
  std::vector<uint8_t> rows;
};

Bitmap Turned(const std::vector<uint8_t>& bgr, int w, int h, int quarters) {
  Bitmap b;
  b.width = quarters % 2 ? h : w;
  b.height = quarters % 2 ? w : h;
  // Rounds the row up to a multiple of 4 bytes: 150 pixels take 450 bytes and get a stride of 452.
  b.stride = (static_cast<uint32_t>(b.width) * 3 + 3) & ~3u;
  b.rows.assign(static_cast<size_t>(b.stride) * b.height, 0);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      // fx and fy name the scene pixel that lands on x, y. After one clockwise turn the top left
      // corner shows the scene's bottom left: x = y = 0 gives fx = 0, fy = h - 1.
      int fx = x, fy = y;
      if (quarters == 1) fx = y, fy = h - 1 - x;
      if (quarters == 2) fx = w - 1 - x, fy = h - 1 - y;
      if (quarters == 3) fx = w - 1 - y, fy = x;
      // The top row goes last in memory, as a bottom-up bitmap requires.
      std::memcpy(&b.rows[static_cast<size_t>(b.height - 1 - y) * b.stride + x * 3],
                  &bgr[(static_cast<size_t>(fy) * w + fx) * 3], 3);
    }
  return b;
}

TEST(AutoRotate, TurnedSceneComesBackUpright) {
  const std::vector<uint8_t> scene = Landscape(400, 300);
  // The angle completes the full turn: a scene already turned by 90 needs 270 more.
  const uint32_t expected[4] = {0, 270, 180, 90};
  for (int quarters = 0; quarters < 4; ++quarters) {
    const Bitmap b = Turned(scene, 400, 300, quarters);
    CAutoRotate rotate;
    rotate.SetImage(b.rows.data(), 1, 0, 0, b.width, b.height, b.stride, 0);
    uint32_t angle = 12345;
    ASSERT_EQ(rotate.GetRotation(&angle), 0) << quarters;
    EXPECT_EQ(angle, expected[quarters]) << quarters;
  }
}

TEST(AutoRotate, RefusalsAndAngleMapping) {
  const std::vector<uint8_t> scene = Landscape(200, 150);
  const Bitmap b = Turned(scene, 200, 150, 0);
  uint32_t angle = 7;
  struct Case {
    uint8_t enabled;
    uint32_t type, width, stride;
  } refused[] = {{1, 0, 99, b.stride},
                 {1, 3, 200, b.stride},
                 {2, 0, 200, b.stride},
                 {1, 0, 200, 0x80000000u},
                 {1, 0, 200, 10}};
  for (const Case& c : refused) {
    CAutoRotate rotate;
    rotate.SetImage(b.rows.data(), c.enabled, c.type, 0, c.width, 150, c.stride, 0);
    EXPECT_EQ(rotate.GetRotation(&angle), CAutoRotate::kNotAnalysable);
    EXPECT_EQ(angle, 7u);
  }
  CAutoRotate rotate;
  rotate.SetImage(b.rows.data(), 1, 0, 0, 200, 150, b.stride, 0);
  EXPECT_EQ(rotate.GetRotation(nullptr), CAutoRotate::kNotAnalysable);

  // Another source may only swap upright and sideways: an upright scene keeps 180, and a
  // current angle that is no quarter turn becomes 0.
  CAutoRotate other;
  other.SetImage(b.rows.data(), 1, 0, 1, 200, 150, b.stride, 180);
  ASSERT_EQ(other.GetRotation(&angle), 0);
  EXPECT_EQ(angle, 180u);
  other.SetImage(b.rows.data(), 1, 0, 1, 200, 150, b.stride, 45);
  ASSERT_EQ(other.GetRotation(&angle), 0);
  EXPECT_EQ(angle, 0u);
  // This scene needs 270 while the current 180 stands for upright, so here the analysed angle
  // replaces the current one.
  const Bitmap sideways = Turned(scene, 200, 150, 1);
  other.SetImage(sideways.rows.data(), 1, 0, 1, sideways.width, sideways.height, sideways.stride,
                 180);
  ASSERT_EQ(other.GetRotation(&angle), 0);
  EXPECT_EQ(angle, 270u);
}

TEST(Analysis, EverySizeFromOnePixelUp) {
  // Odd sizes, thin strips and tiny images: each gives a result code and reads only its buffer.
  const int sizes[][2] = {{1, 1},     {9, 500},   {500, 9},   {10, 10}, {11, 13},
                          {4000, 10}, {10, 4000}, {2000, 20}, {241, 7}, {33, 321},
                          {321, 240}, {640, 11},  {17, 17}};
  for (const auto& s : sizes) {
    const int w = s[0], h = s[1];
    // Rows have no padding, so the buffer ends exactly at the last pixel.
    const int stride = w * 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * h);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 % 251);
    // Taken before the call and compared after it, so early refusals must also release whatever
    // they allocated.
    const long live = ImgLiveAllocations();
    const int32_t r = AnalyzeImageOrientation(pixels.data(), w, h, stride, kDefaultConfidence);
    EXPECT_EQ(ImgLiveAllocations(), live) << w << " x " << h;
    int32_t fw = 0, fh = 0;
    if (w < 10 || h < 10 || !FitAnalysisSize(w, h, &fw, &fh)) {
      EXPECT_EQ(r, kTooSmall) << w << " x " << h;
    } else {
      EXPECT_TRUE(r >= kUndecided && r <= 3) << w << " x " << h << ": " << r;
    }
  }
  // Threshold 0 always decides.
  std::vector<uint8_t> flat(30 * 30 * 3, 128);
  EXPECT_GE(AnalyzeImageOrientation(flat.data(), 30, 30, 90, 0.0), 0);
}

}  // namespace
}  // namespace orientation
