/*
 * Wraps a single Win32 file handle and turns each outcome into a status code. Create and Open
 * first close whatever was open, then Read, Write and Seek act on the new handle and fail when
 * there is none. Deleting files and measuring free space work from a path alone and leave the
 * handle untouched.
 */
#include "output/file_cntl.h"

#include <cstring>
#include <string>

#include "platform/bounded_text.h"
#include "vkui/writer.h"

// The result is lost here, so a writer that cares must call Close itself.
CFileCntl::~CFileCntl() { Close(); }

// Empties an existing file. Others may read it meanwhile but not write, and path_ changes only on
// success.
uint16_t CFileCntl::Create(const char* path) {
  Close();
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kStatusCreateFailed;
  handle_.Reset(file);
  CopyBounded(path_, path ? path : "");
  return kStatusOk;
}

uint16_t CFileCntl::Open(const char* path, DWORD access) {
  Close();
  HANDLE file = CreateFileA(path, access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kStatusOpenFailed;
  handle_.Reset(file);
  return kStatusOk;
}

uint16_t CFileCntl::Write(DWORD count, const void* bytes) {
  DWORD written = 0;
  if (!handle_ || !WriteFile(handle_.Get(), bytes, count, &written, nullptr) || written != count)
    return kStatusWriteFailed;
  return kStatusOk;
}

// A short read is a failure: asking for 100 bytes with 60 left fails, although those 60 may
// already be in the buffer.
uint16_t CFileCntl::Read(DWORD count, void* bytes) {
  DWORD read = 0;
  if (!handle_ || !ReadFile(handle_.Get(), bytes, count, &read, nullptr) || read != count)
    return kStatusReadFailed;
  return kStatusOk;
}

uint16_t CFileCntl::Seek(LONG low, LONG high, DWORD method) {
  if (!handle_) return kStatusSeekFailed;
  LONG highPart = high;
  // INVALID_SET_FILE_POINTER can also be the low half of a valid position, so only the last error,
  // cleared beforehand, tells them apart.
  SetLastError(NO_ERROR);
  DWORD position = SetFilePointer(handle_.Get(), low, &highPart, method);
  if (position == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return kStatusSeekFailed;
  return kStatusOk;
}

uint32_t CFileCntl::GetSize() const { return handle_ ? GetFileSize(handle_.Get(), nullptr) : 0; }

uint16_t CFileCntl::Close() {
  if (!handle_) return kStatusOk;
  // Closing is where a full disk may show, so its answer is the caller's.
  return CloseHandle(handle_.Release()) ? kStatusOk : kStatusCloseFailed;
}

uint16_t CFileCntl::Delete(const char* path) {
  if (!path || strnlen(path, 256) == 0) return kStatusDeleteFailed;
  return DeleteFileA(path) ? kStatusOk : kStatusDeleteFailed;
}

bool CFileCntl::VolumeRoot(const char* path, char* root, size_t size) {
  if (!path || !root || size < 4) return false;
  std::string text;
  if (path[0] == '\\' && path[1] == '\\') {
    // The share's root: two backslashes, server, backslash, share, backslash.
    const char* p = path + 2;
    int separators = 0;
    // CharNextA steps over double-byte characters, whose second byte may look like a backslash.
    while (*p) {
      if (*p == '\\' && ++separators == 2) break;
      p = CharNextA(p);
    }
    text.assign(path, p);
    text += '\\';
  } else {
    // C:\scans\a gives C:\, which with its null fills the minimum size of 4.
    text.assign(path, strnlen(path, 3));
  }
  return CopyBounded(std::span<char>(root, size), text);
}

int64_t CFileCntl::DiskFreeSpace(const char* path) {
  char root[260];
  if (!VolumeRoot(path, root, sizeof root)) return -1;
  ULARGE_INTEGER available, total, free;
  using FreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
  HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
  auto ex = reinterpret_cast<FreeSpaceEx>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
  if (ex) {
    if (!ex(root, &available, &total, &free)) return -1;
    return static_cast<int64_t>(free.QuadPart);
  }
  DWORD sectors, bytes, freeClusters, clusters;
  if (!GetDiskFreeSpaceA(root, &sectors, &bytes, &freeClusters, &clusters)) return -1;
  // Widened first: 8 sectors of 512 bytes times 2,000,000 clusters exceeds 32 bits.
  return int64_t{sectors} * bytes * freeClusters;
}
