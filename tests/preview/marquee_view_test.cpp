// The marquee control on a laid-out view: mapping, drawing by mouse, hit codes and turning.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "preview/marquee/marq_ctl.h"
#include "preview/marquee/marquee_services.h"
#include "services_scope.h"
#include "test_images.h"

namespace {

/// 300 x 200 pixels for 6 x 4 inches in a client area of 303 x 203: 50 pixels per inch everywhere.
class MarqueeView : public ::testing::Test {
 protected:
  void SetUp() override { Load(300, 200, 6, 4); }
  // The fixture frees the bitmap block itself; the control is a member and is destroyed only after
  // this has run.
  void TearDown() override { GlobalFree(image_); }

  // Replaces the image and takes the control through Init, zoom and layout, in that order, so a
  // test can call it again for a picture of its own. The client area is three pixels larger than
  // the image each way.
  void Load(int w, int h, double inchesX, double inchesY,
            const std::function<uint32_t(int, int)>& colour = nullptr) {
    if (image_) GlobalFree(image_);
    image_ = MakePackedBitmap(w, h, colour);
    ASSERT_EQ(ctl_.Init(image_, 1, inchesX, inchesY, inchesX, inchesY, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(ctl_.SetZoomImage(0, 50, 0), 1);
    ctl_.LayoutView(0, 50, 0, 0, w + 3, h + 3);
  }

  /// Press, drag and release as the normal view does, returning EndTrack's result.
  int Drag(POINT from, POINT to, uint32_t keys = 0) {
    // The hit test comes first because BeginTrack works from the drag code it leaves in the
    // control. The single Track call makes the pointer jump straight to its end point.
    ctl_.HitTest(from, 1);
    ctl_.BeginTrack(keys, from);
    uint32_t dpi = 300;
    ctl_.Track(nullptr, to, nullptr, &dpi);
    return ctl_.EndTrack(nullptr, &to);
  }

  CMarqCtl ctl_;
  // Null at first, so the Load call in SetUp has nothing to free.
  HGLOBAL image_ = nullptr;
};

/// The same view of film whose largest area is 1.5 inches wide and 1 high, marquees kept within it.
class LimitedMarqueeView : public MarqueeView {
 protected:
  struct LargestArea : MarqueeServices {
    void GetAreaSize(double* w, double* h) override { *w = 1.5, *h = 1; }
  };
  void SetUp() override {
    // The services are installed before the control is initialised, and the limit is switched on
    // afterwards, on the initialised control.
    SetMarqueeServices(&services_);
    MarqueeView::SetUp();
    ctl_.SetLimitToMaxArea(1);
  }
  void TearDown() override {
    MarqueeView::TearDown();
    // The services are a member of this fixture, so the global pointer must be cleared before the
    // fixture goes, or the next test would reach a destroyed object.
    SetMarqueeServices(nullptr);
  }
  LargestArea services_;
};

TEST_F(MarqueeView, LaysOutTheImageAtFiftyPixelsPerInch) {
  EXPECT_DOUBLE_EQ(ctl_.ImageResolution, 50);
  EXPECT_DOUBLE_EQ(ctl_.ViewPpiX, 50);
  EXPECT_DOUBLE_EQ(ctl_.ViewPpiY, 50);
  // View column 400 is past the 300 columns of the image and comes back as the last, 299. Inside
  // the image, view and image pixels match one to one.
  POINT past{400, 20};
  ctl_.ViewToImage(&past);
  EXPECT_EQ(+past.x, 299);
  POINT back{120, 60};
  ctl_.ImageToView(&back);
  EXPECT_EQ(+back.x, 120);
}

TEST_F(MarqueeView, DrawingAMarqueeGivesItsInchesAndItsPixelRegion) {
  EXPECT_EQ(Drag({50, 50}, {150, 100}), kTrackNewMarquee);
  ASSERT_EQ(ctl_.GetMarqueeCount(), 1u);
  const MarqueeRecord& m = *ctl_.GetCurrentMarquee();
  EXPECT_DOUBLE_EQ(m.OffsetX, 1);
  EXPECT_DOUBLE_EQ(m.OffsetY, 1);
  EXPECT_DOUBLE_EQ(m.SizeX, 2);
  EXPECT_DOUBLE_EQ(m.SizeY, 1);
  // Both ends are inclusive: 50 to 149 is 100 columns for 2 inches, and 99 to 148 is 50 rows for 1
  // inch. Rows count upward from the bottom of the image, so the view's 50 to 100 does not appear
  // as such.
  EXPECT_EQ(+m.ImageArea.X0, 50);
  EXPECT_EQ(+m.ImageArea.X1, 149);
  EXPECT_EQ(+m.ImageArea.Y0, 99);
  EXPECT_EQ(+m.ImageArea.Y1, 148);
  EXPECT_NE(+m.ImageArea.Pixels, nullptr);
  EXPECT_EQ(+m.ActiveFlag, 1u);

  // The left edge takes the press two pixels away, not three.
  EXPECT_EQ(ctl_.GetHitMode({48, 75}, 1), kDragLeft);
  EXPECT_EQ(ctl_.GetHitMode({47, 75}, 1), kDragNew);
  // This point is within reach of both the left and the top edge, and the corner wins over either.
  // Column 400 below is off the view, so no drag can start there.
  EXPECT_EQ(ctl_.GetHitMode({52, 52}, 1), kDragTopLeft);
  EXPECT_EQ(ctl_.GetHitMode({100, 75}, 1), kDragMove);
  EXPECT_EQ(ctl_.GetHitMode({400, 75}, 1), kDragNone);
}

TEST_F(MarqueeView, ATinyDragVanishesAndTheFormerMarqueeIsCurrentAgain) {
  ASSERT_EQ(Drag({50, 50}, {150, 100}), kTrackNewMarquee);
  MarqueeRecord* first = ctl_.GetCurrentMarquee();
  // Four pixels each way is too small to keep. The drag must leave neither a record nor a lost
  // selection behind.
  EXPECT_EQ(Drag({200, 150}, {204, 154}), kTrackNothing);
  EXPECT_EQ(ctl_.GetMarqueeCount(), 1u);
  EXPECT_EQ(ctl_.GetCurrentMarquee(), first);
  EXPECT_EQ(+first->ActiveFlag, 1u);
}

TEST_F(MarqueeView, MovingAndResizingKeepTheMarqueeOnTheImage) {
  ASSERT_EQ(Drag({50, 50}, {150, 100}), kTrackNewMarquee);
  // The pointer asks for 300 pixels, or 6 inches, to the right, but a 2 inch marquee starting at 1
  // can go no further than 4.
  EXPECT_EQ(Drag({100, 75}, {400, 75}), kTrackMoved);
  // A reference to the record in the list, so the checks after each later drag see its new values.
  const MarqueeRecord& m = *ctl_.GetCurrentMarquee();
  EXPECT_DOUBLE_EQ(m.OffsetX + m.SizeX, 6) << "a move stops at the right edge";
  EXPECT_DOUBLE_EQ(m.SizeX, 2);
  // Dragging the bottom edge down by one inch.
  POINT bottom{250, 100};
  // After the move the marquee covers 200 to 300 across and 50 to 100 down, which puts this point
  // on its bottom edge.
  ASSERT_EQ(ctl_.GetHitMode(bottom, 1), kDragBottom);
  EXPECT_EQ(Drag(bottom, {250, 150}), kTrackResized);
  EXPECT_DOUBLE_EQ(m.SizeY, 2);
  EXPECT_DOUBLE_EQ(m.SizeX, 2);
  // With Shift a move keeps to the axis chosen first.
  POINT inside{250, 100};
  // The same point as before is now in the middle, since the bottom edge has gone down to 150, so
  // the press moves the marquee instead of resizing it.
  ctl_.HitTest(inside, 1);
  ctl_.BeginTrack(MK_SHIFT, inside);
  uint32_t dpi = 300;
  // Ten pixels left against one down settles on the horizontal axis. The next step goes 50 down
  // and must still not change the top; 20 left in all gives 4 - 20 / 50 = 3.6.
  ctl_.Track(nullptr, {240, 101}, nullptr, &dpi);
  ctl_.Track(nullptr, {230, 150}, nullptr, &dpi);
  POINT end{230, 150};
  EXPECT_EQ(ctl_.EndTrack(nullptr, &end), kTrackMoved);
  EXPECT_DOUBLE_EQ(m.OffsetY, 1) << "the move stayed horizontal";
  EXPECT_DOUBLE_EQ(m.OffsetX, 3.6);
}

TEST_F(MarqueeView, TheFiftyFirstMarqueeCannotBeDrawn) {
  for (int i = 0; i < 50; ++i) {
    // Ten columns by five rows of overlapping marquees, reaching 1.4 inches across and 2.4 down.
    // The point tested next, at 5.8 and 3.8 inches, is clear of them all, so only their number can
    // refuse it.
    InchRect r{0.1 * (i % 10), 0.5 * (i / 10), 0.1 * (i % 10) + 0.5, 0.5 * (i / 10) + 0.4};
    ASSERT_EQ(ctl_.AddMarquee(&r), 1);
  }
  EXPECT_EQ(ctl_.GetHitMode({290, 190}, 1), kDragNone);
  // Nor by a press that still carries the code of a cursor update made before the list filled.
  ctl_.DragMode = kDragNew;
  ctl_.BeginTrack(0, {200, 150});
  uint32_t dpi = 300;
  EXPECT_EQ(ctl_.Track(nullptr, {280, 190}, nullptr, &dpi), 0);
  POINT end{280, 190};
  ctl_.EndTrack(nullptr, &end);
  EXPECT_EQ(ctl_.GetMarqueeCount(), 50u);
  EXPECT_DOUBLE_EQ(ctl_.GetLastMarquee()->SizeX, 0.5) << "the last marquee keeps its shape";
  // One deletion makes room again, and the same point accepts a new marquee.
  ctl_.DeleteMarquee(0);
  EXPECT_EQ(ctl_.GetHitMode({290, 190}, 1), kDragNew);
}

TEST_F(LimitedMarqueeView, TheLargestAreaLimitsADrawnMarquee) {
  // The drag is 1 inch wide and 2 high; the width fits, and the height is cut to 1 from the
  // bottom.
  EXPECT_EQ(Drag({50, 25}, {100, 125}), kTrackNewMarquee);
  const MarqueeRecord& m = *ctl_.GetCurrentMarquee();
  EXPECT_DOUBLE_EQ(m.OffsetY, 0.5) << "the top stays at the press";
  EXPECT_DOUBLE_EQ(m.SizeY, 1);
}

TEST_F(LimitedMarqueeView, ADragUnderAFixedTargetStaysWithinTheLargestArea) {
  // Fixed targets one inch high, dragged by the bottom-right corner far past the largest area.
  for (double width : {3.0, 1.0, 0.5}) {
    SCOPED_TRACE(width);
    // At 50 pixels per inch this covers 50 to 80 across and 50 to 70 down, which puts its
    // bottom-right corner at the press.
    InchRect start{1, 1, 1.6, 1.4};
    ASSERT_EQ(ctl_.AddMarquee(&start), 1);
    MarqueeRecord* m = ctl_.GetCurrentMarquee();
    m->TargetLock = 1;
    CMarqCtl::SetCustomTarget(m, width, 1);
    m->TargetLock = 1;
    ASSERT_EQ(ctl_.GetHitMode({80, 70}, 1), kDragBottomRight);
    EXPECT_EQ(Drag({80, 70}, {200, 150}), kTrackResized);
    EXPECT_LE(+m->SizeX, 1.5 + 1e-9);
    EXPECT_LE(+m->SizeY, 1 + 1e-9);
    // Limit and proportions hold together: a 3 x 1 target allows at most 1.5 x 0.5 inches, which
    // makes its scale at least 200 %.
    EXPECT_NEAR(m->SizeX / m->SizeY, width, 1e-9) << "the target's proportions";
    EXPECT_NEAR(+m->Scale, width / m->SizeX * 100, 1e-9);
    // The region is worked out anew on a copy of the final record; one left over from an earlier
    // stage of the drag would differ from it.
    MarqueeRecord fresh = *m;
    ctl_.UpdatePixelRect(&fresh);
    EXPECT_EQ(+m->ImageArea.Y0, +fresh.ImageArea.Y0) << "the pixel region follows the size";
    EXPECT_EQ(+m->ImageArea.X1, +fresh.ImageArea.X1);
    ctl_.DeleteAllMarquees();
  }
}

TEST_F(MarqueeView, AQuarterTurnTurnsPixelsAreaAndMarquees) {
  // A red top-left pixel and a blue bottom-right one.
  Load(300, 200, 6, 4, [](int x, int y) -> uint32_t {
    if (x == 0 && y == 0) return 0xFF0000;
    if (x == 299 && y == 199) return 0x0000FF;
    return 0x808080;
  });
  InchRect r{1, 1, 3, 2};
  ASSERT_EQ(ctl_.AddMarquee(&r), 1);
  ASSERT_EQ(ctl_.RotateAll(90, 1), 1);
  const ImageInfo54& full = ctl_.ImageRecord.ImageArea;
  EXPECT_EQ(+full.Width, 200);
  EXPECT_EQ(+full.Height, 300);
  // 200 pixels of three bytes are 600, already a multiple of four, so the turned rows need no
  // padding.
  EXPECT_EQ(+full.Stride, 600u);
  EXPECT_EQ(PixelAt(full, 199, 0), 0xFF0000u) << "top-left goes to top-right, clockwise";
  EXPECT_EQ(PixelAt(full, 0, 299), 0x0000FFu);
  EXPECT_DOUBLE_EQ(ctl_.AreaInches.right, 4);
  EXPECT_DOUBLE_EQ(ctl_.AreaInches.bottom, 6);
  const MarqueeRecord& m = *ctl_.GetCurrentMarquee();
  // (1, 1) 2 x 1 on 6 x 4 turned clockwise: x = 4 - 1 - 1, y = 1, 1 x 2.
  EXPECT_DOUBLE_EQ(m.OffsetX, 2);
  EXPECT_DOUBLE_EQ(m.OffsetY, 1);
  EXPECT_DOUBLE_EQ(m.SizeX, 1);
  EXPECT_DOUBLE_EQ(m.SizeY, 2);

  // Turned back through the inverse, the record returns to where it was.
  MarqueeRecord copy = m;
  CMarqCtl::RotateRecord(CMarqCtl::InverseRotation(90), ctl_.ImageRecord, &copy);
  EXPECT_DOUBLE_EQ(copy.OffsetX, 1);
  EXPECT_DOUBLE_EQ(copy.OffsetY, 1);
  EXPECT_DOUBLE_EQ(copy.SizeX, 2);

  // The half turn comes on top of the quarter turn, so the red pixel goes from (199, 0) to the
  // opposite corner, (0, 299).
  ASSERT_EQ(ctl_.RotateAll(180, 0), 1);
  EXPECT_EQ(PixelAt(ctl_.ImageRecord.ImageArea, 0, 299), 0xFF0000u);
}

TEST_F(MarqueeView, AMarqueeWhollyOutsideTheZoomHasNoRegionOnAnySide) {
  // The zoom shows 2 x 1.5 inches from (2, 1) at 100 pixels per inch.
  struct Case {
    const char* where;
    // In inches on the whole 6 x 4 area, of which the zoom covers 2 to 4 across and 1 to 2.5 down.
    // Each outside case misses it in one direction only, so every side is tested by itself.
    InchRect rect;
    bool region;
  } cases[] = {
      {"left", {0.2, 1.2, 0.7, 1.7}, false},  {"right", {5, 1.2, 5.5, 1.7}, false},
      {"above", {2.2, 0.1, 2.7, 0.6}, false}, {"below", {2.2, 3, 2.7, 3.5}, false},
      {"inside", {2.5, 1.5, 3, 2}, true},     {"across the right edge", {3.5, 1.5, 5, 2}, true},
  };
  std::vector<MarqueeRecord*> marquees;
  for (const Case& c : cases) {
    ASSERT_EQ(ctl_.AddMarquee(&c.rect), 1);
    // Each addition changes the current marquee, so the records are collected as they are made, in
    // the order of the cases.
    marquees.push_back(ctl_.GetCurrentMarquee());
  }
  HGLOBAL zoom = MakePackedBitmap(200, 150);
  // The size is given in both units: 2 x 1.5 inches are 50.8 x 38.1 mm.
  ASSERT_EQ(ctl_.SetPreviewImage(zoom, 2, 1, MarqueeSizeBlock{2, 1.5, 0, 50.8, 38.1}), 1);
  ASSERT_EQ(ctl_.SetZoomImage(1, 100, 0), 1);
  ctl_.LayoutView(1, 100, 0, 0, 203, 153);
  for (size_t i = 0; i < marquees.size(); ++i) {
    MarqueeRecord* m = marquees[i];
    // The marquees were added under the whole view, so their regions have to be worked out again
    // for the zoom.
    ctl_.UpdatePixelRect(m);
    const ImageInfo54& a = m->ImageArea;
    if (!cases[i].region) {
      EXPECT_EQ(+a.Pixels, nullptr) << cases[i].where;
      EXPECT_EQ(+a.X1, 0) << cases[i].where;
      continue;
    }
    EXPECT_NE(+a.Pixels, nullptr) << cases[i].where;
    EXPECT_LE(+a.X0, +a.X1) << cases[i].where;
    EXPECT_LE(+a.Y0, +a.Y1) << cases[i].where;
  }
  // Uncut, the right edge at 5 inches would lie at (5 - 2) * 100 = 300, beyond the 200 columns of
  // the zoom.
  EXPECT_EQ(+marquees[5]->ImageArea.X1, 198) << "cut at the zoom's edge";
  GlobalFree(zoom);
}

TEST_F(MarqueeView, MirroringTwiceRestoresEveryOffset) {
  InchRect r{0.5, 1, 2, 3};
  ASSERT_EQ(ctl_.AddMarquee(&r), 1);
  ASSERT_EQ(ctl_.MirrorAll(), 1);
  // The right edge at 2 becomes the left edge at 6 - 2 = 4.
  EXPECT_DOUBLE_EQ(ctl_.GetCurrentMarquee()->OffsetX, 4);
  ASSERT_EQ(ctl_.MirrorAll(), 1);
  EXPECT_DOUBLE_EQ(ctl_.GetCurrentMarquee()->OffsetX, 0.5);
}

/// A white 32-bit picture to draw frames on, read back pixel by pixel.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ =
        CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    std::fill(bits_, bits_ + width * height, 0xFFFFFFu);
  }
  ~Canvas() {
    // A bitmap cannot be deleted while it is selected into a device context, so the former one
    // goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC Dc() const { return dc_; }
  bool Black(int x, int y) const {
    // GDI may hold drawing calls in a batch; without the flush, the memory read here could lag
    // behind them.
    GdiFlush();
    // Rows of 32-bit pixels have no padding and run top first, so the index is plain. The fourth
    // byte carries no colour and is masked off.
    return (bits_[y * width_ + x] & 0xFFFFFF) == 0;
  }
  int BlackCount() const {
    GdiFlush();
    return static_cast<int>(std::count_if(bits_, bits_ + width_ * height_,
                                          [](uint32_t p) { return (p & 0xFFFFFF) == 0; }));
  }
  /// The black pixels along row y from x0 to x1, as a string of '#' and '.'.
  std::string Row(int y, int x0, int x1) const {
    std::string out;
    for (int x = x0; x <= x1; ++x) out += Black(x, y) ? '#' : '.';
    return out;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  uint32_t* bits_ = nullptr;
};

TEST_F(MarqueeView, AnXorFrameMarksEachPixelOnceAndASecondDrawErasesIt) {
  Canvas canvas(320, 220);
  // With this mode a black pen turns white to black and black back to white, so a second identical
  // draw erases the first.
  HGDIOBJ pen = SelectObject(canvas.Dc(), GetStockObject(BLACK_PEN));
  // Inside the view: four edges one pixel right and down of the view rectangle, corners once.
  ctl_.DrawXorRect(canvas.Dc(), nullptr, RECT{10, 20, 50, 60}, R2_NOTXORPEN);
  // The frame runs from 11 to 51, 41 pixels: two full edges, and two sides of 39 without the
  // corners. A corner drawn twice would turn white again and lower the count.
  EXPECT_EQ(canvas.BlackCount(), 2 * 41 + 2 * 39);
  for (POINT corner : {POINT{11, 21}, POINT{51, 21}, POINT{11, 61}, POINT{51, 61}}) {
    EXPECT_TRUE(canvas.Black(corner.x, corner.y)) << corner.x << "," << corner.y;
  }
  EXPECT_FALSE(canvas.Black(10, 20));
  ctl_.DrawXorRect(canvas.Dc(), nullptr, RECT{10, 20, 50, 60}, R2_NOTXORPEN);
  EXPECT_EQ(canvas.BlackCount(), 0);

  // Past the view's right and bottom only the top and left edges are drawn, up to the view.
  ctl_.DrawXorRect(canvas.Dc(), nullptr, RECT{250, 150, 350, 250}, R2_NOTXORPEN);
  // The top edge covers 251 to 300 across, corner included, and the left edge adds 152 to 201
  // down: 50 pixels each.
  EXPECT_EQ(canvas.BlackCount(), 50 + 50);
  EXPECT_TRUE(canvas.Black(300, 151));
  EXPECT_FALSE(canvas.Black(301, 151));
  EXPECT_TRUE(canvas.Black(251, 201));
  EXPECT_FALSE(canvas.Black(251, 202));
  ctl_.DrawXorRect(canvas.Dc(), nullptr, RECT{250, 150, 350, 250}, R2_NOTXORPEN);
  // Wholly outside nothing is drawn; an offset takes the place of the border.
  ctl_.DrawXorRect(canvas.Dc(), nullptr, RECT{305, 10, 315, 20}, R2_NOTXORPEN);
  EXPECT_EQ(canvas.BlackCount(), 0);
  POINT offset{5, 7};
  // The corner lands at 10 + 5 and 20 + 7, without the one pixel added when no offset is given.
  ctl_.DrawXorRect(canvas.Dc(), &offset, RECT{10, 20, 50, 60}, R2_NOTXORPEN);
  EXPECT_TRUE(canvas.Black(15, 27));
  EXPECT_FALSE(canvas.Black(11, 21));
  SelectObject(canvas.Dc(), pen);
}

TEST_F(MarqueeView, TheCurrentFrameMarchesBackToItsStartAndAChosenOneIsTwoPixelsThick) {
  InchRect a{1, 1, 3, 2};
  ASSERT_EQ(ctl_.AddMarquee(&a), 1);
  Canvas canvas(320, 220);
  // The frame of (50, 50)-(150, 100) is painted at (51, 51)-(151, 101).
  auto topRow = [&canvas] { return canvas.Row(51, 51, 151); };
  ASSERT_TRUE(ctl_.AnimateCurrent(canvas.Dc()));
  std::string first = topRow();
  EXPECT_NE(first.find("####...."), std::string::npos) << "stripes four pixels wide: " << first;
  EXPECT_FALSE(canvas.Black(100, 75)) << "the inside is left alone";
  EXPECT_FALSE(canvas.Black(50, 50)) << "so is the outside";
  std::vector<std::string> steps{first};
  // Each call paints the stripes one step further. Four black and four white pixels repeat after
  // eight, so the steps up to the eighth differ from the one before, and the ninth matches the
  // first.
  for (int i = 1; i < 8; ++i) {
    ASSERT_TRUE(ctl_.AnimateCurrent(canvas.Dc()));
    steps.push_back(topRow());
    EXPECT_NE(steps[i], steps[i - 1]) << "step " << i << " moves the stripes";
  }
  ASSERT_TRUE(ctl_.AnimateCurrent(canvas.Dc()));
  EXPECT_EQ(topRow(), first) << "the ninth step is the first again";
  // Set by hand in place of a real drag, and cleared afterwards so that the rest of the test can
  // animate.
  ctl_.Tracking = 1;
  EXPECT_FALSE(ctl_.AnimateCurrent(canvas.Dc())) << "nothing is animated during a drag";
  ctl_.Tracking = 0;

  // The chosen frame of the last selected marquee covers two rows and two columns at each edge.
  Canvas chosen(320, 220);
  ASSERT_TRUE(ctl_.AnimateChosen(chosen.Dc(), 1));
  for (int y : {51, 52, 100, 101}) {
    // Columns 54 to 148 keep clear of the side edges, whose black pixels would otherwise show up
    // in rows 53 and 99 too.
    EXPECT_NE(chosen.Row(y, 54, 148).find('#'), std::string::npos) << "row " << y;
  }
  for (int y : {53, 99}) EXPECT_EQ(chosen.Row(y, 54, 148).find('#'), std::string::npos) << y;
  int leftColumns = 0;
  // Counts rows where the second column is black and the third is not. The stripes leave gaps, so
  // it is enough for some rows to match.
  for (int y = 54; y < 98; ++y) leftColumns += chosen.Black(52, y) && !chosen.Black(53, y);
  EXPECT_GT(leftColumns, 0) << "the left edge is two columns wide";
  EXPECT_FALSE(ctl_.AnimateChosen(chosen.Dc(), 2)) << "no second selected marquee";
}

TEST(MarqueeImages, BitmapsThatAreNotWhole24BitImagesAreRefused) {
  CMarqCtl ctl;
  HGLOBAL good = MakePackedBitmap(10, 10);
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(good));
  // The block is spoilt one way at a time: first the depth, then, with 24 bits restored, the
  // height. Each refusal thus has a single cause.
  header->biBitCount = 8;
  GlobalUnlock(good);
  EXPECT_EQ(ctl.Init(good, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0), 0);
  header = static_cast<BITMAPINFOHEADER*>(GlobalLock(good));
  header->biBitCount = 24;
  header->biHeight = 4000;  // more rows than the block holds
  GlobalUnlock(good);
  EXPECT_EQ(ctl.Init(good, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0), 0);
  // A refused Init leaves no image attached.
  EXPECT_EQ(ctl.FullImage.Get(), nullptr);
  GlobalFree(good);
}

TEST(MarqueeImages, IntegralViewScaleTruncates) {
  CMarqCtl ctl;
  // 252 pixels over 5 inches are 50.4 per inch and 249 are 49.8; rounding would give 50 for both,
  // so the 49 below shows truncation.
  HGLOBAL image = MakePackedBitmap(252, 249);
  ASSERT_EQ(ctl.Init(image, 1, 5, 5, 5, 5, 0, 0, 0, 0, 0), 1);
  ASSERT_EQ(ctl.SetZoomImage(0, 50, 1), 1);
  EXPECT_DOUBLE_EQ(ctl.ViewPpiX, 50);
  EXPECT_DOUBLE_EQ(ctl.ViewPpiY, 49);
  EXPECT_DOUBLE_EQ(ctl.ImageResolution, 50);
  GlobalFree(image);
}

}  // namespace
