// The user size dialogs as the user drives them, and what reaches the settings store.

#include <gtest/gtest.h>

#include <cstring>

#include "modes/common/user_sizes/user_size_dlg.h"
#include "modes/shared_dialogs/dialogs_fixture.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "vkres/user_size_ids.h"

namespace {

// Runs the output-size and document-size editors with scripted input and checks what they show,
// return and store. A test registers its script with BoxAnswerer first and then makes the modal
// Edit call; the script works on the open window and copies control texts into locals, which are
// compared once the call has returned. The size lists live in scan_, so SetUp connects a scanner
// and builds the target list before a script can run. RecordedBoxes answers the questions the
// editors ask and keeps their wording.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

class UserSizes : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    StartScanner("flatbed");
    ASSERT_TRUE(scan_->BuildTargetSizeList(kModeProfessional));
    // The first test reads items[1], so a list with a single entry has to stop here. A fatal
    // failure in SetUp keeps the test body from running.
    ASSERT_GT(scan_->targetSizes.count, 1);
  }
};

TEST_F(UserSizes, TheTargetDialogConvertsClampsAndStoresWhateverTheOutcome) {
  ModeScanSettings settings{};
  settings.resolution = 300;
  std::string inches[2], pixels[2], clamped, builtInName = scan_->targetSizes.items[1].name;
  // The flags start with the opposite of what is expected, so a script that never ran fails the
  // checks below.
  bool builtInRefused = false, okAfterSave = false, okAfterClick = true;
  RecordedBoxes recorded;
  BoxAnswerer boxes;
  boxes.Expect("Output Sizes", IDCANCEL, [&](HWND dialog) {
    ChooseRow(dialog, IDC_USER_SIZE_UNIT, 1);  // millimetres
    TypeInto(dialog, IDC_USER_SIZE_WIDTH, "100");
    TypeInto(dialog, IDC_USER_SIZE_HEIGHT, "");
    // Row 2 is inches: 100 mm / 25.4 = 3.937, shown as "3.94". The height left empty has become
    // the minimum by now and shows "0.10".
    ChooseRow(dialog, IDC_USER_SIZE_UNIT, 2);
    inches[0] = ControlText(dialog, IDC_USER_SIZE_WIDTH);
    inches[1] = ControlText(dialog, IDC_USER_SIZE_HEIGHT);
    // Changing to pixels, row 0, empties both fields instead of converting them.
    ChooseRow(dialog, IDC_USER_SIZE_UNIT, 0);
    pixels[0] = ControlText(dialog, IDC_USER_SIZE_WIDTH);
    pixels[1] = ControlText(dialog, IDC_USER_SIZE_HEIGHT);
    TypeInto(dialog, IDC_USER_SIZE_WIDTH, "40000");
    clamped = ControlText(dialog, IDC_USER_SIZE_WIDTH);
    TypeInto(dialog, IDC_USER_SIZE_HEIGHT, "2000");
    TypeInto(dialog, IDC_USER_SIZE_NAME, builtInName.c_str());
    builtInRefused = !Enabled(dialog, IDC_USER_SIZE_SAVE);
    TypeInto(dialog, IDC_USER_SIZE_NAME, "Poster");
    SaveScreenshot(dialog, "target_size");
    SendMessageA(dialog, WM_COMMAND, IDC_USER_SIZE_SAVE, 0);
    okAfterSave = Enabled(dialog, IDOK);
    // Focus on an edit field drops the list selection, and with it go OK and Delete, which both
    // need a selected row.
    Notify(dialog, IDC_USER_SIZE_WIDTH, EN_SETFOCUS);
    okAfterClick = Enabled(dialog, IDOK) || Enabled(dialog, IDC_USER_SIZE_DELETE);
    // A row is selected again, so the -1 below comes from Cancel and not from a missing selection.
    SendDlgItemMessageA(dialog, IDC_USER_SIZE_LIST, LB_SETCURSEL, 0, 0);
  });
  EXPECT_EQ(EditUserTargetSizes(nullptr, &settings, kModeProfessional), -1);
  EXPECT_EQ(inches[0], "3.94");
  EXPECT_EQ(inches[1], "0.10") << "an empty height takes the minimum";
  EXPECT_EQ(pixels[0], "");
  EXPECT_EQ(pixels[1], "");
  EXPECT_EQ(clamped, "30000");
  EXPECT_TRUE(builtInRefused);
  EXPECT_TRUE(okAfterSave);
  EXPECT_FALSE(okAfterClick) << "typing again leaves the list";
  EXPECT_TRUE(recorded.texts.empty());

  // Cancel still stored the list; a new store reads it back.
  RestartStore();
  ASSERT_TRUE(scan_->BuildTargetSizeList(kModeProfessional));
  ASSERT_EQ(scan_->userTargetSizes.count, 1);
  const TargetSizeEntry& stored = scan_->userTargetSizes.items[0];
  EXPECT_STREQ(stored.name, "Poster");
  // The clamped 30000 was stored, not the 40000 typed. Unit 0 matches the pixel row that was
  // chosen when Save was pressed.
  EXPECT_DOUBLE_EQ(stored.width, 30000);
  EXPECT_DOUBLE_EQ(stored.height, 2000);
  EXPECT_EQ(stored.unit, 0u);
}

TEST_F(UserSizes, TheTargetDialogAsksBeforeReplacingAndDeleting) {
  ModeScanSettings settings{};
  settings.resolution = 300;
  TargetSizeEntry square{1, "Square", 50, 50, 1, 1, 0};
  // The entry goes straight into the list, so the dialog opens with a size that it did not store
  // itself.
  scan_->userTargetSizes.items[0] = square;
  scan_->userTargetSizes.count = 1;
  bool sameRefused = false;
  std::string nameAfterDelete, widthAfterDelete;
  RecordedBoxes recorded;
  // The first two questions are refused. The script changes the answer to IDOK before its second
  // Delete, which makes three questions in all.
  recorded.answer = IDCANCEL;
  BoxAnswerer boxes;
  boxes.Expect("Output Sizes", IDOK, [&](HWND dialog) {
    SendDlgItemMessageA(dialog, IDC_USER_SIZE_LIST, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no notification of its own, so without this the dialog would not load the
    // row into its fields.
    Notify(dialog, IDC_USER_SIZE_LIST, LBN_SELCHANGE);
    sameRefused = !Enabled(dialog, IDC_USER_SIZE_SAVE);
    TypeInto(dialog, IDC_USER_SIZE_HEIGHT, "70");
    SendMessageA(dialog, WM_COMMAND, IDC_USER_SIZE_SAVE, 0);  // refused by the question
    // Selected again so that Delete has a row to work on, whatever the edited height did to the
    // selection.
    SendDlgItemMessageA(dialog, IDC_USER_SIZE_LIST, LB_SETCURSEL, 0, 0);
    SendMessageA(dialog, WM_COMMAND, IDC_USER_SIZE_DELETE, 0);  // refused too
    recorded.answer = IDOK;
    SendMessageA(dialog, WM_COMMAND, IDC_USER_SIZE_DELETE, 0);
    nameAfterDelete = ControlText(dialog, IDC_USER_SIZE_NAME);
    widthAfterDelete = ControlText(dialog, IDC_USER_SIZE_WIDTH);
    TypeInto(dialog, IDC_USER_SIZE_NAME, "Wide");
    TypeInto(dialog, IDC_USER_SIZE_WIDTH, "60");
    TypeInto(dialog, IDC_USER_SIZE_HEIGHT, "40");
    // "Square" is gone by now, so "Wide" replaces nothing and asks nothing; the count of recorded
    // texts stays at three.
    SendMessageA(dialog, WM_COMMAND, IDC_USER_SIZE_SAVE, 0);
  });
  EXPECT_EQ(EditUserTargetSizes(nullptr, &settings, kModeHome), 0);
  EXPECT_TRUE(sameRefused) << "nothing new to store";
  ASSERT_EQ(recorded.texts.size(), 3u);
  EXPECT_NE(recorded.texts[0].find("\"Square\""), std::string::npos);
  EXPECT_NE(recorded.texts[1].find("Delete \"Square\""), std::string::npos);
  EXPECT_EQ(nameAfterDelete, "Custom size");
  EXPECT_EQ(widthAfterDelete, "");
  ASSERT_EQ(scan_->userTargetSizes.count, 1);
  EXPECT_STREQ(scan_->userTargetSizes.items[0].name, "Wide");
  // 60 wide by 40 high is wider than it is high, which is stored as orientation 1.
  EXPECT_EQ(scan_->userTargetSizes.items[0].orientation, 1u);
}

TEST_F(UserSizes, TheSourceDialogKeepsBothUnitsWithinTheDocumentLimits) {
  // The dialog adds its entry to this array, so it must exist, zeroed and with full room, before
  // the dialog opens.
  scan_->userSourceSizes.items = new SourceSizeEntry[CScanBase::kUserSizeRoom]();
  std::string width, height, widthInches;
  RecordedBoxes recorded;
  BoxAnswerer boxes;
  boxes.Expect("Document Sizes", IDOK, [&](HWND dialog) {
    ChooseRow(dialog, IDC_USER_SIZE_UNIT, 0);  // millimetres
    TypeInto(dialog, IDC_USER_SIZE_WIDTH, "300");
    TypeInto(dialog, IDC_USER_SIZE_HEIGHT, "500");
    width = ControlText(dialog, IDC_USER_SIZE_WIDTH);
    height = ControlText(dialog, IDC_USER_SIZE_HEIGHT);
    ChooseRow(dialog, IDC_USER_SIZE_UNIT, 1);
    widthInches = ControlText(dialog, IDC_USER_SIZE_WIDTH);
    TypeInto(dialog, IDC_USER_SIZE_NAME, "Custom sizes...");
    EXPECT_FALSE(Enabled(dialog, IDC_USER_SIZE_SAVE)) << "the name of the list's own entry";
    TypeInto(dialog, IDC_USER_SIZE_NAME, "Big");
    SaveScreenshot(dialog, "source_size");
    SendMessageA(dialog, WM_COMMAND, IDC_USER_SIZE_SAVE, 0);
  });
  EXPECT_EQ(EditUserSourceSizes(nullptr), 0);
  // 300 x 500 mm is cut to the 297 x 420 limit. In inches that is 297 / 25.4 = 11.69 and 420 /
  // 25.4 = 16.54.
  EXPECT_EQ(width, "297.0");
  EXPECT_EQ(height, "420.0");
  EXPECT_EQ(widthInches, "11.69");
  ASSERT_EQ(scan_->userSourceSizes.count, 1);
  const SourceSizeEntry entry = scan_->userSourceSizes.items[0];
  uint16_t id = entry.sizeId;
  uint32_t units = entry.units;
  int32_t location = entry.location;
  EXPECT_EQ(id, 0xFFFF);
  EXPECT_STREQ(entry.heightInch, "16.54");
  // The stored unit is not the combo box row: inches are row 1 here but are stored as 2.
  EXPECT_EQ(units, 2u) << "the unit last chosen";
  EXPECT_EQ(location, 0);
  uint32_t count = 0;
  // The editor was given no mode; the count is found under kModeOffice.
  EXPECT_TRUE(g_Settings->GetSourceSizeCount(kModeOffice, &count));
  EXPECT_EQ(count, 1u);
}

TEST_F(UserSizes, TheSourceDialogTakesTheLongestDocumentFromTheScanner) {
  // SetUp has already connected a scanner with the default slots, so that connection is closed
  // before another is made.
  Disconnect();
  // The scanner measures in centimetres and takes documents up to 14 units long.
  StartScanner("flatbed", "\n[slots]\n121=number:1\n158=real:14\n");
  scan_->userSourceSizes.items = new SourceSizeEntry[CScanBase::kUserSizeRoom]();
  // Connecting talks to the scanner too. Clearing the log here leaves just the dialog's own calls
  // to compare.
  ClearLog();
  std::string heightMm, heightInches;
  BoxAnswerer boxes;
  boxes.Expect("Document Sizes", IDCANCEL, [&](HWND dialog) {
    ChooseRow(dialog, IDC_USER_SIZE_UNIT, 0);  // millimetres
    TypeInto(dialog, IDC_USER_SIZE_HEIGHT, "500");
    heightMm = ControlText(dialog, IDC_USER_SIZE_HEIGHT);
    ChooseRow(dialog, IDC_USER_SIZE_UNIT, 1);
    TypeInto(dialog, IDC_USER_SIZE_HEIGHT, "20");
    heightInches = ControlText(dialog, IDC_USER_SIZE_HEIGHT);
  });
  EditUserSourceSizes(nullptr);
  EXPECT_EQ(heightMm, "140.0");
  // 14 cm would be 5.51 inches. The virtual scanner answers 14 in either unit, so 14.00 shows that
  // the inch limit was asked for separately and not converted from 140 mm.
  EXPECT_EQ(heightInches, "14.00");
  // The unit is read with the scanner's further read form, asked in inches and in centimetres,
  // and put back as it was.
  std::vector<std::string> calls;
  for (const std::string& line : Log())
    if (line.rfind("121 ", 0) == 0 || line.rfind("158 ", 0) == 0) calls.push_back(line);
  // The unit was 1 from the start, so the last call, which puts it back, looks the same as the one
  // that chose centimetres. Both must be there.
  std::vector<std::string> expected = {"121 1 -", "121 3 0", "158 0 -",
                                       "121 3 1", "158 0 -", "121 3 1"};
  EXPECT_EQ(calls, expected);
}

}  // namespace
