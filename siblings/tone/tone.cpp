// The tone-table library: turns levels, gammas, tone curves, brightness, contrast and colour
// balance into three 256-entry tables, analyses an image for automatic exposure, and converts
// levels and colour matrices.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "vkui/fit.h"

#define VK_FIT_EXPORT extern "C" __declspec(dllexport)

namespace {

constexpr uint32_t kMaxLevel = 65535;
constexpr double kScreenGammaBase = 18.0;  // levels are given for a display gamma of 1.8
constexpr uint32_t kNoGrayBalance = 0xFFFFFFFF;
constexpr double kClipFraction = 0.005;  // of the pixels at each end of the histogram
constexpr int kDullRange = 96;           // levels between the ends of a dull picture
constexpr int kFlatRange = 16;           // fewer levels than this leave nothing to expose

bool IsNegative(const FitParam& param) {
  return param.hilightCurveCode == kFitHilightNegative ||
         param.shadowCurveCode == kFitShadowNegative;
}

/// A tone curve through its points, linear between them; the identity without two points.
double ThroughCurve(const ToneCurve* curve, double value) {
  if (!curve || curve->count < 2 || curve->count > 16) return value;
  const CurvePoint* points = curve->points;
  int count = curve->count;
  if (value <= points[0].x) return points[0].y;
  for (int i = 1; i < count; ++i) {
    if (value <= points[i].x) {
      double x0 = points[i - 1].x, x1 = points[i].x;
      double y0 = points[i - 1].y, y1 = points[i].y;
      if (x1 <= x0) return y1;
      return y0 + (y1 - y0) * (value - x0) / (x1 - x0);
    }
  }
  return points[count - 1].y;
}

/// One channel's level mapping at a 16-bit input: shadow in to shadow out, hilight in to hilight
/// out, with the gamma between them. Levels that describe no range leave the input as it is.
double ThroughLevels(const LevelSettings& levels, double input) {
  double span = static_cast<double>(levels.hilightIn) - static_cast<double>(levels.shadowIn);
  if (span == 0.0) return input;
  double t = std::clamp((input - levels.shadowIn) / span, 0.0, 1.0);
  double gamma = levels.gamma ? levels.gamma / 100.0 : 1.0;
  t = std::pow(t, 1.0 / gamma);
  return levels.shadowOut + t * (static_cast<double>(levels.hilightOut) - levels.shadowOut);
}

uint8_t ToByte(double value) {
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

void SaturationMatrix(int32_t level, double out[9]) {
  double s = level / 100.0;
  for (int i = 0; i < 9; ++i) out[i] = (i % 4 == 0) ? 1.0 + 2.0 * s / 3.0 : -s / 3.0;
}

void Multiply(const double a[9], const double b[9], double out[9]) {
  double result[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      result[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
  std::memcpy(out, result, sizeof(result));
}

/// Byte offsets of red, green and blue by the pixel order of the image.
void ChannelOffsets(uint16_t kind, int* red, int* green, int* blue, int* bytes) {
  if (kind == 1) {
    *red = 2, *green = 1, *blue = 0, *bytes = 3;
  } else if (kind == 2) {
    *red = 1, *green = 2, *blue = 3, *bytes = 4;
  } else {
    *red = 0, *green = 1, *blue = 2, *bytes = 3;
  }
}

/// The value below which the given fraction of the histogram lies.
int Percentile(const uint32_t histogram[256], uint64_t total, double fraction) {
  uint64_t wanted = static_cast<uint64_t>(total * fraction);
  uint64_t sum = 0;
  for (int i = 0; i < 256; ++i) {
    sum += histogram[i];
    if (sum > wanted) return i;
  }
  return 255;
}

}  // namespace

VK_FIT_EXPORT uint8_t VK_FIT_CALL FIT3(ImageInfo54* image, FitParam* param, const double[9]) {
  if (!param) return 0;
  if (!image || !image->Pixels) return 1;
  int offsets[3], bytes;
  ChannelOffsets(image->Kind, &offsets[0], &offsets[1], &offsets[2], &bytes);
  int x0 = std::max(0, std::min(image->X0b, image->X1b));
  int x1 = std::min(image->Width - 1, std::max(image->X0b, image->X1b));
  int y0 = std::max(0, std::min(image->Y0b, image->Y1b));
  int y1 = std::min(image->Height - 1, std::max(image->Y0b, image->Y1b));
  if (x1 < x0 || y1 < y0) return 1;

  uint32_t histogram[3][256] = {};
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* p =
        image->Pixels + static_cast<size_t>(y) * image->Stride + static_cast<size_t>(x0) * bytes;
    for (int x = x0; x <= x1; ++x, p += bytes)
      for (int c = 0; c < 3; ++c) ++histogram[c][p[offsets[c]]];
  }
  uint64_t total = static_cast<uint64_t>(x1 - x0 + 1) * (y1 - y0 + 1);
  bool negative = IsNegative(*param);
  int narrowest = 255;
  for (int c = 0; c < 3; ++c) {
    int low = Percentile(histogram[c], total, kClipFraction);
    int high = Percentile(histogram[c], total, 1.0 - kClipFraction);
    // A channel of one flat colour (a plain frame, a sheet of paper) has no ends to stretch
    // between: spreading its few levels over the whole table would turn the colour into black
    // or white. It keeps the levels it came with.
    if (high - low < kFlatRange) {
      narrowest = std::min(narrowest, high - low);
      continue;
    }
    narrowest = std::min(narrowest, high - low);
    double mean = 0;
    for (int i = 0; i < 256; ++i) mean += static_cast<double>(i) * histogram[c][i];
    mean /= static_cast<double>(total);
    double t = std::clamp((mean - low) / (high - low), 0.02, 0.98);
    LevelSettings& levels = param->levels[c];
    uint32_t outHigh = levels.hilightOut > levels.shadowOut ? levels.hilightOut : 62965;
    uint32_t outLow = levels.hilightOut > levels.shadowOut ? levels.shadowOut : 2570;
    if (negative) {
      // A negative's dense end is the scene's highlight; the table is inverted afterwards.
      levels.hilightIn = static_cast<uint32_t>(low) * 257;
      levels.shadowIn = static_cast<uint32_t>(high) * 257;
      levels.hilightOut = kMaxLevel - outHigh;
      levels.shadowOut = kMaxLevel - outLow;
      t = 1.0 - t;
    } else {
      levels.hilightIn = static_cast<uint32_t>(high) * 257;
      levels.shadowIn = static_cast<uint32_t>(low) * 257;
      levels.hilightOut = outHigh;
      levels.shadowOut = outLow;
    }
    // The gamma that brings the mean to the middle of the range.
    double gamma = std::log(t) / std::log(0.5);
    levels.gamma = static_cast<uint32_t>(std::clamp(gamma * 100.0, 40.0, 300.0));
  }
  param->hilightCurveCode = negative ? kFitHilightNegative : kFitHilightPlain;
  param->shadowCurveCode = negative ? kFitShadowNegative : kFitShadowPlain;
  param->brightness = 0;
  param->contrast = 0;
  std::memset(param->colorBalance, 0, sizeof(param->colorBalance));
  // A picture of little range gets a gentle S-curve on top of the stretched levels.
  bool dull = narrowest < kDullRange;
  param->resultCurveCode = dull && param->resultMasterCurve ? 1 : 0;
  if (param->resultMasterCurve) {
    ToneCurve& master = *param->resultMasterCurve;
    std::memset(&master, 0, sizeof(ToneCurve));
    if (dull) {
      master.count = 4;
      master.points[1] = {64, 56};
      master.points[2] = {192, 200};
      master.points[3] = {255, 255};
    } else {
      master.count = 2;
      master.points[1] = {255, 255};
    }
  }
  if (param->resultChannelCurves) {
    for (int c = 0; c < 3; ++c) {
      ToneCurve& curve = param->resultChannelCurves[c];
      std::memset(&curve, 0, sizeof(curve));
      curve.count = 2;
      curve.points[1] = {255, 255};
    }
  }
  return 1;
}

VK_FIT_EXPORT uint8_t VK_FIT_CALL MakeFIT3LUTEx(FitParam* param, const double*, LutSet* out) {
  if (!param || !out) return 0;
  uint8_t* tables[3] = {out->red, out->green, out->blue};
  bool negative = IsNegative(*param);
  double contrast = 1.0 + param->contrast / 100.0;
  double brightness = param->brightness * 1.28;
  for (int c = 0; c < 3; ++c) {
    double balance = param->colorBalance[c] * 0.64;
    const ToneCurve* channel = param->channelCurves ? &param->channelCurves[c] : nullptr;
    for (int i = 0; i < 256; ++i) {
      double level = ThroughLevels(param->levels[c], i * 257.0);
      if (negative) level = kMaxLevel - level;
      double value = level / 257.0;
      value = ThroughCurve(channel, ThroughCurve(param->masterCurve, value));
      value = (value - 128.0) * contrast + 128.0 + brightness + balance;
      tables[c][i] = ToByte(value);
    }
  }
  return 1;
}

VK_FIT_EXPORT uint8_t VK_FIT_CALL ColorMatrixConv(FitParam* param, const double in[9],
                                                  double out[9]) {
  if (!param || !in || !out) return 0;
  double saturation[9];
  SaturationMatrix(param->saturation, saturation);
  Multiply(saturation, in, out);
  return 1;
}

VK_FIT_EXPORT uint32_t VK_FIT_CALL ValueOfScreenGammaConv(uint32_t level, FitParam* param) {
  uint32_t code = param ? param->screenGamma : 0;
  if (code == 0 || code == kScreenGammaBase) return std::min(level, kMaxLevel);
  double t = std::min<double>(level, kMaxLevel) / kMaxLevel;
  return static_cast<uint32_t>(std::lround(kMaxLevel * std::pow(t, kScreenGammaBase / code)));
}

VK_FIT_EXPORT uint8_t VK_FIT_CALL GetGamma(uint32_t gammaBlock[3], FitParam* param) {
  if (!param || !gammaBlock) return 0;
  // Each value scales the channel's gamma in hundredths; 0 leaves it.
  for (int c = 0; c < 3; ++c) {
    if (gammaBlock[c] == 0) continue;
    uint32_t gamma = param->levels[c].gamma ? param->levels[c].gamma : 100;
    param->levels[c].gamma = std::clamp<uint32_t>(gamma * gammaBlock[c] / 100, 10, 1000);
  }
  return 1;
}

VK_FIT_EXPORT uint8_t VK_FIT_CALL GetGrayBalance(uint32_t red, uint32_t green, uint32_t blue,
                                                 uint32_t gray, FitParam* param) {
  if (!param) return 0;
  if (gray == kNoGrayBalance || gray == 0 || gray > 255) return 1;
  const uint32_t values[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) {
    if (values[c] == 0 || values[c] > 255) continue;
    // Stretch the channel so that its picked value lands on the grey level.
    LevelSettings& levels = param->levels[c];
    double span = static_cast<double>(levels.hilightIn) - levels.shadowIn;
    double hilight = levels.shadowIn + span * values[c] / gray;
    levels.hilightIn = static_cast<uint32_t>(std::clamp(hilight, 1.0, 65535.0));
  }
  return 1;
}

VK_FIT_EXPORT uint8_t VK_FIT_CALL AdjustSpecifiedColor(FitParam* param, uint32_t a, int32_t,
                                                       uint32_t c, int32_t) {
  if (!param) return 0;
  // a is the picked colour and c the target, both 0x00BBGGRR.
  for (int channel = 0; channel < 3; ++channel) {
    double picked = ((a >> (8 * channel)) & 0xFF) / 255.0;
    double target = ((c >> (8 * channel)) & 0xFF) / 255.0;
    if (picked <= 0.0 || picked >= 1.0 || target <= 0.0 || target >= 1.0) continue;
    double ratio = std::log(picked) / std::log(target);
    uint32_t gamma = param->levels[channel].gamma ? param->levels[channel].gamma : 100;
    param->levels[channel].gamma = static_cast<uint32_t>(std::clamp(gamma * ratio, 10.0, 1000.0));
  }
  return 1;
}

// The exports keep the contract's types.
static_assert(std::is_same_v<decltype(&FIT3), Fit3Function>);
static_assert(std::is_same_v<decltype(&MakeFIT3LUTEx), MakeFit3LutExFunction>);
static_assert(std::is_same_v<decltype(&ColorMatrixConv), ColorMatrixConvFunction>);
static_assert(std::is_same_v<decltype(&ValueOfScreenGammaConv), ValueOfScreenGammaConvFunction>);
static_assert(std::is_same_v<decltype(&GetGamma), GetGammaFunction>);
static_assert(std::is_same_v<decltype(&GetGrayBalance), GetGrayBalanceFunction>);
static_assert(std::is_same_v<decltype(&AdjustSpecifiedColor), AdjustSpecifiedColorFunction>);
