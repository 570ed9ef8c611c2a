#include "dialogs/slider_ex.h"
#include "platform/guard.h"

#include <commctrl.h>

namespace {
// The procedure a subclassed window had before, which gets every message in the end. It is kept
// with the window rather than looked up by class, since the class may be registered once per
// version of the common controls.
constexpr const char* kPreviousProcedure = "VkPreviousProcedure";

void Subclass(HWND window, WNDPROC procedure) {
  auto previous = reinterpret_cast<HANDLE>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
  SetPropA(window, kPreviousProcedure, previous);
}

LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, kPreviousProcedure));
  if (message == WM_NCDESTROY) RemovePropA(window, kPreviousProcedure);
  if (!previous) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(previous, window, message, wParam, lParam);
}
}  // namespace

void CSliderEx::DeleteThis(uint32_t flags) {
  this->~CSliderEx();
  if (flags & 1) ::operator delete(this);
}

void CSliderEx::Attach(HWND dialog, int trackbarId) {
  trackbar_ = GetDlgItem(dialog, trackbarId);
  if (trackbar_) Subclass(trackbar_, &GuardedCallback<&TrackbarProc>::Call);
}

void CSliderEx::AttachBuddy(HWND dialog, int editId) {
  HWND edit = GetDlgItem(dialog, editId);
  if (!edit) return;
  SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(trackbar_));
  Subclass(edit, &GuardedCallback<&BuddyProc>::Call);
}

LRESULT CALLBACK CSliderEx::TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) return 0;
  return CallPrevious(window, message, wParam, lParam);
}

LRESULT CALLBACK CSliderEx::BuddyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
    auto trackbar = reinterpret_cast<HWND>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (trackbar) {
      SendMessageA(trackbar, WM_KEYDOWN, wParam == VK_UP ? VK_RIGHT : VK_LEFT, lParam);
      SetFocus(window);
    }
  }
  return CallPrevious(window, message, wParam, lParam);
}
