#pragma once

// The item ids of the scanner's option lists that the program tells apart, and the colour
// management modes of the configuration. Settings store these ids, not list positions.

#include <cstdint>

/// Document-type item ids: reflective originals and the three kinds of film.
enum DocumentTypeId : uint32_t {
  kDocumentReflective = 0,
  kDocumentFilm = 1,
  kDocumentSlides = 2,
  kDocumentFilmHolder = 3,  // read through the second transparency unit
};

/// Film is read through the transparency unit: tone, focus, profiles and limits differ.
constexpr bool IsFilm(uint32_t documentTypeId) {
  return documentTypeId >= kDocumentFilm && documentTypeId <= kDocumentFilmHolder;
}

/// Film-type item ids: the first item of the list is 0, the later ones take their position plus 2.
enum FilmTypeId : uint32_t {
  kFilmPositive = 0,
  kFilmColorNegative = 3,
  kFilmMonochromeNegative = 4,  // black-and-white negative: one grey channel
};

/// A negative film inverts the output range and takes the negative tone defaults.
constexpr bool IsNegativeFilm(uint32_t filmTypeId) {
  return filmTypeId == kFilmColorNegative || filmTypeId == kFilmMonochromeNegative;
}

/// Document-source item ids.
enum SourceId : uint32_t {
  kSourceIdFlatbed = 0,
  kSourceIdFeeder = 1,
  kSourceIdFeederFront = 2,
  kSourceIdFeederDuplex = 3,
  kSourceIdPhotoFeeder = 4,
  kSourceIdAutomatic = 5,
  kSourceIdFeederOffice = 6,
  kSourceIdFeederOfficeDuplex = 7,
};

/// The sources that pass the document through the feeder, whose tone and focus differ.
constexpr bool IsFeederSourceId(uint32_t sourceId) {
  return sourceId == kSourceIdFeeder || sourceId == kSourceIdFeederFront ||
         sourceId == kSourceIdFeederDuplex || sourceId == kSourceIdFeederOffice ||
         sourceId == kSourceIdFeederOfficeDuplex;
}

/// Image-type item ids, in the order of the scanner's list.
enum ImageTypeId : uint32_t {
  kImageTypeColor48 = 0,
  kImageTypeColor24 = 1,
  kImageTypeColorDocument = 2,  // colour restoration, unsharp mask and dust removal do not apply
  kImageTypeGray16 = 3,
  kImageTypeGray8 = 4,
  kImageTypeHalftone = 5,
  kImageTypeBlackWhite = 6,
  kImageTypeColorOther = 7,
};

/// Image-option ids that the black-and-white choices tell apart.
enum ImageOptionId : uint32_t {
  kOptionNone = 0,
  kOptionTet = 7,  // text enhancement
  kOptionAas = 8,  // automatic area segmentation
  // Automatic area segmentation chosen by the image-option switch ("Image Option Status" on with
  // "Image Option Radio" 1) in place of an item of the list.
  kOptionAasBySwitch = 10,
};

/// The configuration's "ICM": what adjusts the colours of a scan.
enum ColorManagementMode : uint32_t {
  kIcmGamma = 0,     // display gamma and automatic exposure
  kIcmProfiles = 1,  // the colour profiles
  kIcmNone = 2,      // neither
};
