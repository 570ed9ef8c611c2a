// CUI: the dialog of the current mode, and the dispatch of every host call to it.
#include <cstring>

#include "dialogs/error_box.h"
#include "shell/ui.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/help.h"
#include "vkui/iif.h"

namespace {
// Guards the dispatch below: a host call reaches the dialog when the mode is one of these four, so
// kModeNone is turned away even if a dialog pointer is set.
bool IsKnownMode(int32_t mode) {
  return mode == kModeProfessional || mode == kModeHome || mode == kModeFullAuto ||
         mode == kModeOffice;
}

// The result can be null for an unlisted mode or for a factory that was not registered;
// CreateModeDialog answers kErrorGeneral for a null factory.
ModeDialogFactory FactoryOf(int32_t mode) {
  switch (mode) {
    case kModeProfessional:
      return g_ModeDialogFactories.professional;
    case kModeHome:
      return g_ModeDialogFactories.home;
    case kModeFullAuto:
      return g_ModeDialogFactories.fullAuto;
    case kModeOffice:
      return g_ModeDialogFactories.office;
    default:
      return nullptr;
  }
}
}  // namespace

// Leaves mode_ alone, so the caller sets it to the same mode beforehand. A failure after the
// factory ran leaves dialog_ set, and releasing it falls to the caller or to the destructor.
ErrorCode CUI::CreateModeDialog(int32_t mode, uint32_t restore) {
  if (!IsKnownMode(mode)) return kErrorFileOperation;  // 29: shows nothing
  // Must precede the filling of args, which copies parent_. The handle is not restored, so later
  // dialogs and error boxes that use parent_ are unowned too.
  if (IsPhotoshopHost()) parent_ = nullptr;
  if (scanOptions_) scanOptions_->SetMode(mode);
  ModeDialogFactory factory = FactoryOf(mode);
  ModeDialogArgs args{parent_,        standAlone_, restore,
                      photoshopHost_, &hostInfo_,  scanOptions_ && scanOptions_->HasSource40000()};
  dialog_ = factory ? factory(args) : nullptr;
  if (!dialog_) return kErrorGeneral;
  if (!dialog_->Create()) return kErrorGeneral;
  // Office mode returns before the Show below, and its start scan decides the result: a failed
  // scan answers kErrorFileOperation although the window already exists.
  if (mode == kModeOffice) return dialog_->AutoScanOnStart() ? kErrorNone : kErrorFileOperation;
  dialog_->Show(true);
  return kErrorNone;
}

// A mode other than the current one is ignored, so a switch has to destroy the old dialog before
// it changes mode_.
void CUI::DestroyModeDialog(int32_t mode) {
  if (!dialog_ || mode != mode_) return;
  dialog_->Destroy();
  dialog_->DeleteThis();
  dialog_ = nullptr;
}

// The answer tells whether the mode is known, not whether a dialog filled the record. Without a
// dialog the caller's own contents are kept as the last status.
BOOL CUI::GetTransferStatusUnguarded(TransferStatus* status) {
  if (dialog_ && IsKnownMode(mode_) && status) dialog_->GetTransferStatus(status);
  if (status) std::memcpy(&transferStatus_, status, sizeof transferStatus_);
  return IsKnownMode(mode_);
}

// The scanner parameters and the scan-enabled state are reset even when no dialog is left to be
// told, and the answer is TRUE in either case.
BOOL CUI::EndTransferUnguarded(int32_t imagesToCome, uint32_t failed) {
  if (scanner_) scanner_->ResetParameters();
  if (scanOptions_) scanOptions_->SetScanEnabled(1, 0);
  if (dialog_ && IsKnownMode(mode_)) dialog_->EndTransfer(imagesToCome, failed);
  return TRUE;
}

BOOL CUI::TransferUnguarded() { return dialog_ && IsKnownMode(mode_) && dialog_->Transfer() != 0; }

BOOL CUI::PushScanButtonUnguarded() {
  return dialog_ && IsKnownMode(mode_) && dialog_->PushScanButton() != 0;
}

void CUI::EnableUIUnguarded(BOOL enable) {
  if (dialog_ && IsKnownMode(mode_)) dialog_->EnableUI(enable);
}

void CUI::SetTransferStateUnguarded(uint32_t state) {
  if (dialog_ && IsKnownMode(mode_)) dialog_->SetTransferState(state);
}

uint16_t CUI::ProcessMessageUnguarded(MSG* message) {
  uint16_t handled = 0;
  uint16_t request = kHandOutNone;
  if (dialog_ && IsKnownMode(mode_) && message)
    dialog_->ProcessMessage(message, &handled, &request);

  // Close and cancel are answered first, whatever the dialog put in handled.
  if (request == kHandOutClose) return kProcessClose;
  if (request == kHandOutCancel) return kProcessCancelled;
  // One request value carries either a hand-out code or the number of the mode to switch to.
  if (IsKnownMode(request)) {
    int32_t previous = mode_;
    DestroyModeDialog(mode_);
    // Set before the new dialog is made, since the cleanup after a failure passes mode_ to
    // DestroyModeDialog.
    mode_ = request;
    if (CreateModeDialog(request, 0) != kErrorNone) {
      // The previous dialog stays destroyed: every later call finds no dialog. A dialog whose
      // window was made (office mode whose first scan failed) takes its window with it.
      ShowError(parent_, kErrorGeneral);
      DestroyModeDialog(mode_);
      if (dialog_) dialog_->DeleteThis();
      dialog_ = nullptr;
      // CloseUnguarded stores mode_ as the start mode, so the mode that could not be opened is not
      // the one remembered.
      mode_ = previous;
    }
  } else if (request == kHandOutStepDone) {
    EndTransfer(0, 0);
  }

  if (handled != 1) return handled;
  // A hosted run does not poll the scanner on timer messages; the stand-alone program does.
  if (message && message->message == WM_TIMER && !standAlone_) return kProcessHandled;
  if (!scanner_) return kProcessHandled;
  // The library answers a pending close request by replacing the probe value.
  TW_EVENT event{nullptr, kIifCloseRequestPoll};
  scanner_->GetCloseRequest(&event);
  return event.TWMessage == MSG_CLOSEDSREQ ? kProcessClose : kProcessHandled;
}

// With count 5 and index 1, a taken image leaves 5 - 1 - 1 = 3 to come; an image not taken ends
// the transfer with 0 to come and the failed flag set.
void CUI::EndHostedTransfer(bool taken) {
  TransferStatus status{};
  GetTransferStatus(&status);
  EndTransfer(taken ? ImagesToCome(status) : 0, taken ? 0 : 1);
}

// Hosted, the question goes to the entry given to Open; stand-alone, to the scanner itself. With
// neither present the answer is the initial 0.
uint16_t CUI::PollHostEvent() {
  MSG empty{};
  TW_EVENT event{&empty, 0};
  if (!standAlone_) {
    if (hostEntry_) hostEntry_(appIdentity_, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
  } else if (scanner_) {
    scanner_->ProcessMessage(&event);
    // In office mode a close request is also passed to the dialog as end code -1, besides being
    // returned.
    if (event.TWMessage == MSG_CLOSEDSREQ && mode_ == kModeOffice && dialog_)
      dialog_->SetEndCode(-1);
  }
  return event.TWMessage;
}

HWND CUI::GetDialogWindow() {
  return dialog_ && IsKnownMode(mode_) ? dialog_->GetWindow() : nullptr;
}

// On 0 the caller should not rely on *type: full auto, for one, leaves it unwritten. Office mode
// answers a fixed type without asking its dialog.
uint32_t CUI::GetPreviewType(uint32_t* type) {
  if (!dialog_ || !type) return 0;
  switch (mode_) {
    case kModeProfessional:
    case kModeHome:
      return dialog_->GetPreviewType(type) ? 1 : 0;
    case kModeOffice:
      *type = kPreviewNormal;
      return 1;
    default:
      return 0;
  }
}

bool CUI::IsMultiPageSave(uint32_t pageKind) {
  if (!standAlone_ || !g_ShellFormatMgr) return false;
  uint8_t multiPage = 0;
  // Both the call's success and the flag it fills are needed; a failed query counts as
  // single-page.
  return g_ShellFormatMgr->IsMultiPageOutput(pageKind, &multiPage) && multiPage != 0;
}

// Without a format manager there is nothing to refresh and that counts as success, as does a known
// mode whose dialog is gone.
ErrorCode CUI::RefreshModeDialog() {
  if (!g_ShellFormatMgr) return kErrorNone;
  if (!IsKnownMode(mode_)) return kErrorReported;
  if (dialog_) dialog_->UpdateState();
  return kErrorNone;
}

uint32_t CUI::ForwardPreviewTabChange() {
  if (!dialog_ || (mode_ != kModeProfessional && mode_ != kModeHome)) return 0;
  return dialog_->OnPreviewTabChanged();
}

void CUI::ForwardPreviewStateChange() {
  if (dialog_ && (mode_ == kModeProfessional || mode_ == kModeHome))
    dialog_->OnPreviewStateChanged();
}

// The tool states belong to the professional window whenever it exists.
uint32_t CUI::GetProfessionalToolStateA(uint32_t previewType) {
  return dialog_ && mode_ == kModeProfessional ? dialog_->GetToolStateA(previewType) : 0;
}
void CUI::SetProfessionalToolStateA(uint32_t value) {
  if (dialog_ && mode_ == kModeProfessional) dialog_->SetToolStateA(value);
}
uint32_t CUI::GetProfessionalToolStateB(uint32_t previewType) {
  return dialog_ && mode_ == kModeProfessional ? dialog_->GetToolStateB(previewType) : 0;
}
void CUI::SetProfessionalToolStateB(uint32_t value) {
  if (dialog_ && mode_ == kModeProfessional) dialog_->SetToolStateB(value);
}

uint32_t CUI::GetBookSpineCorrection() {
  if (!dialog_ || (mode_ != kModeHome && mode_ != kModeOffice)) return 0;
  return dialog_->GetBookSpineCorrection() ? 1 : 0;
}

bool CUI::GetOfficeSettingId(uint32_t* id) {
  return dialog_ && mode_ == kModeOffice && id && dialog_->GetSelectedSettingId(id);
}

void CUI::RequestOfficeClose() {
  if (dialog_ && mode_ == kModeOffice) dialog_->RequestClose();
}

// Full auto answers true even without a dialog; the other modes answer false when theirs is
// missing.
bool CUI::IsColorImage() {
  if (mode_ == kModeFullAuto) return true;
  return dialog_ && IsKnownMode(mode_) && dialog_->IsColorImage();
}

void CUI::ShowPdfDialog(BOOL show) {
  if (dialog_ && mode_ == kModeOffice) dialog_->ShowPdfDialog(show);
}

// Unlike ShowPdfDialog, this also requires the scan-to-PDF launch; otherwise it answers false and
// the dialog is not asked.
bool CUI::CancelPdfDialog() {
  return dialog_ && mode_ == kModeOffice && IsPdfLaunch() && dialog_->CancelPdfDialog();
}
