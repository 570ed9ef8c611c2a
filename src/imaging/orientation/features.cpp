// Edge-direction components, colour means and colour-class components on square cell grids, and
// the two-layer perceptrons that score them.
#include "imaging/orientation/features.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/orientation/tables.h"

namespace orientation {

namespace {

// Frees a record on every way out of a feature routine.
struct Scoped {
  // Stays null if ImgCreate stores nothing, which is why the routines below test it before use.
  OrientationImage* image = nullptr;
  Scoped() { ImgCreate(&image); }
  ~Scoped() { ImgDestroy(image); }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;
};

// Tangents of 67.5° and 22.5°, the borders between the four suppression axes. A slope of 1 in
// either direction splits the diagonal ranges into two sectors.
constexpr float kTan67 = 2.4142137f;
constexpr float kTan22 = 0.41421357f;

// The line along which a gradient's two suppression neighbours lie.
enum SuppressionAxis : int32_t {
  kAxisVertical = 1,    // the rows before and after
  kAxisHorizontal = 2,  // the columns before and after
  kAxisRising = 3,      // the next row's column before, the previous row's column after
  kAxisFalling = 4,     // the previous row's column before, the next row's column after
};

// Axis of the suppression neighbours and direction sector of one 2 × 2 gradient.
void AxisAndSector(int32_t gx, int32_t gy, int32_t& axis, int32_t& sector) {
  // Sectors are 22.5° wide and count up with the angle of (gx, gy), starting at 180°: angle 0
  // borders on 7 and 8, and 90° on 11 and 12. For gx = 10, gy = 6 the slope is 0.6, which gives
  // the rising axis and sector 9. A zero gx is handled apart because the slope would divide by it.
  if (gx == 0) {
    axis = kAxisVertical;
    sector = gy > 0 ? 11 : (gy < 0 ? 3 : 7);
    return;
  }
  const float r = static_cast<float>(gy) / static_cast<float>(gx);
  if (gx > 0) {
    if (r < -kTan67) {
      axis = kAxisVertical, sector = 4;
    } else if (r < -kTan22) {
      axis = kAxisFalling, sector = r <= -1 ? 5 : 6;
    } else if (r < kTan22) {
      axis = kAxisHorizontal, sector = r <= 0 ? 7 : 8;
    } else if (r < kTan67) {
      axis = kAxisRising, sector = r <= 1 ? 9 : 10;
    } else {
      axis = kAxisVertical, sector = 11;
    }
  } else {
    if (r < -kTan67) {
      axis = kAxisVertical, sector = 12;
    } else if (r < -kTan22) {
      axis = kAxisFalling, sector = r <= -1 ? 13 : 14;
    } else if (r <= kTan22) {
      axis = kAxisHorizontal, sector = r <= 0 ? 15 : 0;
    } else if (r <= kTan67) {
      axis = kAxisRising, sector = r <= 1 ? 1 : 2;
    } else {
      axis = kAxisVertical, sector = 3;
    }
  }
}

}  // namespace

// Writes 0 for no edge and sector + 1 (1 to 16) for a pixel whose gradient is not exceeded along
// its own direction. The outermost rows and columns stay 0, and an image under 3 pixels on a side
// succeeds with an empty map and no edges.
int32_t EdgeClassMap(const OrientationImage* image, OrientationImage* map, int32_t* edgeCount) {
  if (image == nullptr || map == nullptr || edgeCount == nullptr) return -1;
  Scoped grey;
  if (grey.image == nullptr) return -1;
  if (ImgConvert(const_cast<OrientationImage*>(image), ImgGray, grey.image) < 0) return -1;
  const int32_t w = image->width;
  const int32_t h = image->height;
  if (ImgAllocate(map, w, h, ImgGray, ImgU8) < 0) return -1;
  for (int32_t y = 0; y < h; ++y) std::memset(map->data + y * map->strideBytes, 0, w);
  *edgeCount = 0;
  if (w < 3 || h < 3) return 0;

  // These work arrays are packed at w elements per row, unlike the map, which has its own stride.
  // The last row and column have no full 2 × 2 block and keep magnitude 0.
  std::vector<uint8_t> magnitude(static_cast<size_t>(w) * h, 0);
  std::vector<uint8_t> axes(static_cast<size_t>(w) * h, kAxisVertical);
  std::vector<uint8_t> sectors(static_cast<size_t>(w) * h, 7);
  const uint8_t* p = grey.image->data;
  const int32_t stride = grey.image->strideBytes;
  for (int32_t y = 0; y + 1 < h; ++y) {
    for (int32_t x = 0; x + 1 < w; ++x) {
      const int32_t a = p[y * stride + x], b = p[y * stride + x + 1];
      const int32_t c = p[(y + 1) * stride + x], d = p[(y + 1) * stride + x + 1];
      const int32_t gx = b + d - a - c;
      // Rows are subtracted upper minus lower, so a positive gy means brighter at the top.
      const int32_t gy = a + b - c - d;
      // Halving makes the range fit a byte: a full vertical step gives gx = 510 and a magnitude of
      // 255. Fractions are cut off, so a gradient of (1, 0) becomes 0 and cannot be an edge.
      const float m = 0.5f * std::sqrt(static_cast<float>(gx * gx + gy * gy));
      const size_t at = static_cast<size_t>(y) * w + x;
      magnitude[at] = static_cast<uint8_t>(m > 255.0f ? 255 : static_cast<int32_t>(m));
      int32_t axis = 0, sector = 0;
      AxisAndSector(gx, gy, axis, sector);
      axes[at] = static_cast<uint8_t>(axis);
      sectors[at] = static_cast<uint8_t>(sector);
    }
  }
  for (int32_t y = 1; y + 1 < h; ++y) {
    for (int32_t x = 1; x + 1 < w; ++x) {
      const size_t at = static_cast<size_t>(y) * w + x;
      const int32_t m = magnitude[at];
      if (m == 0) continue;
      size_t n1 = 0, n2 = 0;
      switch (axes[at]) {
        case kAxisVertical:
          n1 = at - w, n2 = at + w;
          break;
        case kAxisHorizontal:
          n1 = at - 1, n2 = at + 1;
          break;
        case kAxisRising:
          n1 = at + w - 1, n2 = at - w + 1;
          break;
        default:
          n1 = at - w - 1, n2 = at + w + 1;
          break;
      }
      // Equal neighbours do not suppress each other, so a ridge of two equal magnitudes keeps both
      // pixels.
      if (m < magnitude[n1] || m < magnitude[n2]) continue;
      map->data[y * map->strideBytes + x] = static_cast<uint8_t>(sectors[at] + 1);
      ++*edgeCount;
    }
  }
  return 0;
}

// The smaller root becomes the parent, so a parent is never larger than its label and the chains
// cannot form a loop. Both labels must already have been entered in parent.
int32_t UnionLabels(int32_t* parent, int32_t a, int32_t b) {
  while (parent[a] != a) a = parent[a];
  while (parent[b] != b) b = parent[b];
  if (a == b) return a;
  if (a < b) {
    parent[b] = a;
    return a;
  }
  parent[a] = b;
  return b;
}

// Labels regions of equal value, diagonals included, in one pass over the pixels. Label numbers
// start at 1, so parent, counts and values need room for one entry more than there are pixels. The
// labels written are provisional: two parts of a region can carry different numbers, and
// labelCount counts these, not the regions.
int32_t LabelConnectedComponents(const uint8_t* pixels, int32_t width, int32_t height,
                                 int32_t stride, int32_t* labels, int32_t* parent, int32_t* counts,
                                 uint8_t* values, int32_t* labelCount) {
  int32_t next = 0;
  auto Root = [&](int32_t label) {
    int32_t root = label;
    while (parent[root] != root) root = parent[root];
    // Second walk over the same chain: it points the labels on the way straight at the root, which
    // shortens later lookups.
    while (parent[label] != root) {
      const int32_t up = parent[label];
      parent[label] = root;
      label = up;
    }
    return root;
  };
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t v = pixels[static_cast<ptrdiff_t>(y) * stride + x];
      const size_t at = static_cast<size_t>(y) * width + x;
      int32_t neighbours[4];
      int32_t found = 0;
      // The four neighbours already visited are enough, because the other four will look back at
      // this pixel in their turn.
      if (y > 0) {
        const uint8_t* up = pixels + static_cast<ptrdiff_t>(y - 1) * stride;
        if (x > 0 && up[x - 1] == v) neighbours[found++] = labels[at - width - 1];
        if (up[x] == v) neighbours[found++] = labels[at - width];
        if (x + 1 < width && up[x + 1] == v) neighbours[found++] = labels[at - width + 1];
      }
      if (x > 0 && pixels[static_cast<ptrdiff_t>(y) * stride + x - 1] == v)
        neighbours[found++] = labels[at - 1];
      int32_t label = 0;
      if (found == 0) {
        label = ++next;
        parent[label] = label;
        counts[label] = 0;
        values[label] = v;
      } else {
        label = neighbours[0];
        // A pixel can join branches that were labelled apart, such as the two arms of a U at its
        // base. All of them are tied together here, while the pixel is counted under the first.
        for (int32_t k = 1; k < found; ++k) UnionLabels(parent, label, neighbours[k]);
      }
      labels[at] = label;
      ++counts[label];
    }
  }
  // Gather every label's pixels on the root of its region.
  for (int32_t label = next; label >= 1; --label) {
    const int32_t root = Root(label);
    if (root != label) {
      counts[root] += counts[label];
      // Emptying the merged labels leaves one nonzero count per region, so a caller can test sizes
      // without asking for roots.
      counts[label] = 0;
    }
  }
  *labelCount = next;
  return 0;
}

// Adds to the histogram, for each value, the pixels in regions of at least minSize, and does not
// clear it first. With minSize 2, regions of 4 pixels and 1 pixel of value 3 add 4 to entry 3. The
// histogram must have an entry for each value up to 16 that the map contains.
int32_t ComponentFeatureVector(const OrientationImage* map, double* histogram, int32_t minSize) {
  if (map == nullptr || histogram == nullptr) return -1;
  const size_t n = static_cast<size_t>(map->width) * map->height + 1;
  auto* labels = static_cast<int32_t*>(ImgMalloc(n * sizeof(int32_t)));
  auto* parent = static_cast<int32_t*>(ImgMalloc(n * sizeof(int32_t)));
  auto* counts = static_cast<int32_t*>(ImgMalloc(n * sizeof(int32_t)));
  auto* values = static_cast<uint8_t*>(ImgMalloc(n));
  int32_t result = -1;
  if (labels && parent && counts && values) {
    int32_t last = 0;
    LabelConnectedComponents(map->data, map->width, map->height, map->strideBytes, labels, parent,
                             counts, values, &last);
    for (int32_t label = 1; label <= last; ++label)
      if (counts[label] >= minSize && values[label] <= 16)
        histogram[values[label]] += counts[label];
    result = 0;
  }
  ImgFree(labels);
  ImgFree(parent);
  ImgFree(counts);
  ImgFree(values);
  return result;
}

int32_t EdgeComponentHistogram(const OrientationImage* cell, double* histogram, int32_t minSize) {
  Scoped map;
  if (map.image == nullptr) return -1;
  int32_t edges = 0;
  if (EdgeClassMap(cell, map.image, &edges) != 0) return -1;
  if (ComponentFeatureVector(map.image, histogram, minSize) != 0) return -1;
  // Classes 1 to 16 become fractions of all edge pixels, including those in regions too small to
  // be counted, so their sum can stay below 1. A region of 10 among 40 edge pixels gives 0.25.
  // Entry 0 is a share of the cell's area instead.
  if (edges > 0)
    for (int k = 1; k <= 16; ++k) histogram[k] /= edges;
  const int64_t area = int64_t{cell->width} * cell->height;
  if (area > 0) histogram[0] /= static_cast<double>(area);
  return 0;
}

// Fills out cell by cell in row order, after clearing it; it must hold rows × columns ×
// featuresPerCell values. On failure, cells already done keep their results.
int32_t ComponentCellFeatures(const OrientationImage* image, int32_t rows, int32_t columns,
                              int32_t featuresPerCell, double* out, int32_t minSize) {
  if (image == nullptr || out == nullptr) return -1;
  std::memset(out, 0, sizeof(double) * rows * columns * featuresPerCell);
  // Whole-number cells leave a remainder unused at the right and bottom: 103 pixels in 5 columns
  // give cells of 20 and ignore the last 3.
  const int32_t cw = image->width / columns;
  const int32_t ch = image->height / rows;
  Scoped cell;
  if (cell.image == nullptr) return -1;
  if (ImgAllocate(cell.image, cw, ch, image->colorFormat, image->sampleType) < 0) return -1;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const int32_t rect[4] = {c * cw, r * ch, cw, ch};
      if (cw > 0 && ch > 0 && ImgCrop(image, rect, 0, 0, cell.image) != 0) return -1;
      if (EdgeComponentHistogram(cell.image, out + (r * columns + c) * featuresPerCell, minSize) !=
          0)
        return -1;
    }
  }
  return 0;
}

int32_t ColourMeanCellFeatures(const OrientationImage* image, int32_t rows, int32_t columns,
                               float* out) {
  if (image == nullptr || out == nullptr) return -1;
  Scoped yiq;
  if (yiq.image == nullptr) return -1;
  if (ImgConvert(const_cast<OrientationImage*>(image), ImgYIQ, yiq.image) < 0) return -1;
  const float cw = static_cast<float>(image->width) / columns;
  const float ch = static_cast<float>(image->height) / rows;
  const int32_t cellW = static_cast<int32_t>(cw);
  const int32_t cellH = static_cast<int32_t>(ch);
  const int32_t divisor = static_cast<int32_t>(cw * ch);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      // Origins are rounded from the fractional cell width, which spreads the remainder over the
      // grid. For 103 pixels in 5 columns the cells start at 0, 21, 41, 62 and 82, each 20 wide.
      const int32_t x0 = static_cast<int32_t>(std::floor(static_cast<float>(c) * cw + 0.5f));
      const int32_t y0 = static_cast<int32_t>(std::floor(static_cast<float>(r) * ch + 0.5f));
      float sums[3] = {0, 0, 0};
      for (int32_t y = y0; y < y0 + cellH; ++y) {
        const uint8_t* row = yiq.image->data + static_cast<ptrdiff_t>(y) * yiq.image->strideBytes;
        for (int32_t x = x0; x < x0 + cellW; ++x)
          for (int k = 0; k < 3; ++k) sums[k] += row[x * 3 + k];
      }
      for (int k = 0; k < 3; ++k)
        out[(r * columns + c) * 3 + k] = divisor > 0 ? sums[k] / static_cast<float>(divisor) : 0.0f;
    }
  }
  return 0;
}

// Reduces a pixel to three bits, one per YIQ channel, set at 128 or above. Channels (200, 100,
// 130) give 4 + 0 + 1 = 5, so values run from 0 to 7.
int32_t QuantizeColourClasses(const OrientationImage* image, OrientationImage* map) {
  if (image == nullptr || map == nullptr) return -1;
  Scoped yiq;
  if (yiq.image == nullptr) return -1;
  if (ImgConvert(const_cast<OrientationImage*>(image), ImgYIQ, yiq.image) < 0) return -1;
  if (ImgAllocate(map, image->width, image->height, ImgGray, ImgU8) < 0) return -1;
  for (int32_t y = 0; y < image->height; ++y) {
    const uint8_t* from = yiq.image->data + static_cast<ptrdiff_t>(y) * yiq.image->strideBytes;
    uint8_t* to = map->data + static_cast<ptrdiff_t>(y) * map->strideBytes;
    for (int32_t x = 0; x < image->width; ++x)
      to[x] = static_cast<uint8_t>(4 * (from[3 * x] >= 128) + 2 * (from[3 * x + 1] >= 128) +
                                   (from[3 * x + 2] >= 128));
  }
  return 0;
}

int32_t ColourClassCellFeatures(const OrientationImage* image, int32_t rows, int32_t columns,
                                int32_t featuresPerCell, double* out) {
  if (image == nullptr || out == nullptr) return -1;
  std::memset(out, 0, sizeof(double) * rows * columns * featuresPerCell);
  const int32_t cw = image->width / columns;
  const int32_t ch = image->height / rows;
  Scoped cell, map;
  if (cell.image == nullptr || map.image == nullptr) return -1;
  if (ImgAllocate(cell.image, cw, ch, image->colorFormat, image->sampleType) < 0) return -1;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const int32_t rect[4] = {c * cw, r * ch, cw, ch};
      if (cw > 0 && ch > 0 && ImgCrop(image, rect, 0, 0, cell.image) != 0) return -1;
      if (QuantizeColourClasses(cell.image, map.image) != 0) return -1;
      // Regions under 5 pixels are ignored. The entries are plain pixel counts at this point and
      // depend on the cell size.
      if (ComponentFeatureVector(map.image, out + (r * columns + c) * featuresPerCell, 5) != 0)
        return -1;
    }
  }
  return 0;
}

// Shifts and scales the inputs in place. An input whose scale is not positive is set to 0, which
// also avoids a division by zero.
void NormalizeColourFeatures(float* f) {
  for (int i = 0; i < kColourMeanInputs; ++i)
    f[i] = ColourMeanScales[i] > 0 ? (f[i] - ColourMeanOffsets[i]) / ColourMeanScales[i] : 0.0f;
}

void NormalizeClassFeatures(float* f) {
  for (int i = 0; i < kColourClassInputs; ++i)
    f[i] = ColourClassMaxima[i] > 0 ? f[i] / ColourClassMaxima[i] : 0.0f;
}

// Turns the grid a quarter clockwise by moving whole cells: the old top-left cell ends at the top
// right. Just a square grid can be turned in place this way; otherwise the result is -1 and the
// grid is unchanged.
int32_t RotateFeatureGrid(float* grid, int32_t rows, int32_t columns, int32_t featuresPerCell) {
  if (grid == nullptr || rows != columns) return -1;
  const int32_t n = rows;
  // The copy is needed because a target cell is overwritten before it has served as a source.
  std::vector<float> before(grid, grid + static_cast<size_t>(n) * n * featuresPerCell);
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c)
      std::memcpy(grid + (r * n + c) * featuresPerCell,
                  before.data() + ((n - 1 - c) * n + r) * featuresPerCell,
                  sizeof(float) * featuresPerCell);
  return 0;
}

// A quarter turn is four sectors of 22.5°, so class 5 moves to 1 and class 1 wraps round to 13.
// Class 0 means no edge and has no direction to turn.
void RotateDirectionClasses(float* cell) {
  float turned[17];
  turned[0] = cell[0];
  for (int k = 1; k <= 12; ++k) turned[k] = cell[k + 4];
  for (int k = 13; k <= 16; ++k) turned[k] = cell[k - 12];
  std::memcpy(cell, turned, sizeof(turned));
}

// Moving the cells is not enough for edge features, as the directions inside them turn as well.
// The classes are turned before RotateFeatureGrid checks that the grid is square.
int32_t RotateComponentGrid(float* grid, int32_t rows, int32_t columns) {
  for (int32_t i = 0; i < rows * columns; ++i)
    RotateDirectionClasses(grid + i * kComponentFeatures);
  return RotateFeatureGrid(grid, rows, columns, kComponentFeatures);
}

void MlpForward(const PerceptronNet& net, const float* inputs, float* outputs) {
  // The weights form one block: hidden biases, output biases, input-to-hidden rows,
  // hidden-to-output rows. With 4 inputs, 3 hidden units and 2 outputs these start at 0, 3, 5 and
  // 17, and the block has 23 values.
  const float* hiddenBias = net.weights;
  const float* outputBias = hiddenBias + net.hiddenUnits;
  const float* w1 = outputBias + net.outputs;
  const float* w2 = w1 + net.hiddenUnits * net.inputs;
  for (int32_t j = 0; j < net.hiddenUnits; ++j) {
    float sum = hiddenBias[j];
    const float* row = w1 + j * net.inputs;
    for (int32_t i = 0; i < net.inputs; ++i) sum += inputs[i] * row[i];
    // The activations go to the buffer the net points to, although the net is passed as const, so
    // two calls on the same net must not run at once.
    net.hidden[j] = 1.0f / (1.0f + std::exp(-sum));
  }
  for (int32_t k = 0; k < net.outputs; ++k) {
    float sum = outputBias[k];
    const float* row = w2 + k * net.hiddenUnits;
    for (int32_t j = 0; j < net.hiddenUnits; ++j) sum += net.hidden[j] * row[j];
    outputs[k] = 1.0f / (1.0f + std::exp(-sum));
  }
}

// Scores four orientations from 16 runs: four turns of the image, each with four turns of its
// feature grid. Each sum therefore lies between 0 and 16. The image itself is turned, back to its
// start after four successful rounds; an early -1 can leave it turned and the sums incomplete.
int32_t ScoreComponentNet(OrientationImage* image, double* sums, const PerceptronNet& net) {
  for (int k = 0; k < 4; ++k) sums[k] = 0;
  double features[kComponentInputs];
  float grid[kComponentInputs];
  for (int m = 0; m < 4; ++m) {
    if (ComponentCellFeatures(image, kComponentGrid, kComponentGrid, kComponentFeatures, features,
                              2) != 0)
      return -1;
    for (int i = 0; i < kComponentInputs; ++i) grid[i] = static_cast<float>(features[i]);
    double acc[4] = {0, 0, 0, 0};
    for (int t = 0; t < 4; ++t) {
      float o[4];
      MlpForward(net, grid, o);
      // Output j of a grid turned t times speaks for orientation j - t of the unturned grid: after
      // one turn, output 2 is credited to 1.
      for (int j = 0; j < 4; ++j) acc[(j - t + 4) % 4] += o[j];
      RotateComponentGrid(grid, kComponentGrid, kComponentGrid);
    }
    // The turns of the image are undone in the same way: with m = 1, entry 2 of the round counts
    // for orientation 1.
    for (int k = 0; k < 4; ++k) sums[k] += acc[(k + m) % 4];
    if (ImgRotate(image, 90.0f, nullptr) != 0) return -1;
  }
  return 0;
}

}  // namespace orientation
