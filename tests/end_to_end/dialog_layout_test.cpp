// Every dialog template of the shipped VkRes.dll, opened as it stands: each visible control lies
// inside its dialog, no two visible controls cover each other, each text fits its control in the
// dialog's own font, and a keyboard alone reaches and works every control. A screenshot of each
// template is kept for a look by eye.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "end_to_end/dist.h"
#include "platform/handles.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "vkres/office_main_ids.h"

namespace {

INT_PTR CALLBACK OpenAsItStands(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

BOOL CALLBACK TakeName(HMODULE, LPCSTR, LPSTR name, LONG_PTR list) {
  auto* names = reinterpret_cast<std::vector<std::string>*>(list);
  if (IS_INTRESOURCE(name))
    names->push_back("#" + std::to_string(reinterpret_cast<uintptr_t>(name)));
  else
    names->push_back(name);
  return TRUE;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

struct Control {
  HWND window;
  int id;
  std::string kind;
  LONG style;
  RECT box;  // in the dialog's client co-ordinates
  std::string text;
};

std::string Describe(const Control& c) {
  std::string text = c.text.substr(0, 40);
  return c.kind + " " + std::to_string(c.id) + " \"" + text + "\"";
}

bool IsGroupBox(const Control& c) {
  return c.kind == "Button" && (c.style & BS_TYPEMASK) == BS_GROUPBOX;
}

/// Statics that draw a frame, a rectangle, a picture or nothing are backgrounds, not texts.
bool IsTextStatic(const Control& c) {
  if (c.kind != "Static") return false;
  const LONG type = c.style & SS_TYPEMASK;
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP ||
         type == SS_SIMPLE;
}

bool IsBackground(const Control& c) {
  if (IsGroupBox(c)) return true;
  // A disabled owner-drawn button is a painted band behind the controls, as the mode headers are.
  if (c.kind == "Button" && (c.style & BS_TYPEMASK) == BS_OWNERDRAW && (c.style & WS_DISABLED))
    return true;
  if (c.kind == "SysTabControl32") return true;
  return c.kind == "Static" && !IsTextStatic(c);
}

/// Every child of the dialog in tab order, shown or not: a hidden control may be shown later and
/// must then be reachable too.
std::vector<Control> AllControls(HWND dialog) {
  std::vector<Control> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    Control c{child,
              GetDlgCtrlID(child),
              ClassOf(child),
              static_cast<LONG>(GetWindowLongPtrA(child, GWL_STYLE)),
              {},
              WindowText(child)};
    GetWindowRect(child, &c.box);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&c.box), 2);
    controls.push_back(c);
  }
  return controls;
}

/// The controls that the template shows, with their places and texts.
std::vector<Control> VisibleControls(HWND dialog) {
  std::vector<Control> controls;
  for (const Control& c : AllControls(dialog)) {
    if (!IsWindowVisible(c.window)) continue;
    if (c.box.right <= c.box.left || c.box.bottom <= c.box.top) continue;
    controls.push_back(c);
  }
  return controls;
}

/// Where the text of a check box, radio button or text static does not fit its control: the
/// height the text needs at the control's width, against the height it has.
std::string TextMisfit(HWND dialog, const Control& c) {
  const LONG type = c.style & BS_TYPEMASK;
  const bool check = c.kind == "Button" &&
                     (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                      type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE);
  const bool push = c.kind == "Button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) &&
                    !(c.style & (BS_BITMAP | BS_ICON)) && !(c.style & BS_OWNERDRAW);
  if (!check && !push && !IsTextStatic(c)) return {};
  const std::string text = c.text;
  if (text.empty()) return {};
  HDC dc = GetDC(dialog);
  auto font = reinterpret_cast<HFONT>(SendMessageA(c.window, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  int width = c.box.right - c.box.left;
  if (check) width -= GetSystemMetrics(SM_CXMENUCHECK) + metrics.tmAveCharWidth / 2 + 1;
  if (push) width -= 4;
  RECT need{0, 0, std::max(width, 1), 0};
  UINT flags = DT_CALCRECT;
  const bool wraps = IsTextStatic(c) ? (c.style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP &&
                                           (c.style & SS_TYPEMASK) != SS_SIMPLE
                                     : (c.style & BS_MULTILINE) != 0;
  if (wraps) flags |= DT_WORDBREAK;
  if (IsTextStatic(c) && (c.style & SS_NOPREFIX)) flags |= DT_NOPREFIX;
  DrawTextA(dc, text.c_str(), -1, &need, flags);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  const int height = c.box.bottom - c.box.top;
  if (need.right > width + 1)
    return Describe(c) + " needs " + std::to_string(need.right) + " pixels, has " +
           std::to_string(width);
  if (need.bottom > height + 1)
    return Describe(c) + " needs " + std::to_string(need.bottom) + " pixels high, has " +
           std::to_string(height);
  return {};
}

struct Findings {
  std::vector<std::string> outside, overlapping, misfit;
};

/// Controls that a template places over others because the dialog shows one or the other.
struct Alternate {
  const char* dialog;
  int id;
};
constexpr Alternate kAlternates[] = {
    {"UI_DOCUMENT_MAIN", IDC_OFFICE_PDF_NOTE},  // shown instead of the mode list
};

bool IsAlternate(const std::string& dialog, const Control& c) {
  for (const Alternate& a : kAlternates)
    if (dialog == a.dialog && c.id == a.id) return true;
  return false;
}

Findings Inspect(const std::string& name, HWND dialog) {
  Findings found;
  RECT client{};
  GetClientRect(dialog, &client);
  const std::vector<Control> controls = VisibleControls(dialog);
  for (const Control& c : controls) {
    if (c.box.left < 0 || c.box.top < 0 || c.box.right > client.right ||
        c.box.bottom > client.bottom)
      found.outside.push_back(Describe(c));
    std::string misfit = TextMisfit(dialog, c);
    if (!misfit.empty()) found.misfit.push_back(misfit);
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Control& a = controls[i];
      const Control& b = controls[j];
      if (IsBackground(a) || IsBackground(b)) continue;
      if (IsAlternate(name, a) || IsAlternate(name, b)) continue;
      // Two controls in one place are alternatives that the dialog shows one at a time.
      if (EqualRect(&a.box, &b.box)) continue;
      // An up-down control sits on its buddy by design.
      if (a.kind == "msctls_updown32" || b.kind == "msctls_updown32") continue;
      RECT both{};
      if (!IntersectRect(&both, &a.box, &b.box)) continue;
      // A pixel's touch is the spacing of a tight row, not a cover.
      if (both.right - both.left <= 1 || both.bottom - both.top <= 1) continue;
      found.overlapping.push_back(Describe(a) + " and " + Describe(b));
    }
  }
  return found;
}

bool IsButtonLike(const Control& c) { return c.kind == "Button" && !IsGroupBox(c); }

/// Lists, boxes, sliders and tabs: controls that take input and show no label of their own.
bool IsFieldLike(const Control& c) {
  static const char* const kFields[] = {"Edit",
                                        "ComboBox",
                                        "ListBox",
                                        "SysListView32",
                                        "SysTreeView32",
                                        "msctls_trackbar32",
                                        "msctls_hotkey32",
                                        "SysTabControl32",
                                        "SysDateTimePick32"};
  for (const char* kind : kFields)
    if (c.kind == kind) return true;
  return false;
}

/// Texts whose access key the dialog manager honours: buttons, group boxes and text statics.
char AccessKeyOf(const Control& c) {
  if (IsTextStatic(c) && (c.style & SS_NOPREFIX)) return 0;
  if (c.kind != "Button" && !IsTextStatic(c)) return 0;
  return AccessKey(c.text);
}

/// What a keyboard user cannot reach or use in a template as it stands: an enabled control that
/// takes input but is neither a tab stop nor reached by arrows from a button of its group; a field
/// whose label has no access key, or whose label is disabled so that the key does nothing; two
/// visible controls with the same access key; a dialog with OK but no default button.
std::vector<std::string> KeyboardFaults(const std::string& name, HWND dialog, bool child) {
  std::vector<std::string> faults;
  const std::vector<Control> controls = AllControls(dialog);
  // The first control of each group, for every control.
  std::vector<size_t> groupOf(controls.size());
  for (size_t i = 0; i < controls.size(); ++i)
    groupOf[i] = i == 0 || (controls[i].style & WS_GROUP) ? i : groupOf[i - 1];
  auto arrowsReach = [&](size_t i) {
    for (size_t j = 0; j < controls.size(); ++j) {
      if (j == i || groupOf[j] != groupOf[i]) continue;
      const Control& other = controls[j];
      if (IsButtonLike(other) && (other.style & WS_TABSTOP) && !(other.style & WS_DISABLED))
        return true;
    }
    return false;
  };
  for (size_t i = 0; i < controls.size(); ++i) {
    const Control& c = controls[i];
    if (c.style & WS_DISABLED) continue;
    if (!IsButtonLike(c) && !IsFieldLike(c)) continue;
    if (c.style & WS_TABSTOP) continue;
    if (IsButtonLike(c) && arrowsReach(i)) continue;
    faults.push_back(Describe(c) + " is no tab stop and no arrow reaches it");
  }
  for (size_t i = 1; i < controls.size(); ++i) {
    const Control& field = controls[i];
    const Control& label = controls[i - 1];
    if (!IsFieldLike(field) || (field.style & WS_DISABLED) || !IsTextStatic(label)) continue;
    if (label.text.empty()) continue;
    if (AccessKeyOf(label) == 0)
      faults.push_back("label " + Describe(label) + " of " + Describe(field) +
                       " has no access key");
    else if (label.style & WS_DISABLED)
      faults.push_back("label " + Describe(label) + " is disabled, so its access key does nothing");
  }
  const std::vector<Control> visible = VisibleControls(dialog);
  for (size_t i = 0; i < visible.size(); ++i) {
    const char key = AccessKeyOf(visible[i]);
    if (key == 0) continue;
    for (size_t j = i + 1; j < visible.size(); ++j) {
      if (AccessKeyOf(visible[j]) != key) continue;
      // Controls in one place, or named as alternates, are never shown together.
      if (EqualRect(&visible[i].box, &visible[j].box)) continue;
      if (IsAlternate(name, visible[i]) || IsAlternate(name, visible[j])) continue;
      // Labels of one text, as the level rows under their check boxes, share their key: it only
      // moves the focus, and each press steps on to the next of them.
      if (IsTextStatic(visible[i]) && IsTextStatic(visible[j]) &&
          visible[i].text == visible[j].text)
        continue;
      faults.push_back(std::string("access key ") + key + " on " + Describe(visible[i]) + " and " +
                       Describe(visible[j]));
    }
  }
  if (!child) {
    bool ok = false;
    bool defaultButton = false;
    for (const Control& c : visible) {
      if (c.kind != "Button") continue;
      if (c.id == IDOK) ok = true;
      if ((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) defaultButton = true;
    }
    if (ok && !defaultButton) faults.push_back("OK but no default button");
  }
  return faults;
}

class DialogTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    resources_.Reset(
        LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(resources_) << "cannot load VkRes.dll, error " << GetLastError();
    EnumResourceNamesA(resources_.Get(), RT_DIALOG, TakeName, reinterpret_cast<LONG_PTR>(&names_));
    std::sort(names_.begin(), names_.end());
    // Pages and panes are child templates: they open inside a plain window of their own.
    WNDCLASSA host{};
    host.lpfnWndProc = DefWindowProcA;
    host.hInstance = GetModuleHandleA(nullptr);
    host.lpszClassName = "VkTemplateHost";
    host.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassA(&host);
    host_ = CreateWindowExA(0, "VkTemplateHost", "Template", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 900,
                            nullptr, nullptr, host.hInstance, nullptr);
  }
  void TearDown() override {
    if (host_) DestroyWindow(host_);
  }

  UniqueModule resources_;
  std::vector<std::string> names_;
  HWND host_ = nullptr;
};

TEST_F(DialogTemplates, EveryTemplateKeepsItsControlsInsideApartReadableAndReachable) {
  ASSERT_GE(names_.size(), 51u);
  std::vector<std::string> failures;
  for (const std::string& name : names_) {
    LPCSTR id = name[0] == '#' ? MAKEINTRESOURCEA(std::stoi(name.substr(1))) : name.c_str();
    HRSRC resource = FindResourceA(resources_.Get(), id, RT_DIALOG);
    ASSERT_TRUE(resource) << name;
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(resources_.Get(), resource)));
    DWORD style = 0;
    // An extended template starts with version 1 and signature 0xFFFF; its style is at byte 12.
    if (bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF)
      std::memcpy(&style, bytes + 12, sizeof style);
    else
      std::memcpy(&style, bytes, sizeof style);
    const bool child = (style & WS_CHILD) != 0;
    if (child) ShowWindow(host_, SW_SHOWNOACTIVATE);
    HWND dialog = CreateDialogParamA(resources_.Get(), id, host_, OpenAsItStands, 0);
    if (!dialog) {
      failures.push_back(name + ": does not open, error " + std::to_string(GetLastError()));
      continue;
    }
    if (child) {
      RECT box{};
      GetWindowRect(dialog, &box);
      RECT frame{0, 0, box.right - box.left, box.bottom - box.top};
      AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
      SetWindowPos(host_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    PumpMessages(60ms);
    SaveScreenshot(dialog, "template-" + name);
    const Findings found = Inspect(name, dialog);
    for (const std::string& what : found.outside) failures.push_back(name + ": outside: " + what);
    for (const std::string& what : found.overlapping)
      failures.push_back(name + ": overlapping: " + what);
    for (const std::string& what : found.misfit) failures.push_back(name + ": text: " + what);
    for (const std::string& what : KeyboardFaults(name, dialog, child))
      failures.push_back(name + ": keyboard: " + what);
    DestroyWindow(dialog);
    if (child) ShowWindow(host_, SW_HIDE);
  }
  std::string report;
  for (const std::string& line : failures) report += line + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " layout faults:\n" << report;
}

}  // namespace
