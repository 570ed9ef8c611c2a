// Scans through the format manager into files: an A4 page at 600 dpi into a bitmap against the
// same bands written straight to a file, and a long run of feeder pages into one PDF file.

#include <gtest/gtest.h>

#include <cstdio>

#include "bench.h"
#include "output_fixture.h"
#include "scanning/scanner_if.h"
#include "support/bitmap_file.h"

namespace {

constexpr double kA4Width = 8.27;  // inches
constexpr double kA4Height = 11.69;
constexpr int kGlassDpi = 100;
constexpr int kScanDpi = 600;
constexpr int kScanRuns = 3;

/// The bands of a scan written as they come into a top-down bitmap, with nothing in between.
class StraightFile {
 public:
  // The scanner takes a plain function pointer without a context argument, so the object is
  // reached through current_, which must point to a living StraightFile before a scan starts.
  // Events without a use here return 1; a file step that fails returns 0.
  static uint8_t WINAPI OnEvent(uint32_t event, void* data1, void* data2) {
    StraightFile& file = *current_;
    if (event == kScanImageHeader) return file.Begin(*static_cast<ScanImageRecord*>(data1));
    if (event == kScanBand)
      return file.Write(static_cast<const uint8_t*>(data1), *static_cast<ScanBandRecord*>(data2));
    if (event == kScanImageEnd) return file.End();
    return 1;
  }
  static StraightFile* current_;
  std::string path;

 private:
  uint8_t Begin(const ScanImageRecord& record) {
    // CREATE_ALWAYS empties a file left at this path, so each scan writes from the first byte.
    handle_ = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) return 0;
    // The row length in bits is rounded up to whole 32-bit units: 4962 pixels of 24 bits fill
    // 14,886 bytes and get a stride of 14,888.
    stride_ = (record.width * record.bitsPerPixel + 31) / 32 * 4;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = static_cast<LONG>(record.width);
    // A negative height marks the rows as running from top to bottom, so bands can be appended as
    // they arrive, without seeking.
    info.biHeight = -static_cast<LONG>(record.height);
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(record.bitsPerPixel);
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + stride_ * record.height;
    DWORD written = 0;
    WriteFile(handle_, &file, sizeof file, &written, nullptr);
    WriteFile(handle_, &info, sizeof info, &written, nullptr);
    return 1;
  }
  uint8_t Write(const uint8_t* pixels, const ScanBandRecord& band) {
    DWORD written = 0;
    // When the band's rows are as long as the file's, the whole band goes out in one call. This is
    // the cheapest path and sets the reference time.
    if (band.bytesPerRow == stride_)
      return WriteFile(handle_, pixels, band.byteCount, &written, nullptr) ? 1 : 0;
    static const uint8_t kPadding[4] = {};
    // Otherwise each row is written by itself, so that the bytes a longer band row carries past
    // the file's stride are left out.
    for (uint32_t row = 0; row < band.rows; ++row) {
      const uint8_t* from = pixels + static_cast<size_t>(row) * band.bytesPerRow;
      uint32_t bytes = std::min(band.bytesPerRow, stride_);
      if (!WriteFile(handle_, from, bytes, &written, nullptr)) return 0;
      if (bytes < stride_) WriteFile(handle_, kPadding, stride_ - bytes, &written, nullptr);
    }
    return 1;
  }
  uint8_t End() {
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return 1;
  }
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  uint32_t stride_ = 0;
};
// The pointer owns nothing: the test sets it to a local object of its own.
StraightFile* StraightFile::current_ = nullptr;

class OutputBench : public OutputTest {
 protected:
  // CloseScanner returns at once when no scanner was made, so this also works after a test that
  // never opened one. The scanner goes before the base fixture takes down its own state.
  void TearDown() override {
    CloseScanner();
    OutputTest::TearDown();
  }
  /// A flatbed with an A4 photo at 100 dpi on its glass, set for the whole page in colour.
  void OpenScanner() {
    std::string glass = temp_ / "glass";
    TempFolder::MakeFolder(glass);
    TempFolder::WriteFile(glass + "\\scanner.ini",
                          "[scanner]\nmodel=flatbed\ndpi=" + std::to_string(kGlassDpi) + "\n");
    const int w = static_cast<int>(kA4Width * kGlassDpi),
              h = static_cast<int>(kA4Height * kGlassDpi);
    TempFolder::WriteFile(glass + "\\glass.bmp", BitmapFileBytes(w, h, [&](int x, int y) {
                            // Red rises from left to right, green from top to bottom, and blue
                            // changes from pixel to pixel, so the page is not one flat colour.
                            return RGB(x * 255 / w, y * 255 / h, (x ^ y) & 0xFF);
                          }));
    // The variable is set before the scanner is loaded, and CloseScanner removes it so that it
    // does not outlast the test.
    SetEnvironmentVariableA("VK_SCANNER", glass.c_str());
    scanner_ = new CScannerIF(0);
    // The fixture and the global refer to the same object, and CloseScanner clears both together.
    g_ScannerIF = scanner_;
    ASSERT_TRUE(scanner_->LoadAndConnect());
    ASSERT_TRUE(scanner_->Open(nullptr, nullptr, nullptr, nullptr));
    // The area is in inches. With 600 dpi and a scaling of 1.0, a width of 8.27 inches comes to
    // about 4962 pixels.
    AreaRecord area{0, 0, kA4Width, kA4Height};
    RangeRecord resolution{};
    resolution.defaultValue = kScanDpi;
    RangeRecord scaling{};
    scaling.defaultValue = 1.0;
    ASSERT_TRUE(scanner_->ScanArea(kIifSet, &area, 0));
    ASSERT_TRUE(scanner_->XResolution(kIifSet, &resolution));
    ASSERT_TRUE(scanner_->YResolution(kIifSet, &resolution));
    ASSERT_TRUE(scanner_->XScaling(kIifSet, &scaling));
    ASSERT_TRUE(scanner_->YScaling(kIifSet, &scaling));
    ASSERT_TRUE(scanner_->ImageType(kIifSet, kImageColor24));
  }
  void CloseScanner() {
    if (!scanner_) return;
    scanner_->Close();
    scanner_->Unload();
    scanner_->DeleteThis(1);
    scanner_ = nullptr;
    g_ScannerIF = nullptr;
    SetEnvironmentVariableA("VK_SCANNER", nullptr);
  }
  /// One scan of the set area, each event handed to the callback; false when it did not end.
  bool Scan(uint8_t(WINAPI* callback)(uint32_t, void*, void*)) {
    // The window is never made visible; it only serves as owner for this one scan and is destroyed
    // on success and failure alike.
    HWND owner =
        CreateWindowA("STATIC", "owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    bool ready = false;
    // When the start is refused the waiting is skipped, ready stays false and no transfer is
    // tried.
    if (scanner_->StartScan(owner, callback)) {
      // The wait lasts at most ten seconds. The unsigned subtraction stays right when the tick
      // count wraps: from 0xFFFFFF00 to 0x100 is 512 ms.
      for (DWORD start = GetTickCount(); !ready && GetTickCount() - start < 10000; Sleep(1)) {
        MSG message;
        while (!ready && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
          TW_EVENT event{&message, 0};
          // Each message is offered to the scanner first. The one that comes back as MSG_XFERREADY
          // ends both loops; the others are dispatched.
          if (scanner_->ProcessMessage(&event) == TWRC_DSEVENT && event.TWMessage == MSG_XFERREADY)
            ready = true;
          else
            DispatchMessageA(&message);
        }
      }
    }
    bool done = ready && scanner_->Transfer();
    DestroyWindow(owner);
    return done;
  }
  static uint64_t FileBytes(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A file that cannot be queried counts as zero bytes, which fails the size check in the test.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  }
  void RemoveFiles(const std::string& folder) {
    // The names are appended directly, so the folder must end with a backslash.
    for (const std::string& name : FilesIn(folder)) DeleteFileA((folder + name).c_str());
  }
  CScannerIF* scanner_ = nullptr;
};

TEST_F(OutputBench, AnA4ColourPageAt600DpiToABitmap) {
  OpenScanner();
  const double width = kA4Width * kScanDpi, height = kA4Height * kScanDpi;
  StraightFile straight;
  straight.path = temp_ / "straight.bmp";
  StraightFile::current_ = &straight;
  bool scanned = true;
  double reference = BestMilliseconds(kScanRuns, [&] {
    // After one failed scan the flag stays false and later runs skip the scan. Their times would
    // be meaninglessly short, so the flag is asserted before any row is recorded.
    scanned = scanned && Scan(&StraightFile::OnEvent);
    // Deleting the file is part of the timed work, as it is in the run through the manager, so
    // both sides carry the same kind of cleanup.
    DeleteFileA(straight.path.c_str());
  });
  ASSERT_TRUE(scanned) << "the scan to a plain file did not end";

  StartManager("zqbmp.dll", "bmp");
  // The whole page has to reach the file, or the time says nothing.
  const auto pixelBytes = static_cast<uint64_t>(0.98 * width * height * 3);  // a row's rounding
  auto throughManager = [&] {
    // The output is prepared anew for every scan. The order of the checks matters: the first name
    // is read only once exactly one file is known to exist. At 4962 x 7014 pixels that file must
    // hold about 102.3 million bytes.
    scanned = scanned &&
              manager_->PrepareOutputImage(nullptr, 0, 1, 0, width, height, 1, 0, width, height,
                                           1) == 0 &&
              Scan(&CFormatMgr::OnScanEvent) && FilesIn(output_).size() == 1 &&
              FileBytes(output_ + FilesIn(output_)[0]) >= pixelBytes;
    // The folder is emptied after each run, or the next one would count this run's file as well.
    RemoveFiles(output_);
  };
  double measured = BestMilliseconds(kScanRuns, throughManager);
  ASSERT_TRUE(scanned) << "the scan through the format manager did not reach one file";
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(host_.messages.empty()) << host_.messages.front();
  EXPECT_TRUE(RecordRatio("A4 colour at 600 dpi to BMP", measured, reference, 1.25, "ms"));

  double idle = 0;
  // Memory is measured in a further scan, so the sampling thread does not disturb the times above.
  // The page's pixels take nearly 100 MB, so a path that kept them all in memory would miss the
  // limit of 32 MB.
  double peak = PeakWorkingSetMegabytes(throughManager, &idle);
  ASSERT_TRUE(scanned);
  EXPECT_TRUE(RecordDifference("peak memory of that scan", peak, idle, 32, "MB"));
}

// Accepts any target it is given and leaves it unchanged, so saving goes on without a choice by
// the user.
int __cdecl AcceptDestination(OutputTarget* target) { return target ? 1 : 0; }

// The two figures mean something only while failure is empty, so the test checks failure before it
// compares them.
struct PdfRun {
  double millisecondsPerPage = 0;
  double peakMegabytes = 0;
  std::string failure;  // empty when one file with every page was written
};

class PdfBench : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    // The window is created without being shown. It is the host's dialog window and also the owner
    // passed when the pages are saved.
    owner_ = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
    host_.dialogWindow = owner_;
  }
  void TearDown() override {
    DestroyWindow(owner_);
    OutputTest::TearDown();
  }
  /// A session of a feeder's A4 sheets at 100 dpi in colour, saved into one file.
  PdfRun Pages(int count) {
    PdfRun run;
    host_.primary.showAddPageDialog = 1;
    StartManager("zqpdf.dll", "pdf");
    char folder[260] = {};
    // Both calls return 0 on success. If either fails, the run ends here with its figures still
    // zero and the reason set.
    if (manager_->CreateWorkFolder(folder, sizeof folder) != 0 ||
        manager_->BeginMultiPageSession(folder) != 0) {
      run.failure = "no session";
      return run;
    }
    TestImage page;
    page.width = 827;
    page.height = 1169;
    page.dpi = 100;
    double idle = 0;
    double milliseconds = 0;
    // The memory sampler encloses the timer, so one pass yields both figures. There is a single
    // run because the pages gather in one session and repeating the work would add more of them.
    run.peakMegabytes = PeakWorkingSetMegabytes(
        [&] {
          milliseconds = BestMilliseconds(1, [&] {
            // The loop stops at the first refused page, and the reason counts pages from 1. Saving
            // is then skipped.
            for (int i = 0; i < count && run.failure.empty(); ++i)
              if (ScanImage(page) != 1) run.failure = "page " + std::to_string(i + 1) + " refused";
            if (!run.failure.empty()) return;
            uint16_t saved = manager_->SaveAllPages(0, owner_, 0, &AcceptDestination);
            if (saved) run.failure = "saving the pages failed with " + std::to_string(saved);
          });
        },
        &idle);
    // The time covers taking in the pages as well as saving them: 4000 ms for 200 pages is 20 ms
    // per page.
    run.millisecondsPerPage = milliseconds / count;
    std::vector<std::string> files = FilesIn(output_);
    if (run.failure.empty() && files.size() != 1)
      run.failure = std::to_string(files.size()) + " files written";
    // The first file is read only while failure is empty, which by now means that exactly one
    // exists. The text sought is the page count in the PDF, such as "/Count 200".
    if (run.failure.empty() &&
        TempFolder::ReadFile(output_ + files[0]).find("/Count " + std::to_string(count)) ==
            std::string::npos)
      run.failure = "the file lacks pages";
    manager_->EndMultiPageSession();
    // Removing the files lets the next run in the same test start with an empty folder and find
    // only its own file.
    for (const std::string& name : files) DeleteFileA((output_ + name).c_str());
    return run;
  }
  HWND owner_ = nullptr;
};

TEST_F(PdfBench, TwoHundredFeederPagesIntoOnePdfFile) {
  PdfRun few = Pages(20);
  ASSERT_EQ(few.failure, "") << "20 pages";
  PdfRun many = Pages(200);
  ASSERT_EQ(many.failure, "") << "200 pages";
  // The short run is repeated after the long one, so that one-time costs of the first run do not
  // inflate the reference. The lower of the two values is used.
  PdfRun again = Pages(20);
  ASSERT_EQ(again.failure, "") << "20 pages again";
  double perPage = std::min(few.millisecondsPerPage, again.millisecondsPerPage);
  double peak = std::min(few.peakMegabytes, again.peakMegabytes);
  // A cost per page that grows with the number of pages shows up here: 25 ms against 20 ms is a
  // ratio of 1.25 and misses the limit.
  bool time = RecordRatio("200 pages to one PDF: time per page against 20 pages",
                          many.millisecondsPerPage, perPage, 1.2, "ms");
  // This compares the whole peak, not a share per page: ten times the pages may raise it by a
  // fifth at most.
  bool memory = RecordRatio("200 pages to one PDF: peak memory against 20 pages",
                            many.peakMegabytes, peak, 1.2, "MB");
  EXPECT_TRUE(time);
  EXPECT_TRUE(memory);
}

}  // namespace
