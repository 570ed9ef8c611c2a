/*
 * Runs the pane where a scan's colour drop-out or colour enhancement, edge fill and skew
 * correction are chosen, and writes the choices straight into the shared mode settings. List()
 * bundles what belongs to one of the two filter lists, so the same filling, selecting and editing
 * code serves both. A command from the dialog changes the settings, then the adjustment pane is
 * told to mark the change and, where the picture is affected, to rebuild its lookup tables and
 * redraw. Settings hold a selection value, which differs from the combo box position once user
 * filters are listed; SelectValue and OnListSelection convert between the two. While a filter
 * window is open, dialogOpen_ locks the option's controls and customFilter_ makes the edited
 * filter stand in for the stored one.
 */
#include "modes/professional/adjust/advance_image_option.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "modes/common/colour_filters/color_filter_dlg.h"
#include "modes/common/image_option_radio.h"
#include "modes/professional/adjust/adjust_pane.h"
#include "modes/professional/adjust/settings_ids.h"
#include "platform/bounded_text.h"
#include "scanning/scan_inf.h"
#include "util/text.h"
#include "vkres/advance_adjust_ids.h"
#include "vkres/color_filter_ids.h"
#include "vkres/modes_common_ids.h"

namespace {

/// The selection value that stands for the filter being edited.
constexpr uint32_t kEditedFilterOffset = 12;
// The item data tells the separator from a user filter that happens to be named "-", which carries
// kEntryData.
constexpr LPARAM kSeparatorData = 0;
constexpr LPARAM kEntryData = 1;
constexpr uint32_t kEditorDropOut = 1;
constexpr uint32_t kEditorEnhance = 2;

// Eight control rows and the end marker, nine in total, which is exactly the size of rows_. A new
// row needs rows_ enlarged too, because the constructor copies the table without a bound.
constexpr SectionRow kOptionRows[] = {
    {kNoGroup, IDC_IMAGE_OPTION, 0, 0, 0, 0, 1},     {kNoGroup, IDC_DROP_OUT_RADIO, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_DROP_OUT, 0, 0, 0, 0, 1},         {kNoGroup, IDC_ENHANCE_RADIO, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_ENHANCE, 0, 0, 0, 0, 1},          {kNoGroup, IDC_EDGE_FILL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_EDGE_FILL_AMOUNT, 0, 0, 0, 0, 1}, {kNoGroup, IDC_DOCUMENT_SKEW, 0, 0, 0, 0, 1},
    {kNoGroup, kEndOfTable, 0, 0, 0, 0, 0},
};

// The null test must come first, since the library check is a call on the scanner object.
bool FilterFunctionsAvailable() {
  return g_ScanInf && static_cast<CScanInf*>(g_ScanInf)->CheckDdeLibrary();
}

}  // namespace

// The constant table is copied because hiding rows and laying them out change the rows of this
// particular dialog.
CAdvanceImageOption::CAdvanceImageOption(HWND parent, AdjustPane* pane, ModeScanSettings* settings)
    : CAdvanceBase(parent, nullptr, settings), calls_(pane) {
  std::copy(std::begin(kOptionRows), std::end(kOptionRows), rows_);
}

CAdvanceImageOption::~CAdvanceImageOption() { DestroyFilterDialogs(); }

// The dialog comes first: OnInitDialog allocates the two editors, and this loop then creates their
// windows. A failure of any of the three windows makes the result false and skips ClearEndCode.
bool CAdvanceImageOption::Create() {
  if (!CreateModeless("UI_ADVANCE_ADJ_IMAGEOPTION", DlgProc)) return false;
  for (CColorFilterDlg* editor : {dropOutEditor_.get(), enhanceEditor_.get()})
    if (!editor->Create()) return false;
  ClearEndCode();
  return true;
}

// Returns borrowed pointers into the settings, the scanner tables and this object, so callers
// build the bundle when they need it and do not keep it. With no scanner object both tables are
// null, which the count methods treat as empty. The const_cast exists because const getters call
// this too, while the bundle carries a writable pointer to the last list position.
CAdvanceImageOption::FilterList CAdvanceImageOption::List(bool dropOut) const {
  auto* self = const_cast<CAdvanceImageOption*>(this);
  if (dropOut) {
    return {IDC_DROP_OUT,
            g_ScanInf ? &g_ScanInf->dropOutChoices : nullptr,
            g_ScanInf ? &g_ScanInf->userDropOuts : nullptr,
            &settings_->dropOutPosition,
            &settings_->dropOut,
            settings_->dropOutName,
            &self->dropOutPosition_,
            dropOutEditor_.get()};
  }
  return {IDC_ENHANCE,
          g_ScanInf ? &g_ScanInf->colorEnhanceChoices : nullptr,
          g_ScanInf ? &g_ScanInf->userColorEnhances : nullptr,
          &settings_->colorEnhancePosition,
          &settings_->colorEnhance,
          settings_->colorEnhanceName,
          &self->enhancePosition_,
          enhanceEditor_.get()};
}

// A missing table, missing items or a negative count gives 0, so loops and position sums built on
// it need no checks of their own.
int32_t CAdvanceImageOption::BuiltInCount(const FilterList& list) {
  return list.builtIn && list.builtIn->items ? std::max(list.builtIn->count, 0) : 0;
}

// Counts the stored records whether or not they are listed; SelectValue therefore asks
// UserFiltersOffered before it counts them in.
int32_t CAdvanceImageOption::UserCount(const FilterList& list) {
  return list.user && list.user->records ? static_cast<int32_t>(list.user->count) : 0;
}

bool CAdvanceImageOption::UserFiltersOffered(const FilterList& list) {
  return list.builtIn && list.builtIn->customFilter != 0 && FilterFunctionsAvailable();
}

// One built-in entry alone is no choice, so a list needs at least two, or the scanner's permission
// for custom filters.
bool CAdvanceImageOption::HasChoices(const FilterList& list) {
  return BuiltInCount(list) > 1 || (list.builtIn && list.builtIn->customFilter != 0);
}

// Builds the order that the position arithmetic relies on: built-in filters, the entry that opens
// the editor, a separator, then user filters. With 5 built-in filters these are positions 0 to 4,
// 5, 6 and from 7 on. The separator is left out when there are no user filters. Resetting the
// content drops the selection, so a SelectValue call has to follow.
void CAdvanceImageOption::Fill(const FilterList& list) {
  HWND combo = GetDlgItem(window_, list.listId);
  SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  auto add = [combo](const char* text, LPARAM data) {
    LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
  };
  for (int32_t i = 0; i < BuiltInCount(list); ++i) add(list.builtIn->items[i].name, kEntryData);
  if (UserFiltersOffered(list)) {
    char text[64] = {};
    LoadResString(IDS_FILTER_OPEN, text, sizeof(text));
    add(text, kEntryData);
    if (UserCount(list) > 0) {
      add("-", kSeparatorData);
      for (int32_t i = 0; i < UserCount(list); ++i) add(list.user->records[i].name, kEntryData);
    }
  }
  SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(combo, nullptr, TRUE);
}

// Turns a stored selection value into a list position. Values count built-in and user filters
// without a gap, while the list has two extra entries between them. With 5 built-in and 3 user
// filters, value 3 stays position 3 and value 6, the second user filter, becomes position 8.
void CAdvanceImageOption::SelectValue(const FilterList& list, uint32_t value) {
  const uint32_t b = static_cast<uint32_t>(BuiltInCount(list));
  const uint32_t u = UserFiltersOffered(list) ? static_cast<uint32_t>(UserCount(list)) : 0;
  uint32_t position = 0;
  if (value < b) {
    position = value;
  } else if (value < b + u) {
    position = value + 2;
  } else {
    // A value past the end shows the last user filter, position 9 in the case of 5 and 3, or the
    // first entry when there are no user filters. The stored setting is not corrected here.
    position = u > 0 ? b + u + 1 : 0;
  }
  // CB_SETCURSEL sends no CBN_SELCHANGE, so selecting from code does not come back through
  // OnListSelection.
  SendDlgItemMessageA(window_, list.listId, CB_SETCURSEL, position, 0);
  *list.lastPosition = position;
}

// Brings the stored settings into line with what the scanner offers before showing them. A choice
// whose list is missing is switched off and the radio value moves to the other one.
BOOL CAdvanceImageOption::OnInitDialog() {
  if (!g_ScanInf) return FALSE;
  if (!dropOutEditor_)
    dropOutEditor_.reset(new (std::nothrow) CColorFilterDlg(window_, kEditorDropOut, IDC_DROP_OUT));
  if (!enhanceEditor_)
    enhanceEditor_.reset(new (std::nothrow) CColorFilterDlg(window_, kEditorEnhance, IDC_ENHANCE));
  if (!dropOutEditor_ || !enhanceEditor_) return FALSE;
  // The layout is captured before rows are hidden and ApplyLayout runs.
  if (NeedsCapture(rows_)) CaptureLayout(window_, rows_);
  const FilterList dropOut = List(true);
  const FilterList enhance = List(false);
  const bool hasDropOut = HasChoices(dropOut);
  const bool hasEnhance = HasChoices(enhance);
  if (hasDropOut) {
    Fill(dropOut);
    SelectValue(dropOut, *dropOut.position);
  } else {
    if (settings_->imageOptionRadio == kRadioDropOut) {
      CheckDlgButton(window_, IDC_IMAGE_OPTION, BST_UNCHECKED);
      settings_->imageOptionStatus = 0;
      settings_->imageOptionRadio = kRadioColorEnhance;
    }
    // Hidden rows give their lines to the rows below them.
    SetRowVisible(rows_, IDC_DROP_OUT_RADIO, false);
    SetRowVisible(rows_, IDC_DROP_OUT, false);
  }
  if (hasEnhance) {
    Fill(enhance);
    SelectValue(enhance, *enhance.position);
  } else {
    if (settings_->imageOptionRadio == kRadioColorEnhance) {
      CheckDlgButton(window_, IDC_IMAGE_OPTION, BST_UNCHECKED);
      settings_->imageOptionStatus = 0;
      settings_->imageOptionRadio = kRadioDropOut;
    }
    SetRowVisible(rows_, IDC_ENHANCE_RADIO, false);
    SetRowVisible(rows_, IDC_ENHANCE, false);
    // The checkbox goes as well once neither list has choices; with one list left it still has
    // something to switch.
    if (!hasDropOut) SetRowVisible(rows_, IDC_IMAGE_OPTION, false);
  }
  if (settings_->imageOptionStatus == 1) {
    CheckDlgButton(window_, IDC_IMAGE_OPTION, BST_CHECKED);
    if (settings_->imageOptionRadio == kRadioDropOut ||
        settings_->imageOptionRadio == kRadioColorEnhance) {
      CheckRadioButton(
          window_, IDC_DROP_OUT_RADIO, IDC_ENHANCE_RADIO,
          settings_->imageOptionRadio == kRadioDropOut ? IDC_DROP_OUT_RADIO : IDC_ENHANCE_RADIO);
    } else {
      // The status says on, but the radio value names neither filter kind, so the option is turned
      // off in both the control and the settings.
      CheckDlgButton(window_, IDC_IMAGE_OPTION, BST_UNCHECKED);
      settings_->imageOptionStatus = 0;
    }
  }

  // The edge-fill entries carry the identifiers of the scanner's entries of the same names.
  char text[64] = {};
  // The number of entries is itself a text resource. Text that is no number reads as 0, and the
  // clamp keeps the list between 0 and 16 entries.
  LoadResString(IDS_EDGE_FILL_ENTRY_COUNT, text, sizeof(text));
  const int count = std::clamp(static_cast<int>(std::strtol(text, nullptr, 10)), 0, 16);
  edgeFillItems_.assign(static_cast<size_t>(count), OptionItem{});
  for (int i = 0; i < count; ++i) {
    OptionItem& item = edgeFillItems_[static_cast<size_t>(i)];
    item.enabled = 1;
    // Stays in place when the scanner has no entry of this name. SelectEdgeFill compares with a
    // 16-bit value, at most 65535, so such an entry is never matched.
    item.id = static_cast<uint32_t>(-1);
    LoadResString(IDS_EDGE_FILL_ENTRY_FIRST + static_cast<uint32_t>(i), item.name,
                  sizeof(item.name));
    const OptionList<OptionItem>& scanner = g_ScanInf->list1858;
    for (int32_t k = 0; scanner.items && k < scanner.count; ++k) {
      if (std::strcmp(scanner.items[k].name, item.name) == 0) item.id = scanner.items[k].id;
    }
  }
  FillComboBox(window_, IDC_EDGE_FILL_AMOUNT, count, edgeFillItems_.data(), -1);
  SelectEdgeFill();
  CheckDlgButton(window_, IDC_EDGE_FILL, settings_->edgeFill == 1 ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(window_, IDC_EDGE_FILL_AMOUNT), settings_->edgeFill == 1);

  // Without a scan source kind other than 0 the skew row is hidden, and the setting is cleared
  // with it so that a hidden box cannot stay on.
  SetRowVisible(rows_, IDC_DOCUMENT_SKEW, g_ScanInf->GetScanSourceKind() != 0);
  if (g_ScanInf->GetScanSourceKind() == 0) settings_->documentSkew = 0;
  // Runs after the last change of row visibility. UpdateSkew follows so that its verdict on the
  // skew box is the one that remains.
  ApplyLayout(window_, rows_, enabled_ != 0);
  UpdateSkew();
  return TRUE;
}

// The colour is stored as a signed 16-bit number, so it goes through uint16_t to avoid sign
// extension: an id of 40000 is stored as -25536 and reads back as 40000. With no match the index
// stays -1, which clears the selection.
void CAdvanceImageOption::SelectEdgeFill() {
  int found = -1;
  for (size_t i = 0; i < edgeFillItems_.size(); ++i) {
    if (edgeFillItems_[i].id ==
        static_cast<uint32_t>(static_cast<uint16_t>(settings_->edgeFillColor))) {
      found = static_cast<int>(i);
    }
  }
  SendDlgItemMessageA(window_, IDC_EDGE_FILL_AMOUNT, CB_SETCURSEL, found, 0);
}

// A combination that is not allowed disables and unchecks the box but leaves the stored setting
// alone, so the check returns when the combination is allowed again.
void CAdvanceImageOption::UpdateSkew() {
  const bool allowed = g_ScanInf && g_ScanInf->IsCombinationAllowed(DocumentTypeIdOf(*settings_),
                                                                    DocumentSourceIdOf(*settings_));
  EnableWindow(GetDlgItem(window_, IDC_DOCUMENT_SKEW), allowed);
  CheckDlgButton(window_, IDC_DOCUMENT_SKEW,
                 allowed && settings_->documentSkew == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// The option needs colour management not off, document type 0, an 8-bit grey or black-and-white
// image and no other image option; grey also needs DigitalIceAll to be 0. When it cannot be used,
// its status is cleared in the settings, not just greyed out on screen.
bool CAdvanceImageOption::UpdateControls() {
  if (!window_) return false;
  const uint32_t kind = ImageTypeKindOf(*settings_);
  const bool usable = !IcmIsOff() && DocumentTypeIdOf(*settings_) == 0 &&
                      (kind == kImageTypeGray8 || kind == kImageTypeBlackWhite) &&
                      ImageOptionIdOf(*settings_) == kOptionNone &&
                      (kind != kImageTypeGray8 || calls_->DigitalIceAll() == 0);
  auto enable = [this](int id, bool on) { EnableWindow(GetDlgItem(window_, id), on); };
  if (usable) {
    // While a filter window is open, the choice must not change under it: the five option controls
    // are locked and the remaining refresh is skipped. The result is still true because the option
    // itself is usable.
    if (dialogOpen_) {
      for (int id :
           {IDC_IMAGE_OPTION, IDC_DROP_OUT_RADIO, IDC_DROP_OUT, IDC_ENHANCE_RADIO, IDC_ENHANCE}) {
        enable(id, false);
      }
      return true;
    }
    enable(IDC_IMAGE_OPTION, true);
  } else {
    enable(IDC_IMAGE_OPTION, false);
    settings_->imageOptionStatus = 0;
    settings_->imageOptionRadio = HasChoices(List(true)) ? kRadioDropOut : kRadioColorEnhance;
    // Closing an open window calls this method again. That ends, because ShowEditor hides the
    // window before the call and the inner pass finds it no longer visible.
    HideEditors();
  }
  const bool on = settings_->imageOptionStatus == 1;
  const bool dropOut = settings_->imageOptionRadio == kRadioDropOut;
  enable(IDC_DROP_OUT_RADIO, on);
  enable(IDC_ENHANCE_RADIO, on);
  enable(IDC_DROP_OUT, on && dropOut);
  enable(IDC_ENHANCE, on && !dropOut);
  CheckDlgButton(window_, IDC_IMAGE_OPTION, on ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(window_, IDC_DROP_OUT_RADIO, IDC_ENHANCE_RADIO,
                   dropOut ? IDC_DROP_OUT_RADIO : IDC_ENHANCE_RADIO);
  const FilterList lists[] = {List(true), List(false)};
  for (const FilterList& list : lists) {
    if (HasChoices(list)) SelectValue(list, *list.position);
  }
  SelectEdgeFill();
  CheckDlgButton(window_, IDC_EDGE_FILL, settings_->edgeFill == 1 ? BST_CHECKED : BST_UNCHECKED);
  enable(IDC_EDGE_FILL_AMOUNT, settings_->edgeFill == 1);
  UpdateSkew();
  return usable;
}

void CAdvanceImageOption::ShowSettings(CMarqCtl* frame) {
  (void)frame;
  if (!window_) return;
  if (!calls_->HasPreview()) HideEditors();
  // Kept because UpdateControls may clear the status. Only such a change calls for new lookup
  // tables and a redraw below.
  const uint8_t status = settings_->imageOptionStatus;
  if (UpdateControls()) {
    for (CColorFilterDlg* editor : {dropOutEditor_.get(), enhanceEditor_.get()})
      if (editor) editor->RefreshSample();
  }
  if (status != settings_->imageOptionStatus) {
    calls_->UpdateLuts(0, 0);
    calls_->RedrawPreview(0);
  }
}

// The editors have windows of their own, so they are closed explicitly along with the pane.
void CAdvanceImageOption::Show(BOOL show) {
  CBaseDlg::Show(show);
  if (!show) HideEditors();
}

// The flag is stored even before the window exists, and OnInitDialog passes it to ApplyLayout.
void CAdvanceImageOption::EnableSection(BOOL enable) {
  enabled_ = enable;
  if (!window_) return;
  for (const SectionRow& row : TableRows(rows_)) {
    EnableWindow(GetDlgItem(window_, row.control), enable);
  }
  // The pane is enabled after it showed its settings: what those settings leave unusable (the
  // option on an image it cannot serve, the list of the choice not taken, the edge-fill amount
  // while edge fill is off) stays disabled.
  if (enable) UpdateControls();
}

void CAdvanceImageOption::EnableFilterDialogs(BOOL enable) {
  for (CColorFilterDlg* editor : {dropOutEditor_.get(), enhanceEditor_.get()})
    if (editor && editor->Window()) EnableWindow(editor->Window(), enable);
}

void CAdvanceImageOption::PreTranslateFilterDialogs(MSG* message, uint16_t* handled,
                                                    uint16_t* extra) {
  for (CColorFilterDlg* editor : {dropOutEditor_.get(), enhanceEditor_.get()})
    if (editor) editor->PreTranslateMessage(message, handled, extra);
}

// Can run more than once, as the destructor calls it too: editors already released are null and
// skipped.
void CAdvanceImageOption::DestroyFilterDialogs() {
  // Closing stores the user filters and the window's place.
  for (DeleteThisPtr<CColorFilterDlg>* editor : {&dropOutEditor_, &enhanceEditor_}) {
    if (!*editor) continue;
    (*editor)->Close();
    editor->reset();
  }
  dialogOpen_ = 0;
  edgeFillItems_.clear();
}

void CAdvanceImageOption::HideEditors() {
  ShowEditor(true, false);
  ShowEditor(false, false);
}

// Showing locks the option's controls. Hiding also adopts the window's filter as the stored
// choice, but does not notify the adjustment pane; that is left to callers such as OnEditorClosed.
// A window already in the wanted state is left alone, so repeated calls do not overwrite the
// choice.
void CAdvanceImageOption::ShowEditor(bool dropOut, bool show) {
  const FilterList list = List(dropOut);
  CColorFilterDlg* editor = list.editor;
  if (!editor || !editor->Window()) return;
  const bool shown = IsWindowVisible(editor->Window()) != FALSE;
  if (show) {
    if (shown) return;
    editor->Show(TRUE);
    dialogOpen_ = 1;
    UpdateControls();
    return;
  }
  if (!shown) return;
  editor->Show(FALSE);
  // Must be cleared before UpdateControls, which would otherwise keep the option's controls
  // locked.
  dialogOpen_ = 0;
  UpdateControls();
  // Refilled because the user filters may have changed while the window was open.
  Fill(list);
  // The window's filter becomes the list's choice: a user filter by its place in the table.
  const uint32_t b = static_cast<uint32_t>(BuiltInCount(list));
  const uint32_t u = static_cast<uint32_t>(UserCount(list));
  // A negative index means the window has no filter of the table selected: the stored value is
  // kept if it is still in range, otherwise 0 is taken. Index 1 with 5 built-in filters gives
  // value 6.
  const int32_t index = editor->GetCurrentIndex();
  uint32_t value = 0;
  if (index < 0)
    value = *list.position < b + u ? *list.position : 0;
  else
    value = b + static_cast<uint32_t>(index);
  SelectValue(list, value);
  *list.position = value;
  // The id and name are stored beside the value so that the three describe the same filter. In the
  // second test value is at least b, so the unsigned subtraction cannot wrap.
  if (value < b) {
    *list.filterId = list.builtIn->items[value].id;
    CopyBounded(std::span<char>(list.filterName, 34), list.builtIn->items[value].name);
  } else if (value - b < u) {
    *list.filterId = kUserFilterId;
    CopyBounded(std::span<char>(list.filterName, 34), list.user->records[value - b].name);
  }
  // The stored choice counts again, and the getters stop reporting the edited filter.
  customFilter_ = 0;
}

// Here the user closed the window, so the adopted filter is announced as a changed setting.
void CAdvanceImageOption::OnEditorClosed(bool dropOut) {
  ShowEditor(dropOut, false);
  Changed(true);
}

void CAdvanceImageOption::OnFilterEdited() {
  // The notice is posted: one that arrives after its window closed would put back the edit
  // over the filter that the closing chose.
  if (!dialogOpen_) return;
  customFilter_ = 1;
  calls_->UpdateLuts(0, 0);
  calls_->RedrawPreview(0);
}

// Keeps the combo box in step while the editor changes the table. Refilling loses the selection,
// so both paths select again. The stored position is not written; that waits until the window
// closes.
void CAdvanceImageOption::OnUserFiltersChanged(uint32_t notifyId, int32_t index) {
  const bool dropOut = notifyId == IDC_DROP_OUT;
  if (!dropOut && notifyId != IDC_ENHANCE) return;
  const FilterList list = List(dropOut);
  Fill(list);
  const uint32_t b = static_cast<uint32_t>(BuiltInCount(list));
  // The negative test comes first because the index is then converted to unsigned. With 5 built-in
  // filters, index 1 concerns the stored choice when the stored value is 6.
  if (index < 0 || b + static_cast<uint32_t>(index) != *list.position) {
    SelectValue(list, *list.position);
    return;
  }
  // The stored choice itself changed: the list shows the window's filter, unstored.
  const int32_t current = list.editor ? list.editor->GetCurrentIndex() : -1;
  SelectValue(list, current < 0 ? *list.position : b + static_cast<uint32_t>(current));
}

// During an edit the result is a value beyond the stored filters, the built-in count plus 12, so
// 17 for 5 built-in filters, together with the user filter id. If either pointer is null, nothing
// is written.
void CAdvanceImageOption::GetDropOutChoice(uint32_t* selection, uint32_t* id) const {
  if (!selection || !id) return;
  if (customFilter_ == 1) {
    *selection = static_cast<uint32_t>(BuiltInCount(List(true))) + kEditedFilterOffset;
    *id = kUserFilterId;
    return;
  }
  *selection = settings_->dropOutPosition;
  *id = settings_->dropOut;
}

void CAdvanceImageOption::GetColorEnhanceChoice(uint32_t* selection, uint32_t* id) const {
  if (!selection || !id) return;
  if (customFilter_ == 1) {
    *selection = static_cast<uint32_t>(BuiltInCount(List(false))) + kEditedFilterOffset;
    *id = kUserFilterId;
    return;
  }
  *selection = settings_->colorEnhancePosition;
  *id = settings_->colorEnhance;
}

// The common ending for filter changes. The tables are updated before the redraw, so the preview
// is drawn with the new filter.
void CAdvanceImageOption::Changed(bool scanButton) {
  calls_->NotifySettingChanged(1);
  if (scanButton) calls_->UpdateMainScanButton();
  calls_->UpdateLuts(0, 0);
  calls_->RedrawPreview(0);
}

// Handles the combo box notifications in two stages: the selection is moved off the separator for
// whichever one arrives, while a choice is taken just on CBN_SELENDOK.
void CAdvanceImageOption::OnListSelection(bool dropOut, int notification) {
  const FilterList list = List(dropOut);
  HWND combo = GetDlgItem(window_, list.listId);
  int32_t p = static_cast<int32_t>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  if (p < 0) return;
  char text[64] = {};
  // Longer text is not fetched, as it would overrun the buffer; text then stays empty and cannot
  // pass for the separator.
  if (SendMessageA(combo, CB_GETLBTEXTLEN, p, 0) < static_cast<LRESULT>(sizeof(text))) {
    SendMessageA(combo, CB_GETLBTEXT, p, reinterpret_cast<LPARAM>(text));
  }
  if (std::strcmp(text, "-") == 0 && SendMessageA(combo, CB_GETITEMDATA, p, 0) == kSeparatorData) {
    // Continues in the direction of travel. With the separator at 6, coming from 8 leads to 5, and
    // coming from 5 leads to 7.
    p += p < static_cast<int32_t>(*list.lastPosition) ? -1 : 1;
    SendMessageA(combo, CB_SETCURSEL, p, 0);
    *list.lastPosition = static_cast<uint32_t>(p);
  }
  if (notification != CBN_SELENDOK) return;
  const int32_t b = BuiltInCount(list);
  if (p == b && UserFiltersOffered(list)) {
    // Filters are edited on the preview, so one is made first.
    if (!calls_->HasPreview() && !calls_->StartPreview()) {
      uint32_t value = 0;
      uint32_t id = 0;
      // No preview could be made, so the list returns to the choice in force instead of resting on
      // the entry that opens the editor.
      dropOut ? GetDropOutChoice(&value, &id) : GetColorEnhanceChoice(&value, &id);
      SelectValue(list, value);
      return;
    }
    ShowEditor(dropOut, true);
    return;
  }
  uint32_t value = 0;
  uint32_t id = 0;
  const char* name = nullptr;
  if (p < b) {
    value = static_cast<uint32_t>(p);
    id = list.builtIn->items[p].id;
    name = list.builtIn->items[p].name;
  } else {
    // Undoes the two extra entries: with 5 built-in filters, position 8 is user filter 1 and
    // selection value 6. The separator's own position gives -1 and is turned away below.
    const int32_t user = p - 2 - b;
    if (user < 0 || user >= UserCount(list)) return;
    value = static_cast<uint32_t>(p - 2);
    id = kUserFilterId;
    name = list.user->records[user].name;
  }
  *list.lastPosition = static_cast<uint32_t>(p);
  // A user filter can carry the name of a built-in one, so the choice itself is compared too.
  if (std::strncmp(name, list.filterName, 33) == 0 && value == *list.position) return;
  customFilter_ = 0;
  *list.position = value;
  *list.filterId = id;
  CopyBounded(std::span<char>(list.filterName, 34), name);
  Changed(true);
}

void CAdvanceImageOption::OnImageOption() {
  ToggleCheck(IDC_IMAGE_OPTION);
  // Stored before HideEditors and UpdateControls, because both act on the settings rather than on
  // the checkbox.
  settings_->imageOptionStatus =
      IsDlgButtonChecked(window_, IDC_IMAGE_OPTION) == BST_CHECKED ? 1 : 0;
  if (settings_->imageOptionStatus == 0) HideEditors();
  UpdateControls();
  calls_->NotifySettingChanged(1);
  calls_->ShowMarqueeSettings(calls_->CurrentFrame(), 0);
  calls_->UpdateLuts(0, 0);
  calls_->RedrawPreview(0);
}

void CAdvanceImageOption::OnRadio(int id) {
  const uint32_t wanted = id == IDC_DROP_OUT_RADIO ? kRadioDropOut : kRadioColorEnhance;
  if (settings_->imageOptionRadio == wanted) return;
  // Set before the editor is hidden, since hiding refreshes the controls from this value. The
  // window closed next is the one of the choice being left.
  settings_->imageOptionRadio = wanted;
  ShowEditor(wanted != kRadioDropOut, false);
  CheckRadioButton(window_, IDC_DROP_OUT_RADIO, IDC_ENHANCE_RADIO, id);
  UpdateControls();
  Changed(true);
}

// This box is read as it stands, without the ToggleCheck that OnImageOption and OnSkew perform
// first. Edge fill redraws the preview but does not touch the lookup tables.
void CAdvanceImageOption::OnEdgeFill() {
  const bool checked = IsDlgButtonChecked(window_, IDC_EDGE_FILL) == BST_CHECKED;
  EnableWindow(GetDlgItem(window_, IDC_EDGE_FILL_AMOUNT), checked);
  settings_->edgeFill = checked ? 1 : 0;
  calls_->RedrawPreview(0);
  calls_->NotifySettingChanged(1);
}

void CAdvanceImageOption::OnEdgeFillAmount() {
  LRESULT i = SendDlgItemMessageA(window_, IDC_EDGE_FILL_AMOUNT, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives a negative result when nothing is selected; that and an index past the
  // entries leave the colour unchanged.
  if (i < 0 || static_cast<size_t>(i) >= edgeFillItems_.size()) return;
  settings_->edgeFillColor = static_cast<int16_t>(edgeFillItems_[static_cast<size_t>(i)].id);
  calls_->RedrawPreview(0);
  calls_->NotifySettingChanged(1);
}

void CAdvanceImageOption::OnSkew() {
  ToggleCheck(IDC_DOCUMENT_SKEW);
  settings_->documentSkew = IsDlgButtonChecked(window_, IDC_DOCUMENT_SKEW) == BST_CHECKED ? 1 : 0;
  calls_->NotifySettingChanged(1);
}

INT_PTR CALLBACK CAdvanceImageOption::DlgProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  // Messages the base class handles end here.
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  // Answered before the object is looked up, because owner-drawn combo boxes ask for their item
  // size while the dialog is still being created, ahead of WM_INITDIALOG.
  if (message == WM_MEASUREITEM) {
    MeasureComboItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    return TRUE;
  }
  auto* self = FromWindow<CAdvanceImageOption>(window);
  if (!self || !self->window_) return FALSE;
  switch (message) {
    case WM_FILTER_EDITED:
      self->OnFilterEdited();
      return TRUE;
    case WM_FILTER_LIST_CHANGED:
      self->OnUserFiltersChanged(static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      DrawComboItem(draw, IsWindowEnabled(draw->hwndItem));
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int notification = HIWORD(wParam);
      switch (id) {
        // Two senders share these ids: the combo box with its notifications, and the filter
        // window, which passes its own object pointer in lParam to report that it closed.
        // Comparing that pointer with the list's editor keeps other combo box notifications from
        // being taken for a closing.
        case IDC_DROP_OUT:
        case IDC_ENHANCE:
          if (notification == CBN_SELCHANGE || notification == CBN_SELENDOK ||
              notification == CBN_CLOSEUP) {
            self->OnListSelection(id == IDC_DROP_OUT, notification);
          } else if (lParam != 0 && reinterpret_cast<CColorFilterDlg*>(lParam) ==
                                        self->List(id == IDC_DROP_OUT).editor) {
            self->OnEditorClosed(id == IDC_DROP_OUT);
          }
          break;
        case IDC_IMAGE_OPTION:
          self->OnImageOption();
          break;
        case IDC_DROP_OUT_RADIO:
        case IDC_ENHANCE_RADIO:
          self->OnRadio(id);
          break;
        case IDC_EDGE_FILL:
          self->OnEdgeFill();
          break;
        case IDC_EDGE_FILL_AMOUNT:
          if (notification == CBN_SELCHANGE) self->OnEdgeFillAmount();
          break;
        case IDC_DOCUMENT_SKEW:
          self->OnSkew();
          break;
        default:
          break;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}
