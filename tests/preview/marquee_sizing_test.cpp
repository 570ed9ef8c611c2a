// The rules that tie a marquee's area, its 100 % area and its output size together.

#include <gtest/gtest.h>

#include "preview/marquee/marq_ctl.h"
#include "preview/marquee/marquee_services.h"
#include "services_scope.h"

namespace {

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

TEST_F(MarqueeSizing, ANewMarqueeFromANamedSizeStaysInTheLargestArea) {
  struct Film : MarqueeServices {
    void GetAreaSize(double* w, double* h) override { *w = 1.5, *h = 1; }
  } film;
  ServicesScope scope(&film);
  ctl_.Init(nullptr, 1, 8.5, 11.7, 0, 0, 0, 0, 0, 0, 1);
  ctl_.SetLimitToMaxArea(1);
  MarqueeRecord* m = ctl_.GetCurrentMarquee();
  ASSERT_EQ(Apply(&m, Target(4, 6), kParamCropToTarget), 1);
  ASSERT_EQ(ctl_.GetMarqueeCount(), 1u);
  EXPECT_EQ(m, ctl_.GetListHead());
  EXPECT_LE(+m->SizeX, 1.5) << "the width is bounded by the largest width";
  EXPECT_LE(+m->SizeY, 1.0) << "the height by the largest height";
}

TEST_F(MarqueeSizing, TheShownScaleIsRoundedAndCappedAtTheMaximum) {
  struct Limits : MarqueeServices {
    ScaleLimits GetScaleLimits(double) override { return {0.5, 2.0, 50, 200}; }
  } limits;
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
