/*
 * Checks how WorkFolderChain turns a place into the folders leading to the work folder, outermost
 * first, with one table run through a single loop.
 */
#include "preview/work_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(WorkFolder, EachUserHasAFolderOfTheirOwnPerScannerModel) {
  struct Case {
    const char* what;
    WorkFolderPlace place;
    // An empty chain means no folder: the other base is not tried in its place. In the last case
    // 240 letters plus 6, 7 and 7 for the three levels make 260 characters.
    std::vector<std::string> chain;
  } cases[] = {
      {"application data",
       {true, "C:\\Users\\ann\\AppData", "", "", 0x1B2},
       {"C:\\Users\\ann\\AppData\\ORVEX", "C:\\Users\\ann\\AppData\\ORVEX\\VKCNDV",
        "C:\\Users\\ann\\AppData\\ORVEX\\VKCNDV\\VK01B2"}},
      {"a base that ends in a backslash",
       {true, "D:\\", "", "", 0xABCD},
       {"D:\\ORVEX", "D:\\ORVEX\\VKCNDV", "D:\\ORVEX\\VKCNDV\\VKABCD"}},
      {"the program's folder, by user",
       {false, "", "C:\\ORVEX", "ann", 0x1B2},
       {"C:\\ORVEX", "C:\\ORVEX\\ann"}},
      {"nobody logged on",
       {false, "", "C:\\ORVEX", "", 0x1B2},
       {"C:\\ORVEX", "C:\\ORVEX\\.Default"}},
      {"no application data", {true, "", "C:\\ORVEX", "ann", 1}, {}},
      {"no program folder", {false, "C:\\Data", "", "ann", 1}, {}},
      {"a path past the buffer", {true, std::string(240, 'a'), "", "", 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WorkFolderChain(c.place), c.chain);
  }
}
