#pragma once

// The one implementation of the scan-options object: the list builders, the scanner values, the
// Scan-button state and the one-line capability forwarders.

#include <cstdint>

#include "scanning/scan_base.h"

class CScanInf final : public CScanBase {
 public:
  CScanInf();

  CScanBase* DeleteThis(uint32_t flags) override;
  bool ReadColorMatrices() override;
  void GetScaleLimits(int32_t resolution, double* minScale, double* maxScale, int32_t* minPercent,
                      int32_t* maxPercent) override;
  void GetSourceKinds(uint8_t* hasFeeder, uint8_t* filmAvailable) override;
  bool BuildSourceList(uint32_t mode) override;
  bool BuildTargetSizeList(uint32_t mode) override;
  bool BuildResolutionList(uint32_t mode) override;
  bool BuildBlankPageSkipList() override;
  bool BuildImageTypeList() override;
  bool RefreshForMode(uint32_t mode) override;
  bool BuildRotationList() override;
  bool ReadFeederState() override;
  bool BuildOfficeOptionList() override;
  bool BuildDropOutList() override;
  bool BuildColorEnhanceList() override;
  bool ReadCurrentMode() override;
  bool ReadBaseValues() override;
  bool BuildModeList() override;
  bool BuildOfficeImageTypeList() override;
  bool BuildImageOptionLists() override;
  bool BuildDocumentTypeList() override;
  bool BuildUnitsList() override;
  bool ReadDropOutChoices() override;
  bool ReadColorEnhanceChoices() override;
  bool BuildTextEnhanceList() override;
  bool ReadDoubleFeedLevels() override;
  bool BuildPreferenceList() override;
  bool ReadList1858() override;
  bool BuildAdjustmentLevelLists() override;
  bool ReadScannerInfo() override;
  bool ReadList5402() override;

  void InsertResolution(uint32_t value);
  /// List 1907 of the office dialog.
  bool LoadOfficeLists();
  bool BuildSourceSizeList();
  void AddSourceSizeEntry(uint32_t stringId);
  /// True when the enhancement-filter library offers colour filters (major version 3 or later).
  bool CheckDdeLibrary();

  // Scan-button state.
  uint16_t SetScanEnabled(uint8_t state, uint8_t notify);
  uint8_t IsScanEnabled() const { return scanEnabled_; }
  bool ResetScanEnabled();

  // Forwarders of single capabilities.
  bool GetCapability94(void* arg);
  bool GetCachedCapability93(uint16_t* out, uint8_t fresh);
  bool GetCapability103(uint32_t* level);
  bool GetPreviewRect(PreviewRectRecord* record);
  bool StartDetection(void* request);
  bool GetDetectionResult(void* result);
  bool GetCapability(void* value);
  bool GetAreaImageValueA(void* value);
  bool GetAreaImageValueB(void* value);
  bool GetAreaConversion(void* value);
  bool GetDefaultMarqueeValue(uint16_t* value, uint32_t* flag);
  bool GetCapability117(uint32_t* level);
  bool SetCapability117(uint32_t* level);
  bool GetCapability19(int32_t* out, IifValue arg);
  bool GetOptionTexts(uint32_t docTypeId, uint8_t* applies, uint8_t* available,
                      uint8_t* levelsPresent, char* text1, char* text2, char* text3,
                      uint8_t* flatbedAvailable, uint32_t imageTypeId, uint32_t extra);
  bool CheckSourceCapability(uint32_t sourceId);

  /// Forgets the last Scan-button state told to the scanner and the cached slot 93 answer.
  static void ForgetButtonState();

 private:
  ~CScanInf() override = default;
  /// Stores the scanner's error, mapped, when the call was refused; returns the answer.
  bool KeepRefusal(bool answered);

  template <typename Item>
  bool BuildPlainList(uint32_t countString, size_t nameLimit, OptionList<Item>* list);
  bool ReadChoices(uint32_t countString, const uint32_t* names, int32_t nameCount,
                   ColorChoiceList* list, bool dropOut);
  bool BuildUserFilters(UserFilterTable* table, bool dropOut);

  uint8_t scanEnabled_ = 1;
  char ddeVersion_[32] = {};
};
