#include "detect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace detect {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint8_t kColourSpread = 40;  // channel spread that marks a coloured pixel
constexpr double kColourShare = 0.15;  // share of coloured pixels that makes a colour region
constexpr double kPaperShare = 0.45;   // share of paper-white pixels that makes a document
constexpr uint8_t kHolderLevel = 70;   // the film holder reads darker than this
constexpr double kGapDeviation = 6.0;  // grey spread across a strip at a gap between frames
constexpr double kStripAspect = 1.8;   // longer than this, a piece of film is a strip

/// Grey and channel spread of the pixel at column x, row y counted from the top.
struct PixelReader {
  const Image& image;
  const uint8_t* At(uint32_t x, uint32_t y) const {
    uint32_t row = image.bottomUp ? image.height - 1 - y : y;
    return image.pixels + static_cast<size_t>(row) * image.stride +
           static_cast<size_t>(x) * image.bytesPerPixel;
  }
  uint8_t Grey(uint32_t x, uint32_t y) const {
    const uint8_t* p = At(x, y);
    uint32_t blue = image.redFirst ? p[2] : p[0];
    uint32_t red = image.redFirst ? p[0] : p[2];
    return static_cast<uint8_t>((blue * 11 + p[1] * 59 + red * 30) / 100);
  }
  uint8_t Spread(uint32_t x, uint32_t y) const {
    const uint8_t* p = At(x, y);
    return static_cast<uint8_t>(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}));
  }
};

using Mask = std::vector<uint8_t>;

/// Grows (grow = true) or shrinks the set pixels by a square of the radius, in two passes.
Mask Morph(const Mask& in, uint32_t width, uint32_t height, uint32_t radius, bool grow) {
  Mask across(in.size()), out(in.size());
  auto pass = [&](const Mask& from, Mask& to, bool horizontal) {
    uint32_t lines = horizontal ? height : width;
    uint32_t length = horizontal ? width : height;
    for (uint32_t line = 0; line < lines; ++line) {
      auto index = [&](uint32_t i) {
        return horizontal ? static_cast<size_t>(line) * width + i
                          : static_cast<size_t>(i) * width + line;
      };
      // Running count of set pixels in the window around i.
      int64_t count = 0;
      int64_t r = radius;
      for (int64_t i = -r; i < static_cast<int64_t>(length); ++i) {
        int64_t enter = i + r;
        int64_t leave = i - r - 1;
        if (enter < length) count += from[index(static_cast<uint32_t>(enter))];
        if (leave >= 0) count -= from[index(static_cast<uint32_t>(leave))];
        if (i < 0) continue;
        int64_t first = std::max<int64_t>(0, i - r);
        int64_t last = std::min<int64_t>(length - 1, i + r);
        int64_t window = last - first + 1;
        to[index(static_cast<uint32_t>(i))] = grow ? (count > 0) : (count == window);
      }
    }
  };
  pass(in, across, true);
  pass(across, out, false);
  return out;
}

/// Labels the 4-connected pieces of the mask; returns the pixel lists of each.
std::vector<std::vector<uint32_t>> Components(const Mask& mask, uint32_t width, uint32_t height) {
  std::vector<std::vector<uint32_t>> pieces;
  std::vector<uint8_t> seen(mask.size(), 0);
  std::vector<uint32_t> stack;
  for (uint32_t start = 0; start < mask.size(); ++start) {
    if (!mask[start] || seen[start]) continue;
    std::vector<uint32_t> piece;
    stack.push_back(start);
    seen[start] = 1;
    while (!stack.empty()) {
      uint32_t i = stack.back();
      stack.pop_back();
      piece.push_back(i);
      uint32_t x = i % width, y = i / width;
      auto visit = [&](uint32_t j) {
        if (mask[j] && !seen[j]) {
          seen[j] = 1;
          stack.push_back(j);
        }
      };
      if (x > 0) visit(i - 1);
      if (x + 1 < width) visit(i + 1);
      if (y > 0) visit(i - width);
      if (y + 1 < height) visit(i + width);
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

double Cross(const Point& o, const Point& a, const Point& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::vector<Point> ConvexHull(std::vector<Point> points) {
  std::sort(points.begin(), points.end(),
            [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (points.size() < 3) return points;
  std::vector<Point> hull(points.size() * 2);
  size_t k = 0;
  for (const Point& p : points) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
    const Point& p = points[i - 1];
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  hull.resize(k - 1);
  return hull;
}

/// The smallest rectangle around the hull: one of its sides lies on a hull edge.
Region MinimumRectangle(const std::vector<Point>& hull) {
  Region best;
  double bestArea = -1;
  for (size_t i = 0; i < hull.size(); ++i) {
    const Point& a = hull[i];
    const Point& b = hull[(i + 1) % hull.size()];
    double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length <= 0) continue;
    double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    double minU = 1e300, maxU = -1e300, minV = 1e300, maxV = -1e300;
    for (const Point& p : hull) {
      double u = p.x * ux + p.y * uy;
      double v = -p.x * uy + p.y * ux;
      minU = std::min(minU, u), maxU = std::max(maxU, u);
      minV = std::min(minV, v), maxV = std::max(maxV, v);
    }
    double area = (maxU - minU) * (maxV - minV);
    if (bestArea >= 0 && area >= bestArea) continue;
    bestArea = area;
    double angle = std::atan2(uy, ux);
    double width = maxU - minU, height = maxV - minV;
    double cu = (minU + maxU) / 2, cv = (minV + maxV) / 2;
    best.centre = {cu * ux - cv * uy, cu * uy + cv * ux};
    // Bring the angle within a quarter turn of upright, swapping the sides with it.
    while (angle > kPi / 4) {
      angle -= kPi / 2;
      std::swap(width, height);
    }
    while (angle <= -kPi / 4) {
      angle += kPi / 2;
      std::swap(width, height);
    }
    best.angle = angle;
    best.width = width;
    best.height = height;
  }
  double c = std::cos(best.angle), s = std::sin(best.angle);
  double hw = best.width / 2, hh = best.height / 2;
  const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  for (int k = 0; k < 4; ++k) {
    double du = signs[k][0] * hw, dv = signs[k][1] * hh;
    Point p{best.centre.x + du * c - dv * s, best.centre.y + du * s + dv * c};
    best.corners[k] = p;
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  best.left = static_cast<uint32_t>(std::max(0.0, std::floor(left)));
  best.top = static_cast<uint32_t>(std::max(0.0, std::floor(top)));
  best.right = static_cast<uint32_t>(std::max(0.0, std::ceil(right) - 1));
  best.bottom = static_cast<uint32_t>(std::max(0.0, std::ceil(bottom) - 1));
  return best;
}

/// The outline points of a piece: the outer corners of its first and last pixel in each row.
std::vector<Point> OutlineOf(const std::vector<uint32_t>& piece, uint32_t width) {
  std::vector<uint32_t> first, last;
  uint32_t minY = UINT32_MAX, maxY = 0;
  for (uint32_t i : piece) {
    uint32_t y = i / width;
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  first.assign(maxY - minY + 1, UINT32_MAX);
  last.assign(maxY - minY + 1, 0);
  for (uint32_t i : piece) {
    uint32_t x = i % width, y = i / width - minY;
    first[y] = std::min(first[y], x);
    last[y] = std::max(last[y], x);
  }
  std::vector<Point> points;
  for (uint32_t y = 0; y < first.size(); ++y) {
    if (first[y] == UINT32_MAX) continue;
    double top = y + minY, bottom = y + minY + 1.0;
    points.push_back({static_cast<double>(first[y]), top});
    points.push_back({static_cast<double>(first[y]), bottom});
    points.push_back({last[y] + 1.0, top});
    points.push_back({last[y] + 1.0, bottom});
  }
  return points;
}

/// Whether a point of the picture lies inside the region.
bool Inside(const Region& region, double x, double y) {
  double c = std::cos(region.angle), s = std::sin(region.angle);
  double dx = x - region.centre.x, dy = y - region.centre.y;
  double u = dx * c + dy * s, v = -dx * s + dy * c;
  return std::abs(u) <= region.width / 2 && std::abs(v) <= region.height / 2;
}

void Characterise(const PixelReader& reader, Region* region, uint8_t paper) {
  uint64_t count = 0, coloured = 0, white = 0;
  for (uint32_t y = region->top; y <= region->bottom && y < reader.image.height; y += 2) {
    for (uint32_t x = region->left; x <= region->right && x < reader.image.width; x += 2) {
      if (!Inside(*region, x + 0.5, y + 0.5)) continue;
      ++count;
      if (reader.Spread(x, y) > kColourSpread) ++coloured;
      if (reader.Grey(x, y) >= paper) ++white;
    }
  }
  if (count == 0) return;
  region->colour = coloured > count * kColourShare;
  region->document = white > count * kPaperShare;
}

/// Whether a piece reaches the edge of the picture, as the lid or the holder around film does.
bool TouchesEdge(const std::vector<uint32_t>& piece, uint32_t width, uint32_t height) {
  for (uint32_t i : piece) {
    uint32_t x = i % width, y = i / width;
    if (x == 0 || y == 0 || x + 1 == width || y + 1 == height) return true;
  }
  return false;
}

/// Drops the regions that lie within a larger one: the picture inside a photo's white border.
void DropNested(std::vector<Region>* regions) {
  std::vector<Region> kept;
  for (const Region& region : *regions) {
    bool nested = false;
    for (const Region& other : *regions)
      if (&other != &region && other.width * other.height > region.width * region.height &&
          Inside(other, region.centre.x, region.centre.y))
        nested = true;
    if (!nested) kept.push_back(region);
  }
  *regions = std::move(kept);
}

/// The level below which a pixel is not the lid: a little under the lid's own, most common light
/// level.
uint8_t LidThreshold(const PixelReader& reader) {
  uint32_t histogram[256] = {};
  for (uint32_t y = 0; y < reader.image.height; y += 2)
    for (uint32_t x = 0; x < reader.image.width; x += 2) ++histogram[reader.Grey(x, y)];
  int lid = 255;
  for (int i = 255; i >= 200; --i)
    if (histogram[i] > histogram[lid]) lid = i;
  return static_cast<uint8_t>(std::clamp(lid - 4, 200, 252));
}

std::vector<Region> RegionsOf(const Mask& mask, uint32_t width, uint32_t height,
                              uint32_t minimumSide, bool skipEdges) {
  std::vector<Region> regions;
  for (const std::vector<uint32_t>& piece : Components(mask, width, height)) {
    if (piece.size() < static_cast<size_t>(minimumSide) * minimumSide / 2) continue;
    if (skipEdges && TouchesEdge(piece, width, height)) continue;
    Region region = MinimumRectangle(ConvexHull(OutlineOf(piece, width)));
    if (region.width < minimumSide || region.height < minimumSide) continue;
    region.right = std::min(region.right, width - 1);
    region.bottom = std::min(region.bottom, height - 1);
    regions.push_back(region);
  }
  return regions;
}

bool Usable(const Image& image) {
  return image.pixels && image.width > 0 && image.height > 0 &&
         (image.bytesPerPixel == 3 || image.bytesPerPixel == 4) &&
         image.stride >= image.width * image.bytesPerPixel;
}

/// The region from its long side's position a to b, as a region of its own.
Region Slice(const Region& strip, double a, double b) {
  Region piece = strip;
  bool alongWidth = strip.width >= strip.height;
  double length = alongWidth ? strip.width : strip.height;
  double middle = (a + b) / 2 - length / 2;
  double c = std::cos(strip.angle), s = std::sin(strip.angle);
  if (alongWidth) {
    piece.centre = {strip.centre.x + middle * c, strip.centre.y + middle * s};
    piece.width = b - a;
  } else {
    piece.centre = {strip.centre.x - middle * s, strip.centre.y + middle * c};
    piece.height = b - a;
  }
  std::vector<Point> corners;
  double hw = piece.width / 2, hh = piece.height / 2;
  const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int k = 0; k < 4; ++k) {
    double du = signs[k][0] * hw, dv = signs[k][1] * hh;
    corners.push_back({piece.centre.x + du * c - dv * s, piece.centre.y + du * s + dv * c});
  }
  return MinimumRectangle(ConvexHull(corners));
}

/// An upright region of a box, rows counted from the top.
Region BoxRegion(double left, double top, double right, double bottom) {
  std::vector<Point> corners = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  return MinimumRectangle(ConvexHull(corners));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

/// The frames of one strip share their size and their spacing. A frame that came out short,
/// because part of its picture is as dark as the film, is given the common length, grown away
/// from the edge that keeps the common spacing to its neighbour.
void EvenOutFrames(std::vector<Region>* frames) {
  if (frames->size() < 3) return;
  for (const Region& frame : *frames)
    if (std::abs(frame.angle) > kPi / 180) return;
  // Frames stacked down a strip or along it.
  const Region& first = frames->front();
  const Region& second = (*frames)[1];
  bool down =
      std::abs(second.centre.y - first.centre.y) > std::abs(second.centre.x - first.centre.x);
  auto start = [down](const Region& r) { return down ? double(r.top) : double(r.left); };
  auto end = [down](const Region& r) { return down ? r.bottom + 1.0 : r.right + 1.0; };
  std::vector<double> lengths, gaps;
  for (size_t i = 0; i < frames->size(); ++i) {
    lengths.push_back(end((*frames)[i]) - start((*frames)[i]));
    if (i > 0) gaps.push_back(start((*frames)[i]) - end((*frames)[i - 1]));
  }
  double length = Median(lengths);
  double pitch = Median(lengths) + Median(gaps);
  for (size_t i = 0; i < frames->size(); ++i) {
    Region& frame = (*frames)[i];
    double a = start(frame), b = end(frame);
    if (b - a >= 0.85 * length) continue;
    // Keep the edge that lies where the neighbour's spacing puts it.
    bool keepStart;
    if (i > 0)
      keepStart = std::abs(a - (start((*frames)[i - 1]) + pitch)) < 0.1 * length;
    else
      keepStart = std::abs(b - (end((*frames)[i + 1]) - pitch)) >= 0.1 * length;
    if (keepStart)
      b = a + length;
    else
      a = b - length;
    if (down)
      frame = BoxRegion(frame.left, a, frame.right + 1.0, b);
    else
      frame = BoxRegion(a, frame.top, b, frame.bottom + 1.0);
  }
}

}  // namespace

std::vector<Region> FindDocuments(const Image& image, const Options& options) {
  if (!Usable(image)) return {};
  PixelReader reader{image};
  uint32_t width = image.width, height = image.height;
  uint8_t lid = options.backgroundLevel ? options.backgroundLevel : LidThreshold(reader);
  Mask mask(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      mask[static_cast<size_t>(y) * width + x] =
          reader.Grey(x, y) < lid || reader.Spread(x, y) > kColourSpread;
  // Closing joins the light parts of a photo or the lines of a page into one piece.
  uint32_t radius = std::max<uint32_t>(1, options.resolution / 40);
  mask = Morph(Morph(mask, width, height, radius, true), width, height, radius, false);
  auto minimumSide = static_cast<uint32_t>(options.minimumSideInches * options.resolution);
  std::vector<Region> regions =
      RegionsOf(mask, width, height, std::max<uint32_t>(minimumSide, 4), false);
  DropNested(&regions);
  for (Region& region : regions) Characterise(reader, &region, lid);
  std::sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) {
    return a.width * a.height > b.width * b.height;
  });
  return regions;
}

bool LooksLikeFilm(const Image& image) {
  if (!Usable(image)) return false;
  PixelReader reader{image};
  uint64_t dark = 0, count = 0;
  for (uint32_t y = 0; y < image.height; y += 2)
    for (uint32_t x = 0; x < image.width; x += 2, ++count)
      if (reader.Grey(x, y) < kHolderLevel) ++dark;
  return count > 0 && dark * 10 > count * 4;
}

std::vector<Region> FindFilmFrames(const Image& image, const Options& options) {
  if (!Usable(image)) return {};
  PixelReader reader{image};
  uint32_t width = image.width, height = image.height;
  Mask mask(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      mask[static_cast<size_t>(y) * width + x] =
          reader.Grey(x, y) >= kHolderLevel || reader.Spread(x, y) > kColourSpread;
  auto minimumSide = static_cast<uint32_t>(options.minimumSideInches * options.resolution);
  std::vector<Region> frames;
  // What reaches the picture's edge is the holder or the light around the film, not a frame.
  std::vector<Region> pieces =
      RegionsOf(mask, width, height, std::max<uint32_t>(minimumSide, 4), true);
  DropNested(&pieces);
  for (const Region& piece : pieces) {
    double longSide = std::max(piece.width, piece.height);
    double shortSide = std::min(piece.width, piece.height);
    if (longSide < shortSide * kStripAspect) {
      frames.push_back(piece);
      continue;
    }
    // Along the strip, a gap between frames is one even colour across the film.
    bool alongWidth = piece.width >= piece.height;
    double c = std::cos(piece.angle), s = std::sin(piece.angle);
    auto length = static_cast<int>(longSide);
    std::vector<uint8_t> gap(static_cast<size_t>(std::max(length, 0)), 0);
    for (int t = 0; t < length; ++t) {
      double sum = 0, squares = 0;
      int samples = 0;
      for (double v = -shortSide / 2 + 2; v <= shortSide / 2 - 2; v += 1.0) {
        double du = t + 0.5 - longSide / 2;
        double u0 = alongWidth ? du : v, v0 = alongWidth ? v : du;
        double x = piece.centre.x + u0 * c - v0 * s;
        double y = piece.centre.y + u0 * s + v0 * c;
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        double g = reader.Grey(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        sum += g, squares += g * g, ++samples;
      }
      if (samples < 2) continue;
      double mean = sum / samples;
      gap[static_cast<size_t>(t)] =
          std::sqrt(std::max(0.0, squares / samples - mean * mean)) < kGapDeviation;
    }
    int start = -1;
    for (int t = 0; t <= length; ++t) {
      bool content = t < length && !gap[static_cast<size_t>(t)];
      if (content && start < 0) start = t;
      if (!content && start >= 0) {
        if (t - start >= shortSide * 0.5) frames.push_back(Slice(piece, start, t));
        start = -1;
      }
    }
  }
  std::sort(frames.begin(), frames.end(), [](const Region& a, const Region& b) {
    double rowA = a.centre.y, rowB = b.centre.y;
    double tolerance = std::min(a.height, b.height) / 2;
    if (std::abs(rowA - rowB) > tolerance) return rowA < rowB;
    return a.centre.x < b.centre.x;
  });
  EvenOutFrames(&frames);
  for (Region& frame : frames) Characterise(reader, &frame, 255);
  return frames;
}

bool ExtractRegion(const Image& image, const Region& region, uint32_t width, uint32_t height,
                   uint32_t rowBytes, uint8_t* out, size_t outBytes) {
  if (!Usable(image) || !out || width == 0 || height == 0 || rowBytes < width * 3 ||
      static_cast<size_t>(rowBytes) * height > outBytes)
    return false;
  PixelReader reader{image};
  const Point& origin = region.corners[0];
  Point across{(region.corners[1].x - origin.x) / width, (region.corners[1].y - origin.y) / width};
  Point down{(region.corners[3].x - origin.x) / height, (region.corners[3].y - origin.y) / height};
  for (uint32_t j = 0; j < height; ++j) {
    uint8_t* row = out + static_cast<size_t>(j) * rowBytes;
    std::memset(row, 0, rowBytes);
    for (uint32_t i = 0; i < width; ++i) {
      double x = origin.x + (i + 0.5) * across.x + (j + 0.5) * down.x;
      double y = origin.y + (i + 0.5) * across.y + (j + 0.5) * down.y;
      uint8_t* target = row + static_cast<size_t>(i) * 3;
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        target[0] = target[1] = target[2] = 255;
        continue;
      }
      const uint8_t* source = reader.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      target[0] = image.redFirst ? source[2] : source[0];
      target[1] = source[1];
      target[2] = image.redFirst ? source[0] : source[2];
    }
  }
  return true;
}

}  // namespace detect
