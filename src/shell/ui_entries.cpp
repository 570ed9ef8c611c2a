// CUI: the operations a host calls, each behind the guard, so that no exception reaches the host.
#include "dialogs/error_box.h"
#include "platform/guard.h"
#include "shell/ui.h"

namespace {
// Whatever stopped an entry is told as the general failure, which also stands for exhausted
// memory.
void ShowFault(Fault) { ShowError(nullptr, kErrorGeneral); }
}  // namespace

void InstallFaultBox() { SetFaultReporter(&ShowFault); }

BOOL CUI::Open(HWND parent, const RegistryKeyPair* keys, TW_IDENTITY* dataSource,
               TW_IDENTITY* application, DataSourceEntry entry, HostInfo* hostInfo,
               uint8_t pdfLaunch) {
  return GuardEntry<BOOL>(FALSE, [&] {
    return OpenUnguarded(parent, keys, dataSource, application, entry, hostInfo, pdfLaunch);
  });
}

BOOL CUI::Close() {
  return GuardEntry<BOOL>(FALSE, [&] { return CloseUnguarded(); });
}

BOOL CUI::GetTransferStatus(TransferStatus* status) {
  return GuardEntry<BOOL>(FALSE, [&] { return GetTransferStatusUnguarded(status); });
}

BOOL CUI::EndTransfer(int32_t imagesToCome, uint32_t failed) {
  return GuardEntry<BOOL>(FALSE, [&] { return EndTransferUnguarded(imagesToCome, failed); });
}

BOOL CUI::Transfer() {
  return GuardEntry<BOOL>(FALSE, [&] { return TransferUnguarded(); });
}

uint16_t CUI::ProcessMessage(MSG* message) {
  return GuardEntry<uint16_t>(kProcessNotHandled, [&] { return ProcessMessageUnguarded(message); });
}

BOOL CUI::PushScanButton() {
  return GuardEntry<BOOL>(FALSE, [&] { return PushScanButtonUnguarded(); });
}

void CUI::EnableUI(BOOL enable) {
  GuardEntry([&] { EnableUIUnguarded(enable); });
}

void CUI::SetTransferState(uint32_t state) {
  GuardEntry([&] { SetTransferStateUnguarded(state); });
}

IUI* CUI::DeleteThis(uint32_t flags) {
  return GuardEntry<IUI*>(nullptr, [&] { return DeleteThisUnguarded(flags); });
}
