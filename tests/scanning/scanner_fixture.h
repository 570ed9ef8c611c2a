#pragma once

// A virtual scanner of the test's own: a folder with scanner.ini and paper, connected through the
// real proxy and the real VkUtwb.dll, with the strings of the shipped VkRes.dll.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanning/host_calls.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "support/temp_folder.h"

class TestScanHost final : public ScanHost {
 public:
  TestScanHost();
  ~TestScanHost();
  bool IsStandAlone() override { return standAlone; }
  bool IsPdfLaunch() override { return false; }
  bool IsColorImage() override { return true; }
  bool IsCommandLineJob() override { return commandLineJob; }
  uint16_t PollHostEvent() override {
    ++polls;
    return 0;
  }
  HMODULE ResourceLibrary() override { return resources_; }

  bool standAlone = false;
  bool commandLineJob = false;
  int polls = 0;

 private:
  HMODULE resources_ = nullptr;
};

class ScannerTest : public ::testing::Test {
 protected:
  ~ScannerTest() override;

  /// Writes scanner.ini (its text after "[scanner]\nmodel=...") and connects; false on failure.
  bool Connect(const std::string& model, const std::string& extra = "", uint8_t mode = 0);
  /// Connects and builds the scan-options object.
  bool Start(const std::string& model, const std::string& extra = "", uint8_t mode = 0);
  void Disconnect();
  /// Connects to a ready scanner folder and builds the scan-options object.
  bool StartIn(const std::string& folder);
  /// Writes a picture of solid colour with a red top-left pixel as a BMP file.
  void WritePicture(const std::string& name, int width, int height, COLORREF colour);
  /// The call log, one "slot message value" line each; ClearLog forgets what came before.
  std::vector<std::string> Log() const;
  void ClearLog();
  /// The ids of a list's items, in order.
  template <typename Item>
  static std::vector<uint32_t> Ids(const OptionList<Item>& list) {
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < list.count; ++i) {
      uint32_t id = list.items[i].id;  // packed items: copy before taking a reference
      ids.push_back(id);
    }
    return ids;
  }

  TempFolder folder_;
  size_t logStart_ = 0;
  TestScanHost host_;
  CScanInf* scan_ = nullptr;
};

/// The lines of the log that concern one slot.
std::vector<std::string> LinesOf(const std::vector<std::string>& log, int slot);
/// The position of the first line equal to text at or after from, or npos.
size_t Find(const std::vector<std::string>& log, const std::string& text, size_t from = 0);
