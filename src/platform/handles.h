#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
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
/// Any GDI object freed with DeleteObject; Object names its own type (a pen, a brush, ...).
template <typename Object>
struct GdiTraits {
  using Handle = Object;
  static Handle Null() { return nullptr; }
  static void Close(Handle h) { DeleteObject(h); }
};
using GdiObjectTraits = GdiTraits<HGDIOBJ>;
struct ColorSpaceTraits {
  using Handle = HCOLORSPACE;
  static Handle Null() { return nullptr; }
  static void Close(Handle h) { DeleteColorSpace(h); }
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
using UniquePen = UniqueHandleOf<GdiTraits<HPEN>>;
using UniqueBrush = UniqueHandleOf<GdiTraits<HBRUSH>>;
using UniqueBitmap = UniqueHandleOf<GdiTraits<HBITMAP>>;
using UniqueFont = UniqueHandleOf<GdiTraits<HFONT>>;
using UniqueRegion = UniqueHandleOf<GdiTraits<HRGN>>;
using UniqueColorSpace = UniqueHandleOf<ColorSpaceTraits>;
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

/// Movable global memory held locked for as long as it is owned: a buffer read and written
/// through one pointer over many calls. Unlock() lends the block to a library that locks it
/// itself, and Lock() takes the pointer back; Release() hands the block on unlocked.
class LockedBlock {
 public:
  LockedBlock() = default;
  /// Takes over a block and locks it; a block that cannot be locked is owned all the same.
  explicit LockedBlock(HGLOBAL handle) : block_(handle) { Lock(); }
  /// Allocates a zeroed block and locks it; empty when either fails.
  static LockedBlock Allocate(size_t bytes) {
    LockedBlock block(GlobalBlock::Allocate(bytes).Release());
    if (!block.Data()) block.Reset();
    return block;
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  LockedBlock(LockedBlock&& other) noexcept
      : block_(std::move(other.block_)), data_(std::exchange(other.data_, nullptr)) {}
  LockedBlock& operator=(LockedBlock&& other) noexcept {
    if (this != &other) {
      Reset();
      block_ = std::move(other.block_);
      data_ = std::exchange(other.data_, nullptr);
    }
    return *this;
  }
  ~LockedBlock() { Reset(); }

  HGLOBAL Get() const { return block_.Get(); }
  /// The locked bytes; null while the block is lent out or when there is none.
  uint8_t* Data() const { return data_; }
  size_t Size() const { return block_.Size(); }
  explicit operator bool() const { return static_cast<bool>(block_); }

  /// Locks the block again after Unlock(); true when it is locked.
  bool Lock() {
    if (!data_ && block_) data_ = static_cast<uint8_t*>(GlobalLock(block_.Get()));
    return data_ != nullptr;
  }
  /// Unlocks the block while keeping it, for a library that locks it itself.
  void Unlock() {
    if (data_) GlobalUnlock(block_.Get());
    data_ = nullptr;
  }
  /// Grows the block to at least bytes, zeroing what is added, and locks it; the contents move
  /// with it. When it cannot grow, or not be locked again, the block is freed and false answered.
  bool Grow(size_t bytes) {
    if (!block_) return false;
    if (Size() >= bytes) return Lock();
    Unlock();
    HGLOBAL grown = GlobalReAlloc(block_.Get(), bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (grown) {
      block_.Release();
      block_.Reset(grown);
    }
    if (grown && Lock()) return true;
    Reset();
    return false;
  }
  /// Hands the block on unlocked; the owner keeps nothing.
  HGLOBAL Release() {
    Unlock();
    return block_.Release();
  }
  void Reset(HGLOBAL handle = nullptr) {
    Unlock();
    block_.Reset(handle);
    if (handle) Lock();
  }

 private:
  GlobalBlock block_;
  uint8_t* data_ = nullptr;
};
