// What happens to the pages of the stand-alone program after a transfer and at the end, over a
// stand-in format manager: which prompt is shown, what its answers do, and that a failed or
// refused save keeps the pages.
#include <gtest/gtest.h>

#include "platform/bounded_text.h"
#include "shell/fakes.h"
#include "shell/ui.h"
#include "support/temp_folder.h"

namespace {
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

TEST_F(SaveDecisions, AFailedSaveIsReturnedAndKeepsThePages) {
  g_FormatState.saveStatus = 205;
  EXPECT_EQ(Action(103), kErrorFileOperation);
  EXPECT_EQ(openFolder_, 0);
  EXPECT_EQ(g_FormatState.sessionsEnded, 0);
  EXPECT_TRUE(g_FormatState.active);

  g_FormatState.saveStatus = 0;
  EXPECT_EQ(Action(103), kErrorNone);
  EXPECT_EQ(g_FormatState.sessionsEnded, 1);
}

TEST_F(SaveDecisions, AFullOrUnreachableDestinationOffersAnotherFolder) {
  g_FormatState.addPageDialog = true;
  g_FormatState.freeSpaceStatuses = {kStatusUnreachable};
  g_FormatState.answers = {kPromptSave};
  EXPECT_EQ(Action(101), kErrorNone);
  EXPECT_EQ(g_FormatState.reported, std::vector<uint16_t>{kStatusUnreachable});
  EXPECT_TRUE(world_.log.Has("choose folder"));
  EXPECT_EQ(g_FormatState.saveFlags.size(), 1u) << "saved to the folder chosen";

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

TEST_F(SaveDecisions, BookSpineCorrectionStartsASessionForTheBasicScanWindow) {
  g_FormatState.active = false;
  g_FormatState.saveMode = 0;
  g_DialogBehaviour.bookSpine = true;
  EXPECT_EQ(ui_->BeginPageSession(), kErrorNone);
  EXPECT_EQ(g_FormatState.saveMode, kSaveModeBasicScan);
  EXPECT_TRUE(world_.log.Has("session begun"));
}
}  // namespace
