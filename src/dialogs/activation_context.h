#pragma once

// VKUI.dll asks for version 6 of the common controls in its manifest (resource 2). A library's
// manifest does not apply by itself: the context is made from it once and activated around every
// window this library creates, so that the host's own context does not decide the look.

#include <windows.h>

/// Activates the library's context for the life of the scope; does nothing when there is none.
class UiActivation {
 public:
  UiActivation();
  UiActivation(const UiActivation&) = delete;
  UiActivation& operator=(const UiActivation&) = delete;
  ~UiActivation();

  /// True when the manifest's context exists (made on first use from g_Instance).
  static bool Available();
  /// Releases the context, at process detach.
  static void Release();

 private:
  ULONG_PTR cookie_ = 0;
  bool active_ = false;
};
