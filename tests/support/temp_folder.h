#pragma once

#include <string>

/// A fresh folder of the test's own under the temporary folder, removed with everything in it
/// when the object goes. Path() ends with a backslash.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& Path() const { return path_; }
  /// Path() followed by a relative name.
  std::string operator/(const std::string& name) const { return path_ + name; }

  static void WriteFile(const std::string& path, const std::string& bytes);
  static std::string ReadFile(const std::string& path);
  static bool Exists(const std::string& path);
  static void MakeFolder(const std::string& path);
  /// Removes a folder and what it holds.
  static void RemoveTree(const std::string& path);

 private:
  std::string path_;
};
