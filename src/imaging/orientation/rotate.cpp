// Quarter turns of a record and the conversion of rows between sample types.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/orientation/image.h"

namespace orientation {

namespace {

// Every sample type turns alike; only the size of a pixel differs.
int32_t RotateBytes(const OrientationImage* source, int32_t quarter, OrientationImage* target) {
  const int32_t w = source->width;
  const int32_t h = source->height;
  const bool sideways = quarter != 2;
  const int32_t result = ImgAllocate(target, sideways ? h : w, sideways ? w : h,
                                     source->colorFormat, source->sampleType);
  if (result < 0) return result;
  const size_t pixel = static_cast<size_t>(source->channels) * ImgSampleBytes(source->sampleType);
  for (int32_t y = 0; y < target->height; ++y) {
    uint8_t* to = target->data + static_cast<ptrdiff_t>(y) * target->strideBytes;
    for (int32_t x = 0; x < target->width; ++x, to += pixel) {
      int32_t fx = 0, fy = 0;
      if (quarter == 1) {  // clockwise
        fx = y;
        fy = h - 1 - x;
      } else if (quarter == 3) {  // counter-clockwise
        fx = w - 1 - y;
        fy = x;
      } else {
        fx = w - 1 - x;
        fy = h - 1 - y;
      }
      std::memcpy(to, source->data + static_cast<ptrdiff_t>(fy) * source->strideBytes + fx * pixel,
                  pixel);
    }
  }
  return 0;
}

}  // namespace

int32_t ImgRotate(OrientationImage* image, float angle, OrientationImage* destination) {
  if (image == nullptr) return ImgErrNullImage;
  if (angle == 0.0f) {
    if (destination != nullptr && destination != image)
      return std::min(ImgCopy(image, destination), 0);
    return 0;
  }
  if (ImgSampleBytes(image->sampleType) == 0) return ImgErrBadSampleType;
  int32_t quarter = 0;
  if (angle == 90.0f)
    quarter = 1;
  else if (angle == -90.0f || angle == 270.0f)
    quarter = 3;
  else if (angle == 180.0f)
    quarter = 2;
  else
    return 0;
  if (destination != nullptr && destination != image) {
    const int32_t result = RotateBytes(image, quarter, destination);
    return result < 0 ? result : 0;
  }
  OrientationImage* work = nullptr;
  if (ImgCreate(&work) != 0) return ImgErrNoMemory;
  const int32_t result = RotateBytes(image, quarter, work);
  if (result >= 0) ImgSwap(image, work);
  ImgDestroy(work);
  return result < 0 ? result : 0;
}

namespace {

template <typename T>
T Clamp(double v, double lo, double hi) {
  return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

struct Pair {
  float re, im;
};

template <typename From, typename To, typename F>
int32_t Each(const void* source, void* destination, int32_t count, F convert) {
  const From* s = static_cast<const From*>(source);
  To* d = static_cast<To*>(destination);
  for (int32_t i = 0; i < count; ++i) d[i] = convert(s[i]);
  return count;
}

constexpr float kInv255 = 1.0f / 255.0f;
constexpr float kInv65535 = 1.0f / 65535.0f;
constexpr float kInv32767 = 1.0f / 32767.0f;

inline float Magnitude(Pair p) { return std::sqrt(p.re * p.re + p.im * p.im); }

}  // namespace

int32_t ImgConvertSamplesRow(const void* source, int32_t sourceType, void* destination,
                             int32_t destinationType, int32_t count) {
  if (static_cast<uint32_t>(sourceType) > 5 || static_cast<uint32_t>(destinationType) > 5)
    return -1;
  if (sourceType == ImgComplex && destinationType == ImgS16) return -1;
  if (count < 1) return count;
  if (sourceType == destinationType) {
    std::memcpy(destination, source, static_cast<size_t>(count) * ImgSampleBytes(sourceType));
    return count;
  }
  switch (sourceType * 6 + destinationType) {
    // From 8-bit. 16-bit unsigned keeps the 8-bit level in its high byte, as 32-bit integers do.
    case ImgU8 * 6 + ImgU16:
      return Each<uint8_t, uint16_t>(source, destination, count,
                                     [](uint8_t v) { return static_cast<uint16_t>(v * 256); });
    case ImgU8 * 6 + ImgS32:
      return Each<uint8_t, int32_t>(source, destination, count,
                                    [](uint8_t v) { return int32_t{v} * 256; });
    case ImgU8 * 6 + ImgF32:
      return Each<uint8_t, float>(source, destination, count,
                                  [](uint8_t v) { return v * kInv255; });
    case ImgU8 * 6 + ImgComplex:
      return Each<uint8_t, Pair>(source, destination, count, [](uint8_t v) {
        return Pair{v * kInv255, 0.0f};
      });
    case ImgU8 * 6 + ImgS16:
      return Each<uint8_t, int16_t>(source, destination, count,
                                    [](uint8_t v) { return static_cast<int16_t>(v * 128); });
    // From 16-bit unsigned.
    case ImgU16 * 6 + ImgU8:
      return Each<uint16_t, uint8_t>(source, destination, count,
                                     [](uint16_t v) { return static_cast<uint8_t>(v >> 8); });
    case ImgU16 * 6 + ImgS32:
      return Each<uint16_t, int32_t>(source, destination, count,
                                     [](uint16_t v) { return int32_t{v}; });
    case ImgU16 * 6 + ImgF32:
      return Each<uint16_t, float>(source, destination, count,
                                   [](uint16_t v) { return v * kInv65535; });
    case ImgU16 * 6 + ImgComplex:
      return Each<uint16_t, Pair>(source, destination, count, [](uint16_t v) {
        return Pair{v * kInv65535, 0.0f};
      });
    case ImgU16 * 6 + ImgS16:
      return Each<uint16_t, int16_t>(source, destination, count,
                                     [](uint16_t v) { return static_cast<int16_t>(v); });
    // From 32-bit integer.
    case ImgS32 * 6 + ImgU8:
      return Each<int32_t, uint8_t>(source, destination, count,
                                    [](int32_t v) { return Clamp<uint8_t>(v >> 8, 0, 255); });
    case ImgS32 * 6 + ImgU16:
      return Each<int32_t, uint16_t>(source, destination, count,
                                     [](int32_t v) { return Clamp<uint16_t>(v, 0, 65535); });
    case ImgS32 * 6 + ImgF32:
      return Each<int32_t, float>(source, destination, count,
                                  [](int32_t v) { return static_cast<float>(v) * kInv65535; });
    case ImgS32 * 6 + ImgComplex:
      return Each<int32_t, Pair>(source, destination, count, [](int32_t v) {
        return Pair{static_cast<float>(v) * kInv65535, 0.0f};
      });
    case ImgS32 * 6 + ImgS16:
      return Each<int32_t, int16_t>(source, destination, count, [](int32_t v) {
        return Clamp<int16_t>(v >> 1, -32768, 32767);
      });
    // From float.
    case ImgF32 * 6 + ImgU8:
      return Each<float, uint8_t>(source, destination, count, [](float v) {
        return Clamp<uint8_t>(std::rint(double{v} * 255), 0, 255);
      });
    case ImgF32 * 6 + ImgU16:
      return Each<float, uint16_t>(source, destination, count, [](float v) {
        return Clamp<uint16_t>(std::rint(double{v} * 65535), 0, 65535);
      });
    case ImgF32 * 6 + ImgS32:
      return Each<float, int32_t>(source, destination, count, [](float v) {
        return Clamp<int32_t>(std::rint(double{v} * 65535), 0, 65535);
      });
    case ImgF32 * 6 + ImgComplex:
      return Each<float, Pair>(source, destination, count, [](float v) { return Pair{v, 0.0f}; });
    case ImgF32 * 6 + ImgS16:
      return Each<float, int16_t>(source, destination, count, [](float v) {
        return Clamp<int16_t>(std::rint(double{v} * 32767), -32768, 32767);
      });
    // From complex, by magnitude.
    case ImgComplex * 6 + ImgU8:
      return Each<Pair, uint8_t>(source, destination, count, [](Pair p) {
        return static_cast<uint8_t>(std::trunc(Clamp<float>(Magnitude(p) * 255.0f, 0, 255)));
      });
    case ImgComplex * 6 + ImgU16:
      return Each<Pair, uint16_t>(source, destination, count, [](Pair p) {
        return static_cast<uint16_t>(std::trunc(Clamp<float>(Magnitude(p) * 65535.0f, 0, 65535)));
      });
    case ImgComplex * 6 + ImgS32:
      return Each<Pair, int32_t>(source, destination, count, [](Pair p) {
        return Clamp<int32_t>(std::trunc(double{Magnitude(p)} * 65535.0), -2147483648.0,
                              2147483647.0);
      });
    case ImgComplex * 6 + ImgF32:
      return Each<Pair, float>(source, destination, count, [](Pair p) { return Magnitude(p); });
    // From 16-bit signed; the sign is kept on the 16-bit scale of 32-bit integers.
    case ImgS16 * 6 + ImgU8:
      return Each<int16_t, uint8_t>(source, destination, count, [](int16_t v) {
        return Clamp<uint8_t>((int32_t{v} + 63) >> 7, 0, 255);
      });
    case ImgS16 * 6 + ImgU16:
      return Each<int16_t, uint16_t>(source, destination, count,
                                     [](int16_t v) { return static_cast<uint16_t>(v); });
    case ImgS16 * 6 + ImgS32:
      return Each<int16_t, int32_t>(source, destination, count,
                                    [](int16_t v) { return int32_t{v} * 2; });
    case ImgS16 * 6 + ImgF32:
      return Each<int16_t, float>(source, destination, count,
                                  [](int16_t v) { return static_cast<float>(v) * kInv32767; });
    case ImgS16 * 6 + ImgComplex:
      return Each<int16_t, Pair>(source, destination, count, [](int16_t v) {
        return Pair{static_cast<float>(v) * kInv32767, 0.0f};
      });
    default:
      return -1;
  }
}

}  // namespace orientation
