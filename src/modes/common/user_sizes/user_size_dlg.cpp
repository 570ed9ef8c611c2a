/*
 * Turns window messages into calls of the virtual functions that the target and source dialogs
 * implement, and carries out the list operations they share. DlgProc passes commands to OnCommand,
 * which filters sizes as they are typed and commits an edit when it loses the focus. The flag
 * editing_ tells typing from text the program sets itself. Saves and removals change the list at
 * once, so the two functions at the end write it to the settings even after Cancel.
 */
#include "modes/common/user_sizes/user_size_dlg.h"

#include <algorithm>
#include <cstring>

#include "dialogs/error_box.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/text.h"
#include "vkres/modes_common_ids.h"
#include "vkres/user_size_ids.h"

namespace {
constexpr int kSizeTextLimit = 8;  // characters of a size edit
}  // namespace

int UnitPrecision(uint32_t unit) {
  if (unit == 1) return 1;
  if (unit == 2) return 2;
  return 0;
}

// UpdateSaveButton in the target dialog compares these texts, so a change of the decimals also
// changes which entries count as unmodified.
std::string FormatForUnit(double value, uint32_t unit) {
  char buffer[32] = {};
  FormatDecimal(value, UnitPrecision(unit), buffer);
  return buffer;
}

// A width of 300 in unit 1 becomes 297, and a height of 20 in unit 2 becomes 16.54.
double SourceSizeLimits::ClampSize(double value, bool width, uint32_t unit) const {
  double low, high;
  if (unit == 1) {
    low = width ? minWidthMm : minHeightMm;
    high = width ? maxWidthMm : maxHeightMm;
  } else {
    low = width ? minWidthInch : minHeightInch;
    high = width ? maxWidthInch : maxHeightInch;
  }
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

INT_PTR CUserSizeDlg::DoModal() { return RunModal(TemplateName(), &CUserSizeDlg::DlgProc); }

INT_PTR CALLBACK CUserSizeDlg::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CUserSizeDlg>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      self->OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    // Handled here because the default dialog procedure would turn it into IDCANCEL. result_ stays
    // -1, so no selection is reported.
    case WM_CLOSE:
      self->StorePosition();
      EndDialog(window, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void CUserSizeDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      // Read while the list box still exists. Cancel records it as well, but ChosenIndex uses it
      // for IDOK alone.
      result_ = Selection();
      StorePosition();
      EndDialog(window_, id);
      return;
    case IDC_USER_SIZE_SAVE:
      if (code == BN_CLICKED) OnSave();
      return;
    case IDC_USER_SIZE_DELETE:
      if (code == BN_CLICKED) OnDelete();
      return;
    case IDC_USER_SIZE_LIST:
      if (code == LBN_SELCHANGE) ShowSelectedSize();
      return;
    case IDC_USER_SIZE_UNIT:
      if (code == CBN_SELCHANGE) OnUnitChanged();
      if (code == CBN_SETFOCUS) {
        // Entering the unit box drops the list selection, so OK and Delete go off while values are
        // being edited. LB_SETCURSEL sends no LBN_SELCHANGE, so the edits keep their contents.
        SendDlgItemMessageA(window_, IDC_USER_SIZE_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        UpdateSaveButton();
        UpdateListButtons();
      }
      return;
    case IDC_USER_SIZE_NAME:
    case IDC_USER_SIZE_WIDTH:
    case IDC_USER_SIZE_HEIGHT:
      break;
    default:
      return;
  }
  bool size = id != IDC_USER_SIZE_NAME;
  switch (code) {
    case EN_SETFOCUS:
      SendDlgItemMessageA(window_, IDC_USER_SIZE_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      UpdateSaveButton();
      UpdateListButtons();
      editing_ = true;
      // The live filter remembers the text it may have to put back.
      if (size) FilterDecimalEdit(window_, id, EN_SETFOCUS);
      break;
    case EN_KILLFOCUS:
      // Cleared before the commit: CommitSizeEdit may rewrite the text, and the EN_UPDATE this
      // raises must not count as typing.
      editing_ = false;
      if (size) {
        CommitSizeEdit(id);
      } else {
        CommitName();
        UpdateSaveButton();
      }
      break;
    // EN_UPDATE comes before the new text is drawn, so the filter can act without the rejected
    // character showing. IntegerSizes is asked at each update because the unit may have changed.
    case EN_UPDATE:
      if (!size) break;
      if (IntegerSizes())
        FilterIntegerEdit(window_, id, EN_UPDATE);
      else
        FilterDecimalEdit(window_, id, EN_UPDATE);
      if (editing_) UpdateSaveButton();
      break;
    case EN_CHANGE:
      if (size) break;
      LimitEditText(window_, id, 32);
      if (editing_) UpdateSaveButton();
      break;
    default:
      break;
  }
}

void CUserSizeDlg::UpdateListButtons() {
  bool selected = Selection() != -1;
  EnableWindow(GetDlgItem(window_, IDOK), selected);
  EnableWindow(GetDlgItem(window_, IDC_USER_SIZE_DELETE), selected);
}

void CUserSizeDlg::EnableSave(bool enable) {
  HWND save = GetDlgItem(window_, IDC_USER_SIZE_SAVE);
  // The focus moves first, since a disabled control that holds it leaves the keyboard without a
  // target. SetFocus raises EN_SETFOCUS for the name, which clears the list selection and calls
  // UpdateSaveButton again; by then Save has lost the focus, so the nesting ends there.
  if (!enable && GetFocus() == save) SetFocus(GetDlgItem(window_, IDC_USER_SIZE_NAME));
  EnableWindow(save, enable);
}

std::string CUserSizeDlg::Text(int id) const {
  char buffer[80] = {};
  GetDlgItemTextA(window_, id, buffer, sizeof buffer);
  return buffer;
}

void CUserSizeDlg::SetText(int id, const std::string& text) {
  SetDlgItemTextA(window_, id, text.c_str());
}

int32_t CUserSizeDlg::Selection() const {
  LRESULT selection = SendDlgItemMessageA(window_, IDC_USER_SIZE_LIST, LB_GETCURSEL, 0, 0);
  return selection == LB_ERR ? -1 : static_cast<int32_t>(selection);
}

void CUserSizeDlg::FocusName() {
  HWND name = GetDlgItem(window_, IDC_USER_SIZE_NAME);
  SetFocus(name);
  SendMessageA(name, EM_SETSEL, 0, -1);
}

bool CUserSizeDlg::Confirm(uint32_t stringId, const char* name) {
  return MessageBoxById(window_, stringId, reinterpret_cast<uintptr_t>(name),
                        MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

void CUserSizeDlg::FinishInit() {
  for (int id : {IDC_USER_SIZE_WIDTH, IDC_USER_SIZE_HEIGHT}) {
    SendDlgItemMessageA(window_, id, EM_LIMITTEXT, kSizeTextLimit, 0);
    SetText(id, "");
  }
  UpdateSaveButton();
  UpdateListButtons();
  int32_t x = 0, y = 0;
  if (StoredPosition(&x, &y)) SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  FocusName();
}

// The row number indexes the list directly, so the list box has to keep the order of the list. The
// pointer refers into the list, and RemoveSelected shifts other entries under it.
template <typename Entry>
Entry* CUserSizeDlg::SelectedEntry(OptionList<Entry>* list) const {
  int32_t selection = Selection();
  if (!list || selection < 0 || selection >= list->count) return nullptr;
  return &list->items[selection];
}

template <typename Entry>
int32_t CUserSizeDlg::PlaceForName(OptionList<Entry>* list, const char* name, bool* added) {
  *added = false;
  int32_t at = -1;
  for (int32_t i = 0; i < list->count; ++i) {
    // The comparison is case-sensitive, and with duplicate names the last one is taken.
    if (std::strcmp(name, list->items[i].name) == 0) at = i;
  }
  if (at >= 0) return Confirm(IDS_CONFIRM_OVERWRITE_ENTRY, name) ? at : -1;
  // The room is fixed; Save is disabled for a new name at the limit, but a stale press must not
  // write past it.
  if (list->count >= CScanBase::kUserSizeRoom) return -1;
  *added = true;
  // Returns the old count as the new index: with three entries it gives 3 and leaves a count of 4.
  // The caller must fill that slot.
  return list->count++;
}

void CUserSizeDlg::ShowSaved(int32_t at) {
  // This has to precede the selection. Disabling Save can move the focus to the name, whose
  // EN_SETFOCUS handling would clear a selection made earlier.
  UpdateSaveButton();
  SendDlgItemMessageA(window_, IDC_USER_SIZE_LIST, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  UpdateListButtons();
}

template <typename Entry>
bool CUserSizeDlg::RemoveSelected(OptionList<Entry>* list) {
  const int32_t selection = Selection();
  if (!SelectedEntry(list)) return false;
  if (!Confirm(IDS_CONFIRM_DELETE_ENTRY, list->items[selection].name)) return false;
  SendDlgItemMessageA(window_, IDC_USER_SIZE_LIST, LB_DELETESTRING, static_cast<WPARAM>(selection),
                      0);
  // Deleting the selected row leaves none selected, so the row above is chosen: after row 2 it is
  // row 1, after row 0 the new first row. In an emptied box nothing gets selected.
  SendDlgItemMessageA(window_, IDC_USER_SIZE_LIST, LB_SETCURSEL,
                      static_cast<WPARAM>(selection > 0 ? selection - 1 : 0), 0);
  // Closes the gap in an overlapping range, hence memmove. Removing item 1 of 4 moves two entries;
  // removing the last moves none.
  std::memmove(list->items + selection, list->items + selection + 1,
               sizeof(Entry) * static_cast<size_t>(list->count - selection - 1));
  --list->count;
  return true;
}

void CUserSizeDlg::ShowAfterRemoval(bool empty, const char* newName) {
  if (empty) {
    SetText(IDC_USER_SIZE_NAME, newName);
    SetText(IDC_USER_SIZE_WIDTH, "");
    SetText(IDC_USER_SIZE_HEIGHT, "");
    FocusName();
  } else {
    ShowSelectedSize();
  }
  UpdateSaveButton();
  UpdateListButtons();
}

// The template bodies are in this source file, so each entry type needs its instantiations here
// for other source files to link. A further entry type needs the same three.
template TargetSizeEntry* CUserSizeDlg::SelectedEntry(OptionList<TargetSizeEntry>*) const;
template SourceSizeEntry* CUserSizeDlg::SelectedEntry(OptionList<SourceSizeEntry>*) const;
template int32_t CUserSizeDlg::PlaceForName(OptionList<TargetSizeEntry>*, const char*, bool*);
template int32_t CUserSizeDlg::PlaceForName(OptionList<SourceSizeEntry>*, const char*, bool*);
template bool CUserSizeDlg::RemoveSelected(OptionList<TargetSizeEntry>*);
template bool CUserSizeDlg::RemoveSelected(OptionList<SourceSizeEntry>*);

namespace {

// Keeps a dialog that could not be made (-2) apart from one that ended without a choice (-1).
int32_t ChosenIndex(CUserSizeDlg& dialog) {
  INT_PTR end = dialog.DoModal();
  if (end == -1) return -2;
  return end == IDOK ? dialog.GetResult() : -1;
}

}  // namespace

int32_t EditUserTargetSizes(HWND owner, ModeScanSettings* settings, uint32_t mode) {
  int32_t chosen;
  {
    CTargetDlg dialog(owner, settings);
    chosen = ChosenIndex(dialog);
  }
  if (g_Settings && g_ScanInf) {
    const OptionList<TargetSizeEntry>& list = g_ScanInf->userTargetSizes;
    // The stored sizes are deleted before the new count and entries are written, so a list that
    // shrank from five to three does not depend on old entries being overwritten.
    g_Settings->DeleteTargetSizes(mode);
    g_Settings->SetTargetSizeCount(mode, static_cast<uint32_t>(list.count));
    g_Settings->SetTargetSize(mode, list.count, list.items);
  }
  return chosen;
}

int32_t EditUserSourceSizes(HWND owner) {
  int32_t chosen;
  {
    CSourceDlg dialog(owner);
    chosen = ChosenIndex(dialog);
  }
  if (g_Settings && g_ScanInf) {
    const OptionList<SourceSizeEntry>& list = g_ScanInf->userSourceSizes;
    // Follows the same order as the target sizes: delete, count, entries.
    g_Settings->DeleteSourceSizes(kModeOffice);
    g_Settings->SetSourceSizeCount(kModeOffice, static_cast<uint32_t>(list.count));
    g_Settings->SetSourceSize(kModeOffice, list.count, list.items);
  }
  return chosen;
}
