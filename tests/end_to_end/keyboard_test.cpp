// The access keys of the running program's windows. A mode window shows its main template, its
// panes, sections and steps at once, and Alt with a letter reaches only one control of them all:
// no two shown, enabled controls of one window may share a key. Professional mode has more keyed
// controls than there are letters; there each section of the scrolling pane is held against the
// controls that are always shown (the window's own and the named settings above the pane).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "end_to_end/dist.h"
#include "records/codes.h"
#include "scan_drive.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "vkres/advance_adjust_ids.h"
#include "vkres/office_main_ids.h"
#include "vkres/office_pages_ids.h"
#include "vkres/professional_ids.h"

namespace {

constexpr int kPreview = 1025;
constexpr int kScan = 1031;
constexpr int kClose = 1004;
constexpr int kMessageText = 0xFFFF;

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

bool IsDialog(HWND window) { return ClassOf(window) == "#32770"; }

/// Buttons (group boxes too) and text statics: the controls whose key the dialog manager honours.
char AccessKeyOf(HWND control) {
  const std::string kind = ClassOf(control);
  const auto style = static_cast<LONG>(GetWindowLongPtrA(control, GWL_STYLE));
  if (kind == "Static") {
    const LONG type = style & SS_TYPEMASK;
    if (style & SS_NOPREFIX) return 0;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP &&
        type != SS_SIMPLE)
      return 0;
  } else if (kind != "Button") {
    return 0;
  }
  return AccessKey(WindowText(control));
}

struct Keyed {
  char key;
  std::string text;
  int id;
  int scope;     // 0: always shown; else the section of professional mode's pane
  bool visible;  // shown now, all the way up to the window
  bool enabled;  // and enabled
};

/// Whether the control and every window between it and the top pass the test.
template <typename Test>
bool AllTheWayUp(HWND control, HWND top, Test test) {
  for (HWND w = control; w && w != top; w = GetParent(w))
    if (!test(w)) return false;
  return true;
}

void Collect(HWND window, HWND top, int scope, std::vector<Keyed>* keyed) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsDialog(child)) continue;
    const char key = AccessKeyOf(child);
    if (!key) continue;
    keyed->push_back({key, WindowText(child), GetDlgCtrlID(child), scope,
                      AllTheWayUp(child, top, [](HWND w) { return IsWindowVisible(w) != 0; }),
                      AllTheWayUp(child, top, [](HWND w) { return IsWindowEnabled(w) != 0; })});
  }
}

/// A dialog inside the scrolling pane starts a section when it opens with the section's title, a
/// static without an access key; the panes after it belong to that section.
bool StartsSection(HWND dialog) {
  HWND first = GetWindow(dialog, GW_CHILD);
  return first && ClassOf(first) == "Static" && AccessKey(WindowText(first)) == 0 &&
         !WindowText(first).empty();
}

/// The keyed controls of a top-level window, shown or not. With sections, each dialog of
/// professional mode's scrolling pane (the only child dialog that holds dialogs of its own)
/// belongs to a section; everything else is always shown.
std::vector<Keyed> KeyedControls(HWND top, bool sections) {
  std::vector<Keyed> keyed;
  Collect(top, top, 0, &keyed);
  int section = 0;
  for (HWND child = GetWindow(top, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsDialog(child)) continue;
    Collect(child, top, 0, &keyed);
    for (HWND inner = GetWindow(child, GW_CHILD); inner; inner = GetWindow(inner, GW_HWNDNEXT)) {
      if (!IsDialog(inner)) continue;
      if (StartsSection(inner) || section == 0) ++section;
      Collect(inner, top, sections ? section : 0, &keyed);
    }
  }
  return keyed;
}

/// Two controls that one key would reach at once. Within a scope both are shown; a disabled one
/// counts too, as a check box beside it enables it. A section's control clashes with a shown one
/// around the pane whether the section shows it now or not: a row that the section shows later
/// must not take a key of the controls that are always there.
bool Clash(const Keyed& a, const Keyed& b) {
  if (a.key != b.key) return false;
  // Labels of one text ("&Level:" under each check box) share their key by design: it only
  // moves the focus, and each press steps on to the next of them.
  if (a.text == b.text) return false;
  if (a.scope == b.scope) return a.visible && b.visible;
  if (a.scope == 0) return a.visible;
  if (b.scope == 0) return b.visible;
  return false;
}

/// Keys that professional mode's sections share with the controls around the pane because the
/// letters run out: the height labels have no other letter, and the adjustment section holds
/// more keyed controls than the letters left over, so its first check box shares the key of
/// Delete, which a stored setting enables only while it is chosen.
struct Shared {
  int sectionId;
  int alwaysId;
};
constexpr Shared kNoLetterFree[] = {
    {IDC_DEST_SOURCE_HEIGHT_LABEL, IDC_PRO_HELP},
    {IDC_DEST_HEIGHT_LABEL, IDC_PRO_HELP},
    {IDC_DESCREEN, IDC_SET_DELETE},
};

bool NoLetterFree(const Keyed& a, const Keyed& b) {
  for (const Shared& s : kNoLetterFree)
    if ((a.id == s.sectionId && b.id == s.alwaysId) || (b.id == s.sectionId && a.id == s.alwaysId))
      return true;
  return false;
}

std::vector<std::string> SharedKeys(const std::string& window, const std::vector<Keyed>& keyed) {
  std::vector<std::string> shared;
  for (size_t i = 0; i < keyed.size(); ++i) {
    for (size_t j = i + 1; j < keyed.size(); ++j) {
      const Keyed& a = keyed[i];
      const Keyed& b = keyed[j];
      if (!Clash(a, b) || NoLetterFree(a, b)) continue;
      shared.push_back(window + ": " + a.key + " on " + std::to_string(a.id) + " \"" + a.text +
                       "\" and " + std::to_string(b.id) + " \"" + b.text + "\"");
    }
  }
  return shared;
}

/// The text of a list's entry; the list is a window of another process, so the text comes back
/// marshalled as Unicode.
std::string ItemText(HWND list, int item) {
  wchar_t wide[128] = {};
  SendMessageW(list, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(wide));
  char text[128] = {};
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  return text;
}

/// Chooses an entry as a click in the open list does: the selection, then the list's notices.
void Choose(HWND list, int item) {
  SendMessageA(list, CB_SETCURSEL, item, 0);
  const int id = GetDlgCtrlID(list);
  for (WORD notice : {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE})
    PostMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(id, notice),
                 reinterpret_cast<LPARAM>(list));
  Sleep(700);
}

/// Answers the boxes and cancels the dialogs that a choice brought up.
void DismissOthers(const Program& program, const std::vector<HWND>& open) {
  for (bool dismissed = true; dismissed; Sleep(300)) {
    dismissed = false;
    for (HWND window : program.Windows()) {
      if (std::find(open.begin(), open.end(), window) != open.end()) continue;
      if (GetDlgItem(window, kMessageText))
        Program::Click(window, GetDlgItem(window, IDOK) ? IDOK : IDCANCEL);
      else if (GetDlgItem(window, IDCANCEL))
        Program::Click(window, IDCANCEL);
      else
        continue;
      dismissed = true;
    }
  }
}

struct Case {
  ModeCode mode;
  const char* model;
  uint16_t modelId;
};

std::string CaseName(const Case& c);

class KeyboardTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyboardTest, NoTwoShownControlsOfAWindowShareAnAccessKey) {
  const Case& c = GetParam();
  TempFolder temp;
  std::string output = temp / "out";
  TempFolder::MakeFolder(output);
  ClearProductKeys();
  PrepareDrivenRun(c.mode, c.modelId);
  struct Cleanup {
    ~Cleanup() { ClearProductKeys(); }
  } cleanup;
  Program program(DistFolder(), DistFolder() + "scanners\\" + c.model);
  ASSERT_TRUE(program.Start("-path \"" + output + "\" -F 1"));
  HWND mode = program.WaitForWindowWith(kClose, std::chrono::seconds(60));
  ASSERT_NE(mode, nullptr) << program.Describe();
  Sleep(1500);  // the notes of the start

  std::vector<std::string> shared;
  auto inspect = [&](const std::string& stage) {
    for (HWND window : program.Windows())
      for (const std::string& line : SharedKeys(stage + " \"" + WindowText(window) + "\"",
                                                KeyedControls(window, c.mode == kModeProfessional)))
        shared.push_back(line);
  };
  inspect("at the start");
  // A preview enables what needs a picture; the preview window is a window of its own.
  HWND preview = GetDlgItem(mode, kPreview);
  if (preview && IsWindowVisible(preview) && IsWindowEnabled(preview)) {
    Program::Click(mode, kPreview);
    bool done = false;
    for (DWORD start = GetTickCount(); !done && GetTickCount() - start < 120000; Sleep(300)) {
      for (HWND window : program.Windows())
        if (window != mode && GetDlgItem(window, kMessageText)) Program::Click(window, IDOK);
      done = IsWindowEnabled(mode) && IsWindowEnabled(GetDlgItem(mode, kScan));
    }
    EXPECT_TRUE(done) << "the preview did not end;" << program.Describe();
    Sleep(1000);
    inspect("after a preview");
    SaveScreenshot(mode, std::string("keys-") + CaseName(c) + "-previewed");
  }
  // Professional mode's tools are windows of their own beside it.
  if (c.mode == kModeProfessional) {
    size_t before = program.Windows().size();
    for (int id :
         {IDC_TOOL_LEVELS, IDC_TOOL_TONE_CURVE, IDC_TOOL_IMAGE_CONTROL, IDC_TOOL_PALETTE}) {
      HWND button = Program::ShownInside(mode, id);
      if (!button || !IsWindowEnabled(button)) continue;
      PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
      Sleep(800);
    }
    EXPECT_GT(program.Windows().size(), before) << "no tool window opened";
    inspect("with the tools open");
    SaveScreenshot(GetDesktopWindow(), std::string("keys-") + CaseName(c) + "-tools");
    // Each image type, target size and document type shows rows and panes of its own; the
    // output size's details show under their expand button.
    if (HWND expand = Program::ShownInside(mode, IDC_DEST_SIZE_GROUP)) {
      PostMessageA(GetParent(expand), WM_COMMAND, MAKEWPARAM(IDC_DEST_SIZE_GROUP, BN_CLICKED),
                   reinterpret_cast<LPARAM>(expand));
      Sleep(700);
    }
    const std::vector<HWND> open = program.Windows();
    std::set<int> shownAfterChoices;
    for (int id : {IDC_DEST_TYPE, IDC_DEST_TARGET, IDC_ORG_TYPE}) {
      HWND list = Program::ShownInside(mode, id);
      if (!list || !IsWindowEnabled(list)) continue;
      auto chosen = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
      auto count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
      for (int item = 0; item <= count; ++item) {
        // The last round puts the first choice back.
        Choose(list, item < count ? item : chosen);
        DismissOthers(program, open);
        if (item >= count) continue;
        inspect("with " + ItemText(list, item));
        for (const Keyed& k : KeyedControls(mode, true))
          if (k.visible) shownAfterChoices.insert(k.id);
      }
    }
    // The choices did show the rows and panes that the start hides.
    for (int id : {IDC_HALF_CONTRAST_LABEL, IDC_BW_THRESHOLD_LABEL, IDC_DEST_SCALE_LABEL})
      EXPECT_EQ(shownAfterChoices.count(id), 1u) << id;
    if (c.model == std::string("film")) {
      EXPECT_EQ(shownAfterChoices.count(IDC_ORG_FILM_LABEL), 1u);
    }
  }
  // Office mode shows one page at a time under its two tabs, each half the control wide.
  if (HWND tabs = GetDlgItem(mode, IDC_OFFICE_TABS)) {
    RECT box{};
    GetWindowRect(tabs, &box);
    SetForegroundWindow(mode);
    Sleep(300);
    Program::ClickAt(box.left + (box.right - box.left) * 3 / 4, box.top + 8);
    Sleep(800);
    SaveScreenshot(GetDesktopWindow(), std::string("keys-") + CaseName(c) + "-second-page");
    bool adjustShown = false;
    for (const Keyed& k : KeyedControls(mode, false))
      adjustShown |= k.id == IDC_OFFICE_IMAGE_OPTION && k.visible;
    EXPECT_TRUE(adjustShown) << "the image-adjustment page did not open";
    inspect("on the second page");
  }
  std::string report;
  for (const std::string& line : shared) report += "\n  " + line;
  EXPECT_TRUE(shared.empty()) << shared.size() << " shared access keys:" << report;

  Program::Click(mode, kClose);
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(200)) {
    if (program.WaitForExit(std::chrono::milliseconds(100))) break;
    for (HWND window : program.Windows())
      if (GetDlgItem(window, kMessageText)) Program::Click(window, IDOK);
  }
}

const Case kCases[] = {
    {kModeHome, "flatbed", 0x0101},      {kModeHome, "film", 0x0102},
    {kModeOffice, "flatbed", 0x0101},    {kModeOffice, "feeder", 0x0103},
    {kModeFullAuto, "flatbed", 0x0101},  {kModeProfessional, "flatbed", 0x0101},
    {kModeProfessional, "film", 0x0102}, {kModeProfessional, "feeder", 0x0103},
};

std::string CaseName(const Case& c) {
  const char* mode = c.mode == kModeHome           ? "home"
                     : c.mode == kModeOffice       ? "office"
                     : c.mode == kModeProfessional ? "professional"
                                                   : "fullauto";
  return std::string(mode) + "_" + c.model;
}

std::string ParamName(const ::testing::TestParamInfo<Case>& info) { return CaseName(info.param); }

INSTANTIATE_TEST_SUITE_P(Modes, KeyboardTest, ::testing::ValuesIn(kCases), ParamName);

}  // namespace
