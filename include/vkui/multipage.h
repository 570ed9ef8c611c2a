#pragma once

// The contract of the multi-page writer library VKMPS.DLL: CreateMltPgFile builds one PDF or
// multi-page TIFF file from the page files that a multi-page session collected.

#include <windows.h>

#include <cstdint>

#include "vkui/layout.h"
#include "vkui/naming.h"
#include "vkui/writer.h"

inline constexpr char kMultiPageLibraryName[] = "VKMPS.DLL";
inline constexpr char kMultiPageEntryName[] = "CreateMltPgFile";

/// Which writer builds the file.
enum MultiPageWriterKind : int32_t {
  kMultiPageNone = -1,
  kMultiPagePdf = 0,   // "zqpdf.dll"
  kMultiPageTiff = 1,  // "zqmtf.dll"
};

/// Image codes of a page, from its bits per pixel, samples and pixel type.
enum PageImageCode : uint32_t {
  kPageRgb48 = 1048,
  kPageRgb24 = 1024,
  kPageGray16 = 2016,
  kPageGray8 = 2008,
  kPageGray4 = 2004,
  kPageBlackWhite = 4000,
  kPagePalette8 = 3008,
  kPagePalette4 = 3004,
  kPagePalette1 = 3001,
};

#pragma pack(push, 1)
/// One collected page. The page file holds nothing but its rows, top row first, each
/// bytesPerRow long.
struct MltPgPageRecord {
  WriterImageInfo info;
  uint32_t bytesPerRow;
  WriterPalette palette;
  char path[260];  // the page file
  MltPgPageRecord* next;
  uint8_t bookSpine;  // the page goes through the book-spine correction window
  uint8_t reserved[3];
};

/// Where the finished file goes and how it is named.
struct OutputTarget {
  char folder[260];
  char extension[8];  // without the point
  uint8_t overwrite;
  uint8_t reserved[7];
  NamingRecord naming;
};

/// The registry key under which the writers' options are stored: the scanner's user key
/// followed by "\FFmt".
struct FFmtKeyRecord {
  char keyPath[256];
  HKEY root;
};
#pragma pack(pop)

VK_LAYOUT_32(sizeof(MltPgPageRecord) == 1368 && offsetof(MltPgPageRecord, bytesPerRow) == 64 &&
             offsetof(MltPgPageRecord, palette) == 68 && offsetof(MltPgPageRecord, path) == 1100 &&
             offsetof(MltPgPageRecord, next) == 1360 &&
             offsetof(MltPgPageRecord, bookSpine) == 1364);
VK_LAYOUT_32(sizeof(OutputTarget) == 560 && offsetof(OutputTarget, extension) == 260 &&
             offsetof(OutputTarget, overwrite) == 268 && offsetof(OutputTarget, naming) == 276);
VK_LAYOUT_32(sizeof(FFmtKeyRecord) == 260 && offsetof(FFmtKeyRecord, root) == 256);

/// Opens help for kind 1; answers 0 for other kinds.
using MltPgHelpCallback = int(__cdecl*)(int16_t kind);
/// Makes sure the destination has room, fills target with the destination in force, and
/// answers 1 to go on or 0 to give up.
using MltPgDestinationCallback = int(__cdecl*)(OutputTarget* target);

/// The entry of VKMPS.DLL; answers a 16-bit status, 0 on success.
using CreateMltPgFileFunction = uint32_t(__cdecl*)(
    const char* caption, FFmtKeyRecord* key, MltPgPageRecord* firstPage, const char** writerPath,
    uint32_t writerKind, const char* workFolder, uint32_t editRequest, OutputTarget* target,
    MltPgHelpCallback help, uint32_t reserved, HWND owner, const char** filterPath,
    const uint8_t* collectFlags, const uint8_t* scannerValue, uint32_t continueFlag,
    MltPgDestinationCallback destination);
