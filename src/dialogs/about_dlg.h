#pragma once

// The about box: the product picture with the program version over it, until it is clicked. The
// same class turns "Version.dat" into the version number stored with the settings.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"

class CAboutDlg final : public CBaseDlg {
 public:
  /// autoClose 1 closes the box by itself 2000 ms after it was shown.
  CAboutDlg(HWND parent, BOOL autoClose);
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  BOOL OnInitDialog() override;

  /// The modeless window from "UI_ABOUT"; true when it exists.
  bool Create();
  void Show(BOOL flag);
  /// Waits for and dispatches messages until the box is clicked (or times out), then destroys
  /// it. A WM_QUIT ends the box and is posted again for the caller's loop.
  void RunLoop();

  /// Up to 16 bytes of "Version.dat" beside the library into a buffer of at least 17 bytes; 1
  /// when at least one byte was read.
  static int ReadVersionFile(char* buffer);
  /// The version number (1.2.3.4 gives 12304); 0 and false when the file cannot be read.
  static int GetVersionNumber(uint32_t* number);
  /// The digits of a version text, with a 0 put before a one-digit fourth part; "10000" when
  /// fewer than 5 digits come out.
  static void MakeVersionText(char* text, size_t size);

  BOOL Clicked() const { return clicked_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  int PictureId() const;

  BOOL autoClose_;
  BOOL clicked_ = FALSE;
  DWORD shownAt_ = 0;
};
