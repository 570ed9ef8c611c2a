#include "modes/fullauto/prescan_image.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t kPaletteRoom = 256;
constexpr uint64_t kLargestImage = 0x7FFFFFFF;
}  // namespace

uint32_t PrescanImage::RowBytes(uint32_t width, uint32_t bits) {
  uint64_t bytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  return bytes > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(bytes);
}

bool PrescanImage::Begin(const ScanImageRecord* header, const void* palette) {
  Free();
  if (!header) return false;
  uint32_t width = header->width;
  uint32_t height = header->height;
  uint32_t bits = header->bitsPerPixel;
  uint32_t entries = 0;
  if (palette) std::memcpy(&entries, palette, sizeof entries);
  if (width == 0 || height == 0 || bits == 0 || bits > 32 || entries > kPaletteRoom ||
      width > 0x7FFFFFFF || height > 0x7FFFFFFF)
    return false;
  uint32_t stride = RowBytes(width, bits);
  uint64_t pixelBytes = static_cast<uint64_t>(stride) * height;
  uint64_t size = sizeof(BITMAPINFOHEADER) + 4ull * entries + pixelBytes;
  if (stride == 0 || size > kLargestImage) return false;

  block_ = LockedBlock::Allocate(static_cast<size_t>(size));
  uint8_t* data = block_.Data();
  if (!data) {
    Free();
    return false;
  }
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = static_cast<LONG>(width);
  info.biHeight = static_cast<LONG>(height);
  info.biPlanes = 1;
  info.biBitCount = static_cast<WORD>(bits);
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(pixelBytes);
  info.biClrUsed = entries;
  std::memcpy(data, &info, sizeof info);
  const auto* source = static_cast<const uint8_t*>(palette);
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = source + 8 + 4 * i;  // index, red, green, blue
    uint8_t* out = data + sizeof info + 4 * i;
    out[0] = entry[3];
    out[1] = entry[2];
    out[2] = entry[1];
    out[3] = 0;
  }
  pixelOffset_ = static_cast<uint32_t>(sizeof info + 4 * entries);
  info_ = ImageInfo54{};
  info_.Pixels = data + pixelOffset_;
  info_.Width = static_cast<int32_t>(width);
  info_.Height = static_cast<int32_t>(height);
  info_.Stride = stride;
  info_.BitCount = bits;
  info_.X1 = info_.X1b = info_.Width - 1;
  info_.Y1 = info_.Y1b = info_.Height - 1;
  info_.Kind = 1;
  return true;
}

bool PrescanImage::AddBand(const uint8_t* pixels, const ScanBandRecord* band) {
  if (!block_.Data() || !pixels || !band) return false;
  uint32_t rowBytes = band->bytesPerRow;
  uint32_t rows = band->rows;
  uint32_t written = band->yOffset;
  uint32_t height = static_cast<uint32_t>(info_.Height);
  if (rows == 0) return true;
  if (written >= height || rows > height - written) return false;
  // A row never takes more than the image's row nor more than the band's.
  uint32_t copied = std::min(rowBytes, info_.Stride);
  for (uint32_t i = 0; i < rows; ++i) {
    const uint8_t* in = pixels + static_cast<size_t>(i) * rowBytes;
    // The bitmap keeps its rows bottom-up; the scanner sends them top row first.
    uint8_t* out = info_.Pixels + static_cast<size_t>(height - 1 - (written + i)) * info_.Stride;
    if (info_.BitCount == 24) {
      uint32_t count = std::min(static_cast<uint32_t>(info_.Width), copied / 3);
      for (uint32_t x = 0; x < count; ++x) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
      }
    } else {
      std::memcpy(out, in, copied);
    }
  }
  return true;
}

uint8_t PrescanImage::OnScanEvent(uint32_t event, void* first, void* second, Outcome* outcome) {
  *outcome = Outcome::kNone;
  switch (event) {
    case kScanImageHeader:
      if (Begin(static_cast<const ScanImageRecord*>(first), second)) return 1;
      *outcome = Outcome::kNoMemory;
      return 0;
    case kScanBand:
      if (AddBand(static_cast<const uint8_t*>(first), static_cast<const ScanBandRecord*>(second)))
        return 1;
      Free();
      *outcome = Outcome::kAborted;
      return 0;
    case kScanImageEnd:
      if (first) std::memset(first, 0, sizeof(uint16_t));
      *outcome = Outcome::kEnded;
      return 1;
    case kScanEnd:
      // Without data the scan was cancelled and its image is of no use.
      if (!first) {
        Free();
        *outcome = Outcome::kAborted;
      } else {
        *outcome = Outcome::kScanEnded;
      }
      return 1;
    case kScanPageSetup:
    case kScanStartWarning:
    case kScanReportError:
      return 1;
    default:
      return 0;
  }
}

void PrescanImage::Free() {
  block_.Reset();
  pixelOffset_ = 0;
  info_ = ImageInfo54{};
}

void PrescanImage::Unlock() {
  block_.Unlock();
  info_.Pixels = nullptr;
}

bool PrescanImage::Lock() {
  if (!block_.Lock()) return false;
  info_.Pixels = block_.Data() + pixelOffset_;
  return true;
}
