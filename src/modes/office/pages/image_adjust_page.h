#pragma once

// The second page of the office dialog, "UI_DOCUMENT_IMGADJUST": the image options with the
// colour filters, text enhancement, descreening, unsharp mask, brightness, contrast, threshold,
// edge fill, blank-page skip and book-spine correction. The page lays the controls out for the
// scanner and owns the last two; the office controls handle the rest.

#include <windows.h>

#include <cstdint>

#include "modes/office/document_page.h"
#include "records/mode_settings.h"

class COfficeControls;
struct ColorChoiceList;
class CPreviewDlg;

class CDocumentImgAdj final : public CDocumentPage {
 public:
  CDocumentImgAdj(HWND parent, COfficeControls* owner, CPreviewDlg* preview,
                  ModeScanSettings* settings);
  void DeleteThis(uint32_t flags = 1) override {
    this->~CDocumentImgAdj();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;
  bool Create() override;

  bool RefreshBlankPageSkip();
  uint8_t GetBookSpineCorrection() override {
    return settings_ ? settings_->bookSpineCorrection : 0;
  }
  bool OnBlankPageSkipCombo(uint32_t code);
  bool OnBookSpineCheck();
  /// The custom-filter entry after the built-in filters of the list is greyed on long paper.
  void DrawFilterItem(const DRAWITEMSTRUCT* draw, const ColorChoiceList* list);
  void DrawDropOutItem(const DRAWITEMSTRUCT* draw);
  void DrawColorEnhanceItem(const DRAWITEMSTRUCT* draw);

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~CDocumentImgAdj();
  /// Selects the blank-page-skip item of the level by its name; false when none has it.
  bool SelectBlankSkipLevel(uint32_t level);
  void Command(int id, uint32_t code, HWND control);

  ModeScanSettings* settings_;
  COfficeControls* owner_;
  [[maybe_unused]] CPreviewDlg* preview_;
};
