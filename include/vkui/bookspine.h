#pragma once

// The contract of the book-spine correction window VKBSCWTL.dll and its companion VKBSCDLL.dll.
// Pages travel both ways as BMP files: rows bottom-up, each padded to four bytes.

#include <windows.h>

#include <cstdint>

inline constexpr char kBookSpineLibraryName[] = "VKBSCWTL.dll";
inline constexpr char kBookSpineCompanionName[] = "VKBSCDLL.dll";
inline constexpr char kBookSpineEntryName[] = "BSCWin_Start";
inline constexpr char kBookSpineHelpFile[] = "VKCNDV.chm";

/// The two result paths that the window fills.
using BookSpineResultPaths = char[2][260];

/// Runs the correction window over one page. results receives the paths of 0, 1 or 2 result BMP
/// files (the first path is always filled), resultCount their number. Answers 0 on success.
using BSCWinStartFunction = uint32_t(__cdecl*)(HINSTANCE resources, HINSTANCE commandResources,
                                               const char* helpPath, const char* helpFallback,
                                               BookSpineResultPaths* results, const char* inputBmp,
                                               const char* companionPath, uint32_t* resultCount,
                                               HWND owner);

inline constexpr char kBookSpineSplitName[] = "BSC_SplitPage";

/// The companion's one export: the column at which a two-page spread divides, from the darkest
/// column near the middle of a bottom-up 24-bit or 8-bit bitmap; 0 when it finds none.
using BSCSplitPageFunction = uint32_t(__cdecl*)(const uint8_t* bits, uint32_t width,
                                                uint32_t height, uint32_t stride,
                                                uint32_t bitsPerPixel);
