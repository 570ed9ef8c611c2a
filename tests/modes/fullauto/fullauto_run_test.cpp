// Full-auto mode from start to saved files: the stand-alone program run in this process on the
// virtual scanner, with its real detection and orientation, and the host's run without a window.
#include <wincodec.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "end_to_end/dist.h"
#include "modes/fullauto/fullauto_dlg.h"
#include "platform/handles.h"
#include "scanning/scanner_if.h"
#include "shell/resource_libraries.h"
#include "shell/stand_alone.h"
#include "shell/ui.h"
#include "support/bitmap_file.h"
#include "support/private_registry.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "util/globals.h"
#include "vkres/fullauto_ids.h"
#include "vkres/shell_pictures.h"

namespace {

/// The settings key of a virtual scanner's model.
std::string ModelKey(const std::string& model) {
  const char* id = model == "flatbed"  ? "0101"
                   : model == "film"   ? "0102"
                   : model == "feeder" ? "0103"
                                       : "0105";
  return std::string("Software\\ORVEX\\ORVEX Scan\\VK") + id;
}

/// A clock that runs fifty times faster than the real one, so that the analysis' ten seconds
/// pass in a fifth of a second.
DWORD WINAPI FastClock() { return GetTickCount() * 50; }

/// A picture read back from a BMP file: 24-bit pixels, top row first, blue-green-red.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  const uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * 3];
  }
};

bool ReadBmp(const std::string& path, Picture* out) {
  std::string bytes = TempFolder::ReadFile(path);
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  std::memcpy(&file, bytes.data(), sizeof file);
  std::memcpy(&info, bytes.data() + sizeof file, sizeof info);
  if (info.biBitCount != 24 || info.biWidth <= 0 || info.biHeight == 0) return false;
  out->width = info.biWidth;
  out->height = std::abs(info.biHeight);
  size_t stride = (static_cast<size_t>(out->width) * 3 + 3) / 4 * 4;
  if (file.bfOffBits + stride * out->height > bytes.size()) return false;
  out->pixels = std::vector<uint8_t>(static_cast<size_t>(out->width) * out->height * 3, 0);
  for (int y = 0; y < out->height; ++y) {
    int source = info.biHeight > 0 ? out->height - 1 - y : y;
    std::memcpy(&out->pixels[static_cast<size_t>(y) * out->width * 3],
                bytes.data() + file.bfOffBits + stride * source,
                static_cast<size_t>(out->width) * 3);
  }
  return true;
}

/// A picture file of any format the platform decodes (the sample glass is a PNG file).
bool ReadPictureFile(const std::string& path, Picture* out) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory))))
    return false;
  std::wstring wide(path.begin(), path.end());
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  bool read = false;
  if (SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                   WICDecodeMetadataCacheOnLoad, &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) &&
      SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                      nullptr, 0, WICBitmapPaletteTypeCustom))) {
    UINT width = 0, height = 0;
    converter->GetSize(&width, &height);
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->pixels = std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, 0);
    read = SUCCEEDED(converter->CopyPixels(
        nullptr, width * 3, static_cast<UINT>(out->pixels.size()), out->pixels.data()));
  }
  if (converter) converter->Release();
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  factory->Release();
  return read;
}

/// The mean difference per channel between a picture and a region of another, both sampled on an
/// 8 x 8 grid of cell means; the region may be turned by a multiple of 90 degrees.
double GridDifference(const Picture& shown, const Picture& source, RECT region, int quarterTurns) {
  constexpr int kCells = 8;
  auto cell = [](const Picture& p, RECT r, int cx, int cy, double rgb[3]) {
    int left = r.left + (r.right - r.left) * cx / kCells;
    int right = r.left + (r.right - r.left) * (cx + 1) / kCells;
    int top = r.top + (r.bottom - r.top) * cy / kCells;
    int bottom = r.top + (r.bottom - r.top) * (cy + 1) / kCells;
    double sum[3] = {};
    int count = 0;
    for (int y = top; y < bottom; y += 2)
      for (int x = left; x < right; x += 2, ++count)
        for (int c = 0; c < 3; ++c) sum[c] += p.At(x, y)[c];
    for (int c = 0; c < 3; ++c) rgb[c] = count ? sum[c] / count : 0;
  };
  double total = 0;
  RECT whole{0, 0, shown.width, shown.height};
  for (int cy = 0; cy < kCells; ++cy) {
    for (int cx = 0; cx < kCells; ++cx) {
      // The cell of the source that lands on (cx, cy) of the shown picture.
      int sx = cx, sy = cy;
      for (int t = 0; t < quarterTurns; ++t) {
        int nx = sy, ny = kCells - 1 - sx;
        sx = nx, sy = ny;
      }
      double a[3], b[3];
      cell(shown, whole, cx, cy, a);
      cell(source, region, sx, sy, b);
      for (int c = 0; c < 3; ++c) total += std::fabs(a[c] - b[c]);
    }
  }
  return total / (kCells * kCells * 3);
}

/// The folder of the screenshots, where the saved pictures are kept for a look.
std::string OutputFolder() {
  const char* folder = std::getenv("ORVEX_TEST_OUTPUT");
  std::string path = folder ? folder : ".";
  if (!path.empty() && path.front() == '/') {
    path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
  }
  return path + "\\";
}

/// The photos of the sample glass, in inches.
struct GlassPhoto {
  double left, top, width, height;
};
constexpr GlassPhoto kGlassPhotos[] = {{0.4, 0.4, 6, 4}, {0.5, 4.9, 3.5, 5}, {4.4, 5.3, 3.8, 2.6}};

std::vector<std::string> FilesIn(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

/// Finds the full-auto window of this process and the step shown in it.
HWND FindMainWindow() {
  for (HWND window : TopLevelWindowsOfProcess())
    if (GetDlgItem(window, IDC_AUTO_STEP_PLACE)) return window;
  return nullptr;
}

HWND FindStep(HWND main, int controlId) {
  for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgItem(child, controlId) && IsWindowVisible(child)) return child;
  return nullptr;
}

/// Plays the user from a thread of its own: presses Start once the waiting step shows, notes
/// every counter text, and answers boxes as told; any other box is closed and reported.
class User {
 public:
  enum class Action { Start, CancelAnalysis, CancelScan, None };
  explicit User(Action action) : action_(action) {
    thread_ = std::thread([this] { Run(); });
  }
  ~User() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  void ExpectBox(const std::string& match, int button, std::function<void(HWND)> inspect = {}) {
    std::lock_guard<std::mutex> guard(lock_);
    boxes_.push_back({match, button, std::move(inspect)});
  }
  std::vector<std::string> Counters() {
    std::lock_guard<std::mutex> guard(lock_);
    return counters_;
  }
  /// Every text that the status lines of the analysis and scan steps showed, in order.
  std::vector<std::string> Statuses() {
    std::lock_guard<std::mutex> guard(lock_);
    return statuses_;
  }
  std::vector<std::string> Unexpected() {
    std::lock_guard<std::mutex> guard(lock_);
    return unexpected_;
  }
  std::vector<std::string> Answered() {
    std::lock_guard<std::mutex> guard(lock_);
    return answered_;
  }
  std::vector<std::string> OtherModes() {
    std::lock_guard<std::mutex> guard(lock_);
    return otherModes_;
  }
  DWORD StartedAt() const { return startedAt_; }
  int WaitingShown() const { return waitingShown_; }
  std::function<void(HWND)> onWaiting;  // runs once, on this thread, when the step first shows
  bool closeWhenWaitingAgain = false;   // presses Close once the mode waits again
  bool closeAfterBoxes = false;         // presses Close once every expected box was answered
  std::string shotPrefix;               // screenshots of the analysis and scan steps, when set
  bool closeOtherMode = false;          // closes the window of a mode switched to

 private:
  void Run() {
    DWORD begun = GetTickCount();
    std::set<HWND> handled;
    bool started = false;
    bool waitingSeen = false;
    bool analysisShot = false;
    bool scanShot = false;
    bool closed = false;
    bool givenUp = false;
    while (!stop_) {
      HWND main = FindMainWindow();
      for (HWND window : TopLevelWindowsOfProcess()) {
        char name[16] = {};
        GetClassNameA(window, name, sizeof name);
        if (std::string(name) != "#32770" || handled.count(window)) continue;
        // Another mode's window, once it shows, is closed when the test asks for it.
        if (closeOtherMode && IsWindowVisible(window) &&
            WindowText(window).find(" Mode") != std::string::npos) {
          handled.insert(window);
          Sleep(300);
          std::lock_guard<std::mutex> guard(lock_);
          otherModes_.push_back(WindowText(window));
          PressButton(window, IDC_AUTO_CLOSE);
          continue;
        }
        if (window == main) continue;
        // The mode's own window, caught while it is still being built, is no box.
        if (GetDlgItem(window, IDC_HEADER_MODE) || GetDlgItem(window, IDC_AUTO_STEP_PLACE))
          continue;
        Sleep(150);
        handled.insert(window);
        std::string text = WindowText(window) + ": " + BoxText(window);
        int button = 0;
        std::function<void(HWND)> inspect;
        {
          std::lock_guard<std::mutex> guard(lock_);
          for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
            if (text.find(it->match) == std::string::npos) continue;
            button = it->button;
            inspect = it->inspect;
            boxes_.erase(it);
            answered_.push_back(text);
            break;
          }
          if (!button) unexpected_.push_back(text);
        }
        if (inspect) inspect(window);
        PressButton(window, button ? button : (GetDlgItem(window, IDCANCEL) ? IDCANCEL : IDOK));
      }
      // A run that never ends is closed, so that the test fails instead of hanging.
      if (main && GetTickCount() - begun > 60000 && !givenUp) {
        givenUp = true;
        std::lock_guard<std::mutex> guard(lock_);
        unexpected_.push_back("the run did not end within a minute");
        PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_AUTO_CANCEL, BN_CLICKED), 0);
        PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_AUTO_CLOSE, BN_CLICKED), 0);
      }
      if (main) {
        HWND wait = FindStep(main, IDC_AUTO_START);
        if (wait && !waitingSeen) {
          waitingSeen = true;
          ++waitingShown_;
          if (waitingShown_ == 2 && closeWhenWaitingAgain) {
            Sleep(100);
            PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_AUTO_CLOSE, BN_CLICKED), 0);
          }
        } else if (!wait) {
          waitingSeen = false;
        }
        if (wait && !started) {
          started = true;
          Sleep(200);
          if (onWaiting) onWaiting(main);
          if (action_ != Action::None) {
            startedAt_ = GetTickCount();
            // As a click does it: the button tells its dialog.
            PostMessageA(GetDlgItem(wait, IDC_AUTO_START), BM_CLICK, 0, 0);
          }
        }
        if (!shotPrefix.empty() && !analysisShot && FindStep(main, IDC_AUTO_ANALYSIS_BAR)) {
          analysisShot = true;
          Sleep(100);
          SaveScreenshot(main, shotPrefix + "-analysing");
        }
        if (!shotPrefix.empty() && !scanShot && FindStep(main, IDC_AUTO_SCAN_COUNTER)) {
          scanShot = true;
          Sleep(100);
          SaveScreenshot(main, shotPrefix + "-scanning");
        }
        if (closeAfterBoxes && !closed) {
          bool done;
          {
            std::lock_guard<std::mutex> guard(lock_);
            done = boxes_.empty();
          }
          if (done && FindStep(main, IDC_AUTO_START)) {
            closed = true;
            Sleep(300);
            PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_AUTO_CLOSE, BN_CLICKED), 0);
          }
        }
        if (action_ == Action::CancelAnalysis && FindStep(main, IDC_AUTO_ANALYSIS_BAR)) {
          action_ = Action::None;
          PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_AUTO_CANCEL, BN_CLICKED), 0);
        }
        for (auto [step, status] : {std::pair{IDC_AUTO_ANALYSIS_BAR, IDC_AUTO_ANALYSIS_STATUS},
                                    std::pair{IDC_AUTO_SCAN_COUNTER, IDC_AUTO_SCAN_STATUS}}) {
          HWND dialog = FindStep(main, step);
          std::string text = dialog ? ControlText(dialog, status) : "";
          std::lock_guard<std::mutex> guard(lock_);
          if (!text.empty() && (statuses_.empty() || statuses_.back() != text))
            statuses_.push_back(text);
        }
        if (HWND scan = FindStep(main, IDC_AUTO_SCAN_COUNTER)) {
          std::string counter = ControlText(scan, IDC_AUTO_SCAN_COUNTER);
          std::lock_guard<std::mutex> guard(lock_);
          if (!counter.empty() && (counters_.empty() || counters_.back() != counter))
            counters_.push_back(counter);
          if (action_ == Action::CancelScan) {
            action_ = Action::None;
            PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_AUTO_CANCEL, BN_CLICKED), 0);
          }
        }
      }
      Sleep(20);
    }
  }

  Action action_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  struct Box {
    std::string match;
    int button;
    std::function<void(HWND)> inspect;
  };
  std::vector<Box> boxes_;
  std::atomic<int> waitingShown_{0};
  std::vector<std::string> counters_;
  std::vector<std::string> statuses_;
  std::vector<std::string> unexpected_;
  std::vector<std::string> answered_;
  std::vector<std::string> otherModes_;
  std::atomic<DWORD> startedAt_{0};
};

class FullAuto : public ::testing::Test {
 protected:
  void SetUp() override {
    savedInstance_ = g_Instance;
    // The program's folder is a copy of the product folder: the siblings, the resources and
    // Version.dat lie beside this program.
    g_Instance = GetModuleHandleA(nullptr);
    g_FullAutoTickCount = FastClock;
  }
  void TearDown() override {
    g_FullAutoTickCount = GetTickCount;
    g_Instance = savedInstance_;
    SetEnvironmentVariableA("VK_SCANNER", nullptr);
    SetEnvironmentVariableA("VK_DETECTION_SCRIPT", nullptr);
  }

  /// A scanner folder of the test's own: scanner.ini, its call log and the sample glass.
  void UseScanner(const std::string& model, const std::string& extra = "",
                  const std::string& glassFrom = "flatbed") {
    std::string ini = "[scanner]\nmodel=" + model + "\ndpi=200\nlog=calls.log\n" + extra;
    TempFolder::WriteFile(scanner_ / "scanner.ini", ini);
    std::string samples = DistFolder() + "scanners\\" + glassFrom + "\\";
    for (const char* name : {"glass.png", "film.png"}) {
      if (TempFolder::Exists(samples + name))
        CopyFileA((samples + name).c_str(), (scanner_ / name).c_str(), FALSE);
    }
    SetEnvironmentVariableA("VK_SCANNER", scanner_.Path().c_str());
    modelKey_ = ModelKey(model);
    // The file manager would start after every saved scan.
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, modelKey_ + "\\File Save", "Folder Open", 0);
  }

  /// The output folder as the command line names it: quoted, without its last backslash.
  std::string OutputOption() const {
    std::string folder = out_.Path();
    folder.pop_back();
    return "-path \"" + folder + "\"";
  }

  /// Runs the stand-alone program to its end, as VKScan.exe does through UIEntryFromExe.
  bool RunProgram(const std::string& commandLine) {
    if (LoadResourceLibraries() != kErrorNone) {
      ADD_FAILURE() << "no resource libraries";
      return false;
    }
    g_UI = new CUI(1);
    auto* front = new CStandAlone();
    g_StandAlone = front;
    ErrorCode code = front->Initialize(GetModuleHandleA(nullptr), commandLine.c_str());
    if (code == kErrorNone) code = front->Run(commandLine.c_str());
    front->DestroyMainWindow();
    g_StandAlone = nullptr;
    front->DeleteThis();
    if (g_UI) g_UI->DeleteThis(1);
    g_UI = nullptr;
    FreeResourceLibraries();
    if (code != kErrorNone) {
      std::vector<std::string> log = ScannerLog();
      std::string tail;
      for (size_t i = log.size() > 8 ? log.size() - 8 : 0; i < log.size(); ++i)
        tail += log[i] + "\n";
      ADD_FAILURE() << "the program ended with error " << code << " after the scanner calls\n"
                    << tail;
    }
    return code == kErrorNone;
  }

  /// Opens the user interface as a data source does for its host; null when it does not open.
  CUI* OpenHosted() {
    CUI* ui = new CUI(0);
    g_UI = ui;
    RegistryKeyPath machine{};
    RegistryKeyPath userKey{};
    lstrcpynA(machine.path, modelKey_.c_str(), sizeof machine.path);
    lstrcpynA(userKey.path, modelKey_.c_str(), sizeof userKey.path);
    machine.root = HKEY_LOCAL_MACHINE;
    userKey.root = HKEY_CURRENT_USER;
    RegistryKeyPair keys{&machine, &userKey};
    TW_IDENTITY dataSource{};
    TW_IDENTITY application{};
    HostInfo host{};
    lstrcpynA(host.ApplicationName, "Host", sizeof host.ApplicationName);
    if (LoadResourceLibraries() != kErrorNone ||
        !ui->Open(nullptr, &keys, &dataSource, &application, nullptr, &host, 0)) {
      ui->DeleteThis(1);
      g_UI = nullptr;
      return nullptr;
    }
    return ui;
  }

  /// The host's loop until the interface asks to close or the time is up: each message goes to
  /// the host's own handler first, which may take it, else to the interface. True when asked.
  static bool RunHostLoop(CUI* ui, const std::function<bool(MSG&)>& host) {
    for (DWORD begin = GetTickCount(); GetTickCount() - begin < 30000;) {
      MSG message{};
      if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        message = MSG{};
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      }
      if (host && host(message)) continue;
      uint16_t answer = ui->ProcessMessage(&message);
      if (answer == kProcessClose) return true;
      if (answer == kProcessNotHandled && message.hwnd) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    }
    return false;
  }

  /// The host's end of the session, as a data source closes.
  static void CloseHosted(CUI* ui) {
    ui->Close();
    ui->DeleteThis(1);
    g_UI = nullptr;
    FreeResourceLibraries();
  }

  std::vector<std::string> ScannerLog() const {
    std::vector<std::string> lines;
    std::istringstream text(TempFolder::ReadFile(scanner_ / "calls.log"));
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  /// The values a slot was set to, in order.
  std::vector<std::string> SetValues(int slot) const {
    std::vector<std::string> values;
    std::string prefix = std::to_string(slot) + " 3 ";
    for (const std::string& line : ScannerLog())
      if (line.rfind(prefix, 0) == 0) values.push_back(line.substr(prefix.size()));
    return values;
  }
  int Count(const std::string& line) const {
    std::vector<std::string> log = ScannerLog();
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }

  PrivateRegistry registry_;
  std::string modelKey_;
  TempFolder scanner_;
  TempFolder out_;
  HINSTANCE savedInstance_ = nullptr;
};

/// Checks that every saved picture is one of the glass photos, cut out and possibly turned.
void ExpectPhotosOfTheGlass(const std::vector<Picture>& saved, const Picture& glass, int glassDpi) {
  std::set<int> matched;
  for (size_t i = 0; i < saved.size(); ++i) {
    const Picture& picture = saved[i];
    double best = 1e9;
    int bestPhoto = -1;
    for (int p = 0; p < 3; ++p) {
      const GlassPhoto& photo = kGlassPhotos[p];
      RECT region{static_cast<LONG>(photo.left * glassDpi), static_cast<LONG>(photo.top * glassDpi),
                  static_cast<LONG>((photo.left + photo.width) * glassDpi),
                  static_cast<LONG>((photo.top + photo.height) * glassDpi)};
      for (int turns = 0; turns < 4; ++turns) {
        double difference = GridDifference(picture, glass, region, turns);
        if (difference < best) best = difference, bestPhoto = p;
      }
    }
    ASSERT_GE(bestPhoto, 0);
    const GlassPhoto& photo = kGlassPhotos[bestPhoto];
    double longer = std::max(picture.width, picture.height) / 300.0;
    double shorter = std::min(picture.width, picture.height) / 300.0;
    EXPECT_NEAR(longer, std::max(photo.width, photo.height), 0.25) << "file " << i;
    EXPECT_NEAR(shorter, std::min(photo.width, photo.height), 0.25) << "file " << i;
    EXPECT_LT(best, 40.0) << "file " << i << " does not show photo " << bestPhoto;
    matched.insert(bestPhoto);
  }
  EXPECT_EQ(matched.size(), saved.size()) << "each photo is saved once";
}

}  // namespace

// The one test that sits through the analysis' ten seconds of real time.
TEST_F(FullAuto, StartScansEachPhotoOnTheGlassIntoAFileOfItsOwnAndCloses) {
  g_FullAutoTickCount = GetTickCount;
  UseScanner("flatbed");
  User user(User::Action::Start);
  user.shotPrefix = "fullauto";
  user.onWaiting = [](HWND main) { SaveScreenshot(main, "fullauto-waiting"); };
  DWORD begin = GetTickCount();
  bool ran = RunProgram(OutputOption() + " -F 1");
  user.Stop();
  for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
  ASSERT_TRUE(ran);

  std::vector<std::string> files = FilesIn(out_.Path(), "*.*");
  ASSERT_EQ(files.size(), 3u) << "one file per photo, nothing else";
  std::vector<Picture> saved(3);
  for (size_t i = 0; i < 3; ++i) {
    CopyFileA((out_ / files[i]).c_str(), (OutputFolder() + "fullauto-" + files[i]).c_str(), FALSE);
    EXPECT_EQ(files[i].substr(files[i].size() - 4), ".bmp");
    ASSERT_TRUE(ReadBmp(out_ / files[i], &saved[i])) << files[i];
  }
  Picture glass;
  ASSERT_TRUE(ReadPictureFile(DistFolder() + "scanners\\flatbed\\glass.png", &glass));
  ExpectPhotosOfTheGlass(saved, glass, 200);

  // One pre-scan at 50 dpi, then the three areas at 300 dpi.
  EXPECT_EQ(Count("2 0 callback"), 4);
  std::vector<std::string> resolutions = SetValues(17);
  ASSERT_FALSE(resolutions.empty());
  EXPECT_EQ(resolutions.front(), "50");
  EXPECT_EQ(std::count(resolutions.begin(), resolutions.end(), "50"), 1);
  EXPECT_EQ(std::count(resolutions.begin(), resolutions.end(), "300"), 3);
  // The scanner learns the run's length before the first area: (3, 3), then (3, 2).
  std::vector<std::string> pairs = SetValues(89);
  EXPECT_EQ(pairs,
            (std::vector<std::string>{std::to_string(3 | 3 << 16), std::to_string(3 | 2 << 16)}));
  EXPECT_EQ(user.Counters(), (std::vector<std::string>{"1/3", "2/3", "3/3"}));
  // The scanner said nothing of warming up, so the steps say what they do.
  std::vector<std::string> statuses = user.Statuses();
  EXPECT_FALSE(statuses.empty());
  for (const std::string& status : statuses)
    EXPECT_EQ(status.find("warming up"), std::string::npos) << status;
  EXPECT_GE(GetTickCount() - std::max<DWORD>(begin, user.StartedAt()), 10000u)
      << "the analysis lasts at least ten seconds";
  DWORD mode = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, modelKey_ + "\\Environment",
                                        "Start Mode", &mode));
  EXPECT_EQ(mode, 48u);
}

TEST_F(FullAuto, TheFirstRunWritesOnePdfOfEveryPhotoWithoutAskingAndCloses) {
  UseScanner("flatbed");
  User user(User::Action::Start);
  bool ran = RunProgram(OutputOption());
  user.Stop();
  for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
  ASSERT_TRUE(ran);
  std::vector<std::string> files = FilesIn(out_.Path(), "*.*");
  ASSERT_EQ(files.size(), 1u) << "one document, no page files left over";
  EXPECT_EQ(files[0].substr(0, 3), "img");
  EXPECT_EQ(files[0].substr(files[0].size() - 4), ".pdf");
  std::string pdf = TempFolder::ReadFile(out_ / files[0]);
  int pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_EQ(pages, 3);
}

TEST_F(FullAuto, FilmFoundOnThePreScanIsScannedAgainAtTheFilmResolution) {
  UseScanner("film", "", "film");
  // The scanner finds film on the first pre-scan and two frames on the second.
  TempFolder::WriteFile(scanner_ / "detection.txt",
                        "film 1\nkind 0\narea 0 40 40 330 220\narea 0 40 300 330 220\n");
  SetEnvironmentVariableA("VK_DETECTION_SCRIPT", (scanner_ / "detection.txt").c_str());
  User user(User::Action::Start);
  bool ran = RunProgram(OutputOption() + " -F 1");
  user.Stop();
  for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
  ASSERT_TRUE(ran);
  std::vector<std::string> resolutions = SetValues(17);
  ASSERT_GE(resolutions.size(), 2u);
  EXPECT_EQ(resolutions[0], "50");
  EXPECT_EQ(resolutions[1], "300");
  EXPECT_EQ(std::count(resolutions.begin(), resolutions.end(), "50"), 1) << "one film pass only";
  size_t frames = FilesIn(out_.Path(), "*.bmp").size();
  EXPECT_EQ(frames, 2u);
  EXPECT_EQ(Count("2 0 callback"), static_cast<int>(2 + frames));
}

// A failure leaves the mode waiting, and closing it then leaves no file behind.
TEST_F(FullAuto, AFailedOrCancelledStepReturnsToWaitingWithoutFiles) {
  struct Case {
    const char* name;
    const char* model;
    const char* extra;
    bool emptyGlass;
    User::Action action;
    const char* box;  // the box the user is shown, or null
  };
  const Case cases[] = {
      {"empty glass", "flatbed", "", true, User::Action::Start, "ORVEX Scan"},
      {"scanner refuses", "flatbed", "[refuse]\n2=102\n", false, User::Action::Start,
       "not enough memory"},
      {"cancelled analysis", "flatbed", "", false, User::Action::CancelAnalysis, nullptr},
      {"feed refused", "photo-feeder", "[refuse]\n68=102\n", false, User::Action::Start,
       "not enough memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseScanner(c.model, c.extra);
    if (std::string(c.model) == "photo-feeder") {
      CreateDirectoryA((scanner_ / "feeder").c_str(), nullptr);
      std::string stack = DistFolder() + "scanners\\photo-feeder\\feeder\\";
      for (const std::string& name : FilesIn(stack, "*.png"))
        CopyFileA((stack + name).c_str(), (scanner_ / ("feeder\\" + name)).c_str(), FALSE);
    }
    if (c.emptyGlass) {
      Picture white;
      // A lid with nothing on it: the glass picture becomes plain white.
      CopyFileA((DistFolder() + "scanners\\flatbed\\glass.png").c_str(),
                (scanner_ / "glass.png").c_str(), FALSE);
      std::string bmp(54 + 340 * 468 * 3 / 1, '\xFF');
      BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(bmp.size()), 0, 0, 54};
      BITMAPINFOHEADER info{40, 340, 468, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
      std::memcpy(&bmp[0], &file, sizeof file);
      std::memcpy(&bmp[14], &info, sizeof info);
      DeleteFileA((scanner_ / "glass.png").c_str());
      TempFolder::WriteFile(scanner_ / "glass.bmp", bmp);
    }
    User user(c.action);
    user.closeWhenWaitingAgain = true;
    if (c.box) user.ExpectBox(c.box, IDCANCEL);
    bool ran = RunProgram(OutputOption() + " -F 1");
    user.Stop();
    for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
    EXPECT_TRUE(ran);
    EXPECT_EQ(user.WaitingShown(), 2) << "the mode waits again";
    EXPECT_TRUE(FilesIn(out_.Path(), "*.*").empty());
    EXPECT_EQ(user.Answered().size(), c.box ? 1u : 0u);
    DeleteFileA((scanner_ / "glass.bmp").c_str());
    DeleteFileA((scanner_ / "calls.log").c_str());
  }
}

TEST_F(FullAuto, CancelWhileScanningClosesAndKeepsOnlyWholeFiles) {
  UseScanner("flatbed");
  User user(User::Action::CancelScan);
  bool ran = RunProgram(OutputOption() + " -F 1");
  user.Stop();
  for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
  ASSERT_TRUE(ran);
  std::vector<std::string> files = FilesIn(out_.Path(), "*.*");
  EXPECT_LT(files.size(), 3u) << "the scan stopped";
  for (const std::string& name : files) {
    Picture picture;
    EXPECT_TRUE(ReadBmp(out_ / name, &picture)) << name << " is no whole picture";
  }
  // The pre-scan, the saved areas and the one that was cancelled; none after it.
  EXPECT_LE(Count("2 0 callback"), static_cast<int>(files.size()) + 2);
}

// Hosted, each area is one transfer of the host, after the pre-scans; then the host is asked to
// close. With the scanner's mode value 4 no window shows at all, and film found on the first
// pre-scan is pre-scanned again at the film resolution first. A host whose loop does not take the
// scanner's events (as the sample host) leaves them to the interface, which runs the cycle for it.
TEST_F(FullAuto, AHostedRunHandsEachPhotoToTheHostAndThenCloses) {
  struct Case {
    const char* model;
    bool noWindow;          // the scanner asks for a run without any window
    bool hostTakesEvents;   // the host's loop asks the scanner about each message first
    const char* detection;  // the scanner's scripted detection, or null for its own
    int previews;
    int areas;
    std::vector<std::string> resolutions;  // of the pre-scans and the areas, in order
  };
  const Case cases[] = {
      {"flatbed", true, true, nullptr, 1, 3, {"50", "300", "300", "300"}},
      {"film",
       true,
       true,
       "film 1\nkind 0\narea 0 40 40 330 220\narea 0 40 300 330 220\n",
       2,
       2,
       {"50", "300", "300", "300"}},
      {"flatbed", false, false, nullptr, 1, 3, {"50", "300", "300", "300"}},
      {"flatbed", true, false, nullptr, 1, 3, {"50", "300", "300", "300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + (c.noWindow ? " without a window" : " with its window") +
                 (c.hostTakesEvents ? ", events taken by the host" : ", events left"));
    std::string folder = out_.Path();
    folder.pop_back();
    UseScanner(c.model, "host_output=" + folder + (c.noWindow ? "\n[slots]\n40=1,2,3,5;4\n" : "\n"),
               c.model);
    if (c.detection) {
      TempFolder::WriteFile(scanner_ / "detection.txt", c.detection);
      SetEnvironmentVariableA("VK_DETECTION_SCRIPT", (scanner_ / "detection.txt").c_str());
    }
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, modelKey_ + "\\Environment", "Start Mode", 48);
    User user(c.noWindow ? User::Action::None : User::Action::Start);
    CUI* ui = OpenHosted();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->GetMode(), kModeFullAuto);

    int transfers = 0;
    int previews = 0;
    bool windowSeen = false;
    bool closeAsked = RunHostLoop(ui, [&](MSG& message) {
      if (FindMainWindow()) windowSeen = true;
      TW_EVENT event{&message, 0};
      if (!c.hostTakesEvents || !message.message || !g_ScannerIF ||
          g_ScannerIF->ProcessMessage(&event) != TWRC_DSEVENT)
        return false;
      if (event.TWMessage != MSG_XFERREADY) return true;
      TransferStatus status{};
      ui->GetTransferStatus(&status);
      previews += status.preview;
      bool ok = ui->Transfer() != 0;
      // The area images come to the host through the data source's own transfer.
      if (ok && !status.preview) ok = g_ScannerIF->Transfer();
      ++transfers;
      ui->EndTransfer(static_cast<int32_t>(status.count - status.index) - 1, ok ? 0 : 1);
      ui->EnableUI(TRUE);
      return true;
    });
    CloseHosted(ui);
    user.Stop();
    for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
    EXPECT_TRUE(closeAsked);
    EXPECT_EQ(windowSeen, !c.noWindow);
    if (c.hostTakesEvents) {
      EXPECT_EQ(previews, c.previews);
      EXPECT_EQ(transfers, c.previews + c.areas) << "the pre-scans, then one transfer per area";
    }
    EXPECT_EQ(Count("3 0 -"), c.previews + c.areas) << "one scanner transfer each";
    std::vector<std::string> files = FilesIn(out_.Path(), "*.bmp");
    EXPECT_EQ(files.size(), static_cast<size_t>(c.areas));
    std::vector<std::string> resolutions = SetValues(17);
    EXPECT_EQ(std::vector<std::string>(
                  resolutions.begin(),
                  resolutions.begin() + std::min(resolutions.size(), c.resolutions.size())),
              c.resolutions);
    uint32_t n = static_cast<uint32_t>(c.areas);
    std::vector<std::string> pairs;
    for (uint32_t i = n; i >= 2; --i) pairs.push_back(std::to_string(n | i << 16));
    EXPECT_EQ(SetValues(89), pairs) << "the run's length, before the first area";
    for (const std::string& name : files) DeleteFileA((out_ / name).c_str());
    DeleteFileA((scanner_ / "calls.log").c_str());
    SetEnvironmentVariableA("VK_DETECTION_SCRIPT", nullptr);
  }
}

/// How far below its lowest shown control a group box of the window ends, in pixels; the group is
/// the one around the given control.
int GroupMarginAround(HWND dialog, int id) {
  RECT inner{};
  GetWindowRect(GetDlgItem(dialog, id), &inner);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT group{};
    GetWindowRect(child, &group);
    if ((GetWindowLongPtrA(child, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX ||
        inner.top < group.top || inner.bottom > group.bottom)
      continue;
    LONG lowest = group.top;
    for (HWND other = GetWindow(dialog, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
      RECT box{};
      GetWindowRect(other, &box);
      if (other != child && IsWindowVisible(other) && box.top > group.top &&
          box.bottom <= group.bottom)
        lowest = std::max(lowest, box.bottom);
    }
    return group.bottom - lowest;
  }
  return -1;
}

/// Whether the space between the buttons along the bottom and the lowest shown control above
/// them would hold another row of buttons.
bool RowFreeAboveButtons(HWND dialog) {
  RECT ok{};
  GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
  LONG lowest = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT box{};
    GetWindowRect(child, &box);
    if (IsWindowVisible(child) && box.bottom <= ok.top) lowest = std::max(lowest, box.bottom);
  }
  return ok.top - lowest >= ok.bottom - ok.top;
}

/// Opens the options from the waiting step, as its Options button does.
void PressOptions(HWND main) {
  HWND wait = FindStep(main, IDC_AUTO_START);
  PostMessageA(wait, WM_COMMAND, MAKEWPARAM(IDC_AUTO_OPTIONS, BN_CLICKED), 0);
}

TEST_F(FullAuto, TheOptionsKeepAStoredResolutionTheListLacksAndOfferNoFilmWithoutAFilmUnit) {
  UseScanner("flatbed");
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, modelKey_ + "\\Configuration", "Save Settings", 1);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, modelKey_ + "\\Full Auto", "Reflective Resolution",
                            333);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, modelKey_ + "\\Full Auto", "Document Source", 1);
  User user(User::Action::None);
  bool filmOffered = true;
  LRESULT reflectiveSelection = 0;
  bool fileSaveOffered = false;
  bool dustOffered = true;
  int sourceMargin = 0, imageMargin = 0;
  bool rowFree = true;
  user.ExpectBox("Full Auto Options", IDOK, [&](HWND options) {
    SaveScreenshot(options, "fullauto-options");
    filmOffered = IsWindowEnabled(GetDlgItem(options, IDC_AUTO_SOURCE_FILM)) ||
                  IsDlgButtonChecked(options, IDC_AUTO_SOURCE_FILM) == BST_CHECKED;
    reflectiveSelection =
        SendDlgItemMessageA(options, IDC_AUTO_REFLECTIVE_RESOLUTION, CB_GETCURSEL, 0, 0);
    fileSaveOffered = IsWindowVisible(GetDlgItem(options, IDC_AUTO_FILE_SAVE));
    dustOffered = IsWindowVisible(GetDlgItem(options, IDC_AUTO_DUST_REMOVAL));
    sourceMargin = GroupMarginAround(options, IDC_AUTO_SOURCE_FILM);
    imageMargin = GroupMarginAround(options, IDC_AUTO_COLOR_RESTORATION);
    rowFree = RowFreeAboveButtons(options);
  });
  user.closeAfterBoxes = true;
  user.onWaiting = PressOptions;
  bool ran = RunProgram(OutputOption() + " -F 1");
  user.Stop();
  for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
  ASSERT_TRUE(ran);
  EXPECT_EQ(user.Answered().size(), 1u);
  EXPECT_FALSE(filmOffered) << "no film unit: the film source is neither offered nor chosen";
  EXPECT_EQ(reflectiveSelection, CB_ERR) << "333 dpi is not in the list";
  EXPECT_TRUE(fileSaveOffered);
  // The flatbed has no dust removal: its row goes, and the image group closes up behind the
  // rows left, as the source group ends below its last row.
  EXPECT_FALSE(dustOffered);
  EXPECT_GT(sourceMargin, 0);
  EXPECT_EQ(imageMargin, sourceMargin);
  EXPECT_FALSE(rowFree);
  DWORD stored = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, modelKey_ + "\\Full Auto",
                                        "Reflective Resolution", &stored));
  EXPECT_EQ(stored, 333u) << "OK without a choice keeps the stored resolution";
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, modelKey_ + "\\Full Auto",
                                        "Document Source", &stored));
  EXPECT_EQ(stored, 0u);
  EXPECT_TRUE(FilesIn(out_.Path(), "*.*").empty());
}

// A film scanner of 600 dpi is offered 1200 dpi too; choosing it leaves 600 dpi, which OK stores.
TEST_F(FullAuto, AResolutionChosenAboveTheScannersMaximumComesBackToIt) {
  UseScanner("film", "[slots]\n17=50,600,1,300,300\n18=50,600,1,300,300\n", "film");
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, modelKey_ + "\\Configuration", "Save Settings", 1);
  std::string shown;
  User user(User::Action::None);
  user.ExpectBox("Full Auto Options", IDOK, [&](HWND options) {
    PressButton(options, IDC_AUTO_FIXED_RESOLUTION);
    ChooseComboText(options, IDC_AUTO_FILM_RESOLUTION, "1200");
    shown = ControlText(options, IDC_AUTO_FILM_RESOLUTION);
  });
  user.closeAfterBoxes = true;
  user.onWaiting = PressOptions;
  bool ran = RunProgram(OutputOption() + " -F 1");
  user.Stop();
  for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
  ASSERT_TRUE(ran);
  EXPECT_EQ(shown, "600");
  DWORD stored = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, modelKey_ + "\\Full Auto",
                                        "Transparency Resolution", &stored));
  EXPECT_EQ(stored, 600u);
}

// Hosted, the images go to the host: the row of the file-save settings goes, and the buttons
// close up below the groups.
TEST_F(FullAuto, HostedTheOptionsOfferNoFileSaveSettingsAndLeaveNoEmptyRow) {
  UseScanner("film");
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, modelKey_ + "\\Environment", "Start Mode", 48);
  User user(User::Action::None);
  bool fileSaveOffered = true, dustOffered = false, rowFree = true;
  user.ExpectBox("Full Auto Options", IDCANCEL, [&](HWND options) {
    SaveScreenshot(options, "fullauto-options-hosted");
    fileSaveOffered = IsWindowVisible(GetDlgItem(options, IDC_AUTO_FILE_SAVE)) ||
                      IsWindowVisible(GetDlgItem(options, IDC_AUTO_FILE_SAVE_LABEL));
    dustOffered = IsWindowVisible(GetDlgItem(options, IDC_AUTO_DUST_REMOVAL));
    rowFree = RowFreeAboveButtons(options);
  });
  user.closeAfterBoxes = true;
  user.onWaiting = PressOptions;
  CUI* ui = OpenHosted();
  ASSERT_NE(ui, nullptr);
  bool closeAsked = RunHostLoop(ui, nullptr);
  CloseHosted(ui);
  user.Stop();
  for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
  EXPECT_TRUE(closeAsked);
  EXPECT_EQ(user.Answered().size(), 1u);
  EXPECT_FALSE(fileSaveOffered);
  EXPECT_TRUE(dustOffered) << "the film scanner removes dust";
  EXPECT_FALSE(rowFree) << "an empty row above the buttons";
}

// Scanner C's feeder is no source for full auto: the alert comes instead of its window. OK goes on
// in professional mode, which the next start opens again; Cancel closes.
TEST_F(FullAuto, AScannerWithAFeederGetsTheAlertInsteadOkSwitchesToProfessionalCancelCloses) {
  struct Case {
    int answer;
    std::vector<std::string> modesShown;
    DWORD storedMode;
  };
  const Case cases[] = {
      {IDCANCEL, {}, kModeFullAuto},
      {IDOK, {"ORVEX Scan - Professional Mode"}, kModeProfessional},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer == IDOK ? "OK" : "Cancel");
    UseScanner("feeder");
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, modelKey_ + "\\Environment", "Start Mode", 48);
    User user(User::Action::None);
    user.closeOtherMode = true;
    user.ExpectBox("only from the glass", c.answer,
                   [](HWND alert) { SaveScreenshot(alert, "fullauto-alert"); });
    bool ran = RunProgram(OutputOption() + " -F 1");
    user.Stop();
    for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
    EXPECT_TRUE(ran);
    EXPECT_EQ(user.Answered().size(), 1u);
    EXPECT_EQ(user.WaitingShown(), 0) << "no full-auto window";
    EXPECT_EQ(user.OtherModes(), c.modesShown);
    DWORD mode = 0;
    EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, modelKey_ + "\\Environment",
                                          "Start Mode", &mode));
    EXPECT_EQ(mode, c.storedMode);
  }
}

TEST_F(FullAuto, HostedAShutdownThatIsCalledOffLeavesTheHostRunning) {
  UseScanner("flatbed");
  User user(User::Action::None);
  CUI* ui = OpenHosted();
  ASSERT_NE(ui, nullptr);
  HWND main = ui->GetDialogWindow();
  ASSERT_NE(main, nullptr);
  PumpMessages(200ms);
  SendMessageA(main, WM_ENDSESSION, FALSE, 0);
  EXPECT_TRUE(IsWindow(main)) << "this thread runs on";
  CloseHosted(ui);
  user.Stop();
  for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
}

// The scanner's mode value 2 starts full auto at once, with the same output as a press of Start.
TEST_F(FullAuto, AScannerThatDemandsFullAutoStartsWithoutWaitingAndWritesItsPdf) {
  UseScanner("flatbed", "[slots]\n40=1,2,3,5;2\n");
  User user(User::Action::None);
  bool ran = RunProgram(OutputOption());
  user.Stop();
  for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
  ASSERT_TRUE(ran);
  EXPECT_EQ(user.WaitingShown(), 0);
  std::vector<std::string> files = FilesIn(out_.Path(), "*.*");
  ASSERT_EQ(files.size(), 1u) << "the pages went into one document";
  EXPECT_EQ(files[0].substr(files[0].size() - 4), ".pdf");
}

// A photo feeder hands its prints over one at a time once the feed has begun: each print is
// pre-scanned, found and saved, and the run ends when the feeder is empty.
TEST_F(FullAuto, APhotoFeederScansEachPrintOfTheStackIntoAFileAndCloses) {
  UseScanner("photo-feeder");
  CreateDirectoryA((scanner_ / "feeder").c_str(), nullptr);
  std::string stack = DistFolder() + "scanners\\photo-feeder\\feeder\\";
  std::vector<std::string> prints = FilesIn(stack, "*.png");
  ASSERT_EQ(prints.size(), 3u);
  for (const std::string& name : prints)
    CopyFileA((stack + name).c_str(), (scanner_ / ("feeder\\" + name)).c_str(), FALSE);
  User user(User::Action::Start);
  user.shotPrefix = "fullauto-photo-feeder";
  bool ran = RunProgram(OutputOption() + " -F 1");
  user.Stop();
  for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
  ASSERT_TRUE(ran);
  std::vector<std::string> files = FilesIn(out_.Path(), "*.*");
  ASSERT_EQ(files.size(), 3u) << "one file per print";
  // In name order the files hold the prints in the order they were fed.
  for (size_t i = 0; i < 3; ++i) {
    CopyFileA((out_ / files[i]).c_str(), (OutputFolder() + "fullauto-print-" + files[i]).c_str(),
              FALSE);
    Picture saved, print;
    ASSERT_TRUE(ReadBmp(out_ / files[i], &saved)) << files[i];
    ASSERT_TRUE(ReadPictureFile(stack + prints[i], &print)) << prints[i];
    // The photo lies 0.12 inches inside the edges of its 4 x 6 inch print, at 200 dpi.
    RECT photo{24, 24, print.width - 24, print.height - 24};
    double upright = GridDifference(saved, print, photo, 0);
    EXPECT_LT(upright, 40.0) << files[i] << " shows " << prints[i];
    for (int turns = 1; turns < 4; ++turns)
      EXPECT_LT(upright, GridDifference(saved, print, photo, turns)) << files[i] << " turned";
    EXPECT_NEAR(saved.width / 300.0, 3.76, 0.25);
    EXPECT_NEAR(saved.height / 300.0, 5.76, 0.25);
  }
  // Each print is fed, pre-scanned at 50 dpi and scanned at 300 dpi; the feed then ends once.
  EXPECT_EQ(Count("68 3 1"), 3);
  EXPECT_EQ(Count("69 3 1"), 1);
  EXPECT_EQ(SetValues(17), (std::vector<std::string>{"50", "300", "50", "300", "50", "300"}));
  EXPECT_EQ(Count("2 0 callback"), 6);
}

// A print laid on the glass a quarter turn off, its sky to the right: the orientation
// engine turns it back, so that the saved picture has its sky at the top.
TEST_F(FullAuto, APhotoLaidOnItsSideIsSavedUpright) {
  UseScanner("flatbed");
  Picture print;
  ASSERT_TRUE(ReadPictureFile(DistFolder() + "scanners\\photo-feeder\\feeder\\photo3.png", &print));
  // Turned clockwise at 200 dpi, half an inch in from the corner of the white lid.
  constexpr int kInset = 100;
  const int turnedWidth = print.height, turnedHeight = print.width;
  DeleteFileA((scanner_ / "glass.png").c_str());
  TempFolder::WriteFile(scanner_ / "glass.bmp", BitmapFileBytes(1700, 2340, [&](int x, int y) {
                          int gx = x - kInset, gy = y - kInset;
                          if (gx < 0 || gy < 0 || gx >= turnedWidth || gy >= turnedHeight)
                            return RGB(250, 250, 248);
                          const uint8_t* p = print.At(gy, print.height - 1 - gx);
                          return RGB(p[2], p[1], p[0]);
                        }));
  User user(User::Action::Start);
  bool ran = RunProgram(OutputOption() + " -F 1");
  user.Stop();
  for (const std::string& box : user.Unexpected()) ADD_FAILURE() << "unexpected box: " << box;
  ASSERT_TRUE(ran);
  std::vector<std::string> files = FilesIn(out_.Path(), "*.bmp");
  ASSERT_EQ(files.size(), 1u);
  CopyFileA((out_ / files[0]).c_str(), (OutputFolder() + "fullauto-upright.bmp").c_str(), FALSE);
  Picture saved;
  ASSERT_TRUE(ReadBmp(out_ / files[0], &saved));
  EXPECT_LT(saved.width, saved.height) << "a portrait print again";
  RECT photo{24, 24, print.width - 24, print.height - 24};
  double upright = GridDifference(saved, print, photo, 0);
  EXPECT_LT(upright, 40.0);
  for (int turns = 1; turns < 4; ++turns)
    EXPECT_LT(upright, GridDifference(saved, print, photo, turns)) << turns << " quarter turns";
}
