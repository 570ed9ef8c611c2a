// Professional mode on the virtual scanners: the window and its sections, previews and scans, the
// destination's corrections and the named settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "modes/professional/advance_dest.h"
#include "modes/professional/advance_dlg.h"
#include "modes/professional/advance_menu.h"
#include "modes/professional/advance_setting.h"
#include "modes/professional/professional_fixture.h"
#include "preview/marquee/marq_ctl.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/util/units.h"
#include "support/screenshot.h"
#include "vkres/professional_ids.h"

namespace {

/// Adds a marquee over the rectangle (inches) to the preview's current frame.
MarqueeRecord* AddMarquee(ProfessionalFixture& fixture, double left, double top, double right,
                          double bottom) {
  CMarqCtl* frame = fixture.Pane()->GetCurrentFrame();
  InchRect rect{left, top, right, bottom};
  frame->AddMarquee(&rect);
  return frame->GetCurrentMarquee();
}

void TypeAndLeave(ProfessionalFixture& fixture, int control, const std::string& text) {
  HWND section = fixture.SectionOf(control);
  HWND edit = GetDlgItem(section, control);
  SetWindowTextA(edit, text.c_str());
  int change = control == IDC_DEST_RESOLUTION ? CBN_EDITCHANGE : EN_CHANGE;
  int leave = control == IDC_DEST_RESOLUTION ? CBN_KILLFOCUS : EN_KILLFOCUS;
  SendMessageA(section, WM_COMMAND, MAKEWPARAM(control, change), reinterpret_cast<LPARAM>(edit));
  SendMessageA(section, WM_COMMAND, MAKEWPARAM(control, leave), reinterpret_cast<LPARAM>(edit));
}

bool Visible(ProfessionalFixture& fixture, int control) {
  return IsWindowVisible(GetDlgItem(fixture.SectionOf(control), control)) != FALSE;
}

}  // namespace

TEST(Professional, OpensPreviewsAndShowsEverySection) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  HWND window = fixture.Window();
  ASSERT_TRUE(IsWindowVisible(window));
  for (int id : {IDC_SET_NAME, IDC_ORG_TYPE, IDC_DEST_RESOLUTION, IDC_DEST_TARGET})
    EXPECT_NE(fixture.SectionOf(id), nullptr) << id;
  PumpMessages(100ms);
  SaveScreenshot(window, "professional-window");
  ASSERT_TRUE(fixture.Preview());
  EXPECT_EQ(fixture.Transfers(), 1);
  PumpMessages(200ms);
  SaveScreenshot(window, "professional-after-preview");
}

TEST(Professional, ABusyScannerStopsThePreviewBeforeItStarts) {
  ProfessionalFixture fixture("flatbed", "161=1\n");
  fixture.answerer.IgnoreOthers();
  fixture.answerer.Expect("busy", IDOK);
  ASSERT_TRUE(fixture.Open());
  PressButton(fixture.Window(), IDC_PRO_PREVIEW);
  fixture.Pump([&] { return fixture.answerer.Done(); }, 5s);
  EXPECT_TRUE(fixture.answerer.Done());
  EXPECT_FALSE(fixture.Pane()->Busy());
  EXPECT_EQ(fixture.ScannerLog().find("\n2 0 "), std::string::npos) << "no scan was started";
}

TEST(Professional, TypedResolutionsAreCorrectedToTheScannersRange) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  struct Case {
    const char* typed;
    uint32_t stored;
  } cases[] = {{"10", 50}, {"1500", 1200}, {"600", 600}};
  for (const Case& c : cases) {
    TypeAndLeave(fixture, IDC_DEST_RESOLUTION, c.typed);
    EXPECT_EQ(fixture.Pane()->CurrentSettings().resolution, c.stored) << c.typed;
    EXPECT_EQ(ControlText(fixture.SectionOf(IDC_DEST_RESOLUTION), IDC_DEST_RESOLUTION),
              std::to_string(c.stored));
  }
}

TEST(Professional, ALockedTargetTrimsOrFitsTheMarquee) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  // A user size of 2 x 2 inches.
  OptionList<TargetSizeEntry>& users = g_ScanInf->userTargetSizes;
  ASSERT_NE(users.items, nullptr);
  TargetSizeEntry square{1, "Square", 2.0, 2.0, kUnitInches, 2, 0};
  users.items[0] = square;
  users.count = 1;
  CAdvanceDest* destination = fixture.Pane()->DestinationSection();
  destination->FillTargetSizes();
  struct Case {
    uint32_t preference;
    double scale, sourceWidth, sourceHeight, outputWidth;
  } cases[] = {{1, 50, 4, 4, 2}, {0, 33.33, 4, 6, 1.33}};
  for (const Case& c : cases) {
    MarqueeRecord* marquee = AddMarquee(fixture, 0.5, 0.5, 4.5, 6.5);
    marquee->Preference = c.preference;
    fixture.Choose(IDC_DEST_TARGET, g_ScanInf->targetSizes.count);
    marquee = fixture.Pane()->GetCurrentMarquee();
    EXPECT_EQ(marquee->TargetLock, 1u);
    EXPECT_NEAR(marquee->Scale, c.scale, 0.01) << c.preference;
    EXPECT_NEAR(marquee->SizeX, c.sourceWidth, 0.01) << c.preference;
    EXPECT_NEAR(marquee->SizeY, c.sourceHeight, 0.01) << c.preference;
    double width = ConvertLength(marquee->Target.unit, kUnitInches, marquee->Target.width, 300);
    EXPECT_NEAR(width, c.outputWidth, 0.01) << c.preference;
    fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
  }
}

TEST(Professional, AFilmTypeAsksBeforeItClosesThePreview) {
  ProfessionalFixture fixture("film");
  fixture.answerer.AnswerOthersWith(IDOK);
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  fixture.answerer.Expect("document type", IDCANCEL);
  fixture.Choose(IDC_ORG_TYPE, 1);
  EXPECT_TRUE(fixture.answerer.Done());
  EXPECT_EQ(fixture.Pane()->CurrentSettings().documentType, 0u);
  EXPECT_TRUE(fixture.Pane()->HasPreviewWindow());

  fixture.answerer.Expect("document type", IDOK);
  fixture.Choose(IDC_ORG_TYPE, 1);
  EXPECT_EQ(fixture.Pane()->CurrentSettings().documentType, 1u);
  EXPECT_FALSE(fixture.Pane()->HasPreviewWindow());
  EXPECT_TRUE(Visible(fixture, IDC_ORG_FILM));
  EXPECT_FALSE(Visible(fixture, IDC_ORG_SOURCE));
  EXPECT_FALSE(Visible(fixture, IDC_ORG_EXPOSURE));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(fixture.Window(), IDC_PRO_SCAN)));
  PumpMessages(100ms);
  SaveScreenshot(fixture.Window(), "professional-film");
  for (const std::string& text : fixture.answerer.Seen()) std::printf("box: %s\n", text.c_str());
}

TEST(Professional, NamedSettingsKeepTheirMarqueesWhenOthersAreDeleted) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  CAdvanceSetting* settings = fixture.Pane()->SettingSection();
  HWND section = fixture.SectionOf(IDC_SET_NAME);
  struct Save {
    const char* name;
    int marquees;
  } saves[] = {{"A", 2}, {"B", 1}, {"C", 3}};
  for (const Save& save : saves) {
    fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
    for (int i = 0; i < save.marquees; ++i) AddMarquee(fixture, 0.5 + i, 0.5, 1.2 + i, 1.5);
    SetDlgItemTextA(section, IDC_SET_NAME, save.name);
    settings->OnSave();
  }
  fixture.answerer.Expect("Delete", IDOK);
  SetDlgItemTextA(section, IDC_SET_NAME, "A");
  settings->OnDelete();
  EXPECT_TRUE(fixture.answerer.Done());

  // What the store holds: B and C in that order, C with its whole image and three marquees.
  uint32_t count = 0;
  ASSERT_TRUE(g_Settings->GetUserSettingCount(&count));
  EXPECT_EQ(count, 2u);
  UserSettingEntry stored[2]{};
  uint32_t versions[2]{};
  ASSERT_TRUE(g_Settings->GetUserSetting(2, stored, versions));
  EXPECT_STREQ(stored[0].name, "B");
  EXPECT_STREQ(stored[1].name, "C");
  EXPECT_EQ(stored[1].marqueeCount, 3u);
  for (int n = 0; n <= 3; ++n) {
    MarqueeRecord record{};
    EXPECT_TRUE(g_Settings->GetUserSettingMarquee(0, 0, "C", std::to_string(n).c_str(), &record))
        << n;
  }
  MarqueeRecord record{};
  EXPECT_FALSE(g_Settings->GetUserSettingMarquee(0, 0, "~~temp", "0", &record));
  ASSERT_EQ(settings->UserEntries().size(), 2u);
  EXPECT_STREQ(settings->UserEntries()[1].name, "C");
}

TEST(Professional, NamedSettingsRefuseThePassingNameOfAMove) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  HWND section = fixture.SectionOf(IDC_SET_NAME);
  SetDlgItemTextA(section, IDC_SET_NAME, "~~temp");
  fixture.Pane()->SettingSection()->UpdateSaveButton(false);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(section, IDC_SET_SAVE)));
  SetDlgItemTextA(section, IDC_SET_NAME, "Portraits");
  fixture.Pane()->SettingSection()->UpdateSaveButton(false);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(section, IDC_SET_SAVE)));
}
