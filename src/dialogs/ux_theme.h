#pragma once

// Visual styles, reached through UxTheme.dll loaded at run time: every operation answers 0 when
// the library or the function is missing, so callers fall back to the classic look.

#include <windows.h>
// (needs the types of windows.h)
#include <uxtheme.h>

#include <cstdint>

class CUxTheme final {
 public:
  CUxTheme() = default;
  CUxTheme(const CUxTheme&) = delete;
  CUxTheme& operator=(const CUxTheme&) = delete;
  /// Frees the shared library handle, whatever other instances exist; the next call reloads it.
  ~CUxTheme();
  virtual void DeleteThis(uint32_t flags = 1);

  HTHEME OpenThemeData(HWND window, const wchar_t* classList);
  HRESULT CloseThemeData(HTHEME theme);
  HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                              const RECT* clip);
  BOOL IsAppThemed();
  HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect);
  BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
  /// Gives a tab page the tab control's background texture (ETDT_USETABTEXTURE).
  HRESULT EnableThemeDialogTexture(HWND window);

  /// Loads the visual-styles library from another path (empty: the system's); for tests.
  static void SetLibraryForTesting(const char* path);
  static bool IsLibraryLoaded();

 private:
  static FARPROC Find(const char* name);
};
