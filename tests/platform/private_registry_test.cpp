#include "support/private_registry.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

// The fixtures themselves: a test's registry and application-data folder are its own.
TEST(PrivateRegistry, GivesTheTestItsOwnKeysAndApplicationDataFolder) {
  std::string before(MAX_PATH, '\0');
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, before.data()), S_OK);
  {
    PrivateRegistry registry;
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, "Software\\ORVEX", "Probe", 7);
    DWORD value = 0;
    EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, "Software\\ORVEX", "Probe", &value));
    EXPECT_EQ(value, 7u);
    char folder[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, folder), S_OK);
    EXPECT_STREQ(folder, registry.AppDataFolder().c_str());
  }
  DWORD value = 0;
  EXPECT_FALSE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, "Software\\ORVEX", "Probe", &value));
}

// A program that was killed leaves its keys behind, and a later program may get the same process
// id: it starts with none of them.
TEST(PrivateRegistry, StartsEmptyWhereAKilledProgramOfTheSameIdLeftItsKeys) {
  const std::string stale = "Software\\ORVEX Scan Tests\\" + std::to_string(GetCurrentProcessId());
  constexpr int kNames = 32;  // more than the private registries this program makes
  for (int i = 1; i <= kNames; ++i)
    PrivateRegistry::SetDword(
        HKEY_CURRENT_USER, stale + "-" + std::to_string(i) + "\\HKCU\\Software\\ORVEX", "Left", 1);
  {
    PrivateRegistry registry;
    DWORD value = 0;
    EXPECT_FALSE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, "Software\\ORVEX", "Left", &value));
  }
  for (int i = 1; i <= kNames; ++i)
    RegDeleteTreeA(HKEY_CURRENT_USER, (stale + "-" + std::to_string(i)).c_str());
}
