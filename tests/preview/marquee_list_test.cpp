// The marquee list: numbering, selection, the current marquee, deletion and duplication.

#include <gtest/gtest.h>

#include <vector>

#include "preview/marquee/marq_ctl.h"
#include "preview/marquee/marquee_services.h"
#include "services_scope.h"
#include "util/units.h"

namespace {

/// A control for a 6 x 4 inch area without an image, at 50 view pixels per inch.
class MarqueeList : public ::testing::Test {
 protected:
  // With no image to lay out, the view is set by hand: 6 and 4 inches at 50 pixels each make 300 x
  // 200.
  void SetUp() override {
    ctl_.Init(nullptr, 1, 6, 4, 0, 0, 0, 0, 0, 0, 1);
    ctl_.ViewPpiX = ctl_.ViewPpiY = 50;
    ctl_.ViewRect = ctl_.ImageRectInView = RECT{0, 0, 300, 200};
  }
  // Turns a position and size into the edges AddMarquee takes. The new record is fetched as the
  // current one, so this relies on a new marquee becoming current.
  MarqueeRecord* Add(double x, double y, double w = 1, double h = 1) {
    InchRect r{x, y, x + w, y + h};
    EXPECT_EQ(ctl_.AddMarquee(&r), 1);
    return ctl_.GetCurrentMarquee();
  }
  // Collects the numbers in list order, so one comparison checks both the order of the records and
  // their numbering.
  std::vector<uint32_t> Indexes() {
    std::vector<uint32_t> out;
    for (MarqueeRecord* r = ctl_.GetListHead(); r; r = CMarqCtl::GetNextInList(r)) {
      // The unary plus passes a copy of the value instead of binding a reference to the field.
      out.push_back(+r->Index);
    }
    return out;
  }
  CMarqCtl ctl_;
};

TEST(MarqueeRecord, AFreshRecordHasItsDefaults) {
  MarqueeRecord r;
  CMarqCtl::InitRecord(&r);
  EXPECT_DOUBLE_EQ(r.Scale, 100.0);
  EXPECT_EQ(+r.ScaleShow, 100u);
  EXPECT_EQ(+r.Preference, 1u);
  EXPECT_EQ(+r.ResetFlag, 1u);
  EXPECT_EQ(+r.Target.unit, static_cast<uint32_t>(kUnitInches));
  EXPECT_EQ(+r.Target.orientation, 0u);
  EXPECT_EQ(+r.Adjustments.noneThreshold, 110u);
  EXPECT_EQ(+r.Adjustments.unsharpnessMask, 1u);
  // A fresh table maps each sampled level to itself, checked at both ends and in the middle.
  for (int i : {0, 128, 255}) EXPECT_EQ(+r.Luts.green[i], i);
  r.Adjustments.reserved3 = 9;
  CMarqCtl::ResetImageOptions(&r);
  EXPECT_EQ(+r.Adjustments.reserved3, 0u) << "cleared with the image options";
  // A target wider than high gets orientation 1; a square one counts as 0.
  CMarqCtl::SetCustomTarget(&r, 6, 4);
  EXPECT_EQ(+r.Target.orientation, 1u);
  CMarqCtl::SetCustomTarget(&r, 4, 4);
  EXPECT_EQ(+r.Target.orientation, 0u);
}

TEST(MarqueeRecord, OfficeModeKeepsEightFieldsOfTheSecondImage) {
  struct Office : MarqueeServices {
    int32_t ModeCode() override { return kModeOffice; }
  } office;
  // The mode must be in place before InitRecord, because a default already depends on it: the mask
  // starts at 0 here and at 1 without these services.
  ServicesScope scope(&office);
  MarqueeRecord r;
  CMarqCtl::InitRecord(&r);
  EXPECT_EQ(+r.Adjustments.unsharpnessMask, 0u);
  r.Adjustments.noneThreshold = 150;
  r.Adjustments.saturation = 7;
  CMarqCtl::SyncSecondAdjustments(&r);
  // The threshold of 150 is not carried over and the second image keeps its default of 110, while
  // the saturation is copied.
  EXPECT_EQ(+r.SecondAdjustments.noneThreshold, 110u);
  EXPECT_EQ(+r.SecondAdjustments.saturation, 7);
}

TEST_F(MarqueeList, NewMarqueesAreNumberedAndTheLastIsTheOnlySelected) {
  MarqueeRecord* a = Add(0, 0);
  MarqueeRecord* b = Add(1, 0);
  MarqueeRecord* c = Add(2, 0);
  EXPECT_EQ(Indexes(), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(ctl_.GetCurrentMarquee(), c);
  EXPECT_EQ(ctl_.GetSelectedCount(), 1u);
  EXPECT_EQ(ctl_.GetFirstMarquee(), a);
  EXPECT_EQ(ctl_.GetPrevMarquee(a), nullptr);
  EXPECT_EQ(ctl_.GetNextMarquee(c), nullptr);

  // Selected exclusively and to the front, the third becomes index 0 and the others follow.
  ASSERT_EQ(ctl_.SelectMarquee(2, 1, 1, 1), 1);
  EXPECT_EQ(+c->Index, 0u);
  EXPECT_EQ(+a->Index, 1u);
  EXPECT_EQ(+b->Index, 2u);

  // Deselecting the only selected marquee leaves it selected and current.
  ASSERT_EQ(ctl_.SelectMarquee(0, 0, 0, 0), 1);
  EXPECT_EQ(ctl_.GetCurrentMarquee(), c);
  EXPECT_EQ(+c->ActiveFlag, 1u);

  // No record has index 9. The call fails but still has an effect: the default record takes the
  // place of the current marquee.
  EXPECT_EQ(ctl_.SelectMarquee(9, 1, 0, 0), 0);
  EXPECT_EQ(ctl_.GetCurrentMarquee(), &ctl_.DefaultRecord);
}

TEST_F(MarqueeList, DeletingRenumbersAndPicksANewCurrent) {
  MarqueeRecord* a = Add(0, 0);
  Add(1, 0);
  MarqueeRecord* c = Add(2, 0);
  // Selecting the first exclusively keeps the current marquee out of the deletion, so only the
  // numbering should change: the third slides from 2 to 1.
  ctl_.SelectMarquee(a->Index, 1, 1, 0);
  ctl_.DeleteMarquee(1);
  EXPECT_EQ(+c->Index, 1u);
  EXPECT_EQ(ctl_.GetMarqueeCount(), 2u);
  EXPECT_EQ(ctl_.GetCurrentMarquee(), a);

  // Deleting the head makes the next record current even though another was selected.
  MarqueeRecord* d = Add(3, 0);
  ASSERT_EQ(ctl_.GetCurrentMarquee(), d);
  ctl_.DeleteMarquee(a->Index);
  EXPECT_EQ(ctl_.GetCurrentMarquee(), c);
  EXPECT_EQ(+c->Index, 0u);
  EXPECT_EQ(+d->Index, 1u);
  ctl_.DeleteAllMarquees();
  EXPECT_EQ(ctl_.GetMarqueeCount(), 0u);
  // An empty list still yields a current record, the default one, so emptiness has to be read from
  // the count or the list head.
  EXPECT_EQ(ctl_.GetCurrentMarquee(), &ctl_.DefaultRecord);
  EXPECT_EQ(ctl_.GetListHead(), nullptr);
}

TEST_F(MarqueeList, DeletingTheSelectionLeavesTheLastRecordCurrent) {
  MarqueeRecord* a = Add(0, 0);
  Add(1, 0);
  Add(2, 0);
  ctl_.SelectAll();
  // Taking the first out of a full selection leaves the other two selected, so the deletion spares
  // just this one, which must then become selected again.
  ctl_.SelectMarquee(a->Index, 0, 0, 0);
  ctl_.DeleteSelectedMarquees();
  ASSERT_EQ(ctl_.GetMarqueeCount(), 1u);
  EXPECT_EQ(ctl_.GetCurrentMarquee(), a);
  EXPECT_EQ(+a->Index, 0u);
  EXPECT_EQ(+a->ActiveFlag, 1u);
}

TEST_F(MarqueeList, ADuplicateLiesTenViewPixelsAwayAndStaysInTheArea) {
  struct Ctrl : MarqueeServices {
    bool KeyDown(int key) override { return key == VK_CONTROL; }
  } ctrl;
  MarqueeRecord* source = Add(1, 1, 2, 1);
  source->Adjustments.noneThreshold = 140;
  // Control is reported as held from here on, after the source has been added under the ordinary
  // services.
  ServicesScope scope(&ctrl);
  ASSERT_EQ(ctl_.DuplicateMarquee(source), 1);
  MarqueeRecord* copy = ctl_.GetLastMarquee();
  // The copy starts at the source's right edge, 1 + 2, plus 10 pixels / 50 per inch = 0.2, with
  // the same top.
  EXPECT_DOUBLE_EQ(copy->OffsetX, 3.2);
  EXPECT_DOUBLE_EQ(copy->OffsetY, 1);
  EXPECT_EQ(+copy->Adjustments.noneThreshold, 140u) << "a duplicate keeps its own adjustments";
  // Near the right edge the copy is moved left to end at the edge.
  MarqueeRecord* edge = Add(4.5, 2, 1.4, 1);
  // Unshifted, the copy would start at 4.5 + 1.4 + 0.2 = 6.1, already past the 6 inch area.
  ASSERT_EQ(ctl_.DuplicateMarquee(edge), 1);
  copy = ctl_.GetLastMarquee();
  EXPECT_DOUBLE_EQ(copy->OffsetX + copy->SizeX, 6);
  EXPECT_EQ(ctl_.DuplicateMarquee(nullptr), 0);
}

TEST_F(MarqueeList, GeometryIsCutAtTheAreaEdges) {
  // The right edge would be at 6.2, so the width is cut to 1; the height of 1.3 fits and stays.
  MarqueeRecord* m = Add(5, 0, 1.2, 1.3);
  EXPECT_DOUBLE_EQ(m->OffsetX, 5) << "the left edge stays where it was given";
  EXPECT_NEAR(m->SizeX, 1, 1e-12);
  EXPECT_EQ(+m->SizeMmY, LengthToPixels(1.3, 1000)) << "millimetres as the shell derives them";
  // Horizontally the rectangle is wider than the area, so it starts at 0 and is cut to 6.
  // Vertically it fits, so it is moved up from 3.5 to 3 and ends at 4.
  double x = -1, y = 3.5, w = 7, h = 1;
  ctl_.FitRectInArea(0, &x, &y, &w, &h);
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(w, 6);
  EXPECT_DOUBLE_EQ(y, 3);
  // A detected area too small or past the image is not added.
  ImageInfo54 corners{};
  corners.X0 = corners.X0b = 10;
  corners.X1 = corners.X1b = 12;
  EXPECT_EQ(ctl_.AddMarqueeFromImageArea(&corners), 0);
}

}  // namespace
