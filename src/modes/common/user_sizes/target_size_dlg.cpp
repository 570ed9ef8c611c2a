/*
 * Lets the user edit one output size through the controls and writes it into
 * g_ScanInf->userTargetSizes on a save. The private entry work_ follows the controls: leaving an
 * edit commits its text there, and a unit change converts its sizes and shows them again. OnSave,
 * however, takes its values from the controls. Rows of the list box and items of the list share
 * one index, so whatever adds or removes an entry has to change both.
 */
#include <cstring>

#include "modes/common/user_sizes/user_size_dlg.h"
#include "platform/bounded_text.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/modes_common_ids.h"
#include "vkres/shell_pictures.h"
#include "vkres/user_size_ids.h"

namespace {

// Null when there is no scan information or the list has no storage. A non-null result therefore
// also proves g_ScanInf, which UpdateSaveButton relies on.
OptionList<TargetSizeEntry>* UserList() {
  return g_ScanInf && g_ScanInf->userTargetSizes.items ? &g_ScanInf->userTargetSizes : nullptr;
}

int32_t UnitCount() { return g_ScanInf ? g_ScanInf->unitsList.count : 0; }

// Unset sizes are -1; the dialog never stores one.
constexpr double kUnset = -1.0;

}  // namespace

CTargetDlg::CTargetDlg(HWND parent, ModeScanSettings* settings)
    : CUserSizeDlg(parent), settings_(settings) {}

// Translates a row of the unit box into the unit value that entries store. A row past the end of
// the list gives 0, which OnUnitChanged treats as a unit without conversion.
uint32_t CTargetDlg::UnitOfIndex(uint32_t index) const {
  if (static_cast<int32_t>(index) >= UnitCount()) return 0;
  return g_ScanInf->unitsList.items[index].secondValue;
}

uint32_t CTargetDlg::SelectedUnitIndex() const {
  LRESULT selection = SendDlgItemMessageA(window_, IDC_USER_SIZE_UNIT, CB_GETCURSEL, 0, 0);
  return selection == CB_ERR ? 0 : static_cast<uint32_t>(selection);
}

// Falls back to 300 when there are no settings or the resolution is zero, so ConvertLength is not
// handed a zero resolution.
double CTargetDlg::Resolution() const {
  return settings_ && settings_->resolution ? settings_->resolution : 300.0;
}

// An unset or zero size appears as an empty edit, which in turn makes UpdateSaveButton refuse the
// save.
void CTargetDlg::ShowValue(int id, double value, uint32_t unit) {
  SetText(id, value > 0 ? FormatForUnit(value, unit) : std::string());
}

BOOL CTargetDlg::OnInitDialog() {
  SetIcons(IDI_PROGRAM, IDI_PROGRAM);
  OptionList<TargetSizeEntry>* list = UserList();
  if (list) {
    for (int32_t i = 0; i < list->count; ++i) {
      TargetSizeEntry& entry = list->items[i];
      // The row is found again from the stored unit, because UpdateSaveButton compares unitIndex
      // with the row selected now. An entry whose unit is not in the list keeps its old index.
      for (int32_t u = 0; u < UnitCount(); ++u) {
        if (g_ScanInf->unitsList.items[u].secondValue == entry.unit) {
          entry.unitIndex = static_cast<uint32_t>(u);
          break;
        }
      }
      TruncateDbcs(entry.name, sizeof entry.name - 1);
      SendDlgItemMessageA(window_, IDC_USER_SIZE_LIST, LB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(entry.name));
    }
  }
  StartNewSize();
  work_.unit = 2;
  work_.unitIndex = 0;
  for (int32_t u = 0; u < UnitCount(); ++u) {
    if (g_ScanInf->unitsList.items[u].firstValue == 1) {
      work_.unitIndex = static_cast<uint32_t>(u);
      break;
    }
  }
  SendDlgItemMessageA(window_, IDC_USER_SIZE_NAME, EM_LIMITTEXT, 32, 0);
  SetText(IDC_USER_SIZE_NAME, work_.name);
  SendDlgItemMessageA(window_, IDC_USER_SIZE_UNIT, CB_RESETCONTENT, 0, 0);
  for (int32_t u = 0; u < UnitCount(); ++u)
    SendDlgItemMessageA(window_, IDC_USER_SIZE_UNIT, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(g_ScanInf->unitsList.items[u].name));
  SendDlgItemMessageA(window_, IDC_USER_SIZE_UNIT, CB_SETCURSEL, work_.unitIndex, 0);
  // Has to come last: it works out the button states from the name, unit and list controls filled
  // above.
  FinishInit();
  return TRUE;
}

// Leaves the unit alone and touches no control, so after the last entry is deleted the selected
// unit stays and the caller must show the new name.
void CTargetDlg::StartNewSize() {
  char name[64] = {};
  LoadResString(IDS_CUSTOM_SIZE, name, sizeof name);
  CopyBounded(work_.name, name);
  work_.width = kUnset;
  work_.height = kUnset;
  editing_ = true;
}

bool CTargetDlg::StoredPosition(int32_t* x, int32_t* y) {
  return g_Settings && g_Settings->GetTargetSizePosition(x, y);
}

void CTargetDlg::StorePosition() {
  if (g_Settings) g_Settings->SetTargetSizePosition(window_);
}

void CTargetDlg::CommitName() { CopyBounded(work_.name, Text(IDC_USER_SIZE_NAME)); }

void CTargetDlg::CommitSizeEdit(int id) {
  bool width = id == IDC_USER_SIZE_WIDTH;
  std::string text = Text(id).substr(0, 15);
  double value;
  if (text.empty()) {
    // An emptied edit goes back to the stored size. An unset size enters the clamp as 0 rather
    // than as the marker -1.
    double stored = width ? work_.width : work_.height;
    value = stored == kUnset ? 0.0 : stored;
  } else {
    value = SafeAtof(text.c_str());
  }
  uint32_t unit = UnitOfIndex(SelectedUnitIndex());
  value = ClampLengthToUnit(unit, value);
  // The edit shows the value with the unit's decimals while work_ keeps it unrounded. OnSave reads
  // the text again, so the saved size is the one the user saw.
  SetText(id, FormatForUnit(value, unit));
  work_.unit = unit;
  if (width)
    work_.width = value;
  else
    work_.height = value;
}

void CTargetDlg::OnUnitChanged() {
  uint32_t index = SelectedUnitIndex();
  // Choosing the same row again must not convert, or the sizes would go through the clamp for
  // nothing.
  if (index == work_.unitIndex) return;
  // The old unit comes from work_.unitIndex, so that field may change only after the conversion.
  uint32_t from = UnitOfIndex(work_.unitIndex);
  uint32_t to = UnitOfIndex(index);
  if (from != 0 && to != 0) {
    // The entry is packed: its doubles are copied, never pointed at.
    auto convert = [&](double value) {
      return value > 0 ? ClampLengthToUnit(to, ConvertLength(from, to, value, Resolution()))
                       : value;
    };
    work_.width = convert(work_.width);
    work_.height = convert(work_.height);
    ShowValue(IDC_USER_SIZE_WIDTH, work_.width, to);
    ShowValue(IDC_USER_SIZE_HEIGHT, work_.height, to);
  } else {
    // Unit 0 on either side has no conversion here. The sizes are dropped, and the empty edits
    // keep Save disabled until new ones are typed.
    work_.width = kUnset;
    work_.height = kUnset;
    SetText(IDC_USER_SIZE_WIDTH, "");
    SetText(IDC_USER_SIZE_HEIGHT, "");
  }
  work_.unit = to;
  work_.unitIndex = index;
  UpdateSaveButton();
}

void CTargetDlg::ShowSelectedSize() {
  const TargetSizeEntry* selected = SelectedEntry(UserList());
  if (!selected) return;
  // Works on a copy, so later typing does not reach the list until OnSave.
  work_ = *selected;
  SetText(IDC_USER_SIZE_NAME, work_.name);
  for (int32_t u = 0; u < UnitCount(); ++u) {
    if (UnitOfIndex(static_cast<uint32_t>(u)) == work_.unit) {
      // CB_SETCURSEL sends no CBN_SELCHANGE, so OnUnitChanged does not run and the loaded sizes
      // are not converted.
      SendDlgItemMessageA(window_, IDC_USER_SIZE_UNIT, CB_SETCURSEL, static_cast<WPARAM>(u), 0);
      work_.unitIndex = static_cast<uint32_t>(u);
      break;
    }
  }
  ShowValue(IDC_USER_SIZE_WIDTH, work_.width, work_.unit);
  ShowValue(IDC_USER_SIZE_HEIGHT, work_.height, work_.unit);
  UpdateSaveButton();
  UpdateListButtons();
}

// Save is offered for a new name while there is room, or for a known name whose unit or sizes
// differ. Sizes are compared as shown text, so a difference too small for the unit's decimals
// counts as no change.
void CTargetDlg::UpdateSaveButton() {
  std::string name = Text(IDC_USER_SIZE_NAME);
  std::string width = Text(IDC_USER_SIZE_WIDTH);
  std::string height = Text(IDC_USER_SIZE_HEIGHT);
  OptionList<TargetSizeEntry>* list = UserList();
  int32_t count = list ? list->count : 0;
  bool refuse = name.empty() || name[0] == ' ' || width.empty() || height.empty() || !list ||
                count > CScanBase::kUserSizeRoom;
  // Names in the separate targetSizes list are taken. A missing list has already set refuse, which
  // keeps g_ScanInf from being read when null.
  for (int32_t i = 0; !refuse && i < g_ScanInf->targetSizes.count; ++i)
    refuse = name == g_ScanInf->targetSizes.items[i].name;
  bool known = false;
  uint32_t index = SelectedUnitIndex();
  for (int32_t i = 0; !refuse && i < count; ++i) {
    const TargetSizeEntry& entry = list->items[i];
    if (name != entry.name) continue;
    known = true;
    uint32_t unit = UnitOfIndex(index);
    refuse = entry.unitIndex == index && FormatForUnit(entry.width, unit) == width &&
             FormatForUnit(entry.height, unit) == height;
  }
  // A full list still accepts changes to an entry it holds; just a new name is turned away.
  if (!known && count >= CScanBase::kUserSizeRoom) refuse = true;
  EnableSave(!refuse);
}

void CTargetDlg::OnSave() {
  // Both edits are committed first, so empty or out-of-range text is normalised before it is read
  // below.
  CommitSizeEdit(IDC_USER_SIZE_WIDTH);
  CommitSizeEdit(IDC_USER_SIZE_HEIGHT);
  uint32_t index = SelectedUnitIndex();
  uint32_t unit = UnitOfIndex(index);
  double width = ClampLengthToUnit(unit, SafeAtof(Text(IDC_USER_SIZE_WIDTH).c_str()));
  double height = ClampLengthToUnit(unit, SafeAtof(Text(IDC_USER_SIZE_HEIGHT).c_str()));
  std::string name = Text(IDC_USER_SIZE_NAME);
  OptionList<TargetSizeEntry>* list = UserList();
  // Written as a negated comparison so that a NaN is rejected along with zero and negative sizes.
  if (!list || name.empty() || !(width > 0) || !(height > 0)) {
    UpdateSaveButton();
    UpdateListButtons();
    return;
  }
  bool added = false;
  const int32_t at = PlaceForName(list, name.c_str(), &added);
  if (at < 0) return;
  if (added) {
    // PlaceForName has already raised the count, and the slot may still hold bytes of an entry
    // removed earlier, so it is cleared before use.
    list->items[at] = TargetSizeEntry{};
    list->items[at].enabled = 1;
  }
  TargetSizeEntry& entry = list->items[at];
  CopyBounded(entry.name, name);
  entry.width = width;
  entry.height = height;
  entry.unit = unit;
  entry.unitIndex = index;
  // 6 by 4 gives 1, while 4 by 6 and the square 5 by 5 give 0.
  entry.orientation = height < width ? 1 : 0;
  // A row is added just when the box has fewer rows than the list. Overwriting the last entry also
  // has this index, but there the counts agree and no second row appears.
  if (at == list->count - 1 &&
      SendDlgItemMessageA(window_, IDC_USER_SIZE_LIST, LB_GETCOUNT, 0, 0) < list->count)
    SendDlgItemMessageA(window_, IDC_USER_SIZE_LIST, LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(entry.name));
  ShowSaved(at);
}

void CTargetDlg::OnDelete() {
  OptionList<TargetSizeEntry>* list = UserList();
  if (!RemoveSelected(list)) return;
  const bool empty = list->count == 0;
  // The new name must be in work_ before ShowAfterRemoval puts it in the edit.
  if (empty) StartNewSize();
  ShowAfterRemoval(empty, work_.name);
}
