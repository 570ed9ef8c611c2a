// The mode of a first run: an empty registry, the real settings store and the virtual flatbed,
// whose mode slot names the mode it demands.
#include <gtest/gtest.h>

#include <string>

#include "platform/bounded_text.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/hosts/real_shell.h"
#include "support/windows_under_test.h"
#include "util/files.h"

namespace {

/// The work folder of one run: its path while the user interface was open, and whether it existed
/// then.
struct WorkFolderSeen {
  std::string path;
  bool existedWhileOpen = false;
};

bool FolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

/// Opens the user interface once over a flatbed whose slot 40 reads the given text, with the last
/// argument of Open; the mode it starts in, whether closing stored a start mode, and the run's work
/// folder.
int32_t FirstRunMode(const std::string& slot40, uint8_t launchByte = 0,
                     bool* startModeStored = nullptr, WorkFolderSeen* work = nullptr) {
  RealShell shell(slot40);
  BoxAnswerer answerer;
  answerer.AnswerOthersWith(IDOK);
  CUI* ui = shell.Open(launchByte);
  if (!ui) return -1;
  int32_t mode = ui->GetMode();
  // The store replaces the host's keys by those of the scanner's model.
  std::string modelKey = g_Settings ? g_Settings->UserKey().path : "";
  if (work && g_ScanInf) {
    work->path = FieldText(g_ScanInf->configuration.workFolder);
    work->existedWhileOpen = FolderExists(work->path);
  }
  shell.Close(ui);
  DWORD stored = 0;
  if (startModeStored)
    *startModeStored = PrivateRegistry::GetDword(HKEY_CURRENT_USER, modelKey + "\\Environment",
                                                 "Start Mode", &stored);
  return mode;
}

TEST(FirstRun, TheScannersDemandedModeWinsElseFullAutoWhenOffered) {
  struct Case {
    const char* slot40;
    int32_t mode;
  } cases[] = {
      {"", kModeFullAuto},          {"1,2,3,5;0", kModeFullAuto}, {"1,2,3,5;1", kModeProfessional},
      {"1,2,3,5;2", kModeFullAuto}, {"1,2,3,5;3", kModeHome},     {"1,2,3,5;5", kModeOffice},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstRunMode(c.slot40), c.mode) << "slot 40 " << c.slot40;
}

// A host that opens the user interface with the last argument of Open set starts office mode,
// whatever the scanner demands, and leaves the stored start mode alone.
TEST(FirstRun, AHostsLaunchByteForcesOfficeAndKeepsTheStoredMode) {
  bool stored = true;
  EXPECT_EQ(FirstRunMode("1,2,3,5;3", 1, &stored), kModeOffice);
  EXPECT_FALSE(stored);
  EXPECT_EQ(FirstRunMode("1,2,3,5;3", 0, &stored), kModeHome);
  EXPECT_TRUE(stored);
}

// The folder is made under the process number at opening and removed under the same number at
// closing: nothing of the run stays in the temporary folder.
TEST(FirstRun, ClosingRemovesTheWorkFolderThatOpeningMade) {
  WorkFolderSeen work;
  EXPECT_EQ(FirstRunMode("1,2,3,5;1", 0, nullptr, &work), kModeProfessional);
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  std::string expected = std::string(temp) + "ORVEXWorkTemp" + GetProcessIdString();
  EXPECT_EQ(work.path, expected);
  EXPECT_TRUE(work.existedWhileOpen);
  EXPECT_FALSE(FolderExists(expected)) << "left behind";
  std::string decimal = std::string(temp) + "ORVEXWorkTemp" + std::to_string(GetCurrentProcessId());
  EXPECT_FALSE(FolderExists(decimal)) << "left behind";
}

}  // namespace
