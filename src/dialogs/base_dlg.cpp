#include "dialogs/base_dlg.h"

#include "dialogs/activation_context.h"
#include "platform/guard.h"
#include "util/globals.h"

namespace {
// The window keeps its class's procedure here from its first message on.
constexpr char kProcedureProperty[] = "VkDialogProcedure";
// The procedure of the dialog being made on this thread, for the messages before its window has
// one.
DLGPROC g_CreatingProcedure = nullptr;

/// Makes a dialog with procedure as the class's procedure, behind the guard.
template <typename Make>
auto MakeGuarded(DLGPROC procedure, Make make) {
  DLGPROC outer = g_CreatingProcedure;
  g_CreatingProcedure = procedure;
  auto result = make(&CBaseDlg::GuardedProc);
  g_CreatingProcedure = outer;
  return result;
}
}  // namespace

CBaseDlg::CBaseDlg(HWND parent) : parent_(parent) {}

INT_PTR CALLBACK CBaseDlg::GuardedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto procedure = reinterpret_cast<DLGPROC>(GetPropA(window, kProcedureProperty));
  if (!procedure) {
    procedure = g_CreatingProcedure;
    if (!procedure) return FALSE;
    SetPropA(window, kProcedureProperty, reinterpret_cast<HANDLE>(procedure));
  }
  bool faulted = true;
  INT_PTR result = GuardEntry<INT_PTR>(FALSE, [&] {
    INT_PTR answer = procedure(window, message, wParam, lParam);
    faulted = false;
    return answer;
  });
  // An initialisation cut short counts as a failed one.
  if (faulted && message == WM_INITDIALOG) {
    if (auto* self = FromWindow<CBaseDlg>(window)) self->window_ = nullptr;
  }
  if (message == WM_NCDESTROY) RemovePropA(window, kProcedureProperty);
  return result;
}

int CBaseDlg::ClearEndCode() {
  pendingCode_ = kRequestNone;
  return 1;
}

void CBaseDlg::Show(BOOL flag) {
  shown_ = flag;
  if (!window_) return;
  if (flag == 1) {
    EnableWindow(window_, TRUE);
    ShowWindow(window_, SW_SHOW);
  } else {
    ShowWindow(window_, SW_HIDE);
    EnableWindow(window_, FALSE);
  }
}

void CBaseDlg::Destroy() {
  if (!window_) return;
  HWND window = window_;
  ShowWindow(window, SW_HIDE);
  window_ = nullptr;
  DestroyWindow(window);
}

void CBaseDlg::PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code) {
  if (window_ && handled && message && *handled == 0) {
    // Timer messages are offered to the dialog but never count as handled: the owner's loop
    // dispatches them too, and dialogs hand out their request codes from timer handlers.
    if (IsDialogMessageA(window_, message) && message->message != WM_TIMER) *handled = 1;
  }
  if (pendingCode_ != kRequestNone) {
    uint16_t handedOut = static_cast<uint16_t>(pendingCode_ & 0xFFFF);
    if (code) *code = handedOut;
    pendingCode_ = kRequestNone;
    if (handedOut == 0xFFFE) cancelled_ = TRUE;
  }
}

void CBaseDlg::SetIcons(int bigId, int smallId) {
  if (!window_) return;
  HICON big = LoadIconA(g_CmdResInstance, MAKEINTRESOURCEA(bigId));
  HICON small = LoadIconA(g_CmdResInstance, MAKEINTRESOURCEA(smallId));
  SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void CBaseDlg::CenterWindow() {
  if (!window_) return;
  RECT client{};
  GetClientRect(window_, &client);
  int x = (GetSystemMetrics(SM_CXSCREEN) - client.right) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - client.bottom) / 2;
  SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CBaseDlg::ActivateParent() {
  DWORD parentThread = GetWindowThreadProcessId(parent_, nullptr);
  DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  if (parentThread == foregroundThread) return;
  AttachThreadInput(foregroundThread, parentThread, TRUE);
  SetActiveWindow(parent_);
  AttachThreadInput(foregroundThread, parentThread, FALSE);
}

void CBaseDlg::SetDefaultButton(int id) {
  if (!window_) return;
  LRESULT current = SendMessageA(window_, DM_GETDEFID, 0, 0);
  if (HIWORD(current) == DC_HASDEFID)
    SendDlgItemMessageA(window_, LOWORD(current), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  SendMessageA(window_, DM_SETDEFID, id, 0);
  SendDlgItemMessageA(window_, id, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

std::optional<INT_PTR> CBaseDlg::HandleCommon(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CBaseDlg*>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    if (!self) return TRUE;
    self->window_ = window;
    if (!self->OnInitDialog()) {
      self->window_ = nullptr;
      return TRUE;
    }
    return FALSE;  // the initialisation set the focus itself
  }
  if (message == WM_ACTIVATE && LOWORD(wParam) == WA_ACTIVE && !IsIconic(window)) {
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
  }
  return std::nullopt;
}

INT_PTR CBaseDlg::RunModal(const char* templateName, DLGPROC procedure) {
  UiActivation activation;
  return MakeGuarded(procedure, [&](DLGPROC guarded) {
    return DialogBoxParamA(g_ResInstance, templateName, parent_, guarded,
                           reinterpret_cast<LPARAM>(this));
  });
}

bool CBaseDlg::CreateModeless(const char* templateName, DLGPROC procedure) {
  UiActivation activation;
  HWND window = MakeGuarded(procedure, [&](DLGPROC guarded) {
    return CreateDialogParamA(g_ResInstance, templateName, parent_, guarded,
                              reinterpret_cast<LPARAM>(this));
  });
  if (window && !window_) {
    // The initialisation failed: the window must not outlive its meaning, nor point at an object
    // the caller is about to delete.
    SetWindowLongPtrA(window, DWLP_USER, 0);
    DestroyWindow(window);
  }
  return window_ != nullptr;
}
