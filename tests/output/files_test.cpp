// The files the real writers write: read back with the system's imaging component, and left in
// the test output folder for the checks of ImageMagick, tiffinfo, qpdf and pdftoppm.

#include <windows.h>

#include <psapi.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "output/output_fixture.h"
#include "platform/bounded_text.h"
#include "records/format_options.h"
#include "support/windows_under_test.h"

namespace {

// Sends pictures through the writer libraries by way of CFormatMgr and checks the files on disk,
// with the Windows imaging component for pictures and by searching the text of PDFs. An image is
// normally announced with PrepareOutputImage and then delivered as scan events in a fixed order:
// header, bands, image end, scan end. Tests that go through several cases call TearDown and SetUp
// themselves, so each case starts with an empty folder and a new manager. Options are put into
// host_ after that and before StartManager, unless RequeryWriters makes the writers read them
// again. KeepForJudges hands a file on together with the lines from Expected or ExpectedPage.
struct Decoded {
  UINT width = 0, height = 0;
  double dpiX = 0, dpiY = 0;
  UINT bitsPerPixel = 0;
  UINT frames = 0;
  std::vector<uint8_t> rgb;  // the first frame as 32-bit blue, green, red, alpha
};

// Reads size, resolution, depth, frame count and the pixels of the first frame. ok carries the
// first failure forward, so later steps are skipped while the interfaces obtained so far are still
// released.
bool Decode(const std::string& path, Decoded* out) {
  // COM has to be running on this thread before the factory can be created; calling it again on
  // the same thread returns S_FALSE.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory))))
    return false;
  // Widens byte by byte, which is right for plain ASCII paths such as those of the test folder.
  std::wstring wide(path.begin(), path.end());
  IWICBitmapDecoder* decoder = nullptr;
  bool ok = SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, &decoder));
  IWICBitmapFrameDecode* frame = nullptr;
  if (ok)
    ok = SUCCEEDED(decoder->GetFrameCount(&out->frames)) && SUCCEEDED(decoder->GetFrame(0, &frame));
  if (ok) {
    frame->GetSize(&out->width, &out->height);
    frame->GetResolution(&out->dpiX, &out->dpiY);
    // The depth is not offered by the frame itself: its format identifier leads to a component
    // description, and that one's pixel-format interface knows the bits.
    WICPixelFormatGUID format;
    frame->GetPixelFormat(&format);
    IWICComponentInfo* info = nullptr;
    if (SUCCEEDED(factory->CreateComponentInfo(format, &info))) {
      IWICPixelFormatInfo* pixel = nullptr;
      if (SUCCEEDED(info->QueryInterface(IID_PPV_ARGS(&pixel)))) {
        pixel->GetBitsPerPixel(&out->bitsPerPixel);
        pixel->Release();
      }
      info->Release();
    }
    IWICFormatConverter* converter = nullptr;
    // Whatever the file holds is converted to 32-bit blue, green, red, alpha, so the tests compare
    // one layout for every depth.
    if (SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA,
                                        WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom))) {
      // The product is formed in 64 bits, so a large picture does not overflow UINT. A 37 x 23
      // image needs 37 * 23 * 4 = 3404 bytes.
      out->rgb.resize(uint64_t{out->width} * out->height * 4);
      ok = SUCCEEDED(converter->CopyPixels(nullptr, out->width * 4,
                                           static_cast<UINT>(out->rgb.size()), out->rgb.data()));
    }
    if (converter) converter->Release();
    frame->Release();
  }
  if (decoder) decoder->Release();
  factory->Release();
  return ok;
}

// What the judges are to find in a picture of the fixture's pattern: its size, resolution and
// depth, and the colour of the pixel at column 0, row 1.
std::string Expected(const TestImage& image, uint32_t bitsPerSample, int tolerance) {
  std::vector<uint8_t> pixels = image.Pixels();
  // RowBytes() is the distance between rows as the scanner delivers them, any padding included.
  const uint8_t* row1 = pixels.data() + image.RowBytes();
  int rgb[3];
  for (int k = 0; k < 3; ++k) {
    switch (image.bitsPerPixel) {
      case 1:
        rgb[k] = (row1[0] & 0x80) ? 255 : 0;  // the scanner's 1 is white
        break;
      case 16:
        rgb[k] = row1[1];  // samples arrive low byte first
        break;
      case 48:
        // Three 16-bit samples, low byte first: the high bytes are at offsets 1, 3 and 5.
        rgb[k] = row1[2 * k + 1];
        break;
      case 24:
        rgb[k] = row1[k];
        break;
      default:
        rgb[k] = row1[0];  // grey, or the fixture's grey palette
    }
  }
  char line[128];
  // A 37 x 23 colour image at 300 dpi starts its line with "37 23 300 300 8", followed by the
  // three colour values and the tolerance.
  std::snprintf(line, sizeof line, "%u %u %g %g %u %d %d %d %d\n", image.width, image.height,
                image.dpi, image.dpi, bitsPerSample, rgb[0], rgb[1], rgb[2], tolerance);
  return line;
}

// The size of a PDF page in points of an image at its resolution.
std::string ExpectedPage(const TestImage& image) {
  char line[64];
  // A point is 1/72 inch: 37 x 23 pixels at 300 dpi make 37 * 72 / 300 = 8.88 by 23 * 72 / 300 =
  // 5.52 points.
  std::snprintf(line, sizeof line, "%.2f %.2f 0.02\n", image.width * 72.0 / image.dpi,
                image.height * 72.0 / image.dpi);
  return line;
}

// The steps the tests share: whole runs, a single prepared image, an image with its own colour
// table, and stored TIFF options.
class FilesTest : public OutputTest {
 protected:
  // Scans the images as one run and answers the files written.
  std::vector<std::string> Scan(const char* writer, const char* extension,
                                const std::vector<TestImage>& images, const std::string& keepAs) {
    CopyBounded(host_.primary.naming.prefix, keepAs);
    StartManager(writer, extension);
    for (size_t i = 0; i < images.size(); ++i) {
      const TestImage& image = images[i];
      // Each image is announced with its index and the size of the run before its events are sent.
      // The writer decides whether the run becomes one document or a file for each image.
      EXPECT_EQ(manager_->PrepareOutputImage(nullptr, 0, static_cast<int32_t>(images.size()),
                                             static_cast<int32_t>(i), image.width, image.height,
                                             image.bitsPerPixel == 48 ? 0 : 1, 0, 0, 0, 1),
                0);
      EXPECT_EQ(ScanImage(image), 1u) << keepAs << " image " << i;
    }
    return FilesIn(output_, "*." + std::string(extension));
  }
  // A fresh output folder and manager, prepared for one image through one writer.
  void PrepareOne(const char* writer, const char* extension, const TestImage& image) {
    // The fixture is restarted by hand, so whatever the test put into host_ before this call is
    // lost.
    TearDown();
    SetUp();
    StartManager(writer, extension);
    // A fatal failure in a helper returns from the helper alone, so callers have to look at
    // HasFatalFailure() before they go on.
    ASSERT_EQ(
        manager_->PrepareOutputImage(nullptr, 0, 1, 0, image.width, image.height, 1, 0, 0, 0, 1),
        0);
  }
  // One image in one band, with the colour table given, through the writer named.
  void ScanWithPalette(const char* writer, const char* extension, const TestImage& image,
                       const WriterPalette& palette, const std::vector<uint8_t>& pixels) {
    StartManager(writer, extension);
    ASSERT_EQ(
        manager_->PrepareOutputImage(nullptr, 0, 1, 0, image.width, image.height, 1, 0, 0, 0, 1),
        0);
    ScanImageRecord record = image.Record();
    // The event takes pointers that are not const, so it gets a copy and the caller's table stays
    // as it was for the next writer.
    WriterPalette table = palette;
    // Success is in the low byte of the answer; the upper bits are masked off before it is tested.
    ASSERT_TRUE(CFormatMgr::OnScanEvent(kScanImageHeader, &record, &table) & 0xFF);
    // One band that starts at row 0 and holds the full height.
    ScanBandRecord band = {
        0, image.RowBytes(), image.width, image.height, 0, 0, static_cast<uint32_t>(pixels.size())};
    ASSERT_TRUE(CFormatMgr::OnScanEvent(kScanBand, const_cast<uint8_t*>(pixels.data()), &band) &
                0xFF);
    uint16_t pending = 0;
    ASSERT_TRUE(CFormatMgr::OnScanEvent(kScanImageEnd, &pending, nullptr) & 0xFF);
    uint8_t normal = 1;
    ASSERT_TRUE(CFormatMgr::OnScanEvent(kScanEnd, &normal, nullptr) & 0xFF);
  }
  // The stored TIFF options: black-and-white pages plain, the others in the given code.
  void StoreTiffCompression(int16_t kind, uint32_t compression) {
    TiffOptions options = {};
    options.compression = 1;
    options.compressionColor = compression;
    auto* bytes = reinterpret_cast<const uint8_t*>(&options);
    // The host keeps options as the raw bytes of their record, one entry for each kind of writer.
    host_.formatOptions[kind].assign(bytes, bytes + sizeof options);
  }
  static TestImage Image(uint32_t bits, uint32_t samples, uint32_t type, double dpi = 300) {
    TestImage image;
    // Odd sizes on purpose of the row arithmetic: 37 colour pixels are 111 bytes, which is no
    // multiple of four, and 37 bits end inside the fifth byte. Wrong padding therefore shifts the
    // rows.
    image.width = 37;
    image.height = 23;
    image.bitsPerPixel = bits;
    image.samples = samples;
    image.pixelType = type;
    image.dpi = dpi;
    return image;
  }
};

TEST_F(FilesTest, BitmapsJpegsAndTiffsReadBackWithTheirSizeResolutionAndColours) {
  struct Case {
    const char* writer;
    const char* extension;
    TestImage image;
    // The depth expected of the decoded file, which can differ from that of the image sent in, as
    // for grey JPEGs.
    UINT bitsPerPixel;
    // False for JPEG, which loses detail, and for the 16-bit samples; these get a tolerance of 28
    // in the judges' line instead of 1.
    bool exact;
  } cases[] = {
      {"zqbmp.dll", "bmp", Image(24, 3, 2), 24, true},
      {"zqbmp.dll", "bmp", Image(8, 1, 1, 150), 8, true},
      {"zqbmp.dll", "bmp", Image(1, 1, 0, 600), 1, true},
      {"zqjpg.dll", "jpg", Image(24, 3, 2, 200), 24, false},
      // The JPEG codec stores grey images with three components of equal value.
      {"zqjpg.dll", "jpg", Image(8, 1, 1), 24, false},
      {"zqtif.dll", "tif", Image(24, 3, 2, 400), 24, true},
      {"zqtif.dll", "tif", Image(48, 3, 2), 48, false},
      {"zqtif.dll", "tif", Image(8, 1, 1), 8, true},
      {"zqtif.dll", "tif", Image(1, 1, 0), 1, true},
      {"zqpmt.dll", "tif", Image(24, 3, 2), 24, true},
      {"zqtif.dll", "tif", Image(16, 1, 1), 16, false},
      {"zqtif.dll", "tif", Image(8, 1, 3), 8, true},
      {"zqbmp.dll", "bmp", Image(8, 1, 3), 8, true},
      {"zqpmj.dll", "jpg", Image(24, 3, 2), 24, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A name of its own for each case, since the kept files of all cases would otherwise share
    // one.
    std::string name = std::string("file") + std::to_string(n++);
    TearDown();
    SetUp();
    std::vector<std::string> files = Scan(c.writer, c.extension, {c.image}, name);
    ASSERT_EQ(files.size(), 1u) << c.writer;
    KeepForJudges(files[0], files[0],
                  Expected(c.image, c.bitsPerPixel >= 24 ? c.bitsPerPixel / 3 : c.bitsPerPixel,
                           c.exact ? 1 : 28));
    Decoded decoded;
    ASSERT_TRUE(Decode(output_ + files[0], &decoded)) << files[0];
    EXPECT_EQ(decoded.width, c.image.width) << files[0];
    EXPECT_EQ(decoded.height, c.image.height) << files[0];
    // Resolutions are rounded in some formats. A bitmap stores whole pixels per metre: 300 dpi
    // becomes 11811, which reads back as 299.9994.
    EXPECT_NEAR(decoded.dpiX, c.image.dpi, 0.6) << files[0];
    EXPECT_EQ(decoded.bitsPerPixel, c.bitsPerPixel) << files[0];
    // The pattern's first pixel of the second row: colours, rows and their order survive.
    std::vector<uint8_t> pixels = c.image.Pixels();
    const uint8_t* row1 = pixels.data() + c.image.RowBytes();
    // Decoded rows have no padding, so row 1 starts after width * 4 bytes.
    const uint8_t* back = decoded.rgb.data() + decoded.width * 4;
    if (c.image.bitsPerPixel == 24) {
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(back[2 - k], row1[k], c.exact ? 0 : 28) << files[0] << " sample " << k;
    } else if (c.image.bitsPerPixel == 8) {
      // Grey has three equal channels, so one of them is enough.
      EXPECT_NEAR(back[0], row1[0], c.exact ? 0 : 28) << files[0];
    } else if (c.image.bitsPerPixel == 1) {
      EXPECT_EQ(back[0], (row1[0] & 0x80) ? 255 : 0) << files[0];
    }
  }
}

TEST_F(FilesTest, DocumentsHoldEveryPageOfTheRun) {
  // Colour, grey, black-and-white and 16-bit pages in one run, so the writer has to describe each
  // page for itself and cannot reuse the first page's layout.
  std::vector<TestImage> pages = {Image(24, 3, 2), Image(8, 1, 1), Image(1, 1, 0),
                                  Image(48, 3, 2, 200)};
  std::vector<std::string> files = Scan("zqmtf.dll", "tif", pages, "pages");
  ASSERT_EQ(files.size(), 1u);
  Decoded decoded;
  ASSERT_TRUE(Decode(output_ + files[0], &decoded));
  EXPECT_EQ(decoded.frames, 4u);
  KeepForJudges(files[0], files[0],
                Expected(pages[0], 8, 1) + Expected(pages[1], 8, 1) + Expected(pages[2], 1, 1) +
                    Expected(pages[3], 16, 1));

  // The second half starts afresh, so the folder holds the PDF and not the TIFF as well.
  TearDown();
  SetUp();
  std::vector<TestImage> pdfPages = {Image(24, 3, 2, 72), Image(48, 3, 2), Image(8, 1, 1),
                                     Image(1, 1, 0)};
  files = Scan("zqpdf.dll", "pdf", pdfPages, "doc");
  ASSERT_EQ(files.size(), 1u);
  std::string pdf = TempFolder::ReadFile(output_ + files[0]);
  // The second page's 16-bit samples need version 1.5, which the header then names.
  EXPECT_EQ(pdf.rfind("%PDF-1.5", 0), 0u);
  EXPECT_NE(pdf.find("/Count 4"), std::string::npos);
  // A 37 x 23 pixel page at 72 dpi is 37 x 23 points.
  EXPECT_NE(pdf.find("/MediaBox [0 0 37.00 23.00]"), std::string::npos);
  EXPECT_NE(pdf.find("/BitsPerComponent 16"), std::string::npos);
  KeepForJudges(files[0], files[0],
                ExpectedPage(pdfPages[0]) + ExpectedPage(pdfPages[1]) + ExpectedPage(pdfPages[2]) +
                    ExpectedPage(pdfPages[3]));
}

TEST_F(FilesTest, APdfWriterAskedForTwoPagesPerFileStartsANewFileEveryTwoPages) {
  PdfOptions options = {};
  // Five pages at two for each file give 2, 2 and 1 pages, so three files, and the next free
  // number is 4.
  options.maxPageNumber = 2;
  auto* bytes = reinterpret_cast<const uint8_t*>(&options);
  host_.formatOptions[kOptionsPdf].assign(bytes, bytes + sizeof options);
  std::vector<TestImage> pages(5, Image(24, 3, 2));
  std::vector<std::string> files = Scan("zqpdf.dll", "pdf", pages, "split");
  ASSERT_EQ(files,
            (std::vector<std::string>{"split_0001.pdf", "split_0002.pdf", "split_0003.pdf"}));
  // Pages with 8-bit samples keep the header at 1.4, unlike the 16-bit page in the test above.
  EXPECT_EQ(TempFolder::ReadFile(output_ + files[0]).rfind("%PDF-1.4", 0), 0u);
  EXPECT_NE(TempFolder::ReadFile(output_ + files[0]).find("/Count 2"), std::string::npos);
  EXPECT_NE(TempFolder::ReadFile(output_ + files[1]).find("/Count 2"), std::string::npos);
  EXPECT_NE(TempFolder::ReadFile(output_ + files[2]).find("/Count 1"), std::string::npos);
  EXPECT_EQ(host_.primary.naming.startNumber, 4u);
  for (size_t i = 0; i < files.size(); ++i)
    KeepForJudges(files[i], files[i],
                  i < 2 ? ExpectedPage(pages[0]) + ExpectedPage(pages[0]) : ExpectedPage(pages[0]));
}

// A feeder stack is one document: the channel is prepared once and every page comes as one
// image. The split that the writer reads from the stored options again when the file-save
// settings open counts, and each new file takes the next number although the writer keeps the
// one it is writing under another name until it ends. A PDF forced at start (a scan-to-PDF
// launch) names its files the same way and leaves the stored format as it was.
TEST_F(FilesTest, AStackSplitAfterTheWritersWereAskedAgainMakesFilesOfFiveFiveAndTwoPages) {
  struct Case {
    const char* writer;
    const char* extension;
    // A format number as text. 4 is PDF, so the second case writes PDFs although the stored writer
    // is the bitmap one.
    const char* forced;
  } cases[] = {{"zqpdf.dll", "pdf", ""}, {"zqbmp.dll", "bmp", "4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    TearDown();
    SetUp();
    CopyBounded(host_.primary.naming.prefix, "stack");
    StartManager(c.writer, c.extension, c.forced);
    PdfOptions options = {};
    options.maxPageNumber = 5;
    auto* bytes = reinterpret_cast<const uint8_t*>(&options);
    host_.formatOptions[kOptionsPdf].assign(bytes, bytes + sizeof options);
    // The options were stored after StartManager, so the writers have to be asked again for the
    // limit of five to count.
    ASSERT_TRUE(manager_->RequeryWriters());
    TestImage page = Image(24, 3, 2);
    ASSERT_EQ(
        manager_->PrepareOutputImage(nullptr, 1, 1, 0, page.width, page.height, 1, 0, 0, 0, 1), 0);
    // Twelve pages follow a single PrepareOutputImage call, and the scan is ended with the last
    // one. 12 = 5 + 5 + 2.
    for (int n = 0; n < 12; ++n) ASSERT_EQ(ScanImage(page, n == 11), 1u) << "page " << n;
    EXPECT_TRUE(manager_->FinishDocument());
    std::vector<std::string> files = FilesIn(output_, "*");
    ASSERT_EQ(files,
              (std::vector<std::string>{"stack_0001.pdf", "stack_0002.pdf", "stack_0003.pdf"}));
    for (size_t i = 0; i < files.size(); ++i)
      EXPECT_NE(TempFolder::ReadFile(output_ + files[i]).find(i < 2 ? "/Count 5" : "/Count 2"),
                std::string::npos)
          << files[i];
    EXPECT_EQ(host_.primary.naming.startNumber, 4u) << "one advance for each file";
    // The forced format applies to this run; the stored writer and extension must not follow it.
    EXPECT_STREQ(host_.primary.fileFormat, c.writer);
    EXPECT_STREQ(host_.primary.fileExtension, c.extension);
  }
}

TEST_F(FilesTest, APdfWriterAskedForProtectionRefusesVisiblyAndWritesNothing) {
  // One protection at a time, so each of the four has to be refused by itself and none can hide
  // behind another.
  void (*protections[])(PdfOptions*) = {
      [](PdfOptions* o) { lstrcpynA(o->openPassword, "secret", sizeof o->openPassword); },
      [](PdfOptions* o) {
        lstrcpynA(o->permissionsPassword, "secret", sizeof o->permissionsPassword);
      },
      [](PdfOptions* o) { o->denyEditing = 1; },
      [](PdfOptions* o) { o->denyPrinting = 1; },
  };
  for (auto protect : protections) {
    TearDown();
    SetUp();
    PdfOptions options = {};
    options.createAll = 1;
    protect(&options);
    auto* bytes = reinterpret_cast<const uint8_t*>(&options);
    host_.formatOptions[kOptionsPdf].assign(bytes, bytes + sizeof options);
    BoxAnswerer boxes;
    // Registered before the manager starts, because the refusal opens its box during the scan and
    // would otherwise wait for a user.
    boxes.Expect("password", IDOK);
    StartManager("zqpdf.dll", "pdf");
    TestImage image = Image(24, 3, 2);
    ASSERT_EQ(
        manager_->PrepareOutputImage(nullptr, 0, 1, 0, image.width, image.height, 1, 0, 0, 0, 1),
        0);
    EXPECT_EQ(ScanImage(image), 0u);
    // ScanImage may come back before the answer is complete, so the test waits for it and does not
    // assume it.
    EXPECT_TRUE(WaitUntil([&] { return boxes.Done(); }));
    // This includes the reserved name: a refused document must not leave an empty file.
    EXPECT_TRUE(FilesIn(output_).empty());
  }
}

TEST_F(FilesTest, ACancelInTheMiddleOfADocumentKeepsThePagesBeforeIt) {
  CopyBounded(host_.primary.naming.prefix, "cut");
  StartManager("zqpdf.dll", "pdf");
  TestImage image = Image(24, 3, 2);
  image.height = 12;
  ASSERT_EQ(
      manager_->PrepareOutputImage(nullptr, 0, 2, 0, image.width, image.height, 1, 0, 0, 0, 1), 0);
  ASSERT_EQ(ScanImage(image), 1u);
  ASSERT_EQ(
      manager_->PrepareOutputImage(nullptr, 0, 2, 1, image.width, image.height, 1, 0, 0, 0, 1), 0);
  // The second page breaks off partway and the scan answers 0, but the first page was complete and
  // has to survive as a document.
  EXPECT_EQ(ScanImage(image, true, 6), 0u);
  std::vector<std::string> files = FilesIn(output_);
  ASSERT_EQ(files.size(), 1u) << "no temporary or empty file stays";
  std::string pdf = TempFolder::ReadFile(output_ + files[0]);
  // The half page must not be counted either.
  EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
  KeepForJudges(files[0], files[0], ExpectedPage(image));
}

// The program can end in the middle of a scan (the session ends): the image begun goes, with its
// reserved name and whatever the writer had of it, and what was finished before it stays.
TEST_F(FilesTest, AScanGivenUpHalfwayKeepsOnlyWhatWasFinished) {
  struct Case {
    const char* writer;
    const char* extension;
    // Whether a complete image comes before the one that is given up; that decides if a file may
    // remain.
    bool firstFinished;
  } cases[] = {{"zqbmp.dll", "bmp", false}, {"zqbmp.dll", "bmp", true}, {"zqpdf.dll", "pdf", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + (c.firstFinished ? " after one image" : ""));
    TearDown();
    SetUp();
    StartManager(c.writer, c.extension);
    TestImage image = Image(24, 3, 2);
    image.height = 12;
    int32_t index = 0;
    if (c.firstFinished) {
      ASSERT_EQ(
          manager_->PrepareOutputImage(nullptr, 0, 2, 0, image.width, image.height, 1, 0, 0, 0, 1),
          0);
      // The scan is not ended here, since another image of the same run follows.
      ASSERT_EQ(ScanImage(image, false), 1u);
      index = 1;
    }
    ASSERT_EQ(manager_->PrepareOutputImage(nullptr, 0, 2, index, image.width, image.height, 1, 0, 0,
                                           0, 1),
              0);
    ScanImageRecord record = image.Record();
    WriterPalette palette = {};
    ASSERT_TRUE(CFormatMgr::OnScanEvent(kScanImageHeader, &record, &palette) & 0xFF);
    std::vector<uint8_t> pixels = image.Pixels();
    // Three rows out of twelve, so the writer has begun its file but cannot have finished it.
    ScanBandRecord band = {0, image.RowBytes(), image.width, 3, 0, 0, 3 * image.RowBytes()};
    ASSERT_TRUE(CFormatMgr::OnScanEvent(kScanBand, pixels.data(), &band) & 0xFF);
    // Called with no image end and no scan end before it, as when the program closes during the
    // scan.
    manager_->AbandonScan();
    std::vector<std::string> files = FilesIn(output_);
    ASSERT_EQ(files.size(), c.firstFinished ? 1u : 0u) << "no empty, partial or temporary file";
    if (!c.firstFinished) continue;
    std::string kept = TempFolder::ReadFile(output_ + files[0]);
    if (std::string(c.extension) == "pdf") {
      EXPECT_NE(kept.find("/Count 1"), std::string::npos);
    } else {
      // A bitmap's headers take 14 + 40 = 54 bytes, so a larger file has pixels in it.
      EXPECT_GT(kept.size(), 54u);
    }
  }
}

}  // namespace

namespace {

// The highest private memory of the process while a piece of work runs, above what it used
// before: sampled beside the work, since the peak the system keeps covers the whole process.
class MemoryWatch {
 public:
  // The members are set up in the order of their declaration, so before_ is known when highest_
  // copies it. The thread starts in the body, when the stop flag is ready too.
  MemoryWatch() : before_(Used()), highest_(before_) {
    sampler_ = std::thread([this] {
      while (!stop_) {
        size_t used = Used();
        // After construction the sampler is the only one to write highest_, so comparing and
        // storing in two steps loses nothing.
        if (used > highest_) highest_ = used;
        Sleep(1);
      }
    });
  }
  // A std::thread that is destroyed while still joinable ends the program, so the sampler is
  // joined even when a test returns early.
  ~MemoryWatch() { Stop(); }
  // Ends the sampling first, so the figure is final and a second call gives the same one. Use that
  // stayed below the starting value counts as 0, since the unsigned difference would wrap.
  size_t Growth() {
    Stop();
    return highest_ > before_ ? highest_ - before_ : 0;
  }

 private:
  static size_t Used() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    // Committed memory, which counts what the process holds even when the system has moved it out
    // of RAM.
    return counters.PagefileUsage;
  }
  void Stop() {
    stop_ = true;
    // Runs twice when Growth() came before the destructor; the second time there is nothing left
    // to join.
    if (sampler_.joinable()) sampler_.join();
  }
  size_t before_;
  // Atomic because the sampler writes it while another thread owns the object.
  std::atomic<size_t> highest_;
  std::atomic<bool> stop_{false};
  std::thread sampler_;
};

// Scans a large image as the scanner does, one band buffer of 64 rows at a time.
uint32_t ScanInBands(const TestImage& image) {
  ScanImageRecord record = image.Record();
  WriterPalette palette = {};
  if (!(CFormatMgr::OnScanEvent(kScanImageHeader, &record, &palette) & 0xFF)) return 0;
  const uint32_t bandRows = 64;
  // The one buffer is used again for every band, so the image as a whole is never in memory here
  // and cannot spoil the measurement.
  std::vector<uint8_t> band(uint64_t{image.RowBytes()} * bandRows);
  for (uint32_t row = 0; row < image.height; row += bandRows) {
    // The last band takes what is left: 3000 rows are 46 bands of 64 and one of 56.
    uint32_t rows = std::min(bandRows, image.height - row);
    // Bytes that change along the row and from band to band, computed in place instead of taken
    // from image.Pixels(), which would hold the full picture.
    for (size_t i = 0; i < band.size(); ++i) band[i] = static_cast<uint8_t>(row + i * 7);
    ScanBandRecord describe = {0,   image.RowBytes(),       image.width, rows, 0,
                               row, rows * image.RowBytes()};
    if (!(CFormatMgr::OnScanEvent(kScanBand, band.data(), &describe) & 0xFF)) return 0;
  }
  uint16_t pending = 0;
  if (!(CFormatMgr::OnScanEvent(kScanImageEnd, &pending, nullptr) & 0xFF)) return 0;
  uint8_t normal = 1;
  return CFormatMgr::OnScanEvent(kScanEnd, &normal, nullptr) & 0xFF;
}

// Agrees to the destination whenever one is passed; SaveAllPages gets it as its callback.
int __cdecl AcceptDestination(OutputTarget* target) { return target ? 1 : 0; }

}  // namespace

TEST_F(FilesTest, LargeImagesAreWrittenBandByBandAndDocumentsOnePageAtATime) {
  constexpr size_t kMiB = 1024 * 1024;
  TestImage large = Image(24, 3, 2);
  large.width = 4000;
  large.height = 3000;  // 36 MB of pixels
  {
    // Tests the watch itself first: if it missed a block of 36 MiB, the low figures below would
    // prove nothing.
    MemoryWatch probe;
    std::vector<uint8_t> held(36 * kMiB, 1);
    // Gives the sampler, which looks about once a millisecond, time to see the block while it is
    // held.
    Sleep(20);
    EXPECT_GT(probe.Growth(), 30 * kMiB) << "the watch does not see what the process holds";
    EXPECT_EQ(held[kMiB], 1);
  }
  for (const char* writer : {"zqbmp.dll", "zqtif.dll"}) {
    SCOPED_TRACE(writer);
    TearDown();
    SetUp();
    StartManager(writer, writer[2] == 'b' ? "bmp" : "tif");
    ASSERT_EQ(
        manager_->PrepareOutputImage(nullptr, 0, 1, 0, large.width, large.height, 1, 0, 0, 0, 1),
        0);
    // Started after the preparation, so loading the writer is not counted as growth.
    MemoryWatch watch;
    ASSERT_EQ(ScanInBands(large), 1u);
    // The band buffer is part of this: 64 rows of 12000 bytes are 768000 bytes, far below the
    // limit, while the full image of 36 MB is far above it.
    EXPECT_LT(watch.Growth(), 8 * kMiB) << "the image was held rather than written as it came";
    std::vector<std::string> files = FilesIn(output_);
    ASSERT_EQ(files.size(), 1u);
    if (writer[2] == 'b') {
      // A row is 4000 * 3 = 12000 bytes, already a multiple of four, so the bitmap has no padding:
      // 54 + 36000000.
      EXPECT_EQ(TempFolder::ReadFile(output_ + files[0]).size(), 54u + 12000u * 3000u);
    }
  }

  // Six collected pages of 9 MB each, assembled into one multi-page file.
  TearDown();
  SetUp();
  host_.primary.showAddPageDialog = 1;
  StartManager("zqmtf.dll", "tif");
  char folder[260] = {};
  ASSERT_EQ(manager_->CreateWorkFolder(folder, sizeof folder), 0);
  // Pages scanned from here on are collected in the work folder, which is why they are sent
  // without PrepareOutputImage.
  ASSERT_EQ(manager_->BeginMultiPageSession(folder), 0);
  TestImage page = large;
  // 2000 * 1500 * 3 = 9000000 bytes for each page, 54 MB for the six.
  page.width = 2000;
  page.height = 1500;
  for (int i = 0; i < 6; ++i) ASSERT_EQ(ScanInBands(page), 1u) << "page " << i;
  ASSERT_EQ(manager_->GetPageCount(), 6u);
  HWND owner =
      CreateWindowA("STATIC", "owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  MemoryWatch watch;
  EXPECT_EQ(manager_->SaveAllPages(0, owner, 0, &AcceptDestination), 0);
  size_t growth = watch.Growth();
  DestroyWindow(owner);
  // Half of the collected pages would already reach this limit, so passing means that they were
  // not all loaded together.
  EXPECT_LT(growth, 3 * size_t{9} * kMiB) << "more than a page or two at a time";
  std::vector<std::string> files = FilesIn(output_);
  ASSERT_EQ(files.size(), 1u);
  Decoded decoded;
  ASSERT_TRUE(Decode(output_ + files[0], &decoded));
  EXPECT_EQ(decoded.frames, 6u);
  // The session stays open until the saved file has been read and its six frames counted.
  manager_->EndMultiPageSession();
}

// A scanner library may hand bands of any height. A TIFF reader takes every strip but the last
// to hold the same number of rows, so shorter and longer bands in the middle must not become
// strips of their own height.
TEST_F(FilesTest, BandsOfChangingHeightMakeATiffWhoseEveryRowReadsBack) {
  TestImage image = Image(8, 1, 1);
  image.width = 50;
  image.height = 300;
  // The heights add up to 300, the height of the image, so the last band ends exactly at the last
  // row.
  const uint32_t bandHeights[] = {64, 30, 100, 64, 42};
  std::vector<uint8_t> pixels = image.Pixels();
  // The TIFF codes 1 for uncompressed and 5 for LZW; strips are cut in both.
  for (uint32_t compression : {1u, 5u}) {
    SCOPED_TRACE(compression);
    TearDown();
    SetUp();
    StoreTiffCompression(kOptionsTiff, compression);
    CopyBounded(host_.primary.naming.prefix, "bands" + std::to_string(compression));
    StartManager("zqtif.dll", "tif");
    ASSERT_EQ(
        manager_->PrepareOutputImage(nullptr, 0, 1, 0, image.width, image.height, 1, 0, 0, 0, 1),
        0);
    ScanImageRecord record = image.Record();
    WriterPalette palette = {};
    ASSERT_TRUE(CFormatMgr::OnScanEvent(kScanImageHeader, &record, &palette) & 0xFF);
    uint32_t row = 0;
    for (uint32_t rows : bandHeights) {
      ScanBandRecord band = {0,   image.RowBytes(),       image.width, rows, 0,
                             row, rows * image.RowBytes()};
      // Each band starts where the one before ended, whatever its height, so the offset comes from
      // the running row.
      ASSERT_TRUE(
          CFormatMgr::OnScanEvent(kScanBand, pixels.data() + row * image.RowBytes(), &band) & 0xFF);
      row += rows;
    }
    uint16_t pending = 0;
    ASSERT_TRUE(CFormatMgr::OnScanEvent(kScanImageEnd, &pending, nullptr) & 0xFF);
    uint8_t normal = 1;
    ASSERT_TRUE(CFormatMgr::OnScanEvent(kScanEnd, &normal, nullptr) & 0xFF);
    std::vector<std::string> files = FilesIn(output_, "*.tif");
    ASSERT_EQ(files.size(), 1u);
    KeepForJudges(files[0], files[0], Expected(image, 8, 1));
    Decoded decoded;
    ASSERT_TRUE(Decode(output_ + files[0], &decoded));
    ASSERT_EQ(decoded.height, image.height);
    // Counts rows and not pixels: the inner loop leaves at the first wrong pixel. The image is
    // grey, so one channel is compared.
    int wrongRows = 0;
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x)
        if (decoded.rgb[(uint64_t{y} * decoded.width + x) * 4] !=
            pixels[y * image.RowBytes() + x]) {
          ++wrongRows;
          break;
        }
    EXPECT_EQ(wrongRows, 0);
  }
}

// An 8-bit image with a table of colours keeps its colours in every format, a JPEG file too.
TEST_F(FilesTest, AColourPaletteImageKeepsItsColoursInEachFormat) {
  TestImage image = Image(8, 1, 3);
  const uint8_t kIndex = 60;
  WriterPalette palette = {};
  palette.colorCount = 256;
  // An entry is its index followed by red, green and blue. Index 60 gives red 60, green 195 and
  // blue 128, three clearly different values, where a picture taken for grey would show equal
  // ones.
  for (int i = 0; i < 256; ++i)
    palette.entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                          static_cast<uint8_t>(255 - i), 128};
  // A single colour all over, so JPEG has hardly any detail to lose and a tolerance of 3 is
  // enough.
  std::vector<uint8_t> pixels(uint64_t{image.RowBytes()} * image.height, kIndex);
  for (const char* writer : {"zqjpg.dll", "zqbmp.dll", "zqtif.dll"}) {
    SCOPED_TRACE(writer);
    TearDown();
    SetUp();
    const char* extension = writer[2] == 'j' ? "jpg" : writer[2] == 'b' ? "bmp" : "tif";
    ScanWithPalette(writer, extension, image, palette, pixels);
    std::vector<std::string> files = FilesIn(output_, std::string("*.") + extension);
    ASSERT_EQ(files.size(), 1u);
    Decoded decoded;
    ASSERT_TRUE(Decode(output_ + files[0], &decoded));
    // Column 18, row 11, the middle of the 37 x 23 picture.
    const uint8_t* middle = decoded.rgb.data() + (uint64_t{decoded.width} * 11 + 18) * 4;
    EXPECT_NEAR(middle[2], kIndex, 3);
    EXPECT_NEAR(middle[1], 255 - kIndex, 3);
    EXPECT_NEAR(middle[0], 128, 3);
  }
}

// A black-and-white image whose colour table puts white first has black 1 bits, in every format.
TEST_F(FilesTest, ABlackAndWhiteImageWithWhiteFirstInItsTableStaysBlackWhereItIsBlack) {
  TestImage image = Image(1, 1, 0);
  WriterPalette palette = {};
  palette.colorCount = 2;
  // The first entry is white and the second black, the reverse of the usual meaning in which a 1
  // bit is white. A writer that ignores the table produces a white page.
  palette.entries[0] = {0, 255, 255, 255};
  palette.entries[1] = {1, 0, 0, 0};
  // Every bit is 1, which this table makes black.
  std::vector<uint8_t> pixels(uint64_t{image.RowBytes()} * image.height, 0xFF);
  const struct {
    const char* writer;
    std::string extension;
  } writers[] = {
      {"zqbmp.dll", "bmp"}, {"zqtif.dll", "tif"}, {"zqjpg.dll", "jpg"}, {"zqpdf.dll", "pdf"}};
  for (const auto& [writer, extension] : writers) {
    SCOPED_TRACE(writer);
    TearDown();
    SetUp();
    CopyBounded(host_.primary.naming.prefix, "whitefirst");
    ScanWithPalette(writer, extension.c_str(), image, palette, pixels);
    std::vector<std::string> files = FilesIn(output_, "*." + extension);
    ASSERT_EQ(files.size(), 1u);
    if (extension == "pdf") {
      // In a PDF a 1 bit of a grey image is white by default; this array turns the meaning round
      // without changing the bits.
      EXPECT_NE(TempFolder::ReadFile(output_ + files[0]).find("/Decode [1 0]"), std::string::npos);
      KeepForJudges(files[0], files[0], ExpectedPage(image));
      continue;
    }
    Decoded decoded;
    ASSERT_TRUE(Decode(output_ + files[0], &decoded));
    const uint8_t* middle = decoded.rgb.data() + (uint64_t{decoded.width} * 11 + 18) * 4;
    // Less than 16 for each channel on average, which leaves room for the small errors of JPEG.
    EXPECT_LT(middle[0] + middle[1] + middle[2], 3 * 16);
  }
}

TEST_F(FilesTest, TheWritersOptionsChangeTheFilesTheyWrite) {
  TestImage image = Image(24, 3, 2);
  // Larger than the usual test image, so the file sizes compared below depend on the pixels more
  // than on the headers.
  image.width = 300;
  image.height = 200;
  // JPEG quality: a low one makes a visibly smaller file.
  std::map<uint32_t, size_t> sizes;
  for (uint32_t quality : {20u, 95u}) {
    TearDown();
    SetUp();
    JpegOptions options = {};
    options.quality = quality;
    auto* bytes = reinterpret_cast<const uint8_t*>(&options);
    host_.formatOptions[kOptionsJpeg].assign(bytes, bytes + sizeof options);
    std::vector<std::string> files =
        Scan("zqjpg.dll", "jpg", {image}, "q" + std::to_string(quality));
    ASSERT_EQ(files.size(), 1u);
    sizes[quality] = TempFolder::ReadFile(output_ + files[0]).size();
  }
  // Quality 20 has to give less than half the size of quality 95, so the option must have reached
  // the codec.
  EXPECT_LT(sizes[20] * 2, sizes[95]);

  // TIFF compression, for single and multi-page files: the directory names the code the settings
  // stored, every pixel reads back, and black-and-white pages, for which the settings hold no code
  // this writer makes, stay uncompressed.
  TestImage bilevel = Image(1, 1, 0);
  bilevel.width = 300;
  bilevel.height = 200;
  int kept = 0;
  for (const char* writer : {"zqtif.dll", "zqmtf.dll"})
    for (uint32_t compression : {1u, 5u})
      for (const TestImage& page : {image, bilevel}) {
        SCOPED_TRACE(std::string(writer) + " " + std::to_string(compression) + " " +
                     std::to_string(page.bitsPerPixel));
        TearDown();
        SetUp();
        // The third letter tells the writers apart: 't' in zqtif.dll, 'm' in zqmtf.dll. Each has
        // its own stored options.
        StoreTiffCompression(writer[2] == 't' ? kOptionsTiff : kOptionsMultiTiff, compression);
        std::string name = "compressed" + std::to_string(kept++);
        std::vector<std::string> files = Scan(writer, "tif", {page}, name);
        ASSERT_EQ(files.size(), 1u);
        std::string tiff = TempFolder::ReadFile(output_ + files[0]);
        // Reads a little-endian number of two or four bytes. value starts at 0, so the upper half
        // is clear after a two-byte read.
        auto read = [&](size_t at, size_t size) {
          uint32_t value = 0;
          std::memcpy(&value, tiff.data() + at, size);
          return value;
        };
        // Bytes 4 to 7 of a TIFF header hold the offset of the first directory. That begins with a
        // two-byte count, followed by entries of 12 bytes with the tag at 0 and the value at 8.
        // Tag 259 is the compression.
        uint32_t directory = read(4, 4);
        uint32_t found = 0;
        for (uint32_t i = 0; i < read(directory, 2); ++i)
          if (read(directory + 2 + i * 12, 2) == 259) found = read(directory + 2 + i * 12 + 8, 2);
        // Black-and-white pages are expected uncompressed even when LZW is stored for the others.
        bool lzw = compression == 5 && page.bitsPerPixel > 1;
        EXPECT_EQ(found, lzw ? 5u : 1u);
        // The bytes of the bare pixels. An uncompressed file must be larger, because its headers
        // come on top, and an LZW file smaller than half.
        uint64_t raw = uint64_t{page.PackedRow()} * page.height;
        if (lzw)
          EXPECT_LT(tiff.size() * 2, raw);
        else
          EXPECT_GT(tiff.size(), raw);
        KeepForJudges(files[0], files[0], Expected(page, page.bitsPerPixel == 1 ? 1 : 8, 1));
        Decoded decoded;
        ASSERT_TRUE(Decode(output_ + files[0], &decoded));
        ASSERT_EQ(decoded.width, page.width);
        ASSERT_EQ(decoded.height, page.height);
        std::vector<uint8_t> pixels = page.Pixels();
        size_t wrong = 0;
        for (uint32_t y = 0; y < page.height; ++y)
          for (uint32_t x = 0; x < page.width; ++x) {
            const uint8_t* back = decoded.rgb.data() + (uint64_t{y} * page.width + x) * 4;
            const uint8_t* row = pixels.data() + uint64_t{y} * page.RowBytes();
            if (page.bitsPerPixel == 1) {
              // The leftmost pixel is the highest bit. For x = 10 that is byte 1, shifted right by
              // 7 - 2 = 5.
              int white = (row[x / 8] >> (7 - x % 8)) & 1;
              wrong += back[0] != (white ? 255 : 0);
            } else {
              // Adds one for each differing sample, so a single wrong pixel can count up to three
              // times.
              for (int k = 0; k < 3; ++k) wrong += back[2 - k] != row[x * 3 + k];
            }
          }
        EXPECT_EQ(wrong, 0u);
      }
}

TEST_F(FilesTest, AVanishedFolderOrACancelLeavesNoFileAndTheFailureIsShown) {
  for (const char* writer : {"zqbmp.dll", "zqjpg.dll", "zqtif.dll"}) {
    const std::string extension = writer[2] == 'b' ? "bmp" : writer[2] == 'j' ? "jpg" : "tif";
    TestImage image = Image(24, 3, 2);
    {
      SCOPED_TRACE(std::string(writer) + ", folder removed after the name was reserved");
      PrepareOne(writer, extension.c_str(), image);
      // PrepareOne may have stopped at its own assertion, which does not end this test by itself.
      ASSERT_FALSE(HasFatalFailure());
      // The name was reserved in this folder a moment ago, so the writer meets the missing folder
      // when it comes to write.
      TempFolder::RemoveTree(output_);
      EXPECT_EQ(ScanImage(image), 0u);
      ASSERT_EQ(host_.messages.size(), 1u) << "the user is told once";
      EXPECT_EQ(host_.messages[0].rfind("alert ", 0), 0u) << host_.messages[0];
      EXPECT_EQ(GetFileAttributesA(output_.c_str()), INVALID_FILE_ATTRIBUTES)
          << "nothing made the folder again behind the user's back";
    }
    {
      SCOPED_TRACE(std::string(writer) + ", cancelled in the middle of the image");
      PrepareOne(writer, extension.c_str(), image);
      ASSERT_FALSE(HasFatalFailure());
      // The image is cut off partway and answers 0 like the failure above, but this time there
      // must be no message.
      EXPECT_EQ(ScanImage(image, true, 9), 0u);
      EXPECT_TRUE(FilesIn(output_).empty()) << "neither the reserved name nor a part of the file";
      EXPECT_TRUE(host_.messages.empty()) << "a cancel is the user's own";
    }
  }
}
