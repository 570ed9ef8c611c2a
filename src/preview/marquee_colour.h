#pragma once

#include <cstdint>

class CPreviewImage;
struct ImageInfo54;
struct LutSet;
struct MarqueeRecord;

/// The colour steps that the shown marquee and the bitmap handed to the scanner with its
/// parameters both go through, so that the scanner sees the area as the user sees it.
namespace preview_colour {

/// Tables that leave every level as it is.
void IdentityTables(LutSet* luts);

/// The print-matching matrix a colour negative goes through first while colour management is on.
bool NegativeMatrix(MarqueeRecord* marquee, double matrix[9]);

/// The colour matrix with the marquee's saturation, as the preview shows it. A colour negative
/// under colour management takes the print-matching matrix before its own.
void ApplyMarqueeMatrix(CPreviewImage& imaging, MarqueeRecord* marquee, uint32_t documentType,
                        uint32_t documentSource, uint32_t filmType, ImageInfo54* image);

/// Image types that the scanner's image processing works on.
bool IsProcessedType(uint32_t type);

/// Sets the configuration's "ICM" for the life of the scope and puts the old value back.
class IcmScope {
 public:
  explicit IcmScope(bool colourImage);
  ~IcmScope();
  IcmScope(const IcmScope&) = delete;
  IcmScope& operator=(const IcmScope&) = delete;

 private:
  uint32_t saved_ = 0;
};

}  // namespace preview_colour
