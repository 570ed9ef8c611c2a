/*
 * Fills a configuration page with the scanner's optional settings, the display unit and the work
 * folder, and writes the user's choices back into the configuration record. BuildUnitList has to
 * run before InitPage, which loads the controls from the record and the scanner's answers and
 * closes the gaps left by absent options. OnCommand then keeps workFolder_, previousChoice_ and
 * the sheet's unit in step with the controls. Apply copies the controls to the record, while a few
 * values that have to be zero are written during InitPage through WriteAtOnce.
 */
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "dialogs/browse_dlg.h"
#include "dialogs/error_box.h"
#include "modes/common/config/config_dlg.h"
#include "modes/common/main_dlg.h"
#include "output/format_mgr.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/config_ids.h"
#include "vkres/settings_strings.h"
#include "vkres/user_size_ids.h"

namespace {

constexpr char kWorkFolderName[] = "ORVEXWorkTemp";

// The optional options from top to bottom, then the controls below them.
constexpr int kOptionRows[5][2] = {{IDC_CFG_COMPRESSION, 0},
                                   {IDC_CFG_BANDING, 0},
                                   {IDC_CFG_LAMP, 0},
                                   {IDC_CFG_QUIET_LABEL, IDC_CFG_QUIET},
                                   {IDC_CFG_COLOR_SLIP, 0}};
constexpr int kBelowOptions[] = {IDC_CFG_FOLDER_GROUP, IDC_CFG_FOLDER_LABEL,  IDC_CFG_WORK_FOLDER,
                                 IDC_CFG_BROWSE,       IDC_CFG_SAVE_SETTINGS, IDC_CFG_DRIVE_LABEL,
                                 IDC_CFG_DRIVE,        IDC_CFG_FREE_LABEL,    IDC_CFG_FREE_SPACE,
                                 IDC_CFG_RESET_GROUP,  IDC_CFG_RESET_TEXT,    IDC_CFG_RESET};

// Turns CB_ERR into -1, so callers can test for row >= 0 before they use the result as an index.
int Selection(HWND page, int id) {
  LRESULT row = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
  return row == CB_ERR ? -1 : static_cast<int>(row);
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// toupper is defined for unsigned char values and EOF, so the inner cast keeps a negative char
// from reaching it.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

COtherTab::COtherTab(CConfigDlg* owningSheet, uint32_t pageIndex, CMainDlg* owner) : owner_(owner) {
  sheet = owningSheet;
  index = pageIndex;
}

// Looks at up to three leading values and counts those equal to their own position; exactly two
// must match. {0, 1} and {0, 1, 5} both give 2 and are offered, while {0} gives 1 and {0, 1, 2}
// gives 3, so neither of those is.
bool COtherTab::LampChoiceOffered(const uint32_t* values, uint32_t count) {
  int matches = 0;
  for (uint32_t i = 0; i < std::min<uint32_t>(count, 3); ++i)
    if (values[i] == i) ++matches;
  return matches == 2;
}

// The number of units is itself a resource string read as decimal; text that is not a number, or a
// negative one, gives an empty list. Entry i of units_ becomes row i of the combo, and
// OnUnitChange and Apply rely on that to turn a selection into an id.
bool COtherTab::BuildUnitList() {
  char text[16] = {};
  LoadResString(IDS_UNIT_COUNT, text, sizeof text);
  int count = std::max(static_cast<int>(std::strtol(text, nullptr, 10)), 0);
  units_.clear();
  for (int i = 0; i < count; ++i) {
    char buffer[128] = {};
    char* fields[2] = {};
    LoadResStringFields(IDS_UNIT_MM + static_cast<uint32_t>(i), 2, buffer, sizeof buffer, fields);
    // A name the unit list lacks keeps the unit of its position: millimetres, then inches.
    OptionItem item{1, static_cast<uint32_t>(i + 1), {}};
    CopyBounded(item.name, fields[0]);
    // There is no break, so among entries with the same name the last one decides the id. Without
    // g_ScanInf the loop does not run and the positional id stays.
    for (int32_t u = 0; g_ScanInf && u < g_ScanInf->unitsList.count; ++u)
      if (FieldText(item.name) == g_ScanInf->unitsList.items[u].name)
        item.id = g_ScanInf->unitsList.items[u].secondValue;
    units_.push_back(item);
  }
  return true;
}

bool COtherTab::InitPage() {
  ConfigurationRecord* record = sheet->Record();
  if (!record || !g_ScanInf) return false;
  CheckDlgButton(window, IDC_CFG_SAVE_SETTINGS, record->saveSettings == 1 ? BST_CHECKED : 0);
  // Row 0 stands in when the stored unit is not in units_. SetUnit below receives the unit that is
  // shown, which may then differ from record->previewUnits until Apply stores it.
  int unitRow = 0;
  for (size_t i = 0; i < units_.size(); ++i)
    if (units_[i].id == record->previewUnits) unitRow = static_cast<int>(i);
  CBaseDlg::FillComboBox(window, IDC_CFG_UNITS, static_cast<int>(units_.size()), units_.data(),
                         unitRow);
  if (!units_.empty()) sheet->SetUnit(units_[static_cast<size_t>(unitRow)].id);
  workFolder_ = FieldText(record->workPath);
  SetDlgItemTextA(window, IDC_CFG_WORK_FOLDER, workFolder_.c_str());
  // Has to be set before ListDrives, which selects the row with this drive letter. An empty path
  // gives 0, which matches no drive and leaves row 0 selected.
  previousChoice_ = workFolder_.empty() ? 0 : workFolder_[0];
  ListDrives();
  ShowFreeSpace();
  if (g_FormatMgr && g_FormatMgr->IsMultiPageActive())
    EnableWindow(GetDlgItem(window, IDC_CFG_BROWSE), FALSE);

  // Indexed like kOptionRows, so these five answers must keep the order of that table or
  // LayoutOptions hides the wrong controls.
  bool present[5] = {};
  // The box is a real choice just when the scanner can transfer both ways; otherwise Apply derives
  // the value without asking the box.
  present[0] = g_ScanInf->HasCompressionTransfer() && g_ScanInf->HasUncompressedTransfer();
  if (present[0])
    CheckDlgButton(window, IDC_CFG_COMPRESSION, record->useCompressionTransfer ? BST_CHECKED : 0);
  uint8_t banding = 0;
  present[1] = g_ScannerIF && g_ScannerIF->VerticalBandingImprovement(kIifList, &banding);
  if (present[1])
    CheckDlgButton(window, IDC_CFG_BANDING, record->verticalBandingImprovement ? BST_CHECKED : 0);
  // A scanner that refuses the lamp list has no lamp choice; the other options still follow.
  HGLOBAL lamps = nullptr;
  if (g_ScannerIF && g_ScannerIF->LampSelection(kIifList, reinterpret_cast<uint8_t*>(&lamps)) &&
      lamps) {
    // Declared before words and so destroyed after it: the lock object is gone before the owner of
    // the block is.
    GlobalBlock owned(lamps);
    LockedGlobal<uint32_t> words(lamps);
    // Word 0 is the count and the values begin at word 3. The block's size caps the count: 24
    // bytes are 6 words, so at most 3 values are read even if word 0 says 10. Testing size >= 3
    // first keeps size - 3 from wrapping around.
    size_t size = GlobalSize(lamps) / sizeof(uint32_t);
    if (words && size >= 3) {
      uint32_t count = std::min<uint32_t>(words.Data()[0], static_cast<uint32_t>(size - 3));
      present[2] = LampChoiceOffered(words.Data() + 3, count);
    }
  }
  if (present[2]) CheckDlgButton(window, IDC_CFG_LAMP, record->lampSelection ? BST_CHECKED : 0);
  present[3] = FillQuietModes();
  present[4] = g_ScanInf->colorSlipSupport != 0;
  if (present[4])
    CheckDlgButton(window, IDC_CFG_COLOR_SLIP, record->colorSlipReduction ? BST_CHECKED : 0);
  else
    sheet->WriteAtOnce([](ConfigurationRecord& r) { r.colorSlipReduction = 0; });
  LayoutOptions(present);

  // A second image excludes the banding improvement. This has to follow the code above that ticks
  // the box from the record; unticking it here makes a later Apply write 0 as well.
  if (owner_ && owner_->CurrentSettings().secondImage) {
    sheet->WriteAtOnce([](ConfigurationRecord& r) { r.verticalBandingImprovement = 0; });
    CheckDlgButton(window, IDC_CFG_BANDING, BST_UNCHECKED);
    EnableWindow(GetDlgItem(window, IDC_CFG_BANDING), FALSE);
  } else if (present[1]) {
    EnableWindow(GetDlgItem(window, IDC_CFG_BANDING), TRUE);
  }
  if (sheet->IsPdfLaunch()) {
    EnableWindow(GetDlgItem(window, IDC_CFG_SAVE_SETTINGS), FALSE);
    ShowWindow(GetDlgItem(window, IDC_CFG_SAVE_SETTINGS), SW_HIDE);
  }
  return true;
}

// Returns whether the quiet row is to be shown. An empty list hides the row although quietOffered_
// stays true; Apply therefore also checks the selection against the list's count.
bool COtherTab::FillQuietModes() {
  quietOffered_ = g_ScanInf->quietModeSupport != 0;
  if (!quietOffered_) return false;
  const OptionList<ValueItem>& list = g_ScanInf->list5402;
  HWND combo = GetDlgItem(window, IDC_CFG_QUIET);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (!list.items || list.count < 1) return false;
  int selection = -1, fallback = 0;
  int16_t stored = sheet->Record()->quietMode;
  for (int32_t i = 0; i < list.count; ++i) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.items[i].name));
    uint32_t value = list.items[i].secondValue;
    // Compared as signed numbers because quietMode is a signed 16-bit field: a stored -1 matches a
    // secondValue of 0xFFFFFFFF. The first matching row wins, and the fallback row is used when
    // none matches.
    if (selection < 0 && static_cast<int32_t>(value) == stored) selection = i;
    if (list.items[i].firstValue == 1 && fallback == 0) fallback = i;
  }
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selection >= 0 ? selection : fallback), 0);
  return true;
}

// Closes the gap of each absent row by shifting what lies below it. With tops at 40, 60 and 80 for
// three rows and the middle one absent, the distance is 60 - 40 = 20 and the third row moves to
// 60. The variable above keeps naming the last row that is shown, so several absent rows in
// succession close up one after another.
void COtherTab::LayoutOptions(const bool present[5]) {
  int above = IDC_CFG_OPTIONS_TOP;
  for (int row = 0; row < 5; ++row) {
    const int* ids = kOptionRows[row];
    if (present[row]) {
      above = ids[0];
      continue;
    }
    // Both tops are read from the window now, after earlier passes have moved the controls;
    // distances computed up front would be out of date after the first shift.
    int distance = ControlTop(window, ids[0]) - ControlTop(window, above);
    for (int i = 0; i < 2 && ids[i]; ++i) ShowWindowEx(GetDlgItem(window, ids[i]), SW_HIDE);
    for (int later = row + 1; later < 5; ++later)
      for (int i = 0; i < 2 && kOptionRows[later][i]; ++i)
        MoveDlgItem(window, kOptionRows[later][i], -distance, g_RTL);
    for (int id : kBelowOptions) MoveDlgItem(window, id, -distance, g_RTL);
  }
}

// Lists fixed drives and selects the one matching previousChoice_. Row numbers count fixed drives
// alone: with C: fixed, D: a CD drive and E: fixed, E: is row 1. tempDrive_ remembers the row of
// the temp folder's drive for OnDriveChange to return to.
void COtherTab::ListDrives() {
  HWND combo = GetDlgItem(window, IDC_CFG_DRIVE);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  char drives[512] = {};
  DWORD length = GetLogicalDriveStringsA(sizeof drives - 1, drives);
  if (length >= sizeof drives) length = 0;
  int row = -1, selection = 0;
  // The drive strings stand one after another, each with its own terminating zero, and an empty
  // string ends the list. The zeroed buffer supplies that end when nothing was written.
  for (const char* drive = drives; *drive; drive += std::strlen(drive) + 1) {
    if (GetDriveTypeA(drive) != DRIVE_FIXED) continue;
    ++row;
    // A drive whose volume cannot be read still gets its row, but it does not become the selection
    // or the temp drive through these tests.
    if (GetVolumeInformationA(drive, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0)) {
      if (Upper(drive[0]) == Upper(temp[0])) tempDrive_ = row;
      if (Upper(drive[0]) == Upper(previousChoice_)) selection = row;
    }
    char name[3] = {drive[0], drive[1], 0};
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

// Builds the work folder for the chosen drive. On the temp folder's drive it lies inside the temp
// folder; on another, such as D:, it becomes D:\ORVEXWorkTemp and EnsureWorkFolder is asked about
// it first.
void COtherTab::OnDriveChange() {
  char drive[8] = {};
  GetDlgItemTextA(window, IDC_CFG_DRIVE, drive, sizeof drive);
  // Choosing the same letter again keeps the present folder, so its path is not replaced by the
  // drive's default one.
  if (!drive[0] || Upper(drive[0]) == Upper(previousChoice_)) return;
  char temp[MAX_PATH] = {};
  GetTempFolder(temp);
  char candidate[MAX_PATH] = {};
  if (Upper(temp[0]) == Upper(drive[0])) {
    CopyBounded(candidate, temp);
    AppendBounded(candidate, kWorkFolderName);
  } else {
    candidate[0] = drive[0];
    AppendBounded(candidate, ":\\");
    AppendBounded(candidate, kWorkFolderName);
    uint8_t failed = 0;
    EnsureWorkFolder(candidate, 0, &failed);
    if (failed) {
      MessageBoxById(window, IDS_WORK_FOLDER_FALLBACK, 0, MB_OK | MB_ICONEXCLAMATION);
      // The new folder was refused, so the combo goes back to the temp drive's row found by
      // ListDrives.
      SendDlgItemMessageA(window, IDC_CFG_DRIVE, CB_SETCURSEL, static_cast<WPARAM>(tempDrive_), 0);
      AppendBounded(candidate, kWorkFolderName);
    }
  }
  workFolder_ = candidate;
  previousChoice_ = workFolder_[0];
  SetDlgItemTextA(window, IDC_CFG_WORK_FOLDER, workFolder_.c_str());
  ShowFreeSpace();
}

// The dialog starts from the present folder, and a result other than 1 leaves workFolder_ and the
// controls untouched.
void COtherTab::Browse() {
  CBrowseExDlg browser(window);
  char path[MAX_PATH] = {};
  CopyBounded(path, workFolder_);
  if (browser.Browse(path) != 1) return;
  workFolder_ = FieldText(path);
  SetDlgItemTextA(window, IDC_CFG_WORK_FOLDER, workFolder_.c_str());
  ShowFreeSpace();
}

// A negative byte count means that the size is unknown; the field is then cleared, so no figure
// from the previous folder remains.
void COtherTab::ShowFreeSpace() {
  char text[64] = {};
  int64_t free = GetDiskFreeBytes(workFolder_.c_str());
  if (free >= 0) FormatByteSize(static_cast<double>(free), text);
  SetDlgItemTextA(window, IDC_CFG_FREE_SPACE, text);
}

// The sheet learns of the new unit at once, while record->previewUnits waits for Apply.
void COtherTab::OnUnitChange() {
  int row = Selection(window, IDC_CFG_UNITS);
  if (row >= 0 && static_cast<size_t>(row) < units_.size())
    sheet->SetUnit(units_[static_cast<size_t>(row)].id);
}

void COtherTab::OnCommand(int id, int code) {
  switch (id) {
    case IDC_CFG_DRIVE:
      if (code == CBN_SELCHANGE) {
        OnDriveChange();
        OnUnitChange();
      }
      break;
    case IDC_CFG_UNITS:
      if (code == CBN_SELCHANGE) OnUnitChange();
      break;
    case IDC_CFG_BROWSE:
      if (code == BN_CLICKED) Browse();
      break;
    case IDC_CFG_RESET:
      if (code == BN_CLICKED) sheet->RequestReset(window);
      break;
    default:
      break;
  }
}

// Boxes that InitPage left unticked because the scanner lacks the option are stored as 0 here, so
// no separate capability test is needed for banding, lamp or colour slip.
bool COtherTab::Apply() {
  ConfigurationRecord* record = sheet->Record();
  if (!record || !g_ScanInf) return false;
  record->saveSettings = Checked(window, IDC_CFG_SAVE_SETTINGS) ? 1 : 0;
  // A folder that does not fit the record is refused rather than stored cut.
  if (workFolder_.size() + std::strlen(GetProcessIdString()) < sizeof record->workFolder) {
    // The strict comparison leaves room for the terminating zero: in a field of 260 bytes with a
    // 4-character id, a folder of 255 characters still fits, as 255 + 4 = 259. workFolder gets the
    // id appended and workPath does not; InitPage reads workPath, so the id does not pile up from
    // one visit to the next.
    CopyBounded(record->workFolder, workFolder_);
    AppendBounded(record->workFolder, GetProcessIdString());
    CopyBounded(record->workPath, workFolder_);
  }
  record->verticalBandingImprovement = Checked(window, IDC_CFG_BANDING) ? 1 : 0;
  record->lampSelection = Checked(window, IDC_CFG_LAMP) ? 1 : 0;
  int unit = Selection(window, IDC_CFG_UNITS);
  if (unit >= 0 && static_cast<size_t>(unit) < units_.size())
    record->previewUnits = units_[static_cast<size_t>(unit)].id;
  // Without compressed transfer the value is 0, with compressed transfer alone it is 1, and the
  // box counts just when both are possible, matching the test in InitPage.
  if (!g_ScanInf->HasCompressionTransfer())
    record->useCompressionTransfer = 0;
  else if (g_ScanInf->HasUncompressedTransfer())
    record->useCompressionTransfer = Checked(window, IDC_CFG_COMPRESSION) ? 1 : 0;
  else
    record->useCompressionTransfer = 1;
  sheet->StoreEdges(record);
  // The row indexes list5402 directly, as FillQuietModes added the names in list order. With no
  // selection or no quiet mode the stored mode stays.
  int quiet = Selection(window, IDC_CFG_QUIET);
  if (quietOffered_ && quiet >= 0 && quiet < g_ScanInf->list5402.count)
    record->quietMode = static_cast<int16_t>(g_ScanInf->list5402.items[quiet].secondValue);
  record->colorSlipReduction = Checked(window, IDC_CFG_COLOR_SLIP) ? 1 : 0;
  return true;
}
