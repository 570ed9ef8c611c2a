#pragma once

// A 24-bit BMP file in memory, for the pictures that tests put on the virtual scanner's glass.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

/// The two headers of a BMP file of width x height pixels of bitCount bits whose colour table of
/// colours entries and rows of stride bytes follow.
inline std::string BitmapHeaderBytes(int width, int height, int bitCount, int colours, int stride) {
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = static_cast<WORD>(bitCount);
  info.biClrUsed = static_cast<DWORD>(colours);
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof info + 4 * colours);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(stride) * height;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  return bytes;
}

/// The bytes of a BMP file of width x height pixels whose pixel (x, y), y counted from the top,
/// has the colour colour(x, y).
template <typename Colour>
std::string BitmapFileBytes(int width, int height, Colour&& colour) {
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string bytes = BitmapHeaderBytes(width, height, 24, 0, stride);
  std::string pixels(static_cast<size_t>(stride) * height, '\0');
  // Rows are stored bottom-up, each pixel blue, green, red.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      COLORREF c = colour(x, y);
      char* p = &pixels[static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * 3];
      p[0] = static_cast<char>(GetBValue(c));
      p[1] = static_cast<char>(GetGValue(c));
      p[2] = static_cast<char>(GetRValue(c));
    }
  return bytes + pixels;
}

/// A 24-bit BMP file read back as rows from the top.
struct BitmapPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

/// Reads the bytes of a 24-bit BMP file; false for any other file.
inline bool ReadBitmapBytes(const std::string& bytes, BitmapPicture* picture) {
  if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return false;
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  std::memcpy(&file, bytes.data(), sizeof file);
  std::memcpy(&info, bytes.data() + sizeof file, sizeof info);
  if (info.biBitCount != 24 || info.biWidth <= 0) return false;
  picture->width = info.biWidth;
  picture->height = std::abs(info.biHeight);
  const size_t stride = (static_cast<size_t>(picture->width) * 3 + 3) / 4 * 4;
  if (bytes.size() < file.bfOffBits + stride * picture->height) return false;
  picture->rgb.assign(static_cast<size_t>(picture->width) * picture->height * 3, 0);
  for (int y = 0; y < picture->height; ++y) {
    int row = info.biHeight > 0 ? picture->height - 1 - y : y;
    const char* source = bytes.data() + file.bfOffBits + row * stride;
    for (int x = 0; x < picture->width; ++x) {
      uint8_t* p = &picture->rgb[(static_cast<size_t>(y) * picture->width + x) * 3];
      p[0] = static_cast<uint8_t>(source[x * 3 + 2]);
      p[1] = static_cast<uint8_t>(source[x * 3 + 1]);
      p[2] = static_cast<uint8_t>(source[x * 3]);
    }
  }
  return true;
}
