/*
 * Checks the preview image operations on pictures of a few pixels: colour matrix, tables, grey and
 * black-and-white conversion, halftoning, margins and copying of areas. TestImage owns the pixels
 * and describes them in an ImageInfo54, which CPreviewImage then changes in place through its raw
 * pointer. Grey results depend on the weights set on the processor and on a display flag set
 * outside it, so both must be in place before a grey call. Tests that raise the flag put it back
 * to 0.
 */
#include "imaging/preview/preview_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

/// A small image of its own pixels, filled with one colour.
struct TestImage {
  TestImage(int width, int height, uint16_t kind, uint8_t r, uint8_t g, uint8_t b)
      : bytes(kind == 2 ? 4 : 3) {
    info.Width = width;
    info.Height = height;
    info.BitCount = bytes * 8;
    // Rows are padded to whole 32-bit words: six pixels of 24 bits are 144 bits, which gives 5
    // words or 20 bytes.
    info.Stride = (width * info.BitCount + 31) / 32 * 4;
    info.Kind = kind;
    // The corners are inclusive, so the last column is width - 1. Each corner value has a twin
    // ending in b that the tests keep equal to it.
    info.X1 = info.X1b = width - 1;
    info.Y1 = info.Y1b = height - 1;
    pixels.assign(info.Stride * height, 0);
    // Points into this object's own vector. A copied TestImage still points at the original's
    // pixels until this field is set again.
    info.Pixels = pixels.data();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Set(x, y, r, g, b);
  }
  uint8_t* At(int x, int y) { return pixels.data() + y * info.Stride + x * bytes; }
  /// Channel offsets of red, green and blue for the kind.
  int Red() const { return info.Kind == 1 ? 2 : info.Kind == 2 ? 1 : 0; }
  int Green() const { return info.Kind == 2 ? 2 : 1; }
  int Blue() const { return info.Kind == 1 ? 0 : info.Kind == 2 ? 3 : 2; }
  // In kind 2 the colours lie at offsets 1 to 3, so the first byte of the pixel is not written
  // here.
  void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = At(x, y);
    p[Red()] = r;
    p[Green()] = g;
    p[Blue()] = b;
  }

  int bytes;
  ImageInfo54 info{};
  std::vector<uint8_t> pixels;
};

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST(PreviewImageTest, SaturationSpreadsTheChannelsApart) {
  CPreviewImage processor;
  TestImage image(1, 1, 0, 200, 100, 50);
  processor.ApplyColorMatrix(kIdentity, 50, 0, &image.info);
  // The mean of 200, 100 and 50 is 116.67, and 50 percent more saturation puts each channel at 1.5
  // times its distance from it: 116.67 + 1.5 × 83.33 = 241.67, rounded to 242.
  EXPECT_EQ(image.At(0, 0)[0], 242);
  EXPECT_EQ(image.At(0, 0)[1], 92);
  EXPECT_EQ(image.At(0, 0)[2], 17);

  // No saturation and the identity leave the pixel alone.
  TestImage same(1, 1, 1, 10, 20, 30);
  processor.ApplyColorMatrix(kIdentity, 0, 0, &same.info);
  EXPECT_EQ(same.At(0, 0)[2], 10);
  EXPECT_EQ(same.At(0, 0)[0], 30);
}

TEST(PreviewImageTest, SaturationMatrixMayWorkInPlace) {
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  MakeSaturationMatrix(30, matrix);
  double expected[9];
  // The result written to a separate array serves as reference. Working in place would differ if
  // an element were overwritten before the last sum that needs it.
  MakeSaturationMatrix(30, kIdentity, expected);
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(matrix[i], expected[i]);
}

TEST(PreviewImageTest, ErrorDiffusionSpreadsTheGreyOverTheRows) {
  CPreviewImage processor;
  processor.SetGreyWeights(1, 1, 1, 3);
  TestImage image(6, 3, 1, 100, 100, 100);
  EXPECT_EQ(processor.HalftoneErrorDiffusion(128, 0, &image.info), 1u);
  // Seven of the 18 pixels turn white, which keeps the average: 18 × 100 / 255 is 7.06. The
  // columns fix how the error travels along and between rows.
  const std::vector<std::vector<int>> white = {{2, 5}, {0, 3}, {1, 3, 5}};
  for (int y = 0; y < 3; ++y) {
    std::vector<int> columns;
    for (int x = 0; x < 6; ++x) {
      uint8_t value = image.At(x, y)[0];
      ASSERT_TRUE(value == 0 || value == 255);
      if (value == 255) columns.push_back(x);
    }
    EXPECT_EQ(columns, white[y]) << "row " << y;
  }
}

TEST(PreviewImageTest, UnknownHalftoneModesLeaveTheImage) {
  CPreviewImage processor;
  processor.SetGreyWeights(1, 1, 1, 3);
  TestImage image(4, 4, 1, 90, 90, 90);
  // Keeps the row padding as well, so a stray write there would also show.
  std::vector<uint8_t> before = image.pixels;
  EXPECT_EQ(processor.HalftoneErrorDiffusion(128, 7, &image.info), 0u);
  EXPECT_EQ(processor.HalftoneDither(128, 7, &image.info), 0u);
  EXPECT_EQ(image.pixels, before);
}

TEST(PreviewImageTest, FourBytePixelsKeepTheirFirstByte) {
  CPreviewImage processor;
  processor.SetGreyWeights(30, 59, 11, 100);
  TestImage image(3, 2, 2, 200, 10, 60);
  // The constructor leaves this byte at 0. With 77 in it, the inverting table below would turn it
  // into 178 if it were taken for a colour.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.At(x, y)[0] = 77;
  LutSet tables;
  for (int i = 0; i < 256; ++i)
    tables.red[i] = tables.green[i] = tables.blue[i] = static_cast<uint8_t>(255 - i);
  processor.ApplyLut(&tables, &image.info);
  processor.ApplyColorMatrix(kIdentity, 40, 1, &image.info);
  processor.ThresholdGrey(128, &image.info);
  processor.DropOutColor(&image.info, 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image.At(x, y)[0], 77);
}

TEST(PreviewImageTest, ChannelOrderAnswersHowFarTheKindLiesPastTheTwoKnownOnes) {
  CPreviewImage processor;
  const struct {
    uint16_t kind;
    int32_t answer;
  } cases[] = {{0, -2}, {1, 0}, {2, 0}, {3, 1}, {7, 5}};
  // The answer is the kind less 2, so 7 gives 5 and 0 gives -2, except that kind 1 answers 0 like
  // kind 2.
  for (const auto& c : cases) {
    ImageInfo54 image{};
    image.Kind = c.kind;
    EXPECT_EQ(processor.SetChannelOrder(&image), c.answer) << c.kind;
  }
}

TEST(PreviewImageTest, GreyConversionsFollowTheWeightsOrTheDisplayFlag) {
  CPreviewImage processor;
  processor.SetGreyWeights(1, 2, 1, 4);
  TestImage image(2, 1, 1, 40, 80, 120);
  processor.ToGrey(&image.info);
  // (40 + 2 × 80 + 120) / 4 = 80 with the weights 1, 2, 1 over 4.
  EXPECT_EQ(image.At(0, 0)[0], 80);

  TestImage film(1, 1, 1, 10, 70, 200);
  // With the flag set the result is the green sample, 70; the weights would have given 87. The
  // flag belongs to no processor, so it is cleared right after the call to keep later tests
  // unaffected.
  SetGreyDisplay(1);
  processor.ToGrey(&film.info);
  SetGreyDisplay(0);
  EXPECT_EQ(film.At(0, 0)[0], 70);
  EXPECT_EQ(film.At(0, 0)[2], 70);

  // Level 0 turns everything white.
  TestImage dark(2, 2, 1, 5, 5, 5);
  processor.ThresholdGrey(0, &dark.info);
  EXPECT_EQ(dark.At(1, 1)[1], 255);
}

TEST(PreviewImageTest, BlackAndWhiteFromOneChannelCutsAtTheLevel) {
  CPreviewImage processor;
  TestImage image(2, 1, 0, 0, 0, 0);
  image.Set(0, 0, 150, 0, 0);
  image.Set(1, 0, 149, 255, 255);
  // The last argument picks red here: 150 reaches the level and turns white, while 149 turns black
  // although green and blue are at 255.
  processor.ToBlackAndWhite(150, &image.info, 1);
  EXPECT_EQ(image.At(0, 0)[2], 255);
  EXPECT_EQ(image.At(1, 0)[0], 0);
}

TEST(PreviewImageTest, MarginsFillTheirEdgesOrTheWholeImage) {
  CPreviewImage processor;
  TestImage image(5, 4, 1, 9, 9, 9);
  // On 5 × 4 pixels this fills column 0, columns 3 and 4, and the top and bottom rows, leaving
  // columns 1 and 2 of rows 1 and 2.
  const uint32_t margins[4] = {1, 1, 2, 1};
  processor.FillMargins(&image.info, margins, 255);
  EXPECT_EQ(image.At(0, 1)[0], 255);
  EXPECT_EQ(image.At(1, 1)[0], 9);
  EXPECT_EQ(image.At(2, 2)[2], 9);
  EXPECT_EQ(image.At(3, 2)[0], 255);
  EXPECT_EQ(image.At(2, 0)[1], 255);
  EXPECT_EQ(image.At(2, 3)[1], 255);

  // A margin as wide as the picture leaves no interior, so everything is filled.
  const uint32_t wide[4] = {5, 0, 0, 0};
  processor.FillMargins(&image.info, wide, 0);
  for (uint8_t byte : image.pixels) EXPECT_EQ(byte, 0);
}

TEST(PreviewImageTest, CopyImageCutsTheAreaAndCopyRegionPutsItBack) {
  TestImage source(6, 4, 1, 0, 0, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) source.Set(x, y, static_cast<uint8_t>(x * 10 + y), 0, 0);
  // Copies the pixel pointer too, so the area refers to the source's own pixels and CopyRegion can
  // write back through it.
  ImageInfo54 area = source.info;
  area.X0 = area.X0b = 2;
  area.X1 = area.X1b = 4;
  area.Y0 = area.Y0b = 1;
  area.Y1 = area.Y1b = 2;
  std::vector<uint8_t> buffer(64, 0);
  // Only the buffer is supplied; CopyImage fills in the size and stride. Three pixels of three
  // bytes pad to 12, so two rows need 24 of the 64 bytes.
  ImageInfo54 owner{};
  owner.Pixels = buffer.data();
  CPreviewImage processor(&owner);
  processor.CopyImage(&source.info, &area);
  EXPECT_EQ(owner.Width, 3);
  EXPECT_EQ(owner.Height, 2);
  EXPECT_EQ(owner.Stride, 12u);
  EXPECT_EQ(buffer[2], 21);               // column 2 of row 1
  EXPECT_EQ(buffer[12 + 3 * 2 + 2], 42);  // column 4 of row 2

  // Changes red in the first cut row alone. After copying back, row 1 shows 200 while row 2 keeps
  // 3 × 10 + 2 = 32.
  for (int i = 0; i < 3; ++i) buffer[i * 3 + 2] = 200;
  processor.CopyRegion(&area);
  EXPECT_EQ(source.At(3, 1)[2], 200);
  EXPECT_EQ(source.At(3, 2)[2], 32);
}

TEST(PreviewImageTest, GreyLoopsGiveEachPixelsOwnGreyValue) {
  // The loops take the grey from tables built once; each pixel must still get the value that the
  // single-pixel formula gives, at either display flag and for levels on both sides of 128.
  struct Case {
    uint16_t red, green, blue, divisor;
    uint32_t display, level;
  };
  const Case cases[] = {{30, 59, 11, 100, 0, 100},
                        {1, 1, 1, 3, 0, 200},
                        {299, 587, 114, 1000, 0, 128},
                        {1, 2, 1, 4, 1, 60}};
  for (const Case& c : cases) {
    // The levels differ between the cases, so the level is enough to name the failing one.
    SCOPED_TRACE(c.level);
    TestImage image(7, 5, 1, 0, 0, 0);
    uint32_t seed = c.level;
    for (uint8_t& byte : image.pixels) {
      // A fixed sequence started from the level, so each run sees the same mixed bytes. The
      // unsigned product wraps, and the higher bits are taken because the low ones repeat quickly.
      seed = seed * 1103515245 + 12345;
      byte = static_cast<uint8_t>(seed >> 16);
    }
    TestImage threshold = image;
    // The copied description still points at the first image; without this the loops would
    // overwrite the pixels that the formula reads below.
    threshold.info.Pixels = threshold.pixels.data();
    TestImage dither = image;
    dither.info.Pixels = dither.pixels.data();
    CPreviewImage processor;
    processor.SetGreyWeights(c.red, c.green, c.blue, c.divisor);
    SetGreyDisplay(c.display);
    processor.ThresholdGrey(c.level, &threshold.info);
    processor.HalftoneDither(c.level, 3, &dither.info);
    // Shifts the grey so that the level lands on 128: level 100 gives +28, and a grey of 100 then
    // just reaches white.
    int32_t offset = 128 - static_cast<int32_t>(c.level);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        const uint8_t* p = image.At(x, y);
        uint8_t grey =
            GreyWithOffset(p[0], p[1], p[2], offset, processor.WeightsRG(), processor.WeightsBD());
        EXPECT_EQ(threshold.At(x, y)[1], grey >= 128 ? 255 : 0) << x << ", " << y;
        // The 4 × 4 matrix repeats across the picture. A grey equal to its entry counts as white.
        uint8_t cut = kHalftoneModes[3].matrix[(y % 4) * 4 + x % 4];
        EXPECT_EQ(dither.At(x, y)[1], grey < cut ? 0 : 255) << x << ", " << y;
      }
    SetGreyDisplay(0);
  }
}

}  // namespace
