#pragma once

// Automatic detection of the documents and film frames on a preview, through the scanner-access
// library, and the scan of one detected area.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "imaging/detection/detection_records.h"
#include "platform/handles.h"
#include "records/codes.h"
#include "records/scan_block.h"
#include "vkui/fit.h"
#include "vkui/iif.h"

/// The document kinds of detected areas, by key.
inline constexpr int kDocumentTypeCount = 9;
extern DocumentTypeEntry g_DocumentTypes[kDocumentTypeCount];

/// The program errors the detection answers beside the scanner's own.
inline constexpr ErrorCode kErrorAreaRefused = 27;
inline constexpr ErrorCode kErrorNoRecord = 29;

/// The film kind of a detection on the film path, as the scanner-access library takes and reports
/// it.
enum DetectionFilmKind : uint16_t {
  kDetectedColorNegative = 0,
  kDetectedMonochromeNegative = 1,  // its area images are analysed in grey
  kDetectedPositive = 2,            // mounted slides
};

/// The film-kind request of a detection that is not on film; a film's request is its `ToneKind`.
inline constexpr int32_t kFilmKindRequestNone = -1;

class CDTR {
 public:
  CDTR();
  virtual void DeleteThis();
  virtual ~CDTR();
  CDTR(const CDTR&) = delete;
  CDTR& operator=(const CDTR&) = delete;

  void Initialize();
  void Reset();
  void FreeAreas();
  int32_t GetSource() const { return source_; }
  uint32_t UpdatePreviewResolution();
  uint32_t PreviewResolution() const { return previewResolution_; }
  bool IsReady() const { return ready_; }
  void SetSource(int32_t source, uint32_t filmResolution, uint32_t reflectiveResolution,
                 uint32_t scanOption);
  ErrorCode DetectSource(const ImageInfo54* preview, uint8_t* unused = nullptr);
  ErrorCode Detect(const ImageInfo54* preview, int32_t filmKindRequest, uint16_t filmKind,
                   uint32_t unused1, uint32_t unused2, int32_t option, uint32_t margins,
                   uint32_t unused3);
  int32_t GetAreaCount() const { return static_cast<int32_t>(areas_.size()); }
  DetectedArea* GetArea(int32_t index);
  DetectionArea* GetAreaRect(int32_t index);
  bool GetAreaTypeText(uint32_t index, char* out, uint32_t* icon);
  const DocumentTypeEntry* GetAreaTypeEntry(uint32_t index);
  uint16_t GetDocumentKind() const { return info_.holderType; }
  void SetScanOption(uint32_t value) { scanOption_ = value; }
  void SetAutoRotate(uint32_t value) { autoRotate_ = value != 0; }
  void SetReuseAreas(uint32_t value) { reuseAreas_ = value != 0; }
  void SetForceDetect(uint32_t value) { forceDetect_ = value != 0; }
  bool LoadPreviewInfo();
  bool SavePreviewInfo();
  void SetFromPreviewInfo(const DtrPreviewInfo* info, uint8_t autoLayout, uint8_t keepSource);
  /// The same from the scanner's preview rectangle record, which begins with the stored state.
  void SetFromPreviewInfo(const PreviewRectRecord* record, uint8_t autoLayout, uint8_t keepSource);
  const DtrPreviewInfo& PreviewInfo() const { return info_; }
  int32_t PlacementClass() const { return placementClass_; }
  uint16_t FilmKind() const { return filmKind_; }
  ErrorCode AreaToPreviewRect(const PreviewImageRef* preview, uint32_t rect[4], uint32_t unused,
                              const double area[4]);

  // Area image and area scan.
  bool PrepareScanBlock();
  HGLOBAL MakeAreaImage(const ImageInfo54* preview, uint32_t index);
  bool ScanArea(HWND owner, HGLOBAL previewDib, int32_t index, int32_t restoration);
  static void MakeGammaTable(uint8_t tables[768]);
  void GreyDibThroughTables(HGLOBAL dib, const LutSet* tables);
  void ThresholdDib(HGLOBAL dib);
  /// The image of the last area scan, which the owner reads after the scan.
  HGLOBAL AreaImage() const { return areaImage_.Get(); }
  void FreeAreaImage() { areaImage_.Reset(); }
  const ScanBlock& Block() const { return block_; }
  int32_t OrientationStatus() const { return orientationStatus_; }

  static ErrorCode FlipDibRows(HGLOBAL dib);
  static HGLOBAL CopyDibFlipped(const ImageInfo54* image);

 private:
  void FillDetectionRecord(const ImageInfo54* preview, DetectionRecord* record, uint16_t filmKind,
                           int32_t filmKindRequest, int32_t option);
  ErrorCode Analyze(DetectionRecord* record);
  uint32_t MapDocumentKey(uint16_t areaClass, int32_t placementClass) const;
  ErrorCode ConvertAreas(uint32_t width, uint32_t height, uint32_t margins);
  bool ConvertArea(AreaConversionBlock* block, uint32_t width, uint32_t height, size_t index);
  void SourceFromFilmKind();
  bool IsFullAuto() const;
  /// The area kind of a film scan, by the scanner's film capabilities.
  uint32_t FilmAreaKind() const;

  // The steps of ScanArea; those that answer false have shown the error where one is shown.
  void SetAreaImageType(const DocumentTypeEntry& entry);
  void SetAreaSource();
  void SetAreaImageOption(const DocumentTypeEntry& entry);
  /// Sets the resolution and scale; answers the scale factor of a film scan (1 otherwise).
  double SetAreaResolution(const DocumentTypeEntry& entry, const DetectedArea& area);
  void SetAreaColourMatrix(const DetectedArea& area, int32_t restoration);
  bool MakeScanAreaImage(HWND owner, const ImageInfo54& preview, int32_t index);
  /// The area's tone tables, also kept in the detection block for the scan.
  LutSet MakeAreaTables(const DocumentTypeEntry& entry, const DetectedArea& area,
                        int32_t restoration);
  /// Puts the tables and colour matrix into the preview itself and hands it to the scanner.
  bool ProcessPreviewForArea(HWND owner, HGLOBAL previewDib, const DetectionArea& geometry,
                             const LutSet& tables, ImageInfo54* preview);
  void SetAreaGeometry(const DetectionArea& geometry, double factor);
  void SetAreaOptions(uint32_t rotation);
  /// The area image as the scan will show it: greyed, thresholded or through the tables, turned.
  bool FinishAreaImage(const DetectedArea& area, const DocumentTypeEntry& entry,
                       const LutSet& tables);

  uint16_t filmKind_ = 0;
  GlobalBlock areaImage_;
  bool capability97_ = false;
  bool capability101_ = false;
  ScanBlock block_{};
  int32_t source_ = kDetectionSourceUnknown;
  uint32_t previewResolution_ = 0;
  int32_t scanResolution_ = -1;
  uint32_t filmResolution_ = 0;
  uint32_t reflectiveResolution_ = 0;
  std::vector<DetectedArea> areas_;
  std::vector<DetectedArea> storedAreas_;
  uint32_t scanOption_ = 0;
  DtrPreviewInfo info_{};
  bool ready_ = false;
  int32_t placementClass_ = -1;
  int32_t orientationStatus_ = 0;
  bool memoryWarningShown_ = false;
  bool autoRotate_ = true;
  bool reuseAreas_ = false;
  bool forceDetect_ = false;
  uint16_t greyWeights_[4] = {};
};

/// Packed-bitmap and geometry helpers of the detection.
void ApplyTablesToDib(HGLOBAL dib, const LutSet* tables);
HGLOBAL RotateDib(HGLOBAL dib, int32_t angle);
int32_t CalcFilmScanResolution(int32_t previewResolution, int32_t scanResolution, int32_t a,
                               uint32_t b);
int32_t AreaLengthToPixels(double length, int32_t resolution, uint8_t round);
double FixedToDouble(int16_t integer, uint16_t fraction);
bool FlipRectVertically(uint32_t height, const uint32_t in[4], uint32_t out[4]);
bool IsAreaEmpty(const DetectionArea& area);
HGLOBAL CopyRowsFlipped(const uint8_t* pixels, uint32_t rowBytes, uint32_t rows);
