// The document kinds of home mode and the rules that carry a kind's record into the scan settings.
#include <gtest/gtest.h>

#include "modes/home/home_kinds.h"

namespace {

TEST(HomeKinds, AScannerWithoutFilmOffersFiveKindsInComboOrder) {
  KindScanner flatbed;
  std::vector<uint32_t> kinds;
  for (const HomePhotoSettings& r : MakeKindRecords(flatbed)) kinds.push_back(r.kind);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{0, 4, 5, 6, 7}));

  KindScanner film;
  film.filmSupported = true;
  EXPECT_EQ(MakeKindRecords(film).size(), 8u);
}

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
  negative.imageOptionStatus = 1;
  NormaliseKindRecord(&negative);
  EXPECT_EQ(negative.imageType, 1u) << "a negative never keeps black and white";
  EXPECT_EQ(negative.imageOptionStatus, 0u) << "the default radio 9 means no image option";
  EXPECT_EQ(negative.imageOptionRadio, 0u);
}

TEST(HomeKinds, IdsBecomePositionsAndMissingIdsLeaveTheOldPosition) {
  OptionItem types[] = {{1, 0, "Reflective"}, {1, 1, "Film"}};
  OptionItem sources[] = {{1, 0, "Flatbed"}};
  ImageTypeItem images[] = {{1, 4, "Grey", 0, 0}, {1, 1, "Colour", 0, 0}};
  KindLists lists{types, sources, {}, {}, images, {}, {}};
  ModeScanSettings settings{};
  settings.filmType = 7;
  HomePhotoSettings photo = DefaultKindRecord(kKindPhoto);
  ApplyKindToSettings(photo, lists, &settings);
  EXPECT_EQ(settings.imageType, 1u) << "colour is the second item";
  EXPECT_EQ(settings.documentType, 0u);
  EXPECT_EQ(settings.previewDocumentSource, 0u);
  EXPECT_EQ(settings.filmType, 7u) << "no film list: the old position stays";
  EXPECT_EQ(settings.resolution, 300u);
}

}  // namespace
