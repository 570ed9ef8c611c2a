#pragma once

// The writer that the tests put in "FFmt" beside the real ones: it writes a small file per image,
// logs every command it receives and answers what the test scripted.

#include <cstdint>

struct TestWriterScript {
  char displayName[128];
  char extension[8];
  uint16_t statusFor[12];  // the answer to each command; 0 lets it succeed
  uint8_t documentWriter;
  uint8_t collectPages;
  uint8_t hasOptions;
  uint8_t needsIcmOff;
  uint64_t destBytesPerPage;
  uint64_t workBytesPerPage;
  uint16_t pageLimit;
  uint64_t documentMarker;
  uint8_t splitDisabled;
  uint32_t pagesPerFile;  // 0: the page-split callback is not called
};

/// Replaces the script and clears the log.
using TestWriterConfigureFunction = void(__cdecl*)(const TestWriterScript* script);
/// The commands received so far, as "9:8x4 2 4 3 5 5 6 7:0" (9 carries the size of the image it
/// was given, 7 its close kind), and the output paths of command 4, one a line after a "|".
using TestWriterLogFunction = void(__cdecl*)(char* out, uint32_t size);
/// The image description of the last command 2.
struct WriterImageInfo;
using TestWriterLastImageFunction = void(__cdecl*)(WriterImageInfo* out);
