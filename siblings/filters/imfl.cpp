// The filter-object library: each IMGFLT_Init entry hands out an object that runs one filter on
// whole images or on bands of rows, in place when source and destination are the same pixels.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "refusal_switch.h"
#include "vkui/imagefilters.h"

#define VK_FILTER_EXPORT extern "C" __declspec(dllexport)

namespace {

constexpr uint16_t kLibraryVersion = 0x0300;
constexpr uint32_t kStatusOk = 0;
constexpr uint32_t kStatusBadArgument = 4;
constexpr uint32_t kStatusNoMemory = 5;
constexpr uint32_t kStatusRefused = 6;  // what the drills' refusal switch answers

uint8_t Clamp(double value) {
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

bool Usable(const FilterImage* image) {
  return image && image->pixels && image->width > 0 && image->height > 0;
}

uint32_t BytesPerPixel(const FilterImage* image) { return image->bitCount / 8; }

/// A filter whose operations beyond Run do nothing but report success. Run is called across the
/// library boundary, so a failed allocation inside a filter comes back as a status.
class FilterBase : public IImageFilter {
 public:
  uint32_t Run(FilterImage* source, FilterImage* destination) final {
    try {
      return Apply(source, destination);
    } catch (const std::bad_alloc&) {
      return kStatusNoMemory;
    }
  }
  virtual uint32_t Apply(FilterImage* source, FilterImage* destination) = 0;
  int32_t GetInputRows(uint32_t outputRows) override { return static_cast<int32_t>(outputRows); }
  uint32_t SetLevels(const FocusLevels*) override { return kStatusOk; }
  uint32_t SetTables(const LutSet*, uint32_t, uint32_t, uint32_t) override { return kStatusOk; }
  uint32_t SetCoefficients(const uint32_t[6], uint32_t) override { return kStatusOk; }
  virtual void Destroy() { delete this; }
  virtual ~FilterBase() = default;
};

/// Sharpening by unsharp masking: the image plus a share of its difference to a 3 x 3 blur.
/// Tables set before the run are applied first; the levels decide the share.
class FocusFilter final : public FilterBase {
 public:
  explicit FocusFilter(uint32_t amount) : amount_(amount ? amount : 60) {}
  uint32_t SetLevels(const FocusLevels* levels) override {
    if (levels && levels->red[1] > 0) amount_ = std::min<uint32_t>(levels->red[1], 255);
    return kStatusOk;
  }
  uint32_t SetTables(const LutSet* tables, uint32_t, uint32_t, uint32_t) override {
    if (!tables) return kStatusBadArgument;
    tables_ = *tables;
    haveTables_ = true;
    return kStatusOk;
  }
  uint32_t Apply(FilterImage* source, FilterImage* destination) override {
    if (!Usable(source) || !Usable(destination) || source->bitCount < 24) return kStatusBadArgument;
    uint32_t bytes = BytesPerPixel(source);
    uint32_t width = source->width, height = source->height;
    std::vector<uint8_t> copy(static_cast<size_t>(source->stride) * height);
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* row = copy.data() + static_cast<size_t>(y) * source->stride;
      std::memcpy(row, source->pixels + static_cast<size_t>(y) * source->stride, source->stride);
      if (haveTables_)
        for (uint32_t x = 0; x < width; ++x)
          for (uint32_t c = 0; c < 3; ++c) row[x * bytes + c] = Table(c)[row[x * bytes + c]];
    }
    double share = amount_ / 100.0;
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* out = destination->pixels + static_cast<size_t>(y) * destination->stride;
      uint32_t ya = y ? y - 1 : 0, yb = std::min(y + 1, height - 1);
      for (uint32_t x = 0; x < width; ++x) {
        uint32_t xa = x ? x - 1 : 0, xb = std::min(x + 1, width - 1);
        for (uint32_t c = 0; c < 3; ++c) {
          uint32_t sum = 0;
          for (uint32_t yy : {ya, y, yb})
            for (uint32_t xx : {xa, x, xb})
              sum += copy[static_cast<size_t>(yy) * source->stride + xx * bytes + c];
          double centre = copy[static_cast<size_t>(y) * source->stride + x * bytes + c];
          out[x * bytes + c] = Clamp(centre + share * (centre - sum / 9.0));
        }
      }
    }
    return kStatusOk;
  }

 private:
  // The three tables follow the pixel's bytes in their order: the first byte through the first
  // table.
  const uint8_t* Table(uint32_t byte) const {
    return byte == 0 ? tables_.red : byte == 1 ? tables_.green : tables_.blue;
  }

  uint32_t amount_;
  LutSet tables_{};
  bool haveTables_ = false;
};

/// Moire removal: a 3 x 3 box blur.
class MoireFilter final : public FilterBase {
 public:
  uint32_t Apply(FilterImage* source, FilterImage* destination) override {
    if (!Usable(source) || !Usable(destination) || source->bitCount < 24) return kStatusBadArgument;
    uint32_t bytes = BytesPerPixel(source);
    std::vector<uint8_t> copy(
        source->pixels, source->pixels + static_cast<size_t>(source->stride) * source->height);
    for (uint32_t y = 0; y < source->height; ++y) {
      uint8_t* out = destination->pixels + static_cast<size_t>(y) * destination->stride;
      uint32_t ya = y ? y - 1 : 0, yb = std::min(y + 1, source->height - 1);
      for (uint32_t x = 0; x < source->width; ++x) {
        uint32_t xa = x ? x - 1 : 0, xb = std::min(x + 1, source->width - 1);
        for (uint32_t c = 0; c < bytes; ++c) {
          uint32_t sum = 0;
          for (uint32_t yy : {ya, y, yb})
            for (uint32_t xx : {xa, x, xb})
              sum += copy[static_cast<size_t>(yy) * source->stride + xx * bytes + c];
          out[x * bytes + c] = static_cast<uint8_t>((sum + 4) / 9);
        }
      }
    }
    return kStatusOk;
  }
};

/// Resizing by the nearest source pixel to the destination's size.
class ResizeFilter final : public FilterBase {
 public:
  uint32_t Apply(FilterImage* source, FilterImage* destination) override {
    if (!Usable(source) || !Usable(destination) || source->bitCount != destination->bitCount ||
        source->bitCount < 8)
      return kStatusBadArgument;
    uint32_t bytes = BytesPerPixel(source);
    std::vector<uint8_t> copy(
        source->pixels, source->pixels + static_cast<size_t>(source->stride) * source->height);
    // The source column of each destination column, worked out once for every row.
    std::vector<uint32_t> columns(destination->width);
    for (uint32_t x = 0; x < destination->width; ++x)
      columns[x] =
          static_cast<uint32_t>(static_cast<uint64_t>(x) * source->width / destination->width) *
          bytes;
    for (uint32_t y = 0; y < destination->height; ++y) {
      uint32_t sy =
          static_cast<uint32_t>(static_cast<uint64_t>(y) * source->height / destination->height);
      uint8_t* out = destination->pixels + static_cast<size_t>(y) * destination->stride;
      const uint8_t* in = copy.data() + static_cast<size_t>(sy) * source->stride;
      for (uint32_t x = 0; x < destination->width; ++x)
        std::memcpy(out + x * bytes, in + columns[x], bytes);
    }
    return kStatusOk;
  }
};

/// Text enhancement: each channel stretched between its darkest and lightest percent, so that
/// faint print darkens and a grey page turns white.
class EnhanceFilter final : public FilterBase {
 public:
  uint32_t Apply(FilterImage* source, FilterImage* destination) override {
    if (!Usable(source) || !Usable(destination) || source->bitCount < 24) return kStatusBadArgument;
    uint32_t bytes = BytesPerPixel(source);
    uint32_t histogram[256] = {};
    for (uint32_t y = 0; y < source->height; ++y) {
      const uint8_t* p = source->pixels + static_cast<size_t>(y) * source->stride;
      for (uint32_t x = 0; x < source->width; ++x, p += bytes)
        ++histogram[(p[0] + p[1] + p[2]) / 3];
    }
    uint64_t total = static_cast<uint64_t>(source->width) * source->height;
    // The darkest and the lightest level once a hundredth of the pixels is set aside at each end.
    uint64_t sum = 0;
    int low = -1, high = 255;
    for (int i = 0; i < 256; ++i) {
      sum += histogram[i];
      if (low < 0 && sum > total / 100) low = i;
      if (sum >= total - total / 100) {
        high = i;
        break;
      }
    }
    low = std::max(low, 0);
    if (high <= low) high = std::min(255, low + 1);
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = Clamp((i - low) * 255.0 / (high - low));
    for (uint32_t y = 0; y < source->height; ++y) {
      const uint8_t* p = source->pixels + static_cast<size_t>(y) * source->stride;
      uint8_t* out = destination->pixels + static_cast<size_t>(y) * destination->stride;
      for (uint32_t x = 0; x < source->width * bytes; ++x) out[x] = table[p[x]];
    }
    return kStatusOk;
  }
};

/// One channel of a 24-bit image as an 8-bit grey or 1-bit image: the colour drop-out. The
/// destination may be the source's own pixels; each row is written no further than it was read.
class DropOutFilter final : public FilterBase {
 public:
  DropOutFilter(uint32_t channel, uint32_t level)
      : channel_(channel), level_(level ? std::min<uint32_t>(level, 255) : 128) {}
  uint32_t Apply(FilterImage* source, FilterImage* destination) override {
    if (!Usable(source) || !Usable(destination) || source->bitCount < 24) return kStatusBadArgument;
    uint32_t bytes = BytesPerPixel(source);
    uint32_t outBits = destination->bitCount;
    if (outBits != 8 && outBits != 1) return kStatusBadArgument;
    std::vector<uint8_t> row(source->stride);
    for (uint32_t y = 0; y < source->height; ++y) {
      std::memcpy(row.data(), source->pixels + static_cast<size_t>(y) * source->stride,
                  source->stride);
      uint8_t* out = destination->pixels + static_cast<size_t>(y) * destination->stride;
      if (outBits == 8) {
        for (uint32_t x = 0; x < source->width; ++x) out[x] = row[x * bytes + channel_];
      } else {
        std::memset(out, 0, destination->stride);
        for (uint32_t x = 0; x < source->width; ++x)
          if (row[x * bytes + channel_] >= level_)
            out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      }
    }
    return kStatusOk;
  }

 private:
  uint32_t channel_;
  uint32_t level_;
};

/// Binarisation at a fixed level (DDE binarisation) or at each pixel's neighbourhood mean
/// (area segmentation), into a 1-bit or 8-bit destination.
class ThresholdFilter final : public FilterBase {
 public:
  explicit ThresholdFilter(bool adaptive) : adaptive_(adaptive) {}
  uint32_t Apply(FilterImage* source, FilterImage* destination) override {
    if (!Usable(source) || !Usable(destination) || source->bitCount < 24) return kStatusBadArgument;
    uint32_t bytes = BytesPerPixel(source);
    uint32_t width = source->width, height = source->height;
    std::vector<uint8_t> grey(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* p = source->pixels + static_cast<size_t>(y) * source->stride;
      for (uint32_t x = 0; x < width; ++x, p += bytes)
        grey[static_cast<size_t>(y) * width + x] =
            static_cast<uint8_t>((p[0] + 2 * p[1] + p[2]) / 4);
    }
    // The neighbourhood sums come from a table of sums over the rectangles from the top left
    // corner, so each pixel costs four look-ups however large its window. On a large image the
    // unsigned sums wrap, but the difference that gives one window stays exact.
    std::vector<uint32_t> sums;
    size_t across = static_cast<size_t>(width) + 1;
    if (adaptive_) {
      sums.assign(across * (height + 1), 0);
      for (uint32_t y = 0; y < height; ++y) {
        uint32_t line = 0;
        const uint8_t* g = grey.data() + static_cast<size_t>(y) * width;
        uint32_t* above = sums.data() + static_cast<size_t>(y) * across;
        uint32_t* below = above + across;
        for (uint32_t x = 0; x < width; ++x) {
          line += g[x];
          below[x + 1] = above[x + 1] + line;
        }
      }
    }
    uint32_t outBytes = BytesPerPixel(destination);
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* out = destination->pixels + static_cast<size_t>(y) * destination->stride;
      if (destination->bitCount == 1) std::memset(out, 0, destination->stride);
      uint32_t top = y > 4 ? y - 4 : 0, bottom = std::min(y + 4, height - 1) + 1;
      const uint32_t* upper = adaptive_ ? sums.data() + static_cast<size_t>(top) * across : nullptr;
      const uint32_t* lower =
          adaptive_ ? sums.data() + static_cast<size_t>(bottom) * across : nullptr;
      const uint8_t* g = grey.data() + static_cast<size_t>(y) * width;
      for (uint32_t x = 0; x < width; ++x) {
        uint32_t level = 128;
        if (adaptive_) {
          uint32_t left = x > 4 ? x - 4 : 0, right = std::min(x + 4, width - 1) + 1;
          uint32_t sum = lower[right] - lower[left] - upper[right] + upper[left];
          uint32_t count = (bottom - top) * (right - left);
          level = sum / count - 8;
        }
        bool white = g[x] >= level;
        if (destination->bitCount == 1) {
          if (white) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        } else if (destination->bitCount == 8) {
          out[x] = white ? 255 : 0;
        } else {
          std::memset(out + x * outBytes, white ? 255 : 0, 3);
        }
      }
    }
    return kStatusOk;
  }

 private:
  bool adaptive_;
};

/// Lateral colour correction: red and blue are moved one pixel toward the centre of each row,
/// where lenses spread them outward.
class AberrationFilter final : public FilterBase {
 public:
#ifdef VK_IMFL_EXTRA_INPUT_ROWS
  // A variant that asks for more rows than it makes, as a resampling filter would.
  int32_t GetInputRows(uint32_t outputRows) override {
    return static_cast<int32_t>(outputRows) + VK_IMFL_EXTRA_INPUT_ROWS;
  }
#endif
  uint32_t Apply(FilterImage* source, FilterImage* destination) override {
    if (!Usable(source) || !destination || !destination->pixels || source->bitCount < 24)
      return kStatusBadArgument;
    uint32_t bytes = BytesPerPixel(source);
    uint32_t rows = std::min(source->height, destination->height);
    uint32_t width = source->width;
    // The destination may be the source itself, so each row is read from a copy.
    std::vector<uint8_t> row(static_cast<size_t>(width) * bytes);
    for (uint32_t y = 0; y < rows; ++y) {
      const uint8_t* in = source->pixels + static_cast<size_t>(y) * source->stride;
      uint8_t* out = destination->pixels + static_cast<size_t>(y) * destination->stride;
      std::memcpy(row.data(), in, row.size());
      for (uint32_t x = 0; x < width; ++x) {
        uint32_t toward = x < width / 2 ? std::min(x + 1, width - 1) : (x ? x - 1 : 0);
        out[x * bytes + 0] = row[toward * bytes + 0];
        out[x * bytes + 1] = row[x * bytes + 1];
        out[x * bytes + 2] = row[toward * bytes + 2];
        if (bytes == 4) out[x * bytes + 3] = row[x * bytes + 3];
      }
    }
    return kStatusOk;
  }
};

template <typename Filter, typename... Args>
uint32_t Hand(IImageFilter** out, Args... args) {
  if (!out) return kStatusBadArgument;
  *out = new (std::nothrow) Filter(args...);
  return *out ? kStatusOk : kStatusNoMemory;
}

uint32_t CloseFilter(IImageFilter* filter) {
  if (filter) static_cast<FilterBase*>(filter)->Destroy();
  return kStatusOk;
}

/// The byte of a blue-green-red pixel that a drop-out code keeps.
uint32_t ChannelOfCode(uint8_t code) {
  switch (code) {
    case kDropOutCodeBlue:
      return 0;
    case kDropOutCodeGreen:
      return 1;
    default:
      return 2;
  }
}

}  // namespace

VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_InitFocus(const FilterFormat* format,
                                                          const uint32_t settings[3], uint32_t,
                                                          IImageFilter** out) {
  if (refusal::Asked("IMGFLT_InitFocus")) return kStatusRefused;
  if (!format) return kStatusBadArgument;
  return Hand<FocusFilter>(out, settings ? settings[0] : 0u);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_InitMoire(const void*, const void*, uint32_t,
                                                          uint32_t, uint32_t, IImageFilter** out) {
  if (refusal::Asked("IMGFLT_InitMoire")) return kStatusRefused;
  return Hand<MoireFilter>(out);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_InitResize(const void*, const void*,
                                                           IImageFilter** out) {
  if (refusal::Asked("IMGFLT_InitResize")) return kStatusRefused;
  return Hand<ResizeFilter>(out);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_InitDDEEnhance(const FilterFormat* format,
                                                               const DdeEnhanceParam* param,
                                                               IImageFilter** out) {
  if (refusal::Asked("IMGFLT_InitDDEEnhance")) return kStatusRefused;
  if (!format || !param) return kStatusBadArgument;
  return Hand<EnhanceFilter>(out);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_InitDDEColor(const FilterFormat* format,
                                                             const DdeColorParam* param,
                                                             IImageFilter** out) {
  if (refusal::Asked("IMGFLT_InitDDEColor")) return kStatusRefused;
  if (!format || !param) return kStatusBadArgument;
  // The destination's depth decides between the grey and the one-bit result.
  return Hand<DropOutFilter>(out, ChannelOfCode(param->dropOutCode), param->level);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_InitDDEBin(const FilterFormat* format, const void*,
                                                           IImageFilter** out) {
  if (refusal::Asked("IMGFLT_InitDDEBin")) return kStatusRefused;
  if (!format) return kStatusBadArgument;
  return Hand<ThresholdFilter>(out, false);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_InitDDEAas(const FilterFormat* format, const void*,
                                                           IImageFilter** out) {
  if (refusal::Asked("IMGFLT_InitDDEAas")) return kStatusRefused;
  if (!format) return kStatusBadArgument;
  return Hand<ThresholdFilter>(out, true);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_InitAberration(const FilterFormat* format, uint32_t,
                                                               uint32_t, IImageFilter** out) {
  if (refusal::Asked("IMGFLT_InitAberration")) return kStatusRefused;
  if (!format) return kStatusBadArgument;
  return Hand<AberrationFilter>(out);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_CloseFocus(IImageFilter* f) {
  return CloseFilter(f);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_CloseMoire(IImageFilter* f) {
  return CloseFilter(f);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_CloseResize(IImageFilter* f) {
  return CloseFilter(f);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_CloseDDEEnhance(IImageFilter* f) {
  return CloseFilter(f);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_CloseDDEColor(IImageFilter* f) {
  return CloseFilter(f);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_CloseDDEBin(IImageFilter* f) {
  return CloseFilter(f);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_CloseDDEAas(IImageFilter* f) {
  return CloseFilter(f);
}
VK_FILTER_EXPORT uint32_t VK_FILTER_CALL IMGFLT_CloseAberration(IImageFilter* f) {
  return CloseFilter(f);
}
VK_FILTER_EXPORT uint16_t VK_FILTER_CALL IMGFLT_GetVersion() { return kLibraryVersion; }

static_assert(std::is_same_v<decltype(&IMGFLT_InitFocus), ImflInitFocusFunction>);
static_assert(std::is_same_v<decltype(&IMGFLT_InitMoire), ImflInitMoireFunction>);
static_assert(std::is_same_v<decltype(&IMGFLT_InitResize), ImflInitResizeFunction>);
static_assert(std::is_same_v<decltype(&IMGFLT_InitDDEEnhance), ImflInitDdeEnhanceFunction>);
static_assert(std::is_same_v<decltype(&IMGFLT_InitDDEColor), ImflInitDdeColorFunction>);
static_assert(std::is_same_v<decltype(&IMGFLT_InitDDEBin), ImflInitDdeParamFunction>);
static_assert(std::is_same_v<decltype(&IMGFLT_InitAberration), ImflInitAberrationFunction>);
static_assert(std::is_same_v<decltype(&IMGFLT_CloseFocus), ImflCloseFunction>);
static_assert(std::is_same_v<decltype(&IMGFLT_GetVersion), ImflGetVersionFunction>);
