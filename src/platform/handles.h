#pragma once

#include <windows.h>

#include <cstddef>
#include <utility>

/// Owns one Win32 handle of a kind described by Traits (its null value and how to close it).
template <typename Traits>
class UniqueHandleOf {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandleOf() = default;
  explicit UniqueHandleOf(Handle handle) : handle_(handle) {}
  UniqueHandleOf(const UniqueHandleOf&) = delete;
  UniqueHandleOf& operator=(const UniqueHandleOf&) = delete;
  UniqueHandleOf(UniqueHandleOf&& other) noexcept : handle_(other.Release()) {}
  UniqueHandleOf& operator=(UniqueHandleOf&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~UniqueHandleOf() { Reset(); }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::Null(); }
  /// For functions that return a handle through an out parameter; closes the old one first.
  Handle* Receive() {
    Reset();
    return &handle_;
  }
  Handle Release() { return std::exchange(handle_, Traits::Null()); }
  void Reset(Handle handle = Traits::Null()) {
    Handle old = std::exchange(handle_, handle);
    if (old != Traits::Null()) Traits::Close(old);
  }

 private:
  Handle handle_ = Traits::Null();
};

struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Null() { return nullptr; }
  static void Close(Handle h) { CloseHandle(h); }
};
struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle Null() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { CloseHandle(h); }
};
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Null() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { FindClose(h); }
};
struct HKeyTraits {
  using Handle = HKEY;
  static Handle Null() { return nullptr; }
  static void Close(Handle h) { RegCloseKey(h); }
};
struct ModuleTraits {
  using Handle = HMODULE;
  static Handle Null() { return nullptr; }
  static void Close(Handle h) { FreeLibrary(h); }
};
struct GdiObjectTraits {
  using Handle = HGDIOBJ;
  static Handle Null() { return nullptr; }
  static void Close(Handle h) { DeleteObject(h); }
};
struct IconTraits {
  using Handle = HICON;
  static Handle Null() { return nullptr; }
  static void Close(Handle h) { DestroyIcon(h); }
};
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle Null() { return nullptr; }
  static void Close(Handle h) { DeleteDC(h); }
};
struct WindowTraits {
  using Handle = HWND;
  static Handle Null() { return nullptr; }
  static void Close(Handle h) { DestroyWindow(h); }
};

using UniqueHandle = UniqueHandleOf<KernelHandleTraits>;
using UniqueFile = UniqueHandleOf<FileHandleTraits>;
using UniqueFind = UniqueHandleOf<FindHandleTraits>;
using UniqueHKey = UniqueHandleOf<HKeyTraits>;
using UniqueModule = UniqueHandleOf<ModuleTraits>;
using UniqueGdiObject = UniqueHandleOf<GdiObjectTraits>;
using UniqueIcon = UniqueHandleOf<IconTraits>;
using UniqueMemoryDc = UniqueHandleOf<MemoryDcTraits>;
using UniqueWindow = UniqueHandleOf<WindowTraits>;

/// Selects a GDI object into a device context for the life of the scope.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object)
      : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() {
    if (old_) SelectObject(dc_, old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

/// A window's device context from GetDC, released with the scope.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

/// Movable global memory, the form in which images and value lists cross library boundaries.
/// Owns the block unless Release() hands it on.
class GlobalBlock {
 public:
  GlobalBlock() = default;
  explicit GlobalBlock(HGLOBAL handle) : handle_(handle) {}
  /// Allocates a zeroed movable block; check with operator bool.
  static GlobalBlock Allocate(size_t bytes) {
    return GlobalBlock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
  }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  GlobalBlock(GlobalBlock&& other) noexcept : handle_(other.Release()) {}
  GlobalBlock& operator=(GlobalBlock&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~GlobalBlock() { Reset(); }

  HGLOBAL Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  size_t Size() const { return handle_ ? GlobalSize(handle_) : 0; }
  HGLOBAL Release() { return std::exchange(handle_, nullptr); }
  void Reset(HGLOBAL handle = nullptr) {
    HGLOBAL old = std::exchange(handle_, handle);
    if (old) GlobalFree(old);
  }

 private:
  HGLOBAL handle_ = nullptr;
};

/// Locks a global block for the life of the scope; Data() is null when the lock failed.
template <typename T = void>
class LockedGlobal {
 public:
  explicit LockedGlobal(HGLOBAL handle)
      : handle_(handle), data_(handle ? static_cast<T*>(::GlobalLock(handle)) : nullptr) {}
  LockedGlobal(const LockedGlobal&) = delete;
  LockedGlobal& operator=(const LockedGlobal&) = delete;
  ~LockedGlobal() {
    if (data_) GlobalUnlock(handle_);
  }
  T* Data() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  HGLOBAL handle_;
  T* data_;
};
