#pragma once

// The named settings above professional mode's pane: an editable list of preset settings, preset
// marquees and up to 50 user settings, with Save and Delete. Choosing one applies it; any later
// change elsewhere returns the list to the custom entry, which stands for the current settings.

#include <cstdint>
#include <string>
#include <vector>

#include "modes/professional/advance_base.h"
#include "modes/professional/section_layout.h"

class CMarqCtl;
struct ProfessionalSettings;

class CAdvanceSetting final : public CAdvanceBase {
 public:
  enum class Group { kNone, kPreset, kPresetMarquee, kUser };

  CAdvanceSetting(HWND parent, CAdvanceMenu* pane, ModeScanSettings* settings);
  void DeleteThis(uint32_t flags = 1) override {
    this->~CAdvanceSetting();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;

  bool Create();
  int32_t GetHeight() const;
  bool ApplySetting(uint32_t presetFlag, uint32_t presetMarqueeFlag, const char* name,
                    uint32_t showFlag);
  void CheckSelection(uint32_t changed);
  void OnSelect();
  void OnEditName();
  void OnSave();
  void OnDelete();
  void UpdateSaveButton(bool fromSelection);
  void UpdateDeleteButton(bool fromSelection);

  /// The index of the name in the list, or -1 (see the group rules in the source).
  int FindIndex(const char* name, bool preset, bool presetMarquee) const;
  const std::vector<UserSettingEntry>& UserEntries() const { return users_; }
  const std::vector<uint32_t>& UserVersions() const { return userVersions_; }
  bool Applying() const { return applying_ != 0; }
  uint32_t ProgramVersion() const { return programVersion_; }

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~CAdvanceSetting() override = default;
  struct Found {
    Group group = Group::kNone;
    const UserSettingEntry* entry = nullptr;
  };
  Found FindEntry(int index) const;
  void RemoveOldFilmSettings();
  void FilterGroups();
  void FillList();
  void Renumber(int32_t place);
  void RemoveUser(size_t index);
  bool MarqueesMatch(const UserSettingEntry& entry, const char* name, Group group);
  void LoadMarquees(const UserSettingEntry& entry, Group group);
  /// Frames of another original lie on a blank preview of that original's area, made while the
  /// entry's settings stand in for the mode's.
  void MakeBlankPreviewFor(const UserSettingEntry& entry);
  std::string CustomText() const;
  /// The settings become the user's own, under the name of the custom entry.
  void TakeCustomSetting();
  std::string TypedName() const;
  int PresetEnd() const;
  int PresetMarqueeEnd() const;
  void SelectIndex(int index);

  ProfessionalSettings* current_ = nullptr;
  std::vector<UserSettingEntry> users_;
  std::vector<UserSettingEntry> presets_;
  std::vector<UserSettingEntry> presetMarquees_;
  std::vector<uint32_t> userVersions_;
  std::vector<uint32_t> presetVersions_;
  std::vector<uint32_t> presetMarqueeVersions_;
  int32_t userShown_ = 0, presetShown_ = 0, presetMarqueeShown_ = 0;
  int32_t applying_ = 0;
  int32_t lastIndex_ = 0;
  uint32_t programVersion_ = 0;
};

/// The stored version of a setting that versions without the film area wrote.
bool IsOldSettingVersion(uint32_t version);
