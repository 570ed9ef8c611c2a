#pragma once

// A stand-in for the rest of the program around the output folder: the settings in memory, the
// writers copied into a library folder of the test's own, and a scanner that delivers images as
// the scanner-access library does.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "output/format_mgr.h"
#include "output/upward_calls.h"
#include "support/temp_folder.h"
#include "test_writer.h"
#include "vkui/scan_event.h"

class TestHost : public OutputHost {
 public:
  FileSaveRecord primary = {};
  FileSaveRecord secondary = {};
  ConfigurationRecord config = {};
  int configurationWrites = 0;
  std::string libraryFolder;
  std::string languageHelp;  // empty: no language folder was chosen
  std::string workFolder;
  bool workFolderMoved = false;  // the work folder had to give way to the temporary folder
  bool bookSpine = false;
  bool officeSetting = false;
  HWND dialogWindow = nullptr;
  std::map<uint32_t, std::vector<uint8_t>> capabilities;  // slot -> what a get answers
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> capabilitySets;
  std::vector<std::string> messages;  // "box 28056", "alert 235", "error 18", "warning 16090"
  std::vector<std::string> browsedFolders;
  int warningAnswer = 1081;
  uint32_t scannerEvent = 0;
  std::map<int16_t, std::vector<uint8_t>> formatOptions;

  bool GetFileSaveSettings(FileSaveRecord* record) override {
    *record = primary;
    return true;
  }
  bool SetFileSaveSettings(const FileSaveRecord& record) override {
    primary = record;
    return true;
  }
  bool GetSecondaryFileSaveSettings(FileSaveRecord* record) override {
    *record = secondary;
    return true;
  }
  bool SetSecondaryFileSaveSettings(const FileSaveRecord& record) override {
    secondary = record;
    return true;
  }
  bool GetFormatOptions(int16_t kind, void* record) override;
  bool SetFormatOptions(int16_t kind, const void* record, int) override;
  bool GetFormatVersion(uint32_t* version) override {
    *version = 1;
    return true;
  }
  bool SetFormatVersion(uint32_t) override { return true; }
  bool GetConfiguration(ConfigurationRecord* record) override {
    *record = config;
    return true;
  }
  bool SetConfiguration(const ConfigurationRecord& record) override {
    config = record;
    ++configurationWrites;
    return true;
  }
  bool GetApplication(std::string*) override { return false; }
  bool GetWindowPosition(int, POINT*) override { return false; }
  void SetWindowPosition(int, HWND) override {}
  bool GetUserKey(std::string* path, HKEY* root) override {
    *path = "Software\\ORVEX\\ORVEX Scan\\VK0001";
    *root = HKEY_CURRENT_USER;
    return true;
  }
  bool GetBookSpineCorrection() override { return bookSpine; }
  bool HasOfficeSetting() override { return officeSetting; }
  bool IsThumbnailPreview() override { return false; }
  bool IsFullAutoMode() override { return false; }
  bool IsPdfLaunch() override { return false; }
  HWND GetDialogWindow() override { return dialogWindow; }
  std::string LibraryFolder() override { return libraryFolder; }
  std::string LanguageHelpPath() override { return languageHelp; }
  uint32_t GetProgramVersion() override { return 0x100; }
  HINSTANCE ResourceInstance() override;
  HINSTANCE CommandResourceInstance() override;
  std::string LoadResString(uint32_t id) override;
  void ShowError(HWND, int32_t code) override {
    messages.push_back("error " + std::to_string(code));
  }
  int MessageBoxById(HWND, uint32_t id, UINT) override {
    messages.push_back("box " + std::to_string(id));
    return IDOK;
  }
  void ShowFileFormatAlert(HWND, uint16_t status) override {
    messages.push_back("alert " + std::to_string(status));
  }
  int ShowWarning(HWND, uint32_t id) override {
    messages.push_back("warning " + std::to_string(id));
    return warningAnswer;
  }
  void ShowHelp(HWND, uint32_t) override {}
  // Each browse picks the next folder of the list; an empty list cancels the browser.
  /// The configuration sheet's own callback, as the program hands it out.
  PFNPROPSHEETCALLBACK SheetCallback() override;
  bool BrowseFolder(HWND, std::string* folder) override {
    if (browsedFolders.empty()) return false;
    *folder = browsedFolders.front();
    browsedFolders.erase(browsedFolders.begin());
    return true;
  }
  bool GetSpecialFolder(int kind, std::string* path) override;
  bool IsRemoteFolder(const char* path) override;
  int32_t ErrorToCode(uint16_t status) override { return CFormat::MapWriterStatus(status); }
  bool GetCommandLineOutput(CommandLineOutput*) override { return false; }
  void MarkCommandLineApplied() override {}
  bool ScannerCapability(uint32_t slot, uint32_t message, void* data, uint32_t size) override;
  uint32_t PollScannerEvent() override { return scannerEvent; }
  void SetScanEnabled(bool) override {}
  bool GetContinueFlag() override { return true; }
  void SetContinueFlag(bool) override {}
  bool GetWorkFolder(std::string* folder, bool* moved) override {
    *folder = workFolder;
    *moved = workFolderMoved;
    return true;
  }

  HMODULE resources = nullptr;
  HMODULE commandResources = nullptr;
};

/// One image as the scanner describes and delivers it.
struct TestImage {
  uint32_t width = 8;
  uint32_t height = 4;
  uint32_t bitsPerPixel = 24;
  uint32_t samples = 3;
  uint32_t pixelType = 2;  // TWAIN: 0 black and white, 1 grey, 2 RGB
  double dpi = 300;
  uint32_t bytesPerRow = 0;  // 0: packed rows
  uint32_t pagesToCome = 1;
  uint32_t PackedRow() const { return (width * bitsPerPixel + 7) / 8; }
  uint32_t RowBytes() const { return bytesPerRow ? bytesPerRow : PackedRow(); }
  /// A pattern that tells rows and colours apart.
  std::vector<uint8_t> Pixels() const;
  ScanImageRecord Record() const;
};

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Makes the manager with the given record as the primary output's stored settings.
  void StartManager(const char* writer, const char* extension, const char* forced = "");
  /// Scans one image through the router as the scanner does; the answer of the first refused
  /// event, or 1.
  uint32_t ScanImage(const TestImage& image, bool endScan = true, uint32_t cancelAfterRows = 0);
  /// The events of a page setup (16), answered by the router.
  uint32_t PageSetup(const TestImage& image);
  std::vector<std::string> FilesIn(const std::string& folder, const std::string& pattern = "*");
  /// Leaves a written file of the output folder, under another name, for the Linux judges, with
  /// what they are to find in it: for a picture one line per frame, "width height x-dpi y-dpi
  /// bits-per-sample red green blue tolerance" (the colour of the pixel at column 0, row 1); for
  /// a PDF file one line per page, "width height tolerance" in points.
  void KeepForJudges(const std::string& file, const std::string& keptName,
                     const std::string& expectation);
  TestWriterScript DefaultScript() const;
  void Script(const TestWriterScript& script);
  std::string WriterLog();

  /// The scan-event router as the scanner reaches it; a drill puts the guarded entry here.
  uint8_t(WINAPI* route_)(uint32_t event, void* data1, void* data2) = &CFormatMgr::OnScanEvent;
  TempFolder temp_;
  int rounds_ = 0;
  std::string output_;  // the destination folder, with its backslash
  TestHost host_;
  std::unique_ptr<CFormatMgr> manager_;
};
