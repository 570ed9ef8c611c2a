// The orientation engine's image record and its toolkit: allocation, colour-format and sample-type
// conversion, region copy, resampling and quarter turns. Portable: no platform header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orientation {

enum ImgSampleType : int32_t {
  ImgU8 = 0,
  ImgU16 = 1,
  ImgS32 = 2,
  ImgF32 = 3,
  ImgComplex = 4,
  ImgS16 = 5,
};

enum ImgColorFormat : int32_t {
  ImgRGB = 0,
  ImgGray = 1,
  ImgBGR = 2,
  ImgRGBA = 3,
  ImgARGB = 4,
  ImgBGRA = 5,
  ImgABGR = 6,
  ImgYIQ = 7,
  ImgYCbCr = 8,
  ImgAuxGray1 = -16,
  ImgAuxGray2 = -15,
  ImgAuxGray3 = -14,
};

enum ImgError : int32_t {
  ImgErrBadFormat = -3,
  ImgErrBadSampleType = -8,
  ImgErrNoMemory = -9,
  ImgErrUnknownMode = -13,
  ImgErrNullImage = -11,
  ImgErrSameImage = -12,
  ImgErrWrapped = -17,
};

enum ImgFlags : uint32_t {
  ImgOwnsPixels = 1,
  ImgWrapsPixels = 2,
};

/// One image of the engine, from the caller's wrapped buffer to the smallest feature map.
struct OrientationImage {
  int32_t width;
  int32_t height;
  int32_t sampleType;
  int32_t colorFormat;
  int32_t channels;
  int32_t strideBytes;
  int32_t strideSamples;
  uint8_t* data;
  uint32_t refCount;
  uint32_t flags;
};

// Counting allocator: every buffer and record of the engine goes through this pair.
void* ImgMalloc(size_t bytes);
void ImgFree(void* block);
/// Allocations currently live; the tests use it to see that every path frees what it made.
long ImgLiveAllocations();

int32_t ImgFormatChannels(int32_t colorFormat);
int32_t ImgSampleBytes(int32_t sampleType);

int32_t ImgCreate(OrientationImage** out);
int32_t ImgRelease(OrientationImage* image);
int32_t ImgDestroy(OrientationImage* image);
int32_t ImgWrapBuffer(OrientationImage* image, int32_t width, int32_t height, int32_t colorFormat,
                      int32_t sampleType, int32_t strideBytes, void* pixels);
int32_t ImgAllocate(OrientationImage* image, int32_t width, int32_t height, int32_t colorFormat,
                    int32_t sampleType);
int32_t ImgAllocateLike(const OrientationImage* source, OrientationImage* destination);
int32_t ImgCopy(const OrientationImage* source, OrientationImage* destination);
int32_t ImgSwap(OrientationImage* a, OrientationImage* b);
int32_t ImgGetWidth(const OrientationImage* image);
int32_t ImgGetHeight(const OrientationImage* image);
int32_t ImgGetStrideSamples(const OrientationImage* image);
uint8_t* ImgGetData(const OrientationImage* image);

// Colour formats.
using ImgRowConverter = int32_t (*)(const void* source, void* destination, int32_t count);
ImgRowConverter ImgFindConverter(int32_t sourceFormat, int32_t destinationFormat,
                                 int32_t sampleType);
int32_t ImgAlphaIndex(int32_t colorFormat);
int32_t ImgRouteChannels(int32_t colorFormat);
int32_t ImgConvertRow(int32_t sourceFormat, int32_t destinationFormat, int32_t sampleType,
                      const void* source, void* destination, int32_t count);
int32_t ImgConvertRowTwoStep(int32_t sourceFormat, int32_t destinationFormat, int32_t sampleType,
                             const void* source, void* destination, int32_t count);
int32_t ImgConvert(OrientationImage* source, int32_t destinationFormat,
                   OrientationImage* destination);

// Sample types and quarter turns.
int32_t ImgConvertSamplesRow(const void* source, int32_t sourceType, void* destination,
                             int32_t destinationType, int32_t count);
int32_t ImgRotate(OrientationImage* image, float angle, OrientationImage* destination);

/// Region copy; rect is x, y, width, height, or null for the whole source.
int32_t ImgCrop(const OrientationImage* source, const int32_t* rect, int32_t destinationX,
                int32_t destinationY, OrientationImage* destination);

/// Resampling modes of ImgResize.
enum ResizeMode : int32_t {
  kResizeNearest = 0,
  kResizeBilinear = 1,
  kResizeSplineApproximation = 3,
  kResizeSplineInterpolation = 4,
};

int32_t ImgResize(OrientationImage* source, int32_t width, int32_t height, int32_t mode,
                  OrientationImage* destination);

}  // namespace orientation
