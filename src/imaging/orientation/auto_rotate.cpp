/*
 * Turns the orientation index of the analysis into a rotation angle for one image. SetImage() must
 * come first; GetRotation() then checks the image, flips it into a temporary copy, analyses that
 * and maps the index according to the source and the current angle. *angle is written only when
 * the result is 0.
 */
#include "imaging/orientation/auto_rotate.h"

#include <cstring>

#include "imaging/orientation/analysis.h"
#include "imaging/orientation/image.h"

namespace {

constexpr uint32_t kSmallestSide = 100;

// Detected document types 2 to 5 are never turned.
bool IsExcludedType(uint32_t type) { return type >= 2 && type <= 5; }

}  // namespace

CAutoRotate::CAutoRotate()
    : pixels_(nullptr),
      enabled_(1),
      documentType_(0),
      source_(0),
      width_(0),
      height_(0),
      stride_(0),
      angle_(0) {}

CAutoRotate::~CAutoRotate() = default;

// Only the pointer is stored, so the pixels must stay alive until GetRotation() has returned.
void CAutoRotate::SetImage(const uint8_t* pixels, uint8_t enabled, uint32_t documentType,
                           uint32_t source, uint32_t width, uint32_t height, uint32_t stride,
                           uint32_t angle) {
  pixels_ = pixels;
  enabled_ = enabled;
  documentType_ = documentType;
  source_ = source;
  width_ = width;
  height_ = height;
  stride_ = stride;
  angle_ = angle;
}

bool CAutoRotate::IsAnalysable() const {
  // The cast rejects strides above INT32_MAX, which the analysis would take as negative.
  return enabled_ == 1 && width_ >= kSmallestSide && height_ >= kSmallestSide &&
         static_cast<int32_t>(stride_) >= 0 && !IsExcludedType(documentType_);
}

int32_t CAutoRotate::GetRotation(uint32_t* angle) const {
  using namespace orientation;
  if (angle == nullptr || !IsAnalysable() || pixels_ == nullptr) return kNotAnalysable;
  // Rows must hold their pixels, and the buffer size must fit the engine's 32-bit arithmetic.
  if (stride_ < width_ * 3ull || static_cast<uint64_t>(stride_) * height_ > INT32_MAX)
    return kNotAnalysable;
  auto* copy = static_cast<uint8_t*>(ImgMalloc(static_cast<size_t>(height_) * stride_));
  if (copy == nullptr) return kAnalysisFailed;
  // Rows are copied in reverse, as the image is bottom-up and the analysis expects top-down. Only
  // the pixel bytes are copied, not the row padding.
  for (uint32_t y = 0; y < height_; ++y)
    std::memcpy(copy + static_cast<size_t>(y) * stride_,
                pixels_ + static_cast<size_t>(height_ - 1 - y) * stride_, width_ * 3u);
  const int32_t r =
      AnalyzeImageOrientation(copy, static_cast<int32_t>(width_), static_cast<int32_t>(height_),
                              static_cast<int32_t>(stride_), kDefaultConfidence);
  ImgFree(copy);
  if (r < 0) return r;
  if (source_ == 0) {
    // The index counts clockwise turns away from upright, so the angle completes the circle: 1
    // gives 270.
    static constexpr uint32_t kAngles[4] = {0, 270, 180, 90};
    *angle = kAngles[r];
    return 0;
  }
  // Another source may only change the image between upright and sideways.
  if (angle_ == 0 || angle_ == 180) {
    // Results along the current axis keep the angle: at 180, an index of 0 or 2 leaves 180, while
    // 1 gives 270.
    if (r == 1)
      *angle = 270;
    else if (r == 3)
      *angle = 90;
    else
      *angle = angle_;
  } else if (angle_ == 90 || angle_ == 270) {
    if (r == 0)
      *angle = 0;
    else if (r == 2)
      *angle = 180;
    else
      *angle = angle_;
  } else {
    *angle = 0;
  }
  return 0;
}
