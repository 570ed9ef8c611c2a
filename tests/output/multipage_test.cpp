// Multi-page sessions: pages collected in a hidden work folder, built into one file by VKMPS.DLL,
// and the prompts between the scans.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "output/bscwin.h"
#include "output/output_fixture.h"
#include "platform/bounded_text.h"
#include "support/private_registry.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "vkres/file_save_ids.h"
#include "vkres/mltpg_prompt_ids.h"

namespace {

// The pages of a little-endian TIFF file: the directories of its chain.
size_t TiffPageCount(const std::string& bytes) {
  // Reads a little-endian number of the given size; bytes past the end count as zero, so a chain
  // cut short reads as one that has ended.
  auto at = [&](size_t offset, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size && offset + i < bytes.size(); ++i)
      value |= uint32_t{static_cast<uint8_t>(bytes[offset + i])} << (8 * i);
    return value;
  };
  // The length is given to the string because the signature holds a zero byte, at which a plain C
  // string would stop.
  if (bytes.size() < 8 || bytes.compare(0, 4, std::string("II*\0", 4)) != 0) return 0;
  size_t pages = 0;
  // A directory is a two-byte entry count, twelve bytes for each entry, then the offset of the
  // next directory, zero in the last one. With 10 entries at offset 8, the next offset is read at
  // 8 + 2 + 120 = 130. The cap of 100 ends the walk when a damaged chain loops back on itself.
  for (uint32_t directory = at(4, 4); directory != 0 && directory + 2 < bytes.size() && pages < 100;
       ++pages)
    directory = at(directory + 2 + at(directory, 2) * 12, 4);
  return pages;
}

// Global because the callback is a plain function pointer and cannot carry the fixture; SetUp
// zeroes it for each test.
int g_destinationCalls = 0;
int __cdecl AcceptDestination(OutputTarget* target) {
  ++g_destinationCalls;
  return target ? 1 : 0;
}

// Gives each test an owner window for the prompts and the path of the session folder. A test
// starts the manager, opens a session, scans pages into it and then saves them.
class MultiPageTest : public OutputTest {
 protected:
  // The base class goes first, since the new window is stored in its host. The window is created
  // hidden; a test that needs it on screen shows it itself.
  void SetUp() override {
    OutputTest::SetUp();
    owner_ = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
    host_.dialogWindow = owner_;
    g_destinationCalls = 0;
  }
  void TearDown() override {
    DestroyWindow(owner_);
    OutputTest::TearDown();
  }
  // Needs a started manager. A failed assertion here leaves only this helper, not the test that
  // called it. The stored path ends in a backslash, so file names can be appended directly.
  void OpenSession() {
    char folder[260] = {};
    ASSERT_EQ(manager_->CreateWorkFolder(folder, sizeof folder), 0);
    ASSERT_EQ(manager_->BeginMultiPageSession(folder), 0);
    session_ = std::string(folder) + "\\MltImgSvFolder1\\";
  }
  // At 150 dpi, 40 by 30 pixels come to 40 * 72 / 150 = 19.20 by 14.40 points, the paper size
  // looked for in the PDF. A row is 120 bytes, already a multiple of four, so padding plays no
  // part in the expected sizes.
  TestImage Page() const {
    TestImage image;
    image.width = 40;
    image.height = 30;
    image.dpi = 150;
    return image;
  }
  HWND owner_ = nullptr;
  std::string session_;
};

TEST_F(MultiPageTest, PagesCollectInAHiddenFolderAndBuildOneFileThatLeavesNoTrace) {
  host_.primary.showAddPageDialog = 1;
  StartManager("zqpdf.dll", "pdf");
  OpenSession();
  DWORD attributes = GetFileAttributesA(session_.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(ScanImage(Page()), 1u);
  EXPECT_EQ(ScanImage(Page()), 1u);
  // A cancelled scan reports no page and must also take back what it had stored: the folder and
  // the page count below still show two.
  EXPECT_EQ(ScanImage(Page(), true, 6), 0u) << "cancelled midway";
  EXPECT_EQ(FilesIn(session_), (std::vector<std::string>{"MltPgTmp1", "MltPgTmp2"}));
  EXPECT_EQ(TempFolder::ReadFile(session_ + "MltPgTmp1").size(), 40u * 30 * 3);
  EXPECT_EQ(manager_->GetPageCount(), 2u);
  EXPECT_TRUE(FilesIn(output_).empty()) << "nothing is written before the pages are saved";

  // The third argument is 0, so the pages are saved as they stand, with no page list shown. The
  // callback is asked once for the whole document, not once per page.
  EXPECT_EQ(manager_->SaveAllPages(0, owner_, 0, &AcceptDestination), 0);
  EXPECT_EQ(g_destinationCalls, 1);
  ASSERT_EQ(FilesIn(output_), (std::vector<std::string>{"img_0001.pdf"}));
  std::string pdf = TempFolder::ReadFile(output_ + "img_0001.pdf");
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
  EXPECT_NE(pdf.find("/MediaBox [0 0 19.20 14.40]"), std::string::npos) << "the paper's size";
  // Two pages made one file, so just one number is used up.
  EXPECT_EQ(host_.primary.naming.startNumber, 2u);
  EXPECT_EQ(manager_->EndMultiPageSession(), 0);
  EXPECT_EQ(GetFileAttributesA(session_.c_str()), INVALID_FILE_ATTRIBUTES);
}

// No session is opened here: the scan itself has to start one, and its folder must lie below the
// host's work folder.
TEST_F(MultiPageTest, ScanToPdfCollectsIntoASessionOfItsOwnRatherThanTheDriveRoot) {
  host_.primary.showAddPageDialog = 1;
  StartManager("zqpdf.dll", "pdf", "4");
  EXPECT_EQ(ScanImage(Page()), 1u);
  EXPECT_TRUE(manager_->IsMultiPageActive());
  EXPECT_EQ(manager_->GetPageCount(), 1u);
  char folder[260] = {};
  manager_->Primary()->GetSaveWindow()->GetWorkFolder(folder, sizeof folder);
  // Finding the work folder at position 0 makes this a test for a common beginning.
  EXPECT_EQ(std::string(folder).rfind(host_.workFolder, 0), 0u) << folder;
}

TEST_F(MultiPageTest, TheEditRequestShowsThePageListAndTheFileFollowsIt) {
  host_.primary.showAddPageDialog = 1;
  CopyBounded(host_.primary.naming.prefix, "arranged");
  StartManager("zqmtf.dll", "tif");
  OpenSession();
  TestImage wide = Page(), tall = Page(), grey = Page();
  // Unlike the wide page in both directions, so that turning it shows in the result: 20 by 50
  // becomes 50 by 20.
  tall.width = 20;
  tall.height = 50;
  grey.bitsPerPixel = 8;
  grey.samples = 1;
  grey.pixelType = 1;
  ASSERT_EQ(ScanImage(wide), 1u);
  ASSERT_EQ(ScanImage(tall), 1u);
  ASSERT_EQ(ScanImage(grey), 1u);
  BoxAnswerer boxes;
  boxes.Expect("Arrange Pages", IDOK, [](HWND window) {
    SaveScreenshot(window, "page_list");
    // Posted like the presses, so that the list sees them in this order.
    HWND list = GetDlgItem(window, 100);
    // List positions count from zero. The order starts as wide, tall, grey; moving up the entry at
    // 1 gives tall, wide, grey. The selection has to follow the moved page for the next press to
    // turn that same page, and the grey one is still at 2.
    PostMessageA(list, LB_SETCURSEL, 1, 0);
    PressButton(window, 101);  // the tall page first
    PressButton(window, 103);  // and turned
    PostMessageA(list, LB_SETCURSEL, 2, 0);
    PressButton(window, 104);  // the grey page left out
  });
  // The third argument of 1 asks for the page list before the build; closing it with OK lets the
  // save go on with the arranged pages.
  EXPECT_EQ(manager_->SaveAllPages(0, owner_, 1, &AcceptDestination), 0);
  ASSERT_EQ(FilesIn(output_), (std::vector<std::string>{"arranged_0001.tif"}));
  // The turned tall page first, 50 pixels wide, then the wide one; colours are not compared.
  KeepForJudges("arranged_0001.tif", "arranged_0001.tif",
                "50 20 150 150 8 0 0 0 255\n40 30 150 150 8 0 0 0 255\n");
}

TEST_F(MultiPageTest, PromptsAnswerTheirButtonsAndTheScannerButton) {
  StartManager("zqpdf.dll", "pdf");
  CMltPgSaveWin* session = manager_->Primary()->GetSaveWindow();
  // An unknown prompt number and a missing owner both give no answer. Nothing is set up here to
  // press a button, so neither call may open a window that waits for one.
  EXPECT_EQ(session->ShowPrompt(owner_, 7), kAnswerNone);
  EXPECT_EQ(session->ShowPrompt(nullptr, 0), kAnswerNone);
  {
    BoxAnswerer boxes;
    boxes.Expect("Multi-Page File", IDC_PROMPT_EDIT_SAVE,
                 [](HWND window) { SaveScreenshot(window, "multipage_prompt"); });
    EXPECT_EQ(session->ShowPrompt(owner_, 0), kAnswerEditAndSave);
  }
  {
    BoxAnswerer boxes;
    boxes.Expect("Document Feeder", IDC_PROMPT_SAVE,
                 [](HWND window) { SaveScreenshot(window, "continue_prompt"); });
    EXPECT_EQ(session->ShowPrompt(owner_, kPromptContinueScanning), kAnswerSave);
  }
  // With the event pending no button is pressed, so the prompt must notice the scanner by itself
  // and close. The unsigned tick difference stays right even when the counter wraps around.
  host_.scannerEvent = 0x8002;
  DWORD start = GetTickCount();
  EXPECT_EQ(session->ShowPrompt(owner_, kPromptContinueScanning), kAnswerScannerButton);
  EXPECT_LT(GetTickCount() - start, 2000u);
  // This one goes through the host's message box, which records it; the prompts above leave
  // nothing in that record.
  EXPECT_EQ(session->ShowPrompt(owner_, kPromptLimitBox), static_cast<uint32_t>(IDOK));
  EXPECT_EQ(host_.messages, (std::vector<std::string>{"box 5023"}));
}

// Every message the output shows by number has its text in the resource library, so no box or
// prompt comes up blank.
TEST_F(MultiPageTest, EveryOutputMessageHasItsText) {
  const uint32_t ids[] = {3100,  4067,  4068,  5002,  5021,  5023,  5041,
                          5042,  5043,  5044,  5045,  5046,  5181,  6127,
                          16021, 16090, 28056, 28057, 28058, 28059, IDS_FILE_SAVE_SHEET};
  // LoadStringA returns the number of characters copied and 0 for a missing string. A text longer
  // than the small buffer is cut but still counts as present.
  for (uint32_t id : ids) {
    char text[16] = {};
    EXPECT_GT(LoadStringA(host_.ResourceInstance(), id, text, sizeof text), 0) << id;
  }
}

TEST_F(MultiPageTest, SessionPagesAreCountedSizedAndReset) {
  // A row of 33 one-bit pixels needs 5 bytes and is padded to 8, so ten rows take 80. The palette
  // kind must give the same size, as only the depth and width matter here.
  WriterImageInfo info = {};
  info.width = 33;
  info.height = 10;
  info.bitsPerPixel = 1;
  info.samplesPerPixel = 1;
  info.pixelType = kPixelBlackWhite;
  uint64_t blackWhite = CMltPgSaveMgr::GetPageDataSize(info);
  info.pixelType = kPixelPalette;
  EXPECT_EQ(CMltPgSaveMgr::GetPageDataSize(info), blackWhite);
  EXPECT_EQ(blackWhite, 8u * 10);
  info.bitsPerPixel = 12;
  // Starts at 1 so that the zero checked below proves the failing call clears its output.
  uint32_t code = 1;
  EXPECT_EQ(CMltPgSaveMgr::GetImageCode(info, &code), kStatusImageKindUnsupported);
  EXPECT_EQ(code, 0u);

  host_.primary.showAddPageDialog = 1;
  StartManager("zqpdf.dll", "pdf");
  OpenSession();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ScanImage(Page()), 1u);
  CMltPgSaveWin* session = manager_->Primary()->GetSaveWindow();
  // Three pages are held: a limit of 3 is already reached, while 4 leaves room for one more.
  EXPECT_EQ(session->CheckPageLimit(3), kStatusPageLimit);
  EXPECT_EQ(session->CheckPageLimit(4), 0);
  // The argument is added to the bytes of the stored pages: 100 + 3 * 3600 = 10900.
  EXPECT_EQ(session->GetTotalSize(100), 100u + 3 * 40 * 30 * 3);
  // Resetting removes the session's folder along with its pages, so a new session has to be opened
  // before the next scan.
  EXPECT_EQ(session->Reset(), 0);
  EXPECT_EQ(session->GetPageCount(), 0u);
  EXPECT_EQ(GetFileAttributesA(session_.c_str()), INVALID_FILE_ATTRIBUTES);

  // Without the multi-page writer the pages stay.
  OpenSession();
  ASSERT_EQ(ScanImage(Page()), 1u);
  // The library is taken away only after the page is stored, so the failure comes from the build
  // and not from the scan.
  DeleteFileA((host_.libraryFolder + "VKMPS.DLL").c_str());
  EXPECT_EQ(manager_->SaveAllPages(0, owner_, 0, &AcceptDestination), kStatusLibraryMissing);
  EXPECT_EQ(manager_->GetPageCount(), 1u);
}

TEST(BookSpineTest, PagesTravelAsBitmapsWithTheirSizeResolutionAndColours) {
  TempFolder temp;
  MltPgPageRecord page = {};
  page.info.width = 301;
  page.info.height = 100;
  page.info.bitsPerPixel = 24;
  page.info.samplesPerPixel = 3;
  page.info.pixelType = kPixelRgb;
  page.info.xResolution = page.info.yResolution = 360;
  // Rows of 301 * 3 = 903 bytes are not a multiple of four, so the bitmap has to pad each one to
  // 904.
  page.bytesPerRow = 903;
  std::vector<uint8_t> rows(903 * 100);
  // The pattern changes along a row and from one row to the next, so swapped colours, a shifted
  // row or a wrong row order would show.
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 13 + i / 903);
  std::string path = temp / "page.bmp";
  ASSERT_EQ(WritePageBmp(page, rows, path.c_str()), 0);
  std::string file = TempFolder::ReadFile(path);
  // 54 bytes of headers and 100 rows of 904 bytes.
  ASSERT_EQ(file.size(), 90454u);
  BITMAPINFOHEADER header;
  // The info header follows the 14 bytes of the file header. It is copied out because the string's
  // data need not be aligned for the structure.
  std::memcpy(&header, file.data() + 14, 40);
  // 360 dots per inch divided by 0.0254 metres is 14173.2, stored as a whole number.
  EXPECT_EQ(header.biXPelsPerMeter, 14173);
  EXPECT_EQ(header.biYPelsPerMeter, 14173);
  // The first pixel of the top row is the last row of the file, blue first.
  const uint8_t* top = reinterpret_cast<const uint8_t*>(file.data()) + 54 + 99 * 904;
  EXPECT_EQ(top[0], rows[2]);
  EXPECT_EQ(top[2], rows[0]);
  // Going back gives 14173 * 0.0254 = 359.99, so the conversion must round: cutting off the
  // fraction would lose one dpi on each trip.
  EXPECT_EQ(DpiFromPixelsPerMetre(14173), 360u);
  EXPECT_EQ(DpiFromPixelsPerMetre(28346), 720u);

  BmpImage back;
  // Reading undoes the bitmap's bottom-up order and its blue-first pixels but keeps the padding.
  // That is why the comparison below steps by 904 on one side and by 903 on the other, for rows 0,
  // 33, 66 and 99.
  ASSERT_TRUE(ReadPageBmpFile(path.c_str(), 24, &back));
  EXPECT_EQ(back.width, 301);
  EXPECT_EQ(back.stride, 904u);
  for (uint32_t y = 0; y < 100; y += 33)
    EXPECT_EQ(std::memcmp(back.rows.data() + y * 904, rows.data() + y * 903, 903), 0)
        << "row " << y;
  EXPECT_FALSE(ReadPageBmpFile(path.c_str(), 8, &back)) << "another depth than the page's";
  TempFolder::WriteFile(path, file.substr(0, file.size() - 1));
  EXPECT_FALSE(ReadPageBmpFile(path.c_str(), 24, &back)) << "one byte short";
  std::string huge = file;
  int32_t negative = -5;
  // The width lies at offset 18, four bytes into the info header.
  std::memcpy(&huge[18], &negative, 4);
  TempFolder::WriteFile(path, huge);
  EXPECT_FALSE(ReadPageBmpFile(path.c_str(), 24, &back)) << "a width that is not positive";

  // An 8-bit grey page keeps its 256 colours and rows.
  page.info.bitsPerPixel = 8;
  page.info.samplesPerPixel = 1;
  page.info.pixelType = kPixelGray;
  page.info.width = 10;
  page.bytesPerRow = 10;
  page.palette.colorCount = 256;
  for (int i = 0; i < 256; ++i)
    page.palette.entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), uint8_t(i)};
  rows.assign(10 * 100, 0);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(WritePageBmp(page, rows, path.c_str()), 0);
  ASSERT_TRUE(ReadPageBmpFile(path.c_str(), 8, &back));
  ASSERT_EQ(back.colors.size(), 256u);
  EXPECT_EQ(back.colors[200].rgbRed, 200);
  // Rows of 10 bytes are padded to 12. Pixel 3 of row 12 is therefore at 147 in the image read
  // back and at 123 in the source, two places whose values would differ if the padding were
  // ignored.
  EXPECT_EQ(back.rows[12 * 12 + 3], rows[12 * 10 + 3]);
}

TEST_F(MultiPageTest, TheBookSpineWindowKeepsAPageOrSplitsItIntoTwoNamedLikeTheFirst) {
  struct Choice {
    int button;
    uint32_t pages;
  } choices[] = {{101, 1}, {102, 2}};  // Keep Page, Split in Two
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.button);
    // Each choice gets a fresh fixture. The first TearDown matches the SetUp already run by the
    // framework, and the framework's own TearDown matches the last SetUp here.
    TearDown();
    SetUp();
    host_.primary.showAddPageDialog = 1;
    StartManager("zqpdf.dll", "pdf");
    OpenSession();
    TestImage spread = Page();
    spread.dpi = 360;
    ASSERT_EQ(ScanImage(spread), 1u);
    CBSCWin bridge;
    char bmp[260] = {};
    // The exchange runs in a fixed order: page 1 is written as a bitmap, the window works on that
    // file and names its results, and the results are read back in place of the page.
    ASSERT_EQ(bridge.PageToBmp(bmp, sizeof bmp, 1), 0);
    BookSpineResultPaths results = {};
    uint32_t count = 0;
    {
      BoxAnswerer boxes;
      boxes.Expect("Book Spine Correction", choice.button,
                   [](HWND window) { SaveScreenshot(window, "book_spine"); });
      ASSERT_EQ(bridge.Run(host_.ResourceInstance(), host_.CommandResourceInstance(), &results, bmp,
                           &count),
                0);
    }
    ASSERT_EQ(count, choice.pages);
    // Starts at page 1 and takes in as many results as the window gave, so a split raises the page
    // count from 1 to 2.
    ASSERT_EQ(bridge.ReadBackPages(&results, 1, count), 0);
    ASSERT_EQ(manager_->GetPageCount(), choice.pages);
    MltPgPageRecord* first = nullptr;
    manager_->GetPage(1, &first);
    EXPECT_EQ(first->info.xResolution, 360);
    if (choice.pages == 1) {
      EXPECT_EQ(first->info.width, 40u);
      EXPECT_EQ(TempFolder::ReadFile(first->path).size(), uint64_t{first->bytesPerRow} * 30);
    } else {
      MltPgPageRecord* second = nullptr;
      manager_->GetPage(2, &second);
      EXPECT_EQ(std::string(second->path), std::string(first->path) + "-1");
      // The halves add up to the full width, so the cut neither loses a column nor repeats one.
      EXPECT_EQ(first->info.width + second->info.width, 40u);
      EXPECT_EQ(TempFolder::ReadFile(second->path).size(), uint64_t{second->bytesPerRow} * 30);
    }
    EXPECT_EQ(FilesIn(session_, "*.bmp").size(), 0u) << "the exchange files are gone";
    EXPECT_EQ(manager_->SaveAllPages(0, owner_, 0, &AcceptDestination), 0);
    ASSERT_EQ(FilesIn(output_), (std::vector<std::string>{"img_0001.pdf"}));
    std::string expected;
    for (uint32_t n = 1; n <= choice.pages; ++n) {
      MltPgPageRecord* page = nullptr;
      manager_->GetPage(n, &page);
      char line[64];
      // Page sizes in points at 360 dpi: an unsplit page of 40 by 30 pixels gives 8.00 by 6.00.
      std::snprintf(line, sizeof line, "%.2f %.2f 0.02\n", page->info.width * 72.0 / 360,
                    page->info.height * 72.0 / 360);
      expected += line;
    }
    KeepForJudges("img_0001.pdf", "spine" + std::to_string(choice.pages) + "_0001.pdf", expected);
  }
}

TEST_F(MultiPageTest, OnTheSingleFileRouteASplitSpreadIsWrittenAsTwoFilesAtItsResolution) {
  host_.bookSpine = true;
  StartManager("zqbmp.dll", "bmp");
  OpenSession();
  TestImage spread = Page();
  spread.dpi = 360;
  // An odd width cannot be cut into equal halves, and its 903-byte rows need padding; both cases
  // are covered by the sums below.
  spread.width = 301;
  spread.height = 100;
  spread.bytesPerRow = 903;
  ASSERT_EQ(
      manager_->PrepareOutputImage(nullptr, 0, 1, 0, spread.width, spread.height, 1, 0, 0, 0, 1),
      0);
  EXPECT_TRUE(FilesIn(output_).empty()) << "no placeholder while the pages wait for the window";
  ASSERT_EQ(ScanImage(spread), 1u);
  // The mode is a set of flags, so the one for the book spine is masked out before it is compared.
  EXPECT_EQ(manager_->GetSaveMode() & kSaveBookSpine, kSaveBookSpine);
  ASSERT_EQ(manager_->GetPageCount(), 1u);
  CBSCWin bridge;
  char bmp[260] = {};
  ASSERT_EQ(bridge.PageToBmp(bmp, sizeof bmp, 1), 0);
  EXPECT_EQ(TempFolder::ReadFile(bmp).size(), 90454u);
  BookSpineResultPaths results = {};
  uint32_t count = 0;
  {
    BoxAnswerer boxes;
    boxes.Expect("Book Spine Correction", 102);
    ASSERT_EQ(bridge.Run(host_.ResourceInstance(), host_.CommandResourceInstance(), &results, bmp,
                         &count),
              0);
  }
  ASSERT_EQ(count, 2u);
  // Here the results go straight to the output folder as numbered files, unlike the session route,
  // where they return to the page list.
  EXPECT_EQ(bridge.ReadBackPage(&results, 1, count, owner_), 0);
  std::vector<std::string> files = FilesIn(output_, "*.bmp");
  ASSERT_EQ(files, (std::vector<std::string>{"img_0001.bmp", "img_0002.bmp"}));
  uint32_t widths = 0;
  for (const std::string& file : files) {
    std::string bytes = TempFolder::ReadFile(output_ + file);
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes.data() + 14, 40);
    EXPECT_EQ(header.biXPelsPerMeter, 14173) << file;
    widths += static_cast<uint32_t>(header.biWidth);
  }
  EXPECT_EQ(widths, 301u);
}

TEST_F(MultiPageTest, TheBookSpineWindowIsHandedTheHelpOfTheResourceLanguage) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string tests(self);
  tests.resize(tests.find_last_of('\\') + 1);
  // The probe takes the place of the book spine library, overwriting any copy there. It opens no
  // window to be answered, and its results carry back the help paths it was handed.
  ASSERT_TRUE(CopyFileA((tests + "vk_bookspine_probe.dll").c_str(),
                        (host_.libraryFolder + kBookSpineLibraryName).c_str(), FALSE));
  std::string beside = host_.libraryFolder + "VKCNDV.chm";
  // Runs once with a help file for the language and once without; in the second case the file
  // beside the libraries must be handed over instead.
  for (std::string language : {host_.libraryFolder + "local\\0407\\VKCNDV.chm", std::string()}) {
    host_.languageHelp = language;
    CBSCWin bridge;
    BookSpineResultPaths results = {};
    // Starts at 9 so that the zero expected below can only come from the call.
    uint32_t count = 9;
    ASSERT_EQ(bridge.Run(host_.ResourceInstance(), host_.CommandResourceInstance(), &results,
                         "page.bmp", &count),
              0);
    EXPECT_EQ(std::string(results[0]), language.empty() ? beside : language);
    EXPECT_EQ(std::string(results[1]), beside);
    EXPECT_EQ(count, 0u);
  }
}

TEST_F(MultiPageTest, TheWaitWindowDisablesTheModeDialogWhileItIsOpen) {
  ShowWindow(owner_, SW_SHOW);
  CBSCWin bridge;
  ASSERT_TRUE(bridge.ShowWaitWindow());
  EXPECT_FALSE(IsWindowEnabled(owner_));
  HWND wait = nullptr;
  // The bridge gives out no window handle, so the wait window is recognised by its text control.
  for (HWND window : TopLevelWindowsOfProcess())
    if (GetDlgItem(window, 1590)) wait = window;
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(ControlText(wait, 1590), host_.LoadResString(5181));
  // Lets the window paint before its picture is taken.
  PumpMessages();
  SaveScreenshot(wait, "book_spine_wait");
  bridge.CloseWaitWindow();
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_FALSE(IsWindow(wait));
}

TEST_F(MultiPageTest, AssembledPdfFilesFollowTheStoredSplitAndRefuseProtection) {
  PrivateRegistry registry;
  const std::string pdfKey = "Software\\ORVEX\\ORVEX Scan\\VK0001\\FFmt\\PDF";
  // With a single file for all pages switched off and a limit of 2, three pages become one file of
  // two and one of one.
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, pdfKey, "Create all", 0);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, pdfKey, "Max page number", 2);
  host_.primary.showAddPageDialog = 1;
  StartManager("zqpdf.dll", "pdf");
  OpenSession();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ScanImage(Page()), 1u);
  EXPECT_EQ(manager_->SaveAllPages(0, owner_, 0, &AcceptDestination), 0);
  std::vector<std::string> files = FilesIn(output_);
  ASSERT_EQ(files, (std::vector<std::string>{"img_0001.pdf", "img_0002.pdf"}));
  EXPECT_NE(TempFolder::ReadFile(output_ + files[0]).find("/Count 2"), std::string::npos);
  EXPECT_NE(TempFolder::ReadFile(output_ + files[1]).find("/Count 1"), std::string::npos);

  // A stored restriction: the writer says why and writes nothing; the pages stay for another try.
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, pdfKey, "CK_SETTING", 2);
  // Clears away the two files of the first save, so that the empty folder checked below speaks for
  // the refused one alone.
  TempFolder::RemoveTree(output_);
  TempFolder::MakeFolder(output_);
  BoxAnswerer boxes;
  boxes.Expect("PDF file was not written", IDOK);
  EXPECT_NE(manager_->SaveAllPages(0, owner_, 0, &AcceptDestination), 0);
  EXPECT_TRUE(FilesIn(output_).empty());
  // The first save succeeded and still left the pages in the session: saving does not use them up.
  EXPECT_EQ(manager_->GetPageCount(), 3u);
}

}  // namespace

// Writers that fail at any step of the build, the last one (taking the file to its final name)
// included, answer the failure and leave no file; the pages stay for another try, which then
// builds the whole document.
TEST_F(MultiPageTest, ABuildThatFailsAtAnyStepSaysSoLeavesNoFileAndKeepsThePages) {
  struct Case {
    const char* writer;
    const char* extension;
    const char* fault;
    uint16_t status;
  };
  const Case cases[] = {
      {"zqmtf.dll", "tif", "full", kStatusCreateFailed},
      {"zqmtf.dll", "tif", "vanish", kStatusDestinationNotWritable},
      {"zqpdf.dll", "pdf", "full", kStatusCreateFailed},
      {"zqpdf.dll", "pdf", "vanish", kStatusDestinationNotWritable},
  };
  // The writers look for this file by way of the environment variable, and its content names the
  // fault. Writing and deleting it switches the fault on and off while the same manager and
  // session stay in use.
  std::string switchFile = temp_ / "writer-fault";
  SetEnvironmentVariableA("ORVEX_WRITER_FAULT", switchFile.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.writer) + " " + c.fault);
    host_.primary.showAddPageDialog = 1;
    // The successful save at the end of the previous case moved the number on, and the check below
    // expects 1.
    host_.primary.naming.startNumber = 1;
    StartManager(c.writer, c.extension);
    OpenSession();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ScanImage(Page()), 1u);
    TempFolder::WriteFile(switchFile, c.fault);
    EXPECT_EQ(manager_->SaveAllPages(0, owner_, 0, &AcceptDestination), c.status);
    // The fault must be gone before the second save, which has to succeed.
    DeleteFileA(switchFile.c_str());
    // Makes sure the output folder exists, both for the listing that follows and for the retry.
    TempFolder::MakeFolder(output_);
    EXPECT_TRUE(FilesIn(output_).empty()) << "neither a part of the document nor its work file";
    EXPECT_EQ(manager_->GetPageCount(), 3u);
    EXPECT_EQ(FilesIn(session_, "MltPgTmp*").size(), 3u);
    EXPECT_EQ(host_.primary.naming.startNumber, 1u) << "no number was used";

    // Nothing is scanned again: the retry must find all three pages in the session, in a state fit
    // to build from.
    EXPECT_EQ(manager_->SaveAllPages(0, owner_, 0, &AcceptDestination), 0);
    std::vector<std::string> files = FilesIn(output_);
    ASSERT_EQ(files.size(), 1u);
    std::string document = TempFolder::ReadFile(output_ + files[0]);
    if (std::string(c.extension) == "pdf")
      EXPECT_NE(document.find("/Count 3"), std::string::npos);
    else
      EXPECT_EQ(TiffPageCount(document), 3u);
    // The next case starts its own manager and session, and its retry expects exactly one file in
    // the folder.
    manager_->EndMultiPageSession();
    TempFolder::RemoveTree(output_);
    TempFolder::MakeFolder(output_);
  }
  // A null value removes the variable, which would otherwise stay set for later tests in the same
  // process.
  SetEnvironmentVariableA("ORVEX_WRITER_FAULT", nullptr);
}
