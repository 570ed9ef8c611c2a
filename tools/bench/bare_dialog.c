/* The least program that shows one dialog: the yardstick for the start of the real program. */
#include <windows.h>

static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  (void)lparam;
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL)) {
    EndDialog(window, 0);
    return TRUE;
  }
  return FALSE;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)previous, (void)commandLine, (void)show;
  /* A template in memory: caption, "MS Shell Dlg" 8, no controls. */
  static const WORD kTemplate[] = {
      /* style DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE */
      0x00C8, 0x90C8, 0, 0,   0,   0,   10,  10,  200, 100, 0,   0,   'D', 'i', 'a', 'l', 'o',
      'g',    0,      8, 'M', 'S', ' ', 'S', 'h', 'e', 'l', 'l', ' ', 'D', 'l', 'g', 0};
  return (int)DialogBoxIndirectParamW(instance, (LPCDLGTEMPLATEW)kTemplate, NULL, DialogProc, 0);
}
