/*
 * Builds a multi-page file in two stages. While pages come in, AppendPage creates a file and a
 * list record for each, and WritePage adds image bytes to that file. MakeMultiPageFile then
 * gathers settings and paths and passes the head of the list through CallCreateMltPgFile to the
 * writer library, which is loaded just for that call. Reset is the common cleanup of BeginSession,
 * EndSession and the destructor. A status of 0 means success, and the globals g_OutputHost and
 * g_FormatMgr are tested before use because either may be null.
 */
#include "output/mltpg_save.h"

#include <cstring>
#include <new>
#include <string>

#include "output/file_cntl.h"
#include "output/file_dialogs.h"
#include "output/format.h"
#include "output/format_mgr.h"
#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "platform/module.h"
#include "vkres/front_end_ids.h"
#include "vkres/mltpg_prompt_ids.h"
#include "vkres/shell_strings.h"

namespace {

constexpr uint64_t kHeaderBytes = 43200;
constexpr uint32_t kHelpMultiPage = 10240;

// Called by the writer library through the wrapper that MakeMultiPageFile passes. Returns 1 when
// help was shown, and 0 for another kind or without a host.
int __cdecl OnMultiPageHelp(int16_t kind) {
  if (kind != 1 || !g_OutputHost) return 0;
  g_OutputHost->ShowHelp(g_OutputHost->GetDialogWindow(), kHelpMultiPage);
  return 1;
}

}  // namespace

// A call during a running session succeeds at once and keeps the current folder; the new argument
// is ignored.
uint16_t CMltPgSaveMgr::BeginSession(const char* folder) {
  if (active_) return 0;
  if (!folder) return kStatusMissing;
  Reset();
  char path[260];
  uint16_t status = MakePageFileName(folder, "MltImgSvFolder", path, sizeof path);
  if (status != 0) return status;
  status = CreateFolder(path, false);
  if (status != 0) return status;
  // Stored only once the folder exists, because Reset deletes whatever folder is named here.
  CopyBounded(workFolder_, path);
  active_ = 1;
  if (g_FormatMgr && g_FormatMgr->IsMultiPageFormat()) g_FormatMgr->SetSaveMode(kSaveCollectPages);
  return 0;
}

// Reports 0 even if Reset could not delete everything on disk.
uint16_t CMltPgSaveMgr::EndSession() {
  Reset();
  active_ = 0;
  return 0;
}

// Keeps the first failure as its status but carries on to the end, so the list is empty afterwards
// whatever happened on disk. Removing the folder with its files also catches page files that
// DeleteAllPages did not get to.
uint16_t CMltPgSaveMgr::Reset() {
  uint16_t status = DeleteAllPages();
  if (workFolder_[0]) {
    char folder[260];
    // The path is copied and the member cleared before the removal, so a folder that can't be
    // removed is not tried again by the next Reset.
    std::memcpy(folder, workFolder_, sizeof folder);
    workFolder_[0] = 0;
    uint16_t removed = DeleteFolderTree(folder, true);
    if (status == 0) status = removed;
  }
  // Pages that could not be deleted are let go of; their files went with the folder.
  while (first_) {
    MltPgPageRecord* next = first_->next;
    delete first_;
    first_ = next;
  }
  pageCount_ = 0;
  active_ = 0;
  pageFlag_ = 0;
  if (g_OutputHost) g_OutputHost->SetContinueFlag(true);
  return status;
}

bool CMltPgSaveMgr::GetWorkFolder(char* buffer, size_t size) const {
  if (!buffer) return false;
  CopyBounded(std::span<char>(buffer, size), FieldText(workFolder_));
  return true;
}

uint16_t CMltPgSaveMgr::GetPage(uint32_t n, MltPgPageRecord** page) const {
  if (!page || n == 0 || n > pageCount_) return kStatusMissing;
  MltPgPageRecord* p = first_;
  for (uint32_t i = 1; i < n && p; ++i) p = p->next;
  if (!p) return kStatusMissing;
  *page = p;
  return 0;
}

// Copies the description field by field and not the next pointer, so a record that sits in another
// list can be passed without joining the two lists.
uint16_t CMltPgSaveMgr::AppendPage(const MltPgPageRecord& page, uint32_t* n) {
  auto* record = new (std::nothrow) MltPgPageRecord();
  if (!record) return 0xFFFF;
  record->info = page.info;
  record->bytesPerRow = page.bytesPerRow;
  record->palette = page.palette;
  record->bookSpine = page.bookSpine;
  // The record is linked only after its file exists and its path fits, so a failure leaves the
  // list and the count as they were.
  uint16_t status = CreatePageFile(page.path);
  if (status == 0) status = SetPath(record, page.path);
  if (status != 0) {
    delete record;
    return status;
  }
  MltPgPageRecord** link = &first_;
  while (*link) link = &(*link)->next;
  *link = record;
  ++pageCount_;
  if (n) *n = pageCount_;
  return 0;
}

// Inserts behind page n, so nothing can go in front of page 1 or into an empty list. Unlike
// AppendPage it takes over the path and creates no file; DeletePage will later delete the file at
// that path.
uint16_t CMltPgSaveMgr::InsertPage(const MltPgPageRecord* page, uint32_t n) {
  if (!page || n == 0 || n > pageCount_) return kStatusMissing;
  MltPgPageRecord* after = nullptr;
  if (GetPage(n, &after) != 0) return kStatusMissing;
  auto* record = new (std::nothrow) MltPgPageRecord(*page);
  if (!record) return 0xFFFF;
  record->next = after->next;
  after->next = record;
  ++pageCount_;
  return 0;
}

uint16_t CMltPgSaveMgr::DeletePage(uint32_t n) {
  if (n == 0 || n > pageCount_) return kStatusMissing;
  // Holds the address of the pointer that leads to the page, so removing page 1 updates first_
  // without a special case. For n = 3 the loop takes two steps and stops at the next pointer of
  // page 2.
  MltPgPageRecord** link = &first_;
  for (uint32_t i = 1; i < n; ++i) link = &(*link)->next;
  MltPgPageRecord* page = *link;
  // The record is removed even when its file can't be deleted; the status is then the only trace
  // of it.
  uint16_t status = DeletePageFile(page->path);
  *link = page->next;
  delete page;
  --pageCount_;
  return status;
}

// Takes page 1 each time because the others move up. It stops at the first failure, with that page
// already out of the list and the later ones still in it; Reset frees those.
uint16_t CMltPgSaveMgr::DeleteAllPages() {
  while (pageCount_ > 0) {
    uint16_t status = DeletePage(1);
    if (status != 0) return status;
  }
  return 0;
}

uint16_t CMltPgSaveMgr::WritePage(const void* bytes, uint32_t count, uint32_t n) {
  MltPgPageRecord* page = nullptr;
  if (!bytes || GetPage(n, &page) != 0) return kStatusMissing;
  uint16_t status = AppendToFile(page->path, bytes, count);
  if (status != 0) OnPageClosed(n);
  return status;
}

// All three values must match: 8 bits with 1 sample is gray or palette depending on the pixel type
// alone. An unlisted combination gives code 0 and an error status.
uint16_t CMltPgSaveMgr::GetImageCode(const WriterImageInfo& info, uint32_t* code) {
  static const struct {
    uint32_t bits, samples, type, code;
  } kCodes[] = {
      {48, 3, kPixelRgb, kPageRgb48},       {24, 3, kPixelRgb, kPageRgb24},
      {16, 1, kPixelGray, kPageGray16},     {8, 1, kPixelGray, kPageGray8},
      {4, 1, kPixelGray, kPageGray4},       {1, 1, kPixelBlackWhite, kPageBlackWhite},
      {8, 1, kPixelPalette, kPagePalette8}, {4, 1, kPixelPalette, kPagePalette4},
      {1, 1, kPixelPalette, kPagePalette1},
  };
  for (const auto& row : kCodes)
    if (row.bits == info.bitsPerPixel && row.samples == info.samplesPerPixel &&
        row.type == info.pixelType) {
      if (code) *code = row.code;
      return 0;
    }
  if (code) *code = 0;
  return kStatusImageKindUnsupported;
}

uint64_t CMltPgSaveMgr::GetPageDataSize(const WriterImageInfo& info) {
  uint32_t code = 0;
  if (GetImageCode(info, &code) != 0) return 0;
  // Widened to 64 bits before multiplying: 30000 x 30000 pixels at 6 bytes each is 5,400,000,000,
  // more than 32 bits can hold.
  uint64_t w = info.width, h = info.height;
  switch (code) {
    case kPageRgb48:
      return w * h * 6;
    case kPageRgb24:
      return w * h * 3;
    case kPageGray16:
      return w * h * 2;
    case kPageGray8:
    case kPagePalette8:
      return w * h;
    case kPageGray4:
    case kPagePalette4:
      // Two pixels share a byte and an odd width rounds up: 101 pixels take 51 bytes.
      return (w + 1) / 2 * h;
    default:
      // Rows of one-bit pixels are padded to a multiple of 4 bytes: 33 pixels give 64 / 8 = 8
      // bytes, and 100 pixels give 131 / 8 = 16.
      return (w + 31) / 8 / 4 * 4 * h;
  }
}

uint64_t CMltPgSaveMgr::EstimateFileSize(uint64_t extra, const WriterImageInfo& info) {
  return GetPageDataSize(info) + extra + kHeaderBytes;
}

// Adds image data without any header allowance; a page of an unsupported kind counts as 0.
uint64_t CMltPgSaveMgr::GetTotalSize(uint64_t base) const {
  for (MltPgPageRecord* p = first_; p; p = p->next) base += GetPageDataSize(p->info);
  return base;
}

// Refuses as soon as the limit is reached: with a limit of 100, 99 pages pass and 100 do not.
uint16_t CMltPgSaveMgr::CheckPageLimit(uint32_t limit) const {
  return limit <= pageCount_ ? kStatusPageLimit : 0;
}

uint16_t CMltPgSaveMgr::CallCreateMltPgFile(const char* caption, FFmtKeyRecord* key,
                                            MltPgPageRecord* first, const char** writerPath,
                                            uint32_t writerKind, const char* workFolder,
                                            uint32_t editRequest, OutputTarget* target,
                                            MltPgHelpCallback help, HWND owner,
                                            const char** filterPath, const uint8_t* scannerValue,
                                            MltPgDestinationCallback destination) {
  // Has to come before CreateMltPgFile, which looks up the entry point in the loaded module. The
  // library is released again whether or not the file was made.
  uint16_t status = LoadMpsLibrary();
  if (status != 0) return status;
  status = CreateMltPgFile(caption, key, first, writerPath, writerKind, workFolder, editRequest,
                           target, help, 0, owner, filterPath, scannerValue, destination);
  FreeMpsLibrary();
  return status;
}

// The cleanup has to happen here: Reset calls virtual methods, and once the base destructor runs
// they no longer reach this class.
CMltPgSaveWin::~CMltPgSaveWin() {
  Reset();
  FreeMpsLibrary();
}

int32_t CMltPgSaveWin::GetWriterKind() {
  if (!g_OutputHost) return kStatusMissing;
  if (!g_FormatMgr || !channel_) return 0xFFFF;
  FileSaveRecord record{};
  if (!g_FormatMgr->LoadOutputSettings(&record, this)) return 0xFFFF;
  std::string library(FieldText(record.fileFormat));
  std::string extension;
  // The library name from the settings stands unless the channel has a format number to look up a
  // writer by.
  if (channel_->FormatNumberText()[0]) channel_->FindFormatWriter(&extension, &library);
  if (lstrcmpiA(library.c_str(), "zqpdf.dll") == 0) return kMultiPagePdf;
  if (lstrcmpiA(library.c_str(), "zqmtf.dll") == 0) return kMultiPageTiff;
  return kMultiPageNone;
}

// Tries the numbers 1 to 99999 and gives the first name that no file or folder has: stem Page
// gives Page1, or Page2 if Page1 exists. Nothing is created, so a second call returns the same
// name until the caller has used it.
uint16_t CMltPgSaveWin::MakePageFileName(const char* folder, const char* stem, char* path,
                                         size_t size) {
  if (!folder || !stem || !path) return kStatusMissing;
  std::string base = folder;
  if (!base.empty() && base.back() != '\\') base += '\\';
  base += stem;
  for (uint32_t n = 1; n < 100000; ++n) {
    std::string candidate = base + std::to_string(n);
    if (GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    // A path that does not fit is refused rather than cut.
    if (candidate.size() + 1 > size || !CopyBounded(std::span<char>(path, size), candidate))
      return kStatusCreateFailed;
    return 0;
  }
  return kStatusCreateFailed;
}

uint16_t CMltPgSaveWin::CreateWorkFolder(char* path, size_t size) {
  if (!g_OutputHost || !path) return kStatusMissing;
  std::string folder;
  bool moved = false;
  if (!g_OutputHost->GetWorkFolder(&folder, &moved)) return kStatusMissing;
  if (moved)
    g_OutputHost->MessageBoxById(g_OutputHost->GetDialogWindow(), IDS_WORK_FOLDER_MOVED,
                                 MB_ICONEXCLAMATION);
  // The result is ignored because the call also fails when the folder is already there.
  CreateDirectoryA(folder.c_str(), nullptr);
  if (!CopyBounded(std::span<char>(path, size), folder)) return kStatusCreateFailed;
  return 0;
}

uint16_t CMltPgSaveWin::SetPath(MltPgPageRecord* page, const char* path) {
  if (!page || !path) return kStatusMissing;
  return CopyBounded(page->path, path) ? 0 : kStatusCreateFailed;
}

uint16_t CMltPgSaveWin::CreatePageFile(const char* path) {
  CFileCntl file;
  uint16_t status = file.Create(path);
  if (status != 0) return status;
  return file.Close();
}

uint16_t CMltPgSaveWin::AppendToFile(const char* path, const void* bytes, uint32_t count) {
  CFileCntl file;
  uint16_t status = file.Open(path, GENERIC_READ | GENERIC_WRITE);
  if (status != 0) return status;
  // The file is opened anew for each block, so without this seek a block would overwrite the start
  // of the page.
  status = file.Seek(0, 0, FILE_END);
  if (status == 0) status = file.Write(count, bytes);
  uint16_t closed = file.Close();
  // A failed close counts as a failed write. In both cases the file is deleted, so that a partly
  // written page is not left behind.
  if (status == 0) status = closed;
  if (status != 0) CFileCntl::Delete(path);
  return status;
}

uint16_t CMltPgSaveWin::DeletePageFile(const char* path) { return CFileCntl::Delete(path); }

uint16_t CMltPgSaveWin::CreateFolder(const char* path, bool keepVisible) {
  // Fails for an existing folder too, so a session does not take over a folder that it didn't
  // create and would later delete.
  if (!path || !CreateDirectoryA(path, nullptr)) return kStatusCreateFailed;
  if (!keepVisible) SetFileAttributesA(path, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  return 0;
}

uint16_t CMltPgSaveWin::DeleteFolderTree(const char* path, bool deleteFiles) {
  if (!path) return kStatusMissing;
  std::string folder = path;
  if (deleteFiles) {
    // Declared inside this block so that the search has ended before RemoveDirectoryA; an open
    // search handle can keep the folder from going away.
    WIN32_FIND_DATAA found;
    UniqueFind find(FindFirstFileA((folder + "\\*").c_str(), &found));
    if (find) {
      do {
        // Skips the dot entries and also real subfolders. A folder that holds a subfolder is
        // therefore not removed, and the result is kStatusDeleteFailed.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string file = folder + "\\" + found.cFileName;
        // DeleteFileA refuses read-only files. A file that still can't be deleted shows up below,
        // when RemoveDirectoryA fails on a folder that isn't empty.
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(file.c_str());
      } while (FindNextFileA(find.Get(), &found));
    }
  }
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  return RemoveDirectoryA(path) ? 0 : kStatusDeleteFailed;
}

uint16_t CMltPgSaveWin::LoadMpsLibrary() {
  if (mps_) return 0;
  if (!g_OutputHost) return kStatusLibraryMissing;
  mps_.Reset(LoadLibraryByPath(g_OutputHost->LibraryFolder() + kMultiPageLibraryName));
  return mps_ ? 0 : kStatusLibraryMissing;
}

uint16_t CMltPgSaveWin::FreeMpsLibrary() {
  mps_.Reset();
  return 0;
}

uint16_t CMltPgSaveWin::CreateMltPgFile(const char* caption, FFmtKeyRecord* key,
                                        MltPgPageRecord* firstPage, const char** writerPath,
                                        uint32_t writerKind, const char* workFolder,
                                        uint32_t editRequest, OutputTarget* target,
                                        MltPgHelpCallback help, uint32_t reserved, HWND owner,
                                        const char** filterPath, const uint8_t* scannerValue,
                                        MltPgDestinationCallback destination) {
  auto entry = FindExport<CreateMltPgFileFunction>(mps_.Get(), kMultiPageEntryName);
  // An empty page list ends here, since its head is null. caption and writerPath go to the library
  // unchecked.
  if (!key || !firstPage || !workFolder || !target || !help || !owner || !filterPath ||
      !scannerValue || !destination || !entry)
    return kStatusMissing;
  uint8_t collect[2] = {};
  if (g_FormatMgr) {
    g_FormatMgr->GetFirstCollectFlag(&collect[0]);
    g_FormatMgr->GetSecondCollectFlag(&collect[1]);
  }
  uint32_t continueFlag = g_OutputHost && g_OutputHost->GetContinueFlag() ? 1 : 0;
  // Lives until the return value has been worked out, so it covers the whole library call.
  ScanButtonPause pause;
  // Only the low byte of editRequest goes in, and only the low 16 bits of the result come out.
  return static_cast<uint16_t>(entry(caption, key, firstPage, writerPath, writerKind, workFolder,
                                     editRequest & 0xFF, target, help, reserved, owner, filterPath,
                                     collect, scannerValue, continueFlag, destination) &
                               0xFFFF);
}

// A negative byte count means the query failed and gives 0xFFFE; drive is filled in even then.
uint16_t CMltPgSaveWin::GetPathFreeSpace(const char* path, int64_t* bytes, uint16_t* drive) {
  if (!path || !bytes) return kStatusMissing;
  *bytes = CFileCntl::DiskFreeSpace(path);
  if (drive) GetDriveIndex(path, drive);
  return *bytes < 0 ? 0xFFFE : 0;
}

// Drives A to Z give 0 to 25. Clearing bit 0x20 turns lower case into upper case: 'c' is 0x63,
// becomes 0x43 and gives 2. A path without a drive letter, such as a network share, gives 27.
uint16_t CMltPgSaveWin::GetDriveIndex(const char* path, uint16_t* index) {
  if (!path || !index) return kStatusMissing;
  char letter = path[0];
  if (path[1] == ':' && ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
    *index = static_cast<uint16_t>((letter & ~0x20) - 'A');
  else
    *index = 27;
  return 0;
}

uint16_t CMltPgSaveWin::GetTempFreeSpace(int64_t* bytes, uint16_t* drive) {
  char temp[MAX_PATH];
  if (!GetTempPathA(sizeof temp, temp)) return 0xFFFE;
  return GetPathFreeSpace(temp, bytes, drive);
}

uint16_t CMltPgSaveWin::GetWorkFreeSpace(int64_t* bytes, uint16_t* drive) {
  char folder[260];
  // Besides creating the folder, this can show the message that the work folder has moved.
  uint16_t status = CreateWorkFolder(folder, sizeof folder);
  if (status != 0) return status;
  return GetPathFreeSpace(folder, bytes, drive);
}

uint16_t CMltPgSaveWin::GetOutputFreeSpace(int64_t* bytes, uint16_t* drive) {
  if (!channel_) return kStatusMissing;
  OutputTarget target{};
  uint16_t status = channel_->GetOutputTarget(&target);
  if (status != 0) return status;
  return GetPathFreeSpace(target.folder, bytes, drive);
}

// Returns the message box result; kinds other than 4 and 6 show nothing and return 0xFFFF.
uint32_t CMltPgSaveWin::ShowDiskError(int32_t kind) {
  uint32_t id = kind == 4 ? IDS_ERROR_SETTING_NOT_FOUND : kind == 6 ? IDS_ERROR_WRITE_IMAGE : 0;
  if (!id || !g_OutputHost) return 0xFFFF;
  ScanButtonPause pause;
  return g_OutputHost->MessageBoxById(g_OutputHost->GetDialogWindow(), id, MB_ICONEXCLAMATION);
}

uint16_t CMltPgSaveWin::MakeMultiPageFile(uint32_t, HWND owner, uint32_t editRequest,
                                          MltPgDestinationCallback destination) {
  if (!g_FormatMgr || !g_OutputHost || !owner || !channel_) return kStatusMissing;
  std::string caption = g_OutputHost->LoadResString(IDS_PRODUCT_CAPTION);
  if (caption.empty()) return kStatusMissing;
  FFmtKeyRecord key = {};
  std::string keyPath;
  HKEY root = nullptr;
  if (!g_OutputHost->GetUserKey(&keyPath, &root)) return kStatusMissing;
  if (!CopyBounded(key.keyPath, keyPath + "\\FFmt")) return kStatusMissing;
  key.root = root;
  bool addPage = g_FormatMgr->IsAddPageDialogOn();
  bool collect = g_FormatMgr->WriterWantsCollect();
  // With either option on there must be at least one collected page to build from.
  if ((addPage || collect) && pageCount_ == 0) return kStatusMissing;
  int32_t kind = GetWriterKind();
  if (kind != kMultiPagePdf && kind != kMultiPageTiff) return kStatusMissing;
  bool secondary = g_FormatMgr->IsSecondaryEnabled();
  // With none of the four options on there is nothing for the library to do, so this counts as
  // success.
  if (!secondary && !g_OutputHost->GetBookSpineCorrection() && !addPage && !collect) return 0;
  std::string folder = g_OutputHost->LibraryFolder();
  std::string writer = folder + "FFmt\\" + (kind == kMultiPagePdf ? "zqpdf.dll" : "zqmtf.dll");
  std::string filter = folder + "VkImFl.dll";
  // The library gets the addresses of these pointers, so writer and filter must stay alive and
  // unchanged until the call returns.
  const char* writerPath = writer.c_str();
  const char* filterPath = filter.c_str();
  char work[260] = {};
  uint16_t status = CreateWorkFolder(work, sizeof work);
  if (status != 0) return status;
  OutputTarget target{};
  status = channel_->GetOutputTarget(&target);
  if (status != 0) return status;
  uint8_t scannerValue = channel_->ScannerValue();
  status = CallCreateMltPgFile(caption.c_str(), &key, first_, &writerPath, kind, work, editRequest,
                               &target, &GuardedCdeclCallback<&OnMultiPageHelp>::Call, owner,
                               &filterPath, &scannerValue, destination);
  // The file counter moves on only after a success, and not when book spine correction was the
  // sole reason for the call.
  if (status == 0 && (secondary || addPage || collect)) {
    FileSaveRecord record{};
    if (g_FormatMgr->LoadOutputSettings(&record, this)) {
      if (record.naming.useCounter && !channel_->IsRecordKept()) {
        int16_t digits = ValidCounterDigits(record.naming.counterDigits);
        // Becomes 10 to the power of digits. With 4 digits the limit is 10000, so 9998 is followed
        // by 9999 and 9999 by 1.
        uint32_t limit = 1;
        for (int i = 0; i < digits; ++i) limit *= 10;
        record.naming.startNumber =
            record.naming.startNumber >= limit - 1 ? 1 : record.naming.startNumber + 1;
      }
      g_FormatMgr->SaveOutputSettings(record, this);
    }
  }
  return status;
}

uint32_t CMltPgSaveWin::ShowPrompt(HWND owner, int32_t kind) {
  if (!owner) return kAnswerNone;
  switch (kind) {
    case kPromptAddPage:
    case kPromptAfterError:
    case kPromptPageAddedAlt1:
    case kPromptPageAddedAlt2:
    case kPromptAfterFeederEnd:
    case kPromptLimitReached: {
      // Kinds without a text of their own, including the one after an error, share the page-added
      // message.
      uint32_t message = kind == kPromptAfterFeederEnd ? kPromptMessagePagesWaiting
                         : kind == kPromptLimitReached ? kPromptMessageFileFull
                                                       : kPromptMessagePageAdded;
      ScanButtonPause pause;
      return CMsgMltPgEditDlg(owner).DoModal(message);
    }
    case kPromptLimitBox: {
      ScanButtonPause pause;
      return g_OutputHost ? static_cast<uint32_t>(g_OutputHost->MessageBoxById(owner, IDS_FILE_FULL,
                                                                               MB_ICONEXCLAMATION))
                          : uint32_t{kAnswerNone};
    }
    case kPromptContinueScanning:
      // No ScanButtonPause here, unlike the other prompts, because this dialog polls for the
      // scanner button event itself.
      return CMsgScnContinueDlg(owner).DoModal();
    default:
      return kAnswerNone;
  }
}
