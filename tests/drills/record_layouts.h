#pragma once

// The records that cross to another library or are stored as a block, field by field: the byte
// offset and the width that their contract gives each field in the shipped 32-bit build, and what
// the 64-bit test build does with it. Same: both builds agree. Shifted: a pointer or handle before
// the field is wider there. Widened: the field is, or holds, a pointer or a handle.
//
// record_pins.cpp checks every row where the 32-bit build compiles; the layout drill checks them in
// the 64-bit build, the records that cross to another library in its short form and all of them in
// its long one. A record that gains a field gains a row here.

#include <windows.h>

#include <cstddef>

#include "imaging/detection/detection_records.h"
#include "imaging/orientation/image.h"
#include "records/color_filter.h"
#include "records/file_save.h"
#include "records/marquee_record.h"
#include "records/option_item.h"
#include "records/setting_info.h"
#include "records/size_entries.h"
#include "settings/files/section_images.h"
#include "vkui/detection.h"
#include "vkui/fit.h"
#include "vkui/format_options.h"
#include "vkui/iif.h"
#include "vkui/imagecontrol.h"
#include "vkui/imagefilters.h"
#include "vkui/iui.h"
#include "vkui/multipage.h"
#include "vkui/naming.h"
#include "vkui/scan_event.h"
#include "vkui/scan_parameters.h"
#include "vkui/twain.h"
#include "vkui/writer.h"

/// The width of a field, in bytes.
#define VK_FIELD_WIDTH(record, field) sizeof(static_cast<record*>(nullptr)->field)

// clang-format off
/// X(record, field, offset, width, 64-bit build)
#define VK_RECORD_FIELDS(X) \
  X(HostInfo, ApplicationName, 0, 64, Same) \
  X(HostInfo, FixedResolution, 64, 2, Same) \
  X(HostInfo, reserved1, 66, 3, Same) \
  X(HostInfo, UseScannerMode, 69, 1, Same) \
  X(HostInfo, reserved2, 70, 65, Same) \
  X(TransferStatus, preview, 0, 1, Same) \
  X(TransferStatus, multiple, 1, 1, Same) \
  X(TransferStatus, index, 2, 4, Same) \
  X(TransferStatus, count, 6, 4, Same) \
  X(RegistryKeyPath, path, 0, 256, Same) \
  X(RegistryKeyPath, root, 256, 4, Widened) \
  X(RegistryKeyPair, machineKey, 0, 4, Widened) \
  X(RegistryKeyPair, userKey, 4, 4, Widened) \
  X(TW_VERSION, MajorNum, 0, 2, Same) \
  X(TW_VERSION, MinorNum, 2, 2, Same) \
  X(TW_VERSION, Language, 4, 2, Same) \
  X(TW_VERSION, Country, 6, 2, Same) \
  X(TW_VERSION, Info, 8, 34, Same) \
  X(TW_IDENTITY, Id, 0, 4, Same) \
  X(TW_IDENTITY, Version, 4, 42, Same) \
  X(TW_IDENTITY, ProtocolMajor, 46, 2, Same) \
  X(TW_IDENTITY, ProtocolMinor, 48, 2, Same) \
  X(TW_IDENTITY, SupportedGroups, 50, 4, Same) \
  X(TW_IDENTITY, Manufacturer, 54, 34, Same) \
  X(TW_IDENTITY, ProductFamily, 88, 34, Same) \
  X(TW_IDENTITY, ProductName, 122, 34, Same) \
  X(TW_EVENT, pEvent, 0, 4, Widened) \
  X(TW_EVENT, TWMessage, 4, 2, Shifted) \
  X(RangeRecord, minimum, 0, 8, Same) \
  X(RangeRecord, maximum, 8, 8, Same) \
  X(RangeRecord, step, 16, 8, Same) \
  X(RangeRecord, defaultValue, 24, 8, Same) \
  X(RangeRecord, current, 32, 8, Same) \
  X(AreaRecord, left, 0, 8, Same) \
  X(AreaRecord, top, 8, 8, Same) \
  X(AreaRecord, right, 16, 8, Same) \
  X(AreaRecord, bottom, 24, 8, Same) \
  X(ListBlockHeader, count, 0, 4, Same) \
  X(ListBlockHeader, currentIndex, 4, 4, Same) \
  X(ListBlockHeader, defaultIndex, 8, 4, Same) \
  X(ShortArrayBlock, itemType, 0, 2, Same) \
  X(ShortArrayBlock, count, 2, 4, Same) \
  X(ShortArrayBlock, values, 6, 2, Same) \
  X(ListName, text, 0, 34, Same) \
  X(ModeListAnswer, container, 0, 4, Same) \
  X(ModeListAnswer, block, 4, 4, Widened) \
  X(AreaRange, start, 0, 2, Same) \
  X(AreaRange, firstLength, 2, 2, Same) \
  X(AreaRange, secondLength, 4, 2, Same) \
  X(ColorMatrixRecord, values, 0, 72, Same) \
  X(PreviewRectRecord, info, 0, 16, Same) \
  X(PreviewRectRecord, reserved, 16, 8, Same) \
  X(DtrPreviewInfo, modelId, 0, 4, Same) \
  X(DtrPreviewInfo, connectedUnitType, 4, 2, Same) \
  X(DtrPreviewInfo, scannedUnitType, 6, 2, Same) \
  X(DtrPreviewInfo, documentSource, 8, 2, Same) \
  X(DtrPreviewInfo, holderType, 10, 2, Same) \
  X(DtrPreviewInfo, lightPath, 12, 2, Same) \
  X(DtrPreviewInfo, autoLayout, 14, 2, Same) \
  X(ScanImageRecord, xResolution, 0, 8, Same) \
  X(ScanImageRecord, yResolution, 8, 8, Same) \
  X(ScanImageRecord, width, 16, 4, Same) \
  X(ScanImageRecord, height, 20, 4, Same) \
  X(ScanImageRecord, samplesPerPixel, 24, 4, Same) \
  X(ScanImageRecord, bitsPerSample, 28, 32, Same) \
  X(ScanImageRecord, bitsPerPixel, 60, 4, Same) \
  X(ScanImageRecord, planar, 64, 4, Same) \
  X(ScanImageRecord, pixelType, 68, 4, Same) \
  X(ScanImageRecord, compression, 72, 4, Same) \
  X(ScanImageRecord, pagesToCome, 76, 4, Same) \
  X(ScanImageRecord, extra, 80, 8, Same) \
  X(ScanBandRecord, compression, 0, 4, Same) \
  X(ScanBandRecord, bytesPerRow, 4, 4, Same) \
  X(ScanBandRecord, columns, 8, 4, Same) \
  X(ScanBandRecord, rows, 12, 4, Same) \
  X(ScanBandRecord, xOffset, 16, 4, Same) \
  X(ScanBandRecord, yOffset, 20, 4, Same) \
  X(ScanBandRecord, byteCount, 24, 4, Same) \
  X(WriterInfoBlock, caption, 0, 64, Same) \
  X(WriterInfoBlock, displayName, 64, 128, Same) \
  X(WriterInfoBlock, hasOptions, 192, 1, Same) \
  X(WriterInfoBlock, optionSummary, 193, 323, Same) \
  X(WriterInfoBlock, owner, 516, 4, Widened) \
  X(WriterInfoBlock, pageSplit, 520, 4, Widened) \
  X(WriterInfoBlock, workFolder, 524, 264, Shifted) \
  X(WriterInfoBlock, programVersion, 788, 4, Shifted) \
  X(WriterInfoBlock, closeKind, 792, 4, Shifted) \
  X(WriterInfoBlock, settings, 796, 4, Widened) \
  X(WriterInfoBlock, settingsContext, 800, 4, Widened) \
  X(WriterInfoBlock, sessionFolder, 804, 256, Shifted) \
  X(WriterBlock, info, 0, 1060, Widened) \
  X(WriterBlock, options, 1060, 4, Widened) \
  X(WriterOptionPart, outputPath, 0, 256, Same) \
  X(WriterOptionPart, reserved0, 256, 4, Same) \
  X(WriterOptionPart, extension, 260, 8, Same) \
  X(WriterOptionPart, record, 268, 4, Widened) \
  X(WriterOptionPart, documentWriter, 272, 1, Shifted) \
  X(WriterOptionPart, needsIcmOff, 273, 1, Shifted) \
  X(WriterOptionPart, reserved1, 274, 1, Shifted) \
  X(WriterOptionPart, collectPages, 275, 1, Shifted) \
  X(WriterOptionPart, collectSecond, 276, 1, Shifted) \
  X(WriterOptionPart, collectThird, 277, 1, Shifted) \
  X(WriterOptionPart, hasScannerText, 278, 1, Shifted) \
  X(WriterOptionPart, reserved2, 279, 1, Shifted) \
  X(WriterOptionPart, scannerText, 280, 4, Widened) \
  X(WriterImageInfo, xResolution, 0, 4, Same) \
  X(WriterImageInfo, yResolution, 4, 4, Same) \
  X(WriterImageInfo, width, 8, 4, Same) \
  X(WriterImageInfo, height, 12, 4, Same) \
  X(WriterImageInfo, samplesPerPixel, 16, 4, Same) \
  X(WriterImageInfo, bitsPerSample, 20, 16, Same) \
  X(WriterImageInfo, bitsPerPixel, 36, 4, Same) \
  X(WriterImageInfo, planar, 40, 1, Same) \
  X(WriterImageInfo, reserved0, 41, 3, Same) \
  X(WriterImageInfo, pixelType, 44, 4, Same) \
  X(WriterImageInfo, compression, 48, 4, Same) \
  X(WriterImageInfo, continued, 52, 1, Same) \
  X(WriterImageInfo, orientationOk, 53, 1, Same) \
  X(WriterImageInfo, scannerValue, 54, 2, Same) \
  X(WriterImageInfo, extra, 56, 8, Same) \
  X(WriterBand, compression, 0, 4, Same) \
  X(WriterBand, bytesPerRow, 4, 4, Same) \
  X(WriterBand, columns, 8, 4, Same) \
  X(WriterBand, rows, 12, 4, Same) \
  X(WriterBand, xOffset, 16, 4, Same) \
  X(WriterBand, yOffset, 20, 4, Same) \
  X(WriterBand, byteCount, 24, 4, Same) \
  X(WriterBand, pixels, 28, 4, Widened) \
  X(WriterPaletteEntry, index, 0, 1, Same) \
  X(WriterPaletteEntry, red, 1, 1, Same) \
  X(WriterPaletteEntry, green, 2, 1, Same) \
  X(WriterPaletteEntry, blue, 3, 1, Same) \
  X(WriterPalette, colorCount, 0, 2, Same) \
  X(WriterPalette, reserved, 2, 2, Same) \
  X(WriterPalette, type, 4, 4, Same) \
  X(WriterPalette, entries, 8, 1024, Same) \
  X(WriterEndImage, pending, 0, 2, Same) \
  X(WriterEndImage, firstPage, 2, 1, Same) \
  X(WriterEndImage, reserved, 3, 1, Same) \
  X(WriterSizeRecord, pageLimit, 0, 2, Same) \
  X(WriterSizeRecord, reserved0, 2, 6, Same) \
  X(WriterSizeRecord, workBytesPerPage, 8, 8, Same) \
  X(WriterSizeRecord, destBytesPerPage, 16, 8, Same) \
  X(WriterSizeRecord, reserved1, 24, 8, Same) \
  X(WriterSizeRecord, documentMarker, 32, 8, Same) \
  X(JpegOptions, positionX, 0, 4, Same) \
  X(JpegOptions, positionY, 4, 4, Same) \
  X(JpegOptions, progressive, 8, 1, Same) \
  X(JpegOptions, embedIccProfile, 9, 1, Same) \
  X(JpegOptions, reserved, 10, 2, Same) \
  X(JpegOptions, quality, 12, 4, Same) \
  X(TiffOptions, positionX, 0, 4, Same) \
  X(TiffOptions, positionY, 4, 4, Same) \
  X(TiffOptions, embedIccProfile, 8, 1, Same) \
  X(TiffOptions, reserved, 9, 3, Same) \
  X(TiffOptions, compression, 12, 4, Same) \
  X(TiffOptions, compressionColor, 16, 4, Same) \
  X(TiffOptions, fileType, 20, 4, Same) \
  X(TiffOptions, quality, 24, 4, Same) \
  X(PrintMatchJpegOptions, positionX, 0, 4, Same) \
  X(PrintMatchJpegOptions, positionY, 4, 4, Same) \
  X(PrintMatchJpegOptions, progressive, 8, 1, Same) \
  X(PrintMatchJpegOptions, embedIccProfile, 9, 1, Same) \
  X(PrintMatchJpegOptions, reserved, 10, 2, Same) \
  X(PrintMatchJpegOptions, compressRate, 12, 4, Same) \
  X(PdfOptions, autoRotate, 0, 1, Same) \
  X(PdfOptions, createAll, 1, 1, Same) \
  X(PdfOptions, pdfA, 2, 1, Same) \
  X(PdfOptions, denyEditing, 3, 1, Same) \
  X(PdfOptions, denyPrinting, 4, 1, Same) \
  X(PdfOptions, searchText, 5, 1, Same) \
  X(PdfOptions, reserved1, 6, 2, Same) \
  X(PdfOptions, activeTab, 8, 4, Same) \
  X(PdfOptions, paperPortraitId, 12, 4, Same) \
  X(PdfOptions, paperLandscapeId, 16, 4, Same) \
  X(PdfOptions, paperOrientation, 20, 4, Same) \
  X(PdfOptions, units, 24, 4, Same) \
  X(PdfOptions, marginUnits, 28, 4, Same) \
  X(PdfOptions, compressionLevel, 32, 4, Same) \
  X(PdfOptions, maxPageNumber, 36, 4, Same) \
  X(PdfOptions, paperSizeId, 40, 4, Same) \
  X(PdfOptions, storedParts, 44, 4, Same) \
  X(PdfOptions, ocrEngine, 48, 4, Same) \
  X(PdfOptions, compressionName, 52, 256, Same) \
  X(PdfOptions, languageName, 308, 256, Same) \
  X(PdfOptions, marginHorizontal, 564, 64, Same) \
  X(PdfOptions, marginVertical, 628, 64, Same) \
  X(PdfOptions, paperWidth, 692, 64, Same) \
  X(PdfOptions, paperHeight, 756, 64, Same) \
  X(PdfOptions, openPassword, 820, 33, Same) \
  X(PdfOptions, permissionsPassword, 853, 33, Same) \
  X(PdfOptions, reserved2, 886, 2, Same) \
  X(MltPgPageRecord, info, 0, 64, Same) \
  X(MltPgPageRecord, bytesPerRow, 64, 4, Same) \
  X(MltPgPageRecord, palette, 68, 1032, Same) \
  X(MltPgPageRecord, path, 1100, 260, Same) \
  X(MltPgPageRecord, next, 1360, 4, Widened) \
  X(MltPgPageRecord, bookSpine, 1364, 1, Shifted) \
  X(MltPgPageRecord, reserved, 1365, 3, Shifted) \
  X(OutputTarget, folder, 0, 260, Same) \
  X(OutputTarget, extension, 260, 8, Same) \
  X(OutputTarget, overwrite, 268, 1, Same) \
  X(OutputTarget, reserved, 269, 7, Same) \
  X(OutputTarget, naming, 276, 284, Same) \
  X(FFmtKeyRecord, keyPath, 0, 256, Same) \
  X(FFmtKeyRecord, root, 256, 4, Widened) \
  X(NamingRecord, prefix, 0, 260, Same) \
  X(NamingRecord, useDate, 260, 4, Same) \
  X(NamingRecord, useTime, 264, 4, Same) \
  X(NamingRecord, useCounter, 268, 4, Same) \
  X(NamingRecord, counterDigits, 272, 2, Same) \
  X(NamingRecord, startNumber, 276, 4, Same) \
  X(NamingRecord, startFix, 280, 4, Same) \
  X(FileSaveRecord, location, 0, 260, Same) \
  X(FileSaveRecord, otherLocation, 260, 260, Same) \
  X(FileSaveRecord, selectedFolder, 520, 4, Same) \
  X(FileSaveRecord, fileExtension, 524, 260, Same) \
  X(FileSaveRecord, fileFormat, 784, 260, Same) \
  X(FileSaveRecord, overWrite, 1044, 4, Same) \
  X(FileSaveRecord, nextShow, 1048, 4, Same) \
  X(FileSaveRecord, folderOpen, 1052, 4, Same) \
  X(FileSaveRecord, showAddPageDialog, 1056, 4, Same) \
  X(FileSaveRecord, naming, 1060, 284, Same) \
  X(FileSaveRecord, activeTab, 1344, 4, Same) \
  X(CurvePoint, x, 0, 4, Same) \
  X(CurvePoint, y, 4, 4, Same) \
  X(ToneCurve, count, 0, 2, Same) \
  X(ToneCurve, points, 2, 128, Same) \
  X(LevelSettings, hilightIn, 0, 4, Same) \
  X(LevelSettings, shadowIn, 4, 4, Same) \
  X(LevelSettings, hilightOut, 8, 4, Same) \
  X(LevelSettings, shadowOut, 12, 4, Same) \
  X(LevelSettings, gamma, 16, 4, Same) \
  X(LutSet, red, 0, 256, Same) \
  X(LutSet, green, 256, 256, Same) \
  X(LutSet, blue, 512, 256, Same) \
  X(ImageInfo54, Pixels, 0, 4, Widened) \
  X(ImageInfo54, Width, 4, 4, Shifted) \
  X(ImageInfo54, Height, 8, 4, Shifted) \
  X(ImageInfo54, Stride, 12, 4, Shifted) \
  X(ImageInfo54, BitCount, 16, 4, Shifted) \
  X(ImageInfo54, X0, 20, 4, Shifted) \
  X(ImageInfo54, Y0, 24, 4, Shifted) \
  X(ImageInfo54, X0b, 28, 4, Shifted) \
  X(ImageInfo54, Y0b, 32, 4, Shifted) \
  X(ImageInfo54, X1, 36, 4, Shifted) \
  X(ImageInfo54, Y1, 40, 4, Shifted) \
  X(ImageInfo54, X1b, 44, 4, Shifted) \
  X(ImageInfo54, Y1b, 48, 4, Shifted) \
  X(ImageInfo54, Kind, 52, 2, Shifted) \
  X(DefaultToneRecord, reserved0, 0, 2, Same) \
  X(DefaultToneRecord, redHilightIn, 2, 2, Same) \
  X(DefaultToneRecord, redHilightOut, 4, 2, Same) \
  X(DefaultToneRecord, redShadowIn, 6, 2, Same) \
  X(DefaultToneRecord, redShadowOut, 8, 2, Same) \
  X(DefaultToneRecord, redGamma, 10, 2, Same) \
  X(DefaultToneRecord, hilightCurveCode, 12, 2, Same) \
  X(DefaultToneRecord, shadowCurveCode, 14, 2, Same) \
  X(DefaultToneRecord, greenHilightIn, 16, 2, Same) \
  X(DefaultToneRecord, greenHilightOut, 18, 2, Same) \
  X(DefaultToneRecord, greenShadowIn, 20, 2, Same) \
  X(DefaultToneRecord, greenShadowOut, 22, 2, Same) \
  X(DefaultToneRecord, greenGamma, 24, 2, Same) \
  X(DefaultToneRecord, blueHilightIn, 30, 2, Same) \
  X(DefaultToneRecord, blueHilightOut, 32, 2, Same) \
  X(DefaultToneRecord, blueShadowIn, 34, 2, Same) \
  X(DefaultToneRecord, blueShadowOut, 36, 2, Same) \
  X(DefaultToneRecord, blueGamma, 38, 2, Same) \
  X(FitParam, sourceKind, 0, 2, Same) \
  X(FitParam, exposureMode, 2, 2, Same) \
  X(FitParam, matchingMode, 4, 2, Same) \
  X(FitParam, scannerFixed, 6, 2, Same) \
  X(FitParam, screenGamma, 8, 4, Same) \
  X(FitParam, levels, 12, 60, Same) \
  X(FitParam, hilightCurveCode, 72, 2, Same) \
  X(FitParam, shadowCurveCode, 74, 2, Same) \
  X(FitParam, brightness, 76, 4, Same) \
  X(FitParam, contrast, 80, 4, Same) \
  X(FitParam, colorBalance, 84, 12, Same) \
  X(FitParam, masterCurve, 96, 4, Widened) \
  X(FitParam, channelCurves, 100, 4, Widened) \
  X(FitParam, saturation, 104, 4, Shifted) \
  X(FitParam, resultCurveCode, 108, 4, Shifted) \
  X(FitParam, exposureLevel, 112, 4, Shifted) \
  X(FitParam, backlightCorrection, 116, 4, Shifted) \
  X(FitParam, resultMasterCurve, 120, 4, Widened) \
  X(FitParam, resultChannelCurves, 124, 4, Widened) \
  X(FilterImage, pixels, 0, 4, Widened) \
  X(FilterImage, width, 4, 4, Shifted) \
  X(FilterImage, height, 8, 4, Shifted) \
  X(FilterImage, stride, 12, 4, Shifted) \
  X(FilterImage, bitCount, 16, 2, Shifted) \
  X(FilterFormat, inputWidth, 0, 4, Same) \
  X(FilterFormat, inputHeight, 4, 4, Same) \
  X(FilterFormat, inputStride, 8, 4, Same) \
  X(FilterFormat, outputWidth, 12, 4, Same) \
  X(FilterFormat, outputHeight, 16, 4, Same) \
  X(FilterFormat, outputStride, 20, 4, Same) \
  X(FilterFormat, bitCount, 24, 2, Same) \
  X(DdeFormat, inputWidth, 0, 4, Same) \
  X(DdeFormat, inputHeight, 4, 4, Same) \
  X(DdeFormat, inputStride, 8, 4, Same) \
  X(DdeFormat, inputBits, 12, 2, Same) \
  X(DdeFormat, outputWidth, 14, 4, Same) \
  X(DdeFormat, outputHeight, 18, 4, Same) \
  X(DdeFormat, outputStride, 22, 4, Same) \
  X(DdeFormat, outputBits, 26, 2, Same) \
  X(DdeEnhanceParam, value0, 0, 4, Same) \
  X(DdeEnhanceParam, resolution, 4, 4, Same) \
  X(DdeEnhanceParam, value8, 8, 4, Same) \
  X(DdeEnhanceParam, value12, 12, 4, Same) \
  X(DdeEnhanceParam, value16, 16, 4, Same) \
  X(DdeEnhanceParam, value20, 20, 4, Same) \
  X(DdeColorParam, reserved0, 0, 4, Same) \
  X(DdeColorParam, reserved4, 4, 1, Same) \
  X(DdeColorParam, reserved5, 5, 1, Same) \
  X(DdeColorParam, dropOutCode, 6, 1, Same) \
  X(DdeColorParam, dropOutCodeAgain, 7, 1, Same) \
  X(DdeColorParam, level, 8, 4, Same) \
  X(DdeColorParam, resolution, 12, 4, Same) \
  X(DdeColorParam, greyResult, 16, 1, Same) \
  X(DdeColorParam, padding, 17, 7, Same) \
  X(ColorFilterOptions, scannerValue, 0, 4, Same) \
  X(ColorFilterOptions, firstOption, 4, 4, Same) \
  X(ColorFilterOptions, reserved8, 8, 4, Same) \
  X(ColorFilterOptions, secondOption, 12, 4, Same) \
  X(ColorFilterOptions, reserved16, 16, 4, Same) \
  X(ColorFilterBlock, header, 0, 4, Same) \
  X(ColorFilterBlock, filterId, 4, 4, Same) \
  X(ColorFilterBlock, hueFrom, 8, 20, Same) \
  X(ColorFilterBlock, hueTo, 28, 20, Same) \
  X(ColorFilterBlock, intensity, 48, 20, Same) \
  X(ColorFilterBlock, secondLevel, 68, 20, Same) \
  X(FocusLevels, red, 0, 8, Same) \
  X(FocusLevels, green, 8, 8, Same) \
  X(FocusLevels, blue, 16, 8, Same) \
  X(FocusLevels, value, 24, 2, Same) \
  X(DetectionArea, header, 0, 2, Same) \
  X(DetectionArea, top, 2, 4, Same) \
  X(DetectionArea, left, 6, 4, Same) \
  X(DetectionArea, width, 10, 4, Same) \
  X(DetectionArea, height, 14, 4, Same) \
  X(DetectionArea, imageWidth, 18, 4, Same) \
  X(DetectionArea, imageHeight, 22, 4, Same) \
  X(DetectionArea, furtherSize1, 26, 4, Same) \
  X(DetectionArea, furtherSize2, 30, 4, Same) \
  X(DetectionArea, skewAngle, 34, 8, Same) \
  X(PreviewImageRef, pixels, 0, 4, Widened) \
  X(PreviewImageRef, flag, 4, 2, Shifted) \
  X(PreviewImageRef, width, 6, 4, Shifted) \
  X(PreviewImageRef, height, 10, 4, Shifted) \
  X(PreviewImageRef, stride, 14, 4, Shifted) \
  X(PreviewImageRef, resolution, 18, 4, Shifted) \
  X(SourceRequest, preview, 0, 22, Widened) \
  X(SourceRequest, modelId, 22, 4, Shifted) \
  X(SourceRequest, connectedUnitType, 26, 2, Shifted) \
  X(SourceRequest, foundFilm, 28, 1, Shifted) \
  X(DetectionRecord, preview, 0, 22, Widened) \
  X(DetectionRecord, modelId, 22, 4, Shifted) \
  X(DetectionRecord, connectedUnitType, 26, 2, Shifted) \
  X(DetectionRecord, scannedUnitType, 28, 2, Shifted) \
  X(DetectionRecord, documentSource, 30, 2, Shifted) \
  X(DetectionRecord, holderType, 32, 2, Shifted) \
  X(DetectionRecord, lightPath, 34, 2, Shifted) \
  X(DetectionRecord, option, 36, 2, Shifted) \
  X(DetectionRecord, six, 38, 2, Shifted) \
  X(DetectionRecord, zero40, 40, 4, Shifted) \
  X(DetectionRecord, classOrFilmKind, 44, 2, Shifted) \
  X(DetectionRecord, result, 46, 4, Widened) \
  X(DetectionRecord, status, 50, 2, Shifted) \
  X(DetectionRecord, zero52, 52, 2, Shifted) \
  X(DetectionEntry, area, 0, 42, Same) \
  X(DetectionEntry, areaClass, 42, 2, Same) \
  X(DetectionEntry, rotation, 44, 4, Same) \
  X(DetectionEntry, reserved, 48, 6, Same) \
  X(FixedLength, integer, 0, 2, Same) \
  X(FixedLength, fraction, 2, 2, Same) \
  X(AreaConversionBlock, modelId, 0, 4, Same) \
  X(AreaConversionBlock, scannedUnitType, 4, 2, Same) \
  X(AreaConversionBlock, holderType, 6, 2, Same) \
  X(AreaConversionBlock, lightPath, 8, 2, Same) \
  X(AreaConversionBlock, classOrFilmKind, 10, 2, Same) \
  X(AreaConversionBlock, previewWidth, 12, 4, Same) \
  X(AreaConversionBlock, previewHeight, 16, 4, Same) \
  X(AreaConversionBlock, previewResolution, 20, 4, Same) \
  X(AreaConversionBlock, marginSelector, 24, 2, Same) \
  X(AreaConversionBlock, lengths, 42, 16, Same) \
  X(AreaConversionBlock, area, 58, 42, Same) \
  X(AreaSizeRequest, area, 0, 42, Same) \
  X(AreaSizeRequest, rowBytes, 42, 4, Same) \
  X(AreaSizeRequest, byteSize, 46, 4, Same) \
  X(AreaImageRequest, area, 0, 42, Same) \
  X(AreaImageRequest, preview, 42, 22, Widened) \
  X(AreaImageRequest, rowBytes, 64, 4, Shifted) \
  X(AreaImageRequest, byteSize, 68, 4, Shifted) \
  X(AreaImageRequest, pixels, 72, 4, Widened) \
  X(AreaImageRequest, reply76, 76, 2, Shifted) \
  X(AreaImageRequest, width, 78, 4, Shifted) \
  X(AreaImageRequest, height, 82, 4, Shifted) \
  X(AreaImageRequest, reply86, 86, 8, Shifted) \
  X(MarqueeRequest, preview, 0, 22, Widened) \
  X(MarqueeRequest, zero22, 22, 4, Shifted) \
  X(MarqueeRequest, fitsPreview, 26, 1, Shifted) \
  X(MarqueeRequest, autoLayout, 27, 1, Shifted) \
  X(MarqueeRequest, areaWidth, 28, 4, Shifted) \
  X(MarqueeRequest, areaHeight, 32, 4, Shifted) \
  X(MarqueeRequest, areaX, 36, 4, Shifted) \
  X(MarqueeRequest, areaY, 40, 4, Shifted) \
  X(MarqueeRequest, rect, 44, 16, Shifted) \
  X(MarqueeRequest, modelId, 60, 4, Shifted) \
  X(MarqueeRequest, connectedUnitType, 64, 2, Shifted) \
  X(MarqueeRequest, fitted, 66, 16, Shifted) \
  X(MarqueeRequest, status, 82, 4, Shifted) \
  X(MarqueeRequest, zero86, 86, 4, Shifted) \
  X(orientation::OrientationImage, width, 0, 4, Same) \
  X(orientation::OrientationImage, height, 4, 4, Same) \
  X(orientation::OrientationImage, sampleType, 8, 4, Same) \
  X(orientation::OrientationImage, colorFormat, 12, 4, Same) \
  X(orientation::OrientationImage, channels, 16, 4, Same) \
  X(orientation::OrientationImage, strideBytes, 20, 4, Same) \
  X(orientation::OrientationImage, strideSamples, 24, 4, Same) \
  X(orientation::OrientationImage, data, 28, 4, Widened) \
  X(orientation::OrientationImage, refCount, 32, 4, Shifted) \
  X(orientation::OrientationImage, flags, 36, 4, Shifted) \
  X(DetectedArea, key, 0, 4, Same) \
  X(DetectedArea, source, 4, 4, Same) \
  X(DetectedArea, area, 8, 42, Same) \
  X(DetectedArea, rotation, 50, 4, Same) \
  X(DetectedArea, width, 54, 8, Same) \
  X(DetectedArea, height, 62, 8, Same) \
  X(DetectedArea, marginTop, 70, 8, Same) \
  X(DetectedArea, marginBottom, 78, 8, Same) \
  X(DetectedArea, marginLeft, 86, 8, Same) \
  X(DetectedArea, marginRight, 94, 8, Same) \
  X(ColorFilterEntry, hueFrom, 0, 4, Same) \
  X(ColorFilterEntry, hueTo, 4, 4, Same) \
  X(ColorFilterEntry, sensitivity, 8, 4, Same) \
  X(ColorFilterEntry, intensity, 12, 4, Same) \
  X(ColorFilterEntryList, count, 0, 4, Same) \
  X(ColorFilterEntryList, entries, 4, 4, Widened) \
  X(AreaImageRecord, image, 0, 4, Widened) \
  X(AreaImageRecord, corners, 4, 32, Shifted) \
  X(AreaImageRecord, reserved, 36, 4, Shifted) \
  X(EdgeFillMargins, edgeFillValue, 0, 2, Same) \
  X(EdgeFillMargins, documentWidth, 2, 8, Same) \
  X(EdgeFillMargins, documentHeight, 10, 8, Same) \
  X(EdgeFillMargins, edgeFillLeft, 18, 8, Same) \
  X(EdgeFillMargins, edgeFillTop, 26, 8, Same) \
  X(EdgeFillMargins, edgeFillRight, 34, 8, Same) \
  X(EdgeFillMargins, edgeFillBottom, 42, 8, Same) \
  X(SecondImageRecord, header, 0, 4, Same) \
  X(SecondImageRecord, imageTypeId, 4, 4, Same) \
  X(SecondImageRecord, resolution, 8, 4, Same) \
  X(SecondImageRecord, ade, 12, 4, Same) \
  X(SecondImageRecord, textEnhanceLevel, 16, 4, Same) \
  X(SecondImageRecord, aas, 20, 4, Same) \
  X(SecondImageRecord, dropOutChannel, 24, 4, Same) \
  X(SecondImageRecord, dropOutId, 28, 4, Same) \
  X(SecondImageRecord, colorEnhanceId, 32, 4, Same) \
  X(SecondImageRecord, brightness, 36, 4, Same) \
  X(SecondImageRecord, contrast, 40, 4, Same) \
  X(SecondImageRecord, threshold, 44, 4, Same) \
  X(SecondImageRecord, edgeFill, 48, 1, Same) \
  X(SecondImageRecord, edgeMargins, 50, 50, Same) \
  X(SecondImageRecord, userFilter, 100, 8, Widened) \
  X(SecondImageRecord, descreening, 108, 1, Shifted) \
  X(SecondImageRecord, unsharpMask, 109, 1, Shifted) \
  X(SecondImageRecord, reserved, 110, 16, Shifted) \
  X(TargetSizeEntry, enabled, 0, 4, Same) \
  X(TargetSizeEntry, name, 4, 64, Same) \
  X(TargetSizeEntry, width, 68, 8, Same) \
  X(TargetSizeEntry, height, 76, 8, Same) \
  X(TargetSizeEntry, unit, 84, 4, Same) \
  X(TargetSizeEntry, unitIndex, 88, 4, Same) \
  X(TargetSizeEntry, orientation, 92, 4, Same) \
  X(SourceSizeEntry, sizeId, 0, 2, Same) \
  X(SourceSizeEntry, enabled, 2, 4, Same) \
  X(SourceSizeEntry, kind, 6, 4, Same) \
  X(SourceSizeEntry, name, 10, 64, Same) \
  X(SourceSizeEntry, widthMm, 74, 34, Same) \
  X(SourceSizeEntry, widthInch, 108, 34, Same) \
  X(SourceSizeEntry, heightMm, 142, 34, Same) \
  X(SourceSizeEntry, heightInch, 176, 34, Same) \
  X(SourceSizeEntry, location, 210, 4, Same) \
  X(SourceSizeEntry, units, 214, 4, Same) \
  X(SourceSizeEntry, displayFlags, 218, 4, Same) \
  X(SettingInfo, id, 0, 2, Same) \
  X(SettingInfo, unit, 2, 2, Same) \
  X(SettingInfo, name, 4, 66, Same) \
  X(OptionItem, enabled, 0, 4, Same) \
  X(OptionItem, id, 4, 4, Same) \
  X(OptionItem, name, 8, 64, Same) \
  X(ImageTypeItem, enabled, 0, 4, Same) \
  X(ImageTypeItem, id, 4, 4, Same) \
  X(ImageTypeItem, name, 8, 64, Same) \
  X(ImageTypeItem, scannerCode, 72, 4, Same) \
  X(ImageTypeItem, biLevel, 76, 4, Same) \
  X(ValueItem, enabled, 0, 4, Same) \
  X(ValueItem, firstValue, 4, 4, Same) \
  X(ValueItem, secondValue, 8, 4, Same) \
  X(ValueItem, name, 12, 34, Same) \
  X(RotationItem, id, 0, 4, Same) \
  X(RotationItem, degrees, 4, 4, Same) \
  X(RotationItem, automatic, 8, 1, Same) \
  X(RotationItem, name, 9, 65, Same) \
  X(ColorFilterParam, id, 0, 4, Same) \
  X(ColorFilterParam, rangeMin, 4, 4, Same) \
  X(ColorFilterParam, rangeMax, 8, 4, Same) \
  X(ColorFilterParam, sensitivity, 12, 4, Same) \
  X(ColorFilterParam, intensity, 16, 4, Same) \
  X(MarqueeAdjustments, hilightCurve, 0, 2, Same) \
  X(MarqueeAdjustments, shadowCurve, 2, 2, Same) \
  X(MarqueeAdjustments, levels, 4, 60, Same) \
  X(MarqueeAdjustments, rGrayBalance, 64, 4, Same) \
  X(MarqueeAdjustments, gGrayBalance, 68, 4, Same) \
  X(MarqueeAdjustments, bGrayBalance, 72, 4, Same) \
  X(MarqueeAdjustments, grayBalance, 76, 4, Same) \
  X(MarqueeAdjustments, gammaValues, 80, 12, Same) \
  X(MarqueeAdjustments, toneCurveName, 92, 33, Same) \
  X(MarqueeAdjustments, reserved1, 125, 1, Same) \
  X(MarqueeAdjustments, masterCurve, 126, 130, Same) \
  X(MarqueeAdjustments, channelCurves, 256, 390, Same) \
  X(MarqueeAdjustments, autoCurveCode, 646, 4, Same) \
  X(MarqueeAdjustments, autoExposureMark, 650, 1, Same) \
  X(MarqueeAdjustments, reserved2, 651, 1, Same) \
  X(MarqueeAdjustments, colorBrightness, 652, 4, Same) \
  X(MarqueeAdjustments, colorContrast, 656, 4, Same) \
  X(MarqueeAdjustments, saturation, 660, 4, Same) \
  X(MarqueeAdjustments, rColorBalance, 664, 4, Same) \
  X(MarqueeAdjustments, gColorBalance, 668, 4, Same) \
  X(MarqueeAdjustments, bColorBalance, 672, 4, Same) \
  X(MarqueeAdjustments, grayLevels, 676, 60, Same) \
  X(MarqueeAdjustments, descreening, 736, 4, Same) \
  X(MarqueeAdjustments, descreeningLevel, 740, 4, Same) \
  X(MarqueeAdjustments, unsharpnessMask, 744, 4, Same) \
  X(MarqueeAdjustments, unsharpnessMaskLevel, 748, 4, Same) \
  X(MarqueeAdjustments, colorRestoration, 752, 4, Same) \
  X(MarqueeAdjustments, dustRemoval, 756, 4, Same) \
  X(MarqueeAdjustments, dustRemovalLevel, 760, 4, Same) \
  X(MarqueeAdjustments, backlightCorrection, 764, 4, Same) \
  X(MarqueeAdjustments, backlightCorrectionLevel, 768, 4, Same) \
  X(MarqueeAdjustments, grainReduction, 772, 4, Same) \
  X(MarqueeAdjustments, grainReductionLevel, 776, 4, Same) \
  X(MarqueeAdjustments, digitalIce, 780, 4, Same) \
  X(MarqueeAdjustments, digitalIceLevel, 784, 4, Same) \
  X(MarqueeAdjustments, reserved3, 788, 4, Same) \
  X(MarqueeAdjustments, ade, 792, 4, Same) \
  X(MarqueeAdjustments, halftoneBrightness, 796, 4, Same) \
  X(MarqueeAdjustments, halftoneContrast, 800, 4, Same) \
  X(MarqueeAdjustments, aasBrightness, 804, 4, Same) \
  X(MarqueeAdjustments, aasContrast, 808, 4, Same) \
  X(MarqueeAdjustments, tetThreshold, 812, 4, Same) \
  X(MarqueeAdjustments, noneThreshold, 816, 4, Same) \
  X(MarqueeRecord, Preference, 0, 4, Same) \
  X(MarqueeRecord, Scale, 4, 8, Same) \
  X(MarqueeRecord, ScaleShow, 12, 4, Same) \
  X(MarqueeRecord, Focus, 16, 4, Same) \
  X(MarqueeRecord, TargetLock, 20, 4, Same) \
  X(MarqueeRecord, AutoExposureFlag, 24, 4, Same) \
  X(MarqueeRecord, ResetFlag, 28, 4, Same) \
  X(MarqueeRecord, Target, 32, 96, Same) \
  X(MarqueeRecord, Adjustments, 128, 820, Same) \
  X(MarqueeRecord, Luts, 948, 768, Same) \
  X(MarqueeRecord, ImageArea, 1716, 54, Widened) \
  X(MarqueeRecord, OffsetX, 1770, 8, Shifted) \
  X(MarqueeRecord, OffsetY, 1778, 8, Shifted) \
  X(MarqueeRecord, SizeX, 1786, 8, Shifted) \
  X(MarqueeRecord, SizeY, 1794, 8, Shifted) \
  X(MarqueeRecord, SizeUnits, 1802, 4, Shifted) \
  X(MarqueeRecord, SizeMmX, 1806, 8, Shifted) \
  X(MarqueeRecord, SizeMmY, 1814, 8, Shifted) \
  X(MarqueeRecord, OriginalSizeX, 1822, 8, Shifted) \
  X(MarqueeRecord, OriginalSizeY, 1830, 8, Shifted) \
  X(MarqueeRecord, OriginalSizeUnits, 1838, 4, Shifted) \
  X(MarqueeRecord, OriginalSizeMmX, 1842, 8, Shifted) \
  X(MarqueeRecord, OriginalSizeMmY, 1850, 8, Shifted) \
  X(MarqueeRecord, Index, 1858, 4, Shifted) \
  X(MarqueeRecord, ActiveFlag, 1862, 4, Shifted) \
  X(MarqueeRecord, ZoomFlag, 1866, 4, Shifted) \
  X(MarqueeRecord, FrameSize, 1870, 96, Shifted) \
  X(MarqueeRecord, FrameMarginLeft, 1966, 8, Shifted) \
  X(MarqueeRecord, FrameMarginTop, 1974, 8, Shifted) \
  X(MarqueeRecord, FrameMarginRight, 1982, 8, Shifted) \
  X(MarqueeRecord, FrameMarginBottom, 1990, 8, Shifted) \
  X(MarqueeRecord, Prev, 1998, 4, Widened) \
  X(MarqueeRecord, Next, 2002, 4, Widened) \
  X(MarqueeRecord, SavedAdjustments, 2006, 820, Shifted) \
  X(MarqueeRecord, SecondAdjustments, 2826, 820, Shifted) \
  X(LevelBlock, hilightCurve, 0, 2, Same) \
  X(LevelBlock, shadowCurve, 2, 2, Same) \
  X(LevelBlock, levels, 4, 60, Same) \
  X(LevelBlock, rGrayBalance, 64, 4, Same) \
  X(LevelBlock, gGrayBalance, 68, 4, Same) \
  X(LevelBlock, bGrayBalance, 72, 4, Same) \
  X(LevelBlock, grayBalance, 76, 4, Same) \
  X(LevelBlock, reserved, 80, 12, Same) \
  X(ColorBlock, brightness, 0, 4, Same) \
  X(ColorBlock, contrast, 4, 4, Same) \
  X(ColorBlock, saturation, 8, 4, Same) \
  X(ColorBlock, colorBalance, 12, 12, Same) \
  X(ToneCurveBlock, name, 0, 33, Same) \
  X(ToneCurveBlock, reserved1, 33, 1, Same) \
  X(ToneCurveBlock, masterCurve, 34, 130, Same) \
  X(ToneCurveBlock, channelCurves, 164, 390, Same) \
  X(ToneCurveBlock, reserved2, 554, 4, Same) \
  X(ToneCurveBlock, autoExposureMark, 558, 1, Same) \
  X(ToneCurveBlock, reserved3, 559, 1, Same) \
  X(RegistryKeyBlock, root, 0, 4, Widened) \
  X(RegistryKeyBlock, path, 4, 256, Shifted) \
  X(RegistryKeyBlock, unused, 260, 4, Shifted) \
  X(PaletteRgb, red, 0, 4, Same) \
  X(PaletteRgb, green, 4, 4, Same) \
  X(PaletteRgb, blue, 8, 4, Same) \
  X(ColorPaletteBlock, coreColor, 0, 12, Same) \
  X(ColorPaletteBlock, savedCount, 12, 4, Same) \
  X(ColorPaletteBlock, savedColors, 16, 108, Same) \
  X(ColorPickBlock, color, 0, 12, Same) \
  X(ColorPickBlock, param, 12, 128, Widened) \
  X(ColorPickBlock, colorMatrix, 140, 72, Shifted) \
  X(ColorPickBlock, baseMatrix, 212, 72, Shifted) \
  X(SourceRange, start, 0, 2, Same) \
  X(SourceRange, length, 2, 2, Same) \
  X(SourceRange, secondLength, 4, 2, Same) \
  X(SourceRange, end, 6, 2, Same) \
  X(ScanSectionImage, documentSource, 0, 2, Same) \
  X(ScanSectionImage, sizePreset, 2, 2, Same) \
  X(ScanSectionImage, sizeName, 4, 34, Same) \
  X(ScanSectionImage, pageLayout, 38, 2, Same) \
  X(ScanSectionImage, pageWidth, 40, 4, Same) \
  X(ScanSectionImage, pageHeight, 44, 4, Same) \
  X(ScanSectionImage, imageType, 48, 2, Same) \
  X(ScanSectionImage, imageOption, 50, 2, Same) \
  X(ScanSectionImage, imageOptionSetting, 52, 2, Same) \
  X(ScanSectionImage, textEnhancementLevel, 54, 2, Same) \
  X(ScanSectionImage, dropoutIndex, 56, 2, Same) \
  X(ScanSectionImage, dropoutFilterName, 58, 34, Same) \
  X(ScanSectionImage, userDropoutCount, 92, 2, Same) \
  X(ScanSectionImage, colorEnhanceIndex, 94, 2, Same) \
  X(ScanSectionImage, colorEnhanceFilterName, 96, 34, Same) \
  X(ScanSectionImage, userColorEnhanceCount, 130, 2, Same) \
  X(ScanSectionImage, marqueeCount, 132, 2, Same) \
  X(ScanSectionImage, resolution, 134, 2, Same) \
  X(ScanSectionImage, brightness, 136, 2, Same) \
  X(ScanSectionImage, contrast, 138, 2, Same) \
  X(ScanSectionImage, threshold, 140, 2, Same) \
  X(ScanSectionImage, moireRemoval, 142, 2, Same) \
  X(ScanSectionImage, unsharpMask, 144, 2, Same) \
  X(ScanSectionImage, speedPriority, 146, 2, Same) \
  X(ScanSectionImage, skewCorrection, 148, 2, Same) \
  X(ScanSectionImage, skewCorrectionType, 150, 2, Same) \
  X(ScanSectionImage, blankPageSkip, 152, 2, Same) \
  X(ScanSectionImage, blankPageSkipLevel, 154, 2, Same) \
  X(ScanSectionImage, rotation, 156, 2, Same) \
  X(ScanSectionImage, bookSpine, 158, 2, Same) \
  X(ScanSectionImage, dualImage, 160, 2, Same) \
  X(ScanSectionImage, edgeFill, 162, 2, Same) \
  X(ScanSectionImage, edgeFillColor, 164, 2, Same) \
  X(ScanSectionImage, stitching, 166, 2, Same) \
  X(FilterSectionImage, sectionNumber, 0, 2, Same) \
  X(FilterSectionImage, rangeMin, 2, 2, Same) \
  X(FilterSectionImage, rangeMax, 4, 2, Same) \
  X(FilterSectionImage, sensitivity, 6, 2, Same) \
  X(FilterSectionImage, intensity, 8, 2, Same) \
  X(MarqueeSectionImage, activeFlag, 0, 2, Same) \
  X(MarqueeSectionImage, offsetX, 2, 4, Same) \
  X(MarqueeSectionImage, offsetY, 6, 4, Same) \
  X(MarqueeSectionImage, areaWidth, 10, 4, Same) \
  X(MarqueeSectionImage, areaHeight, 14, 4, Same) \
  X(MarqueeSectionImage, moireRemoval, 18, 2, Same) \
  X(MarqueeSectionImage, unsharpMask, 20, 2, Same) \
  X(MarqueeSectionImage, brightness, 22, 2, Same) \
  X(MarqueeSectionImage, contrast, 24, 2, Same) \
  X(MarqueeSectionImage, threshold, 26, 2, Same) \
  X(ConfigSectionImage, colorCorrectionMode, 0, 2, Same) \
  X(ConfigSectionImage, displayGamma, 2, 2, Same) \
  X(ConfigSectionImage, exposureLevel, 4, 2, Same) \
  X(ConfigSectionImage, bindingDirection, 6, 2, Same) \
  X(ConfigSectionImage, edgeFillTop, 8, 2, Same) \
  X(ConfigSectionImage, edgeFillBottom, 10, 2, Same) \
  X(ConfigSectionImage, edgeFillLeft, 12, 2, Same) \
  X(ConfigSectionImage, edgeFillRight, 14, 2, Same) \
  X(ConfigSectionImage, overScanMargin, 16, 2, Same) \
  X(ConfigSectionImage, doubleFeedDetection, 18, 2, Same) \
  X(ConfigSectionImage, doubleFeedDetectionLevel, 20, 2, Same) \
  X(ConfigSectionImage, vbi, 22, 2, Same) \
  X(ConfigSectionImage, showTexture, 24, 2, Same) \
  X(ConfigSectionImage, bindingHoleRemoval, 26, 2, Same) \
  X(ConfigSectionImage, useCompressTransfer, 28, 2, Same) \
  X(ConfigSectionImage, colorSlipReduction, 30, 2, Same) \
  X(FileSaveSectionImage, folderPreset, 0, 2, Same) \
  X(FileSaveSectionImage, folderPath, 2, 260, Same) \
  X(FileSaveSectionImage, namePrefix, 262, 66, Same) \
  X(FileSaveSectionImage, useDate, 328, 2, Same) \
  X(FileSaveSectionImage, useTime, 330, 2, Same) \
  X(FileSaveSectionImage, useCounter, 332, 2, Same) \
  X(FileSaveSectionImage, counterDigits, 334, 2, Same) \
  X(FileSaveSectionImage, counterStart, 336, 4, Same) \
  X(FileSaveSectionImage, counterProgress, 340, 2, Same) \
  X(FileSaveSectionImage, format, 342, 2, Same) \
  X(FileSaveSectionImage, overwriteFile, 344, 2, Same) \
  X(FileSaveSectionImage, openSaveSetting, 346, 2, Same) \
  X(FileSaveSectionImage, openFolder, 348, 2, Same) \
  X(FileSaveSectionImage, askAddPage, 350, 2, Same) \
  X(JpegSectionImage, quality, 0, 2, Same) \
  X(JpegSectionImage, encoding, 2, 2, Same) \
  X(JpegSectionImage, embedIccProfile, 4, 2, Same) \
  X(TiffSectionImage, byteOrder, 0, 2, Same) \
  X(TiffSectionImage, colorGrayCompression, 2, 2, Same) \
  X(TiffSectionImage, monoCompression, 4, 2, Same) \
  X(TiffSectionImage, embedIccProfile, 6, 2, Same) \
  X(TiffSectionImage, quality, 8, 2, Same) \
  X(MultiTiffSectionImage, byteOrder, 0, 2, Same) \
  X(MultiTiffSectionImage, colorGrayCompression, 2, 2, Same) \
  X(MultiTiffSectionImage, monoCompression, 4, 2, Same) \
  X(MultiTiffSectionImage, quality, 6, 2, Same) \
  X(PrintMatchJpegSectionImage, quality, 0, 2, Same) \
  X(PdfSectionImage, pageSize, 0, 2, Same) \
  X(PdfSectionImage, pageLayout, 2, 2, Same) \
  X(PdfSectionImage, marginTop, 4, 2, Same) \
  X(PdfSectionImage, marginLeft, 6, 2, Same) \
  X(PdfSectionImage, pagesPerFile, 8, 2, Same) \
  X(PdfSectionImage, compression, 10, 2, Same) \
  X(PdfSectionImage, pdfA, 12, 2, Same) \
  X(PdfSectionImage, ocrEngine, 14, 2, Same) \
  X(PdfSectionImage, searchableText, 16, 2, Same) \
  X(PdfSectionImage, recognitionLanguage, 18, 2, Same) \
  X(PdfSectionImage, automaticRotation, 20, 2, Same) \
  X(PdfSectionImage, openPasswordOn, 22, 2, Same) \
  X(PdfSectionImage, openPasswordScrambled, 24, 33, Same) \
  X(PdfSectionImage, openPasswordPlain, 57, 33, Same) \
  X(PdfSectionImage, privilegesPasswordOn, 90, 2, Same) \
  X(PdfSectionImage, privilegesPasswordScrambled, 92, 33, Same) \
  X(PdfSectionImage, privilegesPasswordPlain, 125, 33, Same) \
  X(PdfSectionImage, denyEdit, 158, 2, Same) \
  X(PdfSectionImage, denyPrint, 160, 2, Same) \
  X(DefaultSettingBlock, info, 0, 70, Same) \
  X(DefaultSettingBlock, scan, 70, 168, Same) \
  X(DefaultSettingBlock, scanDual, 238, 168, Same) \
  X(DefaultSettingBlock, dropouts, 406, 50, Same) \
  X(DefaultSettingBlock, dropoutsDual, 456, 50, Same) \
  X(DefaultSettingBlock, colorEnhances, 506, 50, Same) \
  X(DefaultSettingBlock, colorEnhancesDual, 556, 50, Same) \
  X(DefaultSettingBlock, marquees, 606, 1400, Same) \
  X(DefaultSettingBlock, marqueesDual, 2006, 1400, Same) \
  X(DefaultSettingBlock, config, 3406, 32, Same) \
  X(BITMAPFILEHEADER, bfType, 0, 2, Same) \
  X(BITMAPFILEHEADER, bfSize, 2, 4, Same) \
  X(BITMAPFILEHEADER, bfReserved1, 6, 2, Same) \
  X(BITMAPFILEHEADER, bfReserved2, 8, 2, Same) \
  X(BITMAPFILEHEADER, bfOffBits, 10, 4, Same)

/// X(record, size, 64-bit build, Library: it crosses to another library; Kept: it is stored or
/// written whole, or the user interface keeps it as a block)
#define VK_RECORD_SIZES(X) \
  X(HostInfo, 135, Same, Library) \
  X(TransferStatus, 10, Same, Library) \
  X(RegistryKeyPath, 260, Widened, Library) \
  X(RegistryKeyPair, 8, Widened, Library) \
  X(TW_VERSION, 42, Same, Library) \
  X(TW_IDENTITY, 156, Same, Library) \
  X(TW_EVENT, 6, Widened, Library) \
  X(RangeRecord, 40, Same, Library) \
  X(AreaRecord, 32, Same, Library) \
  X(ListBlockHeader, 12, Same, Library) \
  X(ShortArrayBlock, 8, Same, Library) \
  X(ListName, 34, Same, Library) \
  X(ModeListAnswer, 8, Widened, Library) \
  X(AreaRange, 6, Same, Library) \
  X(ColorMatrixRecord, 72, Same, Library) \
  X(PreviewRectRecord, 24, Same, Library) \
  X(DtrPreviewInfo, 16, Same, Library) \
  X(ScanImageRecord, 88, Same, Library) \
  X(ScanBandRecord, 28, Same, Library) \
  X(WriterInfoBlock, 1060, Widened, Library) \
  X(WriterBlock, 1064, Widened, Library) \
  X(WriterOptionPart, 284, Widened, Library) \
  X(WriterImageInfo, 64, Same, Library) \
  X(WriterBand, 32, Widened, Library) \
  X(WriterPaletteEntry, 4, Same, Library) \
  X(WriterPalette, 1032, Same, Library) \
  X(WriterEndImage, 4, Same, Library) \
  X(WriterSizeRecord, 40, Same, Library) \
  X(JpegOptions, 16, Same, Library) \
  X(TiffOptions, 28, Same, Library) \
  X(MultiTiffOptions, 28, Same, Library) \
  X(PrintMatchJpegOptions, 16, Same, Library) \
  X(PdfOptions, 888, Same, Library) \
  X(MltPgPageRecord, 1368, Widened, Library) \
  X(OutputTarget, 560, Same, Library) \
  X(FFmtKeyRecord, 260, Widened, Library) \
  X(NamingRecord, 284, Same, Library) \
  X(FileSaveRecord, 1348, Same, Kept) \
  X(CurvePoint, 8, Same, Library) \
  X(ToneCurve, 130, Same, Library) \
  X(LevelSettings, 20, Same, Library) \
  X(LutSet, 768, Same, Library) \
  X(ImageInfo54, 54, Widened, Library) \
  X(DefaultToneRecord, 44, Same, Library) \
  X(FitParam, 128, Widened, Library) \
  X(FilterImage, 20, Widened, Library) \
  X(FilterFormat, 28, Same, Library) \
  X(DdeFormat, 28, Same, Library) \
  X(DdeEnhanceParam, 24, Same, Library) \
  X(DdeColorParam, 24, Same, Library) \
  X(ColorFilterOptions, 20, Same, Library) \
  X(ColorFilterBlock, 88, Same, Library) \
  X(FocusLevels, 26, Same, Library) \
  X(DetectionArea, 42, Same, Library) \
  X(PreviewImageRef, 22, Widened, Library) \
  X(SourceRequest, 29, Widened, Library) \
  X(DetectionRecord, 54, Widened, Library) \
  X(DetectionEntry, 54, Same, Library) \
  X(FixedLength, 4, Same, Library) \
  X(AreaConversionBlock, 108, Same, Library) \
  X(AreaSizeRequest, 50, Same, Library) \
  X(AreaImageRequest, 94, Widened, Library) \
  X(MarqueeRequest, 90, Widened, Library) \
  X(orientation::OrientationImage, 40, Widened, Kept) \
  X(DetectedArea, 102, Same, Kept) \
  X(ColorFilterEntry, 16, Same, Library) \
  X(ColorFilterEntryList, 8, Widened, Library) \
  X(AreaImageRecord, 40, Widened, Library) \
  X(EdgeFillMargins, 50, Same, Library) \
  X(SecondImageRecord, 126, Widened, Library) \
  X(TargetSizeEntry, 96, Same, Library) \
  X(SourceSizeEntry, 222, Same, Kept) \
  X(SettingInfo, 70, Same, Kept) \
  X(OptionItem, 72, Same, Kept) \
  X(ImageTypeItem, 80, Same, Kept) \
  X(ValueItem, 46, Same, Kept) \
  X(RotationItem, 76, Same, Kept) \
  X(ColorFilterParam, 20, Same, Kept) \
  X(MarqueeAdjustments, 820, Same, Library) \
  X(MarqueeRecord, 3646, Widened, Library) \
  X(LevelBlock, 92, Same, Library) \
  X(ColorBlock, 24, Same, Library) \
  X(ToneCurveBlock, 560, Same, Library) \
  X(RegistryKeyBlock, 264, Widened, Library) \
  X(PaletteRgb, 12, Same, Library) \
  X(ColorPaletteBlock, 124, Same, Library) \
  X(ColorPickBlock, 284, Widened, Library) \
  X(SourceRange, 8, Same, Library) \
  X(ScanSectionImage, 168, Same, Kept) \
  X(FilterSectionImage, 10, Same, Kept) \
  X(MarqueeSectionImage, 28, Same, Kept) \
  X(ConfigSectionImage, 32, Same, Kept) \
  X(FileSaveSectionImage, 352, Same, Kept) \
  X(JpegSectionImage, 6, Same, Kept) \
  X(TiffSectionImage, 10, Same, Kept) \
  X(MultiTiffSectionImage, 8, Same, Kept) \
  X(PrintMatchJpegSectionImage, 2, Same, Kept) \
  X(PdfSectionImage, 162, Same, Kept) \
  X(DefaultSettingBlock, 3438, Same, Kept) \
  X(BITMAPFILEHEADER, 14, Same, Kept) \
  X(BITMAPINFOHEADER, 40, Same, Kept)
// clang-format on
