// The adjustment section and the plug-in inside professional mode, opened by the user-interface
// object over the virtual scanner: a tool window through its button, the plug-in's edits reaching
// the pane, and the change to black and white.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "modes/professional/advance_menu.h"
#include "modes/professional/professional_fixture.h"
#include "platform/module.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "support/screenshot.h"
#include "vkres/advance_adjust_ids.h"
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
