#pragma once

// Home mode's document kinds: the default record of each kind and the rules that turn a kind's
// record into the mode's scan settings. Values only; no window is needed.

#include <cstdint>
#include <span>
#include <vector>

#include "records/mode_settings.h"
#include "records/option_ids.h"
#include "records/option_item.h"

/// Kind ids, in the order of the kind combo box.
enum HomeKind : uint32_t {
  kKindPhoto = 0,
  kKindPositiveFilm = 1,
  kKindColorNegative = 2,
  kKindBwNegative = 3,
  kKindIllustration = 4,
  kKindMagazine = 5,
  kKindNewspaper = 6,
  kKindText = 7,
  kKindCount = 8,
};

/// Image-type ids: 0 to 2 colour, 3 and 4 grey, 5 and 6 black and white.
enum HomeImageGroup : uint32_t { kGroupColor, kGroupGrey, kGroupBlackWhite };

/// Destinations: the resolution they fix and whether the user may type one.
enum HomeDestination : uint32_t { kDestScreen = 0, kDestPrinter = 1, kDestOther = 2 };

/// The built-in record of a kind (film sizes still as 4 x 6 inches).
const HomePhotoSettings& DefaultKindRecord(uint32_t kind);

inline bool IsFilmKind(uint32_t kind) {
  return kind >= kKindPositiveFilm && kind <= kKindBwNegative;
}
inline bool IsNegativeKind(uint32_t kind) {
  return kind == kKindColorNegative || kind == kKindBwNegative;
}
inline bool IsDocumentKind(uint32_t kind) { return kind >= kKindMagazine && kind <= kKindText; }

HomeImageGroup GroupOfImageType(uint32_t imageType);
/// The image type a radio of the group chooses, given the kind's default type.
uint32_t ImageTypeForGroup(HomeImageGroup group, uint32_t defaultType);
/// The resolution a destination sets.
uint32_t DestinationResolution(HomeDestination destination);

/// What a scanner offers that decides the kinds and their film document type.
struct KindScanner {
  bool filmSupported = false;
  bool capability97 = false;      // the scanner's slot 97 answered 1
  uint32_t previewDocSource = 0;  // the stored "Preview DocSource"
  bool photoThumbnails = true;    // the photo kind may use the thumbnail view
};

/// The kind records in combo order, from the defaults before the stored values are laid over.
std::vector<HomePhotoSettings> MakeKindRecords(const KindScanner& scanner);

/// Stored kind values that cannot be used are made sound: an image-option radio outside 0..1
/// means no image option, and the negative films never keep a black-and-white type.
void NormaliseKindRecord(HomePhotoSettings* record);

/// The position of the first item with the id, or none.
int32_t PositionOfId(std::span<const OptionItem> list, uint32_t id);
int32_t PositionOfId(std::span<const ImageTypeItem> list, uint32_t id);

/// The lists that a kind's identifiers are looked up in.
struct KindLists {
  std::span<const OptionItem> documentTypes;
  std::span<const OptionItem> documentSources;
  std::span<const OptionItem> filmTypes;
  std::span<const OptionItem> autoExposures;
  std::span<const ImageTypeItem> imageTypes;
  std::span<const OptionItem> halftones;
  std::span<const OptionItem> imageOptions;
  /// The scanner's scan modes (normal, fast): 2 when it offers fast scanning, else none.
  uint32_t scanModeCount = 0;
};

/// Copies a kind's record into the mode's settings: each id becomes the position of its item; an
/// id with no item leaves the old position. The image type's default scan mode becomes the fast
/// scan and the record's scan mode when the scanner has that mode.
void ApplyKindToSettings(HomePhotoSettings* record, const KindLists& lists,
                         ModeScanSettings* settings);
