#pragma once

#include <cstdlib>
#include <string>

/// The product folder of the build under test, with a trailing backslash: the tests load the
/// libraries exactly as they ship.
inline std::string DistFolder() {
  const char* dist = std::getenv("ORVEX_DIST");
  std::string folder = dist ? dist : "";
  // ctest hands over a Unix path; Wine maps the root file system to drive Z.
  if (!folder.empty() && folder.front() == '/') {
    folder = "Z:" + folder;
    for (char& c : folder)
      if (c == '/') c = '\\';
  }
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}
