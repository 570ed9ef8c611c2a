#pragma once

// What the scan engine asks of the user-interface object and the resource library. The shell sets
// g_ScanHost when the user interface opens; without it the engine behaves as when no user
// interface exists (no colour matrix choice, no host event, the English strings of VkRes.dll).

#include <windows.h>

#include <cstdint>

class ScanHost {
 public:
  virtual bool IsStandAlone() = 0;
  /// The run was started for scan-to-PDF.
  virtual bool IsPdfLaunch() = 0;
  /// The current image type needs colour processing.
  virtual bool IsColorImage() = 0;
  /// A stand-alone job run from the command line's "J" option or a "JS" setting file.
  virtual bool IsCommandLineJob() = 0;
  /// Lets the host or the scanner library process one empty event; its TWAIN message code.
  virtual uint16_t PollHostEvent() = 0;
  /// The resource library that holds the strings.
  virtual HMODULE ResourceLibrary() = 0;

 protected:
  ~ScanHost() = default;
};

extern ScanHost* g_ScanHost;
