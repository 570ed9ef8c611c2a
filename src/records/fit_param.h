#pragma once

// The parameter record of every call into the tone-table library.

#include <cstdint>

#include "records/marquee_record.h"
#include "vkui/layout.h"

/// What the tone-table library needs to analyse an image or build tables. Builders start from a
/// record whose bytes from levels on are zero. The 64-bit build widens the four curve pointers.
struct FitParam {
  uint16_t sourceKind;      // chooses the colour matrix
  uint16_t exposureMode;    // 0 none, 1 automatic exposure, 2 colour restoration
  uint16_t matchingMode;    // 1 profile matching of an image not handled as colour, else 2
  uint16_t scannerFixed;    // 1 when the scanner's fixed value is non-zero
  uint32_t screenGamma;     // display gamma x 10: 18 or 22
  LevelSettings levels[3];  // red, green, blue
  uint16_t hilightCurveCode;
  uint16_t shadowCurveCode;
  int32_t brightness;
  int32_t contrast;
  int32_t colorBalance[3];  // red, green, blue
  const ToneCurve* masterCurve;
  const ToneCurve* channelCurves;  // red, then green and blue back to back
  int32_t saturation;              // written back by the analysis
  uint32_t resultCurveCode;        // written by the analysis: 1, 2 or 3 when it made a curve
  uint32_t exposureLevel;
  uint32_t backlightCorrection;  // 0 off, else the marquee's level + 1
  ToneCurve* resultMasterCurve;  // null when the analysis is to write no curves
  ToneCurve* resultChannelCurves;
};
VK_LAYOUT_32(sizeof(FitParam) == 128 && offsetof(FitParam, screenGamma) == 8 &&
             offsetof(FitParam, levels) == 12 && offsetof(FitParam, hilightCurveCode) == 72 &&
             offsetof(FitParam, brightness) == 76 && offsetof(FitParam, colorBalance) == 84 &&
             offsetof(FitParam, masterCurve) == 96 && offsetof(FitParam, saturation) == 104 &&
             offsetof(FitParam, exposureLevel) == 112 &&
             offsetof(FitParam, resultMasterCurve) == 120 &&
             offsetof(FitParam, resultChannelCurves) == 124);
