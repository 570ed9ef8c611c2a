#include "preview/filter_codes.h"

namespace {

constexpr uint32_t kUserId = 0xFFFF;
/// The built-in filters in list order: one bit each for the seven colours, then all of them.
constexpr uint32_t kBuiltInCodes[] = {64, 32, 16, 8, 4, 2, 1, 1023};
constexpr uint32_t kBuiltInCount = sizeof kBuiltInCodes / sizeof kBuiltInCodes[0];

uint32_t UserCode(const UserColorFilter* user) {
  if (!user) return 0;
  // A filter that keeps the subject colour is the library's second kind of user filter.
  return user->subjectColorSelect != 0 ? 0x7FFF : 0xFFFF;
}

uint32_t FilterCode(uint32_t id, uint32_t firstBuiltIn, const UserColorFilter* user) {
  if (id == kUserId) return UserCode(user);
  if (id < firstBuiltIn || id - firstBuiltIn >= kBuiltInCount) return 0;
  return kBuiltInCodes[id - firstBuiltIn];
}

}  // namespace

uint32_t DropOutFilterCode(uint32_t id, const UserColorFilter* user) {
  return FilterCode(id, 4, user);
}

uint32_t ColorEnhanceFilterCode(uint32_t id, const UserColorFilter* user) {
  return FilterCode(id, 1, user);
}
