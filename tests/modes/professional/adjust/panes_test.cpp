// The adjustment section and its panes in a plain owner window: which panes each image type shows,
// the colour pane's mixed and exclusive enhancements, and the corrected one-bit entries.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adjust_fixture.h"
#include "end_to_end/dist.h"
#include "modes/professional/adjust/advance_adj.h"
#include "modes/professional/adjust/advance_color.h"
#include "modes/professional/adjust/advance_half_bw.h"
#include "modes/professional/adjust/advance_image_option.h"
#include "modes/professional/adjust/host_if.h"
#include "scanning/host_calls.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "vkres/advance_adjust_ids.h"

namespace {

class PanesTest : public AdjustFixture {
 protected:
  void SetUp() override {
    AdjustFixture::SetUp();
    host_ = std::make_unique<CHostIF>(&pane_, owner_, &settings_);
    ASSERT_EQ(host_->LoadPlugInFrom(DistFolder()), kErrorNone);
    section_ = new CAdvanceAdj(owner_, &pane_, &settings_, host_.get());
    ASSERT_TRUE(section_->Create());
  }
  void TearDown() override {
    if (section_) section_->DeleteThis(1);
    if (host_) host_->ReleasePlugIn();
    host_.reset();
    AdjustFixture::TearDown();
  }
  /// Shows the section for the settings' image type, laid out in the owner window.
  void ShowFor(uint32_t type, uint32_t option) {
    settings_.imageType = type;
    settings_.imageOption = option;
    section_->ShowSection(1, 1);
    section_->MovePanes(0, 0, 330);
    section_->ShowSettings(&pane_.frame, 0);
    // The settings pane repaints after placing its sections; the owner here does it itself.
    RedrawWindow(owner_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    PumpMessages();
  }
  bool Visible(const CBaseDlg* pane) { return IsWindowVisible(pane->Window()) != FALSE; }
  HWND Item(const CBaseDlg* pane, int id) { return GetDlgItem(pane->Window(), id); }
  void Command(const CBaseDlg* pane, int id, int notification) {
    SendMessageA(pane->Window(), WM_COMMAND, MAKEWPARAM(id, notification),
                 reinterpret_cast<LPARAM>(Item(pane, id)));
  }
  void Type(const CBaseDlg* pane, int id, const char* text) {
    SetDlgItemTextA(pane->Window(), id, text);  // sends EN_CHANGE
  }

  std::unique_ptr<CHostIF> host_;
  CAdvanceAdj* section_ = nullptr;
};

TEST_F(PanesTest, TheImageTypeChoosesThePanes) {
  struct Case {
    uint32_t type, option;
    bool color, imageOption, halftone, blackWhite;
    const char* shot;
  } cases[] = {
      {kTypeColor, kOptionPlain, true, true, false, false, "adjust-colour"},
      {kTypeGray, kOptionPlain, true, true, false, false, nullptr},
      {kTypeHalftone, kOptionPlain, false, true, true, false, "adjust-halftone"},
      {kTypeBlackWhite, kOptionPlain, false, true, false, true, "adjust-black-white"},
      {kTypeBlackWhite, kOptionTextEnhance, false, true, true, false, nullptr},
      // Another option shows the image options alone, whatever was shown before.
      {kTypeBlackWhite, kOptionOther, false, true, false, false, "adjust-image-options"},
  };
  for (const Case& c : cases) {
    ShowFor(kTypeColor, kOptionPlain);
    ShowFor(c.type, c.option);
    EXPECT_EQ(Visible(section_->ColorPane()), c.color) << c.type << "/" << c.option;
    EXPECT_EQ(Visible(section_->ImageOptionPane()), c.imageOption) << c.type << "/" << c.option;
    EXPECT_EQ(Visible(section_->HalftonePane()), c.halftone) << c.type << "/" << c.option;
    EXPECT_EQ(Visible(section_->BlackWhitePane()), c.blackWhite) << c.type << "/" << c.option;
    if (c.shot) {
      PumpMessages(300ms);
      SaveScreenshot(owner_, c.shot);
    }
  }
  RECT header{};
  GetClientRect(section_->Window(), &header);
  EXPECT_EQ(section_->GetHeight(), header.bottom + section_->ImageOptionPane()->GetHeight());

  // Turning to black and white closes the open tool windows and stores their places.
  ShowFor(kTypeColor, kOptionPlain);
  ASSERT_EQ(host_->OpenToolWindow(IDC_TOOL_LEVELS), kErrorNone);
  ASSERT_TRUE(host_->ToolWindow(kToolLevelAdjustment));
  ShowFor(kTypeBlackWhite, kOptionPlain);
  EXPECT_EQ(host_->ToolWindow(kToolLevelAdjustment), nullptr);
  DWORD x = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, kFixtureEnvironment,
                                        "Level Adjustment Position X", &x));
  // Back to colour: the plug-in is told, and no tool window comes back.
  ShowFor(kTypeColor, kOptionPlain);
  EXPECT_EQ(host_->ToolWindow(kToolLevelAdjustment), nullptr);

  section_->ShowSection(0, 0);
  EXPECT_FALSE(Visible(section_->ImageOptionPane()));
  CAdvanceAdj* bare = new CAdvanceAdj(owner_, &pane_, &settings_, nullptr);
  uint32_t selection = 7, id = 7;
  bare->GetDropOutChoice(&selection, &id);
  EXPECT_EQ(selection, 0u);
  EXPECT_EQ(id, 0u);
  bare->DeleteThis(1);
}

// An image type of a kind the section has no panes for changes neither the panes shown nor the
// image option that the image-option pane would switch off for a colour type.
TEST_F(PanesTest, AnImageTypeWithoutPanesLeavesThePanesAndTheImageOption) {
  ImageTypeItem types[] = {{1, 1, "24-bit Colour", 0, 0}, {1, 7, "48-bit Colour", 0, 0}};
  ShowFor(kTypeColor, kOptionPlain);
  inf_->imageTypeList = {2, types};
  settings_.imageOptionStatus = 1;
  settings_.imageOptionRadio = 2;
  ShowFor(1, kOptionPlain);
  EXPECT_EQ(settings_.imageOptionStatus, 1u);
  EXPECT_EQ(settings_.imageOptionRadio, 2u);
  EXPECT_TRUE(Visible(section_->ColorPane()));
  EXPECT_TRUE(Visible(section_->ImageOptionPane()));
  InstallLists();
}

TEST_F(PanesTest, ColourPaneShowsMixedValuesAndKeepsEnhancementsApart) {
  pane_.second->ActiveFlag = 1;
  pane_.itemCount = 2;
  pane_.current->Adjustments.unsharpnessMask = 1;
  pane_.second->Adjustments.unsharpnessMask = 0;
  ShowFor(kTypeColor, kOptionPlain);
  const CAdvanceColor* colour = section_->ColorPane();
  EXPECT_EQ(IsDlgButtonChecked(colour->Window(), IDC_UNSHARP), BST_INDETERMINATE);
  EXPECT_FALSE(IsWindowEnabled(Item(colour, IDC_TOOL_LEVELS)));  // two items in the preview
  PumpMessages(300ms);
  SaveScreenshot(owner_, "adjust-colour-mixed");

  // Clicking a mixed check box sets both marquees.
  Command(colour, IDC_UNSHARP, BN_CLICKED);
  EXPECT_EQ(pane_.second->Adjustments.unsharpnessMask, 1u);

  // A level list keeps its level until the selection is confirmed.
  pane_.current->Adjustments.backlightCorrectionLevel = 0;
  pane_.second->Adjustments.backlightCorrectionLevel = 0;
  SendMessageA(Item(colour, IDC_BACKLIGHT_LEVEL), CB_SETCURSEL, 1, 0);
  Command(colour, IDC_BACKLIGHT_LEVEL, CBN_SELCHANGE);
  EXPECT_EQ(SendMessageA(Item(colour, IDC_BACKLIGHT_LEVEL), CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(pane_.current->Adjustments.backlightCorrectionLevel, 0u);
  SendMessageA(Item(colour, IDC_BACKLIGHT_LEVEL), CB_SETCURSEL, 1, 0);
  Command(colour, IDC_BACKLIGHT_LEVEL, CBN_SELENDOK);
  EXPECT_EQ(pane_.current->Adjustments.backlightCorrectionLevel, 1u);
  EXPECT_EQ(pane_.second->Adjustments.backlightCorrectionLevel, 1u);

  // Infrared defect removal on a reflective document switches off and disables dust removal
  // and descreening; switching it off enables them again.
  pane_.current->Adjustments.dustRemoval = pane_.second->Adjustments.dustRemoval = 1;
  pane_.current->Adjustments.descreening = pane_.second->Adjustments.descreening = 1;
  CheckDlgButton(colour->Window(), IDC_ICE, BST_UNCHECKED);
  Command(colour, IDC_ICE, BN_CLICKED);
  EXPECT_EQ(pane_.current->Adjustments.digitalIce, 1u);
  EXPECT_EQ(pane_.second->Adjustments.dustRemoval, 0u);
  EXPECT_EQ(pane_.second->Adjustments.descreening, 0u);
  EXPECT_FALSE(IsWindowEnabled(Item(colour, IDC_DUST)));
  EXPECT_FALSE(IsWindowEnabled(Item(colour, IDC_DESCREEN)));
  Command(colour, IDC_ICE, BN_CLICKED);
  EXPECT_EQ(pane_.current->Adjustments.digitalIce, 0u);
  EXPECT_TRUE(IsWindowEnabled(Item(colour, IDC_DUST)));
  EXPECT_TRUE(IsWindowEnabled(Item(colour, IDC_DESCREEN)));

  // Collapsing a group makes the pane shorter by the group's line.
  const int32_t open = colour->GetHeight();
  pane_.professional.usmDisclosure = 0;
  Command(colour, IDC_UNSHARP_GROUP, BN_CLICKED);
  EXPECT_EQ(pane_.professional.usmDisclosure, 1u);
  EXPECT_LT(colour->GetHeight(), open);
  EXPECT_FALSE(IsWindowVisible(Item(colour, IDC_UNSHARP_LEVEL)));
}

/// A control's rectangle in its pane.
RECT PlaceInPane(const CBaseDlg* pane, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(pane->Window(), id), &rect);
  MapWindowPoints(nullptr, pane->Window(), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// An enhancement the scanner has no levels for: dust removal leaves the pane, and the rows under
// its level list close up by the list's height and the 7 pixels under it; backlight correction
// keeps its check box but never opens its empty list.
TEST_F(PanesTest, EnhancementsWithoutLevelsGiveTheirRoomOrStayShut) {
  ShowFor(kTypeColor, kOptionPlain);
  PumpMessages(300ms);
  SaveScreenshot(owner_, "adjust-colour-every-level");
  const RECT dustLevel = PlaceInPane(section_->ColorPane(), IDC_DUST_LEVEL);
  const RECT ice = PlaceInPane(section_->ColorPane(), IDC_ICE);
  ASSERT_GT(ice.top, dustLevel.bottom);

  auto reopen = [&](const char* shot) {
    section_->DeleteThis(1);
    section_ = new CAdvanceAdj(owner_, &pane_, &settings_, host_.get());
    ASSERT_TRUE(section_->Create());
    ShowFor(kTypeColor, kOptionPlain);
    PumpMessages(300ms);
    SaveScreenshot(owner_, shot);
  };
  inf_->dustRemovalLevels = {};
  reopen("adjust-colour-without-dust-levels");
  const CAdvanceColor* colour = section_->ColorPane();
  EXPECT_EQ(PlaceInPane(colour, IDC_ICE).top, ice.top - (dustLevel.bottom - dustLevel.top) - 7);
  for (int id : {IDC_DUST, IDC_DUST_GROUP, IDC_DUST_LABEL, IDC_DUST_LEVEL})
    EXPECT_FALSE(IsWindowVisible(Item(colour, id))) << id;

  inf_->backlightLevels = {};
  reopen("adjust-colour-without-backlight-levels");
  colour = section_->ColorPane();
  EXPECT_TRUE(IsWindowVisible(Item(colour, IDC_BACKLIGHT)));
  EXPECT_EQ(pane_.professional.backlightCorrectionDisclosure, 0u) << "stored as open";
  for (int id : {IDC_BACKLIGHT_LABEL, IDC_BACKLIGHT_LEVEL})
    EXPECT_FALSE(IsWindowVisible(Item(colour, id))) << id << ": an empty list is not shown";
}

/// The scan engine's strings (the infrared label among them) come from the shipped library.
struct StringsOnlyHost final : ScanHost {
  StringsOnlyHost() { g_ScanHost = this; }
  ~StringsOnlyHost() { g_ScanHost = nullptr; }
  bool IsStandAlone() override { return false; }
  bool IsPdfLaunch() override { return false; }
  bool IsColorImage() override { return true; }
  bool IsCommandLineJob() override { return false; }
  uint16_t PollHostEvent() override { return 0; }
  HMODULE ResourceLibrary() override { return g_ResInstance; }
};

// The level lists' labels change with the document type; each must fit its place and keep an
// access key, so that a keyboard user reaches the list below its check box.
TEST_F(PanesTest, LevelLabelsFitTheirPlaceAndKeepAnAccessKey) {
  StringsOnlyHost strings;
  const int labels[] = {IDC_UNSHARP_LABEL, IDC_DESCREEN_LABEL, IDC_BACKLIGHT_LABEL, IDC_DUST_LABEL,
                        IDC_ICE_LABEL};
  for (uint32_t document : {0u, 1u}) {  // reflective, film
    settings_.documentType = document;
    ShowFor(kTypeColor, kOptionPlain);
    for (int id : labels) {
      HWND label = Item(section_->ColorPane(), id);
      const std::string text = WindowText(label);
      EXPECT_NE(text.find('&'), std::string::npos) << id << " \"" << text << "\" " << document;
      RECT place{};
      GetClientRect(label, &place);
      HDC dc = GetDC(label);
      HGDIOBJ old =
          SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
      RECT need{0, 0, place.right, 0};
      DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK);
      SelectObject(dc, old);
      ReleaseDC(label, dc);
      EXPECT_LE(need.right, place.right) << id << " \"" << text << "\" " << document;
      EXPECT_LE(need.bottom, place.bottom) << id << " \"" << text << "\" " << document;
    }
  }
}

TEST_F(PanesTest, TheSectionForgetsAHostDeletedBeforeIt) {
  ShowFor(kTypeColor, kOptionPlain);
  section_->ForgetPluginHost();
  host_->ReleasePlugIn();
  host_.reset();
  // The tool buttons, Reset and the changes of image type now reach no host.
  const CAdvanceColor* colour = section_->ColorPane();
  Command(colour, IDC_TOOL_LEVELS, BN_CLICKED);
  Command(colour, IDC_ADJUST_RESET, BN_CLICKED);
  ShowFor(kTypeBlackWhite, kOptionPlain);
  ShowFor(kTypeColor, kOptionPlain);
  EXPECT_TRUE(Visible(section_->ColorPane()));
}

TEST_F(PanesTest, OneBitEntriesAreCorrectedIntoTheirRanges) {
  ShowFor(kTypeBlackWhite, kOptionPlain);
  const CAdvanceBW* bw = section_->BlackWhitePane();
  struct Case {
    const char* typed;
    uint32_t stored;
    const char* shown;
  } thresholds[] = {{"200", 200, "200"}, {"300", 255, "255"}, {"0", 0, "0"}};
  for (const Case& c : thresholds) {
    Type(bw, IDC_BW_THRESHOLD, c.typed);
    EXPECT_EQ(pane_.current->Adjustments.noneThreshold, c.stored) << c.typed;
    EXPECT_EQ(ControlText(bw->Window(), IDC_BW_THRESHOLD), c.shown) << c.typed;
  }
  // Text enhancement shows its own threshold, which is not edited here.
  pane_.current->Adjustments.tetThreshold = 110;
  ShowFor(kTypeBlackWhite, kOptionThreshold);
  EXPECT_EQ(ControlText(bw->Window(), IDC_BW_THRESHOLD), "110");
  EXPECT_FALSE(IsWindowEnabled(Item(bw, IDC_BW_THRESHOLD)));

  // Halftone values: clamped to -100..100, and the automatic exposure ends.
  ShowFor(kTypeHalftone, kOptionPlain);
  const CAdvanceHalf* half = section_->HalftonePane();
  pane_.current->AutoExposureFlag = 1;
  const int luts = pane_.luts;
  Type(half, IDC_HALF_BRIGHTNESS, "150");
  EXPECT_EQ(pane_.current->Adjustments.halftoneBrightness, 100);
  EXPECT_EQ(ControlText(half->Window(), IDC_HALF_BRIGHTNESS), "100");
  EXPECT_EQ(pane_.current->AutoExposureFlag, 0u);
  EXPECT_GT(pane_.luts, luts);
  Type(half, IDC_HALF_CONTRAST, "-250");
  EXPECT_EQ(pane_.current->Adjustments.halftoneContrast, -100);
  // An emptied edit keeps the value and gets the slider's back when left.
  Type(half, IDC_HALF_CONTRAST, "");
  EXPECT_EQ(pane_.current->Adjustments.halftoneContrast, -100);
  Command(half, IDC_HALF_CONTRAST, EN_KILLFOCUS);
  EXPECT_EQ(ControlText(half->Window(), IDC_HALF_CONTRAST), "-100");
}

TEST_F(PanesTest, AFilterChoiceIsStoredEvenUnderTheStoredName) {
  // Two filters of one name: choosing the other one must still be stored.
  ColorChoiceItem filters[3] = {{1, 0, "Red"}, {1, 1, "Red"}, {1, 2, "Green"}};
  inf_->dropOutChoices.items = filters;
  inf_->dropOutChoices.count = 3;
  settings_.dropOutPosition = 0;
  settings_.dropOut = 0;
  std::strcpy(settings_.dropOutName, "Red");
  CAdvanceImageOption* options = new CAdvanceImageOption(owner_, &pane_, &settings_);
  ASSERT_TRUE(options->Create());
  HWND list = GetDlgItem(options->Window(), IDC_DROP_OUT);
  SendMessageA(list, CB_SETCURSEL, 1, 0);
  SendMessageA(options->Window(), WM_COMMAND, MAKEWPARAM(IDC_DROP_OUT, CBN_SELENDOK),
               reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(settings_.dropOutPosition, 1u);
  EXPECT_EQ(settings_.dropOut, 1u);
  SendMessageA(list, CB_SETCURSEL, 2, 0);
  SendMessageA(options->Window(), WM_COMMAND, MAKEWPARAM(IDC_DROP_OUT, CBN_SELENDOK),
               reinterpret_cast<LPARAM>(list));
  EXPECT_STREQ(settings_.dropOutName, "Green");
  options->DeleteThis(1);
  inf_->dropOutChoices.items = nullptr;
  inf_->dropOutChoices.count = 0;
}

TEST_F(PanesTest, EnablingTheSectionKeepsTheOneBitPanesRules) {
  const CAdvanceHalf* half = section_->HalftonePane();
  const CAdvanceBW* bw = section_->BlackWhitePane();
  struct Case {
    uint32_t type, option, document;
    int items;
    bool tone, threshold;  // halftone values editable, threshold editable
  } cases[] = {
      {kTypeHalftone, kOptionPlain, 0, 2, false, false},          // two items in the preview
      {kTypeBlackWhite, kOptionTextEnhance, 1, 1, false, false},  // black and white on film
      {kTypeBlackWhite, kOptionPlain, 0, 2, false, false},        // two items in the preview
      {kTypeBlackWhite, kOptionThreshold, 0, 1, false, false},    // the fixed threshold
      {kTypeBlackWhite, kOptionPlain, 0, 1, false, true},
      {kTypeHalftone, kOptionPlain, 0, 1, true, false},
  };
  for (const Case& c : cases) {
    settings_.documentType = c.document;
    pane_.itemCount = c.items;
    ShowFor(c.type, c.option);
    // The settings pane shows its sections' settings, then enables them.
    section_->EnableSection(TRUE);
    const bool halfShown = c.type == kTypeHalftone || c.option == kOptionTextEnhance;
    if (halfShown) {
      EXPECT_EQ(IsWindowEnabled(Item(half, IDC_HALF_BRIGHTNESS)) != FALSE, c.tone) << c.type;
      EXPECT_EQ(IsWindowEnabled(Item(half, IDC_HALF_CONTRAST_SLIDER)) != FALSE, c.tone) << c.type;
    } else {
      EXPECT_EQ(IsWindowEnabled(Item(bw, IDC_BW_THRESHOLD)) != FALSE, c.threshold) << c.option;
      EXPECT_EQ(IsWindowEnabled(Item(bw, IDC_BW_THRESHOLD_SLIDER)) != FALSE, c.threshold)
          << c.option;
    }
  }
  settings_.documentType = 1;
  pane_.itemCount = 1;
  ShowFor(kTypeBlackWhite, kOptionTextEnhance);
  section_->EnableSection(TRUE);
  PumpMessages(300ms);
  SaveScreenshot(owner_, "adjust-one-bit-enabled");
  settings_.documentType = 0;
}

TEST_F(PanesTest, EnablingTheSectionKeepsTheImageOptionsRules) {
  ColorChoiceItem filters[2] = {{1, 0, "Red"}, {1, 1, "Green"}};
  inf_->dropOutChoices = {filters, 0, 2};
  inf_->colorEnhanceChoices = {filters, 0, 2};
  // Rebuilt so that the pane knows both filter lists.
  section_->DeleteThis(1);
  section_ = new CAdvanceAdj(owner_, &pane_, &settings_, host_.get());
  ASSERT_TRUE(section_->Create());
  const CAdvanceImageOption* options = section_->ImageOptionPane();
  struct Case {
    uint32_t type, status, radio;
    bool option, dropOut, enhance;
  } cases[] = {
      {kTypeColor, 0, 2, false, false, false},      // not for a colour image
      {kTypeBlackWhite, 0, 2, true, false, false},  // usable, but off
      {kTypeBlackWhite, 1, 3, true, false, true},   // on, enhancing a colour
  };
  for (const Case& c : cases) {
    settings_.imageOptionStatus = static_cast<uint8_t>(c.status);
    settings_.imageOptionRadio = c.radio;
    settings_.edgeFill = 0;
    ShowFor(c.type, kOptionPlain);
    // The settings pane shows its sections' settings, then enables them.
    section_->EnableSection(TRUE);
    EXPECT_EQ(IsWindowEnabled(Item(options, IDC_IMAGE_OPTION)) != FALSE, c.option) << c.type;
    EXPECT_EQ(IsWindowEnabled(Item(options, IDC_DROP_OUT)) != FALSE, c.dropOut) << c.type;
    EXPECT_EQ(IsWindowEnabled(Item(options, IDC_ENHANCE)) != FALSE, c.enhance) << c.type;
    EXPECT_FALSE(IsWindowEnabled(Item(options, IDC_EDGE_FILL_AMOUNT))) << c.type;
    EXPECT_TRUE(IsWindowEnabled(Item(options, IDC_EDGE_FILL))) << c.type;
  }
  SaveScreenshot(owner_, "adjust-image-option-enabled");
  section_->DeleteThis(1);
  section_ = nullptr;
  inf_->dropOutChoices = {};
  inf_->colorEnhanceChoices = {};
}

}  // namespace
