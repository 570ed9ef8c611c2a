#pragma once

// The records that the document detection exchanges with the scanner-access library (the preview
// rectangle, detection, area conversion, area image and marquee fitting requests), and the
// detection's own area list. Packed as the library reads them; the 64-bit build widens the pixel
// pointers and the result handle, so only the 32-bit layout is pinned.

#include <windows.h>

#include <cstdint>

#include "records/scan_block.h"
#include "vkui/layout.h"

#pragma pack(push, 1)
/// The preview image as the detection requests hand it over; rows top-down in memory.
struct PreviewImageRef {
  uint8_t* pixels;
  uint16_t flag;  // 1 in detection requests, 0 in the area-image request
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint32_t resolution;  // dpi
};

/// The detection state kept between runs ("DTR Preview Info"); also the head of the scanner's
/// 24-byte preview rectangle record.
struct DtrPreviewInfo {
  uint32_t modelId;
  uint16_t connectedUnitType;
  uint16_t scannedUnitType;
  uint16_t documentSource;  // 0xFFFF unknown, 0, 1, 2
  uint16_t holderType;
  uint16_t lightPath;  // 0 reflective, 1 film
  uint16_t autoLayout;
};

/// The scanner's preview rectangle record: the detection state and what follows it.
struct PreviewRectRecord {
  DtrPreviewInfo info;
  uint8_t rest[8];
};

/// Asks whether the preview shows film.
struct SourceRequest {
  PreviewImageRef preview;
  uint32_t modelId;
  uint16_t connectedUnitType;
  uint8_t foundFilm;  // reply
};

/// Asks for the documents or frames of the preview.
struct DetectionRecord {
  PreviewImageRef preview;
  uint32_t modelId;
  uint16_t connectedUnitType;
  uint16_t scannedUnitType;
  uint16_t documentSource;
  uint16_t holderType;  // in and out
  uint16_t lightPath;
  uint16_t option;  // 1 to 5, else 0
  uint16_t six;     // always 6
  uint8_t zero40[4];
  uint16_t classOrFilmKind;  // light path 0: placement class; light path 1: film kind
  HGLOBAL result;            // reply: a count, then the entries below
  uint16_t status;           // reply: 2 nothing detected
  uint8_t zero52[2];
};

/// One entry of the detection's result block.
struct DetectionEntry {
  DetectionArea area;
  uint16_t areaClass;  // 0, 1 or other: chooses the document type
  uint32_t rotation;   // degrees
  uint8_t reserved[6];
};

/// A 16.16 fixed-point length in millimetres.
struct FixedLength {
  int16_t integer;
  uint16_t fraction;
};

/// Converts one detected area: its lengths on the glass and its returned geometry.
struct AreaConversionBlock {
  uint32_t modelId;
  uint16_t scannedUnitType;
  uint16_t holderType;
  uint16_t lightPath;
  uint16_t classOrFilmKind;
  uint32_t previewWidth;
  uint32_t previewHeight;
  uint32_t previewResolution;
  uint16_t marginSelector;  // 0 none, 1 small, 2 large margins
  uint8_t reserved26[16];
  FixedLength lengths[4];  // reply: left, top, right, bottom in millimetres
  DetectionArea area;      // sent, and returned possibly changed; its image size is the reply size
  uint8_t reserved100[8];
};

/// Asks how large the image of an area is.
struct AreaSizeRequest {
  DetectionArea area;
  uint32_t rowBytes;
  uint32_t byteSize;  // reply
};

/// Asks for the image of an area: 24-bit rows, top-down, blue-green-red.
struct AreaImageRequest {
  DetectionArea area;
  PreviewImageRef preview;  // flag 0
  uint32_t rowBytes;
  uint32_t byteSize;
  uint8_t* pixels;  // where the scanner writes
  uint8_t reply76[2];
  uint32_t width;  // reply
  uint32_t height;
  uint8_t reply86[8];
};

/// Asks the scanner to fit a drawn rectangle to the document under it.
struct MarqueeRequest {
  PreviewImageRef preview;
  uint32_t zero22;
  uint8_t fitsPreview;  // 1 when the area's pixel size lies within the preview
  uint8_t autoLayout;
  uint32_t areaWidth;  // pixels
  uint32_t areaHeight;
  uint32_t areaX;
  uint32_t areaY;
  uint32_t rect[4];  // left, top, right, bottom, rows counted from the bottom
  uint32_t modelId;
  uint16_t connectedUnitType;
  uint32_t fitted[4];  // reply, rows counted from the bottom
  uint32_t status;     // reply: 0 taken, 1 refused, 2 too small
  uint8_t zero86[4];
};
#pragma pack(pop)
VK_LAYOUT_32(sizeof(PreviewImageRef) == 22 && offsetof(PreviewImageRef, resolution) == 18);
static_assert(sizeof(DtrPreviewInfo) == 16 && sizeof(PreviewRectRecord) == 24);
VK_LAYOUT_32(sizeof(SourceRequest) == 29 && offsetof(SourceRequest, foundFilm) == 28);
VK_LAYOUT_32(sizeof(DetectionRecord) == 54 && offsetof(DetectionRecord, holderType) == 32 &&
             offsetof(DetectionRecord, classOrFilmKind) == 44 &&
             offsetof(DetectionRecord, result) == 46 && offsetof(DetectionRecord, status) == 50);
static_assert(sizeof(DetectionEntry) == 54 && offsetof(DetectionEntry, rotation) == 44);
static_assert(sizeof(AreaConversionBlock) == 108 && offsetof(AreaConversionBlock, lengths) == 42 &&
              offsetof(AreaConversionBlock, area) == 58 &&
              offsetof(AreaConversionBlock, area) + offsetof(DetectionArea, imageWidth) == 76);
static_assert(sizeof(AreaSizeRequest) == 50);
VK_LAYOUT_32(sizeof(AreaImageRequest) == 94 && offsetof(AreaImageRequest, pixels) == 72 &&
             offsetof(AreaImageRequest, width) == 78 && offsetof(AreaImageRequest, height) == 82);
VK_LAYOUT_32(sizeof(MarqueeRequest) == 90 && offsetof(MarqueeRequest, rect) == 44 &&
             offsetof(MarqueeRequest, modelId) == 60 && offsetof(MarqueeRequest, fitted) == 66 &&
             offsetof(MarqueeRequest, status) == 82);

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
