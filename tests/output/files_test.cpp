// The files the real writers write: read back with the system's imaging component, and left in
// the test output folder for the checks of ImageMagick, tiffinfo, qpdf and pdftoppm.

#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "output/output_fixture.h"
#include "platform/bounded_text.h"
#include "records/format_options.h"
#include "support/windows_under_test.h"

namespace {

struct Decoded {
  UINT width = 0, height = 0;
  double dpiX = 0, dpiY = 0;
  UINT bitsPerPixel = 0;
  UINT frames = 0;
  std::vector<uint8_t> rgb;  // the first frame as 32-bit blue, green, red, alpha
};

bool Decode(const std::string& path, Decoded* out) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory))))
    return false;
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
    if (SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA,
                                        WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom))) {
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

std::string KeptFolder() {
  const char* base = std::getenv("ORVEX_TEST_OUTPUT");
  std::string folder = base ? base : ".";
  if (!folder.empty() && folder.front() == '/') {
    folder = "Z:" + folder;
    for (char& c : folder)
      if (c == '/') c = '\\';
  }
  folder += "\\files\\";
  CreateDirectoryA(folder.substr(0, folder.size() - 7).c_str(), nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

class FilesTest : public OutputTest {
 protected:
  // Scans the images as one run and answers the files written.
  std::vector<std::string> Scan(const char* writer, const char* extension,
                                const std::vector<TestImage>& images, const std::string& keepAs) {
    CopyBounded(host_.primary.naming.prefix, keepAs);
    StartManager(writer, extension);
    for (size_t i = 0; i < images.size(); ++i) {
      const TestImage& image = images[i];
      EXPECT_EQ(manager_->PrepareOutputImage(nullptr, 0, static_cast<int32_t>(images.size()),
                                             static_cast<int32_t>(i), image.width, image.height,
                                             image.bitsPerPixel == 48 ? 0 : 1, 0, 0, 0, 1),
                0);
      EXPECT_EQ(ScanImage(image), 1u) << keepAs << " image " << i;
    }
    std::vector<std::string> files = FilesIn(output_, "*." + std::string(extension));
    for (const std::string& file : files)
      CopyFileA((output_ + file).c_str(), (KeptFolder() + file).c_str(), FALSE);
    return files;
  }
  static TestImage Image(uint32_t bits, uint32_t samples, uint32_t type, double dpi = 300) {
    TestImage image;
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
    UINT bitsPerPixel;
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
    std::string name = std::string("file") + std::to_string(n++);
    TearDown();
    SetUp();
    std::vector<std::string> files = Scan(c.writer, c.extension, {c.image}, name);
    ASSERT_EQ(files.size(), 1u) << c.writer;
    Decoded decoded;
    ASSERT_TRUE(Decode(output_ + files[0], &decoded)) << files[0];
    EXPECT_EQ(decoded.width, c.image.width) << files[0];
    EXPECT_EQ(decoded.height, c.image.height) << files[0];
    EXPECT_NEAR(decoded.dpiX, c.image.dpi, 0.6) << files[0];
    EXPECT_EQ(decoded.bitsPerPixel, c.bitsPerPixel) << files[0];
    // The pattern's first pixel of the second row: colours, rows and their order survive.
    std::vector<uint8_t> pixels = c.image.Pixels();
    const uint8_t* row1 = pixels.data() + c.image.RowBytes();
    const uint8_t* back = decoded.rgb.data() + decoded.width * 4;
    if (c.image.bitsPerPixel == 24) {
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(back[2 - k], row1[k], c.exact ? 0 : 28) << files[0] << " sample " << k;
    } else if (c.image.bitsPerPixel == 8) {
      EXPECT_NEAR(back[0], row1[0], c.exact ? 0 : 28) << files[0];
    } else if (c.image.bitsPerPixel == 1) {
      EXPECT_EQ(back[0], (row1[0] & 0x80) ? 255 : 0) << files[0];
    }
  }
}

TEST_F(FilesTest, DocumentsHoldEveryPageOfTheRun) {
  std::vector<TestImage> pages = {Image(24, 3, 2), Image(8, 1, 1), Image(1, 1, 0)};
  std::vector<std::string> files = Scan("zqmtf.dll", "tif", pages, "pages");
  ASSERT_EQ(files.size(), 1u);
  Decoded decoded;
  ASSERT_TRUE(Decode(output_ + files[0], &decoded));
  EXPECT_EQ(decoded.frames, 3u);

  TearDown();
  SetUp();
  std::vector<TestImage> pdfPages = {Image(24, 3, 2, 72), Image(48, 3, 2), Image(8, 1, 1),
                                     Image(1, 1, 0)};
  files = Scan("zqpdf.dll", "pdf", pdfPages, "doc");
  ASSERT_EQ(files.size(), 1u);
  std::string pdf = TempFolder::ReadFile(output_ + files[0]);
  EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
  EXPECT_NE(pdf.find("/Count 4"), std::string::npos);
  // A 37 x 23 pixel page at 72 dpi is 37 x 23 points.
  EXPECT_NE(pdf.find("/MediaBox [0 0 37.00 23.00]"), std::string::npos);
  EXPECT_NE(pdf.find("/BitsPerComponent 16"), std::string::npos);
}

TEST_F(FilesTest, APdfWriterAskedForTwoPagesPerFileStartsANewFileEveryTwoPages) {
  PdfOptions options = {};
  options.maxPageNumber = 2;
  auto* bytes = reinterpret_cast<const uint8_t*>(&options);
  host_.formatOptions[kOptionsPdf].assign(bytes, bytes + sizeof options);
  std::vector<TestImage> pages(5, Image(24, 3, 2));
  std::vector<std::string> files = Scan("zqpdf.dll", "pdf", pages, "split");
  ASSERT_EQ(files,
            (std::vector<std::string>{"split_0001.pdf", "split_0002.pdf", "split_0003.pdf"}));
  EXPECT_NE(TempFolder::ReadFile(output_ + files[0]).find("/Count 2"), std::string::npos);
  EXPECT_NE(TempFolder::ReadFile(output_ + files[1]).find("/Count 2"), std::string::npos);
  EXPECT_NE(TempFolder::ReadFile(output_ + files[2]).find("/Count 1"), std::string::npos);
  EXPECT_EQ(host_.primary.naming.startNumber, 4u);
}

TEST_F(FilesTest, APdfWriterAskedForProtectionRefusesVisiblyAndWritesNothing) {
  PdfOptions options = {};
  lstrcpynA(options.openPassword, "secret", sizeof options.openPassword);
  options.createAll = 1;
  auto* bytes = reinterpret_cast<const uint8_t*>(&options);
  host_.formatOptions[kOptionsPdf].assign(bytes, bytes + sizeof options);
  BoxAnswerer boxes;
  boxes.Expect("password", IDOK);
  StartManager("zqpdf.dll", "pdf");
  TestImage image = Image(24, 3, 2);
  ASSERT_EQ(
      manager_->PrepareOutputImage(nullptr, 0, 1, 0, image.width, image.height, 1, 0, 0, 0, 1), 0);
  EXPECT_EQ(ScanImage(image), 0u);
  EXPECT_TRUE(WaitUntil([&] { return boxes.Done(); }));
  EXPECT_TRUE(FilesIn(output_).empty());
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
  EXPECT_EQ(ScanImage(image, true, 6), 0u);
  std::vector<std::string> files = FilesIn(output_);
  ASSERT_EQ(files.size(), 1u) << "no temporary or empty file stays";
  std::string pdf = TempFolder::ReadFile(output_ + files[0]);
  EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
  CopyFileA((output_ + files[0]).c_str(), (KeptFolder() + files[0]).c_str(), FALSE);
}

}  // namespace
