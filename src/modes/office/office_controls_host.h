#pragma once

// What office mode's page controls need of the office dialog beyond the mode-dialog base: the
// named-setting combo, the document-size rules, the two colour-filter windows and the launch
// kind. The office dialog implements it; a test can give the controls a small owner of its own.

#include <windows.h>

#include <cstdint>

#include "records/size_entries.h"

/// The two kinds of colour filter, each with its combo box and its colour-filter window.
enum class FilterKind { kDropOut, kColorEnhance };

class OfficeControlsHost {
 public:
  /// Makes the named-setting combo show the current settings after a user edit.
  virtual void OnPageEdit() = 0;
  /// Enables the Save and Delete buttons of the named settings.
  virtual void EnableSettingButtons(bool editing) = 0;
  /// 0 while settings are loaded or controls are refilled: edits then fall back to nothing.
  virtual void SetSettingTracking(uint32_t tracking) = 0;

  /// The office dialog's own window (named-setting controls 1112, 1030, 1007 and 1591).
  virtual HWND OfficeWindow() = 0;
  virtual bool PdfLaunch() = 0;
  /// True when the selected size is longer than the scanner's area (also kept by the base).
  virtual bool IsLongPaper() = 0;
  /// The answer of the last IsLongPaper, without asking the scanner again (for drawing).
  virtual bool LastLongPaper() = 0;
  /// Starts a pre-scan; false when none could be started.
  virtual bool StartPrescan() = 0;
  virtual void RefreshPreviewButton() = 0;

  // Document-size rules of the scan flow; inch pairs are width, height.
  virtual bool MinimumDocumentSize(double inches[2], double millimetres[2]) = 0;
  virtual bool MaximumDocumentLength(double* inches) = 0;
  virtual bool SizeReaches(const SourceSizeEntry& size, uint32_t unit, const double inches[2],
                           const double millimetres[2], bool turned) = 0;
  virtual int32_t LastUsableSize(int32_t count, const SourceSizeEntry* list) = 0;
  /// The office dialog's message box: the scanner's button is off while it shows.
  virtual int PageMessageBox(uint32_t stringId, uintptr_t argument, UINT style) = 0;
  /// Runs the user source-size dialog over the page; 1 with a size chosen (copied into chosen),
  /// 0 without one, -1 when the dialog could not be made. The dialog edits the scan options' user
  /// list in place.
  virtual int EditUserSourceSizes(HWND page, SourceSizeEntry* chosen) = 0;
  /// Turns the preview's marquees by the step (90, 180 or 270) and records the setting.
  virtual void SetPreviewRotation(int32_t step) = 0;

  // The colour-filter windows.
  virtual bool HasFilterWindow(FilterKind kind) = 0;
  virtual bool IsFilterWindowShown(FilterKind kind) = 0;
  virtual void SetFilterWindowShown(FilterKind kind, bool shown) = 0;
  /// The user filter the window edits, or -1.
  virtual int32_t FilterWindowCurrentIndex(FilterKind kind) = 0;
  virtual void RefreshFilterSample(FilterKind kind) = 0;

 protected:
  ~OfficeControlsHost() = default;
};
