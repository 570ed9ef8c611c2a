#include "preview/work_folder.h"

#include <windows.h>

#include <cstdio>

namespace {

/// The user folder of a system without user profiles, when no one is logged on.
constexpr char kNoUserName[] = ".Default";
/// The longest user name the system hands out (UNLEN), and room for its end.
constexpr size_t kUserNameRoom = 257;

}  // namespace

std::vector<std::string> WorkFolderChain(const WorkFolderPlace& place) {
  std::vector<std::string> chain;
  if (place.ntFamily) {
    if (place.appData.empty()) return {};
    std::string path = place.appData;
    path += path.back() == '\\' ? "ORVEX" : "\\ORVEX";
    chain.push_back(path);
    path += "\\VKCNDV";
    chain.push_back(path);
    char model[9];
    std::snprintf(model, sizeof model, "VK%04X", place.modelId & 0xFFFF);
    path += '\\';
    path += model;
    chain.push_back(path);
  } else {
    if (place.programFolder.empty()) return {};
    chain.push_back(place.programFolder);
    std::string user = place.userName.substr(0, kUserNameRoom - 1);
    chain.push_back(place.programFolder + "\\" + (user.empty() ? kNoUserName : user));
  }
  // The work files' names go after the folder and its backslash.
  if (chain.back().size() + 1 >= MAX_PATH) return {};
  return chain;
}
