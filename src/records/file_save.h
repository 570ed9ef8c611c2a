#pragma once

// The output settings of one output channel.

#include <cstdint>

#include "vkui/layout.h"
#include "vkui/naming.h"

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
VK_LAYOUT_32(sizeof(FileSaveRecord) == 1348 && offsetof(FileSaveRecord, naming) == 1060 &&
             offsetof(FileSaveRecord, activeTab) == 1344);
