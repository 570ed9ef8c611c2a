// The configuration sheet over the virtual scanner: what OK, Cancel and the reset store and send,
// the feeder page's input rules, and the lists that the pages build from the scanner's answers.

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "end_to_end/dist.h"
#include "imaging/colour/icm.h"
#include "modes/common/config/config_dlg.h"
#include "modes/common/main_dlg.h"
#include "modes/no_op_mode.h"
#include "modes/shared_dialogs/dialogs_fixture.h"
#include "platform/handles.h"
#include "preview/preview_dlg.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "vkres/config_ids.h"

namespace {

/// The least mode that can own the sheet: its preview dialog has no window.
class OwnerMode final : public NoOpMode {
 public:
  OwnerMode() : NoOpMode(nullptr, 0, kModeProfessional) {
    // Just the object is made here. A test that needs the preview set up calls Create on it
    // itself.
    preview_ = new CPreviewDlg(nullptr, this, &current_);
  }
};

// The controls belong to the page's own dialog, not to the sheet, so GetDlgItem needs this window.
// Ask again after changing pages, since the answer is the page shown at that moment.
HWND CurrentPage(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

class ConfigSheet : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    icm_ = new CICM;
    ASSERT_EQ(icm_->LoadFrom(DistFolder()), 0);
    g_ICM = icm_;
  }
  void TearDown() override {
    // The global is cleared before the object goes, so nothing can reach a deleted CICM through
    // it.
    g_ICM = nullptr;
    icm_->DeleteThis();
    DialogsTest::TearDown();
  }
  /// Stores the configuration the sheet starts from, opening on the given page.
  void StoreStart(uint32_t page, uint32_t unit, double edgeBottom) {
    // The record is read first and written back with two fields changed, so the others keep what
    // the store already held. Call this before the sheet is made. In these tests unit 1 is
    // millimetres and unit 2 inches.
    uint32_t tab = 0;
    ConfigurationRecord record{};
    g_Settings->GetConfiguration(&tab, &record);
    record.previewUnits = unit;
    record.edgeFillBottom = edgeBottom;
    ASSERT_TRUE(g_Settings->SetConfiguration(page, &record));
  }
  ConfigurationRecord Stored() {
    // The store is reopened first, so the result is what was really kept and not a value still in
    // memory. This replaces the object behind g_Settings, so a pointer taken from it earlier is no
    // longer valid.
    RestartStore();
    uint32_t tab = 0;
    ConfigurationRecord record{};
    g_Settings->GetConfiguration(&tab, &record);
    return record;
  }
  bool Sent(int slot) {
    // A line counts if it begins with the slot number, a space and a 3, such as "55 3" for slot
    // 55. Other lines of the same slot are passed over. Tests call ClearLog first, so that traffic
    // from starting the scanner cannot satisfy the check.
    std::string prefix = std::to_string(slot) + " 3";
    for (const std::string& line : LinesOf(Log(), slot))
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

  CICM* icm_ = nullptr;
  // While this member lives, message boxes shown through g_MessageBoxA are recorded and answered
  // without a window, so a test cannot hang on one.
  RecordedBoxes boxes_;
};

TEST_F(ConfigSheet, AUnitChosenOnTheLastPageConvertsTheFeederValuesWithoutThatPage) {
  // A scanner that refuses the lamp list still gets the rest of the page.
  StartScanner("flatbed", "[refuse]\n136=122\n");
  StoreStart(3, 1, 1.5);  // preview, colour, feeder, other
  OwnerMode owner;
  ClearLog();
  bool quietShown = false, lampShown = true;
  BoxAnswerer answerer;
  // The expectation is set before DoModal because that call blocks until the sheet closes. The
  // callback runs while the sheet is open, and the given button ends it afterwards.
  answerer.Expect("Configuration", IDOK, [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    SaveScreenshot(sheet, "config_other");
    // Visibility has to be read here: once the sheet has closed its controls are gone, and
    // IsWindowVisible would report false for both.
    quietShown = IsWindowVisible(GetDlgItem(page, IDC_CFG_QUIET)) != FALSE;
    lampShown = IsWindowVisible(GetDlgItem(page, IDC_CFG_LAMP)) != FALSE;
    ChooseRow(page, IDC_CFG_UNITS, 1);
  });
  CConfigDlg dialog(nullptr, &owner, 0);
  EXPECT_EQ(dialog.DoModal(), kConfigOk);
  EXPECT_TRUE(Sent(55)) << "the display gamma";
  EXPECT_TRUE(Sent(130)) << "the banding option after OK";
  ConfigurationRecord stored = Stored();
  EXPECT_EQ(stored.previewUnits, 2u);
  // The feeder page is never opened, yet its stored 1.5 mm must follow the new unit: 1.5 / 25.4 is
  // about 0.059 inch. The tolerance admits both that and the rounded 0.06.
  EXPECT_NEAR(stored.edgeFillBottom, 0.06, 0.0015);
  EXPECT_FALSE(lampShown);
  EXPECT_TRUE(quietShown) << "the options after the lamp are still laid out";
}

TEST_F(ConfigSheet, TheSheetOpensWhereTheUserLeftIt) {
  StartScanner("flatbed");
  OwnerMode owner;
  constexpr POINT kLeft{123, 77};
  POINT opened{};
  // The first round moves the sheet and the second reads where it opens. Each round makes a new
  // CConfigDlg, so the position has to outlast the object. The value checked after the loop is the
  // second round's.
  for (int round = 0; round < 2; ++round) {
    BoxAnswerer answerer;
    answerer.Expect("Configuration", IDOK, [&](HWND sheet) {
      RECT rect{};
      GetWindowRect(sheet, &rect);
      opened = {rect.left, rect.top};
      if (round == 0)
        SetWindowPos(sheet, nullptr, kLeft.x, kLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    });
    CConfigDlg dialog(nullptr, &owner, 0);
    EXPECT_EQ(dialog.DoModal(), kConfigOk);
  }
  EXPECT_EQ(opened.x, kLeft.x);
  EXPECT_EQ(opened.y, kLeft.y);
}

TEST_F(ConfigSheet, GroupsTheScannerLacksKeepTheirStoredValues) {
  StartScanner("flatbed");
  uint32_t tab = 0;
  ConfigurationRecord record{};
  g_Settings->GetConfiguration(&tab, &record);
  // These values belong to groups that a flatbed does not show. OK must write them back as they
  // were, even though no control carried them.
  record.bindingPosition = 1;
  record.doubleFeedDetectionLevel = 2;
  ASSERT_TRUE(g_Settings->SetConfiguration(2, &record));
  OwnerMode owner;
  bool bindingShown = true;
  BoxAnswerer answerer;
  answerer.Expect("Configuration", IDOK, [&](HWND sheet) {
    bindingShown = IsWindowVisible(GetDlgItem(CurrentPage(sheet), IDC_CFG_BINDING_LEFT)) != FALSE;
  });
  CConfigDlg dialog(nullptr, &owner, 0);
  EXPECT_EQ(dialog.DoModal(), kConfigOk);
  EXPECT_FALSE(bindingShown);
  ConfigurationRecord stored = Stored();
  EXPECT_EQ(stored.bindingPosition, 1);
  EXPECT_EQ(stored.doubleFeedDetectionLevel, 2u);
  EXPECT_EQ(stored.doubleFeedDetection, 0) << "cleared at once: the flatbed has no feeder";
}

TEST_F(ConfigSheet, TheColourDefaultsSurviveACancel) {
  StartScanner("flatbed");
  uint32_t tab = 0;
  ConfigurationRecord record{};
  g_Settings->GetConfiguration(&tab, &record);
  // The three start values differ from the defaults expected below, so the test cannot pass unless
  // the button really changed them.
  record.icm = 2;
  record.gamma = 18;
  record.autoExposure = 0;
  ASSERT_TRUE(g_Settings->SetConfiguration(1, &record));
  OwnerMode owner;
  int targets = 0;
  BoxAnswerer answerer;
  answerer.Expect("Configuration", IDCANCEL, [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    targets =
        static_cast<int>(SendDlgItemMessageA(page, IDC_CFG_TARGET_PROFILE, CB_GETCOUNT, 0, 0));
    // The defaults button stores its values at once, which is why they are still there after the
    // sheet is cancelled.
    SendMessageA(page, WM_COMMAND, IDC_CFG_COLOR_DEFAULT, 0);
    SaveScreenshot(sheet, "config_colour");
    SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
    SaveScreenshot(sheet, "config_preview");
  });
  CConfigDlg dialog(nullptr, &owner, 0);
  EXPECT_EQ(dialog.DoModal(), kConfigCancelled);
  EXPECT_GE(targets, 2) << "the monitor and sRGB at least";
  ConfigurationRecord stored = Stored();
  EXPECT_EQ(stored.icm, 0u);
  EXPECT_EQ(stored.gamma, 22u) << "the scanner's display gamma";
  EXPECT_EQ(stored.autoExposure, 1u);
}

TEST_F(ConfigSheet, TheColourPageAcceptsTheDriversProfiles) {
  StartScanner("flatbed");
  StoreStart(1, 1, 1.5);
  OwnerMode owner;
  BoxAnswerer answerer;
  answerer.Expect("Configuration", IDOK, [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CFG_ICM_PROFILES, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_CFG_ICM_PROFILES)));
    // The row is chosen after the click that turns the profiles on. What gets stored is the
    // profile's file name, not the text or number of the row.
    ChooseRow(page, IDC_CFG_TARGET_PROFILE, 1);  // sRGB
  });
  CConfigDlg dialog(nullptr, &owner, 0);
  EXPECT_EQ(dialog.DoModal(), kConfigOk);
  EXPECT_TRUE(boxes_.texts.empty()) << (boxes_.texts.empty() ? "" : boxes_.texts[0]);
  ConfigurationRecord stored = Stored();
  EXPECT_EQ(stored.icm, 1u);
  EXPECT_STREQ(stored.targetProfile, "KQsRGB.icm");
}

TEST_F(ConfigSheet, TheFilmSizeDefaultIsTheCodeAtTheScannersPosition) {
  // Count, current and default position, then the codes: the leading 0 is no film size.
  struct Case {
    // The value 0xFFFFFFFF matches none of the codes, so the scanner's default decides. With codes
    // 0, 2, 4 and position 1 that is code 2. The list drops the 0 and holds 2 and 4, so using the
    // position as a list index would wrongly give 4.
    std::vector<uint32_t> codes;
    uint32_t defaultPosition, stored, selected;
  } cases[] = {
      {{0, 2, 4}, 1, 0xFFFFFFFF, 2},  // position 1 is code 2, not the list's second entry
      {{0, 2, 4}, 1, 4, 4},          {{0, 2, 4}, 1, 3, 2},  // a code the scanner does not offer
      {{0, 2, 4}, 9, 0xFFFFFFFF, 2},  // a position past the list: the first entry
      {{1, 3}, 1, 0xFFFFFFFF, 3},
  };
  for (const Case& c : cases) {
    // Three 32-bit words, 12 bytes, come before the codes, so a block with three codes takes 24
    // bytes.
    GlobalBlock block = GlobalBlock::Allocate(12 + c.codes.size() * 4);
    {
      // The inner scope ends the lock before the page is handed the block.
      LockedGlobal<uint32_t> words(block.Get());
      uint32_t* data = words.Data();
      ASSERT_NE(data, nullptr);
      data[0] = static_cast<uint32_t>(c.codes.size());
      data[2] = c.defaultPosition;
      std::copy(c.codes.begin(), c.codes.end(), data + 3);
    }
    CAutoClipTab page(nullptr, nullptr, 0);
    // The order matters: the list is built from the values taken here, and InitialCode then
    // chooses among its entries.
    ASSERT_TRUE(page.TakeScannerValues(block.Get()));
    ASSERT_TRUE(page.BuildFilmList());
    EXPECT_EQ(page.InitialCode(c.stored), c.selected) << c.stored << " at " << c.defaultPosition;
  }
}

TEST_F(ConfigSheet, TheFeederPageFiltersAndClampsAndCancelKeepsNothingOfIt) {
  StartScanner("feeder");
  StoreStart(2, 1, 1.5);
  OwnerMode owner;
  ClearLog();
  // The cases run in order on one open page, so a later one starts from what an earlier one left.
  // An empty "before" leaves the edit's present text alone. The limits are in millimetres: two
  // inches are 50.8, and 0.1 inch is 2.54, shown as 2.5.
  struct Typed {
    int id;
    const char* before;
    const char* typed;
    const char* shown;
  } cases[] = {
      {IDC_CFG_OVERSCAN, "", "3", "2.5"},           // the scanner's range ends at 0.1 inch
      {IDC_CFG_EDGE_TOP, "", "55", "50.8"},         // two inches at most
      {IDC_CFG_EDGE_LEFT, "", "-1", "0.5"},         // no minus here: the old text comes back
      {IDC_CFG_OVERSCAN, "", "-1", "0.0"},          // accepted, then clamped
      {IDC_CFG_EDGE_BOTTOM, "1.2", "", "1.2"},      // an emptied edit gets its text back
      {IDC_CFG_EDGE_RIGHT, "1.2", "1.2.3", "1.2"},  // the second point is refused
  };
  std::vector<std::string> shown;
  BoxAnswerer answerer;
  answerer.Expect("Configuration", IDCANCEL, [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    SaveScreenshot(sheet, "config_feeder");
    for (const Typed& c : cases) {
      if (c.before[0]) SetDlgItemTextA(page, c.id, c.before);
      TypeInto(page, c.id, c.typed);
      shown.push_back(ControlText(page, c.id));
    }
  });
  CConfigDlg dialog(nullptr, &owner, 0);
  EXPECT_EQ(dialog.DoModal(), kConfigCancelled);
  // The second bound keeps the loop inside the vector if the callback did not run or stopped
  // early.
  for (size_t i = 0; i < std::size(cases) && i < shown.size(); ++i)
    EXPECT_EQ(shown[i], cases[i].shown) << "case " << i;
  EXPECT_TRUE(Sent(55));
  EXPECT_FALSE(Sent(130)) << "no banding option after Cancel";
  // Typing 55 left 50.8 in this edit, but after Cancel the stored value must still be 1.0.
  EXPECT_DOUBLE_EQ(Stored().edgeFillTop, 1.0);
}

TEST_F(ConfigSheet, CancelAfterALaterPageRefusedTakesBackWhatEarlierPagesApplied) {
  StartScanner("film");
  StoreStart(2, 1, 1.5);  // preview, colour, feeder, film size, other
  BoxAnswerer answerer;
  bool stillOpen = false;
  answerer.Expect("Configuration", IDCANCEL, [&](HWND sheet) {
    TypeInto(CurrentPage(sheet), IDC_CFG_EDGE_TOP, "20");
    // Moving to the film-size page creates its window, so that it takes part when OK applies the
    // pages.
    SendMessageA(sheet, PSM_SETCURSEL, 3, 0);
    SaveScreenshot(sheet, "config_film");
    // Without an owner the film-size page cannot apply: OK leaves the sheet open.
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
    // This is read before the expected Cancel closes the sheet. It shows that OK was refused, and
    // so that the 20 typed on the feeder page has to be taken back by Cancel.
    stillOpen = IsWindow(sheet) && IsWindowVisible(sheet);
  });
  CConfigDlg dialog(nullptr, nullptr, 0);
  EXPECT_EQ(dialog.DoModal(), kConfigCancelled);
  EXPECT_TRUE(stillOpen);
  // Both copies are checked, the scanner's configuration in memory and the stored one, as undoing
  // just one would leave them different.
  EXPECT_DOUBLE_EQ(scan_->configuration.edgeFillTop, 1.0);
  EXPECT_DOUBLE_EQ(Stored().edgeFillTop, 1.0);
}

TEST_F(ConfigSheet, AnotherFilmSizeAsksForNewFramesOnlyInTheHolderItShapes) {
  // The film size only shapes the frames found in holder kind 3, whichever view shows the
  // preview at the moment.
  struct Case {
    uint32_t view;
    uint16_t holder;
    uint32_t result;
  } cases[] = {{kPreviewNormal, 3, kConfigThumbnailsChanged}, {kPreviewThumbnail, 0, kConfigOk}};
  StartScanner("film");
  for (const Case& c : cases) {
    OwnerMode owner;
    CPreviewDlg* preview = owner.Preview();
    ASSERT_EQ(preview->Create(kPreviewNormal), 1u);
    // Both cases create the preview in the normal view, then set the view and holder by hand.
    preview->Settings.ActiveMode = c.view;
    preview->Settings.HolderType = c.holder;
    StoreStart(3, 1, 1.5);  // preview, colour, feeder, film size, other
    BoxAnswerer answerer;
    answerer.Expect("Configuration", IDOK, [&](HWND sheet) {
      HWND page = CurrentPage(sheet);
      auto shown = SendDlgItemMessageA(page, IDC_CFG_FILM_SIZE, CB_GETCURSEL, 0, 0);
      auto count = SendDlgItemMessageA(page, IDC_CFG_FILM_SIZE, CB_GETCOUNT, 0, 0);
      // With a single entry the next line would choose the same row again and nothing would
      // change.
      ASSERT_GT(count, 1);
      // The choice is relative to the row shown because the first pass stores another size, which
      // the second starts from. The remainder wraps from the last row to the first.
      ChooseRow(page, IDC_CFG_FILM_SIZE, static_cast<int>((shown + 1) % count));
    });
    CConfigDlg dialog(nullptr, &owner, 0);
    EXPECT_EQ(dialog.DoModal(), c.result) << "view " << c.view << ", holder " << c.holder;
  }
}

TEST_F(ConfigSheet, TheResetClosesTheSheetAndStoresNothing) {
  StartScanner("flatbed");
  StoreStart(3, 1, 1.5);
  OwnerMode owner;
  ClearLog();
  BoxAnswerer answerer;
  answerer.Expect("Configuration", IDCANCEL, [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    // These two edits are pending when the reset is pressed, and neither may reach the store.
    CheckDlgButton(page, IDC_CFG_SAVE_SETTINGS, BST_UNCHECKED);
    ChooseRow(page, IDC_CFG_UNITS, 1);
    SendMessageA(page, WM_COMMAND, IDC_CFG_RESET, 0);
    // The reset closes the sheet by itself, so the callback waits up to five seconds for the
    // window to go before the expected Cancel is due.
    WaitUntil([&] { return !IsWindow(sheet); }, 5s);
  });
  CConfigDlg dialog(nullptr, &owner, 0);
  EXPECT_EQ(dialog.DoModal(), kConfigReset);
  ASSERT_EQ(boxes_.texts.size(), 1u);
  EXPECT_NE(boxes_.texts[0].find("Delete every stored setting?"), std::string::npos);
  EXPECT_TRUE(Sent(55));
  EXPECT_FALSE(Sent(130));
  // The unit is still the 1 written by StoreStart, not the 2 that the chosen row would store.
  EXPECT_EQ(Stored().previewUnits, 1u);
}

TEST(ConfigPages, TheLampChoiceNeedsExactlyTwoMatchingLamps) {
  struct Case {
    std::vector<uint32_t> values;
    // The values 0, 1 and 2 count as lamps and 5 does not, so {0, 5, 2} leaves two and is offered,
    // while {0, 1, 2} has three and is not. An empty list is passed with a count of 0.
    bool offered;
  } cases[] = {{{0, 1}, true}, {{0, 1, 2}, false}, {{0}, false}, {{0, 5, 2}, true}, {{}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(COtherTab::LampChoiceOffered(c.values.data(), static_cast<uint32_t>(c.values.size())),
              c.offered)
        << c.values.size();
}

TEST(ConfigPages, EdgeFillStaysWithinTwoInches) {
  struct Case {
    uint32_t unit;
    // The limit depends on the unit: 2.0 for unit 2, and 50.8 for unit 1 and for unit 0. Negative
    // values rise to 0, and a value inside the range, such as 1.99, stays exact.
    double value, clamped;
  } cases[] = {{1, -1, 0}, {1, 60, 50.8}, {2, 2.5, 2.0}, {2, 1.99, 1.99}, {0, 55, 50.8}};
  for (const Case& c : cases) {
    double value = c.value;
    ClampEdgeFill(c.unit, &value);
    EXPECT_DOUBLE_EQ(value, c.clamped) << c.unit << " " << c.value;
  }
}

}  // namespace
