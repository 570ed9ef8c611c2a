/* The entry point of a library that holds only resources: it has nothing to set up. */
#include <windows.h>

BOOL WINAPI ResourceLibraryEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}
