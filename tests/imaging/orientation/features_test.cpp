#include "imaging/orientation/features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace orientation {
namespace {

struct Record {
  OrientationImage* image = nullptr;
  Record() { EXPECT_EQ(ImgCreate(&image), 0); }
  ~Record() { ImgDestroy(image); }
  operator OrientationImage*() const { return image; }
  OrientationImage* operator->() const { return image; }
};

void Fill(OrientationImage* image, int width, int height, int format,
          uint8_t (*value)(int, int, int)) {
  ASSERT_EQ(ImgAllocate(image, width, height, format, ImgU8), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * image->channels; ++x)
      image->data[y * image->strideBytes + x] = value(x / image->channels, y, x % image->channels);
}

TEST(EdgeFeatures, UniformCellAndLonePixel) {
  Record flat;
  Fill(flat, 12, 9, ImgRGB, [](int, int, int) -> uint8_t { return 90; });
  double histogram[17] = {};
  ASSERT_EQ(EdgeComponentHistogram(flat, histogram, 2), 0);
  EXPECT_EQ(histogram[0], 1.0);  // one non-edge region over the whole cell
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(histogram[k], 0.0);

  // A vertical step makes a line of one direction class that survives suppression.
  Record step;
  Fill(step, 12, 12, ImgGray, [](int x, int, int) -> uint8_t { return x < 6 ? 0 : 200; });
  Record map;
  int32_t edges = 0;
  ASSERT_EQ(EdgeClassMap(step, map, &edges), 0);
  EXPECT_EQ(edges, 10);  // rows 1 to 10 of column 5
  for (int y = 1; y <= 10; ++y) EXPECT_EQ(map->data[y * map->strideBytes + 5], 8) << y;  // sector 7
  for (int x = 0; x < 12; ++x) EXPECT_EQ(map->data[x], 0);

  // A single-pixel bump gives an edge component of one pixel: counted in edgeCount only.
  Record dot;
  Fill(dot, 6, 6, ImgGray, [](int x, int y, int) -> uint8_t { return x == 2 && y == 2 ? 255 : 0; });
  ASSERT_EQ(EdgeClassMap(dot, map, &edges), 0);
  double small[17] = {};
  ASSERT_EQ(ComponentFeatureVector(map, small, 2), 0);
  double edgePixels = 0;
  for (int k = 1; k <= 16; ++k) edgePixels += small[k];
  EXPECT_LT(edgePixels, edges);
}

TEST(EdgeFeatures, LabellingJoinsEightConnectedRegions) {
  // A "V" of ones over zeros: the two arms meet only diagonally at the bottom.
  const uint8_t pixels[4 * 5] = {1, 0, 0, 0, 1,  //
                                 0, 1, 0, 1, 0,  //
                                 0, 0, 1, 0, 0,  //
                                 0, 0, 0, 0, 0};
  int32_t labels[21], parent[21], counts[21], last = 0;
  uint8_t values[21];
  ASSERT_EQ(LabelConnectedComponents(pixels, 5, 4, 5, labels, parent, counts, values, &last), 0);
  std::vector<int> ones, zeros;
  for (int label = 1; label <= last; ++label)
    if (counts[label] > 0) (values[label] ? ones : zeros).push_back(counts[label]);
  EXPECT_EQ(ones, std::vector<int>{5});
  EXPECT_EQ(std::accumulate(zeros.begin(), zeros.end(), 0), 15);
}

TEST(GridFeatures, CellsColourMeansAndClasses) {
  // 23 pixels wide: cells of 4 pixels for the 5 × 5 grid, the last three columns unused.
  Record narrow;
  Fill(narrow, 23, 10, ImgRGB, [](int x, int, int) -> uint8_t { return x >= 20 ? 255 : 10; });
  double features[425];
  ASSERT_EQ(ComponentCellFeatures(narrow, 5, 5, 17, features, 2), 0);
  for (int cell = 0; cell < 25; ++cell) EXPECT_EQ(features[cell * 17], 1.0) << cell;

  // Colour means divide by the truncated product of the fractional cell size (45.71 × 34.28).
  Record image;
  Fill(image, 320, 240, ImgRGB, [](int, int, int) -> uint8_t { return 100; });
  float means[147];
  ASSERT_EQ(ColourMeanCellFeatures(image, 7, 7, means), 0);
  EXPECT_NEAR(means[0], 100.0f * 45 * 34 / 1567, 1e-3);
  EXPECT_NEAR(means[2], 128.0f * 45 * 34 / 1567, 1e-3);

  double classes[441];
  ASSERT_EQ(ColourClassCellFeatures(image, 7, 7, 9, classes), 0);
  EXPECT_EQ(classes[3], 45 * 34);  // grey 100 is class 4 × 0 + 2 × 1 + 1 = 3
  std::vector<float> normalised(classes, classes + 441);
  NormalizeClassFeatures(normalised.data());
  for (int i = 8; i < 441; i += 9) {
    EXPECT_EQ(classes[i], 0.0);
    EXPECT_EQ(normalised[i], 0.0f);
  }
  EXPECT_FLOAT_EQ(normalised[3], 45 * 34 / 4846.0f);
}

TEST(GridFeatures, TurningGridsFourTimesRestoresThem) {
  std::vector<float> grid(425);
  std::iota(grid.begin(), grid.end(), 0.0f);
  const std::vector<float> before = grid;
  RotateComponentGrid(grid.data(), 5, 5);
  // The cell at (0, 0) came from (4, 0); its direction classes fell by four sectors.
  EXPECT_EQ(grid[0], before[20 * 17]);
  EXPECT_EQ(grid[1], before[20 * 17 + 5]);
  EXPECT_EQ(grid[13], before[20 * 17 + 1]);
  for (int k = 0; k < 3; ++k) RotateComponentGrid(grid.data(), 5, 5);
  EXPECT_EQ(grid, before);
  std::vector<float> cell(17);
  std::iota(cell.begin(), cell.end(), 0.0f);
  const std::vector<float> original = cell;
  for (int k = 0; k < 4; ++k) RotateDirectionClasses(cell.data());
  EXPECT_EQ(cell, original);
  EXPECT_EQ(RotateFeatureGrid(grid.data(), 5, 4, 17), -1);
}

// The engine scores grid turns in place of turned pictures, and the tables are trained that way:
// a clockwise grid turn must describe the picture turned clockwise, not the other way round.
TEST(GridFeatures, GridTurnDescribesThePictureTurnedClockwise) {
  Record picture;
  Fill(picture, 250, 200, ImgRGB, [](int x, int y, int c) -> uint8_t {
    if (y < 60) return static_cast<uint8_t>(c == 0 ? 230 : 150 + y);     // a bright band on top
    if ((x + 2 * y) % 23 < 9) return static_cast<uint8_t>(40 + c * 30);  // slanted stripes
    return static_cast<uint8_t>(x / 2 + c * 20);
  });
  double upright[425];
  float means[147];
  ASSERT_EQ(ComponentCellFeatures(picture, 5, 5, 17, upright, 2), 0);
  ASSERT_EQ(ColourMeanCellFeatures(picture, 7, 7, means), 0);
  ASSERT_EQ(ImgRotate(picture, 90.0f, nullptr), 0);
  double turned[425];
  float turnedMeans[147];
  ASSERT_EQ(ComponentCellFeatures(picture, 5, 5, 17, turned, 2), 0);
  ASSERT_EQ(ColourMeanCellFeatures(picture, 7, 7, turnedMeans), 0);

  std::vector<float> clockwise(upright, upright + 425);
  RotateComponentGrid(clockwise.data(), 5, 5);
  std::vector<float> counterClockwise = clockwise;
  for (int k = 0; k < 2; ++k) RotateComponentGrid(counterClockwise.data(), 5, 5);
  double nearCw = 0, nearCcw = 0;
  for (int i = 0; i < 425; ++i) {
    nearCw += std::fabs(clockwise[i] - turned[i]);
    nearCcw += std::fabs(counterClockwise[i] - turned[i]);
  }
  EXPECT_LT(nearCw * 5, nearCcw);

  std::vector<float> meansCw(means, means + 147);
  RotateFeatureGrid(meansCw.data(), 7, 7, 3);
  std::vector<float> meansCcw = meansCw;
  for (int k = 0; k < 2; ++k) RotateFeatureGrid(meansCcw.data(), 7, 7, 3);
  nearCw = nearCcw = 0;
  for (int i = 0; i < 147; ++i) {
    nearCw += std::fabs(meansCw[i] - turnedMeans[i]);
    nearCcw += std::fabs(meansCcw[i] - turnedMeans[i]);
  }
  EXPECT_LT(nearCw * 5, nearCcw);
}

TEST(Perceptron, LayoutOfTheWeightTable) {
  // 2 inputs, 2 hidden, 1 output: hidden biases, output bias, input rows, output row.
  const float weights[] = {0.5f, -0.5f, 0.25f, 1, 2, -1, 3, 1.5f, -2};
  float hidden[2];
  const PerceptronNet net{weights, hidden, 2, 2, 1};
  const float inputs[2] = {0.1f, 0.2f};
  float out = 0;
  MlpForward(net, inputs, &out);
  const float h0 = 1 / (1 + std::exp(-(0.5f + 0.1f * 1 + 0.2f * 2)));
  const float h1 = 1 / (1 + std::exp(-(-0.5f + 0.1f * -1 + 0.2f * 3)));
  EXPECT_FLOAT_EQ(out, 1 / (1 + std::exp(-(0.25f + 1.5f * h0 - 2 * h1))));
}

}  // namespace
}  // namespace orientation
