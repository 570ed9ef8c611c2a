/*
 * Decides which way up an image is by adding the scores of several detectors for the four quarter
 * turns. AnalyzeImageOrientation() fits the pixels into a small record, DecideOrientation() has it
 * scored and compares the best score with the mapped threshold, and PickBestOrientation() turns
 * the scores into an index. Failures travel back as negative results.
 */
#include "imaging/orientation/analysis.h"

#include <cstdlib>

#include "imaging/orientation/face_detector.h"
#include "imaging/orientation/features.h"
#include "imaging/orientation/tables.h"

namespace orientation {

namespace {

// Frees the buffer on every exit of the scoring, including the early error returns.
struct ScopedBuffer {
  float* data = nullptr;
  ~ScopedBuffer() { ImgFree(data); }
};

}  // namespace

int32_t AnalyzeImageOrientation(const uint8_t* pixels, int32_t width, int32_t height,
                                int32_t stride, double threshold) {
  OrientationImage* fitted = nullptr;
  const int32_t made = FitForAnalysis(pixels, width, height, stride, &fitted);
  if (made != 0) return made;
  const int32_t result = DecideOrientation(fitted, threshold);
  ImgDestroy(fitted);
  return result;
}

int32_t ComputeOrientationScores(OrientationImage* image, double* scores) {
  for (int k = 0; k < 4; ++k) scores[k] = 0;
  ScopedBuffer hidden;
  // One scratch buffer serves three networks in turn, so it must hold the largest hidden layer: 80
  // of 60, 80 and 40.
  hidden.data = static_cast<float*>(ImgMalloc(sizeof(float) * 80));
  if (hidden.data == nullptr) return -1;

  const PerceptronNet component{ComponentNetWeights, hidden.data, kComponentInputs, 60, 4};
  double sums[4];
  if (ScoreComponentNet(image, sums, component) != 0) return -1;
  for (int k = 0; k < 4; ++k) scores[k] = 0.25 * sums[k];

  int32_t votes[4] = {0, 0, 0, 0};
  if (FaceScoresOverRotations(image, votes) != 0) return -1;

  float means[kColourMeanInputs];
  if (ColourMeanCellFeatures(image, kColourGrid, kColourGrid, means) != 0) return -1;
  NormalizeColourFeatures(means);
  double counts[kColourClassInputs];
  if (ColourClassCellFeatures(image, kColourGrid, kColourGrid, kColourClassFeatures, counts) != 0)
    return -1;
  float classes[kColourClassInputs];
  for (int i = 0; i < kColourClassInputs; ++i) classes[i] = static_cast<float>(counts[i]);
  NormalizeClassFeatures(classes);

  const PerceptronNet colourMean{ColourMeanNetWeights, hidden.data, kColourMeanInputs, 80, 4};
  const PerceptronNet colourClass{ColourClassNetWeights, hidden.data, kColourClassInputs, 40, 4};
  for (int t = 0; t < 4; ++t) {
    float a[4], b[4];
    MlpForward(colourMean, means, a);
    MlpForward(colourClass, classes, b);
    for (int j = 0; j < 4; ++j) {
      const float c = 0.9f * a[j] + 0.3f * b[j];
      // After t turns of the grids, output j stands for orientation j - t, wrapped into 0 to 3:
      // with t = 1, j = 0 adds to scores[3].
      scores[(j - t + 4) % 4] += c;
    }
    // Turning comes after scoring, so the first pass sees the grids unturned.
    RotateFeatureGrid(means, kColourGrid, kColourGrid, 3);
    RotateFeatureGrid(classes, kColourGrid, kColourGrid, kColourClassFeatures);
  }
  for (int k = 0; k < 4; ++k) scores[k] += 0.8 * votes[k];
  return 0;
}

int32_t DecideOrientation(OrientationImage* image, double threshold) {
  double scores[4];
  if (ComputeOrientationScores(image, scores) != 0) return kAnalysisFailed;
  // A threshold of 0 switches the check off; a best score equal to the mapped value still passes.
  if (threshold != 0.0 && MapConfidenceThreshold(threshold) > MaxOfDoubles(scores, 4))
    return kUndecided;
  return PickBestOrientation(scores);
}

double MaxOfDoubles(const double* values, int32_t count) {
  double best = values[0];
  for (int32_t i = 1; i < count; ++i)
    if (values[i] > best) best = values[i];
  return best;
}

// Exact ties are drawn by std::rand(): scores 2, 5, 5, 1 give 1 or 2, so repeated runs may differ.
int32_t PickBestOrientation(const double* scores) {
  const double best = MaxOfDoubles(scores, 4);
  int32_t ties[4];
  int32_t n = 0;
  for (int32_t k = 0; k < 4; ++k)
    if (scores[k] == best) ties[n++] = k;
  return n == 1 ? ties[0] : ties[std::rand() % n];
}

double MapConfidenceThreshold(double t) {
  if (t <= 0) return 0;
  if (t >= ConfidenceTable[150][0]) return ConfidenceTable[150][2];
  for (int k = 1; k <= 150; ++k) {
    const double xk = ConfidenceTable[k][0];
    if (xk >= t) {
      const double xp = ConfidenceTable[k - 1][0];
      // Interpolates linearly between two rows: if 0.08 mapped to 1 and 0.10 to 2, 0.09 would give
      // 1.5.
      return ((xk - t) * ConfidenceTable[k - 1][2] + (t - xp) * ConfidenceTable[k][2]) / (xk - xp);
    }
  }
  return ConfidenceTable[150][2];
}

}  // namespace orientation
