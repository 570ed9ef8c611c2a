/*
 * Pins the image record functions to exact numbers: allocation and stride, wrapping and swapping,
 * colour and sample conversion, rotation, resizing and clipped copying. The tests build small
 * records through Record, fill or wrap a few pixels, make the call and compare return codes,
 * shapes and single samples with fixed values. For whole records 0 means the work was done, 1 that
 * the wanted shape was already there, and an error constant or -1 a refusal; the row converters
 * return a pixel count instead. Several refusal checks also look at the state the record is left
 * in.
 */
#include "imaging/orientation/image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace orientation {
namespace {

// Owns a record for the length of a test.
struct Record {
  OrientationImage* image = nullptr;
  // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
  // cannot be used in a constructor.
  Record() { EXPECT_EQ(ImgCreate(&image), 0); }
  // Runs as well when an ASSERT leaves the test early, so a failed test still gives its records
  // back.
  ~Record() { ImgDestroy(image); }
  OrientationImage* operator->() const { return image; }
  // Lets a Record be passed straight to the Img functions, which take a plain pointer.
  operator OrientationImage*() const { return image; }
};

// Converts a row of one pixel. Channels not listed by the caller are zero, and a fourth output
// byte is dropped, so a four-channel target needs its own buffer, as the ARGB case below has.
std::array<int, 3> ConvertPixel(int from, int to, std::array<uint8_t, 4> in) {
  std::array<uint8_t, 4> out{};
  EXPECT_EQ(ImgConvertRow(from, to, ImgU8, in.data(), out.data(), 1), 1);
  return {out[0], out[1], out[2]};
}

TEST(ImageRecord, AllocationShapesStrideAndRefusesBadSizes) {
  Record a;
  EXPECT_EQ(ImgAllocate(a, 0, 0, ImgRGB, ImgU8), 1);  // an empty record already has that shape
  EXPECT_EQ(ImgAllocate(a, 5, 2, ImgRGB, ImgU8), 0);
  // Five RGB pixels need 15 bytes and the row is padded to 16. The stride in samples is the byte
  // stride over the sample size: 8 / 2 = 4 for 16-bit and 24 / 8 = 3 for complex samples.
  EXPECT_EQ(a->strideBytes, 16);
  EXPECT_EQ(a->strideSamples, 16);
  EXPECT_EQ(ImgAllocate(a, 3, 1, ImgGray, ImgU16), 0);
  EXPECT_EQ(a->strideBytes, 8);
  EXPECT_EQ(a->strideSamples, 4);
  EXPECT_EQ(ImgAllocate(a, 1, 1, ImgRGB, ImgComplex), 0);
  EXPECT_EQ(a->strideBytes, 24);
  EXPECT_EQ(a->strideSamples, 3);
  EXPECT_EQ(ImgAllocate(a, 1, 1, 9, ImgU8), ImgErrBadFormat);
  EXPECT_EQ(ImgAllocate(a, 1, 1, ImgRGB, 6), ImgErrBadSampleType);

  // Counted after the two refusals above. The drop by one below therefore also shows that a bad
  // format or sample type left the old pixels in place, while a bad size gives them up.
  const long live = ImgLiveAllocations();
  EXPECT_EQ(ImgAllocate(a, -4, 3, ImgRGB, ImgU8), ImgErrNoMemory);
  EXPECT_EQ(a->data, nullptr);
  EXPECT_EQ(ImgLiveAllocations(), live - 1);  // the old pixels were released
  // 70000 × 70000 × 3 is 14.7 billion bytes, and 0x40000000 × 4 is exactly 2^32, which would wrap
  // to 0 in 32-bit arithmetic. Both must fail instead of yielding a small buffer.
  EXPECT_EQ(ImgAllocate(a, 70000, 70000, ImgRGB, ImgU8), ImgErrNoMemory);
  EXPECT_EQ(ImgAllocate(a, 0x40000000, 1, ImgRGBA, ImgU8), ImgErrNoMemory);
  // A failed allocation leaves an empty record, not one that describes pixels it does not have.
  EXPECT_EQ(a->width, 0);
  EXPECT_EQ(ImgCreate(nullptr), ImgErrNullImage);
  EXPECT_EQ(ImgGetWidth(nullptr), -1);
  EXPECT_EQ(ImgGetData(nullptr), nullptr);
}

TEST(ImageRecord, WrappingCopyingAndSwapping) {
  // Two rows of two RGB pixels: six sample bytes, then two bytes of padding to fill the stride of
  // 8.
  uint8_t pixels[2 * 8] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  Record wrapped;
  EXPECT_EQ(ImgWrapBuffer(wrapped, 2, 2, 9, 6, 8, pixels), ImgErrBadSampleType);
  EXPECT_EQ(ImgWrapBuffer(wrapped, 2, 2, ImgRGB, ImgU8, 8, pixels), 0);
  // The wrapped shape already fits, so nothing has to be allocated. One more column would need new
  // memory, which is refused because the pixels belong to the caller, and the record keeps
  // pointing at them.
  EXPECT_EQ(ImgAllocate(wrapped, 2, 2, ImgRGB, ImgU8), 1);
  EXPECT_EQ(ImgAllocate(wrapped, 3, 2, ImgRGB, ImgU8), ImgErrWrapped);
  EXPECT_EQ(wrapped->data, pixels);

  // Wrapping a record that owns pixels gives them back first.
  Record owner;
  ASSERT_EQ(ImgAllocate(owner, 4, 4, ImgRGB, ImgU8), 0);
  const long live = ImgLiveAllocations();
  EXPECT_EQ(ImgWrapBuffer(owner, 2, 2, ImgRGB, ImgU8, 8, pixels), 0);
  EXPECT_EQ(ImgLiveAllocations(), live - 1);

  Record copy;
  // The empty target is allocated here, hence 0. The second row is compared over its six sample
  // bytes, leaving the padding out.
  EXPECT_EQ(ImgCopy(wrapped, copy), 0);
  EXPECT_EQ(copy->strideBytes, 8);
  EXPECT_EQ(std::memcmp(copy->data + 8, pixels + 8, 6), 0);
  EXPECT_EQ(ImgCopy(wrapped, copy), 1);  // same shape: overwritten in place
  Record other;
  ASSERT_EQ(ImgAllocate(other, 1, 1, ImgGray, ImgU8), 0);
  uint8_t* held = other->data;
  // Swapping exchanges the buffers themselves rather than copying samples, so the pointer held
  // from one record turns up in the other together with its shape.
  EXPECT_EQ(ImgSwap(copy, other), 0);
  EXPECT_EQ(copy->data, held);
  EXPECT_EQ(other->width, 2);
}

TEST(ColourConversion, EightBitPairs) {
  // Luma of pure red is 0.299 × 255 = 76.2, cut to 76. The way back yields 252, not 255: the
  // eight-bit round trip loses a few levels, and these tests fix the exact loss.
  EXPECT_EQ(ConvertPixel(ImgRGB, ImgYIQ, {255, 0, 0}), (std::array<int, 3>{76, 254, 179}));
  EXPECT_EQ(ConvertPixel(ImgYIQ, ImgRGB, {76, 254, 179}), (std::array<int, 3>{252, 0, 0}));
  EXPECT_EQ(ConvertPixel(ImgRGB, ImgYIQ, {100, 100, 100}), (std::array<int, 3>{100, 128, 128}));
  EXPECT_EQ(ConvertPixel(ImgYIQ, ImgRGB, {100, 128, 128}), (std::array<int, 3>{99, 100, 100}));
  EXPECT_EQ(ConvertPixel(ImgYIQ, ImgRGB, {100, 127, 127}), (std::array<int, 3>{97, 101, 99}));
  // Grey to YIQ writes 127 for both colour channels, whereas equal RGB samples give 128. The line
  // above shows the slight tint that 127 leaves when read back.
  EXPECT_EQ(ConvertPixel(ImgGray, ImgYIQ, {100}), (std::array<int, 3>{100, 127, 127}));
  // YCbCr uses the narrow range here: white is 235, black is 16 and neutral colour is 128.
  EXPECT_EQ(ConvertPixel(ImgRGB, ImgYCbCr, {255, 255, 255}), (std::array<int, 3>{235, 128, 128}));
  EXPECT_EQ(ConvertPixel(ImgYCbCr, ImgRGB, {235, 128, 128}), (std::array<int, 3>{254, 254, 254}));
  EXPECT_EQ(ConvertPixel(ImgRGB, ImgYCbCr, {0, 0, 0}), (std::array<int, 3>{16, 128, 128}));
  EXPECT_EQ(ConvertPixel(ImgYCbCr, ImgRGB, {16, 128, 128}), (std::array<int, 3>{0, 0, 0}));
  // The expected 200 is the green sample unchanged. The usual luma weights would give about 123,
  // so this eight-bit pair must not be assumed to match the float one in the next test.
  EXPECT_EQ(ConvertPixel(ImgRGBA, ImgGray, {10, 200, 30, 0})[0], 200);
  // Four-channel source to YIQ goes through RGB and drops alpha.
  EXPECT_EQ(ConvertPixel(ImgRGBA, ImgYIQ, {255, 0, 0, 9}),
            ConvertPixel(ImgRGB, ImgYIQ, {255, 0, 0}));

  // Starts at zero, so the 255 found in the first byte must be the alpha written by the
  // conversion.
  std::array<uint8_t, 4> argb{};
  const uint8_t bgr[3] = {1, 2, 3};
  EXPECT_EQ(ImgConvertRow(ImgBGR, ImgARGB, ImgU8, bgr, argb.data(), 1), 1);
  EXPECT_EQ(argb, (std::array<uint8_t, 4>{255, 3, 2, 1}));
  // Every pixel of a row keeps its own channels.
  const uint8_t bgra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t rgb[6] = {};
  // Two pixels are needed to see the steps: four bytes on in the source, three in the result.
  EXPECT_EQ(ImgConvertRow(ImgBGRA, ImgRGB, ImgU8, bgra, rgb, 2), 2);
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 6), (std::vector<uint8_t>{3, 2, 1, 7, 6, 5}));
}

TEST(ColourConversion, OtherSampleTypesAndRefusals) {
  const float rgba[4] = {0.04f, 0.78f, 0.12f, 0.0f};
  float grey = 0;
  EXPECT_EQ(ImgConvertRow(ImgRGBA, ImgGray, ImgF32, rgba, &grey, 1), 1);
  EXPECT_FLOAT_EQ(grey, 0.299f * 0.04f + 0.587f * 0.78f + 0.114f * 0.12f);
  const int32_t rgb32[3] = {1, 2, 3};
  int32_t rgba32[4] = {};
  EXPECT_EQ(ImgConvertRow(ImgRGB, ImgRGBA, ImgS32, rgb32, rgba32, 1), 1);
  // Full alpha in 32-bit samples is 255 × 256 = 65280, the value that the sample table below gives
  // for an eight-bit 255.
  EXPECT_EQ(rgba32[3], 65280);
  const float g = 0.5f;
  float abgr[4] = {};
  EXPECT_EQ(ImgConvertRow(ImgGray, ImgABGR, ImgF32, &g, abgr, 1), 1);
  EXPECT_EQ(abgr[0], 1.0f);
  EXPECT_EQ(abgr[3], 0.5f);
  const float complexYiq[6] = {0.5f, 0.1f, 0, 0, 0, 0};
  float complexRgb[6] = {};
  EXPECT_EQ(ImgConvertRow(ImgYIQ, ImgRGB, ImgComplex, complexYiq, complexRgb, 1), 1);
  for (int c = 0; c < 3; ++c) {
    EXPECT_FLOAT_EQ(complexRgb[2 * c], 0.5f);
    EXPECT_FLOAT_EQ(complexRgb[2 * c + 1], 0.1f);
  }

  uint8_t out[16] = {};
  // Grey to YCbCr is refused in each of these sample types. A refused pair answers -1, unlike the
  // null source below, which answers 0 for no pixels converted.
  for (int type : {ImgU8, ImgU16, ImgS32, ImgF32, ImgComplex, ImgS16})
    EXPECT_EQ(ImgConvertRow(ImgGray, ImgYCbCr, type, out, out + 8, 1), -1) << type;
  EXPECT_EQ(ImgConvertRow(ImgARGB, ImgRGB, ImgF32, out, out + 8, 1), -1);
  EXPECT_EQ(ImgConvertRow(ImgRGB, ImgGray, ImgU16, out, out + 8, 1), -1);
  EXPECT_EQ(ImgConvertRow(ImgRGB, ImgGray, ImgU8, nullptr, out, 1), 0);
  EXPECT_EQ(ImgConvertRow(9, ImgGray, ImgU8, out, out + 8, 1), -1);
  EXPECT_EQ(ImgConvertRow(ImgAuxGray1, ImgGray, ImgU8, out, out + 8, 1), -1);
}

TEST(ColourConversion, WholeRecordInPlaceAndRefusedCopyBack) {
  Record image;
  ASSERT_EQ(ImgAllocate(image, 3, 2, ImgRGB, ImgU8), 0);
  // Sets the first channel of each pixel to 255 and the others to 0, giving pure red, whose YIQ
  // values 76 and 254 are known from the pair test.
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 9; ++i)
      image->data[y * image->strideBytes + i] = static_cast<uint8_t>(255 * (i % 3 == 0));
  // A null destination means the record itself takes the result, including its new format.
  EXPECT_EQ(ImgConvert(image, ImgYIQ, nullptr), 0);
  EXPECT_EQ(image->colorFormat, ImgYIQ);
  EXPECT_EQ(image->data[0], 76);
  EXPECT_EQ(image->data[1], 254);

  // A wrapped buffer cannot take another format in place: the error is reported, pixels kept.
  uint8_t pixels[12] = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
  Record wrapped;
  ASSERT_EQ(ImgWrapBuffer(wrapped, 4, 1, ImgRGB, ImgU8, 12, pixels), 0);
  EXPECT_EQ(ImgConvert(wrapped, ImgGray, nullptr), ImgErrWrapped);
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(wrapped->colorFormat, ImgRGB);
  // An unserved pair is refused and leaves the source as it was.
  Record grey;
  ASSERT_EQ(ImgAllocate(grey, 2, 2, ImgGray, ImgU8), 0);
  EXPECT_EQ(ImgConvert(grey, ImgYCbCr, nullptr), ImgErrBadFormat);
  EXPECT_EQ(grey->colorFormat, ImgGray);
}

// Integer types scale by powers of two: 255 becomes 255 × 256 = 65280 in 16 bits unsigned and 255
// × 128 = 32640 signed, and -100 doubles to -200 from S16 to S32. Negative values become 0 in
// eight bits.
TEST(SampleConversion, Table) {
  struct Case {
    int from, to;
    // A double holds the 8-, 16- and 32-bit integers and the float values used here exactly, so
    // results can be compared without a tolerance.
    double in, out;
  } cases[] = {
      {ImgS16, ImgU8, 32767, 255}, {ImgS16, ImgU8, -5, 0},      {ImgS32, ImgU8, -300, 0},
      {ImgU8, ImgU16, 255, 65280}, {ImgU8, ImgS32, 255, 65280}, {ImgS16, ImgS32, -100, -200},
      {ImgU8, ImgS16, 255, 32640}, {ImgU16, ImgU8, 65535, 255}, {ImgF32, ImgU8, 0.5, 128},
  };
  for (const Case& c : cases) {
    // Aligned to 8 because Put and Get access the bytes through wider pointer types.
    alignas(8) uint8_t in[8] = {}, out[8] = {};
    auto Put = [](uint8_t* p, int type, double v) {
      switch (type) {
        case ImgU8:
          *p = static_cast<uint8_t>(v);
          break;
        case ImgU16:
          *reinterpret_cast<uint16_t*>(p) = static_cast<uint16_t>(v);
          break;
        case ImgS16:
          *reinterpret_cast<int16_t*>(p) = static_cast<int16_t>(v);
          break;
        case ImgS32:
          *reinterpret_cast<int32_t*>(p) = static_cast<int32_t>(v);
          break;
        case ImgF32:
          *reinterpret_cast<float*>(p) = static_cast<float>(v);
          break;
      }
    };
    // Anything but the four integer types is read as a float, so a new case with a complex result
    // would need its own branch.
    auto Get = [](const uint8_t* p, int type) -> double {
      switch (type) {
        case ImgU8:
          return *p;
        case ImgU16:
          return *reinterpret_cast<const uint16_t*>(p);
        case ImgS16:
          return *reinterpret_cast<const int16_t*>(p);
        case ImgS32:
          return *reinterpret_cast<const int32_t*>(p);
        default:
          return *reinterpret_cast<const float*>(p);
      }
    };
    Put(in, c.from, c.in);
    EXPECT_EQ(ImgConvertSamplesRow(in, c.from, out, c.to, 1), 1);
    EXPECT_EQ(Get(out, c.to), c.out) << c.from << " to " << c.to << " of " << c.in;
  }
  const uint16_t u16 = 40000;
  float f = 0;
  ImgConvertSamplesRow(&u16, ImgU16, &f, ImgF32, 1);
  // 40000 / 65535 is 0.61036: floats run from 0 to 1 over the full 16-bit range.
  EXPECT_NEAR(f, 0.61036, 1e-5);
  const float complexSample[2] = {3, 4};
  uint8_t u8 = 0;
  // A complex sample is reduced to its magnitude, √(9 + 16) = 5. As a float it stays 5; in eight
  // bits, where 1.0 is already full scale, it is held at 255.
  ImgConvertSamplesRow(complexSample, ImgComplex, &f, ImgF32, 1);
  ImgConvertSamplesRow(complexSample, ImgComplex, &u8, ImgU8, 1);
  EXPECT_EQ(f, 5.0f);
  EXPECT_EQ(u8, 255);
  EXPECT_EQ(ImgConvertSamplesRow(complexSample, ImgComplex, &u8, ImgS16, 1), -1);
  EXPECT_EQ(ImgConvertSamplesRow(&u8, 6, &u8, ImgU8, 1), -1);
}

TEST(Rotation, QuarterTurnsRestoreTheImage) {
  Record image;
  ASSERT_EQ(ImgAllocate(image, 3, 2, ImgGray, ImgU8), 0);
  const uint8_t values[2][3] = {{1, 2, 3}, {4, 5, 6}};
  // Rows are copied one by one, since they start strideBytes apart and not three bytes apart.
  for (int y = 0; y < 2; ++y) std::memcpy(image->data + y * image->strideBytes, values[y], 3);
  // The clockwise turn makes 4 1 / 5 2 / 6 3 out of 1 2 3 / 4 5 6. Turning back by -90 must bring
  // 2 into second place again.
  EXPECT_EQ(ImgRotate(image, 90.0f, nullptr), 0);
  ASSERT_EQ(image->width, 2);
  ASSERT_EQ(image->height, 3);
  EXPECT_EQ(image->data[0], 4);  // first row: the first column read from the bottom up
  EXPECT_EQ(image->data[1], 1);
  EXPECT_EQ(ImgRotate(image, -90.0f, nullptr), 0);
  EXPECT_EQ(image->data[1], 2);
  for (int k = 0; k < 4; ++k) ASSERT_EQ(ImgRotate(image, 90.0f, nullptr), 0);
  for (int y = 0; y < 2; ++y)
    EXPECT_EQ(std::memcmp(image->data + y * image->strideBytes, values[y], 3), 0);
  // An angle of 45 degrees reports 0 but leaves the picture alone: the half turn after it still
  // starts with 6, the last sample of the original.
  EXPECT_EQ(ImgRotate(image, 45.0f, nullptr), 0);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(ImgRotate(image, 180.0f, nullptr), 0);
  EXPECT_EQ(image->data[0], 6);
}

TEST(Resampling, BilinearQuarterPixelShiftNearestAndModes) {
  // Every sample sits a quarter pixel above its source row; the last row is clamped.
  Record column;
  ASSERT_EQ(ImgAllocate(column, 2, 4, ImgGray, ImgU8), 0);
  const uint8_t rows[4] = {0, 100, 200, 250};
  for (int y = 0; y < 4; ++y) std::memset(column->data + y * column->strideBytes, rows[y], 2);
  Record same;
  ASSERT_EQ(ImgResize(column, 2, 4, 1, same), 0);
  // Row 1 is 0.75 × 100 + 0.25 × 0 = 75 and row 2 is 0.75 × 200 + 0.25 × 100 = 175. Row 3 would
  // come to 237 by the same sum, but the clamp holds it at row 2's 200.
  const int expected[4] = {0, 75, 175, 200};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(same->data[y * same->strideBytes], expected[y]) << y;

  Record wide;
  ASSERT_EQ(ImgAllocate(wide, 640, 2, ImgGray, ImgU8), 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 640; ++x)
      wide->data[y * wide->strideBytes + x] = static_cast<uint8_t>(x * 2);
  Record half;
  ASSERT_EQ(ImgResize(wide, 320, 2, 1, half), 0);
  EXPECT_EQ(half->data[0], 0);
  // Output column 1 falls at 2 - 0.25 = 1.75. Between the samples 2 and 4 that is 3.5, and the
  // shift drops the fraction to give 3.
  EXPECT_EQ(half->data[1], 2 + ((2 * 96) >> 7));  // position 7168: column 1, fraction 96 / 128

  Record three;
  ASSERT_EQ(ImgAllocate(three, 3, 1, ImgGray, ImgU8), 0);
  three->data[0] = 10, three->data[1] = 20, three->data[2] = 30;
  Record seven;
  // Mode 0 takes the source column x × 3 / 7 rounded down: 0, 0, 0, 1, 1, 2, 2.
  ASSERT_EQ(ImgResize(three, 7, 1, 0, seven), 0);
  EXPECT_EQ(std::vector<uint8_t>(seven->data, seven->data + 7),
            (std::vector<uint8_t>{10, 10, 10, 20, 20, 30, 30}));

  Record target;
  // With a separate target the reshaping comes before the mode is checked, so a refusal can still
  // change the target. In place, the source keeps its size.
  EXPECT_EQ(ImgResize(three, 5, 4, 2, target), ImgErrUnknownMode);
  EXPECT_EQ(target->width, 5);  // already reshaped
  EXPECT_EQ(ImgResize(three, 5, 4, 5, nullptr), ImgErrUnknownMode);
  EXPECT_EQ(three->width, 3);
  // Sources too small for a kernel, and samples the spline modes do not read, are refused.
  EXPECT_EQ(ImgResize(three, 6, 6, 4, nullptr), -1);
  EXPECT_EQ(ImgResize(three, 6, 6, 1, nullptr), -1);
  Record words;
  ASSERT_EQ(ImgAllocate(words, 8, 8, ImgGray, ImgU16), 0);
  EXPECT_EQ(ImgResize(words, 4, 4, 3, nullptr), ImgErrBadSampleType);
  EXPECT_EQ(words->width, 8);

  Record flat;
  ASSERT_EQ(ImgAllocate(flat, 9, 7, ImgRGB, ImgU8), 0);
  // Fills the padding too. A constant picture must stay constant under mode 3, which fails if the
  // kernel weights do not add up to one.
  std::memset(flat->data, 77, static_cast<size_t>(flat->strideBytes) * 7);
  ASSERT_EQ(ImgResize(flat, 13, 5, 3, nullptr), 0);
  for (int i = 0; i < 13 * 3; ++i) EXPECT_EQ(flat->data[i], 77);
}

TEST(Resampling, AFloatEnlargementIsFramedByItsOutermostComputedSamples) {
  // 4 x 2 samples rising by 10 a column and 100 a row, enlarged to 10 x 5: the block computed at
  // steps of 0.4 is 7 x 2 samples, framed by copies of its first and last rows and columns.
  Record plane;
  ASSERT_EQ(ImgAllocate(plane, 4, 2, ImgGray, ImgF32), 0);
  for (int y = 0; y < 2; ++y) {
    // The stride is in bytes, so the row address is worked out before the cast to float.
    auto* row = reinterpret_cast<float*>(plane->data + y * plane->strideBytes);
    for (int x = 0; x < 4; ++x) row[x] = static_cast<float>(x * 10 + y * 100);
  }
  Record large;
  ASSERT_EQ(ImgResize(plane, 10, 5, 1, large), 0);
  // Columns 1 to 7 are computed, each 0.4 × 10 = 4 above the last, up to 24. Column 0 repeats the
  // first of them, columns 8 and 9 the last. Since the samples rise evenly both ways, a result is
  // simply its column value plus its row value.
  const float columns[10] = {0, 0, 4, 8, 12, 16, 20, 24, 24, 24};
  const float rows[5] = {0, 0, 40, 40, 40};
  for (int y = 0; y < 5; ++y) {
    const auto* row = reinterpret_cast<const float*>(large->data + y * large->strideBytes);
    for (int x = 0; x < 10; ++x) EXPECT_NEAR(row[x], columns[x] + rows[y], 1e-3) << x << ", " << y;
  }
}

TEST(RegionCopy, ClippingAndConversion) {
  Record source;
  ASSERT_EQ(ImgAllocate(source, 10, 2, ImgGray, ImgU8), 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x)
      source->data[y * source->strideBytes + x] = static_cast<uint8_t>(x);
  Record dest;
  ASSERT_EQ(ImgAllocate(dest, 8, 2, ImgGray, ImgU8), 0);
  // The value 99 does not occur in the source, so it marks the samples a copy left untouched.
  std::memset(dest->data, 99, static_cast<size_t>(dest->strideBytes) * 2);
  const int32_t rect[4] = {0, 0, 10, 2};
  // Placed at column -3, the source loses its first three columns. The remaining seven fill
  // columns 0 to 6, and column 7 keeps its 99.
  EXPECT_EQ(ImgCrop(source, rect, -3, 0, dest), 0);
  EXPECT_EQ(std::vector<uint8_t>(dest->data, dest->data + 8),
            (std::vector<uint8_t>{3, 4, 5, 6, 7, 8, 9, 99}));
  EXPECT_EQ(ImgCrop(source, rect, 8, 0, dest), 0);  // lands right of the destination
  EXPECT_EQ(ImgCrop(source, nullptr, 0, 0, source), ImgErrSameImage);
  EXPECT_EQ(ImgCrop(nullptr, nullptr, 0, 0, nullptr), ImgErrNullImage);

  // A rectangle reaching past the source reads only what the source has.
  const int32_t past[4] = {6, 1, 0, 0};
  std::memset(dest->data, 99, static_cast<size_t>(dest->strideBytes) * 2);
  // Columns 6 to 9 of row 1 arrive although the last two entries are 0, so zero there does not
  // mean an empty copy. No source row follows row 1, which leaves the second destination row at
  // 99.
  EXPECT_EQ(ImgCrop(source, past, 0, 0, dest), 0);
  EXPECT_EQ(std::vector<uint8_t>(dest->data, dest->data + 5),
            (std::vector<uint8_t>{6, 7, 8, 9, 99}));
  EXPECT_EQ(dest->data[dest->strideBytes], 99);

  Record colour;
  ASSERT_EQ(ImgAllocate(colour, 2, 1, ImgRGB, ImgU8), 0);
  const uint8_t red[6] = {255, 0, 0, 255, 0, 0};
  std::memcpy(colour->data, red, 6);
  Record luma;
  ASSERT_EQ(ImgAllocate(luma, 2, 1, ImgGray, ImgU8), 0);
  // A null rectangle takes the whole source, and the destination's own format decides the
  // conversion: red becomes luma 76.
  EXPECT_EQ(ImgCrop(colour, nullptr, 0, 0, luma), 0);
  EXPECT_EQ(luma->data[1], 76);
  // Unserved pairs are refused and leave the destination as it was.
  Record cbcr;
  ASSERT_EQ(ImgAllocate(cbcr, 2, 1, ImgYCbCr, ImgU8), 0);
  std::memset(cbcr->data, 5, 6);
  EXPECT_EQ(ImgCrop(luma, nullptr, 0, 0, cbcr), ImgErrBadFormat);
  EXPECT_EQ(cbcr->data[0], 5);
  Record yiqFloat;
  ASSERT_EQ(ImgAllocate(yiqFloat, 2, 1, ImgYIQ, ImgF32), 0);
  EXPECT_EQ(ImgCrop(colour, nullptr, 0, 0, yiqFloat), 0);
  EXPECT_FLOAT_EQ(reinterpret_cast<float*>(yiqFloat->data)[1], 254 / 255.0f);
}

}  // namespace
}  // namespace orientation
