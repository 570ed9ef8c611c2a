#pragma once

// The bridge to the book-spine correction window: a collected page goes to the window as a BMP
// file, and the one or two corrected pages come back through the writers or into the session.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "vkui/bookspine.h"
#include "vkui/multipage.h"

/// A BMP file read back: the header fields that matter and the rows, top row first.
struct BmpImage {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitsPerPixel = 0;
  int32_t xPixelsPerMetre = 0;
  int32_t yPixelsPerMetre = 0;
  uint32_t stride = 0;
  std::vector<RGBQUAD> colors;
  std::vector<uint8_t> rows;  // RGB order for 24-bit images
};

/// Writes a page as a BMP file: rows bottom-up, padded to four bytes, 24-bit pixels as BGR.
/// Rows of the page file that are shorter or longer than the stride are padded or cut row by row.
int32_t WritePageBmp(const MltPgPageRecord& page, const std::vector<uint8_t>& pageBytes,
                     const char* path);
/// Reads a BMP file back; refuses sizes that are not positive or overflow, a depth other than
/// expectedBits (when not 0) and a file whose size does not match its headers.
bool ReadPageBmpFile(const char* path, uint16_t expectedBits, BmpImage* image);
/// Dots per inch from pixels per metre, rounded to the nearest whole number.
uint32_t DpiFromPixelsPerMetre(int32_t pixelsPerMetre);

class CBSCWin {
 public:
  CBSCWin() = default;
  CBSCWin(const CBSCWin&) = delete;
  CBSCWin& operator=(const CBSCWin&) = delete;
  virtual ~CBSCWin();

  bool ShowWaitWindow();
  void CloseWaitWindow();
  // Each answers a program code; exhausted memory answers 5, for the caller to show.
  int32_t PageToBmp(char* path, size_t size, uint32_t n);
  int32_t Run(HINSTANCE resources, HINSTANCE commandResources, BookSpineResultPaths* results,
              const char* inputBmp, uint32_t* resultCount);
  int32_t ReadBackPage(BookSpineResultPaths* results, uint32_t n, uint32_t count, HWND owner);
  int32_t ReadBackPages(BookSpineResultPaths* results, uint32_t n, uint32_t count);

 private:
  int32_t PageToBmpUnguarded(char* path, size_t size, uint32_t n);
  int32_t RunUnguarded(HINSTANCE resources, HINSTANCE commandResources,
                       BookSpineResultPaths* results, const char* inputBmp, uint32_t* resultCount);
  int32_t ReadBackPageUnguarded(BookSpineResultPaths* results, uint32_t n, uint32_t count,
                                HWND owner);
  int32_t ReadBackPagesUnguarded(BookSpineResultPaths* results, uint32_t n, uint32_t count);

  HWND owner_ = nullptr;
  HWND waitWindow_ = nullptr;
};

/// Created by the shell with the other shared objects.
extern CBSCWin* g_BSCWin;
