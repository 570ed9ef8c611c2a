// Fitting of the analysed image into 320 x 240 or 240 x 320.
#include <algorithm>
#include <cmath>

#include "imaging/orientation/analysis.h"

namespace orientation {

namespace {

constexpr int32_t kLongSide = 320;
constexpr int32_t kShortSide = 240;
constexpr int32_t kSmallestSide = 10;
constexpr int32_t kSmallestFittedSide = 7;

// Destroys its record on every return path. A null image is fine, as ImgDestroy then only returns
// an error code.
struct Scoped {
  OrientationImage* image = nullptr;
  ~Scoped() { ImgDestroy(image); }
};

}  // namespace

// Only shrinks: the long side is capped at 320, the short side follows in proportion, and if that
// still exceeds 240 both are scaled again. 1280 x 1024 gives 320 x 256, then 300 x 240. Images
// with both sides up to 240 keep their size.
bool FitAnalysisSize(int32_t width, int32_t height, int32_t* fittedWidth, int32_t* fittedHeight) {
  int32_t w = width;
  int32_t h = height;
  if (width > kShortSide || height > kShortSide) {
    if (width > height) {
      double longSide = std::min(width, kLongSide);
      const double shortSide = std::trunc(longSide / width * height);
      const double clipped = std::min(shortSide, double{kShortSide});
      // A short side truncated to 0 would divide by zero here; 6400 x 10 gives 0.5, hence 0 x 0,
      // and the final test returns false.
      longSide = shortSide > 0 ? std::trunc(clipped / shortSide * longSide) : 0;
      w = static_cast<int32_t>(longSide);
      h = static_cast<int32_t>(clipped);
    } else {
      double longSide = std::min(height, kLongSide);
      const double shortSide = std::trunc(longSide / height * width);
      const double clipped = std::min(shortSide, double{kShortSide});
      longSide = shortSide > 0 ? std::trunc(clipped / shortSide * longSide) : 0;
      w = static_cast<int32_t>(clipped);
      h = static_cast<int32_t>(longSide);
    }
  }
  if (fittedWidth) *fittedWidth = w;
  if (fittedHeight) *fittedHeight = h;
  return w >= kSmallestFittedSide && h >= kSmallestFittedSide;
}

int32_t FitForAnalysis(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                       OrientationImage** fitted) {
  *fitted = nullptr;
  if (width < kSmallestSide || height < kSmallestSide) return kTooSmall;
  int32_t fw = 0, fh = 0;
  // A thin strip would fit to a side of a pixel or none.
  if (!FitAnalysisSize(width, height, &fw, &fh)) return kTooSmall;
  Scoped wrapped, result;
  if (ImgCreate(&wrapped.image) != 0) return kAnalysisFailed;
  // The wrapped record does not own the caller's pixels, so destroying it leaves them alone. The
  // const_cast is only needed for the record's field; the resize below writes to result, not to
  // its source.
  if (ImgWrapBuffer(wrapped.image, width, height, ImgRGB, ImgU8, stride,
                    const_cast<uint8_t*>(pixels)) != 0)
    return kAnalysisFailed;
  if (ImgCreate(&result.image) != 0) return kAnalysisFailed;
  if (ImgResize(wrapped.image, fw, fh, kResizeBilinear, result.image) != 0) return kAnalysisFailed;
  *fitted = result.image;
  // Ownership has passed to the caller, who must call ImgDestroy; without this reset the guard
  // would free the returned image.
  result.image = nullptr;
  return 0;
}

}  // namespace orientation
