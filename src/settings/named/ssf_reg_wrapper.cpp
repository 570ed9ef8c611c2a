// The named-settings store: start-up, the save at the end, applying and storing named settings.

#include "settings/named/ssf_reg_wrapper.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "records/codes.h"
#include "settings/files/ssf_manager.h"
#include "settings/named/value_tables.h"
#include "settings/registry/registry_values.h"
#include "settings/store_host.h"
#include "vkres/color_filter_ids.h"

CSSFRegWrapper* g_Settings = nullptr;

namespace {

constexpr char kProductPath[] = "Software\\ORVEX\\ORVEX Scan\\";

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ModelKeyOf(uint16_t modelId) {
  char key[8];
  std::snprintf(key, sizeof key, "VK%04X", static_cast<unsigned>(modelId));
  return key;
}

}  // namespace

CSSFRegWrapper::CSSFRegWrapper(RegistryKeyPath** keys, const char* applicationName)
    : CRegistory(keys, applicationName) {}

CSSFRegWrapper::~CSSFRegWrapper() = default;

int32_t CSSFRegWrapper::GetLastSettingError() { return status_; }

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

void CSSFRegWrapper::ResetSettingId() {
  settingId_ = 0;
  if (group_ != 2) DeleteSettingID();
}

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
        const uint16_t languagePreset = language == 0x409 ? 13 : 3;
        uint16_t modelId = 0;
        if (!host.ModelId(modelId)) return false;
        const std::string modelKey = ModelKeyOf(modelId);
        std::vector<uint32_t> sources;
        if (!host.SourceList(sources)) return false;
        bool markA = false, markB = false, markC = false;
        for (uint32_t v : sources) {
          markA = markA || v == 0x10000;
          markB = markB || v == 0x10001 || v == 0x10002;
          markC = markC || v == 0x40000;
        }
        const bool flatbedOption = host.CanSetFlatbedOption();
        int32_t code = flatbedOption ? ((markA || markB) ? 5 : 0) : (markB ? 3 : 1);
        if (markC) code = 4;
        int32_t sourceId = 1;
        if (!LookupIdByValue(SourceIdTable, code, sourceId)) sourceId = 1;
        ModelDefaults defaults{};
        defaults.sizePreset = languagePreset;
        defaults.documentSource = static_cast<uint16_t>(sourceId);
        defaults.compressedTransfer = host.HasCompressionTransfer() ? 1 : 0;
        uint8_t answer = 0;
        host.SetSource(0x10000);
        bool read = host.ReadAutoSizeAnswer(answer);
        if (read && answer == 1) {
          host.SetSource(0);
          answer = 0;
          read = host.ReadAutoSizeAnswer(answer);
        }
        if (read && answer != 0) defaults.sizePreset = 0;
        const uint32_t mask = host.ScanSourceKind();
        if (mask != 0 && sourceId >= 0 && sourceId <= 9) {
          bool flag = false;
          if (sourceId == 0) flag = true;
          if (sourceId == 1) flag = mask & 1;
          if (sourceId == 2 || sourceId == 3 || sourceId == 8 || sourceId == 9) flag = mask & 2;
          if (sourceId == 4 || sourceId == 5) flag = mask & 4;
          defaults.sourceSizeFlag = flag ? 1 : 0;
        }
        const std::string moduleFolder = host.ModuleFolder();
        const std::string modelDefaultFile = moduleFolder + "0000.ssf";
        char userFile[260] = {};
        bool firstRun = false;
        if (PrepareUserFolder(modelKey.c_str(), userFile)) {
          if (!FileExists(userFile) && CopyFileA(modelDefaultFile.c_str(), userFile, TRUE))
            firstRun = true;
        }
        modelDefaults_ = defaults;
        manager_ = std::make_unique<CSSFManager>(modelKey.c_str(), language, &modelDefaults_);
        const SettingFileOption option = host.CommandLineSettingFile();
        if (option.useFile && option.createIfNew) {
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
        if (status_ != 0) {
          manager_.reset();
          return false;
        }
        settingId_ = 0;
        if (!CheckCurrentSetting()) {
          manager_.reset();
          return false;
        }
        ScanSectionImage scan{};
        if (firstRun && manager_->ReadScanSection(&scan, 0) == kSsfOk &&
            (scan.sizePreset == 0 || scan.sizePreset == 100)) {
          uint8_t last = 0;
          bool done = false;
          if (markA || markB) {
            host.SetSource(0x10000);
            if (!host.ReadAutoSizeAnswer(last)) last = 0;
            if (last == 1 && !flatbedOption) {
              scan.sizePreset = 0;
              manager_->RewriteScanSection(&scan, 0);
              done = true;
            } else if (last == 1) {
              host.SetSource(0);
              if (!host.ReadAutoSizeAnswer(last)) last = 0;
            }
          } else {
            host.SetSource(0);
            if (!host.ReadAutoSizeAnswer(last)) last = 0;
          }
          if (!done && last == 0) {
            scan.sizePreset = static_cast<int16_t>(languagePreset);
            manager_->RewriteScanSection(&scan, 0);
          }
        }
        if (manager_->ReadScanSection(&scan, 0) == kSsfOk && scan.dualImage == 1 &&
            scan.imageType == 0) {
          scan.imageType = 1;
          manager_->RewriteScanSection(&scan, 0);
        }
        RegistryKeyPath machine{}, user{};
        CopyBounded(machine.path, std::string(kProductPath) + modelKey);
        machine.root = HKEY_LOCAL_MACHINE;
        CopyBounded(user.path, std::string(kProductPath) + modelKey);
        user.root = HKEY_CURRENT_USER;
        RegistryKeyPath* pair[2] = {&machine, &user};
        SetKeys(pair);
        ReadJpegOptions(&jpeg_);
        ReadTiffOptions(&tiff_);
        ReadPrintMatchJpegOptions(&printMatchJpeg_);
        ReadPdfOptions(&pdf_);
        ReadMultiTiffOptions(&multiTiff_);
        uint32_t forced = 0;
        GetForcedMode(&forced);
        switch (forced) {
          case kModeProfessional:
            group_ = kGroupProfessional;
            break;
          case kModeHome:
            group_ = kGroupHome;
            break;
          case kModeOffice:
            group_ = host.IsPdfLaunch() ? kGroupOfficePdf : kGroupOffice;
            break;
          default:
            group_ = kGroupOther;
        }
        return true;
      },
      [this] { manager_.reset(); });
}

bool CSSFRegWrapper::SaveAll(uint32_t save) {
  status_ = 0;
  if (resetFlag_ || !save) return true;
  const bool ok = CatchFaults(
      false, false,
      [&] {
        if (!manager_) return true;
        if (settingId_ != 0) status_ = manager_->SelectSettingById(0, 0);
        if (status_ == 0 && manager_->CanWriteSetting(0)) status_ = manager_->SaveCurrentSetting();
        return status_ == 0;
      },
      [this] { status_ = -1; });
  WriteJpegOptions(&jpeg_);
  WriteTiffOptions(&tiff_);
  WritePrintMatchJpegOptions(&printMatchJpeg_);
  WritePdfOptions(&pdf_);
  WriteMultiTiffOptions(&multiTiff_);
  WriteSettingID();
  return ok;
}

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

bool CSSFRegWrapper::ApplySetting(uint16_t id, uint32_t toRegistry) {
  status_ = 0;
  if (!manager_) return false;
  return CatchFaults(
      false, false,
      [&] {
        SettingsHost& host = GetSettingsHost();
        status_ = manager_->SelectSettingById(id, 0);
        if (status_ != 0) return false;
        settingId_ = id;
        SettingInfo info{};
        status_ = manager_->GetSettingInfo(-1, &info);
        if (status_ != 0) return false;
        ScanSectionImage main{};
        status_ = manager_->ReadScanSection(&main, 0);
        if (status_ != 0) return false;
        const int32_t unit = info.unit == 1 ? 1 : 0;
        if (main.sizePreset == -1) {
          uint32_t count = 0;
          std::vector<SourceSizeEntry> sizes;
          bool matched = false;
          if (GetSourceSizeCount(64, &count)) {
            if (count > kMaxSettings) count = kMaxSettings;
            sizes.resize(count);
            if (GetSourceSize(64, static_cast<int32_t>(count), sizes.data())) {
              for (const SourceSizeEntry& e : sizes)
                matched = matched || SizeMatches(e, main, unit);
            } else {
              sizes.clear();
            }
          }
          if (!matched) {
            // A full list takes no more sizes.
            if (count >= kMaxSettings) {
              status_ = kSsfListFull;
              return false;
            }
            SourceSizeEntry entry{};
            ScanSectionToRecords(&main, nullptr, &entry, nullptr, nullptr, 0);
            host.AddUserSourceSize(entry);
            sizes.resize(count);
            sizes.push_back(entry);
            SetSourceSize(64, static_cast<int32_t>(sizes.size()), sizes.data());
            SetSourceSizeCount(64, static_cast<uint32_t>(sizes.size()));
          }
        }
        const std::string tempName = host.ResourceString(IDS_FILTER_DEFAULT_NAME).substr(0, 32);
        for (int32_t side = 0; side < 2; ++side) {
          ScanSectionImage scan{};
          status_ = manager_->ReadScanSection(&scan, side);
          for (int kind = 0; kind < 2; ++kind) {
            const bool dropOut = kind == 0;
            const int16_t choice = dropOut ? scan.dropoutIndex : scan.colorEnhanceIndex;
            if (choice != -1 && choice != -2) continue;
            char* sectionName = dropOut ? scan.dropoutFilterName : scan.colorEnhanceFilterName;
            const int16_t sections = dropOut ? scan.userDropoutCount : scan.userColorEnhanceCount;
            std::vector<FilterSectionImage> entries;
            for (int16_t n = 0; n < sections && n < kSsfFilterSections; ++n) {
              FilterSectionImage f{};
              int32_t c = dropOut ? manager_->ReadUserDropoutSections(&f, side, n)
                                  : manager_->ReadUserColorEnhanceSections(&f, side, n);
              if (c == kSsfOk) entries.push_back(f);
            }
            const uint32_t subject = choice == -2 ? 1 : 0;
            // The list, each filter with its own colour entries.
            constexpr int kRoom = 11;
            std::vector<UserColorFilter> list(kRoom);
            std::vector<ColorFilterParam> params(kRoom * kColorFilterParams);
            for (int i = 0; i < kRoom; ++i) list[i].params = &params[i * kColorFilterParams];
            uint32_t count = 0;
            const FilterKind filterKind = dropOut ? FilterKind::DropOut : FilterKind::ColorEnhance;
            if (toRegistry) {
              if (!(dropOut ? GetUserDropOutCount(&count) : GetUserColorEnhanceCount(&count)))
                count = 0;
              if (count > kRoom) count = kRoom;
              if (!(dropOut ? GetUserDropOut(static_cast<int32_t>(count), list.data())
                            : GetUserColorEnhance(static_cast<int32_t>(count), list.data())))
                count = 0;
            } else {
              std::span<const UserColorFilter> live = host.UserFilters(filterKind);
              count = static_cast<uint32_t>(std::min<size_t>(live.size(), kRoom));
              for (uint32_t i = 0; i < count; ++i) {
                ColorFilterParam* own = list[i].params;
                list[i] = live[i];
                list[i].params = own;
                if (live[i].params)
                  std::memcpy(own, live[i].params, sizeof(ColorFilterParam) * kColorFilterParams);
              }
            }
            // The earlier entry of the temporary name is reused wherever it stands, so that a
            // search ended by a filter of the other kind never adds a second one.
            int32_t tempIndex = -1;
            for (uint32_t i = 0; i < count && tempIndex < 0; ++i)
              if (FieldText(list[i].name) == tempName) tempIndex = static_cast<int32_t>(i);
            bool match = false;
            for (uint32_t i = 0; i < count && !match; ++i) {
              if (FieldText(list[i].name) != FieldText(std::span<const char>(sectionName, 34)))
                continue;
              if (list[i].subjectColorSelect != subject) break;
              bool same = entries.empty() || list[i].paramCount == entries.size();
              for (size_t j = 0; same && j < entries.size(); ++j) {
                const ColorFilterParam& p = list[i].params[j];
                const FilterSectionImage& f = entries[j];
                same = p.id == f.sectionNumber && p.rangeMin == f.rangeMin &&
                       p.rangeMax == f.rangeMax && p.sensitivity == f.sensitivity &&
                       p.intensity == f.intensity;
              }
              match = same;
            }
            if (match) continue;
            if (tempIndex < 0) {
              if (count >= static_cast<uint32_t>(kRoom)) {
                status_ = kSsfListFull;
                return false;
              }
              tempIndex = static_cast<int32_t>(count++);
            }
            UserColorFilter& target = list[static_cast<size_t>(tempIndex)];
            CopyBounded(target.name, tempName);
            target.paramCount = static_cast<uint32_t>(entries.size());
            target.subjectColorSelect = subject;
            for (size_t j = 0; j < entries.size(); ++j) {
              target.params[j] = ColorFilterParam{entries[j].sectionNumber, entries[j].rangeMin,
                                                  entries[j].rangeMax, entries[j].sensitivity,
                                                  entries[j].intensity};
            }
            if (toRegistry) {
              if (dropOut) {
                SetUserDropOutCount(count);
                SetUserDropOut(static_cast<int32_t>(count), list.data());
              } else {
                SetUserColorEnhanceCount(count);
                SetUserColorEnhance(static_cast<int32_t>(count), list.data());
              }
            } else {
              host.SetUserFilters(filterKind, std::span<const UserColorFilter>(list.data(), count));
            }
            CopyBounded(std::span<char>(sectionName, 34), tempName);
            status_ = manager_->RewriteScanSection(&scan, side);
            if (status_ != 0) return false;
          }
        }
        status_ = 0;
        return true;
      },
      [this] { status_ = -1; });
}
