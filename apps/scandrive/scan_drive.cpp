/*
 * Drives a Windows program from outside and measures the pictures it saves. Settings go into the
 * registry before Program starts the process, since the program is to find them there;
 * DriveHomeScan then posts button clicks and CloseHomeMode ends the run. The program sends no
 * signal back, so progress is inferred by polling which of its windows are visible and enabled and
 * which bitmaps have appeared. The bitmap reader and writer and the two difference measures work
 * on the same top-down RGB Picture and need no running program.
 */
#include "scan_drive.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

constexpr char kProductKey[] = "Software\\ORVEX";
// These control numbers must match those in the dialogs of the driven program, since windows are
// recognised by the controls they contain and not by their titles.
constexpr int kPreviewButton = 1025;
constexpr int kScanButton = 1031;
constexpr int kCloseButton = 1004;
constexpr int kSaveAnswer = 1077;

// Creates the key with its missing parents where needed. Failure is not reported: the value then
// stays as it was and the run goes on.
void SetDword(const std::string& key, const char* name, DWORD value) {
  HKEY opened = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &opened, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(opened);
}

struct Search {
  DWORD process;
  std::vector<HWND>* windows;
};

// Disabled windows are left out, so a main window blocked by a modal dialog drops out of the list
// until the dialog closes. Returning TRUE keeps the enumeration going to the last window.
BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && IsWindowVisible(window) && IsWindowEnabled(window))
    search->windows->push_back(window);
  return TRUE;
}

// The pair carries the wanted number in and the window out. Hidden controls with that number are
// passed over, and FALSE stops the enumeration at the first match.
BOOL CALLBACK MatchControl(HWND child, LPARAM data) {
  auto* wanted = reinterpret_cast<std::pair<int, HWND>*>(data);
  if (GetDlgCtrlID(child) != wanted->first || !IsWindowVisible(child)) return TRUE;
  wanted->second = child;
  return FALSE;
}

}  // namespace

// Removes the whole product tree for the user and the machine, not just the settings of one model.
// Results are ignored, so a missing key or a lack of rights passes unnoticed.
void ClearProductKeys() {
  RegDeleteTreeA(HKEY_CURRENT_USER, kProductKey);
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, kProductKey);
}

void PrepareDrivenRun(uint32_t startMode, uint32_t modelId) {
  char model[16];
  // Gives four hex digits, so model 0x0101 becomes VK0101; the mask keeps the number from growing
  // beyond four.
  wsprintfA(model, "VK%04X", modelId & 0xFFFF);
  std::string key = std::string(kProductKey) + "\\ORVEX Scan\\" + model;
  // A start mode of 0 leaves the stored setting untouched instead of writing 0.
  if (startMode != 0) SetDword(key + "\\Environment", "Start Mode", startMode);
  SetDword(key + "\\File Save", "Folder Open", 0);
}

// Accepts uncompressed-size 24-bit files whose pixel data is complete. A failed test returns
// before the size is set, and callers recognise that by width 0.
Picture ReadBitmapFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Picture picture;
  BITMAPFILEHEADER header;
  BITMAPINFOHEADER info;
  if (bytes.size() < sizeof header + sizeof info) return picture;
  std::memcpy(&header, bytes.data(), sizeof header);
  std::memcpy(&info, bytes.data() + sizeof header, sizeof info);
  if (header.bfType != 0x4D42 || info.biBitCount != 24 || info.biWidth <= 0) return picture;
  int height = std::abs(info.biHeight);
  // Rows are padded to a multiple of four bytes: a width of 5 has 15 bytes of colour and a stride
  // of 16.
  size_t stride = (static_cast<size_t>(info.biWidth) * 3 + 3) / 4 * 4;
  if (bytes.size() < header.bfOffBits + stride * height) return picture;
  picture.width = info.biWidth;
  picture.height = height;
  // The file stores pixels per metre and an inch is 0.0254 m, so 11811 gives just under 300 dpi.
  picture.dpi = info.biXPelsPerMeter * 0.0254;
  picture.rgb.resize(static_cast<size_t>(picture.width) * height * 3);
  for (int y = 0; y < height; ++y) {
    // A positive height means the bottom row comes first, a negative one the top row; either way
    // Picture ends up with its top row first.
    int row = info.biHeight > 0 ? height - 1 - y : y;
    const auto* source =
        reinterpret_cast<const uint8_t*>(bytes.data() + header.bfOffBits + row * stride);
    for (int x = 0; x < picture.width; ++x) {
      uint8_t* target = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
      // The file keeps blue, green, red; Picture keeps red, green, blue.
      target[0] = source[x * 3 + 2];
      target[1] = source[x * 3 + 1];
      target[2] = source[x * 3];
    }
  }
  return picture;
}

// Writes the layout that ReadBitmapFile accepts: 24 bits, bottom row first and rows padded with
// zero bytes.
void WriteBitmapFile(const std::string& path, const Picture& picture) {
  size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER header{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = picture.width;
  info.biHeight = picture.height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  // Rounds to the nearest whole number: 300 dpi is 11811.02 pixels per metre and is stored as
  // 11811.
  info.biXPelsPerMeter = info.biYPelsPerMeter =
      static_cast<LONG>(std::floor(picture.dpi / 0.0254 + 0.5));
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = static_cast<DWORD>(header.bfOffBits + stride * picture.height);
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  std::string pixels(stride * picture.height, '\0');
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      char* target = &pixels[(picture.height - 1 - y) * stride + x * 3];
      const uint8_t* source = picture.At(x, y);
      target[0] = static_cast<char>(source[2]);
      target[1] = static_cast<char>(source[1]);
      target[2] = static_cast<char>(source[0]);
    }
  std::ofstream(path, std::ios::binary) << bytes << pixels;
}

// The average difference per channel from 0 to 255, comparing positions and tones alike. 255, the
// worst value, also stands for pictures without size or resolution and for a scan with no pixel to
// compare.
double MeanDifference(const Picture& scan, const Picture& glass) {
  if (scan.width == 0 || glass.width == 0 || scan.dpi <= 0 || glass.dpi <= 0) return 255;
  double ratio = glass.dpi / scan.dpi;
  double sum = 0;
  size_t count = 0;
  // Keep a pixel's distance from the picture's edges, where resampling mixes in the white lid.
  for (int y = 0; y < scan.height; ++y)
    for (int x = 0; x < scan.width; ++x) {
      // Maps the centre of a scan pixel to the glass: from 300 to 100 dpi, x = 10 becomes 10.5 / 3
      // = 3.5 and reads glass column 3.
      int gx = static_cast<int>((x + 0.5) * ratio);
      int gy = static_cast<int>((y + 0.5) * ratio);
      // Besides skipping a border of two glass pixels, this keeps the lookup inside the glass when
      // the scan covers a larger area.
      if (gx < 2 || gy < 2 || gx >= glass.width - 2 || gy >= glass.height - 2) continue;
      for (int c = 0; c < 3; ++c) sum += std::abs(scan.At(x, y)[c] - glass.At(gx, gy)[c]);
      count += 3;
    }
  return count ? sum / count : 255;
}

// Works in two passes: the first averages, per channel, what the scan shows for each glass value,
// the second sums how far single pixels stray from that average. If glass value 100 is scanned as
// 120 throughout, the difference is 0; if half the pixels show 110 and half 130, each adds 10.
double ToneMatchedDifference(const Picture& scan, const Picture& glass) {
  if (scan.width == 0 || glass.width == 0 || scan.dpi <= 0 || glass.dpi <= 0) return 255;
  double ratio = glass.dpi / scan.dpi;
  // Each channel's tone curve, as the scan maps the glass's values; what the curve does not
  // explain is a difference of place.
  double total[3][256] = {};
  double hits[3][256] = {};
  // Both passes must visit the same pixels: that is what guarantees that the second finds at least
  // one hit for each glass value and does not divide by zero.
  auto each = [&](auto&& visit) {
    for (int y = 0; y < scan.height; ++y)
      for (int x = 0; x < scan.width; ++x) {
        int gx = static_cast<int>((x + 0.5) * ratio);
        int gy = static_cast<int>((y + 0.5) * ratio);
        if (gx < 2 || gy < 2 || gx >= glass.width - 2 || gy >= glass.height - 2) continue;
        for (int c = 0; c < 3; ++c) visit(c, glass.At(gx, gy)[c], scan.At(x, y)[c]);
      }
  };
  each([&](int c, int from, int to) {
    total[c][from] += to;
    hits[c][from] += 1;
  });
  double sum = 0;
  size_t count = 0;
  each([&](int c, int from, int to) {
    sum += std::abs(to - total[c][from] / hits[c][from]);
    ++count;
  });
  return count ? sum / count : 255;
}

Program::Program(std::string programFolder, std::string scannerFolder)
    : programFolder_(std::move(programFolder)), scannerFolder_(std::move(scannerFolder)) {
  // Start appends the executable's name directly, so the folder needs its closing backslash.
  if (!programFolder_.empty() && programFolder_.back() != '\\') programFolder_ += '\\';
}

// Points the window search at the calling process itself. Only the process id is set here; where
// hProcess is null, the wait loops just sleep, WaitForExit answers false and the destructor ends
// nothing.
Program::Program() { process_.dwProcessId = GetCurrentProcessId(); }

// A program that is still running is ended by force, with up to five seconds for it to go before
// the handles are closed.
Program::~Program() {
  if (process_.hProcess) {
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
}

bool Program::Start(const std::string& arguments, const std::string& executable) {
  std::string program = programFolder_ + executable;
  std::string commandLine = "\"" + program + "\" " + arguments;
  // The child inherits the environment as it is at creation, so the variable must be set before
  // CreateProcessA. It is removed from this process afterwards, whether or not the start
  // succeeded.
  SetEnvironmentVariableA("VK_SCANNER", scannerFolder_.c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // CreateProcessA takes the command line as a modifiable buffer, hence the copy with its own
  // terminating null.
  std::vector<char> text(commandLine.begin(), commandLine.end());
  text.push_back('\0');
  BOOL started = CreateProcessA(program.c_str(), text.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                programFolder_.c_str(), &startup, &process_);
  SetEnvironmentVariableA("VK_SCANNER", nullptr);
  return started != 0;
}

std::vector<HWND> Program::Windows() const {
  std::vector<HWND> windows;
  Search search{process_.dwProcessId, &windows};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return windows;
}

HWND Program::WaitForWindowWith(int controlId, std::chrono::milliseconds limit) {
  return WaitForWindowWithBoth(controlId, controlId, limit);
}

// Looks for a window that has both controls as direct children, polling about every 100 ms. The
// wait on the process doubles as the pause, so a program that exits ends the search early with a
// null result instead of using up the limit.
HWND Program::WaitForWindowWithBoth(int controlId, int otherId, std::chrono::milliseconds limit) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < limit.count()) {
    for (HWND window : Windows())
      if (GetDlgItem(window, controlId) && GetDlgItem(window, otherId)) return window;
    if (!process_.hProcess)
      Sleep(100);
    else if (WaitForSingleObject(process_.hProcess, 100) != WAIT_TIMEOUT)
      return nullptr;
  }
  return nullptr;
}

void Program::Click(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  // Posted, not sent: a click that opens a modal dialog would otherwise hold up the driver until
  // that dialog closed. The message goes to the dialog as if the button had reported it, and
  // nothing here checks whether the button is enabled.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Uses real mouse input at screen coordinates, so the click goes to whatever window lies there.
// The pause gives the program time to notice the pointer's move before the button goes down.
void Program::ClickAt(int x, int y) {
  SetCursorPos(x, y);
  Sleep(100);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

// Unlike GetDlgItem, the enumeration also reaches controls nested inside other child windows. The
// result is null when no visible control has the number.
HWND Program::ShownInside(HWND window, int id) {
  std::pair<int, HWND> search{id, nullptr};
  EnumChildWindows(window, MatchControl, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

// The exit code is written only when the process ended within the limit; otherwise `code` keeps
// its earlier value.
bool Program::WaitForExit(std::chrono::milliseconds limit, DWORD* code) {
  if (!process_.hProcess) return false;
  if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
    return false;
  if (code) GetExitCodeProcess(process_.hProcess, code);
  return true;
}

std::vector<std::string> BitmapsIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*.bmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// Lists the windows that are visible and enabled, each in brackets after a space, so that the
// callers can append the text straight to an error message.
std::string Program::Describe() const {
  std::string text;
  for (HWND window : Windows()) {
    char title[256] = {}, kind[64] = {};
    GetWindowTextA(window, title, sizeof title);
    GetClassNameA(window, kind, sizeof kind);
    text += std::string(" [") + kind + " \"" + title + "\"";
    // A message box says what went wrong in its static text.
    if (HWND message = GetDlgItem(window, 0xFFFF)) {
      char said[512] = {};
      GetWindowTextA(message, said, sizeof said);
      text += std::string(": ") + said;
    }
    text += "]";
  }
  return text.empty() ? " (no window)" : text;
}

// Returns an empty string on success and otherwise what went wrong, together with the windows then
// on screen. It goes through three stages: let home mode settle, preview if Scan is not yet
// offered, then scan and answer dialogs until the files are complete.
std::string DriveHomeScan(Program& program, const std::string& output) {
  // The preview's view control has the Preview button's number too, and a start that tries to
  // bring back the last preview shows that window for a moment: home mode has both buttons.
  HWND home = program.WaitForWindowWithBoth(kPreviewButton, kScanButton);
  if (!home) return "home mode did not open;" + program.Describe();
  HWND scan = GetDlgItem(home, kScanButton);
  // A start that brings the last preview back offers Scan once it has settled; otherwise the
  // preview comes first.
  DWORD settled = 0;
  // Ten enabled polls in a row, about a second, count as settled, and one disabled poll starts the
  // count again. Running into the 30 seconds is not an error here; the state of the Scan button
  // decides what follows.
  for (DWORD start = GetTickCount(); settled < 10 && GetTickCount() - start < 30000; Sleep(100))
    settled = IsWindowEnabled(home) ? settled + 1 : 0;
  if (!IsWindowEnabled(scan)) Program::Click(home, kPreviewButton);
  // Starting a pre-scan of prints already offers Scan, a moment before the window is disabled
  // until the pre-scan ends: the preview is over once both stay enabled.
  auto previewed = [&] { return IsWindowEnabled(home) && IsWindowEnabled(scan); };
  DWORD steady = 0;
  for (DWORD start = GetTickCount(); steady < 10 && GetTickCount() - start < 60000; Sleep(100))
    steady = previewed() ? steady + 1 : 0;
  // Here running out of time does fail, since a scan click during the preview could not be relied
  // on.
  if (steady < 10) return "the preview did not end;" + program.Describe();
  Program::Click(home, kScanButton);
  // The file-save settings come first, then (for multi-page formats) the prompt to save.
  for (DWORD start = GetTickCount(); GetTickCount() - start < 60000; Sleep(200)) {
    bool asked = false;
    for (HWND window : program.Windows()) {
      if (window == home) continue;
      // The save prompt is tested before the general OK case, so its own answer is pressed even if
      // it has an OK button too. A window that also holds the Scan button is not confirmed.
      if (GetDlgItem(window, kSaveAnswer)) {
        Program::Click(window, kSaveAnswer);
        asked = true;
      } else if (GetDlgItem(window, IDOK) && !GetDlgItem(window, kScanButton)) {
        Program::Click(window, IDOK);
        asked = true;
      }
    }
    // A round that answered a dialog never counts as the end, because the click was merely posted
    // and its effect is still to come.
    if (!asked && !BitmapsIn(output).empty() && IsWindowEnabled(home)) {
      // Several prints are scanned one after the other, and the window is enabled for a moment
      // between them: the scan is over once the files stop coming.
      size_t files = BitmapsIn(output).size();
      bool settled = true;
      // Fifteen polls of 200 ms ask for three seconds without a new file or a disabled window. Any
      // change returns to the outer loop, which can then answer further dialogs.
      for (int i = 0; i < 15 && settled; ++i) {
        Sleep(200);
        settled = IsWindowEnabled(home) && BitmapsIn(output).size() == files;
      }
      if (settled) return {};
    }
  }
  return "no file was saved;" + program.Describe();
}

// True only when the process has really ended within 30 seconds of the click. The search sees
// enabled windows alone, so a home window still blocked by a dialog after five seconds gives
// false.
bool CloseHomeMode(Program& program) {
  HWND home = program.WaitForWindowWith(kCloseButton, std::chrono::seconds(5));
  if (!home) return false;
  Program::Click(home, kCloseButton);
  return program.WaitForExit(std::chrono::seconds(30));
}
