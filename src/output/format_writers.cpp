// The writer table of a channel, the writer commands and the output file names.

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "output/file_dialogs.h"
#include "output/format.h"
#include "output/format_mgr.h"
#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "records/format_options.h"
#include "util/files.h"
#include "vkres/shell_strings.h"

namespace {

constexpr uint32_t kCaptionString = IDS_PRODUCT_CAPTION;

std::string LibraryFolder() { return g_OutputHost ? g_OutputHost->LibraryFolder() : ""; }

std::string FileNameOf(const char* path) {
  std::string text = path;
  size_t slash = text.find_last_of('\\');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

// The writer libraries of "FFmt" in name order, so that the table is the same on every system.
std::vector<std::string> WriterFiles() {
  std::vector<std::string> files;
  std::string folder = LibraryFolder() + "FFmt\\";
  WIN32_FIND_DATAA found;
  UniqueFind find(FindFirstFileA((folder + "*.dll").c_str(), &found));
  if (!find) return files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files.push_back(folder + found.cFileName);
  } while (FindNextFileA(find.Get(), &found));
  find.Reset();
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) < 0;
  });
  return files;
}

// The writer libraries of "FFmt" that export the writer entry, loaded.
std::vector<UniqueModule> LoadWriterModules() {
  std::vector<UniqueModule> modules;
  for (const std::string& file : WriterFiles()) {
    UniqueModule module(LoadLibraryByPath(file));
    if (module && FindExport<OVScanEntryFunction>(module.Get(), kWriterEntryName))
      modules.push_back(std::move(module));
  }
  return modules;
}

uint16_t CallWriter(HMODULE module, uint32_t command, WriterBlock* block, void* extra) {
  auto entry = FindExport<OVScanEntryFunction>(module, kWriterEntryName);
  if (!entry) return kStatusMissing;
  return static_cast<uint16_t>(entry(command, block, extra) & 0xFFFF);
}

const struct {
  uint32_t code;
  const char* name;
} kFormatNames[] = {
    {1, "BITMAP (*.bmp)"},
    {2, "JPEG (*.jpg)"},
    {3, "Multi-TIFF (*.tif)"},
    {4, "PDF (*.pdf)"},
    {5, "PICT(*.pct)"},
    {6, "Chromalink II (JPEG) (*.jpg)"},
    {7, "Chromalink II (TIFF) (*.tif)"},
    {8, "TIFF (*.tif)"},
};

}  // namespace

uint8_t CFormat::pendingSplitDisabled_ = 0;
uint32_t CFormat::pendingPagesPerFile_ = 0;

CFormat::CFormat(const char* formatNumberText, uint32_t launchKind)
    : saveWindow_(std::make_unique<CMltPgSaveWin>(this)), launchKind_(launchKind) {
  CopyBounded(formatNumberText_, formatNumberText ? formatNumberText : "");
}

CFormat::~CFormat() {
  saveWindow_.reset();
  FreeWriters();
}

int __cdecl CFormat::OnWriterPageSplit(uint8_t splitDisabled, uint32_t pagesPerFile) {
  pendingSplitDisabled_ = splitDisabled;
  pendingPagesPerFile_ = pagesPerFile;
  return 1;
}

int __cdecl CFormat::OnWriterSettings(int16_t kind, int16_t operation, void* context,
                                      void* record) {
  if (!context || !record || !g_OutputHost) return 0;
  if (operation == 2) return g_OutputHost->GetFormatVersion(static_cast<uint32_t*>(record)) ? 1 : 0;
  if (operation == 3)
    return g_OutputHost->SetFormatVersion(*static_cast<uint32_t*>(record)) ? 1 : 0;
  if (kind < kOptionsJpeg || kind > kOptionsPrintMatchJpeg) return 0;
  if (operation == 0) return g_OutputHost->GetFormatOptions(kind, record) ? 1 : 0;
  if (operation == 1) {
    int channel = g_FormatMgr ? g_FormatMgr->CurrentIndex() : 0;
    return g_OutputHost->SetFormatOptions(kind, record, channel) ? 1 : 0;
  }
  return 0;
}

WriterOptionPart* CFormat::CurrentOptions() const {
  return currentEntry_ ? &currentEntry_->options : nullptr;
}

WriterEntry* CFormat::GetEntry(int32_t index) const {
  if (!writerTable_ || index < 0 || index >= writerCount_) return nullptr;
  return &writerTable_[index];
}

uint16_t CFormat::Command(uint32_t command, void* record, void* extra) {
  if (!currentEntry_ || !currentEntry_->module) return kStatusMissing;
  block_.options = &currentEntry_->options;
  block_.options->record = record;
  uint16_t status = CallWriter(currentEntry_->module.Get(), command, &block_, extra);
  block_.options->record = nullptr;
  return status;
}

int32_t CFormat::CountWriters() {
  if (writerTable_) return writerCount_;
  return static_cast<int32_t>(LoadWriterModules().size());
}

bool CFormat::LoadWriters() {
  if (!writerTable_) return false;
  for (int32_t i = 0; i < writerCapacity_; ++i) writerTable_[i] = WriterEntry{};
  writerCount_ = 0;
  currentEntry_ = nullptr;
  bool stopped = false;
  for (const std::string& file : WriterFiles()) {
    if (writerCount_ >= writerCapacity_) break;
    WriterEntry& row = writerTable_[writerCount_];
    row = WriterEntry{};
    if (!CopyBounded(row.libraryPath, file)) continue;
    row.module.Reset(LoadLibraryByPath(file));
    if (!row.module) continue;
    row.info = block_.info;
    row.info.programVersion = g_OutputHost ? g_OutputHost->GetProgramVersion() : 0;
    row.info.pageSplit = &GuardedCdeclCallback<&CFormat::OnWriterPageSplit>::Call;
    row.scannerValue = scannerValue_;
    WriterBlock call = {row.info, &row.options};
    pendingSplitDisabled_ = splitDisabled_;
    pendingPagesPerFile_ = pagesPerFile_;
    uint16_t status = CallWriter(row.module.Get(), kWriterQuery, &call, nullptr);
    if (status == kStatusOk) {
      row.info = call.info;
      if (row.info.hasOptions != 1) row.info.optionSummary[0] = 0;
      splitDisabled_ = pendingSplitDisabled_;
      pagesPerFile_ = pendingPagesPerFile_;
      ++writerCount_;
      continue;
    }
    row = WriterEntry{};  // unloads the writer that refused
    if (status == kStatusStopLoading) {
      stopped = true;
      break;
    }
  }
  if (stopped) {
    FreeWriters();
    return false;
  }
  return writerCount_ > 0;
}

bool CFormat::RequeryWriters() {
  for (int32_t i = 0; i < writerCount_; ++i) {
    WriterEntry& row = writerTable_[i];
    WriterBlock call = {row.info, &row.options};
    // The writers were first asked before the user interface read the stored options, so the
    // page split that comes with this answer is the one to keep, as at loading.
    pendingSplitDisabled_ = splitDisabled_;
    pendingPagesPerFile_ = pagesPerFile_;
    if (CallWriter(row.module.Get(), kWriterQuery, &call, nullptr) != kStatusOk) continue;
    row.info = call.info;
    if (row.info.hasOptions != 1) row.info.optionSummary[0] = 0;
    splitDisabled_ = pendingSplitDisabled_;
    pagesPerFile_ = pendingPagesPerFile_;
  }
  if (currentEntry_) SelectWriterEntry(currentEntry_);
  return true;
}

void CFormat::FreeWriters() {
  currentEntry_ = nullptr;
  writerTable_.reset();
  writerCapacity_ = 0;
  writerCount_ = 0;
}

void CFormat::CopyTableFrom(const CFormat& other) {
  if (!writerTable_ || !other.writerTable_) return;
  int32_t rows = std::min(writerCount_, other.writerCount_);
  // Each channel keeps its own load of the libraries.
  for (int32_t i = 0; i < rows; ++i) {
    writerTable_[i].info = other.writerTable_[i].info;
    writerTable_[i].options = other.writerTable_[i].options;
  }
  if (currentEntry_) SelectWriterEntry(currentEntry_);
}

void CFormat::SelectWriterEntry(WriterEntry* entry) {
  if (!entry) return;
  WriterInfoBlock program = block_.info;
  block_.info = entry->info;
  // The program's own fields stay the channel's.
  std::memcpy(block_.info.caption, program.caption, sizeof program.caption);
  block_.info.owner = program.owner;
  block_.info.pageSplit = &GuardedCdeclCallback<&CFormat::OnWriterPageSplit>::Call;
  std::memcpy(block_.info.workFolder, program.workFolder, sizeof program.workFolder);
  block_.info.closeKind = 0;
  block_.info.settings = &GuardedCdeclCallback<&CFormat::OnWriterSettings>::Call;
  block_.info.settingsContext = this;
  block_.options = &entry->options;
  currentEntry_ = entry;
}

int32_t CFormat::ShowWriterOptions(HWND owner, WriterEntry* entry) {
  if (!entry) return MapWriterStatus(kStatusMissing);
  SelectWriterEntry(entry);
  block_.info.owner = owner;
  pendingSplitDisabled_ = splitDisabled_;
  pendingPagesPerFile_ = pagesPerFile_;
  uint16_t status = Command(kWriterOptionsDialog, nullptr, nullptr);
  if (status == kStatusOk) {
    WriterInfoBlock updated = block_.info;
    updated.owner = entry->info.owner;
    entry->info.hasOptions = updated.hasOptions;
    std::memcpy(entry->info.optionSummary, updated.optionSummary, sizeof updated.optionSummary);
    std::memcpy(entry->info.displayName, updated.displayName, sizeof updated.displayName);
    if (entry->info.hasOptions != 1) entry->info.optionSummary[0] = 0;
    splitDisabled_ = pendingSplitDisabled_;
    pagesPerFile_ = pendingPagesPerFile_;
  }
  return MapWriterStatus(status);
}

uint16_t CFormat::IsMultiPageOutput(uint8_t* multiPage) {
  if (!multiPage) return kStatusNoChannel;
  return Command(kWriterMultiPageQuery, nullptr, multiPage);
}

int32_t CFormat::MapWriterStatus(uint16_t status) {
  switch (status) {
    case kStatusNoMemory:
      return kErrorGeneral;
    case kStatusOk:
      return kErrorNone;
    case kStatusWriterFailed:
      return kErrorWriter;
    case kStatusLibraryMissing:
      return kErrorScannerLibrary;
    case kStatusCancelled:
      return kErrorCancelled;
    case kStatusStopLoading:
      return kErrorStopLoading;
    default:
      return status >= kStatusCreateFailed && status <= kStatusFileFailureLast ? kErrorFileOperation
                                                                               : kErrorReported;
  }
}

bool CFormat::GetFormatName(const char* text, const char** name) {
  if (!text || !name || !*text) return false;
  char* end = nullptr;
  unsigned long code = std::strtoul(text, &end, 10);
  if (*end) return false;
  for (const auto& row : kFormatNames)
    if (row.code == code) {
      *name = row.name;
      return true;
    }
  return false;
}

bool CFormat::FindFormatWriter(std::string* extension, std::string* libraryName) {
  const char* name = nullptr;
  if (!GetFormatName(formatNumberText_, &name)) return false;
  for (int32_t i = 0; i < writerCount_; ++i) {
    const WriterEntry& row = writerTable_[i];
    if (std::string(FieldText(row.info.displayName)) == name) {
      if (extension) *extension = std::string(FieldText(row.options.extension));
      if (libraryName) *libraryName = FileNameOf(row.libraryPath);
      return true;
    }
  }
  return false;
}

void CFormat::ApplyForcedFormat(FileSaveRecord* record) {
  std::string extension, library;
  if (!FindFormatWriter(&extension, &library)) return;
  CopyBounded(record->fileFormat, library);
  CopyBounded(record->fileExtension, extension);
}

void CFormat::RestoreStoredFormat() {
  if (!formatNumberText_[0] || !g_FormatMgr) return;
  FileSaveRecord stored{};
  if (!g_FormatMgr->LoadOutputSettings(&stored, saveWindow_.get())) return;
  std::memcpy(record_.fileFormat, stored.fileFormat, sizeof stored.fileFormat);
  std::memcpy(record_.fileExtension, stored.fileExtension, sizeof stored.fileExtension);
}

bool CFormat::ReadRecord() {
  return g_FormatMgr && g_FormatMgr->LoadOutputSettings(&record_, saveWindow_.get());
}

void CFormat::StoreRecord() {
  if (IsRecordKept() || !g_FormatMgr) return;
  g_FormatMgr->SaveOutputSettings(record_, saveWindow_.get());
}

bool CFormat::IsRecordKept() const {
  if (record_.naming.startFix != 0) return true;
  return g_OutputHost && g_OutputHost->HasOfficeSetting();
}

bool CFormat::ChooseRow(bool) {
  if (!writerTable_ || writerCount_ == 0) return false;
  for (int32_t i = 0; i < writerCount_; ++i) {
    WriterEntry& row = writerTable_[i];
    if (lstrcmpiA(FileNameOf(row.libraryPath).c_str(), FieldText(record_.fileFormat).data()) == 0 &&
        lstrcmpiA(FieldText(row.options.extension).data(),
                  FieldText(record_.fileExtension).data()) == 0) {
      SelectWriterEntry(&row);
      return true;
    }
  }
  return false;
}

void CFormat::ApplyIcmLock() {
  if (!g_OutputHost || !currentEntry_) return;
  ConfigurationRecord config{};
  uint8_t off = currentEntry_->options.needsIcmOff == 1 ? 1 : 0;
  // The lock itself is never stored, so only a writer that needs it changes the configuration.
  if (off && g_OutputHost->GetConfiguration(&config)) {
    config.colorManagementOff = off;
    config.icm = 0;
    g_OutputHost->SetConfiguration(config);
  }
  g_OutputHost->ScannerCapability(OutputHost::kSlotPrintMatching, 3, &off, 1);
}

uint16_t CFormat::Initialize(HWND owner) {
  FreeWriters();
  std::memset(&block_, 0, sizeof block_);
  std::memset(&imageInfo_, 0, sizeof imageInfo_);
  std::memset(&band_, 0, sizeof band_);
  ownerWindow_ = owner;
  block_.info.owner = owner;
  if (g_OutputHost) CopyBounded(block_.info.caption, g_OutputHost->LoadResString(kCaptionString));
  block_.info.settings = &GuardedCdeclCallback<&CFormat::OnWriterSettings>::Call;
  block_.info.settingsContext = this;
  // The counted writers stay loaded until the table holds them, so that each library starts once.
  std::vector<UniqueModule> counted = LoadWriterModules();
  auto count = static_cast<int32_t>(counted.size());
  if (count <= 0) return 2;
  writerTable_.reset(new (std::nothrow) WriterEntry[count]);
  if (!writerTable_) return 5;
  writerCapacity_ = count;
  if (g_OutputHost)
    g_OutputHost->ScannerCapability(OutputHost::kSlotWriterValue, 0, &scannerValue_, 1);
  if (!LoadWriters()) {
    FreeWriters();
    return 2;
  }
  ReadRecord();
  if (formatNumberText_[0]) ApplyForcedFormat(&record_);
  if (!ChooseRow(true)) SelectWriterEntry(&writerTable_[0]);
  ApplyIcmLock();
  saveWindow_->Reset();
  // Only whether the multi-page library can be loaded matters here.
  if (!UniqueModule(LoadLibraryByPath(LibraryFolder() + kMultiPageLibraryName))) return 2;
  return 0;
}

bool CFormat::MakeOutputFileName(WriterEntry* entry, FileSaveRecord* record, uint16_t* status) {
  uint16_t dummy;
  if (!status) status = &dummy;
  if (!entry || !record) {
    *status = 18;
    return false;
  }
  NamingRecord& naming = record->naming;
  int16_t digits = ValidCounterDigits(naming.counterDigits);
  uint32_t number = ValidStartNumber(naming.startNumber, digits);
  naming.counterDigits = digits;
  naming.startNumber = number;
  std::string folder(FieldText(record->location));
  // A folder given without a final backslash still names a folder.
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  auto build = [&](char(&path)[256]) -> uint16_t {
    char name[256] = {};
    if (!MakeFileName(&naming, name)) return kErrorNoFreeFileName;
    if (!AppendExtension(name, std::string(FieldText(record->fileExtension)).c_str()))
      return kErrorFolderPathTooLong;
    std::string full = folder + name;
    if (full.size() > 255 || !CopyBounded(path, full)) return kErrorFolderPathTooLong;
    return 0;
  };
  char path[256];
  if ((*status = build(path)) != 0) return false;
  uint32_t first = naming.startNumber;
  for (;;) {
    DWORD attributes = GetFileAttributesA(path);
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    bool clash = exists;
    if (record->overWrite)
      clash = exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
    if (!clash) break;
    if (!naming.useCounter) {
      if (record->overWrite) {
        *status = 18;
        return false;
      }
      if (std::strlen(path) + 5 > 255) {
        *status = 19;
        return false;
      }
      naming.useCounter = 1;
      naming.counterDigits = 4;
      naming.startNumber = 1;
      first = 1;
    } else {
      uint32_t limit = 1;
      for (int i = 0; i < naming.counterDigits; ++i) limit *= 10;
      naming.startNumber = naming.startNumber + 1 >= limit ? 1 : naming.startNumber + 1;
      if (naming.startNumber == first) {
        *status = 18;
        return false;
      }
    }
    if ((*status = build(path)) != 0) return false;
  }
  CopyBounded(entry->options.outputPath, path);
  if (&entry->options != block_.options || currentEntry_ != entry) SelectWriterEntry(entry);
  *status = 0;
  return true;
}

uint16_t CFormat::CheckNextFileName(FileSaveRecord* record) {
  uint16_t status = 0;
  if (!MakeOutputFileName(currentEntry_, record, &status)) return status ? status : 18;
  return 0;
}

void CFormat::AdvanceCounter() {
  NamingRecord& naming = record_.naming;
  if (!naming.useCounter) return;
  int16_t digits = ValidCounterDigits(naming.counterDigits);
  uint32_t limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  naming.startNumber = naming.startNumber >= limit - 1 ? 1 : naming.startNumber + 1;
  runNumber_ = naming.startNumber;
  runNumberValid_ = true;
}

bool CFormat::IsMultiPageWriter() {
  int32_t kind = saveWindow_->GetWriterKind();
  return kind == kMultiPagePdf || kind == kMultiPageTiff;
}

bool CFormat::AppendsRunToDocument() {
  if (!IsMultiPageWriter()) return false;
  bool addPage = record_.showAddPageDialog == 1;
  return !addPage || (g_FormatMgr && g_FormatMgr->IsSecondaryEnabled());
}

int32_t CFormat::GetPagesWritten() const { return documentMode_ ? documentPages_ : runImageIndex_; }

bool CFormat::FinishDocument() {
  // The counter moves on once for each file written: a document that the scan's end counted
  // already (a writer that appends the run), or one that got no page, takes no number.
  if (documentMode_ && currentEntry_ && currentEntry_->options.documentWriter == 1 &&
      !saveWindow_->IsActive() && documentPages_ > 0 && !AppendsRunToDocument()) {
    AdvanceCounter();
    uint16_t status;
    if (MakeOutputFileName(currentEntry_, &record_, &status)) {
      RestoreStoredFormat();
      StoreRecord();
    }
  }
  documentPages_ = 0;
  return true;
}

bool CFormat::OpenResultFolder(HWND owner) {
  FileSaveRecord record{};
  if (!g_FormatMgr || !g_FormatMgr->LoadOutputSettings(&record, saveWindow_.get())) return false;
  if (record.folderOpen != 1) return false;
  std::string folder(FieldText(record.location));
  std::string application;
  if (g_OutputHost && g_OutputHost->GetApplication(&application) && !application.empty() &&
      launchKind_ != 1) {
    std::string command = "\"" + application + "\" -folder \"" + folder + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &process))
      return false;
    UniqueHandle thread(process.hThread);
    UniqueHandle started(process.hProcess);
    return true;
  }
  return reinterpret_cast<INT_PTR>(
             ShellExecuteA(owner, "open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

bool CFormat::ChooseOutputFolder() {
  if (!g_OutputHost || !g_FormatMgr) return false;
  FileSaveRecord record{};
  if (!g_FormatMgr->LoadOutputSettings(&record, saveWindow_.get())) return false;
  std::string folder(FieldText(record.otherLocation));
  if (!g_OutputHost->BrowseFolder(ownerWindow_, &folder)) return false;
  CopyBounded(record.location, folder);
  CopyBounded(record.otherLocation, folder);
  record.selectedFolder = kSaveToOtherFolder;
  g_FormatMgr->SaveOutputSettings(record, saveWindow_.get());
  return true;
}

uint16_t CFormat::GetOutputTarget(OutputTarget* target) {
  if (!target || !g_OutputHost || !g_FormatMgr) return kStatusMissing;
  FileSaveRecord record{};
  if (!g_FormatMgr->LoadOutputSettings(&record, saveWindow_.get())) return kStatusRecordUnreadable;
  std::memset(target, 0, sizeof *target);
  std::memcpy(target->folder, record.location, sizeof target->folder);
  // The stored record keeps the user's own format through a run with a forced one, so the
  // document is named for the writer that writes it, not for the format stored last.
  std::string extension(FieldText(record.fileExtension));
  std::string library;
  if (formatNumberText_[0]) FindFormatWriter(&extension, &library);
  CopyBounded(target->extension, extension);
  target->overwrite = record.overWrite ? 1 : 0;
  target->naming = record.naming;
  return 0;
}
