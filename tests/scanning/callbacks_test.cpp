// The progress callback and the scanner-button launch through the scanner monitor.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "scanning/device_events.h"
#include "scanning/progress.h"
#include "scanning/scanner_if.h"

namespace {
// A window that counts the reports it receives.
struct ReportWindow {
  // Windows calls the procedure without an object, which is why the counters are static. Reports
  // are counted by message range, and the value message alone changes lastValue.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kProgressValueMessage && message <= kProgressStatusB) {
      ++reports;
      lastValue = message == kProgressValueMessage ? static_cast<int>(wParam) : lastValue;
      // Cancelling from inside the report stands in for a user who cancels while the scan is
      // running.
      if (cancelOnReport && g_Progress) g_Progress->Cancel();
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }
  ReportWindow() {
    WNDCLASSA type{};
    type.lpfnWndProc = Procedure;
    type.lpszClassName = "ProgressReports";
    type.hInstance = GetModuleHandleA(nullptr);
    RegisterClassA(&type);
    window = CreateWindowA("ProgressReports", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    // The counters belong to the class and outlive the window, so a new window starts them afresh.
    reports = 0;
    cancelOnReport = false;
  }
  ~ReportWindow() { DestroyWindow(window); }
  HWND window;
  static inline int reports = 0;
  static inline int lastValue = 0;
  static inline bool cancelOnReport = false;
};

TEST(ProgressTest, ReportsUntilCancelledAndIgnoresOtherKinds) {
  ReportWindow reports;
  CProgress* progress = new CProgress;
  // The window stays attached although Start returns false; otherwise the next call could not
  // bring 40 to it.
  EXPECT_FALSE(progress->Start(reports.window));  // no scanner: the registration is refused
  EXPECT_EQ(CProgress::Callback(0, 40), 0);
  EXPECT_EQ(ReportWindow::lastValue, 40);
  EXPECT_EQ(CProgress::Callback(3, 0), 0);  // ignored, but still pumps
  EXPECT_EQ(ReportWindow::reports, 1);
  ReportWindow::cancelOnReport = true;
  // A cancel made while this report is handled shows in the next call's result, so this one still
  // returns 0.
  EXPECT_EQ(CProgress::Callback(1, 0), 0);
  EXPECT_EQ(CProgress::Callback(0, 50), 1);  // cancelled before any further report
  EXPECT_EQ(ReportWindow::reports, 2);
  progress->DeleteThis(1);
  EXPECT_EQ(g_Progress, nullptr);
}

TEST(ProgressTest, WithoutAWindowOnlyTheCancelFlagCounts) {
  // Creating the object is enough for the static callback to find it. Start is left out on
  // purpose, so there is no window to report to.
  CProgress* progress = new CProgress;
  EXPECT_EQ(CProgress::Callback(0, 10), 0);
  progress->Cancel();
  EXPECT_EQ(CProgress::Callback(0, 10), 1);
  progress->DeleteThis(1);
}

struct MonitorCase {
  const char* commandLine;
  bool read;
  uint32_t code;
  const char* source;
};

TEST(MonitorEventTest, SwitchesOfTheScannerMonitor) {
  // A value runs to the next switch, so names may hold spaces, and the order of the switches is
  // free. A missing -t gives an empty name. With another monitor's name Read is false, yet the
  // code and source name are still taken from the line.
  const MonitorCase cases[] = {
      {"-l ORVEX Scanner Monitor -m VK-100 -s 1 -t ORVEX Flatbed", true, 1, "ORVEX Flatbed"},
      {"-s 4 -l ORVEX Scanner Monitor", true, 4, ""},
      {"-l Another Monitor -m VK-100 -s 1 -t ORVEX Flatbed", false, 1, "ORVEX Flatbed"},
  };
  for (const MonitorCase& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // The still-image source needs a launch by the service; the monitor's is tested directly.
    CMonitorEvent* source = new CMonitorEvent;
    LaunchBlock block{};
    char line[256];
    // The line is copied into a buffer that lives until the source is deleted, because the launch
    // block holds just a pointer to it.
    std::strcpy(line, c.commandLine);
    block.commandLine = line;
    ASSERT_TRUE(source->Init(&block));
    EXPECT_EQ(source->Read(), c.read);
    EXPECT_EQ(source->GetCode(), c.code);
    char name[34] = "x";
    EXPECT_TRUE(source->GetSourceName(name, sizeof name));
    EXPECT_STREQ(name, c.source);
    // The size of the buffer decides, not the length of the name: 33 bytes are refused although
    // "ORVEX Flatbed" needs 14.
    char small[33];
    EXPECT_FALSE(source->GetSourceName(small, sizeof small));
    source->DeleteThis(1);
  }
}

TEST(PushEventTest, ReadIsFalseWhenTheServiceDidNotStartTheProgram) {
  CPushEvent* push = new CPushEvent;
  LaunchBlock block{};
  std::strcpy(block.appName, "ORVEX Scan");
  block.instance = GetModuleHandleA(nullptr);
  // Create may fail on a machine without the still-image service. Read is then skipped, but the
  // code must be kButtonNone either way.
  if (push->Create(&block)) {
    EXPECT_FALSE(push->Read());
  }
  EXPECT_EQ(push->GetCode(), kButtonNone);
  push->DeleteThis(1);
}
}  // namespace
