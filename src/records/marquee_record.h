#pragma once

// One marquee of the preview with its adjustments, tables and pixel description. The tone library,
// the plug-in and the stored settings read these records byte for byte, so they carry no padding.
// The 64-bit build widens Pixels, Prev and Next; only the 32-bit layout is pinned.

#include <cstdint>

#include "records/size_entries.h"
#include "vkui/fit.h"
#include "vkui/layout.h"

#pragma pack(push, 2)
/// The image adjustments of a marquee.
struct MarqueeAdjustments {
  int16_t hilightCurve;
  int16_t shadowCurve;
  LevelSettings levels[3];  // red, green, blue
  uint32_t rGrayBalance;
  uint32_t gGrayBalance;
  uint32_t bGrayBalance;
  uint32_t grayBalance;
  uint32_t gammaValues[3];  // written by the tone library; not stored
  char toneCurveName[33];
  uint8_t reserved1;
  ToneCurve masterCurve;
  ToneCurve channelCurves[3];  // red, green, blue
  // The tone library's record of the last automatic exposure, cleared with the curves.
  uint32_t autoCurveCode;    // the automatic curve it chose, 0 none
  uint8_t autoExposureMark;  // 1 while levels come from an exposure the plug-in was not told of
  uint8_t reserved2;
  int32_t colorBrightness;
  int32_t colorContrast;
  int32_t saturation;
  int32_t rColorBalance;
  int32_t gColorBalance;
  int32_t bColorBalance;
  LevelSettings grayLevels[3];  // levels of the black-and-white pane, red, green, blue
  // The image options, each switch 0 off or 1 on; a level is a position in its level list.
  uint32_t descreening;
  uint32_t descreeningLevel;
  uint32_t unsharpnessMask;
  uint32_t unsharpnessMaskLevel;
  uint32_t colorRestoration;
  uint32_t dustRemoval;
  uint32_t dustRemovalLevel;
  uint32_t backlightCorrection;
  uint32_t backlightCorrectionLevel;
  uint32_t grainReduction;
  uint32_t grainReductionLevel;
  uint32_t digitalIce;
  uint32_t digitalIceLevel;
  uint32_t reserved3;  // cleared with the image options
  uint32_t ade;
  // The thresholds of the black-and-white modes, stored with the marquee's geometry.
  int32_t halftoneBrightness;
  int32_t halftoneContrast;
  int32_t aasBrightness;
  int32_t aasContrast;
  uint32_t tetThreshold;
  uint32_t noneThreshold;
};

/// One marquee. Geometry is in inches on the scan area from its top-left corner.
struct MarqueeRecord {
  uint32_t Preference;  // 1 crops to the target's proportions, other values fit
  double Scale;         // percent of the original size
  uint32_t ScaleShow;
  int32_t Focus;
  uint32_t TargetLock;  // 1: the target is fixed and the scale follows
  uint32_t AutoExposureFlag;
  uint32_t ResetFlag;
  TargetSizeEntry Target;
  MarqueeAdjustments Adjustments;
  LutSet Luts;
  ImageInfo54 ImageArea;
  double OffsetX;
  double OffsetY;
  // The size block, then the original block at 100 %, each of five values.
  double SizeX;
  double SizeY;
  uint32_t SizeUnits;  // LengthUnit shown to the user
  double SizeMmX;
  double SizeMmY;
  double OriginalSizeX;
  double OriginalSizeY;
  uint32_t OriginalSizeUnits;
  double OriginalSizeMmX;
  double OriginalSizeMmY;
  uint32_t Index;
  uint32_t ActiveFlag;  // selected
  uint32_t ZoomFlag;
  TargetSizeEntry FrameSize;  // a detected frame's actual size, inches
  double FrameMarginLeft;
  double FrameMarginTop;
  double FrameMarginRight;
  double FrameMarginBottom;
  MarqueeRecord* Prev;
  MarqueeRecord* Next;
  MarqueeAdjustments SavedAdjustments;
  MarqueeAdjustments SecondAdjustments;  // office mode's second output image
};
#pragma pack(pop)
VK_LAYOUT_32(sizeof(MarqueeAdjustments) == 820 && offsetof(MarqueeAdjustments, levels) == 4 &&
             offsetof(MarqueeAdjustments, rGrayBalance) == 64 &&
             offsetof(MarqueeAdjustments, gammaValues) == 80 &&
             offsetof(MarqueeAdjustments, toneCurveName) == 92 &&
             offsetof(MarqueeAdjustments, masterCurve) == 126 &&
             offsetof(MarqueeAdjustments, channelCurves) == 256 &&
             offsetof(MarqueeAdjustments, autoCurveCode) == 646 &&
             offsetof(MarqueeAdjustments, autoExposureMark) == 650 &&
             offsetof(MarqueeAdjustments, colorBrightness) == 652 &&
             offsetof(MarqueeAdjustments, grayLevels) == 676 &&
             offsetof(MarqueeAdjustments, descreening) == 736 &&
             offsetof(MarqueeAdjustments, ade) == 792 &&
             offsetof(MarqueeAdjustments, halftoneBrightness) == 796);
VK_LAYOUT_32(sizeof(MarqueeRecord) == 3646 && offsetof(MarqueeRecord, Target) == 32 &&
             offsetof(MarqueeRecord, Adjustments) == 128 &&
             offsetof(MarqueeRecord, ImageArea) == 1716 &&
             offsetof(MarqueeRecord, SecondAdjustments) == 2826);
