// The settings store as the shell owns it, and the store's answers to the output folder.
#include <cstring>
#include <new>
#include <string>

#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/shared_objects.h"
#include "shell/upward_calls.h"
#include "vkui/writer.h"

namespace {
// Presents a CSSFRegWrapper to the shell as ShellSettings and lets the output folder read and
// store through the same object. The wrapper publishes its store in g_Settings; the free functions
// go through that pointer and answer false, or do nothing, while it is null. The user's model key
// takes a separate way: the constructor and SetKeys copy its path into this string, and
// SettingsUserKey hands it out without asking the store.
std::string g_UserKeyPath;  // the user's model key of the store in use

class SettingsStore final : public ShellSettings {
 public:
  // keys_ is declared before store_ and so is filled before the store's constructor gets its
  // address; swapping the two members would pass on an unset pair. Null keys give two null
  // entries, to be replaced through SetKeys.
  SettingsStore(const RegistryKeyPair* keys, const char* applicationName)
      : keys_{keys ? keys->machineKey : nullptr, keys ? keys->userKey : nullptr},
        store_(new (std::nothrow) CSSFRegWrapper(keys_, applicationName)) {
    // A failed allocation leaves the store that g_Settings already names in place.
    if (store_) g_Settings = store_;
    // A store opened on its keys, as a test host or a data source opens it, has its writers'
    // key as well as one whose keys the front end set afterwards.
    if (keys && keys->userKey) g_UserKeyPath = std::string(FieldText(keys->userKey->path));
  }
  // Must be asked before the store is used: apart from DeleteThis, the methods below call through
  // store_ without a check.
  bool Made() const { return store_ != nullptr; }
  // Works for a store that was not made as well, since deleting null does nothing.
  // CreateSettingsStore relies on this.
  void DeleteThis() override {
    if (g_Settings == store_) g_Settings = nullptr;
    delete store_;
    delete this;
  }
  bool Initialize(uint32_t standAlone) override { return store_->Initialize(standAlone); }
  void SetKeys(const RegistryKeyPair* keys) override {
    // The path is copied as it reads now, so a later change of the key record reaches
    // SettingsUserKey only after another SetKeys. The records themselves are held by pointer and
    // must outlive this object. A null user key keeps the path remembered before.
    if (keys->userKey) g_UserKeyPath = std::string(FieldText(keys->userKey->path));
    keys_[0] = keys->machineKey;
    keys_[1] = keys->userKey;
    store_->SetKeys(keys_);
  }
  bool SaveAll(uint32_t saveCurrent) override { return store_->SaveAll(saveCurrent); }
  bool SelectSettingGroup(SettingsGroup group, uint32_t apply) override {
    return store_->SelectSettingGroup(static_cast<int32_t>(group), apply);
  }
  bool GetStartMode(int32_t* mode, const HostInfo* host) override {
    // The mode goes in as well as out: if the store leaves the value alone, the caller gets its
    // own mode back. A mode of -1 travels as 0xFFFFFFFF and returns as -1.
    uint32_t value = static_cast<uint32_t>(*mode);
    bool read = store_->GetStartMode(&value, host);
    *mode = static_cast<int32_t>(value);
    return read;
  }
  bool SetStartMode(int32_t mode) override {
    return store_->SetStartMode(static_cast<uint32_t>(mode));
  }
  bool GetVersionNumber(uint32_t* number) override { return store_->GetVersionNumber(number); }
  bool SetVersionNumber(uint32_t number) override { return store_->SetVersionNumber(number); }
  bool GetPreviewVisible(uint32_t* visible) override { return store_->GetPreviewVisible(visible); }
  bool GetConfiguration(ConfigurationRecord* record, int32_t* activeTab) override {
    uint32_t tab = 0;
    bool read = store_->GetConfiguration(activeTab ? &tab : nullptr, record);
    // Written even when the read failed; the tab is then 0 unless the store changed it.
    if (activeTab) *activeTab = static_cast<int32_t>(tab);
    return read;
  }
  bool SetConfiguration(const ConfigurationRecord* record, int32_t activeTab) override {
    // The store works on a copy, so nothing it does to the record can reach the caller's const
    // one. The two file-save setters below do the same. The record must not be null, as memcpy
    // reads all of it.
    ConfigurationRecord copy{};
    std::memcpy(&copy, record, sizeof copy);
    bool stored = store_->SetConfiguration(static_cast<uint32_t>(activeTab), &copy);
    return stored;
  }
  bool GetDefaultProfiles(ConfigurationRecord* record) override {
    return store_->GetDefaultProfiles(record);
  }
  bool GetFileSaveSettings(FileSaveRecord* record) override {
    return store_->GetFileSaveSettings(record);
  }
  bool SetFileSaveSettings(const FileSaveRecord* record, uint32_t channel,
                           uint8_t writeMode) override {
    FileSaveRecord copy{};
    std::memcpy(&copy, record, sizeof copy);
    return store_->SetFileSaveSettings(&copy, channel, writeMode);
  }
  bool GetSettingFileSaveSettings(FileSaveRecord* record) override {
    return store_->GetSettingFileSaveSettings(record);
  }
  bool SetDualFileSaveSettings(const FileSaveRecord* record, uint8_t withFormat) override {
    FileSaveRecord copy{};
    std::memcpy(&copy, record, sizeof copy);
    return store_->SetDualFileSaveSettings(&copy, withFormat);
  }
  bool GetProductName(char* name, size_t size) override {
    char stored[34] = {};
    if (!store_->GetProductName(stored)) return false;
    // Cuts the name to the caller's buffer and ends it with a zero: with a size of 10, at most
    // nine characters arrive. If nothing could be read, the buffer is not touched.
    lstrcpynA(name, stored, static_cast<int>(size));
    return true;
  }
  bool SetApplication(const char* path) override { return store_->SetApplication(path); }
  bool GetLumoraDeskPath(char* path, size_t size) override {
    char stored[MAX_PATH] = {};
    if (!store_->GetLumoraDeskPath(stored)) return false;
    lstrcpynA(path, stored, static_cast<int>(size));
    return true;
  }

 private:
  ~SettingsStore() = default;
  // The store keeps the address of this pair: the machine key, then the user's key.
  RegistryKeyPath* keys_[2];
  CSSFRegWrapper* store_;
};
}  // namespace

// The record must be the structure that belongs to the kind, because the casts cannot check it.
// Reading returns the store's own answer and does not use the channel; storing passes the channel
// on and returns true. An unknown kind gives false in both directions.
bool SettingsFormatOptions(int16_t kind, void* record, bool store, int channel) {
  if (!g_Settings || !record) return false;
  switch (kind) {
    case kOptionsJpeg:
      if (!store) return g_Settings->GetJpegOptions(static_cast<JpegOptions*>(record));
      g_Settings->SetJpegOptions(static_cast<JpegOptions*>(record), channel);
      return true;
    case kOptionsTiff:
      if (!store) return g_Settings->GetTiffOptions(static_cast<TiffOptions*>(record));
      g_Settings->SetTiffOptions(static_cast<TiffOptions*>(record), channel);
      return true;
    case kOptionsPdf:
      if (!store) return g_Settings->GetPdfOptions(static_cast<PdfOptions*>(record));
      g_Settings->SetPdfOptions(static_cast<PdfOptions*>(record), channel);
      return true;
    case kOptionsMultiTiff:
      if (!store) return g_Settings->GetMultiTiffOptions(static_cast<MultiTiffOptions*>(record));
      g_Settings->SetMultiTiffOptions(static_cast<MultiTiffOptions*>(record), channel);
      return true;
    case kOptionsPrintMatchJpeg:
      if (!store)
        return g_Settings->GetPrintMatchJpegOptions(static_cast<PrintMatchJpegOptions*>(record));
      g_Settings->SetPrintMatchJpegOptions(static_cast<PrintMatchJpegOptions*>(record), channel);
      return true;
    default:
      return false;
  }
}

bool SettingsFormatVersion(uint32_t* number, bool store) {
  if (!g_Settings || !number) return false;
  // With store set, number is an input; otherwise it receives the version.
  return store ? g_Settings->SetFormatVersion(*number) : g_Settings->GetFormatVersion(number);
}

bool SettingsApplication(std::string* path) {
  char stored[MAX_PATH] = {};
  // An empty path counts as no application, so path keeps its former text and the caller need not
  // test for an empty one.
  if (!g_Settings || !g_Settings->GetApplication(stored) || !stored[0]) return false;
  *path = stored;
  return true;
}

bool SettingsWindowPosition(int which, POINT* position) {
  int32_t x = 0, y = 0;
  if (!g_Settings) return false;
  // A window number that matches neither constant leaves this false, so it ends like a position
  // that was never stored and does not change the caller's point.
  bool stored = false;
  if (which == kPositionFileSave) stored = g_Settings->GetFileSavePosition(&x, &y);
  if (which == kPositionNaming) stored = g_Settings->GetFileNamePosition(&x, &y);
  if (!stored) return false;
  *position = POINT{x, y};
  return true;
}

void StoreSettingsWindowPosition(int which, HWND window) {
  if (!g_Settings || !window) return;
  if (which == kPositionFileSave) g_Settings->SetFileSavePosition(window);
  if (which == kPositionNaming) g_Settings->SetFileNamePosition(window);
}

ShellSettings* CreateSettingsStore(const RegistryKeyPair* keys, const char* applicationName) {
  SettingsStore* store = new (std::nothrow) SettingsStore(keys, applicationName);
  // Two allocations can fail: the wrapper's own gives null at once, while that of the store inside
  // shows only through Made(). The wrapper is then released too, so the caller gets either null or
  // an object whose store exists.
  if (store && !store->Made()) {
    store->DeleteThis();
    return nullptr;
  }
  return store;
}
// The writers keep their options under the user's model key that the settings store was given.
bool SettingsUserKey(std::string* path, HKEY* root) {
  // Empty until a user key with a path has been given; path and root then stay untouched.
  if (g_UserKeyPath.empty()) return false;
  *path = g_UserKeyPath;
  *root = HKEY_CURRENT_USER;
  return true;
}
