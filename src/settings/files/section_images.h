#pragma once

// The fixed records through which the sections of a setting file pass between the named-settings
// store and the setting files. Every field is a section key, in key-table order.

#include <cstdint>

#include "records/setting_info.h"
#include "vkui/layout.h"

#pragma pack(push, 2)
/// "[ScanSettings]" (side 0) or "[ScanSettings_Dual]" (side 1).
struct ScanSectionImage {
  int16_t documentSource;
  int16_t sizePreset;  // -1: the size given by name and dimensions
  char sizeName[34];
  int16_t pageLayout;
  int32_t pageWidth;  // hundredths of the setting's unit
  int32_t pageHeight;
  int16_t imageType;
  int16_t imageOption;
  int16_t imageOptionSetting;
  int16_t textEnhancementLevel;
  int16_t dropoutIndex;  // -1 or -2: a user filter carried in the setting
  char dropoutFilterName[34];
  int16_t userDropoutCount;  // not stored
  int16_t colorEnhanceIndex;
  char colorEnhanceFilterName[34];
  int16_t userColorEnhanceCount;  // not stored
  int16_t marqueeCount;           // not stored
  int16_t resolution;
  int16_t brightness;
  int16_t contrast;
  int16_t threshold;
  int16_t moireRemoval;
  int16_t unsharpMask;
  int16_t speedPriority;
  int16_t skewCorrection;
  int16_t skewCorrectionType;
  int16_t blankPageSkip;
  int16_t blankPageSkipLevel;
  int16_t rotation;
  int16_t bookSpine;
  int16_t dualImage;
  int16_t edgeFill;
  int16_t edgeFillColor;
  int16_t stitching;
};

/// One user drop-out or colour-enhance section.
struct FilterSectionImage {
  int16_t sectionNumber;  // 0 to 4, -1 before reading
  int16_t rangeMin;
  int16_t rangeMax;
  int16_t sensitivity;
  int16_t intensity;
};

/// "[Marquee%d]" or "[Marquee_Dual%d]".
struct MarqueeSectionImage {
  int16_t activeFlag;
  int32_t offsetX;
  int32_t offsetY;
  int32_t areaWidth;
  int32_t areaHeight;
  int16_t moireRemoval;
  int16_t unsharpMask;
  int16_t brightness;
  int16_t contrast;
  int16_t threshold;
};

/// "[ConfigSettings]".
struct ConfigSectionImage {
  int16_t colorCorrectionMode;
  int16_t displayGamma;
  int16_t exposureLevel;
  int16_t bindingDirection;
  int16_t edgeFillTop;
  int16_t edgeFillBottom;
  int16_t edgeFillLeft;
  int16_t edgeFillRight;
  int16_t overScanMargin;
  int16_t doubleFeedDetection;
  int16_t doubleFeedDetectionLevel;
  int16_t vbi;
  int16_t showTexture;
  int16_t bindingHoleRemoval;
  int16_t useCompressTransfer;
  int16_t colorSlipReduction;
};

/// "[FileSaveSettings]" or "[FileSaveSettings_Dual]".
struct FileSaveSectionImage {
  int16_t folderPreset;
  char folderPath[260];
  char namePrefix[66];
  int16_t useDate;
  int16_t useTime;
  int16_t useCounter;
  int16_t counterDigits;
  int32_t counterStart;
  int16_t counterProgress;
  int16_t format;
  int16_t overwriteFile;
  int16_t openSaveSetting;
  int16_t openFolder;
  int16_t askAddPage;
};

struct JpegSectionImage {
  int16_t quality;
  int16_t encoding;
  int16_t embedIccProfile;
};

struct TiffSectionImage {
  int16_t byteOrder;
  int16_t colorGrayCompression;
  int16_t monoCompression;
  int16_t embedIccProfile;
  int16_t quality;
};

struct MultiTiffSectionImage {
  int16_t byteOrder;
  int16_t colorGrayCompression;
  int16_t monoCompression;
  int16_t quality;
};

struct PrintMatchJpegSectionImage {
  int16_t quality;
};

/// "[PDF]". The scrambled password fields hold the scrambled form; the plain ones are only read.
struct PdfSectionImage {
  int16_t pageSize;
  int16_t pageLayout;
  int16_t marginTop;
  int16_t marginLeft;
  int16_t pagesPerFile;
  int16_t compression;
  int16_t pdfA;
  int16_t ocrEngine;
  int16_t searchableText;
  int16_t recognitionLanguage;
  int16_t automaticRotation;
  int16_t openPasswordOn;
  char openPasswordScrambled[33];
  char openPasswordPlain[33];
  int16_t privilegesPasswordOn;
  char privilegesPasswordScrambled[33];
  char privilegesPasswordPlain[33];
  int16_t denyEdit;
  int16_t denyPrint;
};

/// Defaults of a model for new scan and configuration sections.
struct ModelDefaults {
  uint16_t sizePreset;
  uint16_t documentSource;
  uint16_t sourceSizeFlag;
  uint16_t compressedTransfer;
};

/// The model's default setting, read whole.
struct DefaultSettingBlock {
  SettingInfo info;
  ScanSectionImage scan;
  ScanSectionImage scanDual;
  FilterSectionImage dropouts[5];
  FilterSectionImage dropoutsDual[5];
  FilterSectionImage colorEnhances[5];
  FilterSectionImage colorEnhancesDual[5];
  MarqueeSectionImage marquees[50];
  MarqueeSectionImage marqueesDual[50];
  ConfigSectionImage config;
};
#pragma pack(pop)

static_assert(sizeof(ScanSectionImage) == 168);
static_assert(sizeof(MarqueeSectionImage) == 28);
static_assert(sizeof(ConfigSectionImage) == 32);
static_assert(sizeof(DefaultSettingBlock) == 3438);
static_assert(offsetof(DefaultSettingBlock, scan) == 70 &&
              offsetof(DefaultSettingBlock, marquees) == 606 &&
              offsetof(DefaultSettingBlock, config) == 3406);
