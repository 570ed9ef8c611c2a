#pragma once

// The events that the scanner-access library hands to the event callback of a final scan, and the
// records they carry. The format manager's router receives them; the modes send a few of their
// own before the scan.

#include <cstdint>

#include "vkui/layout.h"

/// The scan events and their data.
enum ScanEventCode : uint32_t {
  kScanImageHeader = 0,  // data1 ScanImageRecord, data2 WriterPalette
  kScanBand = 1,         // data1 pixel bytes, data2 ScanBandRecord
  kScanImageEnd = 2,     // data1 pointer to the pending-image count (u16, 0xFFFF unknown)
  kScanEnd = 3,          // data1 pointer to a byte, 1 when the scan ended normally; may be null
  kScanPageSetup = 16,   // data1 ScanImageRecord
  kScanStartWarning = 17,
  kScanSelectPrimary = 18,
  kScanSelectSecondary = 19,
  kScanBeginBoth = 20,  // the events up to 21 go to the current output only
  kScanEndBoth = 21,
  kScanReportError = 23,
  kScanPageSetupBoth = 24,  // data1 primary's ScanImageRecord, data2 secondary's
};

/// The image that comes (events 0, 16 and 24), in the scanner-access library's layout.
struct ScanImageRecord {
  double xResolution;  // dots per inch
  double yResolution;
  uint32_t width;  // pixels
  uint32_t height;
  uint32_t samplesPerPixel;
  uint32_t bitsPerSample[8];
  uint32_t bitsPerPixel;
  uint32_t planar;     // 1 = planar
  uint32_t pixelType;  // (n + 1) x 0x10000 for TWAIN pixel type n
  uint32_t compression;
  uint32_t pagesToCome;  // 2 or more announces a run of pages
  double extra;          // handed on to the writer unchanged
};

/// One band of rows (event 1).
struct ScanBandRecord {
  uint32_t compression;
  uint32_t bytesPerRow;
  uint32_t columns;
  uint32_t rows;
  uint32_t xOffset;
  uint32_t yOffset;
  uint32_t byteCount;
};

VK_LAYOUT_32(sizeof(ScanImageRecord) == 88 && offsetof(ScanImageRecord, yResolution) == 8 &&
             offsetof(ScanImageRecord, width) == 16 && offsetof(ScanImageRecord, height) == 20 &&
             offsetof(ScanImageRecord, samplesPerPixel) == 24 &&
             offsetof(ScanImageRecord, bitsPerSample) == 28 &&
             offsetof(ScanImageRecord, bitsPerPixel) == 60 &&
             offsetof(ScanImageRecord, planar) == 64 &&
             offsetof(ScanImageRecord, pixelType) == 68 &&
             offsetof(ScanImageRecord, compression) == 72 &&
             offsetof(ScanImageRecord, pagesToCome) == 76 &&
             offsetof(ScanImageRecord, extra) == 80);
VK_LAYOUT_32(sizeof(ScanBandRecord) == 28 && offsetof(ScanBandRecord, bytesPerRow) == 4 &&
             offsetof(ScanBandRecord, rows) == 12 && offsetof(ScanBandRecord, yOffset) == 20 &&
             offsetof(ScanBandRecord, byteCount) == 24);

/// The pixel-type code of the scan records for a TWAIN pixel type.
constexpr uint32_t ScanPixelTypeCode(uint32_t twainType) { return (twainType + 1) * 0x10000; }
