// The face detector's instance, its property interface, the cascade and its scaling, the integral
// planes and the skin test.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "imaging/orientation/analysis.h"
#include "imaging/orientation/face_internal.h"

namespace orientation {

namespace {

// Tests windows of an image for faces with integral planes and a staged cascade, and sums the
// scores for four rotations of an image. FaceScoreOfImage shows the order of calls: FdCreate,
// FdSetValue for each property, FdDetect, FdGetValue for the count and then the records, and
// FdDestroy. The helpers share one FaceDetector: the integral functions fill the planes and set
// their strides, FdSetWindowScale and FdSetSkinWindow turn the strides into offsets, and
// FdRunCascade and FdSkinTest read the planes through them. Offsets must therefore be computed
// after the planes are prepared, and again when a stride changes.
constexpr float kScaleStep = 1.2332356f;
// One block holds everything: two planes of 4-byte elements, the skin plane of 2-byte elements and
// 2048 bytes of row flags. Each plane has room for 121404 / 4 = 30351 elements, so (width + 1) *
// (height + 1) must not exceed that.
constexpr size_t kWorkBytes = 305558;
constexpr size_t kSquareAt = 121404;
constexpr size_t kSkinAt = 242808;
constexpr size_t kFlagsAt = 303510;

// The only instance, so each handle points here. FdCreate zeroes it, pointers included, which
// means FdDestroy has to run before the next FdCreate and two detections cannot overlap.
FaceDetector g_detector;

// Classifiers are numbered through all stages in the shared tables. Stage 0 starts at 0, stage 1
// at 7 and stage 2 at 7 + 14 = 21.
int32_t FirstClassifierOf(int32_t stage) {
  int32_t first = 0;
  for (int32_t s = 0; s < stage; ++s) first += FdStageSizes[s];
  return first;
}

// Also takes down a half-built cascade: FdLoadCascade zeroes each block before filling it, so a
// stage that was not reached is null and skipped.
void FdFreeCascade(FaceCascade* cascade) {
  if (cascade == nullptr) return;
  for (int32_t s = 0; s < kFdStages; ++s) {
    if (cascade->stages[s] == nullptr) continue;
    for (int32_t k = 0; k < FdStageSizes[s]; ++k) ImgFree(cascade->stages[s][k].feature);
    ImgFree(cascade->stages[s]);
  }
  ImgFree(cascade);
}

// Allocates the stages and one feature per classifier, but leaves the rectangles at zero;
// FdSetWindowScale must fill them before the cascade can run.
FaceCascade* FdLoadCascade() {
  auto* cascade = static_cast<FaceCascade*>(ImgMalloc(sizeof(FaceCascade)));
  if (cascade == nullptr) return nullptr;
  std::memset(cascade, 0, sizeof(*cascade));
  cascade->stageCount = kFdStages;
  cascade->baseWidth = 20;
  cascade->baseHeight = 20;
  int32_t index = 0;
  for (int32_t s = 0; s < kFdStages; ++s) {
    const int32_t size = FdStageSizes[s];
    cascade->stages[s] = static_cast<FdClassifier*>(ImgMalloc(sizeof(FdClassifier) * size));
    if (cascade->stages[s] == nullptr) {
      FdFreeCascade(cascade);
      return nullptr;
    }
    std::memset(cascade->stages[s], 0, sizeof(FdClassifier) * size);
    for (int32_t k = 0; k < size; ++k, ++index) {
      FdClassifier& classifier = cascade->stages[s][k];
      // The top three bits of an entry are its weight code. Code 0 in the third entry means there
      // is no third rectangle.
      classifier.rectCount = (FdClassifiers[index][2] >> 13) != 0 ? 3 : 2;
      classifier.feature = static_cast<HaarFeature*>(ImgMalloc(sizeof(HaarFeature)));
      if (classifier.feature == nullptr) {
        FdFreeCascade(cascade);
        return nullptr;
      }
      std::memset(classifier.feature, 0, sizeof(HaarFeature));
    }
  }
  return cascade;
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// std::round would shift some rectangles by a pixel.
inline int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Sum over a rectangle from four plane elements. The offsets in top and bottom are relative to the
// window, whose own position is given by offset.
template <typename T>
inline int64_t BlockSum(const T* plane, int32_t offset, int32_t top, int32_t bottom, int32_t w) {
  const T* t = plane + offset + top;
  const T* b = plane + offset + bottom;
  return static_cast<int64_t>(b[w]) - b[0] - t[w] + t[0];
}

}  // namespace

// Each colour is cut to 5 bits; blue and green pick one of 1024 words and red a bit counted from
// the top. For b = 100, g = 120, r = 200 that is word 12 * 32 + 15 = 399 and bit 31 - 25 = 6.
bool FdIsSkin(const uint32_t* table, int32_t b, int32_t g, int32_t r) {
  return ((table[(b >> 3) * 32 + (g >> 3)] >> (31 - (r >> 3))) & 1u) != 0;
}

int32_t FdCreate(FdHandle* out) {
  if (out == nullptr) return -2;
  FaceDetector& d = g_detector;
  std::memset(&d, 0, sizeof(d));
  d.cascade = FdLoadCascade();
  d.scaleStep = kScaleStep;
  d.work = static_cast<uint8_t*>(ImgMalloc(kWorkBytes));
  d.image = static_cast<FdImageDesc*>(ImgMalloc(sizeof(FdImageDesc)));
  if (d.cascade == nullptr || d.work == nullptr || d.image == nullptr) {
    // A half-built instance is taken down again rather than left behind.
    FdFreeCascade(d.cascade);
    ImgFree(d.work);
    ImgFree(d.image);
    std::memset(&d, 0, sizeof(d));
    return -2;
  }
  // A zeroed description has 0 channels, so FdDetect refuses to run until the channel count has
  // been set.
  std::memset(d.work, 0, kWorkBytes);
  std::memset(d.image, 0, sizeof(FdImageDesc));
  d.sumPlane.data = d.work;
  d.squarePlane.data = d.work + kSquareAt;
  d.skinPlane.data = d.work + kSkinAt;
  d.rowFlags = d.work + kFlagsAt;
  d.skinTable = FdSkinTable;
  *out = &d;
  return 0;
}

// The instance itself is static and not freed. Clearing the pointers makes a later FdSetValue or
// FdDetect with the old handle return -2.
int32_t FdDestroy(FdHandle handle) {
  if (handle == nullptr) return -2;
  ImgFree(handle->image);
  handle->image = nullptr;
  ImgFree(handle->work);
  handle->work = nullptr;
  handle->sumPlane.data = handle->squarePlane.data = handle->skinPlane.data = nullptr;
  handle->rowFlags = nullptr;
  FdFreeCascade(handle->cascade);
  handle->cascade = nullptr;
  return 0;
}

int32_t FdSetValue(FdHandle handle, uint32_t key, intptr_t value) {
  if (handle == nullptr || handle->image == nullptr) return -2;
  FdImageDesc& image = *handle->image;
  switch (key) {
    case kFdKeyWidth:
      image.width = static_cast<int32_t>(value);
      return 0;
    case kFdKeyHeight:
      image.height = static_cast<int32_t>(value);
      return 0;
    case kFdKeyStride:
      image.stride = static_cast<int32_t>(value);
      return 0;
    case kFdKeyChannels:
      image.channels = static_cast<int32_t>(value);
      return 0;
    case kFdKeyData:
      // Only the address is kept, so the caller's pixels must stay valid until detection is over.
      image.data = reinterpret_cast<const uint8_t*>(value);
      return 0;
    case kFdKeyValueA:
      handle->valueA = static_cast<int32_t>(value);
      return 0;
    case kFdKeyValueB:
      handle->valueB = static_cast<int32_t>(value);
      return 0;
    default:
      return -2;
  }
}

// Ask for the count first: the faces are written one after another into out, which needs room for
// that many records.
int32_t FdGetValue(FdHandle handle, uint32_t key, void* out) {
  if (handle == nullptr || out == nullptr) return -2;
  if (key == kFdKeyFaceCount) {
    int32_t faces = 0;
    for (int32_t i = 0; i < handle->hitCount; ++i) faces += handle->hits[i].count > 0;
    *static_cast<int32_t*>(out) = faces;
    return 0;
  }
  if (key == kFdKeyFaces) {
    auto* records = static_cast<FaceRecord*>(out);
    for (int32_t i = 0; i < handle->hitCount; ++i) {
      const FaceHit& hit = handle->hits[i];
      // Has to be the same test as in the count above, otherwise more records could be written
      // than the caller made room for.
      if (hit.count <= 0) continue;
      *records++ = {static_cast<int32_t>(std::floor(hit.x + 0.5f)),
                    static_cast<int32_t>(std::floor(hit.y + 0.5f)), hit.count,
                    static_cast<int32_t>(std::floor(hit.width + 0.5f)),
                    static_cast<int32_t>(std::floor(hit.height + 0.5f))};
    }
    return 0;
  }
  return -2;
}

int32_t FdDetect(FdHandle handle) {
  if (handle == nullptr || handle->image == nullptr || handle->image->channels == 0) return -2;
  // Division is possible because zero channels were refused above. A stride of 1200 bytes with 3
  // channels gives 400 pixels.
  handle->image->strideInPixels = handle->image->stride / handle->image->channels;
  return FdDetectAll(handle);
}

// Recomputes the window corners and rectangles for one scale. The planes must already have their
// strides, which are built into the offsets. Stages before firstStage keep their earlier scale, so
// FdRunCascade must not start before the stage given here.
int32_t FdSetWindowScale(FaceDetector* detector, double scale, bool mirror, int32_t firstStage) {
  // Written as a negation so that NaN is refused along with zero and negative scales.
  if (!(scale > 0)) return -1;
  FaceCascade& c = *detector->cascade;
  const int32_t stride = detector->sumPlane.strideElements;
  const int32_t squareStride = detector->squarePlane.strideElements;
  c.scale = scale;
  // The base window is 20 by 20. A scale of 1.2332356 gives 24.66, rounded to 25.
  c.scaledHeight = RoundEven(20 * scale);
  c.scaledWidth = RoundEven(20 * scale);
  c.invArea = 1.0 / (static_cast<double>(c.scaledWidth) * c.scaledHeight);
  const int32_t sw = c.scaledWidth, sh = c.scaledHeight;
  // Order of the corners: top left, top right, bottom left, bottom right. FdRunCascade depends on
  // it.
  c.sumCorners[0] = 0;
  c.sumCorners[1] = sw;
  c.sumCorners[2] = sh * stride;
  c.sumCorners[3] = sh * stride + sw;
  c.squareCorners[0] = 0;
  c.squareCorners[1] = sw;
  c.squareCorners[2] = sh * squareStride;
  c.squareCorners[3] = sh * squareStride + sw;
  int32_t index = FirstClassifierOf(firstStage);
  for (int32_t s = firstStage; s < c.stageCount; ++s) {
    for (int32_t k = 0; k < FdStageSizes[s]; ++k, ++index) {
      FdClassifier& classifier = c.stages[s][k];
      int32_t xs[3] = {}, ys[3] = {}, ws[3] = {}, hs[3] = {};
      float weights[3];
      int32_t shiftX = 0, shiftY = 0;
      for (int32_t j = 0; j < classifier.rectCount; ++j) {
        // The low 13 bits select the rectangle and the high 3 bits its weight code.
        const uint16_t entry = FdClassifiers[index][j];
        const uint8_t* r = FdRectangles[entry & 0x1FFF];
        const int32_t code = entry >> 13;
        xs[j] = RoundEven(r[0] * scale);
        ys[j] = RoundEven(r[1] * scale);
        ws[j] = RoundEven(r[2] * scale);
        hs[j] = RoundEven(r[3] * scale);
        // Mirrors after rounding, within the scaled window. At scale 1 a rectangle at x = 3 of
        // width 6 moves to 20 - 6 - 3 = 11.
        if (mirror) xs[j] = sw - ws[j] - xs[j];
        const float area = static_cast<float>(ws[j] * hs[j]);
        // Multiplying by base area over scaled area keeps feature values comparable at any scale.
        // A 6 by 4 rectangle at scale 1.25 becomes 8 by 5, so a weight of 2 turns into 2 * 24 / 40
        // = 1.2.
        weights[j] = area > 0 ? FdWeightCodes[code] * static_cast<float>(r[2] * r[3]) / area : 0.0f;
        // Starts from 0 and so only records negative positions, which rounding can produce. The
        // whole feature is then moved right or down, keeping its rectangles in place relative to
        // each other.
        shiftX = std::min(shiftX, xs[j]);
        shiftY = std::min(shiftY, ys[j]);
      }
      // The first rectangle's weight is replaced so that the feature gives 0 on a flat surface. If
      // the others add up to 48 and the first covers 80 pixels, its weight is -48 / 80 = -0.6.
      float rest = 0;
      for (int32_t j = 1; j < classifier.rectCount; ++j)
        rest += static_cast<float>(ws[j] * hs[j]) * weights[j];
      const float area0 = static_cast<float>(ws[0] * hs[0]);
      weights[0] = area0 > 0 ? -rest / area0 : 0.0f;
      for (int32_t j = 0; j < classifier.rectCount; ++j) {
        HaarRect& rect = classifier.feature->rects[j];
        const int32_t x = xs[j] - shiftX;
        const int32_t y = ys[j] - shiftY;
        rect.width = static_cast<int16_t>(ws[j]);
        rect.weight = weights[j];
        rect.top = y * stride + x;
        rect.bottom = (y + hs[j]) * stride + x;
      }
    }
  }
  return 0;
}

// Returns 0 if the window passes every stage from firstStage on and -1 as soon as it fails. The
// offsets are the plane elements at the window's top left corner and must leave room for the
// scaled window.
int32_t FdRunCascade(const FaceDetector* detector, int32_t sumOffset, int32_t squareOffset,
                     int32_t firstStage, int32_t* darkCounter) {
  const FaceCascade& c = *detector->cascade;
  const auto* sums = static_cast<const int32_t*>(detector->sumPlane.data);
  const auto* squares = static_cast<const uint32_t*>(detector->squarePlane.data);
  const int64_t windowSum = int64_t{sums[sumOffset + c.sumCorners[3]]} -
                            sums[sumOffset + c.sumCorners[1]] - sums[sumOffset + c.sumCorners[2]] +
                            sums[sumOffset + c.sumCorners[0]];
  const int64_t windowSquares = int64_t{squares[squareOffset + c.squareCorners[3]]} -
                                squares[squareOffset + c.squareCorners[1]] -
                                squares[squareOffset + c.squareCorners[2]] +
                                squares[squareOffset + c.squareCorners[0]];
  const double mean = static_cast<double>(windowSum) * c.invArea;
  const double variance = static_cast<double>(windowSquares) * c.invArea - mean * mean;
  double minimum = 400;
  // Dark windows may have less contrast: a standard deviation above 10 is enough instead of 20.
  // The counter goes up even if the window is rejected on the next line.
  if (mean <= 60) {
    minimum = 100;
    if (darkCounter != nullptr) ++*darkCounter;
  }
  if (variance <= minimum) return -1;
  // The variance is above 100 at this point, so the root is real and greater than zero.
  const float sd = std::sqrt(static_cast<float>(variance));
  // Must start at the first classifier of firstStage, since thresholds and leaves are looked up by
  // this running number.
  int32_t index = FirstClassifierOf(firstStage);
  for (int32_t s = firstStage; s < c.stageCount; ++s) {
    float total = 0;
    for (int32_t k = 0; k < FdStageSizes[s]; ++k, ++index) {
      const FdClassifier& classifier = c.stages[s][k];
      float value = 0;
      for (int32_t j = 0; j < classifier.rectCount; ++j) {
        const HaarRect& r = classifier.feature->rects[j];
        value += r.weight * static_cast<float>(BlockSum(sums, sumOffset, r.top, r.bottom, r.width));
      }
      // The threshold grows with the window's contrast, which makes the comparison independent of
      // lighting strength. Reaching it exactly selects the second leaf.
      total += FdLeaves[index][value >= FdThresholds[index] * sd ? 1 : 0];
    }
    // Most of the saving is here: a window that fails a stage costs nothing in the later ones.
    if (total < FdStageThresholds[s]) return -1;
  }
  return 0;
}

namespace {

// Planes are one element wider and taller than the area. The extra first row and column stay zero,
// so sums at the upper and left edges need no special case.
void PreparePlanes(FaceDetector* d, int32_t width, int32_t height) {
  for (FdPlaneDesc* plane : {&d->sumPlane, &d->squarePlane, &d->skinPlane}) {
    plane->width = width + 1;
    plane->height = height + 1;
    plane->channels = 1;
    plane->strideElements = width + 1;
  }
  d->sumPlane.strideBytes = d->squarePlane.strideBytes = (width + 1) * 4;
  d->skinPlane.strideBytes = (width + 1) * 2;
  const size_t elements = static_cast<size_t>(width + 1) * (height + 1);
  std::memset(d->sumPlane.data, 0, elements * 4);
  std::memset(d->squarePlane.data, 0, elements * 4);
  std::memset(d->skinPlane.data, 0, elements * 2);
}

// Accumulates one row of values (and skin flags) into the planes.
struct PlaneWriter {
  int32_t* sums;
  uint32_t* squares;
  uint16_t* skins;
  int32_t stride;
  // Rows must come from top to bottom, as each adds its running sum to the row above. Below the
  // zero row, values 1, 2, 3 are stored as 1, 3, 6. Without a skin array the skin plane stays at
  // zero.
  void Row(int32_t y, const int32_t* values, const uint8_t* skin, int32_t width) {
    int32_t rowSum = 0;
    uint32_t rowSquares = 0;
    int32_t rowSkin = 0;
    const size_t at = static_cast<size_t>(y + 1) * stride;
    const size_t above = static_cast<size_t>(y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      rowSum += values[x];
      rowSquares += static_cast<uint32_t>(values[x] * values[x]);
      rowSkin += skin ? skin[x] : 0;
      sums[at + x + 1] = sums[above + x + 1] + rowSum;
      squares[at + x + 1] = squares[above + x + 1] + rowSquares;
      // A 16-bit count is enough, because the work block limits a plane to 30351 elements.
      skins[at + x + 1] = static_cast<uint16_t>(skins[above + x + 1] + rowSkin);
    }
  }
};

PlaneWriter WriterOf(FaceDetector* d) {
  return {static_cast<int32_t*>(d->sumPlane.data), static_cast<uint32_t*>(d->squarePlane.data),
          static_cast<uint16_t*>(d->skinPlane.data), d->sumPlane.strideElements};
}

// Sums are relative to the area's corner, not the image's. The area must lie inside the image and
// be no wider than kFdRowFlags, the length of the row buffers.
void FullIntegral(FaceDetector* d, const FdRegion& area, bool colour) {
  PreparePlanes(d, area.width, area.height);
  PlaneWriter writer = WriterOf(d);
  int32_t values[kFdRowFlags];
  uint8_t skin[kFdRowFlags];
  const FdImageDesc& image = *d->image;
  for (int32_t y = 0; y < area.height; ++y) {
    const uint8_t* row = image.data + static_cast<ptrdiff_t>(area.y + y) * image.stride;
    for (int32_t x = 0; x < area.width; ++x) {
      if (colour) {
        // The colour path expects three bytes per pixel in the order blue, green, red; the grey
        // path reads the first channel at any pixel size.
        const uint8_t* p = row + (area.x + x) * 3;
        values[x] = FdGrey(p[0], p[1], p[2]);
        skin[x] = FdIsSkin(d->skinTable, p[0], p[1], p[2]) ? 1 : 0;
      } else {
        values[x] = row[(area.x + x) * image.channels];
      }
    }
    writer.Row(y, values, colour ? skin : nullptr, area.width);
  }
}

// Sample positions of one direction for the reduced planes: pixel index and 7-bit fraction.
void ReducedPositions(int32_t size, int32_t reduced, int32_t* index, int32_t* fraction) {
  // Positions have 12 fraction bits and start a quarter pixel before zero. Reducing 400 to 160
  // gives a step of 10240, or 2.5 pixels; the second position is 9216, which is index 2 with
  // fraction 32 of 128.
  const int32_t step = (size << 12) / reduced;
  // Ends at the last pixel but one, so the neighbour at index + 1 exists. Sizes 1 and 2 both give
  // 0.
  const int32_t last = (size > 2 ? size - 2 : 0) << 12;
  int32_t pos = -1024;
  for (int32_t i = 0; i < reduced; ++i, pos += step) {
    const int32_t p = pos < 0 ? 0 : (pos > last ? last : pos);
    index[i] = p >> 12;
    fraction[i] = (p >> 5) & 127;
  }
}

// Shrinks the image by bilinear sampling and integrates it in the same pass. Returns the number of
// skin pixels, which is 0 for grey. Neither rw nor rh may be zero or exceed kFdRowFlags.
int32_t ReducedIntegral(FaceDetector* d, int32_t rw, int32_t rh, bool colour) {
  PreparePlanes(d, rw, rh);
  PlaneWriter writer = WriterOf(d);
  const FdImageDesc& image = *d->image;
  int32_t ix[kFdRowFlags], fx[kFdRowFlags], iy[kFdRowFlags], fy[kFdRowFlags];
  ReducedPositions(image.width, rw, ix, fx);
  ReducedPositions(image.height, rh, iy, fy);
  const int32_t channels = colour ? 3 : 1;
  const int32_t pixel = colour ? 3 : image.channels;
  // In an image one pixel wide or high the neighbour is the pixel itself, so nothing beyond the
  // data is read.
  const int32_t right = image.width > 1 ? pixel : 0;
  const int32_t down = image.height > 1 ? image.stride : 0;
  int32_t values[kFdRowFlags];
  uint8_t skin[kFdRowFlags];
  int32_t skinCount = 0;
  for (int32_t j = 0; j < rh; ++j) {
    const uint8_t* upper = image.data + static_cast<ptrdiff_t>(iy[j]) * image.stride;
    for (int32_t i = 0; i < rw; ++i) {
      int32_t v[3];
      for (int32_t c = 0; c < channels; ++c) {
        const uint8_t* p = upper + ix[i] * pixel + c;
        const int32_t a = p[0], b = p[right], cc = p[down], dd = p[down + right];
        const int32_t top = a + (((b - a) * fx[i]) >> 7);
        const int32_t bottom = cc + (((dd - cc) * fx[i]) >> 7);
        v[c] = (top + (((bottom - top) * fy[j]) >> 7)) & 255;
      }
      if (colour) {
        values[i] = FdGrey(v[0], v[1], v[2]);
        skin[i] = FdIsSkin(d->skinTable, v[0], v[1], v[2]) ? 1 : 0;
        skinCount += skin[i];
      } else {
        values[i] = v[0];
      }
    }
    writer.Row(j, values, colour ? skin : nullptr, rw);
  }
  return skinCount;
}

}  // namespace

void FdIntegralGray(FaceDetector* detector, const FdRegion& area) {
  FullIntegral(detector, area, false);
}
void FdIntegralColour(FaceDetector* detector, const FdRegion& area) {
  FullIntegral(detector, area, true);
}
void FdReducedIntegralGray(FaceDetector* detector, int32_t width, int32_t height) {
  ReducedIntegral(detector, width, height, false);
}
int32_t FdReducedIntegralColour(FaceDetector* detector, int32_t width, int32_t height) {
  return ReducedIntegral(detector, width, height, true);
}

// Order of the fractions: whole window, left, right, left-right difference, top, bottom,
// top-bottom difference. Must run before FdSetSkinWindow, which multiplies them by areas.
void FdInitSkinParams(FdSkinParams* params) {
  const float fractions[7] = {0.35f, 0.3f, 0.3f, 0.32f, 0.3f, 0.4f, 0.3f};
  std::memcpy(params->fractions, fractions, sizeof(fractions));
}

// Lays a 3 by 3 grid of corners one pixel inside the window. For 20 by 20, hx and hy are 9, the
// corners are at 1, 10 and 19, and the whole area of 324 gives a first threshold of 0.35 * 324 =
// 113.4.
void FdSetSkinWindow(const FaceDetector* detector, FdSkinParams* params, int32_t width,
                     int32_t height) {
  const int32_t hx = (width - 2) / 2;
  const int32_t hy = (height - 2) / 2;
  const int32_t stride = detector->skinPlane.strideElements;
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) params->corners[r * 3 + c] = (1 + r * hy) * stride + 1 + c * hx;
  const float all = static_cast<float>(2 * hx * 2 * hy);
  const float half = static_cast<float>(hx * 2 * hy);
  const float band = static_cast<float>(2 * hx * hy);
  const float areas[7] = {all, half, half, half, band, band, band};
  for (int i = 0; i < 7; ++i) params->thresholds[i] = params->fractions[i] * areas[i];
}

// Asks for enough skin in the window and each half, spread about evenly. The skin plane must come
// from a colour integral; after a grey one it holds only zeros.
bool FdSkinTest(const FaceDetector* detector, int32_t offset, const FdSkinParams* params) {
  const auto* s = static_cast<const uint16_t*>(detector->skinPlane.data) + offset;
  const int32_t* k = params->corners;
  auto Block = [&](int r0, int c0, int r1, int c1) {
    return int32_t{s[k[r1 * 3 + c1]]} - s[k[r0 * 3 + c1]] - s[k[r1 * 3 + c0]] + s[k[r0 * 3 + c0]];
  };
  const float* t = params->thresholds;
  const float all = static_cast<float>(Block(0, 0, 2, 2));
  if (all < t[0]) return false;
  const float left = static_cast<float>(Block(0, 0, 2, 1));
  if (left < t[1]) return false;
  const float right = static_cast<float>(Block(0, 1, 2, 2));
  if (right < t[2]) return false;
  // For a 20 by 20 window the halves may differ by 1.2 * 0.32 * 162, about 62 pixels.
  if (std::fabs(left - right) > 1.2f * t[3]) return false;
  const float top = static_cast<float>(Block(0, 0, 1, 2));
  if (top < t[4]) return false;
  const float bottom = static_cast<float>(Block(1, 0, 2, 2));
  if (bottom < t[5]) return false;
  return std::fabs(top - bottom) <= t[6];
}

// Returns the sum of the face scores, or -1 if setup or reading the results fails. Each exit after
// FdCreate destroys the detector, as the single instance must be free for the next call.
int32_t FaceScoreOfImage(const uint8_t* data, int32_t width, int32_t height, int32_t stride,
                         int32_t channels) {
  FdHandle detector = nullptr;
  if (FdCreate(&detector) != 0) {
    std::fputs(
        "ERROR during memory allocation for face detection. Note: a memory leak is possible\n",
        stderr);
    return -1;
  }
  const char* failure = nullptr;
  if (FdSetValue(detector, kFdKeyWidth, width) != 0)
    failure = "ERROR: unable to set the width.\n";
  else if (FdSetValue(detector, kFdKeyHeight, height) != 0)
    failure = "ERROR: unable to set the height.\n";
  else if (FdSetValue(detector, kFdKeyStride, stride) != 0 ||
           FdSetValue(detector, kFdKeyChannels, channels) != 0)
    failure = "ERROR: unable to set the span byted data.\n";
  else if (FdSetValue(detector, kFdKeyData, reinterpret_cast<intptr_t>(data)) != 0)
    failure = "ERROR: unable to set the image data.\n";
  if (failure != nullptr) {
    std::fputs(failure, stderr);
    FdDestroy(detector);
    return -1;
  }
  // A refused or failed detection counts as no faces, not as an error.
  if (FdDetect(detector) != 0) {
    FdDestroy(detector);
    return 0;
  }
  int32_t faces = 0;
  if (FdGetValue(detector, kFdKeyFaceCount, &faces) != 0) {
    std::fputs("ERROR: Unable to retrieve the number of faces.\n", stderr);
    FdDestroy(detector);
    return -1;
  }
  // Asks for at least one record, so a null result means lack of memory even when no face was
  // found.
  auto* records = static_cast<FaceRecord*>(ImgMalloc(sizeof(FaceRecord) * (faces > 0 ? faces : 1)));
  if (records == nullptr) {
    std::fputs("ERROR: Not Enough memory to store the faces.\n", stderr);
    FdDestroy(detector);
    return -1;
  }
  if (FdGetValue(detector, kFdKeyFaces, records) != 0) {
    std::fputs("ERROR: Unable to retrieve faces' locations.\n", stderr);
    ImgFree(records);
    FdDestroy(detector);
    return -1;
  }
  int32_t sum = 0;
  for (int32_t i = 0; i < faces; ++i) sum += records[i].score;
  ImgFree(records);
  FdDestroy(detector);
  return sum;
}

// votes[i] is the score after i turns of -90 degrees. The turns add up on a resized copy, so the
// caller's image is not rotated.
int32_t FaceScoresOverRotations(const OrientationImage* image, int32_t* votes) {
  if (image == nullptr || votes == nullptr) return -1;
  for (int k = 0; k < 4; ++k) votes[k] = 0;
  int32_t w = 0, h = 0;
  FitAnalysisSize(image->width, image->height, &w, &h);
  OrientationImage* copy = nullptr;
  if (ImgCreate(&copy) != 0) return -1;
  int32_t result = 0;
  if (ImgResize(const_cast<OrientationImage*>(image), w, h, kResizeBilinear, copy) != 0 ||
      ImgConvert(copy, ImgBGR, nullptr) != 0) {
    result = -1;
  }
  for (int32_t i = 0; i < 4 && result == 0; ++i) {
    votes[i] = FaceScoreOfImage(copy->data, copy->width, copy->height, copy->strideSamples,
                                copy->channels);
    // Stops at the first failure, leaving later votes at 0. The copy is turned after the fourth
    // score as well, so a failure there also gives -1.
    if (votes[i] < 0 || ImgRotate(copy, -90.0f, nullptr) != 0) result = -1;
  }
  ImgDestroy(copy);
  return result;
}

}  // namespace orientation
