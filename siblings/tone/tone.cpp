// The tone-table library: turns levels, gammas, tone curves, brightness, contrast and colour
// balance into three 256-entry tables, analyses an image for automatic exposure, and converts
// levels and colour matrices.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "refusal_switch.h"
#include "vkui/fit.h"

#define VK_FIT_EXPORT extern "C" __declspec(dllexport)

namespace {

constexpr uint32_t kMaxLevel = 65535;
constexpr double kScreenGammaBase = 18.0;  // levels are given for a display gamma of 1.8
constexpr uint32_t kNoGrayBalance = 0xFFFFFFFF;
constexpr double kClipFraction = 0.005;  // of the pixels at each end of the histogram
constexpr int kDullRange = 96;           // levels between the ends of a dull picture
constexpr int kFlatRange = 16;           // fewer levels than this leave nothing to expose
constexpr double kEndFraction = 0.01;    // of the pixels whose colour is the white or black point
constexpr int kEndQuarter = 4;
constexpr int kEndMargin = 8;  // levels next to the black or white point that count as that end //
                               // the white and black points lie in this part of the range
// The spread of a white or black point's channels, as a share of its largest, up to which its
// tint is all cast, and from which it is all colour.
constexpr double kCastSpreadFull = 0.2;
constexpr double kCastSpreadNone = 0.4;
constexpr uint32_t kDefaultHilightOut = 62965;  // 245 of 255
constexpr uint32_t kDefaultShadowOut = 2570;    // 10 of 255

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

/// How much of a tint of the brightest or darkest pixels is a colour cast to be removed: all of
/// it when the channels lie close together, none when they differ as much as a real colour does
/// (a yellow sun, a blue sky), which automatic exposure must leave as it is.
double CastWeight(double red, double green, double blue) {
  double high = std::max({red, green, blue});
  double low = std::min({red, green, blue});
  if (high <= 0.0) return 0.0;
  double spread = (high - low) / high;
  return std::clamp((kCastSpreadNone - spread) / (kCastSpreadNone - kCastSpreadFull), 0.0, 1.0);
}

/// The counts that automatic exposure works from: each channel's histogram, the histogram of
/// brightness, and, for the pixels near enough to grey to be a tinted white or black, their
/// colour sums at each brightness.
struct Analysis {
  uint32_t channel[3][256] = {};
  uint32_t brightness[256] = {};
  uint32_t nearGrey[256] = {};
  uint64_t colourAt[256][3] = {};
  uint64_t total = 0;

  void Add(uint8_t red, uint8_t green, uint8_t blue) {
    int level = (77 * red + 150 * green + 29 * blue + 128) >> 8;
    ++channel[0][red];
    ++channel[1][green];
    ++channel[2][blue];
    ++brightness[level];
    ++total;
    if (CastWeight(red, green, blue) <= 0.0) return;
    ++nearGrey[level];
    colourAt[level][0] += red;
    colourAt[level][1] += green;
    colourAt[level][2] += blue;
  }
  /// The mean brightness of the pixels between the black and the white point, or -1 when there
  /// are none. The pixels at the ends become black or white whatever the gamma, and a large
  /// background there (the lid around a small print, a white page) would otherwise pull the
  /// mean to its end and the gamma would crush the tones of the picture itself.
  double MeanBrightnessBetween(int low, int high) const {
    double sum = 0, count = 0;
    for (int i = low + kEndMargin; i <= high - kEndMargin; ++i) {
      sum += static_cast<double>(i) * brightness[i];
      count += brightness[i];
    }
    return count > 0 ? sum / count : -1.0;
  }
  /// The mean colour of the brightest or darkest near-grey pixels, as many as the given share of
  /// the picture, from the quarter of the brightness range at that end; false when it has none.
  bool EndColour(bool bright, double out[3]) const {
    int low = Percentile(brightness, total, kClipFraction);
    int high = Percentile(brightness, total, 1.0 - kClipFraction);
    int reach = (high - low) / kEndQuarter + 1;
    uint64_t wanted = std::max<uint64_t>(1, static_cast<uint64_t>(total * kEndFraction));
    uint64_t count = 0;
    double sums[3] = {};
    for (int k = 0; k < 256 && count < wanted; ++k) {
      int level = bright ? 255 - k : k;
      if (bright ? level < high - reach : level > low + reach) break;
      count += nearGrey[level];
      for (int c = 0; c < 3; ++c) sums[c] += static_cast<double>(colourAt[level][c]);
    }
    for (int c = 0; c < 3; ++c) out[c] = count ? sums[c] / static_cast<double>(count) : 0.0;
    return count > 0;
  }
};

/// The levels of one channel, with the output range the scanner's defaults set, else the usual.
void SetLevels(LevelSettings& levels, double low, double high, double gamma, bool negative) {
  uint32_t outHigh = levels.hilightOut > levels.shadowOut ? levels.hilightOut : kDefaultHilightOut;
  uint32_t outLow = levels.hilightOut > levels.shadowOut ? levels.shadowOut : kDefaultShadowOut;
  auto level = [](double value) {
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 255.0) * 257.0));
  };
  if (negative) {
    // A negative's dense end is the scene's highlight; the table is inverted afterwards.
    levels.hilightIn = level(low);
    levels.shadowIn = level(high);
    levels.hilightOut = kMaxLevel - outHigh;
    levels.shadowOut = kMaxLevel - outLow;
  } else {
    levels.hilightIn = level(high);
    levels.shadowIn = level(low);
    levels.hilightOut = outHigh;
    levels.shadowOut = outLow;
  }
  levels.gamma = static_cast<uint32_t>(std::clamp(gamma * 100.0, 40.0, 300.0));
}

/// The gamma that brings a mean at the fraction t of the range to the middle of it.
double GammaForMean(double t) { return std::log(std::clamp(t, 0.02, 0.98)) / std::log(0.5); }

/// A print or a page: one black point and one white point for the three channels together, so
/// that a neutral grey stays neutral, moved apart per channel only as far as the tint of the
/// brightest and the darkest pixels shows a cast. Answers the width of the range found.
int ExposeTogether(const Analysis& a, FitParam& param) {
  int low = 255, high = 0, widest = 0;
  for (int c = 0; c < 3; ++c) {
    int channelLow = Percentile(a.channel[c], a.total, kClipFraction);
    int channelHigh = Percentile(a.channel[c], a.total, 1.0 - kClipFraction);
    low = std::min(low, channelLow);
    high = std::max(high, channelHigh);
    widest = std::max(widest, channelHigh - channelLow);
  }
  // A picture of one flat colour (a plain frame, a sheet of paper) has no ends to stretch
  // between: spreading its few levels over the whole table would turn the colour into black or
  // white. It keeps the levels it came with.
  if (widest < kFlatRange) return widest;
  double white[3], black[3];
  double whiteWeight = a.EndColour(true, white) ? CastWeight(white[0], white[1], white[2]) : 0.0;
  double blackWeight = a.EndColour(false, black) ? CastWeight(black[0], black[1], black[2]) : 0.0;
  double whiteNeutral = (white[0] + white[1] + white[2]) / 3.0;
  double blackNeutral = (black[0] + black[1] + black[2]) / 3.0;
  double mean = a.MeanBrightnessBetween(low, high);
  double gamma = mean < 0 ? 1.0 : GammaForMean((mean - low) / (high - low));
  for (int c = 0; c < 3; ++c) {
    double channelHigh = high;
    if (whiteNeutral > low + kFlatRange && white[c] > low) {
      // The white point where this channel's share of the brightest pixels' tint reaches the
      // same output as their neutral would.
      double corrected = low + (white[c] - low) * (high - low) / (whiteNeutral - low);
      channelHigh = high + whiteWeight * (corrected - high);
    }
    double channelLow = low + blackWeight * (black[c] - blackNeutral);
    channelLow = std::clamp(channelLow, 0.0, 255.0 - kFlatRange);
    channelHigh = std::clamp(channelHigh, channelLow + kFlatRange, 255.0);
    SetLevels(param.levels[c], channelLow, channelHigh, gamma, false);
  }
  return high - low;
}

/// A negative: the orange mask of the film is a cast of every channel's own, so each channel is
/// stretched between its own ends. Answers the narrowest channel's range.
int ExposeEachChannel(const Analysis& a, FitParam& param) {
  int narrowest = 255;
  for (int c = 0; c < 3; ++c) {
    int low = Percentile(a.channel[c], a.total, kClipFraction);
    int high = Percentile(a.channel[c], a.total, 1.0 - kClipFraction);
    narrowest = std::min(narrowest, high - low);
    if (high - low < kFlatRange) continue;
    double mean = 0;
    for (int i = 0; i < 256; ++i) mean += static_cast<double>(i) * a.channel[c][i];
    mean /= static_cast<double>(a.total);
    // Inverted, the mean's place in the range is counted from the other end.
    double t = std::clamp((mean - low) / (high - low), 0.02, 0.98);
    SetLevels(param.levels[c], low, high, GammaForMean(1.0 - t), true);
  }
  return narrowest;
}

}  // namespace

VK_FIT_EXPORT uint8_t VK_FIT_CALL FIT3(ImageInfo54* image, FitParam* param, const double[9]) {
  if (!param || refusal::Asked("FIT3")) return 0;
  if (!image || !image->Pixels) return 1;
  int offsets[3], bytes;
  ChannelOffsets(image->Kind, &offsets[0], &offsets[1], &offsets[2], &bytes);
  int x0 = std::max(0, std::min(image->X0b, image->X1b));
  int x1 = std::min(image->Width - 1, std::max(image->X0b, image->X1b));
  int y0 = std::max(0, std::min(image->Y0b, image->Y1b));
  int y1 = std::min(image->Height - 1, std::max(image->Y0b, image->Y1b));
  if (x1 < x0 || y1 < y0) return 1;

  Analysis analysis;
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* p =
        image->Pixels + static_cast<size_t>(y) * image->Stride + static_cast<size_t>(x0) * bytes;
    for (int x = x0; x <= x1; ++x, p += bytes)
      analysis.Add(p[offsets[0]], p[offsets[1]], p[offsets[2]]);
  }
  bool negative = IsNegative(*param);
  int narrowest = negative ? ExposeEachChannel(analysis, *param) : ExposeTogether(analysis, *param);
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
  if (!param || !out || refusal::Asked("MakeFIT3LUTEx")) return 0;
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
  if (!param || !in || !out || refusal::Asked("ColorMatrixConv")) return 0;
  double saturation[9];
  SaturationMatrix(param->saturation, saturation);
  Multiply(saturation, in, out);
  return 1;
}

VK_FIT_EXPORT uint32_t VK_FIT_CALL ValueOfScreenGammaConv(uint32_t level, FitParam* param) {
  if (refusal::Asked("ValueOfScreenGammaConv")) return 0;
  uint32_t code = param ? param->screenGamma : 0;
  if (code == 0 || code == kScreenGammaBase) return std::min(level, kMaxLevel);
  double t = std::min<double>(level, kMaxLevel) / kMaxLevel;
  return static_cast<uint32_t>(std::lround(kMaxLevel * std::pow(t, kScreenGammaBase / code)));
}

VK_FIT_EXPORT uint8_t VK_FIT_CALL GetGamma(uint32_t gammaBlock[3], FitParam* param) {
  if (!param || !gammaBlock || refusal::Asked("GetGamma")) return 0;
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
  if (!param || refusal::Asked("GetGrayBalance")) return 0;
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
  if (!param || refusal::Asked("AdjustSpecifiedColor")) return 0;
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
