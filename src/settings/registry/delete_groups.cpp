// Deleting settings groups: the next read finds nothing and hands out the defaults.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/handles.h"
#include "settings/registry/registory.h"
#include "settings/registry/registry_values.h"
#include "settings/store_host.h"

namespace {

// Removes groups of settings from the registry, mostly below the model's key in mainKey_.
// RegDeleteKeyA refuses a key that still has subkeys, so each group is taken apart from the bottom
// up: entries first, then the list or group key, through a handle to its parent. Handles to a key
// are closed before its delete, because Windows keeps a deleted key until its last handle is
// closed. The size and filter lists are deleted by their stored counts, so those functions have to
// run while the count values still exist.
std::string Join(const char* a, const char* b) { return std::string(a) + "\\" + b; }

// Gives the subkey at the index, not just the first. Any failure of the enumeration reads as the
// end of the list. On success the length comes back without the terminating zero, so it can be
// used as it is in assign.
bool FirstSubkey(HKEY key, DWORD index, std::string& name) {
  char buffer[260];
  DWORD length = sizeof buffer;
  if (RegEnumKeyExA(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS)
    return false;
  name.assign(buffer, length);
  return true;
}

/// Deletes the subkeys of a key, always taking the first again; false when one stays.
bool DeleteChildren(HKEY root, const std::string& path) {
  UniqueHKey key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) != ERROR_SUCCESS)
    return false;
  std::string child;
  // Each delete moves the remaining subkeys up, so index 0 is read until nothing is left. A child
  // with subkeys of its own can't be deleted; the return then also keeps the loop from meeting the
  // same child forever.
  while (FirstSubkey(key.Get(), 0, child)) {
    if (RegDeleteKeyA(key.Get(), child.c_str()) != ERROR_SUCCESS) return false;
  }
  return true;
}

}  // namespace

// The order matters. User sizes and user filters go first, while their counts can be read, and a
// mode group can only go as a whole key once its spared size list is gone. DeleteColorFilters
// follows the two user filter lists and clears whatever else lies below "Color Filter".
void CRegistory::DeleteAll() {
  DeleteEnvironment();
  DeletePreview();
  DeleteAllTargetSizes();
  DeleteUserDropOuts();
  DeleteUserColorEnhances();
  DeleteColorFilters();
  DeleteHome();
  DeleteOffice(0);
  DeleteProfessional();
  DeleteConfiguration();
  DeleteFileSave();
  DeleteFullAuto();
  DeleteUserSettings();
  DeleteUserToneCurves();
  DeleteUserColorPalette();
  DeletePdfNaviSetting();
}

// Resets the mode groups but keeps the user's own sizes, since the size lists are not deleted
// first as in DeleteAll.
void CRegistory::DeleteModeSettings() {
  DeleteHome();
  DeleteOffice(1);
  DeleteProfessional();
  DeleteFullAuto();
}

void CRegistory::DeleteStandAlone() {
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ORVEX\\ORVEX Scan\\Stand Alone");
}

// The three known subkeys go first, or the plain delete of "Environment" would be refused. Any
// other subkey makes the group stay, with its values.
void CRegistory::DeleteEnvironment() {
  UniqueHKey key;
  if (!OpenKey(mainKey_, "Environment", key.Receive())) return;
  for (const char* sub : {"Hifi Color", "ADF", "Multi Image"}) RegDeleteKeyA(key.Get(), sub);
  key.Reset();
  UniqueHKey model;
  if (OpenKey(mainKey_, nullptr, model.Receive())) RegDeleteKeyA(model.Get(), "Environment");
}

namespace {

/// Deletes a mode group but the spared subkeys and any subkey that has keys below it.
void DeleteModeGroup(HKEY root, const char* modelPath, const char* group,
                     std::initializer_list<const char*> spared, bool deleteValues) {
  std::string path = Join(modelPath, group);
  UniqueHKey key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) != ERROR_SUCCESS) return;
  // The index moves only past subkeys that stay. With A, a spared S and B: A goes at index 0, S is
  // then at 0 and is passed over, B goes at index 1, and the enumeration ends with kept set.
  bool kept = false;
  DWORD index = 0;
  std::string child;
  while (FirstSubkey(key.Get(), index, child)) {
    bool spare = false;
    for (const char* s : spared) spare = spare || child == s;
    if (spare) {
      kept = true;
      ++index;
      continue;
    }
    // A plain delete: a subkey with keys of its own stays, as the user target sizes of the
    // scan-to-PDF group do. The group then stays too, so its values go as with a spared subkey;
    // otherwise a reset would leave that mode's settings in place.
    if (RegDeleteKeyA(key.Get(), child.c_str()) != ERROR_SUCCESS) {
      kept = true;
      ++index;
    }
  }
  if (kept) {
    // Without deleteValues a group that stays keeps its values; DeleteHome relies on this and
    // removes two values itself.
    if (!deleteValues) return;
    DWORD valueIndex = 0;
    for (;;) {
      char name[260];
      DWORD length = sizeof name;
      if (RegEnumValueA(key.Get(), valueIndex, name, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      // A deleted value makes the next one take its index, so the index moves only when a delete
      // fails. That also lets the loop end.
      if (RegDeleteValueA(key.Get(), name) != ERROR_SUCCESS) ++valueIndex;
    }
    return;
  }
  key.Reset();
  UniqueHKey parent;
  if (RegOpenKeyExA(root, modelPath, 0, KEY_ALL_ACCESS, parent.Receive()) == ERROR_SUCCESS)
    RegDeleteKeyA(parent.Get(), group);
}

/// Deletes a group with two levels of subkeys below it.
void DeleteTwoLevelGroup(HKEY root, const char* modelPath, const char* group) {
  std::string path = Join(modelPath, group);
  UniqueHKey key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) != ERROR_SUCCESS) return;
  std::string child;
  while (FirstSubkey(key.Get(), 0, child)) {
    // Clears the level below the child, then the child. If either step fails the group key could
    // not be deleted anyway, so the function stops there and leaves the rest in place.
    if (!DeleteChildren(root, path + "\\" + child)) return;
    if (RegDeleteKeyA(key.Get(), child.c_str()) != ERROR_SUCCESS) return;
  }
  key.Reset();
  UniqueHKey parent;
  if (RegOpenKeyExA(root, modelPath, 0, KEY_ALL_ACCESS, parent.Receive()) == ERROR_SUCCESS)
    RegDeleteKeyA(parent.Get(), group);
}

}  // namespace

void CRegistory::DeleteHome() {
  UniqueHKey key;
  if (!OpenKey(mainKey_, "Home", key.Receive())) return;
  // These two values go by name because the call below passes false for deleteValues: if "User
  // Target Size" keeps the group alive, the other values of "Home" survive.
  RegDeleteValueA(key.Get(), "Document");
  RegDeleteValueA(key.Get(), "Auto Preview");
  key.Reset();
  DeleteModeGroup(mainKey_.root, mainKey_.path, "Home", {"User Target Size"}, false);
}

void CRegistory::DeleteOffice(uint32_t) {
  DeleteModeGroup(mainKey_.root, mainKey_.path, "Office",
                  {"User Source Size", "User Drop Out", "User Color Enhance"}, true);
}

void CRegistory::DeleteProfessional() {
  DeleteModeGroup(mainKey_.root, mainKey_.path, "Professional",
                  {"User Target Size", "User Drop Out", "User Color Enhance"}, true);
}

void CRegistory::DeletePdfNaviSetting() {
  DeleteModeGroup(mainKey_.root, mainKey_.path, "PdfNaviSetting",
                  {"User Source Size", "User Drop Out", "User Color Enhance"}, true);
}

void CRegistory::DeletePreview() {
  if (!mainKey_.root) return;
  std::string path = Join(mainKey_.path, "Preview");
  UniqueHKey key;
  if (RegOpenKeyExA(mainKey_.root, path.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) != ERROR_SUCCESS)
    return;
  std::string child;
  while (FirstSubkey(key.Get(), 0, child)) {
    // Same two-level walk as DeleteTwoLevelGroup. A subkey that can't be removed ends the function
    // before the named values are touched.
    if (!DeleteChildren(mainKey_.root, path + "\\" + child)) return;
    if (RegDeleteKeyA(key.Get(), child.c_str()) != ERROR_SUCCESS) return;
  }
  for (const char* value :
       {"Active Tab", "Active Mode", "Densitometer", "View Num", "Active View", "Preview MatType"})
    RegDeleteValueA(key.Get(), value);
  key.Reset();
  UniqueHKey parent;
  if (OpenKey(mainKey_, nullptr, parent.Receive())) RegDeleteKeyA(parent.Get(), "Preview");
}

void CRegistory::DeleteConfiguration() {
  UniqueHKey model;
  if (OpenKey(mainKey_, nullptr, model.Receive())) RegDeleteKeyA(model.Get(), "Configuration");
}

void CRegistory::DeleteFileSave() {
  if (!mainKey_.root) return;
  // "FFmt" goes with everything below it, while "File Save" gets a plain delete and so must have
  // no subkeys.
  DeleteKeyTree(mainKey_.root, mainKey_.path, "FFmt");
  UniqueHKey model;
  if (OpenKey(mainKey_, nullptr, model.Receive())) RegDeleteKeyA(model.Get(), "File Save");
}

void CRegistory::DeleteFullAuto() {
  if (mainKey_.root) DeleteTwoLevelGroup(mainKey_.root, mainKey_.path, "Full Auto");
}

void CRegistory::DeleteUserSettings() {
  if (mainKey_.root) DeleteTwoLevelGroup(mainKey_.root, mainKey_.path, "User Setting");
}

void CRegistory::DeleteUserToneCurves() {
  if (mainKey_.root) DeleteTwoLevelGroup(mainKey_.root, mainKey_.path, "User Tone Curve");
}

void CRegistory::DeleteTargetSizes(uint32_t mode) {
  const char* group = ModeGroupName(mode);
  uint32_t count = 0;
  // The count getter fails when the list key doesn't exist, and then there is nothing to delete. A
  // count of 0 still goes on, to remove the empty list key.
  if (!group || !GetTargetSizeCount(mode, &count)) return;
  UniqueHKey key;
  std::string list = Join(group, "User Target Size");
  if (OpenKey(mainKey_, list.c_str(), key.Receive())) {
    // Runs from the last entry to 0; a count of 3 deletes "Target Size 2", "Target Size 1" and
    // "Target Size 0". Testing before the decrement keeps the unsigned counter from wrapping
    // inside the loop.
    for (uint32_t n = count; n-- > 0;)
      RegDeleteKeyA(key.Get(), ("Target Size " + std::to_string(n)).c_str());
  }
  key.Reset();
  if (OpenKey(mainKey_, group, key.Receive())) RegDeleteKeyA(key.Get(), "User Target Size");
}

void CRegistory::DeleteSourceSizes(uint32_t mode) {
  const char* group = ModeGroupName(mode);
  uint32_t count = 0;
  if (!group || !GetSourceSizeCount(mode, &count)) return;
  UniqueHKey key;
  std::string list = Join(group, "User Source Size");
  if (OpenKey(mainKey_, list.c_str(), key.Receive())) {
    for (uint32_t n = count; n-- > 0;)
      RegDeleteKeyA(key.Get(), ("Source Size " + std::to_string(n)).c_str());
  }
  key.Reset();
  if (OpenKey(mainKey_, group, key.Receive())) RegDeleteKeyA(key.Get(), "User Source Size");
}

void CRegistory::DeleteAllTargetSizes() {
  DeleteTargetSizes(16);
  DeleteTargetSizes(32);
  DeleteTargetSizes(64);
  DeleteSourceSizes(64);
  SettingsHost& host = GetSettingsHost();
  uint32_t kind = host.LaunchKind();
  // The launch kind is state shared through the host, so it is set to 0 only for this second pass
  // over mode 64 and put back right after.
  host.SetLaunchKind(0);
  DeleteSourceSizes(64);
  host.SetLaunchKind(kind);
}

void CRegistory::DeleteUserSetting(const char* name) {
  if (!name || !mainKey_.root) return;
  std::string path = Join(mainKey_.path, "User Setting");
  UniqueHKey key;
  if (RegOpenKeyExA(mainKey_.root, path.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) != ERROR_SUCCESS)
    return;
  std::string child;
  for (DWORD index = 0; FirstSubkey(key.Get(), index, child); ++index) {
    UniqueHKey entry;
    if (RegOpenKeyExA(key.Get(), child.c_str(), 0, KEY_READ, entry.Receive()) != ERROR_SUCCESS)
      return;
    // The buffer is cleared for each entry, and the name is compared with case. Only the first
    // entry of that name is deleted. The numbers in the other keys and the "Setting Num" value
    // stay as they are.
    char stored[260] = {};
    bool match =
        ReadText(entry.Get(), "Name", stored, sizeof stored) && lstrcmpA(stored, name) == 0;
    entry.Reset();
    if (!match) continue;
    // The entry's subkeys have to go before the entry itself can.
    DeleteChildren(mainKey_.root, path + "\\" + child);
    RegDeleteKeyA(key.Get(), child.c_str());
    return;
  }
}

void CRegistory::DeleteWindowSize() {
  UniqueHKey key;
  if (!OpenKey(mainKey_, "Environment", key.Receive())) return;
  RegDeleteValueA(key.Get(), "Window Size CX");
  RegDeleteValueA(key.Get(), "Window Size CY");
}

void CRegistory::DeleteMultiPageWorkPath() {
  UniqueHKey key;
  if (OpenKey(mainKey_, "Environment", key.Receive()))
    RegDeleteValueA(key.Get(), "MltPgSv Work Path");
}

LONG CRegistory::DeleteColorFilters() {
  if (!mainKey_.root) return ERROR_INVALID_HANDLE;
  std::string path = Join(mainKey_.path, "Color Filter");
  LONG status = ERROR_FILE_NOT_FOUND;
  {
    UniqueHKey key;
    if (RegOpenKeyExA(mainKey_.root, path.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) ==
        ERROR_SUCCESS) {
      std::string child;
      while (FirstSubkey(key.Get(), 0, child)) {
        // A subtree that can't be deleted would come up at index 0 again, so the loop stops. The
        // delete of "Color Filter" below then fails, and its status tells the caller.
        if (!DeleteKeyTree(mainKey_.root, path.c_str(), child.c_str())) break;
      }
    }
  }
  UniqueHKey model;
  if (OpenKey(mainKey_, nullptr, model.Receive()))
    status = RegDeleteKeyA(model.Get(), "Color Filter");
  return status;
}

namespace {

// Deletes entries such as "Color Filter\Drop Out\User Drop Out\User Drop Out 0", each after its
// parameter subkeys 4 to 0, and then the list key. The status is that of the last delete tried, or
// 0 when none was. Other content of the kind's key, such as "Show Preview", stays.
LONG DeleteUserFilters(HKEY root, const char* model, const char* kind, const char* list,
                       const char* entry, uint32_t count) {
  std::string listPath = std::string(model) + "\\Color Filter\\" + kind + "\\" + list;
  LONG status = 0;
  for (uint32_t i = count; i-- > 0;) {
    std::string filter = listPath + "\\" + entry + " " + std::to_string(i);
    UniqueHKey key;
    if (RegOpenKeyExA(root, filter.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) == ERROR_SUCCESS) {
      for (int j = 4; j >= 0; --j)
        RegDeleteKeyA(key.Get(), ("Color Filter Param " + std::to_string(j)).c_str());
    }
    key.Reset();
    UniqueHKey parent;
    if (RegOpenKeyExA(root, listPath.c_str(), 0, KEY_ALL_ACCESS, parent.Receive()) == ERROR_SUCCESS)
      status = RegDeleteKeyA(parent.Get(), (std::string(entry) + " " + std::to_string(i)).c_str());
  }
  UniqueHKey kindKey;
  std::string kindPath = std::string(model) + "\\Color Filter\\" + kind;
  if (RegOpenKeyExA(root, kindPath.c_str(), 0, KEY_ALL_ACCESS, kindKey.Receive()) == ERROR_SUCCESS)
    status = RegDeleteKeyA(kindKey.Get(), list);
  return status;
}

}  // namespace

LONG CRegistory::DeleteUserDropOuts() {
  uint32_t count = 0;
  // No list key means nothing to delete, which counts as success.
  if (!GetUserDropOutCount(&count)) return 0;
  return DeleteUserFilters(mainKey_.root, mainKey_.path, "Drop Out", "User Drop Out",
                           "User Drop Out", count);
}

LONG CRegistory::DeleteUserColorEnhances() {
  uint32_t count = 0;
  if (!GetUserColorEnhanceCount(&count)) return 0;
  return DeleteUserFilters(mainKey_.root, mainKey_.path, "Color Enhance", "User Color Enhance",
                           "User Color Enhance", count);
}

LONG CRegistory::DeleteUserColorPalette() {
  UniqueHKey model;
  if (!OpenKey(mainKey_, nullptr, model.Receive())) return ERROR_FILE_NOT_FOUND;
  return RegDeleteKeyA(model.Get(), "User Color Palette");
}
