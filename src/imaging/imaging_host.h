#pragma once

// What image processing asks of the scan engine, the settings store, the user-interface object and
// the orientation analysis. These live above imaging/ or beside it, so the calls go through this
// one interface, which the shell installs once the shared objects exist (g_ImagingHost). Every
// operation answers false, 0 or null while the service behind it is missing.

#include <windows.h>

#include <cstdint>
#include <string>

#include "imaging/detection/detection_records.h"
#include "records/codes.h"
#include "records/configuration.h"
#include "records/marquee_record.h"
#include "records/mode_settings.h"
#include "records/scan_block.h"
#include "vkui/fit.h"

class CMarqCtl;

/// The identifier words of the items that a mode's settings choose in the scanner's option lists.
struct CurrentOptionIds {
  uint32_t documentType;  // 0 reflective, 1 to 3 film
  uint32_t documentSource;
  uint32_t filmType;  // 0, 3, 4 ...
  uint32_t autoExposure;
  uint32_t imageType;  // 0 to 7
  uint32_t imageOption;
};

/// The image handed to the orientation analysis: bottom-up rows of blue-green-red pixels.
struct OrientationRequest {
  const uint8_t* pixels;
  uint8_t enabled;  // 1 when the analysis is wanted
  uint32_t documentType;
  uint32_t source;
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint32_t angle;  // the area's current rotation
};

class ImagingHost {
 public:
  // The scan-options object and the user-interface object.
  virtual bool HasScanEngine() = 0;
  virtual bool HasUserInterface() = 0;
  /// The configuration the scan-options object holds; null when there is none.
  virtual ConfigurationRecord* Configuration() = 0;
  /// The ids of the items that the settings' positions choose; false without option lists.
  virtual bool LookUpOptionIds(const ModeScanSettings& settings, CurrentOptionIds* ids) = 0;
  /// Whether the current mode's image is handled as colour: the mode dialog's test that switches
  /// profile matching off (film type 4, image types 2 to 4, or reflective with auto-exposure 1).
  virtual bool IsColorImage() = 0;
  virtual int32_t ModeCode() = 0;
  /// True when the primary output of a stand-alone run is a multi-page file.
  virtual bool IsMultiPageSave() = 0;

  // Scanner values.
  /// The base colour matrix of a document kind (0 reflective, 1 to 3 film) and film type.
  virtual bool GetBaseColorMatrix(uint32_t kind, uint32_t filmType, double out[9]) = 0;
  /// The colour matrix of an area kind, source and extra selector; the identity when none.
  virtual bool GetColorMatrix(uint32_t areaKind, uint32_t sourceId, uint32_t extra,
                              double out[9]) = 0;
  /// The default levels, curve codes and gammas (film flag 1 for feeder sources).
  virtual bool GetDefaultTone(uint32_t filmFlag, DefaultToneRecord* out) = 0;
  /// The three grey weights of a weight set and their sum.
  virtual bool GetGreyWeights(uint32_t set, uint16_t out[4]) = 0;
  /// The scanner's fixed value that the tone library is told about.
  virtual bool ScannerFixedValue() = 0;
  /// The scanner's current exposure level.
  virtual bool GetExposureLevel(uint32_t* out) = 0;
  /// Whether the scanner can take film (the source kind read at start-up).
  virtual bool HasFilmCapability() = 0;
  /// The film-area check and the second film capability.
  virtual bool CapabilityFlag97() = 0;
  virtual bool CapabilityFlag101() = 0;
  virtual bool HasSource40000() = 0;
  /// The largest scan area (left, top, right, bottom, inches); false when the scanner has none.
  virtual bool GetMaxScanArea(uint32_t areaKind, uint32_t sourceId, uint32_t extra,
                              double out[4]) = 0;
  /// The name of the image-option item with an id.
  virtual std::string ImageOptionName(uint32_t id) = 0;

  // Sending parameters.
  virtual bool ResetParameters() = 0;
  virtual bool ApplyPreviewSettings(ScanBlock* block) = 0;
  virtual bool ApplyScanSettings(ScanBlock* block) = 0;

  // Detection requests; each false on a refusal.
  virtual bool StartDetection(SourceRequest* request) = 0;
  virtual bool GetDetectionResult(DetectionRecord* record) = 0;
  virtual bool ConvertDetectedArea(AreaConversionBlock* block) = 0;
  virtual bool GetAreaImageSize(AreaSizeRequest* request) = 0;
  virtual bool GetAreaImage(AreaImageRequest* request) = 0;
  virtual bool FitAreaToDocument(MarqueeRequest* request) = 0;
  /// The program error of the last refusal (the scanner's error mapped); never 0.
  virtual ErrorCode LastError() = 0;

  // The settings store.
  virtual bool GetDtrPreviewInfo(DtrPreviewInfo* out) = 0;
  virtual bool SetDtrPreviewInfo(const DtrPreviewInfo& info) = 0;

  // Messages and texts.
  virtual void ShowError(HWND owner, ErrorCode code) = 0;
  virtual void ShowMessage(HWND owner, uint32_t stringId, uint32_t style) = 0;
  virtual std::string LoadString(uint32_t stringId) = 0;

  /// The current marquee of a preview's marquee control; null when none.
  virtual MarqueeRecord* CurrentMarquee(CMarqCtl* frame) = 0;

  /// Runs the orientation analysis: 0 with the upright angle, else a negative status (-2 failed).
  virtual int32_t AnalyseOrientation(const OrientationRequest& request, int32_t* angle) = 0;

 protected:
  ~ImagingHost() = default;
};

/// The one host, installed by the user-interface object; null before that.
extern ImagingHost* g_ImagingHost;
