// The stand-alone front end over stand-ins: the model key, the command line's effect on the run,
// the main window's answers, one transfer cycle of the message loop, and a second run in the same
// process.
#include <gtest/gtest.h>

#include <string>

#include "end_to_end/dist.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "shell/command_line.h"
#include "shell/fakes.h"
#include "shell/stand_alone.h"
#include "shell/ui.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "util/globals.h"
#include "vkres/front_end_ids.h"

namespace {
class StandAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_.Reset(
        LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(resources_);
    // The global only borrows the handle: resources_ owns it and frees it with the fixture, after
    // TearDown has cleared the global.
    g_ResInstance = static_cast<HINSTANCE>(resources_.Get());
    // The main window's class belongs to the module that stands for VKUI.dll.
    g_Instance = GetModuleHandleA(nullptr);
    CopyBounded(g_SettingsState.configuration.workPath, temp_.Path() + "W");
    CopyBounded(g_SettingsState.fileSave.location, temp_.Path());
    g_SettingsState.startMode = kModeHome;
  }
  void TearDown() override {
    if (front_) {
      // The window goes while the object behind it still exists, since destroying it sends it
      // further messages.
      front_->DestroyMainWindow();
      front_->DeleteThis();
    }
    if (g_UI) g_UI->DeleteThis(1);
    g_ResInstance = nullptr;
    g_Instance = nullptr;
  }
  // The steps of UIEntryFromExe up to the open user interface.
  ErrorCode Start(const std::string& commandLine) {
    // Both pointers are overwritten, so the objects of an earlier run must be deleted before Start
    // is called again. When a step fails they stay set, and the test or TearDown still has to
    // delete them.
    g_UI = new CUI(1);
    front_ = new CStandAlone();
    ErrorCode code = front_->Initialize(GetModuleHandleA(nullptr), commandLine.c_str());
    if (code != kErrorNone) return code;
    return front_->OpenUI(commandLine.c_str());
  }

  FakeWorld world_;
  TempFolder temp_;
  UniqueModule resources_;
  CStandAlone* front_ = nullptr;
};

TEST_F(StandAlone, TheModelNamesTheKeysAndTheStoredScannerIsTaken) {
  ASSERT_EQ(Start(""), kErrorNone);
  EXPECT_STREQ(g_SettingsState.userKey.path, "Software\\ORVEX\\ORVEX Scan\\VK00A1");
  EXPECT_EQ(g_SettingsState.userKey.root, HKEY_CURRENT_USER);
  EXPECT_STREQ(front_->DataSourceIdentity().ProductName, "Virtual Scanner");
  EXPECT_STREQ(front_->AppIdentity().Manufacturer, "VOSKE ORVEX Corp.");
  EXPECT_EQ(g_UI->GetLaunchKind(), kLaunchPlain);
  EXPECT_TRUE(world_.log.Has("dialog 32 created"));
  EXPECT_LT(world_.log.IndexOf("settings keys Software\\ORVEX\\ORVEX Scan\\VK00A1"),
            world_.log.IndexOf("settings initialize 1"))
      << "the store starts once it knows the model";
}

TEST_F(StandAlone, AScannerWithoutModelGivesFourZeros) {
  g_ScannerBehaviour.reportsModel = false;
  ASSERT_EQ(Start(""), kErrorNone);
  EXPECT_STREQ(g_SettingsState.userKey.path, "Software\\ORVEX\\ORVEX Scan\\VK0000");
}

TEST_F(StandAlone, FormatFourIsAPdfLaunchThatKeepsTheStartMode) {
  ASSERT_EQ(Start("-F 4"), kErrorNone);
  EXPECT_EQ(g_UI->GetLaunchKind(), kLaunchScanToPdf);
  EXPECT_EQ(g_UI->GetMode(), kModeOffice);
  EXPECT_TRUE(world_.log.Has("settings group 4"));
  EXPECT_TRUE(front_->Finish());
  // SetUp chose home mode and this launch ran in office mode. Writing the mode back would replace
  // the user's choice by one that came from the command line.
  EXPECT_EQ(g_SettingsState.stored.count("Start Mode"), 0u);
}

TEST_F(StandAlone, OtherFormatsAndEmptyLinesSetTheLaunchKind) {
  struct Case {
    const char* line;
    uint32_t kind;
  };
  // Any valid command line is a command-line launch, also one without an option of its own.
  for (Case c : {Case{"-F 2", kLaunchFormatOrButton}, Case{"-LA 9", kLaunchFormatOrButton},
                 Case{"picture.jpg", kLaunchFormatOrButton}, Case{"  ", kLaunchPlain}}) {
    world_.log.calls.clear();
    ASSERT_EQ(Start(c.line), kErrorNone) << c.line;
    EXPECT_EQ(g_UI->GetLaunchKind(), c.kind) << c.line;
    EXPECT_TRUE(front_->Finish()) << c.line;
    // Start makes a new pair on each pass, so the old pair is deleted here. The pointers are
    // cleared as well, because a failing ASSERT in the next pass would otherwise let TearDown
    // delete them again.
    front_->DestroyMainWindow();
    front_->DeleteThis();
    front_ = nullptr;
    g_UI->DeleteThis(1);
    g_UI = nullptr;
  }
}

TEST_F(StandAlone, ABadCommandLineEndsTheRunBeforeAnyModeDialog) {
  for (const char* line : {"-N \"1000\"", "-P \"a.b\"", "-HWND:0"}) {
    world_.log.calls.clear();
    EXPECT_EQ(Start(line), kErrorReported) << line;
    EXPECT_FALSE(world_.log.Has("dialog 32 created")) << line;
    // Looked up before the clean-up below, so the scanner must have been closed by the failing
    // start itself.
    EXPECT_TRUE(world_.log.Has("scanner close")) << line;
    front_->DestroyMainWindow();
    front_->DeleteThis();
    front_ = nullptr;
    // The destructor of CUI clears g_UI, so TearDown does not delete the object of the last pass a
    // second time.
    g_UI->DeleteThis(1);
  }
}

TEST_F(StandAlone, TheMainWindowRefusesSleepDuringATransferAndNeverRestores) {
  ASSERT_EQ(Start(""), kErrorNone);
  HWND main = front_->MainWindow();
  EXPECT_TRUE(IsIconic(main));
  g_TransferActive = 1;
  // The last argument says whether the user may be asked: with 0 the refusal has to be silent,
  // with 1 a box explains it.
  EXPECT_EQ(SendMessageA(main, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
  {
    // The answerer is set up before the message is sent, because the box is modal and SendMessageA
    // does not return until it is closed.
    BoxAnswerer answerer;
    answerer.Expect("cannot go to sleep", IDOK);
    EXPECT_EQ(SendMessageA(main, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 1), BROADCAST_QUERY_DENY);
  }
  g_TransferActive = 0;
  EXPECT_NE(SendMessageA(main, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
  // The window is already minimized, so this is the command that would normally bring it up.
  SendMessageA(main, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(IsIconic(main));
  g_QuitRequested = 0;
  SendMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(g_QuitRequested, 1u);
  EXPECT_TRUE(IsWindow(main)) << "closing only ends the loop";
}

TEST_F(StandAlone, ATransferReadyEventRunsOneCycleAndTheLoopEndsOnClose) {
  ASSERT_EQ(Start(""), kErrorNone);
  g_ScannerBehaviour.pending = {MSG_XFERREADY};
  PostMessageA(front_->MainWindow(), WM_NULL, 0, 0);
  PostMessageA(front_->MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(front_->MessageLoop(), 1u);
  EXPECT_TRUE(world_.log.Has("dialog end transfer 0 0"));
  EXPECT_TRUE(world_.log.Has("open folders")) << "the last image of a plain scan";
  // The cycle must leave the main window usable and the transfer flag at 0; with the flag still
  // set, the window would go on refusing sleep.
  EXPECT_TRUE(IsWindowEnabled(front_->MainWindow()));
  EXPECT_EQ(g_TransferActive, 0u);
  EXPECT_TRUE(front_->Finish());
}

TEST_F(StandAlone, AFormatManagerThatFailsToStartIsDeletedOnce) {
  g_FormatState.initializeCode = kErrorGeneral;
  BoxAnswerer answerer;
  answerer.Expect("", IDOK);  // the box of the general failure
  EXPECT_EQ(Start(""), kErrorGeneral);
  EXPECT_EQ(g_ShellFormatMgr, nullptr);
  // The failed start has already deleted the manager and cleared the global. Taking the window
  // down must not delete it again, so the count is read only afterwards.
  front_->DestroyMainWindow();
  EXPECT_EQ(world_.log.Count("format manager deleted"), 1);
  EXPECT_FALSE(world_.log.Has("dialog 32 created"));
}

TEST_F(StandAlone, TheLaunchInformationNamesTheCallersProgramAndItsButton) {
  // The factory and the button are set before Start, since the scanner choice and the launch check
  // both happen inside it.
  g_ShellFactory.createPushEvent = [] { return static_cast<ShellPushEvent*>(new FakePushEvent()); };
  g_PushState.button = kButtonPdf;
  ASSERT_EQ(Start("-x"), kErrorNone);
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  // The scanner choice and the launch check: both register the caller, never VkRes.dll.
  ASSERT_EQ(g_PushState.appPaths.size(), 2u);
  EXPECT_EQ(g_PushState.appPaths[0], program);
  EXPECT_EQ(g_PushState.appPaths[1], program);
  EXPECT_STREQ(front_->DataSourceIdentity().ProductName, "Button Scanner");
  EXPECT_EQ(g_UI->GetLaunchKind(), kLaunchScanToPdf) << "the PDF button";
  EXPECT_EQ(g_UI->GetMode(), kModeOffice);
}

// One transfer cycle per loop: the loop ends at the WM_CLOSE posted behind the event.
uint32_t RunOneCycle(CStandAlone* front) {
  g_ScannerBehaviour.pending = {MSG_XFERREADY};
  // The WM_CLOSE that ended an earlier loop left this at 1, and a new loop has to begin with 0.
  g_QuitRequested = 0;
  PostMessageA(front->MainWindow(), WM_NULL, 0, 0);
  PostMessageA(front->MainWindow(), WM_CLOSE, 0, 0);
  return front->MessageLoop();
}

TEST_F(StandAlone, TheOutcomeOfATransferChoosesTheSaveStep) {
  ASSERT_EQ(Start(""), kErrorNone);
  g_FormatState.saveMode = kSaveModeAddPage;
  g_FormatState.pages = 2;
  g_FormatState.addPageDialog = true;

  // A feeder batch that failed with a multi-page file open asks whether to scan on.
  g_DialogBehaviour.transfers = 0;
  g_FormatState.active = true;
  g_ScanOptionsBehaviour.feederError = true;
  g_FormatState.answers = {kPromptContinue};
  RunOneCycle(front_);
  // No transfer succeeded, yet the feeder error leads to the next-page question instead of the one
  // for other failures.
  EXPECT_EQ(g_FormatState.promptKinds, std::vector<uint16_t>{kAskNextPage});
  EXPECT_TRUE(world_.log.Has("dialog end transfer 0 1"));

  // Any other failure asks about the pages scanned so far.
  g_FormatState.promptKinds.clear();
  g_ScanOptionsBehaviour.feederError = false;
  // The answer before was to continue, so the session is still open and there are pages to ask
  // about. Discarding ends it, which is why active is set again for the next cycle.
  g_FormatState.answers = {kPromptDiscard};
  RunOneCycle(front_);
  EXPECT_EQ(g_FormatState.promptKinds, std::vector<uint16_t>{kAskAfterPage});
  EXPECT_EQ(g_FormatState.sessionsEnded, 1);

  // The last image of a scanner with the fourth source kind saves only at the end.
  g_FormatState.promptKinds.clear();
  g_DialogBehaviour.transfers = 1;
  g_FormatState.active = true;
  g_ScanOptionsBehaviour.fourthSource = true;
  // Emptied so that the checks for missing entries below see this cycle alone.
  world_.log.calls.clear();
  RunOneCycle(front_);
  EXPECT_TRUE(g_FormatState.promptKinds.empty());
  EXPECT_FALSE(world_.log.Has("open folders"));
  EXPECT_FALSE(IsWindowEnabled(front_->MainWindow())) << "enabled only with the result folder";
  EXPECT_FALSE(world_.log.Has("dialog close requested")) << "no job";

  // The scanner's button, handed on by the scanner library, presses Scan.
  g_ScannerBehaviour.pending = {0x8002};
  g_ScannerBehaviour.processAnswer = 0;
  g_ScannerBehaviour.processMessage = 0x8002;
  g_ScannerBehaviour.answersPendingOnly = true;
  PostMessageA(front_->MainWindow(), WM_NULL, 0, 0);
  PostMessageA(front_->MainWindow(), WM_CLOSE, 0, 0);
  g_QuitRequested = 0;
  front_->MessageLoop();
  EXPECT_TRUE(world_.log.Has("dialog scan button"));
  EXPECT_EQ(g_UI->GetScanButtonState(), 2u);
}

TEST_F(StandAlone, AJobWhoseScanFailedClosesTheOfficeDialog) {
  g_SettingsState.startMode = kModeOffice;
  std::string folder = temp_.Path();
  ASSERT_EQ(Start("-J \"job.pdf\" -path \"" + folder + "\""), kErrorNone);
  ASSERT_EQ(g_UI->GetMode(), kModeOffice);
  // No image arrives, so the job has nothing to save. Without a job the dialog stays open, as the
  // test before this one checks; here it is asked to close.
  g_DialogBehaviour.transfers = 0;
  RunOneCycle(front_);
  EXPECT_TRUE(world_.log.Has("dialog close requested"));
}

TEST_F(StandAlone, ASecondRunInTheSameProcessRegistersItsWindowAgain) {
  ASSERT_EQ(Start(""), kErrorNone);
  front_->Finish();
  front_->DestroyMainWindow();
  front_->DeleteThis();
  front_ = nullptr;
  g_UI->DeleteThis(1);
  // Windows refuses to register a class name twice for one module, so this start fails if the
  // class of the first run is still in the way.
  EXPECT_EQ(Start(""), kErrorNone);
}
}  // namespace

namespace {
// TRUE for WM_INITDIALOG lets Windows set the first focus; FALSE for the rest leaves the messages
// to the default dialog handling.
INT_PTR CALLBACK ShowOnly(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
}  // namespace

TEST(ScannerChoice, TheTemplateShipsAndLaysOutItsControls) {
  UniqueModule resources(
      LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(resources);
  // The template is found by name in a module mapped only as data. The dialog must be destroyed
  // before resources frees that module at the end of the test.
  HWND dialog = CreateDialogParamA(static_cast<HINSTANCE>(resources.Get()), "UI_SELECT_DS", nullptr,
                                   ShowOnly, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  // Lets the controls draw themselves before the screenshot is taken.
  PumpMessages();
  EXPECT_EQ(WindowText(dialog), "Select Scanner");
  EXPECT_EQ(ControlText(dialog, IDOK), "OK");
  EXPECT_NE(GetDlgItem(dialog, IDC_SELECT_DS_LIST), nullptr);
  EXPECT_FALSE(SaveScreenshot(dialog, "select-scanner").empty());
  DestroyWindow(dialog);
}
