/*
 * Runs the drop-out and colour-enhance lookups over one table, because matching entries must give
 * the same code although their ids differ: drop-out 4 and enhance 1 both give 64. User filters
 * share the id 0xFFFF and are told apart by their record.
 */
#include "preview/filter_codes.h"

#include <gtest/gtest.h>

TEST(FilterCodes, BuiltInAndUserFiltersGetTheFilterLibrarysCodes) {
  UserColorFilter plain{}, subject{};
  subject.subjectColorSelect = 1;
  struct Case {
    uint32_t dropOut, enhance;
    const UserColorFilter* user;
    uint32_t code;
  } cases[] = {
      {4, 1, nullptr, 64},
      {10, 7, nullptr, 1},
      {11, 8, nullptr, 1023},
      {0xFFFF, 0xFFFF, &plain, 0xFFFF},
      {0xFFFF, 0xFFFF, &subject, 0x7FFF},
      {0xFFFF, 0xFFFF, nullptr, 0},  // a user id without its record
      {3, 0, nullptr, 0},
      {12, 9, nullptr, 0},  // channels, none and past the list
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DropOutFilterCode(c.dropOut, c.user), c.code) << c.dropOut;
    EXPECT_EQ(ColorEnhanceFilterCode(c.enhance, c.user), c.code) << c.enhance;
  }
}
