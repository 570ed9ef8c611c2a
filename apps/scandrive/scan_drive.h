#pragma once

// VKScan.exe driven from outside, as a user would: started in a process of its own on a virtual
// scanner, its buttons clicked and its questions answered until a scan is saved.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

/// A 24-bit picture, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  double dpi = 0;
  std::vector<uint8_t> rgb;  // red, green, blue per pixel
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

/// Reads a 24-bit BMP file; an empty picture when the file is not one.
Picture ReadBitmapFile(const std::string& path);
/// Writes a picture as a 24-bit BMP file.
void WriteBitmapFile(const std::string& path, const Picture& picture);
/// The mean difference of the channels where the scan overlaps the picture, the scan resampled to
/// the picture's resolution; 255 when nothing overlaps.
double MeanDifference(const Picture& scan, const Picture& glass);
/// The same after each channel's tone curve is taken out: a scan through automatic exposure
/// still has to show the glass's picture in the same place.
double ToneMatchedDifference(const Picture& scan, const Picture& glass);

/// Removes the product's registry keys, so that the next start is a first run.
void ClearProductKeys();
/// Stores the choices of a run driven from outside: the given start mode (0 leaves it to the
/// scanner and the stored one), and no file manager opened on the result folder.
void PrepareDrivenRun(uint32_t startMode, uint32_t modelId);

class Program {
 public:
  /// The program folder holds VKScan.exe; the scanner folder is what VK_SCANNER names.
  Program(std::string programFolder, std::string scannerFolder);
  /// The windows of this very process, for a host that runs the user interface itself.
  Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  /// Ends the process if it still runs.
  ~Program();

  /// Starts the executable of the program folder (the sample host instead of the front end runs
  /// the same library hosted).
  bool Start(const std::string& arguments, const std::string& executable = "VKScan.exe");
  /// The visible, enabled top-level windows of the program, newest first.
  std::vector<HWND> Windows() const;
  /// Their classes, titles and message texts, for a report of what went wrong.
  std::string Describe() const;
  /// The first of them that holds a control of this id; null after the time is up.
  HWND WaitForWindowWith(int controlId, std::chrono::milliseconds limit = std::chrono::seconds(20));
  /// The same for a window that holds controls of both ids.
  HWND WaitForWindowWithBoth(int controlId, int otherId,
                             std::chrono::milliseconds limit = std::chrono::seconds(20));
  /// Sends the button's click from outside, as a user's mouse would.
  static void Click(HWND dialog, int id);
  /// A real click of the left button at a point of the screen.
  static void ClickAt(int x, int y);
  /// A shown control of the window or of one of its inner dialogs (panes, sections, steps).
  static HWND ShownInside(HWND window, int id);
  /// True when the program ended within the time; its exit code then in code.
  bool WaitForExit(std::chrono::milliseconds limit, DWORD* code = nullptr);

 private:
  std::string programFolder_;
  std::string scannerFolder_;
  PROCESS_INFORMATION process_{};
};

/// The bitmap files of a folder (with its trailing backslash), by name.
std::vector<std::string> BitmapsIn(const std::string& folder);

/// Home mode from its window to one saved file: Preview, Scan, OK to the file-save settings, Save
/// to the multi-page prompt. An empty text on success, else what went wrong.
std::string DriveHomeScan(Program& program, const std::string& output);
/// Closes home mode and waits for the program to end; false when it did not.
bool CloseHomeMode(Program& program);
