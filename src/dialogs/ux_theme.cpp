#include "dialogs/ux_theme.h"

#include <string>

#include "platform/handles.h"
#include "platform/module.h"

namespace {
// One handle for every instance: loaded by the first call that needs it, freed by any instance's
// destruction, so theme data never outlives one drawing operation.
UniqueModule library;
std::string testPath;

std::string LibraryPath() {
  if (!testPath.empty()) return testPath;
  char system[MAX_PATH] = {};
  UINT length = GetSystemDirectoryA(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::string(system) + "\\UxTheme.dll";
}
}  // namespace

CUxTheme::~CUxTheme() { library.Reset(); }

void CUxTheme::DeleteThis(uint32_t flags) {
  this->~CUxTheme();
  if (flags & 1) ::operator delete(this);
}

void CUxTheme::SetLibraryForTesting(const char* path) {
  library.Reset();
  testPath = path ? path : "";
}

bool CUxTheme::IsLibraryLoaded() { return static_cast<bool>(library); }

FARPROC CUxTheme::Find(const char* name) {
  if (!library) library.Reset(LoadLibraryByPath(LibraryPath()));
  return library ? GetProcAddress(library.Get(), name) : nullptr;
}

namespace {
template <typename Function>
Function As(FARPROC address) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}
}  // namespace

HTHEME CUxTheme::OpenThemeData(HWND window, const wchar_t* classList) {
  auto call = As<HTHEME(WINAPI*)(HWND, LPCWSTR)>(Find("OpenThemeData"));
  return call ? call(window, classList) : nullptr;
}

HRESULT CUxTheme::CloseThemeData(HTHEME theme) {
  auto call = As<HRESULT(WINAPI*)(HTHEME)>(Find("CloseThemeData"));
  return call ? call(theme) : 0;
}

HRESULT CUxTheme::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                      const RECT* clip) {
  auto call = As<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>(
      Find("DrawThemeBackground"));
  return call ? call(theme, dc, part, state, rect, clip) : 0;
}

BOOL CUxTheme::IsAppThemed() {
  auto call = As<BOOL(WINAPI*)()>(Find("IsAppThemed"));
  return call ? call() : FALSE;
}

HRESULT CUxTheme::DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect) {
  auto call = As<HRESULT(WINAPI*)(HWND, HDC, const RECT*)>(Find("DrawThemeParentBackground"));
  return call ? call(window, dc, rect) : 0;
}

BOOL CUxTheme::IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) {
  auto call = As<BOOL(WINAPI*)(HTHEME, int, int)>(Find("IsThemeBackgroundPartiallyTransparent"));
  return call ? call(theme, part, state) : FALSE;
}

HRESULT CUxTheme::EnableThemeDialogTexture(HWND window) {
  auto call = As<HRESULT(WINAPI*)(HWND, DWORD)>(Find("EnableThemeDialogTexture"));
  return call ? call(window, ETDT_USETABTEXTURE) : 0;
}
