// Full-auto mode's alert and options dialogs.
#include "modes/fullauto/fullauto_options.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>

#include "dialogs/alert_dlg.h"
#include "dialogs/error_box.h"
#include "modes/fullauto/fullauto_dlg.h"
#include "output/file_dialogs.h"
#include "output/format_mgr.h"
#include "platform/delete_this.h"
#include "scanning/scan_inf.h"
#include "util/help.h"
#include "vkres/fullauto_ids.h"

// Limits the value first, then looks for an entry. With entries 300, 600, 1200 and 2400, a range
// of 75 to 1000 and 2400 chosen, the held value is 1000. No entry equals it, 1200 and 2400 are
// skipped as out of range, and 600 replaces 300 as the nearest, so the result is index 1.
int HeldResolutionChoice(const OptionItem* items, int count, int choice, int32_t maximum,
                         int32_t minimum) {
  // A combo box without a selection gives -1, which comes back unchanged, so the caller sees no
  // difference and leaves the box alone.
  if (!items || choice < 0 || choice >= count) return choice;
  // Widened to 64 bits so that the entry's value and the signed limits compare without a sign
  // change.
  auto dpi = static_cast<int64_t>(items[choice].id);
  int64_t held = std::max<int64_t>(std::min<int64_t>(dpi, maximum), minimum);
  if (held == dpi) return choice;
  int nearest = -1;
  for (int i = 0; i < count; ++i) {
    auto value = static_cast<int64_t>(items[i].id);
    if (value == held) return i;
    if (value > maximum || value < minimum) continue;
    // Above the range the highest entry within it, below the range the lowest.
    bool closer = nearest < 0 || (dpi > held ? value > static_cast<int64_t>(items[nearest].id)
                                             : value < static_cast<int64_t>(items[nearest].id));
    if (closer) nearest = i;
  }
  return nearest < 0 ? choice : nearest;
}

// The result is the button id that DlgProc passes to EndDialog.
INT_PTR CFullAutoAlert::DoModal() { return RunModal("UI_AUTO_ALERT", &CFullAutoAlert::DlgProc); }

BOOL CFullAutoAlert::OnInitDialog() {
  // The icon is loaded only as a test before the control is resized to the system's icon size; the
  // drawing happens in WM_DRAWITEM. A system icon loaded this way is shared and must not be
  // destroyed.
  if (LoadIconA(nullptr, IDI_WARNING))
    SetWindowPos(GetDlgItem(Window(), IDC_AUTO_ALERT_ICON), nullptr, 0, 0,
                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

INT_PTR CALLBACK CFullAutoAlert::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  switch (message) {
    case WM_COMMAND:
      // Both ids end the dialog with their own number, so the caller can tell OK (1) from Cancel
      // (2).
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(window, LOWORD(wParam));
      return TRUE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID != IDC_AUTO_ALERT_ICON) return FALSE;
      DrawWarningIcon(draw);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The settings are kept by pointer, not copied. They must outlive the dialog, because ReadControls
// writes the choices straight into them.
CFullAutoOption::CFullAutoOption(HWND parent, FullAutoSettings* settings, uint32_t hasFilm,
                                 uint32_t resolutionFixed, uint32_t fixedResolution,
                                 uint32_t standAlone)
    : CBaseDlg(parent),
      settings_(settings),
      hasFilm_(hasFilm),
      resolutionFixed_(resolutionFixed),
      fixedResolution_(fixedResolution),
      standAlone_(standAlone) {}

INT_PTR CFullAutoOption::DoModal() { return RunModal("UI_AUTO_OPTION", &CFullAutoOption::DlgProc); }

void CFullAutoOption::Enable(int id, bool enable) const {
  EnableWindow(GetDlgItem(Window(), id), enable ? TRUE : FALSE);
}

bool CFullAutoOption::Checked(int id) const {
  return IsDlgButtonChecked(Window(), id) == BST_CHECKED;
}

// The film button needs both a fixed source and a film unit; the reflective button needs only the
// fixed source.
void CFullAutoOption::EnableSourceControls(bool fixed) {
  Enable(IDC_AUTO_SOURCE_REFLECTIVE, fixed);
  Enable(IDC_AUTO_SOURCE_FILM, fixed && hasFilm_);
}

// Follows the same rule as the source buttons: the film row also depends on hasFilm_. It knows
// nothing of a host's fixed resolution, so OnInitDialog has to disable the rows after calling it.
void CFullAutoOption::EnableResolutionControls(bool fixed) {
  for (int id :
       {IDC_AUTO_REFLECTIVE_LABEL, IDC_AUTO_REFLECTIVE_RESOLUTION, IDC_AUTO_REFLECTIVE_UNIT})
    Enable(id, fixed);
  for (int id : {IDC_AUTO_FILM_LABEL, IDC_AUTO_FILM_RESOLUTION, IDC_AUTO_FILM_UNIT})
    Enable(id, fixed && hasFilm_);
}

// A resolution that the list does not hold leaves the box without a selection. SelectedResolution
// then returns the stored number, so such a value survives an OK.
void CFullAutoOption::SelectResolution(int id, uint32_t dpi) {
  std::string text = std::to_string(dpi);
  int index = FindComboString(Window(), id, -1, text.c_str());
  SendDlgItemMessageA(Window(), id, CB_SETCURSEL, index >= 0 ? index : -1, 0);
}

// The selected position is used directly as an index into the shared resolution list. The box must
// therefore keep the list's order, and the list must not be rebuilt while the dialog is open.
uint32_t CFullAutoOption::SelectedResolution(int id, uint32_t stored) const {
  LRESULT index = SendDlgItemMessageA(Window(), id, CB_GETCURSEL, 0, 0);
  const OptionList<OptionItem>& list = g_ScanInf->resolutionList;
  // Without a selection the stored resolution stays.
  if (index < 0 || index >= list.count) return stored;
  return list.items[index].id;
}

BOOL CFullAutoOption::OnInitDialog() {
  if (!settings_ || !g_ScanInf) return FALSE;
  FullAutoSettings& s = *settings_;
  // Asked once and remembered, because OnCommand and ReadControls both depend on the same answer
  // later.
  dustRemoval_ = DustRemovalOffered();

  bool fixedSource = s.documentSourceChecked == 1;
  CheckDlgButton(Window(), IDC_AUTO_FIXED_SOURCE, fixedSource ? BST_CHECKED : BST_UNCHECKED);
  EnableSourceControls(fixedSource);
  bool fixedResolution = s.resolutionChecked == 1;
  CheckDlgButton(Window(), IDC_AUTO_FIXED_RESOLUTION,
                 fixedResolution ? BST_CHECKED : BST_UNCHECKED);
  EnableResolutionControls(fixedResolution);
  // Without a film unit the stored sources 1 and 3 fall back to reflective before the radio
  // buttons are set, so the disabled film button cannot come up selected.
  if (!hasFilm_) {
    if (s.documentSource == 1 || s.documentSource == 3) s.documentSource = 0;
    for (int id :
         {IDC_AUTO_SOURCE_FILM, IDC_AUTO_FILM_LABEL, IDC_AUTO_FILM_RESOLUTION, IDC_AUTO_FILM_UNIT})
      Enable(id, false);
  }
  CheckRadioButton(Window(), IDC_AUTO_SOURCE_FILM, IDC_AUTO_SOURCE_REFLECTIVE,
                   s.documentSource == 0 ? IDC_AUTO_SOURCE_REFLECTIVE : IDC_AUTO_SOURCE_FILM);
  // Has to come after EnableResolutionControls, which would enable the rows again. The check box
  // is disabled as well, so no click can reach that method through OnCommand.
  if (resolutionFixed_) {
    for (int id : {IDC_AUTO_FIXED_RESOLUTION, IDC_AUTO_REFLECTIVE_LABEL,
                   IDC_AUTO_REFLECTIVE_RESOLUTION, IDC_AUTO_REFLECTIVE_UNIT, IDC_AUTO_FILM_LABEL,
                   IDC_AUTO_FILM_RESOLUTION, IDC_AUTO_FILM_UNIT})
      Enable(id, false);
  }

  // Both boxes are filled from this one list, so it must be built before they are filled and
  // before a resolution is selected in them.
  g_ScanInf->BuildResolutionList(kModeFullAuto);
  const OptionList<OptionItem>& list = g_ScanInf->resolutionList;
  FillComboBox(Window(), IDC_AUTO_REFLECTIVE_RESOLUTION, list.count, list.items, -1);
  FillComboBox(Window(), IDC_AUTO_FILM_RESOLUTION, list.count, list.items, -1);
  // A host's fixed resolution is shown in place of the stored one, in both boxes.
  SelectResolution(IDC_AUTO_REFLECTIVE_RESOLUTION,
                   resolutionFixed_ ? fixedResolution_ : s.reflectiveResolution);
  SelectResolution(IDC_AUTO_FILM_RESOLUTION,
                   resolutionFixed_ ? fixedResolution_ : s.transparencyResolution);

  if (!dustRemoval_) {
    // The rows above it are one check box apart.
    RemoveRow({IDC_AUTO_DUST_REMOVAL}, IDC_AUTO_COLOR_RESTORATION);
  } else {
    Enable(IDC_AUTO_DUST_REMOVAL, true);
    CheckDlgButton(Window(), IDC_AUTO_DUST_REMOVAL,
                   s.dustRemovalChecked == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
  CheckDlgButton(Window(), IDC_AUTO_COLOR_RESTORATION,
                 s.colorRestorationChecked == 1 ? BST_CHECKED : BST_UNCHECKED);
  // File saving belongs to the stand-alone program only. The OK button lies below this row, so its
  // distance from the row tells how far everything moves up.
  if (!standAlone_) RemoveRow({IDC_AUTO_FILE_SAVE, IDC_AUTO_FILE_SAVE_LABEL}, IDOK);
  UpdateState();
  CheckDlgButton(Window(), IDC_AUTO_AUTO_ROTATE,
                 s.autoRotateChecked == 1 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

namespace {

// Gives a control's rectangle in the dialog's client coordinates, which SetWindowPos expects for a
// child window. Passing two points makes MapWindowPoints treat them as one rectangle, so left and
// right stay in order in a mirrored dialog.
RECT ClientRectOf(HWND dialog, HWND control) {
  RECT box{};
  GetWindowRect(control, &box);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
  return box;
}

}  // namespace

// Takes the smallest top of the listed controls as the row's top. If that is 120 and the other
// control's top is 140, the distance is 20: a control at 140 moves to 120, a group box from 10 to
// 200 ends at 180, and the window becomes 20 pixels shorter.
void CFullAutoOption::RemoveRow(std::initializer_list<int> ids, int nextRowId) {
  HWND w = Window();
  int rowTop = INT_MAX;
  for (int id : ids) {
    HWND control = GetDlgItem(w, id);
    if (!control) continue;
    rowTop = std::min(rowTop, static_cast<int>(ClientRectOf(w, control).top));
    ShowWindow(control, SW_HIDE);
  }
  HWND next = GetDlgItem(w, nextRowId);
  // INT_MAX still standing means that none of the ids exists. Without a row or a control to
  // measure against, nothing is moved.
  if (rowTop == INT_MAX || !next) return;
  // With the row above as the measure, the pitch of the rows; with a row below, the row itself.
  const int distance = std::abs(rowTop - static_cast<int>(ClientRectOf(w, next).top));
  for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // Skips hidden controls, including the row just hidden. The style bit is read because
    // IsWindowVisible also depends on the parent, and the dialog is not yet on screen during
    // OnInitDialog.
    if (!(GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT box = ClientRectOf(w, child);
    if (box.top > rowTop) {
      SetWindowPos(child, nullptr, box.left, box.top - distance, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (box.bottom > rowTop) {
      // A group box around the row closes over it.
      SetWindowPos(child, nullptr, 0, 0, box.right - box.left, box.bottom - box.top - distance,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // SetWindowPos takes the outer size, so the frame is measured with GetWindowRect. Borders and
  // title bar stay the same and the client area loses exactly the distance.
  RECT frame{};
  GetWindowRect(w, &frame);
  SetWindowPos(w, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - distance,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The file-save button is disabled while a multi-page output is open, so its settings cannot be
// changed from here in the middle of that output.
void CFullAutoOption::UpdateState() {
  if (!g_FormatMgr) return;
  multiPageOpen_ = g_FormatMgr->IsMultiPageActive() ? 1 : 0;
  Enable(IDC_AUTO_FILE_SAVE, multiPageOpen_ == 0);
}

// Runs only for OK. The dialog's choices reach the caller's settings here, so Cancel and the title
// bar leave them unread.
void CFullAutoOption::ReadControls() {
  FullAutoSettings& s = *settings_;
  s.documentSourceChecked = Checked(IDC_AUTO_FIXED_SOURCE) ? 1 : 0;
  s.documentSource = Checked(IDC_AUTO_SOURCE_REFLECTIVE) ? 0 : 1;
  s.resolutionChecked = Checked(IDC_AUTO_FIXED_RESOLUTION) ? 1 : 0;
  s.reflectiveResolution =
      SelectedResolution(IDC_AUTO_REFLECTIVE_RESOLUTION, s.reflectiveResolution);
  s.transparencyResolution = SelectedResolution(IDC_AUTO_FILM_RESOLUTION, s.transparencyResolution);
  // The box may be hidden, so the scanner's ability is tested first; without it the stored value
  // becomes 0.
  s.dustRemovalChecked = dustRemoval_ && Checked(IDC_AUTO_DUST_REMOVAL) ? 1 : 0;
  s.colorRestorationChecked = Checked(IDC_AUTO_COLOR_RESTORATION) ? 1 : 0;
  s.autoRotateChecked = Checked(IDC_AUTO_AUTO_ROTATE) ? 1 : 0;
}

void CFullAutoOption::OnCommand(int id, int notification) {
  switch (id) {
    // With the source left to detection, dust removal is offered only when there is a film unit.
    // With a fixed source it is enough that the scanner offers it.
    case IDC_AUTO_FIXED_SOURCE: {
      bool fixed = Checked(IDC_AUTO_FIXED_SOURCE);
      EnableSourceControls(fixed);
      if (!fixed)
        Enable(IDC_AUTO_DUST_REMOVAL, hasFilm_ && dustRemoval_);
      else
        Enable(IDC_AUTO_DUST_REMOVAL, dustRemoval_);
      break;
    }
    case IDC_AUTO_FIXED_RESOLUTION:
      EnableResolutionControls(Checked(IDC_AUTO_FIXED_RESOLUTION));
      break;
    case IDC_AUTO_SOURCE_REFLECTIVE:
    case IDC_AUTO_SOURCE_FILM:
      if (Checked(IDC_AUTO_SOURCE_REFLECTIVE)) {
        CheckDlgButton(Window(), IDC_AUTO_SOURCE_FILM, BST_UNCHECKED);
      } else {
        CheckDlgButton(Window(), IDC_AUTO_SOURCE_FILM, BST_CHECKED);
        if (dustRemoval_) Enable(IDC_AUTO_DUST_REMOVAL, true);
      }
      break;
    case IDC_AUTO_REFLECTIVE_RESOLUTION:
    case IDC_AUTO_FILM_RESOLUTION:
      // Other notifications of the two boxes, such as opening the list, must not move the
      // selection.
      if (notification == CBN_SELCHANGE) {
        // The list offers up to twice the scanner's maximum; a drop-down list takes no typed
        // number, so the choice itself moves to the entry the range allows.
        const OptionList<OptionItem>& list = g_ScanInf->resolutionList;
        auto choice = static_cast<int>(SendDlgItemMessageA(Window(), id, CB_GETCURSEL, 0, 0));
        int held = HeldResolutionChoice(list.items, list.count, choice, g_ScanInf->maxResolution,
                                        g_ScanInf->minResolution);
        // Setting the selection from code raises no CBN_SELCHANGE, so this does not call the
        // handler again.
        if (held != choice) SendDlgItemMessageA(Window(), id, CB_SETCURSEL, held, 0);
      }
      break;
    case IDC_AUTO_FILE_SAVE: {
      // The pointer owns the dialog object until the end of this block, which is after the modal
      // loop has returned.
      DeleteThisPtr<CFileSaveDlg> dialog(new (std::nothrow) CFileSaveDlg(Window()));
      if (!dialog) {
        ShowError(Window(), kErrorGeneral);
        break;
      }
      dialog->DoModal(0, 0);
      break;
    }
    case IDC_AUTO_OPTION_HELP:
      ShowHelp(HELP_AUTO_OPTION);
      break;
    case IDOK:
      // The controls must be read before the dialog is ended, while they still hold the user's
      // choices.
      ReadControls();
      EndDialog(Window(), IDOK);
      break;
    case IDCANCEL:
      EndDialog(Window(), IDCANCEL);
      break;
    default:
      break;
  }
}

INT_PTR CALLBACK CFullAutoOption::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CFullAutoOption>(window);
  // Messages can arrive before the object is tied to the window; they are left to the default
  // handling.
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      self->OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      // 0 keeps closing from the title bar apart from OK (1) and Cancel (2).
      EndDialog(window, 0);
      return TRUE;
    default:
      return FALSE;
  }
}
