// Automatic orientation of one detected area: the angle that makes it stand upright.
#pragma once

#include <cstdint>

class CAutoRotate {
 public:
  CAutoRotate();
  virtual ~CAutoRotate();
  CAutoRotate(const CAutoRotate&) = delete;
  CAutoRotate& operator=(const CAutoRotate&) = delete;

  /// pixels: rows of blue-green-red pixels, last row first (bottom-up bitmap order).
  void SetImage(const uint8_t* pixels, uint8_t enabled, uint32_t documentType, uint32_t source,
                uint32_t width, uint32_t height, uint32_t stride, uint32_t angle);
  bool IsAnalysable() const;
  /// 0 with the clockwise angle (0, 90, 180 or 270) written; -999 not analysable, -1 undecided,
  /// -2 failed, -3 too small.
  int32_t GetRotation(uint32_t* angle) const;

  static constexpr int32_t kNotAnalysable = -999;

 private:
  const uint8_t* pixels_;
  uint8_t enabled_;
  uint32_t documentType_;
  uint32_t source_;
  uint32_t width_;
  uint32_t height_;
  uint32_t stride_;
  uint32_t angle_;
};
