/* The sample host: a data source's side of VKUI.dll's user-interface object. */
#include "samplehost.h"

#include <string.h>

/* The object's operations take the object first; on 32-bit Windows they use the thiscall
 * convention of C++ member functions (the object in ECX). */
#if defined(_WIN64)
#define UI_CALL
#else
#define UI_CALL __attribute__((thiscall))
#endif

/* The records the interface exchanges, in their 32-bit layout (two-byte packing for TWAIN). */
#pragma pack(push, 2)
typedef struct HostVersion {
  uint16_t MajorNum, MinorNum, Language, Country;
  char Info[34];
} HostVersion;
/* Two-byte packing leaves no gaps here: 4 + 42 for the version + 2 + 2 + 4 + 3 * 34 gives the 156
   bytes asserted below. */
typedef struct HostIdentity {
  uint32_t Id;
  HostVersion Version;
  uint16_t ProtocolMajor, ProtocolMinor;
  uint32_t SupportedGroups;
  char Manufacturer[34], ProductFamily[34], ProductName[34];
} HostIdentity;
typedef struct HostEvent {
  void* pEvent;
  uint16_t TWMessage;
} HostEvent;
#pragma pack(pop)

#pragma pack(push, 1)
/* Byte-packed, so UseScannerMode sits at offset 64 + 5 = 69; the reserved bytes hold the
   neighbouring field in place and must keep their lengths. */
typedef struct HostInfoRecord {
  char ApplicationName[64];
  uint8_t reserved1[5];
  uint8_t UseScannerMode;
  uint8_t reserved2[65];
} HostInfoRecord;
typedef struct HostTransferStatus {
  uint8_t preview, multiple;
  uint32_t index, count;
} HostTransferStatus;
#pragma pack(pop)

typedef struct HostKeyPath {
  char path[256];
  HKEY root;
} HostKeyPath;
typedef struct HostKeyPair {
  HostKeyPath* machineKey;
  HostKeyPath* userKey;
} HostKeyPair;

#if !defined(_WIN64)
/* HostEvent and HostKeyPath contain a pointer or handle, so their sizes of 6 and 260 hold for
   32-bit builds alone. */
_Static_assert(sizeof(HostIdentity) == 156, "TW_IDENTITY");
_Static_assert(sizeof(HostEvent) == 6, "TW_EVENT");
_Static_assert(sizeof(HostKeyPath) == 260, "registry key path");
#endif
_Static_assert(sizeof(HostInfoRecord) == 135, "host information");
_Static_assert(sizeof(HostTransferStatus) == 10, "transfer status");

typedef uint16_t(WINAPI* HostEntry)(HostIdentity* origin, uint32_t group, uint16_t dat,
                                    uint16_t msg, void* data);

/* The ten slots, in their order. */
typedef struct UiTable {
  /* The position of a slot is its identity: calls go through the table by offset, so reordering,
     inserting or dropping a member would send later calls to the wrong operation. */
  BOOL(UI_CALL* Open)
  (void* self, HWND parent, const HostKeyPair* keys, HostIdentity* dataSource,
   HostIdentity* application, HostEntry entry, HostInfoRecord* host, uint8_t pdfLaunch);
  BOOL(UI_CALL* Close)(void* self);
  BOOL(UI_CALL* GetTransferStatus)(void* self, HostTransferStatus* status);
  BOOL(UI_CALL* EndTransfer)(void* self, int32_t imagesToCome, uint32_t failed);
  BOOL(UI_CALL* Transfer)(void* self);
  uint16_t(UI_CALL* ProcessMessage)(void* self, MSG* message);
  BOOL(UI_CALL* PushScanButton)(void* self);
  void(UI_CALL* EnableUI)(void* self, BOOL enable);
  void(UI_CALL* SetTransferState)(void* self, uint32_t state);
  void*(UI_CALL* DeleteThis)(void* self, uint32_t flags);
} UiTable;

typedef struct UiObject {
  const UiTable* table;
} UiObject;

typedef uintptr_t(WINAPI* ConnectProc)(UiObject** out);

enum {
  kMsgXferReady = 0x0101,
  kMsgCloseDsReq = 0x0102,
  kMsgProcessEvent = 0x0601,
  kProcessClose = 2,
  kProcessCancelled = 3
};

/* What the scanner library and the user interface tell the data source through its entry. */
static volatile LONG g_transferReady;
static volatile LONG g_closeRequested;

static uint16_t WINAPI DataSourceEntry(HostIdentity* origin, uint32_t group, uint16_t dat,
                                       uint16_t msg, void* data) {
  (void)origin;
  (void)group;
  (void)dat;
  if (msg == kMsgXferReady) InterlockedExchange(&g_transferReady, 1);
  if (msg == kMsgCloseDsReq) InterlockedExchange(&g_closeRequested, 1);
  /* Clearing TWMessage tells the caller that this event carries no message for it, and keeps it
     from reading whatever the field held before. */
  if (msg == kMsgProcessEvent && data) ((HostEvent*)data)->TWMessage = 0;
  return 0; /* TWRC_SUCCESS */
}

/* One transfer cycle, as every host runs it. */
static void RunTransfer(UiObject* ui, SampleHostReport* report) {
  HostTransferStatus status;
  BOOL ok;
  int32_t toCome = 0;
  memset(&status, 0, sizeof status);
  ui->table->GetTransferStatus(ui, &status);
  ok = ui->table->Transfer(ui);
  if (ok) {
    /* The index counts from zero: with count 3, index 0 leaves 2 to come and index 2 leaves 0.
       After a failed transfer toCome stays 0 and EndTransfer is told of the failure instead. */
    toCome = (int32_t)status.count - (int32_t)status.index - 1;
    ++report->images;
  }
  ui->table->EndTransfer(ui, toCome, ok ? 0 : 1);
  ui->table->EnableUI(ui, TRUE);
  ++report->transfers;
}

/* Returns 1 when the library or its entry point is not found and 0 when no object was handed out.
   Past that point the result depends on Close alone; a refused Open shows up in the report, not in
   the return value. */
int SampleHostRun(const char* libraryPath, const char* modelKey, DWORD maxMilliseconds,
                  SampleHostReport* report) {
  HMODULE library;
  ConnectProc connect;
  UiObject* ui = NULL;
  HostKeyPath machine, user;
  HostKeyPair keys;
  HostIdentity dataSource, application;
  HostInfoRecord host;
  DWORD started;
  int failures = 0;

  memset(report, 0, sizeof *report);
  /* The flags are static and outlive a run, so a close request left from an earlier run would
     otherwise end this loop before its first pass. */
  g_transferReady = 0;
  g_closeRequested = 0;
  /* By full path only: the current folder is never searched. */
  library = LoadLibraryExA(libraryPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) return 1;
  connect = (ConnectProc)(void (*)(void))GetProcAddress(library, "UIConnectUI");
  if (!connect) {
    FreeLibrary(library);
    return 1;
  }
  connect(&ui); /* the pointer decides, not the result */
  if (!ui) {
    FreeLibrary(library);
    return 0; /* the library has shown why */
  }
  report->connected = 1;

  memset(&machine, 0, sizeof machine);
  memset(&user, 0, sizeof user);
  lstrcpynA(machine.path, modelKey, sizeof machine.path);
  lstrcpynA(user.path, modelKey, sizeof user.path);
  /* Both paths hold the same model key; the root is what separates the machine's settings from the
     user's. */
  machine.root = HKEY_LOCAL_MACHINE;
  user.root = HKEY_CURRENT_USER;
  keys.machineKey = &machine;
  keys.userKey = &user;
  memset(&dataSource, 0, sizeof dataSource);
  memset(&application, 0, sizeof application);
  lstrcpynA(dataSource.ProductName, "Virtual Scanner", sizeof dataSource.ProductName);
  lstrcpynA(application.ProductName, "Sample Host", sizeof application.ProductName);
  memset(&host, 0, sizeof host);
  lstrcpynA(host.ApplicationName, "Sample Host", sizeof host.ApplicationName);

  report->opened =
      ui->table->Open(ui, NULL, &keys, &dataSource, &application, DataSourceEntry, &host, 0) != 0;
  started = GetTickCount();
  while (report->opened && !g_closeRequested) {
    MSG message;
    /* The unsigned subtraction stays right when the tick count wraps round to zero during the run. */
    if (maxMilliseconds && GetTickCount() - started > maxMilliseconds) break;
    if (!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
      /* An empty message keeps the dialogs' polling alive while nothing happens. */
      memset(&message, 0, sizeof message);
      /* Waits at most 100 ms and returns early when input arrives, so the loop neither spins nor
         delays messages. */
      MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT);
    } else if (message.message == WM_QUIT) {
      break;
    }
    {
      /* The interface sees each message before normal dispatch. An answer of 0 means it did not
         use the message, which then goes to its window; the zeroed idle message has no window and
         is therefore never dispatched. */
      uint16_t answer = ui->table->ProcessMessage(ui, &message);
      if (answer == kProcessClose || answer == kProcessCancelled) {
        report->closeRequested = 1;
        break;
      }
      if (answer == 0 && message.hwnd) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    }
    /* Reads and clears the flag in one step, so a ready signal that arrives during the transfer is
       kept for the next pass. */
    if (InterlockedExchange(&g_transferReady, 0)) RunTransfer(ui, report);
  }
  if (g_closeRequested) report->closeRequested = 1;

  /* Close also after a refused Open: it removes whatever Open had made. */
  report->closed = ui->table->Close(ui) != 0;
  if (!report->closed) ++failures;
  /* The object must go before the library is unloaded, because its operations are reached through
     the library's code. */
  ui->table->DeleteThis(ui, 1);
  FreeLibrary(library);
  return failures;
}
