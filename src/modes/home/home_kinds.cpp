/*
 * Holds the built-in record of each home-mode document kind and turns a kind's record into scan
 * settings. MakeKindRecords copies the defaults a scanner can use, the caller lays stored values
 * over them, and NormaliseKindRecord then repairs what cannot be used. ApplyKindToSettings comes
 * last and replaces the record's ids by positions in the scanner's lists. An id is therefore
 * portable between scanners, while a position is valid only for the lists it was looked up in.
 */
#include "modes/home/home_kinds.h"

#include <algorithm>

#include "records/option_ids.h"
#include "vkres/imaging_strings.h"
#include "vkres/simple_main_ids.h"

namespace {

// Only the sign of sizeString counts: a negative one means no fixed target size (-1 for strings
// and inches), any other gives 4 x 6 inches and the film size strings. Icons are found by adding
// the kind to the first icon id, so their ids must run in kind order. Fields not named here stay
// zero.
HomePhotoSettings Kind(uint32_t kind, uint16_t group, uint32_t name, int32_t sizeString,
                       uint32_t documentType, int32_t film, uint32_t exposure, uint32_t imageType,
                       uint32_t scanMode, uint32_t unsharp, uint32_t descreeningAvailable,
                       uint32_t descreening, uint32_t filmOptions, uint32_t thumbnails,
                       uint32_t previewMode, uint32_t skewAvailable) {
  HomePhotoSettings r{};
  r.kind = kind;
  r.previewGroup = group;
  r.nameStringId = name;
  r.iconId = static_cast<uint16_t>(IDI_HOME_KIND_FIRST + kind);
  r.targetWidthStringId = sizeString < 0 ? -1 : IDS_PHOTO_TARGET_INCHES;
  r.targetHeightStringId = sizeString < 0 ? -1 : IDS_HOME_FILM_HEIGHT;
  r.destinationType = kDestPrinter;
  r.documentType = documentType;
  r.documentSource = 0;
  r.filmType = film;
  r.autoExposure = exposure;
  r.resolution = 300;
  r.imageType = imageType;
  r.scanMode = scanMode;
  r.sizeMode = 1;
  r.targetWidth = sizeString < 0 ? -1.0 : 4.0;
  r.targetHeight = sizeString < 0 ? -1.0 : 6.0;
  r.unsharpMask = unsharp;
  r.unsharpLevel = 1;
  r.descreeningAvailable = descreeningAvailable;
  r.descreening = descreening;
  r.colorRestorationAvailable = filmOptions;
  r.dustRemovalAvailable = filmOptions;
  r.iceAvailable = filmOptions;
  r.thumbnailAvailable = thumbnails;
  r.previewMode = previewMode;
  // Stored records from before the image option existed carry 9; it reads as no option.
  r.imageOptionRadio = 9;
  r.documentSkewAvailable = skewAvailable;
  return r;
}

// The group numbers keep kinds that share a preview together: the four printed kinds share 69.
const HomePhotoSettings kDefaults[kKindCount] = {
    Kind(0, 65, IDS_HOME_KIND_PHOTO, -1, 0, -1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0),
    Kind(1, 66, IDS_HOME_KIND_POSITIVE_FILM, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0),
    Kind(2, 67, IDS_HOME_KIND_COLOR_NEGATIVE, 1, 1, 3, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0),
    Kind(3, 68, IDS_HOME_KIND_BW_NEGATIVE, 1, 1, 4, 0, 4, 0, 1, 0, 0, 1, 1, 0, 0),
    Kind(4, 69, IDS_HOME_KIND_ILLUSTRATION, -1, 0, -1, 1, 2, 0, 0, 1, 0, 0, 0, 1, 0),
    Kind(5, 69, IDS_HOME_KIND_MAGAZINE, -1, 0, -1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1),
    Kind(6, 69, IDS_HOME_KIND_NEWSPAPER, -1, 0, -1, 1, 4, 0, 1, 1, 1, 0, 0, 1, 1),
    Kind(7, 69, IDS_HOME_KIND_TEXT, -1, 0, -1, 1, 6, 1, 1, 1, 0, 0, 0, 1, 1),
};

// Gives the first match when an id occurs twice, and -1 for an empty list or an unknown id.
template <typename Item>
int32_t FindId(std::span<const Item> list, uint32_t id) {
  auto at = std::find_if(list.begin(), list.end(), [id](const Item& i) { return i.id == id; });
  return at == list.end() ? -1 : static_cast<int32_t>(at - list.begin());
}

}  // namespace

// The table is indexed by kind, so its rows must stay in the order of the kind ids. A kind past
// the end gets the last row: 12 gives the text record.
const HomePhotoSettings& DefaultKindRecord(uint32_t kind) {
  return kDefaults[std::min<uint32_t>(kind, kKindCount - 1)];
}

HomeImageGroup GroupOfImageType(uint32_t imageType) {
  if (imageType <= 2) return kGroupColor;
  if (imageType <= 4) return kGroupGrey;
  return kGroupBlackWhite;
}

// Keeps the kind's own type when it belongs to the wanted group, otherwise takes the group's usual
// one: 1, 4 or 6. Illustration, whose default is 2, gives 2 for colour, 4 for grey and 6 for black
// and white.
uint32_t ImageTypeForGroup(HomeImageGroup group, uint32_t defaultType) {
  switch (group) {
    case kGroupColor:
      return defaultType == 0 || defaultType == 2 ? defaultType : 1;
    case kGroupGrey:
      return defaultType == 3 ? 3 : 4;
    default:
      return defaultType == 5 ? 5 : 6;
  }
}

// Screen gives 96; printer and other both give 300.
uint32_t DestinationResolution(HomeDestination destination) {
  return destination == kDestScreen ? 96 : 300;
}

// Film kinds are left out without film support, so a position in the result is not a kind id:
// illustration, kind 4, is then at position 1. Photo is not a film kind and so stays first.
std::vector<HomePhotoSettings> MakeKindRecords(const KindScanner& scanner) {
  std::vector<HomePhotoSettings> records;
  for (const HomePhotoSettings& d : kDefaults) {
    bool film = d.documentType == kDocumentFilm;
    if (film && !scanner.filmSupported) continue;
    HomePhotoSettings r = d;
    if (film) {
      // Film becomes the film holder when capability 97 is present, unless the stored preview
      // source is already plain film.
      r.documentType = scanner.capability97 && scanner.previewDocSource != kDocumentFilm
                           ? kDocumentFilmHolder
                           : kDocumentFilm;
    }
    records.push_back(r);
  }
  return records;
}

// Meant to run after stored values are read. The default radio of 9 ends as status 0 and radio 0.
// A colour negative stored with type 6 goes back to 1, and a black-and-white negative to 4.
void NormaliseKindRecord(HomePhotoSettings* record) {
  if (record->imageOptionRadio > 1) {
    record->imageOptionStatus = 0;
    record->imageOptionRadio = 0;
  }
  if (IsNegativeKind(record->kind) && GroupOfImageType(record->imageType) == kGroupBlackWhite) {
    record->imageType = DefaultKindRecord(record->kind).imageType;
  }
}

int32_t PositionOfId(std::span<const OptionItem> list, uint32_t id) { return FindId(list, id); }
int32_t PositionOfId(std::span<const ImageTypeItem> list, uint32_t id) { return FindId(list, id); }

void ApplyKindToSettings(HomePhotoSettings* kind, const KindLists& lists,
                         ModeScanSettings* settings) {
  const HomePhotoSettings& record = *kind;
  // A position of -1 leaves the field alone, so the earlier choice stays.
  auto take = [](int32_t position, uint32_t* field) {
    if (position >= 0) *field = static_cast<uint32_t>(position);
  };
  take(PositionOfId(lists.documentTypes, record.documentType), &settings->documentType);
  // The source is kept twice, as a position and as the id found there; both change together or not
  // at all.
  int32_t source = PositionOfId(lists.documentSources, record.documentSource);
  if (source >= 0) {
    settings->documentSource = static_cast<uint32_t>(source);
    settings->previewDocumentSource = lists.documentSources[source].id;
  }
  // Kinds without film carry -1, which becomes the largest unsigned number, normally matches no
  // item and so keeps the old film type.
  take(PositionOfId(lists.filmTypes, static_cast<uint32_t>(record.filmType)), &settings->filmType);
  take(PositionOfId(lists.autoExposures, record.autoExposure), &settings->autoExposure);
  int32_t imageType = PositionOfId(lists.imageTypes, record.imageType);
  take(imageType, &settings->imageType);
  // The type's last word is its default scan mode, 1 (fast) for the bi-level types.
  if (imageType >= 0) {
    uint32_t mode = lists.imageTypes[static_cast<size_t>(imageType)].biLevel;
    // With two scan modes, 0 and 1 both pass. With a count of 0 neither does, and the settings and
    // the record keep the mode they had.
    if (mode < lists.scanModeCount) {
      settings->fastScan = mode;
      kind->scanMode = mode;
    }
  }
  take(PositionOfId(lists.halftones, record.halftone), &settings->halftone);
  take(PositionOfId(lists.imageOptions, record.imageOption), &settings->imageOption);
  // Resolution and radio are copied as values, not looked up as positions.
  settings->resolution = record.resolution;
  settings->imageOptionStatus = record.imageOptionStatus != 0 ? 1 : 0;
  settings->imageOptionRadio = record.imageOptionRadio;
}
