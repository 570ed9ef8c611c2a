#pragma once

// The two image-filter libraries: VkImFl.dll, whose IMGFLT_Init entries hand out filter objects,
// and VkDDE.dll, whose New / Do / Delete triples run one filter at a time. VKUI.dll looks both up
// once when it loads them. Every status is 0 for success.

#include <cstdint>

#include "vkui/fit.h"
#include "vkui/layout.h"

#pragma pack(push, 2)
/// The pixels a filter reads or writes.
struct FilterImage {
  uint8_t* pixels;
  uint32_t width;
  uint32_t height;  // rows
  uint32_t stride;  // bytes
  uint16_t bitCount;
  uint16_t reserved;
};

/// The input and output geometry of a filter object.
struct FilterFormat {
  uint32_t inputWidth;
  uint32_t inputHeight;
  uint32_t inputStride;
  uint32_t outputWidth;
  uint32_t outputHeight;
  uint32_t outputStride;
  uint16_t bitCount;
  uint16_t reserved;
};

/// The input and output geometry of a VkDDE.dll run.
struct DdeFormat {
  uint32_t inputWidth;
  uint32_t inputHeight;
  uint32_t inputStride;
  uint16_t inputBits;
  uint32_t outputWidth;
  uint32_t outputHeight;
  uint32_t outputStride;
  uint16_t outputBits;
};

/// The values of an enhancement: {first value, resolution, second value, 0, fifth value, 0}.
struct DdeEnhanceParam {
  uint32_t value0;
  uint32_t resolution;
  uint32_t value8;
  uint32_t value12;
  uint32_t value16;
  uint32_t value20;
};

/// Drop-out codes: which channel a colour drop-out keeps.
enum DropOutCode : uint8_t {
  kDropOutCodeBlue = 8,  // the first byte of a blue-green-red pixel
  kDropOutCodeGreen = 16,
  kDropOutCodeRed = 32,
};

/// The colour drop-out of the DDE colour filter: a grey or one-bit image from one channel.
struct DdeColorParam {
  uint32_t reserved0;
  uint8_t reserved4;  // 0
  uint8_t reserved5;  // 1
  uint8_t dropOutCode;
  uint8_t dropOutCodeAgain;
  uint32_t level;       // threshold of a one-bit result
  uint32_t resolution;  // dpi
  uint8_t greyResult;   // 1 an 8-bit grey result, 0 a 1-bit result
  uint8_t padding[7];
};

/// The options of a colour-filter run.
struct ColorFilterOptions {
  uint32_t scannerValue;
  uint32_t firstOption;
  uint32_t reserved8;  // 0
  uint32_t secondOption;
  uint32_t reserved16;  // 1
};

/// The colour ranges of a colour-filter run; intensity and second level only for a user filter.
struct ColorFilterBlock {
  uint32_t header;
  uint32_t filterId;  // 65535 a user filter
  uint32_t hueFrom[5];
  uint32_t hueTo[5];
  uint32_t intensity[5];
  uint32_t secondLevel[5];
};

/// The focus filter's levels on the 8-bit scale, one group of four per channel.
struct FocusLevels {
  uint16_t red[4];
  uint16_t green[4];
  uint16_t blue[4];
  uint16_t value;
};
#pragma pack(pop)
VK_LAYOUT_32(sizeof(FilterImage) == 20 && offsetof(FilterImage, bitCount) == 16);
VK_LAYOUT_32(sizeof(FilterFormat) == 28 && offsetof(FilterFormat, bitCount) == 24);
static_assert(sizeof(DdeFormat) == 28 && offsetof(DdeFormat, outputWidth) == 14 &&
              offsetof(DdeFormat, outputBits) == 26);
static_assert(sizeof(DdeEnhanceParam) == 24);
static_assert(sizeof(DdeColorParam) == 24 && offsetof(DdeColorParam, dropOutCode) == 6 &&
              offsetof(DdeColorParam, level) == 8 && offsetof(DdeColorParam, resolution) == 12 &&
              offsetof(DdeColorParam, greyResult) == 16);
static_assert(sizeof(ColorFilterOptions) == 20);
static_assert(sizeof(ColorFilterBlock) == 88 && offsetof(ColorFilterBlock, hueTo) == 28 &&
              offsetof(ColorFilterBlock, intensity) == 48 &&
              offsetof(ColorFilterBlock, secondLevel) == 68);
static_assert(sizeof(FocusLevels) == 26 && offsetof(FocusLevels, value) == 24);

/// A filter object of VkImFl.dll, alive from its Init entry to its Close entry. The table holds
/// these five operations and nothing else: the Close entry destroys the object.
class IImageFilter {
 public:
  virtual uint32_t Run(FilterImage* source, FilterImage* destination) = 0;
  /// The input rows the filter needs for the given output rows; 0 or less: none.
  virtual int32_t GetInputRows(uint32_t outputRows) = 0;
  virtual uint32_t SetLevels(const FocusLevels* levels) = 0;
  virtual uint32_t SetTables(const LutSet* tables, uint32_t a, uint32_t b, uint32_t c) = 0;
  virtual uint32_t SetCoefficients(const uint32_t values[6], uint32_t count) = 0;

 protected:
  ~IImageFilter() = default;
};

#define VK_FILTER_CALL __cdecl
extern "C" {
// VkImFl.dll. The Init entries hand out the filter through their last argument.
using ImflInitFocusFunction = uint32_t(VK_FILTER_CALL*)(const FilterFormat* format,
                                                        const uint32_t settings[3], uint32_t mode,
                                                        IImageFilter** out);
using ImflInitMoireFunction = uint32_t(VK_FILTER_CALL*)(const void* a, const void* b, uint32_t c,
                                                        uint32_t d, uint32_t e, IImageFilter** out);
using ImflInitResizeFunction = uint32_t(VK_FILTER_CALL*)(const void* a, const void* b,
                                                         IImageFilter** out);
using ImflInitDdeEnhanceFunction = uint32_t(VK_FILTER_CALL*)(const FilterFormat* format,
                                                             const DdeEnhanceParam* param,
                                                             IImageFilter** out);
using ImflInitDdeColorFunction = uint32_t(VK_FILTER_CALL*)(const FilterFormat* format,
                                                           const DdeColorParam* param,
                                                           IImageFilter** out);
using ImflInitDdeParamFunction = uint32_t(VK_FILTER_CALL*)(const FilterFormat* format,
                                                           const void* param, IImageFilter** out);
using ImflInitAberrationFunction = uint32_t(VK_FILTER_CALL*)(const FilterFormat* format, uint32_t a,
                                                             uint32_t b, IImageFilter** out);
using ImflCloseFunction = uint32_t(VK_FILTER_CALL*)(IImageFilter* filter);
using ImflGetVersionFunction = uint16_t(VK_FILTER_CALL*)();

// VkDDE.dll. The source and destination may be the same buffer.
using DdeAdeNewFunction = uint32_t(VK_FILTER_CALL*)(const DdeEnhanceParam* param,
                                                    uint32_t reserved);
using DdeAdeDoFunction = uint32_t(VK_FILTER_CALL*)(uint8_t* source, uint8_t* destination,
                                                   const DdeFormat* format, uint32_t brightness,
                                                   uint32_t contrast, uint32_t flag);
using DdeColorFilterNewFunction = uint32_t(VK_FILTER_CALL*)(const ColorFilterOptions* options,
                                                            const ColorFilterBlock* block,
                                                            const LutSet* tables,
                                                            uint32_t reserved);
using DdeColorFilterDoFunction = uint32_t(VK_FILTER_CALL*)(const uint8_t* source,
                                                           uint8_t* destination,
                                                           const DdeFormat* format, uint16_t value);
/// Every Delete entry, and the binarisation and area entries that must exist but are not called.
using DdeVoidFunction = uint32_t(VK_FILTER_CALL*)();
}
