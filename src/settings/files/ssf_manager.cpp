// The folder of named settings: listing, selecting, creating, saving and deleting them.

#include "settings/files/ssf_manager.h"

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "records/codes.h"

namespace {

// The preset numbers, taken from the folder beside the module alone.
bool IsUserSettingId(int32_t n) { return n >= 9001 && n <= 9999; }

std::string FileName(int32_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d.ssf", static_cast<int>(number));
  return name;
}

/// The number of a file named by four decimal digits and ".ssf", or -1.
int32_t NumberOfName(const char* name) {
  if (std::strlen(name) != 8 || _stricmp(name + 4, ".ssf") != 0) return -1;
  int32_t n = 0;
  for (int i = 0; i < 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

bool EnsureFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return CreateDirectoryA(path.c_str(), nullptr) != 0;
}

// The formats whose writer options have a section of their own in a setting file.
struct FormatSection {
  int32_t format;
  int32_t section;
};
constexpr FormatSection kFormatSections[] = {{kFormatJpeg, kSsfJpeg},
                                             {kFormatMultiTiff, kSsfMultiTiff},
                                             {kFormatPdf, kSsfPdf},
                                             {kFormatPrintMatchJpeg, kSsfPrintMatchJpeg},
                                             {kFormatTiff, kSsfTiff}};

}  // namespace

std::string CSSFManager::ModelFolder(const char* productId) {
  if (!productId || !*productId) return {};
  char appData[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, FALSE)) return {};
  std::string folder = appData;
  for (const std::string& level : {std::string("ORVEX"), std::string("VKCNDV"),
                                   std::string(productId, strnlen(productId, 7))}) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    folder += level;
    if (!EnsureFolder(folder)) return {};
  }
  return folder + "\\";
}

CSSFManager::CSSFManager(const char* productId, uint16_t languageId, const ModelDefaults* defaults)
    : languageId_(languageId) {
  if (productId) std::memcpy(productId_, productId, strnlen(productId, 7));
  if (defaults) defaults_ = *defaults;
}

CSSFManager::~CSSFManager() { Close(); }

void CSSFManager::Close() {
  current_ = nullptr;
  pending_.reset();
  entry_.reset();
  settings_.clear();
  hasList_ = false;
  singleFile_ = false;
}

int32_t CSSFManager::SetOptions(uint32_t options) {
  options_ = options;
  return kSsfOk;
}

int32_t CSSFManager::MakeFolder() {
  folder_ = ModelFolder(productId_);
  return folder_.empty() ? kSsfOther : kSsfOk;
}

int32_t CSSFManager::Open(const char* text, uint32_t length) {
  Close();
  return CatchNoMemory<int32_t>(kSsfNoMemory, [&]() -> int32_t {
    auto setting = std::make_unique<CSSFSetting>();
    int32_t code = setting->OpenText(productId_, languageId_, text, length);
    if (code != kSsfOk) return code;
    entry_ = std::move(setting);
    current_ = entry_.get();
    singleFile_ = true;
    return kSsfOk;
  });
}

int32_t CSSFManager::OpenFile(int32_t mode, const char* path) {
  Close();
  return CatchNoMemory<int32_t>(kSsfNoMemory, [&]() -> int32_t {
    if (mode == 0) {
      if (!path) return kSsfBadArgument;
      auto setting = std::make_unique<CSSFSetting>();
      int32_t code = setting->Open(productId_, languageId_, path, 0);
      if (code != kSsfOk) return code;
      entry_ = std::move(setting);
      current_ = entry_.get();
      singleFile_ = true;
      return kSsfOk;
    }
    if (MakeFolder() != kSsfOk) return kSsfOther;
    settings_.reserve(kMaxSettings);
    hasList_ = true;
    int32_t code = EnumFiles(0, path);
    current_ = entry_.get();
    return code;
  });
}

int32_t CSSFManager::EnumFiles(int32_t skip, const char* presetFolder) {
  return CatchNoMemory<int32_t>(kSsfNoMemory, [&]() -> int32_t {
    auto take = [&](const std::string& folder, bool presets) -> int32_t {
      WIN32_FIND_DATAA found{};
      HANDLE search = FindFirstFileA((folder + "*.ssf").c_str(), &found);
      if (search == INVALID_HANDLE_VALUE) return 1;
      int32_t code = kSsfOk;
      do {
        int32_t n = NumberOfName(found.cFileName);
        if (n < 0 || IsUserSettingId(n) != presets) continue;
        std::string path = folder + found.cFileName;
        if (n == 0) {
          if (entry_) continue;
          auto setting = std::make_unique<CSSFSetting>();
          code = setting->Open(productId_, languageId_, path.c_str(), 2);
          if (code != kSsfOk) break;
          entry_ = std::move(setting);
          continue;
        }
        auto setting = std::make_unique<CSSFSetting>();
        if (setting->Open(productId_, languageId_, path.c_str(), 0) == kSsfOk)
          settings_.push_back(std::move(setting));
      } while (settings_.size() < static_cast<size_t>(kMaxSettings) &&
               FindNextFileA(search, &found));
      FindClose(search);
      return code;
    };
    if (skip == 0) {
      if (presetFolder && *presetFolder) {
        std::string presets = presetFolder;
        if (presets.back() != '\\') presets += '\\';
        int32_t code = take(presets, true);
        if (code > 1 || code < 0) return code;
      }
      if (settings_.size() < static_cast<size_t>(kMaxSettings)) {
        int32_t code = take(folder_, false);
        if (code > 1 || code < 0) return code;
      }
    }
    if (!entry_) {
      auto setting = std::make_unique<CSSFSetting>();
      int32_t code = setting->Open(productId_, languageId_, (folder_ + FileName(0)).c_str(), 2);
      if (code != kSsfOk) return code;
      entry_ = std::move(setting);
    }
    return kSsfOk;
  });
}

int32_t CSSFManager::CreateCurrentSetting() {
  Close();
  if (MakeFolder() != kSsfOk) return kSsfOther;
  int32_t code = EnumFiles(1, nullptr);
  if (code != kSsfOk) return code;
  current_ = entry_.get();
  SettingInfo info{};
  if (GetSettingInfo(-1, &info) != kSsfOk) {
    code = SetSettingHeader("Current Setting", 0);
    if (code == kSsfOk) code = SaveCurrentSetting();
  }
  return code;
}

int32_t CSSFManager::SelectSettingById(uint16_t id, int32_t clear) {
  if (singleFile_) return kSsfOther;
  if (id == 0) {
    if (!entry_) return kSsfOther;
    current_ = entry_.get();
    pending_.reset();
    return kSsfOk;
  }
  if (id == kNewSettingId) {
    if (settings_.size() >= static_cast<size_t>(kMaxSettings)) return kSsfListFull;
    int32_t number = 0;
    for (int32_t n = 1; n <= 10000; ++n) {
      if (GetFileAttributesA((folder_ + FileName(n)).c_str()) == INVALID_FILE_ATTRIBUTES) {
        number = n;
        break;
      }
    }
    if (number == 0) return kSsfWriteFailed;
    auto setting = std::make_unique<CSSFSetting>();
    int32_t code = setting->Open(productId_, languageId_, (folder_ + FileName(number)).c_str(), 1);
    if (code != kSsfOk) return code;
    pending_ = std::move(setting);
    current_ = pending_.get();
    return kSsfOk;
  }
  for (auto& setting : settings_) {
    int32_t number = -1;
    setting->GetSettingNumber(&number);
    if (number != id) continue;
    current_ = setting.get();
    pending_.reset();
    if (clear) {
      for (int32_t section : {1, 50, 60, 100, 3, 4, 8, 9, 10, 11, 12, 2, 5, 55, 65, 150})
        current_->ClearSection(section);
    }
    return kSsfOk;
  }
  return kSsfNoSuchSetting;
}

int32_t CSSFManager::GetSettingInfo(int32_t index, SettingInfo* info) {
  if (!info) return kSsfBadArgument;
  CSSFSetting* setting = nullptr;
  if (index == -1) {
    setting = current_;
  } else if (index >= 0 && static_cast<size_t>(index) < settings_.size()) {
    setting = settings_[static_cast<size_t>(index)].get();
  }
  if (!setting) return kSsfBadArgument;
  int32_t number = 0, unit = 0;
  char name[65] = {};
  int32_t code = setting->GetSettingNumber(&number);
  if (code == kSsfOk) code = setting->GetInt(kKeyUnit, 0, 0, &unit);
  if (code == kSsfOk) code = setting->GetString(kKeyName, 0, 0, name, sizeof name);
  if (code != kSsfOk) return code;
  info->id = static_cast<uint16_t>(number);
  info->unit = static_cast<uint16_t>(unit);
  CopyBounded(info->name, name);
  return kSsfOk;
}

int32_t CSSFManager::GetSettingList(uint16_t* count, SettingInfo* entries) {
  if (!count) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  const uint16_t n = static_cast<uint16_t>(hasList_ ? settings_.size() : 0);
  if (!entries) {
    *count = n;
    return kSsfOk;
  }
  if (*count < n) return kSsfBadArgument;
  *count = n;
  for (uint16_t i = 0; i < n; ++i) {
    entries[i] = SettingInfo{};
    GetSettingInfo(i, &entries[i]);
    int32_t number = 0;
    settings_[i]->GetSettingNumber(&number);
    entries[i].id = static_cast<uint16_t>(number);
  }
  std::sort(entries, entries + n, [](const SettingInfo& a, const SettingInfo& b) {
    return std::strncmp(a.name, b.name, sizeof a.name) < 0;
  });
  return kSsfOk;
}

int32_t CSSFManager::DeleteCurrentSetting() {
  if (!current_) return kSsfOther;
  if (IsEntryCurrent()) {
    entry_->DeleteSettingFile();
    entry_.reset();
    current_ = nullptr;
    return kSsfOther;
  }
  for (auto it = settings_.begin(); it != settings_.end(); ++it) {
    if (it->get() != current_) continue;
    // A file that stays is no deletion: the setting stays listed.
    if (!(*it)->DeleteSettingFile()) return kSsfWriteFailed;
    settings_.erase(it);
    current_ = entry_.get();
    return kSsfOk;
  }
  return kSsfOther;
}

bool CSSFManager::CanWriteSetting(uint16_t id) {
  if (id == kNewSettingId) return true;
  CSSFSetting* previous = current_;
  bool result = false;
  if (!pending_ || current_ != pending_.get()) {
    if (SelectSettingById(id, 0) == kSsfOk) result = current_->CanWrite();
  } else {
    // A pending new setting stays pending: look the id up without selecting.
    if (id == 0 && entry_) {
      result = entry_->CanWrite();
    } else {
      for (auto& s : settings_) {
        int32_t n = -1;
        s->GetSettingNumber(&n);
        if (n == id) result = s->CanWrite();
      }
    }
  }
  current_ = previous;
  return result;
}

int32_t CSSFManager::SaveCurrentSetting() {
  if (!current_) return kSsfOther;
  int32_t code = current_->Save();
  if (code != kSsfOk) {
    // The old file is whole; only a new setting's stub goes, and the entry becomes current.
    if (pending_ && current_ == pending_.get()) {
      pending_->DeleteSettingFile();
      pending_.reset();
      current_ = entry_.get();
    }
    return code;
  }
  if (pending_ && current_ == pending_.get()) settings_.push_back(std::move(pending_));
  if (!IsEntryCurrent()) return CopyToCurrentSetting();
  return kSsfOk;
}

int32_t CSSFManager::ReloadCurrentSetting() {
  if (!current_) return kSsfOther;
  if (pending_ && current_ == pending_.get()) {
    pending_->DeleteSettingFile();
    pending_.reset();
    current_ = entry_.get();
    return kSsfOk;
  }
  return current_->Reload();
}

int32_t CSSFManager::SetSettingHeader(const char* name, uint16_t unit) {
  if (!name) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  current_->ClearSection(kSsfHeader);
  int32_t code = current_->SetString(kKeyName, 0, 0, name);
  if (code == kSsfOk) code = current_->SetInt(kKeyUnit, 0, 0, unit);
  return code;
}

int32_t CSSFManager::ClearSettingSections(int32_t all) {
  if (!entry_) return kSsfOther;
  for (int32_t section : {1, 50, 60, 100, 2, 55, 65, 150}) entry_->ClearSection(section);
  if (all) {
    for (int32_t section : {3, 4, 5, 8, 9, 10, 11, 12}) entry_->ClearSection(section);
  }
  return kSsfOk;
}

int32_t CSSFManager::ClearFormatSection(int32_t format) {
  if (!entry_) return kSsfOther;
  // A format without a section of its own clears them all.
  bool known = std::any_of(std::begin(kFormatSections), std::end(kFormatSections),
                           [&](const FormatSection& f) { return f.format == format; });
  for (const FormatSection& f : kFormatSections)
    if (!known || f.format == format) entry_->ClearSection(f.section);
  return kSsfOk;
}

int32_t CSSFManager::ClearOtherFormatSections(int32_t format) {
  if (!entry_) return kSsfOther;
  for (const FormatSection& f : kFormatSections)
    if (f.format != format) entry_->ClearSection(f.section);
  return kSsfOk;
}

bool CSSFManager::IsCurrentSettingSelected() {
  int32_t number = -1;
  return current_ && current_->GetSettingNumber(&number) == kSsfOk && number == 0;
}
