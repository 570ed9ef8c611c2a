// The user-interface object over stand-ins for the objects it owns: the order in which it opens
// and closes them, the work folder, the stored start mode and version, mode changes and the
// answers of ProcessMessage.
#include <gtest/gtest.h>

#include <string>

#include "end_to_end/dist.h"
#include "modes/common/config/config_dlg.h"
#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "shell/fakes.h"
#include "shell/shared_objects.h"
#include "shell/ui.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "util/files.h"
#include "util/globals.h"

namespace {
class UserInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program version and the texts come from the shipped folder, as they do for VKUI.dll.
    library_.Reset(LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr,
                                  LOAD_WITH_ALTERED_SEARCH_PATH));
    resources_.Reset(
        LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(library_ && resources_);
    // Put back in TearDown, because library_ is freed with the fixture and its handle would be
    // left dangling in the global.
    savedInstance_ = g_Instance;
    g_Instance = static_cast<HINSTANCE>(library_.Get());
    g_ResInstance = static_cast<HINSTANCE>(resources_.Get());
    CopyBounded(g_SettingsState.configuration.workPath, temp_.Path() + "ORVEXWorkTemp");
    g_SettingsState.startMode = kModeHome;
    CopyBounded(host_.ApplicationName, "Host");
  }
  void TearDown() override {
    if (ui_) ui_->DeleteThis(1);
    g_Instance = savedInstance_;
    g_ResInstance = nullptr;
  }
  BOOL Open(uint32_t standAlone = 0) {
    // An object from an earlier call is not deleted here; loops do that at the end of each pass.
    ui_ = new CUI(standAlone);
    g_UI = ui_;
    return ui_->Open(nullptr, &keys_, &dataSource_, &application_, nullptr, &host_, 0);
  }
  // The shell puts the process id behind the stored path, so that two programs running with the
  // same settings do not share, or remove, one folder.
  std::string WorkFolder() const { return temp_.Path() + "ORVEXWorkTemp" + GetProcessIdString(); }

  FakeWorld world_;
  TempFolder temp_;
  UniqueModule library_;
  UniqueModule resources_;
  HINSTANCE savedInstance_ = nullptr;
  RegistryKeyPath machine_{};
  RegistryKeyPath user_{};
  RegistryKeyPair keys_{&machine_, &user_};
  TW_IDENTITY dataSource_{};
  TW_IDENTITY application_{};
  HostInfo host_{};
  CUI* ui_ = nullptr;
};

TEST_F(UserInterface, OpensTheScannerThenMakesTheWorkFolderAndClosesInTurn) {
  ASSERT_TRUE(Open());
  // A reference, so the checks further down also see the calls logged after this point.
  const CallLog& log = world_.log;
  EXPECT_LT(log.IndexOf("scanner connect"), log.IndexOf("scanner open"));
  // Exactly one further: nothing else may be logged between the opening of the scanner and this
  // call.
  EXPECT_EQ(log.IndexOf("user interface up 1"), log.IndexOf("scanner open") + 1);
  EXPECT_TRUE(log.Has("settings group 1")) << "home mode reads the home group";
  EXPECT_TRUE(log.Has("dialog 32 created"));
  EXPECT_TRUE(TempFolder::Exists(WorkFolder()));
  EXPECT_EQ(g_SettingsState.configuration.autoClipSize, 0u) << "set before, so kept";

  // The dialog asks for professional mode.
  g_DialogBehaviour.request = kModeProfessional;
  MSG message{};
  // The message itself is empty. ProcessMessage picks up the request left by the dialog, deletes
  // the home dialog (32) and makes the professional one (16).
  ui_->ProcessMessage(&message);
  EXPECT_EQ(ui_->GetMode(), kModeProfessional);
  EXPECT_TRUE(log.Has("dialog 32 deleted"));
  EXPECT_TRUE(log.Has("dialog 16 created"));

  EXPECT_TRUE(ui_->Close());
  EXPECT_LT(log.IndexOf("user interface reset"), log.IndexOf("dialog 16 deleted"));
  // The scan options have to be gone before the scanner is closed.
  EXPECT_LT(log.IndexOf("scan options deleted"), log.IndexOf("scanner close"));
  EXPECT_TRUE(log.Has("basic scan deleted"));
  EXPECT_FALSE(TempFolder::Exists(WorkFolder()));
  // The mode in use at Close is stored, 16 for professional, and not the home mode the run began
  // with.
  EXPECT_EQ(g_SettingsState.stored["Start Mode"], "16");
  EXPECT_EQ(g_SettingsState.stored["Version number"], "40000");
  EXPECT_EQ(g_LiveScanners, 0);
}

TEST_F(UserInterface, AClipSizeNeverSetIsTakenFromTheScanner) {
  g_SettingsState.configuration.autoClipSize = 0xFFFFFFFF;
  ASSERT_TRUE(Open());
  EXPECT_EQ(g_SettingsState.configuration.autoClipSize, 7u);
}

TEST_F(UserInterface, ARefusedScannerLeavesNothingForCloseOrTheDestructor) {
  g_ScannerBehaviour.opens = false;
  EXPECT_FALSE(Open());
  EXPECT_EQ(g_LiveScanners, 0);
  EXPECT_EQ(ui_->Scanner(), nullptr);
  // Open has already deleted the scanner it could not open. Close still succeeds with nothing to
  // do, and the count of 1 shows that the scanner is not deleted twice.
  EXPECT_TRUE(ui_->Close());
  EXPECT_EQ(world_.log.Count("scanner deleted"), 1);
  ui_->DeleteThis(1);
  ui_ = nullptr;
  EXPECT_EQ(g_UI, nullptr) << "the destructor clears the global, so unloading deletes nothing";
}

TEST_F(UserInterface, ARefusedUnloadKeepsTheObjectsForTheDestructor) {
  ASSERT_TRUE(Open());
  g_ScannerBehaviour.unloads = false;
  // When the scanner will not unload, Close stops early and answers FALSE. The objects remain
  // owned by the CUI and are freed by DeleteThis below.
  EXPECT_FALSE(ui_->Close());
  EXPECT_EQ(g_LiveScanners, 1);
  EXPECT_FALSE(world_.log.Has("basic scan deleted"));
  ui_->DeleteThis(1);
  ui_ = nullptr;
  EXPECT_EQ(g_LiveScanners, 0);
  EXPECT_EQ(world_.log.Count("basic scan deleted"), 1) << "the destructor takes the bridge too";
  EXPECT_EQ(g_UI, nullptr);
}

TEST_F(UserInterface, OldSettingsWithAStoredPreviewAreReported) {
  g_SettingsState.previewVisible = 1;
  // There is no single threshold: 379 is old and 380 is not, yet 10001 is old again and 39000 is
  // not.
  for (uint32_t version : {379u, 380u, 10001u, 39000u}) {
    g_SettingsState.storedVersion = version;
    bool old = version == 379 || version == 10001;
    BoxAnswerer answerer;
    // Expected before Open, which does not return until the modal box has been answered. For the
    // other versions no box is expected.
    if (old) answerer.Expect("earlier version", IDOK);
    ASSERT_TRUE(Open()) << version;
    EXPECT_EQ(ui_->IsOldPreviewWarned(), old) << version;
    ui_->Close();
    ui_->DeleteThis(1);
    ui_ = nullptr;
  }
}

TEST_F(UserInterface, ProcessMessageAnswers) {
  ASSERT_TRUE(Open());
  MSG timer{};
  timer.message = WM_TIMER;
  MSG other{};
  other.message = WM_KEYDOWN;

  g_DialogBehaviour.handled = 0;
  EXPECT_EQ(ui_->ProcessMessage(&other), kProcessNotHandled);

  g_DialogBehaviour.handled = 1;
  // Drops the polling entry of earlier calls, so the next check sees only what the timer message
  // does.
  world_.log.calls.clear();
  EXPECT_EQ(ui_->ProcessMessage(&timer), kProcessHandled);
  EXPECT_FALSE(world_.log.Has("close request polled")) << "hosted timers do not poll";
  EXPECT_EQ(ui_->ProcessMessage(&other), kProcessHandled);
  EXPECT_TRUE(world_.log.Has("close request polled"));

  g_ScannerBehaviour.closeRequestAnswer = MSG_CLOSEDSREQ;
  EXPECT_EQ(ui_->ProcessMessage(&other), kProcessClose);
  // Takes the close request back, since it could mask the answers checked below.
  g_ScannerBehaviour.closeRequestAnswer = 0x8001;

  g_DialogBehaviour.request = kHandOutCancel;
  EXPECT_EQ(ui_->ProcessMessage(&other), kProcessCancelled);
  // The request is not set again, so the second call with the same message falls back to the plain
  // answer.
  EXPECT_EQ(ui_->ProcessMessage(&other), kProcessHandled) << "a request is handed out once";

  g_DialogBehaviour.request = kHandOutStepDone;
  // A finished step closes the transfer and resets the scanner's parameters, without a second
  // request from the dialog.
  ui_->ProcessMessage(&other);
  EXPECT_TRUE(world_.log.Has("dialog end transfer 0 0"));
  EXPECT_TRUE(world_.log.Has("scanner reset parameters"));

  g_DialogBehaviour.request = kHandOutClose;
  EXPECT_EQ(ui_->ProcessMessage(&other), kProcessClose);
}

BOOL CALLBACK CountDialogWindow(HWND window, LPARAM counter) {
  char title[32] = {};
  GetWindowTextA(window, title, sizeof title);
  // The title is compared whole. A longer one is cut to 31 characters, still more than the 11 of
  // this text, so it cannot match by accident.
  if (std::string(title) == "mode dialog") ++*reinterpret_cast<int*>(counter);
  // TRUE keeps the enumeration going; FALSE would stop it at the first window.
  return TRUE;
}

// The windows of the stand-in mode dialogs that exist.
int DialogWindowCount() {
  int count = 0;
  // Covers the top-level windows of this thread only, which is enough because the dialogs are made
  // on the test's own thread.
  EnumThreadWindows(GetCurrentThreadId(), CountDialogWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

// A dialog that cannot be made, or an office dialog whose first scan failed at once.
class FailedChangeOfMode : public UserInterface, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedChangeOfMode, LeavesNoDialogAndNoWindow) {
  ASSERT_TRUE(Open());
  bool windowMade = GetParam();
  // Set after Open, so the home dialog is made normally and only the change to office mode fails.
  // With false no dialog can be made; with true the window exists, but its first scan fails.
  g_DialogBehaviour.creates = windowMade;
  g_DialogBehaviour.autoScan = !windowMade;
  g_DialogBehaviour.request = kModeOffice;
  BoxAnswerer answerer;
  answerer.Expect("", IDOK);  // the box of the general failure, code 5
  // Counted while the home dialog is still there, so one window fewer afterwards means that home
  // is gone and office has left nothing behind.
  int before = DialogWindowCount();
  MSG message{};
  ui_->ProcessMessage(&message);
  EXPECT_EQ(ui_->GetMode(), kModeHome);
  EXPECT_EQ(ui_->Dialog(), nullptr);
  // Neither the home window nor the office one is left: a window that outlived its object
  // would send its messages to freed memory.
  EXPECT_EQ(DialogWindowCount(), before - 1);
  TransferStatus status{};
  // The mode is still home although no dialog exists: the status can be asked for, but a transfer
  // cannot run. Without a mode, as in NoModeMeansNoTransferStatus, the status call fails too.
  EXPECT_TRUE(ui_->GetTransferStatus(&status));
  EXPECT_FALSE(ui_->Transfer());
  EXPECT_TRUE(ui_->Close());
}
INSTANTIATE_TEST_SUITE_P(Dialogs, FailedChangeOfMode, ::testing::Bool());

TEST_F(UserInterface, NoModeMeansNoTransferStatus) {
  // Open is left out on purpose: each call below has to cope with an object that owns nothing yet.
  ui_ = new CUI(0);
  TransferStatus status{};
  EXPECT_FALSE(ui_->GetTransferStatus(&status));
  EXPECT_TRUE(ui_->EndTransfer(0, 0));
  EXPECT_TRUE(ui_->Close()) << "nothing was opened";
}
}  // namespace

namespace {
TEST_F(UserInterface, WithoutAStoredWorkPathTheTemporaryFolderIsUsed) {
  g_SettingsState.configuration.workPath[0] = '\0';
  ASSERT_TRUE(Open());
  char temp[MAX_PATH] = {};
  ASSERT_TRUE(GetTempFolder(temp));
  // Here the shell adds the name ORVEXWorkTemp itself; in the other tests it is part of the path
  // that SetUp stores.
  std::string expected = std::string(temp) + "ORVEXWorkTemp" + GetProcessIdString();
  EXPECT_EQ(std::string(g_SettingsState.configuration.workFolder), expected);
  EXPECT_TRUE(TempFolder::Exists(expected));
  // The folder lies outside temp_, so the fixture does not remove it and Close has to.
  EXPECT_TRUE(ui_->Close());
  EXPECT_FALSE(TempFolder::Exists(expected));
}
}  // namespace

namespace {
// What a dialog factory was last called with, copied because the factory gets only a reference. It
// is reset before each Open, so arguments from an earlier pass cannot satisfy a check.
ModeDialogArgs g_LastArgs{};

// The restore flag of the first dialog: 1 unless the scanner's own mode overrode the stored one
// with a mode other than full auto.
TEST_F(UserInterface, TheScannersModeWinsWhenTheHostAsksForIt) {
  g_ModeDialogFactories.professional = [](const ModeDialogArgs& args) {
    g_LastArgs = args;
    return MakeDialog(kModeProfessional);
  };
  g_ModeDialogFactories.fullAuto = [](const ModeDialogArgs& args) {
    g_LastArgs = args;
    return MakeDialog(kModeFullAuto);
  };
  host_.UseScannerMode = 1;
  struct Case {
    int32_t scannerMode;
    uint32_t restore;
  };
  // Neither mode is the home mode stored by SetUp, so reaching it shows that the scanner's setting
  // was followed.
  for (const Case& c : {Case{kModeFullAuto, 1}, Case{kModeProfessional, 0}}) {
    g_SettingsState.scannerMode = c.scannerMode;
    g_LastArgs = {};
    ASSERT_TRUE(Open()) << c.scannerMode;
    EXPECT_EQ(ui_->GetMode(), c.scannerMode);
    EXPECT_EQ(g_LastArgs.restore, c.restore) << c.scannerMode;
    ui_->Close();
    ui_->DeleteThis(1);
    ui_ = nullptr;
  }
}

TEST_F(UserInterface, APhotoshopHostInAnyCaseGetsDialogsWithoutAnOwner) {
  g_ModeDialogFactories.home = [](const ModeDialogArgs& args) {
    g_LastArgs = args;
    return MakeDialog(32);
  };
  // A real window that is not null, so a dropped owner can be told from one passed on.
  HWND owner = GetDesktopWindow();
  struct Case {
    const char* application;
    uint32_t standAlone;
    bool photoshop;
  };
  // The whole name is compared without regard to case, so "Photoshop Elements" does not count, and
  // in the stand-alone program even the exact name changes nothing.
  for (const Case& c : {Case{"PHOTOSHOP", 0, true}, Case{"Photoshop Elements", 0, false},
                        Case{"photoshop", 1, false}}) {
    CopyBounded(host_.ApplicationName, c.application);
    ui_ = new CUI(c.standAlone);
    g_UI = ui_;
    g_LastArgs = {};
    // Called directly because the fixture's Open always passes a null owner.
    ASSERT_TRUE(ui_->Open(owner, &keys_, &dataSource_, &application_, nullptr, &host_, 0));
    EXPECT_EQ(ui_->IsPhotoshopHost(), c.photoshop) << c.application;
    EXPECT_EQ(g_LastArgs.parent, c.photoshop ? nullptr : owner) << c.application;
    EXPECT_EQ(g_LastArgs.photoshopHost, c.photoshop ? 1u : 0u) << c.application;
    ui_->Close();
    ui_->DeleteThis(1);
    ui_ = nullptr;
  }
}
}  // namespace

namespace {
TEST_F(UserInterface, AMissingColourProfileIsReportedAndReplacedByTheDefaults) {
  g_ShellFactory.createColor = [] {
    // The source profile loads and the target, Printer.icc, is reported missing, so one run covers
    // both outcomes.
    auto* color = new FakeTables("color");
    color->loaded = true;
    color->missingProfile = "Printer.icc";
    return static_cast<ShellTables*>(color);
  };
  CopyBounded(g_SettingsState.configuration.sourceProfile, "Scanner.icc");
  CopyBounded(g_SettingsState.configuration.targetProfile, "Printer.icc");
  g_SettingsState.configuration.colorManagementOff = 1;
  g_SettingsState.configuration.icm = 1;
  std::string said;
  {
    BoxAnswerer answerer;
    // 0xFFFF is the id that Windows gives to the text of a message box. The text is read while the
    // box is still open.
    answerer.Expect("", IDOK, [&](HWND box) { said = ControlText(box, 0xFFFF); });
    ASSERT_TRUE(Open()) << "the dialog still opens";
  }
  char expected[256] = {};
  // Compared with the string in the library itself, so the check does not depend on the wording.
  LoadStringA(g_ResInstance, 5001, expected, sizeof expected);
  EXPECT_EQ(said, expected) << "code 3";
  EXPECT_TRUE(world_.log.Has("profile Scanner.icc"));
  EXPECT_TRUE(world_.log.Has("settings default profiles"));
  EXPECT_STREQ(g_SettingsState.configuration.targetProfile, "");
  EXPECT_EQ(g_SettingsState.configuration.icm, 0u) << "the output format turned it off";
  EXPECT_TRUE(world_.log.Has("dialog 32 created"));
}
}  // namespace

namespace {
struct EntryCall {
  TW_IDENTITY* origin = nullptr;
  uint32_t group = 0;
  uint16_t dat = 0;
  uint16_t msg = 0;
};
EntryCall g_EntryCall;

// Stands for the data source's entry point. It takes data for a TW_EVENT without looking at dat,
// so it suits DAT_EVENT calls only, and it answers with a close request.
uint16_t WINAPI RecordingEntry(TW_IDENTITY* origin, uint32_t group, uint16_t dat, uint16_t msg,
                               void* data) {
  g_EntryCall = {origin, group, dat, msg};
  static_cast<TW_EVENT*>(data)->TWMessage = MSG_CLOSEDSREQ;
  return 0;
}

TEST_F(UserInterface, AnEmptyEventGoesToTheDataSourceOrTheScannerLibrary) {
  // Hosted: through the data source's entry, with the application as origin.
  ui_ = new CUI(0);
  g_UI = ui_;
  ASSERT_TRUE(ui_->Open(nullptr, &keys_, &dataSource_, &application_, RecordingEntry, &host_, 0));
  EXPECT_EQ(ui_->PollHostEvent(), MSG_CLOSEDSREQ);
  // Compares addresses: the entry must receive the caller's own identity structure and not a copy.
  EXPECT_EQ(g_EntryCall.origin, &application_);
  EXPECT_EQ(g_EntryCall.group, DG_CONTROL);
  EXPECT_EQ(g_EntryCall.dat, DAT_EVENT);
  EXPECT_EQ(g_EntryCall.msg, MSG_PROCESSEVENT);
  ui_->Close();
  ui_->DeleteThis(1);

  // Stand-alone: through the scanner library; a close request ends office mode.
  g_SettingsState.startMode = kModeOffice;
  g_ScannerBehaviour.processAnswer = 0;
  g_ScannerBehaviour.processMessage = MSG_CLOSEDSREQ;
  ui_ = new CUI(1);
  g_UI = ui_;
  ASSERT_TRUE(ui_->Open(nullptr, &keys_, &dataSource_, &application_, nullptr, &host_, 0));
  EXPECT_EQ(ui_->PollHostEvent(), MSG_CLOSEDSREQ);
  EXPECT_TRUE(world_.log.Has("dialog end code -1"));
}
}  // namespace

namespace {
// The system calls the file-save sheet's callback, so what the shell hands out for it must be
// the guarded procedure: an exception from the bare one would end the host.
TEST(OutputHostCallbacks, TheSheetCallbackIsTheGuardedOne) {
  ConnectOutputHost(true);
  ASSERT_NE(g_OutputHost, nullptr);
  // The template instance has a single address in the program, so comparing pointers tells the
  // guarded procedure from the bare one.
  EXPECT_EQ(g_OutputHost->SheetCallback(), &GuardedCallback<&CConfigDlg::PropSheetCallback>::Call);
  // Disconnects the host again, so the global does not carry over into later tests.
  ConnectOutputHost(false);
}
}  // namespace
