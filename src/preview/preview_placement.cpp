#include "preview/preview_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// Keeps a window at least its smallest size, at most the work area, and wholly inside it, so
/// that a place kept from a larger screen or another monitor still shows the window.
std::array<int32_t, 4> KeepInside(const RECT& work, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t minWidth, int32_t minHeight) {
  int32_t workWidth = work.right - work.left, workHeight = work.bottom - work.top;
  width = std::min(std::max(width, minWidth), workWidth);
  height = std::min(std::max(height, minHeight), workHeight);
  x = std::max<int32_t>(work.left, std::min<int32_t>(x, work.right - width));
  y = std::max<int32_t>(work.top, std::min<int32_t>(y, work.bottom - height));
  return {x, y, width, height};
}

// Sizes in inches become hundredths, so that their truncation still tells the sides apart.
void ScaleSizeForLayout(bool swap, const std::array<double, 2>& size, PictureShape* shape) {
  shape->a = 100 * (swap ? size[1] : size[0]);
  shape->b = 100 * (swap ? size[0] : size[1]);
}

}  // namespace

std::optional<RECT> StoredPlacement(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const int64_t right = int64_t{x} + width, bottom = int64_t{y} + height;
  if (right > std::numeric_limits<LONG>::max() || bottom > std::numeric_limits<LONG>::max())
    return std::nullopt;
  return RECT{x, y, static_cast<LONG>(right), static_cast<LONG>(bottom)};
}

std::array<int32_t, 4> PlacePreviewWindow(const PreviewPlacementInput& in) {
  const RECT& work = in.workArea;
  if (in.stored) {
    const RECT& s = *in.stored;
    return KeepInside(work, s.left, s.top, s.right - s.left, s.bottom - s.top, in.minWidth,
                      in.minHeight);
  }
  if (in.areaWidth <= 0 || in.areaHeight <= 0) {
    const RECT& r = in.initial;
    return KeepInside(work, r.left, r.top, r.right - r.left, r.bottom - r.top, in.minWidth,
                      in.minHeight);
  }
  int32_t sw = work.right - work.left, sh = work.bottom - work.top;
  // The owner in work-area coordinates; without one, the upper left quarter stands for it.
  RECT owner{10, 10, sw / 2, sh / 2};
  if (in.owner) {
    owner = *in.owner;
    OffsetRect(&owner, -work.left, -work.top);
  }
  double ratio = in.areaWidth / in.areaHeight;
  int32_t width = 0, height = 0;
  if (in.rotation == 90 || in.rotation == 270) {
    // A turned area lies on its side: the room beside the owner decides the width.
    auto picture = static_cast<int32_t>((sw - (owner.right - owner.left) - 20) * 0.7);
    width = picture + 147;
    height = static_cast<int32_t>(ratio * width + 45);
  } else {
    // Upright, the screen's height decides; the frame, tabs and status bar take 167 pixels.
    auto picture = static_cast<int32_t>((sh - 20) * 0.7);
    height = picture + 167;
    width = static_cast<int32_t>(ratio * height) + 45;
  }
  int32_t x = sw < owner.right + width + 20 ? sw - width : owner.right + 20;
  return KeepInside(work, work.left + x, work.top + 10, width, height, in.minWidth, in.minHeight);
}

PictureShape PreviewPictureShape(int32_t width, int32_t height,
                                 std::optional<std::array<double, 2>> record,
                                 std::optional<std::array<int32_t, 2>> saved, bool swap) {
  PictureShape shape;
  if (!saved) {
    shape.a = width;
    shape.b = height;
    if (record) ScaleSizeForLayout(swap, *record, &shape);
    shape.p = static_cast<int32_t>(shape.a);
    shape.q = static_cast<int32_t>(shape.b);
    return shape;
  }
  shape.p = (*saved)[0];
  shape.q = (*saved)[1];
  shape.a = shape.p;
  shape.b = shape.q;
  if (record) ScaleSizeForLayout(swap, *record, &shape);
  return shape;
}

std::array<int32_t, 2> FitPreviewArea(int32_t width, int32_t height, const PictureShape& shape) {
  const double a = shape.a, b = shape.b;
  // A side of nothing (an empty record, a zoom image not made yet) has no proportions to keep.
  if (!(a > 0) || !(b > 0) || !std::isfinite(a) || !std::isfinite(b)) return {width, height};
  double w = width - kPictureReserve, h = height;
  double fittedWidth, fittedHeight;
  // The longer side of the picture takes the whole of its side of the area, if the other fits.
  if (shape.p > shape.q) {
    fittedWidth = w;
    fittedHeight = std::trunc(w * b / a);
    if (fittedHeight > h) {
      fittedWidth = std::trunc(w * (h / fittedHeight));
      fittedHeight = h;
    }
  } else {
    fittedHeight = h;
    fittedWidth = std::trunc(h * a / b);
    if (fittedWidth > w) {
      fittedHeight = std::trunc(h * (w / fittedWidth));
      fittedWidth = w;
    }
  }
  if (!(fittedWidth > 0) || !(fittedHeight > 0)) return {width, height};
  return {static_cast<int32_t>(fittedWidth), static_cast<int32_t>(fittedHeight)};
}

std::array<int32_t, 2> FitPreviewPicture(int32_t width, int32_t height, double a, double b) {
  return FitPreviewArea(width, height,
                        PictureShape{a, b, static_cast<int32_t>(a), static_cast<int32_t>(b)});
}
