#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "end_to_end/dist.h"
#include "imaging/filters/dde_manager.h"
#include "imaging/filters/vkimfl.h"
#include "imaging/preview/preview_image.h"

namespace {

/// A Windows path to a folder of the test libraries.
std::string TestLibraryFolder(const std::string& name) {
  std::string folder = std::string("Z:") + VK_TEST_LIBRARIES + "/" + name + "/";
  for (char& c : folder)
    if (c == '/') c = '\\';
  return folder;
}

/// Loads a library whose folder the filter code is to search; freed with the object.
class Anchor {
 public:
  explicit Anchor(const std::string& path) : module_(LoadLibraryA(path.c_str())) {}
  ~Anchor() {
    if (module_) FreeLibrary(module_);
  }
  Anchor(const Anchor&) = delete;
  Anchor& operator=(const Anchor&) = delete;
  HMODULE Get() const { return module_; }

 private:
  HMODULE module_;
};

/// A blue-green-red image whose blue channel is bright on the left and dark on the right, and
/// whose red and green channels are the other way round.
struct SplitImage {
  explicit SplitImage(int width, int height = 2) {
    info.Width = width;
    info.Height = height;
    info.BitCount = 24;
    info.Stride = (width * 24 + 31) / 32 * 4;
    info.Kind = 1;
    info.X1 = info.X1b = width - 1;
    info.Y1 = info.Y1b = height - 1;
    pixels.assign(info.Stride * height, 0xCC);
    info.Pixels = pixels.data();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t* p = At(x, y);
        bool left = x < width / 2;
        p[0] = left ? 230 : 20;
        p[1] = p[2] = left ? 20 : 230;
      }
  }
  uint8_t* At(int x, int y) { return pixels.data() + y * info.Stride + x * 3; }
  ImageInfo54 info{};
  std::vector<uint8_t> pixels;
};

TEST(FiltersTest, DropOutKeepsTheChosenChannelAndEndsFullColour) {
  Anchor dist(DistFolder() + "VkImFl.dll");
  ASSERT_TRUE(dist.Get());
  for (uint32_t mode : {4u, 6u}) {
    CPreviewImage processor;
    processor.SetLibraryAnchor(dist.Get());
    SplitImage image(10);
    // Choice 1 of a blue-first image keeps its first byte.
    ASSERT_TRUE(processor.ApplyDDEColor(mode, 1, 300, 128, &image.info)) << mode;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 10; ++x) {
        uint8_t* p = image.At(x, y);
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
        int expected = mode == 6 ? (x < 5 ? 255 : 0) : (x < 5 ? 230 : 20);
        EXPECT_EQ(p[0], expected) << x;
      }
      // The padding after the last pixel is cleared.
      EXPECT_EQ(image.At(0, y)[30], 0);
      EXPECT_EQ(image.At(0, y)[31], 0);
    }
  }
  CPreviewImage processor;
  processor.SetLibraryAnchor(dist.Get());
  SplitImage untouched(10);
  std::vector<uint8_t> before = untouched.pixels;
  EXPECT_FALSE(processor.ApplyDDEColor(5, 1, 300, 128, &untouched.info));
  EXPECT_EQ(untouched.pixels, before);
}

TEST(FiltersTest, DropOutCodesFollowThePixelOrder) {
  EXPECT_EQ(DropoutColorCode(1, 1), 8);
  EXPECT_EQ(DropoutColorCode(1, 0), 32);
  EXPECT_EQ(DropoutColorCode(2, 1), 16);
  EXPECT_EQ(DropoutColorCode(3, 1), 32);
  EXPECT_EQ(DropoutColorCode(3, 0), 8);
  EXPECT_EQ(DropoutColorCode(9, 1), 32);
  EXPECT_EQ(FilterRowBytes(1, 10), 4u);
  EXPECT_EQ(FilterRowBytes(8, 10), 12u);
}

TEST(FiltersTest, FocusLevelsFollowTheScreenGamma) {
  LutSet tables{};
  const uint16_t values[9] = {0, 0, 0, 0, 10, 100, 500, 900, 33};
  FocusLevels levels{};
  MakeFocusParam(0, 18, 1, &tables, values, &levels);
  const uint16_t expected[4] = {20, 71, 174, 241};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(levels.red[i], expected[i]);
    EXPECT_EQ(levels.blue[i], expected[i]);
  }
  EXPECT_EQ(levels.value, 33);
}

TEST(FiltersTest, FocusSharpensAnEdge) {
  Anchor dist(DistFolder() + "VkImFl.dll");
  CPreviewImage processor;
  processor.SetLibraryAnchor(dist.Get());
  SplitImage image(8, 3);
  uint32_t settings[3] = {100, 0, 0};
  ASSERT_TRUE(processor.ApplyFocusFilter(nullptr, nullptr, nullptr, settings, &image.info));
  // Either side of the edge moves away from the other.
  EXPECT_GT(image.At(3, 1)[0], 230);
  EXPECT_LT(image.At(4, 1)[0], 20);
  EXPECT_EQ(image.At(0, 1)[0], 230);
}

TEST(FiltersTest, EnhancementLibraryVersionsDecideTheColourFilter) {
  Anchor incomplete(TestLibraryFolder("dde3-incomplete") + "VkDDE.dll");
  Anchor older(TestLibraryFolder("dde2") + "VkDDE.dll");
  Anchor dist(DistFolder() + "VkDDE.dll");
  ASSERT_TRUE(incomplete.Get() && older.Get() && dist.Get());

  char version[32] = {};
  CExtDDEManager probe;
  ASSERT_TRUE(probe.GetLibraryVersion(older.Get(), version));
  EXPECT_STREQ(version, "2.1.0.0");
  EXPECT_EQ(MajorVersion("12.4.0.1"), 12);
  EXPECT_EQ(MajorVersion(""), 0);

  CExtDDEManager refused;
  EXPECT_FALSE(refused.Attach(incomplete.Get()));
  EXPECT_FALSE(refused.IsLoaded());

  CExtDDEManager accepted;
  EXPECT_TRUE(accepted.Attach(older.Get()));
  EXPECT_FALSE(accepted.HasColorFilter());

  // The older library runs no colour filter, and the image stays as it was.
  CPreviewImage processor;
  processor.SetLibraryAnchor(older.Get());
  SplitImage image(6);
  std::vector<uint8_t> before = image.pixels;
  LutSet tables{};
  EXPECT_FALSE(processor.ApplyColorFilter(4, 0, 0, 0, 64, nullptr, 128, &tables, &image.info, 0));
  EXPECT_EQ(image.pixels, before);
}

TEST(FiltersTest, ColourFilterDropsTheChosenColourOut) {
  Anchor dist(DistFolder() + "VkDDE.dll");
  CPreviewImage processor;
  processor.SetLibraryAnchor(dist.Get());
  LutSet tables;
  for (int i = 0; i < 256; ++i) tables.red[i] = tables.green[i] = tables.blue[i] = i;
  // The built-in filter of code 64 drops red; every mode but the grey one gives a one-bit result,
  // which comes back widened to full colour.
  for (uint32_t mode : {6u, 5u, 1u}) {
    SCOPED_TRACE(mode);
    // Red on the left, dark grey on the right.
    SplitImage image(8);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 8; ++x) {
        uint8_t* p = image.At(x, y);
        bool left = x < 4;
        p[0] = left ? 20 : 40;
        p[1] = left ? 20 : 40;
        p[2] = left ? 220 : 40;
      }
    ASSERT_TRUE(
        processor.ApplyColorFilter(mode, 0, 0, 0, 64, nullptr, 128, &tables, &image.info, 0));
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(std::vector<uint8_t>(image.At(x, 1), image.At(x, 1) + 3),
                std::vector<uint8_t>(3, x < 4 ? 255 : 0))
          << x;
  }

  // A user filter names its own hue ranges.
  SplitImage green(4);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) {
      uint8_t* p = green.At(x, y);
      p[0] = 30, p[1] = x < 2 ? 200 : 30, p[2] = 30;
    }
  ColorFilterParam colors[1] = {{0, 100, 140, 50, 0}};
  UserColorFilter filter{};
  filter.paramCount = 1;
  filter.params = colors;
  ASSERT_TRUE(processor.ApplyColorFilter(4, 0, 0, 0, 65535, &filter, 128, &tables, &green.info, 0));
  EXPECT_EQ(green.At(0, 0)[1], 255);
  EXPECT_LT(green.At(3, 0)[1], 60);
}

TEST(FiltersTest, MissingFilterLibraryFailsBeforeTouchingTheImage) {
  CVkImFl filters;
  EXPECT_FALSE(filters.Load(nullptr));
  IImageFilter* filter = nullptr;
  EXPECT_EQ(filters.InitFocus(nullptr, nullptr, 1, &filter), kFilterMissingEntry);
  EXPECT_EQ(filters.InitMoire(nullptr, nullptr, 0, 0, 0, &filter), kFilterBadArgument);
  EXPECT_EQ(filters.GetVersion(), 0);

  // The test program's own folder holds no filter library.
  CPreviewImage processor;
  SplitImage image(4);
  std::vector<uint8_t> before = image.pixels;
  EXPECT_FALSE(processor.ApplyDDEColor(4, 1, 300, 128, &image.info));
  EXPECT_FALSE(processor.CorrectAberration(&image.info));
  EXPECT_EQ(image.pixels, before);
}

TEST(FiltersTest, AberrationRunsInBandsAndTextEnhancementWhitensThePaper) {
  Anchor dist(DistFolder() + "VkImFl.dll");
  CPreviewImage processor;
  processor.SetLibraryAnchor(dist.Get());
  // Rows of more than 64 KiB go one per band.
  SplitImage wide(22000, 3);
  wide.At(100, 1)[2] = 77;
  ASSERT_TRUE(processor.CorrectAberration(&wide.info));
  EXPECT_EQ(wide.At(99, 1)[2], 77);  // red moved toward the centre
  EXPECT_EQ(wide.At(100, 1)[1], 20);

  SplitImage page(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) std::memset(page.At(x, y), x == 3 ? 60 : 200, 3);
  ASSERT_TRUE(processor.ApplyEnhance(300, 0, 0, &page.info, 0, 0, 0, 18));
  EXPECT_EQ(page.At(0, 0)[0], 255);
  EXPECT_LT(page.At(3, 0)[0], 60);
}

TEST(FiltersTest, AreaSegmentationCutsEachPixelAtItsNeighbourhoodMean) {
  Anchor dist(DistFolder() + "VkImFl.dll");
  CVkImFl filters;
  ASSERT_TRUE(filters.Load(dist.Get()));
  // A noisy page: every pixel is compared with the mean of the 9 x 9 pixels around it, fewer at
  // the edges, less 8.
  const uint32_t width = 23, height = 17, stride = (width * 24 + 31) / 32 * 4;
  std::vector<uint8_t> pixels(stride * height);
  uint32_t seed = 12345;
  for (uint8_t& byte : pixels) {
    seed = seed * 1103515245 + 12345;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  std::vector<int> grey(width * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = pixels.data() + y * stride + x * 3;
      grey[y * width + x] = (p[0] + 2 * p[1] + p[2]) / 4;
    }
  uint32_t outStride = (width + 31) / 32 * 4;
  std::vector<uint8_t> out(outStride * height, 0xAA);
  FilterFormat format{};
  uint32_t param[8] = {};
  IImageFilter* filter = nullptr;
  ASSERT_EQ(filters.InitDDEAas(&format, param, &filter), 0u);
  FilterImage source{pixels.data(), width, height, stride, 24, 0};
  FilterImage destination{out.data(), width, height, outStride, 1, 0};
  ASSERT_EQ(filter->Run(&source, &destination), 0u);
  filters.CloseDDEAas(filter);
  int whites = 0;
  for (int y = 0; y < static_cast<int>(height); ++y)
    for (int x = 0; x < static_cast<int>(width); ++x) {
      int sum = 0, count = 0;
      for (int yy = std::max(y - 4, 0); yy <= std::min(y + 4, int(height) - 1); ++yy)
        for (int xx = std::max(x - 4, 0); xx <= std::min(x + 4, int(width) - 1); ++xx, ++count)
          sum += grey[yy * width + xx];
      bool white = grey[y * width + x] >= sum / count - 8;
      bool got = (out[y * outStride + x / 8] >> (7 - x % 8)) & 1;
      whites += white;
      ASSERT_EQ(got, white) << x << ", " << y;
    }
  EXPECT_GT(whites, 0);
  EXPECT_LT(whites, static_cast<int>(width * height));
}

TEST(FiltersTest, AFilterAskingForMoreRowsThanAreLeftReadsNoFurther) {
  Anchor greedy(TestLibraryFolder("imfl-extra-rows") + "VkImFl.dll");
  ASSERT_NE(greedy.Get(), nullptr);
  CPreviewImage processor;
  processor.SetLibraryAnchor(greedy.Get());
  // Rows of more than 64 KiB go one per band; the image ends where an inaccessible page begins,
  // so a read past its last row faults.
  const int32_t width = 22000, height = 3;
  const uint32_t stride = (width * 24 + 31) / 32 * 4;
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  size_t bytes = static_cast<size_t>(stride) * height;
  size_t committed = (bytes + system.dwPageSize - 1) / system.dwPageSize * system.dwPageSize;
  auto* base = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, committed + system.dwPageSize, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  ASSERT_NE(VirtualAlloc(base, committed, MEM_COMMIT, PAGE_READWRITE), nullptr);
  ImageInfo54 image{};
  image.Pixels = base + committed - bytes;
  image.Width = width;
  image.Height = height;
  image.BitCount = 24;
  image.Stride = stride;
  image.Kind = 1;
  image.X1 = image.X1b = width - 1;
  image.Y1 = image.Y1b = height - 1;
  std::memset(image.Pixels, 90, bytes);
  EXPECT_TRUE(processor.CorrectAberration(&image));
  // The first band took every row that was left; the bands after it had none and are black.
  EXPECT_EQ(image.Pixels[5], 90);
  EXPECT_EQ(image.Pixels[stride + 5], 0);
  VirtualFree(base, 0, MEM_RELEASE);
}

}  // namespace
