#pragma once

// The half of the image-processing host that the scan engine answers: option ids, scanner values,
// parameter sets and the detection requests. The user-interface object derives from it and adds
// the rest (messages, texts, stored state, the marquee and the user interface's own answers).

#include "imaging/imaging_host.h"

class ScanEngineImagingHost : public ImagingHost {
 public:
  bool HasScanEngine() override;
  ConfigurationRecord* Configuration() override;
  bool LookUpOptionIds(const ModeScanSettings& settings, CurrentOptionIds* ids) override;
  int32_t ModeCode() override;
  bool GetBaseColorMatrix(uint32_t kind, uint32_t filmType, double out[9]) override;
  bool GetColorMatrix(uint32_t areaKind, uint32_t sourceId, uint32_t extra, double out[9]) override;
  bool GetDefaultTone(uint32_t sourceFlag, DefaultToneRecord* out) override;
  bool GetGreyWeights(uint32_t set, uint16_t out[4]) override;
  bool ScannerFixedValue() override;
  bool GetExposureLevel(uint32_t* out) override;
  bool HasFilmCapability() override;
  bool CapabilityFlag97() override;
  bool CapabilityFlag101() override;
  bool HasSource40000() override;
  bool GetMaxScanArea(uint32_t areaKind, uint32_t sourceId, uint32_t extra, double out[4]) override;
  std::string ImageOptionName(uint32_t id) override;
  bool ResetParameters() override;
  bool ApplyPreviewSettings(ScanBlock* block) override;
  bool ApplyScanSettings(ScanBlock* block) override;
  bool StartDetection(SourceRequest* request) override;
  bool GetDetectionResult(DetectionRecord* record) override;
  bool ConvertDetectedArea(AreaConversionBlock* block) override;
  bool GetAreaImageSize(AreaSizeRequest* request) override;
  bool GetAreaImage(AreaImageRequest* request) override;
  bool FitAreaToDocument(MarqueeRequest* request) override;
  ErrorCode LastError() override;
  /// The orientation engine's answer; -1 (undecided) in a build without the engine.
  int32_t AnalyseOrientation(const OrientationRequest& request, int32_t* angle) override;

 protected:
  ~ScanEngineImagingHost() = default;
};
