// The user-interface object over the real scanner proxy and scan options, talking to the virtual
// scanner beside the shipped library; the other objects are stand-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "end_to_end/dist.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "shell/fakes.h"
#include "shell/ui.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "util/globals.h"

namespace {
// Runs the real scanner proxy and scan options in an otherwise faked world and checks the order in
// which calls reach the virtual scanner. SetUp puts the real factories back, loads the shipped
// modules and names the scanner's folder and log file in environment variables. The test then
// opens and closes the user interface, while Slots() turns the log into call numbers and keeps the
// raw lines in messages_ beside them.
class OverTheVirtualScanner : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ShellFactory.createScanner = real_.createScanner;
    g_ShellFactory.createScanOptions = real_.createScanOptions;
    // With the altered search path, Windows looks for this library's own dependencies in its
    // folder instead of the test program's.
    library_.Reset(LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr,
                                  LOAD_WITH_ALTERED_SEARCH_PATH));
    ASSERT_TRUE(library_);
    saved_ = g_Instance;
    g_Instance = static_cast<HINSTANCE>(library_.Get());
    // Loaded as data, so its resources can be read but none of its code runs.
    resources_.Reset(
        LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    g_ResInstance = static_cast<HINSTANCE>(resources_.Get());
    SetEnvironmentVariableA("VK_SCANNER", (DistFolder() + "scanners\\flatbed").c_str());
    SetEnvironmentVariableA("VK_SCANNER_LOG", (temp_ / "calls.log").c_str());
    CopyBounded(g_SettingsState.configuration.workPath, temp_.Path() + "W");
  }
  void TearDown() override {
    // The fixture's members are destroyed after TearDown, so the globals let go of the module
    // handles before library_ and resources_ end.
    g_Instance = saved_;
    g_ResInstance = nullptr;
    SetEnvironmentVariableA("VK_SCANNER", nullptr);
    SetEnvironmentVariableA("VK_SCANNER_LOG", nullptr);
  }
  // The slot of every call the scanner saw, in order.
  std::vector<int> Slots() const {
    std::vector<int> slots;
    std::istringstream lines(TempFolder::ReadFile(temp_ / "calls.log"));
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      // stoi stops at the first space, so the line "41 3 1" gives slot 41.
      slots.push_back(std::stoi(line));
      messages_.push_back(line);
    }
    return slots;
  }

  // Members are built in declaration order, so this copy must stay above world_.
  ShellFactory real_ = g_ShellFactory;  // taken before the stand-ins replace it
  FakeWorld world_;
  TempFolder temp_;
  UniqueModule library_;
  UniqueModule resources_;
  HINSTANCE saved_ = nullptr;
  mutable std::vector<std::string> messages_;
};

TEST_F(OverTheVirtualScanner, OpenTellsTheScannerFirstAndCloseLast) {
  BoxAnswerer answerer;  // any box fails the test instead of waiting
  CUI* ui = new CUI(0);
  g_UI = ui;
  RegistryKeyPath key{};
  RegistryKeyPair keys{&key, &key};
  TW_IDENTITY identity{};
  HostInfo host{};
  ASSERT_TRUE(ui->Open(nullptr, &keys, &identity, &identity, nullptr, &host, 0))
      << TempFolder::ReadFile(temp_ / "calls.log");
  std::vector<int> opened = Slots();
  ASSERT_GE(opened.size(), 5u);
  EXPECT_EQ(opened[0], 0) << "the scanner is opened before anything is asked";
  EXPECT_EQ(messages_[1], "41 3 1") << "then told that a user interface is up";
  EXPECT_EQ((std::vector<int>{opened[2], opened[3], opened[4]}), (std::vector<int>{16, 24, 35}))
      << "then the scan options read the scanner";

  // The log file itself is not emptied, so the next Slots() returns the opening calls again,
  // followed by the closing ones. Clearing messages_ keeps its indexes in step with the returned
  // slots.
  messages_.clear();
  EXPECT_TRUE(ui->Close());
  std::vector<int> all = Slots();
  ASSERT_GE(all.size(), 2u);
  EXPECT_NE(std::find(messages_.begin(), messages_.end(), "41 4 -"), messages_.end());
  EXPECT_EQ(all.back(), 1) << "closing the scanner is the last call";
  ui->DeleteThis(1);
}
}  // namespace
