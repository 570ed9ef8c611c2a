// The progress callback of the library's long tasks.

#include "scanning/progress.h"

#include "platform/guard.h"
#include "scanning/scanner_if.h"

// Lets the interface run while the library is busy: each callback handles at most one waiting
// message, forwards the report to the window given to Start, and answers 1 once Cancel has been
// called. The callback receives no object, so it works on g_Progress, which the newest CProgress
// takes over when constructed.
CProgress* g_Progress = nullptr;

CProgress::CProgress() { g_Progress = this; }

CProgress::~CProgress() {
  if (registered_) Stop();
  // A newer object may already have taken the pointer over, and destroying an older one must not
  // clear it.
  if (g_Progress == this) g_Progress = nullptr;
}

// Bit 0 of flags frees the object, after which the returned address must not be dereferenced.
CProgress* CProgress::DeleteThis(uint32_t flags) {
  if (flags & 1) delete this;
  return this;
}

bool CProgress::Start(HWND window) {
  window_ = window;
  cancelled_ = 0;
  registered_ = 1;
  return g_ScannerIF &&
         g_ScannerIF->SetProgressCallback(kIifSet, &GuardedCallback<&CProgress::Callback>::Call);
}

bool CProgress::Stop() {
  window_ = nullptr;
  cancelled_ = 0;
  registered_ = 0;
  return g_ScannerIF && g_ScannerIF->SetProgressCallback(kIifReset, nullptr);
}

uint8_t WINAPI CProgress::Callback(uint32_t kind, uint32_t value) {
  CProgress* current = g_Progress;
  HWND window = current ? current->window_ : nullptr;
  MSG message;
  if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    HWND parent = window ? GetParent(window) : nullptr;
    if (!parent || !IsDialogMessageA(parent, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  // The message handled above may have cancelled the task or replaced the object.
  current = g_Progress;
  if (!current) return 0;
  if (current->cancelled_ == 1) return 1;
  if (current->window_) {
    if (kind == kProgressKindValue) SendMessageA(current->window_, kProgressValueMessage, value, 0);
    if (kind == kProgressKindStatusA) SendMessageA(current->window_, kProgressStatusA, 0, 0);
    if (kind == kProgressKindStatusB) SendMessageA(current->window_, kProgressStatusB, 0, 0);
  }
  return 0;
}
