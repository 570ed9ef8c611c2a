// The configuration, the file-save record, the file-format option records and the deletion of
// settings groups.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "platform/process_id.h"
#include "records/codes.h"
#include "settings/registry/registory.h"
#include "settings/registry/registry_values.h"
#include "settings/store_host.h"
#include "vkres/config_ids.h"
#include "vkres/preview_ids.h"
#include "vkres/settings_strings.h"

namespace {

constexpr char kConfiguration[] = "Configuration";
constexpr char kFileSave[] = "File Save";
constexpr char kFormats[] = "FFmt";
// The special-folder kinds of the default output folders, and the format manager's folder check
// that fills an unusable path in with one of them.
constexpr uint32_t kFolderPictures = 2;
constexpr uint32_t kFolderDesktop = 3;
constexpr uint32_t kFolderCheckFillIn = 1;

std::string TempFolderPath() {
  char buffer[MAX_PATH + 1] = {};
  DWORD length = GetTempPathA(sizeof buffer, buffer);
  if (length == 0 || length >= sizeof buffer) return "C:\\";
  std::string path(buffer, length);
  if (path.back() != '\\') path += '\\';
  return path;
}

bool ReadsAsOne(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  long value = std::strtol(p, &end, 10);
  return end != p && value == 1;
}

/// The name of the unit whose resource row carries the flag 1: strings from the millimetre row on,
/// counted by their count row.
std::string DefaultUnitName(const SettingsHost& host) {
  long count = std::strtol(host.ResourceString(IDS_UNIT_COUNT).c_str(), nullptr, 10);
  if (count < 0 || count > 16) count = 0;
  for (long i = 0; i < count; ++i) {
    std::string row = host.ResourceString(static_cast<uint32_t>(IDS_UNIT_MM + i));
    size_t comma = row.find(',');
    if (comma == std::string::npos) continue;
    if (std::strtol(row.c_str() + comma + 1, nullptr, 10) == 1) return row.substr(0, comma);
  }
  return {};
}

// The values of "Configuration" that are plain numbers or texts, in the order they are read.
const RegField kConfigReadFirst[] = {
    VK_FIELD(ConfigurationRecord, fastPreview, RegKind::U32, "Fast Preview", 1),
    VK_FIELD(ConfigurationRecord, autoRotate, RegKind::Bool8, "Auto rotate", 0),
    VK_FIELD(ConfigurationRecord, densitometerSamplingArea, RegKind::U32,
             "Densitometer Sampling Area", 0),
    VK_FIELD(ConfigurationRecord, samplingArea, RegKind::U32, "Sampling Area", 0),
    VK_FIELD(ConfigurationRecord, previewUnits, RegKind::U32, "Preview Units", 0),
    VK_FIELD(ConfigurationRecord, thumbnailMarginSize, RegKind::U32, "Thumbnail Margin Size", 1),
    VK_FIELD(ConfigurationRecord, icm, RegKind::U32, "ICM", 0),
};
const RegField kConfigReadProfiles[] = {
    VK_FIELD(ConfigurationRecord, autoExposure, RegKind::U32, "Auto Exposure", 1),
    VK_FIELD(ConfigurationRecord, halftonePattern, RegKind::U32, "Halftone Pattern", 0),
    VK_TEXT(ConfigurationRecord, sourceProfile, "Source Profile", nullptr),
    VK_TEXT(ConfigurationRecord, sourceProfileDescription, "Source Profile Description", nullptr),
    VK_TEXT(ConfigurationRecord, targetProfile, "Target Profile", nullptr),
    VK_TEXT(ConfigurationRecord, targetProfileDescription, "Target Profile Description", nullptr),
    VK_FIELD(ConfigurationRecord, bindingPosition, RegKind::I16, "Binding Position", 0),
};
const RegField kConfigReadLate[] = {
    VK_FIELD(ConfigurationRecord, autoClipSize, RegKind::U32, "Auto Clip Size", 0xFFFFFFFF),
    VK_FIELD(ConfigurationRecord, exposureLevel, RegKind::I16, "Exposure Level", 4),
    VK_FIELD(ConfigurationRecord, verticalBandingImprovement, RegKind::Bool8,
             "Vertical banding improvement", 0),
    VK_FIELD(ConfigurationRecord, quietMode, RegKind::I16, "Quiet Mode", 0),
    VK_FIELD(ConfigurationRecord, doubleFeedDetection, RegKind::Bool8, "Double Feed Detection", 0),
    VK_FIELD(ConfigurationRecord, doubleFeedDetectionLevel, RegKind::U32,
             "Double Feed Detection Level", 0),
};

struct EdgeRow {
  const char* name;
  double ConfigurationRecord::*field;
};
const EdgeRow kEdges[] = {
    {"EdgeFill Top", &ConfigurationRecord::edgeFillTop},
    {"EdgeFill Bottom", &ConfigurationRecord::edgeFillBottom},
    {"EdgeFill Left", &ConfigurationRecord::edgeFillLeft},
    {"EdgeFill Right", &ConfigurationRecord::edgeFillRight},
    {"OverScanMargin", &ConfigurationRecord::overScanMargin},
};

void SetEdges(ConfigurationRecord& r, bool inches) {
  r.edgeFillTop = inches ? 0.04 : 1.0;
  r.edgeFillBottom = inches ? 0.06 : 1.5;
  r.edgeFillLeft = inches ? 0.02 : 0.5;
  r.edgeFillRight = inches ? 0.02 : 0.5;
}

// The file-save record: name, kind and default in one row.
const RegField kFileSaveFields[] = {
    VK_TEXT(FileSaveRecord, location, "Location", nullptr),
    VK_TEXT(FileSaveRecord, otherLocation, "Other Location", nullptr),
    VK_FIELD(FileSaveRecord, selectedFolder, RegKind::U32, "Selected Folder", 2),
    VK_TEXT(FileSaveRecord, naming.prefix, "File Name", "img"),
    VK_TEXT(FileSaveRecord, fileExtension, "File Extension", "pdf"),
    VK_TEXT(FileSaveRecord, fileFormat, "File Format", "Zqpdf.dll"),
    VK_FIELD(FileSaveRecord, naming.startNumber, RegKind::U32, "Start No", 1),
    VK_FIELD(FileSaveRecord, overWrite, RegKind::U32, "Over Write", 0),
    VK_FIELD(FileSaveRecord, nextShow, RegKind::U32, "Next Show", 1),
    VK_FIELD(FileSaveRecord, folderOpen, RegKind::U32, "Folder Open", 1),
    VK_FIELD(FileSaveRecord, showAddPageDialog, RegKind::U32, "Show add page dialog", 1),
    VK_FIELD(FileSaveRecord, naming.useDate, RegKind::U32, "Name Use Date", 1),
    VK_FIELD(FileSaveRecord, naming.useTime, RegKind::U32, "Name Use Time", 1),
    VK_FIELD(FileSaveRecord, naming.useCounter, RegKind::U32, "Name Use Counter", 0),
    VK_FIELD(FileSaveRecord, naming.counterDigits, RegKind::I16, "Name Counter Digits", 4),
    VK_FIELD(FileSaveRecord, naming.startFix, RegKind::U32, "Name Counter Start Fix", 0),
    VK_FIELD(FileSaveRecord, activeTab, RegKind::U32, "Active Tab", 1),
};

// The option records of the writers.
const RegField kJpegFields[] = {
    VK_FIELD(JpegOptions, positionX, RegKind::U32, "Position X", 10),
    VK_FIELD(JpegOptions, positionY, RegKind::U32, "Position Y", 10),
    VK_FIELD(JpegOptions, progressive, RegKind::Bool8, "Progressive", 0),
    VK_FIELD(JpegOptions, embedIccProfile, RegKind::Bool8, "Embed ICC Profile", 0),
    VK_FIELD(JpegOptions, quality, RegKind::U32, "JPEGQuality", 84),
};
const RegField kTiffFields[] = {
    VK_FIELD(TiffOptions, positionX, RegKind::U32, "Position X", 10),
    VK_FIELD(TiffOptions, positionY, RegKind::U32, "Position Y", 10),
    VK_FIELD(TiffOptions, embedIccProfile, RegKind::Bool8, "Embed ICC Profile", 0),
    VK_FIELD(TiffOptions, compression, RegKind::U32, "Compression", 1),
    VK_FIELD(TiffOptions, compressionColor, RegKind::U32, "CompressionC", 1),
    VK_FIELD(TiffOptions, fileType, RegKind::U32, "File Type", 0x4949),
    VK_FIELD(TiffOptions, quality, RegKind::U32, "Quality", 84),
};
// The multi-page record has no profile flag.
const RegField kMultiTiffFields[] = {
    kTiffFields[0], kTiffFields[1], kTiffFields[3], kTiffFields[4], kTiffFields[5], kTiffFields[6],
};
const RegField kPrintMatchJpegFields[] = {
    VK_FIELD(PrintMatchJpegOptions, positionX, RegKind::U32, "Position X", 10),
    VK_FIELD(PrintMatchJpegOptions, positionY, RegKind::U32, "Position Y", 10),
    VK_FIELD(PrintMatchJpegOptions, compressRate, RegKind::U32, "Compress Rate", 16),
};
const RegField kPdfFields[] = {
    VK_FIELD(PdfOptions, activeTab, RegKind::U32, "Active Tab", 0),
    VK_FIELD(PdfOptions, pdfA, RegKind::Bool8, "PDF/A Generate", 0),
    VK_FIELD(PdfOptions, paperSizeId, RegKind::U32, "Paper Size ID", 9),
    VK_FIELD(PdfOptions, paperOrientation, RegKind::U32, "Paper Orientation", 0),
    VK_FIELD(PdfOptions, paperPortraitId, RegKind::U32, "Paper Portrait ID", 0),
    VK_FIELD(PdfOptions, paperLandscapeId, RegKind::U32, "Paper Landscape ID", 0),
    VK_FIELD(PdfOptions, units, RegKind::U32, "Units", 0xFFFFFFFF),
    VK_TEXT(PdfOptions, paperWidth, "Paper Width", nullptr),
    VK_TEXT(PdfOptions, paperHeight, "Paper Height", nullptr),
    VK_TEXT(PdfOptions, marginVertical, "Margin Vertical", nullptr),
    VK_TEXT(PdfOptions, marginHorizontal, "Margin Horizontal", nullptr),
    VK_FIELD(PdfOptions, marginUnits, RegKind::U32, "Margin Units", 0),
    VK_FIELD(PdfOptions, createAll, RegKind::Bool8, "Create all", 1),
    VK_FIELD(PdfOptions, maxPageNumber, RegKind::U32, "Max page number", 1),
    VK_FIELD(PdfOptions, compressionLevel, RegKind::U32, "Compression Level", 1),
    VK_TEXT(PdfOptions, compressionName, "Compression Name", nullptr),
};
const RegField kPdfRecognitionFields[] = {
    VK_FIELD(PdfOptions, ocrEngine, RegKind::U32, "OCR Engine", 0),
    VK_FIELD(PdfOptions, searchText, RegKind::Bool8, "Search Text", 0),
    VK_FIELD(PdfOptions, autoRotate, RegKind::Bool8, "Auto Rotate", 0),
    VK_TEXT(PdfOptions, languageName, "Language Name", nullptr),
};

// The key of the scrambled PDF passwords. Its bytes lie between 0x01 and 0x1F, so that a printable
// character never turns into a line break or a zero byte. It may turn into a double quote, which a
// setting file keeps inside its quoted value.
constexpr char kPdfKey[33] =
    "\x13\x07\x1b\x02\x11\x0e\x19\x05\x16\x0b\x1d\x03\x14\x09\x1f\x06"
    "\x12\x0c\x17\x01\x1a\x08\x15\x04\x1e\x0d\x18\x0a\x1c\x0f\x10\x11";

}  // namespace

// Configuration.

bool CRegistory::GetDefaultProfiles(ConfigurationRecord* record) {
  if (!record) return false;
  record->sourceProfileDescription[0] = record->sourceProfile[0] = '\0';
  record->targetProfileDescription[0] = record->targetProfile[0] = '\0';
  SettingsHost& host = GetSettingsHost();
  if (host.HasColorManagement()) {
    CopyBounded(record->displayProfile, host.ScreenProfileName());
    CopyBounded(record->targetProfile, "KQsRGB.icm");
    CopyBounded(record->targetProfileDescription, host.ResourceString(IDS_PROFILE_SRGB));
  } else {
    record->displayProfile[0] = '\0';
  }
  return true;
}

bool CRegistory::GetDefaultConfiguration(ConfigurationRecord* record) {
  SettingsHost& host = GetSettingsHost();
  if (!record || !host.HasScanOptions()) return false;
  record->fastPreview = 1;
  record->densitometerSamplingArea = 0;
  record->samplingArea = 0;
  record->thumbnailMarginSize = 1;
  record->autoRotate = ReadsAsOne(host.ResourceString(IDS_DEFAULT_AUTO_ROTATE)) ? 1 : 0;
  if (std::string unit = DefaultUnitName(host); !unit.empty()) {
    for (const ValueItem& item : host.Units()) {
      if (FieldText(item.name) == unit) {
        record->previewUnits = item.secondValue;
        break;
      }
    }
  }
  record->icm = 0;
  double gamma = 0;
  record->gamma =
      host.ScannerGamma(gamma) ? static_cast<uint32_t>(std::floor(gamma * 10 + 0.5)) : 22;
  record->autoExposure = 1;
  record->halftonePattern = 0;
  GetDefaultProfiles(record);
  record->exposureLevel = host.CurrentExposureLevel();
  record->bindingPosition = 0;
  record->saveSettings = 1;
  record->autoClipSize = 0xFFFFFFFF;
  std::string work = TempFolderPath() + "ORVEXWorkTemp";
  CopyBounded(record->workPath, work);
  CopyBounded(record->workFolder, work + ProcessIdText());
  record->verticalBandingImprovement = 0;
  for (const ValueItem& item : host.QuietModes()) {
    if (item.firstValue == 1) {
      record->quietMode = static_cast<int16_t>(item.secondValue);
      break;
    }
  }
  SetEdges(*record, record->previewUnits == kUnitInches);
  record->doubleFeedDetection = 0;
  record->doubleFeedDetectionLevel = 0;
  record->overScanMargin = 0.0;
  record->useCompressionTransfer = host.HasCompressionTransfer() ? 1 : 0;
  record->punchHoleRemoval = 0;
  record->colorSlipReduction = 0;
  return true;
}

bool CRegistory::GetConfiguration(uint32_t* activeTab, ConfigurationRecord* record) {
  if (!record) return false;
  GetDefaultConfiguration(record);
  UniqueHKey key;
  if (!OpenKey(mainKey_, kConfiguration, key.Receive())) return false;
  HKEY k = key.Get();
  DWORD v = 0;
  if (activeTab && ReadDword(k, "Active Tab", &v)) *activeTab = v;
  ReadFields(k, record, kConfigReadFirst);
  if (!ReadDword(k, "Gamma", &v)) {
    WriteDword(k, "Gamma", record->gamma);
  } else if (v == 18 || v == 22) {
    record->gamma = v;
  } else {
    GetSettingsHost().ShowMessage(IDS_DISPLAY_GAMMA_INVALID, MB_ICONWARNING | MB_OK);
    WriteDword(k, "Gamma", record->gamma);
  }
  ReadFields(k, record, kConfigReadProfiles);
  SetEdges(*record, record->previewUnits != kUnitMillimetres);
  for (const EdgeRow& edge : kEdges) {
    if (edge.field == &ConfigurationRecord::overScanMargin) record->overScanMargin = 0.0;
    char text[8] = {};
    double value = 0;
    if (ReadText(k, edge.name, text, sizeof text) && text[0] && ParseReal(text, &value))
      record->*edge.field = value;
  }
  if (ReadDword(k, "Save Settings", &v)) record->saveSettings = v;
  char path[260] = {};
  if (ReadText(k, "Work Path", path, sizeof path)) {
    std::string temp = TempFolderPath();
    // Only the drive of the stored path is kept: the work folder is emptied at closing, so it
    // must stay the program's own.
    if (std::strlen(path) >= 3 && path[1] == ':' && path[0] != temp[0]) {
      std::string root(path, 3);
      root[2] = '\\';
      CopyBounded(record->workPath, root + "ORVEXWorkTemp");
      CopyBounded(record->workFolder, root + "ORVEXWorkTemp" + ProcessIdText());
    }
  }
  ReadFields(k, record, kConfigReadLate);
  record->useCompressionTransfer = 0;
  if (ReadDword(k, "Use Compression Transfer", &v)) record->useCompressionTransfer = v != 0;
  if (ReadDword(k, "Punch Hole Removal", &v)) record->punchHoleRemoval = v != 0;
  if (ReadDword(k, "Color Slip Reduction", &v)) record->colorSlipReduction = v != 0;
  return CloseKey(key);
}

bool CRegistory::SetConfiguration(uint32_t activeTab, ConfigurationRecord* record) {
  if (!record) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, kConfiguration, key.Receive())) return false;
  HKEY k = key.Get();
  if (activeTab != 0xFFFFFFFF) WriteDword(k, "Active Tab", activeTab);
  WriteFields(k, record, kConfigReadFirst);
  WriteDword(k, "Gamma", record->gamma);
  WriteFields(k, record, kConfigReadProfiles);
  const int decimals = record->previewUnits == kUnitInches ? 2 : 1;
  for (const EdgeRow& edge : kEdges) {
    std::string text = FormatDecimalText(record->*edge.field, decimals);
    if (text.size() > 7) text.resize(7);
    WriteTextPadded(k, edge.name, text.c_str(), 8);
  }
  WriteDword(k, "Save Settings", record->saveSettings);
  WriteText(k, "Work Path", std::string(FieldText(record->workPath)).c_str());
  WriteFields(k, record, kConfigReadLate);
  WriteDword(k, "Lamp Selection", record->lampSelection != 0);
  WriteDword(k, "Use Compression Transfer", record->useCompressionTransfer != 0);
  WriteDword(k, "Punch Hole Removal", record->punchHoleRemoval != 0);
  WriteDword(k, "Color Slip Reduction", record->colorSlipReduction != 0);
  return true;
}

// File save.

bool CRegistory::GetDefaultFileName(FileSaveRecord* record) {
  if (!record) return false;
  std::memset(record, 0, sizeof *record);
  ApplyDefaults(record, kFileSaveFields);
  SettingsHost& host = GetSettingsHost();
  // The empty path is never usable, so the manager always answers false after filling in a
  // special folder: the kind it writes back is the answer. Without a format manager (a hosted
  // run) both folders stay empty and the selection stays on the pictures folder.
  uint32_t kind = kFolderPictures;
  host.ValidateOutputFolder(kFolderCheckFillIn, record->location, kind);
  record->selectedFolder = kind;
  uint32_t other = kFolderDesktop;
  host.ValidateOutputFolder(kFolderCheckFillIn, record->otherLocation, other);
  return true;
}

bool CRegistory::GetFileSaveSettings(FileSaveRecord* record) {
  if (!record) return false;
  GetDefaultFileName(record);
  if (fileSaveCacheValid_) {
    *record = fileSaveCache_;
    return true;
  }
  UniqueHKey key;
  if (!OpenKey(mainKey_, kFileSave, key.Receive())) {
    fileSaveCache_ = *record;
    return false;
  }
  bool complete = ReadFields(key.Get(), record, kFileSaveFields) == 0;
  fileSaveCache_ = *record;
  fileSaveCacheValid_ = true;
  return CloseKey(key) && complete;
}

bool CRegistory::HasStoredFileSave() const {
  UniqueHKey key;
  return OpenKey(mainKey_, kFileSave, key.Receive());
}

bool CRegistory::SetFileSaveSettings(FileSaveRecord* record, uint32_t, uint8_t writeMode) {
  if (writeMode == 0 && fileSaveCacheValid_) {
    if (!record) return false;
    fileSaveCache_ = *record;
    return true;
  }
  if (record) {
    fileSaveCache_ = *record;
  } else if (writeMode != 1) {
    return false;
  }
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, kFileSave, key.Receive())) return false;
  bool all = WriteFields(key.Get(), &fileSaveCache_, kFileSaveFields);
  return CloseKey(key) && all;
}

// File-format options.

bool CRegistory::SetJpegDefaults(JpegOptions* options) {
  if (!options) return false;
  std::memset(options, 0, sizeof *options);
  ApplyDefaults(options, kJpegFields);
  return true;
}

void CRegistory::SetTiffDefaults(TiffOptions* options) {
  if (!options) return;
  std::memset(options, 0, sizeof *options);
  ApplyDefaults(options, kTiffFields);
}

bool CRegistory::SetPrintMatchJpegDefaults(PrintMatchJpegOptions* options) {
  if (!options) return false;
  std::memset(options, 0, sizeof *options);
  ApplyDefaults(options, kPrintMatchJpegFields);
  return true;
}

bool CRegistory::SetPdfDefaults(PdfOptions* options) {
  if (!options) return false;
  std::memset(options, 0, sizeof *options);
  ApplyDefaults(options, kPdfFields);
  ApplyDefaults(options, kPdfRecognitionFields);
  return true;
}

const char* CRegistory::PdfPasswordKey() { return kPdfKey; }

bool CRegistory::ScramblePdfPassword(char* text, const char* key) {
  if (!text || !key || !text[0]) return false;
  const size_t length = std::strlen(text);
  if (std::strlen(key) < length) return false;
  for (uint16_t i = 0; i < length; ++i) {
    if (text[i] != key[i]) text[i] = static_cast<char>(text[i] ^ key[i]);
  }
  return true;
}

bool CRegistory::ReadJpegOptions(JpegOptions* options) {
  if (!SetJpegDefaults(options)) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey2(mainKey_, kFormats, "JPEG", key.Receive())) return false;
  ReadFields(key.Get(), options, kJpegFields);
  return true;
}

bool CRegistory::ReadTiffOptions(TiffOptions* options) {
  if (!options) return false;
  SetTiffDefaults(options);
  UniqueHKey key;
  if (!OpenOrCreateKey2(mainKey_, kFormats, "TIFF", key.Receive())) return false;
  ReadFields(key.Get(), options, kTiffFields);
  return true;
}

bool CRegistory::ReadMultiTiffOptions(MultiTiffOptions* options) {
  if (!options) return false;
  SetTiffDefaults(options);
  UniqueHKey key;
  if (!OpenOrCreateKey2(mainKey_, kFormats, "MULTI-TIFF", key.Receive())) return false;
  ReadFields(key.Get(), options, kMultiTiffFields);
  return true;
}

bool CRegistory::ReadPrintMatchJpegOptions(PrintMatchJpegOptions* options) {
  if (!SetPrintMatchJpegDefaults(options)) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey2(mainKey_, kFormats, "CHL_JPEG", key.Receive())) return false;
  ReadFields(key.Get(), options, kPrintMatchJpegFields);
  return true;
}

bool CRegistory::ReadPdfOptions(PdfOptions* options) {
  if (!SetPdfDefaults(options)) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey2(mainKey_, kFormats, "PDF", key.Receive())) return false;
  HKEY k = key.Get();
  ReadFields(k, options, kPdfFields);
  ReadFields(k, options, kPdfRecognitionFields);
  struct {
    const char* name;
    char* field;
  } passwords[] = {{"DATA1", options->openPassword}, {"DATA2", options->permissionsPassword}};
  for (auto& p : passwords) {
    char text[260] = {};
    if (ReadText(k, p.name, text, sizeof text) && ScramblePdfPassword(text, kPdfKey))
      CopyBounded(std::span<char>(p.field, 33), text);
  }
  DWORD bits = 0;
  if (ReadDword(k, "CK_SETTING", &bits)) {
    if (bits & 1) options->denyEditing = 1;
    if (bits & 2) options->denyPrinting = 1;
  }
  options->storedParts = 0;
  return true;
}

void CRegistory::WriteJpegOptions(const JpegOptions* options) {
  UniqueHKey key;
  if (options && OpenOrCreateKey2(mainKey_, kFormats, "JPEG", key.Receive()))
    WriteFields(key.Get(), options, kJpegFields);
}

void CRegistory::WriteTiffOptions(const TiffOptions* options) {
  UniqueHKey key;
  if (options && OpenOrCreateKey2(mainKey_, kFormats, "TIFF", key.Receive()))
    WriteFields(key.Get(), options, kTiffFields);
}

void CRegistory::WriteMultiTiffOptions(const MultiTiffOptions* options) {
  UniqueHKey key;
  if (options && OpenOrCreateKey2(mainKey_, kFormats, "MULTI-TIFF", key.Receive()))
    WriteFields(key.Get(), options, kMultiTiffFields);
}

void CRegistory::WritePrintMatchJpegOptions(const PrintMatchJpegOptions* options) {
  UniqueHKey key;
  if (options && OpenOrCreateKey2(mainKey_, kFormats, "CHL_JPEG", key.Receive()))
    WriteFields(key.Get(), options, kPrintMatchJpegFields);
}

void CRegistory::WritePdfOptions(const PdfOptions* options) {
  UniqueHKey key;
  if (!options || !OpenOrCreateKey2(mainKey_, kFormats, "PDF", key.Receive())) return;
  HKEY k = key.Get();
  WriteFields(k, options, kPdfFields);
  if (options->storedParts & 1) WriteFields(k, options, kPdfRecognitionFields);
  if (options->storedParts & 2) {
    struct {
      const char* name;
      const char* field;
    } passwords[] = {{"DATA1", options->openPassword}, {"DATA2", options->permissionsPassword}};
    for (auto& p : passwords) {
      char text[260] = {};
      CopyBounded(text, FieldText(std::span<const char>(p.field, 33)));
      ScramblePdfPassword(text, kPdfKey);
      WriteText(k, p.name, text);
    }
    WriteDword(k, "CK_SETTING",
               (options->denyEditing ? 1u : 0u) | (options->denyPrinting ? 2u : 0u));
  }
}

bool CRegistory::GetFormatVersion(uint32_t* number) {
  if (!number) return false;
  *number = 0;
  return ReadOneDword(mainKey_, kFormats, "Version number", number, true) == OneValue::kRead;
}

bool CRegistory::SetFormatVersion(uint32_t number) {
  UniqueHKey key;
  return OpenOrCreateKey(mainKey_, kFormats, key.Receive()) &&
         WriteDword(key.Get(), "Version number", number);
}

bool CRegistory::GetFormatShowUI(uint32_t kind, uint32_t* show) {
  if (!show || kind > 1) return false;
  uint32_t value = 0;
  if (ReadOneDword(mainKey_, kind == 0 ? "FFmt\\PDF" : "FFmt\\MULTI-TIFF", "ShowUI", &value) !=
      OneValue::kRead)
    return false;
  *show = value != 0;
  return true;
}
