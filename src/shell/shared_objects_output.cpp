// The format manager and the basic-scan window bridge as the shell owns them.
#include <new>
#include <string>

#include "output/bscwin.h"
#include "output/format.h"
#include "output/format_mgr.h"
#include "platform/bounded_text.h"
#include "shell/shared_objects.h"
#include "shell/upward_calls.h"

namespace {
// Forwards the shell's calls to a CFormatMgr and a CBSCWin, converting number types, text buffers
// and records between the two sides. Each wrapper owns its object: the constructor publishes it in
// g_FormatMgr or g_BSCWin, and DeleteThis deletes first the object and then the wrapper. The two
// create functions return null when either of their allocations fails. The folder check bypasses
// the wrappers but needs g_FormatMgr to be set.
class FormatManager final : public ShellFormatManager {
 public:
  explicit FormatManager(CFormatMgr* formats) : formats_(formats) { g_FormatMgr = formats; }
  void DeleteThis() override {
    // The global is cleared before the delete, so code reached from the manager's destructor finds
    // null there and not an object half destroyed. The comparison keeps a newer manager published
    // when an older wrapper goes.
    if (g_FormatMgr == formats_) g_FormatMgr = nullptr;
    delete formats_;
    delete this;
  }
  ErrorCode Initialize(HINSTANCE instance) override {
    uint16_t code = formats_->Initialize(instance);
    return static_cast<ErrorCode>(code);
  }
  void UnloadWriters() override { formats_->UnloadWriters(); }
  void DeleteWriters() override { formats_->DeleteWriters(); }
  bool GetForcedFormatWriter(char* extension, char* library) override {
    std::string ext, lib;
    if (!formats_->GetForcedFormatWriter(&ext, &lib)) return false;
    // Only bare pointers arrive, so both buffers must hold MAX_PATH characters; the spans rely on
    // it. When no writer is forced, neither buffer is touched.
    CopyBounded(std::span<char>(extension, MAX_PATH), ext);
    CopyBounded(std::span<char>(library, MAX_PATH), lib);
    return true;
  }
  bool IsMultiPageOutput(uint32_t pageKind, uint8_t* multiPage) override {
    // The manager answers with a status, where 0 is success. True therefore means that the
    // question could be answered; whether the output takes several pages is in multiPage.
    return formats_->IsMultiPageOutput(static_cast<int>(pageKind), multiPage) == 0;
  }
  bool IsAddPageDialogOn() override { return formats_->IsAddPageDialogOn(); }
  void AbandonScan() override { formats_->AbandonScan(); }
  bool IsMultiPageActive() override { return formats_->IsMultiPageActive(); }
  uint32_t GetPagesWritten() override {
    int32_t pages = formats_->GetPagesWritten();
    // A negative count would become a huge unsigned number, so it is cut to 0: -1 gives 0, while 3
    // stays 3.
    return pages > 0 ? static_cast<uint32_t>(pages) : 0;
  }
  uint16_t GetSaveMode() override { return formats_->GetSaveMode(); }
  void ResetSaveMode(uint16_t bits) override { formats_->ResetSaveMode(bits); }
  void SetSaveMode(uint16_t bits) override { formats_->SetSaveMode(bits); }
  uint32_t GetTotalPageCount() override { return formats_->GetTotalPageCount(); }
  uint32_t GetPageCount() override { return formats_->GetPageCount(); }
  bool GetPage(uint32_t page, bool* forBasicScan) override {
    MltPgPageRecord* record = nullptr;
    // A zero status without a record counts as failure too. forBasicScan is written only once
    // there is a record to read, so the caller must look at the result first.
    if (formats_->GetPage(page, &record) != 0 || !record) return false;
    *forBasicScan = record->bookSpine != 0;
    return true;
  }
  uint16_t ShowMultiPagePrompt(HWND owner, uint16_t kind) override {
    return static_cast<uint16_t>(formats_->ShowMultiPagePrompt(owner, kind));
  }
  uint16_t GetLastStatus() override { return formats_->GetLastStatus(); }
  void SetLastStatus(uint16_t status) override { formats_->SetLastStatus(status); }
  void SetErrorPending() override { formats_->SetErrorPending(true); }
  void ReportPendingError() override { formats_->ReportPendingError(); }
  uint16_t GetPageFlag() override { return formats_->GetPageFlag(); }
  void ClearPageFlag() override { formats_->ClearPageFlag(); }
  void EndMultiPageSession() override { formats_->EndMultiPageSession(); }
  int16_t SaveAllPages(uint32_t channel, HWND owner, uint8_t editRequest,
                       MltPgDestinationCallback callback) override {
    return static_cast<int16_t>(formats_->SaveAllPages(channel, owner, editRequest, callback));
  }
  uint16_t CreateWorkFolder(char* path) override {
    // The buffer size is not passed in by the shell, so path must have room for MAX_PATH
    // characters.
    return formats_->CreateWorkFolder(path, MAX_PATH);
  }
  uint16_t BeginMultiPageSession(const char* folder) override {
    return formats_->BeginMultiPageSession(folder);
  }
  uint16_t GetSpaceInfo(ShellSpaceInfo* info) override {
    // Zeroed first because the sum below is stored whatever the status says. With a run total of
    // 500, a base of 200 and 100 for the pages, bytesNeeded becomes 800; after a failure the
    // status, not the sum, is what counts.
    SpaceInfo space{};
    uint16_t status = formats_->GetSpaceInfo(&space);
    // The destination must hold what the run has committed and the pages still to come.
    info->bytesNeeded =
        static_cast<int64_t>(space.destRunTotal + space.destBase + space.destPageBytes);
    return status;
  }
  uint16_t GetOutputFreeSpace(int64_t* freeBytes, uint16_t* drive) override {
    return formats_->GetOutputFreeSpace(freeBytes, drive);
  }
  bool ChooseOutputFolder() override { return formats_->ChooseOutputFolder(); }
  uint16_t GetOutputTarget(OutputTarget* target) override {
    return formats_->GetOutputTarget(target);
  }
  void OpenResultFolders(HWND owner) override { formats_->OpenResultFolders(owner); }

 private:
  ~FormatManager() = default;
  CFormatMgr* formats_;
};

// Passes each call to the bridge with its arguments and result unchanged. The path buffers, counts
// and result records stay the caller's.
class BasicScan final : public ShellBasicScan {
 public:
  explicit BasicScan(CBSCWin* bridge) : bridge_(bridge) { g_BSCWin = bridge; }
  void DeleteThis() override {
    if (g_BSCWin == bridge_) g_BSCWin = nullptr;
    delete bridge_;
    delete this;
  }
  void ShowWaitWindow() override { bridge_->ShowWaitWindow(); }
  void CloseWaitWindow() override { bridge_->CloseWaitWindow(); }
  ErrorCode PageToBmp(char* path, size_t size, uint32_t page) override {
    return bridge_->PageToBmp(path, size, page);
  }
  ErrorCode Run(HINSTANCE resources, HINSTANCE commandResources, BookSpineResultPaths* results,
                const char* bitmapPath, uint32_t* count) override {
    return bridge_->Run(resources, commandResources, results, bitmapPath, count);
  }
  ErrorCode ReadBackPage(BookSpineResultPaths* results, uint32_t page, uint32_t count,
                         HWND owner) override {
    return bridge_->ReadBackPage(results, page, count, owner);
  }
  ErrorCode ReadBackPages(BookSpineResultPaths* results, uint32_t page, uint32_t count) override {
    return bridge_->ReadBackPages(results, page, count);
  }

 private:
  ~BasicScan() = default;
  CBSCWin* bridge_;
};
}  // namespace

ShellFormatManager* CreateFormatManager(const char* formatText, uint32_t language) {
  CFormatMgr* formats = new (std::nothrow) CFormatMgr(formatText, language);
  if (!formats) return nullptr;
  FormatManager* wrapper = new (std::nothrow) FormatManager(formats);
  // Ownership passes to the wrapper only when it exists, so the manager is deleted here if it does
  // not. g_FormatMgr still has its former value then.
  if (!wrapper) delete formats;
  return wrapper;
}

ShellBasicScan* CreateBasicScan() {
  CBSCWin* bridge = new (std::nothrow) CBSCWin();
  if (!bridge) return nullptr;
  BasicScan* wrapper = new (std::nothrow) BasicScan(bridge);
  if (!wrapper) delete bridge;
  return wrapper;
}

bool ValidateOutputFolderOfRun(uint32_t mode, char* path, uint32_t* value) {
  // The check itself is static and uses no manager object; g_FormatMgr only tells whether a run
  // has one. While it is null, path and value are left as they were.
  return g_FormatMgr &&
         CFormatMgr::ValidateOutputFolder(static_cast<int>(mode), path, MAX_PATH, value);
}
