#pragma once

// One file handle for the page files and the BMP exchange, answering the statuses 202 to 208.

#include <windows.h>

#include <cstdint>

#include "platform/handles.h"

class CFileCntl {
 public:
  CFileCntl() = default;
  CFileCntl(const CFileCntl&) = delete;
  CFileCntl& operator=(const CFileCntl&) = delete;
  virtual ~CFileCntl();

  uint16_t Create(const char* path);
  uint16_t Open(const char* path, DWORD access);
  /// A short write or read fails as well.
  uint16_t Write(DWORD count, const void* bytes);
  uint16_t Read(DWORD count, void* bytes);
  uint16_t Seek(LONG low, LONG high, DWORD method);
  uint32_t GetSize() const;
  uint16_t Close();
  static uint16_t Delete(const char* path);
  /// Free bytes of the path's volume (the share's root for a network path), -1 on failure.
  static int64_t DiskFreeSpace(const char* path);
  /// The root GetDiskFreeSpace measures.
  static bool VolumeRoot(const char* path, char* root, size_t size);

 private:
  UniqueHandle handle_;  // null while no file is open
  char path_[260] = {};
};
