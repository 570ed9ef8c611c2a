#pragma once

// The format manager: the one object through which scanned images are saved to files in a
// stand-alone run. It owns the primary and the secondary output channel and routes the scanner's
// events to the current one.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "output/format.h"

class CFormatMgr {
 public:
  CFormatMgr(const char* formatNumberText, uint32_t launchKind);
  CFormatMgr(const CFormatMgr&) = delete;
  CFormatMgr& operator=(const CFormatMgr&) = delete;
  ~CFormatMgr();

  /// Creates and initialises both channels: 0, or 5 with both deleted.
  uint16_t Initialize(HINSTANCE instance);
  void UnloadWriters();
  void DeleteWriters();

  /// The scan-event router, handed to the scanner as the event callback of a final scan: a plain
  /// stdcall function whose byte answer is a truth value; 0 stops the scan.
  static uint8_t WINAPI OnScanEvent(uint32_t event, void* data1, void* data2);
  uint32_t RouteEvent(uint32_t event, void* data1, void* data2);
  /// Events of the book-spine correction window: straight to the single-file handlers.
  uint32_t RouteScanEvent(uint32_t event, void* data1, void* data2);

  void SelectWriter(int index);
  void SetSecondaryEnabled(bool flag) { secondaryEnabled_ = flag ? 1 : 0; }
  bool IsSecondaryEnabled() const { return secondaryEnabled_ != 0; }
  uint16_t CurrentIndex() const { return currentIndex_; }
  bool IsBusy() const { return busy_ != 0; }
  bool LoadOutputSettings(FileSaveRecord* record, const CMltPgSaveWin* window);
  bool SaveOutputSettings(const FileSaveRecord& record, const CMltPgSaveWin* window);
  int32_t PrepareOutputImage(HWND owner, uint32_t documentMode, int32_t runImageCount,
                             int32_t runImageIndex, double width, double height, uint32_t imageKind,
                             uint8_t forcedSize, double secondWidth, double secondHeight,
                             uint32_t secondImageKind);
  bool FinishDocument();
  void CloseOutputFiles();
  uint16_t CheckNextFileName(FileSaveRecord* record);
  bool CheckNextFileNameFor(int channel, WriterEntry* row, FileSaveRecord* record,
                            uint16_t* status);
  static bool ValidateOutputFolder(int kind, char* path, size_t size, uint32_t* value);
  int32_t CountWriters();
  bool LoadWriters();
  bool RequeryWriters();
  WriterEntry* GetFormatEntry(int32_t index);
  int32_t ShowWriterOptions(HWND owner, WriterEntry* row);
  void SyncWriterTables(int direction);
  bool GetForcedFormatWriter(std::string* extension, std::string* libraryName);
  bool IsMultiPageFormat();
  uint16_t IsMultiPageOutput(int which, uint8_t* multiPage);
  bool IsAddPageDialogOn();
  bool WriterWantsCollect();
  uint16_t GetFirstCollectFlag(uint8_t* flag);
  uint16_t GetSecondCollectFlag(uint8_t* flag);
  uint8_t GetScannerWriterValue();
  uint16_t GetSaveMode();
  void SetSaveMode(uint16_t bits);
  void ResetSaveMode(uint16_t bits);
  void SetWriterFlag(bool flag);
  uint16_t GetLastStatus();
  void SetLastStatus(uint16_t status);
  void SetErrorPending(bool pending);
  bool ReportPendingError();
  int32_t GetPagesWritten();
  void OpenResultFolders(HWND owner);
  bool ChooseOutputFolder();
  uint16_t GetOutputFreeSpace(int64_t* bytes, uint16_t* drive);
  uint16_t GetOutputTarget(OutputTarget* target);
  bool IsRecordKept();
  uint16_t BeginMultiPageSession(const char* folder);
  uint16_t EndMultiPageSession();
  /// Both outputs give up the scan on its way (CFormat::AbandonScan).
  void AbandonScan();
  bool IsMultiPageActive();
  uint16_t GetPage(uint32_t n, MltPgPageRecord** page);
  uint32_t GetPageCount();
  uint32_t GetTotalPageCount();
  uint16_t InsertPage(const MltPgPageRecord* page, uint32_t n);
  uint16_t GetPageFlag();
  void ClearPageFlag();
  uint16_t CreateWorkFolder(char* path, size_t size);
  uint32_t ShowMultiPagePrompt(HWND owner, int32_t kind);
  uint16_t SaveAllPages(uint32_t arg1, HWND owner, uint32_t editRequest,
                        MltPgDestinationCallback destination);
  void ResetSizeCounters();
  uint16_t GetSpaceInfo(SpaceInfo* info);
  uint16_t GetSpaceInfoOf(SpaceInfo* info, int which);
  uint16_t CheckDiskSpaceBoth(const WriterSizeRecord* size, bool* moved);
  /// 222 when the page does not fit the work folder, 221 when it does not fit the destination.
  static uint16_t CheckSpaceWithEstimates(const SpaceInfo& info, bool documentWriter);
  /// Counts a page that fitted into the current channel's totals (and the primary's they share).
  void AddPageToSpaceInfo(const WriterSizeRecord& size, bool documentWriter, bool sameDest,
                          SpaceInfo* info, SpaceInfo* primaryInfo);

  CFormat* Current() const { return current_; }
  CFormat* Primary() const { return primary_.get(); }
  CFormat* Secondary() const { return secondary_.get(); }
  const char* FormatNumberText() const { return formatNumberText_; }

 private:
  uint32_t PageSetupBoth(void* primaryImage, void* secondaryImage);
  void Select(uint16_t index);

  CFormat* current_ = nullptr;
  std::unique_ptr<CFormat> primary_;
  std::unique_ptr<CFormat> secondary_;
  uint16_t currentIndex_ = 0;
  uint8_t secondaryEnabled_ = 0;
  uint16_t busy_ = 0;
  char formatNumberText_[260] = {};
  uint32_t launchKind_ = 0;
};

/// Set by the stand-alone front end for the run; null means nothing is saved to files.
extern CFormatMgr* g_FormatMgr;
