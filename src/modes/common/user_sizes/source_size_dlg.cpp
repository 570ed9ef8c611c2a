#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "modes/common/user_sizes/user_size_dlg.h"
#include "platform/bounded_text.h"
#include "scanning/scan_base.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/modes_common_ids.h"
#include "vkres/settings_strings.h"
#include "vkres/shell_pictures.h"
#include "vkres/user_size_ids.h"

namespace {

OptionList<SourceSizeEntry>* UserList() {
  return g_ScanInf && g_ScanInf->userSourceSizes.items ? &g_ScanInf->userSourceSizes : nullptr;
}

// The length units of slot 121 when the longest document is asked.
constexpr uint32_t kScannerInches = 0;
constexpr uint32_t kScannerCentimetres = 1;

bool IsBuiltInName(const std::string& name) {
  if (!g_ScanInf) return false;
  for (int32_t i = 0; i < g_ScanInf->sourceSizes.count; ++i) {
    const SourceSizeEntry& entry = g_ScanInf->sourceSizes.items[i];
    if (entry.sizeId != 0xFFFF && name == entry.name) return true;
  }
  return false;
}

}  // namespace

CSourceDlg::CSourceDlg(HWND parent) : CUserSizeDlg(parent) {}

char* CSourceDlg::TextOf(SourceSizeEntry& entry, bool width, uint32_t unit) {
  if (unit == 1) return width ? entry.widthMm : entry.heightMm;
  return width ? entry.widthInch : entry.heightInch;
}

BOOL CSourceDlg::OnInitDialog() {
  SetIcons(IDI_PROGRAM, IDI_PROGRAM);
  char name[64] = {};
  LoadResString(IDS_CUSTOM_SIZE, name, sizeof name);
  CopyBounded(work_.name, name);
  editing_ = true;

  char countText[16] = {};
  LoadResString(IDS_UNIT_COUNT, countText, sizeof countText);
  int count = std::max(static_cast<int>(std::strtol(countText, nullptr, 10)), 0);
  size_t initial = 0;
  for (int i = 0; i < count; ++i) {
    char buffer[128] = {};
    char* fields[2] = {};
    LoadResStringFields(IDS_UNIT_MM + static_cast<uint32_t>(i), 2, buffer, sizeof buffer, fields);
    UnitChoice choice{0, std::string(fields[0]).substr(0, 63)};
    if (static_cast<int>(std::strtol(fields[1], nullptr, 10)) == 1)
      initial = static_cast<size_t>(i);
    for (int32_t u = 0; g_ScanInf && u < g_ScanInf->unitsList.count; ++u) {
      if (choice.name == g_ScanInf->unitsList.items[u].name) {
        choice.unit = g_ScanInf->unitsList.items[u].secondValue;
        break;
      }
    }
    SendDlgItemMessageA(window_, IDC_USER_SIZE_UNIT, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(choice.name.c_str()));
    choices_.push_back(choice);
  }
  SendDlgItemMessageA(window_, IDC_USER_SIZE_UNIT, CB_SETCURSEL, initial, 0);
  work_.units = SelectedUnit();

  if (OptionList<SourceSizeEntry>* list = UserList()) {
    for (int32_t i = 0; i < list->count; ++i) {
      TruncateDbcs(list->items[i].name, sizeof list->items[i].name - 1);
      SendDlgItemMessageA(window_, IDC_USER_SIZE_LIST, LB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(list->items[i].name));
    }
  }
  SendDlgItemMessageA(window_, IDC_USER_SIZE_NAME, EM_LIMITTEXT, 32, 0);
  SetText(IDC_USER_SIZE_NAME, work_.name);
  FinishInit();
  LoadSizeLimits();
  return TRUE;
}

void CSourceDlg::LoadSizeLimits() {
  limits_ = SourceSizeLimits{};
  if (!g_ScannerIF) return;
  uint32_t unit = 0;
  // The unit in force is read with the further read form, which gives what the size queries
  // below measure in.
  if (!g_ScannerIF->Capability121(kIifReadMore, &unit)) return;
  // Slot 158 answers the longest document in the unit last set through slot 121.
  uint32_t setUnit = kScannerInches;
  g_ScannerIF->Capability121(kIifSet, &setUnit);
  double length = 0;
  if (g_ScannerIF->Capability158(kIifList, &length) && length > 0) limits_.maxHeightInch = length;
  setUnit = kScannerCentimetres;
  g_ScannerIF->Capability121(kIifSet, &setUnit);
  length = 0;
  if (g_ScannerIF->Capability158(kIifList, &length) && length > 0)
    limits_.maxHeightMm = length * 10;
  g_ScannerIF->Capability121(kIifSet, &unit);
}

uint32_t CSourceDlg::SelectedUnit() const {
  LRESULT selection = SendDlgItemMessageA(window_, IDC_USER_SIZE_UNIT, CB_GETCURSEL, 0, 0);
  if (selection == CB_ERR || static_cast<size_t>(selection) >= choices_.size()) return 0;
  return choices_[static_cast<size_t>(selection)].unit;
}

void CSourceDlg::SelectUnit(uint32_t unit) {
  for (size_t i = 0; i < choices_.size(); ++i) {
    if (choices_[i].unit == unit) {
      SendDlgItemMessageA(window_, IDC_USER_SIZE_UNIT, CB_SETCURSEL, i, 0);
      return;
    }
  }
}

void CSourceDlg::ShowTexts() {
  if (work_.units != 1 && work_.units != 2) return;
  SetText(IDC_USER_SIZE_WIDTH, TextOf(work_, true, work_.units));
  SetText(IDC_USER_SIZE_HEIGHT, TextOf(work_, false, work_.units));
}

bool CSourceDlg::StoredPosition(int32_t* x, int32_t* y) {
  return g_Settings && g_Settings->GetSourceSizePosition(x, y);
}

void CSourceDlg::StorePosition() {
  if (g_Settings) g_Settings->SetSourceSizePosition(window_);
}

void CSourceDlg::CommitName() { CopyBounded(work_.name, Text(IDC_USER_SIZE_NAME)); }

void CSourceDlg::CommitSizeEdit(int id) {
  bool width = id == IDC_USER_SIZE_WIDTH;
  work_.units = SelectedUnit();
  if (work_.units != 1 && work_.units != 2) return;
  std::string text = Text(id).substr(0, 15);
  if (text.empty()) text = TextOf(work_, width, work_.units);
  double value = limits_.ClampSize(text.empty() ? 0.0 : SafeAtof(text.c_str()), width, work_.units);
  double mm = work_.units == 1 ? value : ConvertLength(2, 1, value, 0);
  double inch = work_.units == 2 ? value : ConvertLength(1, 2, value, 0);
  CopyBounded(width ? work_.widthMm : work_.heightMm, FormatForUnit(mm, 1));
  CopyBounded(width ? work_.widthInch : work_.heightInch, FormatForUnit(inch, 2));
  SetText(id, TextOf(work_, width, work_.units));
}

void CSourceDlg::OnUnitChanged() {
  uint32_t unit = SelectedUnit();
  if (unit != work_.units) {
    work_.units = unit;
    ShowTexts();
  }
  UpdateSaveButton();
}

void CSourceDlg::ShowSelectedSize() {
  const SourceSizeEntry* selected = SelectedEntry(UserList());
  if (!selected) return;
  work_ = *selected;
  SetText(IDC_USER_SIZE_NAME, work_.name);
  SelectUnit(work_.units);
  ShowTexts();
  UpdateSaveButton();
  UpdateListButtons();
}

void CSourceDlg::UpdateSaveButton() {
  std::string name = Text(IDC_USER_SIZE_NAME);
  std::string width = Text(IDC_USER_SIZE_WIDTH);
  std::string height = Text(IDC_USER_SIZE_HEIGHT);
  char entryName[64] = {};
  LoadResString(IDS_USER_SIZE_ENTRY, entryName, sizeof entryName);
  OptionList<SourceSizeEntry>* list = UserList();
  int32_t count = list ? list->count : 0;
  bool refuse = name.empty() || name[0] == ' ' || width.empty() || height.empty() || !list ||
                count > CScanBase::kUserSizeRoom || IsBuiltInName(name) || name == entryName;
  bool known = false;
  for (int32_t i = 0; !refuse && i < count; ++i) {
    SourceSizeEntry& entry = list->items[i];
    if (name != entry.name) continue;
    known = true;
    refuse = entry.units == work_.units && (entry.units == 1 || entry.units == 2) &&
             width == TextOf(entry, true, entry.units) &&
             height == TextOf(entry, false, entry.units);
  }
  if (!known && count >= CScanBase::kUserSizeRoom) refuse = true;
  EnableSave(!refuse);
}

void CSourceDlg::OnSave() {
  CommitSizeEdit(IDC_USER_SIZE_WIDTH);
  CommitSizeEdit(IDC_USER_SIZE_HEIGHT);
  CommitName();
  OptionList<SourceSizeEntry>* list = UserList();
  if (!list || !work_.name[0] || !work_.widthMm[0] || !work_.widthInch[0] || !work_.heightMm[0] ||
      !work_.heightInch[0]) {
    UpdateSaveButton();
    UpdateListButtons();
    return;
  }
  bool added = false;
  const int32_t at = PlaceForName(list, work_.name, &added);
  if (at < 0) return;
  SourceSizeEntry& entry = list->items[at];
  entry = work_;
  entry.sizeId = 0xFFFF;
  entry.enabled = 1;
  entry.location = SafeAtof(entry.heightMm) < SafeAtof(entry.widthMm) ? 1 : 0;
  if (added)
    SendDlgItemMessageA(window_, IDC_USER_SIZE_LIST, LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(entry.name));
  ShowSaved(at);
}

void CSourceDlg::OnDelete() {
  OptionList<SourceSizeEntry>* list = UserList();
  if (!RemoveSelected(list)) return;
  const bool empty = list->count == 0;
  if (empty) {
    char name[64] = {};
    LoadResString(IDS_CUSTOM_SIZE, name, sizeof name);
    CopyBounded(work_.name, name);
    work_.widthMm[0] = work_.widthInch[0] = work_.heightMm[0] = work_.heightInch[0] = 0;
  }
  ShowAfterRemoval(empty, work_.name);
}
