/*
 * Edits one position in tenths through a text field and a slider that follow each other. The
 * working value current_ starts from the caller's number and is updated from both controls in
 * DialogProc, but the caller's variable is written only by OnOK, so cancelling leaves it as it
 * was. OK, Cancel and close store the window position that OnInitDialog restores the next time.
 */
#include "preview/focus_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "settings/named/ssf_reg_wrapper.h"
#include "util/help.h"
#include "util/text.h"
#include "vkres/focus_ids.h"

// The range pointer is kept, not copied, so its two doubles must outlive the dialog. A null value
// starts the dialog at 0, and OnOK then stores nothing.
CFocusDlg::CFocusDlg(HWND parent, const double* range, int32_t* value)
    : CBaseDlg(parent), range_(range), value_(value), current_(value ? *value : 0) {}

INT_PTR CFocusDlg::DoModal() { return RunModal("UI_FOCUS", DialogProc); }

BOOL CFocusDlg::OnInitDialog() {
  HWND w = Window();
  SetIcons(301, 301);
  SendDlgItemMessageA(w, IDC_FOCUS_VALUE, EM_LIMITTEXT, 4, 0);
  char text[16];
  FormatTenths(current_, text);
  SetDlgItemTextA(w, IDC_FOCUS_VALUE, text);
  // Slider positions are whole tenths, so 1.5 in the field is position 15.
  SendDlgItemMessageA(w, IDC_FOCUS_SLIDER, TBM_SETRANGE, FALSE, MAKELPARAM(Minimum(), Maximum()));
  SendDlgItemMessageA(w, IDC_FOCUS_SLIDER, TBM_SETPAGESIZE, 0, 5);
  SendDlgItemMessageA(w, IDC_FOCUS_SLIDER, TBM_SETTIC, 0, 0);
  SendDlgItemMessageA(w, IDC_FOCUS_SLIDER, TBM_SETPOS, TRUE, current_);
  slider_.Attach(w, IDC_FOCUS_SLIDER);
  slider_.AttachBuddy(w, IDC_FOCUS_VALUE);
  int32_t x = 0, y = 0;
  if (g_Settings && g_Settings->GetFocusPosition(&x, &y))
    SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetFocus(GetDlgItem(w, IDC_FOCUS_VALUE));
  return TRUE;
}

int CFocusDlg::OnOK() {
  char text[13] = {};
  GetDlgItemTextA(Window(), IDC_FOCUS_VALUE, text, sizeof(text));
  // Enter confirms without the field losing the focus, so the typed value is held to the range
  // here as well, and a field without a number keeps the value it had.
  bool number = std::any_of(text, text + std::strlen(text),
                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  // The cast drops further decimals: 1.29 becomes 12.9 and then 12.
  int tenths = number ? static_cast<int>(SafeAtof(text) * 10) : current_;
  // std::clamp needs an upper bound not below the lower one, so a reversed range collapses to its
  // minimum.
  tenths = std::clamp(tenths, Minimum(), std::max(Minimum(), Maximum()));
  if (value_) *value_ = tenths;
  return 1;
}

namespace {

void StorePosition(HWND window) {
  if (g_Settings) g_Settings->SetFocusPosition(window);
}

}  // namespace

INT_PTR CALLBACK CFocusDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CFocusDlg>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_CLOSE:
      StorePosition(window);
      EndDialog(window, IDCANCEL);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_FOCUS_HELP:
          ShowHelp(IDH_FOCUS);
          return TRUE;
        case IDOK:
          self->OnOK();
          StorePosition(window);
          EndDialog(window, IDOK);
          return TRUE;
        case IDCANCEL:
          StorePosition(window);
          EndDialog(window, IDCANCEL);
          return TRUE;
        case IDC_FOCUS_VALUE:
          // The text becomes a value only when the field loses the focus. Other notifications just
          // go to the filter, so half-typed input such as "1." does not move the slider yet.
          if (HIWORD(wParam) == EN_KILLFOCUS) {
            self->current_ =
                self->EditTenthsToSlider(window, IDC_FOCUS_VALUE, IDC_FOCUS_SLIDER, self->Maximum(),
                                         self->Minimum(), self->current_);
          } else {
            FilterDecimalEdit(window, IDC_FOCUS_VALUE, HIWORD(wParam));
          }
          return TRUE;
        default:
          return FALSE;
      }
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window, IDC_FOCUS_SLIDER)) {
        self->current_ = self->SliderToEditTenths(window, IDC_FOCUS_SLIDER, IDC_FOCUS_VALUE,
                                                  self->Maximum(), self->Minimum());
      }
      return TRUE;
    default:
      return FALSE;
  }
}
