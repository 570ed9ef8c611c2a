#pragma once

// The pixel operations that turn a marquee's raw preview pixels into what the preview shows, and
// the runs of the image-filter libraries on them. Every operation works in place on the 24-bit
// (or 32-bit, kind 2) pixels an ImageInfo54 describes, rows in memory order.

#include <windows.h>

#include <cstdint>

#include "platform/delete_this.h"
#include "records/color_filter.h"
#include "vkui/fit.h"
#include "vkui/imagefilters.h"

class CVkImFl;
class CExtDDEManager;

/// One entry of the halftone table: a square threshold matrix stored row by row.
struct HalftoneMode {
  uint32_t id;
  const uint8_t* matrix;
  uint16_t size;
};
inline constexpr int kHalftoneModeCount = 7;
extern const HalftoneMode kHalftoneModes[kHalftoneModeCount];

/// The grey-display flag of every grey conversion: 1 takes green unchanged (film type 4).
void SetGreyDisplay(uint32_t flag);
uint32_t GreyDisplay();

/// The grey value of a pixel with the two weight words (red | green << 16, blue | divisor << 16).
uint8_t GreyFromRgb(uint8_t blue, uint8_t green, uint8_t red, uint32_t weightsRG,
                    uint32_t weightsBD);
/// The grey value of the channels moved by a signed offset and clamped.
uint8_t GreyWithOffset(uint8_t blue, uint8_t green, uint8_t red, int32_t offset, uint32_t weightsRG,
                       uint32_t weightsBD);

/// out = S x in, S the saturation matrix of the level (percent). in and out may be the same.
void MakeSaturationMatrix(int32_t level, const double in[9], double out[9]);
/// matrix = S x matrix.
void MakeSaturationMatrix(int32_t level, double matrix[9]);
/// out = C x S x in, C the fixed correction matrix.
void MakeSaturationMatrixCorrected(int32_t level, const double in[9], double out[9]);
/// out = S x inverse(a) x b.
void MakeSaturationMatrixConverted(int32_t level, const double a[9], const double b[9],
                                   double out[9]);
void InvertMatrix3x3(const double in[9], double out[9]);

void MakeFilterImages(FilterImage* a, FilterImage* b, const ImageInfo54* image);
void MakeFilterFormat(FilterFormat* format, const ImageInfo54* image);
/// The drop-out code of a channel choice (1, 2, 3) for a pixel order.
uint8_t DropoutColorCode(uint8_t choice, uint16_t kind);
/// Widens an 8-bit grey image at the start of the buffer to 24 bits at the image's stride.
void ExpandGreyToRgb(ImageInfo54* image);
/// Widens a 1-bit image at the start of the buffer to 8-bit grey.
void ExpandBitsToGrey(ImageInfo54* image);
/// The row bytes of an image of the width at a bit depth, as the filters lay it out.
uint32_t FilterRowBytes(uint32_t bits, uint32_t width);
void MakeFocusParam(uint32_t channelKind, int32_t screenGamma, uint32_t imageType,
                    const LutSet* tables, const uint16_t values[9], FocusLevels* out);
void ConvertFocusLevels(uint32_t channelKind, double gamma, uint32_t third, const uint8_t* red,
                        const uint8_t* green, const uint8_t* blue, const uint16_t values[9],
                        FocusLevels* out);

class CPreviewImage {
 public:
  explicit CPreviewImage(ImageInfo54* ownerBuffer = nullptr);
  virtual void DeleteThis();
  virtual ~CPreviewImage();
  CPreviewImage(const CPreviewImage&) = delete;
  CPreviewImage& operator=(const CPreviewImage&) = delete;

  /// Sets the two grey-weight words from the three weights and their divisor.
  void SetGreyWeights(uint16_t red, uint16_t green, uint16_t blue, uint16_t divisor);
  uint32_t WeightsRG() const { return weightsRG_; }
  uint32_t WeightsBD() const { return weightsBD_; }
  void SetOwnerBuffer(ImageInfo54* buffer) { owner_ = buffer; }
  /// The module beside which the filter libraries lie; this module by default.
  void SetLibraryAnchor(HMODULE anchor) { anchor_ = anchor; }

  int32_t SetChannelOrder(const ImageInfo54* image);
  void CopyImage(const ImageInfo54* source, const ImageInfo54* area);
  void CopyRegion(const ImageInfo54* target);
  void ApplyLut(const LutSet* tables, const ImageInfo54* image);
  void ApplyToneTables(const LutSet* tables, const ImageInfo54* image, uint32_t documentType,
                       uint32_t filmType, uint32_t imageType);
  void ApplyColorMatrix(const double matrix[9], int32_t saturation, uint32_t corrected,
                        const ImageInfo54* image);
  void ApplyColorMatrixEx(const double a[9], const double b[9], int32_t saturation,
                          const ImageInfo54* image);
  void ToGrey(const ImageInfo54* image);
  void ThresholdGrey(uint32_t level, const ImageInfo54* image);
  uint32_t HalftoneDither(uint32_t level, uint32_t modeId, const ImageInfo54* image);
  uint32_t HalftoneErrorDiffusion(uint32_t level, uint32_t modeId, const ImageInfo54* image);
  void ToBlackAndWhite(uint32_t level, const ImageInfo54* image, uint32_t channel);
  void DropOutColor(const ImageInfo54* image, uint32_t channel);
  /// Margins: left columns, rows at the start of the buffer, right columns, rows at the end.
  void FillMargins(const ImageInfo54* image, const uint32_t margins[4], uint8_t fill);

  // The image-filter libraries.
  bool ApplyFocusFilter(const FocusLevels* levels, const uint32_t block[8], const LutSet* tables,
                        const uint32_t settings[3], ImageInfo54* image);
  bool RunFocusFilter(const FilterFormat* format, const uint32_t settings[3], uint32_t mode,
                      const FocusLevels* levels, const uint32_t block[8], const LutSet* tables,
                      FilterImage* source, FilterImage* destination);
  /// Modes 4 (grey) and 6 (one bit) only; the resolution reaches the library before the level.
  bool ApplyDDEColor(uint32_t mode, uint8_t choice, uint32_t resolution, uint32_t level,
                     ImageInfo54* image);
  bool RunDDEColor(const FilterFormat* format, const DdeColorParam* param, FilterImage* source,
                   FilterImage* destination);
  /// The user filter is null for a built-in filter.
  bool ApplyColorFilter(uint32_t mode, uint32_t firstOption, uint32_t secondOption,
                        uint32_t headerValue, uint32_t filterId, const UserColorFilter* filter,
                        uint16_t doValue, const LutSet* tables, ImageInfo54* image,
                        uint32_t scannerValue);
  bool RunDDEColorFilter(const uint8_t* source, uint8_t* destination,
                         const ColorFilterOptions* options, const ColorFilterBlock* block,
                         const LutSet* tables, const DdeFormat* format, uint16_t doValue);
  bool ApplyEnhance(uint32_t resolution, uint32_t x, uint32_t y, ImageInfo54* image, uint32_t z,
                    uint32_t brightness, uint32_t contrast, uint32_t screenGamma);
  bool RunDDEEnhance(const FilterFormat* format, const DdeEnhanceParam* param, FilterImage* source,
                     FilterImage* destination);
  uint32_t RunADE(uint8_t* a1, uint8_t* a2, const DdeEnhanceParam* param, const DdeFormat* format,
                  uint32_t brightness, uint32_t contrast, uint32_t flag);
  bool CorrectAberration(ImageInfo54* image);
  bool RunAberration(const FilterFormat* format, uint32_t a, uint32_t b, FilterImage* source,
                     FilterImage* destination);

 private:
  /// The channel layout of the image being processed.
  struct Channels {
    uint32_t bytes = 3;
    uint32_t red = 0;
    uint32_t green = 1;
    uint32_t blue = 2;
  };
  CVkImFl* Filters();
  CExtDDEManager* Dde();
  /// Pre-built lookups of GreyWithOffset for one offset, so pixel loops index instead of dividing.
  struct GreyTable;
  /// Halftones the image row by row: `pixel` (column, grey moved by the level, the pattern's
  /// threshold there) gives each pixel's black or white; `rowDone` runs after each row.
  template <typename Pixel, typename RowDone>
  void HalftoneRows(uint32_t level, const HalftoneMode& mode, const ImageInfo54* image, Pixel pixel,
                    RowDone rowDone);

  uint32_t weightsRG_ = 0;
  uint32_t weightsBD_ = 0;
  ImageInfo54* owner_ = nullptr;
  DeleteThisPtr<CVkImFl> filters_;
  bool filtersTried_ = false;
  DeleteThisPtr<CExtDDEManager> dde_;
  bool ddeTried_ = false;
  HMODULE anchor_ = nullptr;
  Channels channels_;
};
