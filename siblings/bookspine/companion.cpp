// VKBSCDLL.dll: where a two-page spread divides.

#include <windows.h>

#include <cstdint>

#include "vkui/bookspine.h"

extern "C" __declspec(dllexport) uint32_t
    __cdecl BSC_SplitPage(const uint8_t* bits, uint32_t width, uint32_t height, uint32_t stride,
                          uint32_t bitsPerPixel) {
  if (!bits || width < 4 || height == 0 || (bitsPerPixel != 24 && bitsPerPixel != 8)) return 0;
  uint32_t bytes = bitsPerPixel / 8;
  // The spine is the darkest column of the middle third; ties go to the one nearest the middle.
  uint32_t from = width / 3, to = width - width / 3;
  uint64_t best = UINT64_MAX;
  uint32_t column = width / 2;
  for (uint32_t x = from; x < to; ++x) {
    uint64_t sum = 0;
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t c = 0; c < bytes; ++c) sum += bits[uint64_t{y} * stride + x * bytes + c];
    uint32_t distance = x > width / 2 ? x - width / 2 : width / 2 - x;
    uint32_t bestDistance = column > width / 2 ? column - width / 2 : width / 2 - column;
    if (sum < best || (sum == best && distance < bestDistance)) {
      best = sum;
      column = x;
    }
  }
  return column;
}
