#pragma once

// A minimal reader of the small files beside the library ("Version.dat").

#include <cstdint>
#include <cstdio>

class CFileIoBase {
 public:
  explicit CFileIoBase(const char* path);
  CFileIoBase(const CFileIoBase&) = delete;
  CFileIoBase& operator=(const CFileIoBase&) = delete;

  /// Closes an open stream; bit 0 of flags frees the object.
  virtual void DeleteThis(uint32_t flags = 1);
  virtual bool Reserved1() { return true; }
  virtual bool Reserved2() { return true; }
  virtual bool Reserved3() { return true; }
  /// Closes the stream when open; the runtime's close result, or 0.
  virtual int Close();

  /// Opens the stored path with fopen; true when a stream was obtained.
  bool Open(const char* mode);

 protected:
  ~CFileIoBase();

  FILE* stream_ = nullptr;
  char path_[260] = {};
};

class CFileIoVer final : public CFileIoBase {
 public:
  using CFileIoBase::CFileIoBase;
  void DeleteThis(uint32_t flags = 1) override;

  /// Opens the file as raw bytes and reads up to count bytes; true when at least one was read.
  bool Read(void* buffer, size_t count);
};
