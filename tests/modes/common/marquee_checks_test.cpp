// The checks over every marquee: the largest scale, the scale limits of a resolution, the search
// for the highest resolution and the clamping of scales.

#include "modes/common/marquee_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "preview/marquee/marq_ctl.h"
#include "records/codes.h"

namespace {

// Feeds hand-made frames, units and scale limits to the checks through a MarqueeCheckContext, with
// lambdas standing in for the scanner's limits, the resolution test and the scale setter. A
// target's unitIndex picks an entry of this list, so its order matters: 0 is pixels, 1
// millimetres, 2 inches. Scales are percentages, while the limits are fractions.
std::vector<ValueItem> Units() {
  return {{1, 0, kUnitPixels, "pixels"}, {1, 0, kUnitMillimetres, "mm"}, {1, 0, kUnitInches, "in"}};
}

struct Frame {
  CMarqCtl ctl;
  Frame() { ctl.Init(nullptr, 1, 6, 4, 0, 0, 0, 0, 0, 0, 1); }
  // The new marquee becomes the current one, which is how its record is found. It starts in
  // inches, so the pixel rule does not apply until a test changes the index.
  MarqueeRecord* Add(double scale) {
    InchRect r{0, 0, 1, 1};
    EXPECT_EQ(ctl.AddMarquee(&r), 1);
    MarqueeRecord* m = ctl.GetCurrentMarquee();
    m->Scale = scale;
    m->Target.unitIndex = 2;
    return m;
  }
};

TEST(MarqueeChecks, LargestScaleInThousandths) {
  Frame frame;
  frame.Add(150.0004);
  frame.Add(150.0009);
  frame.ctl.DefaultRecord.Scale = 120;
  std::vector<CMarqCtl*> frames{&frame.ctl};
  MarqueeCheckContext c;
  c.frames = frames;
  // Both scales cut to 150000 thousandths, so the second is not larger and the first is returned
  // unrounded.
  EXPECT_DOUBLE_EQ(MaxMarqueeScale(c), 150.0004);

  frame.ctl.FindByIndex(0)->Scale = 0.0004;
  frame.ctl.FindByIndex(1)->Scale = 0.0009;
  // Both scales cut to 0 thousandths, which gives 100; the whole-image record's 120 is not used.
  EXPECT_DOUBLE_EQ(MaxMarqueeScale(c), 100.0);
  EXPECT_DOUBLE_EQ(MaxMarqueeScale(MarqueeCheckContext{}), 100.0);
}

TEST(MarqueeChecks, OnlyLockedPixelTargetsLimitTheResolution) {
  Frame frame;
  MarqueeRecord* m = frame.Add(100);
  m->Target.width = 300;  // pixels
  m->Target.height = 300;
  m->Target.unit = kUnitPixels;
  m->OriginalSizeX = m->OriginalSizeY = 1;
  m->SizeX = m->SizeY = 1;
  std::vector<CMarqCtl*> frames{&frame.ctl};
  auto units = Units();
  MarqueeCheckContext c;
  c.frames = frames;
  c.units = units;
  c.limits = [](int32_t) { return ScaleLimits{0.5, 4, 400}; };  // at least 50 %

  m->Target.unitIndex = 0;
  m->TargetLock = 1;
  EXPECT_TRUE(ScaleLimitsAllow(c, 600));   // 300 px at 600 dpi: 0.5 in, exactly 50 %
  EXPECT_FALSE(ScaleLimitsAllow(c, 601));  // below 50 %
  m->TargetLock = 0;
  EXPECT_TRUE(ScaleLimitsAllow(c, 1200));
  m->TargetLock = 1;
  // The unit still says pixels, but the index now points to millimetres, and the index decides.
  m->Target.unitIndex = 1;
  EXPECT_TRUE(ScaleLimitsAllow(c, 1200));
}

TEST(MarqueeChecks, HighestResolutionSearch) {
  std::vector<OptionItem> list{{1, 300, "300"}, {1, 600, "600"}, {1, 1200, "1200"}};
  std::vector<int32_t> tried;
  auto upTo = [&](int32_t limit) {
    return [&tried, limit](int32_t r) {
      tried.push_back(r);
      return r <= limit;
    };
  };
  // 300 passes and 600 fails, so the search goes on between them until 451 is refused.
  EXPECT_EQ(MaxResolutionFor(list, 2400, upTo(450)), 450);
  EXPECT_EQ(tried.front(), 300);
  EXPECT_EQ(tried.back(), 451);
  tried.clear();
  EXPECT_EQ(MaxResolutionFor(list, 2400, upTo(5000)), 1200);
  EXPECT_EQ(tried.size(), 3u);
  EXPECT_EQ(MaxResolutionFor(list, 300, upTo(450)), 300);  // no steps at the scanner's highest
  // Even when no entry passes, the lowest one is the answer.
  EXPECT_EQ(MaxResolutionFor(list, 2400, upTo(100)), 300);
  EXPECT_EQ(MaxResolutionFor({}, 2400, upTo(100)), 0);
}

TEST(MarqueeChecks, ClampRaisesLowScalesAndKeepsTheHighest) {
  Frame frame;
  MarqueeRecord* low = frame.Add(5);
  MarqueeRecord* top = frame.Add(400.0004);
  frame.ctl.DefaultRecord.Scale = 1;
  std::vector<CMarqCtl*> frames{&frame.ctl};
  MarqueeCheckContext c;
  c.frames = frames;
  c.limits = [](int32_t) { return ScaleLimits{0.25, 4, 400}; };
  std::vector<double> set;
  auto setter = [&](CMarqCtl*, TargetSizeEntry*, double value, uint32_t kind,
                    MarqueeRecord** marquee) -> uint32_t {
    EXPECT_EQ(kind, 3u);
    (*marquee)->Scale = value;
    set.push_back(value);
    return 1;
  };
  // The minimum 0.25 lifts 5 to 25. 400.0004 is 400000 thousandths, not above the maximum, so it
  // skips the setter and only its shown scale is updated.
  EXPECT_EQ(ClampScales(c, 300, setter), 1u);
  EXPECT_DOUBLE_EQ(low->Scale, 25.0);
  EXPECT_DOUBLE_EQ(top->Scale, 400.0004);
  EXPECT_EQ(+top->ScaleShow, 400u);
  EXPECT_EQ(set.size(), 2u);  // the low marquee and the whole-image record

  // A change of the whole-image record alone is not reported.
  EXPECT_EQ(ClampScales(c, 300, setter), 0u);
  frame.ctl.DefaultRecord.Scale = 1;
  EXPECT_EQ(ClampScales(c, 300, setter), 0u);
  EXPECT_DOUBLE_EQ(frame.ctl.DefaultRecord.Scale, 25.0);
}

}  // namespace
