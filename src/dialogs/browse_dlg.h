#pragma once

// Folder browsing with the shell's browser, limited to folders the program can write to, and the
// special folders (pictures, documents, desktop, application data) the rest of the system uses.

#include <windows.h>
// (needs the types of windows.h)
#include <shlobj.h>

#include <cstdint>
#include <string>

#include "platform/com_ptr.h"
#include "platform/delete_this.h"

/// The shell's item lists, and the ones this object handed out.
class CItemIDList final {
 public:
  CItemIDList() = default;
  CItemIDList(const CItemIDList&) = delete;
  CItemIDList& operator=(const CItemIDList&) = delete;
  virtual void DeleteThis(uint32_t flags = 1);

  /// 0, or 5 when the allocator or the desktop folder cannot be had.
  int Init();
  /// Frees the remembered nodes (not the lists, which were handed on) and both interfaces.
  void Release();

  /// kind on entry: 3 asks for the desktop. On return 1 says the documents folder was given and
  /// 3 the desktop; otherwise the pictures folder came, kind unchanged. 1 when a path was given.
  static int GetSpecialFolder(char* path, int* kind);
  static int GetAppDataFolderPath(char* path);
  static int GetNetHoodFolderPath(char* path);
  /// Cuts at the last backslash, keeping the backslash of a drive root.
  static void StripLastSeparator(char* path);

  int ParseDisplayName(const char* path, LPITEMIDLIST* list);
  static void GetFileIcons(LPCITEMIDLIST list, TVITEMA* item);
  void* Alloc(size_t size);
  LPITEMIDLIST AddToFreeList(LPITEMIDLIST list);
  /// 0, or 17 when the parent cannot be parsed, bound or enumerated; *list is null when no child
  /// of that name exists.
  int FindChildItem(const char* parentPath, const char* name, LPITEMIDLIST* list);

  IMalloc* Allocator() const { return malloc_.Get(); }

 public:
  ~CItemIDList();

 private:
  struct Node {
    LPITEMIDLIST list;
    Node* next;
  };
  ComPtr<IShellFolder> desktop_;
  ComPtr<IMalloc> malloc_;
  Node* remembered_ = nullptr;
};

/// The work-folder picker: existing, writable folders on fixed drives, none among the network
/// shortcuts.
class CBrowseDlg final {
 public:
  explicit CBrowseDlg(HWND parent);
  CBrowseDlg(const CBrowseDlg&) = delete;
  CBrowseDlg& operator=(const CBrowseDlg&) = delete;
  virtual void DeleteThis(uint32_t flags = 1);
  /// path (260 characters) in and out: 1 chosen, 0 cancelled, 2 no item-list object.
  int Browse(char* path);
  /// Whether OK may confirm this folder.
  static bool AcceptsFolder(const char* path);

 public:
  ~CBrowseDlg() = default;

 private:
  static int CALLBACK Callback(HWND window, UINT message, LPARAM lParam, LPARAM data);
  void OnSelChanged(HWND window, LPCITEMIDLIST list);

  DeleteThisPtr<CItemIDList> items_;
  HWND parent_;
  char path_[260] = {};
};

/// The save-folder picker: any existing, writable folder, and new folders named in place. Only
/// one browses at a time.
class CBrowseExDlg final {
 public:
  explicit CBrowseExDlg(HWND parent);
  CBrowseExDlg(const CBrowseExDlg&) = delete;
  CBrowseExDlg& operator=(const CBrowseExDlg&) = delete;
  virtual void DeleteThis(uint32_t flags = 1);
  /// path (260 characters) in and out: 1 chosen, 0 cancelled or not possible, 2 no item lists.
  int Browse(char* path);
  /// The program's test of a folder name or file-name part: not empty (code 13) and none of
  /// \ / | : . * ? " < > (code 12). 1 when acceptable.
  static int CheckFolderName(HWND owner, const char* name, int showErrors);
  static bool AcceptsFolder(const char* path);

  /// The shell's major version; tests replace it to run the older browser.
  static DWORD (*shellMajorVersion)();

 public:
  ~CBrowseExDlg();

 private:
  static int CALLBACK Callback(HWND window, UINT message, LPARAM lParam, LPARAM data);
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitialized(HWND window);
  void OnSelChanged(HWND window, LPCITEMIDLIST list);
  int CreateNewFolder(HWND window);
  void OnBeginLabelEdit(HWND window, const NMHDR* header);
  int OnEndLabelEdit(HWND window, const NMHDR* header);
  void EditSelectedLabel(HWND window);
  void ShowRenamedFolder(HWND window);

  DeleteThisPtr<CItemIDList> items_;
  HWND parent_;
  char path_[260] = {};
  uint32_t newStyle_ = 0;
  uint32_t labelEditing_ = 0;
  char name_[260] = {};
  HTREEITEM renamedParent_ = nullptr;  // where a renamed folder is shown again
  std::string renamedTo_;

  static CBrowseExDlg* current_;
};

/// The Windows version as the special folders need it; tests replace it.
extern OSVERSIONINFOA (*g_GetWindowsVersion)();
