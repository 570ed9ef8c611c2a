// The rules that tie a marquee's area, its 100 % area and its output size together.

#include <gtest/gtest.h>

#include "preview/marquee/marq_ctl.h"
#include "preview/marquee/marquee_services.h"
#include "services_scope.h"

namespace {

/// Scale limits of 50 % to 200 %.
struct NarrowLimits : MarqueeServices {
  ScaleLimits GetScaleLimits(double) override { return {0.5, 2.0, 50, 200}; }
};

/// A scanner whose largest area for film is 1.5 inches wide and 1 high.
struct FilmArea : MarqueeServices {
  void GetAreaSize(double* w, double* h) override { *w = 1.5, *h = 1; }
};

/// An 8.5 x 11.7 inch area without an image.
class MarqueeSizing : public ::testing::Test {
 protected:
  void SetUp() override {
    ctl_.Init(nullptr, 1, 8.5, 11.7, 0, 0, 0, 0, 0, 0, 1);
    ctl_.ViewPpiX = ctl_.ViewPpiY = 50;
  }
  MarqueeRecord* Add(double x, double y, double w, double h) {
    InchRect r{x, y, x + w, y + h};
    EXPECT_EQ(ctl_.AddMarquee(&r), 1);
    MarqueeRecord* m = ctl_.GetCurrentMarquee();
    PutOriginalBlock(m, GetSizeBlock(*m));
    return m;
  }
  static TargetSizeEntry Target(double w, double h, uint32_t unit = kUnitInches) {
    TargetSizeEntry t{};
    t.width = w;
    t.height = h;
    t.unit = unit;
    return t;
  }
  int Apply(MarqueeRecord** m, TargetSizeEntry t, uint32_t kind, double scale = 100,
            uint32_t placement = 0) {
    return ctl_.SetMarqueeParam(&t, &dpi_, scale, kind, placement, m);
  }
  CMarqCtl ctl_;
  uint32_t dpi_ = 300;
};

TEST_F(MarqueeSizing, CroppingAndFittingToANamedSize) {
  MarqueeRecord* m = Add(1, 2, 4, 6);
  ASSERT_EQ(Apply(&m, Target(2, 2), kParamCropToTarget), 1);
  EXPECT_DOUBLE_EQ(m->Scale, 50);
  EXPECT_DOUBLE_EQ(m->SizeX, 4);
  EXPECT_DOUBLE_EQ(m->SizeY, 4);
  EXPECT_DOUBLE_EQ(m->OffsetY, 3) << "cut around its centre";
  EXPECT_EQ(+m->ScaleShow, 50u);

  MarqueeRecord* f = Add(1, 2, 4, 6);
  ASSERT_EQ(Apply(&f, Target(2, 2), kParamFitToTarget), 1);
  EXPECT_NEAR(f->Scale, 33.333, 0.001);
  EXPECT_DOUBLE_EQ(f->SizeX, 4);
  EXPECT_DOUBLE_EQ(f->SizeY, 6);
  EXPECT_NEAR(f->Target.width, 1.333, 0.001);
  EXPECT_DOUBLE_EQ(f->Target.height, 2);
}

TEST_F(MarqueeSizing, AScaleUnderAFixedTargetSizesTheMarquee) {
  MarqueeRecord* m = Add(1, 2, 4, 5);
  m->TargetLock = 1;
  m->Target = Target(4, 5);
  ASSERT_EQ(Apply(&m, Target(4, 5), kParamScale, 200), 1);
  EXPECT_DOUBLE_EQ(m->SizeX, 2);
  EXPECT_DOUBLE_EQ(m->SizeY, 2.5);
  EXPECT_DOUBLE_EQ(m->OffsetX, 1);
  EXPECT_DOUBLE_EQ(m->OffsetY, 2);
  EXPECT_EQ(Apply(&m, Target(4, 5), kParamScale, 200), 0) << "the scale it already has";
}

TEST_F(MarqueeSizing, ASourceSizeIsReadInTheTargetsOwnUnits) {
  MarqueeRecord* m = Add(1, 2, 4, 5);
  m->TargetLock = 1;
  m->Target = Target(4, 5);
  m->Target.unitIndex = kUnitMillimetres;  // shown in millimetres, held in inches
  TargetSizeEntry source = Target(2, m->SizeY);
  ASSERT_EQ(Apply(&m, source, kParamSourceSize), 1);
  EXPECT_DOUBLE_EQ(m->SizeX, 2);
  EXPECT_DOUBLE_EQ(m->SizeY, 2.5);
  EXPECT_DOUBLE_EQ(m->Scale, 200);
}

TEST_F(MarqueeSizing, SmallRulesAndRefusals) {
  MarqueeRecord* m = Add(1, 2, 4, 6);
  // A resolution change means nothing to a target in millimetres.
  m->Target = Target(100, 150, kUnitMillimetres);
  EXPECT_EQ(Apply(&m, Target(100, 150, kUnitMillimetres), kParamResolution), 1);
  EXPECT_DOUBLE_EQ(m->Target.width, 100);
  // A zero side is refused before any rule divides by it.
  EXPECT_EQ(Apply(&m, Target(0, 2), kParamCropToTarget), 0);
  EXPECT_EQ(Apply(&m, Target(2, 0), kParamOutputHeight), 0);
  // A named size needing a scale beyond the limits is refused and changes nothing.
  EXPECT_EQ(Apply(&m, Target(400, 600), kParamCropToTarget), 0);
  EXPECT_DOUBLE_EQ(m->SizeX, 4);
  // Centring still happens after a refusal.
  EXPECT_EQ(Apply(&m, Target(400, 600), kParamCropToTarget, 100, 2), 0);
  EXPECT_DOUBLE_EQ(m->OffsetX, 2.25);
}

TEST_F(MarqueeSizing, AScaleWithinAThousandthOfAPercentOfALimitMeetsIt) {
  NarrowLimits limits;
  ServicesScope scope(&limits);
  MarqueeRecord* m = Add(0, 0, 1, 1);
  m->TargetLock = 1;
  struct Case {
    double pixels;  // a square pixel target on the 1 inch marquee at 300 dpi
    int result;
    double scale;
  } cases[] = {
      {600.0027, 1, 200.0009},  // 200.0009 % counts as 200 %
      {600.006, 0, 200.0009},   // 200.002 % is beyond, and nothing changes
      {149.9997, 1, 50},        // 49.9999 % is below, and gives the minimum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    m->Target = Target(c.pixels, c.pixels, kUnitPixels);
    EXPECT_EQ(Apply(&m, m->Target, kParamResolution), c.result);
    EXPECT_NEAR(+m->Scale, c.scale, 1e-9);
  }
}

TEST_F(MarqueeSizing, FittingToAFrameUsesItsMargins) {
  MarqueeRecord* m = Add(1, 2, 4, 6);
  m->FrameSize.width = 1.4;
  m->FrameSize.height = 0.9;
  m->FrameMarginLeft = 0.1;
  m->FrameMarginTop = 0.2;
  ASSERT_EQ(Apply(&m, Target(1, 1), kParamFrameArea), 1);
  EXPECT_DOUBLE_EQ(m->OffsetX, 0.1);
  EXPECT_DOUBLE_EQ(m->OffsetY, 0.2);
  EXPECT_DOUBLE_EQ(m->SizeX, 1.4);
  EXPECT_DOUBLE_EQ(m->SizeY, 0.9);
  EXPECT_DOUBLE_EQ(m->Target.width, 1.4);
  EXPECT_DOUBLE_EQ(m->Scale, 100);
}

TEST_F(MarqueeSizing, TheLargestAreaBoundsTheSidesItBoundsForTheScanner) {
  // On a turned preview the largest area's sides trade places; a marquee past either is refused
  // by the scan.
  FilmArea film;
  ServicesScope scope(&film);
  struct Case {
    uint32_t rotation;
    uint32_t kind;
    bool withMarquee;
    double width, height;  // the largest sides on the preview
  } cases[] = {
      {0, kParamCropToTarget, false, 1.5, 1},  {90, kParamCropToTarget, false, 1, 1.5},
      {270, kParamFitToTarget, false, 1, 1.5}, {0, kParamCropToTarget, true, 1.5, 1},
      {90, kParamCropToTarget, true, 1, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation << " degrees, kind " << c.kind);
    ctl_.Init(nullptr, 1, 8.5, 11.7, 0, 0, 0, 0, 0, 0, 1);
    ctl_.SetLimitToMaxArea(1);
    ctl_.Rotation = c.rotation;
    MarqueeRecord* m = c.withMarquee ? Add(1, 1, 4, 4) : ctl_.GetCurrentMarquee();
    ASSERT_EQ(Apply(&m, Target(4, 6), c.kind), 1);
    ASSERT_EQ(ctl_.GetMarqueeCount(), 1u);
    EXPECT_EQ(m, ctl_.GetListHead());
    EXPECT_LE(+m->SizeX, c.width + 1e-9);
    EXPECT_LE(+m->SizeY, c.height + 1e-9);
    ctl_.DeleteAllMarquees();
  }
}

TEST_F(MarqueeSizing, RefusedRulesLeaveTheMarqueeAsItWas) {
  FilmArea film;
  ServicesScope scope(&film);
  ctl_.Init(nullptr, 1, 8.5, 11.7, 0, 0, 0, 0, 0, 0, 1);
  ctl_.SetLimitToMaxArea(1);
  MarqueeRecord* m = Add(1, 1, 1, 2);
  // Fitting into 20 x 20 inches needs 2000 %: refused, and the original size stays.
  EXPECT_EQ(Apply(&m, Target(20, 20), kParamFitToTarget), 0);
  EXPECT_DOUBLE_EQ(+m->OriginalSizeY, 2);
  EXPECT_DOUBLE_EQ(+m->OriginalSizeMmY, 50.8);

  // A fixed target on a control without an area has no room for any scale.
  CMarqCtl empty;
  MarqueeRecord* d = empty.GetCurrentMarquee();
  d->TargetLock = 1;
  d->Target = Target(4, 5);
  TargetSizeEntry t = Target(4, 5);
  EXPECT_EQ(empty.SetMarqueeParam(&t, &dpi_, 200, kParamScale, 0, &d), 0);
  EXPECT_DOUBLE_EQ(+d->Scale, 100);
}

TEST_F(MarqueeSizing, TheShownScaleIsRoundedAndCappedAtTheMaximum) {
  NarrowLimits limits;
  ServicesScope scope(&limits);
  MarqueeRecord* m = Add(0, 0, 4, 4);
  m->Target = Target(4, 4);
  ASSERT_EQ(Apply(&m, Target(3.98, 3.98), kParamOutputWidth), 1);
  EXPECT_NEAR(m->Scale, 99.5, 1e-9);
  EXPECT_EQ(+m->ScaleShow, 100u);
  TargetSizeEntry edited = Target(12, 12);
  ASSERT_EQ(ctl_.SetMarqueeParam(&edited, &dpi_, 0, kParamOutputWidth, 0, &m), 1);
  EXPECT_DOUBLE_EQ(m->Scale, 200);
  EXPECT_EQ(+m->ScaleShow, 200u);
  EXPECT_DOUBLE_EQ(edited.width, 8) << "the entry shows the size that resulted";
}

}  // namespace
