#pragma once

// The settings-store operations that the scan engine reads its user lists through. The settings
// store sets g_ScanSettings; without it the user lists stay empty.

#include <cstdint>

#include "records/color_filter.h"
#include "records/size_entries.h"

class ScanSettings {
 public:
  virtual bool GetTargetSizeCount(uint32_t mode, uint32_t* count) = 0;
  virtual bool GetTargetSize(uint32_t mode, uint32_t count, TargetSizeEntry* entries) = 0;
  virtual bool GetSourceSizeCount(uint32_t mode, uint32_t* count) = 0;
  virtual bool GetSourceSize(uint32_t mode, uint32_t count, SourceSizeEntry* entries) = 0;
  virtual bool GetUserDropOutCount(uint32_t* count) = 0;
  virtual bool GetUserDropOut(int32_t count, UserColorFilter* table) = 0;
  virtual bool GetUserColorEnhanceCount(uint32_t* count) = 0;
  virtual bool GetUserColorEnhance(int32_t count, UserColorFilter* table) = 0;

 protected:
  ~ScanSettings() = default;
};

extern ScanSettings* g_ScanSettings;
