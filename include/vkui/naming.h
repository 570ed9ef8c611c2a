#pragma once

// How saved files are named. The multi-page writer receives it inside its OutputTarget, so the
// record lives beside the library contracts.

#include <cstdint>

#include "vkui/layout.h"

/// How saved files are named: prefix, then date and time, then a counter.
struct NamingRecord {
  char prefix[260];
  uint32_t useDate;
  uint32_t useTime;  // only with useDate
  uint32_t useCounter;
  int16_t counterDigits;  // 2 to 6
  uint32_t startNumber;   // the next counter value
  uint32_t startFix;      // 1: every scan starts counting at startNumber again
};

VK_LAYOUT_32(sizeof(NamingRecord) == 284 && offsetof(NamingRecord, counterDigits) == 272 &&
             offsetof(NamingRecord, startNumber) == 276);
