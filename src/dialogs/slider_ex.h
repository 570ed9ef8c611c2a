#pragma once

// Trackbar keys: the arrows up and down do not move a trackbar, while up and down in the edit box
// beside it step the trackbar right and left.

#include <windows.h>

#include <cstdint>

class CSliderEx final {
 public:
  CSliderEx() = default;
  CSliderEx(const CSliderEx&) = delete;
  CSliderEx& operator=(const CSliderEx&) = delete;
  virtual void DeleteThis(uint32_t flags = 1);

  /// Subclasses the trackbar so that it swallows the up and down keys.
  void Attach(HWND dialog, int trackbarId);
  /// Subclasses the edit box beside it; Attach comes first.
  void AttachBuddy(HWND dialog, int editId);

  HWND Trackbar() const { return trackbar_; }

 private:
  static LRESULT CALLBACK TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK BuddyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND trackbar_ = nullptr;
};
