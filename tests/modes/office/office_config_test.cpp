// Office mode after its configuration sheet: which changes draw the preview again. Office mode
// opened by the real user-interface object over the virtual flatbed, with a real pre-scan.

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modes/office/document_dlg.h"
#include "modes/professional/professional_fixture.h"
#include "preview/marquee/marq_ctl.h"
#include "scanning/scan_inf.h"
#include "shell/ui.h"
#include "vkres/config_ids.h"
#include "vkres/office_main_ids.h"

namespace {

constexpr uint8_t kMark = 0xA5;

HWND CurrentPage(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

/// Shows the sheet's last page, the one with the scanner's further options.
HWND ShowLastPage(HWND sheet) {
  HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  auto count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(count - 1), 0);
  return CurrentPage(sheet);
}

TEST(OfficeConfiguration, AChangedLampDrawsThePreviewAgainAndAnUnchangedSheetDoesNot) {
  ProfessionalFixture fixture("flatbed");
  // The scanner's mode slot asks for office mode (5) instead of professional mode (1).
  std::string ini = TempFolder::ReadFile(fixture.scanner / "scanner.ini");
  size_t slot = ini.find("40=1,2,3,5;1");
  ASSERT_NE(slot, std::string::npos);
  ini.replace(slot, 12, "40=1,2,3,5;5");
  TempFolder::WriteFile(fixture.scanner / "scanner.ini", ini);
  // The office window and its preview stay open; Open answers whether professional mode opened.
  fixture.answerer.IgnoreOthers();
  fixture.Open();
  ASSERT_TRUE(fixture.Ui() && fixture.Ui()->GetMode() == kModeOffice);
  auto* office = static_cast<CDocumentDlg*>(fixture.Ui()->Dialog());
  PressButton(office->Window(), IDC_OFFICE_PREVIEW);
  ASSERT_TRUE(fixture.Pump([&] { return !office->Busy() && office->HasPreviewWindow(); }));
  CMarqCtl* frame = office->GetCurrentFrame();
  ASSERT_TRUE(frame && frame->DefaultRecord.ImageArea.Pixels);
  const ImageInfo54& shown = frame->DefaultRecord.ImageArea;
  const size_t bytes = static_cast<size_t>(shown.Stride) * static_cast<size_t>(shown.Height);
  // The shown image is marked; drawing the preview again renders it afresh from the scan.
  auto mark = [&] { std::memset(shown.Pixels, kMark, bytes); };
  auto drawnAgain = [&] {
    for (size_t i = 0; i < bytes; ++i)
      if (shown.Pixels[i] != kMark) return true;
    return false;
  };
  for (bool toggleLamp : {false, true}) {
    bool lampShown = false;
    fixture.answerer.Expect("Configuration", IDOK, [&](HWND sheet) {
      HWND page = ShowLastPage(sheet);
      HWND lamp = GetDlgItem(page, IDC_CFG_LAMP);
      lampShown = lamp && IsWindowVisible(lamp);
      if (toggleLamp && lampShown) SendMessageA(lamp, BM_CLICK, 0, 0);
    });
    const uint8_t lampBefore = g_ScanInf->configuration.lampSelection;
    mark();
    PressButton(office->Window(), IDC_OFFICE_CONFIGURATION);
    ASSERT_TRUE(fixture.Pump([&] { return fixture.answerer.Done(); }));
    ASSERT_TRUE(fixture.Pump([&] { return IsWindowEnabled(office->Window()) != FALSE; }));
    ASSERT_TRUE(lampShown) << "the flatbed offers two lamps";
    EXPECT_EQ(g_ScanInf->configuration.lampSelection != lampBefore, toggleLamp);
    EXPECT_EQ(drawnAgain(), toggleLamp) << (toggleLamp ? "another lamp" : "nothing changed");
  }
}

}  // namespace
