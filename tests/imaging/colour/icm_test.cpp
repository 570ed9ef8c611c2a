/*
 * Exercises CICM in three situations: the system check on its own, an object whose library is not
 * found, and one loaded from the build's output folder. The loaded tests follow the order a caller
 * needs: load, ask for the profile count, fetch the list, start a transform, convert pixels and
 * free the transform. Zero is the answer for failure or absence in these calls, except that
 * LoadFrom gives an error code.
 */
#include "imaging/colour/icm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "end_to_end/dist.h"

namespace {

// Platform and version decide together: 4.0 is refused on both families, while 4.10 passes on the
// Windows 9x line.
TEST(IcmTest, OnlyNewEnoughSystemsLoadTheLibrary) {
  struct Case {
    DWORD platform, major, minor;
    bool supported;
  };
  const Case cases[] = {
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, false},  // Windows 95
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, true},  // Windows 98
      {VER_PLATFORM_WIN32_NT, 4, 0, false},      {VER_PLATFORM_WIN32_NT, 5, 0, true},
      {VER_PLATFORM_WIN32s, 3, 11, false},
  };
  for (const Case& c : cases) {
    OSVERSIONINFOA version{};
    version.dwPlatformId = c.platform;
    version.dwMajorVersion = c.major;
    version.dwMinorVersion = c.minor;
    EXPECT_EQ(CICM::IsSystemSupported(version), c.supported) << c.major << "." << c.minor;
  }
}

TEST(IcmTest, WithoutTheLibraryEveryCallAnswersZero) {
  CICM icm;
  EXPECT_EQ(icm.LoadFrom("Z:\\nowhere\\"), kErrorScannerLibrary);
  EXPECT_FALSE(icm.IsLoaded());
  char name[260] = "unchanged";
  EXPECT_EQ(icm.GetScreenProfileName(name), 0u);
  EXPECT_STREQ(name, "unchanged");
  EXPECT_EQ(icm.GetMatchICMProfileNum(), 0u);
  EXPECT_EQ(icm.InitTransform("a.icm", "b.icm"), 0u);
}

TEST(IcmTest, ListsTheInstalledProfilesAndConvertsOrLeavesThePixels) {
  CICM icm;
  ASSERT_EQ(icm.LoadFrom(DistFolder()), kErrorNone);
  uint32_t count = icm.GetMatchICMProfileNum();
  // The spare entry gives the list room for one more than the count, so a return equal to count
  // was not cut short by the capacity.
  std::vector<IcmProfileEntry> entries(count + 1);
  EXPECT_EQ(icm.GetMatchICMProfileList(entries.data(), 0, count + 1), count);
  EXPECT_EQ(icm.GetMatchICMProfileList(entries.data(), 0, 0), 0u);
  for (uint32_t i = 0; i < count; ++i) {
    EXPECT_NE(entries[i].fileName[0], '\0');
    EXPECT_NE(icm.IsICMProfileAvailable(entries[i].fileName), 0u) << entries[i].fileName;
  }
  EXPECT_EQ(icm.IsICMProfileAvailable("no such profile.icm"), 0u);
  EXPECT_EQ(icm.InitTransform("no such profile.icm", "neither.icm"), 0u);

  // Three rows of five pixels, each row padded to sixteen bytes.
  std::vector<uint8_t> pixels(48, 0);
  // Five pixels fill 15 bytes with 40 to 180 and leave byte 15 of the row at zero as padding.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 15; ++x) pixels[y * 16 + x] = static_cast<uint8_t>(40 + x * 10);
  std::vector<uint8_t> before = pixels;
  // A listed profile may still be refused as a transform, so both outcomes are accepted and each
  // has its own check on the pixels.
  if (count > 0 && icm.InitTransform(entries[0].fileName, entries[0].fileName) != 0) {
    icm.TransformBits(pixels.data(), 5, 3);
    EXPECT_NE(icm.FreeTransform(), 0u);
    // The same profile on both sides keeps the colours within rounding.
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_NEAR(pixels[i], before[i], 3) << i;
  } else {
    // A platform that refuses the transform leaves the pixels alone.
    EXPECT_EQ(icm.TransformBits(pixels.data(), 5, 3), 0u);
    EXPECT_EQ(pixels, before);
  }
}

TEST(IcmTest, TheDriversOwnProfilesBesideTheLibraryAreFoundListedAndUsable) {
  CICM icm;
  ASSERT_EQ(icm.LoadFrom(DistFolder()), kErrorNone);
  // The scanner's input profile and the configuration's default target, as the start-up check
  // names them.
  for (const char* name : {"ORVEX Scanner.icm", "KQsRGB.icm"})
    EXPECT_NE(icm.IsICMProfileAvailable(name), 0u) << name;
  uint32_t count = icm.GetMatchICMProfileNum();
  std::vector<IcmProfileEntry> entries(count + 1);
  count = icm.GetMatchICMProfileList(entries.data(), 0, count + 1);
  int listed = 0;
  for (uint32_t i = 0; i < count; ++i)
    listed += std::string(entries[i].fileName) == "KQsRGB.icm" ? 1 : 0;
  // Exactly one match is required, so a profile gathered twice would fail here as surely as a
  // missing one.
  EXPECT_EQ(listed, 1);

  // Both carry the same primaries: a transform between them keeps the colours.
  ASSERT_NE(icm.InitTransform("ORVEX Scanner.icm", "KQsRGB.icm"), 0u);
  std::vector<uint8_t> pixels = {10, 128, 250, 255, 0, 60, 90, 200, 30, 0, 0, 0};
  std::vector<uint8_t> before = pixels;
  EXPECT_NE(icm.TransformBits(pixels.data(), 3, 1), 0u);
  EXPECT_NE(icm.FreeTransform(), 0u);
  // Three pixels take nine bytes; the last three of the twelve are row padding and are not
  // compared.
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(pixels[i], before[i], 3) << i;
}

}  // namespace
