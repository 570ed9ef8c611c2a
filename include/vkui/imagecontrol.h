#pragma once

// The image-control plug-in VkImgCtl.dll: professional mode's level, tone-curve, image-adjustment
// and colour-palette tool windows. The plug-in knows nothing of marquees or the preview; it reads
// and writes the current marquee through the host object it is handed, in the fixed blocks below.

#include <windows.h>

#include <cstdint>

#include "vkui/fit.h"
#include "vkui/layout.h"

/// The tool windows; the numbers are the plug-in's own.
enum ToolWindowKind : uint32_t {
  kToolToneCorrection = 0,
  kToolImageControl = 1,
  kToolLevelAdjustment = 2,
  kToolColorPalette = 4,
};

/// What the host answers the plug-in.
enum HostStatus : uint32_t {
  kHostDone = 0,
  kHostUnknownValue = 2,
  kHostNotAvailable = 3,
};

/// What the plug-in's entries and OpenWindow answer; the host maps it to a program error code.
enum PlugInResult : uint32_t {
  kPlugInOk = 0,
  kPlugInNoMemory = 1,
  kPlugInBadArgument = 2,
  kPlugInNoResource = 3,
  kPlugInNotSupported = 4,
  kPlugInNotReady = 5,
};

/// The blocks of GetValue and SetValue.
enum HostValueId : uint32_t {
  kValueLevels = 0,
  kValueColor = 1,
  kValueColorKind = 2,
  kValueFitParam = 3,
  kValueToneCurves = 4,
  kValueMachineKey = 5,
  kValueUserKey = 6,
  kValueLevelsGamma = 7,
  kValuePaletteAvailable = 8,
  kValuePalette = 9,
  kValueColorPick = 10,
  kValuePickedColor = 11,
  kValueSourceRange = 12,
};

/// The numbered commands of the host.
enum HostCommand : uint32_t {
  kCommandOpenLevels = 0,
  kCommandOpenToneCurve = 1,
  kCommandOpenImageControl = 2,
  kCommandDefaultLevels = 3,
  kCommandResetToneCurves = 4,
  kCommandClearColor = 5,
  kCommandAutoExposure = 6,
  kCommandHelpLevels = 7,
  kCommandHelpToneCurve = 8,
  kCommandHelpImageControl = 9,
  kCommandCloseLevels = 10,
  kCommandCloseToneCurve = 11,
  kCommandCloseImageControl = 12,
  kCommandOpenPalette = 13,
  kCommandClosePalette = 14,
  kCommandHelpPalette = 15,
};

/// The most points of one tone curve and of saved palette colours.
constexpr uint16_t kMaxCurvePoints = 16;
constexpr uint32_t kMaxPaletteColors = 9;
/// No grey balance is set.
constexpr uint32_t kNoGrayBalance = 0xFFFFFFFF;

#pragma pack(push, 1)
/// Levels of the three channels with the grey balance (ids 0 and 7).
struct LevelBlock {
  int16_t hilightCurve;
  int16_t shadowCurve;
  LevelSettings levels[3];  // red, green, blue
  uint32_t rGrayBalance;
  uint32_t gGrayBalance;
  uint32_t bGrayBalance;
  uint32_t grayBalance;  // kNoGrayBalance: none
  uint8_t reserved[12];
};

/// Brightness, contrast, saturation and colour balance (id 1), -100 to 100 each.
struct ColorBlock {
  int32_t brightness;
  int32_t contrast;
  int32_t saturation;
  int32_t colorBalance[3];  // red, green, blue
};

/// The tone curves (id 4).
struct ToneCurveBlock {
  char name[33];
  uint8_t reserved1;
  ToneCurve masterCurve;
  ToneCurve channelCurves[3];  // red, green, blue
  uint8_t reserved2[4];
  uint8_t autoExposureMark;  // 1 while levels come from an exposure the plug-in was not told of
  uint8_t reserved3;
};

/// A registry key of the settings (ids 5 read-only machine-wide, 6 per user).
struct RegistryKeyBlock {
  HKEY root;
  char path[256];
  uint32_t unused;
};

/// A colour of the palette.
struct PaletteRgb {
  uint32_t red;
  uint32_t green;
  uint32_t blue;
};

/// The user colour palette (id 9).
struct ColorPaletteBlock {
  PaletteRgb coreColor;
  uint32_t savedCount;  // at most kMaxPaletteColors
  PaletteRgb savedColors[kMaxPaletteColors];
};

/// The scanner's value range of the fast-scan field (id 12).
struct SourceRange {
  uint16_t start;
  uint16_t length;
  uint16_t secondLength;
  uint16_t end;
};
#pragma pack(pop)

// The record holds pointers, so the 64-bit build keeps it naturally aligned; the 32-bit one packs
// the matrices right after the record.
#if !defined(_WIN64)
#pragma pack(push, 4)
#endif
/// The picked colour with what turns it into the displayed one (id 10).
struct ColorPickBlock {
  uint32_t color[3];  // red, green, blue at the preview's picked point
  FitParam param;
  double colorMatrix[9];  // of the current marquee, row by row
  double baseMatrix[9];   // of the document type and film type
};
#if !defined(_WIN64)
#pragma pack(pop)
#endif
VK_LAYOUT_32(sizeof(LevelBlock) == 92 && offsetof(LevelBlock, rGrayBalance) == 64);
VK_LAYOUT_32(sizeof(ColorBlock) == 24);
VK_LAYOUT_32(sizeof(ToneCurveBlock) == 560 && offsetof(ToneCurveBlock, masterCurve) == 34 &&
             offsetof(ToneCurveBlock, channelCurves) == 164 &&
             offsetof(ToneCurveBlock, autoExposureMark) == 558);
VK_LAYOUT_32(sizeof(RegistryKeyBlock) == 264);
VK_LAYOUT_32(sizeof(ColorPaletteBlock) == 124);
VK_LAYOUT_32(sizeof(ColorPickBlock) == 284 && offsetof(ColorPickBlock, colorMatrix) == 140 &&
             offsetof(ColorPickBlock, baseMatrix) == 212);
static_assert(sizeof(SourceRange) == 8);

/// The host the plug-in calls; every operation runs on the user-interface thread. Slot 0 is a
/// plain virtual function: a compiler's virtual destructor would take two slots.
class CHostInterface {
 public:
  virtual CHostInterface* DeleteThis(uint32_t flags) = 0;
  /// Fills the caller's buffer of the block's size; a HostStatus.
  virtual uint32_t GetValue(uint32_t id, void* buffer) = 0;
  virtual uint32_t SetValue(uint32_t id, const void* buffer) = 0;
  virtual uint32_t SetToolStateA(uint32_t value) = 0;
  virtual uint32_t SetToolStateB(uint32_t value) = 0;
  /// The current marquee's tables; keepAdjustments 0 leaves out its curves and colour changes.
  virtual uint32_t RebuildTables(LutSet* tables, uint32_t keepAdjustments) = 0;
  /// Picks the colour at the preview's picked point (0 to 65535); mode 2 sets no grey balance.
  virtual uint32_t PickPreviewColor(uint32_t color[3], uint32_t mode, uint32_t extra) = 0;
  /// *out points to a block of the host that stays valid until the next call.
  virtual uint32_t GetImageInfo(ImageInfo54** out, uint32_t fromRecord) = 0;
  virtual uint32_t Command(uint32_t command, uint32_t ignored) = 0;
  /// The displayed colour of an input colour, each channel 0 to 255.
  virtual uint32_t TransformColor(const uint32_t in[3], uint32_t out[3], uint32_t ignored) = 0;
  virtual uint32_t AdjustSpecifiedColor(const FitParam* source, uint32_t a, int32_t b, uint32_t c,
                                        int32_t d, uint32_t ignored) = 0;

 protected:
  ~CHostInterface() = default;
};

/// The plug-in's object; the host calls slots 1 to 4.
class ImageControlPlugIn {
 public:
  virtual void Release() = 0;
  /// Opens a tool window at the screen position; *window receives it. A PlugInResult.
  virtual uint32_t OpenWindow(uint32_t kind, HWND owner, HWND* window, const POINT* position) = 0;
  virtual void CloseWindow(uint32_t kind) = 0;
  /// The current marquee's adjustments changed outside the plug-in.
  virtual void Refresh() = 0;
  /// 1 when the plug-in consumed the message.
  virtual uint32_t PreTranslateMessage(MSG* message) = 0;

 protected:
  ~ImageControlPlugIn() = default;
};

// The exports, looked up by name.
extern "C" {
using GetPlugInVersionFunction = uint32_t(__cdecl*)();
/// Fills *plugIn; the last argument is 1. A PlugInResult.
using InitializePlugInFunction = uint32_t(__cdecl*)(CHostInterface* host,
                                                    ImageControlPlugIn** plugIn, HINSTANCE instance,
                                                    uint32_t one);
using FinalizePlugInFunction = uint32_t(__cdecl*)();
}
