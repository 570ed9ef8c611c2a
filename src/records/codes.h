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

/// The scanner button that launched the program.
enum ButtonCode : uint32_t {
  kButtonNone = 0,
  kButtonScanNavigation = 1,
  kButtonDpe = 2,
  kButtonEmail = 3,
  kButtonPdf = 4,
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
inline constexpr ErrorCode kErrorFolderNameCharacter = 12;
inline constexpr ErrorCode kErrorFolderNameEmpty = 13;
inline constexpr ErrorCode kErrorFolderCreate = 17;
inline constexpr ErrorCode kErrorFolderPathTooLong = 19;
inline constexpr ErrorCode kErrorDetectionAlertFirst = 20;  // 20 to 23 open the detection alert
inline constexpr ErrorCode kErrorDetectionAlertLast = 23;
inline constexpr ErrorCode kErrorBeforeAnalysis = 26;  // OK/Cancel box of full auto
inline constexpr ErrorCode kErrorFolderNotWritable = 28;
inline constexpr ErrorCode kErrorFileOperation = 29;  // writer statuses 202 to 212; shows nothing
inline constexpr ErrorCode kErrorReported = 30;       // scanner or outside library; shows nothing
inline constexpr ErrorCode kErrorPreviewRestore = 32;
inline constexpr ErrorCode kErrorOfficeNotReady = 34;
inline constexpr ErrorCode kErrorScannerBusy = 36;
inline constexpr ErrorCode kErrorCancelled = 100;  // shows nothing
inline constexpr ErrorCode kErrorSecondImageResolution = 103;
inline constexpr ErrorCode kErrorOfficeScan = 105;
inline constexpr ErrorCode kErrorLastShown = 105;
