#pragma once

// The two pages of the office window (document source and size, image adjustments) as the window
// drives them. Each page class derives from CDocumentPage and registers its creation function in
// g_DocumentPageFactories; a null entry leaves the window without that page.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"
#include "records/mode_settings.h"
#include "records/size_entries.h"

class CDocumentDlg;
class CPreviewDlg;

// Controls of the pages that the office window reads itself.
inline constexpr int kSizeComboId = 1120;         // source page: the document sizes
inline constexpr int kRotationComboId = 1135;     // source page: the rotations
inline constexpr int kFeederMarkRadioId = 1407;   // source page: marks the scan as an office scan
inline constexpr int kSecondImageCheckId = 5300;  // source page: the second output image

class CDocumentPage : public CBaseDlg {
 public:
  using CBaseDlg::CBaseDlg;

  /// Creates the child window inside the tab control's parent; false leaves no window.
  virtual bool Create() = 0;

  // The source-settings page.
  /// Shows the document source of the settings record.
  virtual void SelectDocumentSource() {}
  /// Fills every control again from the settings record and the document size.
  virtual void RefreshControls() {}
  /// Fills the document-size combo again and selects the record's size.
  virtual void FillSizeCombo() {}
  /// Sets the orientation controls for the selected size.
  virtual void UpdateOrientation() {}
  /// Shows the rotation of the record, turned by the given degrees.
  virtual void RefreshRotation(int32_t degrees) { (void)degrees; }
  /// The entry of the document-size combo that is selected; null without one.
  virtual const SourceSizeEntry* SelectedSize() { return nullptr; }

  // The image-adjustment page.
  virtual uint8_t GetBookSpineCorrection() { return 0; }

 protected:
  ~CDocumentPage() = default;
};

/// What both pages receive: the office window, its preview and the records they edit.
struct DocumentPageArgs {
  HWND parent;
  CDocumentDlg* owner;
  CPreviewDlg* preview;
  ModeScanSettings* settings;
  SourceSizeEntry* documentSize;  // the source-settings page only
};

using DocumentPageFactory = CDocumentPage* (*)(const DocumentPageArgs& args);

struct DocumentPageFactories {
  DocumentPageFactory source;
  DocumentPageFactory adjust;
};

extern DocumentPageFactories g_DocumentPageFactories;
