// Feature grids of the orientation engine and the perceptrons that read them.
#pragma once

#include <cstdint>

#include "imaging/orientation/image.h"

namespace orientation {

// Holds bare pointers and has no destructor, so it frees nothing: weights and hidden must outlive
// every use of the net. Copying the struct copies the pointers, and both copies then share one
// hidden buffer.
struct PerceptronNet {
  const float* weights;
  // Stays writable through a const PerceptronNet reference, because there only the pointer is
  // const and not the floats behind it. Two threads writing through copies of one net would
  // therefore collide here.
  float* hidden;
  int32_t inputs;
  int32_t hiddenUnits;
  int32_t outputs;
};

inline constexpr int kComponentGrid = 5;
inline constexpr int kComponentFeatures = 17;
// 5 × 5 cells of 17 features make 425. The product is written out as a literal, so it must change
// together with kComponentGrid and kComponentFeatures.
inline constexpr int kComponentInputs = 425;
inline constexpr int kColourGrid = 7;
// 7 × 7 cells of 3 values make 147; nothing ties the literal to kColourGrid.
inline constexpr int kColourMeanInputs = 147;
inline constexpr int kColourClassFeatures = 9;
// 7 × 7 cells of 9 classes make 441, again a literal to keep in step with its two factors.
inline constexpr int kColourClassInputs = 441;

int32_t EdgeClassMap(const OrientationImage* image, OrientationImage* map, int32_t* edgeCount);
/// Labels 8-connected regions of equal value; labels, counts and values hold width × height + 1.
int32_t LabelConnectedComponents(const uint8_t* pixels, int32_t width, int32_t height,
                                 int32_t stride, int32_t* labels, int32_t* parent, int32_t* counts,
                                 uint8_t* values, int32_t* labelCount);
int32_t UnionLabels(int32_t* parent, int32_t a, int32_t b);
int32_t ComponentFeatureVector(const OrientationImage* map, double* histogram, int32_t minSize);
int32_t EdgeComponentHistogram(const OrientationImage* cell, double* histogram, int32_t minSize);
int32_t ComponentCellFeatures(const OrientationImage* image, int32_t rows, int32_t columns,
                              int32_t featuresPerCell, double* out, int32_t minSize);
int32_t ColourMeanCellFeatures(const OrientationImage* image, int32_t rows, int32_t columns,
                               float* out);
int32_t QuantizeColourClasses(const OrientationImage* image, OrientationImage* map);
int32_t ColourClassCellFeatures(const OrientationImage* image, int32_t rows, int32_t columns,
                                int32_t featuresPerCell, double* out);
void NormalizeColourFeatures(float* features);
void NormalizeClassFeatures(float* features);
int32_t RotateFeatureGrid(float* grid, int32_t rows, int32_t columns, int32_t featuresPerCell);
void RotateDirectionClasses(float* cell);
int32_t RotateComponentGrid(float* grid, int32_t rows, int32_t columns);
void MlpForward(const PerceptronNet& net, const float* inputs, float* outputs);
int32_t ScoreComponentNet(OrientationImage* image, double* sums, const PerceptronNet& net);

}  // namespace orientation
