// The packed 24-bit bitmaps of the area images: a 40-byte header, then bottom-up rows of
// blue-green-red pixels padded to four bytes.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "imaging/detection/dtr.h"
#include "imaging/imaging_host.h"
#include "vkres/imaging_strings.h"

namespace {

constexpr uint32_t kTargetLengthStringId = IDS_PHOTO_TARGET_INCHES;
// trunc(255 x (110 / 255)^(1 / 1.8)): the fixed threshold 110 on the display's scale.
constexpr uint32_t kAreaThreshold = 159;

// Rounds the row up to whole 32-bit units: a width of 101 needs 2424 bits, which take 76 units or
// 304 bytes.
uint32_t RowBytes(int32_t width) { return (static_cast<uint32_t>(width) * 24 + 31) / 32 * 4; }

struct DibView {
  BITMAPINFOHEADER* header = nullptr;
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t rowBytes = 0;
};

/// The locked bitmap; pixels null when it cannot be read.
class LockedDib {
 public:
  explicit LockedDib(HGLOBAL dib) : lock_(dib) {
    // The size is checked before the header is read, so a block too small to hold one is never
    // interpreted.
    if (!lock_ || GlobalSize(dib) < sizeof(BITMAPINFOHEADER)) return;
    view_.header = reinterpret_cast<BITMAPINFOHEADER*>(lock_.Data());
    view_.width = view_.header->biWidth;
    view_.height = std::abs(view_.header->biHeight);
    view_.rowBytes = RowBytes(view_.width);
    // GlobalSize may report more than was asked for, so the test is for at least the needed bytes,
    // not for an exact match. The product is formed in size_t to avoid 32-bit overflow.
    if (view_.width <= 0 ||
        GlobalSize(dib) <
            sizeof(BITMAPINFOHEADER) + static_cast<size_t>(view_.rowBytes) * view_.height)
      return;
    // Set last, since a non-null pointer is what marks the view as usable; each earlier return
    // leaves it null.
    view_.pixels = lock_.Data() + sizeof(BITMAPINFOHEADER);
  }
  const DibView& View() const { return view_; }
  explicit operator bool() const { return view_.pixels != nullptr; }

 private:
  LockedGlobal<uint8_t> lock_;
  DibView view_;
};

/// (w0 a + w1 b + w2 c) / w3 in unsigned arithmetic; 0 without a divisor.
uint32_t ChannelSum(uint32_t a, uint32_t b, uint32_t c, const uint16_t weights[4]) {
  if (weights[3] == 0) return 0;
  return (weights[0] * a + weights[1] * b + weights[2] * c) / weights[3];
}

// One table entry: the value raised to the exponent on a 0 to 1 scale, then gain and offset,
// rounded to nearest. With exponent 1, gain 1.47 and offset 0.235, an input of 100 gives
// floor(147.735) = 147.
uint8_t GammaEntry(double i, double exponent, double gain, double offset) {
  double value = std::floor(255.0 * std::pow(i / 255.0, exponent) * gain + offset + 0.5);
  // Clamped before the narrowing: with the same gain an input of 255 reaches 375, which would not
  // fit in a byte.
  return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

// Reverses the row order in place, going through a full copy because writing a row directly would
// destroy the one still needed for the opposite end. The bitmap must not be expected to change
// when an error is returned.
ErrorCode CDTR::FlipDibRows(HGLOBAL dib) {
  LockedDib locked(dib);
  if (!locked) return kErrorGeneral;
  const DibView& view = locked.View();
  size_t bytes = static_cast<size_t>(view.rowBytes) * view.height;
  GlobalBlock temporary = GlobalBlock::Allocate(bytes);
  LockedGlobal<uint8_t> copy(temporary.Get());
  if (!copy) return kErrorGeneral;
  std::memcpy(copy.Data(), view.pixels, bytes);
  for (int32_t y = 0; y < view.height; ++y)
    std::memcpy(view.pixels + static_cast<size_t>(y) * view.rowBytes,
                copy.Data() + static_cast<size_t>(view.height - 1 - y) * view.rowBytes,
                view.rowBytes);
  return kErrorNone;
}

// Returns only the flipped rows, with no bitmap header, in a block the caller owns.
HGLOBAL CDTR::CopyDibFlipped(const ImageInfo54* image) {
  // The height is signed; a negative one would turn into a huge row count in the cast below.
  if (!image || image->Height <= 0) return nullptr;
  return CopyRowsFlipped(image->Pixels, image->Stride, static_cast<uint32_t>(image->Height));
}

namespace {

/// Walks the pixels of a bitmap, handing each with its channels through the red, green and blue
/// tables.
template <typename Put>
void PutPixelsThroughTables(HGLOBAL dib, const LutSet* tables, Put put) {
  LockedDib locked(dib);
  if (!locked || !tables) return;
  const DibView& view = locked.View();
  const uint8_t* red = tables->red;
  const uint8_t* green = tables->green;
  const uint8_t* blue = tables->blue;
  for (int32_t y = 0; y < view.height; ++y) {
    uint8_t* p = view.pixels + static_cast<size_t>(y) * view.rowBytes;
    // Pixels lie in blue, green, red order, so byte 2 goes through the red table and byte 0
    // through the blue one. Restarting p from the row address on each line skips the padding.
    for (int32_t x = 0; x < view.width; ++x, p += 3) put(p, red[p[2]], green[p[1]], blue[p[0]]);
  }
}

}  // namespace

void ApplyTablesToDib(HGLOBAL dib, const LutSet* tables) {
  PutPixelsThroughTables(dib, tables, [](uint8_t* p, uint8_t red, uint8_t green, uint8_t blue) {
    p[0] = blue;
    p[1] = green;
    p[2] = red;
  });
}

void CDTR::GreyDibThroughTables(HGLOBAL dib, const LutSet* tables) {
  PutPixelsThroughTables(dib, tables, [this](uint8_t* p, uint8_t red, uint8_t green, uint8_t blue) {
    // With the weights 1, 3, 1 and divisor 5, toned channels of 100, 200 and 50 give (100 + 600 +
    // 50) / 5 = 150. The cap at 255 below covers weights that add up to more than their divisor.
    uint32_t grey = ChannelSum(red, green, blue, greyWeights_);
    p[0] = p[1] = p[2] = static_cast<uint8_t>(std::min<uint32_t>(grey, 255));
  });
}

void CDTR::ThresholdDib(HGLOBAL dib) {
  LockedDib locked(dib);
  if (!locked) return;
  const DibView& view = locked.View();
  for (int32_t y = 0; y < view.height; ++y) {
    uint8_t* p = view.pixels + static_cast<size_t>(y) * view.rowBytes;
    for (int32_t x = 0; x < view.width; ++x, p += 3) {
      // The first weight goes to blue here, unlike every other grey conversion.
      uint32_t grey = ChannelSum(p[0], p[1], p[2], greyWeights_);
      // A grey of 158 becomes black and 159 becomes white. All three channels get the same value,
      // so the bitmap stays 24-bit.
      p[0] = p[1] = p[2] = grey < kAreaThreshold ? 0 : 255;
    }
  }
}

void CDTR::MakeGammaTable(uint8_t tables[768]) {
  // The identity matrix stands in when there is no host; its diagonal gives exponents of 1.
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (g_ImagingHost) g_ImagingHost->GetBaseColorMatrix(1, 0, m);
  for (int i = 0; i < 256; ++i) {
    // The three tables lie one after another in 256-byte runs, and each takes its exponent from
    // the diagonal of the matrix.
    tables[i] = GammaEntry(i, m[0], 1.0, 0.0);
    tables[256 + i] = GammaEntry(i, m[4], 1.47, 0.235);
    tables[512 + i] = GammaEntry(i, m[8], 1.841, 0.421);
  }
}

// Turns a bitmap clockwise in quarter turns and takes ownership of the source. Angles below 90,
// negative ones included, return the same handle unchanged; otherwise the source is freed and the
// result is a new block, or null on failure. Callers must therefore use only the returned handle.
HGLOBAL RotateDib(HGLOBAL dib, int32_t angle) {
  if (angle == 0) return dib;
  // Integer division drops any remainder, so 100 degrees turns the image by 90.
  int32_t quarters = angle / 90;
  if (quarters <= 0) return dib;
  // A full turn of 360 gives 0 here and falls to the default case, which makes a plain copy.
  quarters %= 4;
  // The source is taken over: it goes once the rotated copy is made, or the copy failed.
  GlobalBlock taken(dib);
  HGLOBAL rotated = nullptr;
  {
    // The inner scope unlocks the source before taken frees it.
    LockedDib source(dib);
    if (source) {
      const DibView& from = source.View();
      bool swap = quarters % 2 == 1;
      int32_t width = swap ? from.height : from.width;
      int32_t height = swap ? from.width : from.height;
      uint32_t rowBytes = RowBytes(width);
      GlobalBlock block =
          GlobalBlock::Allocate(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(rowBytes) * height);
      LockedGlobal<uint8_t> to(block.Get());
      if (to) {
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(to.Data());
        *header = *from.header;
        header->biWidth = width;
        header->biHeight = height;
        header->biSizeImage = rowBytes * static_cast<uint32_t>(height);
        uint8_t* pixels = to.Data() + sizeof(BITMAPINFOHEADER);
        // Positions as the image is seen: column x, display row d (0 at the top).
        for (int32_t d = 0; d < from.height; ++d) {
          // Rows are stored bottom-up, so display row 0 is the last one in memory; the target
          // address below is mirrored the same way.
          const uint8_t* row =
              from.pixels + static_cast<size_t>(from.height - 1 - d) * from.rowBytes;
          for (int32_t x = 0; x < from.width; ++x) {
            int32_t nx, nd;
            switch (quarters) {
              case 1:
                // For an image 3 wide and 2 high, the top left pixel (x 0, d 0) lands at column 1,
                // row 0: the top right of the new image, which is 2 wide and 3 high.
                nx = from.height - 1 - d;
                nd = x;
                break;
              case 2:
                nx = from.width - 1 - x;
                nd = from.height - 1 - d;
                break;
              case 3:
                nx = d;
                nd = from.width - 1 - x;
                break;
              default:
                nx = x;
                nd = d;
                break;
            }
            uint8_t* target = pixels + static_cast<size_t>(height - 1 - nd) * rowBytes +
                              static_cast<size_t>(nx) * 3;
            std::memcpy(target, row + static_cast<size_t>(x) * 3, 3);
          }
        }
        rotated = block.Get();
      }
      // Ownership passes to the caller only once the copy is complete; otherwise block frees the
      // memory itself.
      if (rotated) block.Release();
    }
  }
  return rotated;
}

// Finds the resolution at which the longer side yields as many pixels as the target length does at
// scanResolution, rounded to nearest. A side of 400 pixels at 300 dpi, scanned at 300 with a
// target of 4, gives 300 x 300 x 4 / 400 = 900. Either side being 0 gives -1.
int32_t CalcFilmScanResolution(int32_t previewResolution, int32_t scanResolution, int32_t a,
                               uint32_t b) {
  if (a == 0 || b == 0) return -1;
  double target = 0;
  // Without a host, or with a text that does not start with a number, the target is 0 and so is
  // the result.
  if (g_ImagingHost)
    target = std::strtod(g_ImagingHost->LoadString(kTargetLengthStringId).c_str(), nullptr);
  double longer = std::max<double>(a, b);
  return static_cast<int32_t>(
      std::floor(static_cast<double>(previewResolution) * scanResolution * target / longer + 0.5));
}
