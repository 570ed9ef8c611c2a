#include "dialogs/about_dlg.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/neighbours.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "util/globals.h"
#include "util/text.h"
#include "util/version_file.h"
#include "vkres/about_ids.h"

namespace {
constexpr DWORD kAutoCloseMs = 2000;
constexpr size_t kVersionBytes = 16;
}  // namespace

CAboutDlg::CAboutDlg(HWND parent, BOOL autoClose) : CBaseDlg(parent), autoClose_(autoClose) {}

bool CAboutDlg::Create() { return CreateModeless("UI_ABOUT", DialogProc); }

void CAboutDlg::Show(BOOL flag) {
  shownAt_ = GetTickCount();
  CBaseDlg::Show(flag);
}

BOOL CAboutDlg::OnInitDialog() {
  clicked_ = FALSE;
  char format[32] = {};
  LoadResString(IDS_ABOUT_VERSION_FORMAT, format, sizeof format);
  char version[kVersionBytes + 1] = {};
  if (!ReadVersionFile(version)) std::strcpy(version, "1.0.0.0");
  // The format is the library's own string with one text argument.
  std::string label = format;
  size_t argument = label.find("%s");
  if (argument == std::string::npos) {
    label += version;
  } else {
    label.replace(argument, 2, version);
  }
  SetDlgItemTextA(window_, IDC_ABOUT_VERSION, label.c_str());

  HWND versionLabel = GetDlgItem(window_, IDC_ABOUT_VERSION);
  if (std::strlen(version) < 9) {
    SetWindowPos(versionLabel, HWND_BOTTOM, 305, 160, 97, 16, 0);
  } else {
    SetWindowPos(versionLabel, HWND_BOTTOM, 298, 150, 103, 32, 0);
  }

  UniqueGdiObject picture(
      LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(IDB_ABOUT), IMAGE_BITMAP, 0, 0, 0));
  BITMAP info{};
  if (picture && GetObjectA(picture.Get(), sizeof info, &info)) {
    RECT frame{0, 0, info.bmWidth, info.bmHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE);
  }
  CenterWindow();
  return TRUE;
}

int CAboutDlg::PictureId() const {
  char text[5] = {};
  LoadResString(IDS_ABOUT_PICTURE_SET, text, sizeof text);
  int first = std::strtol(text, nullptr, 10) != 0 ? IDB_ABOUT_ALTERNATE : IDB_ABOUT;
  uint32_t iceSources = g_CountIceSources ? g_CountIceSources() : 0;
  if (iceSources == 0) return first;
  return iceSources == 1 ? first + 1 : first + 2;
}

void CAboutDlg::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  UniqueGdiObject picture(
      LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(PictureId()), IMAGE_BITMAP, 0, 0, 0));
  BITMAP info{};
  if (picture && GetObjectA(picture.Get(), sizeof info, &info)) {
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    if (memory) {
      SelectedObject selected(memory.Get(), picture.Get());
      RECT client{};
      GetClientRect(window_, &client);
      SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, 0, 0, client.right, info.bmHeight, memory.Get(), 0, 0, info.bmWidth,
                 info.bmHeight, SRCCOPY);
    }
  }
  EndPaint(window_, &paint);
}

namespace {
// The keys that press a dialog's default or cancel button.
bool IsClosingKey(WPARAM key) { return key == VK_ESCAPE || key == VK_RETURN || key == VK_SPACE; }
}  // namespace

INT_PTR CALLBACK CAboutDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto answer = HandleCommon(window, message, wParam, lParam)) return *answer;
  auto* self = FromWindow<CAboutDlg>(window);
  if (!self || !self->window_) return FALSE;
  switch (message) {
    case WM_PAINT:
      self->Paint();
      return 0;
    case WM_NCPAINT:
    case WM_SYNCPAINT:
      // The picture is painted again with the frame. It covers the whole client area, so the
      // background is not erased first: an erase that came after the picture would hide it.
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_CTLCOLORSTATIC:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_ABOUT_VERSION)
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
      return FALSE;
    case WM_LBUTTONUP:
      self->clicked_ = TRUE;
      return 0;
    case WM_CLOSE:
      // The box has no button; the close command and the keys of a dialog's buttons end it as a
      // click does, so that it can be closed without the mouse.
      self->clicked_ = TRUE;
      return TRUE;
    default:
      return FALSE;
  }
}

void CAboutDlg::RunLoop() {
  // Waits for each message rather than polling, so the box costs nothing while it is open. A
  // quit request ends the box and goes on to the caller's loop.
  for (;;) {
    if (clicked_) break;
    if (autoClose_ && GetTickCount() - shownAt_ > kAutoCloseMs) break;
    DWORD wait = autoClose_ ? 50 : INFINITE;
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
      continue;
    }
    if (message.message == WM_QUIT) {
      Destroy();
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (message.message == WM_KEYDOWN && IsClosingKey(message.wParam) &&
        (message.hwnd == window_ || IsChild(window_, message.hwnd))) {
      clicked_ = TRUE;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  Destroy();
}

int CAboutDlg::ReadVersionFile(char* buffer) {
  if (!buffer) return 0;
  std::string path = ModuleFolder(g_Instance);
  if (path.empty()) return 0;
  path += "Version.dat";
  CFileIoVer file(path.c_str());
  bool read = file.Read(buffer, kVersionBytes);
  file.Close();
  return read ? 1 : 0;
}

void CAboutDlg::MakeVersionText(char* text, size_t size) {
  if (!text || size == 0) return;
  std::string copy(text, strnlen(text, size));
  size_t suffix = copy.find('c');
  if (suffix != std::string::npos) copy.resize(suffix);

  std::string digits;
  int points = 0;
  for (char c : copy) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c == '.') {
      ++points;
      // A one-digit fourth part gets a leading 0, so that 1.2.3.4 reads 12304.
      if (points == 3 && copy.size() - digits.size() - 3 == 1) digits += '0';
    }
  }
  if (digits.size() < 5) digits = "10000";
  std::snprintf(text, size, "%s", digits.c_str());
}

int CAboutDlg::GetVersionNumber(uint32_t* number) {
  if (!number) return 0;
  *number = 0;
  char text[34] = {};
  if (!ReadVersionFile(text)) return 0;
  MakeVersionText(text, sizeof text);
  double value = std::strtod(text, nullptr);
  *number = value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
  return 1;
}
