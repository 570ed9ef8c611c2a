// The scan settings of the modes: the common scan values, the office, professional, home and
// full-auto records, and the small professional values.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "settings/registry/registory.h"
#include "settings/registry/registry_values.h"
#include "settings/store_host.h"
#include "vkres/modes_common_ids.h"
#include "vkres/office_main_ids.h"
#include "vkres/settings_strings.h"

namespace {

std::span<const OptionItem> ListOf(SettingsList list) { return GetSettingsHost().List(list); }

// Registry values hold list ids, while the records mostly hold positions. This converts an id on
// the way in, and IdAt converts the position back on the way out.
uint32_t PositionOf(SettingsList list, uint32_t id) {
  std::span<const OptionItem> items = ListOf(list);
  return CRegistory::FindListIndex(static_cast<int32_t>(items.size()), items.data(), id);
}

// Lets a caller tell a listed id from an unlisted one, which a bare position cannot show. The
// non-strict document source and the blank page skip level depend on it.
bool HasId(SettingsList list, uint32_t id) {
  for (const OptionItem& item : ListOf(list)) {
    if (item.id == id) return true;
  }
  return false;
}

// Reverse of PositionOf. With a list whose ids are 0, 5, 2, position 1 gives 5. A position past
// the end, or any position in an empty list, gives id 0 instead of reading outside the span.
uint32_t IdAt(SettingsList list, uint32_t position) {
  std::span<const OptionItem> items = ListOf(list);
  return position < items.size() ? items[position].id : 0;
}

// Image types have their own row type, so they need a separate search and a separate reverse
// lookup. The rules are otherwise those of PositionOf and IdAt.
uint32_t ImageTypePosition(uint32_t id) {
  std::span<const ImageTypeItem> items = GetSettingsHost().ImageTypes();
  return CRegistory::FindListIndex80(static_cast<int32_t>(items.size()), items.data(), id);
}

uint32_t ImageTypeIdAt(uint32_t position) {
  std::span<const ImageTypeItem> items = GetSettingsHost().ImageTypes();
  return position < items.size() ? items[position].id : 0;
}

// Gives an empty string when the kind has no built-in filters, so callers can copy the result
// without checking. The text is returned as an own copy, not as a view into the host's list.
std::string FirstBuiltInName(FilterKind kind) {
  std::span<const ColorChoiceItem> items = GetSettingsHost().BuiltInFilters(kind);
  return items.empty() ? std::string() : std::string(FieldText(items[0].name));
}

// The writers ask this before storing a filter number. With neither built-in nor user filters, the
// number already in the registry is left as it was.
bool HasAnyFilter(FilterKind kind) {
  SettingsHost& host = GetSettingsHost();
  return !host.BuiltInFilters(kind).empty() || !host.UserFilters(kind).empty();
}

// The home document kinds, ended by the row that every other kind selects.
struct HomeKind {
  uint32_t id;
  const char* name;
};
// The names double as registry subkeys under "Home", so a changed spelling would point at a
// different key and settings stored under the old one would no longer be found.
constexpr HomeKind kHomeKinds[] = {
    {0, "Photo"},
    {1, "Positive Film"},
    {2, "Color Negative Film"},
    {3, "B & W Negative Film"},
    {4, "illustration"},
    {5, "Magazine"},
    {6, "Newspaper"},
    {7, "Text/Line Art"},
    {0xFFFFFFFF, "Other"},
};

// Kind 3 gives "B & W Negative Film". Kind 8 matches no row, so it falls through to "Other", which
// means all unlisted kinds share one subkey.
const char* HomeKindName(uint32_t kind) {
  for (const HomeKind& row : kHomeKinds) {
    if (row.id == kind) return row.name;
  }
  return "Other";
}

// One table drives the defaults, the reading and the writing of the full-auto record, so a field
// added here takes part in all three. The last column is the default: 300 for both resolutions, 0
// for the rest. Auto rotate gets its final default in GetFullAutoDefaults.
const RegField kFullAutoFields[] = {
    VK_FIELD(FullAutoSettings, documentSourceChecked, RegKind::U32, "Document Source Checked", 0),
    VK_FIELD(FullAutoSettings, resolutionChecked, RegKind::U32, "Resolution Checked", 0),
    VK_FIELD(FullAutoSettings, documentSource, RegKind::U32, "Document Source", 0),
    VK_FIELD(FullAutoSettings, reflectiveResolution, RegKind::U32, "Reflective Resolution", 300),
    VK_FIELD(FullAutoSettings, transparencyResolution, RegKind::U32, "Transparency Resolution",
             300),
    VK_FIELD(FullAutoSettings, dustRemovalChecked, RegKind::U32, "DustRemoval Checked", 0),
    VK_FIELD(FullAutoSettings, colorRestorationChecked, RegKind::U32, "ColorRestoration Checked",
             0),
    VK_FIELD(FullAutoSettings, autoRotateChecked, RegKind::U32, "AutoRotate Checked", 0),
};

// Used for reading and writing the home photo record. No method here applies its default column as
// a separate step, unlike the full-auto and professional tables.
const RegField kHomePhotoFields[] = {
    VK_FIELD(HomePhotoSettings, destinationType, RegKind::U32, "Destination Type", 0),
    VK_FIELD(HomePhotoSettings, resolution, RegKind::U32, "Resolution", 0),
    VK_FIELD(HomePhotoSettings, imageType, RegKind::U32, "Image Type", 0),
    VK_FIELD(HomePhotoSettings, scanMode, RegKind::U32, "Scan Mode", 0),
    VK_FIELD(HomePhotoSettings, descreening, RegKind::U32, "Descreening", 0),
    VK_FIELD(HomePhotoSettings, previewMode, RegKind::U32, "Preview Mode", 0),
    VK_FIELD(HomePhotoSettings, imageOptionStatus, RegKind::U32, "Image Option Status", 0),
    VK_FIELD(HomePhotoSettings, imageOptionRadio, RegKind::U32, "Image Option Radio", 0),
    VK_FIELD(HomePhotoSettings, documentSkew, RegKind::Bool32, "Document Skew", 0),
    VK_FIELD(HomePhotoSettings, bookSpineCorrection, RegKind::Bool32, "Book Spine Correction", 0),
};

// Covers the professional values that lie outside ModeScanSettings; both sets are stored in the
// same "Professional" key. The setting name has no default text in its row, so
// GetProfessionalDefaults supplies one from a resource string.
const RegField kProfessionalFields[] = {
    VK_FIELD(ProfessionalSettings, presetSettings, RegKind::U32, "Preset Settings", 0),
    VK_FIELD(ProfessionalSettings, presetMarqueeSettings, RegKind::U32, "Preset Marquee Settings",
             0),
    VK_TEXT(ProfessionalSettings, settingName, "Settings", nullptr),
    VK_FIELD(ProfessionalSettings, reflectivePreviewMode, RegKind::U32, "Reflective Preview Mode",
             1),
    VK_FIELD(ProfessionalSettings, tpuPreviewMode, RegKind::U32, "TPU Preview Mode", 0),
    VK_FIELD(ProfessionalSettings, imageTypeDisclosure, RegKind::U32, "Image Type Disclosure", 1),
    VK_FIELD(ProfessionalSettings, targetSizeDisclosure, RegKind::U32, "Target Size Disclosure", 1),
    VK_FIELD(ProfessionalSettings, descreeningDisclosure, RegKind::U32, "Descreening Disclosure",
             1),
    VK_FIELD(ProfessionalSettings, usmDisclosure, RegKind::U32, "USM Disclosure", 1),
    VK_FIELD(ProfessionalSettings, dustRemovalDisclosure, RegKind::U32, "DustRemoval Disclosure",
             1),
    VK_FIELD(ProfessionalSettings, backlightCorrectionDisclosure, RegKind::U32,
             "Backlight Correction Disclosure", 1),
    VK_FIELD(ProfessionalSettings, digitalIceDisclosure, RegKind::U32, "DigitalICE Disclosure", 1),
};

// The name must stay the first row: WriteOfficeValues writes it on its own and then skips exactly
// one row of this table.
const RegField kOfficeSizeFields[] = {
    VK_TEXT(SourceSizeEntry, name, "Target Name", nullptr),
    VK_TEXT(SourceSizeEntry, widthMm, "Target Width(mm)", nullptr),
    VK_TEXT(SourceSizeEntry, heightMm, "Target Height(mm)", nullptr),
    VK_TEXT(SourceSizeEntry, widthInch, "Target Width(inch)", nullptr),
    VK_TEXT(SourceSizeEntry, heightInch, "Target Height(inch)", nullptr),
    VK_FIELD(SourceSizeEntry, location, RegKind::U32, "Target Location", 0),
};

// Index 0 gives "Save Color 0". The prefix takes 11 characters and a 32-bit number at most 10
// digits, so with the terminator 22 of the 32 bytes are the most that is used.
std::string SavedColorName(uint32_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "Save Color %u", static_cast<unsigned>(i));
  return name;
}

// Accepts a leading number equal to 1 and ignores what follows it: " 1" and "1 x" are true, "10"
// and "0" are false. Text without digits leaves end at p and is false too.
bool ReadsAsOne(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  long value = std::strtol(p, &end, 10);
  return end != p && value == 1;
}

}  // namespace

// Loads one filter choice, name and number, into the fields that belong to the kind. The
// references below let the same steps serve both kinds. When the number is not stored, id and
// position keep what the record already had, so defaults should be in place before the call.
void ReadFilterChoice(CRegistory& store, HKEY key, FilterKind kind, ModeScanSettings* record) {
  const bool dropOut = kind == FilterKind::DropOut;
  char* name = dropOut ? record->dropOutName : record->colorEnhanceName;
  uint32_t& id = dropOut ? record->dropOut : record->colorEnhance;
  uint32_t& position = dropOut ? record->dropOutPosition : record->colorEnhancePosition;
  // The name has to be read before the lookups below, because they take it together with the id.
  ReadText(key, dropOut ? "Drop Out Name" : "Color Enhance Name", name, 34);
  DWORD stored = 0;
  if (!ReadDword(key, dropOut ? "Drop Out" : "Color Enhance", &stored)) return;
  id = stored;
  position = dropOut ? store.FindDropOutIndex(static_cast<int32_t>(id), name)
                     : store.FindColorEnhanceIndex(static_cast<int32_t>(id), name);
  // Id 65535 goes with a user filter found by its name, and position 0 then means the name was not
  // found. The choice falls back to id 0 with the first built-in name, which is empty when there
  // are no built-in filters. Position is already 0 and needs no change.
  if (id == 65535 && position == 0) {
    // The named user filter no longer exists.
    id = 0;
    CopyBounded(std::span<char>(name, 34), FirstBuiltInName(kind));
  }
}

// Overlays stored values on the record. A missing value leaves its field untouched, so callers
// that want defaults must set them first, and a missing value is not a failure: only a null record
// gives false. A nonzero strict also replaces a document type or source whose list entry is
// disabled.
bool CRegistory::GetModeScanSettings(HKEY key, uint32_t strict, ModeScanSettings* record) {
  if (!record) return false;
  DWORD v = 0;
  if (ReadDword(key, "Document Type", &v)) {
    // The lookup result is adjusted for one id: a stored 2 that comes out as position 0 becomes
    // position 1, provided the list has at least two entries.
    record->documentType = PositionOf(SettingsList::DocumentType, v);
    std::span<const OptionItem> types = ListOf(SettingsList::DocumentType);
    // Position 1 only where the list has one.
    if (v == 2 && record->documentType == 0 && types.size() > 1) record->documentType = 1;
    // The bounds test comes first because the list may be empty, in which case there is no entry
    // whose enabled flag could be read.
    if (strict && record->documentType < types.size() && !types[record->documentType].enabled)
      record->documentType = PositionOf(SettingsList::DocumentType, 0);
  }
  if (ReadDword(key, "Document Source", &v)) {
    std::span<const OptionItem> sources = ListOf(SettingsList::DocumentSource);
    // Without strict, the enabled flags are not consulted. An unlisted id selects position 1 when
    // there are two or more sources, else 0; a listed id then overrides that choice. With three
    // sources and an unknown id the result is 1.
    if (!strict) {
      record->documentSource = sources.size() > 1 ? 1 : 0;
      if (HasId(SettingsList::DocumentSource, v))
        record->documentSource = PositionOf(SettingsList::DocumentSource, v);
    } else {
      record->documentSource = PositionOf(SettingsList::DocumentSource, v);
      // In strict mode a disabled source gives way to the first enabled one. If sources 0 and 2
      // are disabled and 1 is enabled, a stored choice of 2 becomes 1. When no source is enabled,
      // the position found by the lookup stays.
      if (record->documentSource < sources.size() && !sources[record->documentSource].enabled) {
        for (size_t i = 0; i < sources.size(); ++i) {
          if (sources[i].enabled) {
            record->documentSource = static_cast<uint32_t>(i);
            break;
          }
        }
      }
    }
  }
  // The preview source is kept in the record as an id, not as a position, so it passes through
  // unconverted in both directions. The same goes for the resolution, which belongs to no list
  // here.
  if (ReadDword(key, "Preview Document Source", &v)) record->previewDocumentSource = v;
  if (ReadDword(key, "Resolution", &v)) record->resolution = v;
  if (ReadDword(key, "Film Type", &v)) record->filmType = PositionOf(SettingsList::FilmType, v);
  if (ReadDword(key, "Auto Exposure", &v))
    record->autoExposure = PositionOf(SettingsList::AutoExposure, v);
  if (ReadDword(key, "Halftone Pattern", &v))
    record->halftone = PositionOf(SettingsList::Halftone, v);
  if (ReadDword(key, "Image Option", &v))
    record->imageOption = PositionOf(SettingsList::ImageOption, v);
  if (ReadDword(key, "Image Type", &v)) record->imageType = ImageTypePosition(v);
  // Flags are reduced to 0 or 1, so any nonzero number in the registry counts as on.
  if (ReadDword(key, "High Speed Scanning", &v)) record->highSpeed = v != 0;
  if (ReadDword(key, "EdgeFillSetting", &v)) record->edgeFill = v != 0;
  if (ReadDword(key, "Image Option Status", &v)) record->imageOptionStatus = v != 0;
  if (ReadDword(key, "Image Option Radio", &v)) record->imageOptionRadio = v;
  // Only the low 16 bits are kept, as a signed number. A stored 0xFFFFFFFF becomes -1, which
  // matches the sign extension done when the value is written.
  if (ReadDword(key, "EdgeFill Out1", &v)) record->edgeFillColor = static_cast<int16_t>(v);
  ReadFilterChoice(*this, key, FilterKind::DropOut, record);
  ReadFilterChoice(*this, key, FilterKind::ColorEnhance, record);
  return true;
}

// Counterpart of GetModeScanSettings: positions are turned back into ids before they are stored,
// so a stored choice does not depend on the order of a list. Only a null record makes it return
// false; the results of the single writes are not passed on.
bool CRegistory::SetModeScanSettings(HKEY key, ModeScanSettings* record) {
  if (!record) return false;
  WriteDword(key, "Document Type", IdAt(SettingsList::DocumentType, record->documentType));
  WriteDword(key, "Document Source", IdAt(SettingsList::DocumentSource, record->documentSource));
  WriteDword(key, "Preview Document Source", record->previewDocumentSource);
  WriteDword(key, "Film Type", IdAt(SettingsList::FilmType, record->filmType));
  WriteDword(key, "Auto Exposure", IdAt(SettingsList::AutoExposure, record->autoExposure));
  WriteDword(key, "Resolution", record->resolution);
  WriteDword(key, "Image Type", ImageTypeIdAt(record->imageType));
  WriteDword(key, "High Speed Scanning", record->highSpeed != 0);
  // With an empty list IdAt could only give 0, and writing that would replace a stored choice. The
  // test leaves the stored value alone; the image option below is handled the same way.
  if (!ListOf(SettingsList::Halftone).empty())
    WriteDword(key, "Halftone Pattern", IdAt(SettingsList::Halftone, record->halftone));
  if (!ListOf(SettingsList::ImageOption).empty())
    WriteDword(key, "Image Option", IdAt(SettingsList::ImageOption, record->imageOption));
  // Widening through int32_t keeps the sign: -1 is stored as 0xFFFFFFFF and read back as -1.
  WriteDword(key, "EdgeFill Out1", static_cast<DWORD>(static_cast<int32_t>(record->edgeFillColor)));
  WriteDword(key, "EdgeFillSetting", record->edgeFill != 0);
  WriteDword(key, "Image Option Status", record->imageOptionStatus != 0);
  WriteDword(key, "Image Option Radio", record->imageOptionRadio);
  // The name is written in any case, while the number follows only when filters of that kind
  // exist. The temporary std::string provides terminated text and lives until the call has ended.
  WriteTextPadded(key, "Drop Out Name", std::string(FieldText(record->dropOutName)).c_str(), 34);
  if (HasAnyFilter(FilterKind::DropOut)) WriteDword(key, "Drop Out", record->dropOut);
  WriteTextPadded(key, "Color Enhance Name",
                  std::string(FieldText(record->colorEnhanceName)).c_str(), 34);
  if (HasAnyFilter(FilterKind::ColorEnhance))
    WriteDword(key, "Color Enhance", record->colorEnhance);
  return true;
}

// Reads the common values of one group into a record the caller has already filled, since no
// defaults are applied here. It passes strict as 0, so choices whose list entries are disabled are
// kept.
bool CRegistory::GetGroupScanSettings(uint32_t group, ModeScanSettings* record) {
  // Slot 0 is null so that the group number can index directly: group 2 is "Office", group 4 is
  // "PdfNaviSetting".
  static const char* const kGroups[] = {nullptr, "Home", "Office", "Professional",
                                        "PdfNaviSetting"};
  // Must come before the table is indexed, as it keeps group within 1 to 4 and so away from the
  // null slot.
  if (group < 1 || group > 4 || !record) return false;
  UniqueHKey key;
  if (!OpenKey(mainKey_, kGroups[group], key.Receive())) return false;
  return GetModeScanSettings(key.Get(), 0, record);
}

// Office and scan-to-PDF.

namespace {

// Reads what office and scan-to-PDF store beyond the common values. Record and size must not be
// null, while tab may be. The bookSpine flag is the only difference between the two users:
// scan-to-PDF passes false.
void ReadOfficeValues(CRegistory& store, HKEY key, ModeScanSettings* record, SourceSizeEntry* size,
                      int16_t* tab, bool bookSpine) {
  ReadFields(key, size, kOfficeSizeFields);
  DWORD v = 0;
  if (ReadDword(key, "Image Option Status", &v)) record->imageOptionStatus = v != 0;
  if (ReadDword(key, "Image Option Radio", &v)) record->imageOptionRadio = v;
  ReadFilterChoice(store, key, FilterKind::DropOut, record);
  ReadFilterChoice(store, key, FilterKind::ColorEnhance, record);
  if (ReadDword(key, "Text Enhance Level", &v))
    record->textEnhanceLevel = PositionOf(SettingsList::TextEnhanceLevel, v);
  if (ReadDword(key, "Blank Page Skip", &v)) record->blankPageSkip = v != 0;
  // The level is an identifier, as it is written and used; one that is not listed becomes 0.
  if (ReadDword(key, "Blank Page Skip Level", &v))
    record->blankPageSkipLevel = HasId(SettingsList::BlankPageSkipLevel, v) ? v : 0;
  if (ReadDword(key, "Document Skew", &v)) record->documentSkew = v != 0;
  // The cast restores negative angles: -90 is stored as 0xFFFFFFA6 and comes back as -90.
  if (ReadDword(key, "Rotate Degree", &v)) record->rotation = static_cast<int32_t>(v);
  if (tab && ReadDword(key, "Active Tab", &v)) *tab = static_cast<int16_t>(v);
  // When bookSpine is false the value is not even looked up, so the field keeps its default.
  if (bookSpine && ReadDword(key, "Book Spine Correction", &v))
    record->bookSpineCorrection = v != 0;
}

// Counterpart of ReadOfficeValues, called after SetModeScanSettings on the same open key. Record
// and size must not be null. The active tab is not written here; the calling methods store it
// themselves.
void WriteOfficeValues(HKEY key, const ModeScanSettings* record, const SourceSizeEntry* size,
                       bool bookSpine) {
  WriteTextPadded(key, "Target Name", std::string(FieldText(size->name)).c_str(), 64);
  // Skips the first row, "Target Name", which has just been written with its padding to 64.
  WriteFields(key, size, std::span<const RegField>(kOfficeSizeFields).subspan(1));
  WriteDword(key, "Image Option Status", record->imageOptionStatus != 0);
  WriteDword(key, "Image Option Radio", record->imageOptionRadio);
  WriteTextPadded(key, "Drop Out Name", std::string(FieldText(record->dropOutName)).c_str(), 34);
  if (HasAnyFilter(FilterKind::DropOut)) WriteDword(key, "Drop Out", record->dropOut);
  WriteTextPadded(key, "Color Enhance Name",
                  std::string(FieldText(record->colorEnhanceName)).c_str(), 34);
  if (HasAnyFilter(FilterKind::ColorEnhance))
    WriteDword(key, "Color Enhance", record->colorEnhance);
  WriteDword(key, "Text Enhance Level", record->textEnhanceLevel);
  WriteDword(key, "Blank Page Skip", record->blankPageSkip != 0);
  // The level is stored as it stands, without IdAt, because the record holds an id here. With no
  // levels listed, the number in the registry is left unchanged.
  if (!ListOf(SettingsList::BlankPageSkipLevel).empty())
    WriteDword(key, "Blank Page Skip Level", record->blankPageSkipLevel);
  WriteDword(key, "Document Skew", record->documentSkew != 0);
  WriteDword(key, "Rotate Degree", static_cast<DWORD>(record->rotation));
  if (bookSpine) WriteDword(key, "Book Spine Correction", record->bookSpineCorrection != 0);
}

}  // namespace

// Starting values for both office and scan-to-PDF. Record and size are filled only when both are
// given; otherwise just the tab is reset, and the call still returns true, so a caller that needs
// only the tab can pass null for the others.
bool CRegistory::GetOfficeDefaults(ModeScanSettings* record, SourceSizeEntry* size, int16_t* tab) {
  if (tab) *tab = 0;
  if (!record || !size) return true;
  // Clears the whole record first, so fields not named below, such as rotation, blank page skip
  // and document skew, start at 0.
  std::memset(record, 0, sizeof *record);
  record->documentType = PositionOf(SettingsList::DocumentType, 0);
  record->documentSource = ListOf(SettingsList::DocumentSource).empty()
                               ? 0
                               : PositionOf(SettingsList::DocumentSource, 5);
  // Depends on the position chosen just above, so it has to follow it. It stores the id of that
  // entry, or 0 when the list is empty.
  record->previewDocumentSource = IdAt(SettingsList::DocumentSource, record->documentSource);
  record->filmType = PositionOf(SettingsList::FilmType, 0);
  record->autoExposure = PositionOf(SettingsList::AutoExposure, 1);
  record->resolution = 200;
  record->imageType = ImageTypePosition(6);
  record->highSpeed = 1;
  record->halftone = PositionOf(SettingsList::Halftone, 0);
  record->dropOut = 0;
  record->dropOutPosition = FindDropOutIndex(0, nullptr);
  CopyBounded(record->dropOutName, FirstBuiltInName(FilterKind::DropOut));
  record->colorEnhance = 0;
  record->colorEnhancePosition = FindColorEnhanceIndex(0, nullptr);
  CopyBounded(record->colorEnhanceName, FirstBuiltInName(FilterKind::ColorEnhance));
  record->edgeFillColor = 1;
  record->edgeFill = 1;
  std::memset(size, 0, sizeof *size);
  // The loop variable is a plain pointer and no longer carries the array length, so the bound of
  // 34 is given again for each copy. All four measures get the text "-1.0"; the name stays empty
  // from the memset.
  for (char* text : {size->widthMm, size->widthInch, size->heightMm, size->heightInch})
    CopyBounded(std::span<char>(text, 34), "-1.0");
  size->location = 0;
  return true;
}

// Defaults go in before the key is opened, so a return of false for a missing key still leaves the
// record, size and tab usable. Stored values then replace the defaults one by one.
bool CRegistory::GetOfficeSettings(ModeScanSettings* record, SourceSizeEntry* size, int16_t* tab,
                                   uint32_t, uint32_t) {
  GetOfficeDefaults(record, size, tab);
  UniqueHKey key;
  if (!OpenKey(mainKey_, "Office", key.Receive())) return false;
  DWORD v = 0;
  // Read on its own because the tab may be wanted when record or size is null, and then the block
  // below does not run.
  if (tab && ReadDword(key.Get(), "Active Tab", &v)) *tab = static_cast<int16_t>(v);
  if (record && size) {
    GetModeScanSettings(key.Get(), 1, record);
    ReadOfficeValues(*this, key.Get(), record, size, tab, true);
  }
  return true;
}

// Stores the tab whenever one is given, but the scan values only when both record and size are
// present and the host reports scan options. Without scan options the values already in the key
// stay as they are.
bool CRegistory::SetOfficeSettings(ModeScanSettings* record, ModeScanSettings*,
                                   SourceSizeEntry* size, int16_t* tab, MarqueeRecord*, CMarqCtl*,
                                   uint32_t) {
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "Office", key.Receive())) return false;
  // Sign extension keeps a negative tab intact; the reader cuts the number back to 16 bits.
  if (tab) WriteDword(key.Get(), "Active Tab", static_cast<DWORD>(static_cast<int32_t>(*tab)));
  if (record && size && GetSettingsHost().HasScanOptions()) {
    SetModeScanSettings(key.Get(), record);
    WriteOfficeValues(key.Get(), record, size, true);
  }
  return CloseKey(key);
}

// Works like GetOfficeSettings, with the same defaults, on the "PdfNaviSetting" key. The last
// argument of ReadOfficeValues is false, so book spine correction keeps its default of 0.
bool CRegistory::GetPdfNaviSettings(ModeScanSettings* record, SourceSizeEntry* size, int16_t* tab) {
  GetOfficeDefaults(record, size, tab);
  UniqueHKey key;
  if (!OpenKey(mainKey_, "PdfNaviSetting", key.Receive())) return false;
  DWORD v = 0;
  if (tab && ReadDword(key.Get(), "Active Tab", &v)) *tab = static_cast<int16_t>(v);
  if (record && size) {
    GetModeScanSettings(key.Get(), 1, record);
    ReadOfficeValues(*this, key.Get(), record, size, tab, false);
  }
  return true;
}

// A null record is refused at once, even if only a tab is passed; SetOfficeSettings accepts that
// case.
bool CRegistory::SetPdfNaviSettings(ModeScanSettings* record, SourceSizeEntry* size, int16_t* tab) {
  if (!record) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "PdfNaviSetting", key.Receive())) return false;
  if (tab) WriteDword(key.Get(), "Active Tab", static_cast<DWORD>(static_cast<int32_t>(*tab)));
  if (size && GetSettingsHost().HasScanOptions()) {
    SetModeScanSettings(key.Get(), record);
    WriteOfficeValues(key.Get(), record, size, false);
  }
  return CloseKey(key);
}

// Professional.

bool CRegistory::GetProfessionalDefaults(ModeScanSettings* record, ProfessionalSettings* values) {
  // Checked before the memsets, as both structures are cleared in full. Fields that are not set
  // afterwards keep the value 0.
  if (!record || !values) return false;
  std::memset(record, 0, sizeof *record);
  std::memset(values, 0, sizeof *values);
  SettingsHost& host = GetSettingsHost();
  record->documentType = PositionOf(SettingsList::DocumentType, 0);
  record->documentSource = PositionOf(SettingsList::DocumentSource, 0);
  record->previewDocumentSource = IdAt(SettingsList::DocumentSource, record->documentSource);
  record->filmType = PositionOf(SettingsList::FilmType, 3);
  record->autoExposure = PositionOf(SettingsList::AutoExposure, 0);
  record->resolution = 300;
  record->imageType = ImageTypePosition(1);
  record->halftone = PositionOf(SettingsList::Halftone, 0);
  record->imageOption = PositionOf(SettingsList::ImageOption, 0);
  std::span<const ImageTypeItem> types = host.ImageTypes();
  // High speed starts on only when the chosen image type is bi-level, so this line must come after
  // imageType is set. The bounds test makes it 0 when there are no image types.
  record->highSpeed = record->imageType < types.size() && types[record->imageType].biLevel != 0;
  record->imageOptionRadio = 2;
  record->dropOutPosition = FindDropOutIndex(0, nullptr);
  CopyBounded(record->dropOutName, FirstBuiltInName(FilterKind::DropOut));
  record->colorEnhancePosition = FindColorEnhanceIndex(0, nullptr);
  CopyBounded(record->colorEnhanceName, FirstBuiltInName(FilterKind::ColorEnhance));
  record->edgeFillColor = 1;
  record->edgeFill = 0;
  // Document skew starts as 1 for any nonzero scan source kind, and as 0 otherwise.
  record->documentSkew = host.ScanSourceKind() != 0;
  ApplyDefaults(values, kProfessionalFields);
  // Comes after ApplyDefaults so that the pass over the table cannot replace the name.
  CopyBounded(values->settingName, host.ResourceString(IDS_CURRENT_SETTINGS));
  return true;
}

// False means either a null argument or a missing key. In the second case the defaults have
// already been filled in and can be used.
bool CRegistory::GetProfessionalSettings(ModeScanSettings* record, ProfessionalSettings* values) {
  if (!GetProfessionalDefaults(record, values)) return false;
  UniqueHKey key;
  if (!OpenKey(mainKey_, "Professional", key.Receive())) return false;
  HKEY k = key.Get();
  GetModeScanSettings(k, 1, record);
  ReadFields(k, values, kProfessionalFields);
  DWORD v = 0;
  if (ReadDword(k, "Image Option Status", &v)) record->imageOptionStatus = v != 0;
  if (ReadDword(k, "Image Option Radio", &v)) record->imageOptionRadio = v;
  ReadFilterChoice(*this, k, FilterKind::DropOut, record);
  ReadFilterChoice(*this, k, FilterKind::ColorEnhance, record);
  if (ReadDword(k, "Document Skew", &v)) record->documentSkew = v != 0;
  return true;
}

bool CRegistory::SetProfessionalSettings(ModeScanSettings* record, ProfessionalSettings* values) {
  if (!record || !values) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "Professional", key.Receive())) return false;
  HKEY k = key.Get();
  SetModeScanSettings(k, record);
  WriteFields(k, values, kProfessionalFields);
  // SetModeScanSettings does not store this field, and the professional table has no row for it,
  // so it needs its own write. GetProfessionalSettings reads it separately as well.
  WriteDword(k, "Document Skew", record->documentSkew != 0);
  return CloseKey(key);
}

// Full auto and home.

bool CRegistory::GetFullAutoDefaults(FullAutoSettings* settings) {
  if (!settings) return false;
  ApplyDefaults(settings, kFullAutoFields);
  // Replaces the 0 from the table, so it must follow ApplyDefaults. A resource text of "1" turns
  // auto rotate on; an empty or different text leaves it off.
  settings->autoRotateChecked =
      ReadsAsOne(GetSettingsHost().ResourceString(IDS_DEFAULT_AUTO_ROTATE)) ? 1 : 0;
  return true;
}

// Opens the key with the creating call, so reading can add an empty "Full Auto" key. The other
// readers of whole records use OpenKey and fail when the key is missing.
bool CRegistory::GetFullAutoSettings(FullAutoSettings* settings) {
  if (!GetFullAutoDefaults(settings)) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "Full Auto", key.Receive())) return false;
  ReadFields(key.Get(), settings, kFullAutoFields);
  return true;
}

bool CRegistory::SetFullAutoSettings(FullAutoSettings* settings) {
  if (!settings) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "Full Auto", key.Receive())) return false;
  WriteFields(key.Get(), settings, kFullAutoFields);
  return true;
}

bool CRegistory::GetFullAutoWaitDefault(uint32_t* state) {
  if (!state) return false;
  *state = 1;
  return true;
}

// The state is set to 1 before the lookup, so it holds a defined value even when the key is
// absent. Only an absent key gives false; any other outcome of the read counts as success.
bool CRegistory::GetFullAutoWait(uint32_t* state) {
  if (!GetFullAutoWaitDefault(state)) return false;
  return ReadOneDword(mainKey_, "Full Auto\\FullAuto Wait", "FullAuto Start State", state) !=
         OneValue::kNoKey;
}

bool CRegistory::SetFullAutoWait(uint32_t* state) {
  UniqueHKey key;
  if (state && OpenOrCreateKey2(mainKey_, "Full Auto", "FullAuto Wait", key.Receive()))
    WriteDword(key.Get(), "FullAuto Start State", *state);
  return false;
}

bool CRegistory::GetHomeDocumentDefaults(HomeDocumentSettings* settings) {
  if (!settings) return false;
  *settings = HomeDocumentSettings{};
  return true;
}

// Both fields are reset first, so after a return of false for a missing "Home" key they hold the
// defaults.
bool CRegistory::GetHomeDocumentSettings(HomeDocumentSettings* settings) {
  if (!GetHomeDocumentDefaults(settings)) return false;
  UniqueHKey key;
  if (!OpenKey(mainKey_, "Home", key.Receive())) return false;
  DWORD v = 0;
  if (ReadDword(key.Get(), "Document", &v)) settings->document = v;
  if (ReadDword(key.Get(), "Preview DocSource", &v)) settings->previewDocSource = v;
  return true;
}

bool CRegistory::SetHomeDocumentSettings(HomeDocumentSettings* settings) {
  if (!settings) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "Home", key.Receive())) return false;
  WriteDword(key.Get(), "Document", settings->document);
  // Stored as 0 on each save; the settings record has no part in it.
  WriteDword(key.Get(), "Auto Preview", 0);
  return WriteDword(key.Get(), "Preview DocSource", settings->previewDocSource);
}

// The kind field is an input and must be set before the call, as it selects the subkey: kind 5
// opens "Home\Magazine". No defaults are applied, and if the key is missing the record is left
// untouched.
bool CRegistory::GetHomePhotoSettings(HomePhotoSettings* settings) {
  if (!settings) return false;
  UniqueHKey key;
  std::string path = std::string("Home\\") + HomeKindName(settings->kind);
  if (!OpenKey(mainKey_, path.c_str(), key.Receive())) return false;
  ReadFields(key.Get(), settings, kHomePhotoFields);
  return true;
}

bool CRegistory::SetHomePhotoSettings(HomePhotoSettings* settings) {
  if (!settings) return false;
  UniqueHKey key;
  // Names the two levels separately, but reaches the same key that GetHomePhotoSettings opens by
  // its joined path. Both use HomeKindName, which keeps them in step.
  if (!OpenOrCreateKey2(mainKey_, "Home", HomeKindName(settings->kind), key.Receive()))
    return false;
  return WriteFields(key.Get(), settings, kHomePhotoFields);
}

// Small professional values.

bool CRegistory::GetDefaultHistogram(uint32_t* value) {
  if (!value) return false;
  *value = 0;
  return ReadOneDword(mainKey_, "Professional", "Default Histogram", value) != OneValue::kNoKey;
}

bool CRegistory::SetDefaultHistogram(uint32_t value) {
  return WriteOneDword(mainKey_, "Professional", "Default Histogram", value);
}

bool CRegistory::GetDefaultColorPalette(uint32_t* value) {
  if (!value) return false;
  *value = 0;
  return ReadOneDword(mainKey_, "Professional", "Default ColorPalette", value) != OneValue::kNoKey;
}

bool CRegistory::SetDefaultColorPalette(uint32_t value) {
  return WriteOneDword(mainKey_, "Professional", "Default ColorPalette", value);
}

// Stops at the first value that cannot be read. By then the core colour, the count and some of the
// saved colours may have been replaced, so the palette is complete only when the result is true.
bool CRegistory::GetUserColorPalette(UserColorPalette* palette) {
  if (!palette) return false;
  UniqueHKey key;
  if (!OpenKey(mainKey_, "User Color Palette", key.Receive())) return false;
  if (!ReadBinary(key.Get(), "Core Color", &palette->coreColor, sizeof palette->coreColor))
    return false;
  DWORD count = 0;
  if (!ReadDword(key.Get(), "Save Color Num", &count)) return false;
  // The record holds nine colours; more stored ones are not read.
  if (count > 9) count = 9;
  // The clamped count is stored, not the one from the registry, so it stays within the array: a
  // stored 12 gives 9, and the loop reads "Save Color 0" to "Save Color 8".
  palette->savedCount = count;
  for (DWORD i = 0; i < count; ++i) {
    if (!ReadBinary(key.Get(), SavedColorName(i).c_str(), &palette->savedColors[i],
                    sizeof(PaletteColor)))
      return false;
  }
  return true;
}

bool CRegistory::SetUserColorPalette(const UserColorPalette* palette) {
  if (!palette) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "User Color Palette", key.Receive())) return false;
  if (!WriteBinary(key.Get(), "Core Color", &palette->coreColor, sizeof palette->coreColor))
    return false;
  // Clamps a local copy because the palette is const. Colours beyond the new count are not removed
  // from the key: saving three after nine leaves "Save Color 3" to "Save Color 8" there, and the
  // reader passes over them because the stored count is 3.
  uint32_t count = palette->savedCount > 9 ? 9 : palette->savedCount;
  if (!WriteDword(key.Get(), "Save Color Num", count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!WriteBinary(key.Get(), SavedColorName(i).c_str(), &palette->savedColors[i],
                     sizeof(PaletteColor)))
      return false;
  }
  return true;
}
