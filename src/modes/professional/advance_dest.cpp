/*
 * Runs the destination section of the settings pane: image type, resolution, source and output
 * size, target size and scale. DlgProc hands each message to a handler, which reads the control,
 * changes settings_ or the current marquee, and then rewrites the controls from the record. The
 * lists in g_ScanInf supply the combo rows and their enabled flags, and g_DestinationRows decides
 * what is shown. Changes of size go through the pane's SetMarqueeParam, which is given the address
 * of a marquee pointer, so an older copy of that pointer must not be used afterwards.
 */
#include "modes/professional/advance_dest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "imaging/tables/fit.h"
#include "modes/common/combo_tracking.h"
#include "modes/professional/advance_menu.h"
#include "modes/professional/section_slots.h"
#include "preview/marquee/marq_ctl.h"
#include "records/option_ids.h"
#include "scanning/scan_inf.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/modes_common_ids.h"
#include "vkres/preview_ids.h"
#include "vkres/professional_ids.h"
#include "vkres/scanning_strings.h"
#include "vkres/settings_strings.h"
#include "vkres/shell_pictures.h"

namespace {

constexpr UINT kRefusedStyle = MB_OK | MB_ICONEXCLAMATION;
constexpr int kResolutionChars = 6;
constexpr int kSizeChars = 8;
constexpr int kScaleChars = 5;
constexpr uint32_t kUserSizeStore = 16;

// The first field is the expand button that owns the row. Rectangles start at zero and are filled
// by CaptureLayout in OnInitDialog; rows that belong to a group start hidden until
// ApplyGroupStates has read the stored state. The table is static, so later dialogs of the process
// start from what an earlier one left. The kEndOfTable row must stay last.
SectionRow g_DestinationRows[] = {
    {kNoGroup, IDC_DEST_TYPE_GROUP, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_TYPE_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_TYPE, 0, 0, 0, 0, 1},
    {IDC_DEST_TYPE_GROUP, IDC_DEST_OPTION_LABEL, 0, 0, 0, 0, 0},
    {IDC_DEST_TYPE_GROUP, IDC_DEST_OPTION, 0, 0, 0, 0, 0},
    {IDC_DEST_TYPE_GROUP, IDC_DEST_HIGH_SPEED, 0, 0, 0, 0, 0},
    {IDC_DEST_TYPE_GROUP, IDC_DEST_HALFTONE_LABEL, 0, 0, 0, 0, 0},
    {IDC_DEST_TYPE_GROUP, IDC_DEST_HALFTONE, 0, 0, 0, 0, 0},
    {kNoGroup, IDC_DEST_RESOLUTION_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_RESOLUTION, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_SOURCE_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_SOURCE_LINE, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_SOURCE_WIDTH_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_SOURCE_WIDTH, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_SOURCE_HEIGHT_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_SOURCE_HEIGHT, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_SOURCE_UNIT, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_SIZE_GROUP, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_TARGET_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_TARGET, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DEST_ORIENTATION, 0, 0, 0, 0, 1},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_WIDTH_LABEL, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_WIDTH, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_HEIGHT_LABEL, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_HEIGHT, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_UNIT, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_LOCK, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_FIT_LABEL, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_FIT_WHOLE, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_FIT_TRIM, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_SCALE_LABEL, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_SCALE, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_SCALE_SPIN, 0, 0, 0, 0, 0},
    {IDC_DEST_SIZE_GROUP, IDC_DEST_SCALE_UNIT, 0, 0, 0, 0, 0},
    {kNoGroup, kEndOfTable, 0, 0, 0, 0, 0},
};
// Process-wide like the row table. Once set, the high-speed box is not shown and a change of image
// type no longer writes highSpeed.
bool g_HighSpeedRowRemoved = false;

// The number of decimals also decides what counts as an edit, because the size handlers compare
// the typed text with the formatted value. At two decimals 8.501 inches shows as 8.50, and leaving
// that text alone changes nothing.
int Decimals(uint32_t unit) { return unit == kUnitPixels ? 0 : unit == kUnitMillimetres ? 1 : 2; }

// Lets OnScaleEdited compare scales to three decimals: 33.3334 and 33.3339 both give 33333 and
// count as the same scale.
double Thousandths(double value) { return std::trunc(value * 1000.0); }

// Gives -1 (CB_ERR) when no row is selected, so callers test the sign before using the result as a
// list index.
int ComboSelection(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

// Writes an empty name when the string resource yields no first field.
void DefaultTargetName(char* name, size_t size) {
  char buffer[256] = {};
  char* fields[4] = {};
  LoadResStringFields(IDS_TARGET_SIZE_ORIGINAL, 4, buffer, sizeof buffer, fields);
  SafeStrCopy(fields[0] ? fields[0] : "", name, size);
}

}  // namespace

SectionRow* CAdvanceDest::Table() { return g_DestinationRows; }

CAdvanceDest::CAdvanceDest(HWND parent, CAdvanceMenu* pane, ModeScanSettings* settings)
    : CAdvanceBase(parent, pane, settings) {}

bool CAdvanceDest::Create() {
  // Must be set before the dialog is created: WM_INITDIALOG arrives during creation, and
  // ApplyGroupStates then reads through this pointer.
  groupState_ = &pane_->Record();
  if (!CreateModeless("UI_ADVANCE_DESTINATION", &CAdvanceDest::DlgProc)) return false;
  ClearEndCode();
  return true;
}

int32_t CAdvanceDest::GetHeight() const { return GetSectionHeight(g_DestinationRows); }

// Small helpers.

MarqueeRecord* CAdvanceDest::Marquee() const { return pane_->GetCurrentMarquee(); }

bool CAdvanceDest::FilmDocument() const { return pane_->DocumentTypeId() != 0; }

// Before Create has set groupState_ nothing counts as fixed.
bool CAdvanceDest::FixedPreset() const { return groupState_ && groupState_->presetSettings == 1; }

// The unit in which the output size is shown, which is separate from Target.unit, the unit in
// which it is stored. A target stored as 8.5 inches whose unitIndex points at millimetres is shown
// as 215.9. Without a marquee, or with an index past the list, the answer is inches.
uint32_t CAdvanceDest::DisplayUnit() const {
  MarqueeRecord* marquee = Marquee();
  auto units = ItemsOf(g_ScanInf->unitsList);
  if (!marquee || marquee->Target.unitIndex >= units.size()) return kUnitInches;
  return units[marquee->Target.unitIndex].secondValue;
}

// A control whose row is hidden is disabled whatever the caller asks, while a control without a
// row follows the argument alone. Row visibility therefore has to be settled before this is
// called.
void CAdvanceDest::Enable(int id, bool enable) {
  const SectionRow* row = FindRow(g_DestinationRows, id);
  EnableWindow(GetDlgItem(Window(), id), enable && (!row || row->visible) ? TRUE : FALSE);
}

std::string CAdvanceDest::Text(int id) const {
  char buffer[64] = {};
  GetDlgItemTextA(Window(), id, buffer, sizeof buffer);
  return buffer;
}

void CAdvanceDest::SetText(int id, const std::string& text) {
  SetDlgItemTextA(Window(), id, text.c_str());
}

std::string CAdvanceDest::Format(double value, uint32_t unit) const {
  char buffer[64] = {};
  FormatDecimal(value, Decimals(unit), buffer);
  return buffer;
}

// Initialisation.

BOOL CAdvanceDest::OnInitDialog() {
  HWND dialog = Window();
  MarqueeRecord* marquee = Marquee();
  if (!marquee || !g_ScanInf) return FALSE;
  // Rows are added in list order, and the handlers use the combo position directly as the list
  // index. settings_ stores such positions too, not ids, so the combo and the list must agree in
  // order and length.
  auto types = ItemsOf(g_ScanInf->imageTypeList);
  for (const ImageTypeItem& item : types)
    SendDlgItemMessageA(dialog, IDC_DEST_TYPE, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(item.name));
  SendDlgItemMessageA(dialog, IDC_DEST_TYPE, CB_SETCURSEL, settings_->imageType, 0);
  auto options = ItemsOf(g_ScanInf->imageOptionList);
  CBaseDlg::FillComboBox(dialog, IDC_DEST_OPTION, static_cast<int>(options.size()), options.data(),
                         static_cast<int>(settings_->imageOption));
  auto halftones = ItemsOf(g_ScanInf->halftoneList);
  CBaseDlg::FillComboBox(dialog, IDC_DEST_HALFTONE, static_cast<int>(halftones.size()),
                         halftones.data(), static_cast<int>(settings_->halftone));

  SendDlgItemMessageA(dialog, IDC_DEST_RESOLUTION, CB_LIMITTEXT, kResolutionChars, 0);
  for (const OptionItem& item : ItemsOf(g_ScanInf->resolutionList))
    SendDlgItemMessageA(dialog, IDC_DEST_RESOLUTION, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(item.name));
  std::string resolution = std::to_string(settings_->resolution);
  // A negative answer means that the resolution is not among the listed rows. It is then written
  // as plain text into the edit field, so a typed value such as 350 still shows when the dialog
  // opens again.
  if (CBaseDlg::SelectComboString(dialog, IDC_DEST_RESOLUTION, -1, resolution.c_str()) < 0)
    SetText(IDC_DEST_RESOLUTION, resolution);

  auto units = ItemsOf(g_ScanInf->unitsList);
  if (g_ScanInf->targetSizes.count > 0) {
    // Entry 0 is the row for no preset size. It takes the first unit whose firstValue is 1, and
    // keeps its old index when the list has no such unit.
    for (size_t i = 0; i < units.size(); ++i) {
      if (units[i].firstValue != 1) continue;
      g_ScanInf->targetSizes.items[0].unitIndex = static_cast<uint32_t>(i);
      break;
    }
  }
  FillTargetSizes();
  for (int id : {IDC_DEST_WIDTH, IDC_DEST_HEIGHT, IDC_DEST_SOURCE_WIDTH, IDC_DEST_SOURCE_HEIGHT})
    SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, kSizeChars, 0);

  char countText[16] = {};
  LoadResString(IDS_UNIT_COUNT, countText, sizeof countText);
  int count = static_cast<int>(std::strtol(countText, nullptr, 10));
  // Source units are the scanner's units whose names match the unit strings in the resources, in
  // the order of those strings. Each match goes into sourceUnits_ and into the combo together,
  // because ShowSourceSize and OnSourceUnitChanged use the combo row as an index into
  // sourceUnits_. A count text that is not a number gives 0 and leaves both empty.
  sourceUnits_.clear();
  for (int i = 0; i < count; ++i) {
    char buffer[128] = {};
    char* fields[4] = {};
    LoadResStringFields(IDS_UNIT_MM + static_cast<uint32_t>(i), 4, buffer, sizeof buffer, fields);
    if (!fields[0]) continue;
    for (const ValueItem& unit : units) {
      if (std::strcmp(unit.name, fields[0]) != 0) continue;
      ValueItem entry = unit;
      sourceUnits_.push_back(entry);
      SendDlgItemMessageA(dialog, IDC_DEST_SOURCE_UNIT, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(entry.name));
      break;
    }
  }
  for (const ValueItem& unit : units)
    SendDlgItemMessageA(dialog, IDC_DEST_UNIT, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(unit.name));
  CheckRadioButton(dialog, IDC_DEST_FIT_WHOLE, IDC_DEST_FIT_TRIM,
                   marquee->Preference == 1 ? IDC_DEST_FIT_TRIM : IDC_DEST_FIT_WHOLE);
  SendDlgItemMessageA(dialog, IDC_DEST_SCALE, EM_LIMITTEXT, kScaleChars, 0);
  ShowScale();

  pane_->UpdateLuts(0, 0);
  pane_->RedrawPreview(0);
  pane_->ClearPixelInfo();

  // The rectangles are read from the live controls, so this has to happen before ApplyGroupStates
  // moves or hides any of them.
  if (NeedsCapture(g_DestinationRows)) CaptureLayout(dialog, g_DestinationRows);
  // Also has to come before ApplyGroupStates, since LayoutForImageType reads the flag to decide
  // whether the type group has anything to show.
  if (g_ScanInf->feederState == 0) {
    g_HighSpeedRowRemoved = true;
    SetRowVisible(g_DestinationRows, IDC_DEST_HIGH_SPEED, false);
  }
  ApplyGroupStates();
  UpdateResolutionChoices();
  UpdateForDocumentType();
  if (!CreateToolTip()) return FALSE;
  AddToolTip(IDC_DEST_LOCK, IDS_DEST_LOCK_TIP);
  settings_->highSpeed = settings_->highSpeed ? 1 : 0;
  CheckDlgButton(dialog, IDC_DEST_HIGH_SPEED, settings_->highSpeed ? BST_CHECKED : BST_UNCHECKED);
  // Done last, because it enables and disables single fields on top of the broader states set by
  // ApplyGroupStates above.
  RecalcOutputSize(nullptr, 1);
  return TRUE;
}

// Fixes the order that the target handlers count on: built-in sizes, then user sizes, then one row
// that opens the size dialog. With 10 built-in and 3 user sizes, rows 0 to 9 are built-in, 10 to
// 12 are user sizes and 13 opens the dialog. Both counts must be read again after the user list
// changes.
void CAdvanceDest::FillTargetSizes() {
  HWND dialog = Window();
  SendDlgItemMessageA(dialog, IDC_DEST_TARGET, CB_RESETCONTENT, 0, 0);
  for (const TargetSizeEntry& entry : ItemsOf(g_ScanInf->targetSizes))
    SendDlgItemMessageA(dialog, IDC_DEST_TARGET, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(entry.name));
  for (const TargetSizeEntry& entry : ItemsOf(g_ScanInf->userTargetSizes))
    SendDlgItemMessageA(dialog, IDC_DEST_TARGET, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(entry.name));
  char text[128] = {};
  LoadResString(IDS_USER_SIZE_ENTRY, text, sizeof text);
  SendDlgItemMessageA(dialog, IDC_DEST_TARGET, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SelectTarget();
}

void CAdvanceDest::SelectTarget() {
  MarqueeRecord* marquee = Marquee();
  // The row is found by the name stored in the target, not by its measures. A missing marquee or a
  // negative result selects row 0.
  int index = marquee ? g_ScanInf->FindTargetSizeByName(marquee->Target) : 0;
  SendDlgItemMessageA(Window(), IDC_DEST_TARGET, CB_SETCURSEL, std::max(0, index), 0);
}

// Layout of the two detail groups.

void CAdvanceDest::ApplyGroupStates() {
  // A disclosure value of 0 means the group is open and any other value means it is closed.
  SetGroupVisible(g_DestinationRows, IDC_DEST_TYPE_GROUP, groupState_->imageTypeDisclosure == 0);
  SetGroupVisible(g_DestinationRows, IDC_DEST_SIZE_GROUP, groupState_->targetSizeDisclosure == 0);
  LayoutForImageType();
}

void CAdvanceDest::LayoutForImageType() {
  HWND dialog = Window();
  uint32_t kind = pane_->ImageKind();
  bool expanded = groupState_->imageTypeDisclosure == 0;
  bool options = g_ScanInf->imageOptionList.count >= 2;
  bool highSpeed = !g_HighSpeedRowRemoved;
  bool showOption = false;
  bool showHalftone = false;
  if (kind == kImageTypeGray8 || kind == kImageTypeBlackWhite) {
    // Gray can't use these two options, so the stored choice falls back to the first one before
    // the row is shown.
    if (kind == kImageTypeGray8 &&
        (IdAt(ItemsOf(g_ScanInf->imageOptionList), settings_->imageOption) == kOptionTet ||
         IdAt(ItemsOf(g_ScanInf->imageOptionList), settings_->imageOption) == kOptionAas)) {
      settings_->imageOption = 0;
      SendDlgItemMessageA(dialog, IDC_DEST_OPTION, CB_SETCURSEL, 0, 0);
    }
    showOption = options;
  } else if (kind == kImageTypeHalftone) {
    showHalftone = g_ScanInf->halftoneList.count >= 2;
  }
  bool anyDetail = showOption || showHalftone || highSpeed;
  // With no detail to show the group is recorded as closed, which is why expanded is read again on
  // the next line. The record stays closed when a later image type does have details, until the
  // user opens the group.
  if (!anyDetail) groupState_->imageTypeDisclosure = 1;
  expanded = groupState_->imageTypeDisclosure == 0;
  SetRowVisible(g_DestinationRows, IDC_DEST_OPTION_LABEL, expanded && showOption);
  SetRowVisible(g_DestinationRows, IDC_DEST_OPTION, expanded && showOption);
  SetRowVisible(g_DestinationRows, IDC_DEST_HALFTONE_LABEL, expanded && showHalftone);
  SetRowVisible(g_DestinationRows, IDC_DEST_HALFTONE, expanded && showHalftone);
  SetRowVisible(g_DestinationRows, IDC_DEST_HIGH_SPEED, expanded && highSpeed);
  SetRowVisible(g_DestinationRows, IDC_DEST_TYPE_GROUP, anyDetail);
  ApplyLayout(dialog, g_DestinationRows, enabled_ != FALSE);
  // ApplyLayout takes one enabled state for the whole table and EnableSection refines it for each
  // control. The film and preset cases below have to follow, because EnableSection would turn
  // those controls on again.
  EnableSection(enabled_);
  if (showOption && FilmDocument()) {
    settings_->imageOption = 0;
    SendDlgItemMessageA(dialog, IDC_DEST_OPTION, CB_SETCURSEL, 0, 0);
    Enable(IDC_DEST_OPTION, false);
  }
  if (FixedPreset()) {
    for (const SectionRow& row : TableRows(g_DestinationRows)) {
      if (row.group == IDC_DEST_TYPE_GROUP) Enable(row.control, false);
    }
  }
  // Told last, when the row table is final and GetHeight already answers the new height.
  pane_->OnSectionResized(Window());
}

// Only the options that the image kind can use are drawn enabled.
void CAdvanceDest::DrawImageOptionItem(DRAWITEMSTRUCT* draw) {
  uint32_t kind = pane_->ImageKind();
  BOOL on = kind == kImageTypeHalftone || kind == kImageTypeBlackWhite ||
            ((kind == kImageTypeColor24 || kind == kImageTypeGray8) && draw->itemID == 0);
  CBaseDlg::DrawComboItem(draw, on);
}

void CAdvanceDest::ToggleGroup(int group) {
  // A reference into the pane's record, so the new state is stored there and ApplyGroupStates
  // reads it from there.
  uint32_t& state = group == IDC_DEST_TYPE_GROUP ? groupState_->imageTypeDisclosure
                                                 : groupState_->targetSizeDisclosure;
  state = state ? 0 : 1;
  ApplyGroupStates();
  // EnableSection, reached through ApplyGroupStates, treats most size fields alike. This call
  // settles them one by one, for instance turning width and height off while the marquee is
  // locked.
  if (group == IDC_DEST_SIZE_GROUP) RecalcOutputSize(nullptr, 1);
  InvalidateRect(GetDlgItem(Window(), group), nullptr, TRUE);
  // Because state refers to the record, it also shows when LayoutForImageType has closed the type
  // group again for lack of details; there is then nothing to scroll to. Otherwise the span covers
  // the button and its visible rows: a button at 40 to 60 with rows down to 130 gives 40 to 130.
  if (state == 0) {
    int32_t top = 0;
    int32_t bottom = 0;
    bool any = false;
    for (const SectionRow& row : TableRows(g_DestinationRows)) {
      if (row.control != group && row.group != group) continue;
      if (!row.visible) continue;
      int32_t y = PackedTop(g_DestinationRows, row);
      top = any ? std::min(top, y) : y;
      bottom = any ? std::max(bottom, y + row.height) : y + row.height;
      any = true;
    }
    if (any) pane_->ScrollToControl(Window(), top, bottom);
  }
}

void CAdvanceDest::EnableSection(BOOL enable) {
  int count = pane_->GetPreviewItemCount();
  bool preview = pane_->HasPreviewWindow() != 0;
  bool thumbnailView = preview && pane_->GetPreviewType() == kPreviewThumbnail;
  bool single = count <= 1;
  for (const SectionRow& row : TableRows(g_DestinationRows)) {
    bool on = enable != FALSE;
    switch (row.control) {
      case IDC_DEST_TYPE_GROUP:
      case IDC_DEST_SIZE_GROUP:
        // The expand buttons stay on in a disabled section, so its groups can still be opened and
        // closed.
        on = true;
        break;
      case IDC_DEST_FIT_WHOLE:
      case IDC_DEST_FIT_TRIM:
      case IDC_DEST_LOCK:
      case IDC_DEST_TARGET:
        on = preview && single && !FixedPreset();
        break;
      case IDC_DEST_SCALE:
      case IDC_DEST_SCALE_SPIN:
        on = single && !thumbnailView && !FixedPreset();
        break;
      default:
        break;
    }
    Enable(row.control, on);
  }
  // Kept so that a later LayoutForImageType can apply the same state again after it has rearranged
  // the rows.
  enabled_ = enable;
}

void CAdvanceDest::ShowSettings(CMarqCtl* frame, uint32_t flag) {
  HWND dialog = Window();
  SendDlgItemMessageA(dialog, IDC_DEST_TYPE, CB_SETCURSEL, settings_->imageType, 0);
  CheckDlgButton(dialog, IDC_DEST_HIGH_SPEED, settings_->highSpeed ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageA(dialog, IDC_DEST_OPTION, CB_SETCURSEL, settings_->imageOption, 0);
  SendDlgItemMessageA(dialog, IDC_DEST_HALFTONE, CB_SETCURSEL, settings_->halftone, 0);
  std::string resolution = std::to_string(settings_->resolution);
  if (CBaseDlg::SelectComboString(dialog, IDC_DEST_RESOLUTION, -1, resolution.c_str()) < 0)
    SetText(IDC_DEST_RESOLUTION, resolution);
  LayoutForImageType();
  RecalcOutputSize(frame, flag);
}

// What depends on the current marquee.

void CAdvanceDest::RecalcOutputSize(CMarqCtl* frame, uint32_t flag) {
  MarqueeRecord* marquee = Marquee();
  if (!marquee || !g_ScanInf) return;
  // Callers pass null to mean the current frame, which can itself be null, so each later use of
  // frame tests it.
  if (!frame) frame = pane_->GetCurrentFrame();
  bool preview = pane_->HasPreviewWindow() != 0;
  int count = 0;
  // Without a preview the frame has to stand for the whole scan area. It is set up again only when
  // its size differs, so an unchanged frame keeps its settings. The marquee is fetched again
  // because Init works on the frame it may belong to. count stays 0 in this case and passes the
  // tests for at most one item below.
  if (!preview) {
    const double* area = pane_->MaxScanArea();
    if (frame && area &&
        (frame->DefaultRecord.OriginalSizeX != area[0] ||
         frame->DefaultRecord.OriginalSizeY != area[1])) {
      frame->Init(nullptr, 1, area[0], area[1], area[0], area[1], 0, 0, 0, 0, flag);
      marquee = Marquee();
      if (!marquee) return;
    }
  } else {
    count = pane_->GetPreviewItemCount();
  }
  HWND dialog = Window();
  SelectTarget();
  SendDlgItemMessageA(dialog, IDC_DEST_UNIT, CB_SETCURSEL, marquee->Target.unitIndex, 0);
  ShowScale();
  CheckRadioButton(dialog, IDC_DEST_FIT_WHOLE, IDC_DEST_FIT_TRIM,
                   marquee->Preference == 1 ? IDC_DEST_FIT_TRIM : IDC_DEST_FIT_WHOLE);

  bool film = FilmDocument();
  bool preset = FixedPreset();
  bool target = preview && count <= 1 && !preset;
  for (int id : {IDC_DEST_TARGET, IDC_DEST_TARGET_LABEL, IDC_DEST_FIT_WHOLE, IDC_DEST_FIT_TRIM})
    Enable(id, target);
  bool thumbnailView = preview && pane_->GetPreviewType() == kPreviewThumbnail;
  // In the thumbnail view only the selected marquees of the frame count; in the other views any
  // item of the preview does.
  bool someMarquee = frame && (thumbnailView ? frame->GetSelectedCount() > 0 : count > 0);
  Enable(IDC_DEST_LOCK, target && someMarquee);
  // Scale and output size can be edited without a preview for film only. The source size is the
  // reverse: without a preview it is closed for film and open for other documents.
  bool scale = count < 2 && !preset && (preview || film);
  Enable(IDC_DEST_SCALE, scale);
  Enable(IDC_DEST_SCALE_SPIN, scale);
  // A locked marquee holds its output size, so the width and height fields are closed until it is
  // unlocked.
  bool output = marquee->TargetLock != 1 && count <= 1 && !preset && (preview || film);
  Enable(IDC_DEST_WIDTH, output);
  Enable(IDC_DEST_HEIGHT, output);
  Enable(IDC_DEST_UNIT, count < 2 && !preset);
  bool source = !(film && !preview) && count < 2 && !preset;
  for (int id : {IDC_DEST_SOURCE_WIDTH, IDC_DEST_SOURCE_HEIGHT, IDC_DEST_SOURCE_UNIT})
    Enable(id, source);
  outWidthDirty_ = 0;
  outHeightDirty_ = 0;
  InvalidateRect(GetDlgItem(dialog, IDC_DEST_LOCK), nullptr, TRUE);
  UpdateResolutionChoices();
  OrientTargetSizes();
  UpdateOutputUnits();
  ShowOutputSize();
  ShowSourceSize();
}

void CAdvanceDest::ShowScale() {
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  int32_t minScale = 0;
  int32_t maxScale = 0;
  double low = 0;
  double high = 0;
  g_ScanInf->GetScaleLimits(static_cast<int32_t>(settings_->resolution), &low, &high, &minScale,
                            &maxScale);
  // The range is set before the position because an up-down control pulls a position outside its
  // range to the nearest end. The limits come as factors, so a low of 0.25 gives 25 percent as the
  // lower end.
  SendDlgItemMessageA(Window(), IDC_DEST_SCALE_SPIN, UDM_SETRANGE32,
                      static_cast<WPARAM>(std::lround(low * 100)), maxScale);
  SendDlgItemMessageA(Window(), IDC_DEST_SCALE_SPIN, UDM_SETPOS32, 0, marquee->ScaleShow);
  SetText(IDC_DEST_SCALE, std::to_string(marquee->ScaleShow));
}

void CAdvanceDest::ShowOutputSize() {
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  uint32_t unit = DisplayUnit();
  // Only the text is converted and the record keeps its own unit and value, so switching units
  // back and forth loses nothing to rounding. The resolution matters for pixels: 4 inches at 300
  // dpi show as 1200.
  double width = ConvertLength(marquee->Target.unit, unit, marquee->Target.width, Resolution());
  double height = ConvertLength(marquee->Target.unit, unit, marquee->Target.height, Resolution());
  SetText(IDC_DEST_WIDTH, Format(width, unit));
  SetText(IDC_DEST_HEIGHT, Format(height, unit));
}

void CAdvanceDest::ShowSourceSize() {
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  // The marquee carries its source size in inches and in millimetres, so the matching pair is
  // picked and nothing is converted. Any unit other than millimetres is shown as inches.
  bool millimetres = marquee->SizeUnits == kUnitMillimetres;
  SetText(IDC_DEST_SOURCE_WIDTH, millimetres ? Format(marquee->SizeMmX, kUnitMillimetres)
                                             : Format(marquee->SizeX, kUnitInches));
  SetText(IDC_DEST_SOURCE_HEIGHT, millimetres ? Format(marquee->SizeMmY, kUnitMillimetres)
                                              : Format(marquee->SizeY, kUnitInches));
  int selection = 0;
  for (size_t i = 0; i < sourceUnits_.size(); ++i) {
    if (sourceUnits_[i].secondValue == (millimetres ? kUnitMillimetres : kUnitInches))
      selection = static_cast<int>(i);
  }
  SendDlgItemMessageA(Window(), IDC_DEST_SOURCE_UNIT, CB_SETCURSEL, selection, 0);
}

void CAdvanceDest::UpdateOutputUnits() {
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  auto units = ItemsOf(g_ScanInf->unitsList);
  bool pixels = DisplayUnit() == kUnitPixels;
  for (size_t i = 0; i < units.size(); ++i) {
    // A locked marquee may change its unit only within its own family: one shown in millimetres
    // may go to inches but not to pixels. The flag set here governs both the greyed drawing and
    // the check in OnOutputUnitChanged, so this has to run after each change of the lock.
    bool samePixels = (units[i].secondValue == kUnitPixels) == pixels;
    g_ScanInf->unitsList.items[i].enabled = marquee->TargetLock != 1 || samePixels ? 1 : 0;
  }
  SendDlgItemMessageA(Window(), IDC_DEST_UNIT, CB_SETCURSEL, marquee->Target.unitIndex, 0);
  InvalidateRect(GetDlgItem(Window(), IDC_DEST_UNIT), nullptr, TRUE);
}

// Turns the built-in sizes in place to match the marquee. With orientation 1 an entry of 8.5 by 11
// becomes 11 by 8.5; square entries keep their sides. Handlers that copy a built-in entry
// afterwards get it already turned. User sizes are left alone, so their handlers turn them
// themselves.
void CAdvanceDest::OrientTargetSizes() {
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // length.
  for (TargetSizeEntry& entry :
       std::span(g_ScanInf->targetSizes.items,
                 static_cast<size_t>(std::max(0, g_ScanInf->targetSizes.count)))) {
    bool landscape = marquee->Target.orientation == 1;
    if ((landscape && entry.width < entry.height) || (!landscape && entry.height < entry.width))
      ExchangeSides(entry);
    entry.orientation = marquee->Target.orientation;
  }
}

// The smallest of three limits, rounded down: twice the scanner's maximum, what FindMaxResolution
// answers, and twice the maximum divided by the largest marquee scale. With a maximum of 4800 and
// a scale of 200 percent the last one is 9600 / 2 = 4800; at 100 percent it stays at 9600.
int32_t CAdvanceDest::AllowedMaximumResolution() {
  int32_t highest = g_ScanInf->maxResolution;
  double twice = 2.0 * highest;
  double byScale = twice / (pane_->GetMaxMarqueeScale() / 100.0);
  double limit = std::min({twice, static_cast<double>(pane_->FindMaxResolution()), byScale});
  return static_cast<int32_t>(std::floor(limit));
}

// Depends on the marquee scales through AllowedMaximumResolution, so it has to run again after
// each change of scale or size. OnResolutionChanged refuses rows whose flag is 0, and the combo is
// invalidated because its rows are drawn from that flag.
void CAdvanceDest::UpdateResolutionChoices() {
  int32_t maximum = AllowedMaximumResolution();
  for (int32_t i = 0; i < g_ScanInf->resolutionList.count; ++i) {
    OptionItem& item = g_ScanInf->resolutionList.items[i];
    item.enabled = static_cast<int32_t>(item.id) <= maximum ? 1 : 0;
  }
  InvalidateRect(GetDlgItem(Window(), IDC_DEST_RESOLUTION), nullptr, TRUE);
}

// Image type, option, halftone, high speed.

void CAdvanceDest::OnImageTypeChanged(bool force, int code) {
  HWND dialog = Window();
  int s = ComboSelection(dialog, IDC_DEST_TYPE);
  auto types = ItemsOf(g_ScanInf->imageTypeList);
  bool valid = s >= 0 && static_cast<size_t>(s) < types.size();
  // Only a confirmed choice of an enabled type is taken. A greyed type or any other notification
  // falls through to the end, which returns the combo to the recorded type.
  if ((code == CBN_SELENDOK || force) && valid && types[static_cast<size_t>(s)].enabled) {
    settings_->imageType = static_cast<uint32_t>(s);
    const ImageTypeItem& item = types[static_cast<size_t>(s)];
    // The scanner's high-speed values are off and on.
    if (item.biLevel <= 1 && !g_HighSpeedRowRemoved) settings_->highSpeed = item.biLevel ? 1 : 0;
    CheckDlgButton(dialog, IDC_DEST_HIGH_SPEED, settings_->highSpeed ? BST_CHECKED : BST_UNCHECKED);
    pane_->MakeScanLuts(0, 2);
    pane_->UpdateLuts(0, 0);
    pane_->RedrawPreview(0);
    pane_->ClearPixelInfo();
    pane_->UpdatePreviewStatusBar();
    pane_->NotifySettingChanged(1);
    pane_->SetAdjustmentState(1, 1);
    LayoutForImageType();
    pane_->ShowMarqueeSettings(nullptr, 0);
    return;
  }
  if (s != static_cast<int>(settings_->imageType))
    SendDlgItemMessageA(dialog, IDC_DEST_TYPE, CB_SETCURSEL, settings_->imageType, 0);
}

void CAdvanceDest::OnImageOptionChanged() {
  int s = ComboSelection(Window(), IDC_DEST_OPTION);
  if (s < 0) return;
  uint32_t kind = pane_->ImageKind();
  uint32_t id = IdAt(ItemsOf(g_ScanInf->imageOptionList), static_cast<uint32_t>(s));
  uint32_t value = 0;
  if (kind == kImageTypeGray8) {
    // Gray refuses these two options and kinds other than gray and black-and-white take none, so
    // the value becomes 0 and the combo is moved to match it.
    value = id == kOptionTet || id == kOptionAas ? 0 : static_cast<uint32_t>(s);
  } else if (kind == kImageTypeBlackWhite) {
    value = static_cast<uint32_t>(s);
  }
  if (static_cast<int>(value) != s)
    SendDlgItemMessageA(Window(), IDC_DEST_OPTION, CB_SETCURSEL, value, 0);
  // OnCommand calls this for three different notifications, so one choice by the user can arrive
  // more than once. Stopping at an unchanged value keeps the tables and the preview from being
  // redone each time.
  if (value == settings_->imageOption) return;
  settings_->imageOption = value;
  pane_->SetAdjustmentState(1, 1);
  pane_->UpdateLuts(0, 0);
  pane_->RedrawPreview(0);
  pane_->NotifySettingChanged(1);
}

void CAdvanceDest::OnHalftoneChanged() {
  int s = ComboSelection(Window(), IDC_DEST_HALFTONE);
  if (s < 0) return;
  settings_->halftone = static_cast<uint32_t>(s);
  HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  pane_->UpdateLuts(0, 0);
  pane_->RedrawPreview(0);
  SetCursor(old);
  pane_->NotifySettingChanged(1);
}

void CAdvanceDest::OnHighSpeedClicked() {
  bool on = IsDlgButtonChecked(Window(), IDC_DEST_HIGH_SPEED) == BST_CHECKED;
  settings_->highSpeed = on ? 1 : 0;
  // The tick is also remembered in the image type's own item. OnImageTypeChanged reads it back
  // from there, so each type returns with its last high-speed state.
  if (settings_->imageType < static_cast<uint32_t>(g_ScanInf->imageTypeList.count))
    g_ScanInf->imageTypeList.items[settings_->imageType].biLevel = on ? 1 : 0;
  pane_->NotifySettingChanged(1);
  uint32_t kind = pane_->ImageKind();
  // The range test relies on the kind values from kImageTypeGray16 to kImageTypeBlackWhite being
  // consecutive numbers in that order.
  if (kind >= kImageTypeGray16 && kind <= kImageTypeBlackWhite) pane_->RedrawPreview(0);
}

void CAdvanceDest::UpdateForDocumentType() {
  HWND dialog = Window();
  uint32_t kind = pane_->ImageKind();
  auto options = ItemsOf(g_ScanInf->imageOptionList);
  bool film = FilmDocument();
  uint32_t filmId = IdAt(ItemsOf(g_ScanInf->filmTypeList), settings_->filmType);
  // False for negative film only, which closes the halftone and black-and-white types below.
  bool patternKinds = !(film && IsNegativeFilm(filmId));
  if (film && (kind == kImageTypeColor24 || kind == kImageTypeBlackWhite ||
               (kind == kImageTypeGray8 && options.size() >= 2))) {
    // The setting stores a position, so the list is searched for the place of the item with id
    // kOptionNone. If the list has no such item, the current option stays.
    for (size_t i = 0; i < options.size(); ++i) {
      if (options[i].id != kOptionNone) continue;
      settings_->imageOption = static_cast<uint32_t>(i);
      break;
    }
    SendDlgItemMessageA(dialog, IDC_DEST_OPTION, CB_SETCURSEL, settings_->imageOption, 0);
    Enable(IDC_DEST_OPTION, false);
  } else if (!film) {
    Enable(IDC_DEST_OPTION, enabled_ != FALSE);
    SendDlgItemMessageA(dialog, IDC_DEST_OPTION, CB_SETCURSEL, settings_->imageOption, 0);
  }
  int firstColor24 = -1;
  for (int32_t i = 0; i < g_ScanInf->imageTypeList.count; ++i) {
    ImageTypeItem& item = g_ScanInf->imageTypeList.items[i];
    if (item.id == kImageTypeHalftone || item.id == kImageTypeBlackWhite)
      item.enabled = patternKinds ? 1 : 0;
    if (item.id == kImageTypeColor24 && firstColor24 < 0) firstColor24 = i;
  }
  if (!patternKinds && (kind == kImageTypeHalftone || kind == kImageTypeBlackWhite) &&
      firstColor24 >= 0) {
    // Setting the selection by message sends no notification, so the handler is called directly.
    // It reads the type from the combo, hence the selection goes first. The handler then runs the
    // same steps as for a choice by the user, and still refuses the type if it is disabled.
    SendDlgItemMessageA(dialog, IDC_DEST_TYPE, CB_SETCURSEL, firstColor24, 0);
    OnImageTypeChanged(true, CBN_SELENDOK);
  }
  InvalidateRect(GetDlgItem(dialog, IDC_DEST_TYPE), nullptr, TRUE);
}

// Resolution.

void CAdvanceDest::OnResolutionChanged(int code) {
  HWND dialog = Window();
  auto resolutions = ItemsOf(g_ScanInf->resolutionList);
  int32_t oldValue = static_cast<int32_t>(settings_->resolution);
  int32_t value = oldValue;
  // A resolution arrives in two ways: typed text is taken when the combo loses the focus, and
  // every other code means a row of the list. Both end in the shared part below, with value
  // differing from oldValue.
  if (code == CBN_KILLFOCUS) {
    std::string text = Text(IDC_DEST_RESOLUTION);
    if (text.empty()) {
      SetText(IDC_DEST_RESOLUTION, std::to_string(oldValue));
      return;
    }
    // Text that does not start with a number gives 0 and is then raised to the lowest resolution.
    value = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    int32_t lowest = g_ScanInf->minResolution;
    int32_t highest = g_ScanInf->maxResolution;
    bool listed = std::any_of(resolutions.begin(), resolutions.end(), [&](const OptionItem& item) {
      return static_cast<int32_t>(item.id) == value;
    });
    if (value < lowest) value = lowest;
    // A listed value may exceed the scanner's maximum, an unlisted one may not. With a maximum of
    // 4800, a listed 6400 is kept while a typed 6000 becomes 4800. The allowed maximum applies to
    // both: if it is 2400, each of them ends at 2400.
    if (value > highest && !listed) value = highest;
    int32_t allowed = AllowedMaximumResolution();
    if (value > allowed) value = std::min(highest, allowed);
    std::string corrected = std::to_string(value);
    // The field is corrected even when the value turns out to be the old one, so text such as 0300
    // does not stay behind.
    if (corrected != text) SetText(IDC_DEST_RESOLUTION, corrected);
    if (value == oldValue) return;
  } else {
    int s = ComboSelection(dialog, IDC_DEST_RESOLUTION);
    if (s < 0) {
      if (code == CBN_SELENDCANCEL) {
        if (dropDownOpen_) SetText(IDC_DEST_RESOLUTION, std::to_string(oldValue));
        return;
      }
      s = 0;
      SendDlgItemMessageA(dialog, IDC_DEST_RESOLUTION, CB_SETCURSEL, 0, 0);
    }
    if (static_cast<size_t>(s) >= resolutions.size()) return;
    const OptionItem& item = resolutions[static_cast<size_t>(s)];
    // A greyed row can still be picked in an owner-drawn combo, so the choice is refused here and
    // the recorded resolution is put back, as a row or else as text.
    if (!item.enabled) {
      std::string text = std::to_string(oldValue);
      if (CBaseDlg::SelectComboString(dialog, IDC_DEST_RESOLUTION, -1, text.c_str()) < 0)
        SetText(IDC_DEST_RESOLUTION, text);
      return;
    }
    value = static_cast<int32_t>(item.id);
    if (value == oldValue) return;
  }
  // Stored before the marquees are updated, because ApplyResolutionToMarquees takes no argument
  // and the new value has to be in the settings by then. If it refuses, the old value and the old
  // text are restored and nobody is notified.
  settings_->resolution = static_cast<uint32_t>(value);
  if (!pane_->ApplyResolutionToMarquees()) {
    settings_->resolution = static_cast<uint32_t>(oldValue);
    std::string text = std::to_string(oldValue);
    if (CBaseDlg::SelectComboString(dialog, IDC_DEST_RESOLUTION, -1, text.c_str()) < 0)
      SetText(IDC_DEST_RESOLUTION, text);
    return;
  }
  MarqueeRecord* marquee = Marquee();
  if (marquee && DisplayUnit() == kUnitPixels && marquee->TargetLock != 1 &&
      ComboSelection(dialog, IDC_DEST_TARGET) > 0)
    SendDlgItemMessageA(dialog, IDC_DEST_TARGET, CB_SETCURSEL, 0, 0);
  // The scale limits depend on the resolution, so a marquee's scale can fall outside them now.
  // Clamping comes before ShowScale and the size fields so that they show the corrected values.
  if (pane_->ClampMarqueeScales(value)) pane_->RedrawPreview(0);
  ShowScale();
  ShowOutputSize();
  ShowSourceSize();
  UpdateResolutionChoices();
  pane_->UpdatePreviewStatusBar();
  pane_->NotifySettingChanged(1);
}

// Target size, lock, fit and orientation.

void CAdvanceDest::RefreshTables(bool withMarquees) {
  MarqueeRecord* marquee = Marquee();
  ConfigurationRecord* config = pane_->Configuration();
  // Without marquees the current record takes its flag from CFIT before the tables are made. With
  // marquees their flags stay as they are, and the configuration decides whether the picked point
  // is cleared.
  if (!withMarquees && marquee) {
    marquee->AutoExposureFlag = CFIT::IsCorrectionOn() ? 1 : 0;
    if (marquee->AutoExposureFlag == 1) pane_->ClearPickedPoint();
  } else if (config && config->icm == kIcmGamma && config->autoExposure != 0) {
    pane_->ClearPickedPoint();
  }
  pane_->MakeScanLuts(2, 2);
  pane_->UpdateLuts(2, 0);
}

// The fields are rewritten even when nothing changed, which puts the recorded values back over a
// size that was typed but refused. The preview and the change notification follow only after a
// real change.
void CAdvanceDest::AfterGeometry(bool changed) {
  ShowScale();
  ShowOutputSize();
  ShowSourceSize();
  UpdateResolutionChoices();
  if (!changed) return;
  pane_->RefreshPreviewTools();
  pane_->RedrawPreview(0);
  pane_->UpdatePreviewStatusBar();
  pane_->NotifySettingChanged(1);
}

// One margin other than zero is enough; all four at zero mean the record holds no frame area.
bool CAdvanceDest::HasFrameArea(const MarqueeRecord& marquee) {
  return marquee.FrameMarginLeft != 0 || marquee.FrameMarginTop != 0 ||
         marquee.FrameMarginRight != 0 || marquee.FrameMarginBottom != 0;
}

// Applies an entry by cropping when Preference is 1 and by fitting otherwise. The caller must have
// a current marquee, as the pointer is not tested. SetMarqueeParam receives the address of this
// function's local pointer, so a caller's own copy is not updated and has to be fetched again with
// Marquee(). The entry is not const either and may come back altered, which is why callers pass a
// copy.
bool CAdvanceDest::ApplyLockedTarget(TargetSizeEntry* entry) {
  MarqueeRecord* marquee = Marquee();
  uint32_t kind = marquee->Preference == 1 ? kParamCropToTarget : kParamFitToTarget;
  return pane_->SetMarqueeParam(nullptr, entry, marquee->Scale, kind, &marquee) == 1;
}

void CAdvanceDest::OnTargetSizeChanged(int code) {
  MarqueeRecord* marquee = Marquee();
  ConfigurationRecord* config = pane_->Configuration();
  if (!marquee || !config) return;
  uint32_t keptIcm = config->icm;
  // Gamma stands in for profiles while the handler runs, so that RefreshTables, which reads the
  // same record, sees it. Every return from here on must put keptIcm back, or the configuration
  // would stay changed.
  if (pane_->SkipsColorMatching() && keptIcm == kIcmProfiles) config->icm = kIcmGamma;
  HWND dialog = Window();
  int builtIn = g_ScanInf->targetSizes.count;
  int users = g_ScanInf->userTargetSizes.count;
  int s = ComboSelection(dialog, IDC_DEST_TARGET);
  // The row after the last user size opens the size dialog instead of naming a size.
  if (code == CBN_SELENDOK && s == builtIn + users) {
    int32_t chosen = -1;
    bool ok = false;
    if (!g_ProfessionalSlots.runTargetSizes) {
      pane_->ShowError(kErrorGeneral);
    } else {
      // The preview is switched off while the size dialog runs, so the marquees can't be changed
      // behind it, and is switched on again whether or not a size was chosen.
      pane_->EnablePreview(FALSE);
      ok = g_ProfessionalSlots.runTargetSizes(dialog, settings_, &chosen);
      pane_->EnablePreview(TRUE);
      if (chosen == -2) pane_->ShowError(kErrorGeneral);
    }
    FillTargetSizes();
    if (g_Settings) {
      users = g_ScanInf->userTargetSizes.count;
      // The stored sizes are deleted before the new count and entries are written. Otherwise,
      // after the list shrinks from 5 to 3, two old entries would be left behind.
      g_Settings->DeleteTargetSizes(kUserSizeStore);
      g_Settings->SetTargetSizeCount(kUserSizeStore, static_cast<uint32_t>(users));
      g_Settings->SetTargetSize(kUserSizeStore, users, g_ScanInf->userTargetSizes.items);
    }
    // No size was chosen, but the dialog may still have renamed or removed one that a marquee
    // names. If no marquee was affected the handler ends; otherwise it goes on with the row that
    // SelectTarget now finds.
    if (!ok || chosen < 0) {
      uint32_t changed = pane_->ApplyTargetNameToMarquees();
      SelectTarget();
      if (!changed) {
        config->icm = keptIcm;
        return;
      }
      s = ComboSelection(dialog, IDC_DEST_TARGET);
    } else {
      // The dialog answers a position in the user list, which is the combo row less the built-in
      // count: user size 2 after 10 built-in ones is row 12.
      s = builtIn + chosen;
      SendDlgItemMessageA(dialog, IDC_DEST_TARGET, CB_SETCURSEL, s, 0);
    }
  } else if (code != CBN_SELENDOK) {
    // Any other notification only puts the combo back to the size recorded in the marquee.
    SelectTarget();
    config->icm = keptIcm;
    return;
  }
  if (s < 0) s = 0;
  bool user = s >= builtIn;
  const TargetSizeEntry* chosen =
      user ? (s - builtIn < users ? &g_ScanInf->userTargetSizes.items[s - builtIn] : nullptr)
           : &g_ScanInf->targetSizes.items[s];
  if (!chosen) {
    config->icm = keptIcm;
    return;
  }
  // Choosing the current built-in size again does nothing. A user size goes on even under the same
  // name, since its measures may have been edited.
  if (!user && std::strcmp(chosen->name, marquee->Target.name) == 0) {
    config->icm = keptIcm;
    return;
  }
  CMarqCtl* frame = pane_->GetCurrentFrame();
  bool withMarquees = frame && frame->GetMarqueeCount() > 0;
  bool normalView = pane_->GetPreviewType() == kPreviewNormal;
  bool changed = false;
  if (s == 0) {
    // Row 0 drops the preset: the marquee takes that entry's name, is unlocked and returns to 100
    // percent. The scale is applied only where there is a marquee or the normal view.
    SafeStrCopy(chosen->name, marquee->Target.name, sizeof marquee->Target.name);
    marquee->TargetLock = 0;
    if (withMarquees || normalView)
      changed =
          pane_->SetMarqueeParam(nullptr, &marquee->Target, 100.0, kParamScale, &marquee) == 1;
  } else {
    // Works on a copy, since turning the sides and applying the size can both change the entry and
    // the list must keep its own.
    TargetSizeEntry entry = *chosen;
    // When fitting, a user size is turned to the marquee's orientation: 6 by 4 becomes 4 by 6 for
    // a portrait target. Built-in sizes need no turn, as OrientTargetSizes has already done it in
    // the list.
    if (user && marquee->Preference == 0 &&
        ((marquee->Target.orientation == 1) != (entry.width > entry.height)))
      ExchangeSides(entry);
    if (normalView || withMarquees) marquee->TargetLock = 1;
    // A thumbnail without marquees takes the size on a marquee over its detected frame.
    bool overFrame = false;
    if (!normalView && !withMarquees && frame && HasFrameArea(*marquee)) {
      overFrame =
          pane_->SetMarqueeParam(nullptr, &entry, marquee->Scale, kParamFrameArea, &marquee) == 1;
      marquee = Marquee();
    }
    changed = ApplyLockedTarget(&entry);
    marquee = Marquee();
    if (changed) {
      marquee->TargetLock = 1;
    } else {
      // The size was refused, so the marquee made over the frame just above is removed again. The
      // target then returns to the default name, unlocked, and at 100 percent if there were
      // marquees before, and the user is told.
      if (overFrame && frame->GetMarqueeCount() > 0) {
        frame->DeleteSelectedMarquees();
        marquee = Marquee();
      }
      DefaultTargetName(marquee->Target.name, sizeof marquee->Target.name);
      marquee->TargetLock = 0;
      if (withMarquees)
        pane_->SetMarqueeParam(nullptr, &marquee->Target, 100.0, kParamScale, &marquee);
      SendDlgItemMessageA(dialog, IDC_DEST_TARGET, CB_SETCURSEL, 0, 0);
      pane_->ShowMessage(IDS_TARGET_SIZE_REFUSED, 0, kRefusedStyle);
    }
  }
  RefreshTables(withMarquees);
  pane_->ShowMarqueeSettings(nullptr, 0);
  pane_->RedrawPreview(0);
  marquee = Marquee();
  if (marquee) {
    Enable(IDC_DEST_WIDTH, marquee->TargetLock != 1);
    Enable(IDC_DEST_HEIGHT, marquee->TargetLock != 1);
  }
  InvalidateRect(GetDlgItem(dialog, IDC_DEST_LOCK), nullptr, TRUE);
  UpdateOutputUnits();
  OrientTargetSizes();
  AfterGeometry(true);
  config->icm = keptIcm;
}

void CAdvanceDest::OnLockClicked() {
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  uint32_t unit = DisplayUnit();
  if (marquee->TargetLock != 1) {
    bool pixelFamily = unit == kUnitPixels;
    // The stored size is converted only when shown and stored units differ in family. A 4 inch
    // width shown in pixels at 300 dpi is locked as 1200 pixels, while millimetres over stored
    // inches stay as they are. The unit is written after both sides, because each conversion
    // starts from the old unit.
    if (pixelFamily != (marquee->Target.unit == kUnitPixels)) {
      marquee->Target.width =
          ConvertLength(marquee->Target.unit, unit, marquee->Target.width, Resolution());
      marquee->Target.height =
          ConvertLength(marquee->Target.unit, unit, marquee->Target.height, Resolution());
      marquee->Target.unit = unit;
    }
    marquee->TargetLock = 1;
    Enable(IDC_DEST_WIDTH, false);
    Enable(IDC_DEST_HEIGHT, false);
  } else {
    // Unlocking brings the stored size back to inches whatever unit it was locked in. Here too
    // Target.unit must change last.
    marquee->Target.width =
        ConvertLength(marquee->Target.unit, kUnitInches, marquee->Target.width, Resolution());
    marquee->Target.height =
        ConvertLength(marquee->Target.unit, kUnitInches, marquee->Target.height, Resolution());
    marquee->Target.unit = kUnitInches;
    marquee->TargetLock = 0;
    Enable(IDC_DEST_WIDTH, true);
    Enable(IDC_DEST_HEIGHT, true);
    // An unlocked size can be edited freely and no longer stands for its preset, so a named size
    // loses its name and row 0 is selected. A result of 0 or less means that there was no preset
    // to drop.
    if (g_ScanInf->FindTargetSizeByName(marquee->Target) > 0) {
      DefaultTargetName(marquee->Target.name, sizeof marquee->Target.name);
      SendDlgItemMessageA(Window(), IDC_DEST_TARGET, CB_SETCURSEL, 0, 0);
      RecalcOutputSize(nullptr, 1);
    }
  }
  InvalidateRect(GetDlgItem(Window(), IDC_DEST_LOCK), nullptr, TRUE);
  UpdateOutputUnits();
  UpdateResolutionChoices();
  pane_->RefreshPreviewTools();
  pane_->NotifySettingChanged(1);
}

void CAdvanceDest::OnSizeModeClicked() {
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  uint32_t mode = IsDlgButtonChecked(Window(), IDC_DEST_FIT_TRIM) == BST_CHECKED ? 1 : 0;
  // Placed ahead of the test for an unchanged mode, so clicking trim again still locks a preset
  // size.
  if (mode == 1 && ComboSelection(Window(), IDC_DEST_TARGET) > 0) marquee->TargetLock = 1;
  if (mode == marquee->Preference) return;
  pane_->NotifySettingChanged(1);
  marquee->Preference = mode;
  if (marquee->TargetLock != 1) return;
  int s = ComboSelection(Window(), IDC_DEST_TARGET);
  TargetSizeEntry entry = marquee->Target;
  int builtIn = g_ScanInf->targetSizes.count;
  // A preset row supplies its listed size; row 0, or a row past both lists, leaves the marquee's
  // own target in use.
  if (s > 0 && s < builtIn) entry = g_ScanInf->targetSizes.items[s];
  if (s >= builtIn && s - builtIn < g_ScanInf->userTargetSizes.count)
    entry = g_ScanInf->userTargetSizes.items[s - builtIn];
  if (!ApplyLockedTarget(&entry)) return;
  marquee = Marquee();
  Enable(IDC_DEST_WIDTH, false);
  Enable(IDC_DEST_HEIGHT, false);
  // A cropped target sets its own orientation: 6 by 4 gives 1, while 4 by 6 and square sizes give
  // 0. It has to be known before OrientTargetSizes turns the list to match.
  if (mode == 1)
    marquee->Target.orientation = marquee->Target.height < marquee->Target.width ? 1 : 0;
  OrientTargetSizes();
  UpdateOutputUnits();
  RefreshTables(true);
  AfterGeometry(true);
}

void CAdvanceDest::OnOrientationClicked() {
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  int s = ComboSelection(Window(), IDC_DEST_TARGET);
  int builtIn = g_ScanInf->targetSizes.count;
  TargetSizeEntry entry = marquee->Target;
  if (s > 0 && s < builtIn) entry = g_ScanInf->targetSizes.items[s];
  if (s >= builtIn && s - builtIn < g_ScanInf->userTargetSizes.count)
    entry = g_ScanInf->userTargetSizes.items[s - builtIn];
  double width = marquee->Target.width;
  double height = marquee->Target.height;
  // The turn is decided by the marquee's present sides and not by its orientation field. A square
  // target has nothing to turn and ends the handler.
  bool toLandscape = height > width;
  bool toPortrait = width > height;
  if (!toLandscape && !toPortrait) return;
  // The entry is a packed record: its lengths are read into values, never bound to references,
  // which would be misaligned.
  const double sideA = entry.width;
  const double sideB = entry.height;
  if (s <= 0) {
    ExchangeSides(entry);
  } else {
    // A listed size may lie either way round, so its sides are ordered by length instead of being
    // exchanged. If the marquee is 6 by 4 and the entry already reads 4 by 6, portrait keeps 4 by
    // 6, where an exchange would turn it back.
    double big = sideA > sideB ? sideA : sideB;
    double small = sideA > sideB ? sideB : sideA;
    entry.width = toLandscape ? big : small;
    entry.height = toLandscape ? small : big;
  }
  entry.orientation = toLandscape ? 1 : 0;
  bool changed = ApplyLockedTarget(&entry);
  marquee = Marquee();
  // Recorded only when the turn was accepted, so that OrientTargetSizes and the button's picture
  // below follow the orientation really in force.
  if (changed) marquee->Target.orientation = entry.orientation;
  OrientTargetSizes();
  InvalidateRect(GetDlgItem(Window(), IDC_DEST_ORIENTATION), nullptr, TRUE);
  if (changed) {
    RefreshTables(true);
    pane_->ShowMarqueeSettings(nullptr, 0);
  }
  AfterGeometry(changed);
}

// Edits.

void CAdvanceDest::OnOutputEdited(bool width) {
  int32_t& dirty = width ? outWidthDirty_ : outHeightDirty_;
  if (!dirty) return;
  dirty = 0;
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  uint32_t unit = DisplayUnit();
  int id = width ? IDC_DEST_WIDTH : IDC_DEST_HEIGHT;
  double shownWidth =
      ConvertLength(marquee->Target.unit, unit, marquee->Target.width, Resolution());
  double shownHeight =
      ConvertLength(marquee->Target.unit, unit, marquee->Target.height, Resolution());
  std::string shown = Format(width ? shownWidth : shownHeight, unit);
  std::string typed = Text(id);
  // Writing the field by code also raises EN_CHANGE and so sets the dirty flag. Comparing with the
  // text that would be shown keeps a plain loss of focus from counting as an edit, which would
  // replace the stored value with its rounded text. Emptied fields get their old text back.
  if (typed.empty() || typed == shown) {
    SetText(id, shown);
    return;
  }
  double value = ClampLengthWithResolution(unit, SafeAtof(typed.c_str()), Resolution());
  // The side that was not typed is passed on too, converted to the same unit and held to the same
  // limits, so that the entry is complete in a single unit.
  double other = ClampLengthWithResolution(unit, width ? shownHeight : shownWidth, Resolution());
  TargetSizeEntry entry = marquee->Target;
  entry.unit = unit;
  entry.width = width ? value : other;
  entry.height = width ? other : value;
  // A typed size is no preset, so the entry carries the name of row 0.
  SafeStrCopy(g_ScanInf->targetSizes.items[0].name, entry.name, sizeof entry.name);
  // Changing the geometry may alter this flag, so it is saved here and put back after a successful
  // change; an edited size alone must not change the exposure state.
  uint32_t keptFlag = marquee->AutoExposureFlag;
  bool changed = false;
  if (marquee->TargetLock != 1) {
    double oldWidth =
        ConvertLength(marquee->Target.unit, kUnitInches, marquee->Target.width, Resolution());
    double oldHeight =
        ConvertLength(marquee->Target.unit, kUnitInches, marquee->Target.height, Resolution());
    changed = pane_->SetMarqueeParam(nullptr, &entry, marquee->Scale,
                                     width ? kParamOutputWidth : kParamOutputHeight, &marquee) == 1;
    marquee = Marquee();
    // The preview answers the output size it made in the entry, in the entry's own unit: a
    // scale limit can have changed the typed value, and the answer is no longer in the display
    // unit.
    double newWidth = ConvertLength(entry.unit, kUnitInches, entry.width, Resolution());
    double newHeight = ConvertLength(entry.unit, kUnitInches, entry.height, Resolution());
    // Both sizes are compared in inches, as the entry and the target may use different units. The
    // answer is then converted into the target's own unit, which stays as it was.
    if (marquee && (newWidth != oldWidth || newHeight != oldHeight)) {
      marquee->Target.width =
          ConvertLength(entry.unit, marquee->Target.unit, entry.width, Resolution());
      marquee->Target.height =
          ConvertLength(entry.unit, marquee->Target.unit, entry.height, Resolution());
    }
  } else {
    changed = ApplyLockedTarget(&entry);
    marquee = Marquee();
  }
  if (!marquee) return;
  // The name is written before RecalcOutputSize, because SelectTarget finds the combo row by name
  // and would otherwise select the old preset again.
  SafeStrCopy(g_ScanInf->targetSizes.items[0].name, marquee->Target.name,
              sizeof marquee->Target.name);
  RecalcOutputSize(nullptr, 1);
  SendDlgItemMessageA(Window(), IDC_DEST_TARGET, CB_SETCURSEL, 0, 0);
  marquee->Target.orientation = marquee->Target.height < marquee->Target.width ? 1 : 0;
  OrientTargetSizes();
  if (changed) marquee->AutoExposureFlag = keptFlag;
  AfterGeometry(changed);
}

void CAdvanceDest::OnSourceEdited(bool width) {
  int32_t& dirty = width ? srcWidthDirty_ : srcHeightDirty_;
  if (!dirty) return;
  dirty = 0;
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  bool millimetres = marquee->SizeUnits == kUnitMillimetres;
  uint32_t unit = millimetres ? kUnitMillimetres : kUnitInches;
  int id = width ? IDC_DEST_SOURCE_WIDTH : IDC_DEST_SOURCE_HEIGHT;
  double current = millimetres ? (width ? marquee->SizeMmX : marquee->SizeMmY)
                               : (width ? marquee->SizeX : marquee->SizeY);
  std::string shown = Format(current, unit);
  std::string typed = Text(id);
  if (typed.empty() || typed == shown) {
    SetText(id, shown);
    return;
  }
  // The typed value is first held to the limits of its own unit and then converted: 254 mm become
  // 10 inches. No resolution is needed between these two units, so 0 is passed.
  double value = ConvertLength(unit, kUnitInches, ClampLength(unit, SafeAtof(typed.c_str())), 0);
  TargetSizeEntry entry = marquee->Target;
  entry.unit = kUnitInches;
  entry.width = width ? value : marquee->SizeX;
  entry.height = width ? marquee->SizeY : value;
  CMarqCtl* frame = pane_->GetCurrentFrame();
  bool withMarquees = frame && frame->GetMarqueeCount() > 0;
  // Without marquees the edit goes to the frame's own image record, which stands for the whole
  // frame. If there is no frame either, the current record is used.
  MarqueeRecord* target = withMarquees || !frame ? marquee : &frame->ImageRecord;
  bool changed =
      pane_->SetMarqueeParam(nullptr, &entry, target->Scale, kParamSourceSize, &target) == 1;
  if (changed) {
    RefreshTables(withMarquees);
    if (!withMarquees) {
      pane_->RefreshPreviewTools();
      pane_->ShowMarqueeSettings(nullptr, 0);
      pane_->RedrawPreview(0);
    }
  }
  marquee = Marquee();
  if (!marquee) return;
  if (marquee->Preference == 1)
    marquee->Target.orientation = marquee->Target.height < marquee->Target.width ? 1 : 0;
  RecalcOutputSize(nullptr, 1);
  OrientTargetSizes();
  AfterGeometry(changed);
}

void CAdvanceDest::OnScaleEdited() {
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  // The field still shows the whole percent of the marquee: a scale such as 33.33 is kept, and
  // a locked marquee keeps its size.
  if (Text(IDC_DEST_SCALE) == std::to_string(marquee->ScaleShow)) return;
  double low = 0;
  double high = 0;
  int32_t minPercent = 0;
  int32_t maxPercent = 0;
  g_ScanInf->GetScaleLimits(static_cast<int32_t>(settings_->resolution), &low, &high, &minPercent,
                            &maxPercent);
  // The lowest whole percent not under the limit. Subtracting 1e-9 absorbs floating-point noise:
  // 0.07 * 100 comes out slightly above 7 and would otherwise round up to 8.
  int lowest = static_cast<int>(std::ceil(low * 100 - 1e-9));
  CBaseDlg::ClampEditInt(Window(), IDC_DEST_SCALE, maxPercent, lowest,
                         static_cast<int>(std::lround(marquee->Scale)));
  SendDlgItemMessageA(Window(), IDC_DEST_SCALE_SPIN, UDM_SETRANGE32, lowest, maxPercent);
  double value = static_cast<int>(std::strtol(Text(IDC_DEST_SCALE).c_str(), nullptr, 10));
  // The edit field holds whole percents, so the value is also held to the exact limits, which can
  // lie between two of them.
  value = std::clamp(value, low * 100, high * 100);
  // Nothing is applied when the scale is the same to three decimals, but the field may have been
  // corrected, so the resolution rows are still brought up to date.
  if (Thousandths(value) == Thousandths(marquee->Scale)) {
    UpdateResolutionChoices();
    return;
  }
  uint32_t keptFlag = marquee->AutoExposureFlag;
  bool changed = false;
  if (marquee->TargetLock != 1) {
    // An unlocked marquee changes its output size with the scale, so it no longer matches a
    // preset: the name goes back to that of row 0. A locked one, handled below, keeps its output
    // size and name and changes its source size instead.
    SendDlgItemMessageA(Window(), IDC_DEST_TARGET, CB_SETCURSEL, 0, 0);
    SafeStrCopy(g_ScanInf->targetSizes.items[0].name, marquee->Target.name,
                sizeof marquee->Target.name);
    changed = pane_->SetMarqueeParam(nullptr, &marquee->Target, value, kParamScale, &marquee) == 1;
    marquee = Marquee();
    if (changed && marquee) {
      marquee->AutoExposureFlag = keptFlag;
      pane_->UpdatePreviewStatusBar();
      pane_->NotifySettingChanged(1);
    }
    ShowOutputSize();
  } else {
    changed = pane_->SetMarqueeParam(nullptr, &marquee->Target, value, kParamScale, &marquee) == 1;
    if (changed) {
      ShowSourceSize();
      RefreshTables(true);
      pane_->RefreshPreviewTools();
      pane_->RedrawPreview(0);
      pane_->UpdatePreviewStatusBar();
      pane_->NotifySettingChanged(1);
    }
  }
  // Runs after a refusal as well, so the field and the spin control go back to the scale the
  // marquee really has.
  ShowScale();
  UpdateResolutionChoices();
}

void CAdvanceDest::OnSourceUnitChanged(int code) {
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  int s = ComboSelection(Window(), IDC_DEST_SOURCE_UNIT);
  if (code == CBN_SELENDOK && s >= 0 && static_cast<size_t>(s) < sourceUnits_.size() &&
      sourceUnits_[static_cast<size_t>(s)].secondValue != marquee->SizeUnits) {
    // Changes only which of the two stored sizes ShowSourceSize picks. The source area itself
    // stays as it is, so no redraw or notification is needed.
    marquee->SizeUnits = sourceUnits_[static_cast<size_t>(s)].secondValue;
  }
  ShowSourceSize();
}

void CAdvanceDest::OnOutputUnitChanged(int code) {
  MarqueeRecord* marquee = Marquee();
  if (!marquee) return;
  int s = ComboSelection(Window(), IDC_DEST_UNIT);
  auto units = ItemsOf(g_ScanInf->unitsList);
  if (code == CBN_SELENDOK && s >= 0 && static_cast<size_t>(s) < units.size() &&
      units[static_cast<size_t>(s)].enabled) {
    // Only the index of the shown unit changes; the target's stored size and unit stay, and
    // ShowOutputSize converts from them. A greyed unit is refused, and the combo goes back to the
    // recorded one.
    marquee->Target.unitIndex = static_cast<uint32_t>(s);
    ShowOutputSize();
    return;
  }
  SendDlgItemMessageA(Window(), IDC_DEST_UNIT, CB_SETCURSEL, marquee->Target.unitIndex, 0);
}

// The dialog procedure.

INT_PTR CALLBACK CAdvanceDest::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CAdvanceDest>(window);
  switch (message) {
    case WM_MEASUREITEM:
      // Answered without self because Windows sends this message for owner-drawn combo boxes
      // before WM_INITDIALOG, when the object may not be attached to the window yet.
      CBaseDlg::MeasureComboItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      return self ? self->OnDrawItem(window, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : FALSE;
    case WM_VSCROLL:
      return self ? self->OnVScroll(window, reinterpret_cast<HWND>(lParam)) : FALSE;
    case WM_COMMAND:
      return self ? self->OnCommand(window, LOWORD(wParam), HIWORD(wParam)) : FALSE;
    default:
      return FALSE;
  }
}

/// An enabled or greyed row of one of the combo boxes filled from the scanner's lists.
template <typename List>
static void DrawListedComboItem(DRAWITEMSTRUCT* draw, const List& list) {
  auto items = ItemsOf(list);
  // An empty combo field is drawn with itemID -1, which as an unsigned number lies past every
  // list. The comparison keeps it from being used as an index, and it is drawn as enabled.
  BOOL on = draw->itemID < items.size() ? items[draw->itemID].enabled : TRUE;
  CBaseDlg::DrawComboItem(draw, on);
}

BOOL CAdvanceDest::OnDrawItem(HWND window, DRAWITEMSTRUCT* draw) {
  MarqueeRecord* marquee = Marquee();
  switch (draw->CtlID) {
    case IDC_DEST_TYPE_GROUP:
      DrawExpandButton(draw, static_cast<int>(groupState_->imageTypeDisclosure));
      return TRUE;
    case IDC_DEST_SIZE_GROUP:
      DrawExpandButton(draw, static_cast<int>(groupState_->targetSizeDisclosure));
      return TRUE;
    case IDC_DEST_LOCK:
      DrawIconTextButton(window, draw, kLayoutPictureLeft,
                         marquee && marquee->TargetLock == 1 ? IDI_SIZE_LOCKED : IDI_SIZE_UNLOCKED,
                         16, FALSE);
      return TRUE;
    case IDC_DEST_ORIENTATION:
      DrawIconButton(
          draw,
          marquee && marquee->Target.orientation == 1 ? IDI_TARGET_LANDSCAPE : IDI_TARGET_PORTRAIT,
          16);
      return TRUE;
    case IDC_DEST_TYPE:
      DrawListedComboItem(draw, g_ScanInf->imageTypeList);
      return TRUE;
    case IDC_DEST_RESOLUTION:
      DrawListedComboItem(draw, g_ScanInf->resolutionList);
      return TRUE;
    case IDC_DEST_UNIT:
      DrawListedComboItem(draw, g_ScanInf->unitsList);
      return TRUE;
    case IDC_DEST_OPTION:
      DrawImageOptionItem(draw);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CAdvanceDest::OnVScroll(HWND window, HWND bar) {
  if (bar != GetDlgItem(window, IDC_DEST_SCALE_SPIN)) return FALSE;
  int position =
      static_cast<int>(SendDlgItemMessageA(window, IDC_DEST_SCALE_SPIN, UDM_GETPOS32, 0, 0));
  // The spin position is written into the field first because OnScaleEdited reads its value from
  // there. An arrow click thus passes the same limits and checks as a typed scale.
  SetText(IDC_DEST_SCALE, std::to_string(position));
  OnScaleEdited();
  return TRUE;
}

BOOL CAdvanceDest::OnCommand(HWND window, int id, int code) {
  bool selection = code == CBN_SELCHANGE || code == CBN_SELENDOK || code == CBN_CLOSEUP;
  switch (id) {
    case IDC_DEST_TYPE_GROUP:
    case IDC_DEST_SIZE_GROUP:
      ToggleGroup(id);
      return TRUE;
    case IDC_DEST_LOCK:
      OnLockClicked();
      return TRUE;
    case IDC_DEST_ORIENTATION:
      OnOrientationClicked();
      return TRUE;
    case IDC_DEST_TYPE:
      if (selection) OnImageTypeChanged(false, code);
      return TRUE;
    case IDC_DEST_HALFTONE:
      // Listens to one notification only, as OnHalftoneChanged has no test for an unchanged value
      // and would redraw the preview for each of them.
      if (code == CBN_SELCHANGE) OnHalftoneChanged();
      return TRUE;
    case IDC_DEST_OPTION:
      if (selection) OnImageOptionChanged();
      return TRUE;
    case IDC_DEST_HIGH_SPEED:
      // The tick is changed first, because OnHighSpeedClicked takes the new state from the button.
      ToggleCheck(IDC_DEST_HIGH_SPEED);
      OnHighSpeedClicked();
      return TRUE;
    case IDC_DEST_RESOLUTION:
      TrackResolutionCombo(window, id, code, dropDownOpen_, [&] { OnResolutionChanged(code); });
      return TRUE;
    case IDC_DEST_TARGET:
      TrackSizeCombo(code, dropDownOpen_, [&] { OnTargetSizeChanged(code); });
      return TRUE;
    case IDC_DEST_UNIT:
      if (selection) OnOutputUnitChanged(code);
      return TRUE;
    case IDC_DEST_SOURCE_UNIT:
      if (selection) OnSourceUnitChanged(code);
      return TRUE;
    case IDC_DEST_WIDTH:
    case IDC_DEST_HEIGHT:
    case IDC_DEST_SOURCE_WIDTH:
    case IDC_DEST_SOURCE_HEIGHT:
      OnSizeEditCommand(window, id, code);
      return TRUE;
    case IDC_DEST_SCALE:
      if (code == EN_KILLFOCUS)
        OnScaleEdited();
      else
        CBaseDlg::FilterIntegerEdit(window, id, code);
      return TRUE;
    case IDC_DEST_FIT_WHOLE:
    case IDC_DEST_FIT_TRIM:
      OnSizeModeClicked();
      return TRUE;
    default:
      return FALSE;
  }
}

void CAdvanceDest::OnSizeEditCommand(HWND window, int id, int code) {
  // A typed size is taken when the field loses the focus; until then it is only marked changed.
  int32_t& dirty = id == IDC_DEST_WIDTH          ? outWidthDirty_
                   : id == IDC_DEST_HEIGHT       ? outHeightDirty_
                   : id == IDC_DEST_SOURCE_WIDTH ? srcWidthDirty_
                                                 : srcHeightDirty_;
  if (code == EN_CHANGE) {
    // Set by typing and by SetText alike, so the flag means only that the text may differ; the
    // edit handlers clear it and then compare the text.
    dirty = 1;
  } else if (code == EN_KILLFOCUS) {
    if (id == IDC_DEST_WIDTH)
      OnOutputWidthEdited();
    else if (id == IDC_DEST_HEIGHT)
      OnOutputHeightEdited();
    else if (id == IDC_DEST_SOURCE_WIDTH)
      OnSourceWidthEdited();
    else
      OnSourceHeightEdited();
  } else {
    CBaseDlg::FilterDecimalEdit(window, id, code);
  }
}
