/*
 * Runs the settings page for double feed, punch holes, binding side, over-scan margin and edge
 * fill. InitPage asks which groups the scanner supports, closes the gaps left by the others and
 * fills the check boxes and the level list; OnSetActive writes the lengths in the sheet's unit.
 * While the user types, the edits hold the lengths as text, and they reach the sheet when the page
 * is left or applied. Apply then copies the controls and the sheet's edge values into the
 * configuration record. The filter, restore and validate steps depend on the order of the focus
 * and update notifications.
 */
#include <windows.h>

#include <commctrl.h>

#include <cctype>
#include <cstdlib>

#include "modes/common/config/config_dlg.h"
#include "platform/handles.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "util/globals.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/config_ids.h"
#include "vkres/settings_strings.h"
#include "vkres/user_size_ids.h"

namespace {

// The order is that of the four values of GetEdgeFill and SetEdgeFill: top, bottom, left, right.
constexpr int kEdgeEdits[4] = {IDC_CFG_EDGE_TOP, IDC_CFG_EDGE_BOTTOM, IDC_CFG_EDGE_LEFT,
                               IDC_CFG_EDGE_RIGHT};
constexpr int kPunchGroup[] = {IDC_CFG_PUNCH_HOLES};
constexpr int kOverScanGroup[] = {IDC_CFG_OVERSCAN_LABEL, IDC_CFG_OVERSCAN, IDC_CFG_OVERSCAN_SPIN,
                                  IDC_CFG_OVERSCAN_UNIT};
constexpr int kEdgeGroup[] = {
    IDC_CFG_EDGE_GROUP,      IDC_CFG_EDGE_TOP_LABEL,   IDC_CFG_EDGE_BOTTOM_LABEL,
    IDC_CFG_EDGE_LEFT_LABEL, IDC_CFG_EDGE_RIGHT_LABEL, IDC_CFG_EDGE_TOP,
    IDC_CFG_EDGE_BOTTOM,     IDC_CFG_EDGE_LEFT,        IDC_CFG_EDGE_RIGHT,
    IDC_CFG_EDGE_TOP_SPIN,   IDC_CFG_EDGE_BOTTOM_SPIN, IDC_CFG_EDGE_LEFT_SPIN,
    IDC_CFG_EDGE_RIGHT_SPIN};
constexpr int kBindingGroup[] = {IDC_CFG_BINDING_GROUP, IDC_CFG_BINDING_LEFT, IDC_CFG_BINDING_TOP};
constexpr int kDoubleFeedGroup[] = {IDC_CFG_DOUBLE_FEED, IDC_CFG_DOUBLE_FEED_LABEL,
                                    IDC_CFG_DOUBLE_FEED_LEVEL};
constexpr int kSpins[] = {IDC_CFG_EDGE_TOP_SPIN, IDC_CFG_EDGE_BOTTOM_SPIN, IDC_CFG_EDGE_LEFT_SPIN,
                          IDC_CFG_EDGE_RIGHT_SPIN, IDC_CFG_OVERSCAN_SPIN};

// Feature bits of the page's groups.
constexpr uint32_t kFeatureBinding = 1;
constexpr uint32_t kFeatureOverScan = 8;
constexpr uint32_t kFeaturePunchHoles = 16;

template <size_t N>
void Hide(HWND page, const int (&ids)[N]) {
  for (int id : ids) ShowWindowEx(GetDlgItem(page, id), SW_HIDE);
}

template <size_t N>
void Move(HWND page, const int (&ids)[N], int offset) {
  if (offset == 0) return;
  for (int id : ids) MoveDlgItem(page, id, offset, g_RTL);
}

std::string Text(HWND page, int id) {
  // Text beyond 63 characters is cut off.
  char buffer[64] = {};
  GetDlgItemTextA(page, id, buffer, sizeof buffer);
  return buffer;
}

// Accepts unfinished typing as well as whole numbers: an empty text, "5." and, where a minus is
// allowed, a lone "-" pass. ".5" fails on its first character and "1.2.3" on its second point.
bool IsNumberText(const std::string& text, bool minusAllowed) {
  if (text.empty()) return true;
  unsigned char first = static_cast<unsigned char>(text[0]);
  if (!std::isdigit(first) && !(minusAllowed && first == '-')) return false;
  int points = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '.')
      ++points;
    else if (!std::isdigit(c))
      return false;
  }
  return points <= 1;
}

// Relies on the four edit ids being consecutive in the order of kEdgeEdits; Validate also
// subtracts the first id to get an index.
bool IsEdgeEdit(int id) { return id >= IDC_CFG_EDGE_TOP && id <= IDC_CFG_EDGE_RIGHT; }

}  // namespace

CADFTab::CADFTab(CConfigDlg* owningSheet, uint32_t pageIndex) {
  sheet = owningSheet;
  index = pageIndex;
}

bool CADFTab::InitPage() {
  ConfigurationRecord* record = sheet ? sheet->Record() : nullptr;
  if (!record || !g_ScannerIF) return false;
  // Kept for Apply, which must skip the same groups that are hidden here.
  features_ = sheet->GetFeederFeatures();
  LayoutGroups(features_);
  if (features_ & kFeatureBinding) {
    CheckDlgButton(window, IDC_CFG_BINDING_LEFT, record->bindingPosition == 0 ? BST_CHECKED : 0);
    CheckDlgButton(window, IDC_CFG_BINDING_TOP, record->bindingPosition != 0 ? BST_CHECKED : 0);
  }
  HGLOBAL levels = nullptr;
  // Double feed has no bit in the feature mask: the scanner interface is asked directly, and the
  // answer decides in Apply whether the record takes these controls' values.
  doubleFeedShown_ = g_ScannerIF->DoubleFeedDetection(kIifList, &levels);
  GlobalBlock owned(levels);
  if (doubleFeedShown_) {
    for (int id : kDoubleFeedGroup) ShowWindowEx(GetDlgItem(window, id), SW_SHOW);
    CheckDlgButton(window, IDC_CFG_DOUBLE_FEED, record->doubleFeedDetection ? BST_CHECKED : 0);
    FillDoubleFeedLevels();
    EnableWindow(GetDlgItem(window, IDC_CFG_DOUBLE_FEED_LABEL), record->doubleFeedDetection);
    EnableWindow(GetDlgItem(window, IDC_CFG_DOUBLE_FEED_LEVEL), record->doubleFeedDetection);
  } else {
    CheckDlgButton(window, IDC_CFG_DOUBLE_FEED, BST_UNCHECKED);
    Hide(window, kDoubleFeedGroup);
    // Apply leaves the double-feed fields alone when the group is hidden, so a setting stored
    // earlier has to be cleared here.
    sheet->WriteAtOnce([](ConfigurationRecord& r) { r.doubleFeedDetection = 0; });
  }
  if (features_ & kFeaturePunchHoles)
    CheckDlgButton(window, IDC_CFG_PUNCH_HOLES, record->punchHoleRemoval ? BST_CHECKED : 0);
  // Pressing up makes a spin report a negative step, which adds: the range runs downwards.
  for (int spin : kSpins) {
    SendDlgItemMessageA(window, spin, UDM_SETRANGE32, 20000, 0);
    // The position is only a counter and the edit holds the real value. Starting in the middle
    // leaves room for 10000 counts in both directions.
    SendDlgItemMessageA(window, spin, UDM_SETPOS32, 0, 10000);
  }
  return true;
}

// Moves the remaining groups into the place of the missing ones. The steps build on each other,
// because each offset is measured from where the controls stand after the earlier moves.
void CADFTab::LayoutGroups(uint32_t mask) {
  if (!(mask & kFeaturePunchHoles)) {
    // The distance from the over-scan row to the punch-hole row, negative when punch holes stand
    // above; the groups below all move by it and keep their spacing.
    int offset =
        ControlTop(window, IDC_CFG_PUNCH_HOLES) - ControlTop(window, IDC_CFG_OVERSCAN_LABEL);
    Hide(window, kPunchGroup);
    Move(window, kOverScanGroup, offset);
    Move(window, kEdgeGroup, offset);
    Move(window, kBindingGroup, offset);
    Move(window, kDoubleFeedGroup, offset);
  }
  // Stays 0 when the over-scan group is present, so that the moves by d below do nothing.
  int d = 0;
  if (!(mask & kFeatureOverScan)) {
    d = ControlTop(window, IDC_CFG_OVERSCAN_LABEL) - ControlTop(window, IDC_CFG_EDGE_GROUP);
    Hide(window, kOverScanGroup);
    Move(window, kEdgeGroup, d);
  }
  if (mask & kFeatureBinding) {
    Move(window, kBindingGroup, d);
    Move(window, kDoubleFeedGroup, d);
  } else {
    // Neither group has moved by d yet, so double feed lands where the binding group would have
    // gone. With binding at 200, double feed at 260 and d at -30, the offset is -90 and the new
    // top is 170.
    Move(window, kDoubleFeedGroup,
         d + ControlTop(window, IDC_CFG_BINDING_GROUP) - ControlTop(window, IDC_CFG_DOUBLE_FEED));
    Hide(window, kBindingGroup);
  }
}

// Returns false with an empty combo when there is no list. Apply then finds no selected row and
// keeps the stored level.
bool CADFTab::FillDoubleFeedLevels() {
  ConfigurationRecord* record = sheet->Record();
  const OptionList<OptionItem>& list = g_ScanInf->doubleFeedList;
  HWND combo = GetDlgItem(window, IDC_CFG_DOUBLE_FEED_LEVEL);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (!list.items) return false;
  // A stored level that is not in the list falls back to the first row.
  int selection = 0;
  for (int32_t i = 0; i < list.count; ++i) {
    LRESULT row =
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.items[i].name));
    // The row carries the level's id, which Apply reads back in place of the row number.
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), list.items[i].id);
    if (list.items[i].id == record->doubleFeedDetectionLevel) selection = i;
  }
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  EnableWindow(combo, record->doubleFeedDetection);
  return true;
}

void CADFTab::ShowUnitLabels() {
  uint32_t unit = sheet->Unit();
  // Stays empty for units other than 1 and 2, so that the labels name no unit.
  std::string suffix;
  if (unit == 1 || unit == 2) {
    char buffer[80] = {};
    char* fields[2] = {};
    LoadResStringFields(unit == 1 ? IDS_UNIT_MM : IDS_UNIT_INCH, 2, buffer, sizeof buffer, fields);
    suffix = std::string(" (") + fields[0] + ")";
  }
  SetDlgItemTextA(window, IDC_CFG_OVERSCAN_UNIT, suffix.c_str());
  char caption[80] = {};
  LoadResString(IDS_EDGE_FILL_CAPTION, caption, sizeof caption);
  SetDlgItemTextA(window, IDC_CFG_EDGE_GROUP, (caption + suffix).c_str());
}

void CADFTab::ShowEdgeFill() {
  double edges[4];
  sheet->GetEdgeFill(edges);
  for (int i = 0; i < 4; ++i)
    SetDlgItemTextA(window, kEdgeEdits[i], FormatLength(sheet->Unit(), edges[i]).c_str());
}

void CADFTab::ShowOverScanMargin() {
  SetDlgItemTextA(window, IDC_CFG_OVERSCAN,
                  FormatLength(sheet->Unit(), sheet->GetOverScanMargin()).c_str());
}

// The unit is read again along with the values, so texts written under an earlier unit are
// replaced.
void CADFTab::OnSetActive() {
  ShowUnitLabels();
  ShowEdgeFill();
  ShowOverScanMargin();
}

double CADFTab::ClampFor(int id, double value) const {
  if (IsEdgeEdit(id))
    ClampEdgeFill(sheet->Unit(), &value);
  else
    sheet->ClampOverScanMargin(sheet->Unit(), &value);
  return value;
}

// Undoes typing that breaks the number format. The text at focus is the first one to fall back on,
// and each accepted update replaces it.
void CADFTab::FilterNumberEdit(int id, int code, bool minusAllowed) {
  if (code == EN_SETFOCUS || code == CBN_SETFOCUS) {
    lastValid_ = Text(window, id);
    return;
  }
  if (code != EN_UPDATE && code != CBN_EDITUPDATE) return;
  std::string text = Text(window, id);
  if (IsNumberText(text, minusAllowed)) {
    lastValid_ = text;
    return;
  }
  SetDlgItemTextA(window, id, lastValid_.c_str());
  // The length of the rejected text is at or past the end of a shorter restored one, so the caret
  // goes to the end: "12x" becomes "12" with the caret after the 2.
  auto caret = static_cast<WPARAM>(text.size());
  SendDlgItemMessageA(window, id, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

// Changes only which controls are enabled; the record takes the check box's state in Apply.
void CADFTab::OnDoubleFeedCheck() {
  bool on = IsDlgButtonChecked(window, IDC_CFG_DOUBLE_FEED) == BST_CHECKED;
  EnableWindow(GetDlgItem(window, IDC_CFG_DOUBLE_FEED_LABEL), on);
  EnableWindow(GetDlgItem(window, IDC_CFG_DOUBLE_FEED_LEVEL), on);
}

// Remembers the text at focus, so that RestoreIfEmpty can bring it back if the user clears the
// edit and leaves.
void CADFTab::SaveEditText(int id) { kept_ = Text(window, id); }

void CADFTab::RestoreIfEmpty(int id) {
  if (Text(window, id).empty() && !kept_.empty()) SetDlgItemTextA(window, id, kept_.c_str());
  // The kept text serves one focus only and must not turn up in another edit later.
  kept_.clear();
}

// Rewrites the edit as a clamped length in the current unit. The sheet is not changed here; that
// happens in ReadEdgeFill and ReadOverScanMargin.
void CADFTab::Validate(int id) {
  uint32_t unit = sheet->Unit();
  std::string text = Text(window, id);
  if (unit != 1 && unit != 2) {
    SetDlgItemTextA(window, id, text.c_str());
    return;
  }
  // An edit left empty keeps the sheet's value.
  double value;
  if (!text.empty()) {
    value = SafeAtof(text.c_str());
  } else if (IsEdgeEdit(id)) {
    double edges[4];
    sheet->GetEdgeFill(edges);
    value = edges[id - IDC_CFG_EDGE_TOP];
  } else {
    value = sheet->GetOverScanMargin();
  }
  SetDlgItemTextA(window, id, FormatLength(unit, ClampFor(id, value)).c_str());
}

void CADFTab::ValidateOverScanMargin() { Validate(IDC_CFG_OVERSCAN); }

int CADFTab::GetBuddyEdit(int spinId) {
  switch (spinId) {
    case IDC_CFG_EDGE_TOP_SPIN:
      return IDC_CFG_EDGE_TOP;
    case IDC_CFG_EDGE_BOTTOM_SPIN:
      return IDC_CFG_EDGE_BOTTOM;
    case IDC_CFG_EDGE_LEFT_SPIN:
      return IDC_CFG_EDGE_LEFT;
    case IDC_CFG_EDGE_RIGHT_SPIN:
      return IDC_CFG_EDGE_RIGHT;
    case IDC_CFG_OVERSCAN_SPIN:
      return IDC_CFG_OVERSCAN;
    default:
      return 0;
  }
}

// Moves the value by one fixed step, 0.1 in unit 1 and 0.01 in unit 2. Only the sign of delta
// counts, so a larger delta from a held button still gives one step: "1.5" in unit 1 with delta -3
// becomes 1.6, before clamping.
void CADFTab::StepValue(int, int editId, int delta) {
  uint32_t unit = sheet->Unit();
  std::string text = Text(window, editId);
  if (unit != 1 && unit != 2) {
    SetDlgItemTextA(window, editId, text.c_str());
    return;
  }
  double step = unit == 1 ? 0.1 : 0.01;
  double value = SafeAtof(text.c_str()) + (delta < 0 ? step : -step);
  SetDlgItemTextA(window, editId, FormatLength(unit, ClampFor(editId, value)).c_str());
}

void CADFTab::ReadEdgeFill() {
  HWND focus = GetFocus();
  double edges[4];
  // Loading the current values first lets an empty edit keep its edge, since all four are written
  // back together.
  sheet->GetEdgeFill(edges);
  for (int i = 0; i < 4; ++i) {
    // The focused edit has not had its EN_KILLFOCUS yet, so a cleared text must be restored here
    // before it is read.
    if (GetDlgItem(window, kEdgeEdits[i]) == focus) RestoreIfEmpty(kEdgeEdits[i]);
    std::string text = Text(window, kEdgeEdits[i]);
    if (!text.empty()) edges[i] = ClampFor(kEdgeEdits[i], SafeAtof(text.c_str()));
  }
  sheet->SetEdgeFill(edges);
}

void CADFTab::ReadOverScanMargin() {
  if (GetDlgItem(window, IDC_CFG_OVERSCAN) == GetFocus()) RestoreIfEmpty(IDC_CFG_OVERSCAN);
  std::string margin = Text(window, IDC_CFG_OVERSCAN);
  if (!margin.empty())
    sheet->SetOverScanMargin(ClampFor(IDC_CFG_OVERSCAN, SafeAtof(margin.c_str())));
}

bool CADFTab::OnNotify(NMHDR* header, LRESULT* result) {
  if (header->code == PSN_KILLACTIVE) {
    // Leaving the page hands its lengths to the sheet; the FALSE result lets the page change go
    // ahead.
    ReadEdgeFill();
    ReadOverScanMargin();
    *result = FALSE;
    return true;
  }
  if (header->code == UDN_DELTAPOS) {
    // An unknown spin gives 0 and changes no edit, but the notification still counts as handled.
    int edit = GetBuddyEdit(static_cast<int>(header->idFrom));
    if (edit)
      StepValue(static_cast<int>(header->idFrom), edit,
                reinterpret_cast<NMUPDOWN*>(header)->iDelta);
    *result = 0;
    return true;
  }
  return false;
}

void CADFTab::OnCommand(int id, int code) {
  if (id == IDC_CFG_DOUBLE_FEED && code == BN_CLICKED) {
    OnDoubleFeedCheck();
    return;
  }
  if (!IsEdgeEdit(id) && id != IDC_CFG_OVERSCAN) return;
  switch (code) {
    case EN_SETFOCUS:
      SaveEditText(id);
      // Only the over-scan margin may start with a minus; the edge edits refuse it.
      FilterNumberEdit(id, code, id == IDC_CFG_OVERSCAN);
      break;
    case EN_UPDATE:
      FilterNumberEdit(id, code, id == IDC_CFG_OVERSCAN);
      break;
    case EN_KILLFOCUS:
      // Must come before validation, which would fill an empty edit from the sheet and so lose the
      // text it had at focus.
      RestoreIfEmpty(id);
      if (IsEdgeEdit(id))
        ValidateEdgeFill(id);
      else
        ValidateOverScanMargin();
      break;
    default:
      break;
  }
}

bool CADFTab::Apply() {
  ConfigurationRecord* record = sheet->Record();
  if (!record) return false;
  // A group that the scanner lacks was hidden: its stored value stays.
  if (features_ & kFeatureBinding)
    record->bindingPosition =
        IsDlgButtonChecked(window, IDC_CFG_BINDING_LEFT) == BST_CHECKED ? 0 : 1;
  if (doubleFeedShown_) {
    record->doubleFeedDetection =
        IsDlgButtonChecked(window, IDC_CFG_DOUBLE_FEED) == BST_CHECKED ? 1 : 0;
    // Without a selected row the result is CB_ERR, and the stored level stays.
    LRESULT row = SendDlgItemMessageA(window, IDC_CFG_DOUBLE_FEED_LEVEL, CB_GETCURSEL, 0, 0);
    if (row != CB_ERR)
      record->doubleFeedDetectionLevel = static_cast<uint32_t>(SendDlgItemMessageA(
          window, IDC_CFG_DOUBLE_FEED_LEVEL, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
  }
  // An inactive page already handed over its lengths on PSN_KILLACTIVE, and its texts are not
  // rewritten for the sheet's unit until OnSetActive.
  if (sheet->ActivePage() == index) {
    ReadEdgeFill();
    ReadOverScanMargin();
  }
  // Runs for an inactive page too, and after the reads above, so that the record gets the lengths
  // just taken from the edits.
  sheet->StoreEdges(record);
  if (features_ & kFeaturePunchHoles)
    record->punchHoleRemoval = IsDlgButtonChecked(window, IDC_CFG_PUNCH_HOLES) == BST_CHECKED;
  return true;
}
