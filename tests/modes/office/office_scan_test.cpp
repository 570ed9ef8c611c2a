// Office mode's scan starts as the scanner meets them: office mode opened by the real
// user-interface object over the virtual scanner, with the scanner's call log.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "modes/office/document_dlg.h"
#include "modes/professional/professional_fixture.h"
#include "scanning/scan_inf.h"
#include "shell/ui.h"
#include "support/screenshot.h"
#include "util/text.h"
#include "vkres/office_main_ids.h"
#include "vkres/scanning_strings.h"

namespace {

/// Office mode over the model, its window open; extra lines go to the scanner's slots.
CDocumentDlg* OpenOffice(ProfessionalFixture& fixture) {
  std::string ini = TempFolder::ReadFile(fixture.scanner / "scanner.ini");
  size_t slot = ini.find("40=1,2,3,5;1");
  if (slot == std::string::npos) return nullptr;
  ini.replace(slot, 12, "40=1,2,3,5;5");
  TempFolder::WriteFile(fixture.scanner / "scanner.ini", ini);
  fixture.Open();
  if (!fixture.Ui() || fixture.Ui()->GetMode() != kModeOffice) return nullptr;
  return static_cast<CDocumentDlg*>(fixture.Ui()->Dialog());
}

// The margin around a detected page is kept in the unit the configuration shows; the scanner
// takes it in inches, whichever unit that is.
TEST(OfficeScan, APreviewOfADetectedPageSendsTheOverScanMarginInInches) {
  // A flatbed that finds the page's size by itself.
  ProfessionalFixture fixture("flatbed", "77=flag:1\n");
  fixture.answerer.IgnoreOthers();
  CDocumentDlg* office = OpenOffice(fixture);
  ASSERT_TRUE(office);
  SourceSizeEntry& size = office->DocumentSize();
  size.sizeId = 0;
  LoadResString(IDS_SOURCE_SIZE_AUTOMATIC, size.name, sizeof size.name);
  g_ScanInf->configuration.previewUnits = 1;
  g_ScanInf->configuration.overScanMargin = 2.54;
  PressButton(office->Window(), IDC_OFFICE_PREVIEW);
  ASSERT_TRUE(fixture.Pump([&] { return !office->Busy() && office->HasPreviewWindow(); }));
  std::string log = fixture.ScannerLog();
  std::erase(log, '\r');
  EXPECT_NE(log.find("151 3 0.1\n"), std::string::npos) << "2.54 mm is a tenth of an inch";
  EXPECT_EQ(log.find("151 3 2.54\n"), std::string::npos);
}

// A scan that the user stops before it starts gives the scanner's own button back: the next press
// of it is a scan again.
TEST(OfficeScan, AScanRefusedAtTheFeederLeverAlertLeavesTheScannersButtonOn) {
  // A feeder with a lever for thick cards, set for paper.
  ProfessionalFixture fixture("feeder", "164=flag:1\n170=flag:1\n");
  fixture.answerer.AnswerOthersWith(IDCANCEL);
  CDocumentDlg* office = OpenOffice(fixture);
  ASSERT_TRUE(office);
  auto* inf = static_cast<CScanInf*>(g_ScanInf);
  int32_t feeder = -1;
  for (int32_t i = 0; i < inf->documentSourceList.count && feeder < 0; ++i) {
    if (inf->documentSourceList.items[i].id == 1 || inf->documentSourceList.items[i].id == 2)
      feeder = i;
  }
  ASSERT_GE(feeder, 0);
  office->CurrentSettings().documentSource = static_cast<uint32_t>(feeder);
  // A card, which wants the lever turned.
  SourceSizeEntry& size = office->DocumentSize();
  size.sizeId = 34;
  std::strcpy(size.widthInch, "2.13");
  std::strcpy(size.heightInch, "3.37");
  size.location = 0;
  ASSERT_EQ(inf->IsScanEnabled(), 1);
  fixture.answerer.Expect("feeder lever", IDCANCEL,
                          [](HWND alert) { SaveScreenshot(alert, "office-feeder-lever-alert"); });
  PressButton(office->Window(), IDC_OFFICE_SCAN);
  ASSERT_TRUE(fixture.Pump([&] { return fixture.answerer.Done(); })) << "the alert about the lever";
  ASSERT_TRUE(fixture.Pump([&] { return IsWindowEnabled(office->Window()) != FALSE; }));
  EXPECT_EQ(fixture.Transfers(), 0);
  EXPECT_EQ(inf->IsScanEnabled(), 1);
}

// A page laid across is fed turned: the scanner is told to turn it back unless the size's entry
// is one the scanner itself takes turned.
TEST(OfficeScan, APageLaidAcrossAsksTheScannerToTurnItUnlessItsEntryIsTakenTurned) {
  for (uint32_t flags : {0u, 1u}) {
    SCOPED_TRACE(flags);
    ProfessionalFixture fixture("flatbed");
    fixture.answerer.AnswerOthersWith(IDOK);
    CDocumentDlg* office = OpenOffice(fixture);
    ASSERT_TRUE(office);
    SourceSizeEntry& size = office->DocumentSize();
    size.sizeId = 1;
    std::strcpy(size.widthInch, "8.27");
    std::strcpy(size.heightInch, "5.83");
    size.location = 1;
    size.displayFlags = flags;
    PressButton(office->Window(), IDC_OFFICE_SCAN);
    ASSERT_TRUE(fixture.Pump([&] { return fixture.Transfers() > 0 && !office->Busy(); }));
    std::string log = fixture.ScannerLog();
    std::erase(log, '\r');
    size_t rotation = log.rfind("\n12 3 ");
    ASSERT_NE(rotation, std::string::npos);
    EXPECT_EQ(log.substr(rotation + 1, log.find('\n', rotation + 1) - rotation - 1),
              flags == 0 ? "12 3 17" : "12 3 0");
  }
}

}  // namespace
