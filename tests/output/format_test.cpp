// The output channels and the router: names, counters, the writer commands of a run, refusals
// and the space check, through a scripted writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "output/file_cntl.h"
#include "output/file_dialogs.h"
#include "output/output_fixture.h"
#include "platform/bounded_text.h"

namespace {

// Runs whole scans against a scripted writer and compares the files, user messages, stored
// counters and writer commands with fixed expectations. A test fills in the script and the host
// settings first and then starts the manager, which loads the writer. PrepareOutputImage reserves
// the output name with an empty file, and scan events, sent directly or through ScanImage and
// PageSetup, then carry the image to the current channel. host_ is shared in both directions:
// settings go in through it, and counters, messages and capability calls are read back from it.
// The FileCntlTest and NamingTest cases at the end need neither manager nor writer.
class FormatTest : public OutputTest {
 protected:
  // Call this before StartManager, because the writer's name and extension are part of what it
  // answers when queried. The script is also kept in script_, so that a test can hand the same one
  // to the writer again later. lstrcpynA cuts a long string to the buffer and still terminates it.
  void UseTestWriter(const char* displayName = "JPEG (*.jpg)", const char* extension = "jpg") {
    TestWriterScript script = DefaultScript();
    lstrcpynA(script.displayName, displayName, sizeof script.displayName);
    lstrcpynA(script.extension, extension, sizeof script.extension);
    Script(script);
    script_ = script;
  }
  // Scans three images as one run: the image index i goes from 0 to 2 while the page count stays
  // 3. A failing ASSERT leaves only this helper, not the calling test, so the test's own checks
  // still run afterwards.
  void RunOfThree() {
    TestImage image;
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(
          manager_->PrepareOutputImage(nullptr, 0, 3, i, image.width, image.height, 1, 0, 0, 0, 1),
          0);
      ASSERT_EQ(ScanImage(image), 1u) << "image " << i;
    }
  }
  TestWriterScript script_ = {};
};

// Four digits end at 9999. Starting from 9998, the first image takes 9998, the second finds 9999
// taken and wraps to 0001, and the third takes 0002, so the next number to be stored is 3.
TEST_F(FormatTest, ARunCountsOnWrapsPastTheLimitAndClosesTheWriterOnce) {
  UseTestWriter();
  host_.primary.naming.startNumber = 9998;
  TempFolder::WriteFile(output_ + "img_9999.jpg", "taken");
  StartManager("zqtst.dll", "jpg");
  RunOfThree();
  EXPECT_EQ(FilesIn(output_, "*.jpg"), (std::vector<std::string>{"img_0001.jpg", "img_0002.jpg",
                                                                 "img_9998.jpg", "img_9999.jpg"}));
  // The name that was already taken must be skipped, not written over, so the old content is still
  // there.
  EXPECT_EQ(TempFolder::ReadFile(output_ + "img_9999.jpg"), "taken");
  EXPECT_EQ(host_.primary.naming.startNumber, 3u);
  std::string log = WriterLog();
  // Only the part before the first bar is compared. After the two queries, the group 2 4 3 5 5 6
  // appears once for each image, and the single 7 with status 0 stands at the very end. A close
  // after every image would put a 7 between the groups.
  EXPECT_EQ(log.substr(0, log.find('|')), "0 0 2 4 3 5 5 6 2 4 3 5 5 6 2 4 3 5 5 6 7:0")
      << "one query per channel, no close between images";
}

// With a fixed start the counter moves on only inside the run: the files get 1, 2 and 3 while the
// stored number stays 1. Overwriting is switched on so that the second run can use these names
// again instead of looking for free ones, which keeps the file count at three.
TEST_F(FormatTest, AFixedStartCountsOnWithinTheRunAndRestartsAtTheNextScan) {
  UseTestWriter();
  host_.primary.naming.startFix = 1;
  host_.primary.overWrite = 1;
  StartManager("zqtst.dll", "jpg");
  RunOfThree();
  EXPECT_EQ(FilesIn(output_, "*.jpg"),
            (std::vector<std::string>{"img_0001.jpg", "img_0002.jpg", "img_0003.jpg"}));
  EXPECT_EQ(host_.primary.naming.startNumber, 1u);
  RunOfThree();
  EXPECT_EQ(FilesIn(output_, "*.jpg").size(), 3u) << "the next scan overwrote from 1 again";
}

TEST_F(FormatTest, ARefusedImageShowsTheAlertClosesAsAbortedAndLeavesNoFile) {
  TestWriterScript script = DefaultScript();
  lstrcpynA(script.displayName, "JPEG (*.jpg)", sizeof script.displayName);
  lstrcpynA(script.extension, "jpg", sizeof script.extension);
  // The writer turns down the image at its start, before any image data has been passed on.
  script.statusFor[kWriterStartImage] = kStatusImageRefused;
  Script(script);
  StartManager("zqtst.dll", "jpg");
  TestImage image;
  ASSERT_EQ(
      manager_->PrepareOutputImage(nullptr, 0, 1, 0, image.width, image.height, 1, 0, 0, 0, 1), 0);
  EXPECT_EQ(FilesIn(output_).size(), 1u) << "the placeholder reserves the name";
  EXPECT_EQ(ScanImage(image), 0u);
  // The user gets one alert for the refusal, and nothing else may be shown.
  EXPECT_EQ(host_.messages, (std::vector<std::string>{"alert 235"}));
  std::string log = WriterLog();
  // The log breaks off after 4, where an accepted image would go on with 3 5 5 6. The close still
  // comes, but carries 1 instead of 0 to mark the run as aborted.
  EXPECT_EQ(log.substr(0, log.find('|')), "0 0 2 4 7:1");
  // The empty file that reserved the name must go as well, or a refused scan would leave a file of
  // no bytes behind.
  EXPECT_TRUE(FilesIn(output_).empty());
}

// The cases sit on both sides of the limits. Kind 0 takes a width of 10500 and refuses 10501; kind
// 1 takes 21000 by 36000 and refuses 21001 in width or 36001 in height. The two kinds also differ
// in the message shown.
TEST_F(FormatTest, ImageSizeLimitsFollowTheDepthAndTheOrientation) {
  UseTestWriter();
  host_.capabilities[105] = {2, 0, 0, 0};  // the scanner imposes limits
  host_.capabilities[12] = {0, 0, 0, 0};
  StartManager("zqtst.dll", "jpg");
  struct Case {
    double width, height;
    uint32_t kind;
    int32_t result;
    const char* message;
  } cases[] = {
      {10501, 100, 0, 30, "box 28056"}, {10500, 100, 0, 0, nullptr},
      {21001, 100, 1, 30, "box 28058"}, {21000, 36000, 1, 0, nullptr},
      {100, 36001, 1, 30, "box 28058"},
  };
  for (const Case& c : cases) {
    // The whole message list is compared below, so messages from the case before must not remain
    // in it.
    host_.messages.clear();
    EXPECT_EQ(manager_->PrepareOutputImage(nullptr, 0, 1, 0, c.width, c.height, c.kind, 0, 0, 0, 1),
              c.result)
        << c.width << " x " << c.height;
    // A null message means that nothing may be shown. It has to be turned into an empty list here,
    // since a std::string cannot be built from a null pointer.
    EXPECT_EQ(host_.messages,
              c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // An accepted size has reserved a file without scanning anything into it. Closing here removes
    // that file, which the check after the loop relies on.
    manager_->CloseOutputFiles();
  }
  EXPECT_TRUE(FilesIn(output_).empty());
}

// The writer learns from the image description whether the scanner's long side runs along the
// image; a scanner that cannot say leaves the flag clear.
TEST_F(FormatTest, TheWriterIsToldTheScannersOrientation) {
  UseTestWriter();
  StartManager("zqtst.dll", "jpg");
  // GetModuleHandleA finds only a library that is already loaded, so this must follow
  // StartManager. It takes no reference of its own, and the function pointer fetched from it is
  // valid only while the manager keeps the writer loaded.
  HMODULE writer = GetModuleHandleA((host_.libraryFolder + "FFmt\\zqtst.dll").c_str());
  auto lastImage = reinterpret_cast<TestWriterLastImageFunction>(
      reinterpret_cast<void*>(GetProcAddress(writer, "TestWriter_LastImage")));
  ASSERT_NE(lastImage, nullptr);
  struct Case {
    int first;  // first value of the orientation list; -1: the scanner does not answer
    uint8_t orientationOk;
  } cases[] = {{0, 1}, {2, 1}, {1, 0}, {3, 0}, {-1, 0}};
  for (const Case& c : cases) {
    // The entry of the previous case is removed first. Otherwise the case with -1 would still find
    // the value 3 and would not test a scanner without an answer.
    host_.capabilities.erase(12);
    if (c.first >= 0) host_.capabilities[12] = {static_cast<uint8_t>(c.first), 0, 0, 0};
    TestImage image;
    ASSERT_EQ(
        manager_->PrepareOutputImage(nullptr, 0, 1, 0, image.width, image.height, 1, 0, 0, 0, 1),
        0);
    ASSERT_EQ(ScanImage(image), 1u);
    WriterImageInfo info = {};
    lastImage(&info);
    // The first values 0 and 2 set the flag, 1 and 3 clear it, and a missing answer is treated
    // like the latter.
    EXPECT_EQ(info.orientationOk, c.orientationOk) << "first value " << c.first;
  }
}

// The page sizes are derived from the space really free on the disk. At a quarter of it, ten pages
// need two and a half times the free space, but one page fits. At four times the free space not
// even one page does. The wide margins keep the result the same when other programs use some of
// the disk meanwhile.
TEST_F(FormatTest, ARunThatDoesNotFitIsTriedForOnePageAndOtherwiseRefusedWithOneAlert) {
  int64_t free = CFileCntl::DiskFreeSpace(output_.c_str());
  ASSERT_GT(free, 0);
  TestWriterScript script = DefaultScript();
  lstrcpynA(script.displayName, "JPEG (*.jpg)", sizeof script.displayName);
  lstrcpynA(script.extension, "jpg", sizeof script.extension);
  script.destBytesPerPage = static_cast<uint64_t>(free / 4);
  Script(script);
  StartManager("zqtst.dll", "jpg");
  TestImage image;
  image.pagesToCome = 10;
  ASSERT_EQ(
      manager_->PrepareOutputImage(nullptr, 1, 10, 0, image.width, image.height, 1, 0, 0, 0, 1), 0);
  EXPECT_EQ(PageSetup(image), 1u) << "room for one page starts the scan";
  manager_->CloseOutputFiles();

  script.destBytesPerPage = static_cast<uint64_t>(free) * 4;
  Script(script);
  // The second half starts from fresh counters, so that the figures gathered for the small pages
  // do not decide about the large ones.
  manager_->ResetSizeCounters();
  ASSERT_EQ(
      manager_->PrepareOutputImage(nullptr, 1, 10, 0, image.width, image.height, 1, 0, 0, 0, 1), 0);
  EXPECT_EQ(PageSetup(image), 0u);
  EXPECT_EQ(manager_->GetLastStatus(), kStatusDestinationFull);
  // The refusal is kept until the scan reports its error, and only then becomes an alert. The
  // second report finds nothing left to show, which is why one alert is expected for two events.
  // Only the low byte of the answer is tested.
  EXPECT_TRUE(CFormatMgr::OnScanEvent(kScanReportError, nullptr, nullptr) & 0xFF);
  EXPECT_TRUE(CFormatMgr::OnScanEvent(kScanReportError, nullptr, nullptr) & 0xFF);
  EXPECT_EQ(host_.messages, (std::vector<std::string>{"alert 221"}));
  EXPECT_TRUE(FilesIn(output_).empty()) << "no placeholder is left";
}

// A work folder that had to be moved stops the scan with a word to the user, and nothing is kept
// for an alert later.
TEST_F(FormatTest, AMovedWorkFolderStopsThePageSetupWithItsMessageOnly) {
  UseTestWriter();
  StartManager("zqtst.dll", "jpg");
  host_.workFolderMoved = true;
  TestImage image;
  ASSERT_EQ(
      manager_->PrepareOutputImage(nullptr, 1, 1, 0, image.width, image.height, 1, 0, 0, 0, 1), 0);
  // The message comes from the page setup itself. The error report that follows must therefore add
  // nothing, although the last status still names the moved folder.
  EXPECT_EQ(PageSetup(image), 0u);
  EXPECT_EQ(manager_->GetLastStatus(), kStatusWorkFolderMoved);
  EXPECT_TRUE(CFormatMgr::OnScanEvent(kScanReportError, nullptr, nullptr) & 0xFF);
  EXPECT_EQ(host_.messages, (std::vector<std::string>{"box 6127"}));
}

TEST_F(FormatTest, TheBookSpineCopyIsReservedWithItsColourTableAndATenthMore) {
  UseTestWriter();  // a simple writer announcing 1000 destination bytes a page
  host_.bookSpine = true;
  StartManager("zqtst.dll", "jpg");
  CFormat* channel = manager_->Primary();
  // The 8-bit case as an example: 256 colours of 4 bytes give 1024, plus 1000 and 54 makes 2078,
  // and a tenth more is 2285.8, of which 2285 counts. At 24 bits there is no colour table, so only
  // 1054 is raised to 1159.
  struct Case {
    uint32_t bits, samples, pixelType;
    uint64_t reserve;  // (colours x 4 + 1000 + 54) x 1.1, in whole bytes
  } cases[] = {
      {24, 3, 2, 1159},  // 1159.4
      {8, 1, 1, 2285},   // 256 colours: 2285.8
      {1, 1, 0, 1168},   // 2 colours: 1168.2
  };
  for (const Case& c : cases) {
    // Exactly the reserve must be enough and one byte less must be refused, so an error of a
    // single byte in the calculation or a wrong comparison shows up.
    for (uint64_t free : {c.reserve, c.reserve - 1}) {
      // Measured already, the work folder roomy and on another drive than the destination,
      // which holds nothing but the reserve: the copy alone decides.
      SpaceInfo info = {1, 2, uint64_t{1} << 30, 0, 0, 0, 0, 3, free, 0, 0, 0, 0};
      channel->SetSpaceInfo(info);
      channel->SetSaveMode(kSaveBookSpine);
      TestImage image;
      image.bitsPerPixel = c.bits;
      image.samples = c.samples;
      image.pixelType = c.pixelType;
      ScanImageRecord record = image.Record();
      bool fits = free == c.reserve;
      EXPECT_EQ(channel->OnPageSetup(&record), fits) << c.bits << " bits, " << free << " free";
      // Refusals and successes alternate here, so the expected 0 also proves that the status of an
      // earlier refusal does not stay behind.
      EXPECT_EQ(channel->GetLastStatus(), fits ? 0 : kStatusDestinationFull);
    }
  }
}

TEST_F(FormatTest, NamesTakeAFolderWithoutBackslashAndRepairStoredCounters) {
  UseTestWriter("TIFF (*.tif)", "tif");
  StartManager("zqtst.dll", "tif");
  WriterEntry* row = manager_->Current()->CurrentEntry();
  ASSERT_NE(row, nullptr);

  // The test works on a copy of the settings. The repairs made by MakeOutputFileName go into the
  // record passed to it, and the copy carries them from one step to the next.
  FileSaveRecord record = host_.primary;
  std::string folder = output_.substr(0, output_.size() - 1);
  lstrcpynA(record.location, folder.c_str(), sizeof record.location);
  // Nine digits are not accepted and become 4, and the start number 0 becomes 1, which together
  // give img_0001. The missing backslash after the folder is put in as well.
  record.naming.counterDigits = 9;
  record.naming.startNumber = 0;
  uint16_t status = 1;
  ASSERT_TRUE(manager_->Primary()->MakeOutputFileName(row, &record, &status));
  EXPECT_STREQ(row->options.outputPath, (output_ + "img_0001.tif").c_str());
  EXPECT_EQ(record.naming.counterDigits, 4);

  // Every number of two digits taken: the search ends with 18 instead of running forever.
  record.naming.counterDigits = 2;
  // The names need the leading zero, img_01 to img_99, to match what a counter of two digits
  // produces; otherwise the first nine numbers would still be free.
  for (int n = 1; n < 100; ++n)
    TempFolder::WriteFile(output_ + "img_" + (n < 10 ? "0" : "") + std::to_string(n) + ".tif", "");
  EXPECT_FALSE(manager_->Primary()->MakeOutputFileName(row, &record, &status));
  EXPECT_EQ(status, 18);

  // Without a counter the first clash switches it on.
  record.naming.useCounter = 0;
  record.naming.counterDigits = 4;
  lstrcpynA(record.naming.prefix, "scan", sizeof record.naming.prefix);
  // The plain name scan.tif is taken, so the counter has to step in with scan_0001. The switch is
  // stored in the record and stays on for later names.
  TempFolder::WriteFile(output_ + "scan.tif", "");
  ASSERT_TRUE(manager_->Primary()->MakeOutputFileName(row, &record, &status));
  EXPECT_STREQ(row->options.outputPath, (output_ + "scan_0001.tif").c_str());
  EXPECT_EQ(record.naming.useCounter, 1u);

  // A path that does not fit is refused, never cut.
  std::string deep(240, 'd');
  // The folder name alone has 240 characters, which leaves no room for the rest of the path.
  // Status 19 tells this case apart from the exhausted counter with 18.
  lstrcpynA(record.location, (output_ + deep).c_str(), sizeof record.location);
  EXPECT_FALSE(manager_->Primary()->MakeOutputFileName(row, &record, &status));
  EXPECT_EQ(status, 19);
}

TEST_F(FormatTest, TheRouterKeepsThePrimaryWhenTheSecondaryIsOffAndReachesItOnlyAfterSuccess) {
  UseTestWriter();
  StartManager("zqtst.dll", "jpg");
  // The event is answered with 1 even though the secondary output is off and the primary stays
  // current, so the answer alone does not tell which channel is in use.
  EXPECT_EQ(CFormatMgr::OnScanEvent(kScanSelectSecondary, nullptr, nullptr), 1u);
  EXPECT_EQ(manager_->Current(), manager_->Primary());
  EXPECT_EQ(manager_->ShowMultiPagePrompt(nullptr, 0), kAnswerNone) << "no owner, no prompt";
  manager_->SetSecondaryEnabled(true);
  EXPECT_EQ(manager_->ShowMultiPagePrompt(nullptr, 0), kAnswerSave);
  // Enabling the secondary output does not select it; the router switches only on this event.
  CFormatMgr::OnScanEvent(kScanSelectSecondary, nullptr, nullptr);
  EXPECT_EQ(manager_->Current(), manager_->Secondary());
  // An event number the router does not know is answered with 0.
  EXPECT_EQ(CFormatMgr::OnScanEvent(99, nullptr, nullptr), 0u);
}

TEST_F(FormatTest, AFailingSecondOutputRemovesTheFirstOutputsEmptyFile) {
  TestWriterScript script = DefaultScript();
  script.statusFor[kWriterStartImage] = kStatusImageRefused;
  Script(script);
  StartManager("zqbmp.dll", "bmp");
  // The secondary output starts as a copy of the primary and then gets its own writer, extension
  // and prefix. This way only the second writer refuses, and the two outputs reserve different
  // names in the same folder.
  host_.secondary = host_.primary;
  CopyBounded(host_.secondary.fileFormat, "zqtst.dll");
  CopyBounded(host_.secondary.fileExtension, "tst");
  CopyBounded(host_.secondary.naming.prefix, "second");
  manager_->SetSecondaryEnabled(true);
  TestImage image;
  ASSERT_EQ(manager_->PrepareOutputImage(nullptr, 0, 1, 0, image.width, image.height, 1, 0,
                                         image.width, image.height, 1),
            0);
  EXPECT_EQ(FilesIn(output_), (std::vector<std::string>{"img_0001.bmp", "second_0001.tst"}));
  ScanImageRecord record = image.Record();
  WriterPalette palette = {};
  // The events are sent one by one so that the failure falls between the start and the end for
  // both outputs. The primary output gets no image here, so its file is still the empty
  // placeholder when the secondary writer refuses the header.
  EXPECT_EQ(CFormatMgr::OnScanEvent(kScanBeginBoth, nullptr, nullptr), 1);
  EXPECT_EQ(CFormatMgr::OnScanEvent(kScanSelectSecondary, nullptr, nullptr), 1);
  EXPECT_EQ(CFormatMgr::OnScanEvent(kScanImageHeader, &record, &palette), 0);
  // The end for both outputs is where the cleanup shows: the refused file goes, and so does the
  // primary one, although its writer reported no error.
  EXPECT_EQ(CFormatMgr::OnScanEvent(kScanEndBoth, nullptr, nullptr), 1);
  EXPECT_TRUE(FilesIn(output_).empty()) << "neither output leaves an empty file";
  EXPECT_EQ(host_.messages, (std::vector<std::string>{"alert 235"}));
}

// A document writer of its own kind keeps a feeder stack in one file, which takes one number when
// the stack ends; a stack that brought no page takes none.
TEST_F(FormatTest, ADocumentTakesOneNumberWhenItEndsAndAStackWithoutPagesNone) {
  TestWriterScript script = DefaultScript();
  script.documentWriter = 1;
  Script(script);
  StartManager("zqtst.dll", "tst");
  TestImage page;
  struct Stack {
    int pages;
    uint32_t next;  // the stored number afterwards
  } stacks[] = {{3, 2}, {0, 2}};
  // The first stack puts three pages into img_0001 and moves the number from 1 to 2. The second
  // reserves a name too but brings no page, so the number stays 2 and no second file remains.
  for (const Stack& stack : stacks) {
    ASSERT_EQ(
        manager_->PrepareOutputImage(nullptr, 1, 1, 0, page.width, page.height, 1, 0, 0, 0, 1), 0);
    for (int n = 0; n < stack.pages; ++n) ASSERT_EQ(ScanImage(page, false), 1u);
    uint8_t normal = 1;
    // The end of the scan is sent once after the whole stack and not after each page;
    // FinishDocument then completes the file.
    EXPECT_TRUE(CFormatMgr::OnScanEvent(kScanEnd, &normal, nullptr) & 0xFF);
    EXPECT_TRUE(manager_->FinishDocument());
    EXPECT_EQ(host_.primary.naming.startNumber, stack.next) << stack.pages << " pages";
  }
  EXPECT_EQ(FilesIn(output_), std::vector<std::string>{"img_0001.tst"});
  // Each page adds the word page to the same file, so three of them prove that no page replaced
  // the one before.
  EXPECT_EQ(TempFolder::ReadFile(output_ + "img_0001.tst"), "pagepagepage");
}

// Office mode forces the size of a page of automatic size on both outputs; each output's writer
// is asked again with that output's own size.
TEST_F(FormatTest, AForcedSizeReachesTheWritersOfBothOutputsEachWithItsOwnSize) {
  UseTestWriter();
  StartManager("zqtst.dll", "jpg");
  host_.secondary = host_.primary;
  CopyBounded(host_.secondary.naming.prefix, "second");
  manager_->SetSecondaryEnabled(true);
  TestImage image;
  // The primary output is given 120 by 90 and the secondary one 60 by 45. The different sizes make
  // it visible if one channel passed on the size of the other.
  ASSERT_EQ(manager_->PrepareOutputImage(nullptr, 0, 1, 0, 120, 90, 1, 1, 60, 45, 1), 0);
  // Handing over the script again starts a fresh log, so the queries made at the start of the
  // manager do not appear in the comparison below.
  Script(script_);
  EXPECT_EQ(CFormatMgr::OnScanEvent(kScanSelectPrimary, nullptr, nullptr), 1u);
  EXPECT_EQ(PageSetup(image), 1u);
  EXPECT_EQ(CFormatMgr::OnScanEvent(kScanSelectSecondary, nullptr, nullptr), 1u);
  EXPECT_EQ(PageSetup(image), 1u);
  std::string log = WriterLog();
  // Each page setup asks twice, first with 8 by 4 and then with the forced size of the selected
  // output.
  EXPECT_EQ(log.substr(0, log.find('|')), "9:8x4 9:120x90 9:8x4 9:60x45");
  // No image was scanned, so the reserved files are released here.
  manager_->CloseOutputFiles();
}

TEST_F(FormatTest, WriterStatusesBecomeProgramCodes) {
  struct Case {
    uint16_t status;
    int32_t code;
  } cases[] = {{0xFFFF, 5}, {0, 0},     {201, 4},  {202, 29}, {212, 29},
               {213, 2},    {214, 100}, {233, 33}, {221, 30}};
  // The table is not one to one: 202 and 212 both become 29, so the writer's status cannot be
  // recovered from the program code.
  for (const Case& c : cases) EXPECT_EQ(CFormat::MapWriterStatus(c.status), c.code) << c.status;
  const char* name = nullptr;
  EXPECT_TRUE(CFormat::GetFormatName("4", &name));
  EXPECT_STREQ(name, "PDF (*.pdf)");
  EXPECT_FALSE(CFormat::GetFormatName("9", &name));
  // The whole text must be a number. A lenient conversion would read 4x as 4 and return the PDF
  // name.
  EXPECT_FALSE(CFormat::GetFormatName("4x", &name));
}

TEST_F(FormatTest, OnlyAWriterThatNeedsColourManagementOffChangesTheStoredConfiguration) {
  // The primary channel starts first; the secondary one, on its own writer, follows it.
  struct Case {
    const char* writer;
    const char* extension;
    uint32_t icm;     // stored afterwards; it starts on
    int writes;       // configuration stores
    uint8_t scanner;  // what the primary channel tells the scanner
  } cases[] = {{"zqbmp.dll", "bmp", 1, 0, 0}, {"zqpmj.dll", "jpg", 0, 1, 1}};
  for (const Case& c : cases) {
    // The test framework has already called SetUp once. Calling it again gives each case fresh
    // host records, so that the write count and the capability list start empty.
    SetUp();
    host_.config.icm = 1;
    StartManager(c.writer, c.extension);
    EXPECT_EQ(host_.config.icm, c.icm) << c.writer;
    EXPECT_EQ(host_.configurationWrites, c.writes) << c.writer;
    // Calling front on an empty vector is undefined, so the test stops here if nothing was sent to
    // the scanner.
    ASSERT_FALSE(host_.capabilitySets.empty());
    EXPECT_EQ(host_.capabilitySets.front().first, 56u);
    EXPECT_EQ(host_.capabilitySets.front().second, std::vector<uint8_t>{c.scanner}) << c.writer;
    manager_.reset();
    // The global pointer still names the manager just destroyed and must be cleared before the
    // next case starts.
    g_FormatMgr = nullptr;
  }
}

TEST_F(FormatTest, AFailingWriterOrNoWriterStopsInitialisation) {
  // With these writers deleted, the scripted one decides the outcome. This has to happen before
  // Initialize, which looks for the writers.
  for (const char* writer :
       {"zqbmp.dll", "zqjpg.dll", "zqmtf.dll", "zqpdf.dll", "zqpmj.dll", "zqpmt.dll", "zqtif.dll"})
    DeleteFileA((host_.libraryFolder + "FFmt\\" + writer).c_str());
  TestWriterScript script = DefaultScript();
  script.statusFor[kWriterQuery] = kStatusStopLoading;
  Script(script);
  CFormatMgr manager("", 2);
  g_FormatMgr = &manager;
  EXPECT_EQ(manager.Initialize(nullptr), 5);
  // The manager lives on the stack and is destroyed when the test returns, so the global pointer
  // must be cleared before that.
  g_FormatMgr = nullptr;
}

TEST_F(FormatTest, AnOutputFolderIsAFolderADriveRootOrAReachableRemoteFolder) {
  std::string local = output_.substr(0, output_.size() - 1);
  TempFolder::WriteFile(output_ + "page.tif", "taken");
  struct Case {
    std::string path;
    // The prefix with the question mark starts with two backslashes like a network path but leads
    // to the local disk, so the remote branch can be tested without a server.
    bool usable;
  } cases[] = {
      {local, true},
      {"C:\\", true},
      {"\\\\?\\" + local, true},                  // a path of the network form that lists a folder
      {"\\\\?\\" + local + "\\page.tif", false},  // ... and one that names a file
      {"\\\\?\\" + local + "\\missing", false},
      {"\\\\nosuchserver\\scans\\missing", false},
  };
  for (const Case& c : cases) {
    char path[MAX_PATH] = {};
    CopyBounded(path, c.path);
    uint32_t value = 0;
    EXPECT_EQ(CFormatMgr::ValidateOutputFolder(1, path, sizeof path, &value), c.usable) << c.path;
    EXPECT_EQ(std::string(path), c.path) << "an in-out value of 0 puts no other folder in";
  }
}

TEST(FileCntlTest, StatusesOfTheFileOperations) {
  TempFolder temp;
  CFileCntl file;
  // Closing a file that was never opened counts as success.
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(CFileCntl::Delete(""), kStatusDeleteFailed);
  EXPECT_EQ(CFileCntl::Delete(nullptr), kStatusDeleteFailed);
  EXPECT_EQ(file.Open((temp / "missing").c_str(), GENERIC_READ), kStatusOpenFailed);
  ASSERT_EQ(file.Create((temp / "a").c_str()), 0);
  EXPECT_EQ(file.Write(3, "abc"), 0);
  EXPECT_EQ(file.Close(), 0);
  ASSERT_EQ(file.Open((temp / "a").c_str(), GENERIC_READ), 0);
  // The file holds three bytes and four are asked for, so the read ends early and must be reported
  // as a failure rather than as a partial result.
  char buffer[8];
  EXPECT_EQ(file.Read(4, buffer), kStatusReadFailed) << "a short read fails";
  file.Close();
  char root[260];
  // The root of a network path consists of server and share together, that of a local path of the
  // drive alone. Both end with a backslash.
  ASSERT_TRUE(CFileCntl::VolumeRoot("\\\\server\\share\\folder\\file.tif", root, sizeof root));
  EXPECT_STREQ(root, "\\\\server\\share\\");
  ASSERT_TRUE(CFileCntl::VolumeRoot("C:\\scans\\a.tif", root, sizeof root));
  EXPECT_STREQ(root, "C:\\");
  EXPECT_GT(CFileCntl::DiskFreeSpace(temp.Path().c_str()), 0);
}

TEST(NamingTest, PrefixesDigitsAndStartNumbers) {
  // A forbidden character gives 12, whether it is a dot or a question mark, and an empty prefix
  // gives 13.
  EXPECT_EQ(CheckNamePrefix("a.b"), 12);
  EXPECT_EQ(CheckNamePrefix(""), 13);
  EXPECT_EQ(CheckNamePrefix("scan?"), 12);
  EXPECT_EQ(CheckNamePrefix("scan-2015"), 0);
  // Digit counts outside the accepted range fall back to 4 rather than to the nearest limit: 7
  // becomes 4, not 6.
  EXPECT_EQ(ValidCounterDigits(7), 4);
  EXPECT_EQ(ValidCounterDigits(1), 4);
  EXPECT_EQ(ValidCounterDigits(6), 6);
  // Two digits reach only 99, so 150 starts again at 1, while 9999 is the last number that four
  // digits can hold and is kept.
  EXPECT_EQ(ValidStartNumber(150, 2), 1u);
  EXPECT_EQ(ValidStartNumber(0, 4), 1u);
  EXPECT_EQ(ValidStartNumber(9999, 4), 9999u);
}

}  // namespace
