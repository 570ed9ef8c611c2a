#pragma once

// The face of an owner-drawn push button: themed when the application is, classic otherwise.

#include <windows.h>

#include <cstdint>

#include "dialogs/ux_theme.h"
#include "platform/delete_this.h"

/// Destroys an object of its own type for DeleteThis: runs the destructor, and frees the memory
/// when bit 0 of flags is set.
template <typename T>
void DestroyAs(T* object, uint32_t flags) {
  object->~T();
  if (flags & 1) ::operator delete(object);
}

class CDrawButton {
 public:
  CDrawButton() = default;
  CDrawButton(const CDrawButton&) = delete;
  CDrawButton& operator=(const CDrawButton&) = delete;
  /// Slot 0. Every class that adds fields overrides it with DestroyAs(this, flags).
  virtual void DeleteThis(uint32_t flags = 1) {
    this->CDrawButton::~CDrawButton();
    if (flags & 1) ::operator delete(this);
  }

  /// The face of a push button for the item state (ODS_ bits).
  void DrawButton(HDC dc, RECT* rect, UINT state, BOOL noParentBackground, HWND parent);
  void DrawThemedButton(HDC dc, RECT* rect, UINT state, BOOL noParentBackground, HWND parent);
  /// The classic face; a selected face moves rect one pixel right and down, so that content
  /// placed from its left and top afterwards looks pressed.
  void DrawClassicButton(HDC dc, RECT* rect, UINT state);

  /// The theme state (PBS_) of an item state; the later rules win.
  static int ThemeStateOf(UINT itemState);

 protected:
  ~CDrawButton() = default;

  CUxTheme theme_;
};
