#pragma once

// The tone-table library VkFit.dll: the pixel and tone records it reads, its parameter record and
// its seven entries. VKUI.dll looks every entry up by name at each call.

#include <cstdint>

#include "vkui/layout.h"

#pragma pack(push, 2)
/// A point of a tone curve, 0 to 255 on both axes.
struct CurvePoint {
  uint32_t x;
  uint32_t y;
};

/// A tone curve as the tone library reads it; the red, green and blue curves lie back to back.
struct ToneCurve {
  uint16_t count;  // points in use, at most 16
  CurvePoint points[16];
};

/// The level settings of one channel.
struct LevelSettings {
  uint32_t hilightIn;  // 16-bit levels, 0 to 65535
  uint32_t shadowIn;
  uint32_t hilightOut;
  uint32_t shadowOut;
  uint32_t gamma;  // 100 = 1.0
};

/// The red, green and blue look-up tables of a marquee.
struct LutSet {
  uint8_t red[256];
  uint8_t green[256];
  uint8_t blue[256];
};

/// The description of an image or of a region of it.
struct ImageInfo54 {
  uint8_t* Pixels;  // the first row of a bitmap, which is its bottom row
  int32_t Width;
  int32_t Height;
  uint32_t Stride;  // ((width x bits + 31) / 32) x 4
  uint32_t BitCount;
  int32_t X0;  // first corner, rows counted from the bottom row
  int32_t Y0;
  int32_t X0b;  // the same corner again
  int32_t Y0b;
  int32_t X1;  // opposite corner, inclusive
  int32_t Y1;
  int32_t X1b;
  int32_t Y1b;
  uint16_t
      Kind;  // pixel order: 1 blue-green-red, 2 four bytes with red second, else red-green-blue
};

/// The scanner's default tone values (its reply to the default-tone request), levels on the 8-bit
/// scale. The builders multiply levels by 257 and take gammas as they are.
struct DefaultToneRecord {
  uint16_t reserved0;
  uint16_t redHilightIn, redHilightOut, redShadowIn, redShadowOut, redGamma;
  uint16_t hilightCurveCode;
  uint16_t shadowCurveCode;
  uint16_t greenHilightIn, greenHilightOut, greenShadowIn, greenShadowOut, greenGamma;
  uint16_t reserved26, reserved28;
  uint16_t blueHilightIn, blueHilightOut, blueShadowIn, blueShadowOut, blueGamma;
  uint16_t reserved40, reserved42;
};
#pragma pack(pop)
VK_LAYOUT_32(sizeof(ToneCurve) == 130 && offsetof(ToneCurve, points) == 2);
VK_LAYOUT_32(sizeof(LevelSettings) == 20);
VK_LAYOUT_32(sizeof(LutSet) == 768);
VK_LAYOUT_32(sizeof(ImageInfo54) == 54 && offsetof(ImageInfo54, X0) == 20 &&
             offsetof(ImageInfo54, Kind) == 52);
static_assert(sizeof(DefaultToneRecord) == 44 &&
              offsetof(DefaultToneRecord, greenHilightIn) == 16 &&
              offsetof(DefaultToneRecord, blueHilightIn) == 30);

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

/// Curve codes of the levels: plain and negative film.
enum FitCurveCode : uint16_t {
  kFitHilightPlain = 1,
  kFitHilightNegative = 2,
  kFitShadowPlain = 4,
  kFitShadowNegative = 5,
};

// The entries. Every one answers a byte, non-zero for success, except ValueOfScreenGammaConv.
#define VK_FIT_CALL __cdecl
extern "C" {
/// "FIT3": analyses the image inside its rectangle and writes the automatic result into the record.
using Fit3Function = uint8_t(VK_FIT_CALL*)(ImageInfo54* image, FitParam* param,
                                           const double matrix[9]);
/// "MakeFIT3LUTEx": the three tables of the record; the matrix may be null.
using MakeFit3LutExFunction = uint8_t(VK_FIT_CALL*)(FitParam* param, const double* matrix,
                                                    LutSet* out);
/// "ColorMatrixConv": a 3 x 3 colour matrix, row-major, converted for the record.
using ColorMatrixConvFunction = uint8_t(VK_FIT_CALL*)(FitParam* param, const double in[9],
                                                      double out[9]);
/// "ValueOfScreenGammaConv": a 16-bit level converted for the record's screen gamma code.
using ValueOfScreenGammaConvFunction = uint32_t(VK_FIT_CALL*)(uint32_t level, FitParam* param);
/// "GetGamma": the three gammas into the gamma fields of the record's levels.
using GetGammaFunction = uint8_t(VK_FIT_CALL*)(uint32_t gammaBlock[3], FitParam* param);
/// "GetGrayBalance": corrects the record's levels for a grey balance (grey 0xFFFFFFFF: none).
using GetGrayBalanceFunction = uint8_t(VK_FIT_CALL*)(uint32_t red, uint32_t green, uint32_t blue,
                                                     uint32_t gray, FitParam* param);
/// "AdjustSpecifiedColor": corrects the record's levels so that a picked colour reaches a target.
using AdjustSpecifiedColorFunction = uint8_t(VK_FIT_CALL*)(FitParam* param, uint32_t a, int32_t b,
                                                           uint32_t c, int32_t d);
}
