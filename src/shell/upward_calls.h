#pragma once

// What the shell asks of the objects it creates and owns: the tone tables, colour management, the
// scanner proxy, the scan options, the settings store, the basic-scan window bridge, the format
// manager and the device events. The shell reaches each through the narrow interface below, and
// creates each through the replaceable table g_ShellFactory, so that the real classes plug in
// beside the shell and the tests hand in fakes.

#include <windows.h>

#include <cstdint>

#include "records/codes.h"
#include "records/configuration.h"
#include "records/file_save.h"
#include "scanning/device_events.h"
#include "vkui/bookspine.h"
#include "vkui/iui.h"
#include "vkui/multipage.h"
#include "vkui/twain.h"

/// The tone- and colour-table object, and colour management, as far as the shell uses them.
class ShellTables {
 public:
  virtual void DeleteThis() = 0;
  virtual ErrorCode Initialize() = 0;  // loads the library; 0 or a program error code
  virtual void Unload() = 0;
  virtual bool IsLoaded() = 0;                               // colour management only
  virtual bool IsProfileAvailable(const char* profile) = 0;  // colour management only

 protected:
  ~ShellTables() = default;
};

/// The scanner proxy: the operations of the scanner-access interface that the shell calls.
class ShellScanner {
 public:
  virtual void DeleteThis() = 0;  // unloads the library first
  virtual bool LoadAndConnect() = 0;
  virtual bool Unload() = 0;
  virtual bool Open(HWND parent, TW_IDENTITY* dataSource, TW_IDENTITY* application,
                    DataSourceEntry entry) = 0;
  virtual bool Close() = 0;
  virtual bool ResetParameters() = 0;
  virtual uint16_t ProcessMessage(TW_EVENT* event) = 0;  // TWRC_NOTDSEVENT for other messages
  virtual bool SetDocumentSource(uint32_t source) = 0;
  // The scanner is told that a user interface is up (1 after Open); reset when it closes.
  virtual bool SetUserInterfaceUp(uint8_t up) = 0;
  virtual bool ResetUserInterfaceUp() = 0;
  // Sent with 0 when the fourth source kind is chosen at Open.
  virtual bool SetFourthSourceOption(uint8_t value) = 0;
  virtual bool GetModelId(uint32_t* model) = 0;
  virtual bool GetCloseRequest(TW_EVENT* event) = 0;
  virtual uint32_t GetLastError() = 0;
  virtual void UpdateContinueFlag() = 0;
  // The message code that the library left pending for the stand-alone loop, taken and cleared;
  // false when none is pending.
  virtual bool TakePendingMessage(uint16_t* code) = 0;

 protected:
  ~ShellScanner() = default;
};

inline constexpr uint32_t kSourceFourthKind = 0x40000;

/// The scan-options object.
class ShellScanOptions {
 public:
  virtual void DeleteThis() = 0;
  virtual bool Init() = 0;                   // reads every capability of the scanner
  virtual ErrorCode GetLastErrorCode() = 0;  // the program code of the last refusal
  virtual void SetLastError(uint32_t scannerError) = 0;
  virtual bool IsFeederError() = 0;  // the last scanner error ends a feeder batch
  virtual bool HasSource40000() = 0;
  virtual void SetScanEnabled(uint8_t enabled, uint8_t poll) = 0;
  virtual void ResetScanEnabled() = 0;
  virtual void SetMode(int32_t mode) = 0;
  virtual ConfigurationRecord* Configuration() = 0;
  // The list block of the scanner's automatic clip size, which the caller frees; false when the
  // scanner does not offer the list.
  virtual bool GetAutoClipSizeList(HGLOBAL* block) = 0;
  // The scanner's own profile names (0 source, 1 target); empty when none.
  virtual const char* GetProfileNameField(int which) = 0;

 protected:
  ~ShellScanOptions() = default;
};

/// The settings store, as far as the shell uses it.
class ShellSettings {
 public:
  virtual void DeleteThis() = 0;
  virtual bool Initialize(uint32_t standAlone) = 0;
  virtual void SetKeys(const RegistryKeyPair* keys) = 0;
  virtual bool SaveAll(uint32_t saveCurrent) = 0;
  virtual bool SelectSettingGroup(SettingsGroup group, uint32_t apply) = 0;
  virtual bool GetStartMode(int32_t* mode, const HostInfo* host) = 0;
  virtual bool SetStartMode(int32_t mode) = 0;
  virtual bool GetVersionNumber(uint32_t* number) = 0;
  virtual bool SetVersionNumber(uint32_t number) = 0;
  virtual bool GetPreviewVisible(uint32_t* visible) = 0;
  virtual bool GetConfiguration(ConfigurationRecord* record, int32_t* activeTab) = 0;
  virtual bool SetConfiguration(const ConfigurationRecord* record, int32_t activeTab) = 0;
  virtual bool GetDefaultProfiles(ConfigurationRecord* record) = 0;
  virtual bool GetFileSaveSettings(FileSaveRecord* record) = 0;
  virtual bool SetFileSaveSettings(const FileSaveRecord* record, uint32_t channel,
                                   uint8_t writeMode) = 0;
  virtual bool GetSettingFileSaveSettings(FileSaveRecord* record) = 0;
  virtual bool SetDualFileSaveSettings(const FileSaveRecord* record, uint8_t withFormat) = 0;
  virtual bool GetProductName(char* name, size_t size) = 0;  // the stored scanner
  virtual bool SetApplication(const char* path) = 0;         // null removes it
  virtual bool GetLumoraDeskPath(char* path, size_t size) = 0;

 protected:
  ~ShellSettings() = default;
};

/// What the format manager reports as the space the pending pages need.
struct ShellSpaceInfo {
  int64_t bytesNeeded;
};

/// The basic-scan window bridge.
class ShellBasicScan {
 public:
  virtual void DeleteThis() = 0;
  virtual void ShowWaitWindow() = 0;
  virtual void CloseWaitWindow() = 0;
  virtual ErrorCode PageToBmp(char* path, size_t size, uint32_t page) = 0;
  // The window writes its one or two result pages; count receives how many.
  virtual ErrorCode Run(HINSTANCE resources, HINSTANCE commandResources,
                        BookSpineResultPaths* results, const char* bitmapPath, uint32_t* count) = 0;
  virtual ErrorCode ReadBackPage(BookSpineResultPaths* results, uint32_t page, uint32_t count,
                                 HWND owner) = 0;
  virtual ErrorCode ReadBackPages(BookSpineResultPaths* results, uint32_t page, uint32_t count) = 0;

 protected:
  ~ShellBasicScan() = default;
};

/// The answers of the multi-page prompt.
enum PromptAnswer : uint16_t {
  kPromptContinue = 1075,  // go on scanning with the scanner's button
  kPromptSaveEdited = 1076,
  kPromptSave = 1077,  // also the answer when the prompt cannot be shown
  kPromptDiscard = 1078,
  kPromptScanAgain = 1084,
};

/// The kinds of the multi-page prompt.
enum PromptKind : uint16_t {
  kAskAfterPage = 0,
  kAskAfterStatus = 1,
  kAskAtEnd = 2,
  kAskAfterError = 3,  // writer status 220
  kAskNextPage = 101,
};

/// Save-mode bits of the format manager.
inline constexpr uint16_t kSaveModeBasicScan = 0x1;
inline constexpr uint16_t kSaveModeAddPage = 0x2;

/// The format manager of the stand-alone program.
class ShellFormatManager {
 public:
  virtual void DeleteThis() = 0;  // the caller unloads or deletes the writers first
  virtual ErrorCode Initialize(HINSTANCE instance) = 0;
  virtual void UnloadWriters() = 0;
  virtual void DeleteWriters() = 0;
  virtual bool GetForcedFormatWriter(char* extension, char* library) = 0;  // 260 each
  virtual bool IsMultiPageOutput(uint32_t pageKind, uint8_t* multiPage) = 0;
  virtual bool IsAddPageDialogOn() = 0;
  /// The program ends in the middle of a scan: what was begun of its image goes.
  virtual void AbandonScan() = 0;
  virtual bool IsMultiPageActive() = 0;
  virtual uint32_t GetPagesWritten() = 0;
  virtual uint16_t GetSaveMode() = 0;
  virtual void ResetSaveMode(uint16_t bits) = 0;
  virtual void SetSaveMode(uint16_t bits) = 0;
  virtual uint32_t GetTotalPageCount() = 0;
  virtual uint32_t GetPageCount() = 0;
  // Whether page n (from 1) exists, and whether it is marked for the basic-scan window.
  virtual bool GetPage(uint32_t page, bool* forBasicScan) = 0;
  virtual uint16_t ShowMultiPagePrompt(HWND owner, uint16_t kind) = 0;
  virtual uint16_t GetLastStatus() = 0;
  virtual void SetLastStatus(uint16_t status) = 0;
  virtual void SetErrorPending() = 0;
  virtual void ReportPendingError() = 0;
  virtual uint16_t GetPageFlag() = 0;
  virtual void ClearPageFlag() = 0;
  virtual void EndMultiPageSession() = 0;
  virtual int16_t SaveAllPages(uint32_t channel, HWND owner, uint8_t editRequest,
                               MltPgDestinationCallback callback) = 0;
  virtual uint16_t CreateWorkFolder(char* path) = 0;  // 260 characters
  virtual uint16_t BeginMultiPageSession(const char* folder) = 0;
  virtual uint16_t GetSpaceInfo(ShellSpaceInfo* info) = 0;
  virtual uint16_t GetOutputFreeSpace(int64_t* freeBytes, uint16_t* drive) = 0;
  virtual bool ChooseOutputFolder() = 0;
  virtual uint16_t GetOutputTarget(OutputTarget* target) = 0;
  virtual void OpenResultFolders(HWND owner) = 0;

 protected:
  ~ShellFormatManager() = default;
};

/// Writer statuses that the shell tells apart.
inline constexpr uint16_t kStatusNoSpace = 221;
inline constexpr uint16_t kStatusUnreachable = 224;
inline constexpr uint16_t kStatusAfterError = 220;

/// The device events: was the program started by a scanner button, and which.
class ShellPushEvent {
 public:
  virtual void DeleteThis() = 0;  // releases the event source first
  virtual bool Create(LaunchBlock* block) = 0;
  virtual bool Read() = 0;
  virtual bool GetSourceName(char* name, uint16_t size) = 0;
  virtual uint32_t GetCode() = 0;  // a ButtonCode

 protected:
  ~ShellPushEvent() = default;
};

/// Creates the objects the shell owns; null when an object cannot be had.
struct ShellFactory {
  ShellTables* (*createTables)();
  ShellTables* (*createColor)();
  ShellScanner* (*createScanner)(uint8_t standAlone);
  ShellScanOptions* (*createScanOptions)();
  ShellSettings* (*createSettings)(const RegistryKeyPair* keys, const char* applicationName);
  ShellBasicScan* (*createBasicScan)();
  ShellFormatManager* (*createFormatManager)(const char* formatText, uint32_t language);
  ShellPushEvent* (*createPushEvent)();
};

/// The table in use. Each library that provides one of the objects fills its entry.
extern ShellFactory g_ShellFactory;
