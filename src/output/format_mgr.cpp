/*
 * Runs a primary and an optional secondary output channel behind one set of calls. Both channel
 * objects are built together, but the secondary takes part in most work only while
 * secondaryEnabled_ is set. current_ and currentIndex_ name the selected channel; scan events can
 * move that selection, and calls that speak of one channel act on it. Events enter through the
 * static OnScanEvent, pass to RouteEvent and go on to a channel's DispatchScanEvent. Work for both
 * channels runs primary first, and in several calls the secondary's turn depends on the primary's
 * success. The disk-space check at the end carries running totals between the channels, because
 * they share the work folder.
 */
#include "output/format_mgr.h"

#include <cstring>
#include <new>

#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "vkui/multipage.h"

CFormatMgr::CFormatMgr(const char* formatNumberText, uint32_t launchKind)
    : launchKind_(launchKind) {
  // A null text is stored as an empty one, so both channels receive a valid string in Initialize.
  CopyBounded(formatNumberText_, formatNumberText ? formatNumberText : "");
}

CFormatMgr::~CFormatMgr() { DeleteWriters(); }

void CFormatMgr::AbandonScan() {
  if (primary_) primary_->AbandonScan();
  if (secondary_) secondary_->AbandonScan();
}

uint16_t CFormatMgr::Initialize(HINSTANCE instance) {
  primary_.reset(new (std::nothrow) CFormat(formatNumberText_, launchKind_));
  current_ = primary_.get();
  currentIndex_ = 0;
  secondary_.reset(new (std::nothrow) CFormat(formatNumberText_, launchKind_));
  HWND owner = reinterpret_cast<HWND>(instance);
  // Each channel makes sure that the multi-page library loads; held here, it starts only once.
  UniqueModule multiPage(
      g_OutputHost ? LoadLibraryByPath(g_OutputHost->LibraryFolder() + kMultiPageLibraryName)
                   : nullptr);
  // Both channels must initialize even while the second output is switched off, since it can be
  // enabled later without another call here. The first failure stops the chain, and any nonzero
  // channel status, including 2 for no writer, reaches the caller as 5 with both channels deleted.
  if (!primary_ || !secondary_ || primary_->Initialize(owner) != 0 ||
      secondary_->Initialize(owner) != 0) {
    DeleteWriters();
    return 5;
  }
  return 0;
}

void CFormatMgr::UnloadWriters() {
  if (primary_) primary_->FreeWriters();
  if (secondary_) secondary_->FreeWriters();
}

void CFormatMgr::DeleteWriters() {
  primary_.reset();
  secondary_.reset();
  // current_ is a plain pointer into one of the two owned channels. Clearing it makes the null
  // tests in the other methods hold after deletion.
  current_ = nullptr;
}

// Keeps current_ and currentIndex_ in step. It does not look at secondaryEnabled_, so callers test
// that first; index 1 without a secondary object falls back to the primary.
void CFormatMgr::Select(uint16_t index) {
  if (index == 1 && secondary_) {
    current_ = secondary_.get();
    currentIndex_ = 1;
  } else {
    current_ = primary_.get();
    currentIndex_ = 0;
  }
}

// A request for the secondary while it is disabled selects the primary. The event
// kScanSelectSecondary differs here: it then leaves the selection as it was.
void CFormatMgr::SelectWriter(int index) { Select(index == 1 && secondaryEnabled_ ? 1 : 0); }

// The callback has no context argument, so the manager is found through the global; without one
// the event counts as failed.
uint8_t WINAPI CFormatMgr::OnScanEvent(uint32_t event, void* data1, void* data2) {
  if (!g_FormatMgr) return 0;
  return static_cast<uint8_t>(g_FormatMgr->RouteEvent(event, data1, data2) & 0xFF);
}

// Handles the events that concern the pair of channels and passes the others to the selected one.
// Zero means failure, and only the low byte of a channel's answer counts.
uint32_t CFormatMgr::RouteEvent(uint32_t event, void* data1, void* data2) {
  if (!current_) return 0;
  switch (event) {
    case kScanSelectPrimary:
      Select(0);
      return 1;
    case kScanSelectSecondary:
      if (secondaryEnabled_) Select(1);
      return 1;
    case kScanBeginBoth:
      // While busy_ is set, the save-mode calls and IsMultiPageFormat deal with the selected
      // channel alone instead of combining both.
      busy_ = 1;
      return 1;
    case kScanEndBoth:
      busy_ = 0;
      return 1;
    // The primary ends first, and the secondary receives the event only if the primary answered
    // nonzero. The selection stays on the channel that ran last, so a status read afterwards comes
    // from that one.
    case kScanEnd: {
      Select(0);
      uint32_t result = current_->DispatchScanEvent(event, data1, data2) & 0xFF;
      if (result && secondaryEnabled_ && secondary_) {
        Select(1);
        result = current_->DispatchScanEvent(event, data1, data2) & 0xFF;
      }
      return result;
    }
    case kScanPageSetupBoth:
      return PageSetupBoth(data1, data2);
    default:
      break;
  }
  uint32_t result = current_->DispatchScanEvent(event, data1, data2) & 0xFF;
  // With two outputs, a failure in one channel also removes the empty file that reserved the
  // other's name. A multi-page writer's placeholder is left alone.
  if (!result && secondaryEnabled_ && primary_ && secondary_) {
    CFormat* other = currentIndex_ == 1 ? primary_.get() : secondary_.get();
    if (!other->IsMultiPageWriter()) other->DeletePlaceholder();
  }
  return result;
}

// Sets up the page on both channels, each with its own image record, and puts the caller's
// selection back at the end. The secondary is set up only after the primary has succeeded.
uint32_t CFormatMgr::PageSetupBoth(void* primaryImage, void* secondaryImage) {
  uint16_t remembered = currentIndex_;
  Select(0);
  primary_->SetSecondPhase();
  uint32_t result = primary_->DispatchScanEvent(kScanPageSetupBoth, primaryImage, nullptr) & 0xFF;
  if (secondaryEnabled_ && secondary_) {
    if (result) {
      Select(1);
      secondary_->SetSecondPhase();
      // A secondary whose save window has no active session is passed over and counts as
      // successful.
      result =
          secondary_->GetSaveWindow()->IsActive()
              ? secondary_->DispatchScanEvent(kScanPageSetupBoth, secondaryImage, nullptr) & 0xFF
              : 1;
      if (!result) {
        if (!primary_->IsMultiPageWriter()) primary_->DeletePlaceholder();
        // The failure is copied to the channel that did not fail, here and in the branch below.
        // Since the earlier selection is restored, GetLastStatus and ReportPendingError must find
        // it whichever channel that is.
        primary_->SetLastStatus(secondary_->GetLastStatus());
        if (secondary_->IsErrorPending()) primary_->SetErrorPending(true);
      }
    } else {
      if (!secondary_->IsMultiPageWriter()) secondary_->DeletePlaceholder();
      secondary_->SetLastStatus(primary_->GetLastStatus());
      if (primary_->IsErrorPending()) secondary_->SetErrorPending(true);
    }
  }
  Select(remembered);
  return result;
}

// Goes straight to the selected channel's single-image handler, past the pair events of RouteEvent
// and the route that DispatchScanEvent would choose. The result is not cut to its low byte.
uint32_t CFormatMgr::RouteScanEvent(uint32_t event, void* data1, void* data2) {
  if (!current_) return 0;
  return current_->OnScanEventSingle(event, data1, data2);
}

// The window's address tells which channel is asking, and so which stored settings to read. The
// window of a disabled secondary matches nothing and gets false.
bool CFormatMgr::LoadOutputSettings(FileSaveRecord* record, const CMltPgSaveWin* window) {
  if (!record || !window || !g_OutputHost) return false;
  if (primary_ && window == primary_->GetSaveWindow())
    return g_OutputHost->GetFileSaveSettings(record);
  if (secondary_ && secondaryEnabled_ && window == secondary_->GetSaveWindow())
    return g_OutputHost->GetSecondaryFileSaveSettings(record);
  return false;
}

bool CFormatMgr::SaveOutputSettings(const FileSaveRecord& record, const CMltPgSaveWin* window) {
  if (!window || !g_OutputHost) return false;
  if (primary_ && window == primary_->GetSaveWindow())
    return g_OutputHost->SetFileSaveSettings(record);
  if (secondary_ && secondaryEnabled_ && window == secondary_->GetSaveWindow())
    return g_OutputHost->SetSecondaryFileSaveSettings(record);
  return false;
}

// Prepares the primary, then the secondary with its own size and image kind but the same run
// position. The first nonzero status ends the work and is returned.
int32_t CFormatMgr::PrepareOutputImage(HWND owner, uint32_t documentMode, int32_t runImageCount,
                                       int32_t runImageIndex, double width, double height,
                                       uint32_t imageKind, uint8_t forcedSize, double secondWidth,
                                       double secondHeight, uint32_t secondImageKind) {
  if (!primary_ || !secondary_) return 5;
  uint16_t status = primary_->PrepareScanOutput(owner, documentMode, runImageCount, runImageIndex,
                                                width, height, imageKind, forcedSize);
  if (status == 0 && secondaryEnabled_)
    status = secondary_->PrepareScanOutput(owner, documentMode, runImageCount, runImageIndex,
                                           secondWidth, secondHeight, secondImageKind, forcedSize);
  return status;
}

bool CFormatMgr::FinishDocument() {
  if (!primary_) return false;
  bool ok = primary_->FinishDocument();
  // The call stands before "&& ok" so that the secondary's document is finished even when the
  // primary's failed.
  if (secondaryEnabled_ && secondary_) ok = secondary_->FinishDocument() && ok;
  return ok;
}

void CFormatMgr::CloseOutputFiles() {
  if (!primary_) return;
  // With two outputs both channels are closed, multi-page or not. A single output is closed here
  // only if its writer is not a multi-page one.
  if (secondaryEnabled_ && secondary_) {
    primary_->OnScanEnd(nullptr);
    secondary_->OnScanEnd(nullptr);
  } else if (!primary_->IsMultiPageWriter()) {
    primary_->OnScanEnd(nullptr);
  }
}

uint16_t CFormatMgr::CheckNextFileName(FileSaveRecord* record) {
  if (!primary_ || !record) return 5;
  uint16_t status = primary_->CheckNextFileName(record);
  // The same record goes on to the secondary, so it sees whatever the primary's check left in it.
  if (status == 0 && secondaryEnabled_ && secondary_)
    status = secondary_->CheckNextFileName(record);
  return status;
}

// Channel 0 is the primary and any other value the secondary, whether or not that output is
// enabled. Missing arguments give status 18; here status may be null.
bool CFormatMgr::CheckNextFileNameFor(int channel, WriterEntry* row, FileSaveRecord* record,
                                      uint16_t* status) {
  CFormat* target = channel == 0 ? primary_.get() : secondary_.get();
  if (!target || !row || !record) {
    if (status) *status = 18;
    return false;
  }
  return target->MakeOutputFileName(row, record, status);
}

bool CFormatMgr::ValidateOutputFolder(int kind, char* path, size_t size, uint32_t* value) {
  return CFormat::ValidateFolder(kind, path, size, value);
}

int32_t CFormatMgr::CountWriters() { return primary_ ? primary_->CountWriters() : 0; }
bool CFormatMgr::LoadWriters() { return current_ && current_->LoadWriters(); }

bool CFormatMgr::RequeryWriters() {
  if (!primary_ || !secondary_) return false;
  return primary_->RequeryWriters() && secondary_->RequeryWriters();
}

WriterEntry* CFormatMgr::GetFormatEntry(int32_t index) {
  return current_ ? current_->GetEntry(index) : nullptr;
}

int32_t CFormatMgr::ShowWriterOptions(HWND owner, WriterEntry* row) {
  if (!current_) return 5;
  int32_t code = current_->ShowWriterOptions(owner, row);
  // Both channels hold their own copy of the writer table, so accepted options are copied from the
  // selected channel to the other. Any nonzero code leaves the other table unchanged.
  if (code == 0) SyncWriterTables(currentIndex_);
  return code;
}

// The direction is the index of the source: 0 copies primary to secondary, any other value copies
// secondary to primary.
void CFormatMgr::SyncWriterTables(int direction) {
  if (!primary_ || !secondary_) return;
  if (direction == 0)
    secondary_->CopyTableFrom(*primary_);
  else
    primary_->CopyTableFrom(*secondary_);
}

bool CFormatMgr::GetForcedFormatWriter(std::string* extension, std::string* libraryName) {
  return current_ && current_->FindFormatWriter(extension, libraryName);
}

bool CFormatMgr::IsMultiPageFormat() {
  if (!primary_) return false;
  if (busy_) return current_->IsMultiPageWriter();
  bool multi = primary_->IsMultiPageWriter();
  // One multi-page writer is enough for a yes when both outputs are on.
  if (secondaryEnabled_ && secondary_) multi = secondary_->IsMultiPageWriter() || multi;
  return multi;
}

uint16_t CFormatMgr::IsMultiPageOutput(int which, uint8_t* multiPage) {
  if (!primary_ || !multiPage) return kStatusNoChannel;
  if (which == 1) {
    // With the second output off this returns 0 and leaves *multiPage untouched, so the caller
    // must set it beforehand.
    if (!secondaryEnabled_) return 0;
    return secondary_->IsMultiPageOutput(multiPage);
  }
  return primary_->IsMultiPageOutput(multiPage);
}

// Reads the stored settings anew at each call. With two outputs the answer is no, whatever the
// settings say.
bool CFormatMgr::IsAddPageDialogOn() {
  if (secondaryEnabled_ || !current_) return false;
  FileSaveRecord record{};
  if (!LoadOutputSettings(&record, current_->GetSaveWindow())) return false;
  return record.showAddPageDialog == 1;
}

bool CFormatMgr::WriterWantsCollect() {
  WriterOptionPart* options = current_ ? current_->CurrentOptions() : nullptr;
  if (!options) return false;
  // The first flag is enough alone; the other two count only together. Flags 0, 1, 0 give false,
  // while 0, 1, 1 give true.
  return options->collectPages == 1 || (options->collectSecond == 1 && options->collectThird == 1);
}

// A writer without options reads as flag 0 with status 0. Status 5 means no channel, 29 a null
// pointer.
uint16_t CFormatMgr::GetFirstCollectFlag(uint8_t* flag) {
  if (!current_) return 5;
  if (!flag) return 29;
  WriterOptionPart* options = current_->CurrentOptions();
  *flag = options ? options->collectPages : 0;
  return 0;
}

uint16_t CFormatMgr::GetSecondCollectFlag(uint8_t* flag) {
  if (!current_) return 5;
  if (!flag) return 29;
  WriterOptionPart* options = current_->CurrentOptions();
  *flag = options ? options->collectSecond : 0;
  return 0;
}

uint8_t CFormatMgr::GetScannerWriterValue() { return current_ ? current_->ScannerValue() : 0; }

uint16_t CFormatMgr::GetSaveMode() {
  if (!primary_) return 0;
  if (busy_) return current_->GetSaveMode();
  // Outside a busy stretch the bits of both channels are merged: 1 on the primary and 2 on the
  // secondary read as 3.
  uint16_t bits = primary_->GetSaveMode();
  if (secondaryEnabled_ && secondary_) bits |= secondary_->GetSaveMode();
  return bits;
}

// Adds bits and clears none; ResetSaveMode replaces them. From mode 1, SetSaveMode(2) gives 3, but
// ResetSaveMode(2) gives 2.
void CFormatMgr::SetSaveMode(uint16_t bits) {
  if (!primary_) return;
  if (busy_) return current_->AddSaveMode(bits);
  primary_->AddSaveMode(bits);
  if (secondaryEnabled_ && secondary_) secondary_->AddSaveMode(bits);
}

void CFormatMgr::ResetSaveMode(uint16_t bits) {
  if (!primary_) return;
  if (busy_) return current_->SetSaveMode(bits);
  primary_->SetSaveMode(bits);
  if (secondaryEnabled_ && secondary_) secondary_->SetSaveMode(bits);
}

// Set on both channels even while the second output is off, so the flag is already right if it is
// enabled later.
void CFormatMgr::SetWriterFlag(bool flag) {
  if (primary_) primary_->SetStartWarning(flag);
  if (secondary_) secondary_->SetStartWarning(flag);
}

uint16_t CFormatMgr::GetLastStatus() { return current_ ? current_->GetLastStatus() : 0xFFFE; }
void CFormatMgr::SetLastStatus(uint16_t status) {
  if (current_) current_->SetLastStatus(status);
}
void CFormatMgr::SetErrorPending(bool pending) {
  if (current_) current_->SetErrorPending(pending);
}
bool CFormatMgr::ReportPendingError() { return current_ && current_->ReportPendingError(); }
int32_t CFormatMgr::GetPagesWritten() { return current_ ? current_->GetPagesWritten() : 0; }

// Leaves the secondary selected when it is enabled, otherwise the primary.
void CFormatMgr::OpenResultFolders(HWND owner) {
  if (!primary_) return;
  Select(0);
  primary_->OpenResultFolder(owner);
  if (secondaryEnabled_ && secondary_) {
    Select(1);
    secondary_->OpenResultFolder(owner);
  }
}

bool CFormatMgr::ChooseOutputFolder() { return current_ && current_->ChooseOutputFolder(); }

uint16_t CFormatMgr::GetOutputFreeSpace(int64_t* bytes, uint16_t* drive) {
  return current_ ? current_->GetOutputFreeSpace(bytes, drive) : uint16_t{kStatusMissing};
}

uint16_t CFormatMgr::GetOutputTarget(OutputTarget* target) {
  return current_ ? current_->GetOutputTarget(target) : uint16_t{kStatusMissing};
}

bool CFormatMgr::IsRecordKept() { return current_ && current_->IsRecordKept(); }

uint16_t CFormatMgr::BeginMultiPageSession(const char* folder) {
  // No folder means there is no session to begin, which counts as success.
  if (!folder) return 0;
  if (!primary_ || !secondary_) return kStatusNoChannel;
  uint16_t status = primary_->GetSaveWindow()->BeginSession(folder);
  if (status == 0 && secondaryEnabled_) status = secondary_->GetSaveWindow()->BeginSession(folder);
  return status;
}

uint16_t CFormatMgr::EndMultiPageSession() {
  if (!primary_ || !secondary_) return kStatusNoChannel;
  uint16_t status = primary_->GetSaveWindow()->EndSession();
  if (status == 0 && secondaryEnabled_) status = secondary_->GetSaveWindow()->EndSession();
  return status;
}

bool CFormatMgr::IsMultiPageActive() {
  if (!primary_) return false;
  if (primary_->GetSaveWindow()->IsActive()) return true;
  return secondaryEnabled_ && secondary_ && secondary_->GetSaveWindow()->IsActive();
}

uint16_t CFormatMgr::GetPage(uint32_t n, MltPgPageRecord** page) {
  if (!current_) return kStatusMissing;
  return current_->GetSaveWindow()->GetPage(n, page);
}

uint32_t CFormatMgr::GetPageCount() {
  return current_ ? current_->GetSaveWindow()->GetPageCount() : 0;
}

// Pages are summed over the channels, not matched up: 3 pages held in each give 6.
uint32_t CFormatMgr::GetTotalPageCount() {
  if (!primary_) return 0;
  uint32_t count = primary_->GetSaveWindow()->GetPageCount();
  if (secondaryEnabled_ && secondary_) count += secondary_->GetSaveWindow()->GetPageCount();
  return count;
}

uint16_t CFormatMgr::InsertPage(const MltPgPageRecord* page, uint32_t n) {
  // With two outputs nothing is inserted, yet the status is 0, so a caller cannot take 0 as proof
  // of a new page.
  if (secondaryEnabled_) return 0;
  if (!primary_) return kStatusMissing;
  return primary_->GetSaveWindow()->InsertPage(page, n);
}

uint16_t CFormatMgr::GetPageFlag() {
  // The primary is asked first, and the first nonzero flag of a multi-page channel is returned. A
  // disabled secondary enters the list as null and is skipped.
  for (CFormat* channel : {primary_.get(), secondaryEnabled_ ? secondary_.get() : nullptr}) {
    if (channel && channel->IsMultiPageWriter() && channel->GetSaveWindow()->GetPageFlag())
      return channel->GetSaveWindow()->GetPageFlag();
  }
  return 0;
}

void CFormatMgr::ClearPageFlag() {
  if (primary_) primary_->GetSaveWindow()->ClearPageFlag();
  if (secondary_) secondary_->GetSaveWindow()->ClearPageFlag();
}

uint16_t CFormatMgr::CreateWorkFolder(char* path, size_t size) {
  if (!primary_ || !path) return 0xFFFE;
  return primary_->GetSaveWindow()->CreateWorkFolder(path, size);
}

uint32_t CFormatMgr::ShowMultiPagePrompt(HWND owner, int32_t kind) {
  // With two outputs no question is shown, and the answer is to save.
  if (secondaryEnabled_ || !primary_) return kAnswerSave;
  return primary_->GetSaveWindow()->ShowPrompt(owner, kind);
}

// Builds the document of each channel that has a multi-page writer; a channel without one is
// skipped with status 0. The secondary follows only after status 0, and the selection stays on it
// when it is enabled.
uint16_t CFormatMgr::SaveAllPages(uint32_t arg1, HWND owner, uint32_t editRequest,
                                  MltPgDestinationCallback destination) {
  if (!primary_ || !secondary_) return 0xFFFE;
  Select(0);
  uint16_t status = 0;
  if (primary_->IsMultiPageWriter())
    status = primary_->GetSaveWindow()->MakeMultiPageFile(arg1, owner, editRequest, destination);
  if (status == 0 && secondaryEnabled_) {
    Select(1);
    if (secondary_->IsMultiPageWriter())
      status =
          secondary_->GetSaveWindow()->MakeMultiPageFile(arg1, owner, editRequest, destination);
  }
  return status;
}

void CFormatMgr::ResetSizeCounters() {
  if (primary_) primary_->ResetSpaceCounters();
  if (secondaryEnabled_ && secondary_) secondary_->ResetSpaceCounters();
}

uint16_t CFormatMgr::GetSpaceInfo(SpaceInfo* info) {
  if (!current_ || !info) return 0xFFFE;
  return current_->GetSpaceInfo(info);
}

uint16_t CFormatMgr::GetSpaceInfoOf(SpaceInfo* info, int which) {
  if (!primary_ || !secondary_) return 0xFFFE;
  if (which == 0) return primary_->GetSpaceInfo(info);
  if (which == 1) return secondary_->GetSpaceInfo(info);
  return kStatusMissing;
}

// Checks whether the selected channel's next page fits and, if so, books it. The first pass uses
// the stored figures, measuring only if there are none. If these say the disk is full, the second
// pass measures again, as space may have been freed meanwhile, and only its verdict is returned.
uint16_t CFormatMgr::CheckDiskSpaceBoth(const WriterSizeRecord* size, bool* moved) {
  if (!current_ || !size || !primary_) return kStatusMissing;
  CFormat& channel = *current_;
  bool documentWriter = channel.IsDocumentWriterBySize();
  uint16_t status = 0;
  for (int pass = 0; pass < 2; ++pass) {
    SpaceInfo copy{};
    channel.GetSpaceInfo(&copy);
    if (!copy.measured || pass == 1) {
      // The run totals count against the free space measured before them, so a new measurement
      // starts them at zero. They are stored before MeasureFreeSpace and the figures read back
      // after it, because the measurement changes the channel's own counters.
      copy.workRunTotal = copy.destRunTotal = 0;
      channel.SetSpaceInfo(copy);
      status = channel.MeasureFreeSpace(pass == 0, moved);
      if (status != 0) return status;
      channel.GetSpaceInfo(&copy);
    }
    SpaceInfo primaryInfo{};
    primary_->GetSpaceInfo(&primaryInfo);
    bool sameDest = primaryInfo.destDrive == copy.destDrive;
    // The secondary continues from the primary's work-folder figures, and from its destination
    // figures if both write to the same drive. Otherwise each channel would count the same free
    // bytes as its own.
    if (currentIndex_ == 1) {
      copy.workRunTotal = primaryInfo.workRunTotal;
      copy.workFree = primaryInfo.workFree;
      if (sameDest) {
        copy.destRunTotal = primaryInfo.destRunTotal;
        copy.destFree = primaryInfo.destFree;
      }
    }
    status = CheckSpaceWithEstimates(copy, documentWriter);
    if (status == 0) {
      AddPageToSpaceInfo(*size, documentWriter, sameDest, &copy, &primaryInfo);
      return 0;
    }
  }
  return status;
}

// A document writer needs room for the run so far, its base and one more page, in both places.
// Other writers need only the next page in the work folder, while their destination total still
// grows. On a shared drive the destination must hold both needs: with 100 bytes free, work page
// 30, destination total 50 and page 25, the work need of 30 fits, but 50 + 25 + 30 = 105 reports
// the destination full. An exact fit passes.
uint16_t CFormatMgr::CheckSpaceWithEstimates(const SpaceInfo& info, bool documentWriter) {
  uint64_t work =
      documentWriter ? info.workRunTotal + info.workBase + info.workPageBytes : info.workPageBytes;
  uint64_t dest = documentWriter ? info.destRunTotal + info.destBase + info.destPageBytes
                                 : info.destRunTotal + info.destPageBytes;
  if (info.workDrive == info.destDrive) dest += work;
  if (work > info.workFree) return kStatusWorkFolderFull;
  if (dest > info.destFree) return kStatusDestinationFull;
  return 0;
}

void CFormatMgr::AddPageToSpaceInfo(const WriterSizeRecord& size, bool documentWriter,
                                    bool sameDest, SpaceInfo* info, SpaceInfo* primaryInfo) {
  // Nothing is booked when no pages are to come. For writers other than document writers only the
  // destination total grows, in line with CheckSpaceWithEstimates, which ignores their work total.
  if (current_->PagesToCome() != 0) {
    info->destRunTotal += info->destPageBytes;
    if (documentWriter) {
      info->workRunTotal += info->workPageBytes;
      info->workCommitted += size.workBytesPerPage + 43200;
      info->destCommitted += size.destBytesPerPage;
    }
  }
  // Stored even when nothing was added, since for the secondary the figures may include those
  // taken over from the primary.
  current_->SetSpaceInfo(*info);
  // The primary needs nothing copied back: the secondary reads its figures at its own next check.
  // In the other direction the result is written back, so with a primary work total of 40 and a
  // booked secondary document page of 10, both channels hold 50.
  if (currentIndex_ != 1) return;
  // The secondary's run shares the work folder, and the destination when it is on the same drive.
  primaryInfo->workRunTotal = info->workRunTotal;
  primaryInfo->workFree = info->workFree;
  if (sameDest) {
    primaryInfo->destRunTotal = info->destRunTotal;
    primaryInfo->destFree = info->destFree;
  }
  primary_->SetSpaceInfo(*primaryInfo);
}
