/* The sample host: how a TWAIN data source drives VKUI.dll through its user-interface object. It
 * is plain C on purpose: the object is reached only through its table of ten slots, as a data
 * source built with any compiler would reach it. */
#ifndef SAMPLEHOST_H
#define SAMPLEHOST_H

#include <windows.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What one run of the host saw. */
typedef struct SampleHostReport {
  int connected;      /* UIConnectUI handed out an object */
  int opened;         /* slot 0 answered true */
  int transfers;      /* transfer cycles run */
  int images;         /* images the mode dialog delivered */
  int closeRequested; /* the user interface asked to be closed */
  int closed;         /* slot 1 answered true */
} SampleHostReport;

/* Loads the library by its full path, opens the user interface under the given registry model
 * key ("Software\ORVEX\ORVEX Scan\VK00A1"), runs the host's loop until the user interface asks
 * to close or maxMilliseconds pass (0: no limit), closes and deletes the object and unloads the
 * library. Returns 0 when every step that ran behaved as the interface promises. */
int SampleHostRun(const char* libraryPath, const char* modelKey, DWORD maxMilliseconds,
                  SampleHostReport* report);

#ifdef __cplusplus
}
#endif

#endif
