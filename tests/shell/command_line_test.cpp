// The stand-alone command line: what each option accepts, what it changes in the output settings,
// and that nothing is stored when any option is bad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/fakes.h"
#include "support/temp_folder.h"

namespace {
struct Parsed {
  CommandLineResult result;
  StandAloneOptions options{};
  std::string format;
  uint32_t language = 0;
  bool stored = false;
};

class CommandLine : public ::testing::Test {
 protected:
  Parsed Parse(const std::string& line) {
    Parsed parsed{};
    char format[MAX_PATH] = {};
    world_.log.calls.clear();
    FakeSettings* settings = static_cast<FakeSettings*>(g_ShellFactory.createSettings(nullptr, ""));
    parsed.result = ParseCommandLine(line, settings, &parsed.options, format, &parsed.language);
    settings->DeleteThis();
    parsed.format = format;
    parsed.stored = world_.log.Has("settings file save");
    return parsed;
  }
  std::string Folder() const {
    std::string path = temp_.Path();
    return path.substr(0, path.size() - 1);  // as a user types it, without the backslash
  }

  FakeWorld world_;
  TempFolder temp_;
};

TEST_F(CommandLine, OutputOptionsAreStoredAndTheProbeFileIsRemoved) {
  Parsed parsed = Parse("-path \"" + Folder() + "\" -P \"scan\" -N \"7\" -F 2");
  ASSERT_EQ(parsed.result, kCommandLineValid);
  EXPECT_TRUE(parsed.stored);
  const FileSaveRecord& saved = g_SettingsState.fileSave;
  EXPECT_EQ(std::string(saved.location), Folder());
  EXPECT_EQ(saved.selectedFolder, 4u);
  EXPECT_STREQ(saved.naming.prefix, "scan");
  EXPECT_EQ(saved.naming.useCounter, 1u);
  EXPECT_EQ(saved.naming.counterDigits, 3);
  EXPECT_EQ(saved.naming.startNumber, 7u);
  EXPECT_EQ(parsed.format, "2");
  EXPECT_TRUE(parsed.options.anyOption && parsed.options.folderGiven &&
              parsed.options.prefixGiven && parsed.options.startNumberGiven &&
              parsed.options.formatGiven);
  EXPECT_FALSE(TempFolder::Exists(temp_ / "scan007.~mp"));
  EXPECT_EQ(g_SettingsState.application, "(none)") << "no file-manager application is installed";
}

TEST_F(CommandLine, AnInvalidOptionStoresNothing) {
  TempFolder::WriteFile(temp_ / "locked.ssf", "x");
  SetFileAttributesA((temp_ / "locked.ssf").c_str(), FILE_ATTRIBUTE_READONLY);
  const std::string folder = " -path \"" + Folder() + "\"";
  for (const std::string& line : std::vector<std::string>{
           "-N \"1000\"", "-N \"0\"", "-N \"12a\"", "-N 7", "-P \"a.b\"", "-P \"\"", "-HWND:0",
           "-HWND:12G4", "-HWND 12", "-path \"" + Folder() + "\\missing\"",
           "-JS \"" + temp_ / "locked.ssf" + "\"", "-JS \"settings.txt\"", "-F 2x", "-LA en", "-J",
           "-P \"" + std::string(300, 'a') + "\""}) {
    Parsed parsed = Parse(line + folder);
    EXPECT_EQ(parsed.result, kCommandLineInvalid) << line;
    EXPECT_FALSE(parsed.stored) << line;
  }
  SetFileAttributesA((temp_ / "locked.ssf").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(CommandLine, ValueForms) {
  const std::string folder = " -path \"" + temp_.Path() + "\"";  // with its backslash

  Parsed quoteAfterName = Parse("-P\"img\"" + folder);
  EXPECT_EQ(quoteAfterName.result, kCommandLineValid);
  EXPECT_STREQ(g_SettingsState.fileSave.naming.prefix, "img");

  Parsed formatAtEnd = Parse(folder + " -F");
  EXPECT_EQ(formatAtEnd.result, kCommandLineValid);
  EXPECT_TRUE(formatAtEnd.options.formatGiven);
  EXPECT_EQ(formatAtEnd.format, "");

  Parsed others = Parse("-Q \"x\" -DS \"Scanner\" -LA 1031 -HWND:1A2b -J \"job.pdf\"" + folder);
  EXPECT_EQ(others.result, kCommandLineValid);
  EXPECT_EQ(others.language, 1031u);
  EXPECT_EQ(others.options.callerWindow, reinterpret_cast<HWND>(0x1A2B));
  EXPECT_TRUE(others.options.jobFileGiven);
  EXPECT_STREQ(others.options.jobFile, "job.pdf");

  Parsed newSettingFile = Parse("-JS \"" + temp_ / "new.ssf" + "\"" + folder);
  EXPECT_EQ(newSettingFile.result, kCommandLineValid);
  EXPECT_TRUE(newSettingFile.options.settingFileGiven);
}

TEST_F(CommandLine, AnExistingProbeFileStaysAndAnEmptyLocationIsNotProbed) {
  TempFolder::WriteFile(temp_ / "keep005.~mp", "mine");
  Parsed parsed = Parse("-path \"" + Folder() + "\" -P \"keep\" -N \"5\"");
  EXPECT_EQ(parsed.result, kCommandLineValid);
  EXPECT_EQ(TempFolder::ReadFile(temp_ / "keep005.~mp"), "mine");

  // A first run has no stored location yet; the current folder is never probed for it.
  g_SettingsState.fileSave = {};
  EXPECT_EQ(Parse("-P \"first\" -N \"3\"").result, kCommandLineValid);
  EXPECT_FALSE(TempFolder::Exists("first003.~mp"));
  // The first page's name is still checked: this prefix leaves no name that a file can have.
  EXPECT_EQ(Parse("-P \"" + std::string(258, 'p') + "\"").result, kCommandLineInvalid);
}

TEST_F(CommandLine, ANameTooLongForTheFolderIsInvalid) {
  std::string folder = Folder();
  while (folder.size() < 225) {
    folder += "\\abcdefghij";
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  ASSERT_TRUE(TempFolder::Exists(folder));
  std::string prefix(260 - folder.size() - 5, 'p');  // the folder, the name and 5 make 260
  EXPECT_EQ(Parse("-path \"" + folder + "\" -P \"" + prefix + "\"").result, kCommandLineInvalid);
  prefix.resize(prefix.size() - 4);  // room for the probe's backslash and "000.~mp"
  EXPECT_EQ(Parse("-path \"" + folder + "\" -P \"" + prefix + "\"").result, kCommandLineValid);
}

TEST_F(CommandLine, AnEmptyLineClearsTheFileManagerApplication) {
  g_SettingsState.application = "C:\\old.exe";
  EXPECT_EQ(Parse("").result, kCommandLineEmpty);
  EXPECT_EQ(g_SettingsState.application, "(none)");
}

TEST_F(CommandLine, TheFileManagerApplicationIsStoredWhenItExists) {
  TempFolder::WriteFile(temp_ / "Desk.exe", "");
  g_SettingsState.lumoraDesk = temp_ / "Desk.exe";
  EXPECT_EQ(Parse("-path \"" + Folder() + "\"").result, kCommandLineValid);
  EXPECT_EQ(g_SettingsState.application, temp_ / "Desk.exe");
}

// On a double-byte system the second byte of a character can have a backslash's value: a folder
// whose name ends in such a character is still the folder named, for the existence test and for
// the probe file alike. The test runs where the system code page has double-byte characters.
TEST_F(CommandLine, AFolderEndingInADoubleByteCharacterIsTheFolderNamed) {
  constexpr char kLead = '\x95';  // with a backslash byte after it, one character of code page 932
  if (!IsDBCSLeadByte(static_cast<BYTE>(kLead))) GTEST_SKIP() << "no double-byte code page";
  const std::string named = Folder() + "\\" + kLead + "\\";
  ASSERT_TRUE(CreateDirectoryA(named.c_str(), nullptr));
  // Beside it, where the probe would go if the last byte were taken for a separator, a folder
  // stands in the probe's place, so that a probe there cannot be made.
  ASSERT_TRUE(CreateDirectoryA((named + "blk009.~mp").c_str(), nullptr));
  EXPECT_EQ(Parse("-path \"" + named + "\" -P \"blk\" -N \"9\"").result, kCommandLineValid);
  EXPECT_STREQ(g_SettingsState.fileSave.location, named.c_str());

  // A missing folder is missing even though a name in its parent begins with its characters.
  const std::string missing = Folder() + "\\" + kLead + "\\" + kLead + "\\";
  ASSERT_TRUE(CreateDirectoryA((missing + "x").c_str(), nullptr));
  EXPECT_EQ(Parse("-path \"" + missing + "\"").result, kCommandLineInvalid);
}
}  // namespace
