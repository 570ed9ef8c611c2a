// A scan ended from outside while its picture is being written, in each mode that scans to files:
// the scanner's close request, WM_CLOSE to the mode window, or the end of the session, before
// each event of the scan. Whatever ends it, no empty or partial file stays in the output folder,
// and a picture that was delivered whole before the end is kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drills/drill_support.h"
#include "end_to_end/dist.h"
#include "support/temp_folder.h"

namespace {

struct Ending {
  std::string name;
  uint32_t mode;
  const char* by;  // the scanner's end_by
  uint32_t event;  // before this event of the scan; kAfterLast: after every image
};

// The photo gives 16, 0, bands and 2, counted from 1 (seven bands at home mode's resolution);
// the end of the scan comes after them all.
constexpr uint32_t kAfterLast = 0;

std::vector<Ending> Endings() {
  std::vector<Ending> endings;
  const std::pair<const char*, uint32_t> modes[] = {
      {"home", 32}, {"office", 64}, {"professional", 16}};
  // The short table takes each kind before the header, a band and the end of the scan in home
  // mode.
  for (const auto& [modeName, mode] : modes)
    for (uint32_t event : {2u, 5u, kAfterLast, 1u, 10u})
      for (const char* by : {"close", "wm_close", "endsession"})
        endings.push_back({std::string(modeName) + ", " + by +
                               (event == kAfterLast ? std::string(" after the last image")
                                                    : " before event " + std::to_string(event)),
                           mode, by, event});
  return endings;
}

/// Empty files and bitmaps that are no whole picture, by name.
std::vector<std::string> BrokenFiles(const std::string& folder) {
  std::vector<std::string> broken;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return broken;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string name = found.cFileName;
    if (!found.nFileSizeLow && !found.nFileSizeHigh) {
      broken.push_back(name + " (empty)");
      continue;
    }
    Picture picture = ReadBitmapFile(folder + name);
    if (picture.width < 100 || picture.height < 60) broken.push_back(name + " (partial)");
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return broken;
}

TEST(CloseDrills, AScanEndedFromOutsideLeavesNoEmptyOrPartialFile) {
  std::vector<Ending> endings = DrillRows(Endings(), 9);
  size_t failures = 0;
  for (const Ending& ending : endings) {
    TempFolder temp;
    std::string output = temp / "out\\";
    TempFolder::MakeFolder(output);
    ClearProductKeys();
    RunPlan plan;
    plan.programFolder = DistFolder();
    plan.output = output;
    plan.startMode = ending.mode;
    std::string end = ending.event == kAfterLast ? "last" : std::to_string(ending.event);
    plan.scanner = MakeDrillScanner(temp.Path(), "[events]\nend=" + end + "\nend_by=" + ending.by);
    RunResult run = DriveRun(plan);
    std::vector<std::string> broken = BrokenFiles(output);
    std::vector<std::string> whole = BitmapsIn(output);
    std::string verdict;
    if (!run.started) verdict = "the program did not start";
    if (verdict.empty() && run.hung) verdict = "hung:" + run.trace;
    // Each of the three may end the program before Close: the close request and WM_CLOSE ask
    // for it, and the end of the session ends it by the system's hand.
    bool crashed = run.exitCode >= 0x80000000u || run.exitCode == 3;
    if (verdict.empty() && crashed)
      verdict = "crashed (exit code " + std::to_string(run.exitCode) + "):" + run.trace;
    if (verdict.empty() && !run.previewed) verdict = "no preview:" + run.trace;
    if (verdict.empty() && !broken.empty()) verdict = "left " + Joined(broken);
    if (verdict.empty() && ending.event == kAfterLast && whole.size() != 1)
      verdict = "lost the picture delivered before the end";
    if (verdict.empty() && whole.size() > 1) verdict = "more than one file: " + Joined(whole);
    std::printf("  %s: %zu file(s)%s, boxes: %s\n", ending.name.c_str(), whole.size(),
                verdict.empty() ? "" : (" FAILED: " + verdict).c_str(), Joined(run.boxes).c_str());
    if (!verdict.empty()) ++failures;
    EXPECT_EQ(verdict, "") << ending.name;
  }
  ClearProductKeys();
  PrintDrillCount("scans ended from outside", endings.size(), endings.size(), failures);
}

}  // namespace
