#pragma once

// The progress and cancel callback of the library's long tasks (full-auto analysis and scans).

#include <windows.h>

#include <cstdint>

/// Report messages sent to the window of the current task.
inline constexpr UINT kProgressValueMessage = 0x5400;  // wParam: the progress value
inline constexpr UINT kProgressStatusA = 0x5401;
inline constexpr UINT kProgressStatusB = 0x5402;

/// What one call of the progress callback reports, each sent on as its own message above.
enum ProgressKind : uint32_t {
  kProgressKindValue = 0,
  kProgressKindStatusA = 1,
  kProgressKindStatusB = 2,
};

class CProgress {
 public:
  /// Makes the new object the current one.
  CProgress();
  CProgress(const CProgress&) = delete;
  CProgress& operator=(const CProgress&) = delete;
  virtual CProgress* DeleteThis(uint32_t flags);

  bool Start(HWND window);
  bool Stop();
  void Cancel() { cancelled_ = 1; }
  /// The function the library calls: pumps one message, reports, answers the cancel flag.
  static uint8_t WINAPI Callback(uint32_t kind, uint32_t value);

 protected:
  virtual ~CProgress();

 private:
  HWND window_ = nullptr;
  uint32_t cancelled_ = 0;
  uint32_t registered_ = 0;
};

/// The current progress object; the callback reaches it only through this pointer.
extern CProgress* g_Progress;
