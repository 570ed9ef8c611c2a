// The colour-management library, on the platform's colour management: lists the installed
// profiles, names the display's profile and converts 24-bit pixels between two profiles. A
// platform that refuses a step leaves the pixels as they were and answers 0.

#include <windows.h>
// The colour-management declarations need the base types first.
#include <icm.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "refusal_switch.h"
#include "vkui/icm.h"

#define VK_ICM_EXPORT extern "C" __declspec(dllexport)

namespace {

// The one transform of the library, shared by InitTransform, TransformBits and FreeTransform. Both
// profiles stay open as long as the transform exists, and FreeCurrent releases the three together.
struct Transform {
  HPROFILE source = nullptr;
  HPROFILE destination = nullptr;
  HTRANSFORM transform = nullptr;
} g_transform;

// The system's folder of installed profiles, ending in a backslash so that a file name can be
// appended; empty when the system does not name it.
std::string ColorFolder() {
  char folder[MAX_PATH] = {};
  DWORD size = sizeof(folder);
  if (!GetColorDirectoryA(nullptr, folder, &size)) return {};
  std::string path = folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path;
}

/// The folder of this library, where the driver keeps its own profiles.
std::string LibraryFolder() {
  HMODULE self = nullptr;
  // The address of this function identifies the library it was loaded from, whereas a null module
  // name would give the program. The reference count is left alone, so no FreeLibrary is due.
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&LibraryFolder), &self))
    return {};
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
  // A length that reaches the buffer size means a truncated path, which is refused.
  if (length == 0 || length >= MAX_PATH) return {};
  std::string folder(path, length);
  size_t slash = folder.find_last_of('\\');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The colon is refused too, so "C:name.icm" counts as a path and is not appended to a folder.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name != "." &&
         name != "..";
}

/// A profile named by its file name lies in the colour folder, else beside this library; a full
/// path stands as it is.
std::string ProfilePath(const char* name) {
  std::string text = name ? name : "";
  if (!IsPlainFileName(text)) return text;
  std::string installed = ColorFolder() + text;
  if (FileExists(installed)) return installed;
  std::string own = LibraryFolder() + text;
  // When neither place has the file, the path in the colour folder is returned and opening it then
  // fails. A null name gives an empty path, which OpenProfile turns away.
  return FileExists(own) ? own : installed;
}

/// The driver's profiles beside this library.
std::vector<std::string> DriverProfiles() {
  std::vector<std::string> names;
  std::string folder = LibraryFolder();
  if (folder.empty()) return names;
  for (const char* pattern : {"*.icm", "*.icc"}) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  return names;
}

// Returns null on failure; otherwise the caller owns the handle and closes it with
// CloseColorProfile.
HPROFILE OpenProfile(const char* name) {
  std::string path = ProfilePath(name);
  if (path.empty()) return nullptr;
  PROFILE profile{};
  profile.dwType = PROFILE_FILENAME;
  profile.pProfileData = path.data();
  // The size counts the terminating zero.
  profile.cbDataSize = static_cast<DWORD>(path.size() + 1);
  return OpenColorProfileA(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

std::vector<std::string> SystemProfiles();

/// The file names of the installed profiles and, after them, of the driver's own.
std::vector<std::string> InstalledProfiles() {
  std::vector<std::string> names = SystemProfiles();
  for (const std::string& own : DriverProfiles()) {
    bool known = false;
    for (const std::string& name : names)
      known = known || lstrcmpiA(name.c_str(), own.c_str()) == 0;
    if (!known) names.push_back(own);
  }
  return names;
}

// Asks twice: the first call, without a buffer, reports the bytes needed, the second fills them.
// The filter sets no fields, so it excludes no profile.
std::vector<std::string> SystemProfiles() {
  std::vector<std::string> names;
  ENUMTYPEA filter{};
  filter.dwSize = sizeof(filter);
  filter.dwVersion = ENUM_TYPE_VERSION;
  DWORD bytes = 0;
  DWORD count = 0;
  EnumColorProfilesA(nullptr, &filter, nullptr, &bytes, &count);
  if (bytes == 0) return names;
  // The two extra zero bytes end the walk below even if the list came back without its final
  // terminator.
  std::vector<BYTE> buffer(bytes + 2, 0);
  if (!EnumColorProfilesA(nullptr, &filter, buffer.data(), &bytes, &count)) return names;
  const char* p = reinterpret_cast<const char*>(buffer.data());
  while (*p) {
    std::string name = p;
    size_t slash = name.find_last_of('\\');
    names.push_back(slash == std::string::npos ? name : name.substr(slash + 1));
    // The names follow one another, each closed by a zero, and an empty name ends the list. For
    // "a.icm" the step is 5 + 1 = 6 bytes.
    p += std::strlen(p) + 1;
  }
  return names;
}

// Cuts text that is too long and always terminates it: a capacity of 260 keeps 259 characters. The
// capacity must be at least 1, or the subtraction wraps.
void CopyText(char* out, size_t capacity, const std::string& text) {
  size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

// Works on a partly filled state as well, so InitTransform can call it after any failed step.
// Clearing the handles makes a second call harmless.
void FreeCurrent() {
  if (g_transform.transform) DeleteColorTransform(g_transform.transform);
  if (g_transform.source) CloseColorProfile(g_transform.source);
  if (g_transform.destination) CloseColorProfile(g_transform.destination);
  g_transform = {};
}

}  // namespace

// Lists the profiles afresh on each call, as GetMatchICMProfileList does, so the two may differ if
// a profile is added or removed in between.
VK_ICM_EXPORT uint32_t VK_ICM_CALL GetMatchICMProfileNum(uint32_t) {
  return static_cast<uint32_t>(InstalledProfiles().size());
}

// Fills at most "capacity" entries and returns how many were written. The description is the file
// name without its last extension, not a text from inside the profile: "a.b.icc" gives "a.b".
VK_ICM_EXPORT uint32_t VK_ICM_CALL GetMatchICMProfileList(IcmProfileEntry* entries, int32_t,
                                                          uint32_t capacity) {
  if (!entries) return 0;
  std::vector<std::string> names = InstalledProfiles();
  uint32_t written = 0;
  for (const std::string& name : names) {
    if (written >= capacity) break;
    IcmProfileEntry& entry = entries[written++];
    std::memset(&entry, 0, sizeof(entry));
    size_t dot = name.find_last_of('.');
    CopyText(entry.description, sizeof(entry.description),
             dot == std::string::npos ? name : name.substr(0, dot));
    CopyText(entry.fileName, sizeof(entry.fileName), name);
  }
  return written;
}

// The test is opening the profile, so a file that exists but cannot be opened counts as missing.
VK_ICM_EXPORT uint32_t VK_ICM_CALL IsICMProfileAvailable(const char* fileName) {
  if (!fileName || !*fileName) return 0;
  HPROFILE profile = OpenProfile(fileName);
  if (!profile) return 0;
  CloseColorProfile(profile);
  return 1;
}

// The buffer must hold MAX_PATH characters. It receives a bare file name, which InitTransform can
// resolve again through ProfilePath; on 0 it is left untouched.
VK_ICM_EXPORT uint32_t VK_ICM_CALL GetScreenProfileName(char* buffer) {
  if (!buffer) return 0;
  char path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  HDC screen = GetDC(nullptr);
  BOOL found = screen && GetICMProfileA(screen, &size, path);
  if (screen) ReleaseDC(nullptr, screen);
  std::string name;
  if (found) {
    name = path;
    size_t slash = name.find_last_of('\\');
    if (slash != std::string::npos) name = name.substr(slash + 1);
  } else {
    // Without a display profile the screen is taken to be sRGB, when that profile is there.
    for (const std::string& installed : InstalledProfiles())
      if (installed.find("sRGB") != std::string::npos) name = installed;
  }
  if (name.empty()) return 0;
  CopyText(buffer, MAX_PATH, name);
  return 1;
}

VK_ICM_EXPORT uint32_t VK_ICM_CALL InitTransform(const char* source, const char* destination,
                                                 int32_t, uint32_t intent) {
  // The former transform goes first, whatever follows. After a failed call there is none, and
  // TransformBits answers 0 instead of converting with old profiles.
  FreeCurrent();
  if (refusal::Asked("InitTransform")) return 0;
  g_transform.source = OpenProfile(source);
  g_transform.destination = OpenProfile(destination);
  if (!g_transform.source || !g_transform.destination) {
    FreeCurrent();
    return 0;
  }
  HPROFILE profiles[2] = {g_transform.source, g_transform.destination};
  // Intents run from 0, perceptual, to 3, absolute colorimetric; a larger value such as 7 falls
  // back to perceptual. The single entry applies to the whole chain of two profiles.
  DWORD intents[1] = {intent <= INTENT_ABSOLUTE_COLORIMETRIC ? intent : INTENT_PERCEPTUAL};
  g_transform.transform =
      CreateMultiProfileTransform(profiles, 2, intents, 1, BEST_MODE, INDEX_DONT_CARE);
  if (!g_transform.transform) {
    FreeCurrent();
    return 0;
  }
  return 1;
}

// Converts in place: the same buffer and the same 24-bit layout serve as input and output. It
// needs a successful InitTransform before it.
VK_ICM_EXPORT uint32_t VK_ICM_CALL TransformBits(uint8_t* pixels, int32_t width, uint32_t height) {
  if (!g_transform.transform || !pixels || width <= 0 || height == 0 ||
      refusal::Asked("TransformBits"))
    return 0;
  // A stride of 0 means rows padded to four bytes, as device-independent bitmaps keep them.
  return TranslateBitmapBits(g_transform.transform, pixels, BM_RGBTRIPLETS,
                             static_cast<DWORD>(width), height, 0, pixels, BM_RGBTRIPLETS, 0,
                             nullptr, 0)
             ? 1
             : 0;
}

// Answers 1 when there was a transform to free and 0 otherwise, so calling it twice does no harm.
VK_ICM_EXPORT uint32_t VK_ICM_CALL FreeTransform() {
  bool had = g_transform.transform != nullptr;
  FreeCurrent();
  return had ? 1 : 0;
}

// Ties the exports to the function types of the shared header: a signature changed on one side
// alone stops the build here instead of failing at a call.
static_assert(std::is_same_v<decltype(&GetMatchICMProfileNum), GetMatchIcmProfileNumFunction>);
static_assert(std::is_same_v<decltype(&GetMatchICMProfileList), GetMatchIcmProfileListFunction>);
static_assert(std::is_same_v<decltype(&IsICMProfileAvailable), IsIcmProfileAvailableFunction>);
static_assert(std::is_same_v<decltype(&GetScreenProfileName), GetScreenProfileNameFunction>);
static_assert(std::is_same_v<decltype(&InitTransform), InitTransformFunction>);
static_assert(std::is_same_v<decltype(&TransformBits), TransformBitsFunction>);
static_assert(std::is_same_v<decltype(&FreeTransform), FreeTransformFunction>);
