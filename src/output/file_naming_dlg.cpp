// The file-naming dialog and the naming arithmetic it shares with the output channels.

#include <windows.h>

#include <windowsx.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "output/file_dialogs.h"
#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "util/files.h"
#include "vkres/file_naming_ids.h"

namespace {

// The limit counts bytes, not characters, so a double-byte character uses two of the 64. Reads of
// the field pass kPrefixLimit + 1 because GetDlgItemTextA counts the terminator in its size.
constexpr int kPrefixLimit = 64;

// Four digits give 10000, the first number that no longer fits. The callers pass 2 to 6 digits,
// far below the ten at which 32 bits overflow; zero or less gives 1.
uint32_t PowerOfTen(int digits) {
  uint32_t value = 1;
  for (int i = 0; i < digits; ++i) value *= 10;
  return value;
}

// A blank field and a typed 0 both read as 0, so a caller that must tell them apart asks for the
// present flag.
int ReadNumber(HWND dialog, int id, bool* present) {
  char text[16] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  if (present) *present = text[0] != 0;
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

}  // namespace

// A value outside the range does not move to the nearest bound: 1 and 7 both become 4.
int16_t ValidCounterDigits(int32_t digits) {
  return digits >= 2 && digits <= 6 ? static_cast<int16_t>(digits) : 4;
}

// The digits are corrected before the limit is worked out. With 4 digits the limit is 10000, so
// 9999 stays and 10000 becomes 1; with 9 digits the same limit of 4 digits applies.
uint32_t ValidStartNumber(uint32_t number, int16_t digits) {
  uint32_t limit = PowerOfTen(ValidCounterDigits(digits));
  return number >= 1 && number < limit ? number : 1;
}

int32_t CheckNamePrefix(const char* prefix) {
  if (!prefix || !*prefix) return kErrorFolderNameEmpty;
  // CharNextA steps over a whole double-byte pair. Some code pages use the backslash's value as a
  // trail byte, so a plain byte-by-byte walk would refuse valid names.
  for (const char* p = prefix; *p; p = CharNextA(p)) {
    if (IsDBCSLeadByte(static_cast<BYTE>(*p))) continue;
    if (std::strchr("\\/|:.*?\"<>", *p)) return kErrorFolderNameCharacter;
  }
  return 0;
}

// The caller's buffer must hold 256 characters. Digits and start number are corrected in a copy,
// so a record with 9 digits and start 20000 is shown as 4 digits from 1 while the record itself
// stays as it is.
void CFileNamingDlg::MakeSampleName(const NamingRecord* naming, const char* extension, char* out) {
  if (!out) return;
  out[0] = 0;
  if (!naming || !extension) return;
  NamingRecord valid = *naming;
  valid.counterDigits = ValidCounterDigits(valid.counterDigits);
  valid.startNumber = ValidStartNumber(valid.startNumber, valid.counterDigits);
  char name[256] = {};
  if (!MakeFileName(&valid, name)) return;
  AppendExtension(name, extension);
  CopyBounded(std::span<char>(out, 256), name);
}

// The dialog edits its own copy, and the caller's record changes only when the result is 1. Any
// other end, a dialog that could not be opened included, is reported as 2.
INT_PTR CFileNamingDlg::DoModal(NamingRecord* naming, const char* extension) {
  if (!naming || !extension || !g_OutputHost) return 2;
  naming_ = *naming;
  CopyBounded(extension_, extension);
  INT_PTR result = RunModal("UI_FILE_NAMING", &CFileNamingDlg::DlgProc);
  if (result == 1) *naming = naming_;
  return result == 1 ? 1 : 2;
}

INT_PTR CALLBACK CFileNamingDlg::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CFileNamingDlg>(window);
  if (!self || !g_OutputHost) return FALSE;
  switch (message) {
    case WM_CLOSE:
      self->StorePosition();
      EndDialog(window, 2);
      return TRUE;
    case WM_COMMAND: {
      WORD id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case IDOK:
          // A refused prefix makes OnOK return false, and the dialog then stays open for
          // correction.
          if (self->OnOK()) EndDialog(window, 1);
          return TRUE;
        case IDCANCEL:
          self->StorePosition();
          EndDialog(window, 2);
          return TRUE;
        case IDC_NAMING_HELP:
          g_OutputHost->ShowHelp(window, HELP_FILE_NAMING);
          return TRUE;
        case IDC_NAMING_PREFIX:
          self->OnPrefixEdit(code);
          return TRUE;
        case IDC_NAMING_DATE:
          self->OnDateClicked();
          return TRUE;
        case IDC_NAMING_TIME:
          self->OnTimeClicked();
          return TRUE;
        case IDC_NAMING_COUNTER:
          self->OnCounterClicked();
          return TRUE;
        case IDC_NAMING_DIGITS:
          self->OnDigitsEdit(code);
          return TRUE;
        case IDC_NAMING_START:
          self->OnStartEdit(code);
          return TRUE;
        case IDC_NAMING_START_FIX:
          // OnOK reads back the three edit fields but none of the check boxes, so each box has to
          // put its state into naming_ when it is clicked.
          self->naming_.startFix = IsDlgButtonChecked(window, IDC_NAMING_START_FIX) == BST_CHECKED;
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

void CFileNamingDlg::EnableCounterControls(bool enable) {
  for (int id : {IDC_NAMING_DIGITS_LABEL, IDC_NAMING_START_LABEL, IDC_NAMING_DIGITS,
                 IDC_NAMING_START, IDC_NAMING_START_FIX})
    EnableWindow(GetDlgItem(window_, id), enable);
}

// The copied record is brought into range before it is shown, so the controls, the sample and
// naming_ agree from the start.
BOOL CFileNamingDlg::OnInitDialog() {
  POINT position;
  if (g_OutputHost->GetWindowPosition(kPositionNaming, &position)) {
    SetWindowPos(window_, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  } else {
    RECT rect;
    GetWindowRect(window_, &rect);
    // Without a stored position the dialog is centred: on a screen 1920 wide, a dialog 400 wide
    // starts at 760.
    int x = (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2;
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  SendDlgItemMessageA(window_, IDC_NAMING_PREFIX, EM_LIMITTEXT, kPrefixLimit, 0);
  // EM_LIMITTEXT restrains typing but not text set by the program, so a longer stored prefix has
  // to be cut here.
  naming_.prefix[DbcsPrefixLength(FieldText(naming_.prefix), kPrefixLimit)] = 0;
  SetDlgItemTextA(window_, IDC_NAMING_PREFIX, naming_.prefix);
  CheckDlgButton(window_, IDC_NAMING_DATE, naming_.useDate ? BST_CHECKED : BST_UNCHECKED);
  // The time is only offered together with the date; OnDateClicked keeps the same rule.
  if (!naming_.useDate) naming_.useTime = 0;
  EnableWindow(GetDlgItem(window_, IDC_NAMING_TIME), naming_.useDate != 0);
  CheckDlgButton(window_, IDC_NAMING_TIME, naming_.useTime ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window_, IDC_NAMING_COUNTER, naming_.useCounter ? BST_CHECKED : BST_UNCHECKED);
  if (!naming_.useCounter) {
    naming_.counterDigits = 4;
    naming_.startNumber = 1;
    naming_.startFix = 0;
  }
  EnableCounterControls(naming_.useCounter != 0);
  // The digits come first because they set the range of the start number: with 3 digits a stored
  // start of 1500 becomes 1.
  naming_.counterDigits = ValidCounterDigits(naming_.counterDigits);
  naming_.startNumber = ValidStartNumber(naming_.startNumber, naming_.counterDigits);
  SendDlgItemMessageA(window_, IDC_NAMING_DIGITS, EM_LIMITTEXT, 1, 0);
  SetDlgItemInt(window_, IDC_NAMING_DIGITS, naming_.counterDigits, FALSE);
  SendDlgItemMessageA(window_, IDC_NAMING_START, EM_LIMITTEXT, naming_.counterDigits, 0);
  SetDlgItemInt(window_, IDC_NAMING_START, naming_.startNumber, FALSE);
  CheckDlgButton(window_, IDC_NAMING_START_FIX, naming_.startFix ? BST_CHECKED : BST_UNCHECKED);
  ShowSample();
  SetFocus(GetDlgItem(window_, IDC_NAMING_PREFIX));
  return TRUE;
}

void CFileNamingDlg::ShowSample() {
  char sample[256];
  MakeSampleName(&naming_, extension_, sample);
  SetDlgItemTextA(window_, IDC_NAMING_SAMPLE, sample);
}

// Typing does not change the sample at once. Gaining the focus clears prefixCommitted_, so updates
// are passed over until the focus leaves; after that, a change made without the focus is taken
// directly.
void CFileNamingDlg::OnPrefixEdit(WORD code) {
  char text[260] = {};
  switch (code) {
    case EN_SETFOCUS:
      prefixCommitted_ = 0;
      break;
    case EN_UPDATE:
    case EN_KILLFOCUS:
      GetDlgItemTextA(window_, IDC_NAMING_PREFIX, text, kPrefixLimit + 1);
      text[DbcsPrefixLength(text, kPrefixLimit)] = 0;
      if ((code == EN_KILLFOCUS || prefixCommitted_ == 1) &&
          std::strcmp(text, FieldText(naming_.prefix).data()) != 0) {
        CopyBounded(naming_.prefix, text);
        ShowSample();
      }
      if (code == EN_KILLFOCUS) prefixCommitted_ = 1;
      break;
  }
}

void CFileNamingDlg::OnDateClicked() {
  naming_.useDate = IsDlgButtonChecked(window_, IDC_NAMING_DATE) == BST_CHECKED;
  if (!naming_.useDate) {
    naming_.useTime = 0;
    CheckDlgButton(window_, IDC_NAMING_TIME, BST_UNCHECKED);
  }
  EnableWindow(GetDlgItem(window_, IDC_NAMING_TIME), naming_.useDate != 0);
  ShowSample();
}

void CFileNamingDlg::OnTimeClicked() {
  naming_.useTime = IsDlgButtonChecked(window_, IDC_NAMING_TIME) == BST_CHECKED;
  ShowSample();
}

void CFileNamingDlg::OnCounterClicked() {
  naming_.useCounter = IsDlgButtonChecked(window_, IDC_NAMING_COUNTER) == BST_CHECKED;
  if (!naming_.useCounter) {
    naming_.counterDigits = 4;
    naming_.startNumber = 1;
    naming_.startFix = 0;
    SetDlgItemInt(window_, IDC_NAMING_DIGITS, 4, FALSE);
    SetDlgItemInt(window_, IDC_NAMING_START, 1, FALSE);
    CheckDlgButton(window_, IDC_NAMING_START_FIX, BST_UNCHECKED);
  }
  EnableCounterControls(naming_.useCounter != 0);
  ShowSample();
}

// While the user types, only the visible text is corrected, and an empty field is allowed. The
// value reaches naming_ when the focus leaves, where an empty field reads as 0 and so becomes 4.
void CFileNamingDlg::OnDigitsEdit(WORD code) {
  // A pasted text gets past the edit's digits-only style: put back the last whole number.
  FilterIntegerEdit(window_, IDC_NAMING_DIGITS, code);
  bool present = false;
  int value = ReadNumber(window_, IDC_NAMING_DIGITS, &present);
  if (code == EN_UPDATE) {
    if (present && (value < 2 || value > 6)) {
      SetDlgItemInt(window_, IDC_NAMING_DIGITS, 4, FALSE);
      SendDlgItemMessageA(window_, IDC_NAMING_DIGITS, EM_SETSEL, 1, 1);
    }
    return;
  }
  if (code != EN_KILLFOCUS) return;
  if (value < 2 || value > 6) {
    value = 4;
    SetDlgItemInt(window_, IDC_NAMING_DIGITS, 4, FALSE);
  }
  if (value == naming_.counterDigits) return;
  naming_.counterDigits = static_cast<int16_t>(value);
  // Fewer digits can leave the start number out of range: going from 4 to 2 digits with start 150
  // meets the limit of 100, so the start returns to 1.
  if (naming_.startNumber >= PowerOfTen(value)) {
    naming_.startNumber = 1;
    SetDlgItemInt(window_, IDC_NAMING_START, 1, FALSE);
  }
  SendDlgItemMessageA(window_, IDC_NAMING_START, EM_LIMITTEXT, value, 0);
  ShowSample();
}

// Unlike ValidStartNumber, a number that is too large moves to the highest one that fits. With 2
// digits 150 becomes 99, and 0 or an empty field becomes 1.
void CFileNamingDlg::OnStartEdit(WORD code) {
  FilterIntegerEdit(window_, IDC_NAMING_START, code);
  if (code != EN_KILLFOCUS) return;
  long long value = ReadNumber(window_, IDC_NAMING_START, nullptr);
  long long limit = PowerOfTen(naming_.counterDigits);
  if (value >= limit) value = limit - 1;
  if (value < 1) value = 1;
  // Written back even when the value is unchanged, so that a typed 007 is shown as 7.
  SetDlgItemInt(window_, IDC_NAMING_START, static_cast<UINT>(value), FALSE);
  if (static_cast<uint32_t>(value) != naming_.startNumber) {
    naming_.startNumber = static_cast<uint32_t>(value);
    ShowSample();
  }
}

// Pressing Enter leaves the focus in the field, so all three fields are read again here. The
// digits go before the start number, whose limit depends on them. A refused prefix stays in
// naming_, but the caller's record is untouched until the dialog ends with 1.
bool CFileNamingDlg::OnOK() {
  char text[260] = {};
  GetDlgItemTextA(window_, IDC_NAMING_PREFIX, text, kPrefixLimit + 1);
  text[DbcsPrefixLength(text, kPrefixLimit)] = 0;
  if (std::strcmp(text, FieldText(naming_.prefix).data()) != 0) {
    CopyBounded(naming_.prefix, text);
    ShowSample();
  }
  // A field still holding the focus has not reported its last value yet.
  OnDigitsEdit(EN_KILLFOCUS);
  OnStartEdit(EN_KILLFOCUS);
  int32_t error = CheckNamePrefix(naming_.prefix);
  if (error != 0) {
    g_OutputHost->ShowError(window_, error);
    SetFocus(GetDlgItem(window_, IDC_NAMING_PREFIX));
    return false;
  }
  StorePosition();
  return true;
}

void CFileNamingDlg::StorePosition() {
  if (window_) g_OutputHost->SetWindowPosition(kPositionNaming, window_);
}
