/*
 * Lets the shell code run in a test without a scanner, registry or real dialogs. A test creates a
 * FakeWorld, which resets the global behaviour structures, points g_Log at its own log and puts
 * the fakes into the factory tables. Code under test then creates its objects through those tables
 * as usual. The fakes read their answers from the globals at the time of each call, so a test may
 * change them after the objects exist, and they leave their traces in the log and in the same
 * globals. Changes made before the FakeWorld are lost.
 */
#pragma once

// Stand-ins for the objects the user-interface object owns, each writing what it was asked into
// one shared log, so that a test can check the order of the calls and what they carried.

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/bounded_text.h"
#include "shell/mode_dialog.h"
#include "shell/upward_calls.h"

// Entries stand in the order of the calls and are compared as whole texts, numbers included: "scan
// mode 2" is not found by asking for "scan mode".
struct CallLog {
  std::vector<std::string> calls;
  void Add(std::string call) { calls.push_back(std::move(call)); }
  bool Has(const std::string& call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
  // The position of the first call, or -1.
  int IndexOf(const std::string& call) const {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == call) return static_cast<int>(i);
    return -1;
  }
};

// Points into the living FakeWorld and owns nothing. Being inline, it is one variable for all test
// sources that include this header.
inline CallLog* g_Log = nullptr;
// Without a FakeWorld the call is ignored, so a fake that is deleted after its world does not
// write into a log that is gone.
inline void Log(std::string call) {
  if (g_Log) g_Log->Add(std::move(call));
}

// Serves both as the tables object and as the colour object; the name at the start of the entries
// tells them apart, as in "color deleted".
class FakeTables final : public ShellTables {
 public:
  explicit FakeTables(std::string name) : name_(std::move(name)) {}
  void DeleteThis() override {
    // The entry is made first because name_ goes away with the object.
    Log(name_ + " deleted");
    delete this;
  }
  ErrorCode Initialize() override { return kErrorNone; }
  void Unload() override { Log(name_ + " unloaded"); }
  // Initialize does not set this flag, so the object reports itself as not loaded until a test
  // sets it.
  bool IsLoaded() override { return loaded; }
  bool IsProfileAvailable(const char* profile) override {
    Log(std::string("profile ") + profile);
    // Only the profile named in missingProfile is reported as absent.
    return std::string(profile) != missingProfile;
  }
  bool loaded = false;
  std::string missingProfile;

 private:
  // The private destructor leaves DeleteThis as the one way to end the object, so it has to be
  // created with new. The other fakes follow the same rule.
  ~FakeTables() = default;
  std::string name_;
};

/// What the fake scanner does; a test changes it before the object is created.
struct ScannerBehaviour {
  bool connects = true;
  bool opens = true;
  bool acceptsUserInterface = true;
  bool unloads = true;
  uint32_t lastError = 0;
  uint32_t model = 0xA1;
  bool reportsModel = true;
  // The default equals the code that GetCloseRequest replaces, so the request passes through
  // unchanged unless a test sets another answer.
  uint16_t closeRequestAnswer = 0x8001;
  std::vector<uint16_t> pending;  // pending codes handed out one per message
  uint16_t processAnswer = TWRC_NOTDSEVENT;
  // Put into the event only when processAnswer claims the event.
  uint16_t processMessage = 0;
  bool answersPendingOnly = false;  // window messages without a pending code are not its events
};
inline ScannerBehaviour g_ScannerBehaviour;
// Counts constructed scanners minus destroyed ones. FakeWorld does not reset it, so a scanner that
// one test never deletes still counts in the next test of the same process.
inline int g_LiveScanners = 0;

class FakeScanner final : public ShellScanner {
 public:
  FakeScanner() { ++g_LiveScanners; }
  void DeleteThis() override {
    Log("scanner deleted");
    delete this;
  }
  bool LoadAndConnect() override {
    Log("scanner connect");
    return g_ScannerBehaviour.connects;
  }
  bool Unload() override {
    Log("scanner unload");
    return g_ScannerBehaviour.unloads;
  }
  bool Open(HWND, TW_IDENTITY*, TW_IDENTITY*, DataSourceEntry) override {
    Log("scanner open");
    return g_ScannerBehaviour.opens;
  }
  bool Close() override {
    Log("scanner close");
    return true;
  }
  bool ResetParameters() override {
    Log("scanner reset parameters");
    return true;
  }
  // With answersPendingOnly set, an event that carries MSG_NULL is declined at once, while one
  // that already carries a code goes on to the general answer.
  uint16_t ProcessMessage(TW_EVENT* event) override {
    if (g_ScannerBehaviour.answersPendingOnly && event->TWMessage == MSG_NULL)
      return TWRC_NOTDSEVENT;
    // A declined event keeps the TWMessage it came with; it is overwritten only when the scanner
    // claims the event.
    if (g_ScannerBehaviour.processAnswer != TWRC_NOTDSEVENT)
      event->TWMessage = g_ScannerBehaviour.processMessage;
    return g_ScannerBehaviour.processAnswer;
  }
  bool SetDocumentSource(uint32_t source) override {
    Log("document source " + std::to_string(source));
    return true;
  }
  bool SetUserInterfaceUp(uint8_t up) override {
    // The byte is promoted to int, so the entry shows a number such as "user interface up 1" and
    // not a character.
    Log("user interface up " + std::to_string(up));
    return g_ScannerBehaviour.acceptsUserInterface;
  }
  bool ResetUserInterfaceUp() override {
    Log("user interface reset");
    return true;
  }
  bool SetFourthSourceOption(uint8_t value) override {
    Log("fourth source option " + std::to_string(value));
    return true;
  }
  // The model is written even when the answer is false, so a caller that ignores the result would
  // still see 0xA1.
  bool GetModelId(uint32_t* model) override {
    *model = g_ScannerBehaviour.model;
    return g_ScannerBehaviour.reportsModel;
  }
  bool GetCloseRequest(TW_EVENT* event) override {
    Log("close request polled");
    // Only the code 0x8001 is exchanged for the test's answer. With closeRequestAnswer set to 0 an
    // event holding 0x8001 ends up holding 0, and any other event is left alone.
    if (event->TWMessage == 0x8001) event->TWMessage = g_ScannerBehaviour.closeRequestAnswer;
    return true;
  }
  uint32_t GetLastError() override { return g_ScannerBehaviour.lastError; }
  void UpdateContinueFlag() override { Log("continue flag"); }
  // Codes leave the queue from the front, one a call. When none is left the answer is false and
  // *code is not touched.
  bool TakePendingMessage(uint16_t* code) override {
    if (g_ScannerBehaviour.pending.empty()) return false;
    *code = g_ScannerBehaviour.pending.front();
    g_ScannerBehaviour.pending.erase(g_ScannerBehaviour.pending.begin());
    return true;
  }

 private:
  ~FakeScanner() { --g_LiveScanners; }
};

struct ScanOptionsBehaviour {
  bool fourthSource = false;
  bool feederError = false;
  uint32_t autoClipSize = 7;
  bool offersAutoClip = true;
  ErrorCode lastError = kErrorNone;
  // Configuration() returns the address of this record, so what the code under test writes through
  // the pointer can be read here.
  ConfigurationRecord configuration{};
};
inline ScanOptionsBehaviour g_ScanOptionsBehaviour;

class FakeScanOptions final : public ShellScanOptions {
 public:
  void DeleteThis() override {
    Log("scan options deleted");
    delete this;
  }
  bool Init() override { return true; }
  ErrorCode GetLastErrorCode() override { return g_ScanOptionsBehaviour.lastError; }
  // The error is only logged. GetLastErrorCode keeps returning what the test set, whatever is
  // passed here.
  void SetLastError(uint32_t error) override { Log("scanner error " + std::to_string(error)); }
  bool IsFeederError() override { return g_ScanOptionsBehaviour.feederError; }
  bool HasSource40000() override { return g_ScanOptionsBehaviour.fourthSource; }
  void SetScanEnabled(uint8_t enabled, uint8_t poll) override {
    Log("scan enabled " + std::to_string(enabled) + " " + std::to_string(poll));
  }
  void ResetScanEnabled() override { Log("scan enabled reset"); }
  void SetMode(int32_t mode) override { Log("scan mode " + std::to_string(mode)); }
  ConfigurationRecord* Configuration() override { return &g_ScanOptionsBehaviour.configuration; }
  bool GetAutoClipSizeList(HGLOBAL* block) override {
    // The false answer comes before the allocation, so the caller's handle is then unchanged and
    // there is nothing to free.
    if (!g_ScanOptionsBehaviour.offersAutoClip) return false;
    *block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 3 * sizeof(uint32_t));
    auto* words = static_cast<uint32_t*>(GlobalLock(*block));
    // The block holds three 32-bit words with the size in the third; the zeroed allocation makes
    // the default 0, 0, 7. No handle is kept here, so freeing the block is left to the caller.
    words[2] = g_ScanOptionsBehaviour.autoClipSize;
    GlobalUnlock(*block);
    return true;
  }
  const char* GetProfileNameField(int) override { return ""; }

 private:
  ~FakeScanOptions() = default;
};

/// The settings a test starts from and reads back.
struct SettingsState {
  // Becomes the return value of GetStartMode, which writes a mode in both cases.
  bool hasStartMode = true;
  int32_t startMode = kModeProfessional;
  int32_t scannerMode = 0;  // the mode the scanner's own list names, when asked
  uint32_t storedVersion = 40000;
  uint32_t previewVisible = 0;
  ConfigurationRecord configuration{};
  // Both the start value and the result: SetFileSaveSettings overwrites it, and the next
  // GetFileSaveSettings returns what was stored.
  FileSaveRecord fileSave{};
  bool hasFileSave = true;
  std::string lumoraDesk;
  std::string productName = "Virtual Scanner";
  // What was stored.
  std::map<std::string, std::string> stored;
  // Tells three cases apart: "(unset)" while SetApplication was not called, "(none)" after a call
  // with null, and otherwise the path.
  std::string application = "(unset)";
  RegistryKeyPath userKey{};
  int saves = 0;
};
inline SettingsState g_SettingsState;

// Objects of this class hold no data of their own. All share g_SettingsState, so a second settings
// object sees what the first one stored, and a test can read it after both are deleted.
class FakeSettings final : public ShellSettings {
 public:
  void DeleteThis() override {
    Log("settings deleted");
    delete this;
  }
  bool Initialize(uint32_t standAlone) override {
    Log("settings initialize " + std::to_string(standAlone));
    return true;
  }
  void SetKeys(const RegistryKeyPair* keys) override {
    // The key is copied, so the test can look at it later even if the caller's pair is gone. Both
    // keys and its userKey must be valid pointers.
    g_SettingsState.userKey = *keys->userKey;
    Log(std::string("settings keys ") + keys->userKey->path);
  }
  bool SaveAll(uint32_t current) override {
    Log("settings save all " + std::to_string(current));
    return true;
  }
  bool SelectSettingGroup(SettingsGroup group, uint32_t) override {
    Log("settings group " + std::to_string(group));
    return true;
  }
  // The scanner's mode wins when the host asks for it with UseScannerMode 1 and the test has named
  // one. With scannerMode 48 and startMode 16 such a host gets 48, and another host gets 16.
  bool GetStartMode(int32_t* mode, const HostInfo* host) override {
    *mode = host->UseScannerMode == 1 && g_SettingsState.scannerMode ? g_SettingsState.scannerMode
                                                                     : g_SettingsState.startMode;
    return g_SettingsState.hasStartMode;
  }
  bool SetStartMode(int32_t mode) override {
    // Goes into the map and not into startMode, so a later GetStartMode still returns the value
    // the test began with. SetVersionNumber works the same way.
    g_SettingsState.stored["Start Mode"] = std::to_string(mode);
    return true;
  }
  bool GetVersionNumber(uint32_t* number) override {
    *number = g_SettingsState.storedVersion;
    return true;
  }
  bool SetVersionNumber(uint32_t number) override {
    g_SettingsState.stored["Version number"] = std::to_string(number);
    return true;
  }
  bool GetPreviewVisible(uint32_t* visible) override {
    *visible = g_SettingsState.previewVisible;
    return true;
  }
  bool GetConfiguration(ConfigurationRecord* record, int32_t* activeTab) override {
    std::memcpy(record, &g_SettingsState.configuration, sizeof *record);
    // The tab is optional, and null is accepted for it.
    if (activeTab) *activeTab = 0;
    return true;
  }
  bool SetConfiguration(const ConfigurationRecord* record, int32_t) override {
    // Unlike the start mode, the configuration is written over its start value, so the next
    // GetConfiguration returns the new record.
    std::memcpy(&g_SettingsState.configuration, record, sizeof *record);
    Log("settings configuration");
    return true;
  }
  bool GetDefaultProfiles(ConfigurationRecord* record) override {
    // Only the two profile names are emptied; the rest of the caller's record keeps its contents.
    record->sourceProfile[0] = '\0';
    record->targetProfile[0] = '\0';
    Log("settings default profiles");
    return true;
  }
  bool GetFileSaveSettings(FileSaveRecord* record) override {
    // On false the record is left as the caller had it.
    if (!g_SettingsState.hasFileSave) return false;
    std::memcpy(record, &g_SettingsState.fileSave, sizeof *record);
    return true;
  }
  bool SetFileSaveSettings(const FileSaveRecord* record, uint32_t, uint8_t) override {
    std::memcpy(&g_SettingsState.fileSave, record, sizeof *record);
    // Tests look for this entry to tell whether anything was stored, as the command line tests do.
    Log("settings file save");
    return true;
  }
  bool GetSettingFileSaveSettings(FileSaveRecord*) override { return false; }
  bool SetDualFileSaveSettings(const FileSaveRecord*, uint8_t) override { return true; }
  bool GetProductName(char* name, size_t size) override {
    // lstrcpynA counts the terminator in the size and cuts a longer name: with size 8 "Virtual
    // Scanner" becomes "Virtual".
    lstrcpynA(name, g_SettingsState.productName.c_str(), static_cast<int>(size));
    return true;
  }
  bool SetApplication(const char* path) override {
    g_SettingsState.application = path ? path : "(none)";
    return true;
  }
  bool GetLumoraDeskPath(char* path, size_t size) override {
    // An empty path stands for an application that is not installed. A path that is set is
    // returned without a check that the file exists.
    if (g_SettingsState.lumoraDesk.empty()) return false;
    lstrcpynA(path, g_SettingsState.lumoraDesk.c_str(), static_cast<int>(size));
    return true;
  }

 private:
  ~FakeSettings() = default;
};

/// The answers of the book-spine bridge's page-collecting read-back, one a call, in order; 0 once
/// they run out; and the answer of the correction window.
struct BasicScanBehaviour {
  std::vector<ErrorCode> readBackCodes;
  ErrorCode runCode = kErrorNone;
};
inline BasicScanBehaviour g_BasicScanBehaviour;

class FakeBasicScan final : public ShellBasicScan {
 public:
  void DeleteThis() override {
    Log("basic scan deleted");
    delete this;
  }
  void ShowWaitWindow() override {}
  void CloseWaitWindow() override {}
  ErrorCode PageToBmp(char* path, size_t size, uint32_t page) override {
    Log("basic scan page " + std::to_string(page));
    // The name is made from the page number, page 3 giving "page3.bmp". No such file is created,
    // so the name is good only for being passed on and compared.
    CopyBounded(std::span<char>(path, size), "page" + std::to_string(page) + ".bmp");
    return kErrorNone;
  }
  ErrorCode Run(HINSTANCE, HINSTANCE, BookSpineResultPaths* results, const char*,
                uint32_t*) override {
    // A path is filled in only on success; with any other runCode the results stay as they came.
    if (g_BasicScanBehaviour.runCode == kErrorNone) CopyBounded((*results)[0], "corrected.bmp");
    return g_BasicScanBehaviour.runCode;
  }
  ErrorCode ReadBackPage(BookSpineResultPaths* results, uint32_t page, uint32_t count,
                         HWND) override {
    // The first result path is part of the entry, so a test can see that the path from Run arrived
    // here, as in "basic scan written 2 5 corrected.bmp".
    Log("basic scan written " + std::to_string(page) + " " + std::to_string(count) + " " +
        (*results)[0]);
    return kErrorNone;
  }
  ErrorCode ReadBackPages(BookSpineResultPaths*, uint32_t page, uint32_t) override {
    Log("basic scan read back " + std::to_string(page));
    // A reference, so that erasing the code below shortens the test's own list and the next call
    // gets the next code.
    std::vector<ErrorCode>& codes = g_BasicScanBehaviour.readBackCodes;
    if (codes.empty()) return kErrorNone;
    ErrorCode code = codes.front();
    codes.erase(codes.begin());
    return code;
  }

 private:
  ~FakeBasicScan() = default;
};

/// A mode dialog with a real (hidden) window, answering what a test asks of it.
struct DialogBehaviour {
  bool creates = true;
  uint16_t handled = 0;
  // ProcessMessage sets it back to 0 after handing it out, while handled is repeated for every
  // message.
  uint16_t request = 0;  // handed out once
  uint32_t transfers = 1;
  bool bookSpine = false;
  bool autoScan = true;
};
inline DialogBehaviour g_DialogBehaviour;

class FakeModeDialog final : public ModeDialog {
 public:
  explicit FakeModeDialog(int32_t mode) : mode_(mode) {}
  void DeleteThis() override {
    Log("dialog " + std::to_string(mode_) + " deleted");
    delete this;
  }
  bool Create() override {
    // Nothing is logged and no window exists in this case, so GetWindow stays null.
    if (!g_DialogBehaviour.creates) return false;
    // WS_POPUP without WS_VISIBLE keeps the window off the screen, yet it is a real one, so window
    // functions called on GetWindow() work.
    window_ = CreateWindowExA(0, "STATIC", "mode dialog", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    Log("dialog " + std::to_string(mode_) + " created");
    return window_ != nullptr;
  }
  void Show(bool) override {}
  bool AutoScanOnStart() override { return g_DialogBehaviour.autoScan; }
  void Destroy() override {
    // Deleting the dialog does not end its window, so Destroy has to come before DeleteThis. A
    // second Destroy finds null and does nothing.
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
  }
  void ProcessMessage(MSG*, uint16_t* handled, uint16_t* request) override {
    *handled = g_DialogBehaviour.handled;
    *request = g_DialogBehaviour.request;
    g_DialogBehaviour.request = 0;
  }
  void GetTransferStatus(TransferStatus* status) override {
    status->preview = 0;
    status->count = 1;
    status->index = 0;
  }
  uint32_t Transfer() override { return g_DialogBehaviour.transfers; }
  void EndTransfer(int32_t images, uint32_t failed) override {
    Log("dialog end transfer " + std::to_string(images) + " " + std::to_string(failed));
  }
  uint32_t PushScanButton() override {
    Log("dialog scan button");
    return 1;
  }
  void EnableUI(BOOL) override {}
  void SetTransferState(uint32_t) override {}
  HWND GetWindow() override { return window_; }
  bool GetPreviewType(uint32_t* type) override {
    *type = 1;
    return true;
  }
  void UpdateState() override { Log("dialog refresh"); }
  uint32_t OnPreviewTabChanged() override { return 0; }
  void OnPreviewStateChanged() override {}
  bool IsColorImage() override { return true; }
  bool GetBookSpineCorrection() override { return g_DialogBehaviour.bookSpine; }
  bool GetSelectedSettingId(uint32_t*) override { return false; }
  void RequestClose() override { Log("dialog close requested"); }
  void SetEndCode(int32_t code) override { Log("dialog end code " + std::to_string(code)); }
  void ShowPdfDialog(BOOL) override {}
  bool CancelPdfDialog() override { return false; }
  uint32_t GetToolStateA(uint32_t) override { return 0; }
  uint32_t GetToolStateB(uint32_t) override { return 0; }
  void SetToolStateA(uint32_t) override {}
  void SetToolStateB(uint32_t) override {}

 private:
  ~FakeModeDialog() = default;
  int32_t mode_;
  HWND window_ = nullptr;
};

// The caller takes over the object and ends it with DeleteThis.
inline ModeDialog* MakeDialog(int32_t mode) { return new FakeModeDialog(mode); }

/// The format manager's state as a test sets it up and reads it back.
struct FormatState {
  bool addPageDialog = false;
  bool active = false;
  uint16_t saveMode = 0;
  uint32_t pages = 0;
  uint32_t pagesWritten = 0;
  uint16_t lastStatus = 0;
  uint16_t pageFlag = 0;
  // Used up from the front by ShowMultiPagePrompt; once the list is empty every prompt is answered
  // with 1077.
  std::vector<uint16_t> answers;      // prompt answers, in order
  std::vector<uint16_t> promptKinds;  // prompts shown
  int16_t saveStatus = 0;
  std::vector<int> saveFlags;  // edit request of every SaveAllPages
  // 1 << 30 is 1073741824 bytes against the 1000 needed, so by default there is room. A test for a
  // full drive lowers this or raises needed.
  int64_t freeBytes = 1 << 30;
  int64_t needed = 1000;
  std::vector<uint16_t> freeSpaceStatuses;  // answers of GetOutputFreeSpace before 0
  std::vector<uint16_t> reported;
  bool choosesFolder = true;
  int sessionsEnded = 0;
  ErrorCode initializeCode = kErrorNone;
  bool bookSpineMarked = false;  // every page goes through the book-spine window
};
inline FormatState g_FormatState;

class FakeFormatManager final : public ShellFormatManager {
 public:
  void DeleteThis() override {
    Log("format manager deleted");
    delete this;
  }
  ErrorCode Initialize(HINSTANCE) override { return g_FormatState.initializeCode; }
  void UnloadWriters() override {}
  void DeleteWriters() override {}
  bool GetForcedFormatWriter(char*, char*) override { return true; }
  bool IsMultiPageOutput(uint32_t, uint8_t* multi) override {
    *multi = 0;
    return true;
  }
  bool IsAddPageDialogOn() override { return g_FormatState.addPageDialog; }
  void AbandonScan() override { Log("scan abandoned"); }
  bool IsMultiPageActive() override { return g_FormatState.active; }
  uint32_t GetPagesWritten() override { return g_FormatState.pagesWritten; }
  uint16_t GetSaveMode() override { return g_FormatState.saveMode; }
  // Replaces all bits, whereas SetSaveMode adds to them: from 4, setting 1 gives 5 and resetting
  // to 1 gives 1.
  void ResetSaveMode(uint16_t bits) override { g_FormatState.saveMode = bits; }
  void SetSaveMode(uint16_t bits) override { g_FormatState.saveMode |= bits; }
  uint32_t GetTotalPageCount() override { return g_FormatState.pages; }
  uint32_t GetPageCount() override { return g_FormatState.pages; }
  bool GetPage(uint32_t page, bool* marked) override {
    *marked = g_FormatState.bookSpineMarked;
    // Numbers beyond the page count are refused: with 3 pages, page 3 is found and page 4 is not.
    // The mark is written either way and is the same for all pages.
    return page <= g_FormatState.pages;
  }
  uint16_t ShowMultiPagePrompt(HWND, uint16_t kind) override {
    // The kind is noted before the answer is looked up, so a prompt the test had no answer for is
    // recorded too.
    g_FormatState.promptKinds.push_back(kind);
    if (g_FormatState.answers.empty()) return 1077;
    uint16_t answer = g_FormatState.answers.front();
    g_FormatState.answers.erase(g_FormatState.answers.begin());
    return answer;
  }
  uint16_t GetLastStatus() override { return g_FormatState.lastStatus; }
  void SetLastStatus(uint16_t status) override { g_FormatState.lastStatus = status; }
  void SetErrorPending() override {}
  // SetErrorPending does nothing here, so each call adds the last status to the list whether or
  // not an error was marked as pending.
  void ReportPendingError() override { g_FormatState.reported.push_back(g_FormatState.lastStatus); }
  uint16_t GetPageFlag() override { return g_FormatState.pageFlag; }
  void ClearPageFlag() override { g_FormatState.pageFlag = 0; }
  void EndMultiPageSession() override {
    ++g_FormatState.sessionsEnded;
    // Ends what BeginMultiPageSession began; the counter shows a test whether a session was ended
    // twice.
    g_FormatState.active = false;
  }
  int16_t SaveAllPages(uint32_t, HWND, uint8_t edit, MltPgDestinationCallback callback) override {
    g_FormatState.saveFlags.push_back(edit);
    // The callback may be null. If it declines, the result is 214 and saveStatus is not used; the
    // edit request has been recorded by then.
    if (callback && !callback(nullptr)) return 214;
    return g_FormatState.saveStatus;
  }
  uint16_t CreateWorkFolder(char* path) override {
    // Copies 8 bytes with the terminator, which the caller's buffer must hold. The folder itself
    // is not created.
    lstrcpyA(path, "C:\\work");
    return 0;
  }
  uint16_t BeginMultiPageSession(const char*) override {
    g_FormatState.active = true;
    Log("session begun");
    return 0;
  }
  uint16_t GetSpaceInfo(ShellSpaceInfo* info) override {
    // Only this field is filled in; the others keep what the caller put there.
    info->bytesNeeded = g_FormatState.needed;
    return 0;
  }
  uint16_t GetOutputFreeSpace(int64_t* freeBytes, uint16_t* drive) override {
    *drive = 2;
    *freeBytes = g_FormatState.freeBytes;
    // Each listed status is given once, then 0 follows, so a test can let the first attempts fail
    // and a later one succeed. Drive and free bytes are written in either case.
    if (g_FormatState.freeSpaceStatuses.empty()) return 0;
    uint16_t status = g_FormatState.freeSpaceStatuses.front();
    g_FormatState.freeSpaceStatuses.erase(g_FormatState.freeSpaceStatuses.begin());
    return status;
  }
  bool ChooseOutputFolder() override {
    Log("choose folder");
    return g_FormatState.choosesFolder;
  }
  uint16_t GetOutputTarget(OutputTarget*) override { return 0; }
  void OpenResultFolders(HWND) override { Log("open folders"); }

 private:
  ~FakeFormatManager() = default;
};

/// A scanner-button launch as the device events would report it; every launch block it is
/// given is kept.
struct PushState {
  uint32_t button = kButtonNone;  // none: no button started the program
  std::vector<std::string> appPaths;
};
inline PushState g_PushState;

// Not installed by FakeWorld, which leaves the factory entry null; a test about a button launch
// sets the entry itself after creating its world.
class FakePushEvent final : public ShellPushEvent {
 public:
  void DeleteThis() override { delete this; }
  bool Create(LaunchBlock* block) override {
    // Kept as a string of its own, so it outlives the launch block.
    g_PushState.appPaths.push_back(block->appPath);
    return true;
  }
  bool Read() override { return g_PushState.button != kButtonNone; }
  bool GetSourceName(char* name, uint16_t size) override {
    return lstrcpynA(name, "Button Scanner", size) != nullptr;
  }
  uint32_t GetCode() override { return g_PushState.button; }

 private:
  ~FakePushEvent() = default;
};

/// Fills the factory tables with the fakes and starts a fresh log; restores them when it goes.
class FakeWorld {
 public:
  FakeWorld() {
    // Both tables are saved before the first change, since the destructor can only give back what
    // was copied here.
    saved_ = g_ShellFactory;
    savedDialogs_ = g_ModeDialogFactories;
    g_Log = &log;
    // Assigning {} brings back the defaults written in the structures and empties their queues, so
    // nothing left by an earlier test is seen.
    g_ScannerBehaviour = {};
    g_ScanOptionsBehaviour = {};
    g_SettingsState = {};
    g_DialogBehaviour = {};
    g_FormatState = {};
    g_BasicScanBehaviour = {};
    g_PushState = {};
    g_ShellFactory.createPushEvent = nullptr;  // no scanner button launched the test
    g_ShellFactory.createFormatManager = [](const char*, uint32_t) {
      return static_cast<ShellFormatManager*>(new FakeFormatManager());
    };
    g_ShellFactory.createTables = [] {
      // The cast makes the lambda return the interface pointer; without it the return type would
      // be that of the fake.
      return static_cast<ShellTables*>(new FakeTables("tables"));
    };
    g_ShellFactory.createColor = [] { return static_cast<ShellTables*>(new FakeTables("color")); };
    g_ShellFactory.createScanner = [](uint8_t) {
      return static_cast<ShellScanner*>(new FakeScanner());
    };
    g_ShellFactory.createScanOptions = [] {
      return static_cast<ShellScanOptions*>(new FakeScanOptions());
    };
    g_ShellFactory.createSettings = [](const RegistryKeyPair*, const char*) {
      return static_cast<ShellSettings*>(new FakeSettings());
    };
    g_ShellFactory.createBasicScan = [] {
      return static_cast<ShellBasicScan*>(new FakeBasicScan());
    };
    // The numbers appear only in the log entries, so a test can tell which dialog was made: home
    // mode gives "dialog 32 created".
    g_ModeDialogFactories.professional = [](const ModeDialogArgs&) { return MakeDialog(16); };
    g_ModeDialogFactories.home = [](const ModeDialogArgs&) { return MakeDialog(32); };
    g_ModeDialogFactories.fullAuto = [](const ModeDialogArgs&) { return MakeDialog(48); };
    g_ModeDialogFactories.office = [](const ModeDialogArgs&) { return MakeDialog(64); };
  }
  // A copy would have its own destructor, which would restore the tables and clear g_Log while the
  // first world is still in use.
  FakeWorld(const FakeWorld&) = delete;
  FakeWorld& operator=(const FakeWorld&) = delete;
  // The behaviour globals are not reset here, so they can still be read after the world is gone.
  ~FakeWorld() {
    g_ShellFactory = saved_;
    g_ModeDialogFactories = savedDialogs_;
    // The log is a member and ends with this object, so the pointer must not outlive it. It
    // becomes null and not an earlier value, so worlds cannot be nested.
    g_Log = nullptr;
  }
  CallLog log;

 private:
  ShellFactory saved_;
  ModeDialogFactories savedDialogs_;
};
