// The trained model data of the orientation engine: three perceptrons with the normalisation of
// their inputs, the face cascade with its skin-colour cube, and the confidence table.
#pragma once

#include <cstdint>

namespace orientation {

inline constexpr int kComponentNetFloats = 25804;    // 425-60-4
inline constexpr int kColourMeanNetFloats = 12164;   // 147-80-4
inline constexpr int kColourClassNetFloats = 17844;  // 441-40-4
extern const float ComponentNetWeights[kComponentNetFloats];
extern const float ColourMeanNetWeights[kColourMeanNetFloats];
extern const float ColourClassNetWeights[kColourClassNetFloats];

extern const float ColourMeanOffsets[147];
extern const float ColourMeanScales[147];
extern const float ColourClassMaxima[441];

inline constexpr int kFdStages = 25;
inline constexpr int kFdClassifiers = 1897;
inline constexpr int kFdRectangles = 2446;
extern const float FdWeightCodes[7];
extern const int16_t FdStageSizes[kFdStages];
extern const uint8_t FdRectangles[kFdRectangles][4];
extern const uint16_t FdClassifiers[kFdClassifiers][3];
extern const float FdThresholds[kFdClassifiers];
extern const float FdLeaves[kFdClassifiers][2];
extern const float FdStageThresholds[kFdStages];
extern const uint32_t FdSkinTable[1024];

/// Column 1 the threshold value, column 2 unused by the engine, column 3 the score cut-off.
extern const double ConfidenceTable[151][3];

}  // namespace orientation
