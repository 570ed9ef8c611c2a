#include "imaging/tables/fit.h"

#include <gtest/gtest.h>

#include <wincodec.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "end_to_end/dist.h"
#include "imaging/fake_imaging_host.h"

namespace {

/// A copy of a packed field, which a reference may not bind to.
template <typename T>
T Value(T value) {
  return value;
}

class FitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(fit.LoadFrom(DistFolder()), kErrorNone);
    fit.SetModeSettings(&settings);
  }
  /// A film of type 3 with the display gamma 1.8, so that the screen conversion keeps levels.
  void UseNegativeFilm() {
    host.ids.documentType = 1;
    host.ids.filmType = 3;
    host.ids.imageType = 1;
  }

  FakeImagingHost host;
  ModeScanSettings settings{};
  CFIT fit;
  MarqueeRecord marquee{};
};

TEST_F(FitTest, NegativeFilmDefaultsReachTheTablesInverted) {
  UseNegativeFilm();
  fit.SetDefaultLevels(&marquee);
  FitParam param{};
  fit.MakeFitParam(&marquee, &param);

  EXPECT_EQ(param.sourceKind, 0);
  EXPECT_EQ(param.hilightCurveCode, kFitHilightNegative);
  EXPECT_EQ(param.shadowCurveCode, kFitShadowNegative);
  for (const LevelSettings& channel : param.levels) {
    EXPECT_EQ(channel.hilightIn, 7710u);
    EXPECT_EQ(channel.shadowIn, 51400u);
    EXPECT_EQ(channel.hilightOut, 14135u);
    EXPECT_EQ(channel.shadowOut, 62965u);
    EXPECT_EQ(channel.gamma, 150u);
  }
  // The grey levels follow the colour levels, and no grey balance is set.
  EXPECT_EQ(Value(marquee.Adjustments.grayLevels[2].hilightOut), 14135u);
  EXPECT_EQ(Value(marquee.Adjustments.grayBalance), 0xFFFFFFFFu);

  LutSet tables{};
  ASSERT_TRUE(fit.MakeFit3Lut(&param, &tables));
  // Dense negative becomes light, thin negative dark.
  EXPECT_GT(tables.green[30], 190);
  EXPECT_LT(tables.green[200], 20);
  EXPECT_GT(tables.green[60], tables.green[120]);
}

TEST_F(FitTest, IcmTwoKeepsTheMarqueesOwnLevelsOut) {
  host.ids.imageType = 1;
  fit.SetDefaultLevels(&marquee);
  marquee.Adjustments.levels[0].hilightIn = 40000;
  marquee.Adjustments.colorBrightness = 25;

  FitParam edited{};
  fit.MakeFitParam(&marquee, &edited);
  EXPECT_EQ(edited.levels[0].hilightIn, 40000u);
  EXPECT_EQ(edited.brightness, 25);

  host.config.icm = 2;
  FitParam defaults{};
  fit.MakeFitParam(&marquee, &defaults);
  EXPECT_EQ(defaults.levels[0].hilightIn, 62965u);
  EXPECT_EQ(defaults.brightness, 0);
  EXPECT_EQ(defaults.masterCurve, &fit.DefaultCurves().master);
}

TEST_F(FitTest, AutomaticDefaultsComeFromTheScanner) {
  host.ids.autoExposure = 1;
  host.ids.imageType = 1;
  host.defaultTone.redHilightIn = 240;
  host.defaultTone.redShadowIn = 12;
  host.defaultTone.redHilightOut = 250;
  host.defaultTone.redGamma = 120;
  host.defaultTone.blueHilightIn = 200;
  host.defaultTone.hilightCurveCode = 1;
  host.defaultTone.shadowCurveCode = 4;
  EXPECT_EQ(fit.GetImageKind(), kToneAutomatic);
  fit.SetDefaultLevels(&marquee);
  EXPECT_EQ(Value(marquee.Adjustments.levels[0].hilightIn), 240u * 257);
  EXPECT_EQ(Value(marquee.Adjustments.levels[0].gamma), 120u);
  EXPECT_EQ(Value(marquee.Adjustments.levels[2].hilightIn), 200u * 257);

  // A scanner that refuses leaves the marquee as it was.
  MarqueeRecord untouched{};
  untouched.Adjustments.levels[0].hilightIn = 1234;
  host.defaultToneOk = false;
  fit.SetDefaultLevels(&untouched);
  EXPECT_EQ(Value(untouched.Adjustments.levels[0].hilightIn), 1234u);
}

TEST_F(FitTest, MissingLibraryAnswersFalseWithoutTouchingTheTables) {
  CFIT missing;
  EXPECT_EQ(missing.LoadFrom("Z:\\nowhere\\"), kErrorScannerLibrary);
  FitParam param{};
  LutSet tables;
  std::memset(&tables, 7, sizeof(tables));
  EXPECT_FALSE(missing.MakeFit3Lut(&param, &tables));
  EXPECT_EQ(tables.red[0], 7);
  EXPECT_EQ(missing.ValueOfScreenGammaConv(30000, &param), 0u);
  // Without pixels the analysis has nothing to do, but only a loaded library says so.
  ImageInfo54 empty{};
  EXPECT_TRUE(fit.FIT3(&empty, &param, nullptr));
  EXPECT_FALSE(missing.FIT3(&empty, &param, nullptr));
}

TEST_F(FitTest, LevelsTheScannerLeftEmptyGiveStraightTables) {
  FitParam param{};
  LutSet tables{};
  ASSERT_TRUE(fit.MakeFIT3LUTEx(&param, nullptr, &tables));
  for (int i = 0; i < 256; i += 15) EXPECT_EQ(tables.blue[i], i);
}

/// A packed bottom-up 24-bit bitmap of a dull grey ramp: a picture that needs more contrast.
std::vector<uint8_t> DullDib(int width, int height) {
  uint32_t stride = (width * 24 + 31) / 32 * 4;
  std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + stride * height);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::memset(dib.data() + sizeof(BITMAPINFOHEADER) + y * stride + x * 3, 100 + x * 40 / width,
                  3);
  return dib;
}

/// A packed bottom-up 24-bit bitmap of one colour, given as blue, green, red.
std::vector<uint8_t> FlatDib(int width, int height, const uint8_t bgr[3]) {
  std::vector<uint8_t> dib = DullDib(width, height);
  uint32_t stride = (width * 24 + 31) / 32 * 4;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::memcpy(dib.data() + sizeof(BITMAPINFOHEADER) + y * stride + x * 3, bgr, 3);
  return dib;
}

ImageInfo54 InfoOf(std::vector<uint8_t>& dib, int width, int height) {
  ImageInfo54 image{};
  image.Pixels = dib.data() + sizeof(BITMAPINFOHEADER);
  image.Width = width;
  image.Height = height;
  image.Stride = (width * 24 + 31) / 32 * 4;
  image.BitCount = 24;
  image.X1 = image.X1b = width - 1;
  image.Y1 = image.Y1b = height - 1;
  image.Kind = 1;
  return image;
}

TEST_F(FitTest, AutomaticExposureOfAPlainColourKeepsThatColour) {
  // A film frame or a photo of one flat colour: the analysis finds no range to stretch, and the
  // tables must not push each channel to black or white (which made such frames show black).
  host.ids.imageType = 1;
  struct Case {
    uint8_t bgr[3];
  } cases[] = {{{120, 200, 40}}, {{120, 160, 100}}, {{15, 20, 25}}, {{250, 250, 250}}};
  for (const Case& c : cases) {
    std::vector<uint8_t> dib = FlatDib(40, 30, c.bgr);
    ImageInfo54 image = InfoOf(dib, 40, 30);
    MarqueeRecord flat{};
    ASSERT_TRUE(fit.MakeScanLut(0, &flat, &image));
    FitParam param{};
    fit.MakeFitParam(&flat, &param);
    LutSet tables{};
    ASSERT_TRUE(fit.MakeFit3Lut(&param, &tables, 1));
    const uint8_t* channels[3] = {tables.blue, tables.green, tables.red};
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(channels[k][c.bgr[k]], c.bgr[k], 24)
          << "channel " << k << " of " << int(c.bgr[2]) << "," << int(c.bgr[1]) << ","
          << int(c.bgr[0]);
  }
}

TEST_F(FitTest, AreaAnalysisLeavesTheSharedDefaultCurvesAlone) {
  std::vector<uint8_t> dib = DullDib(64, 32);
  DetectedArea area{};
  area.key = 0;
  LutSet tables{};
  uint32_t saturation = 99;
  ASSERT_TRUE(fit.MakeAreaLut(0, &area, dib.data(), &tables, 0, &saturation, 0));
  // The analysis stretched the dull range over the whole table.
  EXPECT_LT(tables.green[100], 40);
  EXPECT_GT(tables.green[139], 215);
  EXPECT_EQ(saturation, 0u);
  const DefaultCurveSet& defaults = fit.DefaultCurves();
  EXPECT_EQ(defaults.master.count, 2);
  EXPECT_EQ(defaults.master.points[1].x, 255u);
  EXPECT_EQ(defaults.master.points[1].y, 255u);
}

TEST_F(FitTest, ScanTablesKeepTheThresholdsAndNameTheAutomaticCurve) {
  host.ids.imageType = 1;
  marquee.Adjustments.aasBrightness = 12;
  marquee.SavedAdjustments.tetThreshold = 90;
  marquee.SecondAdjustments.noneThreshold = 70;
  std::vector<uint8_t> dib = DullDib(64, 32);
  ImageInfo54 image{};
  image.Pixels = dib.data() + sizeof(BITMAPINFOHEADER);
  image.Width = 64;
  image.Height = 32;
  image.Stride = 64 * 3;
  image.BitCount = 24;
  image.X1 = image.X1b = 63;
  image.Y1 = image.Y1b = 31;
  image.Kind = 1;
  ASSERT_TRUE(fit.MakeScanLut(0, &marquee, &image));
  EXPECT_EQ(Value(marquee.Adjustments.aasBrightness), 12);
  EXPECT_EQ(Value(marquee.SavedAdjustments.tetThreshold), 90u);
  EXPECT_EQ(Value(marquee.SecondAdjustments.noneThreshold), 70u);
  EXPECT_EQ(Value(marquee.Adjustments.autoExposureMark), 1);
  EXPECT_EQ(Value(marquee.Adjustments.levels[1].shadowIn), 100u * 257);
  EXPECT_STREQ(marquee.Adjustments.toneCurveName, "Automatic");
}

}  // namespace

namespace {

/// A packed bottom-up 24-bit bitmap painted by a function of the pixel's place, which answers
/// blue, green and red.
template <typename Paint>
std::vector<uint8_t> PaintedDib(int width, int height, Paint paint) {
  uint32_t stride = (width * 24 + 31) / 32 * 4;
  std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + stride * height);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  std::memcpy(dib.data(), &header, sizeof header);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::array<uint8_t, 3> bgr = paint(x, y);
      std::memcpy(dib.data() + sizeof(BITMAPINFOHEADER) + y * stride + x * 3, bgr.data(), 3);
    }
  return dib;
}

/// A COM object released when it goes.
template <typename T>
struct Released {
  T* p = nullptr;
  Released() = default;
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  ~Released() {
    if (p) p->Release();
  }
};

/// A picture file decoded to top-down red, green, blue rows.
bool ReadPicture(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height) {
  Released<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory.p))))
    return false;
  std::wstring wide(path.begin(), path.end());
  Released<IWICBitmapDecoder> decoder;
  Released<IWICBitmapFrameDecode> frame;
  Released<IWICFormatConverter> converter;
  UINT w = 0, h = 0;
  if (FAILED(factory.p->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &decoder.p)) ||
      FAILED(decoder.p->GetFrame(0, &frame.p)) ||
      FAILED(factory.p->CreateFormatConverter(&converter.p)) ||
      FAILED(converter.p->Initialize(frame.p, GUID_WICPixelFormat24bppRGB, WICBitmapDitherTypeNone,
                                     nullptr, 0, WICBitmapPaletteTypeCustom)) ||
      FAILED(converter.p->GetSize(&w, &h)))
    return false;
  rgb->assign(static_cast<size_t>(w) * h * 3, 0);
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return SUCCEEDED(
      converter.p->CopyPixels(nullptr, w * 3, static_cast<UINT>(rgb->size()), rgb->data()));
}

/// A picture's automatic tables, as the scan of a home or professional marquee makes them.
LutSet AutomaticTables(CFIT& fit, std::vector<uint8_t>& dib, int width, int height) {
  ImageInfo54 image = InfoOf(dib, width, height);
  MarqueeRecord marquee{};
  LutSet tables{};
  if (!fit.MakeScanLut(0, &marquee, &image)) return tables;
  FitParam param{};
  fit.MakeFitParam(&marquee, &param);
  fit.MakeFit3Lut(&param, &tables, 1);
  return tables;
}

/// The largest difference between the channels of a colour through the tables.
int SpreadThrough(const LutSet& tables, int red, int green, int blue) {
  int r = tables.red[red], g = tables.green[green], b = tables.blue[blue];
  return std::max({r, g, b}) - std::min({r, g, b});
}

}  // namespace

TEST_F(FitTest, AutomaticExposureKeepsNeutralGreysNeutral) {
  // A page of grey with coloured quarters once turned the grey bright green: each channel was
  // stretched between its own ends. A cast of the whole picture, read from its brightest pixels,
  // is still taken out.
  host.ids.imageType = 1;
  struct Case {
    const char* name;
    double cast[3];                      // red, green and blue scale of the whole picture
    std::array<uint8_t, 3> quarters[2];  // blue, green, red of the two coloured quarters
  } cases[] = {
      {"red and blue quarters", {1, 1, 1}, {{{40, 40, 220}}, {{220, 40, 40}}}},
      {"full red and blue", {1, 1, 1}, {{{0, 0, 255}}, {{255, 0, 0}}}},
      {"green and yellow", {1, 1, 1}, {{{30, 200, 30}}, {{20, 220, 230}}}},
      {"a warm cast", {1.0, 0.93, 0.85}, {{{40, 40, 220}}, {{220, 40, 40}}}},
      {"a blue cast", {0.85, 0.93, 1.0}, {{{40, 40, 220}}, {{220, 40, 40}}}},
  };
  constexpr int kWidth = 80, kHeight = 60;
  constexpr uint8_t kGrey = 200;
  for (const Case& c : cases) {
    auto scaled = [&](std::array<uint8_t, 3> bgr) {
      for (int k = 0; k < 3; ++k)
        bgr[k] = static_cast<uint8_t>(std::lround(bgr[k] * c.cast[2 - k]));
      return bgr;
    };
    std::vector<uint8_t> dib = PaintedDib(kWidth, kHeight, [&](int x, int y) {
      if (x < kWidth / 2 && y < kHeight / 2) return scaled(c.quarters[0]);
      if (x >= kWidth / 2 && y < kHeight / 2) return scaled(c.quarters[1]);
      return scaled({kGrey, kGrey, kGrey});
    });
    LutSet tables = AutomaticTables(fit, dib, kWidth, kHeight);
    std::array<uint8_t, 3> grey = scaled({kGrey, kGrey, kGrey});
    EXPECT_LE(SpreadThrough(tables, grey[2], grey[1], grey[0]), 3)
        << c.name << ": grey comes out as " << int(tables.red[grey[2]]) << ","
        << int(tables.green[grey[1]]) << "," << int(tables.blue[grey[0]]);
    // Exposed, not pushed to black or white.
    EXPECT_NEAR(tables.green[grey[1]], kGrey, 40) << c.name;
  }
}

TEST_F(FitTest, AutomaticExposureOfTheSamplePrintsKeepsTheirWhiteBordersWhite) {
  // The three prints of the sample glass, each with its near-white border: through its own
  // automatic tables a print keeps the border neutral and its colours in their order.
  host.ids.imageType = 1;
  CoInitialize(nullptr);
  std::vector<uint8_t> glass;
  int width = 0, height = 0;
  ASSERT_TRUE(ReadPicture(DistFolder() + "scanners\\flatbed\\glass.png", &glass, &width, &height));
  struct Print {
    const char* name;
    int left, top, right, bottom;  // on the 200 dpi glass picture
  } prints[] = {{"sunset", 81, 81, 1278, 878},
                {"portrait", 101, 982, 798, 1978},
                {"meadow", 882, 1061, 1638, 1578}};
  for (const Print& print : prints) {
    int w = print.right - print.left, h = print.bottom - print.top;
    std::vector<uint8_t> dib = PaintedDib(w, h, [&](int x, int y) {
      // The picture is top-down red, green, blue; the bitmap is bottom-up blue, green, red.
      const uint8_t* p =
          glass.data() + (static_cast<size_t>(print.top + h - 1 - y) * width + print.left + x) * 3;
      return std::array<uint8_t, 3>{p[2], p[1], p[0]};
    });
    LutSet tables = AutomaticTables(fit, dib, w, h);
    const uint8_t* border =
        glass.data() + (static_cast<size_t>(print.top + 4) * width + print.left + 4) * 3;
    EXPECT_LE(SpreadThrough(tables, border[0], border[1], border[2]), 3)
        << print.name << " border " << int(border[0]) << "," << int(border[1]) << ","
        << int(border[2]) << " comes out as " << int(tables.red[border[0]]) << ","
        << int(tables.green[border[1]]) << "," << int(tables.blue[border[2]]);
    for (int level = 1; level < 256; ++level) {
      EXPECT_GE(tables.red[level], tables.red[level - 1]) << print.name;
      EXPECT_GE(tables.blue[level], tables.blue[level - 1]) << print.name;
    }
  }
  CoUninitialize();
}

TEST_F(FitTest, AutomaticExposureOfAChartOnTheLidKeepsItsMiddleTones) {
  // The whole glass as the area: a small chart of greys and a colour at the top left, the rest
  // the white lid. The lid outweighs the chart in the mean, which must not pull the chart's
  // middle tones down towards black.
  host.ids.imageType = 1;
  constexpr int kWidth = 85, kHeight = 117;  // the glass at 10 dpi
  constexpr std::array<uint8_t, 3> kLid = {248, 250, 250};
  struct Patch {
    std::array<uint8_t, 3> bgr;
    int lowest, highest;  // the green output a user would accept
  } patches[] = {
      {{64, 64, 64}, 5, 110},  // the darkest patch, next to the black point
      {{128, 128, 128}, 95, 175},
      {{192, 192, 192}, 160, 235},
      {{60, 120, 200}, 85, 165},
  };
  constexpr int kPatch = 8;
  std::vector<uint8_t> dib = PaintedDib(kWidth, kHeight, [&](int x, int y) {
    int row = kHeight - 1 - y;  // the chart lies at the top of the bottom-up bitmap
    if (row < kPatch && x < kPatch * std::ssize(patches)) return patches[x / kPatch].bgr;
    return kLid;
  });
  LutSet tables = AutomaticTables(fit, dib, kWidth, kHeight);
  for (const Patch& patch : patches) {
    int green = tables.green[patch.bgr[1]];
    EXPECT_GE(green, patch.lowest) << "grey " << int(patch.bgr[1]);
    EXPECT_LE(green, patch.highest) << "grey " << int(patch.bgr[1]);
  }
  EXPECT_GE(tables.green[kLid[1]], 225);
}
