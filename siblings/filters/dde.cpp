// The enhancement-filter library: ADE text enhancement, binarisation, adaptive binarisation and,
// from version 3, the colour filter, each prepared by New, run by Do and ended by Delete. One run
// is prepared at a time.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "refusal_switch.h"
#include "vkui/imagefilters.h"

#define VK_DDE_EXPORT extern "C" __declspec(dllexport)

namespace {

constexpr uint32_t kStatusOk = 0;
constexpr uint32_t kStatusBadArgument = 4;
constexpr uint32_t kStatusNotPrepared = 7;
constexpr uint32_t kStatusRefused = 6;  // what the drills' refusal switch answers
[[maybe_unused]] constexpr uint32_t kUserFilterId = 65535;
// A user filter that keeps the subject colour; its ranges are read the same way.
[[maybe_unused]] constexpr uint32_t kSubjectUserFilterId = 32767;

uint8_t Clamp(double value) {
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

struct AdeRun {
  bool prepared = false;
  DdeEnhanceParam param{};
} g_ade;

// Unused in the variant built without colour filters.
[[maybe_unused]] struct ColorRun {
  bool prepared = false;
  ColorFilterOptions options{};
  ColorFilterBlock block{};
  LutSet tables{};
} g_color;

bool g_binPrepared = false;
bool g_aasPrepared = false;

/// The hue of a blue-green-red pixel in degrees, and its saturation 0 to 1.
[[maybe_unused]] void HueOf(const uint8_t* p, double* hue, double* saturation) {
  double b = p[0] / 255.0, g = p[1] / 255.0, r = p[2] / 255.0;
  double high = std::max({r, g, b}), low = std::min({r, g, b});
  double delta = high - low;
  *saturation = high > 0 ? delta / high : 0;
  if (delta <= 0) {
    *hue = 0;
    return;
  }
  double h;
  if (high == r)
    h = std::fmod((g - b) / delta, 6.0);
  else if (high == g)
    h = (b - r) / delta + 2;
  else
    h = (r - g) / delta + 4;
  *hue = h * 60 < 0 ? h * 60 + 360 : h * 60;
}

[[maybe_unused]] bool InRange(double hue, uint32_t from, uint32_t to) {
  if (from <= to) return hue >= from && hue <= to;
  return hue >= from || hue <= to;  // the range wraps through red
}

/// The hue ranges of the built-in filters, by their codes: 64 red, 32 green, 16 blue, 8 red-pink,
/// 4 orange, 2 yellow, 1 cyan and 1023 purple.
[[maybe_unused]] bool BuiltInRange(uint32_t code, uint32_t* from, uint32_t* to) {
  struct Range {
    uint32_t code, from, to;
  };
  static const Range kRanges[] = {{64, 330, 30}, {32, 90, 150}, {16, 210, 270}, {8, 320, 350},
                                  {4, 15, 40},   {2, 40, 75},   {1, 165, 200},  {1023, 270, 310}};
  for (const Range& range : kRanges) {
    if (range.code != code) continue;
    *from = range.from;
    *to = range.to;
    return true;
  }
  return false;
}

[[maybe_unused]] void WriteOutput(uint8_t* row, uint32_t x, uint16_t bits, uint8_t grey,
                                  uint32_t level) {
  if (bits == 8) {
    row[x] = grey;
  } else if (grey >= level) {
    row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }
}

}  // namespace

VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEADENew(const DdeEnhanceParam* param, uint32_t) {
  if (refusal::Asked("DDEADENew")) return kStatusRefused;
  if (!param) return kStatusBadArgument;
  g_ade.param = *param;
  g_ade.prepared = true;
  return kStatusOk;
}

/// Whitens the paper and deepens the print: contrast and brightness, with a stronger curve when
/// the flag asks for the 2.2 display gamma.
VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEADEDo(uint8_t* source, uint8_t* destination,
                                               const DdeFormat* format, uint32_t brightness,
                                               uint32_t contrast, uint32_t flag) {
  if (refusal::Asked("DDEADEDo")) return kStatusRefused;
  if (!g_ade.prepared) return kStatusNotPrepared;
  if (!source || !destination || !format || format->inputBits < 24) return kStatusBadArgument;
  uint32_t bytes = format->inputBits / 8;
  double gain = 1.0 + static_cast<int32_t>(contrast) / 100.0 + 0.3;
  double shift = static_cast<int32_t>(brightness) * 1.28;
  double gamma = flag ? 1.0 / 1.2 : 1.0;
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) {
    double value = 255.0 * std::pow(i / 255.0, gamma);
    value = (value - 128.0) * gain + 128.0 + shift;
    table[i] = value >= 235 ? 255 : Clamp(value);
  }
  for (uint32_t y = 0; y < format->inputHeight; ++y) {
    const uint8_t* in = source + static_cast<size_t>(y) * format->inputStride;
    uint8_t* out = destination + static_cast<size_t>(y) * format->outputStride;
    for (uint32_t x = 0; x < format->inputWidth * bytes; ++x) out[x] = table[in[x]];
  }
  return kStatusOk;
}

VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEADEDelete() {
  g_ade = {};
  return kStatusOk;
}

VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEBinNew() {
  g_binPrepared = true;
  return kStatusOk;
}
VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEBinDo() {
  return g_binPrepared ? kStatusOk : kStatusNotPrepared;
}
VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEBinDelete() {
  g_binPrepared = false;
  return kStatusOk;
}
VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEAASNew() {
  g_aasPrepared = true;
  return kStatusOk;
}
VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEAASDo() {
  return g_aasPrepared ? kStatusOk : kStatusNotPrepared;
}
VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEAASDelete() {
  g_aasPrepared = false;
  return kStatusOk;
}

#ifndef VK_DDE_WITHOUT_COLOR_FILTER
VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEColorFilterNew(const ColorFilterOptions* options,
                                                        const ColorFilterBlock* block,
                                                        const LutSet* tables, uint32_t) {
  if (refusal::Asked("DDEColorFilterNew")) return kStatusRefused;
  if (!options || !block || !tables) return kStatusBadArgument;
  g_color.options = *options;
  g_color.block = *block;
  g_color.tables = *tables;
  g_color.prepared = true;
  return kStatusOk;
}

/// Drops the filter's colours out to white (drop-out) and turns the rest into grey through the
/// tone tables, as an 8-bit grey or a 1-bit image at the output's depth.
VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEColorFilterDo(const uint8_t* source, uint8_t* destination,
                                                       const DdeFormat* format, uint16_t value) {
  if (refusal::Asked("DDEColorFilterDo")) return kStatusRefused;
  if (!g_color.prepared) return kStatusNotPrepared;
  if (!source || !destination || !format || format->inputBits < 24 ||
      (format->outputBits != 8 && format->outputBits != 1))
    return kStatusBadArgument;
  const ColorFilterBlock& block = g_color.block;
  uint32_t from[5] = {}, to[5] = {}, sensitivity[5] = {};
  int ranges = 0;
  if (block.filterId == kUserFilterId || block.filterId == kSubjectUserFilterId) {
    for (int i = 0; i < 5; ++i) {
      if (block.hueFrom[i] == 0 && block.hueTo[i] == 0) continue;
      from[ranges] = block.hueFrom[i];
      to[ranges] = block.hueTo[i];
      sensitivity[ranges++] = block.intensity[i];
    }
  } else if (BuiltInRange(block.filterId, &from[0], &to[0])) {
    ranges = 1;
  }
  uint32_t bytes = format->inputBits / 8;
  uint32_t level = value ? std::min<uint32_t>(value, 255) : 128;
  // The least saturation that each range drops, worked out once for the whole image.
  double least[5] = {};
  for (int i = 0; i < ranges; ++i) {
    double minimum = sensitivity[i] ? 1.0 - std::min<uint32_t>(sensitivity[i], 100) / 100.0 : 0.25;
    least[i] = minimum * 0.5;
  }
  for (uint32_t y = 0; y < format->inputHeight; ++y) {
    const uint8_t* in = source + static_cast<size_t>(y) * format->inputStride;
    uint8_t* out = destination + static_cast<size_t>(y) * format->outputStride;
    if (format->outputBits == 1) std::memset(out, 0, format->outputStride);
    for (uint32_t x = 0; x < format->inputWidth; ++x, in += bytes) {
      double hue, saturation;
      HueOf(in, &hue, &saturation);
      bool dropped = false;
      for (int i = 0; i < ranges && !dropped; ++i)
        dropped = saturation >= least[i] && InRange(hue, from[i], to[i]);
      uint8_t grey = 255;
      if (!dropped) {
        uint32_t r = g_color.tables.red[in[2]], g = g_color.tables.green[in[1]],
                 b = g_color.tables.blue[in[0]];
        grey = static_cast<uint8_t>((r * 30 + g * 59 + b * 11) / 100);
      }
      WriteOutput(out, x, format->outputBits, grey, level);
    }
  }
  return kStatusOk;
}

VK_DDE_EXPORT uint32_t VK_FILTER_CALL DDEColorFilterDelete() {
  g_color = {};
  return kStatusOk;
}

static_assert(std::is_same_v<decltype(&DDEColorFilterNew), DdeColorFilterNewFunction>);
static_assert(std::is_same_v<decltype(&DDEColorFilterDo), DdeColorFilterDoFunction>);
#endif

static_assert(std::is_same_v<decltype(&DDEADENew), DdeAdeNewFunction>);
static_assert(std::is_same_v<decltype(&DDEADEDo), DdeAdeDoFunction>);
static_assert(std::is_same_v<decltype(&DDEADEDelete), DdeVoidFunction>);
