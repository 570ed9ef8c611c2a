// The runs of the image-filter libraries on preview pixels.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "imaging/filters/dde_manager.h"
#include "imaging/filters/library_anchor.h"
#include "imaging/filters/vkimfl.h"
#include "imaging/preview/preview_image.h"
#include "platform/handles.h"

namespace {

// ApplyColorFilter copies the sensitivity and intensity of the colour ranges for this id alone;
// with another id those two arrays of the block stay zero.
constexpr uint32_t kUserFilterId = 65535;
// The least size of RunAberration's output buffer, which sets the rows made per pass. A 24-bit row
// of 2550 pixels takes 7652 bytes, so 65536 / 7652 gives 8 rows a pass.
constexpr size_t kAberrationBufferBytes = 65536;

// The drop-out colour that a filter asks for. The library's codes name positions in the pixel, so
// red and blue swap places for an image whose pixels are stored blue first.
enum DropOutChoice : uint8_t {
  kDropOutChoiceRed = 1,
  kDropOutChoiceGreen = 2,
  kDropOutChoiceBlue = 3,
};
constexpr uint16_t kPixelOrderBlueFirst = 1;

// The sizes must be tested while still signed: the callers cast them to unsigned, where a negative
// width would turn into a huge one.
bool HasImage(const ImageInfo54* image) {
  return image && image->Pixels && image->Width > 0 && image->Height > 0;
}

}  // namespace

// Rounds a row up to a multiple of four bytes. At one bit, width 32 gives 63 / 8 = 7, masked to 4,
// and width 33 gives 64 / 8 = 8; at eight bits, width 10 gives 12.
uint32_t FilterRowBytes(uint32_t bits, uint32_t width) { return ((bits * width + 31) / 8) & ~3u; }

// Both descriptors point at the same pixels, so a filter that gets the pair writes over its own
// input. A caller that wants a shallower result changes the destination's depth and stride
// afterwards. Either pointer may be null.
void MakeFilterImages(FilterImage* a, FilterImage* b, const ImageInfo54* image) {
  FilterImage value{};
  value.pixels = image->Pixels;
  value.width = static_cast<uint32_t>(image->Width);
  value.height = static_cast<uint32_t>(image->Height);
  value.stride = image->Stride;
  value.bitCount = static_cast<uint16_t>(image->BitCount);
  if (a) *a = value;
  if (b) *b = value;
}

// The output geometry starts equal to the input. ApplyDDEColor leaves it so and announces its
// smaller result through the destination image instead.
void MakeFilterFormat(FilterFormat* format, const ImageInfo54* image) {
  *format = {};
  format->inputWidth = format->outputWidth = static_cast<uint32_t>(image->Width);
  format->inputHeight = format->outputHeight = static_cast<uint32_t>(image->Height);
  format->inputStride = format->outputStride = image->Stride;
  format->bitCount = static_cast<uint16_t>(image->BitCount);
}

// With kind 1, choice 1 gives kDropOutCodeBlue and choice 3 gives kDropOutCodeRed. Green is the
// middle byte in both orders, so choice 2 needs no swap.
uint8_t DropoutColorCode(uint8_t choice, uint16_t kind) {
  bool blueFirst = kind == kPixelOrderBlueFirst;
  switch (choice) {
    case kDropOutChoiceRed:
      return blueFirst ? kDropOutCodeBlue : kDropOutCodeRed;
    case kDropOutChoiceGreen:
      return kDropOutCodeGreen;
    case kDropOutChoiceBlue:
      return blueFirst ? kDropOutCodeRed : kDropOutCodeBlue;
    default:
      return kDropOutCodeRed;
  }
}

// Works in place, last row first, because grey rows are longer than bit rows: at width 10 a row
// grows from 4 to 12 bytes, so row 2 is read at offset 8 and written at 24. Going top down would
// overwrite bit rows not yet read. The separate work row is needed for row 0, whose source and
// target start at the same byte.
void ExpandBitsToGrey(ImageInfo54* image) {
  if (!image || !image->Pixels || image->Width <= 0 || image->Height <= 0) return;
  auto width = static_cast<uint32_t>(image->Width);
  uint32_t bitRow = FilterRowBytes(1, width);
  uint32_t greyRow = (width * 8 + 31) / 32 * 4;
  // Without memory for the row the image stays as it is.
  std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[static_cast<size_t>(bitRow) * 8]());
  if (!work) return;
  for (int32_t y = image->Height - 1; y >= 0; --y) {
    const uint8_t* bits = image->Pixels + static_cast<size_t>(y) * bitRow;
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x20. The padding bits
    // are expanded too, since the copy below takes the grey row's padding from them.
    for (uint32_t x = 0; x < bitRow * 8; ++x)
      work[x] = (bits[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    // greyRow never exceeds the work row: it rounds the width up to a multiple of 4, while bitRow
    // * 8 rounds it up to a multiple of 32.
    std::memcpy(image->Pixels + static_cast<size_t>(y) * greyRow, work.get(), greyRow);
  }
}

// Runs from the last row to the first and from right to left within a row, so that a written pixel
// cannot cover grey bytes still to be read: at x = 9 it reads byte 9 and writes bytes 27 to 29.
// The grey rows must be packed at the FilterRowBytes(8, width) stride, as the libraries and
// ExpandBitsToGrey leave them.
void ExpandGreyToRgb(ImageInfo54* image) {
  if (!image || !image->Pixels || image->Width <= 0 || image->Height <= 0) return;
  auto width = static_cast<uint32_t>(image->Width);
  uint32_t greyRow = (width * 8 + 31) / 32 * 4;
  uint32_t stride = image->Stride;
  for (int32_t y = image->Height - 1; y >= 0; --y) {
    const uint8_t* grey = image->Pixels + static_cast<size_t>(y) * greyRow;
    uint8_t* row = image->Pixels + static_cast<size_t>(y) * stride;
    // The stride must be at least width * 3, because this subtraction is unsigned. The cleared
    // padding lies behind the grey pixels of the same row, so clearing it first loses nothing.
    std::memset(row + width * 3, 0, stride - width * 3);
    for (int32_t x = static_cast<int32_t>(width) - 1; x >= 0; --x) {
      uint8_t value = grey[x];
      row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = value;
    }
  }
}

// The screen gamma comes in tenths, so 22 means 2.2. A gamma of 0 makes ConvertFocusLevels return
// early and leaves the levels zeroed.
void MakeFocusParam(uint32_t channelKind, int32_t screenGamma, uint32_t imageType,
                    const LutSet* tables, const uint16_t values[9], FocusLevels* out) {
  if (!tables || !out || !values) return;
  *out = {};
  double gamma = screenGamma / 10.0;
  uint32_t third = (imageType == 3 || imageType == 4) ? 1 : 0;
  ConvertFocusLevels(channelKind, gamma, third, tables->red, tables->green, tables->blue, values,
                     out);
}

void ConvertFocusLevels(uint32_t, double gamma, uint32_t, const uint8_t* red, const uint8_t* green,
                        const uint8_t* blue, const uint16_t values[9], FocusLevels* out) {
  if (!red || !green || !blue || !values || !out || gamma == 0.0) return;
  for (int i = 0; i < 4; ++i) {
    // Takes thousandths from values[4] to values[7] to a gamma-encoded 8-bit level, rounded to
    // nearest: 500 at gamma 2.2 gives 0.7297 * 255 = 186.08, stored as 186, while 1000 gives 255.
    double level = std::floor(255.0 * std::pow(values[4 + i] / 1000.0, 1.0 / gamma) + 0.5);
    auto value = static_cast<uint16_t>(level);
    out->red[i] = out->green[i] = out->blue[i] = value;
  }
  out->value = values[8];
}

// Loads the library on first use and tries once; after a failure later calls return null without
// another attempt. SetLibraryAnchor therefore has to be called before the first filter run to have
// an effect here.
CVkImFl* CPreviewImage::Filters() {
  if (!filtersTried_) {
    filtersTried_ = true;
    filters_.reset(new (std::nothrow) CVkImFl());
    if (filters_ && !filters_->Load(anchor_ ? anchor_ : ImagingModule())) return nullptr;
  }
  return filters_ && filters_->IsLoaded() ? filters_.get() : nullptr;
}

// Created and attached on first request, with the same anchor rule as Filters(). On a null result
// RunDDEColorFilter returns false and RunADE returns kDdeNotLoaded.
CExtDDEManager* CPreviewImage::Dde() {
  if (!ddeTried_) {
    ddeTried_ = true;
    dde_.reset(new (std::nothrow) CExtDDEManager());
    if (dde_ && !dde_->Attach(anchor_ ? anchor_ : ImagingModule())) return nullptr;
  }
  return dde_.get();
}

// Sets the filter up in a fixed order: levels, tables, coefficients, run. A refused step skips the
// later ones but still reaches CloseFocus, so the filter is released on both outcomes.
bool CPreviewImage::RunFocusFilter(const FilterFormat* format, const uint32_t settings[3],
                                   uint32_t mode, const FocusLevels* levels,
                                   const uint32_t block[8], const LutSet* tables,
                                   FilterImage* source, FilterImage* destination) {
  CVkImFl* filters = Filters();
  if (!filters) return false;
  IImageFilter* filter = nullptr;
  if (filters->InitFocus(format, settings, mode, &filter) != 0) return false;
  // A successful start without a filter object counts as success with nothing to do; the other
  // filter runs here treat it as a failure.
  if (!filter) return true;
  bool ok = true;
  if (levels) filter->SetLevels(levels);
  // The eight words of the block split up: 0 and 1 go with the tables, 2 to 7 are the six
  // coefficients. Both steps are skipped unless block and tables are both given.
  if (block && tables) {
    if (filter->SetTables(tables, block[0], block[1], settings ? settings[2] : 0) != 0) ok = false;
    uint32_t coefficients[6];
    std::memcpy(coefficients, block + 2, sizeof(coefficients));
    if (ok && filter->SetCoefficients(coefficients, settings ? settings[1] : 0) != 0) ok = false;
  }
  if (ok && filter->Run(source, destination) != 0) ok = false;
  filters->CloseFocus(filter);
  return ok;
}

bool CPreviewImage::ApplyFocusFilter(const FocusLevels* levels, const uint32_t block[8],
                                     const LutSet* tables, const uint32_t settings[3],
                                     ImageInfo54* image) {
  if (!HasImage(image)) return false;
  FilterImage source{}, destination{};
  MakeFilterImages(&source, &destination, image);
  FilterFormat format{};
  MakeFilterFormat(&format, image);
  return RunFocusFilter(&format, settings, 1, levels, block, tables, &source, &destination);
}

// Success depends on the run's status alone; the result of closing is not looked at, unlike in
// RunDDEEnhance and RunAberration.
bool CPreviewImage::RunDDEColor(const FilterFormat* format, const DdeColorParam* param,
                                FilterImage* source, FilterImage* destination) {
  CVkImFl* filters = Filters();
  if (!filters) return false;
  IImageFilter* filter = nullptr;
  if (filters->InitDDEColor(format, param, &filter) != 0 || !filter) return false;
  uint32_t status = filter->Run(source, destination);
  filters->CloseDDEColor(filter);
  return status == 0;
}

bool CPreviewImage::ApplyDDEColor(uint32_t mode, uint8_t choice, uint32_t resolution,
                                  uint32_t level, ImageInfo54* image) {
  if (mode != 4 && mode != 6) return false;
  if (!HasImage(image)) return false;
  FilterFormat format{};
  MakeFilterFormat(&format, image);
  FilterImage source{}, destination{};
  MakeFilterImages(&source, &destination, image);
  uint16_t bits = mode == 4 ? 8 : 1;
  destination.bitCount = bits;
  // The reduced result lands at the start of the image's own buffer with its own short rows: at
  // width 10, 12 bytes a row for grey and 4 for one bit. The expansions below rely on this stride.
  destination.stride = FilterRowBytes(bits, static_cast<uint32_t>(image->Width));
  DdeColorParam param{};
  param.reserved5 = 1;
  param.dropOutCode = param.dropOutCodeAgain = DropoutColorCode(choice, image->Kind);
  param.resolution = resolution;
  param.level = level;
  param.greyResult = mode == 4 ? 1 : 0;
  if (!RunDDEColor(&format, &param, &source, &destination)) return false;
  // A one-bit result needs both steps in this order, as ExpandGreyToRgb reads 8-bit rows.
  if (bits == 1) ExpandBitsToGrey(image);
  ExpandGreyToRgb(image);
  return true;
}

// The manager reports success as 0, which becomes true here.
bool CPreviewImage::RunDDEColorFilter(const uint8_t* source, uint8_t* destination,
                                      const ColorFilterOptions* options,
                                      const ColorFilterBlock* block, const LutSet* tables,
                                      const DdeFormat* format, uint16_t doValue) {
  if (!source || !destination || !options || !block || !tables || !format) return false;
  CExtDDEManager* dde = Dde();
  if (!dde) return false;
  return dde->RunColorFilter(source, destination, options, block, tables, format, doValue) == 0;
}

// The library writes into a block of its own, so the image keeps its pixels until the run has
// succeeded. The result is then copied to the start of the image buffer and widened to 24 bits in
// place.
bool CPreviewImage::ApplyColorFilter(uint32_t mode, uint32_t firstOption, uint32_t secondOption,
                                     uint32_t headerValue, uint32_t filterId,
                                     const UserColorFilter* filter, uint16_t doValue,
                                     const LutSet* tables, ImageInfo54* image,
                                     uint32_t scannerValue) {
  if (!HasImage(image)) return false;
  uint16_t bits = mode == 4 ? 8 : 1;
  auto width = static_cast<uint32_t>(image->Width);
  auto height = static_cast<uint32_t>(image->Height);
  DdeFormat format{};
  format.inputWidth = width;
  format.inputHeight = height;
  format.inputStride = image->Stride;
  format.inputBits = static_cast<uint16_t>(image->BitCount);
  format.outputWidth = width;
  format.outputHeight = height;
  format.outputStride = FilterRowBytes(bits, width);
  format.outputBits = bits;

  ColorFilterBlock block{};
  block.header = headerValue;
  block.filterId = filterId;
  // The record is packed: its fields are read by value, never bound to a reference.
  const ColorFilterParam* colors = filter ? filter->params : nullptr;
  uint32_t colorCount = filter ? filter->paramCount : 0;
  // At most five ranges reach the block; further ones are dropped. A null filter gives a count of
  // 0 and leaves the range arrays zeroed.
  uint32_t count = colors ? std::min<uint32_t>(colorCount, 5) : 0;
  for (uint32_t i = 0; i < count; ++i) {
    // The record keeps a range's sensitivity where the library takes its intensity.
    ColorFilterParam color{};
    std::memcpy(&color, &colors[i], sizeof(color));
    block.hueFrom[i] = static_cast<uint32_t>(color.rangeMin);
    block.hueTo[i] = static_cast<uint32_t>(color.rangeMax);
    if (filterId == kUserFilterId) {
      block.intensity[i] = static_cast<uint32_t>(color.sensitivity);
      block.secondLevel[i] = static_cast<uint32_t>(color.intensity);
    }
  }
  ColorFilterOptions options{scannerValue, firstOption, 0, secondOption, 1};

  // One operand is widened before the multiplication so that a large image does not overflow 32
  // bits.
  size_t bytes = static_cast<size_t>(height) * format.outputStride;
  GlobalBlock result = GlobalBlock::Allocate(bytes);
  if (!result) return false;
  LockedGlobal<uint8_t> locked(result.Get());
  if (!locked) return false;
  if (!RunDDEColorFilter(image->Pixels, locked.Data(), &options, &block, tables, &format, doValue))
    return false;
  std::memcpy(image->Pixels, locked.Data(), bytes);
  // Every mode but the grey one comes back one bit deep.
  if (bits == 1) ExpandBitsToGrey(image);
  ExpandGreyToRgb(image);
  return true;
}

// A close that fails also fails the call, even after a good run.
bool CPreviewImage::RunDDEEnhance(const FilterFormat* format, const DdeEnhanceParam* param,
                                  FilterImage* source, FilterImage* destination) {
  CVkImFl* filters = Filters();
  if (!filters) return false;
  IImageFilter* filter = nullptr;
  if (filters->InitDDEEnhance(format, param, &filter) != 0 || !filter) return false;
  uint32_t status = filter->Run(source, destination);
  uint32_t closed = filters->CloseDDEEnhance(filter);
  return status == 0 && closed == 0;
}

uint32_t CPreviewImage::RunADE(uint8_t* a1, uint8_t* a2, const DdeEnhanceParam* param,
                               const DdeFormat* format, uint32_t brightness, uint32_t contrast,
                               uint32_t flag) {
  CExtDDEManager* dde = Dde();
  if (!dde) return kDdeNotLoaded;
  return dde->RunADE(a1, a2, param, format, brightness, contrast, flag);
}

// Two stages on the same pixels: the enhance filter runs first and RunADE then works on its
// result. A false return can therefore leave pixels that the first stage has already changed.
bool CPreviewImage::ApplyEnhance(uint32_t resolution, uint32_t x, uint32_t y, ImageInfo54* image,
                                 uint32_t z, uint32_t brightness, uint32_t contrast,
                                 uint32_t screenGamma) {
  if (!HasImage(image)) return false;
  FilterFormat format{};
  MakeFilterFormat(&format, image);
  FilterImage source{}, destination{};
  MakeFilterImages(&source, &destination, image);
  DdeEnhanceParam enhance{x, resolution, y, 0, 0, 0};
  if (!RunDDEEnhance(&format, &enhance, &source, &destination)) return false;
  // The second stage repeats the first one's three values and adds z, which the first stage gets
  // as 0.
  DdeEnhanceParam ade{x, resolution, y, 0, z, 0};
  DdeFormat dde{};
  dde.inputWidth = dde.outputWidth = static_cast<uint32_t>(image->Width);
  dde.inputHeight = dde.outputHeight = static_cast<uint32_t>(image->Height);
  dde.inputStride = dde.outputStride = image->Stride;
  dde.inputBits = dde.outputBits = static_cast<uint16_t>(image->BitCount);
  // The flag is 0 for a screen gamma of exactly 18 and 1 for other values.
  return RunADE(image->Pixels, image->Pixels, &ade, &dde, brightness, contrast,
                screenGamma != 18 ? 1 : 0) == 0;
}

bool CPreviewImage::CorrectAberration(ImageInfo54* image) {
  if (!HasImage(image)) return false;
  FilterFormat format{};
  MakeFilterFormat(&format, image);
  FilterImage source{}, destination{};
  MakeFilterImages(&source, &destination, image);
  return RunAberration(&format, 0, 0, &source, &destination);
}

// Makes the output in passes of as many rows as the work buffer holds; for each pass the filter
// says how many input rows it wants. With 8 rows a pass, 20 rows take passes of 8, 8 and 4. Input
// is read at the format's stride, output is stored at rowBytes. The two descriptors are repointed
// during the passes and not restored, so another run needs fresh ones.
bool CPreviewImage::RunAberration(const FilterFormat* format, uint32_t a, uint32_t b,
                                  FilterImage* source, FilterImage* destination) {
  if (!format || !source || !destination || !source->pixels || !destination->pixels) return false;
  CVkImFl* filters = Filters();
  if (!filters) return false;
  IImageFilter* filter = nullptr;
  if (filters->InitAberration(format, a, b, &filter) != 0 || !filter) return false;
  bool ok = true;
  uint32_t rowBytes = (source->bitCount * format->inputWidth + 31) / 32 * 4;
  std::vector<uint8_t> work;
  // Kept because the loop redirects both pixel pointers to temporary buffers.
  uint8_t* sourceStart = source->pixels;
  uint8_t* outputStart = destination->pixels;
  uint32_t inputStride = format->inputStride;
  uint32_t rowsTotal = format->inputHeight;
  // Prevents a division by zero when the rows per pass are worked out.
  if (rowBytes == 0) ok = false;
  if (ok) {
    // A row longer than the minimum buffer enlarges it to one whole row, so perChunk is at least 1
    // and the loop advances.
    work.assign(std::max<size_t>(rowBytes, kAberrationBufferBytes), 0);
    uint32_t perChunk = static_cast<uint32_t>(work.size() / rowBytes);
    uint32_t produced = 0;
    uint32_t consumed = 0;
    while (ok && produced < rowsTotal) {
      uint32_t n = std::min(perChunk, rowsTotal - produced);
      int32_t k = filter->GetInputRows(n);
      // A filter that asks for more rows than are left gets what is left.
      if (k > 0)
        k = static_cast<int32_t>(
            std::min<uint32_t>(static_cast<uint32_t>(k), rowsTotal - consumed));
      // With no input wanted or none left, the pass yields zeroed rows instead of calling the
      // filter, and the output still reaches its full height.
      if (k > 0) {
        // One zeroed row more than k is allocated, so the copied rows are followed by a blank one.
        std::unique_ptr<uint8_t[]> chunk(new (std::nothrow)
                                             uint8_t[static_cast<size_t>(k + 1) * inputStride]());
        if (!chunk) {
          ok = false;
          break;
        }
        std::memcpy(chunk.get(), sourceStart + static_cast<size_t>(consumed) * inputStride,
                    static_cast<size_t>(k) * inputStride);
        consumed += static_cast<uint32_t>(k);
        source->pixels = chunk.get();
        source->height = static_cast<uint32_t>(k);
        destination->pixels = work.data();
        destination->height = n;
        destination->stride = rowBytes;
        if (filter->Run(source, destination) != 0) ok = false;
      } else {
        std::fill(work.begin(), work.end(), 0);
      }
      if (!ok) break;
      std::memcpy(outputStart + static_cast<size_t>(produced) * rowBytes, work.data(),
                  static_cast<size_t>(n) * rowBytes);
      produced += n;
    }
  }
  // Reached after a failed pass as well, so the filter is closed whatever the loop did.
  uint32_t closed = filters->CloseAberration(filter);
  return ok && closed == 0;
}
