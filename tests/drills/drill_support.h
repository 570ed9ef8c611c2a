#pragma once

// What the fault drills share: the long or short form of each table, the counts they print, a
// virtual scanner with one photo on its glass, and home mode driven from outside through a scan
// while every box is answered and every step is watched for a hang or a crash.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "saved_pages.h"
#include "scan_drive.h"

/// True when the long tables run (ORVEX_DRILL=long, as `./dev drill` sets it); CI runs the short
/// ones.
bool LongDrills();

/// The rows of a table to run: all of them in a long drill, else the first `shortCount`.
template <typename Row>
std::vector<Row> DrillRows(const std::vector<Row>& rows, size_t shortCount) {
  if (LongDrills() || rows.size() <= shortCount) return rows;
  return std::vector<Row>(rows.begin(), rows.begin() + static_cast<ptrdiff_t>(shortCount));
}

/// Prints the line `./dev drill` sums up: "drill: NAME: N cases, R rounds, F failures" (NAME
/// holds no comma or colon).
void PrintDrillCount(const std::string& table, size_t cases, size_t rounds, size_t failures);

/// The photo of the drills: 3 x 2 inches at 100 dpi of smooth colours, its top left corner marked
/// red and its bottom right corner blue, so that a saved page shows whether it is whole, upright
/// or turned, and where it was cut.
const Picture& DrillGlass();
/// The sheet of office mode's drills, on the glass or in the feeder: a whole letter page at 100 dpi
/// marked in the same corners.
const Picture& DrillSheet();
/// The whole glass of professional mode's drills, which it scans without a marquee: the lid of
/// 8.5 x 11.7 inches at 100 dpi, marked in the same corners.
const Picture& DrillLid();

/// A scanner folder in `folder` (with its trailing backslash) holding scanner.ini (the model, then
/// `ini` as more lines) and the drills' photo on the glass and, for a model with a feeder, as
/// each of three sheets in the feeder; returns its path.
std::string MakeDrillScanner(const std::string& folder, const std::string& ini,
                             const char* model = "flatbed", const Picture& glass = DrillGlass());

/// What the saved files of a folder show: empty when there are `files` files and each holds
/// `pages` pages that are the glass's picture, else what differs.
std::string CheckSavedPictures(const std::string& folder, size_t files, size_t pages,
                               const Picture& glass = DrillGlass());

/// What one driven run of the program came to.
struct RunResult {
  bool started = false;
  bool hung = false;    // a window stopped answering, or a step never ended
  bool exited = false;  // the program ended after Close
  DWORD exitCode = 0;
  bool crashed = false;  // the program ended by itself, or with a code other than 0
  bool previewed = false;
  bool scanned = false;            // Scan was clicked and the program came back to rest
  std::vector<std::string> boxes;  // the boxes and dialogs that were answered, in order
  size_t messages = 0;             // of them, the message boxes (with a text to read)
  std::vector<std::string> files;  // the saved pictures in the output folder afterwards
  size_t scansDone = 0;            // Scan clicks that came back to rest
  bool struck = false;             // the plan's fault at the multi-page prompt was set off
  std::string trace;               // what happened, for a failure's message

  bool Failed() const { return !started || hung || crashed || !exited; }
};

/// The plain options of a driven run: the program folder, the mode stored as the start mode and
/// the output folder (with its trailing backslash) that "-path" names.
struct RunPlan {
  std::string programFolder;
  std::string scanner;
  std::string output;
  uint32_t startMode = 32;  // home; office (64) and professional (16) are driven the same way
  uint32_t modelId = 0x0101;
  // 1 BMP and 3 multi-page TIFF go on the command line; 4 PDF is stored as the output format,
  // since "-F 4" starts a scan to PDF in office mode.
  uint32_t format = 1;
  const Picture* glass = &DrillGlass();  // what the scanner was given to scan
  size_t scans = 1;  // Scan is clicked this often; a multi-page prompt asks for more until then
  bool scan = true;  // preview and scan; false: open and close only
  // Called once the mode window is up, before the preview, for a fault that must strike there.
  std::function<void(const RunPlan&)> beforePreview;
  // Called between the preview and the scan, for a fault that must strike there.
  std::function<void(const RunPlan&)> beforeScan;
  // Called once, when the multi-page prompt that is answered with Save first shows.
  std::function<void(const RunPlan&)> atPrompt;
  // Called at each message after the fault struck, and when the program offers to try a save
  // again: it may mend the fault; for the offer, true presses Retry and false Cancel.
  std::function<bool(const RunPlan&)> atRetry;
  // Called with each box that has a text to read, before it is answered (to take its picture).
  std::function<void(HWND box, const std::string& text)> atBox;
};

/// Starts the program as the plan says, drives the mode through a preview and the scans (or only
/// open and close), answers every box with its default button and closes the program.
RunResult DriveRun(const RunPlan& plan);

/// Answers every box and secondary dialog of the program once; returns true when one was there.
/// `main` is the mode window, left alone. With a plan, the multi-page prompts and the offers to
/// try again are answered as it says.
bool AnswerBoxes(Program& program, HWND main, RunResult* result, const RunPlan* plan = nullptr);

/// False when the window does not answer a message within the time.
bool Answers(HWND window, std::chrono::milliseconds limit = std::chrono::seconds(15));

/// Copies a folder with everything in it (both paths with their trailing backslash).
void CopyTree(const std::string& from, const std::string& to);

/// Texts joined for a failure message.
std::string Joined(const std::vector<std::string>& texts);

/// The registry key of the drills' model (the virtual flatbed).
constexpr uint32_t kDrillModel = 0x0101;
constexpr char kDrillModelKey[] = "Software\\ORVEX\\ORVEX Scan\\VK0101";
