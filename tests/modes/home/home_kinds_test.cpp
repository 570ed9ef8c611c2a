// The document kinds of home mode and the rules that carry a kind's record into the scan settings.
#include <gtest/gtest.h>

#include "modes/home/adjustment_dlg.h"
#include "modes/home/home_kinds.h"
#include "vkui/imagecontrol.h"

namespace {

// Without film the ids jump from 0 to 4, so a kind's combo position is not its id: id 4 stands at
// position 1. Film support fills the gap and gives eight records.
TEST(HomeKinds, AScannerWithoutFilmOffersFiveKindsInComboOrder) {
  KindScanner flatbed;
  std::vector<uint32_t> kinds;
  for (const HomePhotoSettings& r : MakeKindRecords(flatbed)) kinds.push_back(r.kind);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{0, 4, 5, 6, 7}));

  KindScanner film;
  film.filmSupported = true;
  EXPECT_EQ(MakeKindRecords(film).size(), 8u);
}

// The stored source counts only when capability97 is set. Then 0 and 3 both give document type 3,
// while a stored 1 keeps the plain film type 1.
TEST(HomeKinds, FilmKindsUseTheHolderTypeOnlyWithSlot97AndNoStoredChoiceOfOne) {
  struct Case {
    bool capability97;
    uint32_t stored;
    uint32_t documentType;
  } cases[] = {{false, 0, 1}, {true, 0, 3}, {true, 3, 3}, {true, 1, 1}};
  for (const Case& c : cases) {
    KindScanner film;
    film.filmSupported = true;
    film.capability97 = c.capability97;
    film.previewDocSource = c.stored;
    auto records = MakeKindRecords(film);
    EXPECT_EQ(records[1].documentType, c.documentType) << c.capability97 << " " << c.stored;
    EXPECT_EQ(records[0].documentType, 0u) << "the photo stays reflective";
  }
}

// The second argument is the kind's default image type. It is kept if it belongs to the chosen
// group, otherwise the group's own standard type is used: colour keeps 2 but turns 6 into 1, and
// grey turns 1 into 4.
TEST(HomeKinds, ImageTypeRadiosFollowTheKindsDefault) {
  EXPECT_EQ(ImageTypeForGroup(kGroupColor, 2), 2u);
  EXPECT_EQ(ImageTypeForGroup(kGroupColor, 6), 1u);
  EXPECT_EQ(ImageTypeForGroup(kGroupGrey, 1), 4u);
  EXPECT_EQ(ImageTypeForGroup(kGroupGrey, 3), 3u);
  EXPECT_EQ(ImageTypeForGroup(kGroupBlackWhite, 1), 6u);
  EXPECT_EQ(ImageTypeForGroup(kGroupBlackWhite, 5), 5u);
  EXPECT_EQ(DestinationResolution(kDestScreen), 96u);
  EXPECT_EQ(DestinationResolution(kDestOther), 300u);
}

TEST(HomeKinds, StoredValuesThatCannotBeUsedAreMadeSound) {
  HomePhotoSettings negative = DefaultKindRecord(kKindColorNegative);
  negative.imageType = 6;
  // Only the status is switched on; the radio keeps its default, so the pair contradicts itself
  // and normalising clears both fields.
  negative.imageOptionStatus = 1;
  NormaliseKindRecord(&negative);
  EXPECT_EQ(negative.imageType, 1u) << "a negative never keeps black and white";
  EXPECT_EQ(negative.imageOptionStatus, 0u) << "the default radio 9 means no image option";
  EXPECT_EQ(negative.imageOptionRadio, 0u);
}

TEST(HomeKinds, IdsBecomePositionsAndMissingIdsLeaveTheOldPosition) {
  OptionItem types[] = {{1, 0, "Reflective"}, {1, 1, "Film"}};
  OptionItem sources[] = {{1, 0, "Flatbed"}};
  // Grey comes first on purpose: the photo's type must be found by its id, giving position 1 and
  // not the head of the list.
  ImageTypeItem images[] = {{1, 4, "Grey", 0, 0}, {1, 1, "Colour", 0, 0}};
  KindLists lists{types, sources, {}, {}, images, {}, {}};
  ModeScanSettings settings{};
  // No list here is long enough to yield position 7, so finding it afterwards proves that the
  // field was not written.
  settings.filmType = 7;
  HomePhotoSettings photo = DefaultKindRecord(kKindPhoto);
  ApplyKindToSettings(&photo, lists, &settings);
  EXPECT_EQ(settings.imageType, 1u) << "colour is the second item";
  EXPECT_EQ(settings.documentType, 0u);
  EXPECT_EQ(settings.previewDocumentSource, 0u);
  EXPECT_EQ(settings.filmType, 7u) << "no film list: the old position stays";
  EXPECT_EQ(settings.resolution, 300u);
}

TEST(HomeKinds, TheImageTypesDefaultScanModeBecomesTheFastScanWhereTheScannerHasIt) {
  // The last word of a type is its default scan mode: fast for black and white.
  ImageTypeItem images[] = {{1, 1, "Colour", 0, 0}, {1, 2, "Colour", 0, 0}, {1, 6, "B&W", 0, 1}};
  struct Case {
    uint32_t kind, scanModes, fastBefore, storedBefore, fast, stored;
  } cases[] = {
      {kKindText, 2, 0, 0, 1, 1},          // black and white on a scanner with fast scanning
      {kKindIllustration, 2, 1, 1, 0, 0},  // colour takes the normal mode back
      {kKindText, 0, 0, 0, 0, 0},          // no fast scanning: both stay as they were
      {kKindIllustration, 0, 1, 1, 1, 1},
  };
  // In the first case the text kind's type matches the third entry, whose last word is 1, so both
  // values go from 0 to 1. In the last case colour's default is 0, yet both stay 1 because the
  // scanner has no fast mode to choose.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", modes " << c.scanModes);
    KindLists lists{{}, {}, {}, {}, images, {}, {}, c.scanModes};
    ModeScanSettings settings{};
    settings.fastScan = c.fastBefore;
    HomePhotoSettings record = DefaultKindRecord(c.kind);
    // ApplyKindToSettings writes the mode back into the record as well as into the settings, so
    // both start from known values.
    record.scanMode = c.storedBefore;
    ApplyKindToSettings(&record, lists, &settings);
    EXPECT_EQ(settings.fastScan, c.fast);
    EXPECT_EQ(record.scanMode, c.stored);
  }
}

}  // namespace

// The band copy of the photo feeder's pre-scan.
#include "modes/home/simple_mpf.h"

namespace {

TEST(PhotoFeederBands, RowsLandBottomUpWithTheirColoursTurned) {
  uint32_t stride = 0;
  // Two 24-bit pixels take 6 bytes, padded to a multiple of 4, which makes a stride of 8. The size
  // adds the 40-byte bitmap header to the three rows.
  ASSERT_EQ(BitmapBytes(2, 3, 24, 0, &stride), 40u + 3 * 8);
  EXPECT_EQ(stride, 8u);
  std::vector<uint8_t> pixels(stride * 3, 0);
  BandTarget target{pixels.data(), 2, 3, stride, 24};
  // Image rows 0 to 2 of two pixels: the first pixel of row r holds r*10+1, r*10+2, r*10+3.
  std::vector<uint8_t> band(6 * 3, 0);
  for (int r = 0; r < 3; ++r)
    for (int b = 0; b < 3; ++b) band[r * 6 + b] = static_cast<uint8_t>(r * 10 + b + 1);
  // The band's rows are 6 bytes without padding, unlike the target's 8. Image row r goes to memory
  // row 2 - r, and 21, 22, 23 arrives as 23, 22, 21.
  ASSERT_TRUE(CopyBand(target, band.data(), 6, 3, 0));
  EXPECT_EQ(pixels[0], 23) << "memory row 0 is the image's last row, blue first";
  EXPECT_EQ(pixels[2], 21);
  EXPECT_EQ(pixels[2 * stride], 3) << "the image's first row is the last memory row";
  EXPECT_EQ(pixels[2 * stride + 2], 1);
}

TEST(PhotoFeederBands, BandsPastTheImageAndOversizedRowsAreRefusedOrCut) {
  std::vector<uint8_t> pixels(4 * 2 + 4, 0xEE);  // two rows of 4 bytes and a guard
  BandTarget target{pixels.data(), 4, 2, 4, 8};
  std::vector<uint8_t> band(10 * 2, 7);
  // Start row 1 plus two rows makes 3, more than the height of 2, so the call returns false.
  EXPECT_FALSE(CopyBand(target, band.data(), 10, 2, 1)) << "rows 1 and 2 of a 2-row image";
  // The last memory row covers bytes 4 to 7; copying all 10 bytes of a band row there would
  // overwrite the guard at 8.
  EXPECT_TRUE(CopyBand(target, band.data(), 10, 2, 0));
  EXPECT_EQ(pixels[8], 0xEE) << "a row longer than the stride is cut to the stride";
  EXPECT_TRUE(CopyBand(target, band.data(), 10, 0, 0)) << "an empty band copies nothing";
  // 65536 x 65536 pixels of 4 bytes need 2^34 bytes. Zero is the failure result, also for an empty
  // width, and the stride pointer may be null.
  EXPECT_EQ(BitmapBytes(0x10000, 0x10000, 32, 0, nullptr), 0u) << "no 32-bit size";
  EXPECT_EQ(BitmapBytes(0, 5, 24, 0, nullptr), 0u);
}

}  // namespace

namespace {

TEST(HomeAdjustment, TheCorrectionFlagsSetTheMarkThatThePlugInAndTheToneLibraryRead) {
  for (uint32_t on : {1u, 0u}) {
    MarqueeRecord marquee{};
    // The mark starts at the opposite of the expected value, so a call that leaves it alone fails
    // in both rounds.
    marquee.Adjustments.autoExposureMark = on ? 0 : 1;
    SetCorrectionFlags(&marquee, on);
    // The mark is read through a ToneCurveBlock laid over the bytes of toneCurveName, so the check
    // depends on that block's layout and not just on the field's name in Adjustments.
    const auto* curves = reinterpret_cast<const ToneCurveBlock*>(marquee.Adjustments.toneCurveName);
    EXPECT_EQ(marquee.AutoExposureFlag, on);
    EXPECT_EQ(curves->autoExposureMark, on);
    EXPECT_EQ(curves->reserved3, 0);
  }
}

}  // namespace
