// Conversion between setting-file section images and the program's records, value by value
// through the pair tables, with lengths converted between the setting's unit and the record's.

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "records/codes.h"
#include "records/option_ids.h"
#include "settings/files/ssf_manager.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "settings/named/value_tables.h"
#include "settings/registry/registry_values.h"
#include "settings/store_host.h"
#include "vkres/preview_ids.h"
#include "vkres/settings_strings.h"

namespace {

// Units are 1 for inches and 0 for millimetres. When from and to differ only to is looked at, so
// both must already be 0 or 1: ToUnit(50.8, 0, 1) gives 2 and ToUnit(2, 1, 0) gives 50.8.
double ToUnit(double value, int32_t from, int32_t to) {
  if (from == to) return value;
  return to == 1 ? value / 25.4 : value * 25.4;
}

// Records store a choice as its position in the host's list, while the pair tables give its id;
// this turns the id into the position. The first match wins, and -1 says that the current list
// does not offer the source.
int32_t SourcePosition(int32_t code) {
  std::span<const OptionItem> sources = GetSettingsHost().List(SettingsList::DocumentSource);
  for (size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].id == static_cast<uint32_t>(code)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t ImageTypePosition(int32_t value) {
  std::span<const ImageTypeItem> types = GetSettingsHost().ImageTypes();
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i].id == static_cast<uint32_t>(value)) return static_cast<int32_t>(i);
  }
  return -1;
}

// The id of the list item a record's position selects; 0 for a position past the list.
uint32_t ItemId(SettingsList list, uint32_t position) {
  std::span<const OptionItem> items = GetSettingsHost().List(list);
  return position < items.size() ? items[position].id : 0;
}

// Tells whether the host's mask of source kinds covers the section's document source. For the
// automatic source either the flatbed or the feeder bit is enough.
bool SkewBitFits(uint32_t mask, int32_t value) {
  // Section values 4, 5 and 8 stand for no source that a record lists; files may still hold them.
  switch (value) {
    case kSectionAutomatic:
      return mask & (kKindFlatbed | kKindFeeder);
    case kSectionFlatbed:
      return mask & kKindFlatbed;
    case kSectionFeederFront:
    case kSectionFeederDuplex:
    case 8:
    case kSectionFeeder:
      return mask & kKindFeeder;
    case 4:
    case 5:
      return mask & kKindFourth;
    default:
      return false;
  }
}

// The lengths come in the given unit and the texts for both units are filled from them: 8.5 inches
// also gives 215.9 millimetres. Inches keep two decimals and millimetres one, so the two texts may
// differ slightly in length.
void FillSizeTexts(SourceSizeEntry& e, double width, double height, int32_t unit) {
  if (unit == 1) {
    CopyBounded(e.widthInch, FormatDecimalText(width, 2));
    CopyBounded(e.heightInch, FormatDecimalText(height, 2));
    CopyBounded(e.widthMm, FormatDecimalText(width * 25.4, 1));
    CopyBounded(e.heightMm, FormatDecimalText(height * 25.4, 1));
  } else {
    CopyBounded(e.widthMm, FormatDecimalText(width, 1));
    CopyBounded(e.heightMm, FormatDecimalText(height, 1));
    CopyBounded(e.widthInch, FormatDecimalText(width / 25.4, 2));
    CopyBounded(e.heightInch, FormatDecimalText(height / 25.4, 2));
  }
}

// Extensions repeat among the rows: two formats share jpg and three share tif. The library name
// differs in each row, so FileSaveRecordToSection recognises a format by it.
struct FormatRow {
  int32_t format;
  const char* extension;
  const char* library;
};
constexpr FormatRow kFormats[] = {{kFormatBmp, "bmp", "zqbmp.dll"},
                                  {kFormatJpeg, "jpg", "zqjpg.dll"},
                                  {kFormatMultiTiff, "tif", "zqmtf.dll"},
                                  {kFormatPdf, "pdf", "zqpdf.dll"},
                                  {kFormatPrintMatchJpeg, "jpg", "zqchj.dll"},
                                  {kFormatPrintMatchTiff, "tif", "zqcht.dll"},
                                  {kFormatTiff, "tif", "zqtif.dll"}};

struct LanguageRow {
  int32_t id;
  const char* name;
};
// Reading takes the first row of an identifier, writing the first row of a name.
constexpr LanguageRow kLanguagesRead[] = {{0x410, "Italian"},
                                          {0x404, "TraditionalChinese"},
                                          {0x407, "German"},
                                          {0x40C, "French"},
                                          {0x422, "Ukrainian"},
                                          {0x411, "Japanese"},
                                          {0x412, "Korean"},
                                          {0x413, "Dutch"},
                                          {0x419, "Russian"},
                                          {0xC0A, "Spanish"},
                                          {0x804, "SimplifiedChinese"},
                                          {0x816, "PortugueseStandard"},
                                          {0xFFFF, "JAMixed"}};
// English has no row in either table. PdfSectionToRecord falls back to the name English for an
// identifier without a row, and PdfRecordToSection to 0x809 for a name without one, so a language
// missing here is stored as English.
constexpr LanguageRow kLanguagesWrite[] = {{0x40C, "French"},
                                           {0x407, "German"},
                                           {0x410, "Italian"},
                                           {0xC0A, "Spanish"},
                                           {0x816, "PortugueseStandard"},
                                           {0x413, "Dutch"},
                                           {0x419, "Russian"},
                                           {0x422, "Ukrainian"},
                                           {0x411, "Japanese"},
                                           {0x804, "SimplifiedChinese"},
                                           {0x404, "TraditionalChinese"},
                                           {0xFFFF, "JAMixed"},
                                           {0x412, "Korean"}};

/// A section's brightness and contrast belong to the image option's pair when the option's own
/// setting is on, else to the colour pair.
void TakeToneValues(MarqueeAdjustments& a, int32_t optionSetting, int32_t brightness,
                    int32_t contrast) {
  if (optionSetting == 1) {
    a.aasBrightness = brightness;
    a.aasContrast = contrast;
  } else {
    a.colorBrightness = brightness;
    a.colorContrast = contrast;
  }
}

}  // namespace

// Answers 1 for inches and 0 for millimetres. -1 asks the setting through manager_; without a
// manager, or when it cannot answer, the unit is millimetres. A unit given outright is brought to
// 0 or 1, which ToUnit relies on.
int32_t CSSFRegWrapper::SettingUnit(int32_t unit) {
  if (unit != -1) return unit == 1 ? 1 : 0;
  SettingInfo info{};
  if (manager_ && manager_->GetSettingInfo(-1, &info) == kSsfOk) return info.unit == 1 ? 1 : 0;
  return 0;
}

// The registry value comes first: 2 means inches and another stored number millimetres. Without it
// the default is worked out from resource rows and the host's unit list. False is answered for a
// null pointer alone, so callers that pass an address can ignore the result.
bool CSSFRegWrapper::GetPreviewUnits(int32_t* unit) {
  if (!unit) return false;
  *unit = 0;
  UniqueHKey key;
  DWORD v = 0;
  if (OpenKey(mainKey_, "Configuration", key.Receive()) &&
      ReadDword(key.Get(), "Preview Units", &v)) {
    *unit = v == 2 ? 1 : 0;
    return true;
  }
  SettingsHost& host = GetSettingsHost();
  long count = std::strtol(host.ResourceString(IDS_UNIT_COUNT).c_str(), nullptr, 10);
  // A row has a name, a comma and a number, and the first row whose number is 1 marks the default
  // unit. Its name is then looked up among the host's units, where secondValue 2 means inches; a
  // name not found leaves millimetres. At most 16 rows are read, whatever count the resource
  // gives.
  for (long i = 0; i < count && i < 16; ++i) {
    std::string row = host.ResourceString(static_cast<uint32_t>(IDS_UNIT_MM + i));
    size_t comma = row.find(',');
    if (comma == std::string::npos || std::strtol(row.c_str() + comma + 1, nullptr, 10) != 1)
      continue;
    for (const ValueItem& item : host.Units()) {
      if (FieldText(item.name) == row.substr(0, comma) && item.secondValue == 2) *unit = 1;
    }
    break;
  }
  return true;
}

namespace {

// A section's status when a value names no item that the scanner lists.
constexpr int32_t kSectionValueUnlisted = 4;
// The user filter id of a record and the user size id of a section.
constexpr uint32_t kUserFilterId = 65535;
// Sections take the size preset as a signed 16-bit number, so this id is stored as -1 and 0xFFFE
// as -2. TakeSourceSize casts back to uint16_t before comparing; without the cast neither would
// match.
constexpr uint16_t kUserSizeId = 0xFFFF;
// The size presets that take the whole area, or the area of the marquees.
constexpr uint16_t kMaxAreaSizeId = 0xFFFE;
constexpr uint16_t kAutoSizeId = 0;
constexpr uint16_t kAutoSizeAliasId = 100;
// A section's rotation value for the automatic rotation.
constexpr int16_t kSectionAutoRotation = 4;

// Fills the record as it goes, so a false answer may leave some fields already changed. The two
// bool helpers after it behave the same way.
bool TakeRotationAndSkew(const ScanSectionImage& s, ModeScanSettings& r) {
  int32_t v = 0;
  if (s.rotation == kSectionAutoRotation) {
    r.rotation = 0;
    r.autoRotation = 1;
  } else {
    if (!LookupValueById(kRotationTable, s.rotation, v)) return false;
    r.rotation = v;
    r.autoRotation = 0;
  }
  if (s.skewCorrection != 1) {
    r.documentSkew = 0;
    r.skewCorrectionKind = 0;
    return true;
  }
  r.documentSkew = 1;
  // Type 0 leaves the kind to the source: 1 when the host's mask covers the section's source, 2
  // when it does not or when the mask is zero. Other types go through the table.
  if (s.skewCorrectionType == 0) {
    uint32_t mask = GetSettingsHost().ScanSourceKind();
    r.skewCorrectionKind = mask != 0 && SkewBitFits(mask, s.documentSource) ? 1 : 2;
  } else {
    if (!LookupValueById(kSkewTypeTable, s.skewCorrectionType, v)) return false;
    r.skewCorrectionKind = static_cast<uint16_t>(v);
  }
  return true;
}

bool TakeTextAndBlankPages(const ScanSectionImage& s, ModeScanSettings& r) {
  int32_t v = 0;
  if (!LookupValueById(kTextEnhanceTable, s.textEnhancementLevel, v)) return false;
  r.textEnhanceLevel = static_cast<uint32_t>(v);
  // The level is looked up only when skipping is on, so an unknown level in a section with
  // skipping off does not refuse the section. The edge fill colour below is treated in the same
  // way.
  if (s.blankPageSkip == 1) {
    if (!LookupValueById(kBlankPageLevelTable, s.blankPageSkipLevel, v)) return false;
    r.blankPageSkip = 1;
    r.blankPageSkipLevel = static_cast<uint32_t>(v);
  } else {
    r.blankPageSkip = 0;
    r.blankPageSkipLevel = 0;
  }
  r.bookSpineCorrection = s.bookSpine == 1;
  return true;
}

bool TakeEdgeFillAndStitching(const ScanSectionImage& s, ModeScanSettings& r) {
  int32_t v = 0;
  if (s.edgeFill == 1) {
    if (!LookupValueById(kEdgeFillColorTable, s.edgeFillColor, v)) return false;
    r.edgeFillColor = static_cast<int16_t>(v);
    r.edgeFill = 1;
  } else {
    r.edgeFillColor = 0;
    r.edgeFill = 0;
  }
  r.secondImage = s.dualImage == 1;
  if (!LookupValueById(kStitchingTable, s.stitching, v)) return false;
  r.feederFlag = static_cast<uint32_t>(v);
  return true;
}

void TakeAdjustments(const ScanSectionImage& s, MarqueeRecord& marquee, int32_t output) {
  MarqueeAdjustments& a = output == 0 ? marquee.Adjustments : marquee.SecondAdjustments;
  TakeToneValues(a, s.imageOptionSetting, s.brightness, s.contrast);
  a.noneThreshold = static_cast<uint32_t>(s.threshold);
  a.descreening = s.moireRemoval == 1;
  a.unsharpnessMask = s.unsharpMask == 1;
  // This flag is derived: it is on only with the image option on and its setting at 0.
  // PutAdjustments does not write it back.
  a.ade = s.imageOption == 1 && s.imageOptionSetting == 0;
}

}  // namespace

// The record pointers are optional, and only the given ones are filled. On a false answer, status_
// is kSectionValueUnlisted when the source, image type or size could not be matched, and 0 when
// another table lacked a row or when the section or manager_ is missing. The records may then be
// half filled. output picks the adjustments of the first image (0) or the second.
bool CSSFRegWrapper::ScanSectionToRecords(const ScanSectionImage* s, ModeScanSettings* r,
                                          SourceSizeEntry* size, MarqueeRecord* marquee,
                                          uint32_t* count, int32_t output) {
  status_ = 0;
  if (!s || !manager_) return false;
  const int32_t unit = SettingUnit(-1);
  if (r) {
    if (!TakeSourceAndImageType(*s, *r) || !TakeRotationAndSkew(*s, *r) ||
        !TakeTextAndBlankPages(*s, *r) || !TakeFilters(*s, *r) || !TakeEdgeFillAndStitching(*s, *r))
      return false;
  }
  if (count) *count = static_cast<uint32_t>(s->marqueeCount);
  if (size && !TakeSourceSize(*s, unit, *size)) return false;
  if (marquee) TakeAdjustments(*s, *marquee, output);
  return true;
}

bool CSSFRegWrapper::TakeSourceAndImageType(const ScanSectionImage& s, ModeScanSettings& r) {
  int32_t v = 0;
  // Two steps are needed: the table turns the section's number into a source id, and the host's
  // list turns the id into a position. A source known to the table but absent from the list is
  // refused too.
  if (!LookupValueById(SourceIdTable, s.documentSource, v) || SourcePosition(v) < 0) {
    status_ = kSectionValueUnlisted;
    return false;
  }
  r.previewDocumentSource = static_cast<uint32_t>(v);
  r.documentSource = static_cast<uint32_t>(SourcePosition(v));
  r.resolution = static_cast<uint32_t>(s.resolution);
  if (!LookupValueById(kImageTypeTable, s.imageType, v) || ImageTypePosition(v) < 0) {
    status_ = kSectionValueUnlisted;
    return false;
  }
  r.imageType = static_cast<uint32_t>(ImageTypePosition(v));
  r.fastScan = r.highSpeed = s.speedPriority == 1 ? 1 : 0;
  r.imageOptionStatus = s.imageOption == 1;
  if (!LookupValueById(kImageOptionSettingTable, s.imageOptionSetting, v)) return false;
  r.imageOptionRadio = static_cast<uint32_t>(v);
  return true;
}

// Runs one loop over two descriptions, one for each kind of filter, whose pointers lead back into
// the record. The names travel as plain char pointers, so their length of 34 has to be given again
// for each copy.
bool CSSFRegWrapper::TakeFilters(const ScanSectionImage& s, ModeScanSettings& r) {
  struct Filter {
    std::span<const ValuePair> table;
    int16_t index;
    const char* name;
    uint32_t* id;
    char* recordName;
    uint32_t* position;
    FilterKind kind;
  } filters[] = {
      {kDropOutTable, s.dropoutIndex, s.dropoutFilterName, &r.dropOut, r.dropOutName,
       &r.dropOutPosition, FilterKind::DropOut},
      {kColorEnhanceTable, s.colorEnhanceIndex, s.colorEnhanceFilterName, &r.colorEnhance,
       r.colorEnhanceName, &r.colorEnhancePosition, FilterKind::ColorEnhance},
  };
  for (const Filter& f : filters) {
    int32_t v = 0;
    if (!LookupValueById(f.table, f.index, v)) return false;
    *f.id = static_cast<uint32_t>(v);
    // The name is copied before the search because FindDropOutIndex and FindColorEnhanceIndex take
    // it from the record.
    CopyBounded(std::span<char>(f.recordName, 34), FieldText(std::span<const char>(f.name, 34)));
    *f.position = f.kind == FilterKind::DropOut ? FindDropOutIndex(v, f.recordName)
                                                : FindColorEnhanceIndex(v, f.recordName);
    // PutFilters counts the built-in filters before the user's, so position 0 for a user filter is
    // taken as not found. The position stays 0, and the id and name are made to agree with it.
    if (*f.id == kUserFilterId && *f.position == 0) {
      // The user filter is not listed: the first built-in filter, as the registry does.
      *f.id = 0;
      std::span<const ColorChoiceItem> builtIn = GetSettingsHost().BuiltInFilters(f.kind);
      CopyBounded(std::span<char>(f.recordName, 34),
                  builtIn.empty() ? std::string_view() : FieldText(builtIn[0].name));
    }
  }
  return true;
}

bool CSSFRegWrapper::TakeSourceSize(const ScanSectionImage& s, int32_t unit,
                                    SourceSizeEntry& size) {
  const uint16_t id = static_cast<uint16_t>(s.sizePreset);
  // A user size is built from the section alone, with no lookup in the host's list. The page is
  // stored in hundredths of the setting's unit: 21000 in millimetres is 210, and 827 in inches is
  // 8.27.
  if (id == kUserSizeId) {
    SourceSizeEntry e{};
    e.sizeId = id;
    e.enabled = 1;
    e.kind = 0;
    CopyBounded(e.name, FieldText(s.sizeName));
    e.location = s.pageLayout == 1 ? 1 : 0;
    e.units = unit == 1 ? 2 : 1;
    FillSizeTexts(e, s.pageWidth / 100.0, s.pageHeight / 100.0, unit);
    size = e;
    return true;
  }
  const uint16_t lookup = id == kAutoSizeAliasId ? kAutoSizeId : id;
  SourceSizeEntry e{};
  if (!GetSettingsHost().FindSourceSizeById(lookup, e)) {
    status_ = kSectionValueUnlisted;
    return false;
  }
  // With marquees in the section, the automatic size takes the stored page size in place of the
  // listed one.
  if (lookup == kAutoSizeId && s.marqueeCount > 0) {
    FillSizeTexts(e, s.pageWidth / 100.0, s.pageHeight / 100.0, unit);
    e.units = unit == 1 ? 1 : 0;
  }
  size = e;
  // These presets fill an area and have no layout to choose, which -1 marks. PutPageSize likewise
  // writes pageLayout for the other sizes only.
  if (id == kMaxAreaSizeId || id == kAutoSizeId || id == kAutoSizeAliasId)
    size.location = -1;
  else
    size.location = s.pageLayout == 1 ? 1 : 0;
  return true;
}

namespace {

/// The section's source and image type; answers the record source's item id, or -1.
int32_t PutSourceAndImageType(const ModeScanSettings& r, ScanSectionImage& s) {
  SettingsHost& host = GetSettingsHost();
  int32_t v = 0;
  std::span<const OptionItem> sources = host.List(SettingsList::DocumentSource);
  const int32_t code =
      r.documentSource < sources.size() ? static_cast<int32_t>(sources[r.documentSource].id) : -1;
  // A value without a table row leaves the field as the fresh image had it; the record is not
  // refused. A source position past the end of the list gives the code -1, which PutPageSize turns
  // into 0.
  if (LookupIdByValue(SourceIdTable, code, v)) s.documentSource = static_cast<int16_t>(v);
  std::span<const ImageTypeItem> types = host.ImageTypes();
  if (r.imageType < types.size() &&
      LookupIdByValue(kImageTypeTable, static_cast<int32_t>(types[r.imageType].id), v))
    s.imageType = static_cast<int16_t>(v);
  s.resolution = static_cast<int16_t>(r.resolution);
  s.speedPriority = r.fastScan ? 1 : 0;
  s.imageOption = r.imageOptionStatus ? 1 : 0;
  if (LookupIdByValue(kImageOptionSettingTable, static_cast<int32_t>(r.imageOptionRadio), v))
    s.imageOptionSetting = static_cast<int16_t>(v);
  return code;
}

void PutRotationAndSkew(const ModeScanSettings& r, int32_t code, ScanSectionImage& s) {
  int32_t v = 0;
  if (r.autoRotation) {
    s.rotation = kSectionAutoRotation;
  } else if (LookupIdByValue(kRotationTable, r.rotation, v)) {
    s.rotation = static_cast<int16_t>(v);
  }
  if (r.documentSkew) {
    s.skewCorrection = 1;
    if (LookupIdByValue(kSkewTypeTable, r.skewCorrectionKind, v))
      s.skewCorrectionType = static_cast<int16_t>(v);
    return;
  }
  // With correction off the type is written all the same: 1 when the host's mask covers the
  // record's source, else 2. TakeRotationAndSkew ignores the type in that case.
  s.skewCorrection = 0;
  s.skewCorrectionType = 2;
  const uint32_t mask = GetSettingsHost().ScanSourceKind();
  const auto is = [code](SourceId id) { return code == static_cast<int32_t>(id); };
  bool fits = (is(kSourceIdFlatbed) && (mask & kKindFlatbed)) ||
              ((is(kSourceIdFeeder) || is(kSourceIdFeederFront) || is(kSourceIdFeederDuplex)) &&
               (mask & kKindFeeder)) ||
              (is(kSourceIdAutomatic) && (mask & (kKindFlatbed | kKindFeeder)));
  if (fits) s.skewCorrectionType = 1;
}

void PutPageHandling(const ModeScanSettings& r, ScanSectionImage& s) {
  int32_t v = 0;
  if (LookupIdByValue(kTextEnhanceTable, static_cast<int32_t>(r.textEnhanceLevel), v))
    s.textEnhancementLevel = static_cast<int16_t>(v);
  if (r.blankPageSkip) {
    s.blankPageSkip = 1;
    if (LookupIdByValue(kBlankPageLevelTable, static_cast<int32_t>(r.blankPageSkipLevel), v))
      s.blankPageSkipLevel = static_cast<int16_t>(v);
  } else {
    s.blankPageSkipLevel = 1;
  }
  s.bookSpine = r.bookSpineCorrection ? 1 : 0;
  s.dualImage = r.secondImage ? 1 : 0;
  if (LookupIdByValue(kEdgeFillColorTable, r.edgeFillColor, v)) {
    s.edgeFill = 1;
    s.edgeFillColor = static_cast<int16_t>(v);
  }
  if (LookupIdByValue(kStitchingTable, static_cast<int32_t>(r.feederFlag), v))
    s.stitching = static_cast<int16_t>(v);
}

void PutFilters(const ModeScanSettings& r, ScanSectionImage& s) {
  SettingsHost& host = GetSettingsHost();
  struct Filter {
    uint32_t id;
    uint32_t position;
    const char* name;
    std::span<const ValuePair> table;
    FilterKind kind;
    int16_t* index;
    char* sectionName;
  } filters[] = {{r.dropOut, r.dropOutPosition, r.dropOutName, kDropOutTable, FilterKind::DropOut,
                  &s.dropoutIndex, s.dropoutFilterName},
                 {r.colorEnhance, r.colorEnhancePosition, r.colorEnhanceName, kColorEnhanceTable,
                  FilterKind::ColorEnhance, &s.colorEnhanceIndex, s.colorEnhanceFilterName}};
  for (const Filter& f : filters) {
    int32_t v = 0;
    // Names are written with at most 32 characters, the most a reader takes.
    CopyBounded(std::span<char>(f.sectionName, 34),
                FieldText(std::span<const char>(f.name, 34)).substr(0, 32));
    // A user filter's position counts the built-in filters first: with 5 of those, position 7 is
    // user[2]. The index is -2 when that filter has subjectColorSelect set and -1 otherwise, also
    // for a position outside the user list. The test against builtIn comes first, since the
    // unsigned subtraction would wrap.
    if (f.id == kUserFilterId) {
      const size_t builtIn = host.BuiltInFilters(f.kind).size();
      std::span<const UserColorFilter> user = host.UserFilters(f.kind);
      if (f.position >= builtIn && f.position - builtIn < user.size())
        *f.index = user[f.position - builtIn].subjectColorSelect ? -2 : -1;
      else
        *f.index = -1;
    } else if (LookupIdByValue(f.table, static_cast<int32_t>(f.id), v)) {
      *f.index = static_cast<int16_t>(v);
    }
  }
}

// Reads s.documentSource and s.rotation, so it must run after PutSourceAndImageType and
// PutRotationAndSkew have filled them.
void PutPageSize(const ModeScanSettings& r, const SourceSizeEntry& size,
                 const MarqueeRecord* marquee, uint32_t marqueeCount, int32_t code, int32_t unit,
                 ScanSectionImage& s) {
  s.sizePreset = static_cast<int16_t>(size.sizeId);
  CopyBounded(s.sizeName, FieldText(size.name).substr(0, 32));
  double w = 0, h = 0;
  if (size.sizeId == kMaxAreaSizeId) {
    // The two office feeder sources take a fixed page of 8.27 by 12.20 inches, or 210 by 310
    // millimetres. For the others the host gives the largest area in inches, converted here for a
    // millimetre setting; if it has no answer, the page size keeps its initial value.
    if (s.documentSource == kSectionOfficeFeeder ||
        s.documentSource == kSectionOfficeFeederDuplex) {
      s.pageWidth = unit == 1 ? 827 : 21000;
      s.pageHeight = unit == 1 ? 1220 : 31000;
    } else if (GetSettingsHost().MaxScanArea(ItemId(SettingsList::DocumentType, r.documentType),
                                             code < 0 ? 0 : static_cast<uint32_t>(code),
                                             ItemId(SettingsList::FilmType, r.filmType), w, h)) {
      s.pageWidth = Hundredths(unit == 1 ? w : w * 25.4);
      s.pageHeight = Hundredths(unit == 1 ? h : h * 25.4);
    }
  } else if (size.sizeId == kAutoSizeId || size.sizeId == kAutoSizeAliasId) {
    if (marquee && marqueeCount > 0) {
      w = unit == 1 ? marquee->SizeX : marquee->SizeMmX;
      h = unit == 1 ? marquee->SizeY : marquee->SizeMmY;
      // Section rotations 1 and 3 exchange the sides: a marquee 4 wide and 6 high is stored as a
      // page 6 wide and 4 high.
      if (s.rotation == 1 || s.rotation == 3) std::swap(w, h);
      s.pageWidth = Hundredths(w);
      s.pageHeight = Hundredths(h);
    }
  } else {
    // The text already in the target unit is parsed, so no conversion adds rounding. A text that
    // is not a number leaves its side of the page at the initial value, and the other side is
    // still taken.
    if (ParseReal(unit == 1 ? size.widthInch : size.widthMm, &w)) s.pageWidth = Hundredths(w);
    if (ParseReal(unit == 1 ? size.heightInch : size.heightMm, &h)) s.pageHeight = Hundredths(h);
    s.pageLayout = size.location == 1 ? 1 : 0;
  }
}

// Chooses the tone pair by the section's own imageOptionSetting, which PutSourceAndImageType has
// to fill first. This mirrors TakeToneValues, so the pair written is the one a later read fills.
void PutAdjustments(const MarqueeRecord& marquee, int32_t output, ScanSectionImage& s) {
  const MarqueeAdjustments& a = output == 0 ? marquee.Adjustments : marquee.SecondAdjustments;
  s.brightness =
      static_cast<int16_t>(s.imageOptionSetting == 1 ? a.aasBrightness : a.colorBrightness);
  s.contrast = static_cast<int16_t>(s.imageOptionSetting == 1 ? a.aasContrast : a.colorContrast);
  s.threshold = static_cast<int16_t>(a.noneThreshold);
  s.moireRemoval = a.descreening ? 1 : 0;
  s.unsharpMask = a.unsharpnessMask ? 1 : 0;
}

}  // namespace

void CSSFRegWrapper::RecordsToScanSection(const ModeScanSettings* r, const SourceSizeEntry* size,
                                          const MarqueeRecord* marquee, ScanSectionImage* s,
                                          int32_t output, uint32_t marqueeCount, int32_t unit) {
  SettingsHost& host = GetSettingsHost();
  // Of the pointers only marquee may be null. On this early return *s keeps its old contents,
  // since the reset comes after it.
  if (!r || !size || !s || !host.HasScanOptions()) return;
  *s = ScanSectionImage{};
  unit = SettingUnit(unit);
  const int32_t code = PutSourceAndImageType(*r, *s);
  PutRotationAndSkew(*r, code, *s);
  PutPageHandling(*r, *s);
  PutFilters(*r, *s);
  PutPageSize(*r, *size, marquee, marqueeCount, code, unit, *s);
  if (marquee) PutAdjustments(*marquee, output, *s);
}

bool CSSFRegWrapper::MarqueeSectionToRecord(const MarqueeSectionImage* m, MarqueeRecord* r,
                                            int32_t output) {
  status_ = 0;
  if (!m || !r || !manager_) return false;
  MarqueeAdjustments& a = output == 0 ? r->Adjustments : r->SecondAdjustments;
  a.descreening = m->moireRemoval == 1;
  a.unsharpnessMask = m->unsharpMask == 1;
  // Brightness and contrast belong to the pair chosen by the scan section of the same output, so
  // that section is read too. If it cannot be read, status_ keeps the manager's code and only the
  // two adjustments above have changed.
  ScanSectionImage scan{};
  status_ = manager_->ReadScanSection(&scan, output);
  if (status_ != 0) return false;
  TakeToneValues(a, scan.imageOptionSetting, m->brightness, m->contrast);
  a.noneThreshold = static_cast<uint32_t>(m->threshold);
  a.ade = scan.imageOption == 1 && scan.imageOptionSetting == 0;
  // Geometry is taken with the first output only. In a millimetre setting an areaWidth of 5080 is
  // 50.8 mm and becomes 2 inches.
  if (output == 0) {
    r->ActiveFlag = m->activeFlag == 1;
    // Marquee geometry is kept in inches, whatever unit the target shows.
    const int32_t unit = SettingUnit(-1);
    r->Target.width = ToUnit(m->areaWidth / 100.0, unit, 1);
    r->Target.height = ToUnit(m->areaHeight / 100.0, unit, 1);
    r->OffsetX = ToUnit(m->offsetX / 100.0, unit, 1);
    r->OffsetY = ToUnit(m->offsetY / 100.0, unit, 1);
    r->SizeX = r->Target.width;
    r->SizeY = r->Target.height;
  }
  return true;
}

void CSSFRegWrapper::RecordToMarqueeSection(const MarqueeRecord* r, const MarqueeRecord* working,
                                            MarqueeSectionImage* m, int32_t rotation,
                                            int32_t output, int32_t unit) {
  if (!r || !m) return;
  *m = MarqueeSectionImage{};
  unit = SettingUnit(unit);
  const MarqueeAdjustments& a = output == 0 ? r->Adjustments : r->SecondAdjustments;
  ScanSectionImage scan{};
  // If the scan section cannot be read, the colour pair is written and the conversion goes on,
  // unlike MarqueeSectionToRecord, which gives up.
  const bool aas = manager_ && manager_->ReadScanSection(&scan, output) == kSsfOk &&
                   scan.imageOptionSetting == 1;
  m->activeFlag = r->ActiveFlag ? 1 : 0;
  m->moireRemoval = a.descreening ? 1 : 0;
  m->unsharpMask = a.unsharpnessMask ? 1 : 0;
  m->brightness = static_cast<int16_t>(aas ? a.aasBrightness : a.colorBrightness);
  m->contrast = static_cast<int16_t>(aas ? a.aasContrast : a.colorContrast);
  m->threshold = static_cast<int16_t>(a.noneThreshold);
  if (output != 0) return;
  const double w = ToUnit(r->Target.width, 1, unit), h = ToUnit(r->Target.height, 1, unit);
  const double x = ToUnit(r->OffsetX, 1, unit), y = ToUnit(r->OffsetY, 1, unit);
  double fullW = 0, fullH = 0;
  if (working) {
    fullW = unit == 1 ? working->SizeX : working->SizeMmX;
    fullH = unit == 1 ? working->SizeY : working->SizeMmY;
  }
  double aw = w, ah = h, ox = x, oy = y;
  // Turns the marquee with the page. For a full area of 8 by 10 and a marquee 2 wide and 3 high at
  // (1, 4), 90 gives 3 by 2 at (4, 5), 180 gives 2 by 3 at (5, 3), and 270 gives 3 by 2 at (3, 1).
  // Other angles leave it as it is.
  switch (rotation) {
    case 90:
      aw = h, ah = w, ox = y, oy = fullW - w - x;
      break;
    case 180:
      ox = fullW - w - x, oy = fullH - h - y;
      break;
    case 270:
      aw = h, ah = w, ox = fullH - h - y, oy = x;
      break;
    default:
      break;
  }
  m->areaWidth = Hundredths(aw);
  m->areaHeight = Hundredths(ah);
  // Offsets below zero are raised to 0. They arise when the marquee reaches past the full area, or
  // when a turned offset is reckoned without working, whose size then counts as 0.
  m->offsetX = ox < 0 ? 0 : Hundredths(ox);
  m->offsetY = oy < 0 ? 0 : Hundredths(oy);
}

bool CSSFRegWrapper::FileSaveSectionToRecord(const FileSaveSectionImage* s, FileSaveRecord* r) {
  status_ = 0;
  if (!s || !r) return false;
  SettingsHost& host = GetSettingsHost();
  int32_t kind = 0;
  if (!LookupValueById(kFolderTable, s->folderPreset, kind)) return false;
  std::string folder;
  // Kind 1 is the documents folder and 2 the pictures folder. If the wanted one cannot be had, the
  // other is tried and kind is changed to match; if both fail, kind becomes 3. That is why the
  // test for 3 below is a separate if and not an else.
  if (kind == 1 || kind == 2) {
    const int first = kind == 1 ? CSIDL_PERSONAL : CSIDL_MYPICTURES;
    const int second = kind == 1 ? CSIDL_MYPICTURES : CSIDL_PERSONAL;
    if (host.SpecialFolder(first, folder)) {
    } else if (host.SpecialFolder(second, folder)) {
      kind = kind == 1 ? 2 : 1;
    } else {
      kind = 3;
    }
  }
  if (kind == 3) {
    std::string user(FieldText(s->folderPath));
    // An empty path of the user's own falls back to the desktop, which the record then shows as
    // the other location.
    if (user.empty()) host.SpecialFolder(CSIDL_DESKTOPDIRECTORY, user);
    CopyBounded(r->otherLocation, user);
    folder = user;
  }
  r->selectedFolder = static_cast<uint32_t>(kind);
  CopyBounded(r->location, folder);
  bool known = false;
  for (const FormatRow& f : kFormats) {
    if (f.format != s->format) continue;
    CopyBounded(r->fileExtension, f.extension);
    CopyBounded(r->fileFormat, f.library);
    known = true;
  }
  // An unknown format does not refuse the section: the answer stays true, the record keeps its old
  // extension and library, and status_ alone tells the caller.
  if (!known) status_ = 4;
  r->overWrite = s->overwriteFile == 1;
  r->nextShow = s->openSaveSetting == 1;
  r->folderOpen = s->openFolder == 1;
  r->showAddPageDialog = s->askAddPage == 1;
  r->naming.useDate = s->useDate == 1;
  r->naming.useTime = s->useTime == 1;
  r->naming.useCounter = s->useCounter == 1;
  r->naming.startFix = s->counterProgress == 1;
  CopyBounded(r->naming.prefix, FieldText(s->namePrefix).substr(0, 64));
  r->naming.counterDigits = s->counterDigits;
  r->naming.startNumber = static_cast<uint32_t>(s->counterStart);
  return true;
}

void CSSFRegWrapper::FileSaveRecordToSection(const FileSaveRecord* r, FileSaveSectionImage* s) {
  if (!r || !s) return;
  *s = FileSaveSectionImage{};
  int32_t v = 0;
  if (r->selectedFolder == 4) {
    // A folder given as a path is stored as the user's own folder.
    s->folderPreset = 2;
    CopyBounded(s->folderPath, FieldText(r->location).substr(0, 259));
  } else if (LookupIdByValue(kFolderTable, static_cast<int32_t>(r->selectedFolder), v)) {
    s->folderPreset = static_cast<int16_t>(v);
    if (r->selectedFolder == 3)
      CopyBounded(s->folderPath, FieldText(r->otherLocation).substr(0, 259));
  }
  // JPEG is the fallback, so its own row is skipped in the loop and a library name without a row
  // ends as JPEG. Case is ignored in the comparison.
  s->format = kFormatJpeg;
  const std::string library(FieldText(r->fileFormat));
  for (const FormatRow& f : kFormats) {
    if (f.format != kFormatJpeg && _stricmp(library.c_str(), f.library) == 0)
      s->format = static_cast<int16_t>(f.format);
  }
  CopyBounded(s->namePrefix, FieldText(r->naming.prefix).substr(0, 64));
  s->useDate = r->naming.useDate ? 1 : 0;
  s->useTime = r->naming.useTime ? 1 : 0;
  s->useCounter = r->naming.useCounter ? 1 : 0;
  s->counterDigits = r->naming.counterDigits;
  s->counterStart = static_cast<int32_t>(r->naming.startNumber);
  s->counterProgress = r->naming.startFix ? 1 : 0;
  s->overwriteFile = r->overWrite ? 1 : 0;
  s->openSaveSetting = r->nextShow ? 1 : 0;
  s->openFolder = r->folderOpen ? 1 : 0;
  s->askAddPage = r->showAddPageDialog ? 1 : 0;
}

bool CSSFRegWrapper::ConfigSectionToRecord(const ConfigSectionImage* s, ConfigurationRecord* r) {
  status_ = 0;
  if (!s || !r) return false;
  int32_t v = 0;
  // Each table value must have a row, or the section is refused with the record partly filled.
  // This holds for the double feed level too, even when the detection itself is off.
  if (!LookupValueById(kColorCorrectionTable, s->colorCorrectionMode, v)) return false;
  r->icm = static_cast<uint32_t>(v);
  if (!LookupValueById(kGammaTable, s->displayGamma, v)) return false;
  r->gamma = static_cast<uint32_t>(v);
  if (!LookupValueById(kBindingTable, s->bindingDirection, v)) return false;
  r->bindingPosition = static_cast<int16_t>(v);
  r->exposureLevel = s->exposureLevel;
  r->verticalBandingImprovement = s->vbi == 1;
  r->lampSelection = s->showTexture == 1;
  r->punchHoleRemoval = s->bindingHoleRemoval == 1;
  r->useCompressionTransfer = s->useCompressTransfer == 1;
  r->colorSlipReduction = s->colorSlipReduction == 1;
  r->doubleFeedDetection = s->doubleFeedDetection == 1;
  if (!LookupValueById(kDoubleFeedLevelTable, s->doubleFeedDetectionLevel, v)) return false;
  r->doubleFeedDetectionLevel = static_cast<uint32_t>(v);
  const int32_t unit = SettingUnit(-1);
  double margin = s->overScanMargin / 100.0;
  double low = 0, high = 0;
  if (!GetSettingsHost().OverScanRange(low, high)) {
    margin = 0;
  } else {
    // The host's limits come in inches and are turned into hundredths of the setting's unit.
    // Adding 0.1 before the cut keeps a product just below a whole number from losing one: 0.29 *
    // 100 is 28.999... and would give 28. In millimetres the limit is cut to tenths: 0.1 inch
    // gives 25.5, then 25, then 250. The sign is put back last, so both directions round alike.
    auto limit = [unit](double inches) {
      int32_t h = unit == 1 ? static_cast<int32_t>(std::fabs(inches) * 100 + 0.1)
                            : 10 * static_cast<int32_t>(std::fabs(inches) * 254 + 0.1);
      return inches < 0 ? -h : h;
    };
    // A margin outside the range becomes 0; it is not moved to the nearest limit.
    if (s->overScanMargin < limit(low) || s->overScanMargin > limit(high)) margin = 0;
  }
  // The record keeps these lengths in the preview unit, not in the setting's. 254 in a millimetre
  // setting is 2.54 mm, and 0.1 when the preview shows inches.
  int32_t preview = 0;
  GetPreviewUnits(&preview);
  r->edgeFillTop = ToUnit(s->edgeFillTop / 100.0, unit, preview);
  r->edgeFillBottom = ToUnit(s->edgeFillBottom / 100.0, unit, preview);
  r->edgeFillLeft = ToUnit(s->edgeFillLeft / 100.0, unit, preview);
  r->edgeFillRight = ToUnit(s->edgeFillRight / 100.0, unit, preview);
  r->overScanMargin = ToUnit(margin, unit, preview);
  return true;
}

void CSSFRegWrapper::ConfigRecordToSection(const ConfigurationRecord* r, ConfigSectionImage* s,
                                           int32_t unit) {
  if (!r || !s) return;
  *s = ConfigSectionImage{};
  unit = SettingUnit(unit);
  int32_t v = 0;
  if (LookupIdByValue(kColorCorrectionTable, static_cast<int32_t>(r->icm), v))
    s->colorCorrectionMode = static_cast<int16_t>(v);
  if (LookupIdByValue(kGammaTable, static_cast<int32_t>(r->gamma), v))
    s->displayGamma = static_cast<int16_t>(v);
  if (LookupIdByValue(kBindingTable, r->bindingPosition, v))
    s->bindingDirection = static_cast<int16_t>(v);
  if (LookupIdByValue(kDoubleFeedLevelTable, static_cast<int32_t>(r->doubleFeedDetectionLevel), v))
    s->doubleFeedDetectionLevel = static_cast<int16_t>(v);
  s->exposureLevel = r->exposureLevel;
  s->vbi = r->verticalBandingImprovement ? 1 : 0;
  s->showTexture = r->lampSelection ? 1 : 0;
  s->bindingHoleRemoval = r->punchHoleRemoval ? 1 : 0;
  s->useCompressTransfer = r->useCompressionTransfer ? 1 : 0;
  s->colorSlipReduction = r->colorSlipReduction ? 1 : 0;
  s->doubleFeedDetection = r->doubleFeedDetection ? 1 : 0;
  int32_t preview = 0;
  GetPreviewUnits(&preview);
  // The way back from the preview unit: 0.1 inch for a millimetre setting is 2.54 and is stored as
  // 254. The fields are written as 16-bit numbers, so lengths up to 327.67 in the setting's unit
  // fit.
  s->edgeFillTop = static_cast<int16_t>(Hundredths(ToUnit(r->edgeFillTop, preview, unit)));
  s->edgeFillBottom = static_cast<int16_t>(Hundredths(ToUnit(r->edgeFillBottom, preview, unit)));
  s->edgeFillLeft = static_cast<int16_t>(Hundredths(ToUnit(r->edgeFillLeft, preview, unit)));
  s->edgeFillRight = static_cast<int16_t>(Hundredths(ToUnit(r->edgeFillRight, preview, unit)));
  s->overScanMargin = static_cast<int16_t>(Hundredths(ToUnit(r->overScanMargin, preview, unit)));
}

bool CSSFRegWrapper::PdfSectionToRecord(const PdfSectionImage* s, PdfOptions* r) {
  status_ = 0;
  if (!s || !r) return false;
  // The active tab, the margin unit and the stored parts are not read from the section; the record
  // gets those of the wrapper's current options. The margin unit has to be in place before the
  // margins are converted below.
  const PdfOptions live = pdf_;
  r->autoRotate = s->automaticRotation == 1;
  r->pdfA = s->pdfA == 1;
  r->denyEditing = s->denyEdit == 1;
  r->denyPrinting = s->denyPrint == 1;
  r->searchText = s->searchableText == 1;
  r->ocrEngine = static_cast<uint32_t>(s->ocrEngine);
  r->paperOrientation = static_cast<uint32_t>(s->pageLayout);
  int32_t v = 0;
  if (!LookupValueById(kPdfCompressionTable, s->compression, v)) return false;
  r->compressionLevel = static_cast<uint32_t>(v);
  if (!LookupValueById(kPdfPageSizeTable, s->pageSize, v)) return false;
  r->paperSizeId = static_cast<uint32_t>(v);
  // 0 pages per file is the section's form of createAll. The record's page limit is then 1, not 0,
  // and PdfRecordToSection writes 0 again because it tests createAll first.
  if (s->pagesPerFile == 0) {
    r->createAll = 1;
    r->maxPageNumber = 1;
  } else {
    r->createAll = 0;
    r->maxPageNumber = static_cast<uint32_t>(s->pagesPerFile);
  }
  r->activeTab = live.activeTab;
  r->marginUnits = live.marginUnits;
  r->storedParts = live.storedParts;
  const char* language = "English";
  for (const LanguageRow& row : kLanguagesRead) {
    // Both sides are compared as 16-bit numbers: the row 0xFFFF is written to the section as -1
    // and would not match as a plain int.
    if (static_cast<uint16_t>(row.id) == static_cast<uint16_t>(s->recognitionLanguage)) {
      language = row.name;
      break;
    }
  }
  CopyBounded(r->languageName, language);
  const int32_t unit = SettingUnit(-1);
  const int32_t marginUnit = r->marginUnits == 1 ? 1 : 0;
  CopyBounded(r->marginHorizontal,
              FormatDecimalText(ToUnit(s->marginLeft / 100.0, unit, marginUnit), 2));
  CopyBounded(r->marginVertical,
              FormatDecimalText(ToUnit(s->marginTop / 100.0, unit, marginUnit), 2));
  struct Password {
    int16_t on;
    const char* plain;
    const char* scrambled;
    char* field;
  } passwords[] = {
      {s->openPasswordOn, s->openPasswordPlain, s->openPasswordScrambled, r->openPassword},
      {s->privilegesPasswordOn, s->privilegesPasswordPlain, s->privilegesPasswordScrambled,
       r->permissionsPassword}};
  // A password that is switched off empties its field. When it is on, a plain text is preferred to
  // a scrambled one.
  for (const Password& p : passwords) {
    std::span<char> field(p.field, 33);
    if (p.on != 1) {
      field[0] = '\0';
      continue;
    }
    if (p.plain[0]) {
      CopyBounded(field, FieldText(std::span<const char>(p.plain, 33)));
    } else if (p.scrambled[0]) {
      // Works on a copy, since ScramblePdfPassword changes the text in place. PdfRecordToSection
      // makes the same call with the same key, so one function serves both directions.
      char text[33] = {};
      CopyBounded(text, FieldText(std::span<const char>(p.scrambled, 33)));
      if (ScramblePdfPassword(text, PdfPasswordKey())) CopyBounded(field, text);
    }
  }
  return true;
}

void CSSFRegWrapper::PdfRecordToSection(const PdfOptions* r, PdfSectionImage* s, int32_t unit) {
  if (!r || !s) return;
  *s = PdfSectionImage{};
  unit = SettingUnit(unit);
  int32_t v = 0;
  s->automaticRotation = r->autoRotate ? 1 : 0;
  s->pdfA = r->pdfA ? 1 : 0;
  s->denyEdit = r->denyEditing ? 1 : 0;
  s->denyPrint = r->denyPrinting ? 1 : 0;
  s->searchableText = r->searchText ? 1 : 0;
  s->ocrEngine = static_cast<int16_t>(r->ocrEngine);
  s->pageLayout = static_cast<int16_t>(r->paperOrientation);
  if (LookupIdByValue(kPdfCompressionTable, static_cast<int32_t>(r->compressionLevel), v))
    s->compression = static_cast<int16_t>(v);
  if (LookupIdByValue(kPdfPageSizeTable, static_cast<int32_t>(r->paperSizeId), v))
    s->pageSize = static_cast<int16_t>(v);
  s->pagesPerFile = r->createAll ? 0 : static_cast<int16_t>(r->maxPageNumber);
  s->recognitionLanguage = static_cast<int16_t>(0x809);
  for (const LanguageRow& row : kLanguagesWrite) {
    if (FieldText(r->languageName) == row.name) {
      s->recognitionLanguage = static_cast<int16_t>(row.id);
      break;
    }
  }
  // Margins go from the record's unit to the setting's: a text of 1 in inches is stored as 2540 in
  // a millimetre setting. A text that is not a number leaves its margin at the initial value.
  const int32_t marginUnit = r->marginUnits == 1 ? 1 : 0;
  double margin = 0;
  if (ParseReal(r->marginHorizontal, &margin))
    s->marginLeft = static_cast<int16_t>(Hundredths(ToUnit(margin, marginUnit, unit)));
  if (ParseReal(r->marginVertical, &margin))
    s->marginTop = static_cast<int16_t>(Hundredths(ToUnit(margin, marginUnit, unit)));
  // An empty password leaves its switch and text as in the fresh image. Otherwise only the
  // scrambled field is filled, and the plain one keeps its initial value.
  if (r->openPassword[0]) {
    s->openPasswordOn = 1;
    CopyBounded(s->openPasswordScrambled, FieldText(r->openPassword));
    ScramblePdfPassword(s->openPasswordScrambled, PdfPasswordKey());
  }
  if (r->permissionsPassword[0]) {
    s->privilegesPasswordOn = 1;
    CopyBounded(s->privilegesPasswordScrambled, FieldText(r->permissionsPassword));
    ScramblePdfPassword(s->privilegesPasswordScrambled, PdfPasswordKey());
  }
}
