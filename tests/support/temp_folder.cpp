/*
 * Gives a test a uniquely named folder under the system's temporary path and deletes it with all
 * its contents when the object ends. The static helpers work on any path, and RemoveTree serves
 * both the constructor and the destructor.
 */
#include "support/temp_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace {
std::atomic<int> g_Counter{0};
}

TempFolder::TempFolder() {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  path_ = std::string(temp) + "vktest-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(++g_Counter) + "\\";
  // Process ids are reused, and a folder left by an earlier run would make the creation below
  // fail.
  RemoveTree(path_);
  EXPECT_TRUE(CreateDirectoryA(path_.c_str(), nullptr)) << path_;
}

TempFolder::~TempFolder() { RemoveTree(path_); }

void TempFolder::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << "cannot write " << path;
}

// A file that is missing or cannot be opened gives an empty text, not a test failure.
std::string TempFolder::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempFolder::Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TempFolder::MakeFolder(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

// Empties the folder depth first, since Windows removes only empty folders. A path that does not
// exist is passed over silently.
void TempFolder::RemoveTree(const std::string& path) {
  std::string folder = path;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = entry.cFileName;
      // Following these two entries would recurse without end.
      if (name == "." || name == "..") continue;
      std::string child = folder + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        // DeleteFileA refuses read-only files, so the attribute is cleared first.
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(find, &entry));
    // An open search handle can keep the folder from being removed.
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}
