// The choice of VkRes.dll by the user's locale among the language folders, and the language flags
// read from the library that was loaded.
#include <gtest/gtest.h>

#include <string>

#include "end_to_end/dist.h"
#include "platform/module.h"
#include "shell/resource_libraries.h"
#include "support/temp_folder.h"
#include "util/globals.h"
#include "util/language_folder.h"

namespace {
// Points the library loader at a temporary folder tree and a pretended user locale, then checks
// which VkRes.dll ended up in g_ResInstance. SetUp makes g_GetUserDefaultLcid call TestLocale,
// which answers g_Locale, so a test chooses the locale by the argument of Load. AddLanguage has to
// fill the folders under local before Load runs, and Loaded gives the result relative to the
// temporary folder.
LCID g_Locale = 0x0409;
LCID WINAPI TestLocale() { return g_Locale; }

class ResourceLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_GetUserDefaultLcid;
    g_GetUserDefaultLcid = &TestLocale;
    g_RTL = 0;
    g_Lang1026Or1087 = 0;
    CopyFileA((DistFolder() + "VkcmRes.dll").c_str(), (temp_ / "VkcmRes.dll").c_str(), FALSE);
    CopyFileA((DistFolder() + "VkRes.dll").c_str(), (temp_ / "VkRes.dll").c_str(), FALSE);
    TempFolder::MakeFolder(temp_ / "local");
  }
  void TearDown() override {
    // Windows will not delete the file of a loaded library, so the libraries go before temp_ is
    // destroyed, which happens after TearDown.
    FreeResourceLibraries();
    g_GetUserDefaultLcid = saved_;
    g_RTL = 0;
    g_Lang1026Or1087 = 0;
  }
  // A language folder holding the test build of VkRes.dll for that language.
  void AddLanguage(const std::string& folder, const std::string& build) {
    TempFolder::MakeFolder(temp_ / ("local\\" + folder));
    std::string source = DistFolder() + "..\\test-resources\\" + build + "\\VkRes.dll";
    if (build == "0x0809") source = DistFolder() + "VkRes.dll";
    ASSERT_TRUE(
        CopyFileA(source.c_str(), (temp_ / ("local\\" + folder + "\\VkRes.dll")).c_str(), FALSE))
        << source;
  }
  // Holds only while the library lies under temp_: a module path shorter than the prefix would
  // make substr throw.
  std::string Loaded() const { return ModulePath(g_ResInstance).substr(temp_.Path().size()); }
  ErrorCode Load(LCID locale) {
    FreeResourceLibraries();
    g_Locale = locale;
    return LoadResourceLibrariesFrom(temp_.Path());
  }

  TempFolder temp_;
  LCID(WINAPI* saved_)() = nullptr;
};

TEST_F(ResourceLibraries, TheLocaleChoosesAmongTheLanguageFolders) {
  AddLanguage("0407", "0x0407");
  AddLanguage("0809", "0x0809");
  AddLanguage("1009", "0x1009");
  EXPECT_EQ(Load(0x0407), kErrorNone);
  EXPECT_EQ(Loaded(), "local\\0407\\VkRes.dll");
  // The low ten bits are the primary language: 0x0c07 and 0x0407 both give 0x07.
  EXPECT_EQ(Load(0x0c07), kErrorNone);
  EXPECT_EQ(Loaded(), "local\\0407\\VkRes.dll") << "the same primary language";
  EXPECT_EQ(Load(0x0409), kErrorNone);
  EXPECT_EQ(Loaded(), "local\\0809\\VkRes.dll") << "English takes 0809, never 1009";
  // 0x0411 shares its primary language with none of the three folders, and the English one is
  // taken before the VkRes.dll beside them.
  EXPECT_EQ(Load(0x0411), kErrorNone);
  EXPECT_EQ(Loaded(), "local\\0809\\VkRes.dll") << "no Japanese folder";
  EXPECT_EQ(g_RTL, 0);
}

TEST_F(ResourceLibraries, AnEmptyLanguageFolderFallsBackToTheModuleFolder) {
  TempFolder::MakeFolder(temp_ / "local\\0407");
  EXPECT_EQ(Load(0x0407), kErrorNone);
  EXPECT_EQ(Loaded(), "VkRes.dll");
}

TEST_F(ResourceLibraries, LanguageFlagsComeFromTheLoadedLibrary) {
  AddLanguage("0401", "0x0401");
  AddLanguage("0402", "0x0402");
  EXPECT_EQ(Load(0x0402), kErrorNone);
  // 0x0402 is 1026 in decimal.
  EXPECT_EQ(g_Lang1026Or1087, 1);
  EXPECT_EQ(g_RTL, 0);

  // Without VkcmRes.dll the code is 2, and the right-to-left flag is already set for its box.
  FreeResourceLibraries();
  ASSERT_TRUE(DeleteFileA((temp_ / "VkcmRes.dll").c_str()));
  EXPECT_EQ(Load(0x0401), 2);
  EXPECT_EQ(g_RTL, 1);
}

TEST_F(ResourceLibraries, WithoutVkResTheCodeIsOne) {
  DeleteFileA((temp_ / "VkRes.dll").c_str());
  EXPECT_EQ(Load(0x0409), kErrorResourceLibrary);
  EXPECT_EQ(g_ResInstance, nullptr);
}
}  // namespace
