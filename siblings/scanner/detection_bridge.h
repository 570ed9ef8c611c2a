#pragma once

// What automatic detection in the virtual scanner gets: the last pre-scan and the source.

#include <cstdint>

struct DetectionInput {
  const uint8_t* rgb;  // top-down rows, red first; null before the first pre-scan
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  double dpi;
  uint32_t source;  // the document-source code of the pre-scan
};

/// Answers slots 109 to 114. Without the detector in detect/ nothing is ever found.
bool AnswerDetection(const DetectionInput& input, uint32_t slot, uint32_t message, void* value);
