// CUI: what happens to the scanned pages of the stand-alone program after a transfer and at the
// end of the run: ask, finish the multi-page file, run the basic-scan window, or go on scanning.
#include <string>

#include "dialogs/error_box.h"
#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "shell/command_line.h"
#include "shell/ui.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/help.h"
#include "vkres/front_end_ids.h"

namespace {
constexpr uint16_t kScanCommand = 1031;  // the Scan button of every mode dialog

bool IsSilentStatus(uint16_t status) { return (status >= 215 && status <= 218) || status == 232; }

// Statuses after which the pages have been written or the user gave them up.
bool EndsSession(int16_t status) { return status == 0 || status == 214; }

// The program codes that the error box shows with a text of their own.
bool CodeHasText(ErrorCode code) {
  return code == kErrorScannerLibrary || code == kErrorWriter || code == kErrorGeneral;
}
}  // namespace

void CUI::ShowSaveFailure(HWND window, int16_t status) {
  ErrorCode code = ErrorToCode(status);
  // The file and writer statuses map to codes that show nothing, since a scan's writer reports
  // them as it goes; nobody has reported a failed build, so it is said here, as a writer's
  // failure is said during a scan.
  if (CodeHasText(code))
    ShowError(window, code);
  else
    ShowAlertFileFormatDialog(window, status);
}

ErrorCode CUI::SaveAtEnd(uint16_t action, uint8_t* openFolder, uint8_t addPage) {
  pagesKeptAfterFailure_ = false;
  ErrorCode code = FileSaveAction(action, openFolder, addPage, nullptr);
  while (pagesKeptAfterFailure_ && g_ShellFormatMgr && g_ShellFormatMgr->GetTotalPageCount()) {
    pagesKeptAfterFailure_ = false;
    HWND window = GetDialogWindow();
    if (MessageBoxById(window, IDS_PAGES_NOT_SAVED, 0, MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY)
      break;
    code = RunPostScanSave(window, 0, openFolder);
  }
  pagesKeptAfterFailure_ = false;
  return code;
}

ErrorCode CUI::ErrorToCode(int16_t status) { return WriterStatusToCode(status); }

bool CUI::PressScan() {
  HWND window = GetDialogWindow();
  return window && PostMessageA(window, WM_COMMAND, kScanCommand, 0);
}

ErrorCode CUI::FileSaveAction(uint16_t action, uint8_t* openFolder, uint8_t addPage,
                              uint8_t* continueScan) {
  uint8_t ignored = 0;
  if (!openFolder) openFolder = &ignored;
  if (continueScan) *continueScan = 0;
  ShellFormatManager* formats = g_ShellFormatMgr;
  if (!formats) {
    *openFolder = 0;
    return kErrorGeneral;
  }
  bool active = formats->IsMultiPageActive();
  if (formats->GetSaveMode() != 0) {
    if (formats->GetTotalPageCount() == 0) {
      *openFolder = 0;
      return CloseMultiPageSave();
    }
  } else if (!active) {
    if (action == kActionAfterLastImage) {
      *openFolder = 1;
      return kErrorNone;
    }
    if (action == kActionAfterTransfer || action == kActionAtEnd) {
      *openFolder = 0;
      return kErrorNone;
    }
  }
  switch (action) {
    case kActionAfterTransfer:
      return SaveAction100(openFolder);
    case kActionAfterLastImage:
      return SaveAction101(openFolder, addPage, continueScan);
    case kActionAtEnd:
      return SaveAction102(openFolder);
    case kActionWithoutAsking:
      return SaveAction103(openFolder);
    default:
      *openFolder = 0;
      return kErrorReported;
  }
}

// The three answers of the prompts after a page and at the end: save with the edit request, save
// as it is, or discard (which ends the session only after a page).
ErrorCode CUI::SaveOnAnswer(uint16_t answer, uint8_t* openFolder, bool discardEndsSession) {
  HWND window = GetDialogWindow();
  switch (answer) {
    case kPromptSaveEdited:
      return RunPostScanSave(window, 1, openFolder);
    case kPromptSave:
      return RunPostScanSave(window, 0, openFolder);
    case kPromptDiscard:
      *openFolder = 0;
      if (discardEndsSession) {
        g_ShellFormatMgr->EndMultiPageSession();
        RefreshModeDialog();
      }
      return kErrorNone;
    default:
      *openFolder = 0;
      return kErrorReported;
  }
}

ErrorCode CUI::SaveAction100(uint8_t* openFolder) {
  ShellFormatManager* formats = g_ShellFormatMgr;
  HWND window = GetDialogWindow();
  if (!formats || !window) {
    *openFolder = 0;
    return kErrorGeneral;
  }
  uint16_t status = formats->GetLastStatus();
  bool addPageMode = formats->GetSaveMode() & kSaveModeAddPage;
  if (status != 0) {
    if (IsSilentStatus(status)) {
      *openFolder = 0;
      return kErrorNone;
    }
    if (!addPageMode) return RunPostScanSave(window, 0, openFolder);
    uint16_t kind = status == kStatusAfterError ? kAskAfterError : kAskAfterStatus;
    return SaveOnAnswer(formats->ShowMultiPagePrompt(window, kind), openFolder, true);
  }
  uint16_t pageFlag = formats->GetPageFlag();
  formats->ClearPageFlag();
  if (pageFlag) return RunPostScanSave(window, 1, openFolder);
  if (!addPageMode) return RunPostScanSave(window, 0, openFolder);
  return SaveOnAnswer(formats->ShowMultiPagePrompt(window, kAskAfterPage), openFolder, true);
}

ErrorCode CUI::SaveAction101(uint8_t* openFolder, uint8_t addPage, uint8_t* continueScan) {
  ShellFormatManager* formats = g_ShellFormatMgr;
  HWND window = GetDialogWindow();
  if (!formats || !window) {
    *openFolder = 0;
    return kErrorGeneral;
  }
  if (!(formats->GetSaveMode() & kSaveModeAddPage)) return RunPostScanSave(window, 0, openFolder);
  uint16_t answer = kPromptSave;
  if (addPage == 1) answer = formats->ShowMultiPagePrompt(window, kAskNextPage);
  if (answer < kPromptContinue || answer > kPromptScanAgain) {
    *openFolder = 0;
    return kErrorReported;
  }
  switch (answer) {
    case kPromptContinue:
      *openFolder = 0;
      if (continueScan) *continueScan = 1;
      if (g_StandAloneOptions && g_StandAloneOptions->jobFileGiven) PressScan();
      return kErrorNone;
    case kPromptScanAgain:
      *openFolder = 0;
      PressScan();
      if (continueScan) *continueScan = 1;
      return kErrorNone;
    case kPromptSaveEdited:
      return RunPostScanSave(window, 1, openFolder);
    case kPromptSave:
      return RunPostScanSave(window, 0, openFolder);
    default:
      *openFolder = 0;
      return kErrorReported;
  }
}

ErrorCode CUI::SaveAction102(uint8_t* openFolder) {
  ShellFormatManager* formats = g_ShellFormatMgr;
  HWND window = GetDialogWindow();
  if (!formats || !window) {
    *openFolder = 0;
    return kErrorGeneral;
  }
  if (IsPdfLaunch()) return RunPostScanSave(window, 0, openFolder);
  return SaveOnAnswer(formats->ShowMultiPagePrompt(window, kAskAtEnd), openFolder, false);
}

ErrorCode CUI::SaveAction103(uint8_t* openFolder) {
  HWND window = GetDialogWindow();
  if (!g_ShellFormatMgr) {
    *openFolder = 0;
    return kErrorGeneral;
  }
  if (!window) {
    *openFolder = 0;
    return kErrorReported;
  }
  // Full auto saves without asking; a failed save is reported like any other.
  return RunPostScanSave(window, 0, openFolder);
}

ErrorCode CUI::RunPostScanSave(HWND window, uint8_t flag, uint8_t* openFolder) {
  ShellFormatManager* formats = g_ShellFormatMgr;
  if (!formats) {
    *openFolder = 0;
    return kErrorGeneral;
  }
  uint16_t saveMode = formats->GetSaveMode();
  uint32_t pages = formats->GetPageCount();
  if (flag == 0 && formats->IsAddPageDialogOn() && !FlushPendingPages(nullptr)) {
    *openFolder = 0;
    return kErrorNone;
  }

  ErrorCode basicScanCode = kErrorNone;
  ErrorCode writerCode = kErrorNone;
  bool addPageMode = saveMode & kSaveModeAddPage;
  if (!addPageMode && (saveMode & kSaveModeBasicScan)) {
    BookSpineResultPaths results = {};
    char bitmap[MAX_PATH] = {};
    uint32_t count = 1;
    if (basicScan_) {
      basicScan_->ShowWaitWindow();
      basicScanCode = basicScan_->PageToBmp(bitmap, sizeof bitmap, pages);
      bool bitmapMade = basicScanCode == kErrorNone;
      if (bitmapMade)
        basicScanCode = basicScan_->Run(g_ResInstance, g_CmdResInstance, &results, bitmap, &count);
      if (basicScanCode == kErrorNone) {
        basicScanCode = basicScan_->ReadBackPage(&results, pages, count, window);
      } else if (bitmapMade) {
        // The session ends below and takes its page with it: a window that could not run leaves
        // the page to be saved as it was scanned, as a window closed without a change does.
        BookSpineResultPaths unchanged = {};
        CopyBounded(unchanged[0], bitmap);
        basicScan_->ReadBackPage(&unchanged, pages, 1, window);
      }
      basicScan_->CloseWaitWindow();
    } else {
      basicScanCode = kErrorGeneral;
    }
    formats->EndMultiPageSession();
  } else {
    if (addPageMode) {
      for (uint32_t page = 1; page <= pages; ++page) {
        bool marked = false;
        if (!formats->GetPage(page, &marked)) {
          *openFolder = 0;
          return kErrorGeneral;
        }
        if (!marked || !basicScan_) continue;
        BookSpineResultPaths results = {};
        char bitmap[MAX_PATH] = {};
        uint32_t count = 1;
        basicScan_->ShowWaitWindow();
        bool bitmapMade = basicScan_->PageToBmp(bitmap, sizeof bitmap, page) == kErrorNone;
        if (!bitmapMade || basicScan_->Run(g_ResInstance, g_CmdResInstance, &results, bitmap,
                                           &count) != kErrorNone) {
          // The session's pages are all the user has: a page that the window could not take is
          // saved with the others as it was scanned, and the failure stays the save's answer.
          if (bitmapMade) DeleteFileA(bitmap);
          basicScan_->CloseWaitWindow();
          if (basicScanCode == kErrorNone) basicScanCode = kErrorReported;
          continue;
        }
        // A page that could not be brought back is saved as it was scanned; the first such
        // failure is the save's answer, and a later page that came back well does not hide it.
        ErrorCode readBack = basicScan_->ReadBackPages(&results, page, count);
        if (readBack != kErrorNone && basicScanCode == kErrorNone) basicScanCode = readBack;
        if (count == 2) {
          // One page became two: the inserted page is not processed again.
          pages = formats->GetPageCount();
          ++page;
        }
        basicScan_->CloseWaitWindow();
      }
    }
    if (scanner_) scanner_->UpdateContinueFlag();
    if (window) EnableWindow(window, FALSE);
    int16_t status = formats->SaveAllPages(0, window, flag,
                                           &GuardedCdeclCallback<&CUI::FlushPendingPages>::Call);
    if (window) EnableWindow(window, TRUE);
    writerCode = ErrorToCode(status);
    if (EndsSession(status)) {
      formats->EndMultiPageSession();
    } else {
      // The pages stay in the session, so that the user can save them again.
      ShowSaveFailure(window, status);
      pagesKeptAfterFailure_ = formats->GetTotalPageCount() != 0;
    }
  }

  // The callers keep only the folder flag, so a failed correction is told here.
  if (basicScanCode != kErrorNone) ShowError(window, basicScanCode);
  ErrorCode refresh = RefreshModeDialog();
  formats->ResetSaveMode(0);
  if (refresh == kErrorNone && basicScanCode == kErrorNone && writerCode == kErrorNone) {
    *openFolder = 1;
    return kErrorNone;
  }
  *openFolder = 0;
  return basicScanCode != kErrorNone ? basicScanCode : writerCode;
}

int __cdecl CUI::FlushPendingPages(OutputTarget* target) {
  ShellFormatManager* formats = g_ShellFormatMgr;
  if (!formats) return 0;
  bool ok = true;
  ShellSpaceInfo space{};
  int64_t freeBytes = 0;
  uint16_t drive = 0;
  if (formats->GetSpaceInfo(&space) != 0) {
    ok = false;
  } else {
    for (;;) {
      // A destination that cannot be measured (gone, refusing files, its settings unreadable)
      // is one the pages cannot go to either: the user hears of it and may choose another,
      // rather than losing the pages without a word.
      uint16_t status = formats->GetOutputFreeSpace(&freeBytes, &drive);
      bool unreachable = status != 0;
      if (!unreachable && freeBytes >= space.bytesNeeded) break;
      // A full or unreachable destination: tell the user, and let them choose another folder.
      formats->SetLastStatus(unreachable ? kStatusUnreachable : kStatusNoSpace);
      formats->SetErrorPending();
      formats->ReportPendingError();
      formats->SetLastStatus(0);
      if (!formats->ChooseOutputFolder()) {
        ok = false;
        break;
      }
    }
  }
  if (ok && target && formats->GetOutputTarget(target) != 0) ok = false;
  if (!ok && !target) {
    formats->EndMultiPageSession();
    if (g_UI) g_UI->RefreshModeDialog();
  }
  return ok ? 1 : 0;
}

ErrorCode CUI::CloseMultiPageSave() {
  ShellFormatManager* formats = g_ShellFormatMgr;
  if (formats && formats->GetSaveMode() != 0 && formats->GetPageCount() == 0) {
    formats->EndMultiPageSession();
    return RefreshModeDialog();
  }
  return kErrorNone;
}

ErrorCode CUI::BeginPageSession() {
  ShellFormatManager* formats = g_ShellFormatMgr;
  if (!standAlone_ || !formats || formats->IsMultiPageActive()) return kErrorNone;
  formats->ResetSaveMode(0);
  if (GetBookSpineCorrection()) formats->SetSaveMode(kSaveModeBasicScan);
  if (formats->GetSaveMode() == 0) return kErrorNone;
  char folder[MAX_PATH] = {};
  uint16_t status = formats->CreateWorkFolder(folder);
  if (status == 0) status = formats->BeginMultiPageSession(folder);
  if (status != 0) return ErrorToCode(static_cast<int16_t>(status));
  return RefreshModeDialog();
}

ErrorCode CUI::FinishTransferSave(uint8_t* openFolder, uint8_t addPage, uint8_t* continueJob) {
  *openFolder = 0;
  *continueJob = 1;
  if (!scanOptions_ || !g_ShellFormatMgr) return kErrorGeneral;
  if (!scanOptions_->IsFeederError())
    return FileSaveAction(kActionAfterTransfer, openFolder, addPage, nullptr);
  uint8_t continueScan = 0;
  ErrorCode code = FileSaveAction(kActionAfterLastImage, openFolder, addPage, &continueScan);
  if (code != kErrorNone) return code;
  if (continueScan == 1) *continueJob = 0;
  return kErrorNone;
}
