#include "settings/text/ssf_tables.h"

#include <array>

#include "records/codes.h"

namespace {

constexpr SsfKey kHeaderKeys[] = {
    {kKeyType, "Type", kSsfString},           {kKeyVersion, "Version", kSsfShort},
    {kKeyProductId, "ProductID", kSsfString}, {kKeyLanguageId, "LanguageID", kSsfHex},
    {kKeyName, "Name", kSsfString},           {kKeyUnit, "Unit", kSsfShort},
};

constexpr SsfKey kScanKeys[] = {
    {kKeyDocumentSource, "DocumentSource", kSsfShort},
    {kKeySizePresetIndex, "SizePresetIndex", kSsfShort},
    {kKeySizeName, "SizeName", kSsfString},
    {kKeyPageLayout, "PageLayout", kSsfShort},
    {kKeySizePageWidth, "SizePageWidth", kSsfLong},
    {kKeySizePageHeight, "SizePageHeight", kSsfLong},
    {kKeyImageType, "ImageType", kSsfShort},
    {kKeyImageOption, "ImageOption", kSsfShort},
    {kKeyImageOptionSetting, "ImageOptionSetting", kSsfShort},
    {kKeyTextEnhancementLevel, "TextEnhancementLevel", kSsfShort},
    {kKeyDropoutIndex, "DropoutIndex", kSsfShort},
    {kKeyDropoutColorFilterName, "DropoutColorFilterName", kSsfString},
    {kKeyColorEnhanceIndex, "ColorEnhanceIndex", kSsfShort},
    {kKeyColorEnhanceColorFilterName, "ColorEnhanceColorFilterName", kSsfString},
    {kKeyResolution, "Resolution", kSsfShort},
    {kKeyBrightness, "Brightness", kSsfShort},
    {kKeyContrast, "Contrast", kSsfShort},
    {kKeyThreshold, "Threshold", kSsfShort},
    {kKeyMoireRemoval, "MoireRemoval", kSsfShort},
    {kKeyUnsharpMask, "UnsharpMask", kSsfShort},
    {kKeySpeedPriority, "SpeedPriority", kSsfShort},
    {kKeySkewCorrection, "SkewCorrection", kSsfShort},
    {kKeySkewCorrectionType, "SkewCorrectionType", kSsfShort},
    {kKeyBlankPageSkip, "BlankPageSkip", kSsfShort},
    {kKeyBlankPageSkipLevel, "BlankPageSkipLevel", kSsfShort},
    {kKeyRotation, "Rotation", kSsfShort},
    {kKeyBookSpine, "BookSpine", kSsfShort},
    {kKeyDualImage, "DualImage", kSsfShort},
    {kKeyEdgeFill, "EdgeFill", kSsfShort},
    {kKeyEdgeFillColor, "EdgeFillColor", kSsfShort},
    {kKeyStitching, "Stitching", kSsfShort},
};

constexpr SsfKey kDropoutKeys[] = {
    {kKeyDropRangeMin, "RangeMin", kSsfShort},
    {kKeyDropRangeMax, "RangeMax", kSsfShort},
    {kKeyDropSensitivity, "Sensitivity", kSsfShort},
    {kKeyDropIntensity, "Intensity", kSsfShort},
};

constexpr SsfKey kColorEnhanceKeys[] = {
    {kKeyEnhRangeMin, "RangeMin", kSsfShort},
    {kKeyEnhRangeMax, "RangeMax", kSsfShort},
    {kKeyEnhSensitivity, "Sensitivity", kSsfShort},
    {kKeyEnhIntensity, "Intensity", kSsfShort},
};

constexpr SsfKey kMarqueeKeys[] = {
    {kKeyMqActiveFlag, "ActiveFlag", kSsfShort},
    {kKeyMqOffsetWidth, "SizeScanOffsetWidth", kSsfLong},
    {kKeyMqOffsetHeight, "SizeScanOffsetHeight", kSsfLong},
    {kKeyMqAreaWidth, "SizeScanAreaWidth", kSsfLong},
    {kKeyMqAreaHeight, "SizeScanAreaHeight", kSsfLong},
    {kKeyMqMoireRemoval, "MoireRemoval", kSsfShort},
    {kKeyMqUnsharpMask, "UnsharpMask", kSsfShort},
    {kKeyMqBrightness, "Brightness", kSsfShort},
    {kKeyMqContrast, "Contrast", kSsfShort},
    {kKeyMqThreshold, "Threshold", kSsfShort},
};

constexpr SsfKey kConfigKeys[] = {
    {kKeyColorCorrectionMode, "ColorCorrectionMode", kSsfShort},
    {kKeyDisplayGamma, "DisplayGamma", kSsfShort},
    {kKeyExposureLevel, "ExposureLevel", kSsfShort},
    {kKeyBindingDirection, "BindingDirection", kSsfShort},
    {kKeyEdgeFillTop, "EdgeFillTop", kSsfShort},
    {kKeyEdgeFillBottom, "EdgeFillBottom", kSsfShort},
    {kKeyEdgeFillLeft, "EdgeFillLeft", kSsfShort},
    {kKeyEdgeFillRight, "EdgeFillRight", kSsfShort},
    {kKeyOverScanMargin, "OverScanMargin", kSsfShort},
    {kKeyDoubleFeedDetection, "DoubleFeedDetection", kSsfShort},
    {kKeyDoubleFeedDetectionLevel, "DoubleFeedDetectionLevel", kSsfShort},
    {kKeyVbi, "VBI", kSsfShort},
    {kKeyShowTexture, "ShowTexture", kSsfShort},
    {kKeyBindingHoleRemoval, "BindingHoleRemoval", kSsfShort},
    {kKeyUseCompressTransfer, "UseCompressTransfer", kSsfShort},
    {kKeyColorSlipReduction, "ColorSlipReduction", kSsfShort},
};

constexpr SsfKey kFileSaveKeys[] = {
    {kKeyFolderPresetIndex, "FolderPresetIndex", kSsfShort},
    {kKeyFolderAbsolutePath, "FolderAbsolutePath", kSsfString},
    {kKeyNamePrefix, "NamePrefix", kSsfString},
    {kKeyNameUseDate, "NameUseDate", kSsfShort},
    {kKeyNameUseTime, "NameUseTime", kSsfShort},
    {kKeyNameUseCounter, "NameUseCounter", kSsfShort},
    {kKeyNameCounterDigits, "NameCounterDigits", kSsfShort},
    {kKeyNameCounterStart, "NameCounterStart", kSsfLong},
    {kKeyNameCounterProgress, "NameCounterProgress", kSsfShort},
    {kKeyFormatType, "FormatType", kSsfShort},
    {kKeyOptionOverwriteFile, "OptionOverwriteFile", kSsfShort},
    {kKeyOptionOpenSaveSetting, "OptionOpenSaveSetting", kSsfShort},
    {kKeyOptionOpenFolder, "OptionOpenFolder", kSsfShort},
    {kKeyOptionAskAddPage, "OptionAskAddPage", kSsfShort},
};

constexpr SsfKey kJpegKeys[] = {
    {kKeyJpegQuality, "Quality", kSsfShort},
    {kKeyJpegEncoding, "Encoding", kSsfShort},
    {kKeyJpegEmbedIccProfile, "EmbedICCProfile", kSsfShort},
};

constexpr SsfKey kPdfKeys[] = {
    {kKeyPdfPageSize, "PageSize", kSsfShort},
    {kKeyPdfPageLayout, "PageLayout", kSsfShort},
    {kKeyPdfMarginTop, "MarginTop", kSsfShort},
    {kKeyPdfMarginLeft, "MarginLeft", kSsfShort},
    {kKeyPdfDevidePageCount, "DevidePageCount", kSsfShort},
    {kKeyPdfCompression, "Compression", kSsfShort},
    {kKeyPdfA, "PDFA", kSsfShort},
    {kKeyPdfOcrEngine, "OCREngine", kSsfShort},
    {kKeyPdfEmbedSearchableText, "EmbedSearchableText", kSsfShort},
    {kKeyPdfRecognitionLanguage, "RecognitionLanguage", kSsfHex},
    {kKeyPdfAutomaticRotation, "AutomaticRotation", kSsfShort},
    {kKeyPdfEnableOpenPassword, "EnableOpenPassword", kSsfShort},
    {kKeyPdfEncryptPasswordOpen, "EncryptPasswordOpen", kSsfString},
    {kKeyPdfPlainPasswordOpen, "PlainPasswordOpen", kSsfString},
    {kKeyPdfEnablePrivilegesPassword, "EnablePrivilegesPassword", kSsfShort},
    {kKeyPdfEncyptPasswordPrivileges, "EncyptPasswordPrivileges", kSsfString},
    {kKeyPdfPlainPasswordPrivileges, "PlainPasswordPrivileges", kSsfString},
    {kKeyPdfDenyEdit, "DenyEdit", kSsfShort},
    {kKeyPdfDenyPrint, "DenyPrint", kSsfShort},
};

constexpr SsfKey kTiffKeys[] = {
    {kKeyTiffByteOrder, "ByteOrder", kSsfShort},
    {kKeyTiffColorGrayCompression, "ColorGrayCompression", kSsfShort},
    {kKeyTiffMonoCompression, "MonoCompression", kSsfShort},
    {kKeyTiffEmbedIccProfile, "EmbedICCProfile", kSsfShort},
    {kKeyTiffQuality, "Quality", kSsfShort},
};

constexpr SsfKey kMultiTiffKeys[] = {
    {kKeyMultiTiffByteOrder, "ByteOrder", kSsfShort},
    {kKeyMultiTiffColorGrayCompression, "ColorGrayCompression", kSsfShort},
    {kKeyMultiTiffMonoCompression, "MonoCompression", kSsfShort},
    {kKeyMultiTiffQuality, "Quality", kSsfShort},
};

constexpr SsfKey kPrintMatchJpegKeys[] = {
    {kKeyPrintMatchJpegQuality, "Quality", kSsfShort},
};

struct NamedSection {
  int32_t id;
  const char* name;
};

constexpr NamedSection kNamedSections[] = {
    {kSsfHeader, "[Header]"},
    {kSsfScan, "[ScanSettings]"},
    {kSsfScanDual, "[ScanSettings_Dual]"},
    {kSsfConfig, "[ConfigSettings]"},
    {kSsfFileSave, "[FileSaveSettings]"},
    {kSsfFileSaveDual, "[FileSaveSettings_Dual]"},
    {kSsfBmp, "[BMP]"},
    {kSsfPict, "[PICT]"},
    {kSsfJpeg, "[JPEG]"},
    {kSsfPdf, "[PDF]"},
    {kSsfTiff, "[TIFF]"},
    {kSsfMultiTiff, "[MultiTIFF]"},
    {kSsfPrintMatchJpeg, "[CHLJPEG]"},
    {kSsfPrintMatchTiff, "[CHLTIFF]"},
};

struct Family {
  int32_t first;
  int32_t count;
  const char* word;
};

constexpr Family kFamilies[] = {
    {kSsfUserDropout, kSsfFilterSections, "[UserDropout"},
    {kSsfUserDropoutDual, kSsfFilterSections, "[UserDropout_Dual"},
    {kSsfUserColorEnhance, kSsfFilterSections, "[UserColorEnhance"},
    {kSsfUserColorEnhanceDual, kSsfFilterSections, "[UserColorEnhance_Dual"},
    {kSsfMarquee, kSsfMarqueeSections, "[Marquee"},
    {kSsfMarqueeDual, kSsfMarqueeSections, "[Marquee_Dual"},
};

template <size_t N>
std::span<const SsfKey> Keys(const SsfKey (&keys)[N]) {
  return std::span<const SsfKey>(keys, N);
}

}  // namespace

std::span<const SsfKey> SsfKeysOfSection(int32_t section) {
  switch (section) {
    case kSsfHeader:
      return Keys(kHeaderKeys);
    case kSsfScan:
    case kSsfScanDual:
      return Keys(kScanKeys);
    case kSsfConfig:
      return Keys(kConfigKeys);
    case kSsfFileSave:
    case kSsfFileSaveDual:
      return Keys(kFileSaveKeys);
    case kSsfJpeg:
      return Keys(kJpegKeys);
    case kSsfPdf:
      return Keys(kPdfKeys);
    case kSsfTiff:
      return Keys(kTiffKeys);
    case kSsfMultiTiff:
      return Keys(kMultiTiffKeys);
    case kSsfPrintMatchJpeg:
      return Keys(kPrintMatchJpegKeys);
    default:
      break;
  }
  if (section >= kSsfUserDropout && section < kSsfUserColorEnhance) return Keys(kDropoutKeys);
  if (section >= kSsfUserColorEnhance && section < kSsfUserColorEnhanceDual + kSsfFilterSections)
    return Keys(kColorEnhanceKeys);
  if (section >= kSsfMarquee && section < kSsfMarqueeDual + kSsfMarqueeSections)
    return Keys(kMarqueeKeys);
  return {};
}

const SsfKey* SsfFindKey(int32_t key) {
  int32_t section = SectionOfKey(key, 0, 0);
  for (const SsfKey& k : SsfKeysOfSection(section)) {
    if (k.id == key) return &k;
  }
  return nullptr;
}

int32_t SectionOfKey(int32_t key, int32_t side, int32_t index) {
  const bool dual = side == 1;
  if (key < 0) return kSsfNoSection;
  if (key < 6) return kSsfHeader;
  if (key < 38) return dual ? kSsfScanDual : kSsfScan;
  if (key < 59 && (index < 0 || index >= (key < 48 ? kSsfFilterSections : kSsfMarqueeSections)))
    return kSsfNoSection;
  if (key < 43) return (dual ? kSsfUserDropoutDual : kSsfUserDropout) + index;
  if (key < 48) return (dual ? kSsfUserColorEnhanceDual : kSsfUserColorEnhance) + index;
  if (key < 59) return (dual ? kSsfMarqueeDual : kSsfMarquee) + index;
  if (key < 76) return kSsfConfig;
  if (key < 91) return dual ? kSsfFileSaveDual : kSsfFileSave;
  if (key < 95) return kSsfJpeg;
  if (key < 115) return kSsfPdf;
  if (key < 121) return kSsfTiff;
  if (key < 126) return kSsfMultiTiff;
  if (key < 128) return kSsfPrintMatchJpeg;
  return kSsfNoSection;
}

std::string SsfSectionName(int32_t section) {
  for (const NamedSection& s : kNamedSections) {
    if (s.id == section) return s.name;
  }
  for (const Family& f : kFamilies) {
    if (section >= f.first && section < f.first + f.count)
      return std::string(f.word) + std::to_string(section - f.first) + "]";
  }
  return {};
}

int32_t ParseSectionName(std::string_view line) {
  for (const NamedSection& s : kNamedSections) {
    if (line == s.name) return s.id;
  }
  for (const Family& f : kFamilies) {
    std::string_view word = f.word;
    if (line.size() <= word.size() + 1 || line.substr(0, word.size()) != word || line.back() != ']')
      continue;
    std::string_view digits = line.substr(word.size(), line.size() - word.size() - 1);
    // The decimal number without leading zeros.
    if (digits.empty() || digits.size() > 2 || (digits.size() > 1 && digits[0] == '0')) continue;
    int32_t n = 0;
    bool ok = true;
    for (char c : digits) {
      if (c < '0' || c > '9') ok = false;
      n = n * 10 + (c - '0');
    }
    if (ok && n < f.count) return f.first + n;
  }
  return kSsfNoSection;
}

int32_t SsfListIndex(int32_t section) {
  if (section >= 0 && section <= 5) return section;
  if (section >= 8 && section <= 12) return section - 2;  // 6 to 10
  if (section >= 50 && section <= 69) return section - 50 + 11;
  if (section >= 100 && section <= 199) return section - 100 + 31;
  return -1;
}

int32_t SsfSectionOfList(int32_t listIndex) {
  if (listIndex < 0 || listIndex >= kSsfListCount) return kSsfNoSection;
  if (listIndex <= 5) return listIndex;
  if (listIndex <= 10) return listIndex + 2;
  if (listIndex <= 30) return listIndex - 11 + 50;
  return listIndex - 31 + 100;
}

int32_t SsfFormatSection(int32_t format) {
  switch (format) {
    case kFormatBmp:
      return kSsfBmp;
    case kFormatMultiTiff:
      return kSsfMultiTiff;
    case kFormatPdf:
      return kSsfPdf;
    case kFormatPict:
      return kSsfPict;
    case kFormatPrintMatchJpeg:
      return kSsfPrintMatchJpeg;
    case kFormatPrintMatchTiff:
      return kSsfPrintMatchTiff;
    case kFormatTiff:
      return kSsfTiff;
    default:
      return kSsfJpeg;
  }
}
