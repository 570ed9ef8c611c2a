#pragma once

// The contract of the image-file writer libraries in the folder "FFmt": one export, OVScanEntry,
// takes a command number, the caller's block and an optional extra record, and answers a 16-bit
// status. Both sides include this header; the 32-bit build pins every offset.

#include <windows.h>

#include <cstdint>

#include "vkui/layout.h"

/// The export every writer library carries.
inline constexpr char kWriterEntryName[] = "OVScanEntry";

/// The commands of OVScanEntry, in the order a scan sends them: 2, 4, 3, then 5 per band, 6 per
/// image and one 7 at the end of the run.
enum WriterCommand : uint32_t {
  kWriterQuery = 0,           // fill the display name, options summary and option part
  kWriterOptionsDialog = 1,   // show the writer's own options dialog
  kWriterPrepareImage = 2,    // option part record = WriterImageInfo
  kWriterSetPalette = 3,      // option part record = WriterPalette
  kWriterStartImage = 4,      // opens the output file; record = WriterImageInfo
  kWriterWriteBand = 5,       // record = WriterBand
  kWriterEndImage = 6,        // extra = WriterEndImage
  kWriterClose = 7,           // record = null; the info block's closeKind tells how the scan ended
  kWriterExchangeSizes = 9,   // extra = WriterSizeRecord
  kWriterMultiPageQuery = 11  // extra = one byte, 1 when the writer writes multi-page documents
};

/// Statuses of the writers and of the output code (16 bits; 0 is success).
enum WriterStatus : uint16_t {
  kStatusOk = 0,
  kStatusWriterFailed = 201,
  kStatusCreateFailed = 202,
  kStatusOpenFailed = 203,
  kStatusReadFailed = 204,
  kStatusWriteFailed = 205,
  kStatusCloseFailed = 206,
  kStatusDeleteFailed = 207,
  kStatusSeekFailed = 208,
  kStatusImageKindUnsupported = 209,
  kStatusRecordUnreadable = 210,
  kStatusMissing = 211,          // object, argument, library or entry
  kStatusFileFailureLast = 212,  // 202 to 212 are failures of file operations
  kStatusLibraryMissing = 213,
  kStatusCancelled = 214,
  kStatusKindRefused = 215,        // the format cannot hold images of this kind
  kStatusResolutionRefused = 216,  // nor at this resolution
  kStatusImageTooLarge = 217,
  kStatusDocumentLimit = 218,
  kStatusNameInUse = 219,  // a file that cannot be replaced has the name
  kStatusPageLimit = 220,
  kStatusDestinationFull = 221,
  kStatusWorkFolderFull = 222,
  kStatusDestinationNotWritable = 224,
  kStatusWorkFolderMoved = 225,
  kStatusWorkFolderNotWritable = 230,
  kStatusOptionsRefused = 231,  // the format options do not suit the image
  kStatusDocumentLimitReported = 232,
  kStatusStopLoading = 233,
  kStatusImageRefused = 235,
  kStatusNoChannel = 0xFFFE,
  kStatusNoMemory = 0xFFFF,
};

/// TWAIN pixel types as the writers receive them.
enum WriterPixelType : uint32_t {
  kPixelBlackWhite = 0,
  kPixelGray = 1,
  kPixelRgb = 2,
  kPixelPalette = 3,
};

/// The writer's callback that asks for a new file every pagesPerFile pages (splitDisabled 0).
using WriterPageSplitCallback = int(__cdecl*)(uint8_t splitDisabled, uint32_t pagesPerFile);
/// The writer's way to its stored options: kind WriterOptionKind, operation 0 get, 1 set, 2 get
/// and 3 set the stored version number. Answers 1 on success.
using WriterSettingsCallback = int(__cdecl*)(int16_t kind, int16_t operation, void* context,
                                             void* record);

/// Which option record a writer asks for through the settings callback.
enum WriterOptionKind : int16_t {
  kOptionsJpeg = 1,
  kOptionsTiff = 2,
  kOptionsPdf = 3,
  kOptionsMultiTiff = 4,
  kOptionsPrintMatchJpeg = 5,
};

#pragma pack(push, 1)
/// What the program and the writer tell each other about the writer.
struct WriterInfoBlock {
  char caption[64];         // for the writer's windows
  char displayName[128];    // written by the writer: "JPEG (*.jpg)"
  uint8_t hasOptions;       // written by the writer: command 1 shows a dialog
  char optionSummary[323];  // written by the writer: one line for the file-save dialogs
  HWND owner;               // owner of the writer's dialogs
  WriterPageSplitCallback pageSplit;
  char workFolder[264];  // of the configuration, set before commands 2, 4 and 3
  uint32_t programVersion;
  uint32_t closeKind;  // command 7: 0 the scan ended normally, 1 otherwise
  WriterSettingsCallback settings;
  void* settingsContext;    // handed back to the settings callback
  char sessionFolder[256];  // work folder of the multi-page session, set before command 9
};

/// The per-writer part: the output path and the record of the current command.
struct WriterOptionPart {
  char outputPath[256];
  uint8_t reserved0[4];
  char extension[8];       // written by the writer, without the point: "jpg"
  void* record;            // the record of the current command, see WriterCommand
  uint8_t documentWriter;  // written by the writer: all pages of a document go in one file
  uint8_t needsIcmOff;     // written by the writer: colour management must be off
  uint8_t reserved1;
  uint8_t collectPages;   // written by the writer: pages go through a multi-page session
  uint8_t collectSecond;  // with collectThird, the same as collectPages
  uint8_t collectThird;
  uint8_t hasScannerText;  // 1 when scannerText points to the scanner's text
  uint8_t reserved2;
  const char* scannerText;  // up to 130 bytes, or null
};

/// What OVScanEntry receives: the info block followed by the address of the option part.
struct WriterBlock {
  WriterInfoBlock info;
  WriterOptionPart* options;
};

/// The image now being written.
struct WriterImageInfo {
  int32_t xResolution;  // dots per inch
  int32_t yResolution;
  uint32_t width;  // pixels
  uint32_t height;
  uint32_t samplesPerPixel;
  uint16_t bitsPerSample[8];
  uint32_t bitsPerPixel;
  uint8_t planar;
  uint8_t reserved0[3];
  uint32_t pixelType;    // WriterPixelType
  uint32_t compression;  // TWAIN numbering 0..7
  uint8_t continued;     // this page continues the current document
  uint8_t orientationOk;
  uint16_t scannerValue;
  double extra;  // handed on from the scanner unchanged
};

/// A run of rows on its way to a writer library.
struct WriterBand {
  uint32_t compression;
  uint32_t bytesPerRow, columns, rows, xOffset, yOffset, byteCount;
  const uint8_t* pixels;
};

struct WriterPaletteEntry {
  uint8_t index, red, green, blue;
};

/// The colour table of the image now being written.
struct WriterPalette {
  uint16_t colorCount;
  uint16_t reserved;
  uint32_t type;  // 0, 1 or 2
  WriterPaletteEntry entries[256];
};

/// The extra record of command 6.
struct WriterEndImage {
  uint16_t pending;   // always 0xFFFF
  uint8_t firstPage;  // 1 for the first image of a run or document
  uint8_t reserved;
};

/// The extra record of command 9, filled by the writer.
struct WriterSizeRecord {
  uint16_t pageLimit;  // pages of one document, 0 = none
  uint8_t reserved0[6];
  uint64_t workBytesPerPage;  // extra bytes per page in the work folder
  uint64_t destBytesPerPage;  // bytes per page at the destination
  uint64_t reserved1;
  uint64_t documentMarker;  // non-zero: one document is built from many pages
};
#pragma pack(pop)

VK_LAYOUT_32(sizeof(WriterInfoBlock) == 1060 && offsetof(WriterInfoBlock, hasOptions) == 192 &&
             offsetof(WriterInfoBlock, optionSummary) == 193 &&
             offsetof(WriterInfoBlock, owner) == 516 &&
             offsetof(WriterInfoBlock, pageSplit) == 520 &&
             offsetof(WriterInfoBlock, workFolder) == 524 &&
             offsetof(WriterInfoBlock, programVersion) == 788 &&
             offsetof(WriterInfoBlock, closeKind) == 792 &&
             offsetof(WriterInfoBlock, settings) == 796 &&
             offsetof(WriterInfoBlock, settingsContext) == 800 &&
             offsetof(WriterInfoBlock, sessionFolder) == 804);
VK_LAYOUT_32(sizeof(WriterBlock) == 1064 && offsetof(WriterBlock, options) == 1060);
VK_LAYOUT_32(sizeof(WriterOptionPart) == 284 && offsetof(WriterOptionPart, extension) == 260 &&
             offsetof(WriterOptionPart, record) == 268 &&
             offsetof(WriterOptionPart, documentWriter) == 272 &&
             offsetof(WriterOptionPart, needsIcmOff) == 273 &&
             offsetof(WriterOptionPart, collectPages) == 275 &&
             offsetof(WriterOptionPart, collectSecond) == 276 &&
             offsetof(WriterOptionPart, collectThird) == 277 &&
             offsetof(WriterOptionPart, hasScannerText) == 278 &&
             offsetof(WriterOptionPart, scannerText) == 280);
VK_LAYOUT_32(
    sizeof(WriterImageInfo) == 64 && offsetof(WriterImageInfo, bitsPerSample) == 20 &&
    offsetof(WriterImageInfo, bitsPerPixel) == 36 && offsetof(WriterImageInfo, planar) == 40 &&
    offsetof(WriterImageInfo, pixelType) == 44 && offsetof(WriterImageInfo, compression) == 48 &&
    offsetof(WriterImageInfo, continued) == 52 && offsetof(WriterImageInfo, orientationOk) == 53 &&
    offsetof(WriterImageInfo, scannerValue) == 54 && offsetof(WriterImageInfo, extra) == 56);
VK_LAYOUT_32(sizeof(WriterBand) == 32 && offsetof(WriterBand, pixels) == 28);
VK_LAYOUT_32(sizeof(WriterPalette) == 1032 && offsetof(WriterPalette, type) == 4 &&
             offsetof(WriterPalette, entries) == 8);
VK_LAYOUT_32(sizeof(WriterEndImage) == 4);
VK_LAYOUT_32(sizeof(WriterSizeRecord) == 40 && offsetof(WriterSizeRecord, workBytesPerPage) == 8 &&
             offsetof(WriterSizeRecord, destBytesPerPage) == 16 &&
             offsetof(WriterSizeRecord, documentMarker) == 32);

/// The export of every writer library.
using OVScanEntryFunction = uint32_t(__cdecl*)(uint32_t command, WriterBlock* block, void* extra);
