// Copy of a rectangle of one record into another at a position, converting format and sample type.
#include <algorithm>
#include <cstring>

#include "imaging/orientation/image.h"

namespace orientation {

int32_t ImgCrop(const OrientationImage* source, const int32_t* rect, int32_t destinationX,
                int32_t destinationY, OrientationImage* destination) {
  if (source == nullptr) return ImgErrNullImage;
  if (destination == nullptr || destination == source) return ImgErrSameImage;
  const int32_t whole[4] = {0, 0, source->width, source->height};
  if (rect == nullptr) rect = whole;

  int64_t sx = std::max(rect[0], 0);
  int64_t sy = std::max(rect[1], 0);
  int64_t w = rect[2] != 0 ? rect[2] : source->width;
  int64_t h = rect[3] != 0 ? rect[3] : source->height;
  int64_t dx = int64_t{destinationX} - std::min(rect[0], 0);
  int64_t dy = int64_t{destinationY} - std::min(rect[1], 0);
  if (dx + w > destination->width) w = destination->width - dx;
  if (dy + h > destination->height) h = destination->height - dy;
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
  if (w < 1 || h < 1) return 0;
  const int32_t sourceSize = ImgSampleBytes(source->sampleType);
  if (sourceSize == 0) return ImgErrBadSampleType;
  const int32_t destinationSize = ImgSampleBytes(destination->sampleType);
  if (destinationSize == 0) return ImgErrBadSampleType;

  const bool sameType = source->sampleType == destination->sampleType;
  const bool sameFormat = source->colorFormat == destination->colorFormat;
  const int32_t width = static_cast<int32_t>(w);
  // A pair that no row conversion serves is refused before any pixel changes.
  const uint8_t probe = 0;
  uint8_t sink = 0;
  if (!sameFormat && ImgConvertRow(source->colorFormat, destination->colorFormat,
                                   source->sampleType, &probe, &sink, 0) < 0)
    return ImgErrBadFormat;
  if (!sameType &&
      ImgConvertSamplesRow(&probe, source->sampleType, &sink, destination->sampleType, 0) < 0)
    return ImgErrBadSampleType;
  uint8_t* temporary = nullptr;
  if (!sameType && !sameFormat) {
    temporary = static_cast<uint8_t*>(
        ImgMalloc(static_cast<size_t>(source->width) * destination->channels * sourceSize));
    if (temporary == nullptr) return ImgErrNoMemory;
  }
  for (int64_t r = 0; r < h; ++r) {
    const uint8_t* from =
        source->data + (sy + r) * source->strideBytes + sx * source->channels * sourceSize;
    uint8_t* to = destination->data + (dy + r) * destination->strideBytes +
                  dx * destination->channels * destinationSize;
    if (sameType && sameFormat) {
      std::memcpy(to, from, static_cast<size_t>(source->channels) * width * sourceSize);
    } else if (sameType) {
      ImgConvertRow(source->colorFormat, destination->colorFormat, source->sampleType, from, to,
                    width);
    } else if (sameFormat) {
      ImgConvertSamplesRow(from, source->sampleType, to, destination->sampleType,
                           source->channels * width);
    } else {
      ImgConvertRow(source->colorFormat, destination->colorFormat, source->sampleType, from,
                    temporary, width);
      ImgConvertSamplesRow(temporary, source->sampleType, to, destination->sampleType,
                           destination->channels * width);
    }
  }
  ImgFree(temporary);
  return 0;
}

}  // namespace orientation
