/*
 * Drives CDTR against a fake host whose callbacks play the scanner, so replies, refusals and
 * malformed blocks can be set up at will. A test prepares the stored state and source, sets the
 * answer, runs Detect, and then reads the areas or goes on to ScanArea and MakeAreaImage. The scan
 * tests also need the fit library, which the object under test reaches through the global g_FIT.
 * The last test checks RotateDib on its own.
 */
#include "imaging/detection/dtr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "end_to_end/dist.h"
#include "imaging/fake_imaging_host.h"
#include "imaging/tables/fit.h"

namespace {

template <typename T>
T Value(T value) {
  return value;
}

/// One entry of the scanner's result block.
DetectionEntry Entry(uint16_t areaClass, uint32_t left, uint32_t top, uint32_t width,
                     uint32_t height) {
  // The image size starts equal to the area, so a conversion that changes nothing leaves a
  // consistent entry. A width of zero makes an empty area.
  DetectionEntry entry{};
  entry.area.left = left;
  entry.area.top = top;
  entry.area.width = width;
  entry.area.height = height;
  entry.area.imageWidth = width;
  entry.area.imageHeight = height;
  entry.areaClass = areaClass;
  return entry;
}

/// The scanner's result block: a count, then the entries.
HGLOBAL ResultBlock(const std::vector<DetectionEntry>& entries) {
  // The entries start right behind the four-byte count, without padding, which is why they are
  // copied as bytes. An empty list still gives a valid block holding a zero count. The handle goes
  // to the detection inside the record, and the tests do not free it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                              sizeof(uint32_t) + entries.size() * sizeof(DetectionEntry));
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  auto count = static_cast<uint32_t>(entries.size());
  std::memcpy(bytes, &count, sizeof(count));
  if (!entries.empty())
    std::memcpy(bytes + sizeof(count), entries.data(), entries.size() * sizeof(DetectionEntry));
  GlobalUnlock(block);
  return block;
}

class DtrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 400 pixels of three bytes make 1200 bytes, already a multiple of four, so these rows need no
    // padding.
    preview.assign(400 * 3 * 300, 200);
    image.Pixels = preview.data();
    image.Width = 400;
    image.Height = 300;
    image.Stride = 1200;
    image.BitCount = 24;
    image.Kind = 1;
    dtr.Initialize();
    // Accepts the conversion and leaves the block as it came. Tests that need other sizes or a
    // refusal replace this callback.
    host.onConvertArea = [](AreaConversionBlock*) { return true; };
  }
  /// Makes the detection ready for the light path, as a stored state would.
  void Prepare(uint16_t lightPath, int32_t source) {
    DtrPreviewInfo info{};
    info.lightPath = lightPath;
    dtr.SetFromPreviewInfo(&info, 0, 0);
    dtr.SetSource(source, 0, 0, 0);
  }
  /// The scanner answers with these entries and a class or film kind.
  void Answer(std::vector<DetectionEntry> entries, uint16_t classOrFilmKind, uint16_t status = 0) {
    // The entries are captured by value and a fresh block is built on each call, so Detect can run
    // several times on one answer.
    host.onDetectionResult = [entries, classOrFilmKind, status](DetectionRecord* record) {
      record->status = status;
      record->classOrFilmKind = classOrFilmKind;
      // Status 2 carries no result block; the detection reads it as nothing found.
      if (status != 2) record->result = ResultBlock(entries);
      return true;
    };
  }

  FakeImagingHost host;
  CDTR dtr;
  std::vector<uint8_t> preview;
  ImageInfo54 image{};
};

TEST_F(DtrTest, DropsEmptyAreasAndKeepsTheListWhenNothingNewIsFound) {
  Prepare(0, 0);
  EXPECT_EQ(dtr.PreviewResolution(), 150u);
  Answer({Entry(1, 10, 10, 80, 60), Entry(1, 100, 10, 0, 60), Entry(0, 200, 10, 80, 60)}, 1);
  ASSERT_EQ(dtr.Detect(&image, -1, 3, 0, 0, 0, 0, 0), kErrorNone);
  ASSERT_EQ(dtr.GetAreaCount(), 2);
  EXPECT_EQ(Value(dtr.GetArea(0)->key), 0u);
  EXPECT_EQ(Value(dtr.GetArea(1)->key), 1u);
  EXPECT_EQ(Value(dtr.GetArea(1)->area.left), 200u);
  // Two areas are kept and each takes two conversions, the pair that
  // MarginsComeFromTheDifferenceOfTheTwoConversions looks at one by one.
  EXPECT_EQ(host.convertCalls, 4);
  EXPECT_EQ(dtr.GetArea(2), nullptr);
  EXPECT_DOUBLE_EQ(Value(dtr.GetArea(0)->width), 400.0 / 150);

  Answer({}, 1, 2);
  // The error reports the new attempt, while the two areas of the previous success stay in the
  // list.
  EXPECT_EQ(dtr.Detect(&image, -1, 3, 0, 0, 0, 0, 0), kErrorNothingDetected);
  EXPECT_EQ(dtr.GetAreaCount(), 2);

  // Reusing the stored areas brings back both real ones, the empty one dropped again.
  host.onDetectionResult = nullptr;
  // With the scanner's callback removed, the areas can come only from what was stored before.
  dtr.SetReuseAreas(1);
  ASSERT_EQ(dtr.Detect(&image, -1, 3, 0, 0, 0, 0, 0), kErrorNone);
  ASSERT_EQ(dtr.GetAreaCount(), 2);
  EXPECT_EQ(Value(dtr.GetArea(1)->area.left), 200u);
}

TEST_F(DtrTest, RefusalsNeverReadAsSuccess) {
  Prepare(0, 0);
  Answer({Entry(1, 10, 10, 80, 60)}, 1);
  // The forwarders of the scanner report no error of their own.
  host.lastError = 0;
  host.onConvertArea = [](AreaConversionBlock*) { return false; };
  // A refused conversion whose host error reads zero must still come out as a failure; passing
  // that zero on would look like success.
  EXPECT_NE(dtr.Detect(&image, -1, 3, 0, 0, 0, 0, 0), kErrorNone);

  host.onConvertArea = [](AreaConversionBlock* block) {
    // The request itself succeeds here, but a converted area without width is no usable result.
    block->area.width = 0;
    return true;
  };
  EXPECT_NE(dtr.Detect(&image, -1, 3, 0, 0, 0, 0, 0), kErrorNone);

  host.onDetectionResult = nullptr;
  host.lastError = 29;
  // When the host does name an error, Detect passes that code on unchanged.
  EXPECT_EQ(dtr.Detect(&image, -1, 3, 0, 0, 0, 0, 0), 29);

  // A count that runs past the block is refused.
  host.onDetectionResult = [](DetectionRecord* record) {
    // The block has room for one entry, but its count is then raised to 1000. Believing the count
    // would read far past the allocation.
    record->result = ResultBlock({Entry(1, 1, 1, 5, 5)});
    auto* count = static_cast<uint32_t*>(GlobalLock(record->result));
    *count = 1000;
    GlobalUnlock(record->result);
    return true;
  };
  EXPECT_NE(dtr.Detect(&image, -1, 3, 0, 0, 0, 0, 0), kErrorNone);

  // Neither initialised nor given a stored state, so there is nothing to detect with.
  CDTR notReady;
  EXPECT_EQ(notReady.Detect(&image, -1, 3, 0, 0, 0, 0, 0), kErrorNothingDetected);
}

TEST_F(DtrTest, MarginsComeFromTheDifferenceOfTheTwoConversions) {
  Prepare(0, 0);
  host.config.thumbnailMarginSize = 3;
  Answer({Entry(1, 10, 10, 80, 60)}, 1);
  std::vector<uint16_t> selectors;
  host.onConvertArea = [&selectors](AreaConversionBlock* block) {
    selectors.push_back(block->marginSelector);
    // 50.8 mm with margins, 25.4 mm without: one inch of margin on every side.
    int16_t millimetres = block->marginSelector ? 50 : 25;
    // The fraction counts 65536ths of a millimetre: 52429 is 0.8 and 26214 is 0.4.
    uint16_t fraction = block->marginSelector ? 52429 : 26214;
    for (FixedLength& length : block->lengths) length = {millimetres, fraction};
    block->area.imageWidth = 300;
    block->area.imageHeight = 150;
    return true;
  };
  ASSERT_EQ(dtr.Detect(&image, -1, 3, 0, 0, 0, 1, 0), kErrorNone);
  // The conversion with margins comes first and the one without second; the margin is their
  // difference, 25.4 mm or one inch.
  EXPECT_EQ(selectors, (std::vector<uint16_t>{2, 0}));
  const DetectedArea* area = dtr.GetArea(0);
  EXPECT_NEAR(Value(area->marginLeft), 1.0, 1e-4);
  EXPECT_NEAR(Value(area->marginBottom), 1.0, 1e-4);
  // The size comes from the converted image at 150 dpi: 300 by 150 pixels are two inches by one.
  EXPECT_DOUBLE_EQ(Value(area->width), 2.0);
  EXPECT_DOUBLE_EQ(Value(area->height), 1.0);
}

TEST_F(DtrTest, PreviewResolutionFollowsTheModeAndTheSource) {
  host.mode = kModeFullAuto;
  dtr.SetSource(0, 0, 0, 0);
  EXPECT_EQ(dtr.PreviewResolution(), 50u);
  dtr.SetSource(2, 0, 0, 0);
  EXPECT_EQ(dtr.PreviewResolution(), 300u);
  host.mode = kModeHome;
  host.config.fastPreview = 1;
  dtr.SetSource(0, 0, 0, 0);
  EXPECT_EQ(dtr.PreviewResolution(), 75u);
  // Without film capability no source request is sent.
  EXPECT_EQ(dtr.DetectSource(&image), kErrorNone);
  EXPECT_EQ(dtr.GetSource(), 0);
  // With the capability present, the request is sent and its finding of film replaces the source.
  // Film then sets the preview resolution to 300, even though the fast preview is still on.
  host.filmCapability = true;
  host.onStartDetection = [](SourceRequest* request) {
    request->foundFilm = 1;
    return true;
  };
  EXPECT_EQ(dtr.DetectSource(&image), kErrorNone);
  EXPECT_EQ(dtr.GetSource(), 1);
  EXPECT_EQ(dtr.PreviewResolution(), 300u);
}

TEST_F(DtrTest, StoredStateSignExtendsItsSource) {
  DtrPreviewInfo info{};
  info.documentSource = 0xFFFF;
  info.holderType = 4;
  info.autoLayout = 1;
  dtr.SetFromPreviewInfo(&info, 0, 0);
  // The stored field has 16 bits, so 0xFFFF must widen to -1 and not to 65535.
  EXPECT_EQ(dtr.GetSource(), -1);
  EXPECT_EQ(dtr.GetDocumentKind(), 4);
  EXPECT_TRUE(dtr.IsReady());
  EXPECT_EQ(dtr.PreviewInfo().autoLayout, 1);

  // The scanner's preview rectangle begins with the same state.
  PreviewRectRecord record{};
  record.info.documentSource = 1;
  record.info.lightPath = 1;
  dtr.SetFromPreviewInfo(&record, 0, 0);
  EXPECT_EQ(dtr.GetSource(), 1);
  EXPECT_EQ(dtr.PreviewInfo().lightPath, 1);
}

// Adds what a scan of a detected area needs: the fit library, replies with image data, and a
// preview bitmap in global memory.
class AreaScanTest : public DtrTest {
 protected:
  void SetUp() override {
    DtrTest::SetUp();
    ASSERT_EQ(fit.LoadFrom(DistFolder()), kErrorNone);
    // The global points into this fixture, so TearDown clears it before the member is destroyed.
    g_FIT = &fit;
    host.onAreaImageSize = [](AreaSizeRequest* request) {
      // The size must agree with the row length already in the request: 150 rows of 600 bytes give
      // 90000.
      request->byteSize = request->rowBytes * request->area.imageHeight;
      return true;
    };
    host.onAreaImage = [](AreaImageRequest* request) {
      std::memset(request->pixels, 120, request->byteSize);
      request->width = request->area.imageWidth;
      request->height = request->area.imageHeight;
      return true;
    };
    dib.assign(sizeof(BITMAPINFOHEADER) + 400 * 3 * 300, 0);
    previewDib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dib.size());
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(previewDib));
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = 400;
    header->biHeight = 300;
    header->biPlanes = 1;
    header->biBitCount = 24;
    GlobalUnlock(previewDib);
  }
  void TearDown() override {
    g_FIT = nullptr;
    GlobalFree(previewDib);
  }

  CFIT fit;
  std::vector<uint8_t> dib;
  HGLOBAL previewDib = nullptr;
};

TEST_F(AreaScanTest, FullAutoPhotoGoesOutAtItsPlaceWithColourMatchingOff) {
  host.mode = kModeFullAuto;
  host.config.icm = 1;
  Prepare(0, 0);
  Answer({Entry(1, 50, 100, 200, 150)}, 1);
  ASSERT_EQ(dtr.Detect(&image, -1, 3, 0, 0, 0, 0, 0), kErrorNone);
  ASSERT_TRUE(dtr.ScanArea(nullptr, previewDib, 0, 0));
  ASSERT_EQ(host.scanBlocks.size(), 1u);
  const ScanBlock& block = host.scanBlocks[0];
  // Full automatic mode previews at 50 dpi, so the area becomes inches by dividing by 50: left
  // 50/50, top 100/50, right (50+200)/50 and bottom (100+150)/50.
  EXPECT_DOUBLE_EQ(Value(block.area[0]), 1.0);
  EXPECT_DOUBLE_EQ(Value(block.area[1]), 2.0);
  EXPECT_DOUBLE_EQ(Value(block.area[2]), 5.0);
  EXPECT_DOUBLE_EQ(Value(block.area[3]), 5.0);
  EXPECT_EQ(Value(block.resolution), 300u);
  EXPECT_EQ(Value(block.imageTypeCode), 0x30018u);
  EXPECT_EQ(Value(block.threshold), 110u);
  EXPECT_EQ(Value(block.focus), 0);
  EXPECT_DOUBLE_EQ(Value(block.scale), 100.0);
  // Colour matching is off while the scan runs, and the user's setting is back once ScanArea
  // returns.
  EXPECT_EQ(host.icmAtScan[0], 0u);
  EXPECT_EQ(host.config.icm, 1u);
  ASSERT_NE(dtr.AreaImage(), nullptr);

  host.applyScanOk = false;
  EXPECT_FALSE(dtr.ScanArea(nullptr, previewDib, 0, 0));
  EXPECT_EQ(host.errorsShown, std::vector<ErrorCode>{kErrorReported});
  // The setting has to be restored on the failing path as well.
  EXPECT_EQ(host.config.icm, 1u);

  EXPECT_FALSE(dtr.ScanArea(nullptr, previewDib, 1, 0));
  EXPECT_EQ(host.errorsShown.back(), kErrorReported);
}

TEST_F(AreaScanTest, FilmAreaIsScaledToTheTargetLength) {
  Prepare(1, 1);
  Answer({Entry(0, 20, 20, 425, 283)}, 2);
  ASSERT_EQ(dtr.Detect(&image, -1, 2, 0, 0, 0, 0, 0), kErrorNone);
  EXPECT_EQ(dtr.GetSource(), 1);
  EXPECT_EQ(Value(dtr.GetArea(0)->key), 8u);
  ASSERT_TRUE(dtr.ScanArea(nullptr, previewDib, 0, 0));
  const ScanBlock& block = host.scanBlocks.back();
  // About 282.3 percent, for a frame whose longer side is 425 pixels in a 300 dpi preview.
  EXPECT_DOUBLE_EQ(Value(block.scale), 847.0 / 300 * 100);
  EXPECT_EQ(Value(block.focus), 25);
  EXPECT_EQ(Value(block.resolution), 300u);
  // A side of zero is answered with -1, since no scale can be derived from it.
  EXPECT_EQ(CalcFilmScanResolution(300, 300, 0, 283), -1);
}

TEST_F(AreaScanTest, AreaImageRefusesRepliesThatDoNotFit) {
  Prepare(0, 0);
  Answer({Entry(1, 50, 100, 200, 150)}, 1);
  ASSERT_EQ(dtr.Detect(&image, -1, 3, 0, 0, 0, 0, 0), kErrorNone);
  HGLOBAL fits = dtr.MakeAreaImage(&image, 0);
  ASSERT_NE(fits, nullptr);
  GlobalFree(fits);
  // One area was detected, so index 1 lies past the end and gives no image.
  EXPECT_EQ(dtr.MakeAreaImage(&image, 1), nullptr);
  // A reply larger than the buffer it was given is not taken.
  host.onAreaImage = [](AreaImageRequest* request) {
    // The buffer was sized for 200 pixels a row, and the reply claims 400.
    request->width = request->area.imageWidth * 2;
    request->height = request->area.imageHeight;
    return true;
  };
  EXPECT_EQ(dtr.MakeAreaImage(&image, 0), nullptr);
  host.onAreaImage = nullptr;
  EXPECT_EQ(dtr.MakeAreaImage(&image, 0), nullptr);
}

TEST_F(AreaScanTest, DetectionPrescanNeedsTheMaximumArea) {
  Prepare(0, 0);
  ASSERT_TRUE(dtr.PrepareScanBlock());
  const ScanBlock& block = host.previewBlocks.back();
  EXPECT_EQ(Value(block.capability46Choice), 1u);
  EXPECT_DOUBLE_EQ(Value(block.area[3]), 11.7);
  EXPECT_EQ(Value(block.resolution), 150u);
  // Without the scanner's maximum area there is no rectangle to prescan, so the block is refused.
  host.maxAreaOk = false;
  EXPECT_FALSE(dtr.PrepareScanBlock());
}

TEST(DibTest, RotationTurnsClockwiseAsTheImageIsSeen) {
  // Two columns, three rows; the top-left pixel is marked.
  uint32_t rowBytes = 8;
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + rowBytes * 3);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(dib));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = 2;
  header->biHeight = 3;
  header->biBitCount = 24;
  bytes[sizeof(BITMAPINFOHEADER) + 2 * rowBytes] = 200;  // the last row in memory is the top
  GlobalUnlock(dib);

  // RotateDib takes over the handle it is given: neither the first bitmap nor the turned one is
  // freed here, only the last result.
  HGLOBAL turned = RotateDib(dib, 90);
  ASSERT_NE(turned, nullptr);
  bytes = static_cast<uint8_t*>(GlobalLock(turned));
  header = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
  EXPECT_EQ(header->biWidth, 3);
  EXPECT_EQ(header->biHeight, 2);
  // Turned a quarter clockwise, the mark is at the top right.
  uint32_t turnedRow = 12;
  // Three pixels take nine bytes, padded to twelve. Memory row 1 is the top of the two rows and
  // column 2 the rightmost, so the mark sits at byte 18.
  EXPECT_EQ(bytes[sizeof(BITMAPINFOHEADER) + 1 * turnedRow + 2 * 3], 200);
  GlobalUnlock(turned);
  HGLOBAL upside = RotateDib(turned, 180);
  bytes = static_cast<uint8_t*>(GlobalLock(upside));
  header = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
  EXPECT_EQ(header->biWidth, 3);
  EXPECT_EQ(bytes[sizeof(BITMAPINFOHEADER)], 200);  // bottom left
  GlobalUnlock(upside);
  GlobalFree(upside);
}

}  // namespace
