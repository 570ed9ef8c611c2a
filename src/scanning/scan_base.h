#pragma once

// The scan-options object: what the connected scanner can do (its capability lists as option
// lists), the values read from it once, and the route of the scan parameters to it.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "records/codes.h"
#include "records/color_filter.h"
#include "records/configuration.h"
#include "records/mode_settings.h"
#include "records/option_ids.h"
#include "records/option_item.h"
#include "records/scan_block.h"
#include "records/size_entries.h"
#include "vkui/iif.h"

/// A list of the object's items: a count and an array it owns (freed by the destructor).
template <typename Item>
struct OptionList {
  int32_t count = 0;
  Item* items = nullptr;
};

/// The items of a list as a span; empty for a list without items.
template <typename Item>
std::span<const Item> ItemsOf(const OptionList<Item>& list) {
  if (!list.items || list.count <= 0) return {};
  return {list.items, static_cast<size_t>(list.count)};
}

/// Built-in colour-filter choices: the items, whether the scanner takes a filter by its ranges.
struct ColorChoiceList {
  ColorChoiceItem* items = nullptr;
  uint8_t customFilter = 0;
  int32_t count = 0;
};

/// The user filters of one kind: the count and a table of kUserFilterRoom records.
struct UserFilterTable {
  uint32_t count = 0;
  UserColorFilter* records = nullptr;
};

/// A 3 x 3 matrix of reals, row by row.
using Matrix3 = double[9];

class ScanSettingsSender;
class PreviewSettingsSender;

class CScanBase {
 public:
  CScanBase();
  CScanBase(const CScanBase&) = delete;
  CScanBase& operator=(const CScanBase&) = delete;

  // Slot 0 is the deleting destructor; the rest are built by the one implementation, CScanInf.
  virtual CScanBase* DeleteThis(uint32_t flags) = 0;
  virtual bool ReadColorMatrices() = 0;
  virtual void GetScaleLimits(int32_t resolution, double* minScale, double* maxScale,
                              int32_t* minPercent, int32_t* maxPercent) = 0;
  virtual void GetSourceKinds(uint8_t* hasFeeder, uint8_t* filmAvailable) = 0;
  virtual bool BuildSourceList(uint32_t mode) = 0;
  virtual bool BuildTargetSizeList(uint32_t mode) = 0;
  virtual bool BuildResolutionList(uint32_t mode) = 0;
  virtual bool BuildBlankPageSkipList() = 0;
  virtual bool BuildImageTypeList() = 0;
  virtual bool RefreshForMode(uint32_t mode) = 0;
  virtual bool BuildRotationList() = 0;
  virtual bool ReadFeederState() = 0;
  virtual bool BuildOfficeOptionList() = 0;
  virtual bool BuildDropOutList() = 0;
  virtual bool BuildColorEnhanceList() = 0;
  virtual bool ReadCurrentMode() = 0;
  virtual bool ReadBaseValues() = 0;
  virtual bool BuildModeList() = 0;
  virtual bool BuildOfficeImageTypeList() = 0;
  virtual bool BuildImageOptionLists() = 0;
  virtual bool BuildDocumentTypeList() = 0;
  virtual bool BuildUnitsList() = 0;
  virtual bool ReadDropOutChoices() = 0;
  virtual bool ReadColorEnhanceChoices() = 0;
  virtual bool BuildTextEnhanceList() = 0;
  virtual bool ReadDoubleFeedLevels() = 0;
  virtual bool BuildPreferenceList() = 0;
  virtual bool ReadList1858() = 0;
  virtual bool BuildAdjustmentLevelLists() = 0;
  virtual bool ReadScannerInfo() = 0;
  virtual bool ReadList5402() = 0;

  /// Reads the scanner's capabilities in their fixed order; false leaves the error in lastError.
  bool Init();
  /// Maps a scanner error (0: ask the scanner) to the program error code kept in lastError.
  void SetLastError(uint32_t scannerError);
  ErrorCode GetLastErrorCode() const { return lastError; }
  /// Selects the source and reads its largest area; the address of areaSize, or null.
  const double* GetMaxScanArea(uint32_t documentTypeId, uint32_t documentSourceId,
                               uint32_t filmTypeId);
  bool ReadScanAreaLimits();
  /// Range 0 or 1: start, first length, second length and their sum.
  bool GetSourceRange(uint32_t which, uint16_t out[4]) const;
  bool HasSource40000();
  bool ApplyScanSettings(const ScanBlock* block);
  bool ApplyPreviewSettings(const ScanBlock* block);
  bool GetColorMatrix(uint32_t documentTypeId, uint32_t documentSourceId, uint32_t filmTypeId,
                      uint32_t setAChoice, double out[9]) const;
  bool GetBaseColorMatrix(uint32_t documentTypeId, uint32_t filmTypeId, double out[9]) const;
  void CopyColorMatrix(uint32_t setAChoice, double out[9]) const;
  char* GetProfileNameField(uint32_t index);
  int32_t FindTargetSizeByName(const TargetSizeEntry& entry) const;
  bool FindSourceSizeById(uint16_t id, uint16_t* index) const;
  uint8_t GetCapabilityFlag97();
  uint8_t GetCapability101();
  bool GetCapability138();
  void GetAreaSize(double* width, double* height);
  bool HasOptionalSource();
  bool CheckAreaAndType(const uint32_t* kind = nullptr, const uint32_t* value = nullptr);
  uint8_t GetRotationCapability(uint32_t documentTypeId, uint32_t documentSourceId);
  uint32_t GetIcmMode() const { return configuration.icm; }
  void SetIcmMode(uint32_t mode) { configuration.icm = mode; }
  uint16_t SetOfficeFlag();
  bool IsFeederError();
  bool HasCompressionTransfer();
  bool HasUncompressedTransfer();
  uint16_t GetScanSourceKind() const { return optionMask; }
  bool IsCombinationAllowed(uint32_t documentTypeId, uint32_t documentSourceId) const;
  bool IsFeederSource(const ModeScanSettings& settings) const;
  bool CanSetDigitalIceLevel(uint32_t documentTypeId);
  /// The scanner's default tone (slot 172); film selects the film curve.
  bool GetScreenGammaCode(uint32_t film, void* reply);
  /// Removes the first item with the id from an array of OptionItem.
  static bool RemoveListItemById(uint32_t id, int32_t* count, OptionItem* items);

  /// Forgets the answers kept across objects (HasSource40000, CanSetDigitalIceLevel); the proxy's
  /// unload calls it, so that another scanner is asked afresh.
  static void ForgetProcessValues();

  // The lists and values, read by every dialog.
  OptionList<OptionItem> modeList;
  OptionList<OptionItem> documentTypeList;
  OptionList<OptionItem> documentSourceList;
  OptionList<OptionItem> filmTypeList;
  OptionList<OptionItem> autoExposureList;
  OptionList<ImageTypeItem> imageTypeList;
  uint32_t feederState = 0;  // 2 when the scanner offers fast scanning (slot 74)
  ColorChoiceList dropOutChoices;
  ColorChoiceList colorEnhanceChoices;
  OptionList<OptionItem> imageOptionList;
  OptionList<OptionItem> halftoneList;
  OptionList<OptionItem> resolutionList;
  OptionList<TargetSizeEntry> targetSizes;
  OptionList<TargetSizeEntry> userTargetSizes;  // room for kUserSizeRoom
  OptionList<SourceSizeEntry> sourceSizes;
  OptionList<ValueItem> unitsList;
  OptionList<OptionItem> preferenceList;
  OptionList<RotationItem> rotationList;
  OptionList<OptionItem> officeOptionList;
  OptionList<OptionItem> blankPageSkipList;
  OptionList<OptionItem> textEnhanceList;
  OptionList<OptionItem> doubleFeedList;
  OptionList<OptionItem> list1858;
  OptionList<OptionItem> list1907;
  OptionList<SourceSizeEntry> userSourceSizes;  // room for kUserSizeRoom
  OptionList<OptionItem> descreeningLevels;
  OptionList<OptionItem> unsharpMaskLevels;
  OptionList<OptionItem> dustRemovalLevels;
  OptionList<OptionItem> backlightLevels;
  OptionList<OptionItem> digitalIceLevels;
  int32_t digitalIceSources = 0;  // sources for which the scanner reports the option
  OptionList<OptionItem> grainReductionLevels;
  uint32_t modeCode = 0;  // 16, 32, 48 or 64; set by the user-interface object
  // Resolution in dpi and scale in percent, as the scanner reported them.
  int32_t maxResolution = 0, minResolution = 0, defaultResolution = 0, currentResolution = 0;
  int32_t upperLimitA = 0, lowerLimitA = 0, upperLimitB = 0, lowerLimitB = 0;
  int32_t maxScale = 0, minScale = 0, defaultScale = 0, currentScale = 0;
  double frameWidth = 0, frameHeight = 0;  // slot 15
  double areaSize[2] = {};                 // last GetMaxScanArea
  ConfigurationRecord configuration{};
  uint8_t printMatching = 0;        // the print-matching output is chosen (runtime only)
  ModeListAnswer modeListAnswer{};  // the mode block kept for the settings store
  uint32_t capability16Value = 0, capability24Value = 0;
  char productText[34] = {};  // slot 35
  uint32_t modelId = 0;
  uint32_t capability33Value = 0;
  uint32_t sourceKind = 0;        // slot 30; 3 selects the second document-type strings
  uint32_t feederKind = 0;        // 1 or 2 for the two kinds of two-sided feeder
  Matrix3 matricesA[3] = {};      // reflective, film 0x20003, film 0x20004; print matching on
  Matrix3 matricesB[3] = {};      // print matching off
  Matrix3 matricesC[3] = {};      // slot 88
  char profileNames[2][34] = {};  // reflective source, film source 0x20003
  UserFilterTable userDropOuts;
  UserFilterTable userColorEnhances;
  ErrorCode lastError = 0;
  uint16_t rotationCapability = 0;
  AreaRange areaRanges[2] = {};
  uint8_t quietModeSupport = 0;
  OptionList<ValueItem> list5402;
  uint16_t optionMask = 0;  // bit 0 flatbed, bit 1 feeders, bit 2 film types 1 and 2
  uint8_t orientationFlag = 0, flatbedFlag = 0, officeFeederFlag = 0, capability164Flag = 0;
  uint8_t colorSlipSupport = 0;

  static constexpr int kUserSizeRoom = 50;

 protected:
  friend class ScanSettingsSender;     // the steps of ApplyScanSettings
  friend class PreviewSettingsSender;  // the steps of ApplyPreviewSettings
  virtual ~CScanBase();
  /// Frees the kept mode block and empties the answer.
  void ForgetModeListAnswer();
  /// The option mask from slot 149.
  void ReadOptionMask();
  uint32_t ScanStepFail();
  // The document-source code of a pass; sets feeder when the id is a feeder choice.
  uint32_t SourceCode(uint32_t documentTypeId, uint32_t documentSourceId, uint32_t filmTypeId,
                      bool preview, bool* feeder) const;
  bool SelectSource(const ScanBlock& block, bool preview, bool* feeder);
  bool SendDoubleFeed(const ScanBlock& block);
  bool SendOverScan(const ScanBlock& block);
};

/// The one scan-options object.
extern CScanBase* g_ScanInf;
