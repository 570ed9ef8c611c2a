/*
 * Runs the colour page of the configuration sheet: gamma, profile or no colour matching, exposure
 * and display compensation. BuildProfileLists reads the Windows version and fills the profile
 * vectors before the page has a window; InitPage then shows the record in the controls. Mode
 * clicks go through OnModeRadio, which enables controls and lets AdjustForSystem have the last
 * word. Edits wait in the controls and a few fields until Apply checks the profiles and writes the
 * record, while SetDefaults writes at once. Combo rows serve as indexes into the vectors, so both
 * must keep the same order.
 */
#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogs/error_box.h"
#include "imaging/colour/icm.h"
#include "modes/common/config/config_dlg.h"
#include "platform/bounded_text.h"
#include "records/option_ids.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/config_ids.h"

namespace {

// The description is also the key by which SelectProfiles finds a row again, since the record
// stores it next to the file name. In the source list, row 0 has no file name and stands for the
// scanner's own profile.
IcmProfileEntry Entry(uint32_t stringId, const char* fileName) {
  IcmProfileEntry entry{};
  LoadResString(stringId, entry.description, sizeof entry.description);
  CopyBounded(entry.fileName, fileName);
  return entry;
}

constexpr int kProfileControls[] = {IDC_CFG_SOURCE_LABEL, IDC_CFG_SOURCE_PROFILE,
                                    IDC_CFG_TARGET_LABEL, IDC_CFG_TARGET_PROFILE,
                                    IDC_CFG_DISPLAY_COMPENSATION};

void EnableIds(HWND page, std::initializer_list<int> ids, bool enable) {
  for (int id : ids) EnableWindow(GetDlgItem(page, id), enable);
}

void ShowIds(HWND page, std::initializer_list<int> ids, int command) {
  for (int id : ids) ShowWindowEx(GetDlgItem(page, id), command);
}

// A combo without a selection gives -1. Empty lists end here too, which is how Apply notices that
// it has no profiles to store.
int Selection(HWND page, int id) {
  LRESULT row = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
  return row == CB_ERR ? -1 : static_cast<int>(row);
}

}  // namespace

CColorTab::CColorTab(CConfigDlg* owningSheet, uint32_t documentType, uint32_t pageIndex)
    : CBaseDlg(nullptr), documentType_(documentType) {
  sheet = owningSheet;
  index = pageIndex;
}

// True from Windows 98 (4.10) in the 9x line and from Windows 2000 (5.0) in the NT line.
// BuildProfileLists must have filled version_ first; its zeroed start value gives false.
bool CColorTab::ManagementPossible() const {
  return (version_.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version_.dwMinorVersion >= 10) ||
         (version_.dwPlatformId == VER_PLATFORM_WIN32_NT && version_.dwMajorVersion >= 5);
}

bool CColorTab::OldNt() const {
  return version_.dwPlatformId == VER_PLATFORM_WIN32_NT && version_.dwMajorVersion < 5;
}

// False stops the whole sheet from opening, as CreatePages passes it on. A system too old for
// colour management is no failure: it leaves both lists empty.
bool CColorTab::BuildProfileLists() {
  version_ = OSVERSIONINFOA{};
  version_.dwOSVersionInfoSize = sizeof version_;
  // An unknown version gets a platform number that neither ManagementPossible nor OldNt matches,
  // so the page has no lists and AdjustForSystem hides nothing.
  if (!GetVersionExA(&version_)) version_.dwPlatformId = static_cast<DWORD>(-1);
  if (!ManagementPossible()) return true;
  if (!g_ICM || !g_ICM->IsLoaded()) return false;
  uint32_t n = g_ICM->GetMatchICMProfileNum(0);
  sources_.assign(n + 1, IcmProfileEntry{});
  sources_[0] = Entry(IDS_PROFILE_SCANNER, "");
  uint32_t written = n ? g_ICM->GetMatchICMProfileList(sources_.data() + 1, 0, n) : 0;
  // Drops places that were reserved but not filled: with n = 3 and 2 written, 3 entries remain,
  // row 0 included. The min keeps a larger answer from adding blank rows.
  sources_.resize(std::min(written, n) + 1);

  char screen[260] = {};
  g_ICM->GetScreenProfileName(screen);
  targets_ = {Entry(IDS_PROFILE_DISPLAY, screen), Entry(IDS_PROFILE_SRGB, "KQsRGB.icm")};
  IcmProfileEntry separator{};
  CopyBounded(separator.description, "-");
  targets_.push_back(separator);
  struct Extra {
    uint32_t stringId;
    const char* file;
  } extras[] = {{IDS_PROFILE_ADOBE_RGB, "AdobeRGB1998.icc"},
                {IDS_PROFILE_APPLE_RGB, "AppleRGB.icc"},
                {IDS_PROFILE_COLORMATCH_RGB, "ColorMatchRGB.icc"}};
  for (const Extra& extra : extras)
    if (g_ICM->IsICMProfileAvailable(extra.file))
      targets_.push_back(Entry(extra.stringId, extra.file));
  // Three rows mean that no optional profile was found and the separator would stand last.
  // Removing it ensures that a row follows the separator, which OnProfileSelChange needs to step
  // over it downwards.
  if (targets_.size() == 3) targets_.pop_back();
  return true;
}

// Gammas are held in tenths: 18 gives row 0 and 22 row 1. Another stored value falls back to row
// 0, so 20 shows as 1.8.
int CColorTab::FindGammaIndex(uint32_t gamma) const {
  for (int i = 0; i < 2; ++i)
    if (gammaItems_[i].id == gamma) return i;
  return 0;
}

// The two display gammas, in tenths, named as decimal numbers.
void CColorTab::BuildGammaList() {
  const uint32_t gammas[2] = {18, 22};
  for (int i = 0; i < 2; ++i) {
    gammaItems_[i] = OptionItem{1, gammas[i], {}};
    std::snprintf(gammaItems_[i].name, sizeof gammaItems_[i].name, "%u.%u", gammas[i] / 10,
                  gammas[i] % 10);
  }
}

// PageProc calls this at WM_INITDIALOG. After a false it clears window, and the page then gets no
// commands and its Apply is skipped.
bool CColorTab::InitPage() {
  ConfigurationRecord* record = sheet->Record();
  if (!record) return false;
  BuildGammaList();
  FillComboBox(window, IDC_CFG_GAMMA, 2, gammaItems_, FindGammaIndex(record->gamma));
  CheckDlgButton(window, IDC_CFG_AUTO_EXPOSURE, record->autoExposure == 1 ? BST_CHECKED : 0);
  // The record keeps display compensation in halftonePattern, 1 for on; Apply writes it back the
  // same way.
  CheckDlgButton(window, IDC_CFG_DISPLAY_COMPENSATION,
                 record->halftonePattern == 1 ? BST_CHECKED : 0);
  FillProfileCombos();
  SelectProfiles();
  OnModeRadio(record->icm == kIcmProfiles ? IDC_CFG_ICM_PROFILES
              : record->icm == kIcmNone   ? IDC_CFG_ICM_NONE
                                          : IDC_CFG_ICM_GAMMA);
  HWND level = GetDlgItem(window, IDC_CFG_EXPOSURE_LEVEL);
  SendMessageA(level, TBM_SETRANGE, TRUE, MAKELPARAM(1, 7));
  SendMessageA(level, TBM_SETPAGESIZE, 0, 1);
  for (int tick = 2; tick <= 6; ++tick) SendMessageA(level, TBM_SETTIC, 0, tick);
  SendMessageA(level, TBM_SETPOS, TRUE, record->exposureLevel);
  // Apply stores this field and not the slider's position, so it has to start from the record.
  // Otherwise OK with an untouched slider would store 0.
  exposureLevel_ = record->exposureLevel;
  slider_.Attach(window, IDC_CFG_EXPOSURE_LEVEL);
  return true;
}

// Adds the rows in vector order, because a selected row is used directly as an index into sources_
// or targets_. The reset lets SetDefaults fill the lists again without doubling them, but it also
// drops the selection, so SelectProfiles has to follow.
void CColorTab::FillProfileCombos() {
  for (auto [id, list] : {std::pair{IDC_CFG_SOURCE_PROFILE, &sources_},
                          std::pair{IDC_CFG_TARGET_PROFILE, &targets_}}) {
    SendDlgItemMessageA(window, id, CB_RESETCONTENT, 0, 0);
    for (const IcmProfileEntry& entry : *list)
      SendDlgItemMessageA(window, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.description));
  }
}

// A stored description that is not in its list falls back to row 0, the scanner or the display.
// The rows are also remembered as the last accepted ones, to which OnProfileSelChange can return.
// With empty lists nothing becomes selected.
void CColorTab::SelectProfiles() {
  ConfigurationRecord* record = sheet->Record();
  int source =
      FindComboString(window, IDC_CFG_SOURCE_PROFILE, -1, record->sourceProfileDescription);
  int target =
      FindComboString(window, IDC_CFG_TARGET_PROFILE, -1, record->targetProfileDescription);
  previousSource_ = source < 0 ? 0 : source;
  previousTarget_ = target < 0 ? 0 : target;
  SendDlgItemMessageA(window, IDC_CFG_SOURCE_PROFILE, CB_SETCURSEL, previousSource_, 0);
  SendDlgItemMessageA(window, IDC_CFG_TARGET_PROFILE, CB_SETCURSEL, previousTarget_, 0);
}

void CColorTab::OnModeRadio(int id) {
  ConfigurationRecord* record = sheet->Record();
  bool locked = record && record->colorManagementOff == 1;
  for (int radio : {IDC_CFG_ICM_GAMMA, IDC_CFG_ICM_PROFILES, IDC_CFG_ICM_NONE})
    CheckDlgButton(window, radio, radio == id ? BST_CHECKED : BST_UNCHECKED);
  for (int control : kProfileControls)
    EnableWindow(GetDlgItem(window, control), id == IDC_CFG_ICM_PROFILES);
  EnableIds(window, {IDC_CFG_GAMMA_LABEL, IDC_CFG_GAMMA}, id == IDC_CFG_ICM_GAMMA && !locked);
  EnableIds(window, {IDC_CFG_AUTO_EXPOSURE}, id == IDC_CFG_ICM_GAMMA);
  // This has to come last: the lines above may enable controls that the system or a locked record
  // rules out, and this call hides or disables them again.
  AdjustForSystem();
}

// With colour management only the old-system control goes. An older 9x system keeps just the gamma
// mode, and an older NT loses all three mode buttons and shows the old-system control instead.
void CColorTab::AdjustForSystem() {
  if (ManagementPossible()) {
    ShowIds(window, {IDC_CFG_OLD_SYSTEM}, SW_HIDE);
  } else if (version_.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    ShowIds(window,
            {IDC_CFG_ICM_PROFILES, IDC_CFG_SOURCE_LABEL, IDC_CFG_SOURCE_PROFILE,
             IDC_CFG_TARGET_LABEL, IDC_CFG_TARGET_PROFILE, IDC_CFG_DISPLAY_COMPENSATION,
             IDC_CFG_ICM_NONE, IDC_CFG_OLD_SYSTEM},
            SW_HIDE);
  } else if (OldNt()) {
    ShowIds(window,
            {IDC_CFG_ICM_GAMMA, IDC_CFG_ICM_PROFILES, IDC_CFG_SOURCE_LABEL, IDC_CFG_SOURCE_PROFILE,
             IDC_CFG_TARGET_LABEL, IDC_CFG_TARGET_PROFILE, IDC_CFG_DISPLAY_COMPENSATION,
             IDC_CFG_ICM_NONE},
            SW_HIDE);
    ShowIds(window, {IDC_CFG_OLD_SYSTEM}, SW_SHOW);
  }
  ConfigurationRecord* record = sheet->Record();
  if (record && record->colorManagementOff == 1 && !OldNt())
    EnableIds(window,
              {IDC_CFG_ICM_PROFILES, IDC_CFG_SOURCE_LABEL, IDC_CFG_SOURCE_PROFILE,
               IDC_CFG_TARGET_LABEL, IDC_CFG_TARGET_PROFILE, IDC_CFG_DISPLAY_COMPENSATION,
               IDC_CFG_ICM_NONE, IDC_CFG_OLD_SYSTEM, IDC_CFG_GAMMA_LABEL, IDC_CFG_GAMMA},
              false);
}

void CColorTab::OnProfileSelChange(int id, int code) {
  if (code == CBN_CLOSEUP) {
    SendDlgItemMessageA(window, IDC_CFG_TARGET_PROFILE, CB_SETCURSEL, previousTarget_, 0);
    return;
  }
  int row = Selection(window, id);
  if (row < 0) return;
  if (id == IDC_CFG_SOURCE_PROFILE) {
    if (std::strcmp(sources_[static_cast<size_t>(row)].description, "-") == 0)
      SendDlgItemMessageA(window, id, CB_SETCURSEL, previousSource_, 0);
    else
      previousSource_ = row;
    return;
  }
  if (static_cast<size_t>(row) < targets_.size() &&
      std::strcmp(targets_[static_cast<size_t>(row)].description, "-") == 0) {
    // The separator is stepped over in the direction of travel: going from row 1 to the separator
    // at row 2 ends on row 3, and coming from row 3 ends on row 1. A step outside the list returns
    // to the last accepted row.
    int step = row > previousTarget_ ? 1 : -1;
    int next = row + step;
    if (next < 0 || next >= TargetCount()) next = previousTarget_;
    SendDlgItemMessageA(window, id, CB_SETCURSEL, next, 0);
    previousTarget_ = next;
  } else {
    previousTarget_ = row;
  }
}

void CColorTab::OnCommand(int id, int code) {
  switch (id) {
    case IDC_CFG_ICM_GAMMA:
    case IDC_CFG_ICM_PROFILES:
    case IDC_CFG_ICM_NONE:
      if (code == BN_CLICKED) OnModeRadio(id);
      break;
    case IDC_CFG_SOURCE_PROFILE:
    case IDC_CFG_TARGET_PROFILE:
      if (code == CBN_SELCHANGE || code == CBN_SELENDOK || code == CBN_CLOSEUP)
        OnProfileSelChange(id, code);
      break;
    case IDC_CFG_COLOR_DEFAULT:
      if (code == BN_CLICKED) SetDefaults();
      break;
    default:
      break;
  }
}

void CColorTab::OnExposureScroll() {
  exposureLevel_ =
      static_cast<int16_t>(SendDlgItemMessageA(window, IDC_CFG_EXPOSURE_LEVEL, TBM_GETPOS, 0, 0));
}

INT_PTR CColorTab::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window, IDC_CFG_EXPOSURE_LEVEL))
        OnExposureScroll();
      return TRUE;
    case WM_MEASUREITEM:
      MeasureComboItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (wParam == IDC_CFG_SOURCE_PROFILE || wParam == IDC_CFG_TARGET_PROFILE)
        DrawComboItem(draw, IsWindowEnabled(draw->hwndItem));
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The checks come before the first write, so a refused Apply leaves the record as it was, and
// PageProc answers PSNRET_INVALID to keep the sheet open.
bool CColorTab::Apply() {
  ConfigurationRecord* record = sheet->Record();
  if (!record) return false;
  bool compensate = IsDlgButtonChecked(window, IDC_CFG_DISPLAY_COMPENSATION) == BST_CHECKED;
  char screen[260] = {};
  if (compensate && g_ICM) g_ICM->GetScreenProfileName(screen);
  int source = Selection(window, IDC_CFG_SOURCE_PROFILE);
  int target = Selection(window, IDC_CFG_TARGET_PROFILE);
  // Without colour management on the system the page has no lists: the stored profiles stay.
  bool lists = source >= 0 && target >= 0 && static_cast<size_t>(source) < sources_.size() &&
               static_cast<size_t>(target) < targets_.size();
  if (lists) {
    const IcmProfileEntry& sourceEntry = sources_[static_cast<size_t>(source)];
    const IcmProfileEntry& targetEntry = targets_[static_cast<size_t>(target)];
    const char* sourceFile = sourceEntry.fileName;
    // The scanner's row names no file, so the one to check is what the scanner information gives
    // for this document type. The record still gets the empty name: the choice stored is the
    // scanner, not one particular file.
    if (!sourceFile[0] && g_ScanInf) {
      const char* own = g_ScanInf->GetProfileNameField(documentType_);
      sourceFile = own ? own : "";
    }
    // A scanner without a profile of its own (a feeder without a flatbed names none) leaves
    // nothing to check on the source side, as at start-up.
    bool available = g_ICM && (!sourceFile[0] || g_ICM->IsICMProfileAvailable(sourceFile)) &&
                     g_ICM->IsICMProfileAvailable(targetEntry.fileName) &&
                     (!compensate || g_ICM->IsICMProfileAvailable(screen));
    if (!available) {
      ShowError(window, kErrorColorProfile);
      return false;
    }
    CopyBounded(record->sourceProfileDescription, sourceEntry.description);
    CopyBounded(record->sourceProfile, sourceEntry.fileName);
    CopyBounded(record->targetProfileDescription, targetEntry.description);
    CopyBounded(record->targetProfile, targetEntry.fileName);
  }
  record->icm = IsDlgButtonChecked(window, IDC_CFG_ICM_GAMMA) == BST_CHECKED      ? kIcmGamma
                : IsDlgButtonChecked(window, IDC_CFG_ICM_PROFILES) == BST_CHECKED ? kIcmProfiles
                                                                                  : kIcmNone;
  record->halftonePattern = compensate ? 1 : 0;
  CopyBounded(record->displayProfile, compensate ? screen : "");
  char gamma[13] = {};
  GetDlgItemTextA(window, IDC_CFG_GAMMA, gamma, sizeof gamma);
  record->gamma = static_cast<uint32_t>(ParseTenths(gamma));
  record->autoExposure = IsDlgButtonChecked(window, IDC_CFG_AUTO_EXPOSURE) == BST_CHECKED ? 1 : 0;
  record->exposureLevel = exposureLevel_;
  return true;
}

// Without a default exposure level from the scanner nothing changes at all. The record is written
// before the controls because SelectProfiles reads its descriptions from there.
void CColorTab::SetDefaults() {
  if (!g_ScanInf) return;
  uint32_t level = 0;
  if (!static_cast<CScanInf*>(g_ScanInf)->GetCapability103(&level)) return;
  uint32_t gamma = 22;
  RangeRecord range{};
  // The scanner's gamma becomes tenths, rounded to the nearest: 2.2 gives 22 even if the product
  // is slightly off. Without an answer 22 stays.
  if (g_ScannerIF && g_ScannerIF->Gamma(kIifList, &range))
    gamma = static_cast<uint32_t>(std::floor(range.current * 10 + 0.5));
  exposureLevel_ = static_cast<int16_t>(level);
  // The lambda runs twice, on the record and on the copy that Cancel restores, so it must not
  // depend on being called once.
  sheet->WriteAtOnce([&](ConfigurationRecord& r) {
    r.icm = kIcmGamma;
    r.gamma = gamma;
    r.halftonePattern = 0;
    r.autoExposure = 1;
    r.exposureLevel = static_cast<int16_t>(level);
    if (g_Settings) g_Settings->GetDefaultProfiles(&r);
  });
  // The controls have to follow the record, or a later Apply would write their old values over the
  // defaults.
  SendDlgItemMessageA(window, IDC_CFG_GAMMA, CB_SETCURSEL, FindGammaIndex(gamma), 0);
  SendDlgItemMessageA(window, IDC_CFG_EXPOSURE_LEVEL, TBM_SETPOS, TRUE, exposureLevel_);
  CheckDlgButton(window, IDC_CFG_AUTO_EXPOSURE, BST_CHECKED);
  CheckDlgButton(window, IDC_CFG_DISPLAY_COMPENSATION, BST_UNCHECKED);
  FillProfileCombos();
  SelectProfiles();
  OnModeRadio(IDC_CFG_ICM_GAMMA);
}
