// User sizes, user settings, presets and the user colour filters.

#include <cstring>
#include <string>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "settings/registry/registory.h"
#include "settings/registry/registry_values.h"
#include "settings/store_host.h"

namespace {

// Reads and writes lists that the registry keeps as numbered subkeys: user sizes, user settings,
// presets and colour filters. A list's count is a value of its own with its own getter and setter,
// so a caller reads the count, provides a table of that size and then reads the entries. The entry
// writers neither update the count nor remove entries left from a longer list. User lists lie
// below mainKey_, presets are read from secondKey_. The size lists share two templates driven by
// field tables, and the filter lists share two functions driven by FilterNames.
constexpr uint32_t kMaxUserSettings = 50;

// The user size lists of a mode's group key, and the prefix of their entries' keys.
constexpr char kTargetSizeList[] = "User Target Size";
// The prefixes end in a space because the entry number is appended directly: "Target Size " and 2
// give "Target Size 2". DeleteTargetSizes and DeleteSourceSizes spell out the same names, so both
// places have to change together.
constexpr char kTargetSizeEntry[] = "Target Size ";
constexpr char kSourceSizeList[] = "User Source Size";
constexpr char kSourceSizeEntry[] = "Source Size ";
// The size id of a size the user made.
constexpr uint16_t kUserSourceSizeId = 65535;

// The name must stay the first field here and in kSourceSizeFields, because ReadUserSizes reads it
// separately and skips the first element. The writer uses the whole table. The orientation, unit
// position and enabled flag are not stored; FinishTargetSize sets them on reading.
const RegField kTargetSizeFields[] = {
    VK_TEXT(TargetSizeEntry, name, "Name", nullptr),
    VK_FIELD(TargetSizeEntry, width, RegKind::Real, "Width", 0),
    VK_FIELD(TargetSizeEntry, height, RegKind::Real, "Height", 0),
    VK_FIELD(TargetSizeEntry, unit, RegKind::U32, "Units", 0),
};

// Source sizes keep their measures as text, in millimetres and in inches side by side, so reading
// needs no conversion between the two.
const RegField kSourceSizeFields[] = {
    VK_TEXT(SourceSizeEntry, name, "Name", nullptr),
    VK_TEXT(SourceSizeEntry, widthMm, "Width(mm)", nullptr),
    VK_TEXT(SourceSizeEntry, heightMm, "Height(mm)", nullptr),
    VK_TEXT(SourceSizeEntry, widthInch, "Width(inch)", nullptr),
    VK_TEXT(SourceSizeEntry, heightInch, "Height(inch)", nullptr),
    VK_FIELD(SourceSizeEntry, units, RegKind::U32, "Units", 0),
    VK_FIELD(SourceSizeEntry, location, RegKind::U32, "Location", 0),
};

// The names that tell one kind of filter from the other. The kind key is a path below the model's
// key, the list key lies below it and holds both the count value and the entries. The entry prefix
// ends in a space, so the first drop-out is "Color Filter\Drop Out\User Drop Out\User Drop Out 0".
struct FilterNames {
  const char* kindKey;
  const char* listKey;
  const char* countName;
  const char* entry;
};
constexpr FilterNames kDropOut{"Color Filter\\Drop Out", "User Drop Out", "User Drop Out Num",
                               "User Drop Out "};
constexpr FilterNames kColorEnhance{"Color Filter\\Color Enhance", "User Color Enhance",
                                    "User Color Enhance Num", "User Color Enhance "};

}  // namespace

// Defines the count getter and setter of one size list. The getter puts 0 in the count before
// reading and fails for a mode without a group, a null pointer or a missing key. The setter
// creates the group and list keys as needed. List must be a string literal, since it is joined to
// the "\\" before it at compile time.
#define VK_COUNT(Getter, Setter, GroupOf, List, Name)                                    \
  bool CRegistory::Getter(uint32_t mode, uint32_t* count) {                              \
    const char* group = GroupOf(mode);                                                   \
    if (!group || !count) return false;                                                  \
    *count = 0;                                                                          \
    return ReadOneDword(mainKey_, std::string(group) + "\\" List, Name, count) !=        \
           OneValue::kNoKey;                                                             \
  }                                                                                      \
  bool CRegistory::Setter(uint32_t mode, uint32_t count) {                               \
    const char* group = GroupOf(mode);                                                   \
    UniqueHKey key;                                                                      \
    if (!group || !OpenOrCreateKey2(mainKey_, group, List, key.Receive())) return false; \
    return WriteDword(key.Get(), Name, count);                                           \
  }

// The list names are repeated as literals because the macro can't join the constants above.
VK_COUNT(GetTargetSizeCount, SetTargetSizeCount, ModeGroupName, "User Target Size",
         "Target Size Num")
VK_COUNT(GetSourceSizeCount, SetSourceSizeCount, ModeGroupName, "User Source Size",
         "Source Size Num")
#undef VK_COUNT

template <typename Entry, typename Finish>
bool CRegistory::ReadUserSizes(uint32_t mode, const char* list, const char* entry, int32_t count,
                               Entry* entries, std::span<const RegField> fields, Finish finish) {
  const char* group = ModeGroupName(mode);
  if (!group) return false;
  // An empty list succeeds before the pointer is checked, so a caller with nothing to read may
  // pass null.
  if (count < 1) return true;
  if (!entries) return false;
  for (int32_t i = 0; i < count; ++i) {
    UniqueHKey key;
    std::string path = std::string(group) + "\\" + list + "\\" + entry + std::to_string(i);
    // A gap in the numbering ends the read with false; the entries before it are already filled
    // in.
    if (!OpenKey(mainKey_, path.c_str(), key.Receive())) return false;
    Entry& e = entries[i];
    char name[MAX_PATH] = {};
    // The order is fixed: before sets values that don't depend on the registry, then the stored
    // fields are read, then after derives values from them.
    finish.before(e);
    // The name goes through a local buffer and a bounded copy. If it can't be read, the entry
    // keeps the name the caller passed in.
    if (ReadText(key.Get(), "Name", name, sizeof name)) CopyBounded(e.name, name);
    // The name comes first in the fields and is read above.
    ReadFields(key.Get(), &e, fields.subspan(1));
    finish.after(e);
  }
  return true;
}

// Writes the entries under the numbers 0 to count - 1, creating keys as needed, name included. The
// first key that can't be opened or created ends the write with false, and the entries before it
// stay written. As in ReadUserSizes, an empty list succeeds even with a null table.
template <typename Entry>
bool CRegistory::WriteUserSizes(uint32_t mode, const char* list, const char* entry, int32_t count,
                                const Entry* entries, std::span<const RegField> fields) {
  const char* group = ModeGroupName(mode);
  if (!group) return false;
  if (count < 1) return true;
  if (!entries) return false;
  for (int32_t i = 0; i < count; ++i) {
    UniqueHKey key;
    if (!OpenOrCreateKey3(mainKey_, group, list, (entry + std::to_string(i)).c_str(),
                          key.Receive()))
      return false;
    WriteFields(key.Get(), &entries[i], fields);
  }
  return true;
}

namespace {

/// A target size is enabled, and its orientation and unit position follow from what is read.
struct FinishTargetSize {
  std::span<const ValueItem> units;
  void before(TargetSizeEntry& e) const { e.enabled = 1; }
  void after(TargetSizeEntry& e) const {
    // Turns the stored unit into its position in the host's unit table, taking the first match. A
    // unit that isn't in the table leaves unitIndex as the caller had it.
    for (size_t u = 0; u < units.size(); ++u) {
      if (units[u].secondValue == e.unit) {
        e.unitIndex = static_cast<uint32_t>(u);
        break;
      }
    }
    // A width of 11 and a height of 8.5 give 1, the reverse gives 0, and a square gives 0 too.
    e.orientation = e.height < e.width ? 1 : 0;
  }
};

/// A stored source size is a user size, and enabled.
struct FinishSourceSize {
  void before(SourceSizeEntry& e) const {
    e.sizeId = kUserSourceSizeId;
    e.enabled = 1;
  }
  // ReadUserSizes calls both steps for every entry, so this one must exist although a source size
  // has nothing to derive.
  void after(SourceSizeEntry&) const {}
};

}  // namespace

// The finish object only views the host's unit table, which has to stay unchanged until the read
// returns.
bool CRegistory::GetTargetSize(uint32_t mode, int32_t count, TargetSizeEntry* entries) {
  return ReadUserSizes(mode, kTargetSizeList, kTargetSizeEntry, count, entries, kTargetSizeFields,
                       FinishTargetSize{GetSettingsHost().Units()});
}

bool CRegistory::SetTargetSize(uint32_t mode, int32_t count, const TargetSizeEntry* entries) {
  return WriteUserSizes(mode, kTargetSizeList, kTargetSizeEntry, count, entries, kTargetSizeFields);
}

bool CRegistory::GetSourceSize(uint32_t mode, int32_t count, SourceSizeEntry* entries) {
  return ReadUserSizes(mode, kSourceSizeList, kSourceSizeEntry, count, entries, kSourceSizeFields,
                       FinishSourceSize{});
}

bool CRegistory::SetSourceSize(uint32_t mode, int32_t count, const SourceSizeEntry* entries) {
  return WriteUserSizes(mode, kSourceSizeList, kSourceSizeEntry, count, entries, kSourceSizeFields);
}

// User settings and presets.

namespace {

// Shared by the user settings and the presets, which differ in the list key passed in. The caller
// checks the table and the count.
bool ReadUserSettings(CRegistory& store, bool opened, HKEY list, int32_t count,
                      UserSettingEntry* entries, uint32_t* versions) {
  // A missing "User Setting" key is no error: the result is true and the entries stay untouched.
  if (!opened) return true;
  for (int32_t i = 0; i < count; ++i) {
    UniqueHKey key;
    // Unlike the size lists, a missing number is skipped and doesn't end the read. Its entry and
    // version keep what the caller put there, so the caller should fill the table with defaults
    // first.
    if (RegOpenKeyExA(list, ("User Setting " + std::to_string(i)).c_str(), 0, KEY_READ,
                      key.Receive()) != ERROR_SUCCESS)
      continue;
    UserSettingEntry& e = entries[i];
    char name[65] = {};
    if (ReadText(key.Get(), "Name", name, sizeof name)) CopyBounded(e.name, name);
    DWORD v = 0;
    // v is reused for every value, so each result is taken only when its own read succeeded;
    // otherwise the previous value would slip into the next field.
    if (ReadDword(key.Get(), "Preview Mode", &v)) e.previewMode = v;
    if (ReadDword(key.Get(), "Marquee Num", &v)) e.marqueeCount = v;
    // Set before the read, so an entry without a stored type gets -1 and not a leftover of the
    // caller's table.
    e.tpuType = -1;
    if (ReadDword(key.Get(), "TPU type", &v)) e.tpuType = static_cast<int32_t>(v);
    // The versions are optional. An entry that exists without a version reports 0.
    if (versions) {
      versions[i] = 0;
      if (ReadDword(key.Get(), "Version", &v)) versions[i] = v;
    }
    store.GetModeScanSettings(key.Get(), 0, &e.scan);
  }
  return true;
}

}  // namespace

bool CRegistory::GetUserSettingCount(uint32_t* count) {
  if (!count) return false;
  *count = 0;
  if (ReadOneDword(mainKey_, "User Setting", "Setting Num", count) == OneValue::kNoKey)
    return false;
  // A stored 80 is reported as 50. GetUserSetting applies the same limit to its own argument, so
  // the two agree; the setter stores the number as given.
  if (*count > kMaxUserSettings) *count = kMaxUserSettings;
  return true;
}

bool CRegistory::SetUserSettingCount(uint32_t count) {
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "User Setting", key.Receive())) return false;
  return WriteDword(key.Get(), "Setting Num", count);
}

bool CRegistory::GetUserSetting(int32_t count, UserSettingEntry* entries, uint32_t* versions) {
  if (count < 1) return true;
  if (!entries) return false;
  if (count > static_cast<int32_t>(kMaxUserSettings)) count = kMaxUserSettings;
  UniqueHKey list;
  bool opened = OpenKey(mainKey_, "User Setting", list.Receive());
  // The reader is a free function and needs the store itself for the scan settings.
  return ReadUserSettings(*this, opened, list.Get(), count, entries, versions);
}

bool CRegistory::SetUserSetting(int32_t first, int32_t end, const UserSettingEntry* entries,
                                const uint32_t* versions) {
  if (first >= end || !entries) return false;
  bool nameWritten = false;
  for (int32_t i = first; i < end; ++i) {
    // The range runs from first up to but not including end, while the tables start at 0. With
    // first 3 and end 5, entries[0] goes to "User Setting 3" and entries[1] to "User Setting 4".
    const UserSettingEntry& e = entries[i - first];
    UniqueHKey key;
    if (!OpenOrCreateKey2(mainKey_, "User Setting", ("User Setting " + std::to_string(i)).c_str(),
                          key.Receive())) {
      nameWritten = false;
      continue;
    }
    // The result follows the last entry of the range: true when its key could be opened and its
    // name written. An entry that can't be opened doesn't stop the ones after it.
    nameWritten = WriteText(key.Get(), "Name", std::string(FieldText(e.name)).c_str());
    WriteDword(key.Get(), "Marquee Num", e.marqueeCount);
    WriteDword(key.Get(), "Preview Mode", e.previewMode);
    WriteDword(key.Get(), "TPU type", static_cast<DWORD>(e.tpuType));
    // Without a versions table 0 is stored, which reads back the same as a missing version.
    WriteDword(key.Get(), "Version", versions ? versions[i - first] : 0);
    // The entries are const, so the call gets a copy and can't change the record in the caller's
    // table.
    ModeScanSettings scan = e.scan;
    SetModeScanSettings(key.Get(), &scan);
  }
  return nameWritten;
}

// The preset marquees are counted apart from the preset settings, though both counts are values of
// the same "User Setting" key.
bool CRegistory::GetPresetMarqueeCount(uint32_t* count) {
  if (!count) return false;
  *count = 0;
  return ReadOneDword(secondKey_, "User Setting", "Preset Marquee Num", count) != OneValue::kNoKey;
}

bool CRegistory::GetPresetMarquee(int32_t count, UserSettingEntry* entries, uint32_t) {
  if (count < 1) return true;
  if (!entries) return false;
  for (int32_t i = 0; i < count; ++i) {
    UniqueHKey key;
    std::string path = "User Setting\\Preset Marquee " + std::to_string(i);
    // A missing key is skipped before the entry is cleared, so that entry keeps the caller's
    // content.
    if (!OpenKey(secondKey_, path.c_str(), key.Receive())) continue;
    UserSettingEntry& e = entries[i];
    // Clearing the entry first makes every value that isn't stored read as zero, tpuType included,
    // where ReadUserSettings would give -1. The preview mode is always 1 here and is not read from
    // the key.
    std::memset(&e, 0, sizeof e);
    e.previewMode = 1;
    char name[65] = {};
    if (ReadText(key.Get(), "Name", name, sizeof name)) CopyBounded(e.name, name);
    DWORD v = 0;
    if (ReadDword(key.Get(), "Marquee Num", &v)) e.marqueeCount = v;
    GetModeScanSettings(key.Get(), 0, &e.scan);
  }
  return true;
}

bool CRegistory::GetPresetSettingCount(uint32_t* count) {
  if (!count) return false;
  *count = 0;
  // Presets have no upper limit here, unlike the user settings with their 50, so the caller's
  // table must hold the count as stored.
  return ReadOneDword(secondKey_, "User Setting", "Setting Num", count) != OneValue::kNoKey;
}

bool CRegistory::GetPresetSetting(int32_t count, UserSettingEntry* entries, uint32_t* versions) {
  if (count < 1) return true;
  if (!entries) return false;
  UniqueHKey list;
  bool opened = OpenKey(secondKey_, "User Setting", list.Receive());
  return ReadUserSettings(*this, opened, list.Get(), count, entries, versions);
}

namespace {

/// The subkey of "User Setting" whose "Name" equals the setting name; empty when none.
std::string FindSettingKey(HKEY list, const char* prefix, const char* settingName) {
  char sub[260];
  for (DWORD index = 0;; ++index) {
    // RegEnumKeyExA overwrites the length with that of the name found, so it is set again each
    // round. After "User Setting 1" it would be 14, too small for "User Setting 10".
    DWORD length = sizeof sub;
    if (RegEnumKeyExA(list, index, sub, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      return {};
    // Settings and preset marquees can lie side by side under one key, and the prefix keeps a
    // marquee from being found as a setting of the same name. A null prefix takes any subkey.
    if (prefix && std::strncmp(sub, prefix, std::strlen(prefix)) != 0) continue;
    UniqueHKey key;
    if (RegOpenKeyExA(list, sub, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return {};
    char name[33] = {};
    if (ReadText(key.Get(), "Name", name, sizeof name) && std::strcmp(name, settingName) == 0)
      return sub;
  }
}

}  // namespace

bool CRegistory::GetUserSettingMarquee(uint32_t fromPresets, uint32_t presetMarquee,
                                       const char* settingName, const char* marqueeName,
                                       MarqueeRecord* record) {
  if (!settingName || !marqueeName || !record) return false;
  // Either flag leads to the presets' key, but only presetMarquee changes the prefix. So
  // fromPresets 1 with presetMarquee 0 searches the "User Setting" entries of the presets.
  const RegistryKeyPath& root = (fromPresets == 1 || presetMarquee == 1) ? secondKey_ : mainKey_;
  const char* prefix = presetMarquee == 1 ? "Preset Marquee" : "User Setting";
  UniqueHKey list;
  if (!OpenKey(root, "User Setting", list.Receive())) return false;
  std::string found = FindSettingKey(list.Get(), prefix, settingName);
  if (found.empty()) return false;
  UniqueHKey key;
  // The setting is found by its stored name, the marquee directly by its key name, as in "User
  // Setting\User Setting 2\Marquee A" for a marquee named A.
  std::string path = "User Setting\\" + found + "\\Marquee " + marqueeName;
  if (!OpenKey(root, path.c_str(), key.Receive())) return false;
  return ReadMarquee(key.Get(), record);
}

// The setting must already exist below mainKey_; only the marquee's key is created when missing.
// Presets can't be reached from here.
bool CRegistory::SetUserSettingMarqueeByName(const char* settingName, const char* marqueeName,
                                             const MarqueeRecord* record) {
  if (!settingName || !marqueeName || !record) return false;
  std::string found;
  {
    // The block closes the list handle once the key name is known; the path is opened anew below.
    UniqueHKey list;
    if (!OpenKey(mainKey_, "User Setting", list.Receive())) return false;
    found = FindSettingKey(list.Get(), nullptr, settingName);
  }
  if (found.empty()) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey3(mainKey_, "User Setting", found.c_str(),
                        (std::string("Marquee ") + marqueeName).c_str(), key.Receive()))
    return false;
  return WriteMarquee(key.Get(), record);
}

// Colour filters.

namespace {

bool ReadFilters(const RegistryKeyPath& model, const FilterNames& names, int32_t count,
                 UserColorFilter* table) {
  if (!table) return false;
  // The scan options keep twelve user filters besides the working copy.
  if (count > kUserFilterStored) count = kUserFilterStored;
  // The entry number is also the index in the table. A missing entry ends the read with false,
  // with the earlier ones already filled in.
  for (int32_t i = 0; i < count; ++i) {
    std::string path = std::string(model.path) + "\\" + names.kindKey + "\\" + names.listKey +
                       "\\" + names.entry + std::to_string(i);
    UniqueHKey key;
    if (!model.root ||
        RegOpenKeyExA(model.root, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
      return false;
    UserColorFilter& f = table[i];
    char name[260] = {};
    if (ReadText(key.Get(), "Color Filter Name", name, sizeof name)) CopyBounded(f.name, name);
    DWORD v = 0;
    if (ReadDword(key.Get(), "Color Filter Subject Color Select", &v)) f.subjectColorSelect = v;
    // The stored number is cut to kColorFilterParams, so the registry can't drive the loop below
    // past that many ranges.
    if (ReadDword(key.Get(), "Color Filter Param Num", &v))
      f.paramCount = v > static_cast<DWORD>(kColorFilterParams) ? kColorFilterParams : v;
    // The array of ranges belongs to the caller. Without one, the name, subject colour and range
    // count are still read.
    if (!f.params) continue;
    for (uint32_t j = 0; j < f.paramCount; ++j) {
      UniqueHKey range;
      if (RegOpenKeyExA(key.Get(), ("Color Filter Param " + std::to_string(j)).c_str(), 0, KEY_READ,
                        range.Receive()) != ERROR_SUCCESS)
        return false;
      ColorFilterParam& p = f.params[j];
      // The two arrays run in parallel, so a new value needs its place in both. A value that can't
      // be read leaves its field unchanged.
      int32_t* fields[] = {&p.id, &p.rangeMin, &p.rangeMax, &p.sensitivity, &p.intensity};
      const char* const valueNames[] = {"Index", "Range Min", "Range Max", "Sensitivity",
                                        "Intensity"};
      for (int k = 0; k < 5; ++k) {
        if (ReadDword(range.Get(), valueNames[k], &v)) *fields[k] = static_cast<int32_t>(v);
      }
    }
  }
  return true;
}

// Writes what ReadFilters reads, under the same names. RegCreateKeyExA also makes the missing keys
// along the path, so the list needs no preparation. The count isn't limited here, while
// ReadFilters takes at most kUserFilterStored entries.
bool WriteFilters(const RegistryKeyPath& model, const FilterNames& names, int32_t count,
                  const UserColorFilter* table) {
  if (!table || !model.root) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string path = std::string(model.path) + "\\" + names.kindKey + "\\" + names.listKey +
                       "\\" + names.entry + std::to_string(i);
    UniqueHKey key;
    if (RegCreateKeyExA(model.root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        key.Receive(), nullptr) != ERROR_SUCCESS)
      return false;
    const UserColorFilter& f = table[i];
    WriteText(key.Get(), "Color Filter Name", std::string(FieldText(f.name)).c_str());
    WriteDword(key.Get(), "Color Filter Subject Color Select", f.subjectColorSelect);
    // The same limit as in ReadFilters, applied before the number is stored, so no more ranges are
    // announced or written than the reader accepts.
    uint32_t params = f.paramCount > static_cast<uint32_t>(kColorFilterParams)
                          ? static_cast<uint32_t>(kColorFilterParams)
                          : f.paramCount;
    WriteDword(key.Get(), "Color Filter Param Num", params);
    if (!f.params) continue;
    for (uint32_t j = 0; j < params; ++j) {
      UniqueHKey range;
      if (RegCreateKeyExA(key.Get(), ("Color Filter Param " + std::to_string(j)).c_str(), 0,
                          nullptr, 0, KEY_ALL_ACCESS, nullptr, range.Receive(),
                          nullptr) != ERROR_SUCCESS)
        return false;
      const ColorFilterParam& p = f.params[j];
      // The casts keep the bits of signed numbers: -10 is stored as 4294967286, and the reader's
      // cast turns it back into -10.
      WriteDword(range.Get(), "Index", static_cast<DWORD>(p.id));
      WriteDword(range.Get(), "Range Min", static_cast<DWORD>(p.rangeMin));
      WriteDword(range.Get(), "Range Max", static_cast<DWORD>(p.rangeMax));
      WriteDword(range.Get(), "Sensitivity", static_cast<DWORD>(p.sensitivity));
      WriteDword(range.Get(), "Intensity", static_cast<DWORD>(p.intensity));
    }
  }
  return true;
}

// Gives a position in a combined list with the built-in filters first and the user's after them.
// With 11 built-in filters, the user filter at index 2 gives 13. Not found gives 0, which is also
// the position of the first built-in filter, so the result alone can't tell the two apart.
uint32_t FindFilterIndex(FilterKind kind, int32_t id, const char* name) {
  SettingsHost& host = GetSettingsHost();
  std::span<const ColorChoiceItem> builtIn = host.BuiltInFilters(kind);
  // User filters share the id 65535, so only the name can pick one. For other ids the name is
  // ignored.
  if (id == 65535) {
    if (!name) return 0;
    std::span<const UserColorFilter> user = host.UserFilters(kind);
    for (size_t i = 0; i < user.size(); ++i) {
      if (FieldText(user[i].name) == name) return static_cast<uint32_t>(builtIn.size() + i);
    }
    return 0;
  }
  for (size_t i = 0; i < builtIn.size(); ++i) {
    if (builtIn[i].id == static_cast<uint32_t>(id)) return static_cast<uint32_t>(i);
  }
  return 0;
}

}  // namespace

uint32_t CRegistory::FindDropOutIndex(int32_t id, const char* name) {
  return FindFilterIndex(FilterKind::DropOut, id, name);
}

uint32_t CRegistory::FindColorEnhanceIndex(int32_t id, const char* name) {
  return FindFilterIndex(FilterKind::ColorEnhance, id, name);
}

// Defines the count and table access for one kind of filter. Counts and entries are separate
// calls, so after writing a table the caller also has to set the count. Names has to be a
// FilterNames value, as its members are used both for the count's path and by ReadFilters and
// WriteFilters.
#define VK_FILTERS(CountGet, CountSet, TableGet, TableSet, Names)                        \
  bool CRegistory::CountGet(uint32_t* count) {                                           \
    if (!count) return false;                                                            \
    *count = 0;                                                                          \
    return ReadOneDword(mainKey_, std::string((Names).kindKey) + "\\" + (Names).listKey, \
                        (Names).countName, count) != OneValue::kNoKey;                   \
  }                                                                                      \
  bool CRegistory::CountSet(uint32_t count) {                                            \
    UniqueHKey key;                                                                      \
    if (!OpenOrCreateKey2(mainKey_, (Names).kindKey, (Names).listKey, key.Receive()))    \
      return false;                                                                      \
    return WriteDword(key.Get(), (Names).countName, count);                              \
  }                                                                                      \
  bool CRegistory::TableGet(int32_t count, UserColorFilter* table) {                     \
    return ReadFilters(mainKey_, Names, count, table);                                   \
  }                                                                                      \
  bool CRegistory::TableSet(int32_t count, const UserColorFilter* table) {               \
    return WriteFilters(mainKey_, Names, count, table);                                  \
  }

// The two count getters also serve DeleteUserDropOuts and DeleteUserColorEnhances, which delete as
// many entries as they report.
VK_FILTERS(GetUserDropOutCount, SetUserDropOutCount, GetUserDropOut, SetUserDropOut, kDropOut)
VK_FILTERS(GetUserColorEnhanceCount, SetUserColorEnhanceCount, GetUserColorEnhance,
           SetUserColorEnhance, kColorEnhance)
#undef VK_FILTERS

bool CRegistory::GetDropOutShowPreview(uint32_t* flag) {
  if (!flag) return false;
  *flag = 1;
  // The flag was set to 1 before this read, where the counts start at 0. It belongs to the kind's
  // key and not to the list below it, so deleting the user's filters alone leaves it in place.
  return ReadOneDword(mainKey_, kDropOut.kindKey, "Show Preview", flag) != OneValue::kNoKey;
}

bool CRegistory::SetDropOutShowPreview(const uint32_t* flag) {
  UniqueHKey key;
  // The null check comes first, so a refused call creates no key. The two parts must add up to
  // kDropOut.kindKey, where the getter looks.
  if (!flag || !OpenOrCreateKey2(mainKey_, "Color Filter", "Drop Out", key.Receive())) return false;
  return WriteDword(key.Get(), "Show Preview", *flag);
}

bool CRegistory::GetColorEnhanceShowPreview(uint32_t* flag) {
  if (!flag) return false;
  *flag = 1;
  // Works as for the drop-outs: a missing key gives false, with the flag left at its preset 1.
  return ReadOneDword(mainKey_, kColorEnhance.kindKey, "Show Preview", flag) != OneValue::kNoKey;
}

bool CRegistory::SetColorEnhanceShowPreview(const uint32_t* flag) {
  UniqueHKey key;
  // Here the two parts must match kColorEnhance.kindKey.
  if (!flag || !OpenOrCreateKey2(mainKey_, "Color Filter", "Color Enhance", key.Receive()))
    return false;
  return WriteDword(key.Get(), "Show Preview", *flag);
}
