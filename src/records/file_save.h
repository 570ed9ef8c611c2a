#pragma once

// The output settings of one output channel.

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

/// Where and how one output channel saves its files.
struct FileSaveRecord {
  char location[260];       // destination folder
  char otherLocation[260];  // the folder of the third choice
  uint32_t selectedFolder;  // 1 documents, 2 pictures, 3 other folder, 4 from the command line
  char fileExtension[260];  // without the point
  char fileFormat[260];     // the writer library's file name in "FFmt"
  uint32_t overWrite;
  uint32_t nextShow;  // the file-save dialog comes before the next scan
  uint32_t folderOpen;
  uint32_t showAddPageDialog;
  NamingRecord naming;
  uint32_t activeTab;
};
VK_LAYOUT_32(sizeof(NamingRecord) == 284 && offsetof(NamingRecord, counterDigits) == 272 &&
             offsetof(NamingRecord, startNumber) == 276);
VK_LAYOUT_32(sizeof(FileSaveRecord) == 1348 && offsetof(FileSaveRecord, naming) == 1060 &&
             offsetof(FileSaveRecord, activeTab) == 1344);
