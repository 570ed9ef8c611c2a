// The face detector's instance and the operations that its scan (face_scan.cpp) shares with the
// cascade and plane code (face_detector.cpp).
#pragma once

#include <cstdint>

#include "imaging/orientation/face_detector.h"
#include "imaging/orientation/tables.h"

namespace orientation {

inline constexpr int kFdMaxHits = 24;
inline constexpr int kFdRowFlags = 2048;
inline constexpr int kFdPlaneElements = 201 * 151;

struct FdImageDesc {
  int32_t width, height, stride, channels, strideInPixels;
  const uint8_t* data;
};

struct FdPlaneDesc {
  int32_t width, height, strideBytes, channels, strideElements;
  void* data;
};

/// One scaled rectangle of a feature; offsets are elements of the sum plane from the window's
/// top-left corner.
struct HaarRect {
  int16_t width;
  float weight;
  int32_t top;
  int32_t bottom;
};

struct HaarFeature {
  HaarRect rects[3];
};

struct FdClassifier {
  uint8_t rectCount;
  HaarFeature* feature;
};

struct FaceCascade {
  int32_t stageCount;
  int32_t unused;
  int32_t baseWidth, baseHeight;
  int32_t scaledWidth, scaledHeight;
  double invArea;
  double scale;
  int32_t sumCorners[4];  // top-left, top-right, bottom-left, bottom-right
  int32_t squareCorners[4];
  FdClassifier* stages[kFdStages];
};

struct FdSkinParams {
  float fractions[7];
  int32_t corners[9];  // rows 1, 1 + hy, 1 + 2hy by columns 1, 1 + hx, 1 + 2hx
  float thresholds[7];
};

struct FaceDetector {
  FaceCascade* cascade;
  float scaleStep;
  const uint32_t* skinTable;
  FdImageDesc* image;
  FdPlaneDesc sumPlane, squarePlane, skinPlane;
  FaceHit hits[kFdMaxHits];
  int32_t hitCount;
  FaceHit strongHits[kFdMaxHits];
  int32_t strongCount;
  uint8_t* rowFlags;
  int32_t valueB, valueA;
  uint8_t* work;
};

struct FdRegion {
  int32_t x, y, width, height;
};

int32_t FdSetWindowScale(FaceDetector* detector, double scale, bool mirror, int32_t firstStage);
int32_t FdRunCascade(const FaceDetector* detector, int32_t sumOffset, int32_t squareOffset,
                     int32_t firstStage, int32_t* darkCounter);
void FdIntegralGray(FaceDetector* detector, const FdRegion& area);
void FdIntegralColour(FaceDetector* detector, const FdRegion& area);
void FdReducedIntegralGray(FaceDetector* detector, int32_t width, int32_t height);
int32_t FdReducedIntegralColour(FaceDetector* detector, int32_t width, int32_t height);
void FdInitSkinParams(FdSkinParams* params);
void FdSetSkinWindow(const FaceDetector* detector, FdSkinParams* params, int32_t width,
                     int32_t height);
bool FdSkinTest(const FaceDetector* detector, int32_t offset, const FdSkinParams* params);
bool FdIsSkin(const uint32_t* table, int32_t b, int32_t g, int32_t r);

int32_t FdDetectAll(FaceDetector* detector);

}  // namespace orientation
