#pragma once

// The adjustment section and the image-control plug-in host as the settings pane sees them. The
// pane owns one of each when their creation functions are registered in g_ProfessionalSlots;
// without them it lays out and scans with the original and destination sections alone, keeps the
// scanner's Scan state off and leaves the scanner's button without effect.

#include <windows.h>

#include <cstdint>

#include "records/mode_settings.h"

class CAdvanceMenu;
class CMarqCtl;

/// The plug-in host. The pane creates it before the sections and deletes it before them, so the
/// sections must forget it through ForgetPluginHost.
class ProfessionalPluginHost {
 public:
  virtual void DeleteThis() = 0;
  /// 0 when the plug-in started; else the program error code to show.
  virtual int32_t LoadPlugIn() = 0;
  virtual void UnloadPlugIn() = 0;
  /// The preview or the settings changed: the open tools read them again.
  virtual void NotifyChanged() = 0;
  virtual void CloseAllToolWindows() = 0;
  virtual void EnableToolWindows(BOOL enable) = 0;
  virtual void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code) = 0;

 protected:
  ~ProfessionalPluginHost() = default;
};

/// The adjustment section, stacked in the pane below the destination section.
class ProfessionalAdjustment {
 public:
  virtual void DeleteThis() = 0;
  /// Makes the section's window and its panes; false leaves the pane without the section.
  virtual bool Create() = 0;
  /// Destroys the window and the panes' windows.
  virtual void Destroy() = 0;
  /// Places the section at the top left given (pane coordinates) with the pane's width; answers
  /// its height.
  virtual int32_t MovePanes(int32_t x, int32_t y, int32_t width) = 0;
  virtual void ShowSection(uint32_t show, uint32_t refresh) = 0;
  virtual void HidePanes() = 0;
  /// Shows the frame's marquee settings (the current frame for null).
  virtual void ShowSettings(CMarqCtl* frame, uint32_t flag) = 0;
  virtual void EnableSection(BOOL enable) = 0;
  /// Enables or disables the windows of the image-option pane's colour-filter dialogs.
  virtual void EnableFilterDialogs(BOOL enable) = 0;
  virtual void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code) = 0;
  virtual void UpdateResetButton(uint32_t state) = 0;
  virtual void RedrawAutoExposureButton() = 0;
  /// The image-option pane's filter choices; a user filter reports 65535.
  virtual void GetDropOutChoice(uint32_t* position, uint32_t* id) = 0;
  virtual void GetColorEnhanceChoice(uint32_t* position, uint32_t* id) = 0;
  /// The plug-in host is about to be deleted.
  virtual void ForgetPluginHost() = 0;

 protected:
  ~ProfessionalAdjustment() = default;
};

/// Creation functions of the two; null entries leave the pane without them. The two modal
/// dialogs that professional mode opens are reached the same way: the configuration sheet
/// answers 0 (cancelled), 1 (OK), 0x11 or 0x101 (reset all settings); the user target-size dialog
/// answers true for OK and the index of the chosen user size, or -1 (-2 when the dialog could not
/// be made).
struct ProfessionalSlots {
  ProfessionalPluginHost* (*pluginHost)(CAdvanceMenu* pane, HWND paneWindow,
                                        ModeScanSettings* settings);
  ProfessionalAdjustment* (*adjustment)(HWND paneWindow, CAdvanceMenu* pane,
                                        ModeScanSettings* settings, ProfessionalPluginHost* host);
  uint32_t (*runConfiguration)(HWND owner, CAdvanceMenu* pane);
  bool (*runTargetSizes)(HWND owner, ModeScanSettings* settings, int32_t* chosenUserSize);
};

extern ProfessionalSlots g_ProfessionalSlots;
