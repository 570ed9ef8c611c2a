/*
 * Makes 24-bit test bitmaps and reads single pixels back, both counting y from the top while the
 * rows are stored bottom-up.
 */
#include "test_images.h"

#include <cstring>

#include "records/marquee_record.h"

HGLOBAL MakePackedBitmap(int width, int height, const std::function<uint32_t(int, int)>& colour) {
  // Rows are padded to four bytes: 3 pixels take 9 bytes but a stride of 12.
  uint32_t stride = ((static_cast<uint32_t>(width) * 24 + 31) / 32) * 4;
  size_t size = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * height;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* data = static_cast<uint8_t*>(GlobalLock(block));
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = stride * height;
  std::memcpy(data, &header, sizeof(header));
  // Without a colour function the zeroed memory stays as it is, a black picture.
  if (colour) {
    for (int y = 0; y < height; ++y) {
      uint8_t* row = data + sizeof(header) + static_cast<size_t>(height - 1 - y) * stride;
      for (int x = 0; x < width; ++x) {
        uint32_t c = colour(x, y);
        row[x * 3] = static_cast<uint8_t>(c);
        row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
        row[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
      }
    }
  }
  GlobalUnlock(block);
  return block;
}

uint32_t PixelAt(const ImageInfo54& image, int x, int y) {
  // Pixels must point at the first pixel row, past any header, and x and y must lie inside the
  // image.
  const uint8_t* p =
      image.Pixels + static_cast<size_t>(image.Height - 1 - y) * image.Stride + x * 3;
  return p[0] | (p[1] << 8) | (p[2] << 16);
}
