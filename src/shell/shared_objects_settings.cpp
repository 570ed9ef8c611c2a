// The settings store as the shell owns it. Built when the settings folder provides its store;
// until then no store can be made, and opening the user interface reports code 5.
#include <cstring>
#include <new>

#include "shell/shared_objects.h"
#include "shell/upward_calls.h"

#if __has_include("settings/named/ssf_reg_wrapper.h")
#include "settings/named/ssf_reg_wrapper.h"

namespace {
class SettingsStore final : public ShellSettings {
 public:
  SettingsStore(const RegistryKeyPair* keys, const char* applicationName)
      : keys_{keys ? keys->machineKey : nullptr, keys ? keys->userKey : nullptr},
        store_(new(std::nothrow) CSSFRegWrapper(keys_, applicationName)) {
    if (store_) g_Settings = store_;
  }
  bool Made() const { return store_ != nullptr; }
  void DeleteThis() override {
    if (g_Settings == store_) g_Settings = nullptr;
    delete store_;
    delete this;
  }
  bool Initialize(uint32_t standAlone) override { return store_->Initialize(standAlone); }
  void SetKeys(const RegistryKeyPair* keys) override {
    keys_[0] = keys->machineKey;
    keys_[1] = keys->userKey;
    store_->SetKeys(keys_);
  }
  bool SaveAll(uint32_t saveCurrent) override { return store_->SaveAll(saveCurrent); }
  bool SelectSettingGroup(SettingsGroup group, uint32_t apply) override {
    return store_->SelectSettingGroup(static_cast<int32_t>(group), apply);
  }
  bool GetStartMode(int32_t* mode, const HostInfo* host) override {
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
    if (activeTab) *activeTab = static_cast<int32_t>(tab);
    return read;
  }
  bool SetConfiguration(const ConfigurationRecord* record, int32_t activeTab) override {
    ConfigurationRecord copy;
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
    FileSaveRecord copy;
    std::memcpy(&copy, record, sizeof copy);
    return store_->SetFileSaveSettings(&copy, channel, writeMode);
  }
  bool GetSettingFileSaveSettings(FileSaveRecord* record) override {
    return store_->GetSettingFileSaveSettings(record);
  }
  bool SetDualFileSaveSettings(const FileSaveRecord* record, uint8_t withFormat) override {
    FileSaveRecord copy;
    std::memcpy(&copy, record, sizeof copy);
    return store_->SetDualFileSaveSettings(&copy, withFormat);
  }
  bool GetProductName(char* name, size_t size) override {
    char stored[34] = {};
    if (!store_->GetProductName(stored)) return false;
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

ShellSettings* CreateSettingsStore(const RegistryKeyPair* keys, const char* applicationName) {
  SettingsStore* store = new (std::nothrow) SettingsStore(keys, applicationName);
  if (store && !store->Made()) {
    store->DeleteThis();
    return nullptr;
  }
  return store;
}
#else
ShellSettings* CreateSettingsStore(const RegistryKeyPair*, const char*) { return nullptr; }
#endif
