/*
 * Runs the modeless window in which the user edits named colour filters, either drop-out or
 * enhancement as the mode says. An edit lives in ranges_ and the controls, work_ holds the filter
 * as last loaded or saved, and the table in g_ScanInf holds the stored filters. ReadControls
 * gathers the edit, ApplyToPreview puts it in a spare table record and tells the parent, and
 * saving copies it to a counted record. Create comes first, Show loads a filter and starts the
 * preview, and Close writes the table to the settings before the window goes.
 */
#include "modes/common/colour_filters/color_filter_dlg.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "dialogs/error_box.h"
#include "modes/common/colour_filters/hue.h"
#include "platform/bounded_text.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/globals.h"
#include "util/help.h"
#include "util/text.h"
#include "vkres/color_filter_ids.h"
#include "vkres/cursor_ids.h"
#include "vkres/modes_common_ids.h"
#include "vkres/shell_pictures.h"
#include "vkres/user_size_ids.h"

namespace {

// Only this value selects the drop-out table, texts and settings; any other mode takes the colour
// enhancement ones.
constexpr uint32_t kModeDropOut = 1;
// The index lies just past the twelve stored filters, so the record block must have room for
// thirteen although count never includes this one.
constexpr int32_t kPreviewRecord = kUserFilterStored;  // record 12: the filter as edited
// The index -1 marks a free slot. CopyFilterRecord and ReadControls use it to leave no old range
// behind in a params block.
constexpr ColorFilterParam kUnusedParam{-1, 0, 0, 0, 0};

// The index member is left out on purpose: a range with the same limits and values counts as
// unchanged even if it now has another index.
bool SameParam(const ColorFilterParam& a, const ColorFilterParam& b) {
  return a.rangeMin == b.rangeMin && a.rangeMax == b.rangeMax && a.sensitivity == b.sensitivity &&
         a.intensity == b.intensity;
}

}  // namespace

CColorFilterDlg::CColorFilterDlg(HWND parent, uint32_t mode, uint32_t notifyId)
    : CBaseDlg(parent), mode_(mode), notifyId_(notifyId) {
  // work_ points into this same object. CopyFilterRecord relies on that, because it fills the
  // destination's block and never replaces the pointer.
  work_.params = workParams_;
}

CColorFilterDlg::~CColorFilterDlg() {
  // An owner that deletes the object without Close must not leave a window that points at it.
  if (window_ && IsWindow(window_)) {
    // DestroyWindow sends messages to the dialog procedure while it runs, so the window must lose
    // its pointer to this object first.
    SetWindowLongPtrA(window_, DWLP_USER, 0);
    DestroyWindow(window_);
  }
}

// Looked up afresh at each use and may be null, when there is no scanner information or no record
// block. Callers have to test it before touching a record.
UserFilterTable* CColorFilterDlg::Table() const {
  if (!g_ScanInf) return nullptr;
  UserFilterTable* table =
      mode_ == kModeDropOut ? &g_ScanInf->userDropOuts : &g_ScanInf->userColorEnhances;
  return table->records ? table : nullptr;
}

bool CColorFilterDlg::Create() {
  if (!CreateModeless("UI_COLOR_FILTER", &CColorFilterDlg::DlgProc)) return false;
  ClearEndCode();
  RECT rect{};
  GetWindowRect(window_, &rect);
  fullWidth_ = rect.right - rect.left;
  fullHeight_ = rect.bottom - rect.top;
  return true;
}

BOOL CColorFilterDlg::OnInitDialog() {
  SetIcons(IDI_ADJUSTMENT, IDI_ADJUSTMENT);
  int32_t x = 10, y = 10;
  bool placed = false;
  if (g_Settings)
    placed = mode_ == kModeDropOut ? g_Settings->GetDropoutPosition(&x, &y)
                                   : g_Settings->GetColorEnhancePosition(&x, &y);
  // Without a stored position the window stays where its creation put it; the 10, 10 above is then
  // not used.
  if (placed) SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  char title[80] = {};
  LoadResString(mode_ == kModeDropOut ? IDS_FILTER_DROP_OUT_TITLE : IDS_FILTER_ENHANCE_TITLE, title,
                sizeof title);
  SetWindowTextA(window_, title);
  if (g_Settings)
    mode_ == kModeDropOut ? g_Settings->GetDropOutShowPreview(&showSample_)
                          : g_Settings->GetColorEnhanceShowPreview(&showSample_);
  // Both texts must be loaded before InitWorkRecord, which copies the placeholder into work_, and
  // before any code that compares the name box with them.
  LoadResString(IDS_FILTER_PLACEHOLDER, placeholder_, sizeof placeholder_);
  LoadResString(IDS_FILTER_DEFAULT_NAME, defaultName_, sizeof defaultName_);
  FillNames();
  // Four characters are just enough for the longest slider value, "-100".
  for (int id : {IDC_FILTER_HUE_FROM, IDC_FILTER_HUE_TO, IDC_FILTER_SENSITIVITY_EDIT,
                 IDC_FILTER_INTENSITY_EDIT})
    SendDlgItemMessageA(window_, id, EM_LIMITTEXT, 4, 0);
  for (int id : {IDC_FILTER_SENSITIVITY, IDC_FILTER_INTENSITY}) {
    HWND bar = GetDlgItem(window_, id);
    SendMessageA(bar, TBM_SETRANGEMIN, TRUE, -100);
    SendMessageA(bar, TBM_SETRANGEMAX, TRUE, 100);
    SendMessageA(bar, TBM_SETPAGESIZE, 0, 5);
    // The automatic ticks go and a single one is set at 0, the neutral value that OnResetValues
    // restores.
    SendMessageA(bar, TBM_CLEARTICS, FALSE, 0);
    SendMessageA(bar, TBM_SETTIC, 0, 0);
    // A position that differs from the creation's places the thumb for the new range.
    SendMessageA(bar, TBM_SETPOS, TRUE, 1);
  }
  sensitivitySlider_.Attach(window_, IDC_FILTER_SENSITIVITY);
  sensitivitySlider_.AttachBuddy(window_, IDC_FILTER_SENSITIVITY_EDIT);
  intensitySlider_.Attach(window_, IDC_FILTER_INTENSITY);
  intensitySlider_.AttachBuddy(window_, IDC_FILTER_INTENSITY_EDIT);
  CheckDlgButton(window_, IDC_FILTER_SHOW_SAMPLE, showSample_ ? BST_CHECKED : 0);
  InitWorkRecord();
  CheckRadioButton(window_, IDC_FILTER_SUBJECT, IDC_FILTER_OTHERS,
                   work_.subjectColorSelect ? IDC_FILTER_OTHERS : IDC_FILTER_SUBJECT);
  // A failure ends the set-up here, before the loupe is created and the record is shown.
  if (!SetupHueBar()) return FALSE;
  CreateLoupe();
  ShowRecord();
  return TRUE;
}

// Names are added in table order. SelectFilter and RemoveRecord use a table index as the row
// number, so row i must remain record i; every change to one list has to be made to the other.
void CColorFilterDlg::FillNames() {
  SendDlgItemMessageA(window_, IDC_FILTER_NAME, CB_RESETCONTENT, 0, 0);
  UserFilterTable* table = Table();
  for (uint32_t i = 0; table && i < table->count; ++i)
    SendDlgItemMessageA(window_, IDC_FILTER_NAME, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(table->records[i].name));
}

std::string CColorFilterDlg::ComboText() const {
  char text[80] = {};
  GetDlgItemTextA(window_, IDC_FILTER_NAME, text, sizeof text);
  return text;
}

// The comparison is exact, including case, and the first match wins. Only the counted records are
// searched, so the preview's copy is never found. Answers -1 for an unknown name or a missing
// table.
int32_t CColorFilterDlg::FindFilter(const std::string& name) const {
  UserFilterTable* table = Table();
  for (uint32_t i = 0; table && i < table->count; ++i)
    if (FieldText(table->records[i].name) == name) return static_cast<int32_t>(i);
  return -1;
}

// Gives an empty filter under the placeholder name, with the subject choice at 0 and every range
// slot unused.
void CColorFilterDlg::InitWorkRecord() {
  work_.first = 1;
  work_.subjectColorSelect = 0;
  CopyBounded(work_.name, placeholder_);
  work_.paramCount = 0;
  work_.params = workParams_;
  std::fill(std::begin(workParams_), std::end(workParams_), kUnusedParam);
}

// Copies the contents and not the pointer: the destination keeps its own params block, so two
// records never come to share one. A source without a block fills the destination with unused
// slots; a destination without one receives only the other fields.
void CColorFilterDlg::CopyFilterRecord(const UserColorFilter& from, UserColorFilter* to) const {
  ColorFilterParam* params = to->params;
  to->first = from.first;
  to->subjectColorSelect = from.subjectColorSelect;
  std::memcpy(to->name, from.name, sizeof to->name);
  to->name[sizeof to->name - 1] = 0;
  // The count is held to the block size, so later loops over paramCount stay inside the array.
  to->paramCount = std::min<uint32_t>(from.paramCount, kColorFilterParams);
  to->params = params;
  for (int i = 0; i < kColorFilterParams && params; ++i)
    params[i] = from.params ? from.params[i] : kUnusedParam;
}

// Loads the record at current_ into work_ and the controls, which drops any edit not yet saved.
// Callers set current_ first; an index outside the table changes nothing.
void CColorFilterDlg::SelectFilter() {
  UserFilterTable* table = Table();
  if (!table || current_ < 0 || static_cast<uint32_t>(current_) >= table->count) return;
  SendDlgItemMessageA(window_, IDC_FILTER_NAME, CB_SETCURSEL, static_cast<WPARAM>(current_), 0);
  InitWorkRecord();
  // From here on work_ equals the stored filter and is what CanSave compares the controls with.
  CopyFilterRecord(table->records[current_], &work_);
  CheckRadioButton(window_, IDC_FILTER_SUBJECT, IDC_FILTER_OTHERS,
                   work_.subjectColorSelect ? IDC_FILTER_OTHERS : IDC_FILTER_SUBJECT);
  LoadRanges(work_);
}

// Writes the name, the subject choice and the ranges to the given record. The member first is not
// touched, so callers that need it copy a whole record beforehand.
void CColorFilterDlg::ReadControls(UserColorFilter* record) const {
  CopyBounded(record->name, ComboText());
  record->subjectColorSelect =
      IsDlgButtonChecked(window_, IDC_FILTER_SUBJECT) == BST_CHECKED ? 0 : 1;
  if (!record->params) return;
  uint32_t count = 0;
  for (const Range& range : ranges_) {
    if (count >= kColorFilterParams) break;
    int32_t from = range.from, to = range.to;
    // The shift works on local copies, so ranges_ keeps its bar positions and can be read again
    // for the next preview.
    ShiftHueRange(kHueBarOffset, &from, &to);
    record->params[count++] = {range.index, from, to, range.sensitivity, range.intensity};
  }
  // Slots after the last range are cleared. With two ranges, slots 0 and 1 are filled, the rest
  // become unused and paramCount is 2.
  for (uint32_t i = count; i < kColorFilterParams; ++i) record->params[i] = kUnusedParam;
  record->paramCount = count;
}

void CColorFilterDlg::ApplyToPreview() {
  UserFilterTable* table = Table();
  if (table) {
    UserColorFilter& preview = table->records[kPreviewRecord];
    // The copy supplies what ReadControls leaves alone; the controls then overwrite the rest.
    // Neither work_ nor a stored filter changes, so a preview is not a save.
    CopyFilterRecord(work_, &preview);
    ReadControls(&preview);
  }
  // Posted rather than sent: the parent acts on it later from its message queue, when the preview
  // record is already complete.
  PostMessageA(parent_, WM_FILTER_EDITED, mode_, 0);
  UpdateWindow(window_);
}

// Sent, so the parent has dealt with the changed list before the caller goes on.
void CColorFilterDlg::NotifyListChanged(int32_t index) {
  SendMessageA(parent_, WM_FILTER_LIST_CHANGED, notifyId_, index);
}

// The name comes first, because CanSave refuses the placeholder and the preview record takes its
// name from the box.
void CColorFilterDlg::AfterChange() {
  ReplacePlaceholderName();
  UpdateButtons();
  UpdateControls();
  ApplyToPreview();
}

// Takes a filter out of both the name box and the table. Removing index 1 of 4 moves record 2 to 1
// and 3 to 2, empties record 3 and leaves a count of 3; a current_ of 3 becomes 2, and a current_
// of 1 becomes -1.
void CColorFilterDlg::RemoveRecord(int32_t index) {
  UserFilterTable* table = Table();
  if (!table || index < 0 || static_cast<uint32_t>(index) >= table->count) return;
  SendDlgItemMessageA(window_, IDC_FILTER_NAME, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  // The records keep their own range blocks: the contents move up, the blocks stay.
  for (uint32_t i = static_cast<uint32_t>(index); i + 1 < table->count; ++i)
    CopyFilterRecord(table->records[i + 1], &table->records[i]);
  UserColorFilter& freed = table->records[table->count - 1];
  UserColorFilter empty{};
  // The empty record has no params block, so the copy marks all slots of the freed record unused
  // while that record keeps its block.
  CopyFilterRecord(empty, &freed);
  freed.first = 0;
  --table->count;
  if (current_ == index)
    current_ = -1;
  else if (current_ > index)
    --current_;
}

void CColorFilterDlg::RemovePlaceholderFilter() {
  int32_t index = FindFilter(placeholder_);
  if (index < 0) return;
  // Deleting a row can clear the edit field of the box, so the text is kept and put back after the
  // removal.
  std::string text = ComboText();
  RemoveRecord(index);
  SetDlgItemTextA(window_, IDC_FILTER_NAME, text.c_str());
  NotifyListChanged(index);
}

// Acts only while the box still shows the placeholder. It changes the displayed name and creates
// no record; that is left to SaveFilter.
void CColorFilterDlg::ReplacePlaceholderName() {
  if (ComboText() != placeholder_) return;
  RemovePlaceholderFilter();
  SetDlgItemTextA(window_, IDC_FILTER_NAME, defaultName_);
}

// Tells whether the controls hold something worth saving that may be stored under the typed name.
// It also sets savePending_, so each UpdateButtons call renews the mark that Show and Close act
// on.
bool CColorFilterDlg::CanSave() {
  UserFilterTable* table = Table();
  std::string name = ComboText();
  bool result = false;
  if (table) {
    bool defaultKnown = name == defaultName_ || FindFilter(defaultName_) >= 0;
    // One place is kept back for the default name. With 10 filters and no default among them, a
    // new name "Red" is refused, but the default name raises the limit to 11 and passes.
    uint32_t limit = defaultKnown ? 11 : 10;
    bool exists = FindFilter(name) >= 0;
    UserColorFilter edited{};
    ColorFilterParam params[kColorFilterParams];
    edited.params = params;
    ReadControls(&edited);
    // Ranges are matched without regard to their order: each edited range is looked for anywhere
    // in work_.
    bool rangesDiffer = edited.paramCount != work_.paramCount;
    for (uint32_t i = 0; !rangesDiffer && i < edited.paramCount; ++i) {
      bool found = false;
      for (uint32_t j = 0; j < work_.paramCount && !found; ++j)
        found = SameParam(params[i], work_.params[j]);
      rangesDiffer = !found;
    }
    // A change of subject alone counts only for a filter already in the table and with at least
    // one range.
    bool subjectChanged = edited.subjectColorSelect != work_.subjectColorSelect;
    if (subjectChanged && !ranges_.empty() && table->count <= limit && exists) result = true;
    bool nameOk = !name.empty() && name[0] != ' ' && name != placeholder_;
    // The limit applies to new names; overwriting an existing filter needs no further place, so it
    // passes in a full table.
    if ((name != FieldText(work_.name) || rangesDiffer) && (table->count < limit || exists) &&
        nameOk)
      result = true;
  }
  savePending_ = result ? 1 : 0;
  return result;
}

void CColorFilterDlg::UpdateButtons() {
  EnableWindow(GetDlgItem(window_, IDC_FILTER_SAVE), CanSave());
  std::string name = ComboText();
  UserFilterTable* table = Table();
  EnableWindow(GetDlgItem(window_, IDC_FILTER_DELETE),
               table && table->count > 0 && name != placeholder_ && FindFilter(name) >= 0);
}

int CColorFilterDlg::Ask(uint32_t stringId, const std::string& name) {
  return MessageBoxById(window_, stringId, reinterpret_cast<uintptr_t>(name.c_str()),
                        MB_YESNO | MB_ICONEXCLAMATION);
}

// Stores the edit under the typed name. An existing name is overwritten only after a question, a
// new one is appended. Answering No returns at once and leaves savePending_ as it was.
void CColorFilterDlg::SaveFilter() {
  UserFilterTable* table = Table();
  std::string name = ComboText();
  if (!table || name.empty()) return;
  int32_t existing = FindFilter(name);
  if (existing >= 0) {
    if (name != FieldText(work_.name)) {
      // The name belongs to a filter other than the loaded one. SelectFilter is about to overwrite
      // work_ and the controls with that filter, so the edit is set aside first. After a No the
      // other filter stays loaded and the edit is gone.
      UserColorFilter copy{};
      ColorFilterParam params[kColorFilterParams];
      copy.params = params;
      CopyFilterRecord(work_, &copy);
      ReadControls(&copy);
      current_ = existing;
      SelectFilter();
      if (Ask(IDS_FILTER_REPLACE, name) != IDYES) return;
      CopyFilterRecord(copy, &table->records[existing]);
      table->records[existing].first = 1;
      SelectFilter();
    } else {
      if (Ask(IDS_FILTER_REPLACE, name) != IDYES) return;
      // Reading into work_ also renews the basis of comparison, so CanSave finds no difference
      // afterwards.
      ReadControls(&work_);
      CopyFilterRecord(work_, &table->records[existing]);
      current_ = existing;
    }
    NotifyListChanged(existing);
  } else {
    // Record 12 is the preview's copy: twelve filters at most.
    if (table->count >= static_cast<uint32_t>(kUserFilterStored)) return;
    // The old count is the index of the new record: with 3 filters stored, index 3 is filled and
    // count becomes 4.
    int32_t index = static_cast<int32_t>(table->count++);
    current_ = index;
    SendDlgItemMessageA(window_, IDC_FILTER_NAME, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(name.c_str()));
    ReadControls(&work_);
    CopyFilterRecord(work_, &table->records[index]);
    table->records[index].first = 1;
    SendDlgItemMessageA(window_, IDC_FILTER_NAME, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    NotifyListChanged(index);
  }
  savePending_ = 0;
  UpdateButtons();
}

// Used on closing while the box still shows the placeholder: the edit goes under the default name,
// with a question if that name is taken.
void CColorFilterDlg::SavePlaceholderFilter() {
  UserFilterTable* table = Table();
  if (!table) return;
  RemovePlaceholderFilter();
  SetDlgItemTextA(window_, IDC_FILTER_NAME, defaultName_);
  int32_t existing = FindFilter(defaultName_);
  if (existing >= 0) {
    if (Ask(IDS_FILTER_REPLACE, defaultName_) != IDYES) return;
    ReadControls(&work_);
    CopyFilterRecord(work_, &table->records[existing]);
    current_ = existing;
    NotifyListChanged(existing);
    return;
  }
  // A full table keeps its twelve filters; the edit is not stored over the preview's copy.
  if (table->count >= static_cast<uint32_t>(kUserFilterStored)) return;
  int32_t index = static_cast<int32_t>(table->count++);
  ReadControls(&work_);
  CopyFilterRecord(work_, &table->records[index]);
  table->records[index].first = 1;
  SendDlgItemMessageA(window_, IDC_FILTER_NAME, CB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>(defaultName_));
  current_ = index;
  NotifyListChanged(index);
}

void CColorFilterDlg::DeleteFilter() {
  UserFilterTable* table = Table();
  std::string name = ComboText();
  int32_t index = FindFilter(name);
  if (!table || index < 0) return;
  // The typed name may not be the loaded filter, so it is loaded first and the user sees what the
  // question is about.
  if (index != current_) {
    current_ = index;
    SelectFilter();
  }
  if (Ask(IDS_CONFIRM_DELETE_ENTRY, name) != IDYES) return;
  RemoveRecord(index);
  int32_t count = static_cast<int32_t>(table->count);
  if (count > 0) {
    // The filter that moved into the gap is selected, or the new last one. Deleting index 2 of 3
    // leaves 2 filters and selects 1; deleting index 0 selects 0 again.
    current_ = std::min(index, count - 1);
    SelectFilter();
  } else {
    current_ = -1;
    SetDlgItemTextA(window_, IDC_FILTER_NAME, placeholder_);
    DeleteAllRanges();
    InitWorkRecord();
    RepaintBar();
  }
  // The parent gets the index the filter had before its removal.
  NotifyListChanged(index);
  ShowRecord();
  UpdateButtons();
  UpdateControls();
  ApplyToPreview();
}

void CColorFilterDlg::OnClose() {
  if (ComboText() == placeholder_)
    SavePlaceholderFilter();
  else if (CanSave())
    SaveFilter();
  // Cleared even after a No, so that hiding or closing the window does not ask the same question
  // again.
  savePending_ = 0;
  // WM_CLOSE does not destroy the window here: OnMessage passes it to the parent as a command with
  // notifyId_.
  SendMessageA(window_, WM_CLOSE, 0, 0);
}

void CColorFilterDlg::Show(BOOL flag) {
  if (!window_) return;
  if (!flag) {
    // Hiding saves a pending edit first. Whatever the answer, the mark is then dropped.
    if (savePending_) SaveFilter();
    savePending_ = 0;
    CBaseDlg::Show(FALSE);
    return;
  }
  // A window already on view is left alone, since loading the filter again would discard the edit
  // in progress.
  if (IsShown()) return;
  if (current_ < 0) {
    // With nothing selected, a row with the placeholder name is taken if there is one; otherwise
    // only the text is set and current_ stays -1.
    LRESULT row =
        SendDlgItemMessageA(window_, IDC_FILTER_NAME, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(placeholder_));
    if (row != CB_ERR)
      current_ = static_cast<int32_t>(row);
    else
      SetDlgItemTextA(window_, IDC_FILTER_NAME, placeholder_);
  }
  if (current_ >= 0) SelectFilter();
  CheckRadioButton(window_, IDC_FILTER_SUBJECT, IDC_FILTER_OTHERS,
                   work_.subjectColorSelect ? IDC_FILTER_OTHERS : IDC_FILTER_SUBJECT);
  ShowRecord();
  UpdateButtons();
  UpdateControls();
  EnableWindow(GetDlgItem(window_, IDC_FILTER_CLOSE), TRUE);
  SetWidth(showSample_ != 0);
  CBaseDlg::Show(TRUE);
  TakePreviewFrame();
  ApplyToPreview();
  SetForegroundWindow(window_);
}

// Replaces the stored list as a whole: the old entries are deleted first, so filters removed here
// do not survive, and an empty table leaves none. Only count records are passed, which keeps the
// preview's copy out.
void CColorFilterDlg::StoreUserFilters() {
  UserFilterTable* table = Table();
  if (g_Settings && table) {
    if (mode_ == kModeDropOut) {
      g_Settings->DeleteUserDropOuts();
      if (table->count) {
        g_Settings->SetUserDropOutCount(table->count);
        g_Settings->SetUserDropOut(static_cast<int32_t>(table->count), table->records);
      }
    } else {
      g_Settings->DeleteUserColorEnhances();
      if (table->count) {
        g_Settings->SetUserColorEnhanceCount(table->count);
        g_Settings->SetUserColorEnhance(static_cast<int32_t>(table->count), table->records);
      }
    }
  }
  // The position is stored even without a table. It is read from the window, so this must run
  // before Destroy.
  if (g_Settings)
    mode_ == kModeDropOut ? g_Settings->SetDropoutPosition(window_)
                          : g_Settings->SetColorEnhancePosition(window_);
}

// A pending edit must reach the table before StoreUserFilters writes it out. A second call finds
// no window and does nothing.
void CColorFilterDlg::Close() {
  if (!window_) return;
  if (savePending_) SaveFilter();
  if (g_Settings)
    mode_ == kModeDropOut ? g_Settings->SetDropOutShowPreview(&showSample_)
                          : g_Settings->SetColorEnhanceShowPreview(&showSample_);
  StoreUserFilters();
  Destroy();
}

void CColorFilterDlg::PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code) {
  bool key = message->message == WM_KEYDOWN || message->message == WM_KEYUP ||
             message->message == WM_SYSKEYDOWN || message->message == WM_SYSKEYUP;
  // The hue keys work only while this dialog is active and the focus is in one of its controls. A
  // key that OnHueKey takes is marked handled and skips the base class; all others go on to it.
  if (window_ && key && GetActiveWindow() == window_ && IsChild(window_, message->hwnd) &&
      message->message == WM_KEYDOWN && OnHueKey(static_cast<UINT>(message->wParam))) {
    *handled = 1;
    return;
  }
  CBaseDlg::PreTranslateMessage(message, handled, code);
}

INT_PTR CALLBACK CColorFilterDlg::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CColorFilterDlg>(window);
  // Messages can arrive before the object is tied to its window or after it has let go of it; they
  // are left to the default handling.
  if (!self || !self->window_) return FALSE;
  return self->OnMessage(message, wParam, lParam);
}

// Over the current range, the cursor tells what a drag would do; the loupe follows the pointer.
// False when the pointer is over no part of the range.
bool CColorFilterDlg::SetDragCursor() {
  POINT point;
  GetCursorPos(&point);
  ScreenToClient(window_, &point);
  int part = HitTestRange(point);
  // The kind is kept in a member as well as shown by the cursor. Part 1 moves the whole range, 2
  // drags its left end, and any other part except 0 its right end.
  dragKind_ = part == 0 ? kDragNone : part == 1 ? kDragMove : part == 2 ? kDragLeft : kDragRight;
  if (frameValid_ && showSample_) {
    UpdateLoupe(point);
    // The loupe is drawn straight to the window, so it follows the pointer without waiting for
    // WM_PAINT.
    WindowDc dc(window_);
    PaintLoupe(dc.Get());
  }
  if (dragKind_ == kDragMove) {
    SetCursor(LoadCursorA(g_ResInstance, MAKEINTRESOURCEA(IDC_CURSOR_MOVE)));
  } else if (dragKind_ != kDragNone) {
    SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
  } else {
    return false;
  }
  return true;
}

void CColorFilterDlg::OnResetValues() {
  // Without a current range there is nothing to reset, and the preview is not disturbed.
  if (!CurrentRange()) return;
  CurrentRange()->sensitivity = 0;
  CurrentRange()->intensity = 0;
  ShowRecord();
  AfterChange();
}

INT_PTR CColorFilterDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_HSCROLL:
      // Both sliders report through this message and are told apart by handle. They pass 0 where
      // the edit fields pass their notification code to the same methods.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window_, IDC_FILTER_SENSITIVITY))
        OnSensitivity(0);
      else if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window_, IDC_FILTER_INTENSITY))
        OnIntensity(0);
      return TRUE;
    case WM_CLOSE:
      SendMessageA(parent_, WM_COMMAND, notifyId_, reinterpret_cast<LPARAM>(this));
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      PaintHueBar(dc);
      if (showSample_) {
        PaintSample(dc);
        PaintLoupe(dc);
      }
      EndPaint(window_, &paint);
      return TRUE;
    }
    case WM_SETCURSOR:
      // FALSE leaves the cursor to the default handling. During a drag this keeps SetDragCursor
      // from changing dragKind_ halfway.
      if (dragging_ || reinterpret_cast<HWND>(wParam) != window_ || !SetDragCursor()) return FALSE;
      // A dialog procedure hands back a message result through this slot; TRUE here stops further
      // processing, which would otherwise set the cursor again.
      SetWindowLongPtrA(window_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_LBUTTONDOWN:
      // The coordinates are signed: left of or above the client area they are negative. A low word
      // of 65531 has to become -5, not a point far to the right.
      OnButtonDown(
          POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
      return TRUE;
    case WM_MOUSEMOVE:
      if (dragging_)
        DragRange(
            POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
      return TRUE;
    case WM_LBUTTONUP:
      EndDrag();
      return TRUE;
    default:
      return FALSE;
  }
}

void CColorFilterDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDC_FILTER_NAME:
      if (code == CBN_SELCHANGE || code == CBN_CLOSEUP || code == CBN_SELENDOK) {
        LRESULT row = SendDlgItemMessageA(window_, id, CB_GETCURSEL, 0, 0);
        if (row == CB_ERR) return;
        char chosen[80] = {};
        SendDlgItemMessageA(window_, id, CB_GETLBTEXT, static_cast<WPARAM>(row),
                            reinterpret_cast<LPARAM>(chosen));
        // The chosen name was copied beforehand because removing the placeholder can shift the
        // rows. The index is therefore looked up by name afterwards instead of using the row.
        if (FieldText(chosen) != placeholder_) RemovePlaceholderFilter();
        int32_t index = FindFilter(chosen);
        if (index < 0) return;
        current_ = index;
        SelectFilter();
        ShowRecord();
        UpdateButtons();
        UpdateControls();
        ApplyToPreview();
      } else if (code == CBN_EDITUPDATE) {
        LimitComboText(window_, id, 32);
        std::string text = ComboText();
        if (text != placeholder_) {
          RemovePlaceholderFilter();
        }
        UpdateButtons();
        UpdateControls();
        // The Close button is disabled as long as the typed text equals the placeholder.
        EnableWindow(GetDlgItem(window_, IDC_FILTER_CLOSE), text != placeholder_);
      }
      return;
    case IDC_FILTER_SAVE:
      if (code == BN_CLICKED) {
        // Saving under the placeholder is not wanted, so the default name takes its place before
        // SaveFilter reads the box.
        ReplacePlaceholderName();
        SaveFilter();
        ApplyToPreview();
      }
      return;
    case IDC_FILTER_DELETE:
      if (code == BN_CLICKED) DeleteFilter();
      return;
    case IDC_FILTER_SUBJECT:
    case IDC_FILTER_OTHERS:
      if (code == BN_CLICKED) {
        CheckRadioButton(window_, IDC_FILTER_SUBJECT, IDC_FILTER_OTHERS, id);
        AfterChange();
      }
      return;
    case IDC_FILTER_PICK:
      if (code == BN_CLICKED) PickColor();
      return;
    case IDC_FILTER_REMOVE_RANGE:
      if (code == BN_CLICKED) {
        DeleteRange();
        ShowRecord();
        AfterChange();
      }
      return;
    case IDC_FILTER_RESET_VALUES:
      if (code == BN_CLICKED) OnResetValues();
      return;
    case IDC_FILTER_HUE_FROM:
    case IDC_FILTER_HUE_TO:
      if (code == EN_SETFOCUS || code == EN_UPDATE) FilterIntegerEdit(window_, id, code);
      if (code == EN_KILLFOCUS) OnHueEdit(id);
      return;
    case IDC_FILTER_SENSITIVITY_EDIT:
    case IDC_FILTER_INTENSITY_EDIT:
      if (id == IDC_FILTER_SENSITIVITY_EDIT)
        OnSensitivity(code);
      else
        OnIntensity(code);
      return;
    case IDC_FILTER_SHOW_SAMPLE:
      if (code == BN_CLICKED) {
        showSample_ = IsDlgButtonChecked(window_, id) == BST_CHECKED ? 1 : 0;
        SetWidth(showSample_ != 0);
      }
      return;
    case IDC_FILTER_CLOSE:
      if (code == BN_CLICKED) OnClose();
      return;
    case IDCANCEL:
      // The Escape key arrives here too, so it saves like the Close button and does not discard
      // the edit.
      OnClose();
      return;
    case IDC_FILTER_HELP:
      if (code == BN_CLICKED) ShowHelp(HELP_COLOR_FILTER);
      return;
    default:
      // The range buttons have consecutive identifiers, one for each possible range slot.
      if (id >= IDC_FILTER_RANGE_FIRST && id < IDC_FILTER_RANGE_FIRST + kColorFilterParams &&
          code == BN_CLICKED)
        OnRangeButton(id);
      return;
  }
}
