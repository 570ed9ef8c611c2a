#include "imaging/tables/fit.h"

#include <gtest/gtest.h>

#include <cstring>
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
