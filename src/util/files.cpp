/*
 * Helpers for the folders and files that scanned pages pass through. Work folders are probed by
 * really creating something in them, and fall back to the temporary folder or, failing that, to
 * the Windows drive root. File names are built from a naming record as prefix, date and counter,
 * with the extension added separately. Images travel between global memory blocks and BMP files,
 * where the reader accepts a narrower set than the writer. Path buffers passed in must hold
 * MAX_PATH characters and name buffers 256.
 */
#include "util/files.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bounded_text.h"
#include "platform/com_ptr.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "platform/process_id.h"
#include "util/text.h"

// MakeDatePart reads the clock through this pointer, so replacing it fixes the time that goes into
// names.
void(WINAPI* g_GetLocalTime)(SYSTEMTIME* time) = GetLocalTime;

namespace {
constexpr size_t kPath = MAX_PATH;
constexpr size_t kName = 256;
constexpr uint32_t kFileHeaderBytes = sizeof(BITMAPFILEHEADER);
constexpr uint32_t kInfoHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr uint32_t kPixelOffset = kFileHeaderBytes + kInfoHeaderBytes;

// Finds files and folders alike. FindFirstFileA fails on a name that ends in a backslash, so
// callers strip it or add a wildcard first.
bool Exists(const std::string& path) {
  WIN32_FIND_DATAA found;
  UniqueFind find(FindFirstFileA(path.c_str(), &found));
  return static_cast<bool>(find);
}

bool IsDirectory(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The drive root of the Windows folder ("C:\"), the last resort for work files.
bool WindowsDriveRoot(char* buffer) {
  char windows[kPath] = {};
  UINT length = GetWindowsDirectoryA(windows, kPath);
  // A returned length of kPath or more means that the buffer was too small and holds no path.
  // Otherwise "C:\Windows" is cut after its third character to "C:\".
  if (length < 3 || length >= kPath) return false;
  windows[3] = '\0';
  return SafeStrCopy(windows, buffer, kPath);
}

// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes for 15 bytes of colour.
uint64_t StrideOf(int64_t width, uint32_t bits) { return ((width * bits + 31) / 32) * 4; }

// "BM", read as the little-endian type word of the file header.
constexpr WORD kBmpSignature = 'B' | ('M' << 8);
// The file header has to be packed to 14 bytes, since it is written and read as raw memory; other
// packing stops the build here.
static_assert(kFileHeaderBytes == 14 && kPixelOffset == 54);
}  // namespace

// On success the path ends in a backslash. An existing folder whose long name cannot be read gives
// false, while a missing one gives the drive root.
bool GetTempFolder(char* buffer) {
  if (!buffer) return false;
  char path[kPath] = {};
  DWORD length = GetTempPathA(kPath, path);
  if (length == 0 || length >= kPath) return false;
  char longPath[kPath] = {};
  DWORD longLength = GetLongPathNameA(path, longPath, kPath);
  if (longLength != 0 && longLength < kPath) {
    SafeStrCopy(longPath, path, kPath);
  } else if (IsDirectory(path)) {
    return false;
  } else {
    // The temporary folder has been deleted, so its long name cannot be read: fall back to the
    // drive root of the Windows folder.
    return WindowsDriveRoot(buffer);
  }
  size_t size = std::strlen(path);
  // A path of three characters or fewer is a bare root, which Exists cannot find, so it goes
  // unchecked. For "C:\Temp\" the backslash is taken off for the check and then put back.
  if (size > 3 && path[size - 1] == '\\') {
    path[size - 1] = '\0';
    if (!Exists(path)) return WindowsDriveRoot(buffer);
    path[size - 1] = '\\';
  } else if (size > 3) {
    if (!Exists(path)) return WindowsDriveRoot(buffer);
    SafeStrCat("\\", path, kPath);
  }
  return SafeStrCopy(path, buffer, kPath);
}

ErrorCode CheckFolderWritable(const char* folder) {
  if (!folder) return kErrorFolderNotWritable;
  std::string path = folder;
  const char* last = StrRChrDbcs(folder, '\\');
  bool addSeparator = !path.empty() && !(last && last[1] == '\0');
  // A folder of 247 characters without a final backslash gives 247 + 1 + 7 = 255 and passes; one
  // of 248 is refused.
  size_t needed = path.size() + (addSeparator ? 1 : 0) + 7;
  if (needed > 255) return kErrorFolderPathTooLong;
  if (addSeparator) path += '\\';
  char probe[kPath] = {};
  // With 0 as its number, GetTempFileNameA creates the file as well as naming it. That is the
  // actual write test, and the reason the probe is deleted afterwards.
  if (GetTempFileNameA(path.c_str(), "U", 0, probe) == 0) return kErrorFolderNotWritable;
  DeleteFileA(probe);
  return kErrorNone;
}

// The folder buffer may be overwritten with the temporary folder. *fellBack is set to 1 in that
// case and otherwise left untouched, so the caller clears it beforehand.
bool EnsureWorkFolder(char* folder, uint8_t keep, uint8_t* fellBack) {
  if (!folder || !fellBack) return false;
  auto fallBack = [&] {
    char temp[kPath] = {};
    if (!GetTempFolder(temp)) return;
    SafeStrCopy(temp, folder, kPath);
    *fellBack = 1;
  };
  if (Exists(folder)) {
    if (CheckFolderWritable(folder) != kErrorNone) fallBack();
    return true;
  }
  if (!CreateDirectoryA(folder, nullptr)) {
    fallBack();
  } else if (keep == 0) {
    // With keep at 0 the folder was made only to prove that it can be, and the caller gets the
    // name of a folder that does not exist yet.
    RemoveDirectoryA(folder);
  }
  return true;
}

bool DeleteFolderFiles(const char* folder) {
  if (!folder) return false;
  std::string base = folder;
  WIN32_FIND_DATAA found;
  UniqueFind find(FindFirstFileA((base + "\\*").c_str(), &found));
  if (find) {
    do {
      // This also skips the "." and ".." entries, which carry the directory attribute.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileA((base + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(find.Get(), &found));
  }
  // Removes an empty folder only: one that still holds a subfolder or an undeletable file stays,
  // and the function returns true all the same.
  RemoveDirectoryA(folder);
  return true;
}

void DeleteMatchingFiles(const char* folder, const char* pattern) {
  // An empty folder name has to stop here, because base.back() below needs at least one character.
  if (!folder || !folder[0] || !pattern) return;
  std::string base = folder;
  if (base.back() != '\\') base += '\\';
  WIN32_FIND_DATAA found;
  UniqueFind search(FindFirstFileA((base + pattern).c_str(), &found));
  if (!search) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      DeleteFileA((base + found.cFileName).c_str());
  } while (FindNextFileA(search.Get(), &found));
}

int64_t GetDiskFreeBytes(const char* path) {
  if (!path) return -1;
  // Only the drive root is asked about: "C:\Scans\a.bmp" becomes "C:\". A failure is -1, which
  // keeps it apart from a full disk's 0.
  std::string root(path, strnlen(path, 3));
  using FreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
  auto freeSpaceEx =
      FindExport<FreeSpaceEx>(GetModuleHandleA("KERNEL32.DLL"), "GetDiskFreeSpaceExA");
  if (freeSpaceEx) {
    ULARGE_INTEGER available{}, total{}, free{};
    if (!freeSpaceEx(root.c_str(), &available, &total, &free)) return -1;
    return static_cast<int64_t>(free.QuadPart);
  }
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                         &clusters))
    return -1;
  // Widening the first factor keeps the product in 64 bits: 8 * 512 * 2,000,000 is already
  // 8,192,000,000.
  return int64_t{sectorsPerCluster} * bytesPerSector * freeClusters;
}

bool IsRemoteFolder(const char* path) {
  if (!path) return false;
  if (GetDriveTypeA(path) == DRIVE_REMOTE) return true;
  // A mapped drive's root was answered above. Only network names with two leading backslashes go
  // on, and they are asked again with the final backslash that GetDriveTypeA requires.
  if (std::strncmp(path, "\\\\", 2) != 0) return false;
  std::string base = path;
  if (!Exists(base + "\\*")) return false;
  return GetDriveTypeA((base + "\\").c_str()) == DRIVE_REMOTE;
}

bool GetSpecialFolderPath(char* buffer, int csidl) {
  if (!buffer) return false;
  ComPtr<IMalloc> allocator;
  if (FAILED(SHGetMalloc(allocator.Receive())) || !allocator) return false;
  // FALSE means that a missing folder is not created.
  return SHGetSpecialFolderPathA(nullptr, buffer, csidl, FALSE) != FALSE;
}

const char* GetProcessIdString() {
  // The text lives in one static buffer that each call rewrites; the caller must not free it.
  static char text[16];
  CopyBounded(text, ProcessIdText());
  return text;
}

bool MakeDatePart(const NamingRecord* naming, char* output) {
  if (!naming || !output) return false;
  SYSTEMTIME now{};
  // The clock is read once, so date and time belong to the same moment even around midnight.
  g_GetLocalTime(&now);
  char text[kName] = {};
  std::snprintf(text, sizeof text, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
  if (naming->useTime) {
    char time[32] = {};
    // Milliseconds are cut to hundredths: 14:07:09.987 gives "_14070998".
    std::snprintf(time, sizeof time, "_%02d%02d%02d%02d", now.wHour, now.wMinute, now.wSecond,
                  now.wMilliseconds / 10);
    SafeStrCat(time, text, kName);
  }
  return SafeStrCopy(text, output, kName);
}

bool MakeCounterPart(const NamingRecord* naming, uint32_t number, char* output) {
  if (!naming || !output) return false;
  // The digits come from a stored record: keep them within what a name can hold.
  int digits = naming->counterDigits;
  // A negative width given to "*" would mean left alignment, with blanks after the number instead
  // of zeros before it.
  if (digits < 0) digits = 0;
  if (digits > 32) digits = 32;
  char text[kName] = {};
  // The width is a minimum: with 4 digits 7 becomes "_0007", and 12345 still appears in full.
  std::snprintf(text, sizeof text, "_%0*u", digits, number);
  return SafeStrCopy(text, output, kName);
}

// Prefix "Scan" with a 4-digit counter starting at 7 gives "Scan_0007"; a date follows the prefix
// with no separator. The start number is not advanced, and output is written only after every part
// has fitted.
bool MakeFileName(const NamingRecord* naming, char* output) {
  if (!naming || !output) return false;
  char name[kName] = {};
  if (!SafeStrCopy(std::string(FieldText(naming->prefix)).c_str(), name, kName)) return false;
  char part[kName] = {};
  if (naming->useDate) {
    if (!MakeDatePart(naming, part) || !SafeStrCat(part, name, kName)) return false;
  }
  if (naming->useCounter) {
    if (!MakeCounterPart(naming, naming->startNumber, part) || !SafeStrCat(part, name, kName))
      return false;
  }
  return SafeStrCopy(name, output, kName);
}

bool AppendExtension(char* name, const char* extension) {
  if (!name || !extension) return false;
  size_t length = strnlen(name, kName);
  // The limit is 255 characters plus the terminator: a 251-character name can take "bmp" (251 + 1
  // + 3), one of 252 cannot. A refused name is left unchanged.
  if (length >= kName || length + 1 + std::strlen(extension) > kName - 1) return false;
  std::strcat(name, ".");
  std::strcat(name, extension);
  return true;
}

bool WriteDibToBmpFile(HGLOBAL image, const char* fileName) {
  if (!image || !fileName) return false;
  LockedGlobal<BITMAPINFOHEADER> header(image);
  if (!header) return false;
  const BITMAPINFOHEADER& info = *header.Data();
  // Top-down images have a negative height. It is widened before the sign changes, since the
  // lowest 32-bit value has no positive counterpart.
  int64_t height = info.biHeight < 0 ? -int64_t{info.biHeight} : info.biHeight;
  uint64_t pixels = StrideOf(info.biWidth, info.biBitCount) * static_cast<uint64_t>(height);
  uint64_t fileSize = kPixelOffset + pixels;
  if (info.biSize != kInfoHeaderBytes || info.biWidth <= 0 || fileSize > 0xFFFFFFFFu ||
      GlobalSize(image) < kInfoHeaderBytes + pixels)
    return false;

  UniqueFile file(CreateFileA(fileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  BITMAPFILEHEADER fileHeader{kBmpSignature, static_cast<DWORD>(fileSize), 0, 0, kPixelOffset};
  DWORD written = 0;
  // Header and pixels lie together in the block and go out in one write. For 5 x 2 pixels of 24
  // bits that is 40 + 32 = 72 bytes, in a file of 86.
  DWORD body = static_cast<DWORD>(fileSize - kFileHeaderBytes);
  bool ok = WriteFile(file.Get(), &fileHeader, sizeof fileHeader, &written, nullptr) &&
            written == sizeof fileHeader &&
            WriteFile(file.Get(), header.Data(), body, &written, nullptr) && written == body;
  if (!ok) {
    // The handle was opened without delete sharing, so it has to be closed before the incomplete
    // file can be deleted.
    file.Reset();
    DeleteFileA(fileName);
  }
  return ok;
}

// Returns a block with the info header followed by the pixels, which the caller frees, or null on
// any failure.
HGLOBAL ReadBmpFile(const char* fileName) {
  if (!fileName) return nullptr;
  UniqueFile file(CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  BITMAPFILEHEADER fileHeader{};
  BITMAPINFOHEADER info{};
  DWORD read = 0;
  if (!ReadFile(file.Get(), &fileHeader, sizeof fileHeader, &read, nullptr) ||
      read != sizeof fileHeader || fileHeader.bfType != kBmpSignature)
    return nullptr;
  if (!ReadFile(file.Get(), &info, sizeof info, &read, nullptr) || read != sizeof info)
    return nullptr;

  // Only what this program writes is read back: 24-bit rows right after the header, no colour
  // table, sizes that agree with each other. Anything else could make the copy run past the
  // block.
  if (info.biSize != kInfoHeaderBytes || info.biWidth <= 0 || info.biHeight <= 0 ||
      info.biBitCount != 24 || info.biClrUsed != 0 || info.biCompression != BI_RGB)
    return nullptr;
  uint64_t needed = StrideOf(info.biWidth, 24) * static_cast<uint64_t>(info.biHeight);
  uint64_t imageSize = info.biSizeImage;
  // A biSizeImage of 0 is refused here too, although the BMP format allows it for uncompressed
  // images.
  if (imageSize < needed) return nullptr;
  LARGE_INTEGER size{};
  // The length must match exactly, so truncated files and files with extra bytes at the end are
  // both refused.
  if (!GetFileSizeEx(file.Get(), &size) ||
      static_cast<uint64_t>(size.QuadPart) != kPixelOffset + imageSize || imageSize > 0x7FFFFFFFu)
    return nullptr;

  GlobalBlock block = GlobalBlock::Allocate(kInfoHeaderBytes + imageSize);
  if (!block) return nullptr;
  {
    LockedGlobal<BYTE> data(block.Get());
    if (!data) return nullptr;
    std::memcpy(data.Data(), &info, sizeof info);
    DWORD bytes = static_cast<DWORD>(imageSize);
    // The two header reads left the file position at byte 54, where the pixels begin.
    if (!ReadFile(file.Get(), data.Data() + kInfoHeaderBytes, bytes, &read, nullptr) ||
        read != bytes)
      return nullptr;
  }
  // The inner scope has ended the lock by now; Release hands the block over, so that it outlives
  // this function.
  return block.Release();
}

// The window is found by its title alone. SendMessageA waits until that window has handled the
// message, and 0 can mean either its answer or that no such window exists.
LRESULT SendToMonitorWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND monitor = FindWindowA(nullptr, "ORVEXScan_MonitorEvent");
  return monitor ? SendMessageA(monitor, message, wParam, lParam) : 0;
}
