#pragma once

// "UI_DOCUMENT_SECONDIMAGE": the settings of office mode's second output image. While it runs,
// the office dialog's current settings and the live adjustments of the first frame's marquees
// hold the second image's values, so the office controls and the preview work on them unchanged;
// OK keeps them as the second image's, Cancel only brings the main values back.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "dialogs/base_dlg.h"
#include "records/mode_settings.h"

class COfficeControls;
class CPreviewDlg;
struct MarqueeRecord;

class CDocumentSecImage final : public CBaseDlg {
 public:
  /// Swaps the second image in.
  CDocumentSecImage(HWND parent, COfficeControls* owner, CPreviewDlg* preview);
  void DeleteThis(uint32_t flags = 1) override {
    this->~CDocumentSecImage();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;
  /// Runs the dialog; when it cannot be shown the main values are swapped back as by Cancel.
  bool DoModal();
  void OnOK();
  void OnCancel();
  bool IsChanged();

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~CDocumentSecImage() = default;
  /// The marquee records of the first frame, each once.
  std::vector<MarqueeRecord*> Concerned(bool withFrameDefault);
  void ShowMainValues();
  void Command(int id, uint32_t code, HWND control);
  /// Places the buttons a row's gap below the lowest row shown and ends the window below them:
  /// the rows that the scanner or the image type leaves out leave no empty band.
  void FitToRows();

  COfficeControls* owner_;
  CPreviewDlg* preview_;
  /// The main settings while the second image's are swapped in.
  ModeScanSettings saved_{};
  bool swappedIn_ = false;
};
