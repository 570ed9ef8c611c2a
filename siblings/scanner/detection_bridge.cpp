// The one place where the scanner's detection slots reach the detector of detect/.

#include "detection_bridge.h"

#include <cstring>

#if defined(VK_SCANNER_DETECT)
#include "detect/detect.h"
#endif

bool AnswerDetection(const DetectionInput& input, uint32_t slot, uint32_t message, void* value) {
#if defined(VK_SCANNER_DETECT)
  return DetectionSlot(input, slot, message, value);
#else
  (void)input;
  (void)message;
  // Nothing found: the result of slot 110 starts with a count of 0.
  if (slot == 110 && value) std::memset(value, 0, 4);
  return true;
#endif
}
