#pragma once

// The user-interface object that a hosting data source drives, the records it exchanges, and the
// two entry points of VKUI.dll.

#include <windows.h>

#include <cstdint>

#include "vkui/layout.h"
#include "vkui/twain.h"

/// A registry key given by root and path: the machine-wide or the current user's model key.
struct RegistryKeyPath {
  char path[256];
  HKEY root;  // a predefined key; makes the record 264 bytes in the 64-bit build
};
VK_LAYOUT_32(sizeof(RegistryKeyPath) == 260 && offsetof(RegistryKeyPath, root) == 256);

/// The two model keys handed to Open and to the settings store, as two pointers in this order.
struct RegistryKeyPair {
  RegistryKeyPath* machineKey;  // read only
  RegistryKeyPath* userKey;
};
VK_LAYOUT_32(sizeof(RegistryKeyPair) == 8 && offsetof(RegistryKeyPair, userKey) == 4);

#pragma pack(push, 1)
/// What the host tells about itself when it opens the user interface.
struct HostInfo {
  char ApplicationName[64];    // names per-application registry values
  uint8_t FixedResolution[2];  // either 1: full-auto mode scans at the scanner's current resolution
  uint8_t reserved1[3];
  uint8_t UseScannerMode;  // 1 lets the scanner's own mode list choose the start mode
  uint8_t reserved2[65];
};

/// What a mode dialog reports before a transfer.
struct TransferStatus {
  uint8_t preview;   // 1 when the transfer delivers a pre-scan to the preview
  uint8_t multiple;  // more than one image comes
  uint32_t index;    // images already delivered
  uint32_t count;    // images of the scan
};
#pragma pack(pop)
VK_LAYOUT_32(sizeof(HostInfo) == 135 && offsetof(HostInfo, UseScannerMode) == 69);
VK_LAYOUT_32(sizeof(TransferStatus) == 10 && offsetof(TransferStatus, index) == 2 &&
             offsetof(TransferStatus, count) == 6);

/// How the stand-alone program was started.
enum LaunchKind : uint32_t {
  kLaunchScanToPdf = 0,       // format 4 on the command line, or the scanner's PDF button
  kLaunchFormatOrButton = 1,  // another command-line format or another scanner button
  kLaunchPlain = 2,           // neither; always so when hosted
};

/// Answers of IUI::ProcessMessage.
enum ProcessResult : uint16_t {
  kProcessNotHandled = 0,  // the caller translates and dispatches the message
  kProcessHandled = 1,
  kProcessClose = 2,  // close the user interface
  kProcessCancelled = 3,
};

/// The object that VKUI.dll hands to its host. The order of the virtual operations is the contract.
struct IUI {
  // pdfLaunch is 1 when the host starts the user interface to scan to PDF: office mode is
  // forced and the stored start mode stays as it is.
  virtual BOOL Open(HWND parent, const RegistryKeyPair* keys, TW_IDENTITY* dataSource,
                    TW_IDENTITY* application, DataSourceEntry entry, HostInfo* hostInfo,
                    uint8_t pdfLaunch) = 0;
  virtual BOOL Close() = 0;  // false when the scanner library cannot be unloaded
  virtual BOOL GetTransferStatus(TransferStatus* status) = 0;
  virtual BOOL EndTransfer(int32_t imagesToCome, uint32_t failed) = 0;
  virtual BOOL Transfer() = 0;
  virtual uint16_t ProcessMessage(MSG* message) = 0;  // a ProcessResult
  virtual BOOL PushScanButton() = 0;
  virtual void EnableUI(BOOL enable) = 0;
  virtual void SetTransferState(uint32_t state) = 0;
  // An ordinary function, not a virtual destructor, which would take two slots. Bit 0 of flags
  // frees the memory.
  virtual IUI* DeleteThis(uint32_t flags) = 0;

 protected:
  ~IUI() = default;
};

// The library exports its two entries; hosts find them by name.
#ifdef VK_UI_LIBRARY
#define VK_UI_ENTRY __declspec(dllexport)
#else
#define VK_UI_ENTRY
#endif
extern "C" {
// Stores the IUI object through out, or null. The host tests *out: the value returned is the
// object, or the result of the error box when a resource library is missing.
VK_UI_ENTRY uintptr_t WINAPI UIConnectUI(IUI** out);
// Runs the stand-alone program; true when it ended normally.
VK_UI_ENTRY BOOL WINAPI UIEntryFromExe(HINSTANCE instance, const char* commandLine);
}

using UIConnectUIProc = uintptr_t(WINAPI*)(IUI** out);
using UIEntryFromExeProc = BOOL(WINAPI*)(HINSTANCE instance, const char* commandLine);
