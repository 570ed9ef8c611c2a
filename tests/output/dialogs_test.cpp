// The file-naming and file-save dialogs, driven as the user drives them.

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "output/file_dialogs.h"
#include "output/output_fixture.h"
#include "platform/bounded_text.h"
#include "records/format_options.h"
#include "settings/named/value_tables.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "vkres/file_naming_ids.h"
#include "vkres/file_save_ids.h"

namespace {

// Opens the file-naming dialog, the file-save dialog and sheet, and the writers' option dialogs
// with a scripted user, then compares control texts, return values and records. host_ supplies the
// settings the dialogs start from, receives what they store and collects their errors as "error N"
// in messages. A test prepares host_, starts the manager if writers are needed, registers its
// BoxAnswerer script and then makes the modal call, in that order. The last input of a script is
// the button named in Expect, so a refused OK inside the script leaves the window open for the
// next step. The folder and format-number rules are checked without a window.
class DialogsTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    // Choice 3 is the one that goes with otherLocation, so the dialogs work on the test's own
    // output folder.
    host_.primary.selectedFolder = 3;
    CopyBounded(host_.primary.otherLocation, output_);
    // With nextShow at 0 the file-save dialog can return without opening, and the script would
    // then wait for a window that does not come.
    host_.primary.nextShow = 1;
  }
};

// A click handled before the call returns, so that the next step sees its effect.
void ClickNow(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void TypeInto(HWND dialog, int id, const char* text) {
  HWND edit = GetDlgItem(dialog, id);
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  // The dialog reads the field when it loses the focus, as it does when the user tabs away.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
}

TEST_F(DialogsTest, TheNamingDialogRefusesBadPrefixesAndCorrectsCounters) {
  NamingRecord naming = {};
  CopyBounded(naming.prefix, "img");
  naming.useCounter = 1;
  naming.counterDigits = 6;
  naming.startNumber = 150;
  std::string sampleBefore, digitsAfterSeven, startAfterPaste;
  BoxAnswerer boxes;
  boxes.Expect("File Name", IDOK, [&](HWND dialog) {
    sampleBefore = ControlText(dialog, IDC_NAMING_SAMPLE);
    SaveScreenshot(dialog, "file_naming");
    // A dot in the prefix gives error 12 and an empty prefix gives error 13. Both times the dialog
    // stays open, since the script goes on working in it.
    TypeInto(dialog, IDC_NAMING_PREFIX, "a.b");
    ClickNow(dialog, IDOK);
    TypeInto(dialog, IDC_NAMING_PREFIX, "");
    ClickNow(dialog, IDOK);
    SendMessageA(GetDlgItem(dialog, IDC_NAMING_DIGITS), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("7"));
    // The digit count is corrected on EN_UPDATE, while the user types, and not when the field
    // loses the focus as TypeInto reports. 7 is out of range and turns into 4.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_NAMING_DIGITS, EN_UPDATE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_NAMING_DIGITS)));
    digitsAfterSeven = ControlText(dialog, IDC_NAMING_DIGITS);
    // A pasted text with letters gets past the digits-only style; the last number comes back.
    HWND start = GetDlgItem(dialog, IDC_NAMING_START);
    // The focus is announced while the field still holds 150, which is the number expected back
    // after the bad text.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_NAMING_START, EN_SETFOCUS),
                 reinterpret_cast<LPARAM>(start));
    SendMessageA(start, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("15x"));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_NAMING_START, EN_UPDATE),
                 reinterpret_cast<LPARAM>(start));
    startAfterPaste = ControlText(dialog, IDC_NAMING_START);
    // Two digits reach 99 at most, so the start number 150 falls back to 1 when the dialog closes.
    TypeInto(dialog, IDC_NAMING_DIGITS, "2");
    // A valid prefix again, so that the closing OK is accepted and adds no third message.
    TypeInto(dialog, IDC_NAMING_PREFIX, "scan");
  });
  CFileNamingDlg dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(&naming, "tif"), 1);
  // Prefix, underscore, then 150 padded to the six digits asked for.
  EXPECT_EQ(sampleBefore, "img_000150.tif");
  EXPECT_EQ(host_.messages, (std::vector<std::string>{"error 12", "error 13"}));
  EXPECT_EQ(digitsAfterSeven, "4");
  EXPECT_EQ(startAfterPaste, "150");
  EXPECT_STREQ(naming.prefix, "scan");
  EXPECT_EQ(naming.counterDigits, 2);
  EXPECT_EQ(naming.startNumber, 1u) << "150 does not fit in two digits";
}

TEST_F(DialogsTest, TheFileSaveDialogFollowsTheFormatAndLocksColourManagementForPrintMatching) {
  StartManager("zqjpg.dll", "jpg");
  std::string sampleJpeg, sampleAfter;
  BoxAnswerer boxes;
  boxes.Expect("File Save Settings", IDOK, [&](HWND dialog) {
    SaveScreenshot(dialog, "file_save");
    sampleJpeg = ControlText(dialog, IDC_SAVE_SAMPLE);
    HWND combo = GetDlgItem(dialog, IDC_SAVE_FORMAT);
    // Starting at -1 searches the list from its first row. A name that is not there gives -1 as
    // well, and setting that row would clear the selection.
    LRESULT row = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>("Chromalink II (TIFF) (*.tif)"));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // CB_SETCURSEL does not notify the parent, so the dialog has to be told before the sample and
    // the format can change.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SAVE_FORMAT, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    sampleAfter = ControlText(dialog, IDC_SAVE_SAMPLE);
  });
  // On before the dialog opens, so the 0 checked below is the work of the print-matching format.
  host_.config.icm = 1;
  CFileSaveDlg dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(0, 1), 1);
  EXPECT_EQ(sampleJpeg, "img_0001.jpg");
  EXPECT_EQ(sampleAfter, "img_0001.tif");
  EXPECT_STREQ(host_.primary.fileFormat, "zqpmt.dll");
  EXPECT_STREQ(host_.primary.fileExtension, "tif");
  EXPECT_EQ(host_.config.icm, 0u);
  EXPECT_EQ(host_.config.colorManagementOff, 1u);
  // back() on an empty vector is undefined, so this has to stop the test. The last capability sent
  // is 56, with a single byte of 1.
  ASSERT_FALSE(host_.capabilitySets.empty());
  EXPECT_EQ(host_.capabilitySets.back().first, 56u);
  EXPECT_EQ(host_.capabilitySets.back().second, std::vector<uint8_t>{1});
}

TEST_F(DialogsTest, TheFileSaveDialogIsSkippedWhenNotWantedAndKeepsAnUnwritableFolderOpen) {
  StartManager("zqjpg.dll", "jpg");
  host_.primary.nextShow = 0;
  {
    CFileSaveDlg dialog(nullptr);
    // The skipped dialog answers 1, the same as OK, so a caller carries on with the stored
    // settings.
    EXPECT_EQ(dialog.DoModal(1, 1), 1) << "no window";
  }
  host_.primary.nextShow = 1;
  BoxAnswerer boxes;
  boxes.Expect("File Save Settings", IDCANCEL, [&](HWND dialog) {
    // The folder disappears while the dialog is open. OK then reports error 28 and the window
    // stays, until the Cancel given to Expect closes it with result 2.
    TempFolder::RemoveTree(output_);
    ClickNow(dialog, IDOK);
  });
  CFileSaveDlg dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(0, 1), 2);
  EXPECT_EQ(host_.messages, (std::vector<std::string>{"error 28"}));
}

TEST_F(DialogsTest, TheSheetShowsBothOutputsAndStoresTheSharedSwitchesInBoth) {
  StartManager("zqjpg.dll", "jpg");
  manager_->SetSecondaryEnabled(true);
  // The second output is a copy of the first apart from its format and extension, so a mix-up of
  // the two records shows in fileFormat.
  host_.secondary = host_.primary;
  CopyBounded(host_.secondary.fileFormat, "zqtif.dll");
  CopyBounded(host_.secondary.fileExtension, "tif");
  // Off at the start, so one press of the button turns it on.
  host_.primary.overWrite = 0;
  host_.primary.activeTab = 1;  // the primary page was the last one shown
  std::string help;
  bool contextHelp = true;
  BoxAnswerer boxes;
  boxes.Expect("File Save Settings", IDOK, [&](HWND sheet) {
    HWND page = PropSheet_GetCurrentPageHwnd(sheet);
    SaveScreenshot(sheet, "file_save_sheet");
    help = ControlText(sheet, IDHELP);
    contextHelp = (GetWindowLongA(sheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0;
    // Pressed on the primary page alone; the value must still arrive in the secondary record.
    PressButton(page, IDC_SAVE_OVERWRITE);
  });
  CFileSaveSheet sheet(nullptr, true);
  EXPECT_EQ(sheet.DoModal(0, 1, host_.primary, host_.secondary), 1);
  // The configuration sheet's callback: its Help text with the access key, no question mark.
  EXPECT_EQ(help, host_.LoadResString(3103));
  EXPECT_NE(help.find('&'), std::string::npos);
  // The variable started as true, so this also fails if the script did not run.
  EXPECT_FALSE(contextHelp);
  FileSaveRecord primary, secondary;
  sheet.GetPrimaryRecord(&primary);
  sheet.GetSecondaryRecord(&secondary);
  EXPECT_STREQ(secondary.fileFormat, "zqtif.dll");
  EXPECT_EQ(host_.primary.overWrite, 1u);
  EXPECT_EQ(host_.secondary.overWrite, 1u);
}

// The sheet's window icons are loaded for it each time it opens: they go with the sheet.
TEST_F(DialogsTest, TheSheetsIconsGoWithTheSheet) {
  StartManager("zqjpg.dll", "jpg");
  HICON icons[2] = {};
  BoxAnswerer boxes;
  boxes.Expect("File Save Settings", IDOK, [&](HWND sheet) {
    // The handles are taken while the sheet is open; afterwards there is no window left to ask.
    icons[0] = reinterpret_cast<HICON>(SendMessageA(sheet, WM_GETICON, ICON_BIG, 0));
    icons[1] = reinterpret_cast<HICON>(SendMessageA(sheet, WM_GETICON, ICON_SMALL, 0));
  });
  {
    CFileSaveSheet sheet(nullptr, false);
    EXPECT_EQ(sheet.DoModal(0, 1, host_.primary, host_.secondary), 1);
  }
  for (HICON icon : icons) {
    // GetIconInfo fails for a null handle as well, so without this check a sheet that had no icons
    // would pass.
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(icon, &info)) << "an icon of the closed sheet is still alive";
  }
}

// A browsed folder passes only when the file names shown would fit in it; otherwise the browser
// comes back after the error, and a browse given up then leaves the folder that was there.
TEST_F(DialogsTest, TheSheetBrowsesAgainUntilTheShownNameFitsTheFolder) {
  StartManager("zqjpg.dll", "jpg");
  // The whole field is cleared first, so nothing of an earlier prefix follows the 40 letters.
  std::memset(host_.primary.naming.prefix, 0, sizeof host_.primary.naming.prefix);
  std::memset(host_.primary.naming.prefix, 'p', 40);  // the sample is 44 characters long
  std::string deep = output_;
  if (deep.back() != '\\') deep += '\\';
  // Fills the path up to 215 characters. That is short enough for the folder to be created, but
  // the long file name no longer fits behind it. output_ has to be shorter than 215, since the
  // subtraction is unsigned.
  deep += std::string(215 - deep.size(), 'd');
  ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
  std::string kept = temp_ / "kept";
  TempFolder::MakeFolder(kept);
  struct Case {
    std::vector<std::string> browsed;
    // The folder expected at the end. In the first case the browser returns the deep folder, then
    // output_, which is taken. In the second it has nothing more to return after the deep one,
    // which counts as giving up, so "kept" stays.
    std::string other;
  } cases[] = {{{deep, output_}, output_}, {{deep}, kept}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.browsed.size());
    // host_ lives through both cases, so the error of the first would otherwise be counted in the
    // second.
    host_.messages.clear();
    host_.browsedFolders = c.browsed;
    CopyBounded(host_.primary.otherLocation, kept);
    std::string leaf;
    BoxAnswerer boxes;
    boxes.Expect("File Save Settings", IDCANCEL, [&](HWND sheet) {
      HWND page = PropSheet_GetCurrentPageHwnd(sheet);
      SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SAVE_BROWSE, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_SAVE_BROWSE)));
      leaf = ControlText(page, IDC_SAVE_OTHER_LEAF);
    });
    CFileSaveSheet sheet(nullptr, false);
    sheet.DoModal(0, 1, host_.primary, host_.secondary);
    EXPECT_EQ(host_.messages, (std::vector<std::string>{"error 19"}));
    // Empty means the browser did come back after the refusal and used up the folders prepared for
    // it.
    EXPECT_TRUE(host_.browsedFolders.empty());
    FileSaveRecord record{};
    // The sheet's own record carries the browsed folder even though the sheet was closed with
    // Cancel.
    sheet.GetPrimaryRecord(&record);
    EXPECT_EQ(std::string(record.otherLocation), c.other);
    EXPECT_EQ(leaf, CFileSaveDlg::GetFolderLeaf(c.other.c_str()));
  }
  RemoveDirectoryA(deep.c_str());
}

TEST(CommandLineOutputTest, FormatNumbersOutsideTheTableLeaveTheWriterAlone) {
  std::string extension, library;
  for (uint32_t format : {5u, 6u, 7u, 9u}) {
    EXPECT_FALSE(GetFormatWriterFiles(format, &extension, &library)) << format;
    // A refused number leaves the strings as they were, so a caller can keep the writer it already
    // had.
    EXPECT_TRUE(extension.empty());
  }
  EXPECT_TRUE(GetFormatWriterFiles(4, &extension, &library));
  EXPECT_EQ(library, "zqpdf.dll");
  FileSaveRecord record = {};
  // Choice 0 with a location that matches neither folder becomes 2, and the pictures folder
  // replaces the location.
  record.selectedFolder = 0;
  CopyBounded(record.location, "C:\\elsewhere");
  CopyBounded(record.otherLocation, "C:\\scans");
  ReconcileSelectedFolder(&record, "C:\\docs", "C:\\pictures");
  EXPECT_EQ(record.selectedFolder, 2u);
  EXPECT_STREQ(record.location, "C:\\pictures");
  // Choice 4 means that the location was given directly: it moves into otherLocation and the
  // choice becomes 3.
  record.selectedFolder = 4;
  CopyBounded(record.location, "C:\\given");
  ReconcileSelectedFolder(&record, "C:\\docs", "C:\\pictures");
  EXPECT_EQ(record.selectedFolder, 3u);
  EXPECT_STREQ(record.otherLocation, "C:\\given");
  // Choice 2 needs a pictures folder; when that is empty the choice falls back to 1.
  record.selectedFolder = 2;
  ReconcileSelectedFolder(&record, "C:\\docs", "");
  EXPECT_EQ(record.selectedFolder, 1u) << "no pictures folder";
  EXPECT_EQ(CFileSaveDlg::GetFolderLeaf("C:\\a\\scans"), "scans");
  // A drive root has no last part, so it comes back whole.
  EXPECT_EQ(CFileSaveDlg::GetFolderLeaf("C:\\"), "C:\\");
}

}  // namespace

namespace {

class WriterOptionsTest : public OutputTest {};

// Finds a writer by its display name, or answers null. The pointer leads to the manager's own
// entry, so a summary changed by ShowWriterOptions can be read through it afterwards.
WriterEntry* RowNamed(CFormatMgr& manager, const char* displayName) {
  for (int i = 0; i < manager.Primary()->GetWriterCount(); ++i) {
    WriterEntry* row = manager.GetFormatEntry(i);
    if (std::string(row->info.displayName) == displayName) return row;
  }
  return nullptr;
}

TEST_F(WriterOptionsTest, EachWriterOffersOnlyTheOptionsThatTakeEffect) {
  StartManager("zqjpg.dll", "jpg");
  WriterEntry* jpeg = RowNamed(*manager_, "JPEG (*.jpg)");
  WriterEntry* pdf = RowNamed(*manager_, "PDF (*.pdf)");
  WriterEntry* bmp = RowNamed(*manager_, "BITMAP (*.bmp)");
  // The rows are used without further checks below, so a missing writer ends the test here.
  ASSERT_TRUE(jpeg && pdf && bmp);
  EXPECT_EQ(bmp->info.hasOptions, 0);
  EXPECT_STREQ(bmp->info.optionSummary, "");
  {
    BoxAnswerer boxes;
    boxes.Expect("JPEG Options", IDOK, [](HWND dialog) {
      SaveScreenshot(dialog, "jpeg_options");
      SetDlgItemTextA(dialog, 100, "50");
    });
    EXPECT_EQ(manager_->ShowWriterOptions(nullptr, jpeg), 0);
  }
  // Read back from the host, which shows that the quality was stored and not just shown in the
  // summary.
  JpegOptions stored = {};
  ASSERT_TRUE(host_.GetFormatOptions(kOptionsJpeg, &stored));
  EXPECT_EQ(stored.quality, 50u);
  EXPECT_STREQ(jpeg->info.optionSummary, "Quality 50");
  {
    BoxAnswerer boxes;
    boxes.Expect("PDF Options", IDOK, [](HWND dialog) {
      SaveScreenshot(dialog, "pdf_options");
      // Button 103 turns splitting on; the number in field 100 is then the count of pages for each
      // file.
      PressButton(dialog, 103);
      SetDlgItemTextA(dialog, 100, "5");
    });
    EXPECT_EQ(manager_->ShowWriterOptions(nullptr, pdf), 0);
  }
  EXPECT_STREQ(pdf->info.optionSummary, "A new file every 5 pages");
  {
    BoxAnswerer boxes;
    boxes.Expect("TIFF Options", IDCANCEL,
                 [](HWND dialog) { SaveScreenshot(dialog, "tiff_options"); });
    // Cancel answers 100 where a completed dialog answers 0.
    EXPECT_EQ(manager_->ShowWriterOptions(nullptr, RowNamed(*manager_, "TIFF (*.tif)")), 100)
        << "cancelled";
  }
  // Compression ticked on: the code stored is one the settings can keep, so it comes back. The
  // dialog wears the icon of the window that opened it.
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  // A shared system icon, which must not be destroyed, so the test has nothing to release for it.
  HICON program = LoadIconA(nullptr, IDI_APPLICATION);
  SendMessageA(owner, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(program));
  for (auto [name, kind] : {std::pair{"TIFF (*.tif)", kOptionsTiff},
                            std::pair{"Multi-TIFF (*.tif)", kOptionsMultiTiff}}) {
    SCOPED_TRACE(name);
    WriterEntry* row = RowNamed(*manager_, name);
    ASSERT_NE(row, nullptr);
    BoxAnswerer boxes;
    HICON shown = nullptr;
    boxes.Expect("TIFF Options", IDOK, [&](HWND dialog) {
      shown = reinterpret_cast<HICON>(SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0));
      PressButton(dialog, 101);
    });
    EXPECT_EQ(manager_->ShowWriterOptions(owner, row), 0);
    // The same handle as the owner's small icon, not merely a similar picture.
    EXPECT_EQ(shown, program);
    TiffOptions tiff = {};
    ASSERT_TRUE(host_.GetFormatOptions(kind, &tiff));
    int32_t section = 0;
    EXPECT_TRUE(
        LookupIdByValue(kTiffColorTable, static_cast<int32_t>(tiff.compressionColor), section))
        << tiff.compressionColor;
    // 5 is the TIFF code for LZW, the name that the summary shows.
    EXPECT_EQ(tiff.compressionColor, 5u);
    EXPECT_STREQ(row->info.optionSummary, "Compressed (LZW)");
  }
  // The owner is needed until both dialogs have closed, so it goes after the loop.
  DestroyWindow(owner);
}

}  // namespace
