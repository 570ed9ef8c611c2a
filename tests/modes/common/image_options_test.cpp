// The image options of the marquees: setters over the selected or all marquees, and the common
// values that the option controls show.

#include <gtest/gtest.h>

#include <vector>

#include "modes/common/scan_parameters.h"
#include "preview/marquee/marq_ctl.h"

namespace {

// Runs the option setters and the common-value queries over real CMarqCtl frames, with no dialog
// or scanner. A FrameWalk says which frames to visit and a pointer to member says which adjustment
// word to use, so the same functions serve every option. What a setter writes is read back from
// the records or through the queries.
constexpr AdjustmentWord kDescreening = &MarqueeAdjustments::descreening;
constexpr AdjustmentWord kLevel = &MarqueeAdjustments::descreeningLevel;

TEST(ImageOptions, SelectedThumbnailsTakeTheValue) {
  // Three thumbnails; the walk of checked frames yields the two selected ones.
  CMarqCtl frames[3];
  for (CMarqCtl& f : frames) f.DefaultRecord.ActiveFlag = 1;
  std::vector<CMarqCtl*> selected{&frames[0], &frames[2]};
  FrameWalk walk{selected, 3};
  // Only the listed frames are written: frames[1] has its ActiveFlag set too, yet keeps 0.
  SetSelectedWord(walk, kDescreening, 1);
  EXPECT_EQ(+frames[0].DefaultRecord.Adjustments.descreening, 1u);
  EXPECT_EQ(+frames[1].DefaultRecord.Adjustments.descreening, 0u);
  EXPECT_EQ(+frames[2].DefaultRecord.Adjustments.descreening, 1u);
  EXPECT_EQ(CommonSwitch(walk, kDescreening), 1);
}

TEST(ImageOptions, CommonValuesOfSelectedMarquees) {
  CMarqCtl frame;
  frame.Init(nullptr, 1, 6, 4, 0, 0, 0, 0, 0, 0, 1);
  InchRect a{0, 0, 1, 1}, b{2, 2, 3, 3}, c{4, 1, 5, 2};
  ASSERT_EQ(frame.AddMarquee(&a), 1);
  ASSERT_EQ(frame.AddMarquee(&b), 1);
  ASSERT_EQ(frame.AddMarquee(&c), 1);
  MarqueeRecord* m0 = frame.FindByIndex(0);
  MarqueeRecord* m1 = frame.FindByIndex(1);
  MarqueeRecord* m2 = frame.FindByIndex(2);
  m0->ActiveFlag = m1->ActiveFlag = 1;
  m2->ActiveFlag = 0;
  // The unselected marquee holds 1, so the row 0,0 would read as mixed if it were counted.
  m2->Adjustments.descreening = 1;
  CMarqCtl* frames[] = {&frame};
  FrameWalk walk{frames, 1};

  struct Case {
    uint32_t first, second;
    int32_t expectSwitch, expectLevel;
  } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1},  {0, 1, 2, -1},
               {3, 3, 0, 3}, {3, 4, 2, -1}, {5, 5, 0, 5}};
  // Equal words give a common value, unequal ones 2 for the switch and -1 for the level. The
  // switch is on only for 1: the pair 3,3 shows switch 0 but level 3.
  for (const Case& k : cases) {
    m0->Adjustments.descreening = m0->Adjustments.descreeningLevel = k.first;
    m1->Adjustments.descreening = m1->Adjustments.descreeningLevel = k.second;
    EXPECT_EQ(CommonSwitch(walk, kDescreening), k.expectSwitch) << k.first << "," << k.second;
    EXPECT_EQ(CommonLevel(walk, kLevel), k.expectLevel) << k.first << "," << k.second;
  }
  // Over all marquees the last row's 5,5 meets the 1 of m2, hence mixed.
  EXPECT_EQ(CommonSwitchAll(walk, kDescreening), 2);

  // With nothing selected the walk changes no marquee and finds no common value.
  m0->ActiveFlag = m1->ActiveFlag = 0;
  SetSelectedWord(walk, kDescreening, 7);
  EXPECT_EQ(+m0->Adjustments.descreening, 5u);
  EXPECT_EQ(CommonSwitch(walk, kDescreening), 2);
  EXPECT_EQ(CommonLevel(FrameWalk{}, kLevel), -1);

  SetAllWord(walk, kDescreening, 1);
  EXPECT_EQ(CommonSwitchAll(walk, kDescreening), 1);
  // Setting all also reaches the frame's whole-image record.
  EXPECT_EQ(+frame.DefaultRecord.Adjustments.descreening, 1u);
}

TEST(ImageOptions, CopyToAllLeavesUnsharpMaskAndGrain) {
  CMarqCtl frame;
  CMarqCtl* frames[] = {&frame};
  MarqueeAdjustments& own = frame.DefaultRecord.Adjustments;
  const uint32_t unsharp = own.unsharpnessMask;
  const uint32_t grain = own.grainReduction;
  MarqueeAdjustments given{};
  given.dustRemoval = 1;
  given.ade = 1;
  // Each given value is the opposite of the frame's own, so a wrongly copied word shows whatever
  // the defaults are.
  given.unsharpnessMask = unsharp ? 0 : 1;
  given.grainReduction = grain ? 0 : 1;
  CopyImageOptionsToAll(FrameWalk{frames, 0}, given);
  EXPECT_EQ(+frame.DefaultRecord.Adjustments.dustRemoval, 1u);
  EXPECT_EQ(+frame.DefaultRecord.Adjustments.ade, 1u);
  EXPECT_EQ(+own.unsharpnessMask, unsharp);
  EXPECT_EQ(+own.grainReduction, grain);
}

}  // namespace
