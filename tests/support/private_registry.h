#pragma once

#include <windows.h>

#include <string>

/// Gives the test its own HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE: both are redirected to fresh
/// keys under the real current user's key for the life of the object, and removed afterwards.
/// The user's application-data folder moves with them to a fresh folder of its own, so that
/// setting files written by one test are never read by the next.
class PrivateRegistry {
 public:
  PrivateRegistry();
  PrivateRegistry(const PrivateRegistry&) = delete;
  PrivateRegistry& operator=(const PrivateRegistry&) = delete;
  ~PrivateRegistry();

  /// Writes a value for the test's set-up; the root is the redirected HKCU or HKLM.
  static void SetDword(HKEY root, const std::string& key, const std::string& name, DWORD value);
  static void SetString(HKEY root, const std::string& key, const std::string& name,
                        const std::string& value);
  /// Reads back what the code under test stored; false when the value is missing.
  static bool GetDword(HKEY root, const std::string& key, const std::string& name, DWORD* value);
  static bool GetString(HKEY root, const std::string& key, const std::string& name,
                        std::string* value);
  static bool KeyExists(HKEY root, const std::string& key);
  /// The key under the real HKEY_CURRENT_USER that stands in for both roots.
  const std::string& KeyPath() const { return base_; }
  /// The application-data folder the test's user has, without a trailing backslash.
  const std::string& AppDataFolder() const { return appData_; }

 private:
  std::string base_;
  std::string appData_;
  HKEY user_ = nullptr;
  HKEY machine_ = nullptr;
};
