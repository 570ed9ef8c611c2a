// The detection on the virtual scanner's own sample originals, as the build renders them.

#include <wincodec.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "detect.h"
#include "end_to_end/dist.h"

namespace {

/// A picture file decoded to top-down blue-green-red rows; empty when it cannot be read.
struct Decoded {
  uint32_t width = 0, height = 0, stride = 0;
  std::vector<uint8_t> pixels;
};

// Opens the file, takes its first frame and converts it to 24-bit blue-green-red whatever the
// file's own format. A failure at some step yields a picture of width zero, which is what the
// tests check before going on.
Decoded Decode(const std::string& path) {
  Decoded out;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory))))
    return out;
  std::wstring wide(path.begin(), path.end());
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  // The chain stops at the first failure, leaving the later pointers null; the releases below test
  // for that.
  if (SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                   WICDecodeMetadataCacheOnLoad, &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) &&
      SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                      nullptr, 0, WICBitmapPaletteTypeCustom))) {
    UINT width = 0, height = 0;
    converter->GetSize(&width, &height);
    out.width = width;
    out.height = height;
    out.stride = (width * 3 + 3) & ~3u;
    out.pixels.resize(static_cast<size_t>(out.stride) * height);
    // The size is already filled in at this point, so a failed copy must reset the whole result.
    // Otherwise it would pass for a picture of zeros.
    if (FAILED(converter->CopyPixels(nullptr, out.stride, static_cast<UINT>(out.pixels.size()),
                                     out.pixels.data())))
      out = {};
  }
  if (converter) converter->Release();
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  factory->Release();
  return out;
}

// Borrows the pixels, so the decoded picture must outlive the view.
detect::Image View(const Decoded& picture) {
  detect::Image image;
  image.pixels = picture.pixels.data();
  image.width = picture.width;
  image.height = picture.height;
  image.stride = picture.stride;
  image.bottomUp = false;
  return image;
}

/// A rectangle of the drawing, in inches from its top-left corner.
struct Placed {
  double x, y, width, height;
};

// Requires equal counts, then looks for a region near the top-left corner of each placed rectangle
// and checks its other two edges. The order of the regions does not matter.
void ExpectFound(const std::vector<detect::Region>& found, const std::vector<Placed>& placed,
                 uint32_t dpi) {
  // At 200 dpi this is about 15.7 pixels.
  const double tolerance = 2.0 / 25.4 * dpi;
  ASSERT_EQ(found.size(), placed.size());
  for (const Placed& p : placed) {
    bool matched = false;
    for (const detect::Region& region : found) {
      if (std::abs(region.left - p.x * dpi) > tolerance ||
          std::abs(region.top - p.y * dpi) > tolerance)
        continue;
      matched = true;
      // Right and bottom name the last pixel inside: a photo from 0.4 inch and 6 inches wide ends
      // at 1280, so its region ends at 1279.
      EXPECT_NEAR(region.right + 1.0, (p.x + p.width) * dpi, tolerance);
      EXPECT_NEAR(region.bottom + 1.0, (p.y + p.height) * dpi, tolerance);
    }
    EXPECT_TRUE(matched) << p.x << ", " << p.y;
  }
}

TEST(SampleTest, FindsThePhotosOfTheFlatbedSample) {
  Decoded glass = Decode(DistFolder() + "scanners\\flatbed\\glass.png");
  ASSERT_GT(glass.width, 0u) << "the flatbed sample is missing";
  detect::Options options;
  // Must be the scale the sample is drawn at, because the inches below are turned into pixels with
  // the same number.
  options.resolution = 200;
  EXPECT_FALSE(detect::LooksLikeFilm(View(glass)));
  ExpectFound(detect::FindDocuments(View(glass), options),
              {{0.4, 0.4, 6, 4}, {0.5, 4.9, 3.5, 5}, {4.4, 5.3, 3.8, 2.6}}, 200);
}

TEST(SampleTest, FindsTheFramesOfTheFilmSample) {
  Decoded film = Decode(DistFolder() + "scanners\\film\\film.png");
  ASSERT_GT(film.width, 0u) << "the film sample is missing";
  detect::Options options;
  options.resolution = 200;
  EXPECT_TRUE(detect::LooksLikeFilm(View(film)));
  std::vector<Placed> frames;
  // The frames run down the strip. At 200 dpi their tops lie at 94, 374 and so on to 1494, each
  // 212 pixels high with 68 pixels of film between neighbours.
  for (int i = 0; i < 6; ++i) frames.push_back({0.62, 0.47 + 1.4 * i, 1.16, 1.06});
  ExpectFound(detect::FindFilmFrames(View(film), options), frames, 200);
}

}  // namespace
