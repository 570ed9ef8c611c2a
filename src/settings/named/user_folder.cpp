// The per-user setting folder, the start-up check of "Current Setting" against the scanner and
// the model's default setting.

#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/bounded_text.h"
#include "settings/files/ssf_manager.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "settings/named/value_tables.h"
#include "settings/store_host.h"
#include "vkres/modes_common_ids.h"
#include "vkres/office_main_ids.h"

bool CSSFRegWrapper::PrepareUserFolder(const char* modelKey, char* path) {
  if (!modelKey || !path) return false;
  std::string folder = CSSFManager::ModelFolder(modelKey);
  if (folder.empty()) return false;
  return CopyBounded(std::span<char>(path, MAX_PATH), folder + kModelDefaultFile);
}

bool CSSFRegWrapper::CheckCurrentSetting() {
  SettingsHost& host = GetSettingsHost();
  if (!host.HasScanOptions() || !manager_) return false;
  SettingInfo info{};
  if (manager_->GetSettingInfo(-1, &info) != kSsfOk) {
    int32_t unit = 0;
    GetPreviewUnits(&unit);
    manager_->SetSettingHeader(host.ResourceString(IDS_CURRENT_SETTINGS).substr(0, 64).c_str(),
                               static_cast<uint16_t>(unit));
    // A damaged file keeps no usable scan settings: without them office mode would open, and
    // store on closing, a zero record (0 dpi) that is refused again at every start. The model's
    // defaults take their place and are checked against the scanner like any stored setting.
    ScanSectionImage scan{};
    if (manager_->ReadScanSection(&scan, 0) == kSsfOk) return true;
    CopyModelDefaultScanSections();
    if (manager_->ReadScanSection(&scan, 0) == kSsfOk) CheckDocumentSource(scan);
    return true;
  }
  ScanSectionImage scan{};
  if (manager_->ReadScanSection(&scan, 0) != kSsfOk) {
    manager_->ClearSettingSections(1);
    CopyModelDefaultScanSections();
    if (manager_->ReadScanSection(&scan, 0) != kSsfOk) return true;
  }
  return CheckDocumentSource(scan);
}

bool CSSFRegWrapper::CheckDocumentSource(ScanSectionImage& scan) {
  SettingsHost& host = GetSettingsHost();
  ScannerSources kinds;
  if (!ReadScannerSources(host, kinds)) return false;
  const bool flatbed = kinds.flatbed, twoSided = kinds.twoSidedFeeder, film = kinds.photoFeeder;
  const bool feeder = kinds.AnyFeeder();
  const bool feederOption = host.HasFeederOption();
  bool usable[kSourceIdFeederOfficeDuplex + 1] = {};
  usable[kSourceIdFlatbed] = flatbed && host.CanSetFlatbedOption();
  // The feeder's own source, which a two-sided feeder offers as well.
  usable[kSourceIdFeeder] = feeder;
  usable[kSourceIdFeederFront] = usable[kSourceIdFeederDuplex] = twoSided;
  usable[kSourceIdPhotoFeeder] = film;
  usable[kSourceIdFeederOffice] = feeder && feederOption;
  usable[kSourceIdFeederOfficeDuplex] = twoSided && feederOption;
  usable[kSourceIdAutomatic] = usable[kSourceIdFlatbed] && feeder && !film;
  int32_t code = -1;
  if (!LookupValueById(SourceIdTable, scan.documentSource, code) || code < 0 ||
      code > static_cast<int32_t>(kSourceIdFeederOfficeDuplex) || !usable[code]) {
    scan.documentSource = static_cast<int16_t>(
        usable[kSourceIdFlatbed] ? kSectionFlatbed
                                 : (twoSided ? kSectionFeederDuplex : kSectionFeeder));
    manager_->RewriteScanSection(&scan, 0);
    sourceReplaced_ = 1;
  }
  return true;
}

bool CSSFRegWrapper::ReadDefaultSetting(DefaultSettingBlock* block) {
  SettingsHost& host = GetSettingsHost();
  if (!block || !host.HasScanner()) return false;
  if (!defaultBlock_) {
    uint16_t modelId = 0;
    if (!host.ModelId(modelId)) return false;
    const std::string key = ModelKeyOf(modelId);
    auto read = std::make_unique<DefaultSettingBlock>();
    // The store's own model defaults: the reader refuses to work without them.
    if (!ReadDefaultSettingFile((host.ModuleFolder() + kModelDefaultFile).c_str(), read.get(),
                                key.c_str(), host.LanguageId(), &modelDefaults_))
      return false;
    defaultBlock_ = std::move(read);
  }
  *block = *defaultBlock_;
  return true;
}

void CSSFRegWrapper::CopyModelDefaultScanSections() {
  SettingsHost& host = GetSettingsHost();
  uint16_t modelId = 0;
  if (!manager_ || !host.ModelId(modelId)) return;
  CSSFManager defaults(ModelKeyOf(modelId).c_str(), host.LanguageId(), &modelDefaults_);
  if (defaults.OpenFile(0, (host.ModuleFolder() + kModelDefaultFile).c_str()) != kSsfOk) return;
  for (int32_t side = 0; side < 2; ++side) {
    ScanSectionImage scan{};
    if (defaults.ReadScanSection(&scan, side) == kSsfOk) manager_->WriteScanSection(&scan, side);
  }
}

void CSSFRegWrapper::DeleteOffice(uint32_t resetSections) {
  if (manager_ && manager_->SelectSettingById(0, 0) == kSsfOk) {
    if (resetSections) {
      manager_->ClearSettingSections(0);
      CopyModelDefaultScanSections();
    } else {
      manager_->DeleteCurrentSetting();
    }
  }
  CRegistory::DeleteOffice(resetSections);
}
