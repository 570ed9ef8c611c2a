// Tooltips, combo boxes, numeric edits and their trackbars.
#include "dialogs/base_dlg.h"

#include <commctrl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bounded_text.h"
#include "util/globals.h"
#include "util/text.h"

namespace {
// The text an edit had when it got the focus or last passed its filter, one per kind of edit.
char lastDecimalText[64];
// One text serves every integer edit, so the focus notification has to come before an edit's first
// update; otherwise a refused key could bring back the text of another edit.
char lastIntegerText[64];

// The tool record as the common controls of every version accept it.
const UINT kToolInfoSize = TTTOOLINFOA_V2_SIZE;

// The buffer has one character more than limit for the terminating zero, and the result is cut to
// the count the call reports. An empty edit and a missing control both give an empty text; a
// longer text is cut to limit.
std::string ItemText(HWND dialog, int id, int limit) {
  std::string text(static_cast<size_t>(limit) + 1, '\0');
  int length = GetDlgItemTextA(dialog, id, text.data(), limit + 1);
  text.resize(static_cast<size_t>(length > 0 ? length : 0));
  return text;
}

// The leading whole number of a text, kept in 64 bits so that a long number clamps instead of
// wrapping around.
long long LeadingNumber(const char* text) { return std::strtoll(text, nullptr, 10); }

// The maximum comes before the minimum in the argument list. With 100 and 0, a value of 250 gives
// 100 and sets changed, which tells the caller that the edit no longer shows the value in use.
int Clamp(long long value, int maximum, int minimum, bool* changed) {
  *changed = false;
  if (value > maximum) {
    *changed = true;
    return maximum;
  }
  if (value < minimum) {
    *changed = true;
    return minimum;
  }
  return static_cast<int>(value);
}

// Judges a text that is still being typed: the empty text and a lone "-" pass, while "1-2" fails
// because the sign may only stand first.
bool IsIntegerText(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isdigit(c)) continue;
    if (i == 0 && c == '-') continue;
    return false;
  }
  return true;
}

// Edits and combo boxes use different codes for the same event, and none of the four codes has two
// meanings here, so the filters need not know which kind of control reported.
bool IsFocusNotification(int code) { return code == EN_SETFOCUS || code == CBN_SETFOCUS; }
bool IsUpdateNotification(int code) { return code == EN_UPDATE || code == CBN_EDITUPDATE; }

// The comparison ignores case, as window class names do. A null control leaves the name empty and
// is treated as an edit.
bool IsComboBox(HWND control) {
  char name[16] = {};
  GetClassNameA(control, name, sizeof name);
  return lstrcmpiA(name, WC_COMBOBOXA) == 0;
}

// Gives the start of the selection, which is the caret when nothing is selected. It stays 0 when
// the control does not answer.
size_t CaretOf(HWND control) {
  DWORD start = 0;
  SendMessageA(control, IsComboBox(control) ? CB_GETEDITSEL : EM_GETSEL,
               reinterpret_cast<WPARAM>(&start), 0);
  return start;
}

// Setting a text moves the caret to the start, where the next key would land in front of what
// was typed: it goes back to where the user was typing, less what the filter took out.
void ReplaceFilteredText(HWND dialog, int id, const char* text, size_t caret) {
  HWND control = GetDlgItem(dialog, id);
  size_t length = std::strlen(text);
  if (caret > length) caret = length;
  SetDlgItemTextA(dialog, id, text);
  if (IsComboBox(control)) {
    // A combo box takes start and end packed as two words in lParam, an edit takes them as two
    // separate parameters.
    auto at = static_cast<WORD>(caret);
    SendMessageA(control, CB_SETEDITSEL, 0, MAKELPARAM(at, at));
  } else {
    SendMessageA(control, EM_SETSEL, caret, static_cast<LPARAM>(caret));
  }
}

// Puts the last good text back over a refused one; the caret stays where the refused characters
// were typed.
void PutBackLastGood(HWND dialog, int id, const std::string& refused, const char* lastGood) {
  // The caret has to be read before the text is replaced. If "123" became "12a3", the caret is at
  // 3 and one character is too many, so it returns to 2.
  size_t caret = CaretOf(GetDlgItem(dialog, id));
  size_t good = std::strlen(lastGood);
  // When the refused text is no longer than the good one, for example after typing over a
  // selection, nothing is subtracted and the caret keeps its position.
  size_t typed = refused.size() > good ? refused.size() - good : 0;
  ReplaceFilteredText(dialog, id, lastGood, caret > typed ? caret - typed : 0);
}
}  // namespace

// Needs window_ to be set, because that window owns the tooltip and takes it along when it is
// destroyed. AddToolTip and AddToolTipFrom do nothing until this has succeeded.
bool CBaseDlg::CreateToolTip() {
  toolTip_ =
      CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, g_ResInstance, nullptr);
  return toolTip_ != nullptr;
}

// The result is 1 in every case, also without a tooltip window, so it tells nothing about success.
int CBaseDlg::AddToolTip(int controlId, uint32_t stringId) {
  if (!toolTip_) return 1;
  TOOLINFOA tool{};
  tool.cbSize = kToolInfoSize;
  // The tool is named by its window handle, and the tooltip subclasses that control to see the
  // mouse itself; the dialog need not relay mouse messages.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(window_, controlId));
  tool.hinst = g_ResInstance;
  // The string's number travels in place of a pointer, and the tooltip loads the text from hinst,
  // so both fields have to belong together.
  tool.lpszText = MAKEINTRESOURCEA(stringId);
  SendMessageA(toolTip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  return 1;
}

// Differs from AddToolTip in loading the text here, from any module, cut to 255 characters.
// lpszText then points at real text, so hinst stays null.
int CBaseDlg::AddToolTipFrom(int controlId, uint32_t stringId, HINSTANCE module) {
  if (!toolTip_) return 1;
  char text[256] = {};
  LoadStringA(module, stringId, text, sizeof text);
  TOOLINFOA tool{};
  tool.cbSize = kToolInfoSize;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(window_, controlId));
  tool.lpszText = text;
  SendMessageA(toolTip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  return 1;
}

// The selection is a position in the list and matches the index in items only while the combo box
// does not sort its entries. A null items gives an empty list, and a selection of -1 selects
// nothing.
void CBaseDlg::FillComboBox(HWND dialog, int id, int count, const OptionItem* items,
                            int selection) {
  SendDlgItemMessageA(dialog, id, CB_RESETCONTENT, 0, 0);
  for (int i = 0; items && i < count; ++i) {
    std::string name(FieldText(items[i].name));
    SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

// Compares whole entries with regard to case, which CB_FINDSTRINGEXACT would not do. The search
// does not wrap: with start 3 the entries 0 to 2 are not looked at. A negative start means 0.
int CBaseDlg::FindComboString(HWND dialog, int id, int start, const char* text) {
  if (!text) return -1;
  int count = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = start < 0 ? 0 : start; i < count; ++i) {
    auto length = SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) continue;
    // CB_GETLBTEXT also writes a terminating zero. Its place is removed again before the
    // comparison, since the string would otherwise be one character too long to equal text.
    std::string entry(static_cast<size_t>(length) + 1, '\0');
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(static_cast<size_t>(length));
    if (entry == text) return i;
  }
  return -1;
}

// Without a match the old selection stays. CB_SETCURSEL sends no CBN_SELCHANGE, so a caller that
// depends on the new choice has to act on the returned index itself.
int CBaseDlg::SelectComboString(HWND dialog, int id, int start, const char* text) {
  int index = FindComboString(dialog, id, start, text);
  if (index >= 0) SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  return index;
}

bool CBaseDlg::IsComboListOpen(HWND dialog, int id) {
  return SendDlgItemMessageA(dialog, id, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// One choice can raise several of these codes, and CBN_CLOSEUP also comes when the list closes
// without a choice, so the caller's reaction must bear being repeated.
bool CBaseDlg::IsComboSelectNotify(WPARAM wParam) {
  WORD code = HIWORD(wParam);
  return code == CBN_SELCHANGE || code == CBN_SELENDOK || code == CBN_CLOSEUP;
}

// An empty edit yields the default but leaves both the edit and the trackbar as they are. With a
// range of 0 to 100, "150" becomes 100 in the edit, on the trackbar and in the result.
int CBaseDlg::EditToSlider(HWND dialog, int editId, int trackbarId, int maximum, int minimum,
                           int defaultValue) {
  std::string text = ItemText(dialog, editId, 15);
  if (text.empty()) return defaultValue;
  bool changed = false;
  int value = Clamp(LeadingNumber(text.c_str()), maximum, minimum, &changed);
  // The text is rewritten only when it was out of range, because writing it moves the caret to the
  // start.
  if (changed) SetDlgItemInt(dialog, editId, static_cast<UINT>(value), TRUE);
  SendDlgItemMessageA(dialog, trackbarId, TBM_SETPOS, TRUE, value);
  return value;
}

// The limits here may be narrower than the trackbar's own range; the edit and the result are then
// clamped while the thumb stays where it is.
int CBaseDlg::SliderToEdit(HWND dialog, int trackbarId, int editId, int maximum, int minimum) {
  int value = static_cast<int>(SendDlgItemMessageA(dialog, trackbarId, TBM_GETPOS, 0, 0));
  if (value > maximum) value = maximum;
  if (value < minimum) value = minimum;
  SetDlgItemInt(dialog, editId, static_cast<UINT>(value), TRUE);
  return value;
}

// Further decimals are cut, not rounded: "1.57" gives 15, "-0.5" gives -5 and ".5" gives 5. Null
// and a text without digits give 0.
int CBaseDlg::ParseTenths(const char* text) {
  if (!text) return 0;
  const char* p = text;
  bool negative = *p == '-';
  if (negative) ++p;
  long long whole = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    if (whole < 100000000) whole = whole * 10 + (*p - '0');
  }
  int tenth = 0;
  if (*p == '.' && std::isdigit(static_cast<unsigned char>(p[1]))) tenth = p[1] - '0';
  long long value = whole * 10 + tenth;
  return static_cast<int>(negative ? -value : value);
}

// The buffer must hold 16 characters. For -15 the quotient is -1 and the remainder 5, giving
// "-1.5".
void CBaseDlg::FormatTenths(int tenths, char* buffer) {
  if (!buffer) return;
  int q = tenths / 10;
  int r = std::abs(tenths - q * 10);
  // A quotient of 0 carries no sign, so -5 would read "0.5" if the minus were not written
  // separately.
  if (tenths < 0 && q == 0) {
    std::snprintf(buffer, 16, "-%d.%d", q, r);
  } else {
    std::snprintf(buffer, 16, "%d.%d", q, r);
  }
}

// The limits, the default and the trackbar position are all in tenths. Unlike EditToSlider, an
// empty edit is filled with the default, though the trackbar is not moved.
int CBaseDlg::EditTenthsToSlider(HWND dialog, int editId, int trackbarId, int maximum, int minimum,
                                 int defaultValue) {
  std::string text = ItemText(dialog, editId, 11);
  char formatted[16] = {};
  if (text.empty()) {
    FormatTenths(defaultValue, formatted);
    SetDlgItemTextA(dialog, editId, formatted);
    return defaultValue;
  }
  // A lone minus is the beginning of a number: the text stays and the focus returns to the edit so
  // that typing can go on.
  if (text == "-") {
    SetFocus(GetDlgItem(dialog, editId));
    return defaultValue;
  }
  bool changed = false;
  int value = Clamp(ParseTenths(text.c_str()), maximum, minimum, &changed);
  // With a maximum of 200, "25.0" is read as 250, clamped to 200 and shown as "20.0".
  if (changed) {
    FormatTenths(value, formatted);
    SetDlgItemTextA(dialog, editId, formatted);
  }
  SendDlgItemMessageA(dialog, trackbarId, TBM_SETPOS, TRUE, value);
  return value;
}

int CBaseDlg::SliderToEditTenths(HWND dialog, int trackbarId, int editId, int maximum,
                                 int minimum) {
  int value = static_cast<int>(SendDlgItemMessageA(dialog, trackbarId, TBM_GETPOS, 0, 0));
  if (value > maximum) value = maximum;
  if (value < minimum) value = minimum;
  char formatted[16] = {};
  FormatTenths(value, formatted);
  SetDlgItemTextA(dialog, editId, formatted);
  return value;
}

// Accepts unfinished input such as the empty text, "-" or "1.", so passing does not mean there is
// a number. "1.25" passes; "1.255" and "1.2.3" do not.
bool CBaseDlg::IsDecimalText(const char* text) {
  if (!text) return true;
  int points = 0;
  int decimals = 0;
  for (size_t i = 0; text[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '.') {
      if (++points > 1) return false;
      continue;
    }
    if (std::isdigit(c)) {
      if (points == 1 && ++decimals > 2) return false;
      continue;
    }
    if (i == 0 && c == '-') continue;
    return false;
  }
  return true;
}

// A false result is also given for notifications that are neither focus nor update, so it does not
// by itself mean that a text was refused.
bool CBaseDlg::FilterDecimalEdit(HWND dialog, int id, int notification) {
  if (IsFocusNotification(notification)) {
    GetDlgItemTextA(dialog, id, lastDecimalText, sizeof lastDecimalText);
    return true;
  }
  if (!IsUpdateNotification(notification)) return false;
  std::string text = ItemText(dialog, id, 11);
  if (IsDecimalText(text.c_str())) {
    CopyBounded(lastDecimalText, text);
    return true;
  }
  PutBackLastGood(dialog, id, text, lastDecimalText);
  return false;
}

// Commas are removed before the check, so a pasted "1,234" is accepted and becomes "1234" in the
// edit.
bool CBaseDlg::FilterIntegerEdit(HWND dialog, int id, int notification) {
  if (IsFocusNotification(notification)) {
    GetDlgItemTextA(dialog, id, lastIntegerText, sizeof lastIntegerText);
    return true;
  }
  if (!IsUpdateNotification(notification)) return false;
  std::string text = ItemText(dialog, id, 11);
  std::string cleaned;
  for (char c : text)
    if (c != ',') cleaned += c;
  if (!IsIntegerText(cleaned)) {
    PutBackLastGood(dialog, id, text, lastIntegerText);
    return false;
  }
  if (cleaned.size() != text.size()) {
    size_t caret = CaretOf(GetDlgItem(dialog, id));
    size_t commas = 0;
    // Only commas left of the caret shift it: in "1,234" with the caret at 5, one is counted and
    // the caret goes to 4.
    for (size_t i = 0; i < caret && i < text.size(); ++i) commas += text[i] == ',';
    ReplaceFilteredText(dialog, id, cleaned.c_str(), caret - commas);
  }
  CopyBounded(lastIntegerText, cleaned);
  return true;
}

// Reads the number unsigned, so an empty, negative or unreadable text counts as 0 and is replaced
// only when the minimum is above 0.
void CBaseDlg::ClampDlgItemInt(HWND dialog, int id, int maximum, int minimum) {
  BOOL translated = FALSE;
  long long value = GetDlgItemInt(dialog, id, &translated, FALSE);
  if (value > maximum) {
    SetDlgItemInt(dialog, id, static_cast<UINT>(maximum), TRUE);
  } else if (value < minimum) {
    SetDlgItemInt(dialog, id, static_cast<UINT>(minimum), TRUE);
  }
}

// Unlike ClampDlgItemInt this understands negative numbers. The default is written unclamped, so
// it must lie within the limits.
void CBaseDlg::ClampEditInt(HWND dialog, int id, int maximum, int minimum, int defaultValue) {
  std::string text = ItemText(dialog, id, 15);
  if (text.empty()) {
    SetDlgItemInt(dialog, id, static_cast<UINT>(defaultValue), TRUE);
    return;
  }
  bool changed = false;
  int value = Clamp(LeadingNumber(text.c_str()), maximum, minimum, &changed);
  if (changed) SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
}

// A box in the indeterminate state becomes checked. CheckDlgButton raises no BN_CLICKED, so the
// caller has to carry out what follows from the change.
void CBaseDlg::ToggleCheck(int id) {
  UINT state = IsDlgButtonChecked(window_, id);
  CheckDlgButton(window_, id, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}
