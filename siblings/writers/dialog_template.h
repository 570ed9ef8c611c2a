#pragma once

// A dialog template built in memory, for the sibling libraries, which carry no resources of their
// own: "MS Shell Dlg" 8, a modal frame, centred.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class DialogTemplate {
 public:
  static constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082, kListBox = 0x0083;

  DialogTemplate(const wchar_t* caption, short cx, short cy) {
    DLGTEMPLATE header = {};
    header.style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    header.cx = cx;
    header.cy = cy;
    Append(&header, sizeof header);
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(caption);
    Word(8);
    Text(L"MS Shell Dlg");
  }
  void Add(DWORD style, short x, short y, short cx, short cy, WORD id, WORD kind,
           const wchar_t* text) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    DLGITEMTEMPLATE item = {};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    Append(&item, sizeof item);
    Word(0xFFFF);
    Word(kind);
    Text(text);
    Word(0);  // no creation data
    WORD count;
    std::memcpy(&count, bytes_.data() + offsetof(DLGTEMPLATE, cdit), 2);
    ++count;
    std::memcpy(bytes_.data() + offsetof(DLGTEMPLATE, cdit), &count, 2);
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  // Grown and then copied into: GCC misjudges an insert into the still empty vector as an
  // overflow when the constructor is inlined.
  void Append(const void* data, size_t size) {
    size_t at = bytes_.size();
    bytes_.resize(at + size);
    std::memcpy(bytes_.data() + at, data, size);
  }
  void Word(WORD w) { Append(&w, 2); }
  void Text(const wchar_t* text) { Append(text, (wcslen(text) + 1) * 2); }
  std::vector<uint8_t> bytes_;
};

/// Gives a dialog the icons of the first window up its chain of owners that has some: these
/// libraries carry no icon of their own, and their windows belong to the program that opened them.
inline void TakeOwnerIcons(HWND dialog) {
  for (HWND owner = GetWindow(dialog, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER)) {
    auto big = reinterpret_cast<HICON>(SendMessageW(owner, WM_GETICON, ICON_BIG, 0));
    auto small = reinterpret_cast<HICON>(SendMessageW(owner, WM_GETICON, ICON_SMALL, 0));
    if (!big && !small) continue;
    SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big ? big : small));
    SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : big));
    return;
  }
}

/// The module that holds the given function, for dialogs made from memory templates.
inline HMODULE ModuleOf(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      static_cast<LPCWSTR>(address), &module);
  return module;
}
