/*
 * Manages the lifetime of image records and their pixel buffers. A record starts zeroed from
 * ImgCreate, then either borrows pixels through ImgWrapBuffer or gets its own through ImgAllocate,
 * and the flags remember which, so that ImgRelease frees only owned memory. Status codes are
 * negative for errors and 0 for success, while 1 from ImgAllocate or ImgCopy means that nothing
 * had to be allocated. Callers should therefore test for a negative result and not for nonzero.
 */
#include "imaging/orientation/image.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace orientation {

namespace {
// Relaxed atomics: the engine runs on one thread, but the training tools measure pictures on
// several at once.
std::atomic<long> g_liveAllocations{0};
std::atomic<long> g_totalAllocations{0};
}  // namespace

void* ImgMalloc(size_t bytes) {
  g_liveAllocations.fetch_add(1, std::memory_order_relaxed);
  g_totalAllocations.fetch_add(1, std::memory_order_relaxed);
  // A zero-byte request still yields a block that ImgFree can hand back.
  return std::malloc(bytes == 0 ? 1 : bytes);
}

// Null returns before the counter is touched, so freeing nothing does not unbalance the live
// count.
void ImgFree(void* block) {
  if (block == nullptr) return;
  std::free(block);
  g_liveAllocations.fetch_sub(1, std::memory_order_relaxed);
}

long ImgLiveAllocations() { return g_liveAllocations.load(std::memory_order_relaxed); }

// An unknown format yields 0, which ImgWrapBuffer and ImgAllocate turn into ImgErrBadFormat.
int32_t ImgFormatChannels(int32_t colorFormat) {
  switch (colorFormat) {
    case ImgRGB:
    case ImgBGR:
    case ImgYIQ:
    case ImgYCbCr:
      return 3;
    case ImgGray:
    case ImgAuxGray1:
    case ImgAuxGray2:
    case ImgAuxGray3:
      return 1;
    case ImgRGBA:
    case ImgARGB:
    case ImgBGRA:
    case ImgABGR:
      return 4;
    default:
      return 0;
  }
}

int32_t ImgSampleBytes(int32_t sampleType) {
  switch (sampleType) {
    case ImgU8:
      return 1;
    case ImgU16:
    case ImgS16:
      return 2;
    case ImgS32:
    case ImgF32:
      return 4;
    case ImgComplex:
      return 8;
    default:
      return 0;
  }
}

// The zeroed record has no flags, so it neither owns nor wraps pixels and can go to ImgAllocate or
// ImgWrapBuffer directly.
int32_t ImgCreate(OrientationImage** out) {
  if (out == nullptr) return ImgErrNullImage;
  auto* image = static_cast<OrientationImage*>(ImgMalloc(sizeof(OrientationImage)));
  *out = image;
  if (image == nullptr) return ImgErrNoMemory;
  std::memset(image, 0, sizeof(*image));
  image->refCount = 1;
  return 0;
}

// Empties the record but keeps it usable: owned pixels are freed, wrapped ones are merely
// forgotten.
int32_t ImgRelease(OrientationImage* image) {
  if (image == nullptr) return ImgErrNullImage;
  if ((image->flags & ImgOwnsPixels) != 0 && image->data != nullptr) ImgFree(image->data);
  // Saved across the memset, because the count belongs to the record and not to its pixels.
  const uint32_t refCount = image->refCount;
  std::memset(image, 0, sizeof(*image));
  image->refCount = refCount;
  return 0;
}

int32_t ImgDestroy(OrientationImage* image) {
  if (image == nullptr) return ImgErrNullImage;
  ImgRelease(image);
  ImgFree(image);
  return 0;
}

int32_t ImgWrapBuffer(OrientationImage* image, int32_t width, int32_t height, int32_t colorFormat,
                      int32_t sampleType, int32_t strideBytes, void* pixels) {
  if (image == nullptr) return ImgErrNullImage;
  // Type and format are checked before anything is released, so a refused call leaves the record
  // as it was.
  const int32_t size = ImgSampleBytes(sampleType);
  if (size == 0) return ImgErrBadSampleType;
  const int32_t channels = ImgFormatChannels(colorFormat);
  if (channels == 0) return ImgErrBadFormat;
  // Pixels the record still owned would otherwise be lost.
  ImgRelease(image);
  image->width = width;
  image->height = height;
  image->colorFormat = colorFormat;
  image->sampleType = sampleType;
  image->channels = channels;
  image->strideBytes = strideBytes;
  image->strideSamples = strideBytes / size;
  image->data = static_cast<uint8_t*>(pixels);
  image->flags = ImgWrapsPixels;
  return 0;
}

int32_t ImgAllocate(OrientationImage* image, int32_t width, int32_t height, int32_t colorFormat,
                    int32_t sampleType) {
  if (image == nullptr) return ImgErrNullImage;
  // A record of the same shape keeps its buffer and old contents, even when it wraps foreign
  // pixels. That lets a caller have results written straight into a wrapped buffer of the right
  // size.
  if (image->width == width && image->height == height && image->colorFormat == colorFormat &&
      image->sampleType == sampleType)
    return 1;
  // A wrapped record of another shape is refused and not silently detached from the caller's
  // buffer.
  if ((image->flags & ImgWrapsPixels) != 0) return ImgErrWrapped;
  const int32_t channels = ImgFormatChannels(colorFormat);
  if (channels == 0) return ImgErrBadFormat;
  const int32_t size = ImgSampleBytes(sampleType);
  if (size == 0) return ImgErrBadSampleType;
  // Negative sizes and byte counts beyond 32 bits are refused like a failed allocation.
  if (width < 0 || height < 0) {
    ImgRelease(image);
    return ImgErrNoMemory;
  }
  // Rows are padded to a multiple of 4 bytes: 10 RGB pixels of 8 bits take 30 bytes and get a
  // stride of 32. The 64-bit arithmetic lets the limit check below see sizes that would wrap in 32
  // bits.
  const int64_t rowBytes = (int64_t{size} * channels * width + 3) & ~int64_t{3};
  const int64_t total = rowBytes * height;
  // From here on a failure leaves an empty record, never one that describes pixels it no longer
  // has.
  ImgRelease(image);
  if (rowBytes > INT32_MAX || total > INT32_MAX) return ImgErrNoMemory;
  image->data = static_cast<uint8_t*>(ImgMalloc(static_cast<size_t>(total)));
  if (image->data == nullptr) return ImgErrNoMemory;
  image->width = width;
  image->height = height;
  image->colorFormat = colorFormat;
  image->sampleType = sampleType;
  image->channels = channels;
  image->strideBytes = static_cast<int32_t>(rowBytes);
  // Divides without remainder, since each sample size is 1, 2 or 4, or is 8 with rows already a
  // multiple of 8.
  image->strideSamples = static_cast<int32_t>(rowBytes / size);
  image->flags = ImgOwnsPixels;
  return 0;
}

int32_t ImgAllocateLike(const OrientationImage* source, OrientationImage* destination) {
  if (source == nullptr || destination == nullptr) return ImgErrNullImage;
  return ImgAllocate(destination, source->width, source->height, source->colorFormat,
                     source->sampleType);
}

int32_t ImgCopy(const OrientationImage* source, OrientationImage* destination) {
  if (source == nullptr || destination == nullptr) return ImgErrNullImage;
  const int32_t size = ImgSampleBytes(source->sampleType);
  if (size == 0) return ImgErrBadSampleType;
  if (source == destination) return 1;
  const int32_t result = ImgAllocateLike(source, destination);
  if (result < 0) return result;
  // Covers the pixels without padding. Copying row by row is needed because a wrapped source may
  // have a different stride from the destination.
  const size_t rowBytes = static_cast<size_t>(source->channels) * source->width * size;
  for (int32_t y = 0; y < source->height; ++y)
    std::memcpy(destination->data + static_cast<ptrdiff_t>(y) * destination->strideBytes,
                source->data + static_cast<ptrdiff_t>(y) * source->strideBytes, rowBytes);
  return result;
}

// Exchanges whole records, flags included, so ownership moves with the pixels and pointers to
// either record stay valid.
int32_t ImgSwap(OrientationImage* a, OrientationImage* b) {
  if (a == nullptr || b == nullptr) return ImgErrNullImage;
  const OrientationImage held = *a;
  *a = *b;
  *b = held;
  return 0;
}

int32_t ImgGetWidth(const OrientationImage* image) { return image ? image->width : -1; }
int32_t ImgGetHeight(const OrientationImage* image) { return image ? image->height : -1; }
int32_t ImgGetStrideSamples(const OrientationImage* image) {
  return image ? image->strideSamples : -1;
}
uint8_t* ImgGetData(const OrientationImage* image) { return image ? image->data : nullptr; }

}  // namespace orientation
