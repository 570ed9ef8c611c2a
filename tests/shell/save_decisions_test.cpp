// What happens to the pages of the stand-alone program after a transfer and at the end, over a
// stand-in format manager: which prompt is shown, what its answers do, and that a failed or
// refused save keeps the pages.
#include <gtest/gtest.h>

#include "dialogs/error_box.h"
#include "end_to_end/dist.h"
#include "platform/bounded_text.h"
#include "shell/fakes.h"
#include "shell/ui.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "util/globals.h"
#include "vkres/front_end_ids.h"

namespace {
int g_BoxesShown = 0;
int WINAPI CountBox(HWND, const char*, const char*, UINT) {
  ++g_BoxesShown;
  return IDOK;
}
// The texts of the shipped resource library, which the boxes show.
class Texts {
 public:
  Texts()
      : library_(LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE)) {
    g_ResInstance = static_cast<HINSTANCE>(library_);
  }
  ~Texts() {
    g_ResInstance = nullptr;
    if (library_) FreeLibrary(library_);
  }
  Texts(const Texts&) = delete;
  Texts& operator=(const Texts&) = delete;
  std::string Of(uint32_t id) const {
    char text[512] = {};
    LoadStringA(library_, id, text, sizeof text);
    return std::string(text).substr(0, 40);
  }

 private:
  HMODULE library_;
};

class SaveDecisions : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyBounded(g_SettingsState.configuration.workPath, temp_.Path() + "W");
    g_SettingsState.startMode = kModeOffice;
    ui_ = new CUI(1);
    g_UI = ui_;
    ASSERT_TRUE(ui_->Open(nullptr, &keys_, &identity_, &identity_, nullptr, &host_, 0));
    g_ShellFormatMgr = g_ShellFactory.createFormatManager("", 0);
    g_FormatState.saveMode = kSaveModeAddPage;
    g_FormatState.active = true;
    g_FormatState.pages = 3;
  }
  void TearDown() override {
    g_ShellFormatMgr->DeleteThis();
    g_ShellFormatMgr = nullptr;
    ui_->Close();
    ui_->DeleteThis(1);
  }
  ErrorCode Action(uint16_t action, uint8_t addPage = 1, uint8_t* continueScan = nullptr) {
    openFolder_ = 0xFF;
    return ui_->FileSaveAction(action, &openFolder_, addPage, continueScan);
  }
  bool ScanWasPressed() {
    MSG message;
    bool pressed = false;
    while (PeekMessageA(&message, ui_->GetDialogWindow(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
      pressed = pressed || LOWORD(message.wParam) == 1031;
    return pressed;
  }

  FakeWorld world_;
  TempFolder temp_;
  RegistryKeyPath key_{};
  RegistryKeyPair keys_{&key_, &key_};
  TW_IDENTITY identity_{};
  HostInfo host_{};
  CUI* ui_ = nullptr;
  uint8_t openFolder_ = 0;
};

TEST_F(SaveDecisions, TheNextPagePromptAfterTheLastImage) {
  uint8_t continueScan = 0;
  g_FormatState.answers = {kPromptContinue};
  EXPECT_EQ(Action(101, 1, &continueScan), kErrorNone);
  EXPECT_EQ(continueScan, 1);
  EXPECT_EQ(g_FormatState.sessionsEnded, 0) << "the pages wait for the next one";
  EXPECT_TRUE(g_FormatState.saveFlags.empty());
  EXPECT_FALSE(ScanWasPressed()) << "only a job presses Scan itself";

  g_FormatState.answers = {kPromptScanAgain};
  EXPECT_EQ(Action(101, 1, &continueScan), kErrorNone);
  EXPECT_TRUE(ScanWasPressed());

  g_FormatState.answers = {kPromptSave};
  EXPECT_EQ(Action(101), kErrorNone);
  EXPECT_EQ(g_FormatState.saveFlags, std::vector<int>{0});
  EXPECT_EQ(openFolder_, 1);
  EXPECT_EQ(g_FormatState.sessionsEnded, 1);

  g_FormatState.saveMode = kSaveModeAddPage;
  g_FormatState.active = true;
  g_FormatState.answers = {kPromptSaveEdited};
  EXPECT_EQ(Action(101), kErrorNone);
  EXPECT_EQ(g_FormatState.saveFlags, (std::vector<int>{0, 1}));
  EXPECT_EQ(g_FormatState.saveMode, 0) << "the save-mode bits are cleared after saving";
}

TEST_F(SaveDecisions, AfterATransferTheStatusChoosesThePrompt) {
  g_FormatState.lastStatus = 216;
  EXPECT_EQ(Action(100), kErrorNone);
  EXPECT_TRUE(g_FormatState.promptKinds.empty());
  EXPECT_TRUE(g_FormatState.saveFlags.empty());

  g_FormatState.lastStatus = 220;
  g_FormatState.answers = {kPromptDiscard};
  EXPECT_EQ(Action(100), kErrorNone);
  EXPECT_EQ(g_FormatState.promptKinds, std::vector<uint16_t>{kAskAfterError});
  EXPECT_EQ(g_FormatState.sessionsEnded, 1) << "discarding ends the session";
  EXPECT_TRUE(g_FormatState.saveFlags.empty());

  g_FormatState.lastStatus = 0;
  g_FormatState.pageFlag = 1;
  EXPECT_EQ(Action(100), kErrorNone);
  EXPECT_EQ(g_FormatState.saveFlags, std::vector<int>{1}) << "a page flag saves with editing";
}

TEST_F(SaveDecisions, AtTheEndDiscardingKeepsTheSession) {
  g_FormatState.answers = {kPromptDiscard};
  EXPECT_EQ(Action(102), kErrorNone);
  EXPECT_EQ(g_FormatState.promptKinds, std::vector<uint16_t>{kAskAtEnd});
  EXPECT_EQ(g_FormatState.sessionsEnded, 0);
  EXPECT_EQ(openFolder_, 0);
}

TEST_F(SaveDecisions, WithoutSessionOrSaveModeNothingIsAsked) {
  g_FormatState.saveMode = 0;
  g_FormatState.active = false;
  EXPECT_EQ(Action(101), kErrorNone);
  EXPECT_EQ(openFolder_, 1);
  EXPECT_EQ(Action(100), kErrorNone);
  EXPECT_EQ(openFolder_, 0);
  EXPECT_TRUE(g_FormatState.promptKinds.empty());
}

// Every status a build of the multi-page file can answer is said in words; only success and the
// user's own cancel end the session.
TEST_F(SaveDecisions, AFailedSaveIsShownReturnedAndKeepsThePages) {
  Texts texts;
  struct Case {
    int16_t status;
    ErrorCode code;
    uint32_t text;  // 0: nothing is shown
  };
  const Case cases[] = {
      {205, kErrorFileOperation, 5024}, {202, kErrorFileOperation, 5024},
      {206, kErrorFileOperation, 5024}, {211, kErrorFileOperation, 5024},
      {224, kErrorReported, 5033},      {221, kErrorReported, 5030},
      {18, kErrorReported, 5024},       {213, kErrorScannerLibrary, 5000},
      {201, kErrorWriter, 5002},        {-1, kErrorGeneral, 5003},
      {214, kErrorCancelled, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    g_FormatState.saveMode = kSaveModeAddPage;
    g_FormatState.active = true;
    g_FormatState.saveStatus = c.status;
    int ended = g_FormatState.sessionsEnded;
    BoxAnswerer boxes;
    std::string shot = "save_failure_" + std::to_string(c.status);
    if (c.text)
      boxes.Expect(texts.Of(c.text), IDOK, [shot](HWND box) { SaveScreenshot(box, shot.c_str()); });
    EXPECT_EQ(Action(103), c.code);
    EXPECT_EQ(openFolder_, 0);
    EXPECT_EQ(g_FormatState.sessionsEnded, ended + (c.text ? 0 : 1));
  }

  g_FormatState.saveStatus = 0;
  int ended = g_FormatState.sessionsEnded;
  EXPECT_EQ(Action(103), kErrorNone);
  EXPECT_EQ(g_FormatState.sessionsEnded, ended + 1);
}

// At the end of the program the pages of a failed save would go with it: the user may try again
// once the disk has room, or let them go.
TEST_F(SaveDecisions, AtTheEndAFailedSaveIsOfferedAgainUntilItWorksOrTheUserLetsThePagesGo) {
  Texts texts;
  g_FormatState.saveStatus = 205;
  g_FormatState.answers = {kPromptSave};
  {
    BoxAnswerer boxes;
    boxes.Expect(texts.Of(5024), IDOK);
    boxes.Expect(texts.Of(IDS_PAGES_NOT_SAVED), IDRETRY, [](HWND box) {
      SaveScreenshot(box, "pages_not_saved");
      g_FormatState.saveStatus = 0;  // the user made room
    });
    openFolder_ = 0;
    EXPECT_EQ(ui_->SaveAtEnd(102, &openFolder_, 1), kErrorNone);
    EXPECT_EQ(g_FormatState.saveFlags, (std::vector<int>{0, 0}));
    EXPECT_EQ(g_FormatState.sessionsEnded, 1);
    EXPECT_EQ(openFolder_, 1);
  }

  g_FormatState.saveMode = kSaveModeAddPage;
  g_FormatState.active = true;
  g_FormatState.saveStatus = 224;
  g_FormatState.answers = {kPromptSave};
  BoxAnswerer boxes;
  boxes.Expect(texts.Of(5033), IDOK);
  boxes.Expect(texts.Of(IDS_PAGES_NOT_SAVED), IDRETRY);
  boxes.Expect(texts.Of(5033), IDOK);
  boxes.Expect(texts.Of(IDS_PAGES_NOT_SAVED), IDCANCEL);
  EXPECT_NE(ui_->SaveAtEnd(102, &openFolder_, 1), kErrorNone);
  EXPECT_EQ(g_FormatState.saveFlags.size(), 4u);
  EXPECT_EQ(g_FormatState.sessionsEnded, 1) << "the pages go only with the program";
}

TEST_F(SaveDecisions, AFullOrUnreachableDestinationOffersAnotherFolder) {
  g_FormatState.addPageDialog = true;
  g_FormatState.freeSpaceStatuses = {kStatusUnreachable};
  g_FormatState.answers = {kPromptSave};
  EXPECT_EQ(Action(101), kErrorNone);
  EXPECT_EQ(g_FormatState.reported, std::vector<uint16_t>{kStatusUnreachable});
  EXPECT_TRUE(world_.log.Has("choose folder"));
  EXPECT_EQ(g_FormatState.saveFlags.size(), 1u) << "saved to the folder chosen";

  // A destination whose room cannot even be measured is told of the same way.
  g_FormatState.saveMode = kSaveModeAddPage;
  g_FormatState.active = true;
  g_FormatState.reported.clear();
  g_FormatState.freeSpaceStatuses = {kStatusRecordUnreadable};
  g_FormatState.answers = {kPromptSave};
  EXPECT_EQ(Action(101), kErrorNone);
  EXPECT_EQ(g_FormatState.reported, std::vector<uint16_t>{kStatusUnreachable});
  EXPECT_EQ(g_FormatState.saveFlags.size(), 2u) << "saved to the folder chosen";

  // Cancelling the choice gives the pages up.
  g_FormatState.saveMode = kSaveModeAddPage;
  g_FormatState.active = true;
  g_FormatState.reported.clear();
  g_FormatState.freeBytes = 10;
  g_FormatState.choosesFolder = false;
  int ended = g_FormatState.sessionsEnded;
  g_FormatState.answers = {kPromptSave};
  EXPECT_EQ(Action(101), kErrorNone);
  EXPECT_EQ(g_FormatState.reported, std::vector<uint16_t>{kStatusNoSpace});
  EXPECT_EQ(g_FormatState.sessionsEnded, ended + 1);
  EXPECT_EQ(openFolder_, 0);
}

// Every marked page goes through the book-spine window and the file is built in any case; the
// first page that could not be brought back is the save's answer and is shown, whatever the pages
// after it do.
TEST_F(SaveDecisions, AFailedBookSpineReadBackIsTheSavesAnswerAndIsShown) {
  struct Case {
    std::vector<ErrorCode> readBack;
    ErrorCode result;
    bool shown;  // file operations (29) show no box
  } cases[] = {
      {{kErrorNone, kErrorNone, kErrorNone}, kErrorNone, false},
      {{kErrorGeneral, kErrorNone, kErrorNone}, kErrorGeneral, true},
      {{kErrorNone, kErrorNone, kErrorGeneral}, kErrorGeneral, true},
      {{kErrorFileOperation, kErrorGeneral, kErrorNone}, kErrorFileOperation, false},
  };
  for (const Case& c : cases) {
    g_FormatState.saveMode = kSaveModeAddPage;
    g_FormatState.active = true;
    g_FormatState.bookSpineMarked = true;
    g_FormatState.saveFlags.clear();
    g_BasicScanBehaviour.readBackCodes = c.readBack;
    world_.log.calls.clear();
    g_BoxesShown = 0;
    auto saved = g_MessageBoxA;
    g_MessageBoxA = CountBox;
    EXPECT_EQ(Action(103), c.result) << c.readBack[0] << c.readBack[2];
    g_MessageBoxA = saved;
    EXPECT_EQ(g_BoxesShown, c.shown ? 1 : 0) << c.readBack[0] << c.readBack[2];
    EXPECT_EQ(openFolder_, c.result == kErrorNone ? 1 : 0);
    EXPECT_TRUE(world_.log.Has("basic scan read back 3")) << "the loop goes on after a failure";
    EXPECT_EQ(g_FormatState.saveFlags.size(), 1u) << "the pages are saved all the same";
  }
}

// A page written one by one goes to the writers whatever the correction window did: a window that
// could not run leaves it as it was scanned, rather than gone with the session.
TEST_F(SaveDecisions, APageTheBookSpineWindowCouldNotTakeIsSavedAsScanned) {
  struct Case {
    ErrorCode run;
    const char* written;
  } cases[] = {{kErrorNone, "basic scan written 1 1 corrected.bmp"},
               {kErrorReported, "basic scan written 1 1 page1.bmp"}};
  for (auto [run, written] : cases) {
    g_FormatState.saveMode = kSaveModeBasicScan;
    g_FormatState.active = true;
    g_FormatState.pages = 1;
    g_FormatState.sessionsEnded = 0;
    g_BasicScanBehaviour.runCode = run;
    world_.log.calls.clear();
    EXPECT_EQ(Action(103), run);
    EXPECT_TRUE(world_.log.Has(written)) << run;
    EXPECT_EQ(g_FormatState.sessionsEnded, 1) << run;
  }
}

// In add-page mode too: a marked page that the window could not take goes into the file as it
// was scanned, with the others, rather than staying in the session until the program ends.
TEST_F(SaveDecisions, AMarkedPageTheBookSpineWindowCouldNotTakeIsSavedWithTheOthers) {
  g_FormatState.bookSpineMarked = true;
  g_BasicScanBehaviour.runCode = kErrorReported;
  EXPECT_EQ(Action(103), kErrorReported);
  EXPECT_EQ(openFolder_, 0);
  EXPECT_EQ(g_FormatState.saveFlags.size(), 1u);
  EXPECT_EQ(g_FormatState.sessionsEnded, 1);
  EXPECT_EQ(g_FormatState.saveMode, 0);
}

// An answer that no prompt gives fails the save and opens no folder.
TEST_F(SaveDecisions, AnUnknownAnswerFailsAndOpensNoFolder) {
  struct Case {
    uint16_t action;
    uint16_t lastStatus;
    uint16_t answer;
  } cases[] = {{100, 219, 1090}, {100, 0, 1090}, {101, 0, 1080}, {101, 0, 1090}, {102, 0, 1090}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action << " " << c.answer);
    g_FormatState.lastStatus = c.lastStatus;
    g_FormatState.answers = {c.answer};
    EXPECT_EQ(Action(c.action), kErrorReported);
    EXPECT_EQ(openFolder_, 0);
    EXPECT_TRUE(g_FormatState.saveFlags.empty());
    EXPECT_EQ(g_FormatState.sessionsEnded, 0);
  }
}

// A marked page of a session that the correction window could not take stays as it was scanned:
// the file is built with every page, and the window's failure is the save's answer.
TEST_F(SaveDecisions, AfterAPageTheWindowCouldNotTakeTheLaterMarkedPagesStillMeetIt) {
  g_FormatState.saveMode = kSaveModeAddPage;
  g_FormatState.active = true;
  g_FormatState.bookSpineMarked = true;
  g_FormatState.saveFlags.clear();
  g_BasicScanBehaviour.runCode = kErrorReported;
  world_.log.calls.clear();
  EXPECT_EQ(Action(103), kErrorReported);
  g_BasicScanBehaviour.runCode = kErrorNone;
  EXPECT_TRUE(world_.log.Has("basic scan page 3")) << "every marked page goes to the window";
  EXPECT_FALSE(world_.log.Has("basic scan read back 1")) << "nothing came back to read";
  EXPECT_EQ(g_FormatState.saveFlags.size(), 1u) << "the pages are saved all the same";
  EXPECT_EQ(openFolder_, 0);
}

TEST_F(SaveDecisions, BookSpineCorrectionStartsASessionForTheBasicScanWindow) {
  g_FormatState.active = false;
  g_FormatState.saveMode = 0;
  g_DialogBehaviour.bookSpine = true;
  EXPECT_EQ(ui_->BeginPageSession(), kErrorNone);
  EXPECT_EQ(g_FormatState.saveMode, kSaveModeBasicScan);
  EXPECT_TRUE(world_.log.Has("session begun"));
}
}  // namespace
