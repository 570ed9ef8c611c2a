#pragma once

// The option records of the image-file writer libraries, stored by the settings store and read by
// the writers through the settings callback. Their byte layouts are part of the
// contract with the writers; reserved bytes are zero.

#include <cstdint>

#include "vkui/layout.h"

#pragma pack(push, 1)
/// Options of the JPEG writer.
struct JpegOptions {
  int32_t positionX;  // the writer's option dialog
  int32_t positionY;
  uint8_t progressive;
  uint8_t embedIccProfile;
  uint8_t reserved[2];
  uint32_t quality;
};

/// Options of the TIFF writer.
struct TiffOptions {
  int32_t positionX;
  int32_t positionY;
  uint8_t embedIccProfile;
  uint8_t reserved[3];
  uint32_t compression;       // black-and-white images
  uint32_t compressionColor;  // colour and grey images
  uint32_t fileType;          // byte order: 0x4949 Intel
  uint32_t quality;
};

/// Options of the multi-page TIFF writer: the TIFF layout, without the profile flag.
struct MultiTiffOptions : TiffOptions {};

/// Options of the print-matching JPEG writer: the JPEG layout with a compression rate.
struct PrintMatchJpegOptions {
  int32_t positionX;
  int32_t positionY;
  uint8_t progressive;      // always 0
  uint8_t embedIccProfile;  // always 0
  uint8_t reserved[2];
  uint32_t compressRate;
};

/// Options of the PDF writer. The passwords are held in clear here and scrambled only when stored.
struct PdfOptions {
  uint8_t autoRotate;
  uint8_t createAll;  // all pages in one file
  uint8_t pdfA;
  uint8_t denyEditing;
  uint8_t denyPrinting;
  uint8_t searchText;
  uint8_t reserved1[2];
  uint32_t activeTab;  // of the writer's option dialog
  uint32_t paperPortraitId;
  uint32_t paperLandscapeId;
  uint32_t paperOrientation;
  uint32_t units;
  uint32_t marginUnits;  // 1 = inches
  uint32_t compressionLevel;
  uint32_t maxPageNumber;  // pages per file when not all in one
  uint32_t paperSizeId;
  uint32_t
      storedParts;  // bit 0: text recognition in use, bit 1: security in use; set by the writer
  uint32_t ocrEngine;
  char compressionName[256];
  char languageName[256];
  char marginHorizontal[64];  // decimal texts
  char marginVertical[64];
  char paperWidth[64];
  char paperHeight[64];
  char openPassword[33];  // at most 32 characters
  char permissionsPassword[33];
  uint8_t reserved2[2];
};
#pragma pack(pop)
VK_LAYOUT_32(sizeof(JpegOptions) == 16 && offsetof(JpegOptions, quality) == 12);
VK_LAYOUT_32(sizeof(TiffOptions) == 28 && offsetof(TiffOptions, compression) == 12 &&
             offsetof(TiffOptions, quality) == 24);
VK_LAYOUT_32(sizeof(MultiTiffOptions) == 28);
VK_LAYOUT_32(sizeof(PrintMatchJpegOptions) == 16 &&
             offsetof(PrintMatchJpegOptions, compressRate) == 12);
VK_LAYOUT_32(sizeof(PdfOptions) == 888 && offsetof(PdfOptions, activeTab) == 8 &&
             offsetof(PdfOptions, storedParts) == 44 &&
             offsetof(PdfOptions, compressionName) == 52 &&
             offsetof(PdfOptions, languageName) == 308 &&
             offsetof(PdfOptions, marginHorizontal) == 564 &&
             offsetof(PdfOptions, paperHeight) == 756 &&
             offsetof(PdfOptions, openPassword) == 820 &&
             offsetof(PdfOptions, permissionsPassword) == 853);
