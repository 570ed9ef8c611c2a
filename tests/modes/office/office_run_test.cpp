// Office mode as the user meets it: the shipped VKUI.dll run as the stand-alone program over the
// virtual feeder, driven from a second thread the way a user clicks. Each sheet of the feeder is
// numbered by its colour, so that the saved pages can be checked in order.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "end_to_end/dist.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "support/private_registry.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "vkres/mltpg_prompt_ids.h"
#include "vkres/office_main_ids.h"
#include "vkres/pdf_dialog_ids.h"
#include "vkui/iui.h"

namespace {

constexpr char kPdfTitle[] = "ORVEX Scan - Scan to PDF";
constexpr char kPdfSettingsTitle[] = "ORVEX Scan - PDF Page Settings";
constexpr char kOfficeTitle[] = "ORVEX Scan - Office Mode";
constexpr char kFeederOnlyKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0104";
constexpr int kSheetWidth = 120;
constexpr int kSheetHeight = 160;

COLORREF SheetColour(int number) {
  return RGB(40 * number % 256, 255 - 50 * number % 256, 30 + 20 * number);
}

std::string SheetBitmap(int number) {
  int stride = (kSheetWidth * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = kSheetWidth;
  info.biHeight = kSheetHeight;
  info.biPlanes = 1;
  info.biBitCount = 24;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + stride * kSheetHeight;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  std::string pixels(static_cast<size_t>(stride) * kSheetHeight, '\0');
  COLORREF colour = SheetColour(number);
  for (int y = 0; y < kSheetHeight; ++y)
    for (int x = 0; x < kSheetWidth; ++x) {
      char* p = &pixels[static_cast<size_t>(y) * stride + x * 3];
      p[0] = static_cast<char>(GetBValue(colour));
      p[1] = static_cast<char>(GetGValue(colour));
      p[2] = static_cast<char>(GetRValue(colour));
    }
  return bytes + pixels;
}

/// A visible top-level window of this process with the title, or null.
HWND FindShown(const char* title) {
  for (HWND window : TopLevelWindowsOfProcess())
    if (WindowText(window) == title) return window;
  return nullptr;
}

/// Waits on the driver's thread (which has no windows to pump) for a condition.
bool Await(const std::function<bool()>& condition, int milliseconds = 20000) {
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

std::vector<std::string> FilesIn(const std::string& folder, const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.emplace_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class OfficeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    scanner_ = temp_ / "scanner";
    output_ = temp_ / "out\\";
    TempFolder::MakeFolder(scanner_);
    TempFolder::MakeFolder(scanner_ + "\\feeder");
    TempFolder::MakeFolder(output_);
    SetEnvironmentVariableA("VK_SCANNER", scanner_.c_str());
    // The result folder would open a file manager.
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, std::string(kFeederOnlyKey) + "\\File Save",
                              "Folder Open", 0);
    ui_.Reset(LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr,
                             LOAD_WITH_ALTERED_SEARCH_PATH));
    ASSERT_TRUE(ui_);
    entry_ = FindExport<UIEntryFromExeProc>(ui_.Get(), "UIEntryFromExe");
    ASSERT_NE(entry_, nullptr);
  }
  void TearDown() override { SetEnvironmentVariableA("VK_SCANNER", nullptr); }

  void LoadFeeder(const std::string& model, int sheets) {
    TempFolder::WriteFile(
        scanner_ + "\\scanner.ini",
        "[scanner]\nmodel=" + model + "\ndpi=150\nlog=Z:\\tmp\\o\\calls.log\n[feeder]\nrefill=0\n");
    for (int n = 1; n <= sheets; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "\\feeder\\sheet%02d.bmp", n);
      TempFolder::WriteFile(scanner_ + name, SheetBitmap(n));
    }
  }

  /// Runs the program with the command line while the driver acts; true when the run ended.
  bool Run(const std::string& commandLine, const std::function<void()>& driver) {
    std::thread thread(driver);
    entry_(GetModuleHandleA(nullptr), commandLine.c_str());
    thread.join();
    return true;
  }

  PrivateRegistry registry_;
  TempFolder temp_;
  std::string scanner_;
  std::string output_;
  UniqueModule ui_;
  UIEntryFromExeProc entry_ = nullptr;
};

TEST_F(OfficeRun, AScanToPdfRunShowsOnlyItsPageWindowAndCollectsEveryPageInOneFile) {
  LoadFeeder("feeder-only", 2);
  BoxAnswerer boxes;
  // The answerer takes every dialog for a box: the program's own windows are left to the driver.
  boxes.IgnoreOthers();
  boxes.Expect("Load the next pages", IDC_PROMPT_SAVE);
  std::atomic<bool> officeHidden{false}, settingsShown{false}, backEnabled{false};
  Run("-F 4 -path \"" + output_.substr(0, output_.size() - 1) + "\"", [&] {
    HWND pdf = nullptr;
    if (!Await([&] { return (pdf = FindShown(kPdfTitle)) != nullptr; })) return;
    officeHidden = FindShown(kPdfSettingsTitle) == nullptr && FindShown(kOfficeTitle) == nullptr;
    Sleep(300);
    SaveScreenshot(pdf, "office-pdf-navigation");
    PostMessageA(pdf, WM_COMMAND, IDC_PDF_SETTINGS, 0);
    HWND settings = nullptr;
    settingsShown = Await([&] { return (settings = FindShown(kPdfSettingsTitle)) != nullptr; });
    if (settings) {
      Sleep(300);
      SaveScreenshot(settings, "office-pdf-settings");
      PostMessageA(settings, WM_COMMAND, IDC_OFFICE_CLOSE, 0);
      backEnabled = Await([&] { return !FindShown(kPdfSettingsTitle) && IsWindowEnabled(pdf); });
    }
    PostMessageA(pdf, WM_COMMAND, IDC_PDF_SCAN, 0);
    // The feeder's two sheets come in one press; the prompt then offers to save them.
    Await([&] { return boxes.Done(); }, 60000);
    Await([&] { return FindShown(kPdfTitle) && IsWindowEnabled(pdf); });
    PostMessageA(pdf, WM_COMMAND, IDC_PDF_DONE, 0);
  });
  EXPECT_TRUE(officeHidden);
  EXPECT_TRUE(settingsShown);
  EXPECT_TRUE(backEnabled);
  std::vector<std::string> pdfs = FilesIn(output_, "*.pdf");
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(CountOf(TempFolder::ReadFile(output_ + pdfs[0]), "/Type /Page\n") +
                CountOf(TempFolder::ReadFile(output_ + pdfs[0]), "/Type /Page "),
            2u);
}

}  // namespace
