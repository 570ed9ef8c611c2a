#pragma once

// The first page of the office dialog, "UI_DOCUMENT_SOURCESETTINGS": document source, document
// size and its orientation, rotation, skew correction, high-speed scanning, the feeder option and
// the second image. Image type and resolution sit here too; the office controls handle them.

#include <windows.h>

#include <cstdint>
#include <string>

#include "modes/office/document_page.h"
#include "records/mode_settings.h"
#include "records/size_entries.h"

class COfficeControls;
class CPreviewDlg;

class CDocumentSrcSettings final : public CDocumentPage {
 public:
  CDocumentSrcSettings(HWND parent, COfficeControls* owner, CPreviewDlg* preview,
                       ModeScanSettings* settings, SourceSizeEntry* selectedSize);
  void DeleteThis(uint32_t flags = 1) override {
    this->~CDocumentSrcSettings();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;
  bool Create() override;

  // What the office dialog asks of its source page.
  void SelectDocumentSource() override;
  /// After a named setting was applied or the configuration changed.
  void RefreshControls() override;
  void RefreshRotation(int32_t degrees) override;
  const SourceSizeEntry* SelectedSize() override { return GetSelectedSize(); }

  // Called by the office dialog and the named settings.
  void FillSizeCombo() override;
  void UpdateOrientation() override;
  bool RefreshSizeControls(uint32_t flag);
  /// After a named setting was loaded: shows its source and size as they are, without the
  /// model defaults that RefreshSizeControls (1) puts in.
  void ShowLoadedSource();
  const SourceSizeEntry* GetSelectedSize();
  const SourceSizeEntry* FindSize(const char* text, int* position);
  void FormatSizeName(const SourceSizeEntry& size, char text[64], bool userSize);
  bool RotateBy(int32_t step);
  void SelectImageType();
  void RefreshSkewCombo();
  void RefreshSecondImage();
  void RefreshHighSpeed();
  void RefreshFeederOption();
  bool GetFeederSizeValue(uint32_t* value);

  // Handlers.
  bool OnSourceCombo(uint32_t code);
  bool OnSizeCombo(uint32_t code);
  bool OnRotationCombo(uint32_t code);
  bool OnSkewCombo(uint32_t code);
  bool OnFeederOptionCombo(uint32_t code);
  void OnLocation();
  void OnHighSpeed();
  void OnSecondImageCheck();
  void ShowSecondImageDialog();
  void DrawSizeItem(const DRAWITEMSTRUCT* draw);

  bool FillRotationCombo();
  bool FillSkewCombo();
  void FillFeederOptionCombo();

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~CDocumentSrcSettings() = default;
  uint32_t SourceId();
  uint32_t DocumentTypeId();
  uint32_t FilmTypeId();
  bool IsFeederDocument();  // document type 0 and a source 1, 2, 3, 6 or 7
  /// The scanner's area for the settings plus 0.005 inches a side; false when unreadable.
  bool MaxArea(double* width, double* height);
  bool OffersAutomaticSize(uint32_t sourceId);
  void SelectSizeItem(const SourceSizeEntry& size);
  int FindMatchingSize(const SourceSizeEntry& size);
  void ApplySourcePosition(int position);
  void SetOrientationEnables(bool upright, bool across);

  // The steps of FillSizeCombo.
  /// What decides which sizes the source and the document can take.
  struct SizeLimits {
    double maxWidth = 0;
    double maxHeight = 0;
    uint32_t source = 0;
    bool automatic = false;  // the source offers automatic size detection
    std::string automaticName;
    double minInch[2] = {};
    double minMm[2] = {};
    bool card = false;  // a card cannot be fed: the sizes flagged as cards are left out
    double maxLength = 0;
    bool longPaper = false;     // user sizes may be longer than the area, up to maxLength
    bool manualFeed = false;    // one of the two office feeder sources
    bool feederFlagOn = false;  // the feeder option is set on a duplex source
  };
  /// Where the filled list puts the selection: the selected size's own item when it was found
  /// usable, else the default or the automatic-detection item.
  struct SizePositions {
    int match = -1;
    int defaultPosition = 0;
    int automaticPosition = 0;
  };
  SizeLimits ReadSizeLimits();
  bool ReachesMinimum(const SourceSizeEntry& size, uint32_t unit, const SizeLimits& limits);
  /// A card size that the feeder cannot take as it lies, or longer than the area is wide.
  bool CardTooLong(const SourceSizeEntry& size, const SizeLimits& limits);
  /// Sets limits.card when a card size cannot be fed.
  bool ScannerSizeUsable(const SourceSizeEntry& size, SizeLimits& limits);
  bool UserSizeUsable(const SourceSizeEntry& size, const SizeLimits& limits);
  void AddSizeItem(const SourceSizeEntry& size, bool userSize, LPARAM data);
  SizePositions ListScannerSizes(SizeLimits& limits);
  /// The position of the selected size among the user sizes, -1 when not there or not usable.
  int ListUserSizes(const SizeLimits& limits);
  int ChooseSizePosition(const SizePositions& positions, bool automatic);
  /// The selected size takes the identifier, name, lengths and flags of the item shown.
  void TakeShownSize();
  void Command(int id, uint32_t code, HWND control);
  void FallBack();

  ModeScanSettings* settings_;
  SourceSizeEntry* selectedSize_;
  COfficeControls* owner_;
  CPreviewDlg* preview_;
  uint32_t uprightIcon_ = 0;
  uint32_t acrossIcon_ = 0;
  // Set while a confirmed source is applied: a box shown then takes the focus and closes the open
  // list, whose close-up must not put the old source back.
  bool applyingSource_ = false;
};
