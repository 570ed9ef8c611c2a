// Stands in for the book-spine correction window: it hands back the two help paths it was given
// as its result paths and reports no result page.
#include <windows.h>

#include "vkui/bookspine.h"

extern "C" __declspec(dllexport) uint32_t
    __cdecl BSCWin_Start(HINSTANCE, HINSTANCE, const char* helpPath, const char* helpFallback,
                         BookSpineResultPaths* results, const char*, const char*,
                         uint32_t* resultCount, HWND) {
  lstrcpynA((*results)[0], helpPath ? helpPath : "", sizeof(*results)[0]);
  lstrcpynA((*results)[1], helpFallback ? helpFallback : "", sizeof(*results)[1]);
  *resultCount = 0;
  return 0;
}
