#pragma once

// The codes that every folder shares: modes, settings groups, formats, buttons, units and the
// program error codes.

#include <cstdint>

/// The four modes of the user interface, as stored in "Start Mode".
enum ModeCode : int32_t {
  kModeNone = 0,  // before Open
  kModeProfessional = 16,
  kModeHome = 32,
  kModeFullAuto = 48,
  kModeOffice = 64,
};

/// The item ids of the mode selector's list, in its order.
enum ModeItemId : uint32_t {
  kModeItemFullAuto = 0,
  kModeItemHome = 1,
  kModeItemOffice = 2,
  kModeItemProfessional = 3,
};

/// The settings group that the store reads and writes for the current mode.
enum SettingsGroup : uint32_t {
  kGroupOther = 0,
  kGroupHome = 1,
  kGroupOffice = 2,  // the named setting files of office mode
  kGroupProfessional = 3,
  kGroupOfficePdf = 4,  // office mode started for scan-to-PDF
};

/// The format numbers of the command line's "F" option.
enum FileSaveFormatCode : uint32_t {
  kFormatBmp = 1,
  kFormatJpeg = 2,
  kFormatMultiTiff = 3,
  kFormatPdf = 4,
  kFormatPict = 5,
  kFormatPrintMatchJpeg = 6,
  kFormatPrintMatchTiff = 7,
  kFormatTiff = 8,
};

/// When the file-save step runs, and so what it may ask: after each transfer, after the last image
/// of a batch, when the program ends, or without asking at all (full auto).
enum SaveAction : uint16_t {
  kActionAfterTransfer = 100,
  kActionAfterLastImage = 101,
  kActionAtEnd = 102,
  kActionWithoutAsking = 103,
};

/// The scanner button that launched the program.
enum ButtonCode : uint32_t {
  kButtonNone = 0,
  kButtonScanNavigation = 1,
  kButtonDpe = 2,
  kButtonEmail = 3,
  kButtonPdf = 4,
};

/// How an owner-drawn button places its picture and its caption.
enum ButtonLayout : int {
  kLayoutPictureOnly = 0,
  kLayoutCaptionLeft = 1,   // caption left, picture right
  kLayoutCaptionAbove = 2,  // caption above the picture
  kLayoutPictureLeft = 3,   // picture left, caption centred in the rest
  kLayoutPictureAbove = 4,  // picture above the caption
};

/// Which preview window is current.
enum PreviewType : uint32_t {
  kPreviewThumbnail = 0,
  kPreviewNormal = 1,
};

/// The unit in which a length is shown; pixels need a resolution, inches = millimetres / 25.4.
enum LengthUnit : uint32_t {
  kUnitPixels = 0,
  kUnitMillimetres = 1,
  kUnitInches = 2,
};

/// A program error code: 0 is success, 1 to 105 are shown by the error box, others show nothing.
using ErrorCode = int32_t;

inline constexpr ErrorCode kErrorNone = 0;
inline constexpr ErrorCode kErrorResourceLibrary = 1;  // also: the scanner cannot be opened
inline constexpr ErrorCode kErrorScannerLibrary = 2;   // cannot be loaded or connected
inline constexpr ErrorCode kErrorColorProfile = 3;     // a configured profile is missing
inline constexpr ErrorCode kErrorWriter = 4;           // writer status 201
inline constexpr ErrorCode kErrorGeneral = 5;          // out of memory or a general failure
inline constexpr ErrorCode kErrorAreaDetection = 6;
inline constexpr ErrorCode kErrorIceResolution = 7;  // dust removal cannot take the area
inline constexpr ErrorCode kErrorFocusFailed = 8;
inline constexpr ErrorCode kErrorSettingNotFound = 9;
inline constexpr ErrorCode kErrorFolderNameCharacter = 12;
inline constexpr ErrorCode kErrorFolderNameEmpty = 13;
inline constexpr ErrorCode kErrorFolderNotFound = 14;
inline constexpr ErrorCode kErrorFolderNotOpened = 15;
inline constexpr ErrorCode kErrorDriveNotReady = 16;
inline constexpr ErrorCode kErrorFolderCreate = 17;
inline constexpr ErrorCode kErrorNoFreeFileName = 18;
inline constexpr ErrorCode kErrorFolderPathTooLong = 19;
inline constexpr ErrorCode kErrorDetectionAlertFirst = 20;  // 20 to 23 open the detection alert
inline constexpr ErrorCode kErrorNothingDetected = 20;      // also: the detection is not ready
inline constexpr ErrorCode kErrorAreaTooSmall = 22;
inline constexpr ErrorCode kErrorFilmNotDetected = 23;
inline constexpr ErrorCode kErrorDetectionAlertLast = 23;
inline constexpr ErrorCode kErrorNothingToScan = 24;
inline constexpr ErrorCode kErrorNoDocument = 25;
inline constexpr ErrorCode kErrorBeforeAnalysis = 26;  // OK/Cancel box of full auto
inline constexpr ErrorCode kErrorFolderNotWritable = 28;
inline constexpr ErrorCode kErrorFileOperation = 29;  // writer statuses 202 to 212; shows nothing
inline constexpr ErrorCode kErrorReported = 30;       // scanner or outside library; shows nothing
inline constexpr ErrorCode kErrorFilmArea = 31;       // larger than the film holder's area
inline constexpr ErrorCode kErrorPreviewRestore = 32;
inline constexpr ErrorCode kErrorStopLoading = 33;  // writer status 233; shows nothing
inline constexpr ErrorCode kErrorOfficeNotReady = 34;
inline constexpr ErrorCode kErrorDocument = 35;  // the scanner reported a document problem
inline constexpr ErrorCode kErrorScannerBusy = 36;
inline constexpr ErrorCode kErrorCancelled = 100;  // shows nothing
inline constexpr ErrorCode kErrorBookSpineResolution = 101;
inline constexpr ErrorCode kErrorTextEnhanceResolution = 102;
inline constexpr ErrorCode kErrorSecondImageResolution = 103;
inline constexpr ErrorCode kErrorFeederLever = 104;  // OK/Cancel box before a feeder scan
inline constexpr ErrorCode kErrorOfficeScan = 105;
inline constexpr ErrorCode kErrorLastShown = 105;
