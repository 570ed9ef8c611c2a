// The version file, the version number, the language folder and the help calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/about_dlg.h"
#include "dialogs/resource_fixture.h"
#include "util/help.h"
#include "util/language_folder.h"
#include "util/version_file.h"

namespace {
// The tests set this before each lookup; TestLocale has the signature of the system call, so it
// can take the place of the g_GetUserDefaultLcid pointer.
LCID testLocale = 0x0409;
LCID WINAPI TestLocale() { return testLocale; }

struct HelpCall {
  std::string file;
  UINT command;
  DWORD_PTR data;
};
std::vector<HelpCall> helpCalls;
std::string helpFileThatOpens;
// Stands in for the help call: it records what was asked and returns a window only for the one
// file chosen to open, since a null window means failure. A null file name is recorded as empty
// text, because a string cannot be built from null.
HWND WINAPI FakeHtmlHelp(HWND, const char* file, UINT command, DWORD_PTR data) {
  helpCalls.push_back({file ? file : "", command, data});
  bool opens = file && helpFileThatOpens == file;
  return opens ? GetDesktopWindow() : nullptr;
}
}  // namespace

TEST(LanguageFolder, TheUsersLanguageThenItsPrimaryLanguageThenEnglish) {
  TempFolder local;
  // The name with five characters must not be taken for a language folder.
  for (const char* name : {"0407", "0809", "1009", "abcde"}) TempFolder::MakeFolder(local / name);
  auto saved = g_GetUserDefaultLcid;
  g_GetUserDefaultLcid = TestLocale;
  struct Case {
    LCID locale;
    const char* chosen;
  };
  // 0x0c07 has no folder of its own but shares primary language 7 with 0407. 0x0409 likewise ends
  // at 0809, the first of the two English folders. 0x0411 has no relative here and falls back to
  // English.
  for (const Case& c : {Case{0x0407, "0407"}, Case{0x0c07, "0407"}, Case{0x0409, "0809"},
                        Case{0x1009, "1009"}, Case{0x0411, "0809"}}) {
    testLocale = c.locale;
    char name[MAX_PATH] = {};
    EXPECT_TRUE(FindResourceLanguageFolder(local.Path().c_str(), name)) << std::hex << c.locale;
    EXPECT_STREQ(name, c.chosen) << std::hex << c.locale;
  }
  TempFolder empty;
  char name[MAX_PATH] = {};
  EXPECT_FALSE(FindResourceLanguageFolder(empty.Path().c_str(), name));
  g_GetUserDefaultLcid = saved;
}

class VersionFile : public ShippedResources {};

TEST_F(VersionFile, TheVersionTextBecomesTheStoredNumber) {
  UseLibraryFolder();
  // Starting from 1 shows that the missing file sets the number to 0 and does not just leave it
  // alone.
  uint32_t number = 1;
  EXPECT_EQ(CAboutDlg::GetVersionNumber(&number), 0);  // no file yet
  EXPECT_EQ(number, 0u);

  struct Case {
    const char* text;
    uint32_t number;
  };
  for (const Case& c : {Case{"4.0.0.0", 40000}, Case{"1.2.3.4", 12304}, Case{"1.2.3.45", 12345},
                        Case{"3.8.0.10", 38010}, Case{"2.0.1c", 10000}, Case{"1.0", 10000},
                        Case{"9999999999999999", 0xFFFFFFFFu}}) {
    TempFolder::WriteFile(folder_ / "Version.dat", c.text);
    EXPECT_EQ(CAboutDlg::GetVersionNumber(&number), 1) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
  }
}

TEST(VersionReader, ReadsUpToTheCountAndClosesAnEmptyFile) {
  TempFolder folder;
  std::string path = folder / "Version.dat";
  TempFolder::WriteFile(path, "4.0");
  CFileIoVer reader(path.c_str());
  // One byte more than is read, and zeroed, so the text stays terminated even when all 16 bytes
  // are filled.
  char buffer[17] = {};
  // Fewer bytes than asked for still count as success; only a read that yields nothing fails.
  EXPECT_TRUE(reader.Read(buffer, 16));
  EXPECT_STREQ(buffer, "4.0");
  EXPECT_EQ(reader.Close(), 0);

  TempFolder::WriteFile(path, "");
  CFileIoVer empty(path.c_str());
  EXPECT_FALSE(empty.Read(buffer, 16));
  // The stream was closed, so the file can be removed at once.
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  CFileIoVer missing(path.c_str());
  EXPECT_FALSE(missing.Read(buffer, 16));

  // A path too long for the reader is not cut down to the name of another file.
  std::string fits = folder.Path() + std::string(259 - folder.Path().size(), 'v');
  // The name has 259 characters, the most that MAX_PATH holds with its terminator. The file
  // exists, so a reader that shortened the longer path would open it and the read would wrongly
  // succeed.
  TempFolder::WriteFile(fits, "4.0");
  CFileIoVer tooLong((fits + "-longer").c_str());
  EXPECT_FALSE(tooLong.Read(buffer, 16));
}

class Help : public ShippedResources {};

TEST_F(Help, TheLanguageFoldersFileFirstThenTheLibraryFolders) {
  UseLibraryFolder();
  TempFolder::MakeFolder(folder_ / "local");
  TempFolder::MakeFolder(folder_ / "local\\0809");
  auto savedLocale = g_GetUserDefaultLcid;
  g_GetUserDefaultLcid = TestLocale;
  testLocale = 0x0809;
  SetHtmlHelpForTesting(FakeHtmlHelp);

  std::string language = folder_ / "local\\0809\\VKCNDV.chm";
  std::string own = folder_ / "VKCNDV.chm";
  helpCalls.clear();
  // Only the library folder's file opens, so the language folder's file has to be tried first and
  // fail; the two recorded calls prove the order.
  helpFileThatOpens = own;
  EXPECT_TRUE(ShowHelp(16640));
  ASSERT_EQ(helpCalls.size(), 2u);
  EXPECT_EQ(helpCalls[0].file, language);
  EXPECT_EQ(helpCalls[0].command, 15u);  // HH_HELP_CONTEXT
  EXPECT_EQ(helpCalls[0].data, 16640u);
  EXPECT_EQ(helpCalls[1].file, own);

  helpCalls.clear();
  helpFileThatOpens = language;
  EXPECT_TRUE(ShowHelp(2048));
  // Once a file has opened, the second one is not tried.
  EXPECT_EQ(helpCalls.size(), 1u);

  helpCalls.clear();
  helpFileThatOpens.clear();
  EXPECT_FALSE(ShowHelp(2048));
  EXPECT_EQ(CloseAllHelp(), 0);
  // Two failed tries of ShowHelp, then the one call that closes the help windows.
  ASSERT_EQ(helpCalls.size(), 3u);
  EXPECT_EQ(helpCalls[2].command, 18u);  // HH_CLOSE_ALL

  SetHtmlHelpForTesting(nullptr);
  g_GetUserDefaultLcid = savedLocale;
}
