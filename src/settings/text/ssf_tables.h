#pragma once

// The vocabulary of a setting file: its sections, the keys of each section and the type of every
// value. Nothing here depends on the platform.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// How a value is written and read.
enum SsfValueType : int32_t {
  kSsfShort = 0,   // signed 16-bit decimal
  kSsfHex = 1,     // 16-bit hexadecimal with "0x"
  kSsfLong = 2,    // signed 32-bit decimal
  kSsfString = 3,  // text between double quotes
};

/// One key of a section's key table.
struct SsfKey {
  int32_t id;
  const char* name;
  SsfValueType type;
};

/// Section ids. The numbered families add the section number to their first id.
enum SsfSectionId : int32_t {
  kSsfHeader = 0,
  kSsfScan = 1,
  kSsfScanDual = 2,
  kSsfConfig = 3,
  kSsfFileSave = 4,
  kSsfFileSaveDual = 5,
  kSsfBmp = 6,
  kSsfPict = 7,
  kSsfJpeg = 8,
  kSsfPdf = 9,
  kSsfTiff = 10,
  kSsfMultiTiff = 11,
  kSsfPrintMatchJpeg = 12,
  kSsfPrintMatchTiff = 13,
  kSsfUserDropout = 50,           // 50 to 54
  kSsfUserDropoutDual = 55,       // 55 to 59
  kSsfUserColorEnhance = 60,      // 60 to 64
  kSsfUserColorEnhanceDual = 65,  // 65 to 69
  kSsfMarquee = 100,              // 100 to 149
  kSsfMarqueeDual = 150,          // 150 to 199
  kSsfNoSection = -1,
};

inline constexpr int kSsfFilterSections = 5;
inline constexpr int kSsfMarqueeSections = 50;
/// The sections that hold items: 0-5, 8-12, 50-69 and 100-199.
inline constexpr int kSsfListCount = 131;
/// The longest line, in characters, that a reader accepts.
inline constexpr size_t kSsfMaxLine = 519;

/// Key ids, in the order of the key table.
enum SsfKeyId : int32_t {
  kKeyType = 0,
  kKeyVersion = 1,
  kKeyProductId = 2,
  kKeyLanguageId = 3,
  kKeyName = 4,
  kKeyUnit = 5,
  kKeyDocumentSource = 7,
  kKeySizePresetIndex = 8,
  kKeySizeName = 9,
  kKeyPageLayout = 10,
  kKeySizePageWidth = 11,
  kKeySizePageHeight = 12,
  kKeyImageType = 13,
  kKeyImageOption = 14,
  kKeyImageOptionSetting = 15,
  kKeyTextEnhancementLevel = 16,
  kKeyDropoutIndex = 17,
  kKeyDropoutColorFilterName = 18,
  kKeyColorEnhanceIndex = 19,
  kKeyColorEnhanceColorFilterName = 20,
  kKeyResolution = 21,
  kKeyBrightness = 22,
  kKeyContrast = 23,
  kKeyThreshold = 24,
  kKeyMoireRemoval = 25,
  kKeyUnsharpMask = 26,
  kKeySpeedPriority = 27,
  kKeySkewCorrection = 28,
  kKeySkewCorrectionType = 29,
  kKeyBlankPageSkip = 30,
  kKeyBlankPageSkipLevel = 31,
  kKeyRotation = 32,
  kKeyBookSpine = 33,
  kKeyDualImage = 34,
  kKeyEdgeFill = 35,
  kKeyEdgeFillColor = 36,
  kKeyStitching = 37,
  kKeyDropRangeMin = 39,
  kKeyDropRangeMax = 40,
  kKeyDropSensitivity = 41,
  kKeyDropIntensity = 42,
  kKeyEnhRangeMin = 44,
  kKeyEnhRangeMax = 45,
  kKeyEnhSensitivity = 46,
  kKeyEnhIntensity = 47,
  kKeyMqActiveFlag = 49,
  kKeyMqOffsetWidth = 50,
  kKeyMqOffsetHeight = 51,
  kKeyMqAreaWidth = 52,
  kKeyMqAreaHeight = 53,
  kKeyMqMoireRemoval = 54,
  kKeyMqUnsharpMask = 55,
  kKeyMqBrightness = 56,
  kKeyMqContrast = 57,
  kKeyMqThreshold = 58,
  kKeyColorCorrectionMode = 60,
  kKeyDisplayGamma = 61,
  kKeyExposureLevel = 62,
  kKeyBindingDirection = 63,
  kKeyEdgeFillTop = 64,
  kKeyEdgeFillBottom = 65,
  kKeyEdgeFillLeft = 66,
  kKeyEdgeFillRight = 67,
  kKeyOverScanMargin = 68,
  kKeyDoubleFeedDetection = 69,
  kKeyDoubleFeedDetectionLevel = 70,
  kKeyVbi = 71,
  kKeyShowTexture = 72,
  kKeyBindingHoleRemoval = 73,
  kKeyUseCompressTransfer = 74,
  kKeyColorSlipReduction = 75,
  kKeyFolderPresetIndex = 77,
  kKeyFolderAbsolutePath = 78,
  kKeyNamePrefix = 79,
  kKeyNameUseDate = 80,
  kKeyNameUseTime = 81,
  kKeyNameUseCounter = 82,
  kKeyNameCounterDigits = 83,
  kKeyNameCounterStart = 84,
  kKeyNameCounterProgress = 85,
  kKeyFormatType = 86,
  kKeyOptionOverwriteFile = 87,
  kKeyOptionOpenSaveSetting = 88,
  kKeyOptionOpenFolder = 89,
  kKeyOptionAskAddPage = 90,
  kKeyJpegQuality = 92,
  kKeyJpegEncoding = 93,
  kKeyJpegEmbedIccProfile = 94,
  kKeyPdfPageSize = 96,
  kKeyPdfPageLayout = 97,
  kKeyPdfMarginTop = 98,
  kKeyPdfMarginLeft = 99,
  kKeyPdfDevidePageCount = 100,
  kKeyPdfCompression = 101,
  kKeyPdfA = 102,
  kKeyPdfOcrEngine = 103,
  kKeyPdfEmbedSearchableText = 104,
  kKeyPdfRecognitionLanguage = 105,
  kKeyPdfAutomaticRotation = 106,
  kKeyPdfEnableOpenPassword = 107,
  kKeyPdfEncryptPasswordOpen = 108,
  kKeyPdfPlainPasswordOpen = 109,
  kKeyPdfEnablePrivilegesPassword = 110,
  kKeyPdfEncyptPasswordPrivileges = 111,
  kKeyPdfPlainPasswordPrivileges = 112,
  kKeyPdfDenyEdit = 113,
  kKeyPdfDenyPrint = 114,
  kKeyTiffByteOrder = 116,
  kKeyTiffColorGrayCompression = 117,
  kKeyTiffMonoCompression = 118,
  kKeyTiffEmbedIccProfile = 119,
  kKeyTiffQuality = 120,
  kKeyMultiTiffByteOrder = 122,
  kKeyMultiTiffColorGrayCompression = 123,
  kKeyMultiTiffMonoCompression = 124,
  kKeyMultiTiffQuality = 125,
  kKeyPrintMatchJpegQuality = 127,
};

/// The key table of a section; empty for sections without keys and for unknown ids.
std::span<const SsfKey> SsfKeysOfSection(int32_t section);

/// The key of that id, or null.
const SsfKey* SsfFindKey(int32_t key);

/// The section a key goes to: side 0 main, 1 the second output; index picks the numbered section.
int32_t SectionOfKey(int32_t key, int32_t side, int32_t index);

/// The section's name with its brackets, or an empty text for an id outside the table.
std::string SsfSectionName(int32_t section);

/// The id of a section line, compared exactly; kSsfNoSection when it names none.
int32_t ParseSectionName(std::string_view line);

/// The position of a section's item list in a setting, or -1 for a section without list.
int32_t SsfListIndex(int32_t section);

/// The section id of list position i (0 to kSsfListCount - 1).
int32_t SsfSectionOfList(int32_t listIndex);

/// The section that holds a format's options: 1 BMP ... 8 TIFF, any other value JPEG.
int32_t SsfFormatSection(int32_t format);
