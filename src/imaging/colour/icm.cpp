/*
 * Forwards each colour-management call to the export of the same name in VkIcm.dll. Initialize
 * checks the Windows version before Load finds the folder and LoadFrom fills the module handle
 * that every other call depends on. Exports are looked up again on each call, so no function
 * pointer outlives an unload or a reload.
 */
#include "imaging/colour/icm.h"

#include "imaging/filters/library_anchor.h"
#include "platform/module.h"

CICM* g_ICM = nullptr;

CICM::~CICM() { Unload(); }

// Destroys the object through its own delete, so it has to have been created with new.
void CICM::DeleteThis() { delete this; }

template <typename Function>
Function CICM::Entry(const char* name) const {
  return FindExport<Function>(module_.Get(), name);
}

bool CICM::IsSystemSupported(const OSVERSIONINFOA& version) {
  // Windows 95, 98 and Me all report major version 4, so the minor version tells them apart: 95 is
  // 4.0 and fails, 98 is 4.10 and passes.
  if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return version.dwMinorVersion >= 10;
  if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) return version.dwMajorVersion >= 5;
  return false;
}

ErrorCode CICM::Initialize() {
  // Dropped first, so both early returns below leave no library loaded even if an earlier call had
  // loaded one.
  module_.Reset();
  OSVERSIONINFOA version{};
  // GetVersionExA fails unless the structure's size is filled in beforehand.
  version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&version)) return kErrorNone;
#pragma GCC diagnostic pop
  if (!IsSystemSupported(version)) return kErrorNone;
  return Load();
}

ErrorCode CICM::Load() {
  std::string folder = ImagingLibraryFolder();
  if (folder.empty()) return kErrorScannerLibrary;
  return LoadFrom(folder);
}

ErrorCode CICM::LoadFrom(const std::string& folder) {
  module_.Reset(LoadLibraryByPath(folder + "VkIcm.dll"));
  return module_ ? kErrorNone : kErrorScannerLibrary;
}

void CICM::Unload() { module_.Reset(); }

uint32_t CICM::GetMatchICMProfileNum(uint32_t reserved) {
  auto entry = Entry<GetMatchIcmProfileNumFunction>("GetMatchICMProfileNum");
  return entry ? entry(reserved) : 0;
}

uint32_t CICM::GetMatchICMProfileList(IcmProfileEntry* entries, int32_t reserved, uint32_t count) {
  auto entry = Entry<GetMatchIcmProfileListFunction>("GetMatchICMProfileList");
  return entry ? entry(entries, reserved, count) : 0;
}

uint32_t CICM::IsICMProfileAvailable(const char* fileName) {
  auto entry = Entry<IsIcmProfileAvailableFunction>("IsICMProfileAvailable");
  return entry ? entry(fileName) : 0;
}

uint32_t CICM::GetScreenProfileName(char* buffer) {
  auto entry = Entry<GetScreenProfileNameFunction>("GetScreenProfileName");
  return entry ? entry(buffer) : 0;
}

uint32_t CICM::InitTransform(const char* source, const char* destination, int32_t reserved,
                             uint32_t intent) {
  auto entry = Entry<InitTransformFunction>("InitTransform");
  return entry ? entry(source, destination, reserved, intent) : 0;
}

uint32_t CICM::TransformBits(uint8_t* pixels, int32_t width, uint32_t height) {
  auto entry = Entry<TransformBitsFunction>("TransformBits");
  return entry ? entry(pixels, width, height) : 0;
}

uint32_t CICM::FreeTransform() {
  auto entry = Entry<FreeTransformFunction>("FreeTransform");
  return entry ? entry() : 0;
}
