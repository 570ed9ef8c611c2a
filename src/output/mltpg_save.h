/*
 * Splits a session into two classes. CMltPgSaveMgr keeps the page list, its count and the work
 * folder path, and reaches disk, dialogs and the writer library through virtual methods that
 * CMltPgSaveWin implements. The usual order is BeginSession, then AppendPage and WritePage for
 * each page, then MakeMultiPageFile and EndSession; making the file does not clear the list. Page
 * numbers start at 1 and shift when a page is inserted or deleted, so a number kept across such a
 * call may mean another page.
 */
#pragma once

// A multi-page session: pages of a scan collected as page files in a hidden work folder, with a
// list of their descriptions, until VKMPS.DLL builds the PDF or multi-page TIFF file from them.

#include <windows.h>

#include <cstdint>

#include "platform/handles.h"
#include "vkui/multipage.h"

class CFormat;

/// The prompts of a session (ShowPrompt).
enum MultiPagePromptKind : int32_t {
  kPromptAddPage = 0,
  kPromptAfterError = 1,
  kPromptAfterFeederEnd = 2,
  kPromptLimitReached = 3,
  // Kinds a caller may send that are shown as the page-added prompt; this system sends neither.
  kPromptPageAddedAlt1 = 4,
  kPromptPageAddedAlt2 = 6,
  // Shown as a plain message box, so ShowPrompt returns that box's result and not a
  // MultiPageAnswer.
  kPromptLimitBox = 5,
  // The one kind that opens CMsgScnContinueDlg, which the scanner's own button can also answer.
  kPromptContinueScanning = 101,
};

/// Buttons of the prompts.
enum MultiPageAnswer : uint32_t {
  // The prompts end with the id of the control that was pressed, so the button values here must
  // stay equal to the control ids in the dialog resources.
  kAnswerScanNext = 1075,
  kAnswerEditAndSave = 1076,
  kAnswerSave = 1077,
  kAnswerDiscard = 1078,
  // Not a button on the screen: the poll timer of the continue prompt ends the dialog with this
  // value.
  kAnswerScannerButton = 1084,
  // Also the answer when there is no owner window, no host or no such prompt kind.
  kAnswerNone = 0xFFFF,
};

class CMltPgSaveMgr {
 public:
  CMltPgSaveMgr() = default;
  // A copy would share the page records, and both sessions would delete them.
  CMltPgSaveMgr(const CMltPgSaveMgr&) = delete;
  CMltPgSaveMgr& operator=(const CMltPgSaveMgr&) = delete;
  // Frees no pages. A derived class has to call Reset in its own destructor, while its overrides
  // can still be reached.
  virtual ~CMltPgSaveMgr() = default;

  virtual int32_t GetWriterKind() = 0;
  virtual uint16_t MakeMultiPageFile(uint32_t arg1, HWND owner, uint32_t editRequest,
                                     MltPgDestinationCallback destination) = 0;
  virtual uint32_t ShowPrompt(HWND owner, int32_t kind) = 0;
  virtual uint16_t MakePageFileName(const char* folder, const char* stem, char* path,
                                    size_t size) = 0;
  virtual uint16_t CreateWorkFolder(char*, size_t) { return 0; }
  // Allows for one page more than the list holds: 2 pages give 3 x 43200 = 129600.
  virtual uint64_t GetHeaderReserve() { return (uint64_t{pageCount_} + 1) * 43200; }
  virtual uint16_t OnPageOpened(uint32_t) { return 0; }
  // WritePage calls this when adding bytes to page n has failed; the page's record stays in the
  // list.
  virtual uint16_t OnPageClosed(uint32_t) { return 0; }
  virtual uint16_t SetPath(MltPgPageRecord* page, const char* path) = 0;
  virtual uint16_t CreatePageFile(const char* path) = 0;
  virtual uint16_t AppendToFile(const char* path, const void* bytes, uint32_t count) = 0;
  virtual uint16_t DeletePageFile(const char* path) = 0;
  virtual uint16_t CreateFolder(const char* path, bool keepVisible) = 0;
  virtual uint16_t DeleteFolderTree(const char* path, bool deleteFiles) = 0;
  virtual uint16_t LoadMpsLibrary() = 0;
  virtual uint16_t FreeMpsLibrary() = 0;
  virtual uint16_t CreateMltPgFile(const char* caption, FFmtKeyRecord* key,
                                   MltPgPageRecord* firstPage, const char** writerPath,
                                   uint32_t writerKind, const char* workFolder,
                                   uint32_t editRequest, OutputTarget* target,
                                   MltPgHelpCallback help, uint32_t reserved, HWND owner,
                                   const char** filterPath, const uint8_t* scannerValue,
                                   MltPgDestinationCallback destination) = 0;
  virtual uint16_t GetPathFreeSpace(const char* path, int64_t* bytes, uint16_t* drive) = 0;
  virtual uint16_t GetDriveIndex(const char* path, uint16_t* index) = 0;
  virtual uint32_t ShowDiskError(int32_t kind) = 0;

  uint16_t BeginSession(const char* folder);
  uint16_t EndSession();
  uint16_t Reset();
  bool IsActive() const { return active_ != 0; }
  uint32_t GetPageCount() const { return pageCount_; }
  uint16_t GetPageFlag() const { return pageFlag_; }
  void ClearPageFlag() { pageFlag_ = 0; }
  bool GetWorkFolder(char* buffer, size_t size) const;
  const char* WorkFolder() const { return workFolder_; }
  /// Page n, counting from 1.
  uint16_t GetPage(uint32_t n, MltPgPageRecord** page) const;
  // The session keeps ownership. The pointer is valid until that page is deleted or the session is
  // reset, and is null for an empty list.
  MltPgPageRecord* FirstPage() const { return first_; }
  uint16_t AppendPage(const MltPgPageRecord& page, uint32_t* n);
  uint16_t InsertPage(const MltPgPageRecord* page, uint32_t n);
  uint16_t DeletePage(uint32_t n);
  uint16_t DeleteAllPages();
  uint16_t WritePage(const void* bytes, uint32_t count, uint32_t n);
  static uint16_t GetImageCode(const WriterImageInfo& info, uint32_t* code);
  static uint64_t GetPageDataSize(const WriterImageInfo& info);
  static uint64_t EstimateFileSize(uint64_t extra, const WriterImageInfo& info);
  uint64_t GetTotalSize(uint64_t base) const;
  uint16_t CheckPageLimit(uint32_t limit) const;
  uint16_t CallCreateMltPgFile(const char* caption, FFmtKeyRecord* key, MltPgPageRecord* first,
                               const char** writerPath, uint32_t writerKind, const char* workFolder,
                               uint32_t editRequest, OutputTarget* target, MltPgHelpCallback help,
                               HWND owner, const char** filterPath, const uint8_t* scannerValue,
                               MltPgDestinationCallback destination);

 protected:
  // Must equal the length of the list at first_: DeletePage follows the links by this count
  // without testing them for null.
  uint32_t pageCount_ = 0;
  // Head of a singly linked list in page order; the records are created and deleted by this class.
  MltPgPageRecord* first_ = nullptr;
  uint8_t active_ = 0;
  uint16_t pageFlag_ = 0;
  // Empty when there is no folder to delete. Reset goes by this and not by active_.
  char workFolder_[260] = {};
};

/// The session with everything that needs Windows: files, folders, free space, prompts and the
/// multi-page writer library. Each output channel owns one.
class CMltPgSaveWin : public CMltPgSaveMgr {
 public:
  explicit CMltPgSaveWin(CFormat* channel) : channel_(channel) {}
  ~CMltPgSaveWin() override;

  int32_t GetWriterKind() override;
  uint16_t MakeMultiPageFile(uint32_t arg1, HWND owner, uint32_t editRequest,
                             MltPgDestinationCallback destination) override;
  uint32_t ShowPrompt(HWND owner, int32_t kind) override;
  uint16_t MakePageFileName(const char* folder, const char* stem, char* path, size_t size) override;
  uint16_t CreateWorkFolder(char* path, size_t size) override;
  uint16_t SetPath(MltPgPageRecord* page, const char* path) override;
  uint16_t CreatePageFile(const char* path) override;
  uint16_t AppendToFile(const char* path, const void* bytes, uint32_t count) override;
  uint16_t DeletePageFile(const char* path) override;
  uint16_t CreateFolder(const char* path, bool keepVisible) override;
  uint16_t DeleteFolderTree(const char* path, bool deleteFiles) override;
  uint16_t LoadMpsLibrary() override;
  uint16_t FreeMpsLibrary() override;
  uint16_t CreateMltPgFile(const char* caption, FFmtKeyRecord* key, MltPgPageRecord* firstPage,
                           const char** writerPath, uint32_t writerKind, const char* workFolder,
                           uint32_t editRequest, OutputTarget* target, MltPgHelpCallback help,
                           uint32_t reserved, HWND owner, const char** filterPath,
                           const uint8_t* scannerValue,
                           MltPgDestinationCallback destination) override;
  uint16_t GetPathFreeSpace(const char* path, int64_t* bytes, uint16_t* drive) override;
  uint16_t GetDriveIndex(const char* path, uint16_t* index) override;
  uint32_t ShowDiskError(int32_t kind) override;
  // For this query and the next two, drive may be null if the caller doesn't need the drive index.
  uint16_t GetTempFreeSpace(int64_t* bytes, uint16_t* drive);
  uint16_t GetWorkFreeSpace(int64_t* bytes, uint16_t* drive);
  uint16_t GetOutputFreeSpace(int64_t* bytes, uint16_t* drive);

 private:
  // Not deleted by this class. The methods that use it test it for null first.
  CFormat* channel_;
  // Holds the library from LoadMpsLibrary to FreeMpsLibrary; CallCreateMltPgFile pairs the two
  // around its call.
  UniqueModule mps_;
};
