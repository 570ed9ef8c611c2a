// Copy of a rectangle of one record into another at a position, converting format and sample type.
#include <algorithm>
#include <cstring>

#include "imaging/orientation/image.h"

namespace orientation {

namespace {

// The part of the copy that survives clipping: source corner, size and destination corner.
struct CropRect {
  // All in pixels, not samples or bytes. With 64 bits, sums of 32-bit positions and sizes cannot
  // overflow before they are clipped.
  int64_t sx, sy, w, h, dx, dy;
};

// The stride is already in bytes, but the column has to be scaled by channels and sample size.
const uint8_t* SourceRow(const OrientationImage* source, const CropRect& r, int64_t row) {
  return source->data + (r.sy + row) * source->strideBytes +
         r.sx * source->channels * ImgSampleBytes(source->sampleType);
}

uint8_t* DestinationRow(OrientationImage* destination, const CropRect& r, int64_t row) {
  return destination->data + (r.dy + row) * destination->strideBytes +
         r.dx * destination->channels * ImgSampleBytes(destination->sampleType);
}

int32_t ImgCropSame(const OrientationImage* source, const CropRect& r,
                    OrientationImage* destination) {
  const size_t bytes =
      static_cast<size_t>(source->channels) * r.w * ImgSampleBytes(source->sampleType);
  for (int64_t row = 0; row < r.h; ++row)
    std::memcpy(DestinationRow(destination, r, row), SourceRow(source, r, row), bytes);
  return 0;
}

// One sample type describes both rows, because ImgCrop comes here only when the two are equal. It
// has also probed the format pair beforehand.
int32_t ImgCropFormat(const OrientationImage* source, const CropRect& r,
                      OrientationImage* destination) {
  for (int64_t row = 0; row < r.h; ++row)
    ImgConvertRow(source->colorFormat, destination->colorFormat, source->sampleType,
                  SourceRow(source, r, row), DestinationRow(destination, r, row),
                  static_cast<int32_t>(r.w));
  return 0;
}

// The last argument counts samples, not pixels: 100 pixels of 3 channels are 300.
int32_t ImgCropSamples(const OrientationImage* source, const CropRect& r,
                       OrientationImage* destination) {
  for (int64_t row = 0; row < r.h; ++row)
    ImgConvertSamplesRow(SourceRow(source, r, row), source->sampleType,
                         DestinationRow(destination, r, row), destination->sampleType,
                         source->channels * static_cast<int32_t>(r.w));
  return 0;
}

// The rows go through one temporary row in the destination format and the source sample type.
int32_t ImgCropFormatSamples(const OrientationImage* source, const CropRect& r,
                             OrientationImage* destination) {
  // Sized for a full source row. Clipping keeps r.w at or below source->width, so every partial
  // row fits.
  auto* temporary =
      static_cast<uint8_t*>(ImgMalloc(static_cast<size_t>(source->width) * destination->channels *
                                      ImgSampleBytes(source->sampleType)));
  if (temporary == nullptr) return ImgErrNoMemory;
  const int32_t width = static_cast<int32_t>(r.w);
  for (int64_t row = 0; row < r.h; ++row) {
    // Format comes first because a row converter works within one sample type. The second call
    // therefore counts the destination's channels.
    ImgConvertRow(source->colorFormat, destination->colorFormat, source->sampleType,
                  SourceRow(source, r, row), temporary, width);
    ImgConvertSamplesRow(temporary, source->sampleType, DestinationRow(destination, r, row),
                         destination->sampleType, destination->channels * width);
  }
  ImgFree(temporary);
  return 0;
}

}  // namespace

// Parts that fall outside either image are cut off silently, not reported as errors. The
// destination keeps its size and format, and pixels outside the clipped area stay as they were.
int32_t ImgCrop(const OrientationImage* source, const int32_t* rect, int32_t destinationX,
                int32_t destinationY, OrientationImage* destination) {
  if (source == nullptr) return ImgErrNullImage;
  if (destination == nullptr || destination == source) return ImgErrSameImage;
  const int32_t whole[4] = {0, 0, source->width, source->height};
  if (rect == nullptr) rect = whole;

  int64_t sx = std::max(rect[0], 0);
  int64_t sy = std::max(rect[1], 0);
  // A width or height of zero stands for the full size of the source.
  int64_t w = rect[2] != 0 ? rect[2] : source->width;
  int64_t h = rect[3] != 0 ? rect[3] : source->height;
  // A rectangle starting left of the source moves the target right by the same amount: rect[0] =
  // -10 with destinationX = 5 gives sx = 0 and dx = 15.
  int64_t dx = int64_t{destinationX} - std::min(rect[0], 0);
  int64_t dy = int64_t{destinationY} - std::min(rect[1], 0);
  // With dx = 15, w = 50 and a destination 40 wide, 25 columns remain. A start beyond the edge
  // makes w negative, which is caught below.
  if (dx + w > destination->width) w = destination->width - dx;
  if (dy + h > destination->height) h = destination->height - dy;
  // Columns left of the destination are skipped in the source too: dx = -8, w = 50, sx = 0 becomes
  // dx = 0, w = 42, sx = 8.
  if (dx < 0) {
    w += dx;
    sx -= dx;
    dx = 0;
  }
  if (dy < 0) {
    h += dy;
    sy -= dy;
    dy = 0;
  }
  // Nothing is read past the source's own edges.
  if (sx + w > source->width) w = source->width - sx;
  if (sy + h > source->height) h = source->height - sy;
  // An empty result is a success, returned before the sample types are looked at.
  if (w < 1 || h < 1) return 0;
  const int32_t sourceSize = ImgSampleBytes(source->sampleType);
  if (sourceSize == 0) return ImgErrBadSampleType;
  const int32_t destinationSize = ImgSampleBytes(destination->sampleType);
  if (destinationSize == 0) return ImgErrBadSampleType;

  const bool sameType = source->sampleType == destination->sampleType;
  const bool sameFormat = source->colorFormat == destination->colorFormat;
  // A pair that no row conversion serves is refused before any pixel changes.
  const uint8_t probe = 0;
  // The probes pass a count of 0, so row converters touch neither byte. Real addresses are still
  // needed, as ImgConvertRow answers 0 for a null source and -1 for a null destination whatever
  // the formats are.
  uint8_t sink = 0;
  if (!sameFormat && ImgConvertRow(source->colorFormat, destination->colorFormat,
                                   source->sampleType, &probe, &sink, 0) < 0)
    return ImgErrBadFormat;
  if (!sameType &&
      ImgConvertSamplesRow(&probe, source->sampleType, &sink, destination->sampleType, 0) < 0)
    return ImgErrBadSampleType;
  const CropRect clipped{sx, sy, w, h, dx, dy};
  if (sameType) {
    return sameFormat ? ImgCropSame(source, clipped, destination)
                      : ImgCropFormat(source, clipped, destination);
  }
  return sameFormat ? ImgCropSamples(source, clipped, destination)
                    : ImgCropFormatSamples(source, clipped, destination);
}

}  // namespace orientation
