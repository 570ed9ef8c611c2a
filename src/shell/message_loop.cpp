// The stand-alone message loop: scanner events first, then the user interface; the transfer
// cycle, the idle timer and the end of the run.
#include "dialogs/error_box.h"
#include "platform/guard.h"
#include "shell/command_line.h"
#include "shell/stand_alone.h"
#include "shell/ui.h"

namespace {
constexpr UINT kIdlePeriod = 1000;
constexpr uint16_t kScannerButtonPressed = 0x8002;
constexpr uint16_t kClosePdfNavigation = 0x8004;

bool IsJobWithoutSettingFile() {
  return g_StandAloneOptions && g_StandAloneOptions->jobFileGiven &&
         !g_StandAloneOptions->settingFileGiven;
}
}  // namespace

LRESULT PumpOneMessage() {
  MSG message;
  // A 0 from here does not prove that the queue was empty: a window procedure may have returned 0
  // as well.
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return 0;
  TranslateMessage(&message);
  return DispatchMessageA(&message);
}

void CStandAlone::StartTimer() {
  // Without a window SetTimer ignores the id 0 and makes up its own, which StopTimer needs. A
  // second start without a stop would lose the first timer's id, hence the StopTimer and
  // StartTimer pair around a transfer.
  timerId_ = SetTimer(nullptr, 0, kIdlePeriod, &GuardedCallback<&CStandAlone::TimerProc>::Call);
}

void CStandAlone::StopTimer() {
  if (timerId_) KillTimer(nullptr, timerId_);
  timerId_ = 0;
}

void CALLBACK CStandAlone::TimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_UI) return;
  MSG empty{};
  // The callback runs inside the loop's DispatchMessageA and cannot break out of it, so it leaves
  // a flag that MessageLoop tests after each message.
  if ((g_UI->ProcessMessage(&empty) & 0xFFFF) == kProcessClose) g_QuitRequested = 1;
}

ErrorCode CStandAlone::Run(const char* commandLine) {
  // A failed opening skips both the loop and Finish; the caller still tears down the window and
  // the objects.
  if (ErrorCode code = OpenUI(commandLine); code != kErrorNone) return code;
  MessageLoop();
  Finish();
  return kErrorNone;
}

uint32_t CStandAlone::MessageLoop() {
  StartTimer();
  if (!g_ShellFormatMgr) {
    StopTimer();
    return 0;
  }
  MSG message;
  // GetMessageA gives 0 for WM_QUIT and -1 on failure; the comparison ends the loop on both.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TW_EVENT event{&message, MSG_NULL};
    ShellScanner* scanner = g_UI ? g_UI->Scanner() : nullptr;
    uint16_t pending = 0;
    bool direct = false;
    uint16_t answer = TWRC_NOTDSEVENT;
    // A pending code from MSG_XFERREADY to MSG_CLOSEDSOK is handled without asking the scanner
    // again. Another code, such as 0x8002, still goes through scanner->ProcessMessage inside the
    // event.
    if (scanner && scanner->TakePendingMessage(&pending)) {
      event.TWMessage = pending;
      direct = pending >= MSG_XFERREADY && pending <= MSG_CLOSEDSOK;
    }
    if (!direct && scanner) answer = scanner->ProcessMessage(&event);
    if (!direct && answer == TWRC_NOTDSEVENT) {
      // Three outcomes: close ends the loop, not handled gets the normal dispatch, and any other
      // result means that the dialog has consumed the message.
      uint16_t result = g_UI ? g_UI->ProcessMessage(&message) : uint16_t{kProcessNotHandled};
      if (result == kProcessClose) break;
      if (result == kProcessNotHandled) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    } else {
      if (event.TWMessage == MSG_CLOSEDSREQ) break;
      HandleScannerEvent(event.TWMessage);
    }
    if (g_QuitRequested == 1) break;
  }
  MSG leftover;
  PeekMessageA(&leftover, nullptr, 0, 0, PM_REMOVE);
  StopTimer();
  return 1;
}

// Reached only when g_UI supplied a scanner for this message, which is why the cases use g_UI
// untested.
void CStandAlone::HandleScannerEvent(uint16_t code) {
  switch (code) {
    case MSG_XFERREADY:
      RunTransferCycle();
      break;
    case kScannerButtonPressed:
      g_UI->SetScanButtonState(1);
      g_UI->PushScanButton();
      g_UI->SetScanButtonState(2);
      break;
    case kClosePdfNavigation:
      g_UI->CancelPdfDialog();
      break;
    default:
      break;
  }
}

void CStandAlone::RunTransferCycle() {
  CUI* ui = g_UI;
  ShellFormatManager* formats = g_ShellFormatMgr;
  if (!ui || !formats) return;
  // The timer stays off until the cycle ends, so that its poll cannot enter the dialog in
  // mid-transfer.
  StopTimer();
  g_TransferActive = 1;
  EnableWindow(mainWindow_, FALSE);

  // Taken before the transfer: it tells a preview from a final scan, and ImagesToCome later works
  // from this same record.
  ui->GetTransferStatus(&transferStatus_);
  bool finalScan = transferStatus_.preview == 0;
  if (finalScan) ui->BeginPageSession();
  bool ok = (ui->Transfer() & 0xFF) == 1;
  int32_t imagesToCome = 0;
  if (ok) {
    imagesToCome = ImagesToCome(transferStatus_);
  } else if (ShellScanOptions* options = ui->ScanOptions()) {
    // The scanner's error must reach the scan options first, because the box below shows the code
    // read from them.
    if (ShellScanner* scanner = ui->Scanner()) options->SetLastError(scanner->GetLastError());
    ShowError(mainWindow_, options->GetLastErrorCode());
  }
  uint32_t pagesWritten = formats->GetPagesWritten();
  ui->EndTransfer(imagesToCome, ok ? 0 : 1);

  uint8_t openFolder = 0;
  ErrorCode closeResult = kErrorNone;
  uint8_t continueJob = 1;
  uint8_t addPage = formats->IsAddPageDialogOn() ? 1 : 0;
  bool fullAutoSession = ui->GetMode() == kModeFullAuto && formats->IsMultiPageActive();
  if (finalScan && !ok) {
    // The order of the tests decides. Outside a multi-page save, an error after 3 written pages
    // saves as after the last image; with none written it saves as after a plain transfer.
    if (fullAutoSession)
      ui->FileSaveAction(kActionWithoutAsking, &openFolder, addPage, nullptr);
    else if (formats->IsMultiPageActive())
      ui->FinishTransferSave(&openFolder, addPage, &continueJob);
    else if (pagesWritten != 0)
      ui->FileSaveAction(kActionAfterLastImage, &openFolder, addPage, nullptr);
    else
      ui->FileSaveAction(kActionAfterTransfer, &openFolder, addPage, nullptr);
    closeResult = ui->CloseMultiPageSave();
  } else if (finalScan && ok) {
    bool fourthSource = ui->ScanOptions() && ui->ScanOptions()->HasSource40000();
    // With 2 images to come nothing is saved yet; the cycle that brings the count to 0 does it,
    // unless the scanner has the fourth source.
    if (imagesToCome < 1 && !fourthSource)
      closeResult =
          ui->FileSaveAction(fullAutoSession ? kActionWithoutAsking : kActionAfterLastImage,
                             &openFolder, addPage, nullptr);
  } else if (!ok) {
    closeResult = ui->CloseMultiPageSave();
  }

  if (openFolder) {
    formats->OpenResultFolders(mainWindow_);
    EnableWindow(mainWindow_, TRUE);
  }
  g_TransferActive = 0;
  ui->ShowPdfDialog(TRUE);
  StartTimer();
  ui->EnableUI(TRUE);

  // continueJob stays 1 unless FinishTransferSave changes it. A good scan with images to come
  // leaves openFolder 0 and closeResult clear, so office mode stays open for the next one.
  if (ui->GetMode() == kModeOffice && IsJobWithoutSettingFile() && continueJob == 1 &&
      (!ok || openFolder == 1 || closeResult != kErrorNone))
    ui->RequestOfficeClose();
}

BOOL CStandAlone::Finish() {
  CUI* ui = g_UI;
  if (!ui) return FALSE;
  if (ShellFormatManager* formats = g_ShellFormatMgr) {
    uint8_t addPage = formats->IsAddPageDialogOn() ? 1 : 0;
    uint16_t action = ui->GetMode() == kModeFullAuto && formats->IsMultiPageActive()
                          ? kActionWithoutAsking
                          : kActionAtEnd;
    uint8_t openFolder = 0;
    ui->SaveAtEnd(action, &openFolder, addPage);
    if (openFolder) formats->OpenResultFolders(mainWindow_);
  }
  if (ShellSettings* settings = ui->Settings()) {
    FileSaveRecord output{};
    // Reads the record and writes it back with a final 1, where the output host passes 0 during
    // the run: the cached choices are stored for good here.
    if (settings->GetFileSaveSettings(&output)) settings->SetFileSaveSettings(&output, 0, 1);
  }
  if (g_ShellFormatMgr) {
    // Comes after SaveAtEnd and OpenResultFolders, which still need the manager; clearing the
    // pointer lets later callers find null instead of a deleted object.
    g_ShellFormatMgr->UnloadWriters();
    g_ShellFormatMgr->DeleteThis();
    g_ShellFormatMgr = nullptr;
  }
  return ui->Close();
}
