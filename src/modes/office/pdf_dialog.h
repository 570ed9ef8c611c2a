#pragma once

// The small window of a scan-to-PDF run: Scan adds the next page, Settings shows the office
// window, Done (or Cancel, or the close box) ends the run. It belongs to the office window.

#include <windows.h>

#include "dialogs/base_dlg.h"

class CDocumentDlg;

class CPDFDialog final : public CBaseDlg {
 public:
  CPDFDialog(CDocumentDlg* owner, HWND parent);
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  BOOL OnInitDialog() override;

  /// Creates and shows the window.
  bool Create();
  void ScanNextPage();
  void ShowSettings();
  /// Asks the office window to close the user interface, once.
  void EndNavigation();

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  CDocumentDlg* owner_;
};
