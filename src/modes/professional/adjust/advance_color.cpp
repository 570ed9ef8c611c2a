/*
 * Runs the pane of colour and grey enhancements: exposure, tools, and switches with level lists in
 * groups that open and shut. The values live in the marquees and are reached through the pane
 * calls, the open state of the groups lives in the professional settings, and a row table holds
 * the layout. ShowSettings works out values and enabled states from these sources again, first
 * clearing options that the type forbids. A command goes from DlgProc through OnCommand to a
 * handler, which toggles the control, stores the value, applies the exclusions between dust
 * removal, ICE and descreening, and reports the change.
 */
#include "modes/professional/adjust/advance_color.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "modes/common/image_option_radio.h"
#include "modes/professional/adjust/adjust_pane.h"
#include "modes/professional/adjust/host_if.h"
#include "modes/professional/adjust/settings_ids.h"
#include "platform/bounded_text.h"
#include "scanning/scan_inf.h"
#include "util/text.h"
#include "vkres/advance_adjust_ids.h"

namespace {

// Pointers to members, so that one pair of calls, CommonOption and SetOption, can read and write
// whichever setting a control stands for.
constexpr AdjustmentWord kUnsharp = &MarqueeAdjustments::unsharpnessMask;
constexpr AdjustmentWord kUnsharpLevel = &MarqueeAdjustments::unsharpnessMaskLevel;
constexpr AdjustmentWord kDescreen = &MarqueeAdjustments::descreening;
constexpr AdjustmentWord kDescreenLevel = &MarqueeAdjustments::descreeningLevel;
// Shares its check box, label and level list with descreening: film documents use the grain words,
// the others the descreening words.
constexpr AdjustmentWord kGrain = &MarqueeAdjustments::grainReduction;
constexpr AdjustmentWord kGrainLevel = &MarqueeAdjustments::grainReductionLevel;
constexpr AdjustmentWord kRestore = &MarqueeAdjustments::colorRestoration;
constexpr AdjustmentWord kBacklight = &MarqueeAdjustments::backlightCorrection;
constexpr AdjustmentWord kBacklightLevel = &MarqueeAdjustments::backlightCorrectionLevel;
constexpr AdjustmentWord kDust = &MarqueeAdjustments::dustRemoval;
constexpr AdjustmentWord kDustLevel = &MarqueeAdjustments::dustRemovalLevel;
constexpr AdjustmentWord kIce = &MarqueeAdjustments::digitalIce;
constexpr AdjustmentWord kIceLevel = &MarqueeAdjustments::digitalIceLevel;

// The pane's rows; level lists and their labels belong to the expand button above them.
constexpr SectionRow kColorRows[] = {
    {kNoGroup, IDC_AUTO_EXPOSURE, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_TOOL_LEVELS, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_TOOL_TONE_CURVE, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_TOOL_IMAGE_CONTROL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_TOOL_PALETTE, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_ADJUST_RESET, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_UNSHARP, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_UNSHARP_GROUP, 0, 0, 0, 0, 1},
    {IDC_UNSHARP_GROUP, IDC_UNSHARP_LABEL, 0, 0, 0, 0, 0},
    {IDC_UNSHARP_GROUP, IDC_UNSHARP_LEVEL, 0, 0, 0, 0, 0},
    {kNoGroup, IDC_DESCREEN, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DESCREEN_GROUP, 0, 0, 0, 0, 1},
    {IDC_DESCREEN_GROUP, IDC_DESCREEN_LABEL, 0, 0, 0, 0, 0},
    {IDC_DESCREEN_GROUP, IDC_DESCREEN_LEVEL, 0, 0, 0, 0, 0},
    {kNoGroup, IDC_COLOR_RESTORE, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_BACKLIGHT, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_BACKLIGHT_GROUP, 0, 0, 0, 0, 1},
    {IDC_BACKLIGHT_GROUP, IDC_BACKLIGHT_LABEL, 0, 0, 0, 0, 0},
    {IDC_BACKLIGHT_GROUP, IDC_BACKLIGHT_LEVEL, 0, 0, 0, 0, 0},
    {kNoGroup, IDC_DUST, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DUST_GROUP, 0, 0, 0, 0, 1},
    {IDC_DUST_GROUP, IDC_DUST_LABEL, 0, 0, 0, 0, 0},
    {IDC_DUST_GROUP, IDC_DUST_LEVEL, 0, 0, 0, 0, 0},
    {kNoGroup, IDC_ICE, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_ICE_GROUP, 0, 0, 0, 0, 1},
    {IDC_ICE_GROUP, IDC_ICE_LABEL, 0, 0, 0, 0, 0},
    {IDC_ICE_GROUP, IDC_ICE_LEVEL, 0, 0, 0, 0, 0},
    {kNoGroup, kEndOfTable, 0, 0, 0, 0, 0},
};
// 27 controls and the end marker. The constructor copies the whole table into rows_, which must
// have room for the same number of entries.
static_assert(std::size(kColorRows) == 28);

// The expand buttons. EnableSection skips them, and the layout code walks this list to open and
// restore the groups.
constexpr int kGroupButtons[] = {IDC_DESCREEN_GROUP, IDC_UNSHARP_GROUP, IDC_DUST_GROUP,
                                 IDC_BACKLIGHT_GROUP, IDC_ICE_GROUP};

struct ToolIcon {
  int control;
  int icon;
  uint32_t tip;
};
constexpr ToolIcon kToolIcons[] = {
    {IDC_TOOL_LEVELS, IDI_TOOL_LEVELS, IDS_TIP_LEVELS},
    {IDC_TOOL_TONE_CURVE, IDI_TOOL_TONE_CURVE, IDS_TIP_TONE_CURVE},
    {IDC_TOOL_IMAGE_CONTROL, IDI_TOOL_IMAGE_CONTROL, IDS_TIP_IMAGE_CONTROL},
    {IDC_TOOL_PALETTE, IDI_TOOL_PALETTE, IDS_TIP_PALETTE},
};
constexpr int kToolIconSize = 24;
// Pixels under a level list of an enhancement the scanner lacks that close up with it.
constexpr int32_t kRemovedGroupGap = 7;
constexpr int kAutoIconSize = 32;
// The picture-alone layout of the owner-drawn buttons.

template <typename Item>
int32_t CountOf(const OptionList<Item>& list) {
  // A list with a count but no items counts as empty, so callers that loop up to this count never
  // reach a null pointer.
  return list.items ? list.count : 0;
}

}  // namespace

CAdvanceColor::CAdvanceColor(HWND parent, AdjustPane* pane, ModeScanSettings* settings,
                             CHostIF* host)
    : CAdvanceBase(parent, nullptr, settings), calls_(pane), host_(host) {
  // Each pane works on its own copy, since the layout code writes positions into the rows and
  // removes some of them.
  std::copy(std::begin(kColorRows), std::end(kColorRows), rows_);
}

bool CAdvanceColor::Create() {
  // Has to be set before the dialog is created: initialisation restores the open and shut groups,
  // and GroupWord reads their states through this pointer.
  groupState_ = &calls_->Professional();
  if (!CreateModeless("UI_ADVANCE_ADJ_COLOR", DlgProc)) return false;
  ClearEndCode();
  return true;
}

// Conditions.

bool CAdvanceColor::Reflective() const { return DocumentTypeIdOf(*settings_) == 0; }
bool CAdvanceColor::Film() const { return IsFilmDocument(*settings_); }
bool CAdvanceColor::Locked() const {
  return IcmIsOff() || (groupState_ && groupState_->presetSettings == 1);
}
// No item at all counts as single too: the tools pass this test with 0 or 1 items and fail it from
// 2 up.
bool CAdvanceColor::SingleItem() const { return calls_->PreviewItemCount() <= 1; }
bool CAdvanceColor::DustOffered() const {
  return g_ScanInf && CountOf(g_ScanInf->dustRemovalLevels) > 0;
}
bool CAdvanceColor::IceOffered() const {
  return g_ScanInf && CountOf(g_ScanInf->digitalIceLevels) > 0;
}
bool CAdvanceColor::DescreenOffered() const {
  return g_ScanInf && CountOf(g_ScanInf->descreeningLevels) > 0;
}
bool CAdvanceColor::BacklightOffered() const {
  return g_ScanInf && CountOf(g_ScanInf->backlightLevels) > 0;
}
bool CAdvanceColor::FirstAutoExposure() const { return settings_->autoExposure == 0; }
// Film needs no particular exposure setting, reflective documents need autoExposure 0, and a
// document that is neither is refused.
bool CAdvanceColor::DustUsable() const {
  return DustOffered() && !Locked() && ImageTypeKindOf(*settings_) != kImageTypeColorDocument &&
         (Film() || (Reflective() && FirstAutoExposure()));
}
// Types 1 and 3 pass whatever the source and exposure; type 0 must come from the flatbed with
// autoExposure 0. So type 0 on the flatbed with autoExposure 1 is refused, while type 3 with that
// same setting is accepted.
bool CAdvanceColor::IceUsable() const {
  uint32_t type = DocumentTypeIdOf(*settings_);
  return IceOffered() && !Locked() && ImageTypeKindOf(*settings_) != kImageTypeColorDocument &&
         (type == 1 || type == 3 ||
          (type == 0 && DocumentSourceIdOf(*settings_) == kSourceIdFlatbed && FirstAutoExposure()));
}
bool CAdvanceColor::LampFlag() const {
  return g_ScanInf && g_ScanInf->configuration.lampSelection != 0;
}

// Asks again on each call because the answer depends on the current document and image type.
// Without scanner information the flags keep their initial values.
CAdvanceColor::IceFlags CAdvanceColor::AskIceFlags() const {
  IceFlags flags;
  uint8_t applies = 0;
  if (g_ScanInf) {
    static_cast<CScanInf*>(g_ScanInf)->GetOptionTexts(
        DocumentTypeIdOf(*settings_), &applies, &flags.selectable, &flags.levelShown, flags.label,
        flags.levelNames[0], flags.levelNames[1], nullptr, ImageTypeKindOf(*settings_), 0);
  }
  return flags;
}

bool CAdvanceColor::ImageOptionFilterOn() const {
  return settings_->imageOptionStatus == 1 && (settings_->imageOptionRadio == kRadioDropOut ||
                                               settings_->imageOptionRadio == kRadioColorEnhance);
}

// The word is 0 for an open group and 1 for a shut one. Null for any other control, which
// OnCommand and OnDrawItem use to tell whether there is a group to handle.
uint32_t* CAdvanceColor::GroupWord(int group) const {
  if (!groupState_) return nullptr;
  switch (group) {
    case IDC_DESCREEN_GROUP:
      return &groupState_->descreeningDisclosure;
    case IDC_UNSHARP_GROUP:
      return &groupState_->usmDisclosure;
    case IDC_DUST_GROUP:
      return &groupState_->dustRemovalDisclosure;
    case IDC_BACKLIGHT_GROUP:
      return &groupState_->backlightCorrectionDisclosure;
    case IDC_ICE_GROUP:
      return &groupState_->digitalIceDisclosure;
    default:
      return nullptr;
  }
}

// Controls.

void CAdvanceColor::SetCheck(int id, int32_t value) {
  // Anything but 0 and 1 gives the indeterminate mark, which covers the 2 that CommonOption
  // answers for marquees that differ.
  CheckDlgButton(window_, id,
                 value == 1   ? BST_CHECKED
                 : value == 0 ? BST_UNCHECKED
                              : BST_INDETERMINATE);
}

void CAdvanceColor::Enable(int id, bool enable) { EnableWindow(GetDlgItem(window_, id), enable); }

void CAdvanceColor::EnableIceControls(bool enable) {
  for (int id : {IDC_ICE, IDC_ICE_LABEL, IDC_ICE_LEVEL}) Enable(id, enable);
}

// An index past the end is treated like a missing one: with 3 items, 2 is selected, but 3 becomes
// -1, which clears the selection.
void CAdvanceColor::FillLevels(int id, int count, const OptionItem* items, int32_t selection) {
  FillComboBox(window_, id, count, items, -1);
  // Levels differing between the marquees show no selection.
  SendDlgItemMessageA(window_, id, CB_SETCURSEL,
                      selection >= 0 && selection < count ? selection : -1, 0);
}

// Needs g_ScanInf; both callers have tested it. The local flag means "not film" and is wider than
// Reflective(), which accepts document type 0 alone.
void CAdvanceColor::ShowDescreenTexts() {
  const bool reflective = !Film();
  char text[64] = {};
  LoadResString(reflective ? IDS_DESCREENING : IDS_GRAIN_REDUCTION, text, sizeof(text));
  SetDlgItemTextA(window_, IDC_DESCREEN, text);
  LoadResString(reflective ? IDS_DESCREENING_LEVEL : IDS_GRAIN_REDUCTION_LEVEL, text, sizeof(text));
  SetDlgItemTextA(window_, IDC_DESCREEN_LABEL, text);
  const OptionList<OptionItem>& levels =
      reflective ? g_ScanInf->descreeningLevels : g_ScanInf->grainReductionLevels;
  FillLevels(IDC_DESCREEN_LEVEL, CountOf(levels), levels.items,
             calls_->CommonOption(reflective ? kDescreenLevel : kGrainLevel, true));
}

// Writes the level names into the scanner's shared list, not into a copy, and changes the first
// two at most; a third level would keep its name. Needs g_ScanInf.
void CAdvanceColor::ApplyIceTexts(const IceFlags& flags) {
  SetDlgItemTextA(window_, IDC_ICE_LABEL, flags.label);
  OptionList<OptionItem>& levels = g_ScanInf->digitalIceLevels;
  for (int i = 0; i < 2 && i < CountOf(levels); ++i) {
    CopyBounded(levels.items[i].name, flags.levelNames[i]);
  }
  FillLevels(IDC_ICE_LEVEL, CountOf(levels), levels.items, calls_->CommonOption(kIceLevel, true));
}

void CAdvanceColor::CloseAllTools() {
  if (host_) host_->CloseAllToolWindows();
}

// Layout.

void CAdvanceColor::RemoveEnhancementRows(int levelList, std::initializer_list<int> controls) {
  // The list's position is read here because its row is gone after RemoveRows. A list that has
  // already left the table ends the call, so the rows below are not moved twice. With the list at
  // 200 and 20 high, bottom is 220 and the shift 27: a row at 230 goes to 203, one at 210 stays.
  const SectionRow* level = FindRow(rows_, levelList);
  if (!level) return;
  // The rows under the level list close up by the list's height and the gap below it; the
  // enhancement's own rows leave the table, so no layout shows or moves them again.
  const int32_t bottom = level->y + level->height;
  const int32_t shift = level->height + kRemovedGroupGap;
  for (SectionRow& row : TableRows(rows_)) {
    if (row.y >= bottom) row.y -= shift;
  }
  RemoveRows(rows_, controls);
}

void CAdvanceColor::PrepareLayout() {
  // Rows are taken out right after the capture and at no other time, since the shift changes the
  // captured positions for good.
  if (NeedsCapture(rows_)) {
    CaptureLayout(window_, rows_);
    if (!IceOffered())
      RemoveEnhancementRows(IDC_ICE_LEVEL, {IDC_ICE, IDC_ICE_GROUP, IDC_ICE_LABEL, IDC_ICE_LEVEL});
    if (!DustOffered()) {
      RemoveEnhancementRows(IDC_DUST_LEVEL,
                            {IDC_DUST, IDC_DUST_GROUP, IDC_DUST_LABEL, IDC_DUST_LEVEL});
    }
  }
  // Applied even when nothing was captured, with the enabled state that EnableSection last stored.
  ApplyLayout(window_, rows_, enabled_ != 0);
}

// The unsharpness and descreening groups fall under the default and count as offered whatever
// their lists hold.
bool CAdvanceColor::GroupOffered(int group) const {
  switch (group) {
    case IDC_BACKLIGHT_GROUP:
      return BacklightOffered();
    case IDC_DUST_GROUP:
      return DustOffered();
    case IDC_ICE_GROUP:
      return IceOffered();
    default:
      return true;
  }
}

void CAdvanceColor::OpenAllGroups() {
  // A group without levels stays shut: it would open on an empty list.
  for (int group : kGroupButtons) {
    // The groups of removed enhancements are no longer in the table, so FindRow filters them out
    // first.
    if (FindRow(rows_, group) && GroupOffered(group)) SetGroupVisible(rows_, group, true);
  }
  ApplyLayout(window_, rows_, enabled_ != 0);
}

void CAdvanceColor::RestoreGroups() {
  // A group moves only the rows under its own button's line, and its own rows move with that
  // button, so the stored states can be applied in any order.
  for (int group : kGroupButtons) {
    uint32_t* word = GroupWord(group);
    // OpenAllGroups has run before and opened the groups, so those stored as shut are all that is
    // left to apply. Applying an open one would also scroll the pane during initialisation.
    if (word && *word == 1 && GroupOffered(group)) ApplyGroup(group);
  }
}

// Expects the stored word to hold the new state already; this method brings the rows, the button's
// picture and the sections below into line with it.
void CAdvanceColor::ApplyGroup(int group) {
  uint32_t* word = GroupWord(group);
  if (!word || !FindRow(rows_, group)) return;
  SetGroupVisible(rows_, group, *word == 0);
  ApplyLayout(window_, rows_, enabled_ != 0);
  InvalidateRect(GetDlgItem(window_, group), nullptr, FALSE);
  // The sections are placed for the new height before the scrolling below, which depends on where
  // they end up.
  calls_->SectionResized(window_);
  if (*word == 0) {
    int32_t top = INT32_MAX;
    int32_t bottom = 0;
    for (const SectionRow& row : TableRows(rows_)) {
      // The button itself belongs to no group, so it is matched by its control id. With a button
      // at 100, a label at 120 and a list at 136 that is 20 high, the band runs from 100 to 156.
      if (row.control != group && row.group != group) continue;
      top = std::min(top, PackedTop(rows_, row));
      bottom = std::max(bottom, PackedTop(rows_, row) + row.height);
    }
    calls_->ScrollToControl(window_, top, bottom);
  }
  InvalidateRect(window_, nullptr, TRUE);
}

// Initialisation.

BOOL CAdvanceColor::OnInitDialog() {
  if (!g_ScanInf) return FALSE;
  // Comes before any control is hidden or filled, so the table captures the dialog's own
  // arrangement.
  PrepareLayout();
  FillLevels(IDC_UNSHARP_LEVEL, CountOf(g_ScanInf->unsharpMaskLevels),
             g_ScanInf->unsharpMaskLevels.items, -1);
  MarqueeRecord* marquee = calls_->CurrentMarquee();
  // Takes its level from the current marquee, not from the common value of the selection; without
  // a marquee nothing is selected.
  FillLevels(IDC_BACKLIGHT_LEVEL, CountOf(g_ScanInf->backlightLevels),
             g_ScanInf->backlightLevels.items,
             marquee ? static_cast<int32_t>(marquee->Adjustments.backlightCorrectionLevel) : -1);
  SetCheck(IDC_BACKLIGHT, calls_->CommonOption(kBacklight, false));
  if (DustOffered()) {
    FillLevels(IDC_DUST_LEVEL, CountOf(g_ScanInf->dustRemovalLevels),
               g_ScanInf->dustRemovalLevels.items, -1);
  } else {
    // PrepareLayout has dropped these rows from the table, so the layout will not hide the windows
    // and it must be done here.
    for (int id : {IDC_DUST_GROUP, IDC_DUST, IDC_DUST_LABEL, IDC_DUST_LEVEL}) {
      ShowWindow(GetDlgItem(window_, id), SW_HIDE);
    }
  }
  if (IceOffered()) {
    SetCheck(IDC_ICE, calls_->CommonOption(kIce, false));
    // Puts the level names into the scanner's list and then fills the combo box from it, so ICE
    // needs no separate FillLevels call.
    ApplyIceTexts(AskIceFlags());
  } else {
    for (int id : {IDC_ICE, IDC_ICE_GROUP, IDC_ICE_LABEL, IDC_ICE_LEVEL}) {
      ShowWindow(GetDlgItem(window_, id), SW_HIDE);
    }
  }
  SetCheck(IDC_UNSHARP, calls_->CommonOption(kUnsharp, false));
  if (DustOffered()) SetCheck(IDC_DUST, calls_->CommonOption(kDust, false));
  ShowDescreenTexts();
  SetCheck(IDC_DESCREEN, calls_->CommonOption(Film() ? kGrain : kDescreen, false));
  OpenAllGroups();
  RestoreGroups();
  Enable(IDC_ADJUST_RESET, true);
  if (!CreateToolTip()) return FALSE;
  AddToolTip(IDC_AUTO_EXPOSURE, IDS_TIP_AUTO_EXPOSURE);
  for (const ToolIcon& tool : kToolIcons) AddToolTip(tool.control, tool.tip);
  AddToolTip(IDC_ADJUST_RESET, IDS_TIP_RESET);
  return TRUE;
}

// Showing.

void CAdvanceColor::Show(BOOL show, BOOL refresh) {
  CBaseDlg::Show(show);
  if (show && refresh) ShowSettings(calls_->CurrentFrame(), 0);
}

// The order matters. Forbidden options are cleared before the values are read, and both ICE steps
// come before EnableEnhancements, which decides about descreening and dust from the ICE value they
// may just have cleared. Backlight follows in either case because it has conditions of its own.
void CAdvanceColor::ShowSettings(CMarqCtl* frame, uint32_t closeTools) {
  (void)frame;
  if (!window_ || !g_ScanInf) return;
  const bool locked = Locked();
  EnableTools(locked, closeTools);
  // Read once, so that the steps below decide from the same kind, document type and exposure.
  const ShownKind shown{ImageTypeKindOf(*settings_), Reflective(), AutoExposureIdOf(*settings_)};
  ClearOptionsTheTypeForbids(shown);
  MarqueeRecord* marquee = calls_->CurrentMarquee();
  ShowEnhancementValues(marquee);
  const IceFlags ice = AskIceFlags();
  const bool iceUsable = IceUsable();
  ShowIceValue(ice, iceUsable, locked);
  EnableAutoExposureAndReset(locked, marquee);
  ShowIceGroup(ice, shown.reflective);
  if (!locked) {
    EnableEnhancements(shown, iceUsable);
  } else {
    DisableEnhancements();
  }
  EnableBacklight(shown);
}

void CAdvanceColor::EnableTools(bool locked, uint32_t closeTools) {
  // With two preview items the three tools are disabled and the open tool windows closed. The
  // palette is judged on its own below and does not depend on the lock.
  const bool toolsUsable = SingleItem() && !locked;
  for (int id : {IDC_TOOL_LEVELS, IDC_TOOL_TONE_CURVE, IDC_TOOL_IMAGE_CONTROL}) {
    Enable(id, toolsUsable);
  }
  if (!toolsUsable) CloseAllTools();
  const bool palette = calls_->IsColorPaletteAvailable();
  Enable(IDC_TOOL_PALETTE, palette);
  if (!palette && host_) host_->CloseToolWindow(kToolColorPalette);
  if (closeTools) CloseAllTools();
}

void CAdvanceColor::ClearOptionsTheTypeForbids(const ShownKind& shown) {
  // Stored as 0 in all marquees, not just unchecked, so the values read next match the controls. A
  // colour document loses both options on any document type; reflective documents lose them with
  // exposure 1.
  if (shown.kind == kImageTypeColorDocument || (shown.reflective && shown.exposure == 1)) {
    calls_->SetOptionAll(kRestore, 0);
    calls_->SetOptionAll(kDust, 0);
  }
}

void CAdvanceColor::ShowEnhancementValues(MarqueeRecord* marquee) {
  ShowDescreenTexts();
  SetCheck(IDC_DESCREEN, calls_->CommonOption(Film() ? kGrain : kDescreen, false));
  if (IcmIsOff()) {
    SetCheck(IDC_UNSHARP, 0);
    // Changes the current marquee directly; the others keep their stored value.
    if (marquee) marquee->Adjustments.unsharpnessMask = 0;
  } else {
    SetCheck(IDC_UNSHARP, calls_->CommonOption(kUnsharp, false));
  }
  int32_t unsharpLevel = calls_->CommonOption(kUnsharpLevel, true);
  // A mixed level arrives as -1, and CB_SETCURSEL with -1 leaves the list without a selection.
  SendDlgItemMessageA(window_, IDC_UNSHARP_LEVEL, CB_SETCURSEL, unsharpLevel, 0);
  SetCheck(IDC_DUST, calls_->CommonOption(kDust, false));
  SendDlgItemMessageA(window_, IDC_DUST_LEVEL, CB_SETCURSEL, calls_->CommonOption(kDustLevel, true),
                      0);
  SetCheck(IDC_BACKLIGHT, calls_->CommonOption(kBacklight, false));
  SendDlgItemMessageA(window_, IDC_BACKLIGHT_LEVEL, CB_SETCURSEL,
                      calls_->CommonOption(kBacklightLevel, true), 0);
  SetCheck(IDC_COLOR_RESTORE, calls_->CommonOption(kRestore, false));
}

void CAdvanceColor::ShowIceValue(const IceFlags& ice, bool iceUsable, bool locked) {
  if (iceUsable) {
    ApplyIceTexts(ice);
    SetCheck(IDC_ICE, calls_->CommonOption(kIce, false));
    SendDlgItemMessageA(window_, IDC_ICE_LEVEL, CB_SETCURSEL, calls_->CommonOption(kIceLevel, true),
                        0);
    // Dust removal disables ICE but leaves its value alone here; a type for which ICE cannot be
    // selected also sets it to 0 in all marquees.
    if (calls_->CommonOption(kDust, false) == 1 || !ice.selectable) {
      EnableIceControls(false);
      if (!ice.selectable) {
        SetCheck(IDC_ICE, 0);
        calls_->SetOptionAll(kIce, 0);
      }
    } else if (calls_->CommonOption(kIce, false) == 0 && ImageOptionFilterOn()) {
      EnableIceControls(false);
    } else {
      EnableIceControls(true);
    }
  } else if (IceOffered()) {
    // A locked pane shows the stored value without changing it, so it is still there when the lock
    // ends.
    if (!locked) calls_->SetOptionAll(kIce, 0);
    SetCheck(IDC_ICE, calls_->CommonOption(kIce, false));
    SendDlgItemMessageA(window_, IDC_ICE_LEVEL, CB_SETCURSEL, calls_->CommonOption(kIceLevel, true),
                        0);
    EnableIceControls(false);
  }
}

void CAdvanceColor::EnableAutoExposureAndReset(bool locked, const MarqueeRecord* marquee) {
  if (!locked) {
    if (host_) host_->NotifyChanged();
    Enable(IDC_AUTO_EXPOSURE, calls_->HasPreview());
    // Reset is offered when the marquee's ResetFlag records a change to undo; without a marquee it
    // is disabled.
    Enable(IDC_ADJUST_RESET, marquee && marquee->ResetFlag == 1);
  } else {
    Enable(IDC_AUTO_EXPOSURE, false);
    Enable(IDC_ADJUST_RESET, false);
  }
  RedrawAutoExposureButton();
}

// Runs after ShowIceValue and can overrule it: where the levels are shown, active dust removal,
// the lamp flag on reflective documents, or active descreening on them switches ICE off and
// disables its controls.
void CAdvanceColor::ShowIceGroup(const IceFlags& ice, bool reflective) {
  if (!IceOffered()) return;
  uint32_t* word = GroupWord(IDC_ICE_GROUP);
  if (ice.levelShown) {
    ShowWindow(GetDlgItem(window_, IDC_ICE_GROUP), SW_SHOWNA);
    // The label and list are shown when the group is open; a shut group keeps them hidden although
    // its button is visible.
    if (word && *word == 0) {
      for (int id : {IDC_ICE_LEVEL, IDC_ICE_LABEL}) {
        ShowWindow(GetDlgItem(window_, id), SW_SHOWNA);
        if (!ImageOptionFilterOn()) Enable(id, true);
      }
    }
    const bool dustOn = DustOffered() && calls_->CommonOption(kDust, false) == 1;
    if (dustOn || (LampFlag() && reflective)) {
      EnableIceControls(false);
      SetCheck(IDC_ICE, 0);
      calls_->SetOption(kIce, 0);
    }
    if (reflective && DescreenOffered() && calls_->CommonOption(kDescreen, false) == 1) {
      // Switched off, so not shown as checked either.
      EnableIceControls(false);
      SetCheck(IDC_ICE, 0);
      calls_->SetOption(kIce, 0);
    }
  } else {
    for (int id : {IDC_ICE_GROUP, IDC_ICE_LEVEL, IDC_ICE_LABEL}) {
      ShowWindow(GetDlgItem(window_, id), SW_HIDE);
    }
    // Shuts an open group through its stored state so that the rows below close up. The state
    // stays 1, so the group is still shut when a later type shows the levels again, until the user
    // opens it.
    if (word && *word == 0) {
      *word = 1;
      ApplyGroup(IDC_ICE_GROUP);
    }
  }
}

void CAdvanceColor::EnableEnhancements(const ShownKind& shown, bool iceUsable) {
  const bool iceOn = calls_->CommonOption(kIce, false) != 0;
  // A mixed ICE value of 2 counts as on here and blocks descreening. Film is exempt, because there
  // the same controls stand for grain reduction.
  const bool descreenUsable = !(shown.reflective && IceOffered() && iceOn);
  Enable(IDC_DESCREEN, descreenUsable);
  Enable(IDC_DESCREEN_LABEL, descreenUsable);
  Enable(IDC_DESCREEN_LEVEL, true);
  if (shown.kind == kImageTypeColorDocument) {
    // On film a colour document loses grain reduction, and its stored value is cleared; on other
    // documents descreening keeps the state set above.
    if (Film()) {
      for (int id : {IDC_DESCREEN, IDC_DESCREEN_LABEL, IDC_DESCREEN_LEVEL}) Enable(id, false);
      SetCheck(IDC_DESCREEN, 0);
      calls_->SetOption(kGrain, 0);
    }
    for (int id : {IDC_UNSHARP, IDC_UNSHARP_LABEL, IDC_UNSHARP_LEVEL}) Enable(id, false);
    SetCheck(IDC_UNSHARP, 0);
    calls_->SetOptionAll(kUnsharp, 0);
  } else {
    for (int id : {IDC_UNSHARP, IDC_UNSHARP_LABEL, IDC_UNSHARP_LEVEL}) Enable(id, true);
  }
  // Unlike descreening, dust removal is blocked by an ICE value of exactly 1, so a mixed selection
  // leaves it enabled.
  const bool dust = DustUsable() && !(iceUsable && calls_->CommonOption(kIce, false) == 1);
  for (int id : {IDC_DUST, IDC_DUST_LABEL, IDC_DUST_LEVEL}) Enable(id, dust);
  Enable(IDC_COLOR_RESTORE, shown.kind != kImageTypeColorDocument &&
                                shown.kind <= kImageTypeGray8 &&
                                !(shown.reflective && shown.exposure == 1));
}

// Touches the controls alone. The stored values stay, so ShowSettings can bring them back once the
// lock is gone.
void CAdvanceColor::DisableEnhancements() {
  for (int id : {IDC_DESCREEN, IDC_DESCREEN_LABEL, IDC_DESCREEN_LEVEL, IDC_UNSHARP,
                 IDC_UNSHARP_LABEL, IDC_UNSHARP_LEVEL, IDC_COLOR_RESTORE}) {
    Enable(id, false);
  }
  if (DustOffered()) {
    for (int id : {IDC_DUST, IDC_DUST_LABEL, IDC_DUST_LEVEL}) Enable(id, false);
  }
  if (IceOffered()) EnableIceControls(false);
}

void CAdvanceColor::EnableBacklight(const ShownKind& shown) {
  if (!BacklightOffered()) return;
  // Film is refused for a colour document; reflective documents also need exposure 0 and a kind up
  // to kImageTypeGray8. For example, a grey reflective scan with exposure 1 is unchecked, stored
  // as 0 and disabled.
  bool backlight = !IcmIsOff();
  if (backlight && Film()) backlight = shown.kind != kImageTypeColorDocument;
  if (backlight && shown.reflective) {
    backlight = shown.exposure == 0 && shown.kind != kImageTypeColorDocument &&
                shown.kind <= kImageTypeGray8;
  }
  if (!backlight) {
    SetCheck(IDC_BACKLIGHT, 0);
    calls_->SetOption(kBacklight, 0);
  }
  for (int id : {IDC_BACKLIGHT, IDC_BACKLIGHT_LABEL, IDC_BACKLIGHT_LEVEL}) Enable(id, backlight);
}

void CAdvanceColor::EnableSection(BOOL enable) {
  // Kept even without a window, because the layout calls pass it on when they place the rows.
  enabled_ = enable;
  if (!window_) return;
  const bool locked = Locked();
  const bool unlocked = enable && !locked;
  for (const SectionRow& row : TableRows(rows_)) {
    const int id = row.control;
    // Expand buttons keep their state, so a disabled section does not take away the means to open
    // and shut its groups.
    if (std::find(std::begin(kGroupButtons), std::end(kGroupButtons), id) !=
        std::end(kGroupButtons)) {
      continue;
    }
    switch (id) {
      case IDC_TOOL_IMAGE_CONTROL:
      case IDC_TOOL_LEVELS:
      case IDC_TOOL_TONE_CURVE:
        Enable(id, !(calls_->PreviewItemCount() > 1) && unlocked && !IcmIsOff());
        break;
      case IDC_ADJUST_RESET:
      case IDC_AUTO_EXPOSURE:
      case IDC_UNSHARP_LEVEL:
      case IDC_BACKLIGHT_LEVEL:
      case IDC_BACKLIGHT_LABEL:
      case IDC_UNSHARP:
      case IDC_COLOR_RESTORE:
      case IDC_BACKLIGHT:
      case IDC_UNSHARP_LABEL:
        Enable(id, unlocked);
        break;
      case IDC_DESCREEN_LEVEL:
      case IDC_DESCREEN:
      case IDC_DESCREEN_LABEL:
        if (Film()) {
          Enable(id, unlocked);
        } else if (DescreenOffered()) {
          // Descreening needs ICE at exactly 0, so a mixed value blocks it. Dust removal and ICE
          // below give way to each other at exactly 1, and a mixed value leaves both enabled.
          Enable(id, unlocked && calls_->CommonOption(kIce, false) == 0);
        }
        break;
      case IDC_DUST_LEVEL:
      case IDC_DUST:
      case IDC_DUST_LABEL:
        if (DustOffered()) Enable(id, unlocked && calls_->CommonOption(kIce, false) != 1);
        break;
      case IDC_ICE_LEVEL:
      case IDC_ICE:
      case IDC_ICE_LABEL:
        if (IceOffered()) Enable(id, unlocked && calls_->CommonOption(kDust, false) != 1);
        break;
      case IDC_TOOL_PALETTE:
        // Follows the section and the palette's own availability, not the lock, in line with
        // EnableTools.
        Enable(id, enable && calls_->IsColorPaletteAvailable());
        break;
      default:
        Enable(id, enable);
        break;
    }
  }
}

// Moves the button and the marquee's ResetFlag together, as the next ShowSettings enables the
// button from that flag. An argument of 1 means nothing to reset; any other value sets the flag.
void CAdvanceColor::UpdateResetButton(uint32_t unchanged) {
  MarqueeRecord* marquee = calls_->CurrentMarquee();
  if (window_) Enable(IDC_ADJUST_RESET, unchanged != 1);
  if (marquee) marquee->ResetFlag = unchanged == 1 ? 0 : 1;
  RedrawAutoExposureButton();
  calls_->RedrawPreview(1);
  calls_->NotifySettingChanged(1);
}

void CAdvanceColor::RedrawAutoExposureButton() {
  if (window_) InvalidateRect(GetDlgItem(window_, IDC_AUTO_EXPOSURE), nullptr, FALSE);
}

// Handlers.

void CAdvanceColor::OnAutoExposure() {
  calls_->ClearPickedPoint();
  MarqueeRecord* marquee = calls_->CurrentMarquee();
  // A second press ends here, although the picked point has been cleared by then. Restoration and
  // backlight rely on this when they call the method while auto exposure is already on.
  if (!marquee || marquee->AutoExposureFlag == 1) return;
  // Set before the button is redrawn, because OnDrawItem chooses the on or off picture from this
  // flag.
  marquee->AutoExposureFlag = 1;
  Enable(IDC_ADJUST_RESET, true);
  marquee->ResetFlag = 1;
  RedrawAutoExposureButton();
  // The tables are made, then updated, and the preview is redrawn last so that it uses the new
  // ones. OnReset keeps this order with the two second arguments exchanged.
  calls_->MakeScanLuts(2, 1);
  calls_->UpdateLuts(2, 0);
  calls_->RedrawPreview(2);
  if (host_) host_->NotifyChanged();
  calls_->NotifySettingChanged(1);
}

void CAdvanceColor::OnReset() {
  calls_->ClearPickedPoint();
  calls_->MakeScanLuts(2, 0);
  calls_->UpdateLuts(2, 1);
  calls_->RedrawPreview(2);
  calls_->ShowMarqueeSettings(calls_->CurrentFrame(), 0);
  if (host_) host_->NotifyChanged();
  calls_->NotifySettingChanged(1);
  // Disabled after the marquee's settings are shown again, so that nothing in that step can leave
  // the button enabled.
  Enable(IDC_ADJUST_RESET, false);
  const bool preview = calls_->HasPreview();
  if (preview) {
    Enable(IDC_AUTO_EXPOSURE, true);
    RedrawAutoExposureButton();
  }
  // The Reset button just pressed is now disabled, and a disabled control that keeps the focus
  // would swallow the keyboard; the focus moves to auto exposure or, without a preview, to the
  // levels tool.
  SetFocus(GetDlgItem(window_, preview ? IDC_AUTO_EXPOSURE : IDC_TOOL_LEVELS));
  calls_->SetToolStateA(1);
  calls_->SetToolStateB(1);
}

void CAdvanceColor::OnDescreen() {
  IceFlags ice = AskIceFlags();
  ToggleCheck(IDC_DESCREEN);
  const bool checked = IsDlgButtonChecked(window_, IDC_DESCREEN) == BST_CHECKED;
  // Film stores grain reduction and leaves ICE alone; the exclusion below is between ICE and
  // descreening.
  if (Film()) {
    calls_->SetOption(kGrain, checked ? 1 : 0);
  } else if (checked) {
    calls_->SetOption(kDescreen, 1);
    if (ice.selectable) {
      SetCheck(IDC_ICE, 0);
      EnableIceControls(false);
      calls_->SetOption(kIce, 0);
    }
  } else {
    calls_->SetOption(kDescreen, 0);
    // ICE is released if nothing else holds it: dust removal has to be usable and unchecked, and
    // the lamp flag unset. Otherwise it is disabled where the scanner offers it.
    if (ice.selectable && DustUsable() && IsDlgButtonChecked(window_, IDC_DUST) != BST_CHECKED) {
      if (!LampFlag()) EnableIceControls(true);
    } else if (IceOffered()) {
      EnableIceControls(false);
    }
  }
  calls_->NotifySettingChanged(1);
}

void CAdvanceColor::OnDust() {
  IceFlags ice = AskIceFlags();
  ToggleCheck(IDC_DUST);
  if (IsDlgButtonChecked(window_, IDC_DUST) == BST_CHECKED) {
    calls_->SetOption(kDust, 1);
    // Dust removal and ICE exclude each other, so ICE is unchecked, disabled and stored as 0 in
    // one go.
    if (IceOffered()) {
      SetCheck(IDC_ICE, 0);
      EnableIceControls(false);
      calls_->SetOption(kIce, 0);
    }
  } else {
    calls_->SetOption(kDust, 0);
    // Switching dust off does not free ICE while descreening still blocks it. Film is left out
    // because the same check box means grain reduction there.
    const bool descreenOn =
        Reflective() && IsDlgButtonChecked(window_, IDC_DESCREEN) == BST_CHECKED;
    if (ice.selectable && !descreenOn) {
      if (!(LampFlag() && Reflective())) EnableIceControls(true);
    } else if (IceOffered()) {
      EnableIceControls(false);
    }
  }
  calls_->NotifySettingChanged(1);
}

void CAdvanceColor::OnIce() {
  ToggleCheck(IDC_ICE);
  if (IsDlgButtonChecked(window_, IDC_ICE) == BST_CHECKED) {
    calls_->SetOption(kIce, 1);
    if (DustOffered()) {
      SetCheck(IDC_DUST, 0);
      for (int id : {IDC_DUST, IDC_DUST_LABEL, IDC_DUST_LEVEL}) Enable(id, false);
      calls_->SetOption(kDust, 0);
    }
    // Applies to reflective documents; on film the check box stands for grain reduction, which may
    // stay on together with ICE.
    if (DescreenOffered() && Reflective()) {
      SetCheck(IDC_DESCREEN, 0);
      for (int id : {IDC_DESCREEN, IDC_DESCREEN_LABEL, IDC_DESCREEN_LEVEL}) Enable(id, false);
      calls_->SetOption(kDescreen, 0);
    }
  } else {
    calls_->SetOption(kIce, 0);
    if (DustUsable()) {
      for (int id : {IDC_DUST, IDC_DUST_LABEL, IDC_DUST_LEVEL}) Enable(id, true);
    }
    if (DescreenOffered()) {
      for (int id : {IDC_DESCREEN, IDC_DESCREEN_LABEL, IDC_DESCREEN_LEVEL}) Enable(id, true);
    }
  }
  calls_->NotifySettingChanged(1);
  // Asks for the marquee's settings to be shown again, since ICE affects several other controls,
  // and the enabling above does not test all their conditions.
  calls_->ShowMarqueeSettings(calls_->CurrentFrame(), 0);
}

// CBN_SELENDOK is the notification that stores a choice. With 1 stored and 2 selected it stores 2,
// while the other two notifications put the list back to 1; once 2 is stored they find no
// difference and return. Grain reduction on film is the exception.
void CAdvanceColor::OnLevelList(int id, int notification) {
  if (notification != CBN_SELCHANGE && notification != CBN_SELENDOK &&
      notification != CBN_CLOSEUP) {
    return;
  }
  const int32_t selection =
      static_cast<int32_t>(SendDlgItemMessageA(window_, id, CB_GETCURSEL, 0, 0));
  if (id == IDC_DESCREEN_LEVEL && Film()) {
    // The grain-reduction level is taken on any of the three notifications.
    if (selection >= 0 && selection != calls_->CommonOption(kGrainLevel, true)) {
      calls_->SetOption(kGrainLevel, static_cast<uint32_t>(selection));
      calls_->NotifySettingChanged(1);
    }
    return;
  }
  // Stands for IDC_UNSHARP_LEVEL, which has no case of its own in the switch.
  AdjustmentWord word = kUnsharpLevel;
  switch (id) {
    case IDC_DESCREEN_LEVEL:
      word = kDescreenLevel;
      break;
    case IDC_DUST_LEVEL:
      word = kDustLevel;
      break;
    case IDC_ICE_LEVEL:
      word = kIceLevel;
      break;
    case IDC_BACKLIGHT_LEVEL:
      word = kBacklightLevel;
      break;
    default:
      break;
  }
  const int32_t stored = calls_->CommonOption(word, true);
  if (selection == stored) return;
  if (notification != CBN_SELENDOK) {
    SendDlgItemMessageA(window_, id, CB_SETCURSEL, stored, 0);
    return;
  }
  // Without a selection the index is -1, which would become 4294967295 in the unsigned word.
  if (selection < 0) return;
  calls_->SetOption(word, static_cast<uint32_t>(selection));
  calls_->NotifySettingChanged(1);
  if (id == IDC_BACKLIGHT_LEVEL && host_) host_->NotifyChanged();
}

void CAdvanceColor::OnCommand(int id, int notification) {
  // Without a marquee there is nothing to write to, and the expand buttons are ignored along with
  // the rest.
  if (!calls_->CurrentMarquee()) return;
  switch (id) {
    case IDC_TOOL_LEVELS:
    case IDC_TOOL_TONE_CURVE:
    case IDC_TOOL_IMAGE_CONTROL:
    case IDC_TOOL_PALETTE:
      if (host_) host_->OpenToolWindow(static_cast<uint32_t>(id));
      return;
    case IDC_AUTO_EXPOSURE:
      OnAutoExposure();
      return;
    case IDC_ADJUST_RESET:
      OnReset();
      return;
    case IDC_DESCREEN_GROUP:
    case IDC_UNSHARP_GROUP:
    case IDC_DUST_GROUP:
    case IDC_BACKLIGHT_GROUP:
    case IDC_ICE_GROUP:
      if (uint32_t* word = GroupWord(id)) {
        *word = *word == 0 ? 1 : 0;
        ApplyGroup(id);
        // The layout receives one enabled state for the whole section, so the settings are shown
        // again to give each control its own.
        ShowSettings(calls_->CurrentFrame(), 0);
      }
      return;
    case IDC_UNSHARP:
      ToggleCheck(IDC_UNSHARP);
      calls_->SetOption(kUnsharp, IsDlgButtonChecked(window_, id) == BST_CHECKED ? 1 : 0);
      calls_->NotifySettingChanged(1);
      return;
    case IDC_DESCREEN:
      OnDescreen();
      return;
    case IDC_COLOR_RESTORE: {
      ToggleCheck(id);
      const bool checked = IsDlgButtonChecked(window_, id) == BST_CHECKED;
      calls_->SetOption(kRestore, checked ? 1 : 0);
      calls_->ClearPickedPoint();
      calls_->NotifySettingChanged(1);
      calls_->UpdateMainScanButton();
      if (host_) host_->NotifyChanged();
      // The button's enabled state serves as the test for whether auto exposure is possible now.
      // The new value is already stored, so the tables made there can take it into account.
      if (checked && IsWindowEnabled(GetDlgItem(window_, IDC_AUTO_EXPOSURE))) OnAutoExposure();
      return;
    }
    case IDC_BACKLIGHT: {
      ToggleCheck(id);
      const bool checked = IsDlgButtonChecked(window_, id) == BST_CHECKED;
      calls_->SetOption(kBacklight, checked ? 1 : 0);
      if (checked && IsWindowEnabled(GetDlgItem(window_, IDC_AUTO_EXPOSURE))) OnAutoExposure();
      calls_->NotifySettingChanged(1);
      if (host_) host_->NotifyChanged();
      return;
    }
    case IDC_DUST:
      OnDust();
      return;
    case IDC_ICE:
      OnIce();
      return;
    case IDC_DESCREEN_LEVEL:
    case IDC_UNSHARP_LEVEL:
    case IDC_DUST_LEVEL:
    case IDC_ICE_LEVEL:
    case IDC_BACKLIGHT_LEVEL:
      OnLevelList(id, notification);
      return;
    default:
      return;
  }
}

void CAdvanceColor::OnDrawItem(const DRAWITEMSTRUCT* draw) {
  const int id = static_cast<int>(draw->CtlID);
  // An owner-drawn button has no picture of its own: the arrow follows the stored group state, so
  // changing that word must be followed by an invalidation, as in ApplyGroup.
  if (uint32_t* word = GroupWord(id)) {
    DrawExpandButton(draw, *word == 1 ? 1 : 0);
    return;
  }
  if (id == IDC_AUTO_EXPOSURE) {
    MarqueeRecord* marquee = calls_->CurrentMarquee();
    if (!marquee) return;
    const bool on = marquee->AutoExposureFlag == 1;
    DrawIconTextButton(window_, draw, kLayoutPictureOnly,
                       on ? IDI_AUTO_EXPOSURE_ON : IDI_AUTO_EXPOSURE_OFF, kAutoIconSize, FALSE);
    return;
  }
  for (const ToolIcon& tool : kToolIcons) {
    if (tool.control == id) {
      DrawIconTextButton(window_, draw, kLayoutPictureOnly, tool.icon, kToolIconSize, FALSE);
      return;
    }
  }
}

INT_PTR CALLBACK CAdvanceColor::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // An answer from HandleCommon ends the message here, whatever its value.
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CAdvanceColor>(window);
  // Messages can arrive before the object is tied to the window; they go back to the dialog
  // manager unhandled.
  if (!self || !self->window_) return FALSE;
  switch (message) {
    case WM_DRAWITEM:
      self->OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      self->OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}
