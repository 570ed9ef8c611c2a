// The thumbnail view's arithmetic: the grid, the tile pictures, the zoom layout, scrolling, and the
// mapping of a marquee on a turned or mirrored tile back to the glass and to frame-image pixels.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "preview/marquee/marq_ctl.h"
#include "preview/thumbnail/thumb_geometry.h"

namespace {

using thumb::InchBox;

TEST(ThumbnailGrid, ThirteenSmallTilesIn700Pixels) {
  thumb::TileSize small = thumb::TileSizeForMode(0);
  EXPECT_EQ(small.cellWidth, 150);
  EXPECT_EQ(small.cellHeight, 165);
  EXPECT_EQ(small.pictureWidth, 128);
  thumb::TileSize large = thumb::TileSizeForMode(1);
  EXPECT_EQ(large.cellWidth, 220);
  EXPECT_EQ(large.pictureHeight, 192);
  EXPECT_EQ(thumb::TileSizeForMode(7).cellWidth, 150);

  thumb::Grid g = thumb::ComputeGrid(RECT{0, 0, 700, 400}, small.cellWidth, 13);
  EXPECT_EQ(g.columns, 4);
  EXPECT_EQ(g.rows, 4);
  RECT fifth = thumb::CellRect(4, g.columns, small.cellWidth, small.cellHeight);
  EXPECT_EQ(fifth.left, 5);
  EXPECT_EQ(fifth.top, 170);
  EXPECT_EQ(fifth.right, 155);
  EXPECT_EQ(fifth.bottom, 335);

  // Too narrow or too low for any column: no grid, so the layout fails instead of dividing by 0.
  g = thumb::ComputeGrid(RECT{0, 0, 150, 400}, small.cellWidth, 13);
  EXPECT_EQ(g.columns, 0);
  EXPECT_EQ(g.rows, 0);
  g = thumb::ComputeGrid(RECT{0, 0, 700, 10}, small.cellWidth, 13);
  EXPECT_EQ(g.columns, 0);
}

TEST(ThumbnailGrid, TileControlsInTheirCell) {
  thumb::TilePlacement p = thumb::PlaceTile(RECT{5, 5, 155, 170}, 128, 128);
  // Free height (165 - 128 - 20) / 3 = 5, so the picture starts 10 pixels down.
  EXPECT_EQ(p.picture.left, 16);
  EXPECT_EQ(p.picture.top, 15);
  EXPECT_EQ(p.picture.right - p.picture.left, 128);
  EXPECT_EQ(p.checkBox.left, 65);
  EXPECT_EQ(p.checkBox.top, 150);
  EXPECT_EQ(p.checkBox.bottom - p.checkBox.top, 15);
  EXPECT_EQ(p.marker.left, 111);
  EXPECT_EQ(p.marker.top, 148);
  EXPECT_EQ(p.marker.right - p.marker.left, 16);
}

TEST(ThumbnailPicture, FitsCentredAndIsNeverEnlarged) {
  struct Case {
    int iw, ih, cw, ch;
    RECT expected;
  } cases[] = {
      {100, 50, 192, 192, {46, 71, 146, 121}},   // fits: drawn at its own size
      {1200, 800, 128, 128, {0, 21, 128, 106}},  // width limits: 128 x 85
      {800, 1200, 128, 128, {21, 0, 106, 128}},  // height limits
      {128, 128, 128, 128, {0, 0, 128, 128}},
      {0, 50, 128, 128, {0, 0, 0, 0}},  // no image: nothing drawn
  };
  for (const Case& c : cases) {
    RECT r = thumb::FitPicture(c.iw, c.ih, c.cw, c.ch);
    EXPECT_EQ(r.left, c.expected.left) << c.iw << "x" << c.ih;
    EXPECT_EQ(r.top, c.expected.top) << c.iw << "x" << c.ih;
    EXPECT_EQ(r.right, c.expected.right) << c.iw << "x" << c.ih;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.iw << "x" << c.ih;
  }
}

/// A packed 24-bit bitmap whose left half is one colour and right half another.
std::vector<uint8_t> SplitBitmap(int w, int h, const uint8_t left[3], const uint8_t right[3]) {
  int stride = (w * 24 + 31) / 32 * 4;
  std::vector<uint8_t> dib(40 + static_cast<size_t>(stride) * h);
  BITMAPINFOHEADER header{};
  header.biSize = 40;
  header.biWidth = w;
  header.biHeight = h;
  header.biPlanes = 1;
  header.biBitCount = 24;
  std::memcpy(dib.data(), &header, sizeof(header));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      std::memcpy(&dib[40 + static_cast<size_t>(y) * stride + x * 3], x < w / 2 ? left : right, 3);
  return dib;
}

TEST(ThumbnailPicture, ShrinkAndEnlargeKeepTheColours) {
  const uint8_t red[3] = {0, 0, 255}, blue[3] = {255, 0, 0};
  struct Case {
    int w, h, side, nw, nh;
  } cases[] = {
      {1200, 800, 128, 128, 85},    // a tile of a 1200 x 800 frame
      {600, 400, 1200, 1200, 800},  // the zoom window doubles a 600 x 400 frame
      {800, 1200, 128, 85, 128},
      {4000, 2, 128, 128, 1},  // a sliver keeps one row
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> dib = SplitBitmap(c.w, c.h, red, blue);
    HGLOBAL out = thumb::ShrinkImage(reinterpret_cast<BITMAPINFOHEADER*>(dib.data()), c.side);
    ASSERT_NE(out, nullptr);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(out));
    EXPECT_EQ(header->biWidth, c.nw);
    EXPECT_EQ(header->biHeight, c.nh);
    EXPECT_EQ(header->biBitCount, 24);
    int stride = (c.nw * 24 + 31) / 32 * 4;
    EXPECT_EQ(header->biSizeImage, static_cast<DWORD>(stride * c.nh));
    const uint8_t* px = reinterpret_cast<uint8_t*>(header) + 40;
    for (int y : {0, c.nh - 1}) {
      EXPECT_EQ(0, std::memcmp(px + y * stride, red, 3)) << c.w << " row " << y;
      EXPECT_EQ(0, std::memcmp(px + y * stride + (c.nw - 1) * 3, blue, 3)) << c.w << " row " << y;
    }
    GlobalUnlock(out);
    GlobalFree(out);
  }
  std::vector<uint8_t> grey = SplitBitmap(8, 8, red, red);
  grey[offsetof(BITMAPINFOHEADER, biBitCount)] = 8;
  EXPECT_EQ(thumb::ShrinkImage(reinterpret_cast<BITMAPINFOHEADER*>(grey.data()), 4), nullptr);
}

/// A frame image as the scanner delivers it, turned and mirrored the way the marquee control
/// turns a tile's picture, so that a marquee drawn on the shown picture can be checked against
/// the scanner's pixels.
class TurnedFrame {
 public:
  static constexpr int kW = 60, kH = 40;  // 3 x 2 inches at 20 pixels an inch
  static constexpr int kPpi = 20;
  // The red block, top-down pixel rows in the scanner's orientation.
  static constexpr int kLeft = 10, kTop = 6, kRight = 24, kBottom = 30;

  TurnedFrame() : original_(Make()), shown_(original_) {}

  /// Mirrors (first) and turns the shown copy; returns the shown size in pixels.
  SIZE Turn(uint32_t rotation, bool mirrored) {
    shown_ = original_;
    ImageInfo54 info = Info(shown_, kW, kH);
    BITMAPINFOHEADER header{};
    if (mirrored) CMarqCtl::MirrorImage(&info);
    CMarqCtl::RotateImage(&info, &header, rotation);
    shownW_ = info.Width;
    shownH_ = info.Height;
    shownStride_ = info.Stride;
    return SIZE{shownW_, shownH_};
  }
  /// The red block on the shown picture, top-down pixels.
  RECT ShownBlock() const {
    RECT r{shownW_, shownH_, -1, -1};
    for (int y = 0; y < shownH_; ++y)
      for (int x = 0; x < shownW_; ++x)
        if (IsRed(&shown_[static_cast<size_t>(shownH_ - 1 - y) * shownStride_ + x * 3])) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  static bool IsRed(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 255; }

 private:
  static int Stride(int w) { return (w * 24 + 31) / 32 * 4; }
  static std::vector<uint8_t> Make() {
    // Room for the turned copy too.
    std::vector<uint8_t> px(static_cast<size_t>(std::max(Stride(kW) * kH, Stride(kH) * kW)), 200);
    for (int y = kTop; y < kBottom; ++y)
      for (int x = kLeft; x < kRight; ++x) {
        uint8_t* p = &px[static_cast<size_t>(kH - 1 - y) * Stride(kW) + x * 3];
        p[0] = 0, p[1] = 0, p[2] = 255;
      }
    return px;
  }
  static ImageInfo54 Info(std::vector<uint8_t>& px, int w, int h) {
    ImageInfo54 info{};
    info.Pixels = px.data();
    info.Width = w;
    info.Height = h;
    info.Stride = static_cast<uint32_t>(Stride(w));
    info.BitCount = 24;
    return info;
  }
  std::vector<uint8_t> original_;
  std::vector<uint8_t> shown_;
  int shownW_ = kW, shownH_ = kH;
  uint32_t shownStride_ = 0;
};

TEST(ThumbnailScanGeometry, MarqueeOnTurnedTileFramesTheSamePixels) {
  // The full-resolution frame image is twice the preview's pixels, as a work file at a higher
  // resolution would be.
  const int pw = TurnedFrame::kW * 2, ph = TurnedFrame::kH * 2;
  for (uint32_t rotation : {0u, 90u, 180u, 270u}) {
    for (bool mirrored : {false, true}) {
      TurnedFrame frame;
      SIZE shown = frame.Turn(rotation, mirrored);
      RECT block = frame.ShownBlock();
      const double ppi = TurnedFrame::kPpi;
      InchBox box =
          thumb::UnturnRect(block.left / ppi, block.top / ppi, (block.right - block.left) / ppi,
                            (block.bottom - block.top) / ppi, shown.cx / ppi, shown.cy / ppi,
                            rotation, mirrored ? 1 : 0);
      ImageInfo54 corners{};
      thumb::MarqueeCorners(box, shown.cx / ppi, shown.cy / ppi, rotation, pw, ph, &corners);
      SCOPED_TRACE(testing::Message() << rotation << (mirrored ? " mirrored" : ""));
      EXPECT_EQ(corners.X0, TurnedFrame::kLeft * 2);
      EXPECT_EQ(corners.X1, TurnedFrame::kRight * 2 - 1);
      // Bottom-up rows; the region convention leaves the corner one row low.
      EXPECT_EQ(corners.Y0, ph - TurnedFrame::kBottom * 2 - 1);
      EXPECT_EQ(corners.Y1, ph - TurnedFrame::kTop * 2 - 2);
      EXPECT_EQ(corners.X0b, corners.X0);
      EXPECT_EQ(corners.Y1b, corners.Y1);
    }
  }
}

TEST(ThumbnailScanGeometry, CornersStayInsideTheFrameImage) {
  // A marquee reaching the right and bottom edges of an unturned 4 x 3 inch picture.
  ImageInfo54 corners{};
  thumb::MarqueeCorners(InchBox{1, 1, 3, 2}, 4, 3, 0, 400, 300, &corners);
  EXPECT_EQ(corners.X1, 398);
  EXPECT_EQ(corners.Y0, 0);
  // Beyond every edge.
  thumb::MarqueeCorners(InchBox{-1, -1, 9, 9}, 4, 3, 0, 400, 300, &corners);
  EXPECT_EQ(corners.X0, 0);
  EXPECT_EQ(corners.Y1, 298);
  // A picture of no size leaves no area rather than dividing by zero.
  thumb::MarqueeCorners(InchBox{0, 0, 1, 1}, 0, 3, 0, 400, 300, &corners);
  EXPECT_EQ(corners.X0, 0);
  EXPECT_EQ(corners.X1, -1);
}

TEST(ThumbnailScanGeometry, FrameWithoutMarginsForEveryTurn) {
  // A 3 x 2 inch frame in a 4 x 3.5 inch area image: margins left 0.25, top 0.5, right 0.75,
  // bottom 1.0. Frame image 400 x 350 pixels.
  const int pw = 400, ph = 350;
  for (uint32_t rotation : {0u, 90u, 180u, 270u}) {
    for (bool mirrored : {false, true}) {
      MarqueeRecord r{};
      r.FrameMarginLeft = 0.25;
      r.FrameMarginTop = 0.5;
      r.FrameMarginRight = 0.75;
      r.FrameMarginBottom = 1.0;
      r.FrameSize.width = 3;
      r.FrameSize.height = 2;
      // As the control turns the record with its picture: mirror first, then turn.
      if (mirrored) CMarqCtl::MirrorFrameMargins(&r);
      CMarqCtl::RotateFrameMargins(&r, rotation);
      bool quarter = rotation == 90 || rotation == 270;
      thumb::FrameMargins f{r.FrameMarginLeft,   r.FrameMarginTop,  r.FrameMarginRight,
                            r.FrameMarginBottom, r.FrameSize.width, r.FrameSize.height};
      ImageInfo54 corners{};
      thumb::FrameCorners(f, quarter ? 3.5 : 4, quarter ? 4 : 3.5, rotation, mirrored ? 1 : 0, pw,
                          ph, &corners);
      SCOPED_TRACE(testing::Message() << rotation << (mirrored ? " mirrored" : ""));
      // Left 25, top 50, right 325, bottom 250 (top-down), handed over bottom-up and inclusive.
      EXPECT_EQ(corners.X0, 25);
      EXPECT_EQ(corners.X1, 324);
      EXPECT_EQ(corners.Y0, ph - 250 - 1);
      EXPECT_EQ(corners.Y1, ph - 50 - 2);
    }
  }
}

TEST(ThumbnailScanGeometry, ScanAreaOnTheGlass) {
  DetectionArea area{};
  area.left = 60;
  area.top = 30;
  area.width = 900;
  area.height = 750;
  area.imageWidth = 900;
  area.imageHeight = 750;
  double out[4];
  DetectionArea entry{};
  InchBox box{0.5, 0.25, 1, 2};
  ASSERT_TRUE(thumb::MarqueeScanArea(area, 300, 600, 100, &box, out, &entry));
  EXPECT_DOUBLE_EQ(out[0], 0.7);
  EXPECT_DOUBLE_EQ(out[1], 0.35);
  EXPECT_DOUBLE_EQ(out[2], 1.7);
  EXPECT_DOUBLE_EQ(out[3], 2.35);
  EXPECT_EQ(uint32_t{entry.width}, 600u);
  EXPECT_EQ(uint32_t{entry.height}, 1200u);
  EXPECT_EQ(uint32_t{entry.imageWidth}, 600u);
  EXPECT_EQ(uint32_t{entry.imageHeight}, 1200u);
  EXPECT_EQ(uint32_t{entry.left}, 0u);

  // Without marquees: the frame rectangle, and the entry scaled by R x scale / r.
  ASSERT_TRUE(thumb::MarqueeScanArea(area, 300, 600, 50, nullptr, out, &entry));
  EXPECT_DOUBLE_EQ(out[0], 0.2);
  EXPECT_DOUBLE_EQ(out[2], 3.2);
  EXPECT_DOUBLE_EQ(out[3], 2.6);
  EXPECT_EQ(uint32_t{entry.width}, 900u);
  EXPECT_EQ(uint32_t{entry.imageHeight}, 750u);

  // A turned tile exchanges the marquee's sides in the entry.
  InchBox turned = thumb::UnturnRect(0.5, 0.25, 1, 2, 2.5, 3, 90, 0);
  ASSERT_TRUE(thumb::MarqueeScanArea(area, 300, 600, 100, &turned, out, &entry));
  EXPECT_EQ(uint32_t{entry.imageWidth}, 1200u);
  EXPECT_EQ(uint32_t{entry.imageHeight}, 600u);

  EXPECT_FALSE(thumb::MarqueeScanArea(area, 0, 600, 100, &box, out, &entry));
}

TEST(ThumbnailZoom, LayoutOfA500PixelWindow) {
  thumb::ZoomControlSizes s{};
  s.button = s.nextButton = SIZE{32, 32};
  s.previousText = s.nextText = SIZE{40, 12};
  s.marker = SIZE{16, 16};
  s.label = SIZE{20, 12};
  thumb::ZoomLayout z = thumb::LayoutZoom(500, 439, s);  // y0 = 439 - 32 - 7 = 400
  EXPECT_EQ(z.previous.y, 400);
  EXPECT_EQ(z.previous.x, 213);
  EXPECT_EQ(z.next.x, 255);
  EXPECT_EQ(z.previousText.x, 168);
  EXPECT_EQ(z.nextText.x, 292);
  EXPECT_EQ(z.frame.right - z.frame.left, 340);
  EXPECT_EQ(z.frame.left, 80);
  EXPECT_EQ(z.frame.bottom, 360);
  EXPECT_EQ(z.cellHeight, 319);
  // Picture side min(330, 304) = 304.
  EXPECT_EQ(z.picture.right - z.picture.left, 304);
  EXPECT_EQ(z.picture.left, 98);
  EXPECT_EQ(z.picture.top, 30);
  EXPECT_EQ(z.finalFrame.right, 493);
  EXPECT_EQ(z.finalFrame.bottom, 371);
}

TEST(ThumbnailScroll, LinesPagesAndLimits) {
  // 4 rows of 165 pixels and 13 tiles: content 725 pixels in a 400-pixel page.
  thumb::ScrollState s = thumb::ScrollInfo(4, 165, 13, 400, 0);
  EXPECT_EQ(s.maximum, 725);
  EXPECT_EQ(s.page, 400);
  EXPECT_EQ(thumb::ClampScroll(s, thumb::ScrollDelta(SB_LINEDOWN, 0)), 10);
  EXPECT_EQ(thumb::ClampScroll(s, thumb::ScrollDelta(SB_PAGEDOWN, 0)), 20);
  EXPECT_EQ(thumb::ClampScroll(s, thumb::ScrollDelta(SB_LINEUP, 0)), 0);
  EXPECT_EQ(thumb::ScrollDelta(MAKEWPARAM(SB_THUMBTRACK, 300), 100), 200);
  EXPECT_EQ(thumb::ScrollDelta(SB_ENDSCROLL, 100), 0);
  s.position = 320;
  EXPECT_EQ(thumb::ClampScroll(s, 20), 6);  // stops at the end of the range
  // Everything fits: no scrolling at all.
  thumb::ScrollState fits = thumb::ScrollInfo(1, 165, 3, 400, 0);
  EXPECT_EQ(fits.page, 0);
  EXPECT_EQ(fits.maximum, 0);
  EXPECT_EQ(thumb::ClampScroll(fits, 10), 0);
  // A taller page past the view's position: the bar shows the range's end, and the amount brings
  // the view there from where it stands.
  thumb::ScrollState taller = thumb::ScrollInfo(4, 165, 13, 600, 246);
  EXPECT_EQ(taller.position, 246);
  EXPECT_EQ(taller.barPosition, 126);
  EXPECT_EQ(thumb::ScrollAfterResize(taller), -120);
  EXPECT_EQ(thumb::ClampScroll(taller, thumb::ScrollDelta(MAKEWPARAM(SB_THUMBTRACK, 0), 246)),
            -246);
  // A cell below the window scrolls down by the part hidden plus the margin; one above, up.
  RECT window{0, 100, 600, 500};
  EXPECT_EQ(thumb::ScrollIntoViewDelta(window, RECT{5, 400, 155, 565}), 70);
  EXPECT_EQ(thumb::ScrollIntoViewDelta(window, RECT{5, 50, 155, 215}), -55);
  EXPECT_EQ(thumb::ScrollIntoViewDelta(window, RECT{5, 200, 155, 365}), 0);
}

}  // namespace
