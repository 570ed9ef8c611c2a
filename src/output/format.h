#pragma once

// One output channel over the image-file writer libraries in "FFmt": the writer table, the
// channel's output settings, the numbered writer commands of each scan event, the output file
// names and the space counters.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "output/mltpg_save.h"
#include "platform/handles.h"
#include "records/file_save.h"
#include "vkui/scan_event.h"
#include "vkui/writer.h"

/// One row of the writer table.
struct WriterEntry {
  char libraryPath[260] = {};
  WriterInfoBlock info = {};
  WriterOptionPart options = {};
  uint8_t scannerValue = 0;
  UniqueModule module;  // the row's own load of the library
};

/// Save-mode bits of a channel.
enum SaveModeBits : uint16_t {
  kSaveBookSpine = 1,    // the book-spine correction window runs after the scan
  kSaveCollectPages = 2  // pages are collected in a multi-page session
};

/// The space counters copied out, for the shell and the two-output check.
struct SpaceInfo {
  uint16_t measured;
  uint16_t workDrive;
  uint64_t workFree, workPageBytes, workCommitted, workBase, workRunTotal;
  uint16_t destDrive;
  uint64_t destFree, destPageBytes, destCommitted, destBase, destRunTotal;
};

/// Bytes the bitmap copy of one page takes for the book-spine correction window, with a tenth
/// more for safety: header, colour table and the destination bytes the writer announced.
uint64_t BookSpineReserve(uint32_t bitsPerPixel, uint64_t destBytesPerPage);

class CFormat {
 public:
  CFormat(const char* formatNumberText, uint32_t launchKind);
  CFormat(const CFormat&) = delete;
  CFormat& operator=(const CFormat&) = delete;
  virtual ~CFormat();

  /// Builds the writer table and picks the channel's writer: 0, 2 (no writer) or 5.
  uint16_t Initialize(HWND owner);
  void FreeWriters();
  int32_t CountWriters();
  bool LoadWriters();
  bool RequeryWriters();
  int32_t ShowWriterOptions(HWND owner, WriterEntry* entry);
  uint16_t IsMultiPageOutput(uint8_t* multiPage);
  void SelectWriterEntry(WriterEntry* entry);
  WriterEntry* GetEntry(int32_t index) const;
  int32_t GetWriterCount() const { return writerCount_; }
  WriterEntry* CurrentEntry() const { return currentEntry_; }
  /// Copies another channel's rows over this one's (the modules stay those of the source).
  void CopyTableFrom(const CFormat& other);

  uint16_t PrepareScanOutput(HWND owner, uint32_t documentMode, int32_t runImageCount,
                             int32_t runImageIndex, double width, double height, uint32_t imageKind,
                             uint8_t forcedSize);
  bool MakeOutputFileName(WriterEntry* entry, FileSaveRecord* record, uint16_t* status);
  uint16_t CheckNextFileName(FileSaveRecord* record);
  void AdvanceCounter();
  bool FinishDocument();
  int32_t GetPagesWritten() const;
  bool IsMultiPageWriter();
  bool AppendsRunToDocument();
  bool IsRecordKept() const;
  bool OpenResultFolder(HWND owner);
  bool ChooseOutputFolder();
  uint16_t GetOutputTarget(OutputTarget* target);
  static bool GetFormatName(const char* text, const char** name);
  bool FindFormatWriter(std::string* extension, std::string* libraryName);
  static int32_t MapWriterStatus(uint16_t status);
  /// True for an existing folder; with kind 1 also for a drive's root or a remote folder. A
  /// refused path is replaced by the special folder of the kind value, when it is not 0.
  static bool ValidateFolder(int kind, char* path, size_t size, uint32_t* value);

  /// The scan events of this channel, on the route chosen at event 0.
  uint32_t DispatchScanEvent(uint32_t event, void* data1, void* data2);
  uint32_t OnScanEventSingle(uint32_t event, void* data1, void* data2);
  uint32_t OnScanEventMultiPage(uint32_t event, void* data1, void* data2);
  bool OnImageHeader(const ScanImageRecord* image, const WriterPalette* palette);
  bool OnImageBand(const uint8_t* bytes, const ScanBandRecord* band);
  bool OnImageEnd(const uint16_t* pendingCount);
  bool OnScanEnd(const uint8_t* completed);
  bool OnPageSetup(const ScanImageRecord* image);
  bool OnScanStartWarning();
  bool ReportPendingError();
  /// Shows the status of a writer failure inside an image of a single-image run; passes ok on.
  bool ReportIfFailed(bool ok);
  bool OnPageStart(const ScanImageRecord* image, const WriterPalette* palette);
  bool OnPageBand(const uint8_t* bytes, const ScanBandRecord* band);
  bool EndPage();
  bool AbortPage();
  /// Removes the empty file that reserved the output name, when this channel made one.
  void DeletePlaceholder();
  /// The program is about to end in the middle of a scan: the image begun is closed as aborted,
  /// so that the writer removes what it had written of it, and an empty reserved name goes;
  /// files and document pages already finished stay.
  void AbandonScan();

  uint16_t GetSaveMode() const { return saveMode_; }
  void AddSaveMode(uint16_t bits) { saveMode_ |= bits; }
  void SetSaveMode(uint16_t bits) { saveMode_ = bits; }
  uint16_t GetLastStatus() const { return lastStatus_; }
  void SetLastStatus(uint16_t status) { lastStatus_ = status; }
  bool IsErrorPending() const { return errorPending_ != 0; }
  void SetErrorPending(bool pending) { errorPending_ = pending ? 1 : 0; }
  void SetStartWarning(bool flag) { startWarning_ = flag ? 1 : 0; }
  void SetSecondPhase() { secondPhase_ = 1; }
  bool PlaceholderCreated() const { return placeholderCreated_ != 0; }
  CMltPgSaveWin* GetSaveWindow() const { return saveWindow_.get(); }
  const FileSaveRecord& Record() const { return record_; }
  const char* FormatNumberText() const { return formatNumberText_; }
  uint8_t ScannerValue() const { return scannerValue_; }
  WriterOptionPart* CurrentOptions() const;

  // Disk space.
  uint16_t CheckDiskSpace(const WriterSizeRecord* size, bool* moved);
  uint16_t CheckPageLimitAndSpace(const WriterSizeRecord* size, bool* moved);
  uint16_t MakeWorkFolder(int64_t* freeBytes, uint16_t* drive, bool* moved);
  uint16_t GetOutputFreeSpace(int64_t* freeBytes, uint16_t* drive);
  uint16_t GetSpaceInfo(SpaceInfo* info) const;
  uint16_t SetSpaceInfo(const SpaceInfo& info);
  void ResetSpaceCounters();
  bool IsDocumentWriterBySize() const;
  const WriterSizeRecord& SizeRecord() const { return sizeRecord_; }
  uint32_t PagesToCome() const { return pagesToCome_; }
  const WriterImageInfo& SetupImage() const { return setupImage_; }
  /// Measures work folder and destination and sets the per-page estimates (both-output check).
  uint16_t MeasureFreeSpace(bool firstPass, bool* moved);

 private:
  friend class CFormatMgr;
  bool ReadRecord();
  void StoreRecord();
  bool ChooseRow(bool storeIcm);
  void ApplyForcedFormat(FileSaveRecord* record);
  void RestoreStoredFormat();
  void ApplyIcmLock();
  uint16_t Command(uint32_t command, void* record, void* extra);
  void CloseAfterFailure();
  void CreatePlaceholder();
  uint16_t ExchangeOptions();
  void ReadScannerText();
  bool CheckImageSizeLimits(const WriterImageInfo& info, uint32_t orientation);
  void FillImageInfo(const ScanImageRecord& image, WriterImageInfo* info) const;
  void NextRunName();
  uint16_t CheckSpaceOnce(const WriterSizeRecord& size, bool* moved);

  uint8_t errorPending_ = 0;
  HWND ownerWindow_ = nullptr;
  std::unique_ptr<WriterEntry[]> writerTable_;  // one row for each writer counted at start
  int32_t writerCapacity_ = 0;
  WriterEntry* currentEntry_ = nullptr;
  int32_t writerCount_ = 0;
  uint32_t documentMode_ = 0;
  int32_t runImageCount_ = 0;
  int32_t runImageIndex_ = 0;
  FileSaveRecord record_ = {};
  WriterBlock block_ = {};
  WriterImageInfo imageInfo_ = {};
  WriterBand band_ = {};
  WriterPalette palette_ = {};
  int32_t documentPages_ = 0;
  MltPgPageRecord* pageBuffer_ = nullptr;
  uint32_t pageNumber_ = 0;
  std::unique_ptr<CMltPgSaveWin> saveWindow_;
  char formatNumberText_[260] = {};
  uint32_t launchKind_ = 0;
  WriterSizeRecord sizeRecord_ = {};
  uint16_t lastStatus_ = 0;
  uint8_t multiPageAnswer_ = 0;
  uint16_t saveMode_ = 0;
  uint8_t scannerValue_ = 0;
  uint8_t startWarning_ = 1;
  // Space counters.
  uint8_t measured_ = 0;
  uint16_t workDrive_ = 27, destDrive_ = 27;
  uint64_t workFree_ = 0, destFree_ = 0;
  uint64_t workPageBytes_ = 0, destPageBytes_ = 0;
  uint32_t pagesToCome_ = 0;
  uint32_t pagesCounted_ = 0;
  uint64_t workCommitted_ = 0, destCommitted_ = 0;
  uint64_t workBase_ = 0, destBase_ = 0;
  uint64_t workRunTotal_ = 0, destRunTotal_ = 0;
  uint32_t pagesPerFile_ = 0;
  uint8_t splitDisabled_ = 0;
  uint8_t placeholderCreated_ = 0;
  char extraText_[130] = {};
  uint32_t imageKind_ = 1;
  uint8_t forcedSize_ = 0;
  uint32_t forcedWidth_ = 0, forcedHeight_ = 0;
  uint8_t secondPhase_ = 0;
  // The number the run's first name started from, so that a kept record counts on within a run.
  bool runNumberValid_ = false;
  uint32_t runNumber_ = 0;
  WriterImageInfo setupImage_ = {};
  // The writer's page split, given through its callback during commands 0 and 1.
  static uint8_t pendingSplitDisabled_;
  static uint32_t pendingPagesPerFile_;
  static int __cdecl OnWriterPageSplit(uint8_t splitDisabled, uint32_t pagesPerFile);
  static int __cdecl OnWriterSettings(int16_t kind, int16_t operation, void* context, void* record);
};
