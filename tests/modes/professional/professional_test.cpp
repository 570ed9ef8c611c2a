// Professional mode on the virtual scanners: the window and its sections, previews and scans, the
// destination's corrections and the named settings.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "modes/professional/advance_dest.h"
#include "modes/professional/advance_dlg.h"
#include "modes/professional/advance_menu.h"
#include "modes/professional/advance_org.h"
#include "modes/professional/advance_setting.h"
#include "modes/professional/professional_fixture.h"
#include "modes/sheet_reset.h"
#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/normal_dlg.h"
#include "preview/preview_dlg.h"
#include "records/file_save.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/ui.h"
#include "support/bitmap_file.h"
#include "support/screenshot.h"
#include "util/units.h"
#include "vkres/advance_adjust_ids.h"
#include "vkres/config_ids.h"
#include "vkres/mltpg_prompt_ids.h"
#include "vkres/modes_common_ids.h"
#include "vkres/preview_ids.h"
#include "vkres/professional_ids.h"
#include "vkres/shell_pictures.h"
#include "vkres/user_size_ids.h"

namespace {

/// Adds a marquee over the rectangle (inches) to the preview's current frame.
MarqueeRecord* AddMarquee(ProfessionalFixture& fixture, double left, double top, double right,
                          double bottom) {
  // Needs an open preview, because the frame is used at once. Edges are given, not sizes: 0.5,
  // 0.5, 4.5, 6.5 makes a marquee 4 inches wide and 6 high.
  CMarqCtl* frame = fixture.Pane()->GetCurrentFrame();
  InchRect rect{left, top, right, bottom};
  frame->AddMarquee(&rect);
  // A marquee drawn at 100 percent: its original size is its size.
  MarqueeRecord* marquee = frame->GetCurrentMarquee();
  // The size is held in inches and again in millimetres, so both pairs have to be set together: 4
  // inches go in as 4 and as 101.6.
  marquee->OriginalSizeX = marquee->SizeX;
  marquee->OriginalSizeY = marquee->SizeY;
  marquee->OriginalSizeMmX = marquee->SizeX * 25.4;
  marquee->OriginalSizeMmY = marquee->SizeY * 25.4;
  return marquee;
}

// Stands for a user who types into a field and then moves on. No real focus changes, so the
// section is sent both notifications directly, the change before the leaving, just as typing would
// produce them.
void TypeAndLeave(ProfessionalFixture& fixture, int control, const std::string& text) {
  HWND section = fixture.SectionOf(control);
  HWND edit = GetDlgItem(section, control);
  SetWindowTextA(edit, text.c_str());
  // The resolution field is a combo box with an edit part, and combo boxes report typing and loss
  // of focus with their own codes; the other fields are plain edit controls.
  int change = control == IDC_DEST_RESOLUTION ? CBN_EDITCHANGE : EN_CHANGE;
  int leave = control == IDC_DEST_RESOLUTION ? CBN_KILLFOCUS : EN_KILLFOCUS;
  SendMessageA(section, WM_COMMAND, MAKEWPARAM(control, change), reinterpret_cast<LPARAM>(edit));
  SendMessageA(section, WM_COMMAND, MAKEWPARAM(control, leave), reinterpret_cast<LPARAM>(edit));
}

// IsWindowVisible also asks every parent, so a control inside a hidden section counts as hidden.
// When no section holds the control, the null handle gives false as well.
bool Visible(ProfessionalFixture& fixture, int control) {
  return IsWindowVisible(GetDlgItem(fixture.SectionOf(control), control)) != FALSE;
}

/// The colour a window shows at a point of the dialog's client area.
COLORREF ColourAt(HWND dialog, HWND control, POINT at) {
  // The point is a copy, moved from the dialog's coordinates to the control's. Two controls can
  // thus be sampled at neighbouring points of one common coordinate system.
  MapWindowPoints(dialog, control, &at, 1);
  HDC dc = GetDC(control);
  COLORREF colour = GetPixel(dc, at.x, at.y);
  ReleaseDC(control, dc);
  return colour;
}

// Allows a difference of 4 in each channel: 100 against 104 is alike, 100 against 105 is not, and
// one channel out of range is enough to fail.
bool AlikeColours(COLORREF a, COLORREF b) {
  auto within = [](int x, int y) { return std::abs(x - y) <= 4; };
  return within(GetRValue(a), GetRValue(b)) && within(GetGValue(a), GetGValue(b)) &&
         within(GetBValue(a), GetBValue(b));
}

}  // namespace

// Walks through a whole first session with a reflective original: the window's layout, the banner,
// one pre-scan, the sections shown afterwards and the size group opening.
TEST(Professional, OpensPreviewsAndShowsEverySection) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  HWND window = fixture.Window();
  ASSERT_TRUE(IsWindowVisible(window));
  for (int id : {IDC_SET_NAME, IDC_ORG_TYPE, IDC_DEST_RESOLUTION, IDC_DEST_TARGET})
    EXPECT_NE(fixture.SectionOf(id), nullptr) << id;
  PumpMessages(100ms);
  // On a screen with room the window opens tall enough for the whole pane.
  RECT client{};
  GetClientRect(fixture.Pane()->Window(), &client);
  // Two views of one rule: the client area holds all the content, and therefore the scroll range
  // is zero.
  EXPECT_GE(client.bottom, fixture.Pane()->GetContentHeight());
  EXPECT_EQ(fixture.Pane()->ScrollMaximum(), 0);
  SaveScreenshot(window, "professional-window");
  // The "Mode:" label takes its key and continues the banner: no box of another colour behind it.
  HWND label = GetDlgItem(window, IDC_HEADER_HELP);
  HWND banner = GetDlgItem(window, IDC_HEADER_BANNER);
  EXPECT_TRUE(IsWindowEnabled(label));
  RECT box{};
  GetWindowRect(label, &box);
  // A null source window means screen coordinates, and a count of 2 converts the rectangle's two
  // corners in one call.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
  // One sample lies just inside the label and one 3 pixels left of it, on the same row. For a
  // label at 20, 10 these are 21, 11 and 17, 11, so a banner that shades from top to bottom does
  // not disturb the comparison.
  const POINT inside{box.left + 1, box.top + 1};
  const POINT beside{box.left - 3, box.top + 1};
  EXPECT_TRUE(AlikeColours(ColourAt(window, label, inside), ColourAt(window, banner, beside)))
      << std::hex << ColourAt(window, label, inside) << " against "
      << ColourAt(window, banner, beside);
  ASSERT_TRUE(fixture.Preview());
  EXPECT_EQ(fixture.Transfers(), 1);
  // Spends the full half second on messages, so that the windows opened by the pre-scan are laid
  // out and painted before they are looked at.
  fixture.Pump([] { return false; }, 500ms);
  for (int id : {IDC_ORG_TYPE, IDC_ORG_SOURCE, IDC_ORG_EXPOSURE, IDC_DEST_TARGET})
    EXPECT_TRUE(Visible(fixture, id)) << id;
  // The film list belongs to film originals; a flatbed that opens with a reflective one must keep
  // it hidden.
  EXPECT_FALSE(Visible(fixture, IDC_ORG_FILM));
  SaveScreenshot(window, "professional-after-preview");
  // The output-size details open below the target size and push nothing out of reach.
  bool wasOpen = Visible(fixture, IDC_DEST_WIDTH);
  fixture.Pane()->DestinationSection()->ToggleGroup(IDC_DEST_SIZE_GROUP);
  // Compared with the state before the toggle, so the test holds whether the group starts open or
  // closed.
  EXPECT_NE(Visible(fixture, IDC_DEST_WIDTH), wasOpen);
  fixture.Pump([] { return false; }, 300ms);
  SaveScreenshot(window, "professional-output-size");
}

// The refusal must come before any scan: the box is answered, the pane is not left busy, and the
// scanner's log holds no start.
TEST(Professional, ABusyScannerStopsThePreviewBeforeItStarts) {
  ProfessionalFixture fixture("flatbed", "161=1\n");
  fixture.answerer.IgnoreOthers();
  fixture.answerer.Expect("busy", IDOK);
  ASSERT_TRUE(fixture.Open());
  PressButton(fixture.Window(), IDC_PRO_PREVIEW);
  // Ends as soon as the box has been answered. The 5 seconds are only the limit for a box that
  // does not come.
  fixture.Pump([&] { return fixture.answerer.Done(); }, 5s);
  EXPECT_TRUE(fixture.answerer.Done());
  EXPECT_FALSE(fixture.Pane()->Busy());
  // The newline in front ties the search to the beginning of a log line; without it "12 0 " would
  // match as well.
  EXPECT_EQ(fixture.ScannerLog().find("\n2 0 "), std::string::npos) << "no scan was started";
}

// One value lies below the range, one above and one inside: 10 is raised to 50, 1500 lowered to
// 1200, and 600 stays as typed. The stored setting and the text on screen must agree after each
// correction.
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

// Puts a locked 2 x 2 inch target on a marquee of 4 x 6 inches, under both values of the marquee's
// preference, and checks the source area, the scale and the output width together.
TEST(Professional, ALockedTargetTrimsOrFitsTheMarquee) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  // A user size of 2 x 2 inches.
  OptionList<TargetSizeEntry>& users = g_ScanInf->userTargetSizes;
  // The entry is written straight into the live table, which must therefore exist already.
  // FillTargetSizes then rebuilds the list, so that the new row can be chosen.
  ASSERT_NE(users.items, nullptr);
  TargetSizeEntry square{1, "Square", 2.0, 2.0, kUnitInches, 2, 0};
  users.items[0] = square;
  users.count = 1;
  CAdvanceDest* destination = fixture.Pane()->DestinationSection();
  destination->FillTargetSizes();
  // With preference 1 the source is trimmed to the target's shape: 4 x 6 becomes 4 x 4, and 2 / 4
  // gives 50 percent. With preference 0 the whole source is kept and the longer side decides: 2 /
  // 6 gives 33.33 percent, so the output is 4 x 0.3333 = 1.33 inches wide.
  struct Case {
    uint32_t preference;
    double scale, sourceWidth, sourceHeight, outputWidth;
  } cases[] = {{1, 50, 4, 4, 2}, {0, 33.33, 4, 6, 1.33}};
  for (const Case& c : cases) {
    MarqueeRecord* marquee = AddMarquee(fixture, 0.5, 0.5, 4.5, 6.5);
    marquee->Preference = c.preference;
    // Rows count from 0 and the built-in sizes come first, so the row numbered with their count is
    // the first user size.
    fixture.Choose(IDC_DEST_TARGET, g_ScanInf->targetSizes.count);
    // The marquee is fetched again, because the choice may leave another record current than the
    // one drawn above.
    marquee = fixture.Pane()->GetCurrentMarquee();
    EXPECT_EQ(marquee->TargetLock, 1u);
    EXPECT_NEAR(marquee->Scale, c.scale, 0.01) << c.preference;
    EXPECT_NEAR(marquee->SizeX, c.sourceWidth, 0.01) << c.preference;
    EXPECT_NEAR(marquee->SizeY, c.sourceHeight, 0.01) << c.preference;
    // The target keeps a unit of its own, so its width is converted to inches before it is
    // compared.
    double width = ConvertLength(marquee->Target.unit, kUnitInches, marquee->Target.width, 300);
    EXPECT_NEAR(width, c.outputWidth, 0.01) << c.preference;
    // Leaving the scale field as it shows the whole percent keeps the exact scale and the size.
    destination->OnScaleEdited();
    EXPECT_NEAR(fixture.Pane()->GetCurrentMarquee()->Scale, c.scale, 0.01) << c.preference;
    EXPECT_NEAR(fixture.Pane()->GetCurrentMarquee()->SizeY, c.sourceHeight, 0.01);
    // Leaves an empty frame, so the next case starts from its own marquee alone.
    fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
  }
}

// The same choice is made twice with opposite answers. Cancel must leave both the document type
// and the preview as they were; OK must change the type, close the preview and exchange the
// reflective controls for the film list.
TEST(Professional, AFilmTypeAsksBeforeItClosesThePreview) {
  // Slot 94 (the automatic clip sizes) of this model answers a list too short for the shell.
  ProfessionalFixture fixture("film", "94=off\n");
  fixture.answerer.AnswerOthersWith(IDOK);
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  // Each expected box is announced before the action that opens it, because Choose returns only
  // after the section has handled the choice.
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
  // With the preview gone, the film original leaves Scan disabled.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(fixture.Window(), IDC_PRO_SCAN)));
  PumpMessages(100ms);
  SaveScreenshot(fixture.Window(), "professional-film");
}

// Saves three settings with different numbers of marquees, deletes the first and then checks the
// others three times: in the store, in the section's list, and on a blank preview after a restart.
TEST(Professional, NamedSettingsKeepTheirMarqueesWhenOthersAreDeleted) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  CAdvanceSetting* settings = fixture.Pane()->SettingSection();
  HWND section = fixture.SectionOf(IDC_SET_NAME);
  // The counts differ on purpose. If a setting picked up its neighbour's marquees while the list
  // closes up, its number would give it away.
  struct Save {
    const char* name;
    int marquees;
  } saves[] = {{"A", 2}, {"B", 1}, {"C", 3}};
  for (const Save& save : saves) {
    fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
    // Each marquee is 0.7 inches wide and starts one inch after the last: 0.5 to 1.2, 1.5 to 2.2,
    // 2.5 to 3.2. They do not overlap, and each has its own offset to recognise it by.
    for (int i = 0; i < save.marquees; ++i) AddMarquee(fixture, 0.5 + i, 0.5, 1.2 + i, 1.5);
    SetDlgItemTextA(section, IDC_SET_NAME, save.name);
    settings->OnSave();
  }
  // Deleting the first entry is the telling case, since both remaining settings then change their
  // places.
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
  // The array has exactly two places, so the count has to be proved before this call.
  ASSERT_TRUE(g_Settings->GetUserSetting(2, stored, versions));
  EXPECT_STREQ(stored[0].name, "B");
  EXPECT_STREQ(stored[1].name, "C");
  EXPECT_EQ(stored[1].marqueeCount, 3u);
  // Number 0 is the record of the whole image and the drawn marquees follow from 1, so three
  // marquees mean four records, 0 to 3.
  for (int n = 0; n <= 3; ++n) {
    MarqueeRecord record{};
    EXPECT_TRUE(g_Settings->GetUserSettingMarquee(0, 0, "C", std::to_string(n).c_str(), &record))
        << n;
  }
  MarqueeRecord record{};
  // "~~temp" is the name that a setting carries while it is moved; no marquee may stay behind
  // under it.
  EXPECT_FALSE(g_Settings->GetUserSettingMarquee(0, 0, "~~temp", "0", &record));
  ASSERT_EQ(settings->UserEntries().size(), 2u);
  EXPECT_STREQ(settings->UserEntries()[1].name, "C");

  // After a restart C, chosen before any preview, lays its three marquees on a blank preview.
  // The last preview is not to come back: without the screen size it was kept on, it does not.
  std::string environment = std::string(g_Settings->UserKey().path) + "\\Environment";
  // The order matters. The key's path was copied while the mode was open; the two values are
  // removed only after Close, so nothing written during closing can put them back before the next
  // Open.
  fixture.Close();
  for (const char* side : {"Window Size CX", "Window Size CY"})
    RegDeleteKeyValueA(HKEY_CURRENT_USER, environment.c_str(), side);
  ASSERT_TRUE(fixture.Open());
  ASSERT_FALSE(fixture.Pane()->HasPreviewWindow());
  // The restart made new windows, so the section's old handle no longer serves.
  section = fixture.SectionOf(IDC_SET_NAME);
  // Starting from -1 searches the whole list, and the match must be exact. CB_ERR is -1, so a
  // missing name fails the check that follows.
  const int c =
      static_cast<int>(SendDlgItemMessageA(section, IDC_SET_NAME, CB_FINDSTRINGEXACT,
                                           static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("C")));
  ASSERT_GE(c, 0);
  fixture.Choose(IDC_SET_NAME, c);
  EXPECT_TRUE(fixture.Pane()->HasPreviewWindow());
  ASSERT_TRUE(fixture.Pane()->GetCurrentFrame());
  EXPECT_EQ(fixture.Pane()->GetCurrentFrame()->GetMarqueeCount(), 3u);
  // Counts from 1, because record 0 in the store is the whole image and not a marquee. The number
  // and the list advance together, so the order of the marquees is tested as well.
  uint32_t n = 1;
  for (MarqueeRecord* m = fixture.Pane()->GetCurrentFrame()->GetFirstMarquee(); m;
       m = fixture.Pane()->GetCurrentFrame()->GetNextMarquee(m), ++n) {
    MarqueeRecord saved{};
    ASSERT_TRUE(g_Settings->GetUserSettingMarquee(0, 0, "C", std::to_string(n).c_str(), &saved));
    EXPECT_NEAR(m->OffsetX, saved.OffsetX, 0.01) << n;
    EXPECT_NEAR(m->SizeX, saved.SizeX, 0.01) << n;
  }
  fixture.Pump([] { return false; }, 200ms);
  SaveScreenshot(fixture.Window(), "professional-setting-restored");
}

// The name under which a setting is moved must not be open to the user, or a move would collide
// with a stored setting. An ordinary name afterwards shows that Save becomes available again.
TEST(Professional, NamedSettingsRefuseThePassingNameOfAMove) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  HWND section = fixture.SectionOf(IDC_SET_NAME);
  SetDlgItemTextA(section, IDC_SET_NAME, "~~temp");
  // The update is called directly, so the test does not depend on a notification for text that a
  // program sets.
  fixture.Pane()->SettingSection()->UpdateSaveButton(false);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(section, IDC_SET_SAVE)));
  SetDlgItemTextA(section, IDC_SET_NAME, "Portraits");
  fixture.Pane()->SettingSection()->UpdateSaveButton(false);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(section, IDC_SET_SAVE)));
}

namespace {

// Turns a position into a colour, so that a scanned pixel tells where on the glass it came from.
// Pixel 150, 50 is 44, 150, 105, because 300 wraps to 44; pixel 20, 30 is 40, 90, 235. Columns
// repeat only after 256, beyond the last column that the framed tests compare.
COLORREF GlassColour(int x, int y) { return RGB(x * 2 % 256, y * 3 % 256, 255 - x % 256); }

std::string GlassBitmap(int width, int height) {
  return BitmapFileBytes(width, height, GlassColour);
}

// Returns full paths in name order, since Windows promises no order for a search. No match gives
// an empty list. Callers that take the list as the order of writing rely on names that sort in
// that order.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "\\*.bmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(folder + "\\" + found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

/// Stores the file-save settings of a run that writes BMP files into folder without asking and
/// without opening it.
void SaveBitmapsInto(const std::string& folder) {
  // The stored record is read first, so fields not named here keep their values. It goes through
  // the settings store, which is why the tests call this after Open.
  FileSaveRecord record{};
  g_Settings->GetFileSaveSettings(&record);
  // Both folder fields get the same path, so the files land there whichever of the two the
  // selection leads to.
  CopyBounded(record.location, folder);
  CopyBounded(record.otherLocation, folder);
  record.selectedFolder = 3;
  CopyBounded(record.fileFormat, "zqbmp.dll");
  CopyBounded(record.fileExtension, "bmp");
  record.nextShow = 0;
  record.folderOpen = 0;
  g_Settings->SetFileSaveSettings(&record, 1, 0);
}

/// Presses Scan after one pre-scan and reads the one picture that the scan saved into folder.
bool ScanOnePicture(ProfessionalFixture& fixture, const std::string& folder,
                    BitmapPicture* picture) {
  // Counts transfers from the start of the fixture: the pre-scan is the first and the scan the
  // second. It therefore suits a fixture with exactly one transfer behind it.
  PressButton(fixture.Window(), IDC_PRO_SCAN);
  if (!fixture.Pump([&] { return fixture.Transfers() >= 2 && !fixture.Pane()->Busy(); }))
    return false;
  std::vector<std::string> files = FilesIn(folder);
  // The folder must be empty beforehand. No file, a second file or an unreadable one all give
  // false.
  return files.size() == 1 && ReadBitmapBytes(TempFolder::ReadFile(files[0]), picture);
}

}  // namespace

// Follows two marquees from the screen to the disk. The glass encodes positions in its colours, so
// each file proves both its size and the place it was scanned from.
TEST(Professional, TwoSelectedMarqueesScanToTwoFilesThatHoldTheGlass) {
  ProfessionalFixture fixture("flatbed", "", true, GlassBitmap(300, 200));
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  // Automatic exposure would stretch each marquee's colours: the glass is compared as it is.
  fixture.Pane()->Configuration()->autoExposure = 0;
  TempFolder output;
  SaveBitmapsInto(output.Path());

  ModeScanSettings& settings = fixture.Pane()->CurrentSettings();
  // At 100 dpi one scanned pixel equals one pixel of the glass picture, which keeps the expected
  // positions whole numbers.
  settings.resolution = 100;
  ASSERT_TRUE(fixture.Preview());
  // The preview's own marquee gives way to two drawn ones.
  fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
  // In glass pixels this marquee starts at 20, 30 and the next one at 150, 50. Both are one inch
  // square and so become 100 x 100 pixels.
  AddMarquee(fixture, 0.2, 0.3, 1.2, 1.3);
  AddMarquee(fixture, 1.5, 0.5, 2.5, 1.5);
  fixture.Pane()->GetCurrentFrame()->SelectAll();
  fixture.Pane()->ShowMarqueeSettings(nullptr, 0);
  // Size and scale describe a single marquee, so with two selected these fields must be disabled.
  for (int id : {IDC_DEST_TARGET, IDC_DEST_SCALE, IDC_DEST_SOURCE_WIDTH})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(fixture.SectionOf(id), id))) << id;

  PressButton(fixture.Window(), IDC_PRO_SCAN);
  // Three transfers are the pre-scan and one for each selected marquee. Waiting for the pane as
  // well gives the last file time to be written.
  EXPECT_TRUE(fixture.Pump([&] { return fixture.Transfers() >= 3 && !fixture.Pane()->Busy(); }));
  std::string log = fixture.ScannerLog();
  size_t first = log.find("66 3 (1/2)");
  EXPECT_NE(first, std::string::npos);

  EXPECT_GT(log.find("66 3 (2/2)", first == std::string::npos ? 0 : first), first);

  std::vector<std::string> files = FilesIn(output.Path());
  ASSERT_EQ(files.size(), 2u);
  // The files follow the marquees from the last: the first file holds the second marquee.
  struct Expected {
    int left, top;
  } origins[] = {{150, 50}, {20, 30}};
  for (size_t i = 0; i < files.size(); ++i) {
    std::string written = TempFolder::ReadFile(files[i]);
    ASSERT_GE(written.size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    // The headers are copied out, because the bytes of a string need not be aligned for these
    // structures.
    std::memcpy(&file, written.data(), sizeof file);
    std::memcpy(&info, written.data() + sizeof file, sizeof info);
    ASSERT_EQ(info.biBitCount, 24);
    EXPECT_EQ(info.biWidth, 100);
    int height = std::abs(info.biHeight);
    EXPECT_EQ(height, 100);
    // Rows in a BMP file are padded to a multiple of 4 bytes. Here 100 x 3 = 300 already is one; a
    // width of 101 would give 303 bytes and a row of 304.
    size_t stride = (static_cast<size_t>(info.biWidth) * 3 + 3) / 4 * 4;
    ASSERT_GE(written.size(), file.bfOffBits + stride * height);
    int wrong = 0;
    // Every seventh pixel in both directions gives 15 x 15 = 225 samples, of which up to 10 may
    // differ.
    for (int y = 0; y < height; y += 7)
      for (int x = 0; x < info.biWidth; x += 7) {
        // A positive height means that the bottom row is stored first: for 100 rows, picture row 0
        // is read from file row 99.
        int row = info.biHeight > 0 ? height - 1 - y : y;
        auto* p = reinterpret_cast<const uint8_t*>(written.data() + file.bfOffBits + row * stride +
                                                   x * 3);
        COLORREF want = GlassColour(origins[i].left + x, origins[i].top + y);
        // The file stores blue, green, red, so red is at index 2. Red changes by 2 per column and
        // green by 3 per row, so a tolerance of 24 hides a shift of 12 columns or 8 rows, but not
        // more.
        if (std::abs(p[2] - GetRValue(want)) > 24 || std::abs(p[1] - GetGValue(want)) > 24 ||
            std::abs(p[0] - GetBValue(want)) > 24)
          ++wrong;
      }
    EXPECT_LE(wrong, 10) << files[i];
  }
}

// The hosted counterpart of the test above: no file is saved by the program, and the images are
// judged by what the host receives.
TEST(Professional, HostedTwoSelectedMarqueesHandTheHostBothFramedRegions) {
  ProfessionalFixture fixture("flatbed", "", false, GlassBitmap(300, 200));
  // Must be set before Open, which passes it to the user interface on construction.
  fixture.hosted = true;
  // The host has never acknowledged the scanner's own colour rendering: the scan asks first.
  fixture.answerer.AnswerOthersWith(IDOK);
  // The scanner writes every image that the host takes into this folder.
  TempFolder host;
  std::string ini = TempFolder::ReadFile(fixture.scanner / "scanner.ini");
  // The new line has to fall inside the scanner section. The constructor put the slots header
  // right after that section, so inserting in front of the header places it at the section's end.
  // It must happen before Open brings up the scanner.
  ini.insert(ini.find("\n[slots]"), "\nhost_output=" + host.Path());
  TempFolder::WriteFile(fixture.scanner / "scanner.ini", ini);
  ASSERT_TRUE(fixture.Open());
  fixture.Pane()->Configuration()->autoExposure = 0;
  fixture.Pane()->CurrentSettings().resolution = 100;
  ASSERT_TRUE(fixture.Preview());
  // The pre-scan may leave images in this folder too. Their number is the baseline, and the two
  // scans are the files after it.
  const size_t previews = FilesIn(host.Path()).size();
  fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
  AddMarquee(fixture, 0.2, 0.3, 1.2, 1.3);
  AddMarquee(fixture, 1.5, 0.5, 2.5, 1.5);
  fixture.Pane()->GetCurrentFrame()->SelectAll();

  PressButton(fixture.Window(), IDC_PRO_SCAN);
  // Waits in three steps: for both images, for the pane to finish, and then a little longer, so
  // that an unwanted third image would show up in the count.
  fixture.Pump([&] { return FilesIn(host.Path()).size() >= previews + 2; }, 10s);
  fixture.Pump([&] { return !fixture.Pane()->Busy(); });
  fixture.Pump([] { return false; }, 300ms);
  std::vector<std::string> files = FilesIn(host.Path());
  ASSERT_EQ(files.size(), previews + 2) << "one image per selected marquee";
  EXPECT_TRUE(IsWindowEnabled(fixture.Window()));

  // As on the file-saving path, the marquees are scanned from the last.
  struct Expected {
    int left, top;
  } origins[] = {{150, 50}, {20, 30}};
  for (size_t i = 0; i < 2; ++i) {
    const std::string& path = files[previews + i];
    BitmapPicture picture;
    ASSERT_TRUE(ReadBitmapBytes(TempFolder::ReadFile(path), &picture)) << path;
    EXPECT_EQ(picture.width, 100) << path;
    EXPECT_EQ(picture.height, 100) << path;
    int wrong = 0;
    for (int y = 0; y < picture.height; y += 7)
      for (int x = 0; x < picture.width; x += 7) {
        // The picture reader returns red first, unlike the raw file bytes in the test before, so
        // the indexes run the other way.
        const uint8_t* p = picture.At(x, y);
        COLORREF want = GlassColour(origins[i].left + x, origins[i].top + y);
        if (std::abs(p[0] - GetRValue(want)) > 24 || std::abs(p[1] - GetGValue(want)) > 24 ||
            std::abs(p[2] - GetBValue(want)) > 24)
          ++wrong;
      }
    EXPECT_LE(wrong, 10) << path;
  }
}

// A pane scrolled to its end and then enlarged must not keep its old offset, or its first rows
// would stay out of reach above the edge with no scroll range left to bring them back.
TEST(Professional, APaneThatGrowsBackToItsContentShowsItsTopRows) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  HWND window = fixture.Window();
  RECT full{};
  GetWindowRect(window, &full);
  CAdvanceMenu* pane = fixture.Pane();
  // Two thirds of the height leaves too little room for the content, which gives the pane
  // something to scroll.
  SetWindowPos(window, nullptr, 0, 0, full.right - full.left, (full.bottom - full.top) * 2 / 3,
               SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_GT(pane->ScrollMaximum(), 0);
  // The high word carries the position and the low word the code, the same message a released
  // scroll thumb sends.
  SendMessageA(pane->Window(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pane->ScrollMaximum()), 0);
  EXPECT_EQ(pane->ScrollPosition(), pane->ScrollMaximum());
  SetWindowPos(window, nullptr, 0, 0, full.right - full.left, full.bottom - full.top,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(pane->ScrollPosition(), 0);
  RECT original{};
  GetWindowRect(pane->OriginalSection()->Window(), &original);
  RECT paneRect{};
  GetWindowRect(pane->Window(), &paneRect);
  // Compares the windows themselves. A position reset to 0 without moving the sections would pass
  // the check above, but not this one.
  EXPECT_EQ(original.top, paneRect.top) << "the first section is back at the top";
}

// Choosing a setting marks the section as applying, and the cancelled question has to take that
// mark back. Otherwise edits made afterwards would still be taken for part of the applying.
TEST(Professional, CancellingANamedSettingLeavesLaterEditsHeard) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  CAdvanceMenu* pane = fixture.Pane();
  CAdvanceSetting* settings = pane->SettingSection();
  HWND section = fixture.SectionOf(IDC_SET_NAME);
  // A setting of the thumbnail view, chosen while the normal preview shows.
  pane->Record().reflectivePreviewMode = 0;
  SetDlgItemTextA(section, IDC_SET_NAME, "Slides");
  settings->OnSave();
  // The view is switched only after saving, so the stored setting and the current state differ in
  // exactly the point that the question is about.
  pane->Record().reflectivePreviewMode = 1;
  settings->CheckSelection(1);
  ASSERT_TRUE(fixture.Preview());
  fixture.answerer.Expect("another preview view", IDCANCEL);
  int index = settings->FindIndex("Slides", false, false);
  // Row 0 is not a named setting, so a found entry has to lie above it.
  ASSERT_GT(index, 0);
  fixture.Choose(IDC_SET_NAME, index);
  EXPECT_TRUE(fixture.answerer.Done());
  EXPECT_FALSE(settings->Applying());
  EXPECT_TRUE(pane->HasPreviewWindow());
  // After Cancel the list falls back to row 0 and does not go on showing a setting that was not
  // applied.
  EXPECT_EQ(SendDlgItemMessageA(section, IDC_SET_NAME, CB_GETCURSEL, 0, 0), 0);
}

// A stored setting can name filters that this program cannot make. Applying it must then fall back
// to the first built-in entry of each list, and no half of the old choice may remain.
TEST(Professional, ANamedSettingWithUserFiltersTakesTheBuiltInOnesWithoutTheFilterLibrary) {
  // This program has no enhancement-filter library beside it, so no user filter can be made.
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  CAdvanceMenu* pane = fixture.Pane();
  CAdvanceSetting* section = pane->SettingSection();
  ModeScanSettings& settings = pane->CurrentSettings();
  const ColorChoiceList& dropOuts = g_ScanInf->dropOutChoices;
  const ColorChoiceList& enhances = g_ScanInf->colorEnhanceChoices;
  ASSERT_GT(dropOuts.count, 0);
  ASSERT_GT(enhances.count, 0);
  settings.dropOut = settings.colorEnhance = 65535;
  // Id, position and name are all given values foreign to the built-in entries, so the checks
  // below notice if even one of the three is left unreplaced.
  settings.dropOutPosition = settings.colorEnhancePosition = 4;
  CopyBounded(settings.dropOutName, "Mine");
  CopyBounded(settings.colorEnhanceName, "Mine too");
  SetDlgItemTextA(fixture.SectionOf(IDC_SET_NAME), IDC_SET_NAME, "Filtered");
  section->OnSave();
  // Row 0 is chosen first, so that picking the saved setting afterwards is a real change of
  // selection.
  fixture.Choose(IDC_SET_NAME, 0);
  int index = section->FindIndex("Filtered", false, false);
  ASSERT_GT(index, 0);
  fixture.Choose(IDC_SET_NAME, index);
  // The reference still names the pane's own settings, so it shows the values as they are after
  // the setting was applied.
  EXPECT_EQ(settings.dropOut, dropOuts.items[0].id);
  EXPECT_EQ(settings.dropOutPosition, 0u);
  EXPECT_STREQ(settings.dropOutName, dropOuts.items[0].name);
  EXPECT_EQ(settings.colorEnhance, enhances.items[0].id);
  EXPECT_EQ(settings.colorEnhancePosition, 0u);
  EXPECT_STREQ(settings.colorEnhanceName, enhances.items[0].name);
}

// A frame drawn over film has no place on the picture of a reflective original. After the user
// agrees, the setting takes a blank preview for its marquees and brings its own document type
// along.
TEST(Professional, ASettingForAnotherOriginalLaysItsFramesOnABlankPreview) {
  ProfessionalFixture fixture("film", "94=off\n");
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  CAdvanceMenu* pane = fixture.Pane();
  CAdvanceSetting* section = pane->SettingSection();
  ModeScanSettings& settings = pane->CurrentSettings();
  const OptionList<OptionItem>& types = g_ScanInf->documentTypeList;
  // Takes the first type whose id is not 0, and its row in the list is what the document type
  // setting stores. The value -1 marks a model without such a type and stops the test.
  int32_t film = -1;
  for (int32_t i = 0; i < types.count && film < 0; ++i)
    if (types.items[i].id != 0) film = i;
  ASSERT_GE(film, 0);
  AddMarquee(fixture, 1, 1, 3, 3);
  // A setting whose one frame was drawn over film, saved in the normal view.
  const ModeScanSettings reflective = settings;
  // The record is changed directly and not through the list, so no question appears and the
  // preview stays open while the film setting is saved.
  settings.documentType = static_cast<uint32_t>(film);
  SetDlgItemTextA(fixture.SectionOf(IDC_SET_NAME), IDC_SET_NAME, "Slide frame");
  section->OnSave();
  // Writes the copy back through the reference into the pane, which makes the current original
  // reflective again before the setting is chosen.
  settings = reflective;
  section->CheckSelection(1);
  // The starting point must be a real picture, or the blank preview found at the end would prove
  // nothing.
  ASSERT_FALSE(pane->IsBlankPreview());
  fixture.answerer.Expect("another original", IDOK);
  int index = section->FindIndex("Slide frame", false, false);
  ASSERT_GT(index, 0);
  fixture.Choose(IDC_SET_NAME, index);
  EXPECT_TRUE(fixture.answerer.Done());
  EXPECT_TRUE(pane->IsBlankPreview());
  EXPECT_EQ(settings.documentType, static_cast<uint32_t>(film));
  SaveScreenshot(pane->Preview()->Window(), "professional-setting-other-original");
}

// Repeats the shortest useful session on each model: open, pre-scan, look at the windows, scan.
// Each round has its own fixture, so nothing is carried from one model to the next.
TEST(Professional, OpensAndPreviewsOnEveryScannerModel) {
  struct Case {
    const char* model;
    const char* slots;
  } cases[] = {{"flatbed", ""},
               {"film", "94=off\n"},
               {"feeder", ""},
               {"feeder-only", ""},
               {"photo-feeder", ""}};
  for (const Case& c : cases) {
    ProfessionalFixture fixture(c.model, c.slots);
    // The preview's windows come and go on their own; nothing here needs an answer.
    fixture.answerer.IgnoreOthers();
    ASSERT_TRUE(fixture.Open()) << c.model;
    EXPECT_TRUE(fixture.Preview()) << c.model;
    // At least one and not exactly one, because the models need not all deliver a single image.
    EXPECT_GE(fixture.Transfers(), 1) << c.model;
    fixture.Pump([] { return false; }, 200ms);
    SaveScreenshot(fixture.Window(), std::string("professional-model-") + c.model);
    // The preview opens beside the mode window, never under it.
    if (CPreviewDlg* preview = fixture.Pane()->Preview()) {
      RECT mode{}, shown{}, both{};
      GetWindowRect(fixture.Window(), &mode);
      GetWindowRect(preview->Window(), &shown);
      // IntersectRect returns zero for rectangles that share no area; windows that merely touch at
      // an edge pass.
      EXPECT_FALSE(IntersectRect(&both, &mode, &shown)) << c.model;
    }
    // A scan follows the preview.
    const int previews = fixture.Transfers();
    // The end is measured against the transfers counted before the press, since the number made by
    // the pre-scan is not fixed here.
    PressButton(fixture.Window(), IDC_PRO_SCAN);
    EXPECT_TRUE(fixture.Pump([&] {
      return fixture.Transfers() > previews && !fixture.Pane()->Busy();
    })) << c.model;
    fixture.Close();
  }
}

namespace {

// Changes the unit inside the running property sheet and looks for it afterwards in two places:
// the live configuration and the settings store.
TEST(Professional, TheConfigurationButtonOpensTheSheetAndOkKeepsTheNewUnit) {
  ProfessionalFixture fixture;
  fixture.answerer.LeaveOpen("Professional Mode");
  ASSERT_TRUE(fixture.Open());
  bool modeDisabled = false;
  // The callback acts while the sheet is on the screen, the only moment at which the disabled mode
  // window can be observed. The answer OK follows the callback's changes.
  fixture.answerer.Expect("Configuration", IDOK, [&](HWND sheet) {
    modeDisabled = !IsWindowEnabled(fixture.Window());
    SaveScreenshot(fixture.Window(), "professional_configuration_over_mode");
    auto tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    LRESULT pages = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
    // The units are on the last page, which is reached by the number of tabs. For 4 pages the
    // index is 3.
    SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(pages - 1), 0);
    auto page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SendDlgItemMessageA(page, IDC_CFG_UNITS, CB_SETCURSEL, 1, 0);  // inches
    // Selecting a row from code sends no notification, so the page has to be told before it takes
    // notice of the new unit.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CFG_UNITS, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_CFG_UNITS)));
  });
  // The call returns only when the sheet has closed, so the results can be checked without pumping
  // messages.
  SendMessageA(fixture.Window(), WM_COMMAND, MAKEWPARAM(IDC_PRO_CONFIGURATION, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(fixture.Window(), IDC_PRO_CONFIGURATION)));
  EXPECT_TRUE(fixture.answerer.Done());
  EXPECT_TRUE(modeDisabled) << "the mode waits while the sheet runs";
  EXPECT_TRUE(IsWindowEnabled(fixture.Window()));
  EXPECT_EQ(g_ScanInf->configuration.previewUnits, 2u);
  uint32_t tab = 0;
  ConfigurationRecord stored{};
  g_Settings->GetConfiguration(&tab, &stored);
  EXPECT_EQ(stored.previewUnits, 2u);
}

// The configured edge has to travel from the store through the sheet to the open preview, and
// change its unit on the way.
TEST(Professional, TheSheetsEdgeFillReachesThePreviewsMarginsWhenItClosesWithOk) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  CPreviewDlg* preview = fixture.Pane()->Preview();
  ASSERT_TRUE(preview);
  // The sheet reads the stored record when it opens: one inch of edge fill on the left.
  uint32_t tab = 0;
  ConfigurationRecord stored{};
  g_Settings->GetConfiguration(&tab, &stored);
  // The store holds the edge in the chosen unit while the preview's margins are inches: 25.4
  // millimetres must arrive as 1.0.
  stored.previewUnits = kUnitMillimetres;
  stored.edgeFillLeft = 25.4;
  g_Settings->SetConfiguration(tab, &stored);
  // Cleared beforehand, so that the value found at the end can only have been set since.
  preview->EdgeMargins[0] = 0;
  fixture.answerer.Expect("Configuration", IDOK);
  SendMessageA(fixture.Window(), WM_COMMAND, MAKEWPARAM(IDC_PRO_CONFIGURATION, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(fixture.Window(), IDC_PRO_CONFIGURATION)));
  EXPECT_TRUE(fixture.answerer.Done());
  EXPECT_NEAR(preview->EdgeMargins[0], 1.0, 1e-9);
}

// Adds a size through the dialog that the target list opens, then checks two results: the marquee
// takes it at once, and it is still there after the mode has been closed and opened.
TEST(Professional, AUserTargetSizeFromTheDestinationIsKeptOverARestart) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  fixture.answerer.LeaveOpen("Professional Mode");
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  // The unit is set before the numbers are typed, so that 148 and 100 stand for millimetres from
  // the start.
  fixture.answerer.Expect("Output Sizes", IDOK, [](HWND dialog) {
    HWND unit = GetDlgItem(dialog, IDC_USER_SIZE_UNIT);
    SendMessageA(unit, CB_SETCURSEL, 1, 0);  // millimetres
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_USER_SIZE_UNIT, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(unit));
    SetDlgItemTextA(dialog, IDC_USER_SIZE_NAME, "Postcard");
    SetDlgItemTextA(dialog, IDC_USER_SIZE_WIDTH, "148");
    SetDlgItemTextA(dialog, IDC_USER_SIZE_HEIGHT, "100");
    SendMessageA(dialog, WM_COMMAND, IDC_USER_SIZE_SAVE, 0);
    HWND list = GetDlgItem(dialog, IDC_USER_SIZE_LIST);
    // The row is looked up after saving, because the list decides where the new entry goes.
    // LB_FINDSTRING compares beginnings, which suffices for a name that is the only one of its
    // kind here.
    LRESULT at = SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>("Postcard"));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_USER_SIZE_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  });
  // The entry after the built-in and user sizes edits the user sizes.
  fixture.Choose(IDC_DEST_TARGET, g_ScanInf->targetSizes.count + g_ScanInf->userTargetSizes.count);
  // The row chosen is the sum of both counts. With 12 built-in sizes and no user size, rows 0 to
  // 11 would be sizes and row 12 the entry that opens the dialog.
  EXPECT_TRUE(fixture.answerer.Done());
  const MarqueeRecord* marquee = fixture.Pane()->GetCurrentMarquee();
  ASSERT_NE(marquee, nullptr);
  EXPECT_STREQ(marquee->Target.name, "Postcard") << "the chosen size goes onto the marquee";
  fixture.Close();
  ASSERT_TRUE(fixture.Open());
  const OptionList<TargetSizeEntry>& users = g_ScanInf->userTargetSizes;
  // The fixture was opened with no user size stored, so exactly one entry means that the new size
  // was neither lost nor written twice.
  ASSERT_EQ(users.count, 1);
  EXPECT_STREQ(users.items[0].name, "Postcard");
  EXPECT_NEAR(users.items[0].width, 148, 0.01);
  EXPECT_NEAR(users.items[0].height, 100, 0.01);
}

// The reset is carried out late: the keys survive the sheet and disappear when the mode closes.
// The hard part is the end, where closing normally stores the settings and would bring the keys
// back.
TEST(Professional, TheConfigurationResetDeletesTheStoredSettingsAndNoneComeBack) {
  const std::string key = "Software\\ORVEX\\ORVEX Scan\\VK0101\\";
  ProfessionalFixture fixture;
  fixture.answerer.LeaveOpen("Professional Mode");
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, key + "Configuration"));
  // The sheet is left with Cancel, which shows that the reset does not depend on OK.
  fixture.answerer.Expect("Configuration", IDCANCEL, [&](HWND sheet) { ResetFromSheet(sheet); });
  SendMessageA(fixture.Window(), WM_COMMAND, MAKEWPARAM(IDC_PRO_CONFIGURATION, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(fixture.Window(), IDC_PRO_CONFIGURATION)));
  EXPECT_TRUE(fixture.answerer.Done());
  ASSERT_TRUE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, key + "Configuration"))
      << "the settings are deleted only when the mode closes";
  fixture.Close();
  // Both groups are checked only after Close, since that is when the deletion happens and when a
  // late write would show.
  for (const char* group : {"Professional", "Configuration"})
    EXPECT_FALSE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, key + group))
        << group << " is deleted and not written again at the end";
}

// A new margin makes the present thumbnails useless, so closing the sheet with OK must leave a
// request to build the preview again.
TEST(Professional, ANewThumbnailMarginFromTheSheetRebuildsThePreview) {
  ProfessionalFixture fixture;
  // The change under an open preview is confirmed with the box's default answer.
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  fixture.answerer.Expect("Configuration", IDOK, [&](HWND sheet) {
    SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
    auto page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND margin = GetDlgItem(page, IDC_CFG_MARGIN);
    // Moves to 3 from position 1 and to 1 from any other, so the value differs from the old one
    // whatever was stored.
    LRESULT position = SendMessageA(margin, TBM_GETPOS, 0, 0);
    SendMessageA(margin, TBM_SETPOS, TRUE, position == 1 ? 3 : 1);
  });
  // Starts from no request, so the 1 found below belongs to this change.
  ASSERT_EQ(fixture.Pane()->Preview()->RebuildRequest, 0u);
  SendMessageA(fixture.Window(), WM_COMMAND, MAKEWPARAM(IDC_PRO_CONFIGURATION, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(fixture.Window(), IDC_PRO_CONFIGURATION)));
  EXPECT_TRUE(fixture.answerer.Done());
  EXPECT_EQ(fixture.Pane()->Preview()->RebuildRequest, 1u) << "the preview is made again";
}

// Making the thumbnails again would discard options set on single frames. The sheet must ask
// first, and after Cancel both the margin and the thumbnails have to be as before.
TEST(Professional, TheSheetAsksBeforeThumbnailsAreMadeAgainOverAFramesOwnOptions) {
  ProfessionalFixture fixture("film", "94=off\n");
  fixture.answerer.LeaveOpen("Professional Mode");
  fixture.answerer.LeaveOpen("Preview");
  ASSERT_TRUE(fixture.Open());
  fixture.Choose(IDC_ORG_TYPE, 1);
  ASSERT_TRUE(fixture.Preview());
  fixture.Pump([] { return false; }, 300ms);
  // Type 0 is the thumbnail view; without it there would be no thumbnails to lose.
  ASSERT_EQ(fixture.Pane()->GetPreviewType(), 0u);
  CMarqCtl* frame = fixture.Pane()->GetCurrentFrame();
  ASSERT_NE(frame, nullptr);
  // An option set on a frame lives in its default record until the user draws a marquee.
  frame->DefaultRecord.Adjustments.descreening = 1;
  // Kept for two uses: the callback picks a value different from it, and the end of the test
  // expects to find it again.
  const uint32_t margin = g_ScanInf->configuration.thumbnailMarginSize;
  // Hands the sheet's window from the first callback to the second. Being atomic, it can be
  // written and read on different threads.
  std::atomic<HWND> shown{nullptr};
  fixture.answerer.Expect("Configuration", IDOK, [&](HWND sheet) {
    shown = sheet;
    SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
    auto page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND trackbar = GetDlgItem(page, IDC_CFG_MARGIN);
    SendMessageA(trackbar, TBM_SETPOS, TRUE, margin == 1 ? 3 : 1);
  });
  // Cancel keeps the sheet open on its page; the user then leaves it.
  fixture.answerer.Expect("image options set on them will be lost", IDCANCEL,
                          [&](HWND) { PostMessageA(shown, WM_COMMAND, IDCANCEL, 0); });
  // The second callback posts its Cancel to the sheet and does not send it. It can then return and
  // let the question box close before the sheet deals with being left.
  SendMessageA(fixture.Window(), WM_COMMAND, MAKEWPARAM(IDC_PRO_CONFIGURATION, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(fixture.Window(), IDC_PRO_CONFIGURATION)));
  EXPECT_TRUE(fixture.answerer.Done());
  EXPECT_EQ(g_ScanInf->configuration.thumbnailMarginSize, margin);
  EXPECT_EQ(fixture.Pane()->Preview()->RebuildRequest, 0u) << "the thumbnails stay";
}

}  // namespace

// Three starts in a row are refused, from both buttons. After each one the pane must be idle,
// without a preview, and every button must be ready for the next press.
TEST(Professional, ARefusedScanLeavesTheWindowReadyForTheNextTry) {
  ProfessionalFixture fixture("flatbed", "[refuse]\n2=102\n");
  fixture.answerer.IgnoreOthers();
  // Each refused start shows the scanner's error once, and the window stays usable.
  for (int press = 0; press < 3; ++press) fixture.answerer.Expect("not enough memory", IDOK);
  ASSERT_TRUE(fixture.Open());
  // Remembers where the last start was found in the log. Each search begins one character later,
  // so a press has to add a line of its own and cannot be satisfied by an earlier one.
  size_t tried = 0;
  for (int button : {IDC_PRO_SCAN, IDC_PRO_PREVIEW, IDC_PRO_SCAN}) {
    PressButton(fixture.Window(), button);
    fixture.Pump(
        [&] { return fixture.ScannerLog().find("\n2 0 ", tried + 1) != std::string::npos; }, 5s);
    tried = fixture.ScannerLog().find("\n2 0 ", tried + 1);
    EXPECT_NE(tried, std::string::npos) << "the scanner was asked to start, " << button;
    fixture.Pump([] { return false; }, 100ms);
    EXPECT_FALSE(fixture.Pane()->Busy()) << button;
    EXPECT_FALSE(fixture.Pane()->HasPreviewWindow()) << button;
    EXPECT_TRUE(IsWindowEnabled(fixture.Window())) << button;
    for (int id : {IDC_PRO_PREVIEW, IDC_PRO_SCAN, IDC_PRO_CLOSE})
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(fixture.Window(), id))) << id << " after " << button;
    // Stops here because the next search would begin at npos + 1, which wraps to 0 and would find
    // the old starts again.
    if (tried == std::string::npos) break;
  }
  EXPECT_TRUE(fixture.answerer.Done());
}

// Closes the mode in the middle of a batch of two. What lies in the folder afterwards must be
// complete pictures, whether or not the second one was finished.
TEST(Professional, ClosingBetweenTwoPrintsLeavesOnlyWholeFiles) {
  ProfessionalFixture fixture("flatbed", "", true, GlassBitmap(300, 200));
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  TempFolder output;
  SaveBitmapsInto(output.Path());
  fixture.Pane()->CurrentSettings().resolution = 100;
  ASSERT_TRUE(fixture.Preview());
  fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
  AddMarquee(fixture, 0.2, 0.3, 1.2, 1.3);
  AddMarquee(fixture, 1.5, 0.5, 2.5, 1.5);
  fixture.Pane()->GetCurrentFrame()->SelectAll();
  const int previews = fixture.Transfers();
  PressButton(fixture.Window(), IDC_PRO_SCAN);
  // One transfer more than before the press means that the first print has gone through the host's
  // cycle while the second is still to come.
  ASSERT_TRUE(fixture.Pump([&] { return fixture.Transfers() > previews; }));
  // The first print is written and the second one started: the user closes the mode.
  fixture.Close();

  WIN32_FIND_DATAA found{};
  // Searches for every file and not just BMP files, so that a leftover under a temporary name
  // would be found too.
  HANDLE search = FindFirstFileA((output.Path() + "\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  int files = 0;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    ++files;
    std::string name = found.cFileName;
    // Protects the substring below, which would throw for a name shorter than four characters.
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(name.substr(name.size() - 4), ".bmp") << name;
    std::string written = TempFolder::ReadFile(output.Path() + "\\" + name);
    BITMAPFILEHEADER header{};
    ASSERT_GE(written.size(), sizeof header) << name;
    std::memcpy(&header, written.data(), sizeof header);
    // The header states the size of the complete file, so one that was cut off or not finished
    // disagrees with its length on disk.
    EXPECT_EQ(header.bfSize, written.size()) << name << " is whole";
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // The first print must be there. The second may have been finished or given up, so both one and
  // two files are right.
  EXPECT_GE(files, 1);
  EXPECT_LE(files, 2);
}

// The host ends the batch at its first image. The second print must not be scanned, and the same
// two marquees must scan normally at the next press.
TEST(Professional, AHostThatCancelsAScanLeavesTheWindowUsable) {
  ProfessionalFixture fixture("flatbed", "", true, GlassBitmap(300, 200));
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  TempFolder output;
  SaveBitmapsInto(output.Path());
  fixture.Pane()->CurrentSettings().resolution = 100;
  ASSERT_TRUE(fixture.Preview());
  fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
  AddMarquee(fixture, 0.2, 0.3, 1.2, 1.3);
  AddMarquee(fixture, 1.5, 0.5, 2.5, 1.5);
  fixture.Pane()->GetCurrentFrame()->SelectAll();
  // The host takes no image of the first print and asks for no more.
  fixture.cancelAtTransfer = fixture.Transfers();
  // The cancel position is the number of transfers so far. With one pre-scan done that is 1, which
  // in a count from 0 is the first print of this scan.
  PressButton(fixture.Window(), IDC_PRO_SCAN);
  ASSERT_TRUE(fixture.Pump([&] { return fixture.Transfers() > fixture.cancelAtTransfer; }));
  // Gives a second print time to arrive if it were wrongly started; the exact count below would
  // then be one too high.
  fixture.Pump([] { return false; }, 300ms);
  EXPECT_EQ(fixture.Transfers(), fixture.cancelAtTransfer + 1) << "the second print is not scanned";
  EXPECT_FALSE(fixture.Pane()->Busy());
  EXPECT_TRUE(fixture.Pane()->HasPreviewWindow());
  for (int id : {IDC_PRO_PREVIEW, IDC_PRO_SCAN, IDC_PRO_CLOSE})
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(fixture.Window(), id))) << id;

  // The next press scans both prints, each with its image.
  fixture.cancelAtTransfer = -1;
  // Both counts are taken after the cancelled transfer, which raised the transfers but not the
  // images. The next scan must raise both by two.
  const int cancelled = fixture.Transfers();
  const int images = fixture.Images();
  PressButton(fixture.Window(), IDC_PRO_SCAN);
  EXPECT_TRUE(fixture.Pump([&] { return fixture.Transfers() >= cancelled + 2; }));
  fixture.Pump([] { return false; }, 300ms);
  EXPECT_EQ(fixture.Images(), images + 2);
  EXPECT_FALSE(fixture.Pane()->Busy());
}

// In a hosted session the cancel can arrive before the scanner has an image at all. The next scan
// must then deliver exactly one, with nothing left over from the scan given up.
TEST(Professional, HostedAScanCancelledBeforeItsImageLeavesTheNextOneWhole) {
  ProfessionalFixture fixture;
  fixture.hosted = true;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  // Counts the images in the scanner's log, because the fixture's own counter stays at 0 here:
  // Pump runs the transfer cycle only for a session that is not hosted.
  auto transfers = [&] {
    std::string log = fixture.ScannerLog();
    size_t count = 0;
    for (size_t at = log.find("\n3 0 host image"); at != std::string::npos;
         at = log.find("\n3 0 host image", at + 1))
      ++count;
    return count;
  };
  const size_t previewed = transfers();
  // The host cancels while the scanner has not yet said that the image is ready.
  SendMessageA(fixture.Window(), WM_COMMAND, MAKEWPARAM(IDC_PRO_SCAN, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(fixture.Window(), IDC_PRO_SCAN)));
  // The press above was sent and not posted, so the scan has started but no message has been
  // pumped since. The cancel therefore comes before any notice of a ready image.
  fixture.CancelTransfers();
  fixture.Pump([] { return false; }, 500ms);
  EXPECT_FALSE(fixture.Pane()->Busy());
  EXPECT_TRUE(IsWindowEnabled(fixture.Window()));
  // Taken after half a second of messages, so an image that the cancelled scan delivered late
  // would be included and fail the last check.
  const size_t cancelled = transfers();
  PressButton(fixture.Window(), IDC_PRO_SCAN);
  EXPECT_TRUE(fixture.Pump([&] { return transfers() == cancelled + 1; }, 5s))
      << "the next scan delivers its image";
  fixture.Pump([] { return false; }, 300ms);
  EXPECT_FALSE(fixture.Pane()->Busy());
  EXPECT_TRUE(IsWindowEnabled(fixture.Window()));
  EXPECT_EQ(cancelled, previewed) << "the cancelled scan hands the host no image";
}

// Covers two effects of a film frame: the listed target sizes turn to the frame's orientation, and
// a size chosen without a drawn marquee creates one over the frame, inside its margins.
TEST(Professional, AFilmPreviewOfThumbnailsTurnsTheTargetSizesToTheFrame) {
  ProfessionalFixture fixture("film", "94=off\n");
  fixture.answerer.AnswerOthersWith(IDOK);
  ASSERT_TRUE(fixture.Open());
  fixture.Choose(IDC_ORG_TYPE, 1);
  ASSERT_TRUE(fixture.Preview());
  fixture.Pump([] { return false; }, 300ms);
  EXPECT_EQ(fixture.Pane()->GetPreviewType(), 0u) << "film previews as thumbnails";
  MarqueeRecord* marquee = fixture.Pane()->GetCurrentMarquee();
  ASSERT_TRUE(marquee);
  const uint32_t orientation = marquee->Target.orientation;
  const OptionList<TargetSizeEntry>& sizes = g_ScanInf->targetSizes;
  // Starts at row 1 and leaves the first row out of the rule. Orientation 1 stands for sizes at
  // least as wide as high, any other value for the reverse.
  for (int32_t i = 1; i < sizes.count; ++i) {
    const double width = sizes.items[i].width;
    const double height = sizes.items[i].height;
    EXPECT_EQ(sizes.items[i].orientation, orientation) << i;
    if (orientation == 1)
      EXPECT_GE(width, height) << i;
    else
      EXPECT_GE(height, width) << i;
  }
  SaveScreenshot(fixture.Window(), "professional-film-thumbnails");

  // A frame with margins and no marquee takes a chosen size on a marquee over the frame.
  CMarqCtl* frame = fixture.Pane()->GetCurrentFrame();
  frame->DeleteAllMarquees();
  marquee = fixture.Pane()->GetCurrentMarquee();
  ASSERT_TRUE(marquee);
  // Sets up a frame of 1.3 x 0.9 inches by hand, with unequal margins of 0.1 at the sides and 0.2
  // above and below, so a mix-up of the two would show in the offset.
  marquee->TargetLock = 0;
  marquee->FrameMarginLeft = 0.1;
  marquee->FrameMarginTop = 0.2;
  marquee->FrameMarginRight = 0.1;
  marquee->FrameMarginBottom = 0.2;
  marquee->FrameSize.width = 1.3;
  marquee->FrameSize.height = 0.9;
  HWND targets = GetDlgItem(fixture.SectionOf(IDC_DEST_TARGET), IDC_DEST_TARGET);
  auto index = static_cast<int>(SendMessageA(targets, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>("Photo 4 x 6 in")));
  ASSERT_GT(index, 0);
  // The number of boxes seen so far; it must not grow, as the choice has to succeed without a
  // message.
  const size_t boxes = fixture.answerer.Seen().size();
  fixture.Choose(IDC_DEST_TARGET, index);
  marquee = fixture.Pane()->GetCurrentMarquee();
  ASSERT_TRUE(marquee);
  // The record is packed: its fields are compared as copies.
  const uint32_t locked = marquee->TargetLock;
  const double left = marquee->OffsetX;
  const double scale = marquee->Scale;
  EXPECT_EQ(locked, 1u) << "the chosen size holds";
  EXPECT_DOUBLE_EQ(left, 0.1) << "the marquee starts at the frame";
  // Filling a 4 x 6 inch photo from a frame of 1.3 x 0.9 inches means enlarging at least
  // threefold, so the scale has to exceed 100 percent.
  EXPECT_GT(scale, 100.0);
  EXPECT_EQ(fixture.answerer.Seen().size(), boxes);
}

// Applying a setting replaces the marquees' records. The new ones must refer to the picture
// already shown, or the view would go blank; this is checked in the records and on the screen.
TEST(Professional, ANamedSettingAppliedOnAPreviewKeepsThePictureAndItsMarqueeShown) {
  ProfessionalFixture fixture("flatbed", "", false, GlassBitmap(300, 200));
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
  AddMarquee(fixture, 0.5, 0.5, 1.5, 1.5);
  fixture.Pane()->RedrawPreview(0);
  fixture.Pump([] { return false; }, 200ms);
  CPreviewDlg* preview = fixture.Pane()->Preview();
  ASSERT_TRUE(preview && preview->NormalView && preview->NormalView->MarqCtl);
  HWND view = preview->NormalView->ViewWindow();
  // The middle of the marquee, on the glass's picture.
  auto shown = [&] {
    POINT p;
    // The point 1.0, 1.0 is the middle of a marquee from 0.5 to 1.5, away from its border lines.
    // On this glass it is pixel 100, 100 with the colour 200, 44, 155.
    preview->NormalView->MarqCtl->InchesToView(1.0, 1.0, &p);
    HDC dc = GetDC(view);
    COLORREF colour = GetPixel(dc, p.x + 1, p.y + 1);
    ReleaseDC(view, dc);
    return colour;
  };
  const COLORREF before = shown();
  // Proves that the sample hits the picture. If the view were empty already, the comparison at the
  // end would hold for the wrong reason.
  ASSERT_FALSE(AlikeColours(before, GetSysColor(COLOR_BTNFACE))) << std::hex << before;

  // Saving applies the new setting at once: its stored marquees come back onto this preview.
  HWND section = fixture.SectionOf(IDC_SET_NAME);
  SetDlgItemTextA(section, IDC_SET_NAME, "Framed");
  fixture.Pane()->SettingSection()->OnSave();
  fixture.Pump([] { return false; }, 300ms);
  CMarqCtl* frame = fixture.Pane()->GetCurrentFrame();
  ASSERT_TRUE(frame);
  // One marquee before saving and one after: the stored copy replaces the drawn one and is not
  // added to it.
  ASSERT_EQ(frame->GetMarqueeCount(), 1u);
  // Copies: the packed records' fields are not for the assertions' references.
  const ImageInfo54 whole = frame->DefaultRecord.ImageArea;
  const ImageInfo54 area = frame->GetFirstMarquee()->ImageArea;
  const uint8_t* wholePixels = whole.Pixels;
  const uint8_t* areaPixels = area.Pixels;
  const int32_t width = whole.Width, imageWidth = frame->ImageRecord.ImageArea.Width;
  const int32_t left = area.X0, right = area.X1;
  EXPECT_NE(wholePixels, nullptr);
  EXPECT_EQ(width, imageWidth);
  // The marquee's area must use the very same pixels as the whole image, and the range from left
  // to right below must not be empty.
  EXPECT_EQ(areaPixels, wholePixels);
  EXPECT_GT(right, left);
  EXPECT_TRUE(AlikeColours(shown(), before)) << std::hex << shown();
  SaveScreenshot(preview->Window(), "professional-setting-on-preview");
}

// Saving a setting exchanges the marquees of the preview, and the preview kept for the next start
// has to match them. Four combinations are run, each with a fixture and registry of its own.
TEST(Professional, APreviewWhoseSettingWasSavedComesBackAtTheNextStart) {
  // Stand-alone and hosted, with the preview's own marquee kept or replaced.
  for (bool withFiles : {false, true}) {
    for (bool replace : {false, true}) {
      SCOPED_TRACE(std::string(withFiles ? "files" : "hosted") + (replace ? ", replaced" : ""));
      ProfessionalFixture fixture("flatbed", "", withFiles, GlassBitmap(300, 200));
      fixture.answerer.IgnoreOthers();
      ASSERT_TRUE(fixture.Open());
      ASSERT_TRUE(fixture.Preview());
      CMarqCtl* frame = fixture.Pane()->GetCurrentFrame();
      if (replace) frame->DeleteAllMarquees();
      AddMarquee(fixture, 0.5, 0.5, 1.5, 1.5);
      // Read and not assumed: the number depends on whether the preview's own marquee was deleted
      // or kept beside the added one.
      const uint32_t marquees = frame->GetMarqueeCount();
      HWND section = fixture.SectionOf(IDC_SET_NAME);
      SetDlgItemTextA(section, IDC_SET_NAME, "Framed");
      PressButton(section, IDC_SET_SAVE);
      fixture.Pump([] { return false; }, 300ms);
      fixture.Close();

      ASSERT_TRUE(fixture.Open());
      fixture.Pump([] { return false; }, 300ms);
      // The list holds every box since the fixture was made, so a complaint from either start
      // would be found.
      for (const std::string& text : fixture.answerer.Seen())
        EXPECT_EQ(text.find("could not be restored"), std::string::npos) << text;
      ASSERT_TRUE(fixture.Pane()->HasPreviewWindow());
      frame = fixture.Pane()->GetCurrentFrame();
      ASSERT_TRUE(frame);
      EXPECT_EQ(frame->GetMarqueeCount(), marquees);
      ASSERT_TRUE(frame->GetLastMarquee());
      // The added marquee is the last of the list in both variants, which is why the offset of 0.5
      // is looked for there.
      const double left = frame->GetLastMarquee()->OffsetX;
      EXPECT_NEAR(left, 0.5, 0.02);
    }
  }
}

// Scans the same dull picture with the option on and off. With it the narrow range of tones must
// spread, without it the tones must come through as they are.
TEST(Professional, AutomaticExposureStretchesWhatAMarqueeFramesAndOnlyWhenItIsOn) {
  // A dull glass, as large as the bed: every channel stays within 100 to 150.
  auto dull = [](int x, int y) { return RGB(100 + x % 50, 100 + y % 50, 100 + (x + y) % 50); };
  for (uint32_t automatic : {1u, 0u}) {
    SCOPED_TRACE(automatic ? "automatic exposure" : "no automatic exposure");
    ProfessionalFixture fixture("flatbed", "", true, BitmapFileBytes(850, 1170, dull));
    // At 100 dpi, 850 x 1170 pixels are 8.5 x 11.7 inches, so no bare glass around the picture can
    // widen the measured range.
    fixture.answerer.IgnoreOthers();
    ASSERT_TRUE(fixture.Open());
    fixture.Pane()->Configuration()->autoExposure = automatic;
    TempFolder output;
    SaveBitmapsInto(output.Path());
    // A low resolution keeps the full-bed scan small: 8.5 inches become about 425 pixels.
    fixture.Pane()->CurrentSettings().resolution = 50;
    ASSERT_TRUE(fixture.Preview());
    // The preview's own marquee over the whole image measured it, or did not.
    CMarqCtl* frame = fixture.Pane()->GetCurrentFrame();
    ASSERT_EQ(frame->GetMarqueeCount(), 1u);
    const uint32_t flag = frame->GetCurrentMarquee()->AutoExposureFlag;
    EXPECT_EQ(flag, automatic);

    BitmapPicture picture;
    ASSERT_TRUE(ScanOnePicture(fixture, output.Path(), &picture));
    // Starts each minimum at the top and each maximum at the bottom of the range, so the first
    // pixel replaces both.
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        for (int c = 0; c < 3; ++c) {
          low[c] = std::min<int>(low[c], picture.At(x, y)[c]);
          high[c] = std::max<int>(high[c], picture.At(x, y)[c]);
        }
    for (int c = 0; c < 3; ++c) {
      if (automatic) {
        // The glass spans 49 steps in each channel, from 100 to 149. Only stretching can bring
        // that above 120.
        EXPECT_GT(high[c] - low[c], 120) << "channel " << c;
      } else {
        // Without exposure the limits stay where the glass has them; 8 steps are allowed for the
        // way the picture is scaled.
        EXPECT_NEAR(low[c], 100, 8) << "channel " << c;
        EXPECT_NEAR(high[c], 149, 8) << "channel " << c;
      }
    }
  }
}

namespace {

/// Draws a marquee on the normal view with the real pointer, between two points in inches.
void DrawWithPointer(ProfessionalFixture& fixture, double left, double top, double right,
                     double bottom) {
  // Needs the normal view; thumbnails have no such window. The pointer is the system's own, so the
  // view must be uncovered at these points and a mouse moved by hand would disturb the test.
  CNormalDlg* view = fixture.Pane()->Preview()->NormalView;
  auto screen = [&](double x, double y) {
    POINT p;
    view->MarqCtl->InchesToView(x, y, &p);
    p.x += 1, p.y += 1;
    ClientToScreen(view->ViewWindow(), &p);
    return p;
  };
  POINT from = screen(left, top), to = screen(right, bottom);
  SetCursorPos(from.x, from.y);
  // Real input reaches the window through the message queue, so the loop runs after each step.
  // Otherwise the moves could merge and the press might be handled with the pointer already
  // elsewhere.
  fixture.Pump([] { return false; }, 50ms);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  fixture.Pump([] { return false; }, 50ms);
  for (int i = 1; i <= 5; ++i) {
    // Multiplies before dividing, so the fifth step lands exactly on the end point: from 100 to
    // 207 it goes 121, 142, 164, 185, 207.
    SetCursorPos(from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5);
    fixture.Pump([] { return false; }, 30ms);
  }
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  fixture.Pump([] { return false; }, 100ms);
}

/// The pixel size that the preview's status bar shows for the current marquee.
bool StatusBarPixels(ProfessionalFixture& fixture, int* width, int* height) {
  char text[128] = {};
  SendMessageA(fixture.Pane()->Preview()->StatusBar, SB_GETTEXTA, 1,
               reinterpret_cast<LPARAM>(text));
  // Succeeds only when both numbers were read, so an empty field or other text gives false.
  return std::sscanf(text, "%d x %d", width, height) == 2;
}

}  // namespace

// One size is followed through three places: the status bar while drawing, the status bar after
// the setting is saved, and the file that the scan writes.
TEST(Professional, TheStatusBarShowsADrawnMarqueeBeforeAndAfterItsSettingIsSaved) {
  ProfessionalFixture fixture("flatbed", "", true, GlassBitmap(300, 200));
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  TempFolder output;
  SaveBitmapsInto(output.Path());
  fixture.Pane()->CurrentSettings().resolution = 300;
  ASSERT_TRUE(fixture.Preview());
  // The preview's own marquee covers the glass: 8.5 x 11.7 inches are 2550 x 3510 pixels.
  int width = 0, height = 0;
  ASSERT_TRUE(StatusBarPixels(fixture, &width, &height));
  // 8.5 inches at 300 dpi are 2550 pixels. This confirms that the field follows the chosen
  // resolution before anything is drawn.
  EXPECT_EQ(width, 2550);
  fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
  DrawWithPointer(fixture, 1, 1, 2, 2);
  ASSERT_EQ(fixture.Pane()->GetCurrentFrame()->GetMarqueeCount(), 1u);
  // One inch at 300 dpi, as soon as the button is let go.
  SaveScreenshot(fixture.Pane()->Preview()->StatusBar, "professional-status-bar");
  ASSERT_TRUE(StatusBarPixels(fixture, &width, &height));
  // The pointer stops on whole pixels of the view, which are coarser than scanned ones, so an inch
  // may miss 300 by up to 4.
  EXPECT_NEAR(width, 300, 4);
  EXPECT_NEAR(height, 300, 4);

  HWND section = fixture.SectionOf(IDC_SET_NAME);
  SetDlgItemTextA(section, IDC_SET_NAME, "One inch");
  PressButton(section, IDC_SET_SAVE);
  fixture.Pump([] { return false; }, 300ms);
  int savedWidth = 0, savedHeight = 0;
  ASSERT_TRUE(StatusBarPixels(fixture, &savedWidth, &savedHeight));
  // Saving and applying must not change the size at all, so no tolerance is given here.
  EXPECT_EQ(savedWidth, width);
  EXPECT_EQ(savedHeight, height);

  // The scan of that marquee has the size the status bar promised.
  BitmapPicture picture;
  ASSERT_TRUE(ScanOnePicture(fixture, output.Path(), &picture));
  // The comparison uses the size shown and not the ideal 300, since the promise made to the user
  // is what the file has to keep.
  EXPECT_NEAR(picture.width, width, 1);
  EXPECT_NEAR(picture.height, height, 1);
}

// Settings store marquees in the coordinates of the glass, whatever way the preview is turned. The
// test checks the conversion into the store and then the way back onto the turned preview.
TEST(Professional, ASettingSavedOnATurnedPreviewStoresItsMarqueesAsTheyLieOnTheGlass) {
  ProfessionalFixture fixture("flatbed", "", false, GlassBitmap(300, 200));
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  // A quarter turn to the right: the 8.5 x 11.7 inch glass shows 11.7 inches wide.
  PressButton(fixture.Pane()->Preview()->Window(), IDC_PREVIEW_ROTATE_RIGHT);
  fixture.Pump([] { return false; }, 300ms);
  CMarqCtl* frame = fixture.Pane()->GetCurrentFrame();
  ASSERT_EQ(frame->Rotation, 90u);
  frame->DeleteAllMarquees();
  DrawWithPointer(fixture, 1, 1, 2, 3);
  MarqueeRecord* drawn = frame->GetCurrentMarquee();
  ASSERT_EQ(frame->GetMarqueeCount(), 1u);
  // Copied out before saving, because applying the saved setting replaces the marquees that the
  // pointer refers to.
  const double left = drawn->OffsetX, top = drawn->OffsetY;
  const double width = drawn->SizeX, height = drawn->SizeY;

  HWND section = fixture.SectionOf(IDC_SET_NAME);
  SetDlgItemTextA(section, IDC_SET_NAME, "Turned");
  PressButton(section, IDC_SET_SAVE);
  fixture.Pump([] { return false; }, 300ms);
  // On the glass the marquee's left edge is its top on the turned preview, and its top lies
  // as far above the glass's bottom as its right edge lies from the preview's left.
  MarqueeRecord whole{}, stored{};
  // Record 0 is the whole image, and it too must be stored unturned: 8.5 wide and 11.7 high,
  // although the preview shows it the other way.
  ASSERT_TRUE(g_Settings->GetUserSettingMarquee(0, 0, "Turned", "0", &whole));
  ASSERT_TRUE(g_Settings->GetUserSettingMarquee(0, 0, "Turned", "1", &stored));
  EXPECT_NEAR(whole.SizeX, 8.5, 0.01);
  EXPECT_NEAR(whole.SizeY, 11.7, 0.01);
  // For the marquee drawn from 1, 1 to 2, 3 the values are: left 1 from its top, top 11.7 - 1 - 1
  // = 9.7, width 2 from its height, and height 1 from its width.
  EXPECT_NEAR(stored.OffsetX, top, 0.001);
  EXPECT_NEAR(stored.OffsetY, 11.7 - left - width, 0.001);
  EXPECT_NEAR(stored.SizeX, height, 0.001);
  EXPECT_NEAR(stored.SizeY, width, 0.001);

  // Chosen again on the turned preview, it lies where it was drawn and stays chosen.
  frame = fixture.Pane()->GetCurrentFrame();
  frame->DeleteAllMarquees();
  // With the frame emptied first, the single marquee found afterwards must come from the store,
  // turned back to the preview's position.
  ASSERT_TRUE(fixture.Pane()->SettingSection()->ApplySetting(0, 0, "Turned", 1));
  ASSERT_EQ(frame->GetMarqueeCount(), 1u);
  EXPECT_NEAR(frame->GetFirstMarquee()->OffsetX, left, 0.001);
  EXPECT_NEAR(frame->GetFirstMarquee()->OffsetY, top, 0.001);
  EXPECT_NEAR(frame->GetFirstMarquee()->SizeX, width, 0.001);
  // The section compares the current state with the setting here. A small difference left by
  // turning there and back would make it drop the name.
  fixture.Pane()->SettingSection()->CheckSelection(0);
  EXPECT_EQ(ControlText(section, IDC_SET_NAME), "Turned");
}

namespace {

// Collects the filter windows by their exact captions into the vector passed as the parameter.
// Returning TRUE keeps the enumeration going, so the second window is found after the first.
BOOL CALLBACK CollectFilterWindow(HWND window, LPARAM found) {
  char caption[64] = {};
  GetWindowTextA(window, caption, sizeof caption);
  if (std::strcmp(caption, "Colour Drop-out") == 0 ||
      std::strcmp(caption, "Colour Enhancement") == 0)
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

}  // namespace

// Disabling a window reaches its children but not separate top-level windows, so the dialog has to
// pass the state on itself. The second half tests the lower limit of the window's height.
TEST(Professional, DisablingTheWindowReachesTheColourFilterWindowsAndNotBelowTheSmallestHeight) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  std::vector<HWND> filters;
  // Lists only windows that belong to the calling thread, which works because the test's own
  // thread opened the user interface.
  EnumThreadWindows(GetCurrentThreadId(), CollectFilterWindow, reinterpret_cast<LPARAM>(&filters));
  ASSERT_EQ(filters.size(), 2u) << "the drop-out and the colour-enhance window";
  // They are windows of their own: a scan that disables the professional window must reach them.
  fixture.Dialog()->EnableUI(FALSE);
  for (HWND filter : filters) EXPECT_FALSE(IsWindowEnabled(filter));
  fixture.Dialog()->EnableUI(TRUE);
  for (HWND filter : filters) EXPECT_TRUE(IsWindowEnabled(filter));

  // A window sized below its smallest height, other than by a drag, grows back to it.
  RECT before{};
  GetWindowRect(fixture.Window(), &before);
  // A size set by a program skips the limits applied while a border is dragged, so the window has
  // to correct it after the fact.
  SetWindowPos(fixture.Window(), nullptr, 0, 0, before.right - before.left, 60,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT after{};
  GetWindowRect(fixture.Window(), &after);
  RECT pane{};
  GetWindowRect(fixture.Pane()->OriginalSection()->Window(), &pane);
  // The exact limit is not assumed. The window just has to be taller than the 60 pixels asked for
  // plus the height of the first section.
  EXPECT_GT(after.bottom - after.top, 60 + (pane.bottom - pane.top));
}

// Prepares a final scan twice, once without and once with a preview, and reads the page size from
// the scan block. Without a preview the size must be zero; with one it is the largest area of the
// chosen original.
TEST(Professional, AFinalScanDescribesThePageOnlyOverAPreview) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  uint32_t count = 0;
  uint32_t started = 0;
  ASSERT_TRUE(fixture.Pane()->PrepareFinalScan(0, &count, &started));
  EXPECT_EQ(fixture.Pane()->Block().edgeMargins.documentWidth, 0.0);
  EXPECT_EQ(fixture.Pane()->Block().edgeMargins.documentHeight, 0.0);

  ASSERT_TRUE(fixture.Preview());
  ASSERT_TRUE(fixture.Pane()->PrepareFinalScan(0, &count, &started));
  const ScanBlock& block = fixture.Pane()->Block();
  // The three ids come from the block itself, so the area is looked up for exactly the original,
  // source and film that the scan would use. The first value is the width, the second the height.
  const double* area =
      g_ScanInf->GetMaxScanArea(block.documentTypeId, block.documentSourceId, block.filmTypeId);
  ASSERT_NE(area, nullptr);
  EXPECT_GT(area[0], 0.0);
  EXPECT_DOUBLE_EQ(block.edgeMargins.documentWidth, area[0]);
  EXPECT_DOUBLE_EQ(block.edgeMargins.documentHeight, area[1]);
}

// The margins are measured from the view at each re-scan and not kept from the sheet. With no view
// the call reports 0 and leaves the pane idle.
TEST(Professional, ARescanMeasuresTheEdgeMarginsOfWhatTheViewShows) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  // Without a view to measure, the preview's own re-scan starts nothing.
  EXPECT_EQ(fixture.Pane()->StartScan(), 0u);
  EXPECT_FALSE(fixture.Pane()->Busy());

  fixture.Pane()->Configuration()->autoExposure = 0;
  ASSERT_TRUE(fixture.Preview());
  ConfigurationRecord* config = fixture.Pane()->Configuration();
  // Half an inch has to be entered in the configuration's own unit: 0.5 for inches, 12.7 for
  // millimetres.
  const double unit = config->previewUnits == kUnitInches ? 1.0 : 25.4;
  config->edgeFillLeft = 0.5 * unit;
  CPreviewDlg* preview = fixture.Pane()->Preview();
  // All four margins are cleared, so the value of 0.5 found after the start was measured by it.
  std::fill(preview->EdgeMargins, preview->EdgeMargins + 4, 0.0);
  ASSERT_EQ(fixture.Pane()->StartScan(), 1u);
  // The whole area is in view: the left margin is the configured edge itself.
  EXPECT_NEAR(preview->EdgeMargins[0], 0.5, 0.01);
  // Lets the scan run to its end, so the fixture is not closed in the middle of it.
  fixture.Pump([&] { return !fixture.Pane()->Busy(); });
  EXPECT_FALSE(fixture.Pane()->Busy());
}

// Sets the two marks of a zoomed view by hand, which spares a zoom pre-scan, and expects the
// refresh to clear the view's mode.
TEST(Professional, RefreshingTheSectionsShowsTheWholePreviewAgain) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  fixture.Pane()->Configuration()->autoExposure = 0;
  ASSERT_TRUE(fixture.Preview());
  CPreviewDlg* preview = fixture.Pane()->Preview();
  ASSERT_NE(preview->CurrentView, nullptr);
  // A zoomed view, as a zoom pre-scan leaves it; a named setting applied over it refreshes the
  // sections, and the view goes back to the whole area.
  preview->ZoomPrescan = 1;
  preview->CurrentView->ViewMode = 1;
  fixture.Pane()->RefreshSections(0, 0, 1);
  EXPECT_EQ(preview->CurrentView->ViewMode, 0u);
}

// When the pre-scan ends the whole window is enabled again. That must not wake the two filter
// lists, whose option is switched off here before the pre-scan.
TEST(Professional, HostedAPreviewLeavesTheFilterListsOfAnOptionThatIsOffDisabled) {
  ProfessionalFixture fixture;
  fixture.hosted = true;
  fixture.answerer.AnswerOthersWith(IDOK);
  ASSERT_TRUE(fixture.Open());
  fixture.Pane()->Configuration()->autoExposure = 0;
  fixture.Pane()->CurrentSettings().imageOptionStatus = 0;
  ASSERT_TRUE(fixture.Preview());
  fixture.Pump([] { return false; }, 200ms);
  // The window enabled again after the pre-scan keeps each control as its option says.
  for (int id : {IDC_DROP_OUT, IDC_ENHANCE}) {
    HWND section = fixture.SectionOf(id);
    // Checked first, because a control that is not found would count as disabled and hide the
    // error.
    ASSERT_NE(section, nullptr) << id;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(section, id))) << id;
  }
}

// With pixels as the output unit, the area asked of the scanner and the picture written must have
// exactly the size shown. The marquee is drawn with the pointer, so its edges do not fall on round
// numbers.
TEST(Professional, AnOutputUnitOfPixelsScansTheMarqueeToExactPixels) {
  ProfessionalFixture fixture("flatbed", "", true, GlassBitmap(300, 200));
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  TempFolder output;
  SaveBitmapsInto(output.Path());
  fixture.Pane()->CurrentSettings().resolution = 100;
  ASSERT_TRUE(fixture.Preview());
  fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
  DrawWithPointer(fixture, 0.5, 0.5, 1.75, 1.25);
  MarqueeRecord* marquee = fixture.Pane()->GetCurrentFrame()->GetCurrentMarquee();
  ASSERT_NE(marquee, nullptr);
  const OptionList<ValueItem>& units = g_ScanInf->unitsList;
  int pixels = -1;
  // Finds the row by the unit's value and not by its text or a fixed place. The row is then
  // compared with the target's unit index, while its unit stays a length.
  for (int i = 0; i < units.count; ++i)
    if (units.items[i].secondValue == kUnitPixels) pixels = i;
  ASSERT_GE(pixels, 0);
  // The box changes the unit shown; the target is still held in a length.
  fixture.Choose(IDC_DEST_UNIT, pixels);
  EXPECT_EQ(marquee->Target.unitIndex, static_cast<uint32_t>(pixels));
  EXPECT_NE(marquee->Target.unit, kUnitPixels);
  BitmapPicture picture;
  ASSERT_TRUE(ScanOnePicture(fixture, output.Path(), &picture));
  // The target's pixels at 100 dpi, from the marquee's corner.
  const int width = static_cast<int>(marquee->Target.width * 100);
  const int height = static_cast<int>(marquee->Target.height * 100);
  char rect[96];
  // The scanner logs the right and lower edges as whole numbers. A corner at 0.5, 0.5 with 125 x
  // 75 pixels gives 50 + 125 = 175 and 50 + 75 = 125, so the text sought is
  // ",175.000000,125.000000 unit 5".
  std::snprintf(rect, sizeof rect, ",%d.000000,%d.000000 unit 5",
                static_cast<int>(std::lround(marquee->OffsetX * 100)) + width,
                static_cast<int>(std::lround(marquee->OffsetY * 100)) + height);
  std::string log = fixture.ScannerLog();
  EXPECT_NE(log.find(rect), std::string::npos) << rect << "\n" << log;
  EXPECT_EQ(picture.width, width);
  EXPECT_EQ(picture.height, height);
}

// A PDF can take more pages, so after a feeder batch the user is asked before the file is written.
// The test answers that no more follow and expects exactly one file.
TEST(Professional, AFeederBatchIntoAPdfAsksForTheNextPagesBeforeItSaves) {
  ProfessionalFixture fixture("photo-feeder", "", true);
  fixture.answerer.LeaveOpen("Professional");
  fixture.answerer.LeaveOpen("Preview");
  ASSERT_TRUE(fixture.Open());
  TempFolder output;
  SaveBitmapsInto(output.Path());
  // Keeps the folder stored by the line above and changes only the format and its extension.
  FileSaveRecord record{};
  g_Settings->GetFileSaveSettings(&record);
  CopyBounded(record.fileFormat, "zqpdf.dll");
  CopyBounded(record.fileExtension, "pdf");
  g_Settings->SetFileSaveSettings(&record, 1, 0);
  // The question depends on the format that was just stored, so this is checked before a scan is
  // spent on it.
  ASSERT_TRUE(g_ShellFormatMgr && g_ShellFormatMgr->IsAddPageDialogOn());
  fixture.answerer.Expect("Document Feeder", IDC_PROMPT_SAVE);
  ASSERT_TRUE(fixture.Preview());

  PressButton(fixture.Window(), IDC_PRO_SCAN);
  // Counts the finished files at each call. A search without a match returns an invalid handle,
  // which must not be closed, hence the early 0.
  auto pdfs = [&] {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((output.Path() + "\\*.pdf").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do ++count;
    while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
  };
  // The page scanned is saved, as the user answered, and only after the question.
  EXPECT_TRUE(fixture.Pump([&] { return fixture.answerer.Done() && pdfs() == 1; }));
  // Repeated on its own, so a failure tells whether the question was missing or only the file.
  EXPECT_TRUE(fixture.answerer.Done());
}

// A typed width is shown in the chosen unit, turned into a scale and stored in the target. All
// three must describe the same length, for each unit and also for a width that is too small.
TEST(Professional, ATypedOutputWidthIsShownAndKeptInEveryUnit) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  TypeAndLeave(fixture, IDC_DEST_RESOLUTION, "300");
  // At 300 dpi, 0 pixels are raised to 30, which is 0.1 inch; 450 pixels are 1.5 inches; 100
  // millimetres are 3.94 inches. The text shown has no decimals for pixels, one for millimetres
  // and two for inches.
  struct Case {
    uint32_t unit;
    const char *typed, *shown;
    double inches;
  } cases[] = {{kUnitPixels, "0", "30", 0.1},  // the smallest: a tenth of the resolution
               {kUnitPixels, "450", "450", 1.5},
               {kUnitMillimetres, "100", "100.0", 100 / 25.4},
               {kUnitInches, "2", "2.00", 2}};
  for (const Case& c : cases) {
    // Each case gets a fresh marquee of one inch, so the scale left by the case before does not
    // enter into it.
    fixture.Pane()->GetCurrentFrame()->DeleteAllMarquees();
    AddMarquee(fixture, 0.5, 0.5, 1.5, 1.5);
    int row = 0;
    while (g_ScanInf->unitsList.items[row].secondValue != c.unit) ++row;
    // The row comes from a search through the unit list without an upper limit, so each unit in
    // the table has to exist there.
    fixture.Choose(IDC_DEST_UNIT, row);
    TypeAndLeave(fixture, IDC_DEST_WIDTH, c.typed);
    const MarqueeRecord* marquee = fixture.Pane()->GetCurrentMarquee();
    EXPECT_EQ(ControlText(fixture.SectionOf(IDC_DEST_WIDTH), IDC_DEST_WIDTH), c.shown) << c.typed;
    // Scale times source width is the output width: for 450 pixels on a one-inch marquee that is
    // 150 / 100 x 1 = 1.5 inches.
    EXPECT_NEAR(marquee->Scale / 100 * marquee->SizeX, c.inches, 0.01) << c.typed;
    // The resolution of 300 matters only if the target is held in pixels; for lengths the
    // conversion does not need it.
    double target = ConvertLength(marquee->Target.unit, kUnitInches, marquee->Target.width, 300);
    EXPECT_NEAR(target, c.inches, 0.01) << c.typed << ": the target holds what was typed";
  }
}
