/*
 * Sets up and tears down the globals g_ScannerIF and g_ScanInf around a virtual scanner described
 * by a scanner.ini. Connect writes that file into the temporary folder, points VK_SCANNER at it
 * and opens the scanner; Start adds the scan-options object on top, and StartIn does both for a
 * folder that is already filled. All three disconnect first, so one test can connect several
 * times. Log reads calls.log back from the temporary folder and leaves out what ClearLog has
 * marked as past.
 */
#include "scanning/scanner_fixture.h"

#include <sstream>

#include "end_to_end/dist.h"
#include "support/bitmap_file.h"

TestScanHost::TestScanHost() {
  // Loaded as data, the library serves resources only and none of its code runs.
  resources_ =
      LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  g_ScanHost = this;
}

TestScanHost::~TestScanHost() {
  g_ScanHost = nullptr;
  if (resources_) FreeLibrary(resources_);
}

// This body runs before host_ and folder_ are destroyed, so the scanner closes while g_ScanHost
// and its folder still exist.
ScannerTest::~ScannerTest() { Disconnect(); }

bool ScannerTest::Connect(const std::string& model, const std::string& extra, uint8_t mode) {
  Disconnect();
  // extra continues the [scanner] section until it opens a section of its own.
  std::string ini = "[scanner]\nmodel=" + model + "\ndpi=100\nlog=calls.log\n" + extra;
  TempFolder::WriteFile(folder_ / "scanner.ini", ini);
  SetEnvironmentVariableA("VK_SCANNER", folder_.Path().c_str());
  g_ScannerIF = new CScannerIF(mode);
  // A failed connection leaves g_ScannerIF in place, so a test can still ask it for the error; the
  // next Disconnect releases it.
  if (!g_ScannerIF->LoadAndConnect()) return false;
  return g_ScannerIF->Open(nullptr, nullptr, nullptr, nullptr);
}

bool ScannerTest::Start(const std::string& model, const std::string& extra, uint8_t mode) {
  if (!Connect(model, extra, mode)) return false;
  scan_ = new CScanInf;
  g_ScanInf = scan_;
  if (!scan_->Init()) {
    // The last calls name the capability that stopped the start.
    std::vector<std::string> log = Log();
    std::string tail;
    // Ten lines start the tail at index 4; with six or fewer it starts at 0, which keeps the
    // unsigned subtraction from wrapping.
    for (size_t i = log.size() > 6 ? log.size() - 6 : 0; i < log.size(); ++i) tail += log[i] + "\n";
    ADD_FAILURE() << "start failed with program error " << scan_->lastError << " after\n" << tail;
    return false;
  }
  scan_->configuration.gamma = 22;  // the configuration's default
  return true;
}

bool ScannerTest::StartIn(const std::string& folder) {
  Disconnect();
  SetEnvironmentVariableA("VK_SCANNER", folder.c_str());
  g_ScannerIF = new CScannerIF(0);
  if (!g_ScannerIF->LoadAndConnect() || !g_ScannerIF->Open(nullptr, nullptr, nullptr, nullptr))
    return false;
  scan_ = new CScanInf;
  g_ScanInf = scan_;
  if (!scan_->Init()) return false;
  scan_->configuration.gamma = 22;
  return true;
}

void ScannerTest::Disconnect() {
  // Takes things down in the reverse of Start's order. The null checks let it run twice, or after
  // a start that stopped halfway.
  if (scan_) {
    scan_->DeleteThis(1);
    scan_ = nullptr;
    g_ScanInf = nullptr;
  }
  if (g_ScannerIF) {
    g_ScannerIF->Close();
    g_ScannerIF->Unload();
    g_ScannerIF->DeleteThis(1);
    g_ScannerIF = nullptr;
  }
}

void ScannerTest::WritePicture(const std::string& name, int width, int height, COLORREF colour) {
  // The top-left pixel is red, so that a scan shows which way up it came.
  TempFolder::WriteFile(folder_ / name, BitmapFileBytes(width, height, [colour](int x, int y) {
                          return x == 0 && y == 0 ? RGB(255, 0, 0) : colour;
                        }));
}

std::vector<std::string> ScannerTest::Log() const {
  std::vector<std::string> lines;
  std::istringstream text(TempFolder::ReadFile(folder_ / "calls.log"));
  std::string line;
  size_t index = 0;
  while (std::getline(text, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Empty lines count too, so logStart_ is a line number in the file.
    if (index++ >= logStart_) lines.push_back(line);
  }
  return lines;
}

void ScannerTest::ClearLog() {
  // The library keeps the file open for appending; the test's part begins here.
  logStart_ += Log().size();
}

std::vector<std::string> LinesOf(const std::vector<std::string>& log, int slot) {
  std::vector<std::string> lines;
  // The space after the number keeps slot 15 from matching a line such as "153 3 1".
  std::string prefix = std::to_string(slot) + " ";
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

size_t Find(const std::vector<std::string>& log, const std::string& text, size_t from) {
  for (size_t i = from; i < log.size(); ++i)
    if (log[i] == text) return i;
  return std::string::npos;
}
