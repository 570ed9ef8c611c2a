#pragma once

// VkDDE.dll, the enhancement-filter library: ADE, AAS, binarisation and, from version 3, the
// colour filter, each run as one New / Do / Delete triple.

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/handles.h"
#include "vkui/imagefilters.h"

class CDDEManager {
 public:
  virtual void DeleteThis() = 0;
  virtual bool IsAvailable() = 0;
  virtual bool IsLoaded() = 0;
  virtual bool Load() = 0;
  virtual void Unload() = 0;
  /// The file version of VkDDE.dll beside the module, as "%d.%d.%d.%d".
  virtual bool GetVersion(HMODULE module, char* out, size_t capacity) = 0;

 protected:
  ~CDDEManager() = default;
};

/// The status that a run answers when the library or its entries are missing.
inline constexpr uint32_t kDdeNotLoaded = 6;

class CExtDDEManager final : public CDDEManager {
 public:
  CExtDDEManager() = default;
  ~CExtDDEManager();
  CExtDDEManager(const CExtDDEManager&) = delete;
  CExtDDEManager& operator=(const CExtDDEManager&) = delete;

  void DeleteThis() override;
  bool IsAvailable() override;
  bool IsLoaded() override { return static_cast<bool>(library_); }
  bool Load() override;
  void Unload() override;
  bool GetVersion(HMODULE module, char* out, size_t capacity) override;

  /// Remembers the module beside which VkDDE.dll lies, then loads the library.
  bool Attach(HMODULE module);
  /// The version text of VkDDE.dll beside the module; the library is not loaded.
  bool GetLibraryVersion(HMODULE module, char* out, size_t capacity = 32);
  /// Whether the loaded entries make an acceptable library for the version text.
  bool HasRequiredEntries();
  bool HasColorFilter() const { return colorFilterNew_ && colorFilterDo_ && colorFilterDelete_; }

  uint32_t RunADE(uint8_t* a1, uint8_t* a2, const DdeEnhanceParam* param, const DdeFormat* format,
                  uint32_t brightness, uint32_t contrast, uint32_t flag);
  uint32_t RunColorFilter(const uint8_t* source, uint8_t* destination,
                          const ColorFilterOptions* options, const ColorFilterBlock* block,
                          const LutSet* tables, const DdeFormat* format, uint16_t value);

 private:
  void ClearEntries();

  HMODULE module_ = nullptr;
  UniqueModule library_;
  DdeVoidFunction binNew_ = nullptr;
  DdeVoidFunction binDo_ = nullptr;
  DdeVoidFunction binDelete_ = nullptr;
  DdeAdeNewFunction adeNew_ = nullptr;
  DdeAdeDoFunction adeDo_ = nullptr;
  DdeVoidFunction adeDelete_ = nullptr;
  DdeVoidFunction aasNew_ = nullptr;
  DdeVoidFunction aasDo_ = nullptr;
  DdeVoidFunction aasDelete_ = nullptr;
  DdeColorFilterNewFunction colorFilterNew_ = nullptr;
  DdeColorFilterDoFunction colorFilterDo_ = nullptr;
  DdeVoidFunction colorFilterDelete_ = nullptr;
};

/// The major number of a version text: the leading decimal number before the first ".", 0 when
/// there is none.
uint16_t MajorVersion(const char* text);
