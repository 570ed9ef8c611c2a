/* SampleHost.exe [model key]: opens VKUI.dll beside it as a data source would and reports what
 * happened. */
#include <stdio.h>
#include <string.h>

#include "samplehost.h"

int main(int argc, char** argv) {
  char library[MAX_PATH];
  char* cut;
  SampleHostReport report;
  const char* model = argc > 1 ? argv[1] : "Software\\ORVEX\\ORVEX Scan\\VK00A1";
  /* GetModuleFileNameA gives 0 on failure and the buffer size when the path was cut off, so both
     results end the run before the path is used. */
  DWORD length = GetModuleFileNameA(NULL, library, MAX_PATH);
  int result;
  if (length == 0 || length >= MAX_PATH) return 2;
  cut = strrchr(library, '\\');
  /* The folder with its backslash plus the eight letters must stay below MAX_PATH, which leaves
     strcpy one byte for the terminating null. */
  if (!cut || (size_t)(cut + 1 - library) + strlen("VKUI.dll") >= MAX_PATH) return 2;
  strcpy(cut + 1, "VKUI.dll");
  result = SampleHostRun(library, model, 0, &report);
  printf("connected %d, opened %d, transfers %d, images %d, close requested %d, closed %d\n",
         report.connected, report.opened, report.transfers, report.images, report.closeRequested,
         report.closed);
  return result;
}
