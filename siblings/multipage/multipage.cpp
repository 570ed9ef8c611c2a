// VKMPS.DLL: walks the session's page list and hands every page to the writer library, which
// writes them into one file named from the OutputTarget.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "page_list.h"
#include "refusal_switch.h"
#include "vkui/format_options.h"
#include "vkui/multipage.h"
#include "vkui/writer.h"

namespace {

constexpr uint32_t kBandRows = 64;
// The output channel's status for a folder in which every counter number is taken.
constexpr uint16_t kStatusNoFreeNumber = 18;

uint32_t PowerOfTen(int digits) {
  uint32_t value = 1;
  for (int i = 0; i < digits; ++i) value *= 10;
  return value;
}

std::string FieldText(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

std::string NameFor(const NamingRecord& naming, uint32_t number, const SYSTEMTIME& now) {
  std::string name = FieldText(naming.prefix, sizeof naming.prefix);
  char part[64];
  if (naming.useDate) {
    std::snprintf(part, sizeof part, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    name += part;
    if (naming.useTime) {
      std::snprintf(part, sizeof part, "_%02d%02d%02d%02d", now.wHour, now.wMinute, now.wSecond,
                    now.wMilliseconds / 10);
      name += part;
    }
  }
  if (naming.useCounter) {
    int digits = naming.counterDigits >= 2 && naming.counterDigits <= 6 ? naming.counterDigits : 4;
    std::snprintf(part, sizeof part, "_%0*u", digits, number);
    name += part;
  }
  return name;
}

// The first free name of the target, or an empty text when none is free or none fits.
std::string OutputPath(const OutputTarget& target) {
  std::string folder = FieldText(target.folder, sizeof target.folder);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  std::string extension = FieldText(target.extension, sizeof target.extension);
  NamingRecord naming = target.naming;
  int digits = naming.counterDigits >= 2 && naming.counterDigits <= 6 ? naming.counterDigits : 4;
  uint32_t limit = PowerOfTen(digits);
  uint32_t number = naming.startNumber >= 1 && naming.startNumber < limit ? naming.startNumber : 1;
  uint32_t first = number;
  SYSTEMTIME now;
  GetLocalTime(&now);
  for (;;) {
    std::string path = folder + NameFor(naming, number, now) + "." + extension;
    if (path.size() > 255) return "";
    DWORD attributes = GetFileAttributesA(path.c_str());
    bool clash =
        attributes != INVALID_FILE_ATTRIBUTES &&
        (!target.overwrite || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)));
    if (!clash) return path;
    if (!naming.useCounter) {
      if (target.overwrite) return "";
      naming.useCounter = 1;
      naming.counterDigits = 4;
      digits = 4;
      limit = PowerOfTen(4);
      number = first = 1;
      continue;
    }
    number = number + 1 >= limit ? 1 : number + 1;
    if (number == first) return "";
  }
}

bool ReadPage(const MltPgPageRecord& page, std::vector<uint8_t>* bytes) {
  HANDLE file = CreateFileA(page.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  uint64_t size = uint64_t{page.bytesPerRow} * page.info.height;
  bytes->assign(size, 0xFF);
  DWORD read = 0;
  bool ok = size == 0 || ReadFile(file, bytes->data(), static_cast<DWORD>(size), &read, nullptr);
  CloseHandle(file);
  return ok;
}

// A quarter turn clockwise of whole pixels (8 bits or more), or of 1-bit rows.
void TurnPage(WriterImageInfo* info, uint32_t* bytesPerRow, std::vector<uint8_t>* bytes) {
  uint32_t w = info->width, h = info->height, bits = info->bitsPerPixel;
  uint32_t newRow = bits >= 8 ? h * (bits / 8) : (h + 7) / 8;
  std::vector<uint8_t> turned(uint64_t{newRow} * w, bits >= 8 ? 0 : 0xFF);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t nx = h - 1 - y, ny = x;
      if (bits >= 8) {
        uint32_t px = bits / 8;
        std::memcpy(&turned[uint64_t{ny} * newRow + nx * px],
                    &(*bytes)[uint64_t{y} * *bytesPerRow + x * px], px);
      } else {
        bool bit = ((*bytes)[uint64_t{y} * *bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
        uint8_t& target = turned[uint64_t{ny} * newRow + nx / 8];
        uint8_t mask = static_cast<uint8_t>(0x80 >> (nx % 8));
        target = bit ? (target | mask) : (target & ~mask);
      }
    }
  std::swap(info->width, info->height);
  std::swap(info->xResolution, info->yResolution);
  *bytesPerRow = newRow;
  bytes->swap(turned);
}

// The writers' stored options, read from the key the program named: the writer asks for them
// through the settings callback as it would ask the program.
DWORD ReadNumber(const FFmtKeyRecord& key, const char* subKey, const char* name, DWORD fallback) {
  std::string path = FieldText(key.keyPath, sizeof key.keyPath) + "\\" + subKey;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(key.root, path.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return fallback;
  DWORD value = 0, size = sizeof value, type = 0;
  LONG result =
      RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(handle);
  return result == ERROR_SUCCESS && size > 0 ? value : fallback;
}

bool HasText(const FFmtKeyRecord& key, const char* subKey, const char* name) {
  std::string path = FieldText(key.keyPath, sizeof key.keyPath) + "\\" + subKey;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(key.root, path.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  DWORD size = 0, type = 0;
  LONG result = RegQueryValueExA(handle, name, nullptr, &type, nullptr, &size);
  RegCloseKey(handle);
  return result == ERROR_SUCCESS && size > 1;
}

int __cdecl StoredSettings(int16_t kind, int16_t operation, void* context, void* record) {
  if (operation != 0 || !context || !record) return 0;
  const auto& key = *static_cast<const FFmtKeyRecord*>(context);
  if (kind == kOptionsPdf) {
    PdfOptions options = {};
    options.createAll = ReadNumber(key, "PDF", "Create all", 1) != 0 ? 1 : 0;
    options.maxPageNumber = ReadNumber(key, "PDF", "Max page number", 1);
    // The passwords themselves are not needed: that one is stored is enough for the writer to
    // refuse a file it cannot protect.
    if (HasText(key, "PDF", "DATA1")) options.openPassword[0] = '*';
    if (HasText(key, "PDF", "DATA2")) options.permissionsPassword[0] = '*';
    DWORD restrictions = ReadNumber(key, "PDF", "CK_SETTING", 0);
    options.denyEditing = restrictions & 1 ? 1 : 0;
    options.denyPrinting = restrictions & 2 ? 1 : 0;
    std::memcpy(record, &options, sizeof options);
    return 1;
  }
  if (kind == kOptionsMultiTiff) {
    TiffOptions options = {};
    options.compression = ReadNumber(key, "MULTI-TIFF", "Compression", 1);
    options.compressionColor = ReadNumber(key, "MULTI-TIFF", "CompressionC", 1);
    std::memcpy(record, &options, sizeof options);
    return 1;
  }
  return 0;
}

uint8_t g_splitDisabled = 1;
uint32_t g_pagesPerFile = 0;

int __cdecl OnPageSplit(uint8_t splitDisabled, uint32_t pagesPerFile) {
  g_splitDisabled = splitDisabled;
  g_pagesPerFile = pagesPerFile;
  return 1;
}

// The name of the file-th file of a document that the writer splits, counting from 0.
std::string SplitPath(const OutputTarget& target, uint32_t file) {
  if (file == 0) return OutputPath(target);
  OutputTarget next = target;
  int digits = next.naming.counterDigits >= 2 && next.naming.counterDigits <= 6
                   ? next.naming.counterDigits
                   : 4;
  uint32_t limit = PowerOfTen(digits);
  uint32_t number =
      next.naming.startNumber >= 1 && next.naming.startNumber < limit ? next.naming.startNumber : 1;
  next.naming.useCounter = 1;
  next.naming.startNumber = (number - 1 + file) % (limit - 1) + 1;
  return OutputPath(next);
}

uint16_t WritePages(HMODULE writer, const std::vector<PageEntry>& pages, const OutputTarget& target,
                    const char* caption, HWND owner, const char* workFolder, FFmtKeyRecord* key) {
  auto entry = reinterpret_cast<OVScanEntryFunction>(
      reinterpret_cast<void*>(GetProcAddress(writer, kWriterEntryName)));
  if (!entry) return kStatusMissing;
  WriterBlock block = {};
  WriterOptionPart options = {};
  block.options = &options;
  lstrcpynA(block.info.caption, caption, sizeof block.info.caption);
  block.info.owner = owner;
  block.info.settings = &StoredSettings;
  block.info.settingsContext = key;
  block.info.pageSplit = &OnPageSplit;
  g_splitDisabled = 1;
  g_pagesPerFile = 0;
  lstrcpynA(block.info.workFolder, workFolder, sizeof block.info.workFolder);
  uint16_t status = static_cast<uint16_t>(entry(kWriterQuery, &block, nullptr));
  if (status != 0) return status;
  std::string path = OutputPath(target);
  if (path.empty()) return kStatusNoFreeNumber;
  // The files this build names and that were not there before: a build that fails takes them
  // away again, since the pages stay with the program to be saved once more.
  std::vector<std::string> named;
  auto name = [&](const std::string& next) {
    if (GetFileAttributesA(next.c_str()) == INVALID_FILE_ATTRIBUTES) named.push_back(next);
    lstrcpynA(options.outputPath, next.c_str(), sizeof options.outputPath);
  };
  name(path);
  bool first = true;
  uint32_t pageIndex = 0;
  for (const PageEntry& item : pages) {
    // A writer that asked for a page split gets a new name, and so a new file, every so often.
    if (!g_splitDisabled && g_pagesPerFile && pageIndex > 0 && pageIndex % g_pagesPerFile == 0) {
      path = SplitPath(target, pageIndex / g_pagesPerFile);
      if (path.empty()) {
        status = kStatusNoFreeNumber;
        break;
      }
      name(path);
    }
    ++pageIndex;
    WriterImageInfo info = item.page->info;
    uint32_t bytesPerRow = item.page->bytesPerRow;
    std::vector<uint8_t> bytes;
    if (!ReadPage(*item.page, &bytes)) {
      status = kStatusReadFailed;
      break;
    }
    for (uint32_t t = 0; t < item.quarterTurns % 4; ++t) TurnPage(&info, &bytesPerRow, &bytes);
    info.continued = first ? 0 : 1;
    WriterPalette palette = item.page->palette;
    options.record = &info;
    status = static_cast<uint16_t>(entry(kWriterPrepareImage, &block, nullptr));
    if (status == 0) status = static_cast<uint16_t>(entry(kWriterStartImage, &block, nullptr));
    options.record = &palette;
    if (status == 0) status = static_cast<uint16_t>(entry(kWriterSetPalette, &block, nullptr));
    for (uint32_t row = 0; status == 0 && row < info.height; row += kBandRows) {
      uint32_t rows = info.height - row < kBandRows ? info.height - row : kBandRows;
      WriterBand band = {
          0, bytesPerRow, info.width,         rows,
          0, row,         rows * bytesPerRow, bytes.data() + uint64_t{row} * bytesPerRow};
      options.record = &band;
      status = static_cast<uint16_t>(entry(kWriterWriteBand, &block, nullptr));
    }
    options.record = nullptr;
    WriterEndImage end = {0xFFFF, static_cast<uint8_t>(first ? 1 : 0), 0};
    if (status == 0) status = static_cast<uint16_t>(entry(kWriterEndImage, &block, &end));
    if (status != 0) break;
    first = false;
  }
  block.info.closeKind = status == 0 ? 0 : 1;
  uint16_t closed = static_cast<uint16_t>(entry(kWriterClose, &block, nullptr));
  if (status == 0) status = closed;
  if (status != 0)
    for (const std::string& made : named) DeleteFileA(made.c_str());
  return status;
}

uint16_t BuildFile(const char* caption, FFmtKeyRecord* key, MltPgPageRecord* firstPage,
                   const char* writerPath, const char* workFolder, uint32_t editRequest,
                   OutputTarget* target, HWND owner, MltPgDestinationCallback destination);

}  // namespace

extern "C" __declspec(dllexport) uint32_t
    __cdecl CreateMltPgFile(const char* caption, FFmtKeyRecord* key, MltPgPageRecord* firstPage,
                            const char** writerPath, uint32_t writerKind, const char* workFolder,
                            uint32_t editRequest, OutputTarget* target, MltPgHelpCallback help,
                            uint32_t, HWND owner, const char** filterPath, const uint8_t*,
                            const uint8_t* scannerValue, uint32_t,
                            MltPgDestinationCallback destination) {
  if (uint32_t refused = kStatusWriteFailed; refusal::Asked("CreateMltPgFile", &refused))
    return refused;
  if (!key || !firstPage || !writerPath || !*writerPath || !workFolder || !target || !help ||
      !owner || !filterPath || !scannerValue || !destination)
    return kStatusMissing;
  if (writerKind != kMultiPagePdf && writerKind != kMultiPageTiff) return kStatusMissing;
  try {
    return BuildFile(caption, key, firstPage, *writerPath, workFolder, editRequest, target, owner,
                     destination);
  } catch (...) {
    return kStatusNoMemory;
  }
}

namespace {

uint16_t BuildFile(const char* caption, FFmtKeyRecord* key, MltPgPageRecord* firstPage,
                   const char* writerPath, const char* workFolder, uint32_t editRequest,
                   OutputTarget* target, HWND owner, MltPgDestinationCallback destination) {
  std::vector<PageEntry> pages;
  for (const MltPgPageRecord* page = firstPage; page; page = page->next) pages.push_back({page, 0});
  if ((editRequest & 0xFF) == 1 && !EditPageList(owner, caption ? caption : "", &pages))
    return kStatusCancelled;
  if (pages.empty()) return kStatusCancelled;
  if (!destination(target)) return kStatusCancelled;
  HMODULE writer = LoadLibraryExA(writerPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!writer) return kStatusLibraryMissing;
  uint16_t status =
      WritePages(writer, pages, *target, caption ? caption : "", owner, workFolder, key);
  FreeLibrary(writer);
  return status;
}

}  // namespace
