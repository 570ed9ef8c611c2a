// Quarter turns of a record and the conversion of rows between sample types.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/orientation/image.h"

namespace orientation {

namespace {

// Every sample type turns alike; only the size of a pixel differs.
int32_t RotateBytes(const OrientationImage* source, int32_t quarter, OrientationImage* target) {
  // The size is read before ImgAllocate gives the target its own, so source and target have to be
  // two different records.
  const int32_t w = source->width;
  const int32_t h = source->height;
  // Only the half turn, quarter 2, keeps width and height; quarters 1 and 3 exchange them.
  const bool sideways = quarter != 2;
  const int32_t result = ImgAllocate(target, sideways ? h : w, sideways ? w : h,
                                     source->colorFormat, source->sampleType);
  if (result < 0) return result;
  const size_t pixel = static_cast<size_t>(source->channels) * ImgSampleBytes(source->sampleType);
  // The loop runs over the target and works out which source pixel belongs at each place, so every
  // target pixel is written exactly once, in row order.
  for (int32_t y = 0; y < target->height; ++y) {
    uint8_t* to = target->data + static_cast<ptrdiff_t>(y) * target->strideBytes;
    for (int32_t x = 0; x < target->width; ++x, to += pixel) {
      int32_t fx = 0, fy = 0;
      if (quarter == 1) {  // clockwise
        // For a source 3 wide and 2 high the target is 2 wide and 3 high. Its pixel x 1, y 0 takes
        // source column 0, row 2 - 1 - 1 = 0: the top left corner moves to the top right.
        fx = y;
        fy = h - 1 - x;
      } else if (quarter == 3) {  // counter-clockwise
        // With width 3, target pixel 0, 0 takes source column 2, row 0: the top right corner moves
        // to the top left.
        fx = w - 1 - y;
        fy = x;
      } else {
        fx = w - 1 - x;
        fy = h - 1 - y;
      }
      // The row offset is computed in ptrdiff_t, because row times stride can exceed 32 bits on a
      // large image.
      std::memcpy(to, source->data + static_cast<ptrdiff_t>(fy) * source->strideBytes + fx * pixel,
                  pixel);
    }
  }
  return 0;
}

}  // namespace

// Returns 0 on success and a negative code on failure. A destination other than the image receives
// the result and leaves the image as it is; with a null destination, or the image itself, the
// image is turned in place.
int32_t ImgRotate(OrientationImage* image, float angle, OrientationImage* destination) {
  if (image == nullptr) return ImgErrNullImage;
  if (angle == 0.0f) {
    // std::min turns a positive result of the copy into 0, so that only errors reach the caller.
    if (destination != nullptr && destination != image)
      return std::min(ImgCopy(image, destination), 0);
    return 0;
  }
  if (ImgSampleBytes(image->sampleType) == 0) return ImgErrBadSampleType;
  int32_t quarter = 0;
  // Angles are compared exactly, and -90 and 270 select the same turn.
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
  // Turning in place goes through a second record, since writing over the source would destroy
  // pixels still to be read. The swap happens only on success, so a failed turn keeps the image,
  // and ImgDestroy then releases whichever record is left in work.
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
  // The limits are applied while the value is still a double, because casting an out-of-range
  // floating value to an integer type is undefined.
  return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

// One complex sample as it lies in a row: ConvertRow reads and writes the raw bytes through this
// type, so the two floats must stay adjacent and in this order.
struct Pair {
  float re, im;
};

constexpr float kInv255 = 1.0f / 255.0f;
// Serves 32-bit integers as well as 16-bit unsigned ones: both take 65535 as 1.0.
constexpr float kInv65535 = 1.0f / 65535.0f;
constexpr float kInv32767 = 1.0f / 32767.0f;

inline float Magnitude(Pair p) { return std::sqrt(p.re * p.re + p.im * p.im); }

// From 8-bit. 16-bit unsigned keeps the 8-bit level in its high byte, as 32-bit integers do.
uint16_t U8ToU16(uint8_t v) { return static_cast<uint16_t>(v * 256); }
// 255 becomes 65280, not 65535, and the shift by 8 in S32ToU8 gives exactly 255 back.
int32_t U8ToS32(uint8_t v) { return int32_t{v} * 256; }
float U8ToF32(uint8_t v) { return v * kInv255; }
Pair U8ToComplex(uint8_t v) { return Pair{v * kInv255, 0.0f}; }
// 255 becomes 32640; S16ToU8 computes (32640 + 63) >> 7 and returns to 255.
int16_t U8ToS16(uint8_t v) { return static_cast<int16_t>(v * 128); }

// From 16-bit unsigned.
uint8_t U16ToU8(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
int32_t U16ToS32(uint16_t v) { return int32_t{v}; }
float U16ToF32(uint16_t v) { return v * kInv65535; }
Pair U16ToComplex(uint16_t v) { return Pair{v * kInv65535, 0.0f}; }
int16_t U16ToS16(uint16_t v) { return static_cast<int16_t>(v); }

// From 32-bit integer.
uint8_t S32ToU8(int32_t v) { return Clamp<uint8_t>(v >> 8, 0, 255); }
uint16_t S32ToU16(int32_t v) { return Clamp<uint16_t>(v, 0, 65535); }
float S32ToF32(int32_t v) { return static_cast<float>(v) * kInv65535; }
Pair S32ToComplex(int32_t v) { return Pair{static_cast<float>(v) * kInv65535, 0.0f}; }
// Halving maps the 16-bit scale onto the signed range: 65535 becomes 32767.
int16_t S32ToS16(int32_t v) { return Clamp<int16_t>(v >> 1, -32768, 32767); }

// From float.
uint8_t F32ToU8(float v) { return Clamp<uint8_t>(std::rint(double{v} * 255), 0, 255); }
uint16_t F32ToU16(float v) { return Clamp<uint16_t>(std::rint(double{v} * 65535), 0, 65535); }
// Limited to 0 to 65535 although the type could hold more, so negative and over-range floats are
// cut off here, unlike in ComplexToS32.
int32_t F32ToS32(float v) { return Clamp<int32_t>(std::rint(double{v} * 65535), 0, 65535); }
Pair F32ToComplex(float v) { return Pair{v, 0.0f}; }
int16_t F32ToS16(float v) { return Clamp<int16_t>(std::rint(double{v} * 32767), -32768, 32767); }

// From complex, by magnitude.
uint8_t ComplexToU8(Pair p) {
  // Truncates where F32ToU8 rounds: a magnitude of 0.5 gives 127.5 and so 127, while the float 0.5
  // gives 128.
  return static_cast<uint8_t>(std::trunc(Clamp<float>(Magnitude(p) * 255.0f, 0, 255)));
}
uint16_t ComplexToU16(Pair p) {
  return static_cast<uint16_t>(std::trunc(Clamp<float>(Magnitude(p) * 65535.0f, 0, 65535)));
}
int32_t ComplexToS32(Pair p) {
  // Magnitudes above 1 are kept: 2.0 becomes 131070.
  return Clamp<int32_t>(std::trunc(double{Magnitude(p)} * 65535.0), -2147483648.0, 2147483647.0);
}
float ComplexToF32(Pair p) { return Magnitude(p); }

// From 16-bit signed; the sign is kept on the 16-bit scale of 32-bit integers.
uint8_t S16ToU8(int16_t v) { return Clamp<uint8_t>((int32_t{v} + 63) >> 7, 0, 255); }
// The bits carry over unchanged, the reverse of U16ToS16: -1 becomes 65535 and converts back to
// -1.
uint16_t S16ToU16(int16_t v) { return static_cast<uint16_t>(v); }
int32_t S16ToS32(int16_t v) { return int32_t{v} * 2; }
float S16ToF32(int16_t v) { return static_cast<float>(v) * kInv32767; }
Pair S16ToComplex(int16_t v) { return Pair{static_cast<float>(v) * kInv32767, 0.0f}; }

using RowConverter = int32_t (*)(const void* source, void* destination, int32_t count);

// The conversion is a template argument, so each row's loop is compiled with it inline.
template <typename From, typename To, To (*Convert)(From)>
int32_t ConvertRow(const void* source, void* destination, int32_t count) {
  const From* s = static_cast<const From*>(source);
  To* d = static_cast<To*>(destination);
  for (int32_t i = 0; i < count; ++i) d[i] = Convert(s[i]);
  return count;
}

// Sizes both table dimensions, so ImgS16 has to remain the highest sample type; a new type needs a
// row and a column.
constexpr int32_t kSampleTypeCount = ImgS16 + 1;
constexpr int32_t kNoConversion = -1;

// By source type, then destination type, in the order of ImgSampleType. Equal types are copied
// before the table is read; complex samples have no 16-bit signed form.
constexpr RowConverter kRowConverters[kSampleTypeCount][kSampleTypeCount] = {
    {nullptr, ConvertRow<uint8_t, uint16_t, U8ToU16>, ConvertRow<uint8_t, int32_t, U8ToS32>,
     ConvertRow<uint8_t, float, U8ToF32>, ConvertRow<uint8_t, Pair, U8ToComplex>,
     ConvertRow<uint8_t, int16_t, U8ToS16>},
    {ConvertRow<uint16_t, uint8_t, U16ToU8>, nullptr, ConvertRow<uint16_t, int32_t, U16ToS32>,
     ConvertRow<uint16_t, float, U16ToF32>, ConvertRow<uint16_t, Pair, U16ToComplex>,
     ConvertRow<uint16_t, int16_t, U16ToS16>},
    {ConvertRow<int32_t, uint8_t, S32ToU8>, ConvertRow<int32_t, uint16_t, S32ToU16>, nullptr,
     ConvertRow<int32_t, float, S32ToF32>, ConvertRow<int32_t, Pair, S32ToComplex>,
     ConvertRow<int32_t, int16_t, S32ToS16>},
    {ConvertRow<float, uint8_t, F32ToU8>, ConvertRow<float, uint16_t, F32ToU16>,
     ConvertRow<float, int32_t, F32ToS32>, nullptr, ConvertRow<float, Pair, F32ToComplex>,
     ConvertRow<float, int16_t, F32ToS16>},
    {ConvertRow<Pair, uint8_t, ComplexToU8>, ConvertRow<Pair, uint16_t, ComplexToU16>,
     ConvertRow<Pair, int32_t, ComplexToS32>, ConvertRow<Pair, float, ComplexToF32>, nullptr,
     nullptr},
    {ConvertRow<int16_t, uint8_t, S16ToU8>, ConvertRow<int16_t, uint16_t, S16ToU16>,
     ConvertRow<int16_t, int32_t, S16ToS32>, ConvertRow<int16_t, float, S16ToF32>,
     ConvertRow<int16_t, Pair, S16ToComplex>, nullptr},
};

}  // namespace

int32_t ImgConvertSamplesRow(const void* source, int32_t sourceType, void* destination,
                             int32_t destinationType, int32_t count) {
  // The unsigned cast makes negative types fail the same comparison as types that are too large.
  if (static_cast<uint32_t>(sourceType) >= kSampleTypeCount ||
      static_cast<uint32_t>(destinationType) >= kSampleTypeCount)
    return kNoConversion;
  const RowConverter convert = kRowConverters[sourceType][destinationType];
  // The diagonal of the table is null too, so equal types are exempt here and take the plain copy
  // below.
  if (sourceType != destinationType && convert == nullptr) return kNoConversion;
  // Has to precede the copy, where a negative count cast to size_t would become a huge length.
  if (count < 1) return count;
  if (sourceType == destinationType) {
    std::memcpy(destination, source, static_cast<size_t>(count) * ImgSampleBytes(sourceType));
    return count;
  }
  return convert(source, destination, count);
}

}  // namespace orientation
