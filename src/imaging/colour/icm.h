#pragma once

// Colour management through VkIcm.dll: the profiles that exist, the display's profile, and the
// conversion of preview pixels between two profiles.

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/handles.h"
#include "records/codes.h"
#include "vkui/icm.h"

/// The one colour-management object, g_ICM. Every call answers 0 without a library or entry.
class CICM {
 public:
  CICM() = default;
  virtual void DeleteThis();
  virtual ~CICM();
  CICM(const CICM&) = delete;
  CICM& operator=(const CICM&) = delete;

  /// Loads the library on systems new enough for it: 0 (also when too old), 2 when it is missing.
  ErrorCode Initialize();
  ErrorCode Load();
  /// Loads VkIcm.dll from another folder (with its trailing backslash): 0 or 2.
  ErrorCode LoadFrom(const std::string& folder);
  void Unload();
  bool IsLoaded() const { return static_cast<bool>(module_); }

  uint32_t GetMatchICMProfileNum(uint32_t reserved = 0);
  uint32_t GetMatchICMProfileList(IcmProfileEntry* entries, int32_t reserved, uint32_t count);
  uint32_t IsICMProfileAvailable(const char* fileName);
  uint32_t GetScreenProfileName(char* buffer);
  uint32_t InitTransform(const char* source, const char* destination, int32_t reserved = 0,
                         uint32_t intent = 2);
  uint32_t TransformBits(uint8_t* pixels, int32_t width, uint32_t height);
  uint32_t FreeTransform();

  /// Whether a system of this version may load the library: Windows 98 and later, NT 5.0 and
  /// later.
  static bool IsSystemSupported(const OSVERSIONINFOA& version);

 private:
  template <typename Function>
  Function Entry(const char* name) const;

  UniqueModule module_;
};

/// The one colour-management object; created by the user-interface object.
extern CICM* g_ICM;
