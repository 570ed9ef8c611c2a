#pragma once

// Where the preview keeps its work files: a folder of the user's own, so that two users of one
// computer never read each other's preview. Values only; the dialog reads the system's.

#include <cstdint>
#include <string>
#include <vector>

struct WorkFolderPlace {
  bool ntFamily = true;
  std::string appData;        // the user's application-data folder (NT family)
  std::string programFolder;  // the folder of this library, without its last backslash
  std::string userName;       // the logged-on user; empty when it cannot be read
  uint32_t modelId = 0;       // the scanner's model, which names the folder on the NT family
};

/// The folders to make, outermost first, without trailing backslashes; the last is the work
/// folder. Empty when a base is missing or a path would not fit in a path buffer.
std::vector<std::string> WorkFolderChain(const WorkFolderPlace& place);
