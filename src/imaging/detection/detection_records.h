#pragma once

// The detection's own area list and the document kinds it scans areas as. The requests it
// exchanges with the scanner-access library are declared with that library's contract.

#include <windows.h>

#include <cstdint>

#include "records/scan_block.h"
#include "vkui/detection.h"
#include "vkui/layout.h"

/// The document source of a detection.
enum DetectionSource : int32_t {
  kDetectionSourceUnknown = -1,
  kDetectionSourceReflective = 0,
  kDetectionSourceFilm = 1,       // mounted slides
  kDetectionSourceFilmStrip = 2,  // strips of negatives
};

/// The document kinds that a detected area is scanned as: the rows of the detection's table.
enum DocumentKey : uint32_t {
  kKeyColorPhoto = 0,
  kKeyMonoPhoto = 1,
  kKeyMagazine = 2,
  kKeyText = 3,
  kKeyColorDocument = 4,
  kKeyMonoDocument = 5,
  kKeyNegative = 6,
  kKeyMonoNegative = 7,
  kKeySlide = 8,
};

#pragma pack(push, 2)
/// One detected area: its document type, the scanner's geometry and its size and margins.
struct DetectedArea {
  uint32_t key;     // DocumentTypeEntry key, 0 to 8
  uint32_t source;  // document source of the detection
  DetectionArea area;
  uint32_t rotation;  // degrees: the scanner's, then the orientation analysis'
  double width;       // inches: the preview's, or the area's with margins
  double height;
  double marginTop;  // inches
  double marginBottom;
  double marginLeft;
  double marginRight;
};
#pragma pack(pop)
static_assert(offsetof(DetectedArea, area) == 8 && offsetof(DetectedArea, rotation) == 50 &&
              offsetof(DetectedArea, width) == 54 && sizeof(DetectedArea) == 102);

/// What a kind of detected document is scanned as.
struct DocumentTypeEntry {
  uint32_t nameId;  // resource string
  uint32_t iconId;
  uint32_t key;
  uint32_t multiArea;  // the full-auto scan window counts the areas
  uint32_t imageType;
  uint32_t weightSet;     // the scanner's grey weights, and the fast-scan word of the scan
  int32_t imageOptionId;  // -1 none
  uint32_t resolution;    // dpi
  uint8_t flagA;          // matches no field of the scan block: kept, not sent
  uint8_t flagB;
};
