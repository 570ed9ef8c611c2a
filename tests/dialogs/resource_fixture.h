#pragma once

// The shipped resource libraries loaded as the running library loads them, and a copy of the
// library in a folder of the test's own, so that its sibling files ("Version.dat", "local\",
// the help file) can be arranged per test.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "end_to_end/dist.h"
#include "platform/handles.h"
#include "support/temp_folder.h"
#include "util/globals.h"

class ShippedResources : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_.Reset(
        LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    pictures_.Reset(
        LoadLibraryExA((DistFolder() + "VkcmRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(resources_) << DistFolder() << "VkRes.dll";
    ASSERT_TRUE(pictures_) << DistFolder() << "VkcmRes.dll";
    g_ResInstance = resources_.Get();
    g_CmdResInstance = pictures_.Get();
    g_RTL = 0;
  }
  void TearDown() override {
    g_ResInstance = nullptr;
    g_CmdResInstance = nullptr;
    g_RTL = 0;
    if (library_) g_Instance = nullptr;
    library_.Reset();
  }

  /// Loads a copy of VKUI.dll from folder_ as this library's own module (g_Instance), without
  /// running its code.
  void UseLibraryFolder() {
    std::string copy = folder_ / "VKUI.dll";
    ASSERT_TRUE(CopyFileA((DistFolder() + "VKUI.dll").c_str(), copy.c_str(), FALSE));
    library_.Reset(LoadLibraryExA(copy.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
    ASSERT_TRUE(library_);
    g_Instance = library_.Get();
  }

  TempFolder folder_;
  UniqueModule resources_;
  UniqueModule pictures_;
  UniqueModule library_;
};
