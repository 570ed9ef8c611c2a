// The named-settings store: start-up, the save at the end, applying and storing named settings.

#include "settings/named/ssf_reg_wrapper.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "records/codes.h"
#include "records/option_ids.h"
#include "settings/files/ssf_manager.h"
#include "settings/named/value_tables.h"
#include "settings/registry/registry_values.h"
#include "settings/store_host.h"
#include "vkres/color_filter_ids.h"

CSSFRegWrapper* g_Settings = nullptr;

namespace {

// Ends in a backslash, so OpenModelKeys can append the model key directly.
constexpr char kProductPath[] = "Software\\ORVEX\\ORVEX Scan\\";

// A folder of that name counts as existing too, and a path whose attributes cannot be read counts
// as missing.
bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

CSSFRegWrapper::CSSFRegWrapper(RegistryKeyPath** keys, const char* applicationName)
    : CRegistory(keys, applicationName) {}

// Defined here and not inline, because destroying manager_ needs the complete CSSFManager type,
// which this file includes.
CSSFRegWrapper::~CSSFRegWrapper() = default;

// Ask right after the call in question: many operations set the status back to 0 on entry.
int32_t CSSFRegWrapper::GetLastSettingError() { return status_; }

// A missing key or value gives id 0, the working entry, and still returns true. False is kept for
// a null id pointer.
bool CSSFRegWrapper::ReadSettingID(uint32_t* id) {
  if (!id) return false;
  *id = 0;
  UniqueHKey key;
  DWORD v = 0;
  if (OpenKey(mainKey_, "Office", key.Receive()) && ReadDword(key.Get(), "Setting ID", &v)) *id = v;
  return true;
}

bool CSSFRegWrapper::WriteSettingID() {
  UniqueHKey key;
  if (OpenOrCreateKey(mainKey_, "Office", key.Receive()))
    WriteDword(key.Get(), "Setting ID", settingId_);
  return true;
}

bool CSSFRegWrapper::DeleteSettingID() {
  UniqueHKey key;
  if (OpenKey(mainKey_, "Office", key.Receive())) RegDeleteValueA(key.Get(), "Setting ID");
  return true;
}

// Outside group 2 the stored id is deleted at once. In group 2 the registry keeps the old id until
// SetOfficeSettings or SaveAll calls WriteSettingID, which then writes the 0.
void CSSFRegWrapper::ResetSettingId() {
  settingId_ = 0;
  if (group_ != 2) DeleteSettingID();
}

namespace {

// The size presets of a first start: the paper of the language, or the detected size.
constexpr uint16_t kEnglishUs = 0x409;
constexpr uint16_t kPresetLetter = 13;
constexpr uint16_t kPresetA4 = 3;
constexpr int16_t kPresetAutoDetect = 0;
// FitFirstSizePreset accepts this as well as 0 for a detected size, but writes back the 0.
constexpr int16_t kPresetAutoDetectAlias = 100;

/// The setting-file document source that a new setting starts with on this scanner.
int32_t StartDocumentSource(const CSSFRegWrapper::ScannerSources& kinds, bool flatbedOption) {
  // With the flatbed option, any feeder gives the automatic source and none gives the flatbed.
  // Without the option, the feeder is used, two-sided if it can. A photo feeder overrides all of
  // these. The code is then turned into a section id, or 1 if the table lacks it.
  int32_t code = flatbedOption ? (kinds.AnyFeeder() ? kSourceIdAutomatic : kSourceIdFlatbed)
                               : (kinds.twoSidedFeeder ? kSourceIdFeederDuplex : kSourceIdFeeder);
  if (kinds.photoFeeder) code = kSourceIdPhotoFeeder;
  int32_t sourceId = 1;
  if (!LookupIdByValue(SourceIdTable, code, sourceId)) sourceId = 1;
  return sourceId;
}

/// Whether the scanner detects the document size: the feeder is asked first, then the flatbed
/// when the feeder answers 1.
bool DetectsDocumentSize(SettingsHost& host) {
  // A feeder answer of 0 gives false and one of 2 gives true without asking the flatbed. After a
  // 1, the flatbed's answer decides. A failed read counts as no detection. The scanner is left on
  // the source asked last.
  uint8_t answer = 0;
  host.SetSource(kScannerFeeder);
  bool read = host.ReadAutoSizeAnswer(answer);
  if (read && answer == 1) {
    host.SetSource(kScannerFlatbed);
    answer = 0;
    read = host.ReadAutoSizeAnswer(answer);
  }
  return read && answer != 0;
}

/// The model defaults that a setting file reads where its sections leave a value out.
ModelDefaults StartModelDefaults(SettingsHost& host, uint16_t languagePreset, int32_t sourceId) {
  ModelDefaults defaults{};
  defaults.sizePreset = languagePreset;
  defaults.documentSource = static_cast<uint16_t>(sourceId);
  defaults.compressedTransfer = host.HasCompressionTransfer() ? 1 : 0;
  if (DetectsDocumentSize(host)) defaults.sizePreset = kPresetAutoDetect;
  const uint32_t mask = host.ScanSourceKind();
  // With no source kinds reported, or an id outside 0 to 9, sourceSizeFlag keeps its 0. Otherwise
  // it tells whether the scanner has the kind of source that the id needs; the automatic source
  // needs none.
  if (mask != 0 && sourceId >= 0 && sourceId <= 9) {
    // Section values 4, 5 and 8 stand for no source that a record lists.
    bool flag = false;
    if (sourceId == kSectionAutomatic) flag = true;
    if (sourceId == kSectionFlatbed) flag = mask & kKindFlatbed;
    if (sourceId == kSectionFeederFront || sourceId == kSectionFeederDuplex || sourceId == 8 ||
        sourceId == kSectionFeeder)
      flag = mask & kKindFeeder;
    if (sourceId == 4 || sourceId == 5) flag = mask & kKindFourth;
    defaults.sourceSizeFlag = flag ? 1 : 0;
  }
  return defaults;
}

/// The settings group of the mode that the registry forces.
int32_t ForcedModeGroup(SettingsHost& host, uint32_t forced) {
  // The result becomes group_, which the record operations compare with 2 to decide whether the
  // setting file answers.
  switch (forced) {
    case kModeProfessional:
      return kGroupProfessional;
    case kModeHome:
      return kGroupHome;
    case kModeOffice:
      return host.IsPdfLaunch() ? kGroupOfficePdf : kGroupOffice;
    default:
      return kGroupOther;
  }
}

}  // namespace

// The flags only ever turn on, so the order of the list and repeated sources do not matter, but
// the caller must pass kinds with its flags clear. Values not tested here are ignored.
bool CSSFRegWrapper::ReadScannerSources(SettingsHost& host, ScannerSources& kinds) {
  std::vector<uint32_t> sources;
  if (!host.SourceList(sources)) return false;
  for (uint32_t v : sources) {
    kinds.flatbed = kinds.flatbed || v == kScannerFlatbed;
    kinds.feeder = kinds.feeder || v == kScannerFeeder;
    kinds.twoSidedFeeder =
        kinds.twoSidedFeeder || v == kScannerFeederTwoSided || v == kScannerFeederTwoSidedOther;
    kinds.photoFeeder = kinds.photoFeeder || v == kScannerPhotoFeeder;
  }
  return true;
}

// A second call returns true at once and ignores its argument, because an existing manager_ marks
// the store as started. Each failure must therefore leave manager_ empty, so that a later call can
// try again.
bool CSSFRegWrapper::Initialize(uint32_t startArgument) {
  status_ = 0;
  if (manager_) return true;
  SettingsHost& host = GetSettingsHost();
  if (!host.HasScanOptions()) return false;
  // A fault part way leaves no half-made store behind.
  return CatchFaults(
      false, false,
      [&] {
        startArgument_ = startArgument;
        const uint16_t language = host.LanguageId();
        const uint16_t languagePreset = language == kEnglishUs ? kPresetLetter : kPresetA4;
        uint16_t modelId = 0;
        if (!host.ModelId(modelId)) return false;
        const std::string modelKey = ModelKeyOf(modelId);
        ScannerSources kinds;
        if (!ReadScannerSources(host, kinds)) return false;
        const bool flatbedOption = host.CanSetFlatbedOption();
        const int32_t sourceId = StartDocumentSource(kinds, flatbedOption);
        const ModelDefaults defaults = StartModelDefaults(host, languagePreset, sourceId);
        const std::string moduleFolder = host.ModuleFolder();
        char userFile[MAX_PATH] = {};
        const bool firstRun = CopyModelDefaultFile(modelKey, moduleFolder, userFile);
        // The manager receives the address of the member, not of the local, since it outlives this
        // function. The member is filled before the manager is made.
        modelDefaults_ = defaults;
        manager_ = std::make_unique<CSSFManager>(modelKey.c_str(), language, &modelDefaults_);
        if (!OpenStartSettingFile(userFile, moduleFolder)) return false;
        // Limited to the first run, so that a size stored later is not replaced at the next start.
        if (firstRun) FitFirstSizePreset(kinds.AnyFeeder(), flatbedOption, languagePreset);
        FitDualImageType();
        OpenModelKeys(modelKey);
        uint32_t forced = 0;
        GetForcedMode(&forced);
        group_ = ForcedModeGroup(host, forced);
        return true;
      },
      [this] { manager_.reset(); });
}

// True means that the user file was missing and has just been made from the model's default file.
// An existing file is not overwritten: it is tested for, and the TRUE makes CopyFileA refuse as
// well.
bool CSSFRegWrapper::CopyModelDefaultFile(const std::string& modelKey,
                                          const std::string& moduleFolder, char* userFile) {
  const std::string modelDefaultFile = moduleFolder + kModelDefaultFile;
  if (!PrepareUserFolder(modelKey.c_str(), userFile)) return false;
  return !FileExists(userFile) && CopyFileA(modelDefaultFile.c_str(), userFile, TRUE);
}

bool CSSFRegWrapper::OpenStartSettingFile(const char* userFile, const std::string& moduleFolder) {
  SettingsHost& host = GetSettingsHost();
  const SettingFileOption option = host.CommandLineSettingFile();
  if (option.useFile && option.createIfNew) {
    // With createIfNew, an existing file is opened with its contents. A new one starts as a copy
    // of the user's own setting file.
    if (FileExists(option.path))
      host.NoteSettingFileExisted();
    else
      CopyFileA(userFile, option.path.c_str(), TRUE);
    status_ = manager_->OpenFile(0, option.path.c_str());
  } else if (option.useFile) {
    status_ = manager_->OpenFile(0, option.path.c_str());
  } else {
    status_ = manager_->OpenFile(1, (moduleFolder + "ssf\\").c_str());
  }
  // Dropping the manager lets Initialize run in full again, since it takes an existing one as
  // started.
  if (status_ != 0) {
    manager_.reset();
    return false;
  }
  settingId_ = 0;
  if (!CheckCurrentSetting()) {
    manager_.reset();
    return false;
  }
  return true;
}

// Replaces a detected size in the first settings by the language's paper where the scanner cannot
// detect it. The feeder decides, unless it answers 1 and the flatbed can take over; then the
// flatbed decides. Feeder 1, flatbed option on and flatbed 0 gives preset 13 for language 0x409
// and 3 for others. A failed read counts as 0.
void CSSFRegWrapper::FitFirstSizePreset(bool feeder, bool flatbedOption, uint16_t languagePreset) {
  SettingsHost& host = GetSettingsHost();
  ScanSectionImage scan{};
  if (manager_->ReadScanSection(&scan, 0) != kSsfOk ||
      (scan.sizePreset != kPresetAutoDetect && scan.sizePreset != kPresetAutoDetectAlias))
    return;
  uint8_t last = 0;
  if (feeder) {
    host.SetSource(kScannerFeeder);
    if (!host.ReadAutoSizeAnswer(last)) last = 0;
    if (last == 1 && !flatbedOption) {
      // The feeder detects the size and no flatbed can take over.
      scan.sizePreset = kPresetAutoDetect;
      manager_->RewriteScanSection(&scan, 0);
      return;
    }
    if (last == 1) {
      host.SetSource(kScannerFlatbed);
      if (!host.ReadAutoSizeAnswer(last)) last = 0;
    }
  } else {
    host.SetSource(kScannerFlatbed);
    if (!host.ReadAutoSizeAnswer(last)) last = 0;
  }
  if (last == 0) {
    scan.sizePreset = static_cast<int16_t>(languagePreset);
    manager_->RewriteScanSection(&scan, 0);
  }
}

// Runs at each start, not just the first. The section is rewritten when dualImage is 1 while
// imageType is still 0; otherwise it is left alone.
void CSSFRegWrapper::FitDualImageType() {
  ScanSectionImage scan{};
  if (manager_->ReadScanSection(&scan, 0) == kSsfOk && scan.dualImage == 1 && scan.imageType == 0) {
    scan.imageType = 1;
    manager_->RewriteScanSection(&scan, 0);
  }
}

void CSSFRegWrapper::OpenModelKeys(const std::string& modelKey) {
  RegistryKeyPath machine{}, user{};
  CopyBounded(machine.path, std::string(kProductPath) + modelKey);
  machine.root = HKEY_LOCAL_MACHINE;
  CopyBounded(user.path, std::string(kProductPath) + modelKey);
  user.root = HKEY_CURRENT_USER;
  RegistryKeyPath* pair[2] = {&machine, &user};
  SetKeys(pair);
  // The live option copies are loaded after SetKeys has switched to this model's keys. SaveAll
  // writes the same five back.
  ReadJpegOptions(&jpeg_);
  ReadTiffOptions(&tiff_);
  ReadPrintMatchJpegOptions(&printMatchJpeg_);
  ReadPdfOptions(&pdf_);
  ReadMultiTiffOptions(&multiTiff_);
}

bool CSSFRegWrapper::SaveAll(uint32_t save) {
  status_ = 0;
  // After DeleteAll the flag blocks the save, which would otherwise put the deleted values back.
  if (resetFlag_ || !save) return true;
  const bool ok = CatchFaults(
      false, false,
      [&] {
        if (!manager_) return true;
        // The save is meant for the working entry, so a named setting is left first. settingId_
        // keeps its value for WriteSettingID below.
        if (settingId_ != 0) status_ = manager_->SelectSettingById(0, 0);
        if (status_ == 0 && manager_->CanWriteSetting(0)) status_ = manager_->SaveCurrentSetting();
        return status_ == 0;
      },
      [this] { status_ = -1; });
  // The options and the id go to the registry even when saving the setting file failed; ok reports
  // that failure alone.
  WriteJpegOptions(&jpeg_);
  WriteTiffOptions(&tiff_);
  WritePrintMatchJpegOptions(&printMatchJpeg_);
  WritePdfOptions(&pdf_);
  WriteMultiTiffOptions(&multiTiff_);
  WriteSettingID();
  return ok;
}

// Group 2 also applies the setting whose id the registry holds, or the working entry when there is
// none. The group has changed even if applying the setting then fails.
bool CSSFRegWrapper::SelectSettingGroup(int32_t group, uint32_t toRegistry) {
  status_ = 0;
  if (!manager_) return false;
  group_ = group;
  if (group != 2) return true;
  uint32_t id = 0;
  ReadSettingID(&id);
  return ApplySetting(static_cast<uint16_t>(id), toRegistry);
}

bool CSSFRegWrapper::DeleteCurrentSetting() {
  status_ = 0;
  if (!manager_) return false;
  status_ = CatchFaults<int32_t>(kSsfOther, [&] { return manager_->DeleteCurrentSetting(); });
  if (status_ != 0) return false;
  settingId_ = 0;
  return true;
}

bool CSSFRegWrapper::GetCurrentSettingInfo(SettingInfo* info) {
  status_ = 0;
  if (!info || !manager_) return false;
  status_ = manager_->GetSettingInfo(-1, info);
  return status_ == 0;
}

bool CSSFRegWrapper::GetSettingList(uint16_t* count, SettingInfo* entries) {
  status_ = 0;
  if (!manager_ || !count) return false;
  status_ =
      CatchFaults<int32_t>(kSsfOther, [&] { return manager_->GetSettingList(count, entries); });
  return status_ == 0;
}

bool CSSFRegWrapper::CopySettingToCurrent() {
  if (!manager_) return false;
  manager_->CopyToCurrentSetting();
  return true;
}

// The flag is set before the deletion, so that SaveAll at the end writes nothing.
void CSSFRegWrapper::DeleteAll() {
  resetFlag_ = 1;
  CRegistory::DeleteAll();
}

bool CSSFRegWrapper::GetFileSavePosition(int32_t* x, int32_t* y) {
  return CRegistory::GetFileSavePosition(x, y);
}

bool CSSFRegWrapper::SetFileSavePosition(HWND window) {
  return CRegistory::SetFileSavePosition(window);
}

// Applying a named setting.

namespace {

// Names must be equal and both lengths close, in hundredths of the unit: 8.5 inches is 850 and
// matches 849 to 851, while 210 mm is 21000 and matches 20990 to 21010. A length that cannot be
// parsed matches nothing.
bool SizeMatches(const SourceSizeEntry& entry, const ScanSectionImage& scan, int32_t unit) {
  if (FieldText(entry.name) != FieldText(scan.sizeName)) return false;
  const char* width = unit == 1 ? entry.widthInch : entry.widthMm;
  const char* height = unit == 1 ? entry.heightInch : entry.heightMm;
  double w = 0, h = 0;
  if (!ParseReal(width, &w) || !ParseReal(height, &h)) return false;
  // Measured as the section's lengths are written, so that "4.02" is 402 and not 401.
  const int32_t tolerance = unit == 1 ? 1 : 10;
  return std::abs(Hundredths(w) - scan.pageWidth) <= tolerance &&
         std::abs(Hundredths(h) - scan.pageHeight) <= tolerance;
}

}  // namespace

/// A user filter list with room for each filter's own colour entries.
struct UserFilterRoom {
  static constexpr int kRoom = 11;
  std::vector<UserColorFilter> list = std::vector<UserColorFilter>(kRoom);
  // One block holds the colour entries of all the filters. The constructor gives filter i the
  // slice from i * kColorFilterParams, so each can be filled without touching its neighbours.
  std::vector<ColorFilterParam> params = std::vector<ColorFilterParam>(kRoom * kColorFilterParams);
  uint32_t count = 0;
  UserFilterRoom() {
    for (int i = 0; i < kRoom; ++i) list[i].params = &params[i * kColorFilterParams];
  }
  // Copying is ruled out because the params pointers in a copied list would still lead into the
  // first object's block.
  UserFilterRoom(const UserFilterRoom&) = delete;
  UserFilterRoom& operator=(const UserFilterRoom&) = delete;
};

namespace {

// The filter choices of a scan section that name a user filter, by its subject-colour choice.
constexpr int16_t kUserFilterChoice = -1;
constexpr int16_t kUserFilterSubjectChoice = -2;
constexpr size_t kFilterNameRoom = 34;

FilterKind KindOf(bool dropOut) { return dropOut ? FilterKind::DropOut : FilterKind::ColorEnhance; }

/// Whether a listed filter of the section's name holds the section's colour entries. The first
/// filter of the name decides: one with another subject-colour choice does not match.
bool ListHoldsFilter(const UserFilterRoom& room, std::span<const char> sectionName,
                     uint32_t subject, const std::vector<FilterSectionImage>& entries) {
  for (uint32_t i = 0; i < room.count; ++i) {
    const UserColorFilter& listed = room.list[i];
    if (FieldText(listed.name) != FieldText(sectionName)) continue;
    if (listed.subjectColorSelect != subject) return false;
    // Without section entries, the name and the subject-colour choice are enough for a match.
    // Otherwise the counts must agree and the entries are compared in order, so 2 section entries
    // do not match a listed filter with 3.
    bool same = entries.empty() || listed.paramCount == entries.size();
    for (size_t j = 0; same && j < entries.size(); ++j) {
      const ColorFilterParam& p = listed.params[j];
      const FilterSectionImage& f = entries[j];
      same = p.id == f.sectionNumber && p.rangeMin == f.rangeMin && p.rangeMax == f.rangeMax &&
             p.sensitivity == f.sensitivity && p.intensity == f.intensity;
    }
    if (same) return true;
  }
  return false;
}

/// The position of the temporary name in the list, or -1.
int32_t TemporaryFilterIndex(const UserFilterRoom& room, const std::string& tempName) {
  for (uint32_t i = 0; i < room.count; ++i)
    if (FieldText(room.list[i].name) == tempName) return static_cast<int32_t>(i);
  return -1;
}

// Overwrites the contents but keeps target.params, through which the entries are written. The
// target must therefore be an entry of a UserFilterRoom, where that pointer leads to its own
// slice.
void PutTemporaryFilter(UserColorFilter& target, const std::string& tempName, uint32_t subject,
                        const std::vector<FilterSectionImage>& entries) {
  CopyBounded(target.name, tempName);
  target.paramCount = static_cast<uint32_t>(entries.size());
  target.subjectColorSelect = subject;
  for (size_t j = 0; j < entries.size(); ++j) {
    target.params[j] =
        ColorFilterParam{entries[j].sectionNumber, entries[j].rangeMin, entries[j].rangeMax,
                         entries[j].sensitivity, entries[j].intensity};
  }
}

}  // namespace

bool CSSFRegWrapper::ApplySetting(uint16_t id, uint32_t toRegistry) {
  status_ = 0;
  if (!manager_) return false;
  return CatchFaults(
      false, false,
      [&] {
        ScanSectionImage main{};
        int32_t unit = 0;
        if (!SelectAppliedSetting(id, main, unit)) return false;
        if (main.sizePreset == -1 && !ListAppliedSourceSize(main, unit)) return false;
        const std::string tempName =
            GetSettingsHost().ResourceString(IDS_FILTER_DEFAULT_NAME).substr(0, 32);
        for (int32_t side = 0; side < 2; ++side) {
          if (!ListAppliedUserFilters(side, tempName, toRegistry)) return false;
        }
        // Clears a code that ListAppliedUserFilters may have left from reading a side's scan
        // section. A side that cannot be read has no filters to list and does not fail the whole
        // call.
        status_ = 0;
        return true;
      },
      [this] { status_ = -1; });
}

bool CSSFRegWrapper::SelectAppliedSetting(uint16_t id, ScanSectionImage& main, int32_t& unit) {
  status_ = manager_->SelectSettingById(id, 0);
  if (status_ != 0) return false;
  // Set as soon as the entry is selected, so it names the new setting even if a later step fails.
  settingId_ = id;
  SettingInfo info{};
  status_ = manager_->GetSettingInfo(-1, &info);
  if (status_ != 0) return false;
  status_ = manager_->ReadScanSection(&main, 0);
  if (status_ != 0) return false;
  unit = info.unit == 1 ? 1 : 0;
  return true;
}

bool CSSFRegWrapper::ListAppliedSourceSize(const ScanSectionImage& main, int32_t unit) {
  uint32_t count = 0;
  std::vector<SourceSizeEntry> sizes;
  bool matched = false;
  if (GetSourceSizeCount(kModeOffice, &count)) {
    if (count > kMaxSettings) count = kMaxSettings;
    sizes.resize(count);
    if (GetSourceSize(kModeOffice, static_cast<int32_t>(count), sizes.data())) {
      for (const SourceSizeEntry& e : sizes) matched = matched || SizeMatches(e, main, unit);
    } else {
      sizes.clear();
    }
  }
  if (matched) return true;
  // A full list takes no more sizes.
  if (count >= kMaxSettings) {
    status_ = kSsfListFull;
    return false;
  }
  SourceSizeEntry entry{};
  ScanSectionToRecords(&main, nullptr, &entry, nullptr, nullptr, 0);
  // The new size goes into the host's live list and is also appended to the office list in the
  // registry, with the count raised to match: 5 stored sizes become 6.
  GetSettingsHost().AddUserSourceSize(entry);
  sizes.resize(count);
  sizes.push_back(entry);
  SetSourceSize(kModeOffice, static_cast<int32_t>(sizes.size()), sizes.data());
  SetSourceSizeCount(kModeOffice, static_cast<uint32_t>(sizes.size()));
  return true;
}

bool CSSFRegWrapper::ListAppliedUserFilters(int32_t side, const std::string& tempName,
                                            uint32_t toRegistry) {
  ScanSectionImage scan{};
  status_ = manager_->ReadScanSection(&scan, side);
  for (const bool dropOut : {true, false}) {
    const int16_t choice = dropOut ? scan.dropoutIndex : scan.colorEnhanceIndex;
    if (choice != kUserFilterChoice && choice != kUserFilterSubjectChoice) continue;
    // Refers to the name inside scan itself, so copying the temporary name into it below changes
    // the section that is then rewritten.
    const std::span<char> sectionName(
        dropOut ? scan.dropoutFilterName : scan.colorEnhanceFilterName, kFilterNameRoom);
    const std::vector<FilterSectionImage> entries = ReadUserFilterSections(
        side, dropOut, dropOut ? scan.userDropoutCount : scan.userColorEnhanceCount);
    const uint32_t subject = choice == kUserFilterSubjectChoice ? 1 : 0;
    UserFilterRoom room;
    ReadUserFilterList(dropOut, toRegistry, room);
    if (ListHoldsFilter(room, sectionName, subject, entries)) continue;
    // The earlier entry of the temporary name is reused wherever it stands, so that a search
    // ended by a filter of the other kind never adds a second one.
    int32_t tempIndex = TemporaryFilterIndex(room, tempName);
    if (tempIndex < 0) {
      if (room.count >= static_cast<uint32_t>(UserFilterRoom::kRoom)) {
        status_ = kSsfListFull;
        return false;
      }
      // The old count is the index of the new entry: with 4 listed, it takes index 4 and the count
      // becomes 5.
      tempIndex = static_cast<int32_t>(room.count++);
    }
    PutTemporaryFilter(room.list[static_cast<size_t>(tempIndex)], tempName, subject, entries);
    WriteUserFilterList(dropOut, toRegistry, room);
    CopyBounded(sectionName, tempName);
    // Once the filter is listed under the temporary name, the section must carry that name too, or
    // a later search by name would not find the filter.
    status_ = manager_->RewriteScanSection(&scan, side);
    if (status_ != 0) return false;
  }
  return true;
}

// A section that cannot be read is left out and its code dropped, so an entry's place in the
// result need not be its section number. The comparisons and copies use sectionNumber instead.
std::vector<FilterSectionImage> CSSFRegWrapper::ReadUserFilterSections(int32_t side, bool dropOut,
                                                                       int16_t sections) {
  std::vector<FilterSectionImage> entries;
  for (int16_t n = 0; n < sections && n < kSsfFilterSections; ++n) {
    FilterSectionImage f{};
    const int32_t c = dropOut ? manager_->ReadUserDropoutSections(&f, side, n)
                              : manager_->ReadUserColorEnhanceSections(&f, side, n);
    if (c == kSsfOk) entries.push_back(f);
  }
  return entries;
}

void CSSFRegWrapper::ReadUserFilterList(bool dropOut, uint32_t toRegistry, UserFilterRoom& room) {
  uint32_t& count = room.count;
  if (toRegistry) {
    if (!(dropOut ? GetUserDropOutCount(&count) : GetUserColorEnhanceCount(&count))) count = 0;
    if (count > UserFilterRoom::kRoom) count = UserFilterRoom::kRoom;
    if (!(dropOut ? GetUserDropOut(static_cast<int32_t>(count), room.list.data())
                  : GetUserColorEnhance(static_cast<int32_t>(count), room.list.data())))
      count = 0;
    return;
  }
  std::span<const UserColorFilter> live = GetSettingsHost().UserFilters(KindOf(dropOut));
  count = static_cast<uint32_t>(std::min<size_t>(live.size(), UserFilterRoom::kRoom));
  for (uint32_t i = 0; i < count; ++i) {
    // Assigning the whole struct would also copy the live list's params pointer, and later edits
    // would write into the host's entries. The room's own pointer is put back and the colour
    // entries are copied over.
    ColorFilterParam* own = room.list[i].params;
    room.list[i] = live[i];
    room.list[i].params = own;
    if (live[i].params)
      std::memcpy(own, live[i].params, sizeof(ColorFilterParam) * kColorFilterParams);
  }
}

// Writes to the same place that ReadUserFilterList read from, so both must get the same
// toRegistry. Of the 11 places in the room, the first count are passed on.
void CSSFRegWrapper::WriteUserFilterList(bool dropOut, uint32_t toRegistry,
                                         const UserFilterRoom& room) {
  if (!toRegistry) {
    GetSettingsHost().SetUserFilters(
        KindOf(dropOut), std::span<const UserColorFilter>(room.list.data(), room.count));
  } else if (dropOut) {
    SetUserDropOutCount(room.count);
    SetUserDropOut(static_cast<int32_t>(room.count), room.list.data());
  } else {
    SetUserColorEnhanceCount(room.count);
    SetUserColorEnhance(static_cast<int32_t>(room.count), room.list.data());
  }
}
