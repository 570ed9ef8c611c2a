#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

/// A packed 24-bit bottom-up bitmap in movable memory; colour(x, y) gives B, G, R for the pixel at
/// column x and row y counted from the top. The caller frees it.
HGLOBAL MakePackedBitmap(int width, int height,
                         const std::function<uint32_t(int x, int y)>& colour = nullptr);

/// B | G << 8 | R << 16 of a pixel of an ImageInfo54-described image, y counted from the top.
struct ImageInfo54;
uint32_t PixelAt(const ImageInfo54& image, int x, int y);
