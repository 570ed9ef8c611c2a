#pragma once

// A 24-bit BMP file in memory, for the pictures that tests put on the virtual scanner's glass.

#include <windows.h>

#include <cstddef>
#include <string>

/// The bytes of a BMP file of width x height pixels whose pixel (x, y), y counted from the top,
/// has the colour colour(x, y).
template <typename Colour>
std::string BitmapFileBytes(int width, int height, Colour&& colour) {
  const int stride = (width * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(stride) * height;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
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
