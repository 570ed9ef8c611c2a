#pragma once

// The host of the image-control plug-in: it loads VkImgCtl.dll, opens and closes its tool windows
// at their stored positions, and answers the plug-in's calls from the current marquee of
// professional mode's settings pane.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "modes/professional/section_slots.h"
#include "platform/handles.h"
#include "records/codes.h"
#include "records/marquee_record.h"
#include "records/mode_settings.h"
#include "vkui/imagecontrol.h"

class AdjustPane;
class CMarqCtl;

/// What the plug-in is handed: each of its calls goes on to the host behind the guard of
/// platform/guard.h, so that no exception leaves for the plug-in; a fault answers
/// kHostNotAvailable.
class GuardedPlugInHost final : public CHostInterface {
 public:
  explicit GuardedPlugInHost(CHostInterface& host) : host_(host) {}
  CHostInterface* DeleteThis(uint32_t flags) override;
  uint32_t GetValue(uint32_t id, void* buffer) override;
  uint32_t SetValue(uint32_t id, const void* buffer) override;
  uint32_t SetToolStateA(uint32_t value) override;
  uint32_t SetToolStateB(uint32_t value) override;
  uint32_t RebuildTables(LutSet* tables, uint32_t keepAdjustments) override;
  uint32_t PickPreviewColor(uint32_t color[3], uint32_t mode, uint32_t extra) override;
  uint32_t GetImageInfo(ImageInfo54** out, uint32_t fromRecord) override;
  uint32_t Command(uint32_t command, uint32_t ignored) override;
  uint32_t TransformColor(const uint32_t in[3], uint32_t out[3], uint32_t ignored) override;
  uint32_t AdjustSpecifiedColor(const FitParam* source, uint32_t a, int32_t b, uint32_t c,
                                int32_t d, uint32_t ignored) override;

 private:
  CHostInterface& host_;
};

/// The plug-in sees the first base; the settings pane reaches the host through the second.
class CHostIF final : public CHostInterface, public ProfessionalPluginHost {
 public:
  /// The host keeps the pane calls when it is given their ownership.
  CHostIF(AdjustPane* pane, HWND ownerWindow, ModeScanSettings* settings,
          std::unique_ptr<AdjustPane> ownedCalls = nullptr);
  CHostIF(const CHostIF&) = delete;
  CHostIF& operator=(const CHostIF&) = delete;
  ~CHostIF();

  // The plug-in's calls.
  CHostInterface* DeleteThis(uint32_t flags) override;
  void DeleteThis() override { DeleteThis(1); }
  uint32_t GetValue(uint32_t id, void* buffer) override;
  uint32_t SetValue(uint32_t id, const void* buffer) override;
  uint32_t SetToolStateA(uint32_t value) override;
  uint32_t SetToolStateB(uint32_t value) override;
  uint32_t RebuildTables(LutSet* tables, uint32_t keepAdjustments) override;
  uint32_t PickPreviewColor(uint32_t color[3], uint32_t mode, uint32_t extra) override;
  uint32_t GetImageInfo(ImageInfo54** out, uint32_t fromRecord) override;
  uint32_t Command(uint32_t command, uint32_t ignored) override;
  uint32_t TransformColor(const uint32_t in[3], uint32_t out[3], uint32_t ignored) override;
  uint32_t AdjustSpecifiedColor(const FitParam* source, uint32_t a, int32_t b, uint32_t c,
                                int32_t d, uint32_t ignored) override;

  // The pane's and the sections' calls.
  /// Loads VkImgCtl.dll from this library's folder; a program error code.
  int32_t LoadPlugIn() override;
  ErrorCode LoadPlugInFrom(const std::string& folder);
  /// Closes the tool windows, ends the plug-in and frees it; the mapped result of its end.
  ErrorCode ReleasePlugIn();
  void UnloadPlugIn() override { ReleasePlugIn(); }
  /// A command (0, 1, 2, 13) or a tool button id (1014, 1047, 1006, 1183).
  ErrorCode OpenToolWindow(uint32_t code);
  void CloseToolWindow(uint32_t kind);
  void CloseAllToolWindows() override;
  void EnableToolWindows(BOOL enable) override;
  void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* ignored) override;
  void NotifyChanged() override;
  static ErrorCode MapPlugInResult(uint32_t result);

  /// The open window of a kind, else null.
  HWND ToolWindow(uint32_t kind) const;
  bool HasPlugIn() const { return plugIn_ != nullptr; }
  /// The interface the plug-in holds: this host behind the guard.
  CHostInterface* PlugInFace() { return &guarded_; }

 private:
  HWND* WindowSlot(uint32_t kind);
  /// Stores the window's position, closes it and forgets its handle.
  bool CloseQuietly(uint32_t kind);
  void ActivateOwner();
  void ClearAutoExposureMark(MarqueeRecord* marquee);
  void RefreshA(MarqueeRecord* marquee);
  void RefreshB(MarqueeRecord* marquee, bool keepPickedPoint = false);
  void CommonEnd(bool keepPickedPoint);
  void ApplyGrayBalance(MarqueeRecord* marquee);
  /// The marquee's colour matrix, for the preview's display.
  bool MarqueeColorMatrix(MarqueeRecord* marquee, double out[9]);
  uint32_t ImageTypeKind() const;
  uint32_t ResetCommand(uint32_t command);

  std::unique_ptr<AdjustPane> ownedCalls_;
  UniqueModule plugInModule_;
  ImageControlPlugIn* plugIn_ = nullptr;
  HWND levelWindow_ = nullptr;
  HWND toneWindow_ = nullptr;
  HWND imageControlWindow_ = nullptr;
  HWND paletteWindow_ = nullptr;
  AdjustPane* pane_;
  ModeScanSettings* settings_;
  HWND ownerWindow_;
  GuardedPlugInHost guarded_{*this};
};
