/*
 * Wraps a C stream for one stored path: opening closes any earlier stream first, and destruction
 * closes the last one.
 */
#include "util/version_file.h"

#include "util/text.h"

CFileIoBase::CFileIoBase(const char* path) {
  // A path cut to fit would name another file: one that does not fit names none.
  if (!SafeStrCopy(path ? path : "", path_, sizeof path_)) path_[0] = '\0';
}

CFileIoBase::~CFileIoBase() { Close(); }

void CFileIoBase::DeleteThis(uint32_t flags) {
  this->CFileIoBase::~CFileIoBase();
  if (flags & 1) ::operator delete(this);
}

int CFileIoBase::Close() {
  if (!stream_) return 0;
  int result = std::fclose(stream_);
  stream_ = nullptr;
  return result;
}

bool CFileIoBase::Open(const char* mode) {
  Close();
  stream_ = std::fopen(path_, mode);
  return stream_ != nullptr;
}

void CFileIoVer::DeleteThis(uint32_t flags) {
  this->~CFileIoVer();
  if (flags & 1) ::operator delete(this);
}

bool CFileIoVer::Read(void* buffer, size_t count) {
  if (!buffer || !Open("rb")) return false;
  // A short read counts as success and leaves the stream open until Close, another Open or
  // destruction; a count of 0 fails.
  if (std::fread(buffer, 1, count, stream_) == 0) {
    Close();
    return false;
  }
  return true;
}
