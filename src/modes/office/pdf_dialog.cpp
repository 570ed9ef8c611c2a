/*
 * Drives a modeless window that does no scanning itself: DlgProc turns buttons, keys and the close
 * box into calls on the office dialog in owner_. Scanning and settings need owner_, and
 * EndNavigation clears it, so commands that arrive after the end of the run do nothing. The
 * window's position is read from g_Settings at start and written back whenever it moves.
 */
#include "modes/office/pdf_dialog.h"

#include "modes/office/document_dlg.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "vkres/pdf_dialog_ids.h"
#include "vkres/shell_pictures.h"

namespace {
constexpr char kTemplate[] = "UI_PDF_DIALOG";
constexpr int kScanIconSize = 64;
constexpr int kDoneIconSize = 32;
}  // namespace

CPDFDialog::CPDFDialog(CDocumentDlg* owner, HWND parent) : CBaseDlg(parent), owner_(owner) {}

bool CPDFDialog::Create() {
  if (!CreateModeless(kTemplate, DlgProc)) return false;
  Show(TRUE);
  ClearEndCode();
  return true;
}

BOOL CPDFDialog::OnInitDialog() {
  SetIcons(IDI_PROGRAM, IDI_PROGRAM);
  int32_t x = 10;
  int32_t y = 10;
  // Without a stored position the window stays where the template put it, and only its place in
  // the stacking order changes.
  if (g_Settings && g_Settings->GetPdfNavigationPosition(&x, &y)) {
    SetWindowPos(window_, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
  } else {
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  // Going topmost and straight back brings the window to the front without pinning it above other
  // programs.
  SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EnableWindow(window_, TRUE);
  SetForegroundWindow(window_);
  SetFocus(GetDlgItem(window_, IDC_PDF_SCAN));
  return TRUE;
}

void CPDFDialog::ScanNextPage() {
  if (!owner_) return;
  owner_->Show(false);
  // The office window is hidden by now but still gets messages. SendMessageA returns only after it
  // has handled the command.
  if (HWND office = owner_->Window()) SendMessageA(office, WM_COMMAND, IDC_PDF_SCAN, 0);
}

void CPDFDialog::ShowSettings() {
  if (!owner_) return;
  owner_->Show(true);
  if (HWND office = owner_->Window()) SetForegroundWindow(office);
}

void CPDFDialog::EndNavigation() {
  if (!owner_) return;
  owner_->SetEndCode(-1);
  // Clearing the pointer makes the end code go out once, even when Done is followed by a close.
  owner_ = nullptr;
}

INT_PTR CALLBACK CPDFDialog::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CPDFDialog>(window);
  if (!self) return 0;
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) SendMessageA(window, WM_COMMAND, IDC_PDF_SCAN, 0);
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        // Enter reaches a dialog as its default command, never as a key.
        case IDOK:
        case IDC_PDF_SCAN:
          self->ScanNextPage();
          break;
        case IDC_PDF_SETTINGS:
          self->ShowSettings();
          break;
        case IDCANCEL:
        case IDC_PDF_DONE:
          self->EndNavigation();
          break;
        default:
          break;
      }
      return 0;
    case WM_CLOSE:
      self->EndNavigation();
      return 0;
    case WM_WINDOWPOSCHANGED:
      // A minimized window reports coordinates off the screen, and storing those would lose the
      // place for the next run.
      if (IsWindowVisible(window) && !IsIconic(window) && g_Settings)
        g_Settings->SetPdfNavigationPosition(window);
      return 0;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (wParam == IDC_PDF_SCAN)
        self->DrawIconTextButton(window, draw, kLayoutPictureLeft, IDI_PDF_SCAN, kScanIconSize,
                                 FALSE);
      else if (wParam == IDC_PDF_DONE)
        self->DrawIconTextButton(window, draw, kLayoutPictureLeft, IDI_BACK, kDoneIconSize, FALSE);
      return TRUE;
    }
    default:
      return 0;
  }
}
