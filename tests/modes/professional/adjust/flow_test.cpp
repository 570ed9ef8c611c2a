// The adjustment section and the plug-in inside professional mode, opened by the user-interface
// object over the virtual scanner: a tool window through its button, the plug-in's edits reaching
// the pane, and the change to black and white.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "end_to_end/dist.h"
#include "modes/common/colour_filters/color_filter_dlg.h"
#include "modes/professional/advance_menu.h"
#include "modes/professional/professional_fixture.h"
#include "platform/module.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "support/screenshot.h"
#include "vkres/advance_adjust_ids.h"
#include "vkres/color_filter_ids.h"
#include "vkres/professional_ids.h"
#include "vkui/imagecontrol.h"

namespace {

using CurrentHostFunction = CHostInterface*(__cdecl*)();

/// The combo index of the item of a scanner list with the id.
int IndexOfName(HWND section, int control, const OptionItem* items, int32_t count, uint32_t id) {
  for (int32_t i = 0; i < count; ++i) {
    if (items[i].id != id) continue;
    return static_cast<int>(SendDlgItemMessageA(section, control, CB_FINDSTRINGEXACT,
                                                static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(items[i].name)));
  }
  return -1;
}

int ImageTypeIndex(ProfessionalFixture& fixture, uint32_t id) {
  const OptionList<ImageTypeItem>& types = g_ScanInf->imageTypeList;
  HWND section = fixture.SectionOf(IDC_DEST_TYPE);
  for (int32_t i = 0; i < types.count; ++i) {
    if (types.items[i].id != id) continue;
    return static_cast<int>(SendDlgItemMessageA(section, IDC_DEST_TYPE, CB_FINDSTRINGEXACT,
                                                static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(types.items[i].name)));
  }
  return -1;
}

void Click(ProfessionalFixture& fixture, int control) {
  HWND section = fixture.SectionOf(control);
  SendMessageA(section, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(section, control)));
}

TEST(AdjustFlow, ToolWindowsAndTheBlackAndWhitePanes) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  ASSERT_TRUE(fixture.Open());
  ASSERT_TRUE(fixture.Preview());
  CAdvanceMenu* pane = fixture.Pane();
  ASSERT_NE(fixture.SectionOf(IDC_TOOL_LEVELS), nullptr);

  // The levels button opens the level window at its first place.
  Click(fixture, IDC_TOOL_LEVELS);
  HWND levels = FindWindowA("VkImgCtlToolWindow", "Levels");
  ASSERT_TRUE(levels);
  RECT r{};
  GetWindowRect(levels, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 50);
  PumpMessages(200ms);
  SaveScreenshot(levels, "flow-levels");

  // What the plug-in sets reaches the marquee and marks the adjustment as changed.
  auto currentHost =
      FindExport<CurrentHostFunction>(GetModuleHandleA("VkImgCtl.dll"), "CurrentHost");
  ASSERT_TRUE(currentHost);
  CHostInterface* host = currentHost();
  ASSERT_TRUE(host);
  MarqueeRecord* marquee = pane->GetCurrentMarquee();
  ASSERT_TRUE(marquee);
  marquee->ResetFlag = 0;
  ColorBlock colour{20, 10, 0, {0, 0, 0}};
  EXPECT_EQ(host->SetValue(kValueColor, &colour), kHostDone);
  EXPECT_EQ(marquee->Adjustments.colorBrightness, 20);
  EXPECT_EQ(marquee->ResetFlag, 1u);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(fixture.SectionOf(IDC_ADJUST_RESET), IDC_ADJUST_RESET)));
  LevelBlock block{};
  EXPECT_EQ(host->GetValue(kValueLevelsGamma, &block), kHostUnknownValue);

  // Black and white closes the tools, keeps their place and shows the threshold.
  const int blackWhite = ImageTypeIndex(fixture, 6);
  ASSERT_GE(blackWhite, 0);
  fixture.Choose(IDC_DEST_TYPE, blackWhite);
  EXPECT_FALSE(IsWindow(levels));
  const std::string environment = std::string(g_Settings->UserKey().path) + "\\Environment";
  DWORD x = 0;
  EXPECT_TRUE(
      PrivateRegistry::GetDword(HKEY_CURRENT_USER, environment, "Level Adjustment Position X", &x));
  EXPECT_EQ(x, 50u);
  HWND bw = fixture.SectionOf(IDC_BW_THRESHOLD);
  ASSERT_TRUE(bw);
  if (g_ScanInf->imageOptionList.items &&
      IndexOfName(fixture.SectionOf(IDC_DEST_OPTION), IDC_DEST_OPTION,
                  g_ScanInf->imageOptionList.items, g_ScanInf->imageOptionList.count, 0) >= 0) {
    fixture.Choose(IDC_DEST_OPTION, IndexOfName(fixture.SectionOf(IDC_DEST_OPTION), IDC_DEST_OPTION,
                                                g_ScanInf->imageOptionList.items,
                                                g_ScanInf->imageOptionList.count, 0));
  }
  EXPECT_TRUE(IsWindowVisible(bw));
  SetDlgItemTextA(bw, IDC_BW_THRESHOLD, "200");
  EXPECT_EQ(pane->GetCurrentMarquee()->Adjustments.noneThreshold, 200u);
  PumpMessages(200ms);
  SaveScreenshot(fixture.Window(), "flow-black-white");
}

}  // namespace

namespace {

// A named callback: a lambda has no stdcall conversion on 32-bit Windows.
BOOL CALLBACK MatchFilterWindow(HWND window, LPARAM out) {
  if (IsWindowVisible(window) && GetDlgItem(window, IDC_FILTER_HUE_BAR)) {
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
  }
  return TRUE;
}

/// The shown colour-filter window of the mode, else null.
CColorFilterDlg* ShownFilterWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), MatchFilterWindow, reinterpret_cast<LPARAM>(&found));
  return found ? CBaseDlg::FromWindow<CColorFilterDlg>(found) : nullptr;
}

TEST(AdjustFlow, AFilterMadeInTheEditorIsChosenAndReachesTheScan) {
  ProfessionalFixture fixture;
  fixture.answerer.IgnoreOthers();
  // User filters are offered only beside an enhancement-filter library that has colour filters;
  // the scan options read its version once, while the mode opens.
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  const std::string beside = std::string(program, std::strrchr(program, '\\') + 1) + "VkDDE.dll";
  ASSERT_TRUE(CopyFileA((DistFolder() + "VkDDE.dll").c_str(), beside.c_str(), FALSE));
  const bool opened = fixture.Open();
  DeleteFileA(beside.c_str());
  ASSERT_TRUE(opened);
  const int gray = ImageTypeIndex(fixture, 4);
  ASSERT_GE(gray, 0);
  fixture.Choose(IDC_DEST_TYPE, gray);
  ASSERT_TRUE(fixture.Preview());
  ModeScanSettings& settings = fixture.Pane()->CurrentSettings();
  HWND pane = fixture.SectionOf(IDC_DROP_OUT);
  ASSERT_TRUE(pane);
  Click(fixture, IDC_IMAGE_OPTION);
  Click(fixture, IDC_DROP_OUT_RADIO);
  ASSERT_EQ(settings.imageOptionStatus, 1);

  // The editing entry follows the built-in filters and opens the editor.
  const int builtIn = g_ScanInf->dropOutChoices.count;
  ASSERT_TRUE(g_ScanInf->dropOutChoices.customFilter);
  fixture.Choose(IDC_DROP_OUT, builtIn);
  CColorFilterDlg* editor = ShownFilterWindow();
  ASSERT_TRUE(editor) << "the editing entry opens the colour-filter window";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(pane, IDC_DROP_OUT))) << "the list waits for the editor";

  // A range picked on the preview is in effect at once, as the filter being edited.
  ASSERT_TRUE(editor->PickAt(10, 10));
  fixture.Pump([] { return false; }, 200ms);
  uint32_t value = 0, id = 0;
  fixture.Pane()->GetDropOutChoice(&value, &id);
  EXPECT_EQ(id, kUserFilterId);
  EXPECT_EQ(value, static_cast<uint32_t>(builtIn) + 12);
  SaveScreenshot(editor->Window(), "flow-colour-filter");

  // Saved under a name and closed, the filter becomes the stored choice.
  SetDlgItemTextA(editor->Window(), IDC_FILTER_NAME, "Stamp red");
  SendMessageA(editor->Window(), WM_COMMAND, MAKEWPARAM(IDC_FILTER_NAME, CBN_EDITUPDATE),
               reinterpret_cast<LPARAM>(GetDlgItem(editor->Window(), IDC_FILTER_NAME)));
  SendMessageA(editor->Window(), WM_COMMAND, MAKEWPARAM(IDC_FILTER_SAVE, BN_CLICKED), 0);
  SendMessageA(editor->Window(), WM_COMMAND, MAKEWPARAM(IDC_FILTER_CLOSE, BN_CLICKED), 0);
  EXPECT_EQ(ShownFilterWindow(), nullptr);
  EXPECT_EQ(settings.dropOut, kUserFilterId);
  EXPECT_STREQ(settings.dropOutName, "Stamp red");
  EXPECT_EQ(settings.dropOutPosition, static_cast<uint32_t>(builtIn));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(pane, IDC_DROP_OUT)));
  char shown[64] = {};
  GetDlgItemTextA(pane, IDC_DROP_OUT, shown, sizeof shown);
  EXPECT_STREQ(shown, "Stamp red");

  // The scan sends the user filter's ranges to the scanner.
  PressButton(fixture.Window(), IDC_PRO_SCAN);
  EXPECT_TRUE(fixture.Pump([&] { return fixture.Transfers() >= 2 && !fixture.Pane()->Busy(); }));
  EXPECT_NE(fixture.ScannerLog().find("147 3 1 entries"), std::string::npos);
}

}  // namespace
