// The parameter sequences of a final scan and a pre-scan, as the virtual scanner receives them,
// and the error mapping and scanner values around them.

#include <cstring>

#include "scanning/scanner_fixture.h"

namespace {
class ScanParametersTest : public ScannerTest {
 protected:
  // A film request with most options switched on, so that each leaves a line in the log. The rest
  // stays zero.
  ScanBlock FilmBlock() {
    ScanBlock block{};
    block.documentTypeId = 1;
    block.filmTypeId = 3;
    block.imageTypeId = 4;
    block.resolution = 300;
    block.scale = 200;
    block.rotationDegrees = 90;
    block.rotationFlag = 1;
    block.unsharpMask = 1;
    block.unsharpMaskLevel = 0;
    block.backlightCorrection = 1;
    block.backlightCorrectionLevel = 1;
    block.focus = -1;
    // Elements 2 and 3 give the area its extent; left at zero, they would describe an empty one.
    block.area[2] = 1;
    block.area[3] = 1;
    return block;
  }
};

TEST_F(ScanParametersTest, FinalFilmScanSendsItsSequenceInOrder) {
  ASSERT_TRUE(Start("film", "[slots]\n57=0\n61=0\n"));
  // Gamma is kept in tenths: 22 is sent as 2.2.
  scan_->configuration.gamma = 22;
  ScanBlock block = FilmBlock();
  ClearLog();
  ASSERT_TRUE(scan_->ApplyScanSettings(&block)) << scan_->lastError;
  std::vector<std::string> log = Log();
  ASSERT_FALSE(log.empty());
  // A log line holds the request number, the operation and the value sent.
  EXPECT_EQ(log.front(), "57 3 0");
  EXPECT_EQ(log[1], "61 3 0");
  EXPECT_EQ(log.back().substr(0, 4), "171 ");
  size_t at = 0;
  // Each search starts where the last one hit, so the list checks the order as well as the values.
  // The block's scale of 200 percent is sent as the factor 2. After a miss the position stays, so
  // one missing line does not hide the others.
  for (const char* expected : {"6 3 131076", "102 3 0", "17 3 300", "21 3 2", "7 3 131080",
                               "52 3 1", "12 3 17", "55 3 2.2", "117 3 2", "163 3 1"}) {
    size_t found = Find(log, expected, at);
    EXPECT_NE(found, std::string::npos) << expected << " after line " << at;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(LinesOf(log, 48), std::vector<std::string>{"48 4 -"});  // focus -1 is not sent
  EXPECT_TRUE(LinesOf(log, 23).empty());                            // hosted: no high-speed choice
}

TEST_F(ScanParametersTest, AutomaticRotationRefusalCountsOnlyWhenSupported) {
  // Error 113 to the automatic rotation is passed over and the scan goes on, while 122 to the same
  // request makes the settings fail.
  ASSERT_TRUE(Start("film", "[refuse]\n154=113\n"));
  ScanBlock block = FilmBlock();
  EXPECT_TRUE(scan_->ApplyScanSettings(&block));
  ASSERT_TRUE(Start("film", "[refuse]\n154=122\n"));
  EXPECT_FALSE(scan_->ApplyScanSettings(&block));
  EXPECT_EQ(scan_->lastError, kErrorWriter);
}

TEST_F(ScanParametersTest, FilmNeedsBothTheSourceAndTheFilmMode) {
  // A refused source would otherwise scan from the source set before: the flatbed refuses film.
  ASSERT_TRUE(Start("flatbed"));
  ScanBlock block = FilmBlock();
  EXPECT_FALSE(scan_->ApplyScanSettings(&block));
  EXPECT_EQ(scan_->lastError, kErrorFileOperation);
}

TEST_F(ScanParametersTest, SecondAreaMustBeAcceptedWithTheFirst) {
  ASSERT_TRUE(Start("flatbed"));
  ScanBlock block{};
  block.imageTypeId = 1;
  block.resolution = 300;
  block.scale = 100;
  block.area[0] = 1;
  block.area[1] = 1;
  block.area[2] = 20;  // wider than the glass: refused
  block.area[3] = 2;
  block.secondAreaFlag = 1;
  block.secondArea[2] = 300;
  block.secondArea[3] = 300;
  EXPECT_FALSE(scan_->ApplyScanSettings(&block));
  // Only the first area changes, so the earlier refusal must have come from it, although a second
  // area was present.
  block.area[2] = 2;
  EXPECT_TRUE(scan_->ApplyScanSettings(&block));
}

TEST_F(ScanParametersTest, PreviewBelowTheLeastResolutionScalesDown) {
  // The scanner starts at 100, and 50 is asked for. The preview therefore scans at 100 with a
  // scale of 50 / 100 = 0.5, the smallest that slot 21 allows.
  ASSERT_TRUE(Start("feeder", "[slots]\n17=100,1200,1,300,300\n21=0.5,4,0.01,1,1\n"));
  // The source id in the block is looked up in this list, so it has to be built first.
  ASSERT_TRUE(scan_->BuildSourceList(kModeOffice));
  ScanBlock block{};
  block.documentSourceId = 3;
  block.resolution = 50;
  block.area[2] = 1;
  block.area[3] = 1;
  ClearLog();
  ASSERT_TRUE(scan_->ApplyPreviewSettings(&block)) << scan_->lastError;
  std::vector<std::string> log = Log();
  // Each search begins at the one before, so finding the resolution last confirms the order:
  // source, pre-scan, type, scaling, resolution.
  size_t source = Find(log, "6 3 65536");
  size_t prescan = Find(log, "47 3 1", source);
  size_t type = Find(log, "7 3 196632", prescan);
  size_t scaling = Find(log, "21 3 0.5", type);
  size_t resolution = Find(log, "17 3 100", scaling);
  EXPECT_NE(resolution, std::string::npos);

  // The final scan of the same source adds the two-sided feeder's kind.
  block.resolution = 300;
  block.scale = 100;
  block.imageTypeId = 1;
  ClearLog();
  ASSERT_TRUE(scan_->ApplyScanSettings(&block)) << scan_->lastError;
  // The pre-scan sent 65536, the plain feeder; the final scan sends one more, 65537, for two-sided
  // pages.
  EXPECT_NE(Find(Log(), "6 3 65537"), std::string::npos);
}

TEST_F(ScanParametersTest, AutomaticSourceWithoutPaperFallsBackToTheFlatbed) {
  ASSERT_TRUE(Start("feeder"));  // the folder has no feeder pages
  ASSERT_TRUE(scan_->BuildSourceList(kModeOffice));
  ScanBlock block{};
  block.documentSourceId = 5;
  block.resolution = 150;
  block.area[2] = 1;
  block.area[3] = 1;
  ClearLog();
  ASSERT_TRUE(scan_->ApplyPreviewSettings(&block));
  std::vector<std::string> sources = LinesOf(Log(), 6);
  // Both the attempt and the fallback must be logged before they are read by index.
  ASSERT_GE(sources.size(), 2u);
  EXPECT_EQ(sources[0], "6 3 65536");
  EXPECT_EQ(sources[1], "6 3 0");
}

TEST_F(ScanParametersTest, SecondImageRecordCarriesItsOwnChoices) {
  // Logged: type code, drop-out channel, drop-out filter, colour enhance.
  struct Case {
    uint32_t type;
    uint32_t dropOut;
    uint32_t enhance;
    uint32_t icm;
    // The numbers after the type are the ids less one, with 3 for no choice: drop-out 2 goes out
    // as 1 and enhance 3 as 2. For the colour types 0, 2 and 7 all three stay at 3, even where the
    // block names a choice.
    const char* sent;
    bool matrix;  // the colour handling goes before the record
  };
  const Case cases[] = {
      // Office mode's first image type is 7: a colour image like id 1, never a code of 0.
      {7, 0, 0, 0, "160 3 196632 3 3 3", true},
      {0, 2, 3, 0, "160 3 196656 3 3 3", true},  // the first image's code
      {2, 0, 0, 0, "160 3 196632 3 3 3", true},
      {4, 1, 1, 2, "160 3 131080 0 3 0", true},  // without the filter library
      {6, 2, 3, 0, "160 3 65537 1 3 2", false},
      {9, 0, 0, 0, "160 3 0 3 3 3", false},
  };
  ASSERT_TRUE(Start("flatbed"));
  for (const Case& c : cases) {
    scan_->configuration.icm = c.icm;
    ScanBlock block{};
    block.imageTypeId = 1;
    // The first image is the same in every case; its code is the one that type 0 of the second
    // image takes over.
    block.imageTypeCode = 0x30030;
    block.resolution = 300;
    block.scale = 100;
    block.area[2] = 1;
    block.area[3] = 1;
    block.secondImage = 1;
    block.secondImageBlock.imageTypeId = c.type;
    block.secondImageBlock.dropOutId = c.dropOut;
    block.secondImageBlock.colorEnhanceId = c.enhance;
    ClearLog();
    ASSERT_TRUE(scan_->ApplyScanSettings(&block)) << c.type;
    std::vector<std::string> log = Log();
    // The search for request 42 starts here, so the first image's own colour handling is not
    // mistaken for the second's.
    size_t second = Find(log, "159 3 1");
    EXPECT_EQ(LinesOf(log, 160), std::vector<std::string>{c.sent}) << c.type;
    EXPECT_EQ(Find(log, "42 3 " + std::to_string(c.icm == 2 ? 1 : 2), second) != std::string::npos,
              c.matrix)
        << c.type;
  }
}

TEST_F(ScanParametersTest, ScannerErrorsMapToProgramErrors) {
  // The mapping needs no scanner, so a bare object will do. Codes without an entry of their own, 0
  // among them, end as 30.
  CScanInf* scan = new CScanInf;
  const std::pair<uint32_t, ErrorCode> cases[] = {
      {102, 5},  {118, 2},  {122, 4},  {101, 29}, {104, 29},
      {125, 29}, {107, 30}, {108, 30}, {126, 30}, {0, 30},
  };
  for (auto [scanner, program] : cases) {
    scan->SetLastError(scanner);
    EXPECT_EQ(scan->lastError, program) << scanner;
  }
  scan->DeleteThis(1);
}

TEST_F(ScanParametersTest, ScaleLimitsAndAreas) {
  ASSERT_TRUE(Start("flatbed", "[slots]\n17=50,1200,1,300,300\n"));
  double minScale = 0;
  double maxScale = 0;
  int32_t minPercent = 0;
  int32_t maxPercent = 0;
  // The limits are 25 and 2400 divided by the resolution: 0.25 and 24 at 100, and a hundred times
  // that in percent.
  scan_->GetScaleLimits(100, &minScale, &maxScale, &minPercent, &maxPercent);
  EXPECT_DOUBLE_EQ(minScale, 0.25);
  EXPECT_DOUBLE_EQ(maxScale, 24.0);
  EXPECT_EQ(minPercent, 25);
  EXPECT_EQ(maxPercent, 2400);
  // A resolution of 0 counts as 1, which gives 25 / 1, or 2500 percent. Outputs that are not
  // wanted may be null.
  scan_->GetScaleLimits(0, &minScale, nullptr, &minPercent, nullptr);  // no division by zero
  EXPECT_EQ(minPercent, 2500);
  const double* area = scan_->GetMaxScanArea(0, 0, 0);
  ASSERT_NE(area, nullptr);
  EXPECT_DOUBLE_EQ(area[0], 8.5);
  EXPECT_DOUBLE_EQ(area[1], 11.7);
  // Set to 1 beforehand, so that the zeros below prove that the call wrote them.
  double width = 1;
  double height = 1;
  scan_->GetAreaSize(&width, &height);  // the flatbed has no slot 99
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  uint16_t range[4] = {};
  ASSERT_TRUE(scan_->GetSourceRange(1, range));
  EXPECT_EQ(range[3], 3);
  EXPECT_FALSE(scan_->GetSourceRange(2, range));
}

TEST_F(ScanParametersTest, ScanButtonIsToldOnceAndAgainAfterANewObject) {
  ASSERT_TRUE(Start("flatbed"));
  ClearLog();
  // The second argument decides whether the scanner is told. The same state sent twice must leave
  // a single line.
  scan_->SetScanEnabled(1, 1);
  scan_->SetScanEnabled(1, 1);
  EXPECT_EQ(LinesOf(Log(), 36), std::vector<std::string>{"36 3 1"});
  // A second opening must enable the scanner's button again.
  ASSERT_TRUE(Start("flatbed"));
  ClearLog();
  scan_->SetScanEnabled(1, 1);
  EXPECT_EQ(LinesOf(Log(), 36), std::vector<std::string>{"36 3 1"});
  // Recorded without telling the scanner.
  scan_->SetScanEnabled(2, 0);
  EXPECT_EQ(scan_->IsScanEnabled(), 2);
  EXPECT_EQ(LinesOf(Log(), 36).size(), 1u);
  // A stand-alone job from the command line leaves the button alone.
  host_.standAlone = true;
  host_.commandLineJob = true;
  // The request is turned down: it returns 0, and the state recorded before stays.
  EXPECT_EQ(scan_->SetScanEnabled(1, 1), 0);
  EXPECT_EQ(scan_->IsScanEnabled(), 2);
  EXPECT_EQ(LinesOf(Log(), 36).size(), 1u);
  // Preset to 7 to show that the call really stores the 0.
  uint16_t cached = 7;
  EXPECT_TRUE(scan_->GetCachedCapability93(&cached, 0));
  EXPECT_EQ(cached, 0);
}
TEST_F(ScanParametersTest, RefusedDetectionRequestsReachTheCallerWithTheirError) {
  ASSERT_TRUE(Start("flatbed", "[refuse]\n110=122\n111=122\n112=122\n113=122\n114=122\n"));
  uint8_t record[256] = {};
  using Request = bool (CScanInf::*)(void*);
  // The five requests share one signature, so a single loop can run them all.
  const Request requests[] = {&CScanInf::GetDetectionResult, &CScanInf::GetCapability,
                              &CScanInf::GetAreaImageValueA, &CScanInf::GetAreaImageValueB,
                              &CScanInf::GetAreaConversion};
  for (Request request : requests) {
    // Cleared before each request, so an error left by the one before cannot pass for its own.
    scan_->lastError = kErrorNone;
    EXPECT_FALSE((scan_->*request)(record));
    EXPECT_EQ(scan_->lastError, kErrorWriter);
  }
}

}  // namespace
