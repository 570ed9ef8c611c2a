#pragma once

// The colour-management library VkIcm.dll. It keeps one current transform between InitTransform
// and FreeTransform. Every entry answers a 32-bit value; VKUI.dll looks each up at every call.

#include <cstdint>

#include "vkui/layout.h"

/// One entry of the profile list: the profile's description, then its file name.
struct IcmProfileEntry {
  char description[256];
  char fileName[256];
};
static_assert(sizeof(IcmProfileEntry) == 512);

#define VK_ICM_CALL __cdecl
extern "C" {
/// "GetMatchICMProfileNum" (0): how many profiles the list below holds.
using GetMatchIcmProfileNumFunction = uint32_t(VK_ICM_CALL*)(uint32_t reserved);
/// "GetMatchICMProfileList" (entries, 0, capacity): fills up to capacity entries, answers how many.
using GetMatchIcmProfileListFunction = uint32_t(VK_ICM_CALL*)(IcmProfileEntry* entries,
                                                              int32_t reserved, uint32_t capacity);
/// "IsICMProfileAvailable": non-zero when the profile file is installed and can be opened.
using IsIcmProfileAvailableFunction = uint32_t(VK_ICM_CALL*)(const char* fileName);
/// "GetScreenProfileName": the file name of the display's profile into a buffer of 260 bytes.
using GetScreenProfileNameFunction = uint32_t(VK_ICM_CALL*)(char* buffer);
/// "InitTransform" (source, destination, 0, 2): prepares the current transform.
using InitTransformFunction = uint32_t(VK_ICM_CALL*)(const char* source, const char* destination,
                                                     int32_t reserved, uint32_t intent);
/// "TransformBits": converts 24-bit blue-green-red pixels in place. Rows are padded to four bytes.
using TransformBitsFunction = uint32_t(VK_ICM_CALL*)(uint8_t* pixels, int32_t width,
                                                     uint32_t height);
/// "FreeTransform": releases the current transform.
using FreeTransformFunction = uint32_t(VK_ICM_CALL*)();
}
