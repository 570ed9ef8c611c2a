#pragma once

// What the adjustment section, its panes and the plug-in host ask of professional mode's settings
// pane. The pane is the mode dialog: it forwards the marquee and preview calls to CMainDlg and adds
// its own (named settings, Scan button, tool states, colour palette, scrolling).

#include <windows.h>

#include <cstdint>

#include "modes/common/scan_parameters.h"
#include "records/marquee_record.h"
#include "records/mode_settings.h"
#include "vkui/imagecontrol.h"

class CMarqCtl;

class AdjustPane {
 public:
  // The mode dialog's marquee and preview calls.
  virtual CMarqCtl* CurrentFrame() = 0;
  virtual MarqueeRecord* CurrentMarquee() = 0;
  virtual int32_t PreviewItemCount() = 0;
  virtual bool HasPreview() = 0;
  /// Asks for a pre-scan; false when none started.
  virtual bool StartPreview() = 0;
  virtual void MakeScanLuts(uint32_t kind, uint32_t value) = 0;
  virtual void UpdateLuts(uint32_t kind, uint32_t reset) = 0;
  virtual void RedrawPreview(uint32_t kind) = 0;
  virtual void ClearPickedPoint() = 0;
  virtual void ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) = 0;
  /// Puts every marquee's image options back to their defaults.
  virtual void ResetImageOptions() = 0;
  /// The colour at the picked point, 0 to 65535; mode 2 leaves the grey balance alone.
  virtual bool PickPreviewColor(uint32_t color[3], uint32_t mode, uint32_t extra) = 0;
  virtual void ComputeImageInfo(MarqueeRecord* marquee, ImageInfo54* out) = 0;
  virtual MarqueeRecord* MarqueeAtPickedPoint() = 0;
  /// False when no point is picked.
  virtual bool PickedColor(uint32_t color[3]) = 0;
  /// The common value of the selected marquees: a switch 0, 1 or 2 (mixed), a level or -1.
  virtual int32_t CommonOption(AdjustmentWord word, bool level) = 0;
  virtual void SetOption(AdjustmentWord word, uint32_t value) = 0;
  virtual void SetOptionAll(AdjustmentWord word, uint32_t value) = 0;
  /// Digital ICE over every marquee of every frame: 0, 1 or 2.
  virtual int32_t DigitalIceAll() = 0;

  // The pane's own calls.
  virtual void NotifySettingChanged(uint32_t flag) = 0;
  virtual void UpdateMainScanButton() = 0;
  virtual bool IsColorPaletteAvailable() = 0;
  virtual void SetToolStateA(uint32_t value) = 0;
  virtual void SetToolStateB(uint32_t value) = 0;
  virtual ProfessionalSettings& Professional() = 0;
  virtual void GetPalette(ColorPaletteBlock* out) = 0;
  virtual void SetPalette(const ColorPaletteBlock& palette) = 0;
  /// The colour pane's Reset button and automatic-exposure button, reached from the host.
  virtual void UpdateResetButton(uint32_t unchanged) = 0;
  virtual void RedrawAutoExposureButton() = 0;
  /// A section or pane changed its height: the sections are placed again below it.
  virtual void SectionResized(HWND section) = 0;
  /// Scrolls so that a band of a section (its own coordinates) is visible, when it fits.
  virtual void ScrollToControl(HWND section, int32_t top, int32_t bottom) = 0;
  /// The professional window's error box.
  virtual void ShowError(uint32_t code) = 0;

  // The host and the section may own the calls they are given.
  virtual ~AdjustPane() = default;
};
