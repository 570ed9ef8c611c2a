// Orientation analysis: by which quarter turn an image must be turned to stand upright.
#pragma once

#include <cstdint>

#include "imaging/orientation/image.h"

namespace orientation {

// Results of the analysis: 0 to 3 the orientation index (clockwise quarter turns away from
// upright), or one of these.
enum AnalysisResult : int32_t {
  kUndecided = -1,
  kAnalysisFailed = -2,
  kTooSmall = -3,
};

/// The cut-off of CAutoRotate: a decision needs the best score above MapConfidenceThreshold(0.09).
inline constexpr double kDefaultConfidence = 0.09;

int32_t AnalyzeImageOrientation(const uint8_t* pixels, int32_t width, int32_t height,
                                int32_t stride, double threshold);
/// Fits into 320 × 240 (or 240 × 320); false when a fitted side would be below 7 pixels.
bool FitAnalysisSize(int32_t width, int32_t height, int32_t* fittedWidth, int32_t* fittedHeight);
int32_t DecideOrientation(OrientationImage* image, double threshold);
int32_t ComputeOrientationScores(OrientationImage* image, double* scores);
int32_t PickBestOrientation(const double* scores);
double MaxOfDoubles(const double* values, int32_t count);
double MapConfidenceThreshold(double threshold);

/// Fits a top-down buffer of 3-byte pixels into a new record, as the analysis does.
int32_t FitForAnalysis(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                       OrientationImage** fitted);

}  // namespace orientation
