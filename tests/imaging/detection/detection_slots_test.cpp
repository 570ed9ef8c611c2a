// The detection through the scanner's requests, from the preview's own pixels to the area images.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "detect.h"
#include "detection_bridge.h"
#include "imaging/detection/dtr.h"
#include "imaging/detection/glass.h"
#include "imaging/fake_imaging_host.h"
#include "support/temp_folder.h"

namespace {

// Copies a record's field before an assertion sees it. GoogleTest takes its arguments by
// reference, and a reference cannot bind to a field of a packed record, whereas it can bind to
// this copy.
template <typename T>
T Value(T value) {
  return value;
}

/// The detection object with the scanner's requests answered by the virtual scanner's detector.
class DetectionSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.mode = kModeHome;
    host.config.fastPreview = 1;  // previews at 75 dpi
    host.onDetectionResult = [this](DetectionRecord* r) { return Slot(110, r); };
    host.onConvertArea = [this](AreaConversionBlock* b) { return Slot(111, b); };
    host.onAreaImageSize = [this](AreaSizeRequest* r) { return Slot(112, r); };
    host.onAreaImage = [this](AreaImageRequest* r) { return Slot(113, r); };
    host.onFitArea = [this](MarqueeRequest* r) { return Slot(114, r); };
    dtr.Initialize();
    DtrPreviewInfo info{};
    dtr.SetFromPreviewInfo(&info, 0, 0);
    dtr.SetSource(0, 0, 0, 0);
  }
  // The record's type is lost in the void pointer, so the slot number alone tells the detector
  // what it points to. The pairs in SetUp must therefore stay matched. The five requests share one
  // input, which lets later requests work on what an earlier one left there.
  bool Slot(uint32_t slot, void* value) { return DetectionSlot(input, slot, 0, value); }
  // Describes the glass without copying it, so the glass must outlive the returned image. X1 and
  // Y1 are the last column and row, not the size: a width of 640 gives 639.
  ImageInfo54 Preview(glass::Glass& g) {
    ImageInfo54 image{};
    image.Pixels = g.pixels.data();
    image.Width = static_cast<int32_t>(g.width);
    image.Height = static_cast<int32_t>(g.height);
    image.Stride = g.stride;
    image.BitCount = 24;
    image.Kind = 1;
    image.X1 = image.X1b = image.Width - 1;
    image.Y1 = image.Y1b = image.Height - 1;
    return image;
  }

  // Declared before the detection object, so it is built first and destroyed last.
  FakeImagingHost host;
  CDTR dtr;
  DetectionInput input{};
};

TEST_F(DetectionSlotsTest, ThreePhotosOnTheGlassBecomeThreeAreas) {
  // At 75 dpi two millimetres are about 5.9 pixels.
  constexpr double kTolerance = 2.0 / 25.4 * 75;
  glass::Glass g(640, 820, 246);
  const glass::Truth photos[3] = {
      {160, 150, 225, 150, 0}, {420, 400, 262, 180, 5}, {220, 650, 150, 225, 0}};
  for (const glass::Truth& t : photos) g.Photo(t.cx, t.cy, t.w, t.h, t.degrees);
  ImageInfo54 preview = Preview(g);
  ASSERT_EQ(dtr.Detect(&preview, -1, 3, 0, 0, 0, 0, 0), kErrorNone);
  ASSERT_EQ(dtr.GetAreaCount(), 3);
  EXPECT_EQ(dtr.PlacementClass(), 1);
  int skewed = 0;
  for (int i = 0; i < 3; ++i) {
    const DetectedArea* area = dtr.GetArea(i);
    EXPECT_EQ(Value(area->key), 0u);  // colour photos
    double cx = area->area.left + area->area.width / 2.0;
    double cy = area->area.top + area->area.height / 2.0;
    const glass::Truth* truth = nullptr;
    for (const glass::Truth& t : photos)
      if (std::hypot(t.cx - cx, t.cy - cy) < 10) truth = &t;
    ASSERT_NE(truth, nullptr) << cx << ", " << cy;
    // The image size is that of the upright photo, not of its bounding box. The turned one is 262
    // by 180 pixels, but its box is about 277 by 202, which lies outside the tolerance.
    EXPECT_NEAR(Value(area->area.imageWidth), truth->w, kTolerance);
    EXPECT_NEAR(Value(area->area.imageHeight), truth->h, kTolerance);
    // The comparison with zero is exact on purpose: a straight photo reported with a tiny angle
    // would enter this branch and fail against five degrees.
    if (Value(area->area.skewAngle) != 0.0) {
      ++skewed;
      EXPECT_NEAR(Value(area->area.skewAngle) * 180 / glass::kPi, 5.0, 1.0);
    }
  }
  EXPECT_EQ(skewed, 1);

  // The turned photo comes out upright at its own size, rows bottom-up again.
  for (int i = 0; i < 3; ++i) {
    // The caller owns the returned handle, and has to lock it to reach the bytes and free it
    // afterwards.
    HGLOBAL dib = dtr.MakeAreaImage(&preview, static_cast<uint32_t>(i));
    ASSERT_NE(dib, nullptr);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(static_cast<uint32_t>(header->biWidth), Value(dtr.GetArea(i)->area.imageWidth));
    // A 24-bit image has no colour table here, so the pixels follow the header directly.
    const uint8_t* pixels = reinterpret_cast<uint8_t*>(header + 1);
    uint32_t rowBytes = (header->biWidth * 3 + 3) & ~3;
    // The photo's blue rises from left to right; no lid shows at its sides.
    const uint8_t* row = pixels + (header->biHeight / 2) * rowBytes;
    EXPECT_LT(row[2 * 3], 80);
    EXPECT_GT(row[(header->biWidth - 3) * 3], 150);
    GlobalUnlock(dib);
    GlobalFree(dib);
  }
}

TEST_F(DetectionSlotsTest, EmptyGlassFindsNothing) {
  glass::Glass g(300, 400, 247);
  ImageInfo54 preview = Preview(g);
  EXPECT_EQ(dtr.Detect(&preview, -1, 3, 0, 0, 0, 0, 0), kErrorNothingDetected);
  EXPECT_EQ(dtr.GetAreaCount(), 0);
}

TEST_F(DetectionSlotsTest, MarginsWidenTheAreas) {
  host.config.thumbnailMarginSize = 3;
  glass::Glass g(400, 400, 246);
  g.Photo(200, 200, 150, 100, 0);
  ImageInfo54 preview = Preview(g);
  ASSERT_EQ(dtr.Detect(&preview, -1, 3, 0, 0, 0, 1, 0), kErrorNone);
  const DetectedArea* area = dtr.GetArea(0);
  EXPECT_NEAR(Value(area->marginLeft), 3.0 / 25.4, 0.01);
  EXPECT_NEAR(Value(area->marginTop), 3.0 / 25.4, 0.01);
  // Three millimetres at 75 dpi add nearly nine pixels on a side, so the width has to grow beyond
  // the painted 150.
  EXPECT_GT(Value(area->area.imageWidth), 150u);
}

TEST_F(DetectionSlotsTest, DrawnRectangleSnapsToThePhotoUnderIt) {
  glass::Glass g(400, 400, 246);
  g.Photo(200, 220, 150, 100, 0);
  g.FlipRows();  // the normal view hands over its preview as it keeps it
  PreviewImageRef reference{g.pixels.data(), 1, g.width, g.height, g.stride, 75};
  // Rows counted from the bottom, as the preview keeps them; a loose rectangle around the photo.
  uint32_t rect[4] = {130, 400 - 1 - 275, 270, 400 - 1 - 165};
  const double area[4] = {0, 0, 400 / 75.0, 400 / 75.0};
  ASSERT_EQ(dtr.AreaToPreviewRect(&reference, rect, 0, area), kErrorNone);
  EXPECT_NEAR(rect[0], 125, 2);
  EXPECT_NEAR(rect[2], 274, 2);
  // Row 269 from the top is the photo's last, and becomes row 130 counted from the bottom.
  EXPECT_NEAR(rect[1], 400 - 1 - 269, 2);
  EXPECT_NEAR(rect[3], 400 - 1 - 170, 2);
}

TEST_F(DetectionSlotsTest, FilmStripInTheHolderGivesStripFrames) {
  // Four 36 mm frames at 300 dpi, with the film base showing between them.
  glass::Glass g(1900, 500, 25);
  for (uint32_t y = 110; y < 400; ++y)
    for (uint32_t x = 20; x < 20 + 4 * 455 + 30; ++x) {
      uint8_t* p = g.At(x, y);
      // The pattern repeats every 455 columns: 30 of film base, then 425 of picture, which is 36
      // mm at 300 dpi.
      uint32_t offset = (x - 20) % 455;
      bool frame = offset >= 30 && y >= 120 && y < 390;
      p[0] = frame ? static_cast<uint8_t>(80 + (x * 7 + y * 5) % 130) : 100;
      p[1] = frame ? static_cast<uint8_t>(110 + (y * 3) % 100) : 150;
      p[2] = frame ? 180 : 210;
    }
  ImageInfo54 preview = Preview(g);
  DtrPreviewInfo info{};
  info.lightPath = 1;
  dtr.SetFromPreviewInfo(&info, 0, 0);
  // Must follow SetFromPreviewInfo, which takes the source from the stored state and would put it
  // back to zero.
  dtr.SetSource(2, 0, 0, 0);
  ASSERT_EQ(dtr.Detect(&preview, -1, 0, 0, 0, 0, 0, 0), kErrorNone);
  EXPECT_EQ(dtr.GetAreaCount(), 4);
  EXPECT_EQ(dtr.GetSource(), 2);
  EXPECT_EQ(Value(dtr.GetArea(0)->key), 6u);
}

TEST_F(DetectionSlotsTest, ScriptedRepliesStandInForTheDetector) {
  TempFolder folder;
  std::string script = folder / "detection.txt";
  TempFolder::WriteFile(script,
                        "# a text page and a colour photo\n"
                        "kind 3\n"
                        "area 2 10 20 100 120\n"
                        "area 1 150 20 90 60 88 58 4.5 90\n");
  SetEnvironmentVariableA("VK_DETECTION_SCRIPT", script.c_str());
  glass::Glass g(300, 300, 247);  // an empty glass: the script decides
  ImageInfo54 preview = Preview(g);
  // The result is kept and checked only after the variable is cleared. An assertion that failed in
  // between would leave the script active for the tests that follow.
  ErrorCode result = dtr.Detect(&preview, -1, 3, 0, 0, 0, 0, 0);
  SetEnvironmentVariableA("VK_DETECTION_SCRIPT", nullptr);
  ASSERT_EQ(result, kErrorNone);
  ASSERT_EQ(dtr.GetAreaCount(), 2);
  EXPECT_EQ(Value(dtr.GetArea(0)->key), 3u);  // class 2 takes the placement class
  EXPECT_EQ(Value(dtr.GetArea(1)->key), 4u);  // colour beside an unknown placement: a document
  EXPECT_EQ(Value(dtr.GetArea(1)->rotation), 90u);
  EXPECT_NEAR(Value(dtr.GetArea(1)->area.skewAngle) * 180 / glass::kPi, 4.5, 1e-9);

  // Slot 111 is the area conversion. The script still offers a valid area, so the failure has to
  // come from the refused conversion.
  TempFolder::WriteFile(script, "refuse 111\narea 1 10 20 100 120\nkind 1\n");
  SetEnvironmentVariableA("VK_DETECTION_SCRIPT", script.c_str());
  result = dtr.Detect(&preview, -1, 3, 0, 0, 0, 0, 0);
  SetEnvironmentVariableA("VK_DETECTION_SCRIPT", nullptr);
  EXPECT_NE(result, kErrorNone);
}

}  // namespace
