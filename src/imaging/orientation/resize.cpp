// Resampling of records: nearest sample, 12-bit fixed-point bilinear and cubic B-splines.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/orientation/image.h"

namespace orientation {

namespace {

// The pole of the cubic B-spline, z = sqrt(3) - 2, in single precision.
float InitSplinePole() { return static_cast<float>(std::sqrt(3.0) - 2.0); }
// The gain of the anti-causal start, z / (z * z - 1).
float InitSplineGain(float pole) { return pole / (pole * pole - 1.0f); }

// Must be defined before kSplineLambda: initialisation within one source file follows definition
// order, and the gain is computed from the pole. The values are about -0.268 and 0.289.
const float kSplinePole = InitSplinePole();
const float kSplineLambda = InitSplineGain(kSplinePole);

template <typename T>
T* RowOf(const OrientationImage* image, int32_t y) {
  // The offset is computed in ptrdiff_t because y times the stride can exceed 32 bits. The stride
  // counts bytes, so the cast to T comes last.
  return reinterpret_cast<T*>(image->data + static_cast<ptrdiff_t>(y) * image->strideBytes);
}

// Picks source index floor(i * src / dst) with integer accumulators and no division. Going from 5
// samples to 2 picks 0 and 2; from 2 to 4 it picks 0, 0, 1, 1. Pixels are copied as raw bytes, so
// sample type and channel count do not matter.
int32_t ImgResizeNearest(const OrientationImage* src, OrientationImage* dst) {
  const size_t pixel = static_cast<size_t>(src->channels) * ImgSampleBytes(src->sampleType);
  int32_t sy = 0;
  int32_t accY = 0;
  for (int32_t j = 0; j < dst->height; ++j) {
    const uint8_t* from = RowOf<uint8_t>(src, sy);
    uint8_t* to = RowOf<uint8_t>(dst, j);
    int32_t sx = 0;
    int32_t accX = 0;
    for (int32_t i = 0; i < dst->width; ++i) {
      std::memcpy(to + i * pixel, from + sx * pixel, pixel);
      accX += src->width;
      while (accX >= dst->width) {
        accX -= dst->width;
        ++sx;
      }
      sx = std::min(sx, src->width - 1);
    }
    accY += src->height;
    while (accY >= dst->height) {
      accY -= dst->height;
      ++sy;
    }
    sy = std::min(sy, src->height - 1);
  }
  return 0;
}

// Positions of one direction: sample index and 7-bit fraction per destination sample.
void BilinearPositions(int32_t srcSize, int32_t dstSize, std::vector<int32_t>& index,
                       std::vector<int32_t>& fraction) {
  index.resize(dstSize);
  fraction.resize(dstSize);
  // Source samples per destination sample in 12-bit fixed point; 640 to 320 gives 8192, which is
  // 2.0.
  const int32_t step = static_cast<int32_t>((int64_t{srcSize} << 12) / dstSize);
  // Caps the index at srcSize - 2, so that index + 1 is still a valid sample.
  const int32_t last = std::max(srcSize - 2, 0) << 12;
  // Starts a quarter of a sample before the first one in the 12-bit scale. With a step of 8192 the
  // second position is 7168, or 1.75: index 1 and fraction 96 of 128. Negative positions are
  // clamped to 0.
  int32_t pos = -1024;
  for (int32_t i = 0; i < dstSize; ++i, pos += step) {
    const int32_t p = std::clamp(pos, 0, last);
    index[i] = p >> 12;
    fraction[i] = (p >> 5) & 127;
  }
}

// Interpolates along x in both rows, then along y between the two results. With a = 10, b = 50 and
// wx = 96, top is 10 + (40 * 96 >> 7) = 40. Fractions stay below 128, so each result lies between
// its two inputs and the cast back to T cannot overflow. The 64-bit products are needed for 32-bit
// samples.
template <typename T>
int32_t ResizeBilinearInt(const OrientationImage* src, OrientationImage* dst) {
  std::vector<int32_t> ix, fx, iy, fy;
  BilinearPositions(src->width, dst->width, ix, fx);
  BilinearPositions(src->height, dst->height, iy, fy);
  const int32_t ch = src->channels;
  // A single column or row has no right or lower neighbour: it is its own.
  const int32_t nextX = src->width > 1 ? ch : 0;
  const int32_t nextRow = src->height > 1 ? 1 : 0;
  for (int32_t j = 0; j < dst->height; ++j) {
    const T* upper = RowOf<T>(src, iy[j]);
    const T* lower = RowOf<T>(src, iy[j] + nextRow);
    T* to = RowOf<T>(dst, j);
    const int64_t wy = fy[j];
    for (int32_t i = 0; i < dst->width; ++i) {
      const int32_t at = ix[i] * ch;
      const int64_t wx = fx[i];
      for (int32_t c = 0; c < ch; ++c) {
        const int64_t a = upper[at + c], b = upper[at + nextX + c];
        const int64_t cc = lower[at + c], d = lower[at + nextX + c];
        const int64_t top = a + (((b - a) * wx) >> 7);
        const int64_t bottom = cc + (((d - cc) * wx) >> 7);
        to[i * ch + c] = static_cast<T>(top + (((bottom - top) * wy) >> 7));
      }
    }
  }
  return 0;
}

// One direction of the floating-point enlargement: the computed samples, the copies before them
// and the step between source positions.
struct FloatFrame {
  int32_t inner;
  int32_t before;
  float step;
};

// Enlarging 4 samples to 10 gives 7.5, so 7 computed samples, 1 copy before, 2 after and a step of
// 0.4. The last computed position is 6 * 0.4 = 2.4, which still has sample 3 to its right. At
// least one sample is computed, as 2 to 1 would otherwise truncate to none and leave the clamps
// below with reversed bounds.
FloatFrame FrameOf(int32_t srcSize, int32_t dstSize) {
  // trunc(dst - dst / src) samples stay short of the last source sample; the copies are split
  // between the two sides, the odd one after the block.
  const double computed = dstSize - static_cast<double>(dstSize) / srcSize;
  const int32_t inner = std::clamp(static_cast<int32_t>(computed), 1, dstSize);
  return {inner, (dstSize - inner) / 2, static_cast<float>(srcSize) / static_cast<float>(dstSize)};
}

int32_t ResizeBilinearFloat(const OrientationImage* src, OrientationImage* dst) {
  const int32_t ch = src->channels;
  // Averages only when both directions shrink; if either side stays equal or grows, the
  // interpolation further down handles both.
  if (dst->width < src->width && dst->height < src->height) {
    std::vector<double> sum(static_cast<size_t>(dst->width) * ch);
    std::vector<int32_t> counts(dst->width);
    int32_t y = 0;
    for (int32_t j = 0; j < dst->height; ++j) {
      std::fill(sum.begin(), sum.end(), 0.0);
      std::fill(counts.begin(), counts.end(), 0);
      // Takes the source rows that map to destination row j. y carries over between rows, so each
      // source row is read once: 10 rows into 4 form groups of 3, 2, 3 and 2.
      for (; y < src->height && static_cast<int64_t>(y) * dst->height / src->height == j; ++y) {
        const float* from = RowOf<float>(src, y);
        for (int32_t x = 0; x < src->width; ++x) {
          const int32_t i = static_cast<int32_t>(static_cast<int64_t>(x) * dst->width / src->width);
          ++counts[i];
          for (int32_t c = 0; c < ch; ++c) sum[i * ch + c] += from[x * ch + c];
        }
      }
      float* to = RowOf<float>(dst, j);
      for (int32_t i = 0; i < dst->width; ++i)
        for (int32_t c = 0; c < ch; ++c)
          to[i * ch + c] = counts[i] ? static_cast<float>(sum[i * ch + c] / counts[i]) : 0.0f;
    }
    return 0;
  }
  // The samples are computed for an inner block whose positions all have a right and a lower
  // neighbour; the rest of the destination repeats the block's outermost rows and columns.
  const FloatFrame fx = FrameOf(src->width, dst->width);
  const FloatFrame fy = FrameOf(src->height, dst->height);
  for (int32_t j = 0; j < dst->height; ++j) {
    // Clamping to the inner block makes the rows outside it repeat its first or last position.
    const float py = static_cast<float>(std::clamp(j - fy.before, 0, fy.inner - 1)) * fy.step;
    const int32_t y0 = std::min(static_cast<int32_t>(py), src->height - 1);
    // On the last source row the lower neighbour is the row itself, which keeps the read inside
    // the image.
    const int32_t y1 = std::min(y0 + 1, src->height - 1);
    const float ty = py - static_cast<float>(y0);
    const float* upper = RowOf<float>(src, y0);
    const float* lower = RowOf<float>(src, y1);
    float* to = RowOf<float>(dst, j);
    for (int32_t i = 0; i < dst->width; ++i) {
      const float px = static_cast<float>(std::clamp(i - fx.before, 0, fx.inner - 1)) * fx.step;
      const int32_t x0 = std::min(static_cast<int32_t>(px), src->width - 1);
      const int32_t x1 = std::min(x0 + 1, src->width - 1);
      const float tx = px - static_cast<float>(x0);
      for (int32_t c = 0; c < ch; ++c) {
        const float a = upper[x0 * ch + c], b = upper[x1 * ch + c];
        const float d0 = lower[x0 * ch + c], d1 = lower[x1 * ch + c];
        const float top = a + (b - a) * tx;
        const float bottom = d0 + (d1 - d0) * tx;
        to[i * ch + c] = top + (bottom - top) * ty;
      }
    }
  }
  return 0;
}

// Cubic B-spline weights of four neighbouring samples, for a position t past the second one. At t
// = 0 they are about 1/6, 2/3, 1/6 and 0.
void SplineWeights(float t, float w[4]) {
  const float s = 0.166666f;
  w[3] = s * t * t * t;
  w[0] = (t - 1) * (t * 0.5f) + s - w[3];
  w[2] = t + w[0] - 2 * w[3];
  // Taken as the remainder so that the four weights sum to 1 and flat areas keep their brightness.
  w[1] = 1 - w[0] - w[2] - w[3];
}

// Derives the last coefficient from the last two values of the forward pass, so it must run after
// that pass and before the backward one. A single sample is left unchanged.
void SplineAntiCausalInit(float* c, int32_t n, ptrdiff_t step) {
  if (n >= 2)
    c[(n - 1) * step] = kSplineLambda * (c[(n - 1) * step] + kSplinePole * c[(n - 2) * step]);
}

// Filters one line in place: gain, forward pass, end value, backward pass. Each pass reads the
// neighbour it has just updated, so neither the directions nor the order can change. The step lets
// the same code walk a column or one channel of a row.
void SplinePrefilterLine(float* c, int32_t n, ptrdiff_t step) {
  for (int32_t k = 0; k < n; ++k) c[k * step] *= 6.0f;
  for (int32_t k = 1; k < n; ++k) c[k * step] += kSplinePole * c[(k - 1) * step];
  SplineAntiCausalInit(c, n, step);
  for (int32_t k = n - 2; k >= 0; --k)
    c[k * step] = kSplinePole * (c[(k + 1) * step] - c[k * step]);
}

// One float per sample of the source layout.
void SplineCopySamples(const OrientationImage* src, float* coefficients) {
  // Coefficients are packed without row padding, so they are indexed by this length and not by the
  // image's stride. Samples are read as bytes, which ImgResizeSpline ensures by refusing other
  // types.
  const ptrdiff_t rowLength = static_cast<ptrdiff_t>(src->width) * src->channels;
  for (int32_t y = 0; y < src->height; ++y) {
    const uint8_t* from = RowOf<uint8_t>(src, y);
    for (ptrdiff_t i = 0; i < rowLength; ++i) coefficients[y * rowLength + i] = from[i];
  }
}

// Turns the samples into B-spline coefficients: columns first, then rows.
void SplinePrefilter(float* coefficients, int32_t w, int32_t h, int32_t ch) {
  const ptrdiff_t rowLength = static_cast<ptrdiff_t>(w) * ch;
  // Runs over width × channels, since with interleaved samples every channel of a pixel is a
  // column of its own.
  for (ptrdiff_t column = 0; column < rowLength; ++column)
    SplinePrefilterLine(coefficients + column, h, rowLength);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t c = 0; c < ch; ++c) SplinePrefilterLine(coefficients + y * rowLength + c, w, ch);
}

int32_t ImgResizeSpline(const OrientationImage* src, OrientationImage* dst, int32_t mode) {
  if (src->sampleType != ImgU8 || dst->sampleType != ImgU8) return ImgErrBadSampleType;
  const int32_t ch = src->channels;
  const int32_t w = src->width;
  const int32_t h = src->height;
  // The four-sample kernel needs four samples in each direction.
  if (w < 4 || h < 4) return -1;
  auto* coefficients =
      static_cast<float*>(ImgMalloc(sizeof(float) * static_cast<size_t>(w) * h * ch));
  if (coefficients == nullptr) return ImgErrNoMemory;
  const ptrdiff_t rowLength = static_cast<ptrdiff_t>(w) * ch;
  SplineCopySamples(src, coefficients);
  // Approximation uses the samples directly as coefficients, which smooths the picture because
  // even at a sample's position its neighbours contribute about a third. Interpolation prefilters
  // first to counter that blur.
  if (mode == kResizeSplineInterpolation) SplinePrefilter(coefficients, w, h, ch);
  const float sx = static_cast<float>(dst->width) / w;
  const float sy = static_cast<float>(dst->height) / h;
  for (int32_t j = 0; j < dst->height; ++j) {
    // Aligns pixel centres: this equals (j + 0.5) / sy - 0.5. At twice the height, rows 0 and 1
    // fall at -0.25 and 0.25.
    const float py = j / sy - (sy - 1) / (2 * sy);
    // First of the four rows used, clamped so that all four lie inside the image. A py of 10.25
    // gives by = 9, rows 9 to 12 and t = 0.25.
    const int32_t by = std::clamp(static_cast<int32_t>(std::trunc(py)) - 1, 0, h - 4);
    float wy[4];
    SplineWeights(py - static_cast<float>(by + 1), wy);
    uint8_t* to = RowOf<uint8_t>(dst, j);
    for (int32_t i = 0; i < dst->width; ++i) {
      const float px = i / sx - (sx - 1) / (2 * sx);
      const int32_t bx = std::clamp(static_cast<int32_t>(std::trunc(px)) - 1, 0, w - 4);
      float wx[4];
      SplineWeights(px - static_cast<float>(bx + 1), wx);
      for (int32_t c = 0; c < ch; ++c) {
        float value = 0;
        for (int32_t r = 0; r < 4; ++r)
          for (int32_t q = 0; q < 4; ++q)
            value += wy[r] * wx[q] * coefficients[(by + r) * rowLength + (bx + q) * ch + c];
        // Prefiltered coefficients can overshoot near sharp edges, so the value is limited to
        // 0..255 before the cast, which would be undefined for a float outside the range of
        // uint8_t.
        to[i * ch + c] = static_cast<uint8_t>(std::clamp(std::rint(value), 0.0f, 255.0f));
      }
    }
  }
  ImgFree(coefficients);
  return 0;
}

int32_t ImgResizeBilinear(const OrientationImage* src, OrientationImage* dst) {
  // The kernel reads each sample's right and lower neighbour.
  if (src->width < 2 || src->height < 2) return -1;
  switch (src->sampleType) {
    case ImgU8:
      return ResizeBilinearInt<uint8_t>(src, dst);
    case ImgU16:
      return ResizeBilinearInt<uint16_t>(src, dst);
    case ImgS16:
      return ResizeBilinearInt<int16_t>(src, dst);
    case ImgS32:
      return ResizeBilinearInt<int32_t>(src, dst);
    case ImgF32:
      return ResizeBilinearFloat(src, dst);
    default:
      return ImgErrBadSampleType;
  }
}

// Checks mode and sample type before sizes, so an unsupported combination is reported even for an
// empty destination. The comparisons rely on the enum's order: nearest and bilinear come below the
// two spline modes.
int32_t RunMode(const OrientationImage* src, OrientationImage* dst, int32_t mode) {
  if (mode != kResizeNearest && mode != kResizeBilinear && mode != kResizeSplineApproximation &&
      mode != kResizeSplineInterpolation)
    return ImgErrUnknownMode;
  if (mode <= kResizeBilinear && src->sampleType == ImgComplex) return ImgErrBadSampleType;
  if (mode >= kResizeSplineApproximation && src->sampleType != ImgU8) return ImgErrBadSampleType;
  // An empty destination counts as success. Returning here also spares the kernels a division by a
  // zero destination size.
  if (dst->width == 0 || dst->height == 0) return 0;
  if (src->width < 1 || src->height < 1) return -1;
  switch (mode) {
    case kResizeNearest:
      return ImgResizeNearest(src, dst);
    case kResizeBilinear:
      return ImgResizeBilinear(src, dst);
    default:
      return ImgResizeSpline(src, dst, mode);
  }
}

}  // namespace

// Writes into destination, or replaces the source's own content when destination is null or the
// source itself.
int32_t ImgResize(OrientationImage* source, int32_t width, int32_t height, int32_t mode,
                  OrientationImage* destination) {
  if (source == nullptr) return ImgErrNullImage;
  if (destination != nullptr && destination != source) {
    // Runs before the mode is checked, so even a call with an unknown mode may already have
    // reshaped the destination. A result of 1 means a matching buffer is reused and is no error.
    const int32_t allocated =
        ImgAllocate(destination, width, height, source->colorFormat, source->sampleType);
    if (allocated < 0) return allocated;
    return RunMode(source, destination, mode);
  }
  OrientationImage* work = nullptr;
  if (ImgCreate(&work) != 0) return ImgErrNoMemory;
  int32_t result = ImgAllocate(work, width, height, source->colorFormat, source->sampleType);
  if (result >= 0) result = RunMode(source, work, mode);
  // Swapped in only on success, so a failed call leaves the source untouched. Afterwards work
  // holds the old pixels, and destroying it frees them if they were owned or just drops the
  // reference if they were wrapped.
  if (result >= 0) ImgSwap(source, work);
  ImgDestroy(work);
  return result < 0 ? result : 0;
}

}  // namespace orientation
