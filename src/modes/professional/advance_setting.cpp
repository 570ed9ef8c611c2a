/*
 * Keeps named scan settings in three groups, presets, preset marquees and the user's own, and
 * applies, matches, saves and deletes them through one combo box. The groups are loaded from the
 * store into arrays, FilterGroups marks the entries this scanner can use, and FillList shows the
 * marked ones. List positions are then turned back into entries by the number shown in each group,
 * so the list must be refilled after an array changes. A choice goes from OnSelect through
 * ApplySetting into the shared settings and the preview's marquees. While that runs applying_ is
 * set, which keeps CheckSelection from taking the resulting changes for edits by the user.
 */
#include "modes/professional/advance_setting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "dialogs/about_dlg.h"
#include "dialogs/error_box.h"
#include "modes/professional/advance_dlg.h"
#include "modes/professional/advance_menu.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/text.h"
#include "vkres/modes_common_ids.h"
#include "vkres/professional_ids.h"

namespace {

// The number of user settings loaded at most, and the number at which OnSave refuses a new one.
constexpr size_t kUserRoom = 50;
constexpr size_t kNameLimit = 32;
constexpr char kSeparator[] = "-";
// The name under which an entry's marquees wait while the entry moves to another place.
constexpr char kMovingName[] = "~~temp";
constexpr UINT kAskStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;
constexpr UINT kAskInfoStyle = MB_OKCANCEL | MB_ICONINFORMATION;
// The scanner's transparency-unit kinds that a user setting tells apart, 0 to 3.
constexpr uint32_t kUnitKindFilmArea = 2;  // stored as kTpuTypeFilmArea with the capability
constexpr uint32_t kUnitKindSecond = 3;    // the second unit, with its own document types
constexpr int32_t kTpuTypeFilmArea = 258;

// Follows g_ScanInf without a test; OnInitDialog gives up before its first use when there is none.
std::span<const OptionItem> DocumentTypes() { return ItemsOf(g_ScanInf->documentTypeList); }

// Numbers from 1 name an entry's marquees in order. The name "0" is kept for the frame's default
// record.
std::string MarqueeName(uint32_t number) { return std::to_string(number); }

// Stored marquees lie on the glass unturned. The preview's whole-image record has the turned
// area's size; turning a stored record forward needs the area's edges before the turn.
MarqueeRecord UnturnedArea(const CMarqCtl& frame) {
  // A turned image of 11 by 8.5 becomes 8.5 by 11 for 90 and 270 degrees. For 0 and 180 the sizes
  // already agree.
  MarqueeRecord area = frame.ImageRecord;
  if (frame.Rotation == 90 || frame.Rotation == 270) {
    area.SizeX = frame.ImageRecord.SizeY;
    area.SizeY = frame.ImageRecord.SizeX;
  }
  return area;
}

// Without the enhancement-filter library only the scanner's own drop-out and colour-enhance
// filters exist: an entry that names another one takes the first built-in filter.
void TakeBuiltInFilters(ModeScanSettings* scan) {
  auto* inf = static_cast<CScanInf*>(g_ScanInf);
  if (inf->CheckDdeLibrary()) return;
  auto first = [](const ColorChoiceList& list, uint32_t* id, uint32_t* position, char* name,
                  size_t size) {
    // Ids up to 3 are kept as they are, and with an empty list there is nothing to change to.
    // Otherwise position, id and name are replaced together so that the three still describe the
    // same filter.
    if (*id <= 3 || !list.items || list.count <= 0) return;
    *position = 0;
    *id = list.items[0].id;
    SafeStrCopy(list.items[0].name, name, size);
  };
  first(inf->dropOutChoices, &scan->dropOut, &scan->dropOutPosition, scan->dropOutName,
        sizeof scan->dropOutName);
  first(inf->colorEnhanceChoices, &scan->colorEnhance, &scan->colorEnhancePosition,
        scan->colorEnhanceName, sizeof scan->colorEnhanceName);
}

}  // namespace

// For example 299 and 20000 are old, while 300 and 30000 are not. The values from 300 to 10000 lie
// between the two old ranges.
bool IsOldSettingVersion(uint32_t version) {
  return version < 300 || (version >= 10001 && version <= 29999);
}

CAdvanceSetting::CAdvanceSetting(HWND parent, CAdvanceMenu* pane, ModeScanSettings* settings)
    : CAdvanceBase(parent, pane, settings) {}

// The record must be set before the window is created, because OnInitDialog runs during creation
// and reads the current setting's name from it.
bool CAdvanceSetting::Create() {
  current_ = &pane_->Record();
  return CreateModeless("UI_ADVANCE_SETTINGS", &CAdvanceSetting::DlgProc);
}

int32_t CAdvanceSetting::GetHeight() const {
  RECT rect{};
  GetWindowRect(GetDlgItem(Window(), IDC_SET_FRAME), &rect);
  // A rectangle is passed as its two corner points, which turns screen coordinates into the
  // section's own; the bottom edge is then the height, with 5 pixels of space below.
  MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&rect), 2);
  return rect.bottom + 5;
}

std::string CAdvanceSetting::CustomText() const {
  char text[128] = {};
  LoadResString(IDS_CURRENT_SETTINGS, text, sizeof text);
  return text;
}

// Changes the record alone. The caller still has to select list index 0 and update the buttons.
void CAdvanceSetting::TakeCustomSetting() {
  current_->presetSettings = 0;
  current_->presetMarqueeSettings = 0;
  SafeStrCopy(CustomText().c_str(), current_->settingName, sizeof current_->settingName);
}

std::string CAdvanceSetting::TypedName() const {
  // The buffer has room for more than the limit, and the cut below brings a longer text down to 32
  // characters, so typed names compare equal to what can be saved.
  char text[kNameLimit + 2] = {};
  GetDlgItemTextA(Window(), IDC_SET_NAME, text, sizeof text);
  text[kNameLimit] = '\0';
  return text;
}

// The index just past the presets. Index 0 is the current-settings line and a group that is shown
// starts with a separator, so three presets take indexes 2 to 4 and the end is 5. With none shown
// the end is 1.
int CAdvanceSetting::PresetEnd() const { return presetShown_ > 0 ? 2 + presetShown_ : 1; }

// The index just past the preset marquees. After three presets and two preset marquees, index 5 is
// a separator, 6 and 7 are the entries and the end is 8; the user group's separator then stands at
// 8 and its first entry at 9.
int CAdvanceSetting::PresetMarqueeEnd() const {
  return presetMarqueeShown_ > 0 ? PresetEnd() + 1 + presetMarqueeShown_ : PresetEnd();
}

// lastIndex_ is the last accepted choice. OnSelect goes back to it when a choice is cancelled or
// cannot be found.
void CAdvanceSetting::SelectIndex(int index) {
  SendDlgItemMessageA(Window(), IDC_SET_NAME, CB_SETCURSEL, index, 0);
  lastIndex_ = index;
}

// Initialisation.

BOOL CAdvanceSetting::OnInitDialog() {
  if (!g_Settings || !g_ScanInf) return FALSE;
  uint32_t count = 0;
  g_Settings->GetPresetSettingCount(&count);
  presets_.assign(count, UserSettingEntry{});
  presetVersions_.assign(count, 0);
  if (count)
    g_Settings->GetPresetSetting(static_cast<int32_t>(count), presets_.data(),
                                 presetVersions_.data());
  count = 0;
  g_Settings->GetPresetMarqueeCount(&count);
  presetMarquees_.assign(count, UserSettingEntry{});
  presetMarqueeVersions_.assign(count, 0);
  // The versions of this group are not read and stay 0, which matters for the version test in
  // FilterGroups.
  if (count &&
      !g_Settings->GetPresetMarquee(static_cast<int32_t>(count), presetMarquees_.data(), 0))
    presetMarquees_.clear();
  count = 0;
  g_Settings->GetUserSettingCount(&count);
  count = std::min<uint32_t>(count, kUserRoom);
  users_.assign(count, UserSettingEntry{});
  userVersions_.assign(count, 0);
  // After a failed read both arrays are emptied together, because they are used in parallel by
  // index.
  if (count && !g_Settings->GetUserSetting(static_cast<int32_t>(count), users_.data(),
                                           userVersions_.data())) {
    users_.clear();
    userVersions_.clear();
  }
  CAboutDlg::GetVersionNumber(&programVersion_);
  // Needs the program's version from the line above, and must come before filtering and filling so
  // that removed entries do not reach the list.
  RemoveOldFilmSettings();
  FilterGroups();
  FillList();
  SendDlgItemMessageA(Window(), IDC_SET_NAME, CB_LIMITTEXT, kNameLimit, 0);
  int index = FindIndex(current_->settingName, current_->presetSettings == 1,
                        current_->presetMarqueeSettings == 1);
  // A remembered name that is gone or hidden on this scanner falls back to the current-settings
  // line.
  if (index < 0) {
    SafeStrCopy(CustomText().c_str(), current_->settingName, sizeof current_->settingName);
    index = 0;
  }
  SelectIndex(index);
  UpdateSaveButton(true);
  UpdateDeleteButton(true);
  return TRUE;
}

// Settings for film written by a version without the film area no longer fit a scanner that has
// one. A program whose own version looks that old (its version file is missing or unreadable)
// cannot tell such settings from its own, so it leaves them.
void CAdvanceSetting::RemoveOldFilmSettings() {
  if (users_.empty() || !g_ScanInf->GetCapabilityFlag97()) return;
  if (IsOldSettingVersion(programVersion_)) return;
  auto types = DocumentTypes();
  bool told = false;
  // The index moves on just when an entry is kept, since removing one shifts the next entry into
  // the same place. The message is shown once however many are removed. A type position outside
  // the scanner's list does not count as film.
  for (size_t i = 0; i < users_.size();) {
    uint32_t type = users_[i].scan.documentType;
    bool film = type < types.size() && types[type].id != 0;
    if (!IsOldSettingVersion(userVersions_[i]) || !film) {
      ++i;
      continue;
    }
    if (!told) {
      char text[512] = {};
      LoadResString(IDS_SET_OLD_FILM_REMOVED, text, sizeof text);
      g_MessageBoxA(nullptr, text, "ORVEX Scan", MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
      told = true;
    }
    RemoveUser(i);
  }
}

void CAdvanceSetting::RemoveUser(size_t index) {
  // The name is copied first because erasing overwrites the entry it belongs to, and the store is
  // still to be addressed by that name.
  std::string name = users_[index].name;
  users_.erase(users_.begin() + static_cast<std::ptrdiff_t>(index));
  userVersions_.erase(userVersions_.begin() + static_cast<std::ptrdiff_t>(index));
  if (users_.empty()) {
    g_Settings->DeleteUserSettings();
    return;
  }
  g_Settings->DeleteUserSetting(name.c_str());
  g_Settings->SetUserSettingCount(static_cast<uint32_t>(users_.size()));
  // Entries behind the gap have moved down by one and are stored again at their new places.
  // Removing index 1 of four leaves three, and places 1 and 2 are rewritten.
  for (size_t i = index; i < users_.size(); ++i) Renumber(static_cast<int32_t>(i));
}

// The store finds an entry's marquees by the entry's name, so an entry moves to another place
// under a passing name that no user setting may carry.
void CAdvanceSetting::Renumber(int32_t place) {
  UserSettingEntry moving = users_[static_cast<size_t>(place)];
  uint32_t version = userVersions_[static_cast<size_t>(place)];
  std::string name = moving.name;
  SafeStrCopy(kMovingName, moving.name, sizeof moving.name);
  g_Settings->SetUserSetting(place, place + 1, &moving, &version);
  // Starts at 0 and includes marqueeCount, as record 0 is the default area and the marquees are
  // numbered from 1. The first missing record ends the copying.
  for (uint32_t n = 0; n <= moving.marqueeCount; ++n) {
    MarqueeRecord record{};
    if (!g_Settings->GetUserSettingMarquee(0, 0, name.c_str(), MarqueeName(n).c_str(), &record))
      break;
    if (!g_Settings->SetUserSettingMarqueeByName(kMovingName, MarqueeName(n).c_str(), &record))
      break;
  }
  // The old name can be deleted only after its marquees have been copied, since they are found
  // through it. The last step writes the entry at the same place under its real name.
  g_Settings->DeleteUserSetting(name.c_str());
  g_Settings->SetUserSetting(place, place + 1, &users_[static_cast<size_t>(place)], &version);
}

// Marks entries as shown (leading 1) or hidden (0) for this scanner. Hidden entries stay in the
// arrays and in the store, so they can appear again when the conditions differ. It must run before
// FillList.
void CAdvanceSetting::FilterGroups() {
  auto types = DocumentTypes();
  auto sources = ItemsOf(g_ScanInf->documentSourceList);
  bool film = false;
  for (const OptionItem& item : types) {
    // The first film type in the list decides: if it is disabled, entries for film are hidden.
    if (IsFilm(item.id)) {
      film = item.enabled != 0;
      break;
    }
  }
  bool optional = std::any_of(sources.begin(), sources.end(), [](const OptionItem& item) {
    return item.id >= kSourceIdFeeder && item.id <= kSourceIdFeederDuplex;
  });
  bool fourth = std::any_of(sources.begin(), sources.end(),
                            [](const OptionItem& item) { return item.id == kSourceIdPhotoFeeder; });
  uint32_t unitKind = g_ScanInf->sourceKind;
  auto filter = [&](std::vector<UserSettingEntry>& entries, const std::vector<uint32_t>& versions,
                    bool user) {
    for (size_t i = 0; i < entries.size(); ++i) {
      UserSettingEntry& entry = entries[i];
      // An entry without a version counts as 0, so the rule for the second unit, which asks for
      // 261 or later, does not hide it.
      uint32_t version = i < versions.size() ? versions[i] : 0;
      entry.leading = 1;
      uint32_t typeId =
          entry.scan.documentType < types.size() ? types[entry.scan.documentType].id : 0;
      uint32_t previewSource = entry.scan.previewDocumentSource;
      if (entry.tpuType == static_cast<int32_t>(kUnitKindSecond) && unitKind != kUnitKindSecond &&
          version >= 261 && entry.scan.documentType == 2)
        entry.leading = 0;
      if ((typeId == kDocumentFilm || typeId == kDocumentFilmHolder) && !film) entry.leading = 0;
      if (typeId == kDocumentReflective) {
        // A reflective entry is hidden when its source does not fit: flatbed on a scanner that has
        // the photo feeder, a feeder source on one without any of them, or the photo feeder on one
        // that lacks it.
        if ((previewSource == kSourceIdFlatbed && fourth) ||
            (previewSource >= kSourceIdFeeder && previewSource <= kSourceIdFeederDuplex &&
             !optional) ||
            (previewSource == kSourceIdPhotoFeeder && !fourth))
          entry.leading = 0;
      }
      // User entries have one more rule: a flatbed entry for the thumbnail view is hidden when the
      // scanner has a feeder source but no thumbnail capability.
      if (user && previewSource == kSourceIdFlatbed && optional &&
          entry.previewMode == kPreviewThumbnail && pane_->ThumbnailCapability() == 0)
        entry.leading = 0;
    }
  };
  filter(presets_, presetVersions_, false);
  filter(presetMarquees_, presetMarqueeVersions_, false);
  filter(users_, userVersions_, true);
}

// Rebuilds the combo box and the three shown counts together; the index arithmetic of PresetEnd
// and PresetMarqueeEnd depends on both agreeing. Resetting the box loses its selection, so callers
// select an index afterwards.
void CAdvanceSetting::FillList() {
  HWND combo = GetDlgItem(Window(), IDC_SET_NAME);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  auto add = [&](const char* text, LPARAM data) {
    LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
  };
  add(CustomText().c_str(), 1);
  auto group = [&](const std::vector<UserSettingEntry>& entries) {
    int32_t shown = 0;
    for (const UserSettingEntry& entry : entries) {
      if (entry.leading != 1) continue;
      // The separator is added with the first shown entry, so an empty group gets none. Its item
      // data of 0 sets it apart from an entry that happens to be named "-", which has 1.
      if (shown++ == 0) add(kSeparator, 0);
      add(entry.name, 1);
    }
    return shown;
  };
  presetShown_ = group(presets_);
  presetMarqueeShown_ = group(presetMarquees_);
  userShown_ = group(users_);
}

// Looking up names and entries.

int CAdvanceSetting::FindIndex(const char* name, bool preset, bool presetMarquee) const {
  // Answers the list index of a name, 0 for the current-settings text and -1 when it is not found.
  // The flags choose the group to search, because the same name may stand in more than one. It
  // reads the combo box, so the list must be filled.
  if (!name) return -1;
  HWND combo = GetDlgItem(Window(), IDC_SET_NAME);
  int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  auto search = [&](int from, int to) {
    for (int i = from; i < to && i < count; ++i) {
      char text[80] = {};
      // Reading a list text takes no buffer size, so longer texts are skipped before the copy.
      if (SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) >= static_cast<LRESULT>(sizeof text)) continue;
      SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      if (std::strcmp(text, name) == 0 && SendMessageA(combo, CB_GETITEMDATA, i, 0) == 1) return i;
    }
    return -1;
  };
  if (CustomText() == name) return 0;
  if (preset) return search(2, PresetEnd());
  if (presetMarquee) return search(PresetEnd() + 1, PresetMarqueeEnd());
  return search(PresetMarqueeEnd() + 1, count);
}

// Index 0, separators and unknown texts give no entry. The pointer leads into one of the group
// arrays and holds just until that array changes, which is why callers copy the entry before doing
// more.
CAdvanceSetting::Found CAdvanceSetting::FindEntry(int index) const {
  Found found;
  if (index < 1) return found;
  HWND combo = GetDlgItem(Window(), IDC_SET_NAME);
  if (SendMessageA(combo, CB_GETITEMDATA, index, 0) != 1) return found;
  char text[80] = {};
  if (SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) >= static_cast<LRESULT>(sizeof text))
    return found;
  SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  const std::vector<UserSettingEntry>* entries = &users_;
  found.group = Group::kUser;
  // With three presets and two preset marquees, index 4 is below 5 and thus a preset, 7 is below 8
  // and thus a preset marquee, and 9 belongs to the user.
  if (index < PresetEnd()) {
    entries = &presets_;
    found.group = Group::kPreset;
  } else if (index < PresetMarqueeEnd()) {
    entries = &presetMarquees_;
    found.group = Group::kPresetMarquee;
  }
  for (const UserSettingEntry& entry : *entries) {
    // Hidden entries are passed over, so a name shared with a hidden one still finds the entry
    // that is listed.
    if (entry.leading == 1 && std::strcmp(entry.name, text) == 0) {
      found.entry = &entry;
      return found;
    }
  }
  found.group = Group::kNone;
  return found;
}

// Applying an entry.

void CAdvanceSetting::LoadMarquees(const UserSettingEntry& entry, Group group) {
  // Replaces the frame's marquees with those of an entry. Preset marquees supply position, size,
  // target and scale alone, while the other groups replace the whole record and also the default
  // record.
  CMarqCtl* frame = pane_->GetCurrentFrame();
  if (!frame) return;
  uint32_t presetFlag = group == Group::kPreset ? 1 : 0;
  uint32_t marqueeFlag = group == Group::kPresetMarquee ? 1 : 0;
  bool hadMarquees = frame->GetMarqueeCount() > 0;
  // A setting without marquees shown on a preview keeps its area as a marquee over the glass.
  std::optional<MarqueeRecord> keptArea;
  if (group != Group::kPresetMarquee) {
    MarqueeRecord whole{};
    if (g_Settings->GetUserSettingMarquee(presetFlag, marqueeFlag, entry.name, "0", &whole)) {
      CMarqCtl::TakeStoredRecord(whole, &frame->DefaultRecord);
      MarqueeRecord& image = frame->DefaultRecord;
      const double* maximum =
          entry.marqueeCount == 0 && pane_->HasPreviewWindow()
              ? g_ScanInf->GetMaxScanArea(
                    pane_->DocumentTypeId(),
                    IdAt(ItemsOf(g_ScanInf->documentSourceList), settings_->documentSource),
                    IdAt(ItemsOf(g_ScanInf->filmTypeList), settings_->filmType))
              : nullptr;
      // The stored area is copied before the default record is stretched to the full scan area;
      // further down it comes back as a marquee. A width of 8.5 inches also gives 215.9 mm.
      if (maximum) {
        keptArea = image;
        image.OffsetX = image.OffsetY = 0;
        image.SizeX = image.Target.width = maximum[0];
        image.SizeY = image.Target.height = maximum[1];
        image.SizeMmX = maximum[0] * 25.4;
        image.SizeMmY = maximum[1] * 25.4;
        image.Target.unit = kUnitInches;
      }
      frame->UpdatePixelRect(&image);
      if (frame->Rotation) CMarqCtl::RotateRecord(frame->Rotation, image, &image);
    }
  }
  // Marquees are first made in the needed number and then filled in order, so the loop below can
  // walk the frame's list and the stored numbers side by side.
  frame->DeleteAllMarquees();
  for (uint32_t n = 0; n < entry.marqueeCount; ++n) frame->AddMarquee(nullptr);
  if (frame->GetMarqueeCount() == 0 && keptArea) {
    // The marquee is given by its edges: an offset of 1 with a size of 3 ends at 4.
    InchRect rect{keptArea->OffsetX, keptArea->OffsetY, keptArea->OffsetX + keptArea->SizeX,
                  keptArea->OffsetY + keptArea->SizeY};
    frame->AddMarquee(&rect);
    if (MarqueeRecord* added = frame->GetCurrentMarquee()) {
      added->Target = keptArea->Target;
      if (frame->Rotation) CMarqCtl::RotateRecord(frame->Rotation, *added, added);
      frame->UpdatePixelRect(added);
    }
  }
  MarqueeRecord* record = frame->GetFirstMarquee();
  // Stored numbers start at 1. The loop ends at the first record that cannot be read, and the
  // marquees after it keep the values they were created with.
  for (uint32_t n = 1; record && n <= entry.marqueeCount; ++n) {
    MarqueeRecord stored{};
    if (!g_Settings->GetUserSettingMarquee(presetFlag, marqueeFlag, entry.name,
                                           MarqueeName(n).c_str(), &stored))
      break;
    if (group == Group::kPresetMarquee) {
      record->OffsetX = stored.OffsetX;
      record->OffsetY = stored.OffsetY;
      record->SizeX = stored.SizeX;
      record->SizeY = stored.SizeY;
      record->Target = stored.Target;
      record->Scale = stored.Scale;
      record->ActiveFlag = 1;
    } else {
      CMarqCtl::TakeStoredRecord(stored, record);
    }
    // Stored records describe the unturned glass, so they are turned to match the view before
    // their pixel rectangle is computed from them.
    if (frame->Rotation) CMarqCtl::RotateRecord(frame->Rotation, UnturnedArea(*frame), record);
    frame->UpdatePixelRect(record);
    record = frame->GetNextMarquee(record);
  }
  if (!hadMarquees && frame->GetMarqueeCount() == 0) return;
  uint32_t index = 0;
  // The first marquee with its active flag set becomes the current one. When none has it, the
  // frame's own choice stands.
  for (MarqueeRecord* m = frame->GetFirstMarquee(); m; m = frame->GetNextMarquee(m), ++index) {
    if (m->ActiveFlag != 1) continue;
    frame->SetCurrent(index);
    break;
  }
}

void CAdvanceSetting::MakeBlankPreviewFor(const UserSettingEntry& entry) {
  // The entry's settings stand in for a moment because the blank preview is made from the shared
  // settings. They are put back so that the real change is left to ApplySetting.
  const ModeScanSettings kept = *settings_;
  *settings_ = entry.scan;
  if (!pane_->HasPreviewWindow() && entry.previewMode == kPreviewNormal && pane_->Preview())
    pane_->Preview()->Create(kPreviewNormal);
  pane_->MakeBlankPreview(nullptr);
  *settings_ = kept;
}

// Applies a listed entry to the settings, the preview type and the marquees, then refreshes the
// sections. False means that the name is not listed in that group, and nothing has been changed
// then.
bool CAdvanceSetting::ApplySetting(uint32_t presetFlag, uint32_t presetMarqueeFlag,
                                   const char* name, uint32_t showFlag) {
  int index = FindIndex(name, presetFlag == 1, presetMarqueeFlag == 1);
  if (index < 1) return false;
  Found found = FindEntry(index);
  if (!found.entry) return false;
  const UserSettingEntry entry = *found.entry;
  // Set before the first change to the settings, as the calls below would otherwise let
  // CheckSelection drop the very name being applied.
  applying_ = 1;
  // Preset marquees are independent of the other scan settings, so just the document type is taken
  // from them.
  if (found.group == Group::kPresetMarquee) {
    settings_->documentType = entry.scan.documentType;
  } else {
    *settings_ = entry.scan;
  }
  uint32_t typeId = pane_->DocumentTypeId();
  uint32_t sourceId = IdAt(ItemsOf(g_ScanInf->documentSourceList), settings_->documentSource);
  if (typeId == kDocumentFilm || typeId == kDocumentFilmHolder ||
      (typeId == kDocumentReflective && sourceId == kSourceIdFlatbed))
    pane_->Owner()->SetPreviewType(entry.previewMode);
  pane_->UpdateMainScanButton();
  // Marquees of the normal view need a preview to lie on: a blank one stands in for a scan.
  if (entry.previewMode == kPreviewNormal && entry.marqueeCount > 0 && !pane_->HasPreviewWindow() &&
      pane_->Preview() && pane_->Preview()->Create(kPreviewNormal))
    pane_->MakeBlankPreview(nullptr);
  // Marquees are loaded when the normal view is showing or no preview is open, but not over an
  // open thumbnail view.
  if (entry.previewMode == kPreviewNormal &&
      (!pane_->HasPreviewWindow() || pane_->GetPreviewType() == kPreviewNormal)) {
    // Entries with automatic exposure have their scan tables made before the marquees are loaded.
    if (entry.scan.autoExposure == 1) pane_->MakeScanLuts(0, 1);
    LoadMarquees(entry, found.group);
  }
  pane_->RefreshSections(presetFlag, found.group == Group::kPreset ? 1 : 0, showFlag);
  applying_ = 0;
  return true;
}

void CAdvanceSetting::OnSelect() {
  HWND combo = GetDlgItem(Window(), IDC_SET_NAME);
  int index = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  if (index < 0) return;
  char text[80] = {};
  if (SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) < static_cast<LRESULT>(sizeof text))
    SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  // One choice can arrive as both CBN_SELENDOK and CBN_SELCHANGE. The second finds the same name
  // and index and ends here. The index is tested too, because two groups may hold the same name.
  if (std::strcmp(text, current_->settingName) == 0 && index == lastIndex_) return;
  if (index == 0) {
    TakeCustomSetting();
    lastIndex_ = 0;
    pane_->RefreshSections(0, 0, 1);
    UpdateSaveButton(true);
    UpdateDeleteButton(true);
    return;
  }
  if (SendMessageA(combo, CB_GETITEMDATA, index, 0) == 0) {
    int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    // A separator cannot be chosen, so the selection steps over it in the direction of travel.
    // From index 4 onto the separator at 5 it goes to 6, and from 6 back onto 5 it goes to 4.
    index = index > lastIndex_ ? std::min(index + 1, count - 1) : std::max(index - 1, 0);
    SelectIndex(index);
    if (index == 0) {
      // Stepping back from the first separator lands on the current-settings line, which the
      // second pass handles in its own branch.
      OnSelect();
      return;
    }
  }
  Found found = FindEntry(index);
  if (!found.entry) {
    SelectIndex(lastIndex_);
    return;
  }
  // The entry lives in this section's own group arrays; the filters it names are mended there, so
  // that applying it below sends what the scanner can do.
  TakeBuiltInFilters(&const_cast<UserSettingEntry*>(found.entry)->scan);
  const UserSettingEntry entry = *found.entry;
  applying_ = 1;
  // Every way out of a choice ends the application, so that later edits are heard again.
  struct EndApplying {
    int32_t* flag;
    ~EndApplying() { *flag = 0; }
  } endApplying{&applying_};

  // A type position outside the scanner's list is treated as id 0.
  uint32_t typeId = entry.scan.documentType < DocumentTypes().size()
                        ? DocumentTypes()[entry.scan.documentType].id
                        : 0;
  // Compatible means that the open preview still shows the right kind of original. The type must
  // agree, then the source for reflective and higher types, and the film type for slides and for
  // film unless the entry is a preset marquee.
  bool compatible = entry.scan.documentType == settings_->documentType;
  if (compatible && (typeId == kDocumentReflective || typeId > kDocumentFilmHolder))
    compatible = entry.scan.documentSource == settings_->documentSource;
  if (compatible &&
      (typeId == kDocumentSlides || ((typeId == kDocumentFilm || typeId == kDocumentFilmHolder) &&
                                     found.group != Group::kPresetMarquee)))
    compatible = entry.scan.filmType == settings_->filmType;

  if (pane_->HasPreviewWindow()) {
    uint32_t question = 0;
    UINT style = kAskInfoStyle;
    // The question depends on what would be lost: another original, with its own wording when the
    // entry brings marquees, or the same original in a different view. A thumbnail entry asks even
    // when a thumbnail view is open.
    if (!compatible) {
      question = entry.marqueeCount > 0 ? IDS_SET_OTHER_ORIGINAL_MARQUEES : IDS_SET_OTHER_ORIGINAL;
    } else if (entry.previewMode != pane_->GetPreviewType() ||
               entry.previewMode == kPreviewThumbnail) {
      question = IDS_SET_VIEW_DIFFERS;
      style = kAskStyle;
    }
    if (question) {
      EnableWindow(GetDlgItem(pane_->Owner()->Window(), IDC_PRO_SCAN), FALSE);
      int answer = pane_->ShowMessage(question, 0, style);
      // Nothing of the entry has reached the shared settings yet, so putting the selection back is
      // enough to cancel.
      if (answer == IDCANCEL) {
        SelectIndex(lastIndex_);
        return;
      }
      // The preview stays open in one case: the entry brings marquees for another original and
      // neither side uses thumbnails. MakeBlankPreviewFor below then replaces its picture.
      if (question != IDS_SET_OTHER_ORIGINAL_MARQUEES ||
          pane_->GetPreviewType() == kPreviewThumbnail || entry.previewMode == kPreviewThumbnail)
        pane_->ClosePreviewForMode(1);
    }
  }
  if (!compatible && entry.marqueeCount > 0) MakeBlankPreviewFor(entry);
  lastIndex_ = index;
  current_->presetSettings = found.group == Group::kPreset ? 1 : 0;
  current_->presetMarqueeSettings = found.group == Group::kPresetMarquee ? 1 : 0;
  SafeStrCopy(entry.name, current_->settingName, sizeof current_->settingName);
  // The record already names the entry at this point, so sections refreshed by the call find the
  // new name and flags.
  ApplySetting(current_->presetSettings, current_->presetMarqueeSettings, entry.name, 0);
  pane_->ClearPickedPoint();
  UpdateSaveButton(true);
  UpdateDeleteButton(true);
}

// Compares the marquees on the frame with those stored for an entry, in order. Equal counts are
// required first; two empty sets match.
bool CAdvanceSetting::MarqueesMatch(const UserSettingEntry& entry, const char* name, Group group) {
  CMarqCtl* frame = pane_->GetCurrentFrame();
  if (!frame) return false;
  if (frame->GetMarqueeCount() != entry.marqueeCount) return false;
  CPreviewDlg* preview = pane_->Preview();
  double resolution = preview ? preview->PreviewResolutionForFullView() : 0;
  // The tolerance is half a preview pixel in inches, since a marquee cannot be placed more finely
  // on the preview. At 50 dots per inch it is 0.01, and without a resolution 0.005 is used.
  double tolerance = resolution > 0 ? 0.5 / resolution : 0.005;
  uint32_t presetFlag = group == Group::kPreset ? 1 : 0;
  uint32_t marqueeFlag = group == Group::kPresetMarquee ? 1 : 0;
  MarqueeRecord* record = frame->GetFirstMarquee();
  for (uint32_t n = 1; record && n <= entry.marqueeCount;
       ++n, record = frame->GetNextMarquee(record)) {
    MarqueeRecord stored{};
    if (!g_Settings->GetUserSettingMarquee(presetFlag, marqueeFlag, name, MarqueeName(n).c_str(),
                                           &stored))
      return false;
    // The stored record is turned to the frame's rotation for the comparison, the same way
    // LoadMarquees does it; otherwise a turned view would not match its own setting.
    if (frame->Rotation) CMarqCtl::RotateRecord(frame->Rotation, UnturnedArea(*frame), &stored);
    if (std::fabs(stored.OffsetX - record->OffsetX) > tolerance ||
        std::fabs(stored.OffsetY - record->OffsetY) > tolerance ||
        std::fabs(stored.SizeX - record->SizeX) > tolerance ||
        std::fabs(stored.SizeY - record->SizeY) > tolerance)
      return false;
  }
  return true;
}

// Decides whether the named setting still describes the current state. A value of 1 states that
// something was changed, and the name then becomes the current-settings text at once. Other values
// keep the name as long as the marquees agree with it.
void CAdvanceSetting::CheckSelection(uint32_t changed) {
  if (applying_ || !Window()) return;
  if (changed == 1)
    SafeStrCopy(CustomText().c_str(), current_->settingName, sizeof current_->settingName);
  int index = FindIndex(current_->settingName, current_->presetSettings == 1,
                        current_->presetMarqueeSettings == 1);
  Found found = index > 0 ? FindEntry(index) : Found{};
  bool keep = index == 0;
  if (found.entry) {
    current_->presetSettings = found.group == Group::kPreset ? 1 : 0;
    current_->presetMarqueeSettings = found.group == Group::kPresetMarquee ? 1 : 0;
    // Marquees are compared just for an entry of the normal view with a preview open. In the other
    // cases there is nothing to compare and the entry is kept.
    keep = found.entry->previewMode != kPreviewNormal || !pane_->HasPreviewWindow() ||
           MarqueesMatch(*found.entry, found.entry->name, found.group);
  }
  if (keep && index >= 0) {
    SelectIndex(index);
  } else {
    // The sections are refreshed while the record still says that a preset is active;
    // TakeCustomSetting clears that flag.
    if (current_->presetSettings == 1) pane_->RefreshSections(0, 0, 1);
    TakeCustomSetting();
    SelectIndex(0);
  }
  UpdateSaveButton(true);
  UpdateDeleteButton(true);
}

void CAdvanceSetting::OnEditName() {
  // Typing over a preset's name leaves the preset. The flag is cleared before the refresh, and
  // applying_ keeps that refresh from resetting the text being typed.
  if (current_->presetSettings == 1) {
    applying_ = 1;
    current_->presetSettings = 0;
    pane_->RefreshSections(0, 0, 1);
    applying_ = 0;
  } else {
    LimitComboText(Window(), IDC_SET_NAME, kNameLimit);
  }
  // False makes the button follow the typed text, because the list may still have a selection that
  // no longer matches it.
  UpdateSaveButton(false);
  EnableWindow(GetDlgItem(Window(), IDC_SET_DELETE), FALSE);
}

void CAdvanceSetting::UpdateSaveButton(bool fromSelection) {
  std::string name = TypedName();
  if (fromSelection) {
    // During a selection notification the edit field can still hold the former text, so the name
    // is taken from the selected list item.
    int index = static_cast<int>(SendDlgItemMessageA(Window(), IDC_SET_NAME, CB_GETCURSEL, 0, 0));
    if (index >= 0) {
      char text[80] = {};
      if (SendDlgItemMessageA(Window(), IDC_SET_NAME, CB_GETLBTEXTLEN, index, 0) < 80)
        SendDlgItemMessageA(Window(), IDC_SET_NAME, CB_GETLBTEXT, index,
                            reinterpret_cast<LPARAM>(text));
      name = text;
    }
  }
  // A name that is empty, starts with a space, equals the current-settings text or is the passing
  // name used by Renumber cannot be saved.
  bool enable = users_.size() < kUserRoom && !name.empty() && name[0] != ' ' &&
                name != CustomText() && name != kMovingName;
  auto hiddenNamed = [&](const std::vector<UserSettingEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [&](const UserSettingEntry& entry) {
      return entry.leading != 1 && name == entry.name;
    });
  };
  // Names of hidden entries are blocked as well, since the user would otherwise overwrite a
  // setting that the list does not show.
  if (hiddenNamed(presets_) || hiddenNamed(presetMarquees_) || hiddenNamed(users_)) enable = false;
  if (fromSelection && (current_->presetSettings == 1 || current_->presetMarqueeSettings == 1))
    enable = false;
  // An open thumbnail view with more than one item also rules out saving.
  if (pane_->HasPreviewWindow() && pane_->GetPreviewType() == kPreviewThumbnail &&
      pane_->GetPreviewItemCount() > 1)
    enable = false;
  EnableWindow(GetDlgItem(Window(), IDC_SET_SAVE), enable ? TRUE : FALSE);
}

void CAdvanceSetting::UpdateDeleteButton(bool fromSelection) {
  std::string name = TypedName();
  bool enable = std::any_of(users_.begin(), users_.end(), [&](const UserSettingEntry& entry) {
    return entry.leading == 1 && name == entry.name;
  });
  if (fromSelection && (current_->presetSettings == 1 || current_->presetMarqueeSettings == 1))
    enable = false;
  HWND button = GetDlgItem(Window(), IDC_SET_DELETE);
  // The focus moves to the name field before the button is disabled, because a disabled control
  // that holds the focus leaves the keyboard without a target.
  if (!enable && GetFocus() == button) SetFocus(GetDlgItem(Window(), IDC_SET_NAME));
  EnableWindow(button, enable ? TRUE : FALSE);
}

// Saving and deleting.

void CAdvanceSetting::OnSave() {
  std::string name = TypedName();
  if (name == CustomText() || name == kMovingName) {
    pane_->ShowError(kErrorFolderNameEmpty);
    return;
  }
  if (name.empty() || name[0] == ' ') return;
  auto existing = std::find_if(users_.begin(), users_.end(),
                               [&](const UserSettingEntry& entry) { return name == entry.name; });
  // An existing name is overwritten at its own place after a question; a new one goes to the end.
  // With 49 entries the new place is 49, and with 50 a new name is refused.
  bool overwrite = existing != users_.end();
  if (overwrite) {
    if (MessageBoxById(pane_->Owner()->Window(), IDS_CONFIRM_OVERWRITE_ENTRY,
                       reinterpret_cast<uintptr_t>(name.c_str()), kAskStyle) != IDOK)
      return;
  } else if (users_.size() >= kUserRoom) {
    return;
  }
  size_t place = overwrite ? static_cast<size_t>(existing - users_.begin()) : users_.size();
  if (!overwrite) {
    // Both arrays grow together, and they do so before the reference to the entry is taken,
    // because growing may move the elements.
    users_.push_back(UserSettingEntry{});
    userVersions_.push_back(0);
  }
  UserSettingEntry& entry = users_[place];
  std::memset(&entry, 0, sizeof entry);
  SafeStrCopy(name.c_str(), entry.name, sizeof entry.name);
  entry.scan = *settings_;
  CMarqCtl* frame = pane_->GetCurrentFrame();
  entry.marqueeCount = frame ? frame->GetMarqueeCount() : 0;
  entry.leading = 1;
  entry.previewMode = pane_->GetPreviewTypeForScan();
  entry.tpuType = -1;
  // The entry stores the transparency-unit kind; the film-area kind is marked when the scanner
  // has the capability. Kinds the program does not know leave no type.
  const uint32_t unitKind = g_ScanInf->sourceKind;
  // A kind of 2 is stored as 258 with the capability and as 2 without it; 0, 1 and 3 are stored as
  // they are. Higher kinds keep the -1 set above.
  if (unitKind <= kUnitKindSecond) {
    entry.tpuType = static_cast<int32_t>(unitKind);
    if (unitKind == kUnitKindFilmArea && g_ScanInf->GetCapabilityFlag97())
      entry.tpuType = kTpuTypeFilmArea;
  }
  userVersions_[place] = programVersion_;
  if (!overwrite) {
    // The count is raised before a new entry is written to the last place. An overwritten entry is
    // first deleted under its name and then written afresh.
    g_Settings->SetUserSettingCount(static_cast<uint32_t>(users_.size()));
  } else {
    g_Settings->DeleteUserSetting(name.c_str());
  }
  g_Settings->SetUserSetting(static_cast<int32_t>(place), static_cast<int32_t>(place) + 1, &entry,
                             &userVersions_[place]);
  bool normal = pane_->HasPreviewWindow() && pane_->GetPreviewType() == kPreviewNormal;
  if (!normal) entry.marqueeCount = 0;
  if (entry.previewMode == kPreviewNormal && frame) {
    // Records go to the store unturned. A view turned by 90 degrees needs a further 270, and here
    // the turned image record is the right area to turn back within.
    uint32_t inverse = CMarqCtl::InverseRotation(frame->Rotation);
    auto store = [&](const MarqueeRecord& source, uint32_t number) {
      MarqueeRecord record = source;
      if (inverse) CMarqCtl::RotateRecord(inverse, frame->ImageRecord, &record);
      g_Settings->SetUserSettingMarqueeByName(entry.name, MarqueeName(number).c_str(), &record);
    };
    // The default record is stored as number 0 even without marquees; LoadMarquees reads it to
    // restore the area.
    store(frame->DefaultRecord, 0);
    uint32_t number = 1;
    if (normal) {
      for (MarqueeRecord* m = frame->GetFirstMarquee(); m; m = frame->GetNextMarquee(m))
        store(*m, number++);
    }
  }
  FilterGroups();
  FillList();
  current_->presetSettings = 0;
  current_->presetMarqueeSettings = 0;
  SafeStrCopy(name.c_str(), current_->settingName, sizeof current_->settingName);
  // The saved entry may be one that FilterGroups hides, in which case the search gives -1 and
  // index 0 is selected instead.
  SelectIndex(std::max(0, FindIndex(name.c_str(), false, false)));
  ApplySetting(0, 0, name.c_str(), 1);
  UpdateSaveButton(false);
  UpdateDeleteButton(false);
}

void CAdvanceSetting::OnDelete() {
  std::string name = TypedName();
  if (name == CustomText()) return;
  // Just shown entries can be deleted, which matches the condition under which the button is
  // enabled.
  auto found = std::find_if(users_.begin(), users_.end(), [&](const UserSettingEntry& entry) {
    return entry.leading == 1 && name == entry.name;
  });
  if (found == users_.end()) return;
  if (MessageBoxById(pane_->Owner()->Window(), IDS_CONFIRM_DELETE_ENTRY,
                     reinterpret_cast<uintptr_t>(name.c_str()), kAskStyle) != IDOK)
    return;
  RemoveUser(static_cast<size_t>(found - users_.begin()));
  // The remaining entries keep their marks, so filtering again is not needed, but the list and its
  // counts must be rebuilt for the index arithmetic to hold.
  FillList();
  TakeCustomSetting();
  SelectIndex(0);
  UpdateSaveButton(true);
  UpdateDeleteButton(true);
}

INT_PTR CALLBACK CAdvanceSetting::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CAdvanceSetting>(window);
  switch (message) {
    case WM_MEASUREITEM:
      CBaseDlg::MeasureComboItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // Separators are recognised by item data 0 and drawn as a line. The field of the closed box
      // and an empty box, reported as item -1, go to the common drawing instead.
      if (draw->itemID != static_cast<UINT>(-1) && draw->itemData == 0 &&
          !(draw->itemState & ODS_COMBOBOXEDIT)) {
        FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(COLOR_WINDOW));
        RECT line = draw->rcItem;
        // The line sits at half height: an item from 20 to 36 gets it at 28. Top and bottom are
        // equal because just the top edge is drawn.
        line.top = line.bottom = (draw->rcItem.top + draw->rcItem.bottom) / 2;
        line.left += 2;
        line.right -= 2;
        DrawEdge(draw->hDC, &line, EDGE_ETCHED, BF_TOP);
        return TRUE;
      }
      CBaseDlg::DrawComboItem(draw, TRUE);
      return TRUE;
    }
    case WM_COMMAND:
      if (!self) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_SET_DELETE:
          if (HIWORD(wParam) == BN_CLICKED) self->OnDelete();
          return TRUE;
        case IDC_SET_SAVE:
          if (HIWORD(wParam) == BN_CLICKED) self->OnSave();
          return TRUE;
        case IDC_SET_NAME:
          // Either notification may bring the choice, and OnSelect ignores the repeat. Typing
          // arrives separately as CBN_EDITUPDATE.
          if (HIWORD(wParam) == CBN_SELCHANGE || HIWORD(wParam) == CBN_SELENDOK) self->OnSelect();
          if (HIWORD(wParam) == CBN_EDITUPDATE) self->OnEditName();
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}
