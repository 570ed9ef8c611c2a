/*
 * Answers the image-processing code by forwarding its calls to the global scan object `g_ScanInf`;
 * the parameter reset goes to `g_ScannerIF` and the orientation analysis to a local `CAutoRotate`
 * instead. The forwarding methods test the global pointer first, so a call made before the object
 * exists gets a plain negative answer (false, null, an empty string or `kModeNone`). Detection
 * requests also pass their result through `Checked`, which on a refusal makes the scan object keep
 * the error that `LastError` reads afterwards.
 */
#include "imaging/detection/scan_engine_host.h"

#if __has_include("imaging/orientation/auto_rotate.h")
#include "imaging/orientation/auto_rotate.h"
// Defined only when the orientation header is found at compile time; it selects the branch in
// `AnalyseOrientation`.
#define VK_HAS_ORIENTATION 1
#endif
#include "platform/bounded_text.h"
#include "scanning/scan_base.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"

namespace {

// The cast is unchecked, so `g_ScanInf` has to point to a `CScanInf`; null stays null, which is
// why callers test the global first.
CScanInf* ScanInf() { return static_cast<CScanInf*>(g_ScanInf); }

/// The id of the item at a list position; false outside the list.
template <typename Item>
bool IdAt(const OptionList<Item>& list, uint32_t position, uint32_t* id) {
  // With a count of 3, positions 0 to 2 pass and 3 is refused; a negative position stored as
  // unsigned becomes huge and is refused too. `*id` is then left as it was.
  if (!list.items || position >= static_cast<uint32_t>(list.count)) return false;
  *id = list.items[position].id;
  return true;
}

/// A refusal keeps the scanner's error, mapped, for LastError.
bool Checked(bool answered) {
  // Success records nothing here, so `LastError` is meaningful only straight after a false answer.
  if (!answered && g_ScanInf) g_ScanInf->SetLastError(0);
  return answered;
}

}  // namespace

bool ScanEngineImagingHost::HasScanEngine() { return g_ScanInf != nullptr; }

// The pointer leads into the scan object itself, not to a copy: writes through it change the live
// configuration, and it must not outlive that object.
ConfigurationRecord* ScanEngineImagingHost::Configuration() {
  return g_ScanInf ? &g_ScanInf->configuration : nullptr;
}

bool ScanEngineImagingHost::LookUpOptionIds(const ModeScanSettings& settings,
                                            CurrentOptionIds* ids) {
  if (!g_ScanInf || !ids) return false;
  *ids = {};
  // Only the document type is mandatory. The lookups after it ignore their result, so an id whose
  // position is outside its list keeps the value from the reset above while the answer is still
  // true.
  if (!IdAt(g_ScanInf->documentTypeList, settings.documentType, &ids->documentType)) return false;
  IdAt(g_ScanInf->documentSourceList, settings.documentSource, &ids->documentSource);
  IdAt(g_ScanInf->filmTypeList, settings.filmType, &ids->filmType);
  IdAt(g_ScanInf->autoExposureList, settings.autoExposure, &ids->autoExposure);
  IdAt(g_ScanInf->imageTypeList, settings.imageType, &ids->imageType);
  IdAt(g_ScanInf->imageOptionList, settings.imageOption, &ids->imageOption);
  return true;
}

int32_t ScanEngineImagingHost::ModeCode() {
  return g_ScanInf ? static_cast<int32_t>(g_ScanInf->modeCode) : kModeNone;
}

bool ScanEngineImagingHost::GetBaseColorMatrix(uint32_t kind, uint32_t filmType, double out[9]) {
  return g_ScanInf && g_ScanInf->GetBaseColorMatrix(kind, filmType, out);
}

bool ScanEngineImagingHost::GetColorMatrix(uint32_t areaKind, uint32_t sourceId, uint32_t extra,
                                           double out[9]) {
  return g_ScanInf && g_ScanInf->GetColorMatrix(areaKind, sourceId, extra, 1, out);
}

bool ScanEngineImagingHost::GetDefaultTone(uint32_t sourceFlag, DefaultToneRecord* out) {
  return g_ScanInf && out && g_ScanInf->GetScreenGammaCode(sourceFlag, out);
}

bool ScanEngineImagingHost::GetGreyWeights(uint32_t set, uint16_t out[4]) {
  return g_ScanInf && g_ScanInf->GetSourceRange(set, out);
}

bool ScanEngineImagingHost::ScannerFixedValue() {
  return g_ScanInf && g_ScanInf->capability33Value != 0;
}

bool ScanEngineImagingHost::GetExposureLevel(uint32_t* out) {
  return g_ScanInf && ScanInf()->GetCapability103(out);
}

bool ScanEngineImagingHost::HasFilmCapability() { return g_ScanInf && g_ScanInf->sourceKind != 0; }

// Only a value of exactly 1 counts here, whereas `CapabilityFlag101` accepts any nonzero value.
bool ScanEngineImagingHost::CapabilityFlag97() {
  return g_ScanInf && g_ScanInf->GetCapabilityFlag97() == 1;
}

bool ScanEngineImagingHost::CapabilityFlag101() {
  return g_ScanInf && g_ScanInf->GetCapability101() != 0;
}

bool ScanEngineImagingHost::HasSource40000() { return g_ScanInf && g_ScanInf->HasSource40000(); }

bool ScanEngineImagingHost::GetMaxScanArea(uint32_t areaKind, uint32_t sourceId, uint32_t extra,
                                           double out[4]) {
  if (!g_ScanInf) return false;
  // The scan engine answers the width and height of the largest area.
  const double* size = g_ScanInf->GetMaxScanArea(areaKind, sourceId, extra);
  if (!size) return false;
  // The size becomes a rectangle at the origin: 8.5 by 11 gives {0, 0, 8.5, 11}. On failure `out`
  // stays unwritten.
  out[0] = 0;
  out[1] = 0;
  out[2] = size[0];
  out[3] = size[1];
  return true;
}

std::string ScanEngineImagingHost::ImageOptionName(uint32_t id) {
  if (!g_ScanInf) return {};
  const OptionList<OptionItem>& list = g_ScanInf->imageOptionList;
  // Searches by id, not by list position as `LookUpOptionIds` does; the first match wins, and an
  // unknown id gives an empty string.
  for (int32_t i = 0; list.items && i < list.count; ++i)
    if (list.items[i].id == id) return std::string(FieldText(list.items[i].name));
  return {};
}

bool ScanEngineImagingHost::ResetParameters() {
  return g_ScannerIF && g_ScannerIF->ResetParameters();
}

bool ScanEngineImagingHost::ApplyPreviewSettings(ScanBlock* block) {
  return g_ScanInf && g_ScanInf->ApplyPreviewSettings(block);
}

bool ScanEngineImagingHost::ApplyScanSettings(ScanBlock* block) {
  return g_ScanInf && g_ScanInf->ApplyScanSettings(block);
}

bool ScanEngineImagingHost::StartDetection(SourceRequest* request) {
  return g_ScanInf && Checked(ScanInf()->StartDetection(request));
}

bool ScanEngineImagingHost::GetDetectionResult(DetectionRecord* record) {
  return g_ScanInf && Checked(ScanInf()->GetDetectionResult(record));
}

// The conversion goes through the scan object's `GetCapability`, which takes the block.
bool ScanEngineImagingHost::ConvertDetectedArea(AreaConversionBlock* block) {
  return g_ScanInf && Checked(ScanInf()->GetCapability(block));
}

bool ScanEngineImagingHost::GetAreaImageSize(AreaSizeRequest* request) {
  return g_ScanInf && Checked(ScanInf()->GetAreaImageValueA(request));
}

bool ScanEngineImagingHost::GetAreaImage(AreaImageRequest* request) {
  return g_ScanInf && Checked(ScanInf()->GetAreaImageValueB(request));
}

bool ScanEngineImagingHost::FitAreaToDocument(MarqueeRequest* request) {
  return g_ScanInf && Checked(ScanInf()->GetAreaConversion(request));
}

ErrorCode ScanEngineImagingHost::LastError() {
  ErrorCode error = g_ScanInf ? g_ScanInf->GetLastErrorCode() : kErrorNone;
  // Never answers `kErrorNone`: with no scan object or no recorded error, the caller still gets
  // `kErrorReported`.
  return error != kErrorNone ? error : kErrorReported;
}

int32_t ScanEngineImagingHost::AnalyseOrientation(const OrientationRequest& request,
                                                  int32_t* angle) {
#if defined(VK_HAS_ORIENTATION)
  CAutoRotate analysis;
  analysis.SetImage(request.pixels, request.enabled, request.documentType, request.source,
                    request.width, request.height, request.stride, request.angle);
  uint32_t found = 0;
  int32_t status = analysis.GetRotation(&found);
  // `*angle` is written only on status 0, so callers must check the status before using it.
  if (status == 0 && angle) *angle = static_cast<int32_t>(found);
  return status;
#else
  (void)request;
  (void)angle;
  return -1;
#endif
}
