/*
 * Copies a rectangle of a picture into and out of the owner's buffer, and changes pictures in
 * place with lookup tables, colour matrices, grey conversion, thresholds, halftones and margin
 * fills. The pixel methods first check the picture and then call SetChannelOrder, which sets the
 * pixel size and colour offsets in channels_ that their loops depend on. Grey values come from
 * weights kept in the object and from one file-wide flag that replaces the weighted sum by the
 * green channel. Matrices are combined once per call, with saturation applied after the given
 * matrix, and then used on each pixel.
 */
#include "imaging/preview/preview_image.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/filters/dde_manager.h"
#include "imaging/filters/vkimfl.h"
#include "platform/handles.h"
#include "records/option_ids.h"

namespace {

// Shared by the free functions and all CPreviewImage objects. Only the value 1 selects the green
// channel as grey; other values leave the weighted sum in force.
uint32_t g_greyDisplay = 0;

// With a flat 128 everywhere, HalftoneDither gives the same result as ThresholdGrey at the same
// level.
constexpr uint8_t kMatrix0[64] = {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
                                  128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
                                  128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
                                  128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
                                  128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128};
constexpr uint8_t kMatrix1[64] = {131, 136, 136, 131, 124, 119, 119, 124, 136, 149, 149, 136, 119,
                                  106, 106, 119, 136, 149, 149, 136, 119, 106, 106, 119, 128, 128,
                                  128, 128, 128, 128, 128, 128, 131, 136, 136, 131, 124, 119, 119,
                                  124, 124, 119, 119, 124, 131, 136, 136, 131, 119, 106, 106, 119,
                                  136, 149, 149, 136, 124, 119, 119, 124, 131, 136, 136, 131};
// Row 5 holds 148 and row 8 holds 89 where the pattern would suggest 146 and 82; stored
// previews were rendered with these values.
constexpr uint8_t kMatrix2[64] = {146, 173, 173, 146, 109, 82,  82,  109, 173, 236, 236, 173, 82,
                                  19,  19,  82,  173, 236, 236, 173, 82,  19,  19,  82,  146, 173,
                                  173, 146, 109, 82,  82,  109, 109, 82,  82,  109, 148, 173, 173,
                                  146, 82,  19,  19,  82,  173, 236, 236, 173, 82,  19,  19,  82,
                                  173, 236, 236, 173, 109, 89,  82,  109, 146, 173, 173, 146};
constexpr uint8_t kMatrix3[16] = {248, 120, 216, 88,  56, 184, 24, 152,
                                  200, 72,  232, 104, 8,  136, 40, 168};
constexpr uint8_t kMatrix4[16] = {40,  152, 136, 24,  168, 248, 232, 120,
                                  184, 200, 216, 104, 56,  72,  88,  8};
constexpr uint8_t kMatrix5[16] = {24,  40,  152, 104, 56,  248, 232, 136,
                                  168, 200, 216, 88,  120, 184, 72,  8};
constexpr uint8_t kMatrix6[64] = {236, 188, 52,  4,   68,  100, 164, 228, 180, 44,  12,  140, 132,
                                  92,  108, 172, 36,  20,  148, 212, 204, 124, 84,  76,  28,  156,
                                  220, 252, 244, 196, 116, 60,  68,  100, 164, 228, 236, 188, 52,
                                  4,   132, 92,  108, 172, 180, 44,  12,  140, 204, 124, 84,  76,
                                  36,  20,  148, 212, 244, 196, 116, 60,  28,  156, 220, 252};

// Returns null for an unknown id, which both halftone methods report to their caller as 0.
const HalftoneMode* FindHalftone(uint32_t id) {
  for (const HalftoneMode& mode : kHalftoneModes)
    if (mode.id == id) return &mode;
  return nullptr;
}

uint8_t ClampByte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

/// A matrix element applied to a channel sum: plus 0.5, truncated toward zero, clamped.
uint8_t RoundClamp(double value) {
  // 99.6 becomes 100.1 and is cut to 100. Both limits are tested before the cast, since converting
  // an out-of-range double to an integer is undefined.
  double rounded = value + 0.5;
  if (rounded <= 0.0) return 0;
  if (rounded >= 255.0) return 255;
  return static_cast<uint8_t>(static_cast<int32_t>(rounded));
}

void Multiply3x3(const double a[9], const double b[9], double out[9]) {
  // The product is built in a local array, so out may be the same array as a or b; several callers
  // rely on that.
  double result[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      result[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
  std::memcpy(out, result, sizeof(result));
}

void SaturationMatrix(int32_t level, double out[9]) {
  double s = level / 100.0;
  double diagonal = 1.0 + 2.0 * s / 3.0;
  double other = -s / 3.0;
  for (int i = 0; i < 9; ++i) out[i] = (i % 4 == 0) ? diagonal : other;
}

// Each row adds up to about 1, so the correction shifts colours but leaves neutral greys almost
// unchanged.
constexpr double kCorrection[9] = {1.178,   -0.1969, 0.0189, -0.0333, 1.038,
                                   -0.0047, -0.0075, -0.112, 1.1196};

// Besides null pointers this rules out sizes of zero or less, which the later casts of width and
// height to unsigned depend on.
bool HasPixels(const ImageInfo54* image) {
  return image && image->Pixels && image->Height > 0 && image->Width > 0;
}

}  // namespace

// The last number is the side of the square matrix, and its square must equal the number of
// elements: HalftoneRows uses it both to wrap x and y and to step from row to row.
const HalftoneMode kHalftoneModes[kHalftoneModeCount] = {
    {0, kMatrix0, 8}, {1, kMatrix1, 8}, {2, kMatrix2, 8}, {3, kMatrix3, 4},
    {4, kMatrix4, 4}, {5, kMatrix5, 4}, {6, kMatrix6, 8},
};

void SetGreyDisplay(uint32_t flag) { g_greyDisplay = flag; }
uint32_t GreyDisplay() { return g_greyDisplay; }

// Each weight word packs two 16-bit values: red low and green high in weightsRG, blue low and the
// divisor high in weightsBD. Weights 30, 59 and 11 with divisor 100 turn red 200, green 100, blue
// 50 into 12450 / 100 = 124.
uint8_t GreyFromRgb(uint8_t blue, uint8_t green, uint8_t red, uint32_t weightsRG,
                    uint32_t weightsBD) {
  if (g_greyDisplay == 1) return green;
  uint32_t divisor = weightsBD >> 16;
  // A divisor of 0 yields black instead of a division by zero.
  if (divisor == 0) return 0;
  uint32_t sum =
      (weightsRG & 0xFFFF) * red + (weightsRG >> 16) * green + (weightsBD & 0xFFFF) * blue;
  // The limit matters when the weights add up to more than the divisor, where bright pixels would
  // otherwise wrap around in the byte.
  return static_cast<uint8_t>(std::min<uint32_t>(sum / divisor, 255));
}

// The offset is added and clamped on each channel before weighting, so a channel that reaches 0 or
// 255 makes the result differ from adding the offset to the finished grey.
uint8_t GreyWithOffset(uint8_t blue, uint8_t green, uint8_t red, int32_t offset, uint32_t weightsRG,
                       uint32_t weightsBD) {
  return GreyFromRgb(ClampByte(blue + offset), ClampByte(green + offset), ClampByte(red + offset),
                     weightsRG, weightsBD);
}

// The saturation matrix stands on the left of the product, so a pixel passes through in first and
// is saturated afterwards.
void MakeSaturationMatrix(int32_t level, const double in[9], double out[9]) {
  double s[9];
  SaturationMatrix(level, s);
  Multiply3x3(s, in, out);
}

void MakeSaturationMatrix(int32_t level, double matrix[9]) {
  MakeSaturationMatrix(level, matrix, matrix);
}

// A pixel passes through in, then saturation, then the fixed correction; exchanging the two
// multiplications would change the colours.
void MakeSaturationMatrixCorrected(int32_t level, const double in[9], double out[9]) {
  double s[9];
  SaturationMatrix(level, s);
  Multiply3x3(s, in, out);
  Multiply3x3(kCorrection, out, out);
}

// Combines b, then the inverse of a, then saturation, in the order a pixel meets them. The matrix
// a must be invertible.
void MakeSaturationMatrixConverted(int32_t level, const double a[9], const double b[9],
                                   double out[9]) {
  double inverse[9];
  InvertMatrix3x3(a, inverse);
  Multiply3x3(inverse, b, out);
  double s[9];
  SaturationMatrix(level, s);
  Multiply3x3(s, out, out);
}

void InvertMatrix3x3(const double in[9], double out[9]) {
  const double* m = in;
  // These cofactors of the first row serve twice: they give the determinant, and they form the
  // first column of the inverse before division.
  double c00 = m[4] * m[8] - m[5] * m[7];
  double c01 = m[5] * m[6] - m[3] * m[8];
  double c02 = m[3] * m[7] - m[4] * m[6];
  double determinant = m[0] * c00 + m[1] * c01 + m[2] * c02;
  double result[9] = {c00, m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                      c01, m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                      c02, m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
  // The determinant must not be zero. The local result lets in and out be the same array.
  for (double& value : result) value /= determinant;
  std::memcpy(out, result, sizeof(result));
}

// Constructing an object also resets the file-wide grey flag, which affects every other object;
// SetGreyDisplay has to be called after construction to take effect.
CPreviewImage::CPreviewImage(ImageInfo54* ownerBuffer) : owner_(ownerBuffer) { SetGreyDisplay(0); }

// The libraries' objects go with their owners, the filters first as before.
CPreviewImage::~CPreviewImage() {
  filters_.reset();
  dde_.reset();
}

// Requires an object created with new, and the pointer must not be used after the call.
void CPreviewImage::DeleteThis() { delete this; }

void CPreviewImage::SetGreyWeights(uint16_t red, uint16_t green, uint16_t blue, uint16_t divisor) {
  // Packs the values in the layout that GreyFromRgb and GreyTable take apart.
  weightsRG_ = red | (static_cast<uint32_t>(green) << 16);
  weightsBD_ = blue | (static_cast<uint32_t>(divisor) << 16);
}

// Kind 2 has four bytes per pixel with the colours at offsets 1 to 3, so byte 0 is left alone by
// the colour loops. All other kinds, and a null image, are treated as three bytes. The result is 0
// for kinds 1 and 2 and otherwise the kind minus 2, so kind 5 gives 3; the methods here ignore it.
int32_t CPreviewImage::SetChannelOrder(const ImageInfo54* image) {
  uint16_t kind = image ? image->Kind : 0;
  if (kind == 1)
    channels_ = {3, 2, 1, 0};
  else if (kind == 2)
    channels_ = {4, 1, 2, 3};
  else
    channels_ = {3, 0, 1, 2};
  return kind == 1 || kind == 2 ? 0 : kind - 2;
}

// Makes the owner a picture holding just the given rectangle, starting at 0, 0. The owner's buffer
// must already have room for it, and the bit count in area must agree with the pixel size that
// follows from the source's kind.
void CPreviewImage::CopyImage(const ImageInfo54* source, const ImageInfo54* area) {
  if (!owner_ || !source || !area || !source->Pixels || !owner_->Pixels) return;
  SetChannelOrder(source);
  // Both ends belong to the rectangle: 10 to 19 is ten pixels.
  int32_t width = area->X1 - area->X0 + 1;
  int32_t height = area->Y1b - area->Y0b + 1;
  if (width <= 0 || height <= 0) return;
  ImageInfo54& owner = *owner_;
  owner.X0 = owner.Y0 = owner.X0b = owner.Y0b = 0;
  owner.X1 = owner.X1b = width - 1;
  owner.Y1 = owner.Y1b = height - 1;
  owner.Width = width;
  owner.Height = height;
  owner.BitCount = area->BitCount;
  owner.Kind = area->Kind;
  // Rounds the row up to a multiple of four bytes. Ten pixels of 24 bits are 240 bits; (240 + 31)
  // / 32 gives 8 words, so 32 bytes.
  owner.Stride = (static_cast<uint32_t>(width) * area->BitCount + 31) / 32 * 4;
  size_t rowBytes = static_cast<size_t>(width) * channels_.bytes;
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* from = source->Pixels + static_cast<size_t>(area->Y0b + i) * source->Stride +
                          static_cast<size_t>(area->X0) * channels_.bytes;
    std::memcpy(owner.Pixels + static_cast<size_t>(i) * owner.Stride, from, rowBytes);
  }
}

// The counterpart of CopyImage: writes the owner's picture, from its first row on, into the
// target's rectangle. That rectangle sets the number of rows and bytes read, so it must not be
// larger than the stored picture, and both must have the same pixel size.
void CPreviewImage::CopyRegion(const ImageInfo54* target) {
  if (!owner_ || !target || !target->Pixels || !owner_->Pixels) return;
  SetChannelOrder(target);
  size_t rowBytes = static_cast<size_t>(target->X1 - target->X0 + 1) * channels_.bytes;
  const uint8_t* from = owner_->Pixels;
  for (int32_t y = target->Y0b; y <= target->Y1b; ++y) {
    uint8_t* to = target->Pixels + static_cast<size_t>(y) * target->Stride +
                  static_cast<size_t>(target->X0) * channels_.bytes;
    std::memcpy(to, from, rowBytes);
    from += owner_->Stride;
  }
}

// The grey value of every pixel of one conversion: the weighted channels come from tables built
// once per call, so the loops add three entries and divide once.
struct CPreviewImage::GreyTable {
  // Computes the same grey as GreyWithOffset. The display flag is read once here, so one picture
  // is converted under one setting throughout.
  GreyTable(int32_t offset, uint32_t weightsRG, uint32_t weightsBD)
      : greenOnly(g_greyDisplay == 1), divisor(weightsBD >> 16) {
    for (int32_t v = 0; v < 256; ++v) {
      uint32_t moved = ClampByte(v + offset);
      shifted[v] = static_cast<uint8_t>(moved);
      red[v] = (weightsRG & 0xFFFF) * moved;
      green[v] = (weightsRG >> 16) * moved;
      blue[v] = (weightsBD & 0xFFFF) * moved;
    }
  }
  uint8_t operator()(uint8_t b, uint8_t g, uint8_t r) const {
    if (greenOnly) return shifted[g];
    if (divisor == 0) return 0;
    // The sum cannot overflow: three products of at most 65535 * 255 stay near 50 million.
    return static_cast<uint8_t>(std::min<uint32_t>((red[r] + green[g] + blue[b]) / divisor, 255));
  }

  bool greenOnly;
  uint32_t divisor;
  uint8_t shifted[256] = {};
  uint32_t red[256] = {}, green[256] = {}, blue[256] = {};
};

// The pixel loops below visit each row once and index tables directly; the pixel step is read
// once, since stores through the byte pointer could otherwise change it for the compiler.
#define VK_FOR_EACH_PIXEL(image, ...)                                         \
  const uint32_t step_ = channels_.bytes;                                     \
  for (int32_t y_ = 0; y_ < (image)->Height; ++y_) {                          \
    uint8_t* p = (image)->Pixels + static_cast<size_t>(y_) * (image)->Stride; \
    for (int32_t x_ = 0; x_ < (image)->Width; ++x_, p += step_) {             \
      __VA_ARGS__;                                                            \
    }                                                                         \
  }

void CPreviewImage::ApplyLut(const LutSet* tables, const ImageInfo54* image) {
  if (!HasPixels(image) || !tables) return;
  SetChannelOrder(image);
  const uint8_t* red = tables->red;
  const uint8_t* green = tables->green;
  const uint8_t* blue = tables->blue;
  uint32_t r = channels_.red, g = channels_.green, b = channels_.blue;
  VK_FOR_EACH_PIXEL(image, {
    p[r] = red[p[r]];
    p[g] = green[p[g]];
    p[b] = blue[p[b]];
  })
}

void CPreviewImage::ApplyToneTables(const LutSet* tables, const ImageInfo54* image,
                                    uint32_t documentType, uint32_t filmType, uint32_t imageType) {
  if (!tables) return;
  bool negative = IsFilm(documentType) && IsNegativeFilm(filmType);
  // These image types send all three channels through the green table, so a pixel with equal
  // channels stays neutral. Negative film is exempt and keeps its separate tables.
  if (imageType >= 3 && imageType <= 6 && !negative) {
    LutSet grey{};
    std::memcpy(grey.red, tables->green, sizeof grey.red);
    std::memcpy(grey.green, tables->green, sizeof grey.green);
    std::memcpy(grey.blue, tables->green, sizeof grey.blue);
    ApplyLut(&grey, image);
  } else {
    ApplyLut(tables, image);
  }
}

void CPreviewImage::ApplyColorMatrix(const double matrix[9], int32_t saturation, uint32_t corrected,
                                     const ImageInfo54* image) {
  if (!HasPixels(image) || !matrix) return;
  SetChannelOrder(image);
  double m[9];
  // Only the value 1 adds the fixed correction; any other value leaves it out.
  if (corrected == 1)
    MakeSaturationMatrixCorrected(saturation, matrix, m);
  else
    MakeSaturationMatrix(saturation, matrix, m);
  uint32_t ri = channels_.red, gi = channels_.green, bi = channels_.blue;
  VK_FOR_EACH_PIXEL(image, {
    double r = p[ri], g = p[gi], b = p[bi];
    p[ri] = RoundClamp(m[0] * r + m[1] * g + m[2] * b);
    p[gi] = RoundClamp(m[3] * r + m[4] * g + m[5] * b);
    p[bi] = RoundClamp(m[6] * r + m[7] * g + m[8] * b);
  })
}

void CPreviewImage::ApplyColorMatrixEx(const double a[9], const double b[9], int32_t saturation,
                                       const ImageInfo54* image) {
  if (!HasPixels(image) || !a || !b) return;
  SetChannelOrder(image);
  double m[9];
  // Saturation treats the three channels alike, so its matrix suits the blue-first order used
  // below as well.
  MakeSaturationMatrixConverted(saturation, a, b, m);
  uint32_t ri = channels_.red, gi = channels_.green, bi = channels_.blue;
  // This conversion takes the pixel as blue, green, red.
  VK_FOR_EACH_PIXEL(image, {
    double v0 = p[bi], v1 = p[gi], v2 = p[ri];
    p[bi] = RoundClamp(m[0] * v0 + m[1] * v1 + m[2] * v2);
    p[gi] = RoundClamp(m[3] * v0 + m[4] * v1 + m[5] * v2);
    p[ri] = RoundClamp(m[6] * v0 + m[7] * v1 + m[8] * v2);
  })
}

// The pixel format stays as it was; the three colour bytes of each pixel merely become equal.
void CPreviewImage::ToGrey(const ImageInfo54* image) {
  if (!HasPixels(image)) return;
  SetChannelOrder(image);
  uint32_t ri = channels_.red, gi = channels_.green, bi = channels_.blue;
  const GreyTable greyOf(0, weightsRG_, weightsBD_);
  VK_FOR_EACH_PIXEL(image, {
    uint8_t grey = greyOf(p[bi], p[gi], p[ri]);
    p[ri] = p[gi] = p[bi] = grey;
  })
}

void CPreviewImage::ThresholdGrey(uint32_t level, const ImageInfo54* image) {
  if (!HasPixels(image)) return;
  SetChannelOrder(image);
  // Shifts the picture so that the wanted level falls on 128. Level 100 gives +28, so a neutral
  // pixel of 100 reaches 128 and turns white; a higher level makes more pixels black.
  int32_t offset = 128 - static_cast<int32_t>(level);
  uint32_t ri = channels_.red, gi = channels_.green, bi = channels_.blue;
  const GreyTable greyOf(offset, weightsRG_, weightsBD_);
  VK_FOR_EACH_PIXEL(image, {
    uint8_t grey = greyOf(p[bi], p[gi], p[ri]);
    p[ri] = p[gi] = p[bi] = grey >= 128 ? 255 : 0;
  })
}

// Walks the picture for both halftone methods, which must have checked it and set the channel
// order. It calls pixel from left to right with the grey value and the threshold, and rowDone
// after each row; error diffusion depends on exactly this order.
template <typename Pixel, typename RowDone>
void CPreviewImage::HalftoneRows(uint32_t level, const HalftoneMode& mode, const ImageInfo54* image,
                                 Pixel pixel, RowDone rowDone) {
  const uint32_t ri = channels_.red, gi = channels_.green, bi = channels_.blue;
  const uint32_t size = mode.size;
  const uint32_t step = channels_.bytes;
  const GreyTable greyOf(128 - static_cast<int32_t>(level), weightsRG_, weightsBD_);
  for (int32_t y = 0; y < image->Height; ++y) {
    uint8_t* p = image->Pixels + static_cast<size_t>(y) * image->Stride;
    // The matrix repeats across the picture: with size 8, row 9 uses matrix row 1, and columns
    // wrap in the same way.
    const uint8_t* row = mode.matrix + (static_cast<uint32_t>(y) % size) * size;
    for (int32_t x = 0; x < image->Width; ++x, p += step) {
      const uint8_t grey = greyOf(p[bi], p[gi], p[ri]);
      p[ri] = p[gi] = p[bi] = pixel(x, grey, row[static_cast<uint32_t>(x) % size]);
    }
    rowDone();
  }
}

// Returns 0 only for an unknown mode; a picture without pixels counts as done and gives 1.
uint32_t CPreviewImage::HalftoneDither(uint32_t level, uint32_t modeId, const ImageInfo54* image) {
  const HalftoneMode* mode = FindHalftone(modeId);
  if (!mode) return 0;
  if (!HasPixels(image)) return 1;
  SetChannelOrder(image);
  HalftoneRows(
      level, *mode, image,
      [](int32_t, int32_t grey, uint8_t threshold) -> uint8_t {
        return grey < threshold ? 0 : 255;
      },
      [] {});
  return 1;
}

// Like HalftoneDither, but passes each pixel's error on to later pixels. It also returns 0 when
// the work memory cannot be had, and the picture is then unchanged.
uint32_t CPreviewImage::HalftoneErrorDiffusion(uint32_t level, uint32_t modeId,
                                               const ImageInfo54* image) {
  const HalftoneMode* mode = FindHalftone(modeId);
  if (!mode) return 0;
  if (!HasPixels(image)) return 1;
  SetChannelOrder(image);
  // Element x + 2 holds the error of pixel x; the last pixel reads element width + 2.
  size_t length = static_cast<size_t>(image->Width) + 3;
  // One block holds three rows of errors: the current one and the two above it.
  LockedBlock work = LockedBlock::Allocate(3 * length * sizeof(int32_t));
  if (!work) return 0;
  auto* rows = reinterpret_cast<int32_t*>(work.Data());
  int32_t* e2 = rows;
  int32_t* e1 = rows + length;
  int32_t* e0 = rows + 2 * length;
  HalftoneRows(
      level, *mode, image,
      [&](int32_t x, int32_t grey, uint8_t threshold) -> uint8_t {
        size_t i = static_cast<size_t>(x) + 2;
        // Four neighbours count one eighth each and the two nearest, left and above, one quarter
        // each, which adds up to the whole error. With no earlier error, grey 100 under threshold
        // 128 turns black and stores 100, so the pixel to its right gains 100 >> 2 = 25.
        int32_t t =
            grey + ((e0[i - 2] + e1[i - 1] + e1[i + 1] + e2[i]) >> 3) + ((e0[i - 1] + e1[i]) >> 2);
        if (t >= threshold) {
          // White has used 255, so the remainder is usually negative and darkens the neighbours:
          // 200 leaves -55.
          e0[i] = t - 255;
          return 255;
        }
        e0[i] = t;
        return 0;
      },
      [&] {
        // The rows change places by pointer, and the oldest one is cleared to become the current
        // row. Pixels never write elements 0, 1 and width + 2, so these margins bring no error in
        // from outside the picture.
        int32_t* oldest = e2;
        e2 = e1;
        e1 = e0;
        e0 = oldest;
        std::memset(e0, 0, length * sizeof(int32_t));
      });
  return 1;
}

// Decides on one channel alone, without the grey weights or the display flag: channel 1 is red, 2
// is green and anything else blue. At level 100 a value of 100 is moved to 128 and turns white,
// while 99 turns black.
void CPreviewImage::ToBlackAndWhite(uint32_t level, const ImageInfo54* image, uint32_t channel) {
  if (!HasPixels(image)) return;
  SetChannelOrder(image);
  uint32_t source = channel == 1 ? channels_.red : channel == 2 ? channels_.green : channels_.blue;
  int32_t offset = 128 - static_cast<int32_t>(level);
  uint32_t ri = channels_.red, gi = channels_.green, bi = channels_.blue;
  VK_FOR_EACH_PIXEL(image, {
    uint8_t value = ClampByte(p[source] + offset) >= 128 ? 255 : 0;
    p[ri] = p[gi] = p[bi] = value;
  })
}

// Spreads one channel over all three, so marks in that colour vanish into white paper: with
// channel 1, pure red 255, 0, 0 becomes 255, 255, 255.
void CPreviewImage::DropOutColor(const ImageInfo54* image, uint32_t channel) {
  if (!HasPixels(image)) return;
  SetChannelOrder(image);
  uint32_t source = channel == 1 ? channels_.red : channel == 2 ? channels_.green : channels_.blue;
  uint32_t ri = channels_.red, gi = channels_.green, bi = channels_.blue;
  VK_FOR_EACH_PIXEL(image, {
    uint8_t value = p[source];
    p[ri] = p[gi] = p[bi] = value;
  })
}

#undef VK_FOR_EACH_PIXEL

// The margins are, in order, left, top, right and bottom, counted in pixels, with the top at the
// first row in memory. The fill sets every byte of a pixel, including the fourth one where there
// is one.
void CPreviewImage::FillMargins(const ImageInfo54* image, const uint32_t margins[4], uint8_t fill) {
  if (!HasPixels(image) || !margins) return;
  if (margins[0] == 0 && margins[1] == 0 && margins[2] == 0 && margins[3] == 0) return;
  SetChannelOrder(image);
  auto width = static_cast<uint32_t>(image->Width);
  auto height = static_cast<uint32_t>(image->Height);
  uint8_t* pixels = image->Pixels;
  size_t stride = image->Stride;
  // Each margin has to be smaller than the picture, which keeps the subtractions below from
  // wrapping; otherwise the whole picture is filled. Opposite margins may overlap: with height 100
  // and 60 at top and bottom, the two fills cover everything and the row loop does not run.
  if (height > margins[1] && width > margins[0] && width > margins[2] && height > margins[3]) {
    std::memset(pixels, fill, margins[1] * stride);
    std::memset(pixels + (height - margins[3]) * stride, fill, margins[3] * stride);
    for (uint32_t y = margins[1]; y + margins[3] < height; ++y) {
      uint8_t* row = pixels + y * stride;
      std::memset(row, fill, margins[0] * channels_.bytes);
      std::memset(row + (width - margins[2]) * channels_.bytes, fill, margins[2] * channels_.bytes);
    }
  } else {
    std::memset(pixels, fill, stride * height);
  }
}
