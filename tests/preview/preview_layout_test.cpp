/*
 * Checks the arithmetic that sizes the preview picture and accepts or refuses a stored rectangle.
 * The first test fits given proportions into an area; the second lets PreviewPictureShape choose
 * the proportions and passes them to FitPreviewArea, so its sizes cover both steps. The rows of
 * each table are independent of one another.
 */
#include <gtest/gtest.h>

#include "preview/preview_placement.h"

TEST(PreviewLayout, ThePictureKeepsItsProportionsBesideATenPixelReserve) {
  struct Case {
    int32_t width, height;
    double a, b;
    int32_t shownWidth, shownHeight;
  } cases[] = {
      {600, 400, 400, 600, 266, 400},  // 4 x 6 inches upright
      {600, 400, 600, 400, 590, 393},  // the same turned a quarter
      {300, 600, 100, 100, 290, 290},  // a square in a tall area is cut to the width
      {600, 400, 0, 600, 600, 400},    // no picture: the area as it is
  };
  for (const Case& c : cases) {
    // The reserve comes off the width only, so 600 x 400 leaves 590 x 400. A 400 : 600 picture is
    // then 400 * 400 / 600 = 266.67 wide, and the fraction is cut, not rounded.
    std::array<int32_t, 2> shown = FitPreviewPicture(c.width, c.height, c.a, c.b);
    EXPECT_EQ(shown[0], c.shownWidth) << c.a << " x " << c.b;
    EXPECT_EQ(shown[1], c.shownHeight) << c.a << " x " << c.b;
  }
}

TEST(PreviewLayout, ThePictureIsShapedByWhatTheViewShowsOrByTheRectangleItWasLastGiven) {
  using Size = std::array<double, 2>;
  using Saved = std::array<int32_t, 2>;
  struct Case {
    const char* what;
    std::optional<Size> record;  // inches of what the view shows
    std::optional<Saved> saved;
    bool swap;
    int32_t shownWidth, shownHeight;
  } cases[] = {
      {"a 4 x 6 inch whole image", Size{4, 6}, {}, false, 266, 400},
      {"the same before a quarter turn", Size{4, 6}, {}, true, 590, 393},
      {"no frame: the room less the reserve", {}, {}, false, 590, 400},
      {"a tall rectangle kept, a wide zoom image", Size{6, 4}, Saved{300, 400}, false, 590, 393},
      {"a rectangle kept, no frame", {}, Saved{300, 200}, false, 590, 393},
      {"a zoom image not made yet", Size{0, 0}, Saved{300, 400}, false, 600, 400},
  };
  for (const Case& c : cases) {
    // The record goes before the saved rectangle. A record of 0 x 0 still counts as given: the
    // saved 300 x 400 is not used, and the whole area comes back.
    PictureShape shape = PreviewPictureShape(600 - kPictureReserve, 400, c.record, c.saved, c.swap);
    std::array<int32_t, 2> shown = FitPreviewArea(600, 400, shape);
    EXPECT_EQ(shown[0], c.shownWidth) << c.what;
    EXPECT_EQ(shown[1], c.shownHeight) << c.what;
  }
}

TEST(PreviewLayout, AStoredPlacementIsKeptOnlyWhenItFitsARectangle) {
  struct Case {
    int32_t x, y, width, height;
    bool kept;
  } cases[] = {
      {10, 20, 300, 400, true},
      {-50, -60, 300, 400, true},
      {10, 20, 0, 400, false},
      {10, 20, 300, -1, false},
      {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, false},
      {0x7FFFFF00, 0, 0x100, 10, false},
      {0x7FFFFF00, 0, 0xFF, 10, true},
  };
  for (const Case& c : cases) {
    // The right edge must fit in int32_t: 0x7FFFFF00 + 0xFF is 0x7FFFFFFF and is kept, one more is
    // refused.
    std::optional<RECT> r = StoredPlacement(c.x, c.y, c.width, c.height);
    EXPECT_EQ(r.has_value(), c.kept) << c.x << ", " << c.width;
    if (r) {
      EXPECT_EQ(r->right - r->left, c.width);
    }
  }
}
