/*
 * Lets the user pick a folder through the shell's folder browser, in two variants, one of them
 * able to create and rename folders. Both Browse methods copy the caller's path into path_, open
 * the browser, and let its callback select the starting folder and turn OK on or off as the
 * selection moves. CBrowseExDlg also subclasses browsers of the older style, adding a new-folder
 * button and label editing, and there path_ must keep following the selection because the create
 * and rename steps work on it. CItemIDList holds the shell allocator and the desktop folder, so
 * its Init has to succeed before it can look up child folders.
 */
#include "dialogs/browse_dlg.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dialogs/error_box.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/text.h"
#include "vkres/shell_strings.h"

namespace {
constexpr int kFolderTree = 14145;         // the browser's tree of folders
constexpr int kNewStyleNewFolder = 14150;  // the new-style browser's own new-folder button
constexpr int kOldStyleNewFolder = 2024;   // the button added to older browsers
constexpr const char* kPreviousProcedure = "OldWindowProcedure";

// If the query fails the structure stays zeroed, and a platform of 0 matches neither old-shell
// case in GetSpecialFolder.
OSVERSIONINFOA WindowsVersion() {
  OSVERSIONINFOA version{};
  // Windows reads the size to tell which form of the structure it was given, and the call fails
  // without it.
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&version);
#pragma GCC diagnostic pop
  return version;
}

// Gives 0 when the version cannot be had, which Browse then treats as an older shell.
// GetModuleHandleA adds no reference, so the library must already be loaded; Browse calls this
// while it holds Shell32.dll.
DWORD ShellMajorVersion() {
  HMODULE shell = GetModuleHandleA("shell32.dll");
  auto getVersion = FindExport<DLLGETVERSIONPROC>(shell, "DllGetVersion");
  if (!getVersion) return 0;
  DLLVERSIONINFO info{};
  info.cbSize = sizeof info;
  if (FAILED(getVersion(&info))) return 0;
  return info.dwMajorVersion;
}

bool FolderExists(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The size bounds the text that can be loaded. The result is cut to the length reported, and a
// length of 0 or less gives an empty string.
std::string ResText(uint32_t id, int size) {
  std::string text(static_cast<size_t>(size), '\0');
  int length = LoadResString(id, text.data(), size);
  text.resize(static_cast<size_t>(length > 0 ? length : 0));
  return text;
}

// Items with no place in the file system, such as virtual folders, give an empty string, which
// both AcceptsFolder methods refuse.
std::string ItemPath(LPCITEMIDLIST list) {
  char path[MAX_PATH] = {};
  if (!list || !SHGetPathFromIDListA(list, path)) return {};
  return path;
}

// The browser's caption and no help button, then the current folder selected.
void PrepareBrowser(HWND window, const char* path) {
  SetWindowTextA(window, ResText(IDS_BROWSE_CAPTION, 64).c_str());
  LONG_PTR style = GetWindowLongPtrA(window, GWL_EXSTYLE);
  SetWindowLongPtrA(window, GWL_EXSTYLE, style ^ WS_EX_CONTEXTHELP);
  // TRUE says that the last argument is a path string; with FALSE the browser would take it for an
  // item list.
  SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path));
}

// Runs the shell's browser; 1 when a folder was chosen, its path then in both buffers.
int ShowBrowser(BROWSEINFOA* info, char* chosenPath, char* path) {
  // The browser hands over ownership of the returned list, so it is freed below whether or not a
  // path could be made from it. Cancelling gives null and leaves both buffers alone.
  LPITEMIDLIST chosen = SHBrowseForFolderA(info);
  if (!chosen) return 0;
  bool copied = SHGetPathFromIDListA(chosen, chosenPath) && SafeStrCopy(chosenPath, path, MAX_PATH);
  CoTaskMemFree(chosen);
  return copied ? 1 : 0;
}

// Posted by OnEndLabelEdit and picked up by SubclassProc. Values from WM_APP upwards are left to
// applications, so it does not meet a system message.
constexpr UINT kShowRenamedFolder = WM_APP + 0x56;

// An item that cannot be read gives an empty string, because the buffer starts zeroed.
std::string ItemText(HWND tree, HTREEITEM item) {
  char text[MAX_PATH] = {};
  TVITEMA query{};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = text;
  query.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
  return text;
}

bool CompareNoCase(const std::string& a, const std::string& b);

// The browser keeps data of its own with every tree item, so items are never made or changed
// here: the parent's children are dropped and listed again by the browser, and the child of that
// name is looked up among them.
HTREEITEM ListChildrenAgain(HWND tree, HTREEITEM parent, const std::string& name) {
  // Asked afresh on each pass, since deleting a child makes its handle useless. Any handle to a
  // child of this parent that a caller still holds is dead after the loop; the parent's own handle
  // stays good.
  auto firstChild = [&] {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
  };
  while (HTREEITEM child = firstChild())
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
  // Not expanded before, so that expanding asks the browser for the children again.
  TVITEMA mark{};
  mark.mask = TVIF_CHILDREN | TVIF_STATE;
  mark.hItem = parent;
  // Tells the tree that the parent has children although none are left, so that it can be expanded
  // at all.
  mark.cChildren = 1;
  // The state itself is left at 0, so naming these bits in the mask clears them.
  mark.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&mark));
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
  for (HTREEITEM child = firstChild(); child;
       child = reinterpret_cast<HTREEITEM>(
           SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)))) {
    if (CompareNoCase(ItemText(tree, child), name)) return child;
  }
  return nullptr;
}

// Compares by the user's locale; -1 means that each string ends at its null. A failed comparison
// returns 0, which is not CSTR_EQUAL, and so counts as different.
bool CompareNoCase(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
         CSTR_EQUAL;
}
}  // namespace

// Called through a pointer, so the version that GetSpecialFolder acts on can be replaced; the
// shell version below works the same way.
OSVERSIONINFOA (*g_GetWindowsVersion)() = WindowsVersion;
DWORD (*CBrowseExDlg::shellMajorVersion)() = ShellMajorVersion;
// A window procedure receives no pointer to its object, so SubclassProc finds it here. The object
// constructed last takes the place, and a destructor clears it only if it still points to that
// object.
CBrowseExDlg* CBrowseExDlg::current_ = nullptr;

// ---- CItemIDList --------------------------------------------------------------------------

CItemIDList::~CItemIDList() { Release(); }

// Bit 0 of the flags says that the memory is to be freed too, so it may be set only for objects
// made with operator new. Without it only the destructor runs.
void CItemIDList::DeleteThis(uint32_t flags) {
  this->~CItemIDList();
  if (flags & 1) ::operator delete(this);
}

// Either both interfaces are held or neither: a failure at any step releases what was already
// obtained.
int CItemIDList::Init() {
  if (FAILED(SHGetMalloc(malloc_.Receive())) || !malloc_ ||
      FAILED(SHGetDesktopFolder(desktop_.Receive())) || !desktop_) {
    Release();
    return kErrorGeneral;
  }
  return 0;
}

void CItemIDList::Release() {
  // The nodes came from the shell allocator, so they must go back to it before malloc_ is reset.
  // The next pointer is read first because it lies in the memory being freed.
  while (remembered_) {
    Node* next = remembered_->next;
    if (malloc_) malloc_->Free(remembered_);
    remembered_ = next;
  }
  desktop_.Reset();
  malloc_.Reset();
}

// The kind works both ways: 3 on entry asks for the desktop directly, otherwise pictures,
// documents and desktop are tried in that order. On return it is 1 for documents and 3 for the
// desktop, while a pictures result leaves it as it was.
int CItemIDList::GetSpecialFolder(char* path, int* kind) {
  if (!path || !kind) return 0;
  char desktop[MAX_PATH] = {};
  bool haveDesktop = SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE);
  if (*kind == 3 && haveDesktop) return SafeStrCopy(desktop, path, MAX_PATH) ? 1 : 0;

  OSVERSIONINFOA version = g_GetWindowsVersion();
  // Windows 98 reports 4.10 and NT 4 a major version of 4; both take the SHFolder.dll route. A
  // system on the NT platform reporting 5.0 fails both tests and asks the shell directly.
  bool oldShell = (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS &&
                   version.dwMajorVersion == 4 && version.dwMinorVersion == 10) ||
                  (version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion <= 4);
  char pictures[MAX_PATH] = {};
  bool havePictures = false;
  if (oldShell) {
    char system[MAX_PATH] = {};
    UINT length = GetSystemDirectoryA(system, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
      UniqueModule library(LoadLibraryByPath(std::string(system) + "\\SHFolder.dll"));
      using FolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
      // The call has to stay inside this block, since the function pointer is good only while the
      // library is loaded.
      if (auto call = FindExport<FolderPath>(library.Get(), "SHGetFolderPathA"))
        havePictures = SUCCEEDED(call(nullptr, CSIDL_MYPICTURES, nullptr, 0, pictures));
    }
  } else {
    LPITEMIDLIST list = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_MYPICTURES, &list)) && list) {
      havePictures = SHGetPathFromIDListA(list, pictures) != FALSE;
      CoTaskMemFree(list);
    }
  }
  // An empty path counts as no pictures folder, so the search goes on to documents.
  if (havePictures && pictures[0]) return SafeStrCopy(pictures, path, MAX_PATH) ? 1 : 0;

  char documents[MAX_PATH] = {};
  if (SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE) && documents[0]) {
    *kind = 1;
    return SafeStrCopy(documents, path, MAX_PATH) ? 1 : 0;
  }
  if (haveDesktop) {
    *kind = 3;
    return SafeStrCopy(desktop, path, MAX_PATH) ? 1 : 0;
  }
  return 0;
}

namespace {
// Returns 1 with the path, or 0 when the location is unknown, has no file system path or does not
// fit. The path is built in a local buffer first, so a failed lookup does not touch the caller's.
int FolderOfLocation(char* path, int csidl) {
  if (!path) return 0;
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return 0;
  char found[MAX_PATH] = {};
  bool ok = SHGetPathFromIDListA(list, found) != FALSE;
  CoTaskMemFree(list);
  return ok && SafeStrCopy(found, path, MAX_PATH) ? 1 : 0;
}
}  // namespace

int CItemIDList::GetAppDataFolderPath(char* path) { return FolderOfLocation(path, CSIDL_APPDATA); }

int CItemIDList::GetNetHoodFolderPath(char* path) { return FolderOfLocation(path, CSIDL_NETHOOD); }

// Cuts the last part off a path but keeps a drive root whole: "C:\work\a" becomes "C:\work", and
// "C:\work" becomes "C:\". The search is by character because the second byte of a double-byte
// character can have the value of a backslash.
void CItemIDList::StripLastSeparator(char* path) {
  char* separator = StrRChrDbcs(path, '\\');
  if (!separator) return;
  if (separator > path && separator[-1] == ':') {
    separator[1] = '\0';
  } else {
    *separator = '\0';
  }
}

int CItemIDList::ParseDisplayName(const char* path, LPITEMIDLIST* list) {
  if (!desktop_ || !path || !list) return 0;
  std::wstring wide = WideText(path);
  *list = nullptr;
  desktop_->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, list, nullptr);
  return 0;
}

void CItemIDList::GetFileIcons(LPCITEMIDLIST list, TVITEMA* item) {
  if (!list || !item) return;
  SHFILEINFOA info{};
  // SHGFI_PIDL makes the shell read the first argument as an item list despite its string type.
  // The indexes returned refer to the system image list, so the tree must be using that list.
  SHGetFileInfoA(reinterpret_cast<LPCSTR>(list), 0, &info, sizeof info,
                 SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  item->iImage = info.iIcon;
  SHGetFileInfoA(reinterpret_cast<LPCSTR>(list), 0, &info, sizeof info,
                 SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
  item->iSelectedImage = info.iIcon;
}

// Memory comes zeroed, or null if Init has not succeeded or the allocator has run out.
void* CItemIDList::Alloc(size_t size) {
  if (!malloc_) return nullptr;
  void* memory = malloc_->Alloc(size);
  if (memory) std::memset(memory, 0, size);
  return memory;
}

// Appends a node that records the list. Null means that no node could be made and nothing was
// recorded, so the list is still the caller's to free.
LPITEMIDLIST CItemIDList::AddToFreeList(LPITEMIDLIST list) {
  auto* node = static_cast<Node*>(Alloc(sizeof(Node)));
  if (!node) return nullptr;
  node->list = list;
  node->next = nullptr;
  // Walking the links rather than the nodes lets an empty chain and a filled one be handled alike.
  Node** end = &remembered_;
  while (*end) end = &(*end)->next;
  *end = node;
  return list;
}

// Returning 0 means only that the parent could be listed; a missing name also gives 0, with a null
// list. Callers therefore have to test both.
int CItemIDList::FindChildItem(const char* parentPath, const char* name, LPITEMIDLIST* list) {
  if (list) *list = nullptr;
  if (!desktop_ || !malloc_ || !parentPath || !name || !list) return kErrorFolderCreate;
  std::wstring wide = WideText(parentPath);
  LPITEMIDLIST parent = nullptr;
  if (FAILED(
          desktop_->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &parent, nullptr)) ||
      !parent)
    return kErrorFolderCreate;
  ComPtr<IShellFolder> folder;
  ComPtr<IEnumIDList> children;
  int result = 0;
  // EnumObjects answers S_FALSE when there is nothing to list, so the exact test for S_OK treats
  // that as a failure too.
  if (FAILED(desktop_->BindToObject(parent, nullptr, IID_IShellFolder,
                                    reinterpret_cast<void**>(folder.Receive()))) ||
      !folder || folder->EnumObjects(nullptr, SHCONTF_FOLDERS, children.Receive()) != S_OK ||
      !children) {
    result = kErrorFolderCreate;
  } else {
    children->Reset();
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    while (children->Next(1, &child, &fetched) == S_OK && child) {
      STRRET display{};
      std::string childName;
      if (SUCCEEDED(folder->GetDisplayNameOf(child, SHGDN_NORMAL, &display))) {
        switch (display.uType) {
          case STRRET_WSTR:
            // In this form the shell allocated the string for the caller, so it is freed once
            // converted. The other two forms need no freeing.
            childName = AnsiText(display.pOleStr);
            malloc_->Free(display.pOleStr);
            break;
          case STRRET_OFFSET:
            // Here the name lies inside the item list itself, the given number of bytes from its
            // start, so it must be copied before the child is freed.
            childName = reinterpret_cast<const char*>(child) + display.uOffset;
            break;
          case STRRET_CSTR:
            childName = display.cStr;
            break;
          default:
            break;
        }
      }
      // The first match is kept and the loop runs on, freeing every later child.
      if (!*list && CompareNoCase(childName, name)) {
        *list = AddToFreeList(child);
        if (!*list) malloc_->Free(child);
      } else {
        malloc_->Free(child);
      }
      child = nullptr;
    }
  }
  malloc_->Free(parent);
  return result;
}

// ---- CBrowseDlg ---------------------------------------------------------------------------

CBrowseDlg::CBrowseDlg(HWND parent) : parent_(parent) {}

void CBrowseDlg::DeleteThis(uint32_t flags) {
  this->~CBrowseDlg();
  if (flags & 1) ::operator delete(this);
}

// A folder must exist, be writable and be on a fixed drive. The order matters: the null and empty
// tests guard everything after them.
bool CBrowseDlg::AcceptsFolder(const char* path) {
  if (!path || !path[0] || !FolderExists(path) || CheckFolderWritable(path) != 0) return false;
  // The drive query wants a root, so at most three characters are taken: "C:\work" gives "C:\".
  std::string root(path, strnlen(path, 3));
  if (GetDriveTypeA(root.c_str()) != DRIVE_FIXED) return false;
  char netHood[MAX_PATH] = {};
  // The network shortcuts folder can itself lie on a fixed drive, so the drive test does not rule
  // it out. Comparing only the prefix refuses the folders beneath it as well.
  if (CItemIDList::GetNetHoodFolderPath(netHood) && netHood[0] &&
      std::strncmp(path, netHood, std::strlen(netHood)) == 0)
    return false;
  return true;
}

void CBrowseDlg::OnSelChanged(HWND window, LPCITEMIDLIST list) {
  std::string path = ItemPath(list);
  // This message carries the enable flag in its last argument; the one before it is unused.
  SendMessageA(window, BFFM_ENABLEOK, 0, AcceptsFolder(path.c_str()) ? 1 : 0);
}

// The data value is the object pointer that Browse put into info.lParam.
int CALLBACK CBrowseDlg::Callback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
  auto* self = reinterpret_cast<CBrowseDlg*>(data);
  if (!self) return 0;
  if (message == BFFM_INITIALIZED) PrepareBrowser(window, self->path_);
  if (message == BFFM_SELCHANGED)
    self->OnSelChanged(window, reinterpret_cast<LPCITEMIDLIST>(lParam));
  return 0;
}

// The path is the starting folder on entry and the chosen one on return. Gives 1 for a choice, 0
// for a cancelled or failed one, and 2 when memory runs out.
int CBrowseDlg::Browse(char* path) {
  if (!path) return 0;
  items_.reset(new (std::nothrow) CItemIDList);
  if (!items_) {
    ShowError(parent_, kErrorGeneral);
    return 2;
  }
  items_->Init();
  SafeStrCopy(path, path_, sizeof path_);
  std::string title = ResText(IDS_BROWSE_WORK_FOLDER, 64);
  BROWSEINFOA info{};
  info.hwndOwner = parent_;
  // The structure only points at the text, so the string has to outlive the browser.
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = &GuardedCallback<&Callback>::Call;
  info.lParam = reinterpret_cast<LPARAM>(this);
  int result = ShowBrowser(&info, path_, path);
  items_.reset();
  return result;
}

// ---- CBrowseExDlg -------------------------------------------------------------------------

CBrowseExDlg::CBrowseExDlg(HWND parent) : parent_(parent) { current_ = this; }

CBrowseExDlg::~CBrowseExDlg() {
  if (current_ == this) current_ = nullptr;
}

void CBrowseExDlg::DeleteThis(uint32_t flags) {
  this->~CBrowseExDlg();
  if (flags & 1) ::operator delete(this);
}

// Returns 1 for a usable name. A message appears only when showErrors is exactly 1; any other
// value makes this a silent check.
int CBrowseExDlg::CheckFolderName(HWND owner, const char* name, int showErrors) {
  if (!name || name[0] == '\0') {
    if (showErrors == 1) ShowError(owner, kErrorFolderNameEmpty);
    return 0;
  }
  for (const char* p = name; *p != '\0';) {
    // Double-byte characters are stepped over whole, because their second byte can equal a
    // forbidden character such as the backslash or the bar. A lead byte with nothing after it ends
    // the scan and the name passes.
    if (IsDBCSLeadByte(static_cast<BYTE>(*p))) {
      if (p[1] == '\0') break;
      p += 2;
      continue;
    }
    // The dot is in the set, so "a.b" is refused just as "a?b" is.
    if (std::strchr("\\/|:.*?\"<>", *p)) {
      if (showErrors == 1) ShowError(owner, kErrorFolderNameCharacter);
      return 0;
    }
    ++p;
  }
  return 1;
}

// Unlike the other dialog this one does not look at the drive type, so network and removable
// drives are accepted if they can be written to.
bool CBrowseExDlg::AcceptsFolder(const char* path) {
  return path && path[0] && FolderExists(path) && CheckFolderWritable(path) == 0;
}

// Uses the same results as the other Browse, with 0 also standing for a shell library that could
// not be loaded.
int CBrowseExDlg::Browse(char* path) {
  if (!path) return 0;
  char system[MAX_PATH] = {};
  UINT length = GetSystemDirectoryA(system, MAX_PATH);
  UniqueModule shell(length > 0 && length < MAX_PATH
                         ? LoadLibraryByPath(std::string(system) + "\\Shell32.dll")
                         : nullptr);
  if (!shell) {
    ShowError(parent_, kErrorScannerLibrary);
    return 0;
  }
  // The new dialog style came with version 5 of the shell. A version of 4, or the 0 of a failed
  // query, leads to the older style and so to the subclassing in OnInitialized.
  newStyle_ = shellMajorVersion() >= 5 ? 1 : 0;

  items_.reset(new (std::nothrow) CItemIDList);
  if (!items_) {
    ShowError(parent_, kErrorGeneral);
    return 2;
  }
  SafeStrCopy(path, path_, sizeof path_);
  std::string title = ResText(IDS_BROWSE_SAVE_FOLDER, 64);
  BROWSEINFOA info{};
  info.hwndOwner = parent_;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | (newStyle_ ? BIF_NEWDIALOGSTYLE : 0);
  info.lpfn = &GuardedCallback<&Callback>::Call;
  info.lParam = reinterpret_cast<LPARAM>(this);
  labelEditing_ = 0;
  // The new style needs COM on this thread. Success includes the case where it was already
  // initialized, and each success must be matched by one CoUninitialize; a failure must not be.
  HRESULT com = CoInitialize(nullptr);

  int result = items_->Init() == 0 ? ShowBrowser(&info, path_, path) : 0;
  // The item lists hold shell interfaces, so they go before COM does.
  items_.reset();
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}

int CALLBACK CBrowseExDlg::Callback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
  auto* self = reinterpret_cast<CBrowseExDlg*>(data);
  if (!self) return 0;
  if (message == BFFM_INITIALIZED) self->OnInitialized(window);
  if (message == BFFM_SELCHANGED)
    self->OnSelChanged(window, reinterpret_cast<LPCITEMIDLIST>(lParam));
  return 0;
}

void CBrowseExDlg::OnInitialized(HWND window) {
  PrepareBrowser(window, path_);
  // The new style brings its own new-folder button, so what follows is for older browsers only.
  if (newStyle_) return;
  auto previous = SetWindowLongPtrA(
      window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GuardedCallback<&SubclassProc>::Call));
  // SubclassProc looks this up for each message, and without it passes everything to
  // DefWindowProcA instead of the browser.
  SetPropA(window, kPreviousProcedure, reinterpret_cast<HANDLE>(previous));
  HWND tree = GetDlgItem(window, kFolderTree);
  // Without this style the tree ignores requests to edit a label, and both naming a new folder and
  // renaming depend on it.
  SetWindowLongPtrA(tree, GWL_STYLE, GetWindowLongPtrA(tree, GWL_STYLE) | TVS_EDITLABELS);

  // The new-folder button goes at the left edge of the tree, level with OK.
  RECT treeRect{}, okRect{};
  GetWindowRect(tree, &treeRect);
  GetWindowRect(GetDlgItem(window, IDOK), &okRect);
  // A rectangle is converted as two points. Child windows are placed in client coordinates, while
  // GetWindowRect gives screen coordinates.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&treeRect), 2);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&okRect), 2);
  std::string text = ResText(IDS_BROWSE_NEW_FOLDER_BUTTON, 64);
  auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  int okWidth = okRect.right - okRect.left;
  int width = okWidth;
  {
    WindowDc dc(window);
    // The text must be measured in the dialog's font, or the width would be that of the device
    // context's default one.
    SelectedObject selected(dc.Get(), font);
    SIZE extent{};
    GetTextExtentPoint32A(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
    // With an OK button 75 wide, a text of 60 leaves the new button at 75, and a text of 80 makes
    // it 84.
    if (extent.cx >= okWidth) width = extent.cx + 4;
  }
  // For a child window the menu argument is its identifier, which comes back in WM_COMMAND and
  // lets OnSelChanged find the button.
  HWND button =
      CreateWindowExA(0, "BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, treeRect.left,
                      okRect.top, width, okRect.bottom - okRect.top, window,
                      reinterpret_cast<HMENU>(kOldStyleNewFolder), g_Instance, nullptr);
  SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void CBrowseExDlg::OnSelChanged(HWND window, LPCITEMIDLIST list) {
  std::string path = ItemPath(list);
  bool accepted = AcceptsFolder(path.c_str());
  SendMessageA(window, BFFM_ENABLEOK, 0, accepted ? 1 : 0);
  // A folder can be created only inside an accepted one, so the button follows OK.
  EnableWindow(GetDlgItem(window, newStyle_ ? kNewStyleNewFolder : kOldStyleNewFolder), accepted);
  // Selections made while the browser is still hidden do not replace the starting folder in path_.
  if (accepted && IsWindowVisible(window)) SafeStrCopy(path.c_str(), path_, sizeof path_);
}

LRESULT CALLBACK CBrowseExDlg::SubclassProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, kPreviousProcedure));
  CBrowseExDlg* self = current_;
  if (!previous) return DefWindowProcA(window, message, wParam, lParam);
  if (self && message == WM_NOTIFY) {
    auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kFolderTree) {
      // Both character forms are handled, since which one arrives depends on how the tree and its
      // parent agreed to talk.
      if (header->code == TVN_BEGINLABELEDITA || header->code == TVN_BEGINLABELEDITW) {
        self->OnBeginLabelEdit(window, header);
        return 0;
      }
      if (header->code == TVN_ENDLABELEDITA || header->code == TVN_ENDLABELEDITW) {
        self->OnEndLabelEdit(window, header);
        // Answering 0 makes the tree keep its old text; after a successful rename the new name
        // appears when ShowRenamedFolder lists the children again.
        return 0;
      }
    }
  }
  if (self && message == kShowRenamedFolder) {
    self->ShowRenamedFolder(window);
    return 0;
  }
  if (message == WM_COMMAND) {
    WORD id = LOWORD(wParam);
    // Pressing Enter to finish a label also reaches the dialog as OK, which would close it in the
    // middle of the edit.
    if (id == IDOK && self && self->labelEditing_) return 0;
    if (id == IDOK || id == IDCANCEL) {
      // Handling either button can end the dialog, so the browser's own procedure is put back
      // before the message goes on. The property is removed afterwards, and the call uses the
      // pointer read at the top.
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      LRESULT answer = CallWindowProcA(previous, window, message, wParam, lParam);
      RemovePropA(window, kPreviousProcedure);
      return answer;
    }
    if (id == kOldStyleNewFolder && self) self->CreateNewFolder(window);
  }
  return CallWindowProcA(previous, window, message, wParam, lParam);
}

void CBrowseExDlg::ShowRenamedFolder(HWND window) {
  HWND tree = GetDlgItem(window, kFolderTree);
  if (!renamedParent_) return;
  HTREEITEM item = ListChildrenAgain(tree, renamedParent_, renamedTo_);
  // Cleared so that a further message finds nothing to do. The parent's handle was still good
  // because only its children were dropped.
  renamedParent_ = nullptr;
  if (!item) return;
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
}

// Reopens the edit after a refused name. OnEndLabelEdit leaves labelEditing_ set in that case, so
// OK stays without effect meanwhile.
void CBrowseExDlg::EditSelectedLabel(HWND window) {
  HWND tree = GetDlgItem(window, kFolderTree);
  auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (item) SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
}

// Makes the folder on disk inside path_, then shows it and starts editing its label. Returns 1
// only once the edit has been requested; 0 can also mean that the folder exists but was not found
// in the tree.
int CBrowseExDlg::CreateNewFolder(HWND window) {
  HWND tree = GetDlgItem(window, kFolderTree);
  auto selected = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!selected) return 0;
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(selected));

  std::string name = ResText(IDS_BROWSE_NEW_FOLDER_NAME, 260);
  std::string folder = path_;
  if (!StrChrDbcs(path_, '\\')) {
    ShowError(window, kErrorFolderCreate);
    return 0;
  }
  const char* last = StrRChrDbcs(path_, '\\');
  // A separator is added unless the path already ends in one, so "C:\" and "C:\work" both give
  // exactly one before the name.
  std::string created = folder + (last && last[1] == '\0' ? "" : "\\") + name;
  // MAX_PATH includes the closing null, so 259 characters are the most that fit. A folder already
  // bearing the default name makes the creation fail too.
  if (created.size() >= MAX_PATH || !CreateDirectoryA(created.c_str(), nullptr)) {
    ShowError(window, kErrorFolderCreate);
    return 0;
  }
  LPITEMIDLIST list = nullptr;
  if (items_) items_->FindChildItem(folder.c_str(), name.c_str(), &list);
  // From here path_ is the new folder, because the label edit that follows renames whatever path_
  // names.
  SafeStrCopy(created.c_str(), path_, sizeof path_);
  // The flush flag holds the call until the notification has been delivered, so the shell knows of
  // the folder before its parent is listed again.
  if (list) SHChangeNotify(SHCNE_MKDIR, SHCNF_IDLIST | SHCNF_FLUSH, list, nullptr);

  HTREEITEM item = ListChildrenAgain(tree, selected, name);
  if (!item) return 0;
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  // The parent is scrolled into view first and the new folder last, so the item to be edited is
  // the one sure to show.
  SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(selected));
  SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
  return 1;
}

void CBrowseExDlg::OnBeginLabelEdit(HWND window, const NMHDR* header) {
  labelEditing_ = 1;
  // The browser's tree supplies its texts on request, so the notification may carry no text of
  // its own: ask the tree for the item's text.
  HTREEITEM item = header->code == TVN_BEGINLABELEDITW
                       ? reinterpret_cast<const NMTVDISPINFOW*>(header)->item.hItem
                       : reinterpret_cast<const NMTVDISPINFOA*>(header)->item.hItem;
  // Kept so that OnEndLabelEdit can tell whether the name was really changed.
  SafeStrCopy(ItemText(GetDlgItem(window, kFolderTree), item).c_str(), name_, sizeof name_);
}

int CBrowseExDlg::OnEndLabelEdit(HWND window, const NMHDR* header) {
  std::string text;
  HTREEITEM item = nullptr;
  bool hasText = false;
  if (header->code == TVN_ENDLABELEDITW) {
    auto* info = reinterpret_cast<const NMTVDISPINFOW*>(header);
    // A null text means that the edit was cancelled, and the callback value is a marker, not an
    // address, so neither may be read.
    hasText = info->item.pszText != nullptr && info->item.pszText != LPSTR_TEXTCALLBACKW;
    if (hasText) text = AnsiText(info->item.pszText);
    item = info->item.hItem;
  } else {
    auto* info = reinterpret_cast<const NMTVDISPINFOA*>(header);
    hasText = info->item.pszText != nullptr && info->item.pszText != LPSTR_TEXTCALLBACKA;
    if (hasText) text = info->item.pszText;
    item = info->item.hItem;
  }
  // A name differing only in case counts as unchanged, and nothing is moved on disk.
  if (!hasText || CompareNoCase(text, name_)) {
    labelEditing_ = 0;
    return 1;
  }
  if (!CheckFolderName(window, text.c_str(), 1)) {
    EditSelectedLabel(window);
    return 0;
  }
  // The renamed path: the current path with its last part replaced.
  char renamed[MAX_PATH] = {};
  SafeStrCopy(path_, renamed, sizeof renamed);
  CItemIDList::StripLastSeparator(renamed);
  std::string parent = renamed;
  const char* last = StrRChrDbcs(renamed, '\\');
  // With path_ "C:\work\old" and the text "new" the parent is "C:\work" and the target
  // "C:\work\new". With "C:\old" the parent keeps its backslash as "C:\", so none is added and the
  // target is "C:\new".
  std::string target = parent + (last && last[1] == '\0' ? "" : "\\") + text;
  // The folder is moved on disk before the tree changes, so a failure, such as a name already
  // taken, leaves the tree right and the label open for another try.
  if (target.size() >= MAX_PATH || !MoveFileA(path_, target.c_str())) {
    ShowError(window, kErrorFolderCreate);
    EditSelectedLabel(window);
    return 0;
  }
  SafeStrCopy(target.c_str(), name_, sizeof name_);
  LPITEMIDLIST list = nullptr;
  int error = items_ ? items_->FindChildItem(parent.c_str(), text.c_str(), &list) : 0;
  if (error) {
    EditSelectedLabel(window);
    ShowError(window, error);
    return 0;
  }
  SafeStrCopy(target.c_str(), path_, sizeof path_);
  if (list) SHChangeNotify(SHCNE_RENAMEFOLDER, SHCNF_IDLIST | SHCNF_FLUSH, list, nullptr);
  // The tree is still ending the edit of this item: show the new name once it has finished.
  HWND tree = GetDlgItem(window, kFolderTree);
  // The parent is remembered rather than the item, whose handle dies when the children are listed
  // again; the new text is what finds it afterwards.
  renamedParent_ = reinterpret_cast<HTREEITEM>(
      SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
  renamedTo_ = text;
  PostMessageA(window, kShowRenamedFolder, 0, 0);
  labelEditing_ = 0;
  return 1;
}
