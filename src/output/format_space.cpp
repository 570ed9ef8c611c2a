// The disk-space accounting of a channel: before each page of a final scan the work folder and
// the destination must hold what the coming pages need.

#include <cstring>
#include <string>

#include "output/file_cntl.h"
#include "output/format.h"
#include "output/format_mgr.h"
#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "vkres/front_end_ids.h"

namespace {

constexpr uint64_t kHeaderBytes = 43200;
constexpr uint32_t kMessageWorkFolderMoved = IDS_WORK_FOLDER_MOVED;

bool FolderWritable(const std::string& folder) {
  std::string probe = folder;
  if (!probe.empty() && probe.back() != '\\') probe += '\\';
  probe += "1.~tm";
  UniqueFile file(CreateFileA(probe.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  file.Reset();
  DeleteFileA(probe.c_str());
  return true;
}

}  // namespace

uint64_t BookSpineReserve(uint32_t bitsPerPixel, uint64_t destBytesPerPage) {
  // The page's palette arrives with its first image event, after the page setup; a page of up to
  // 8 bits carries the full table of its depth, which the bitmap copy holds in 4 bytes a colour.
  uint64_t colours = bitsPerPixel <= 8 ? uint64_t{1} << bitsPerPixel : 0;
  // Ten per cent on top of the whole bitmap, in whole bytes, without the rounding of a double.
  return (colours * 4 + destBytesPerPage + 54) * 11 / 10;
}

bool CFormat::IsDocumentWriterBySize() const {
  return sizeRecord_.pageLimit != 0 || sizeRecord_.documentMarker != 0;
}

void CFormat::ResetSpaceCounters() {
  measured_ = 0;
  workDrive_ = destDrive_ = 27;
  workFree_ = destFree_ = workPageBytes_ = destPageBytes_ = 0;
  workCommitted_ = destCommitted_ = workBase_ = destBase_ = 0;
  pagesToCome_ = 0;
  pagesCounted_ = 0;
}

uint16_t CFormat::GetSpaceInfo(SpaceInfo* info) const {
  if (!info) return kStatusNoChannel;
  *info = {measured_,      workDrive_,    workFree_,    workPageBytes_, workCommitted_,
           workBase_,      workRunTotal_, destDrive_,   destFree_,      destPageBytes_,
           destCommitted_, destBase_,     destRunTotal_};
  return 0;
}

uint16_t CFormat::SetSpaceInfo(const SpaceInfo& info) {
  measured_ = static_cast<uint8_t>(info.measured);
  workDrive_ = info.workDrive;
  workFree_ = info.workFree;
  workPageBytes_ = info.workPageBytes;
  workCommitted_ = info.workCommitted;
  workBase_ = info.workBase;
  workRunTotal_ = info.workRunTotal;
  destDrive_ = info.destDrive;
  destFree_ = info.destFree;
  destPageBytes_ = info.destPageBytes;
  destCommitted_ = info.destCommitted;
  destBase_ = info.destBase;
  destRunTotal_ = info.destRunTotal;
  return 0;
}

uint16_t CFormat::MakeWorkFolder(int64_t* freeBytes, uint16_t* drive, bool* moved) {
  if (!g_OutputHost) return kStatusMissing;
  std::string folder;
  bool wasMoved = false;
  if (!g_OutputHost->GetWorkFolder(&folder, &wasMoved)) return kStatusWorkFolderNotWritable;
  CreateDirectoryA(folder.c_str(), nullptr);
  if (!FolderWritable(folder)) return kStatusWorkFolderNotWritable;
  if (saveWindow_->GetPathFreeSpace(folder.c_str(), freeBytes, drive) != 0)
    return kStatusWorkFolderNotWritable;
  if (wasMoved) {
    g_OutputHost->MessageBoxById(g_OutputHost->GetDialogWindow(), kMessageWorkFolderMoved,
                                 MB_ICONEXCLAMATION);
    if (moved) *moved = true;
    return kStatusWorkFolderMoved;
  }
  return 0;
}

uint16_t CFormat::GetOutputFreeSpace(int64_t* freeBytes, uint16_t* drive) {
  FileSaveRecord record{};
  if (!g_FormatMgr || !g_FormatMgr->LoadOutputSettings(&record, saveWindow_.get()))
    return kStatusRecordUnreadable;
  std::string folder(FieldText(record.location));
  if (!FolderWritable(folder)) return kStatusDestinationNotWritable;
  if (saveWindow_->GetPathFreeSpace(folder.c_str(), freeBytes, drive) != 0)
    return kStatusDestinationNotWritable;
  return 0;
}

uint16_t CFormat::MeasureFreeSpace(bool firstPass, bool* moved) {
  int64_t workFree = 0, destFree = 0;
  uint16_t workDrive = 27, destDrive = 27;
  uint16_t status = MakeWorkFolder(&workFree, &workDrive, moved);
  if (status != 0) return status;
  status = GetOutputFreeSpace(&destFree, &destDrive);
  if (status != 0) return status;
  workFree_ = workFree < 0 ? 0 : static_cast<uint64_t>(workFree);
  destFree_ = destFree < 0 ? 0 : static_cast<uint64_t>(destFree);
  workDrive_ = workDrive;
  destDrive_ = destDrive;
  if (!IsDocumentWriterBySize()) {
    workPageBytes_ = sizeRecord_.workBytesPerPage;
    destPageBytes_ = sizeRecord_.destBytesPerPage;
    workCommitted_ = destCommitted_ = workBase_ = destBase_ = 0;
  } else if (firstPass) {
    if (saveWindow_->GetPageCount() == 0)
      workCommitted_ = destCommitted_ = workBase_ = destBase_ = 0;
    workPageBytes_ = CMltPgSaveMgr::EstimateFileSize(sizeRecord_.workBytesPerPage, setupImage_);
    destPageBytes_ = sizeRecord_.destBytesPerPage;
    destBase_ = destCommitted_;
  }
  measured_ = 1;
  return 0;
}

uint16_t CFormat::CheckDiskSpace(const WriterSizeRecord* size, bool* moved) {
  if (!size) return kStatusMissing;
  if (g_FormatMgr && g_FormatMgr->IsSecondaryEnabled())
    return g_FormatMgr->CheckDiskSpaceBoth(size, moved);
  // At least one page is asked for, also when the run announced fewer than it counted.
  uint64_t remaining = 1;
  if (pagesToCome_ != 0 && pagesCounted_ < pagesToCome_) remaining = pagesToCome_ - pagesCounted_;
  bool documentWriter = IsDocumentWriterBySize();
  uint16_t status = 0;
  for (int pass = 0; pass < 2; ++pass) {
    status = 0;
    if (!measured_ || pass == 1) {
      status = MeasureFreeSpace(pass == 0, moved);
      if (status == 0 && pass == 1 && pagesToCome_ != 0) {
        pagesCounted_ = pagesToCome_ - 1;
        remaining = 1;
      }
    }
    uint64_t bmp = (saveMode_ & kSaveBookSpine)
                       ? BookSpineReserve(setupImage_.bitsPerPixel, size->destBytesPerPage)
                       : 0;
    bool sameDrive = workDrive_ == destDrive_;
    if (status == 0) {
      uint64_t need = 0;
      if (!documentWriter) {
        if (workPageBytes_ + bmp > workFree_) {
          status = kStatusWorkFolderFull;
        } else {
          need = destPageBytes_ * remaining + bmp + (sameDrive ? workPageBytes_ : 0);
        }
      } else {
        uint64_t w = workPageBytes_ * remaining;
        uint64_t shared = (remaining - 1) * CMltPgSaveMgr::GetPageDataSize(setupImage_);
        if (shared <= w) w -= shared;
        bool addPage = g_FormatMgr && g_FormatMgr->IsAddPageDialogOn();
        if (addPage && saveWindow_->GetPageCount() > 0) break;
        need = destPageBytes_ * remaining + destBase_ + bmp + (sameDrive ? w + workBase_ : 0);
      }
      if (status == 0 && need > destFree_) status = kStatusDestinationFull;
    }
    if (status != kStatusDestinationFull && status != kStatusWorkFolderFull) break;
    bool addPage = g_FormatMgr && g_FormatMgr->IsAddPageDialogOn();
    if ((saveWindow_->GetWriterKind() == kMultiPageTiff && !addPage) || pagesToCome_ < 2) break;
  }
  if (!secondPhase_) {
    workCommitted_ += size->workBytesPerPage + kHeaderBytes;
    destCommitted_ += size->destBytesPerPage;
  }
  secondPhase_ = 0;
  return status;
}

uint16_t CFormat::CheckPageLimitAndSpace(const WriterSizeRecord* size, bool* moved) {
  if (!size) return kStatusMissing;
  if (size->pageLimit != 0 && size->documentMarker != 0) {
    uint16_t status = saveWindow_->CheckPageLimit(size->pageLimit);
    if (status != 0) return status;
  }
  return CheckDiskSpace(size, moved);
}

bool CFormat::ValidateFolder(int kind, char* path, size_t size, uint32_t* value) {
  if (!path) return false;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  if (kind == 1) {
    size_t length = strnlen(path, size);
    if (length == 3 && path[1] == ':' && path[2] == '\\') {
      UINT type = GetDriveTypeA(path);
      if (type == DRIVE_FIXED || type == DRIVE_REMOVABLE) return true;
    }
    if (g_OutputHost && g_OutputHost->IsRemoteFolder(path)) return true;
  }
  if (value && *value != 0 && g_OutputHost) {
    std::string special;
    int wanted = static_cast<int>(*value);
    for (int kindTried : {wanted, 1, 3}) {
      if (g_OutputHost->GetSpecialFolder(kindTried, &special)) {
        CopyBounded(std::span<char>(path, size), special);
        *value = static_cast<uint32_t>(kindTried);
        break;
      }
    }
  }
  return false;
}
