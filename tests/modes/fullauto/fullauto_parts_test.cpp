// The parts of full-auto mode that need no scanner: the choice of the detection's source, the
// resolution choices held to the scanner's range, and the pre-scan image built from the scanner's
// events.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "modes/fullauto/fullauto_dlg.h"
#include "modes/fullauto/fullauto_options.h"
#include "modes/fullauto/prescan_image.h"

TEST(FullAutoDetection, TheOptionsChooseSourceResolutionsAndDustRemoval) {
  struct Case {
    FullAutoSettings settings;
    bool sheetFed, fixed, dust;
    DetectionChoice expected;
  };
  const Case cases[] = {
      // Nothing fixed: the source is detected, the document type's resolutions are used.
      {{0, 0, 1, 300, 600, 1, 0, 1}, false, false, false, {-1, 0, 0, 0}},
      {{1, 1, 1, 200, 600, 1, 0, 1}, false, false, true, {1, 600, 200, 1}},
      {{1, 0, 0, 200, 600, 1, 0, 1}, false, false, true, {0, 0, 0, 1}},
      // A feeder scans reflective originals; a host's resolution wins over the options.
      {{1, 1, 1, 200, 600, 0, 0, 1}, true, true, false, {0, 400, 400, 0}},
  };
  for (const Case& c : cases) {
    DetectionChoice got = ChooseDetection(c.settings, c.sheetFed, c.fixed, 400, c.dust);
    EXPECT_EQ(got.source, c.expected.source);
    EXPECT_EQ(got.filmResolution, c.expected.filmResolution);
    EXPECT_EQ(got.reflectiveResolution, c.expected.reflectiveResolution);
    EXPECT_EQ(got.scanOption, c.expected.scanOption);
  }
}

// The list goes up to twice the scanner's maximum; a choice outside the range moves to the held
// value's entry, or to the nearest entry inside the range when the list lacks that value.
TEST(FullAutoOptions, AResolutionOutsideTheScannersRangeIsHeldToIt) {
  std::vector<OptionItem> list;
  for (uint32_t dpi : {50u, 100u, 300u, 600u, 1200u}) list.push_back({1, dpi, {}});
  struct Case {
    int choice;
    int32_t maximum, minimum;
    int expected;
  };
  const Case cases[] = {
      {4, 600, 50, 3},    // 1200 to 600
      {4, 700, 50, 3},    // no 700: the highest entry within 700
      {0, 1200, 80, 1},   // no 80: the lowest entry from 80
      {2, 600, 50, 2},    // within the range
      {4, 40, 30, 4},     // no entry within the range: the choice stays
      {-1, 600, 50, -1},  // nothing chosen
  };
  for (const Case& c : cases)
    EXPECT_EQ(HeldResolutionChoice(list.data(), static_cast<int>(list.size()), c.choice, c.maximum,
                                   c.minimum),
              c.expected)
        << "choice " << c.choice << " within " << c.minimum << " to " << c.maximum;
}

namespace {
ScanImageRecord Header(uint32_t width, uint32_t height, uint32_t bits) {
  ScanImageRecord header{};
  header.width = width;
  header.height = height;
  header.bitsPerPixel = bits;
  return header;
}
}  // namespace

TEST(FullAutoPrescan, BandsFillTheBitmapBottomUpAsBlueGreenRed) {
  PrescanImage image;
  ScanImageRecord header = Header(2, 3, 24);
  ASSERT_TRUE(image.Begin(&header, nullptr));
  const ImageInfo54* info = image.Info();
  EXPECT_EQ(info->Stride, 8u);
  EXPECT_EQ(info->X1, 1);
  EXPECT_EQ(info->Y1b, 2);
  // Two bands of red-green-blue rows: row 0, then rows 1 and 2.
  std::vector<uint8_t> first = {10, 20, 30, 11, 21, 31};
  std::vector<uint8_t> second = {40, 50, 60, 41, 51, 61, 70, 80, 90, 71, 81, 91};
  ScanBandRecord band{0, 6, 2, 1, 0, 0, 6};
  ASSERT_TRUE(image.AddBand(first.data(), &band));
  band = ScanBandRecord{0, 6, 2, 2, 0, 1, 12};
  ASSERT_TRUE(image.AddBand(second.data(), &band));
  // The bitmap keeps the rows bottom-up: the scanner's first row is its last.
  const uint8_t* rows = info->Pixels;
  EXPECT_EQ(std::vector<uint8_t>(rows + 16, rows + 22),
            (std::vector<uint8_t>{30, 20, 10, 31, 21, 11}));
  EXPECT_EQ(std::vector<uint8_t>(rows, rows + 6), (std::vector<uint8_t>{90, 80, 70, 91, 81, 71}));
  // A band past the image's last row is refused and writes nothing.
  band = ScanBandRecord{0, 6, 2, 1, 0, 3, 6};
  EXPECT_FALSE(image.AddBand(first.data(), &band));
}

TEST(FullAutoPrescan, SizesTheScannerCannotMeanAreRefused) {
  PrescanImage image;
  // Too large for one block, no rows, and more colours than a palette holds.
  ScanImageRecord huge = Header(0x40000000, 0x40000000, 24);
  EXPECT_FALSE(image.Begin(&huge, nullptr));
  ScanImageRecord empty = Header(10, 0, 24);
  EXPECT_FALSE(image.Begin(&empty, nullptr));
  ScanImageRecord grey = Header(4, 4, 8);
  uint8_t palette[8 + 4 * 257] = {};
  uint32_t entries = 257;
  std::memcpy(palette, &entries, sizeof entries);
  EXPECT_FALSE(image.Begin(&grey, palette));
  entries = 2;
  std::memcpy(palette, &entries, sizeof entries);
  palette[8 + 4 + 1] = 255;  // the second entry: red
  ASSERT_TRUE(image.Begin(&grey, palette));
  const uint8_t* colours = static_cast<const uint8_t*>(GlobalLock(image.Handle())) + 40;
  EXPECT_EQ(colours[4 + 2], 255) << "red lands in the third byte";
  GlobalUnlock(image.Handle());
  // A band row longer than the image's row copies one image row only.
  std::vector<uint8_t> wide(64, 7);
  ScanBandRecord band{0, 64, 4, 1, 0, 0, 64};
  EXPECT_TRUE(image.AddBand(wide.data(), &band));
  EXPECT_TRUE(image.Empty() == false);
}
