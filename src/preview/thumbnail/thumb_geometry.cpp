/*
 * Works out positions, sizes and scan rectangles for a grid of picture tiles and for a zoom
 * window, purely from its arguments: the code keeps no state between calls. The grid functions
 * build on each other: a cell size gives the columns, the columns give each cell, and a cell gives
 * the places of its picture and controls. A marquee goes from the shown picture back to the
 * unturned frame first, and only then to pixels or to the scan area. The scroll functions share
 * one state record, whose page of 0 means that there is nothing to scroll.
 */
#include "preview/thumbnail/thumb_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/handles.h"

namespace thumb {
namespace {

int Trunc(double v) { return static_cast<int>(v); }
// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where Trunc would cut both
// toward zero.
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }
bool QuarterTurn(uint32_t rotation) { return rotation == 90 || rotation == 270; }
// Bitmap rows are padded to a multiple of four bytes: 85 pixels take 255 bytes and so a stride of
// 256.
uint32_t Stride24(int width) { return static_cast<uint32_t>((width * 24 + 31) / 32 * 4); }

// Takes edges counted from the top and stores rows counted from the bottom, so the lower edge
// becomes Y0 and the upper one Y1. With ph 1000, top 200 and bottom 600 give Y0 399 and Y1 798.
// Both copies of each corner are kept equal.
void SetCorners(ImageInfo54* info, int left, int top, int right, int bottom, int ph) {
  info->X0 = info->X0b = left;
  info->Y0 = info->Y0b = ph - bottom - 1;
  info->X1 = info->X1b = right - 1;
  info->Y1 = info->Y1b = ph - top - 2;
}

}  // namespace

TileSize TileSizeForMode(uint32_t viewMode) {
  if (viewMode == 1) return {220, 230, 192, 192};
  return {150, 165, 128, 128};
}

// The height only decides whether there is a grid at all; rows may run past the client area, which
// is what scrolling is for. A client 500 wide leaves 459 pixels, so cells of 150 make 3 columns,
// and 7 tiles then need 3 rows.
Grid ComputeGrid(const RECT& client, int cellWidth, int tiles) {
  int usableWidth = client.right - kScrollBarReserve - (client.left + kGridMargin);
  int usableHeight = (client.bottom - kGridMargin) - (client.top + kGridMargin);
  Grid grid{0, 0};
  if (usableWidth < 1 || usableHeight < 1 || cellWidth == 0) return grid;
  grid.columns =
      static_cast<int>(std::floor(static_cast<float>(usableWidth) / static_cast<float>(cellWidth)));
  // With a client narrower than one cell, columns stay 0; the test avoids dividing by it and
  // leaves rows at 0 as well.
  if (grid.columns != 0) grid.rows = (tiles + grid.columns - 1) / grid.columns;
  return grid;
}

// Tiles fill row by row: index 4 in 3 columns is column 1 of row 1, which for cells of 150 x 165
// starts at (155, 170).
RECT CellRect(int index, int columns, int cellWidth, int cellHeight) {
  if (columns <= 0) return RECT{0, 0, 0, 0};
  int left = kGridMargin + index % columns * cellWidth;
  int top = kGridMargin + index / columns * cellHeight;
  return RECT{left, top, left + cellWidth, top + cellHeight};
}

TilePlacement PlaceTile(const RECT& cell, int pictureWidth, int pictureHeight) {
  int cellWidth = cell.right - cell.left;
  // The height left beside the picture and a 20 pixel strip for the check box is cut in thirds,
  // two above the picture and one below. A small cell has 165 - 128 - 20 = 17, so q is 5 and the
  // picture starts 10 pixels down.
  int q = (cell.bottom - cell.top - pictureHeight - 20) / 3;
  TilePlacement p{};
  p.picture.left = cell.left + (cellWidth - pictureWidth) / 2;
  p.picture.top = cell.top + 2 * q;
  p.picture.right = p.picture.left + pictureWidth;
  p.picture.bottom = p.picture.top + pictureHeight;
  int boxLeft = cell.left + (cellWidth - 30) / 2;
  p.checkBox = RECT{boxLeft, cell.bottom - 20, boxLeft + 30, cell.bottom - 5};
  p.marker = RECT{boxLeft + 46, cell.bottom - 22, boxLeft + 62, cell.bottom - 6};
  return p;
}

RECT FitPicture(int iw, int ih, int cw, int ch) {
  if (iw <= 0 || ih <= 0 || cw <= 0 || ch <= 0) return RECT{0, 0, 0, 0};
  int w, h;
  bool heightLimits;
  if (iw > cw || ih > ch) {
    // The side with the smaller ratio limits the fit. The ratios are compared as whole
    // thousandths, in 64 bits so that the product cannot overflow: 300 x 200 in 128 x 128 compares
    // 426 with 640, so the width limits and the result is 128 x 85.
    heightLimits = static_cast<int64_t>(cw) * 1000 / iw > static_cast<int64_t>(ch) * 1000 / ih;
  } else {
    heightLimits = ih >= iw;
  }
  if (heightLimits) {
    w = Trunc(static_cast<double>(ch) / ih * iw);
    h = ch;
  } else {
    w = cw;
    h = Trunc(static_cast<double>(cw) / iw * ih);
  }
  // An image smaller than the control would have been enlarged by the fit above; it falls back to
  // its own size here and is only centred.
  if (iw < w || ih < h) {
    w = iw;
    h = ih;
  }
  RECT r;
  r.left = (cw - w) / 2;
  r.top = (ch - h) / 2;
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

SIZE ShrinkSize(int width, int height, int side) {
  if (width <= 0 || height <= 0 || side <= 0) return SIZE{0, 0};
  SIZE s;
  if (width < height) {
    s.cy = side;
    s.cx = Trunc(width / (static_cast<double>(height) / side));
  } else {
    s.cx = side;
    s.cy = Trunc(height / (static_cast<double>(width) / side));
  }
  // A very narrow frame still keeps one column or row.
  s.cx = std::max<LONG>(s.cx, 1);
  s.cy = std::max<LONG>(s.cy, 1);
  return s;
}

HGLOBAL ShrinkImage(const BITMAPINFOHEADER* source, int side) {
  // A negative biHeight marks a bitmap stored top-down; it is refused, since the copy below
  // assumes positive dimensions.
  if (!source || source->biBitCount != 24 || source->biWidth <= 0 || source->biHeight <= 0)
    return nullptr;
  int w = source->biWidth, h = source->biHeight;
  SIZE n = ShrinkSize(w, h, side);
  if (n.cx <= 0) return nullptr;
  int nw = n.cx, nh = n.cy;
  size_t imageBytes = static_cast<size_t>(Stride24(nw)) * nh;
  // The block has room for the picture in either orientation, because row padding makes the two
  // differ: 128 x 85 needs 32640 bytes upright but 32768 as 85 x 128. biSizeImage still gives the
  // upright size.
  size_t bytes = 40 + std::max(imageBytes, static_cast<size_t>(Stride24(nh)) * nw);
  LockedBlock block = LockedBlock::Allocate(bytes);
  if (!block) return nullptr;
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.Data());
  header->biSize = 40;
  header->biWidth = nw;
  header->biHeight = nh;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biSizeImage = static_cast<DWORD>(imageBytes);
  const uint8_t* from = reinterpret_cast<const uint8_t*>(source) + source->biSize +
                        source->biClrUsed * sizeof(RGBQUAD);
  uint8_t* to = reinterpret_cast<uint8_t*>(header) + 40;
  uint32_t fromStride = Stride24(w), toStride = Stride24(nw);
  // Steps through the source are 16.16 fixed point: 300 columns shrunk to 128 give 153600, or
  // 2.34375 per output column. Output column 1 therefore mixes source columns 2 and 3 with weights
  // 0.65625 and 0.34375. The products need 64 bits, as a source position of 32768 or more no
  // longer fits a signed 32-bit value.
  int64_t xs = static_cast<int64_t>(static_cast<double>(w) / nw * 65536.0);
  int64_t ys = static_cast<int64_t>(static_cast<double>(h) / nh * 65536.0);
  for (int j = 0; j < nh; ++j) {
    int64_t y = j * ys;
    int y0 = std::min<int64_t>(y >> 16, h - 1);
    // On the last row there is no neighbour to blend with, so the row is paired with itself at
    // weight 0 and nothing is read past the image; columns do the same.
    int y1 = y0 + 1 < h ? y0 + 1 : y0;
    double fy = y0 + 1 < h ? y / 65536.0 - y0 : 0.0;
    const uint8_t* row0 = from + static_cast<size_t>(y0) * fromStride;
    const uint8_t* row1 = from + static_cast<size_t>(y1) * fromStride;
    uint8_t* out = to + static_cast<size_t>(j) * toStride;
    for (int i = 0; i < nw; ++i) {
      int64_t x = i * xs;
      int x0 = std::min<int64_t>(x >> 16, w - 1);
      int x1 = x0 + 1 < w ? x0 + 1 : x0;
      double fx = x0 + 1 < w ? x / 65536.0 - x0 : 0.0;
      for (int c = 0; c < 3; ++c) {
        double top = row0[x0 * 3 + c] * (1 - fx) + row0[x1 * 3 + c] * fx;
        double bottom = row1[x0 * 3 + c] * (1 - fx) + row1[x1 * 3 + c] * fx;
        int v = Trunc(top * (1 - fy) + bottom * fy);
        out[i * 3 + c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
      }
    }
  }
  // Ownership of the memory passes to the caller, who has to free it.
  return block.Release();
}

// Here iw and ih are the sides of the picture as turned, so a quarter turn swaps the box's sides
// as well. For an 8 x 11 picture at 90, the marquee (1, 2, 3, 4) becomes x 2, y 4, w 4, h 3.
// Mirroring flips only the unturned x, which makes it 11 - 2 - 4 = 5. Rotations other than 90, 180
// and 270 count as upright.
InchBox UnturnRect(double x, double y, double w, double h, double iw, double ih, uint32_t rotation,
                   uint32_t mirrored) {
  bool m = mirrored == 1;
  switch (rotation) {
    case 90:
      return {m ? ih - y - h : y, iw - x - w, h, w};
    case 180:
      return {m ? x : iw - x - w, ih - y - h, w, h};
    case 270:
      return {m ? y : ih - y - h, x, h, w};
    default:
      return {m ? iw - x - w : x, y, w, h};
  }
}

void MarqueeCorners(const InchBox& box, double iw, double ih, uint32_t rotation, int pw, int ph,
                    ImageInfo54* info) {
  double unturnedWidth = QuarterTurn(rotation) ? ih : iw;
  double unturnedHeight = QuarterTurn(rotation) ? iw : ih;
  if (unturnedWidth <= 0 || unturnedHeight <= 0 || pw <= 0 || ph <= 0) {
    // Degenerate sizes give an empty range, with the end corner below the start corner: X runs
    // from 0 to -1 and Y from -1 to -2.
    SetCorners(info, 0, 0, 0, 0, 0);
    return;
  }
  double sx = pw / unturnedWidth, sy = ph / unturnedHeight;
  // Edges are clamped into the image before the conversion, so a marquee reaching outside the
  // frame still gives usable pixels. For 8 x 10 inches at 800 x 1000 pixels, the box (1, 2, 3, 4)
  // has the edges 100, 200, 400 and 600.
  int left = std::clamp(Round(box.x * sx), 0, pw - 1);
  int right = std::clamp(Round((box.x + box.w) * sx), 0, pw - 1);
  int top = std::clamp(Round(box.y * sy), 0, ph - 1);
  int bottom = std::clamp(Round((box.y + box.h) * sy), 0, ph - 1);
  SetCorners(info, left, top, right, bottom, ph);
}

// The same unturning as UnturnRect, but the margins already hold the distances to the far sides,
// so the frame's offset is picked rather than subtracted.
void FrameCorners(const FrameMargins& f, double iw, double ih, uint32_t rotation, uint32_t mirrored,
                  int pw, int ph, ImageInfo54* info) {
  bool m = mirrored == 1;
  InchBox box{};
  switch (rotation) {
    case 90:
      box = {m ? f.bottom : f.top, f.right, f.height, f.width};
      break;
    case 180:
      box = {m ? f.left : f.right, f.bottom, f.width, f.height};
      break;
    case 270:
      box = {m ? f.top : f.bottom, f.left, f.height, f.width};
      break;
    default:
      box = {m ? f.right : f.left, f.top, f.width, f.height};
      break;
  }
  MarqueeCorners(box, iw, ih, rotation, pw, ph, info);
}

bool MarqueeScanArea(const DetectionArea& area, int r, int scanResolution, double scale,
                     const InchBox* box, double out[4], DetectionArea* entry) {
  if (r <= 0) return false;
  double left = static_cast<double>(area.left) / r;
  double top = static_cast<double>(area.top) / r;
  double right = left + static_cast<double>(area.width) / r;
  double bottom = top + static_cast<double>(area.height) / r;
  double aW = static_cast<double>(area.imageWidth) / r;
  double aH = static_cast<double>(area.imageHeight) / r;
  double R = scanResolution, S = scale / 100.0;
  auto scaled = [&](uint32_t v) {
    // Converts preview pixels to output pixels: 600 at a 75 dpi preview, scanned at 300 dpi and 50
    // percent, become 1200.
    return static_cast<uint32_t>(Trunc(static_cast<double>(v) * R * scale / 100.0 / r));
  };
  if (entry) {
    entry->skewAngle = area.skewAngle;
    entry->top = entry->left = 0;
    entry->width = scaled(area.width);
    entry->height = scaled(area.height);
    entry->imageWidth = scaled(area.imageWidth);
    entry->imageHeight = scaled(area.imageHeight);
    // The further sizes are read as signed, so a negative one keeps its sign through the scaling;
    // the sign of the first selects the geometry below.
    entry->furtherSize1 = static_cast<uint32_t>(
        Trunc(static_cast<int32_t>(area.furtherSize1) * R * scale / 100.0 / r));
    entry->furtherSize2 = static_cast<uint32_t>(
        Trunc(static_cast<int32_t>(area.furtherSize2) * R * scale / 100.0 / r));
  }
  // The box narrows the area only when an entry is wanted too; otherwise the result is the whole
  // detected area.
  if (box && entry) {
    double t = area.skewAngle, sn = std::sin(t), cs = std::cos(t), tn = std::tan(t);
    double x = box->x, y = box->y, w = box->w, h = box->h;
    entry->imageWidth = static_cast<uint32_t>(Round(R * S * w));
    entry->imageHeight = static_cast<uint32_t>(Round(R * S * h));
    // The upright rectangle around the skewed box, with the angle in radians. A box of 4 x 2
    // inches at 300 dpi, full scale and a skew of 0.1 needs 1253 x 716 pixels, while its image
    // size stays 1200 x 600.
    entry->width =
        static_cast<uint32_t>(Trunc(std::fabs(R * S * h * sn) + std::fabs(R * S * w * cs)));
    entry->height =
        static_cast<uint32_t>(Trunc(std::fabs(R * S * h * cs) + std::fabs(R * S * w * sn)));
    if (static_cast<int32_t>(area.furtherSize1) > 0) {
      entry->furtherSize1 = static_cast<uint32_t>(Trunc(R * S * h * sn));
      // The box's offsets run along the skewed edges, so they are turned into glass distances. In
      // this direction of skew its lower left corner reaches furthest left and its upper left
      // corner is topmost; in the other branch these are the upper left and upper right corners.
      // Without a skew both branches just add x and y.
      left += std::fabs((std::fabs((aH - y) * tn) + x) * cs) - std::fabs(h * sn);
      top += std::fabs((y + std::fabs(x * tn)) * cs);
    } else {
      entry->furtherSize2 = static_cast<uint32_t>(Trunc(std::fabs(R * S * w * sn)));
      left += std::fabs((std::fabs(y * tn) + x) * cs);
      top += std::fabs((y + std::fabs((aW - x) * tn)) * cs) - std::fabs(w * sn);
    }
    // The far edges use the same spans as the entry's width and height, so the area on the glass
    // and the pixel size describe one rectangle.
    right = left + std::fabs(h * sn) + std::fabs(w * cs);
    bottom = top + std::fabs(h * cs) + std::fabs(w * sn);
  }
  out[0] = left;
  out[1] = top;
  out[2] = right;
  out[3] = bottom;
  return true;
}

namespace {

// The two buttons centred near the bottom, their texts beside them.
void PlaceNavigation(int w, int h, const ZoomControlSizes& s, ZoomLayout* z) {
  int bw = s.button.cx, bh = s.button.cy;
  int x0 = (w - (2 * bw + 10)) / 2;
  int y0 = h - bh - 7;
  z->previous = {x0, y0};
  z->previousText = {x0 - s.previousText.cx - 5, y0 + (bh - s.previousText.cy) / 2};
  z->next = {x0 + bw + 10, y0};
  z->nextText = {x0 + bw + 10 + s.nextButton.cx + 5, y0 + (bh - s.nextText.cy) / 2};
}

// The frame square above the buttons (whose top is y0) and the picture inside its cell.
void PlaceImage(int w, int y0, const ZoomControlSizes& s, ZoomLayout* z) {
  // The square starts at 20 and ends at least 40 pixels above the buttons; a window too low for
  // that gets a side of 0, not a negative one.
  int side = std::max(0, std::min(w, y0 - 60));
  z->frame = RECT{(w - side) / 2, 20, (w - side) / 2 + side, side + 20};
  z->cellWidth = side;
  z->cellHeight = side - (s.marker.cy + 5);
  int picture = std::max(0, std::min(z->cellWidth - 10, z->cellHeight - 15));
  int ox = (z->cellWidth - picture) / 2;
  int oy = 2 * ((z->cellHeight - picture) / 3);
  z->picture = RECT{z->frame.left + ox, 20 + oy, z->frame.left + ox + picture, 20 + oy + picture};
}

void PlaceLabel(const ZoomControlSizes& s, ZoomLayout* z) {
  int ox = z->picture.left - z->frame.left;
  z->label = {z->frame.left + ox + (z->cellWidth - s.marker.cx) / 2,
              z->frame.bottom - (s.marker.cy + 5)};
}

void PlaceMarker(const ZoomControlSizes& s, ZoomLayout* z) {
  z->marker = {z->frame.left + z->cellWidth / 2 + s.label.cx + 3,
               z->frame.bottom - (s.label.cy + 5)};
}

}  // namespace

// The order matters: the image needs the buttons' top edge, and the label, marker and final frame
// need the image's frame.
ZoomLayout LayoutZoom(int w, int h, const ZoomControlSizes& s) {
  ZoomLayout z{};
  PlaceNavigation(w, h, s, &z);
  PlaceImage(w, z.next.y, s, &z);
  PlaceLabel(s, &z);
  PlaceMarker(s, &z);
  z.finalFrame = RECT{7, 7, w - 7, z.frame.bottom + 11};
  return z;
}

// The position is passed on unclamped, and only barPosition is held within the range. With a
// content of 530 and a page of 400, the bar stops at 131.
ScrollState ScrollInfo(int rows, int cellHeight, int tiles, int pageHeight, int position) {
  int content = rows * cellHeight + kGridMargin * tiles;
  ScrollState s{};
  s.page = pageHeight;
  s.maximum = content;
  s.position = position;
  s.barPosition = std::max(0, std::min(position, content - pageHeight + 1));
  if (pageHeight > content) {
    s.maximum = 0;
    s.page = 0;
  }
  return s;
}

// Negative amounts move toward the top. Dragging the thumb sends an absolute position in the high
// word, which is turned into a difference here; its 16 bits limit it to 65535.
int ScrollDelta(WPARAM code, int position) {
  switch (LOWORD(code)) {
    case SB_LINEUP:
      return -10;
    case SB_LINEDOWN:
      return 10;
    case SB_PAGEUP:
      return -20;
    case SB_PAGEDOWN:
      return 20;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return static_cast<int>(HIWORD(code)) - position;
    default:
      return 0;
  }
}

int ClampScroll(const ScrollState& s, int amount) {
  if (s.position + amount < 0) amount = -s.position;
  if (s.page == 0) return 0;
  // The last position is maximum - page + 1, as for a Windows scroll bar. From 125, with a maximum
  // of 530 and a page of 400, an amount of 10 is cut to 6 and ends at 131.
  if (amount + s.page + s.position > s.maximum) amount = s.maximum - s.page - s.position + 1;
  return amount;
}

int ScrollAfterResize(const ScrollState& s) {
  // The upper bound is kept at 0 or more because std::clamp needs ordered limits. When a page
  // grows from 300 to 400 over a content of 530, position 231 is pulled back to 131, an amount of
  // -100.
  int t = std::clamp(s.maximum - s.page + 1, 0, std::max(0, s.position));
  int amount = t - s.position;
  if (t != 0 && s.position + s.page < s.maximum) amount = 0;
  if (s.maximum == s.page) amount = t;
  return ClampScroll(s, amount);
}

// The lower edge is tested first, so a cell taller than the window is lined up by its bottom. A
// cell ending at 620 in a window ending at 600 gives 25, margin included.
int ScrollIntoViewDelta(const RECT& window, const RECT& cell) {
  int below = cell.bottom + kGridMargin - window.bottom;
  if (below > 0) return below;
  int above = cell.top - kGridMargin - window.top;
  if (above < 0) return above;
  return 0;
}

}  // namespace thumb
