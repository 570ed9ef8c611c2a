/*
 * Binds the twelve entry points of VkDDE.dll at run time and runs two of its filters through them.
 * Attach() stores the module whose folder is used, then Load() fills the function pointers and
 * keeps the library only if HasRequiredEntries() accepts them; otherwise Unload() empties the
 * object again. RunADE() and RunColorFilter() need a loaded library and go through New, Do and
 * Delete on each call. The methods share the handle and the pointers without a lock.
 */
#include "imaging/filters/dde_manager.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/module.h"

uint16_t MajorVersion(const char* text) {
  uint32_t value = 0;
  for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<uint32_t>(*p - '0');
    if (value > 0xFFFF) value = 0xFFFF;
  }
  return static_cast<uint16_t>(value);
}

CExtDDEManager::~CExtDDEManager() { Unload(); }

// The object must come from new and must not be touched after this call.
void CExtDDEManager::DeleteThis() { delete this; }

void CExtDDEManager::ClearEntries() {
  binNew_ = binDo_ = binDelete_ = nullptr;
  adeNew_ = nullptr;
  adeDo_ = nullptr;
  adeDelete_ = nullptr;
  aasNew_ = aasDo_ = aasDelete_ = nullptr;
  colorFilterNew_ = nullptr;
  colorFilterDo_ = nullptr;
  colorFilterDelete_ = nullptr;
}

// The old library has to go before Load(), which returns at once while one is loaded and would
// keep the copy from the previous folder.
bool CExtDDEManager::Attach(HMODULE module) {
  module_ = module;
  Unload();
  return Load();
}

bool CExtDDEManager::Load() {
  if (library_) return true;
  std::string folder = ModuleFolder(module_);
  // Without a folder the path would shrink to the bare file name, no longer tied to the module.
  if (folder.empty()) return false;
  library_.Reset(LoadLibraryByPath(folder + "VkDDE.dll"));
  if (!library_) return false;
  HMODULE m = library_.Get();
  binNew_ = FindExport<DdeVoidFunction>(m, "DDEBinNew");
  binDo_ = FindExport<DdeVoidFunction>(m, "DDEBinDo");
  binDelete_ = FindExport<DdeVoidFunction>(m, "DDEBinDelete");
  adeNew_ = FindExport<DdeAdeNewFunction>(m, "DDEADENew");
  adeDo_ = FindExport<DdeAdeDoFunction>(m, "DDEADEDo");
  adeDelete_ = FindExport<DdeVoidFunction>(m, "DDEADEDelete");
  aasNew_ = FindExport<DdeVoidFunction>(m, "DDEAASNew");
  aasDo_ = FindExport<DdeVoidFunction>(m, "DDEAASDo");
  aasDelete_ = FindExport<DdeVoidFunction>(m, "DDEAASDelete");
  colorFilterNew_ = FindExport<DdeColorFilterNewFunction>(m, "DDEColorFilterNew");
  colorFilterDo_ = FindExport<DdeColorFilterDoFunction>(m, "DDEColorFilterDo");
  colorFilterDelete_ = FindExport<DdeVoidFunction>(m, "DDEColorFilterDelete");
  // Rejected libraries are unloaded here, since a handle left behind would make IsLoaded() and the
  // next Load() report success.
  if (!HasRequiredEntries()) {
    Unload();
    return false;
  }
  return true;
}

void CExtDDEManager::Unload() {
  library_.Reset();
  ClearEntries();
}

// Nine entries are needed at every version, the colour filter's three only from major version 3.
// When the version cannot be read, the buffer stays zeroed, which counts as version 0.
bool CExtDDEManager::HasRequiredEntries() {
  if (!binNew_ || !binDo_ || !binDelete_ || !adeNew_ || !adeDo_ || !adeDelete_ || !aasNew_ ||
      !aasDo_ || !aasDelete_)
    return false;
  char version[64] = {};
  GetVersion(module_, version, sizeof(version));
  if (MajorVersion(version) < 3) return true;
  return HasColorFilter();
}

// Probes with a full load and unloads again, so an object that was not loaded stays that way.
bool CExtDDEManager::IsAvailable() {
  if (IsLoaded()) return true;
  if (!Load()) return false;
  Unload();
  return true;
}

bool CExtDDEManager::GetVersion(HMODULE module, char* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  std::string folder = ModuleFolder(module);
  if (folder.empty()) return false;
  std::string path = folder + "VkDDE.dll";
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<uint8_t> data(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO))
    return false;
  // Each 32-bit half packs two numbers: 0x00030001 in dwFileVersionMS prints as "3.1". The longest
  // text needs 24 bytes with its terminator; a smaller buffer gets it cut short.
  std::snprintf(out, capacity, "%d.%d.%d.%d", static_cast<int>(HIWORD(info->dwFileVersionMS)),
                static_cast<int>(LOWORD(info->dwFileVersionMS)),
                static_cast<int>(HIWORD(info->dwFileVersionLS)),
                static_cast<int>(LOWORD(info->dwFileVersionLS)));
  return true;
}

bool CExtDDEManager::GetLibraryVersion(HMODULE module, char* out, size_t capacity) {
  return GetVersion(module, out, capacity);
}

uint32_t CExtDDEManager::RunADE(uint8_t* a1, uint8_t* a2, const DdeEnhanceParam* param,
                                const DdeFormat* format, uint32_t brightness, uint32_t contrast,
                                uint32_t flag) {
  if (!library_ || !adeNew_ || !adeDo_ || !adeDelete_) return kDdeNotLoaded;
  uint32_t status = adeNew_(param, 0);
  if (status != 0) return status;
  uint32_t done = adeDo_(a1, a2, format, brightness, contrast, flag);
  // Delete runs even when Do failed, to pair with the successful New. Do's error takes precedence:
  // 5 then 7 returns 5, but 0 then 7 returns 7.
  uint32_t deleted = adeDelete_();
  return done != 0 ? done : deleted;
}

uint32_t CExtDDEManager::RunColorFilter(const uint8_t* source, uint8_t* destination,
                                        const ColorFilterOptions* options,
                                        const ColorFilterBlock* block, const LutSet* tables,
                                        const DdeFormat* format, uint16_t value) {
  // A library before version 3 may lack the colour filter; it is then refused, not called.
  if (!library_ || !HasColorFilter()) return kDdeNotLoaded;
  uint32_t status = colorFilterNew_(options, block, tables, 0);
  if (status != 0) return status;
  uint32_t done = colorFilterDo_(source, destination, format, value);
  uint32_t deleted = colorFilterDelete_();
  return done != 0 ? done : deleted;
}
