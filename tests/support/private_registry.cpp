/*
 * Redirects the two predefined registry roots of the whole process to fresh keys and prepares an
 * application-data folder to match. The constructor clears leftovers, creates both keys and only
 * then redirects; the destructor undoes this in reverse. The static helpers take a root and go
 * through whatever redirection is in force. Because ending one object returns both roots to the
 * system's own keys, two objects must not be alive at once.
 */
#include "support/private_registry.h"

#include <gtest/gtest.h>

#include <atomic>

#include "support/temp_folder.h"

namespace {
// Tells apart the objects of one process: in process 1234 the second one gets the name "1234-2".
std::atomic<int> g_Counter{0};
const char kTestRoot[] = "Software\\ORVEX Scan Tests";

// Opens the key if it exists, and otherwise creates it with any missing parents. The caller closes
// the handle; a failure is recorded without stopping the test.
HKEY CreateKey(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  LONG status =
      RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  EXPECT_EQ(status, ERROR_SUCCESS) << "cannot create " << path;
  return key;
}
}  // namespace

PrivateRegistry::PrivateRegistry() {
  base_ = std::string(kTestRoot) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(++g_Counter);
  // The keys are made through the real root before it is redirected. A program that was killed
  // left its keys behind, and process ids come round again: what it left goes first.
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  // Wine hands out process ids again: a run that ended before its clean-up left its keys under
  // this very name, and they would pass for this test's stored settings.
  RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str());
  user_ = CreateKey(HKEY_CURRENT_USER, base_ + "\\HKCU");
  // The machine root also lives under the current user, where no administrator rights are needed.
  // Both keys must exist before the next line, or this path would be resolved inside the
  // redirected user key.
  machine_ = CreateKey(HKEY_CURRENT_USER, base_ + "\\HKLM");
  RegOverridePredefKey(HKEY_CURRENT_USER, user_);
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_);

  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // Reads the counter without raising it, so that the folder carries the same number as the
  // registry key.
  appData_ = std::string(temp) + "vkappdata-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(g_Counter.load());
  TempFolder::RemoveTree(appData_);
  CreateDirectoryA(appData_.c_str(), nullptr);
  const char kFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
  // Written after the redirection, so these land in the test's own key and leave the real user's
  // folders alone.
  SetString(HKEY_CURRENT_USER, std::string(kFolders) + "User Shell Folders", "AppData", appData_);
  SetString(HKEY_CURRENT_USER, std::string(kFolders) + "Shell Folders", "AppData", appData_);
}

PrivateRegistry::~PrivateRegistry() {
  // The redirection has to end first, because base_ is a path under the real current user and
  // would not be found below the test's key.
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  if (user_) RegCloseKey(user_);
  if (machine_) RegCloseKey(machine_);
  RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str());
  TempFolder::RemoveTree(appData_);
}

void PrivateRegistry::SetDword(HKEY root, const std::string& key, const std::string& name,
                               DWORD value) {
  HKEY handle = CreateKey(root, key);
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_NE(handle, nullptr);
  RegSetValueExA(handle, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                 sizeof value);
  RegCloseKey(handle);
}

void PrivateRegistry::SetString(HKEY root, const std::string& key, const std::string& name,
                                const std::string& value) {
  HKEY handle = CreateKey(root, key);
  ASSERT_NE(handle, nullptr);
  // The stored size of a text includes its terminating null, hence the extra one.
  RegSetValueExA(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(handle);
}

bool PrivateRegistry::GetDword(HKEY root, const std::string& key, const std::string& name,
                               DWORD* value) {
  DWORD size = sizeof *value;
  DWORD type = 0;
  return RegGetValueA(root, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, &type, value, &size) ==
         ERROR_SUCCESS;
}

bool PrivateRegistry::GetString(HKEY root, const std::string& key, const std::string& name,
                                std::string* value) {
  // The first call asks for the size, the second fetches the text. The caller's string is left
  // unchanged if either fails.
  DWORD size = 0;
  if (RegGetValueA(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS)
    return false;
  std::string text(size, '\0');
  if (RegGetValueA(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
      ERROR_SUCCESS)
    return false;
  // The size counts the terminating null: "abc" arrives as 4 characters and is cut back to 3.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  *value = text;
  return true;
}

// Any failure to open counts as missing, including a key that exists but may not be read.
bool PrivateRegistry::KeyExists(HKEY root, const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}
