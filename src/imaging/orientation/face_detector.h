// Face detector of the orientation engine: a boosted cascade of rectangle features in a 20 × 20
// window, on integral images, with a variance test and a skin-colour test. One static instance.
#pragma once

#include <cstdint>

#include "imaging/orientation/image.h"

namespace orientation {

enum FdKey : uint32_t {
  kFdKeyWidth = 0x40003002,
  kFdKeyHeight = 0x40003001,
  kFdKeyStride = 0x40000003,
  kFdKeyChannels = 0x40003004,
  kFdKeyData = 0x40003005,
  kFdKeyValueA = 0x40002001,
  kFdKeyValueB = 0x40002002,
  kFdKeyFaceCount = 0x40004001,
  kFdKeyFaces = 0x40004002,
};

struct FaceRecord {
  int32_t x, y, score, width, height;
};

struct FaceHit {
  int32_t count;
  float x, y, width, height;
};

struct FaceDetector;
using FdHandle = FaceDetector*;

int32_t FdCreate(FdHandle* out);
int32_t FdDestroy(FdHandle handle);
/// The value is pointer-sized: key 0x40003005 passes the image's first row.
int32_t FdSetValue(FdHandle handle, uint32_t key, intptr_t value);
int32_t FdGetValue(FdHandle handle, uint32_t key, void* out);
int32_t FdDetect(FdHandle handle);

int32_t FaceScoreOfImage(const uint8_t* data, int32_t width, int32_t height, int32_t stride,
                         int32_t channels);
int32_t FaceScoresOverRotations(const OrientationImage* image, int32_t* votes);

// Grouping rules of the scan, exposed for their own tests: each returns the live hits left.
int32_t FdMergeOverlaps(FaceHit* hits, int32_t count);
int32_t FdDropSizeOutliers(FaceHit* hits, int32_t count);
int32_t FdDropNestedHits(FaceHit* hits, int32_t count);

// The detector's grey level of a pixel given as (B, G, R).
inline int32_t FdGrey(int32_t b, int32_t g, int32_t r) {
  return (306 * r + 601 * g + 117 * b + 512) >> 10;
}

}  // namespace orientation
