// Folder names the user types, special folders, and the two folder browsers.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/browse_dlg.h"
#include "dialogs/resource_fixture.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "util/text.h"

namespace {
std::string Res(uint32_t id) {
  char text[256] = {};
  LoadResString(id, text, sizeof text);
  return text;
}

DWORD OldShell() { return 4; }

OSVERSIONINFOA WindowsNt4() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  version.dwPlatformId = VER_PLATFORM_WIN32_NT;
  version.dwMajorVersion = 4;
  return version;
}

class Browsing : public ShippedResources {};
}  // namespace

TEST_F(Browsing, TypedNamesRefuseSeparatorsPointsAndWildcards) {
  for (const char* good : {"scans", "Scans 2024", "a-b_c"})
    EXPECT_EQ(CBrowseExDlg::CheckFolderName(nullptr, good, 1), 1) << good;
  for (const char* bad : {"scan.old", "a\\b", "a/b", "a|b", "c:", "a*", "a?", "a\"b", "<a>"})
    EXPECT_EQ(CBrowseExDlg::CheckFolderName(nullptr, bad, 0), 0) << bad;
  BoxAnswerer answerer;
  answerer.Expect(Res(5009), IDOK);
  answerer.Expect(Res(5008), IDOK);
  EXPECT_EQ(CBrowseExDlg::CheckFolderName(nullptr, "scan.old", 1), 0);
  EXPECT_EQ(CBrowseExDlg::CheckFolderName(nullptr, "", 1), 0);
}

TEST_F(Browsing, PathsLoseTheirLastPartButADriveKeepsItsRoot) {
  char path[MAX_PATH] = "C:\\scans\\2024";
  CItemIDList::StripLastSeparator(path);
  EXPECT_STREQ(path, "C:\\scans");
  CItemIDList::StripLastSeparator(path);
  EXPECT_STREQ(path, "C:\\");
  CItemIDList::StripLastSeparator(path);
  EXPECT_STREQ(path, "C:\\");

  char folder[MAX_PATH] = {};
  int kind = 3;
  ASSERT_EQ(CItemIDList::GetSpecialFolder(folder, &kind), 1);
  EXPECT_EQ(kind, 3);
  EXPECT_NE(folder[0], '\0');
  kind = 0;
  EXPECT_EQ(CItemIDList::GetSpecialFolder(folder, &kind), 1);
  EXPECT_NE(kind, 3);
  EXPECT_EQ(CItemIDList::GetSpecialFolder(folder, nullptr), 0);

  // Older Windows finds the pictures folder through SHFolder.dll: the same folder.
  char pictures[MAX_PATH] = {};
  kind = 0;
  ASSERT_EQ(CItemIDList::GetSpecialFolder(pictures, &kind), 1);
  auto saved = g_GetWindowsVersion;
  g_GetWindowsVersion = WindowsNt4;
  char older[MAX_PATH] = {};
  kind = 0;
  EXPECT_EQ(CItemIDList::GetSpecialFolder(older, &kind), 1);
  g_GetWindowsVersion = saved;
  EXPECT_STREQ(older, pictures);
  EXPECT_EQ(CItemIDList::GetAppDataFolderPath(folder), 1);
}

TEST_F(Browsing, OnlyWritableExistingFoldersCanBeConfirmed) {
  TempFolder folder;
  std::string path = folder.Path().substr(0, folder.Path().size() - 1);
  EXPECT_TRUE(CBrowseExDlg::AcceptsFolder(path.c_str()));
  EXPECT_FALSE(CBrowseExDlg::AcceptsFolder((folder / "missing").c_str()));
  EXPECT_FALSE(CBrowseDlg::AcceptsFolder((folder / "missing").c_str()));
}

// The text of the item selected in a folder browser's tree.
static std::string SelectedTreeText(HWND browser) {
  HWND tree = FindWindowExA(browser, nullptr, WC_TREEVIEWA, nullptr);
  if (!tree) {
    // Newer browsers put the tree inside a child window.
    for (HWND child = GetWindow(browser, GW_CHILD); child && !tree;
         child = GetWindow(child, GW_HWNDNEXT))
      tree = FindWindowExA(child, nullptr, WC_TREEVIEWA, nullptr);
  }
  if (!tree) return {};
  auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return {};
  char text[MAX_PATH] = {};
  TVITEMA info = {};
  info.mask = TVIF_TEXT;
  info.hItem = item;
  info.pszText = text;
  info.cchTextMax = MAX_PATH;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
  return text;
}

TEST_F(Browsing, TheSaveFolderBrowserReturnsTheChosenFolder) {
  // A folder just below the drive: the browser's tree reaches it in two steps, where a folder
  // deep in the user's profile is not always reached on a loaded machine.
  const std::string start = "C:\\vkbrowse-" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryA(start.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  struct RemoveAtEnd {
    const std::string& folder;
    ~RemoveAtEnd() { RemoveDirectoryA(folder.c_str()); }
  } removeAtEnd{start};
  char path[MAX_PATH] = {};
  std::strcpy(path, start.c_str());
  BoxAnswerer answerer;
  answerer.Expect(Res(3102), IDOK, [&](HWND browser) {
    // The browser opens its tree down to the starting folder step by step, slowly on a loaded
    // machine, and does not always get there: select it again, as a user would click it, until
    // the tree shows it selected. A new selection restarts the walk, so give each one time.
    std::string leaf = start.substr(start.find_last_of('\\') + 1);
    for (int attempt = 0; attempt < 100 && SelectedTreeText(browser) != leaf; ++attempt) {
      if (attempt % 15 == 0)
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(start.c_str()));
      Sleep(200);
    }
    SaveScreenshot(browser, "browse-save-folder");
  });
  CBrowseExDlg browser(nullptr);
  EXPECT_EQ(browser.Browse(path), 1);
  EXPECT_STREQ(path, start.c_str());
}

TEST_F(Browsing, AnOlderShellGetsTheProgramsNewFolderButton) {
  TempFolder folder;
  std::string start = folder.Path().substr(0, folder.Path().size() - 1);
  char path[MAX_PATH] = {};
  std::strcpy(path, start.c_str());
  auto saved = CBrowseExDlg::shellMajorVersion;
  CBrowseExDlg::shellMajorVersion = OldShell;
  std::string buttonText;
  BoxAnswerer answerer;
  std::string created = start + "\\" + Res(4003);
  bool madeOnDisk = false;
  bool stillOpen = false;
  answerer.Expect(Res(3102), IDCANCEL, [&](HWND browser) {
    Sleep(500);
    SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(start.c_str()));
    Sleep(300);
    buttonText = ControlText(browser, 2024);
    PressButton(browser, 2024);
    for (int i = 0; i < 50 && !madeOnDisk; ++i, Sleep(50)) madeOnDisk = TempFolder::Exists(created);
    Sleep(300);
    SaveScreenshot(browser, "browse-older-shell");
    // While a name is being typed, OK does not close the browser.
    HWND tree = GetDlgItem(browser, 14145);
    NMTVDISPINFOA begin{};
    begin.hdr = {tree, 14145, TVN_BEGINLABELEDITA};
    begin.item.hItem =
        reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    SendMessageA(browser, WM_NOTIFY, 14145, reinterpret_cast<LPARAM>(&begin));
    SendMessageA(browser, WM_COMMAND, IDOK, 0);
    stillOpen = IsWindow(browser) && IsWindowVisible(browser);
  });
  CBrowseExDlg browser(nullptr);
  EXPECT_EQ(browser.Browse(path), 0);
  EXPECT_STREQ(path, start.c_str());
  EXPECT_EQ(buttonText, Res(4002));
  EXPECT_TRUE(madeOnDisk);
  EXPECT_TRUE(stillOpen);
  CBrowseExDlg::shellMajorVersion = saved;
}
