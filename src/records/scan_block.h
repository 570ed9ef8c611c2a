#pragma once

// The parameters of one scanner pass. The records inside them that the scanner-access library
// receives by address are declared with that library's contract. Packed to two bytes.

#include <windows.h>

#include <cstdint>

#include "records/marquee_record.h"
#include "vkui/detection.h"
#include "vkui/layout.h"
#include "vkui/scan_parameters.h"

#pragma pack(push, 2)
/// The parameters of one pre-scan or one final scan of one marquee. Ids are the identifier words of
/// option items, not list positions; lengths are inches unless stated.
struct ScanBlock {
  uint8_t passMarker;  // 1 before every pass, 0 from detection; sent as HighSpeedScanning
  uint32_t documentTypeId;
  uint32_t documentSourceId;
  uint32_t filmTypeId;
  uint32_t imageTypeId;
  uint32_t imageTypeCode;  // samples in the high 16 bits, bits per pixel in the low
  char halftoneName[34];
  char imageOptionName[34];
  uint32_t imageOptionId;
  uint32_t capability46Choice;  // fast scan when not 0
  uint32_t resolution;          // dpi
  uint8_t capability54Value;    // feeder orientation of a professional final scan
  uint8_t autoDocumentSize;     // 1: the scanner finds the page size
  uint32_t capability73Value;   // alignment: 2 centre, 3 right, 0 none
  double scale;                 // percent
  uint8_t unsharpMask;
  uint32_t unsharpMaskLevel;
  uint8_t descreening;
  uint32_t descreeningLevel;
  uint8_t dustRemoval;
  uint32_t dustRemovalLevel;
  uint8_t backlightCorrection;
  uint32_t backlightCorrectionLevel;
  uint8_t grainReduction;
  uint32_t grainReductionLevel;
  uint8_t digitalIce;
  uint32_t digitalIceLevel;
  LutSet toneTables;
  uint32_t threshold;
  uint8_t capability13Flag;  // 1 when the frame's mirror marker is set: scan mirrored
  uint32_t rotationDegrees;  // 0, 90, 180, 270
  uint8_t capability84Flag;  // 1 when the area below is skewed
  DetectionArea capability85Value;
  int32_t focus;                     // tenths; negative values are not sent
  AreaImageRecord capability87Data;  // image type 2 only
  double area[4];                    // left, top, right, bottom
  double colorMatrix[9];
  double secondArea[4];    // the output rectangle in pixels, sent with unit code 5
  uint8_t secondAreaFlag;  // 1 when secondArea applies
  double centeringOffset[2];
  uint32_t textEnhance;  // ADE
  uint32_t textEnhanceLevel;
  int32_t brightness;  // tenths
  int32_t contrast;
  uint32_t capability129Value;  // always 0
  uint16_t aas;
  uint8_t documentSkew;
  uint16_t capability163Value;  // the skew correction kind; 0 is sent as 1
  uint32_t dropOutId;           // 0xFFFF for a user filter
  uint32_t colorEnhanceId;
  ColorFilterEntryList userFilter;  // points at userFilterEntries
  ColorFilterEntry userFilterEntries[5];
  ColorFilterEntry secondUserFilterEntries[5];
  uint8_t blankPageSkip;
  uint32_t blankPageSkipLevel;
  uint8_t edgeFill;
  EdgeFillMargins edgeMargins;
  uint8_t doubleFeedDetection;
  uint32_t doubleFeedDetectionLevel;
  uint8_t sizeOption;
  uint8_t punchHoleRemoval;
  double overScanMargin;
  uint8_t useCompressionTransfer;
  uint16_t compressionQuality;
  uint16_t compressionKind;  // 0 none, 6 JPEG
  uint8_t autoRotation;      // sent as AutoRotation
  uint8_t secondImage;
  SecondImageRecord secondImageBlock;
  uint32_t secondImageOptionId;
  uint16_t capability167Value;  // the feeder flag, sent with the document type
  uint32_t rotationFlag;        // automatic orientation: adds 0x10 to the rotation sent
  uint32_t userFilterKind;      // the identifier word of the user filter record
  uint32_t secondUserFilterKind;
};
#pragma pack(pop)
