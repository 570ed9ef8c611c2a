#pragma once

// Synthetic previews of the glass and the film holder for the detection tests.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "detect.h"

namespace glass {

constexpr double kPi = 3.14159265358979323846;
/// A preview of the glass as detection takes it: blue-green-red rows, top-down.
struct Glass {
  Glass(uint32_t w, uint32_t h, uint8_t level) : width(w), height(h) {
    stride = (width * 3 + 3) & ~3u;
    pixels.assign(static_cast<size_t>(stride) * height, level);
  }
  uint8_t* At(uint32_t x, uint32_t y) {
    return pixels.data() + static_cast<size_t>(y) * stride + x * 3;
  }
  detect::Image View() const {
    detect::Image image;
    image.pixels = pixels.data();
    image.width = width;
    image.height = height;
    image.stride = stride;
    image.bottomUp = false;
    return image;
  }
  /// Paints a rectangle turned clockwise by the angle about its centre, with a picture inside.
  void Photo(double cx, double cy, double w, double h, double degrees) {
    double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        double u = dx * c + dy * s, v = -dx * s + dy * c;
        if (std::abs(u) > w / 2 || std::abs(v) > h / 2) continue;
        uint8_t* p = At(x, y);
        double fu = (u + w / 2) / w, fv = (v + h / 2) / h;
        p[0] = static_cast<uint8_t>(40 + 150 * fu);
        p[1] = static_cast<uint8_t>(60 + 120 * fv);
        p[2] = static_cast<uint8_t>(180 - 100 * fu * fv + ((x * 7 + y * 13) % 17));
      }
  }
  /// Reverses the rows, for the callers that hand over the preview bottom-up as it is kept.
  void FlipRows() {
    for (uint32_t y = 0; y < height / 2; ++y)
      std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y) * stride,
                       pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * stride,
                       pixels.begin() + static_cast<std::ptrdiff_t>(height - 1 - y) * stride);
  }
  uint32_t width, height, stride;
  std::vector<uint8_t> pixels;
};

struct Truth {
  double cx, cy, w, h, degrees;
  detect::Point Corner(int k) const {
    const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    double du = signs[k][0] * w / 2, dv = signs[k][1] * h / 2;
    return {cx + du * c - dv * s, cy + du * s + dv * c};
  }
};

}  // namespace glass
