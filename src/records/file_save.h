#pragma once

// The output settings of one output channel.

#include <cstdint>

#include "vkui/layout.h"
#include "vkui/naming.h"

/// The folder choices of an output channel, as stored in its settings.
enum SaveFolderChoice : uint32_t {
  kSaveToDocuments = 1,
  kSaveToPictures = 2,
  kSaveToOtherFolder = 3,
  kSaveToCommandLineFolder = 4,  // the folder given on the command line, for this run
};

/// Where and how one output channel saves its files.
struct FileSaveRecord {
  char location[260];       // destination folder
  char otherLocation[260];  // the folder of the third choice
  uint32_t selectedFolder;  // a SaveFolderChoice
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
