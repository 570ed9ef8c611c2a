#pragma once

// The destination section of professional mode's pane: image type with its option, halftone and
// high-speed choice, resolution, source size, output size with its unit, lock, fit and
// orientation, and the scale. Geometry goes through CMainDlg::SetMarqueeParam, which lets the
// preview recompute the marquee; the section then shows the marquee's new values.

#include <string>
#include <vector>

#include "modes/professional/advance_base.h"
#include "modes/professional/section_layout.h"
#include "records/marquee_record.h"
#include "records/option_item.h"

class CMarqCtl;
struct ProfessionalSettings;

class CAdvanceDest final : public CAdvanceBase {
 public:
  CAdvanceDest(HWND parent, CAdvanceMenu* pane, ModeScanSettings* settings);
  void DeleteThis(uint32_t flags = 1) override {
    this->~CAdvanceDest();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;

  bool Create();
  int32_t GetHeight() const;
  void EnableSection(BOOL enable);
  void ShowSettings(CMarqCtl* frame, uint32_t flag);
  void RecalcOutputSize(CMarqCtl* frame, uint32_t flag);
  void UpdateForDocumentType();
  /// Fills 1120 anew: the built-in sizes, the user sizes and the entry that edits them.
  void FillTargetSizes();

  // Handlers.
  void OnImageTypeChanged(bool force, int code);
  void OnImageOptionChanged();
  void OnHalftoneChanged();
  void OnHighSpeedClicked();
  void OnResolutionChanged(int code);
  void OnTargetSizeChanged(int code);
  void OnLockClicked();
  void OnSizeModeClicked();
  void OnOrientationClicked();
  void OnOutputEdited(bool width);
  void OnSourceEdited(bool width);
  void OnOutputWidthEdited() { OnOutputEdited(true); }
  void OnOutputHeightEdited() { OnOutputEdited(false); }
  void OnSourceWidthEdited() { OnSourceEdited(true); }
  void OnSourceHeightEdited() { OnSourceEdited(false); }
  void DrawImageOptionItem(DRAWITEMSTRUCT* draw);
  void OnScaleEdited();
  void OnSourceUnitChanged(int code);
  void OnOutputUnitChanged(int code);
  void ToggleGroup(int group);

  /// The highest resolution that the marquees allow (the smallest of the three limits).
  int32_t AllowedMaximumResolution();
  /// The image-type kind of the selected image type: its position in the image-type list.
  uint32_t ImageTypeKind() const { return settings_->imageType; }

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static SectionRow* Table();

 private:
  ~CAdvanceDest() override = default;
  // The messages of the window, one handler each.
  BOOL OnDrawItem(HWND window, DRAWITEMSTRUCT* draw);
  BOOL OnVScroll(HWND window, HWND bar);
  BOOL OnCommand(HWND window, int id, int code);
  /// A width or height field: marked changed while typed, taken when it loses the focus.
  void OnSizeEditCommand(HWND window, int id, int code);
  void LayoutForImageType();
  void ApplyGroupStates();
  void UpdateResolutionChoices();
  void ShowOutputSize();
  void ShowSourceSize();
  void ShowScale();
  void UpdateOutputUnits();
  void OrientTargetSizes();
  void SelectTarget();
  void RefreshTables(bool withMarquees);
  void AfterGeometry(bool changed);
  /// Whether the thumbnail's frame holds a detected area inside its tile.
  static bool HasFrameArea(const MarqueeRecord& marquee);
  bool ApplyLockedTarget(TargetSizeEntry* entry);
  bool FilmDocument() const;
  bool FixedPreset() const;
  uint32_t DisplayUnit() const;
  double Resolution() const { return settings_->resolution; }
  MarqueeRecord* Marquee() const;
  void Enable(int id, bool enable);
  std::string Text(int id) const;
  void SetText(int id, const std::string& text);
  std::string Format(double value, uint32_t unit) const;

  ProfessionalSettings* groupState_ = nullptr;
  int32_t outWidthDirty_ = 0, outHeightDirty_ = 0, srcWidthDirty_ = 0, srcHeightDirty_ = 0;
  std::vector<ValueItem> sourceUnits_;
  int32_t dropDownOpen_ = 0;
};
