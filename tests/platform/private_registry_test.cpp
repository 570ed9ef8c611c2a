#include "support/private_registry.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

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
