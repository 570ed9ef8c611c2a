// The file-naming dialog, the file-save dialog and the file-save sheet, opened over the real
// settings store: each opens again where the user left it, after the program was closed and
// started again too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "output/file_dialogs.h"
#include "output/format_mgr.h"
#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "shell/hosts/real_shell.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "util/globals.h"

namespace {

POINT TopLeft(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return POINT{rect.left, rect.top};
}

void MoveTo(HWND window, POINT corner) {
  // SWP_NOSIZE makes the two zeros ignored, so the window keeps its size.
  SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

/// The user interface opened with the format manager that the stand-alone program adds.
class OpenRun {
 public:
  explicit OpenRun(RealShell& shell) : shell_(shell), ui_(shell.Open()) {
    // When opening failed, ready_ stays false and no format manager is made; the destructor then
    // has nothing to close.
    if (!ui_) return;
    formats_ = std::make_unique<CFormatMgr>(nullptr, 2);
    g_FormatMgr = formats_.get();
    ready_ = formats_->Initialize(g_Instance) == 0;
  }
  // Runs in reverse of the constructor: the global pointer is cleared before its target is
  // destroyed, and the user interface closes last.
  ~OpenRun() {
    g_FormatMgr = nullptr;
    formats_.reset();
    if (ui_) shell_.Close(ui_);
  }
  bool Ready() const { return ready_; }

 private:
  RealShell& shell_;
  CUI* ui_;
  std::unique_ptr<CFormatMgr> formats_;
  bool ready_ = false;
};

// The expected answer is registered before DoModal, because DoModal returns only once the dialog
// has ended. The inspect callback is therefore the place where a test can read or move the open
// window.
void RunNaming(BoxAnswerer& boxes, int button, const std::function<void(HWND)>& inspect) {
  boxes.Expect("File Name", button, inspect);
  NamingRecord naming{};
  CopyBounded(naming.prefix, "img");
  CFileNamingDlg dialog(nullptr);
  dialog.DoModal(&naming, "bmp");
}

void RunFileSave(BoxAnswerer& boxes, int button, const std::function<void(HWND)>& inspect) {
  boxes.Expect("File Save Settings", button, inspect);
  CFileSaveDlg dialog(nullptr);
  dialog.DoModal(0, 1);
}

TEST(WindowPositions, TheFileDialogsOpenWhereTheyWereLeftAfterARestart) {
  RealShell shell;
  // Three different corners, so a position stored under the wrong dialog shows up as a mismatch.
  const POINT naming{131, 77}, fileSave{173, 91}, sheet{57, 143};
  POINT namingFirst{}, namingAgain{}, fileSaveAgain{}, sheetOpened{}, fileSaveAfterSheet{};
  {
    // The answerer is declared before the run and so outlives it: it is still there while the
    // run's destructor closes the user interface.
    BoxAnswerer boxes;
    boxes.AnswerOthersWith(IDOK);
    OpenRun run(shell);
    ASSERT_TRUE(run.Ready());
    RunNaming(boxes, IDOK, [&](HWND dialog) {
      namingFirst = TopLeft(dialog);
      MoveTo(dialog, naming);
    });
    // Naming is left with OK and file save with Cancel; the checks below expect the position to be
    // kept either way.
    RunFileSave(boxes, IDCANCEL, [&](HWND dialog) { MoveTo(dialog, fileSave); });
  }
  {
    BoxAnswerer boxes;
    boxes.AnswerOthersWith(IDOK);
    // The first run's user interface was closed at the end of its block, so positions found here
    // have survived that close and a new Open on the same shell.
    OpenRun run(shell);
    ASSERT_TRUE(run.Ready());
    RunNaming(boxes, IDCANCEL, [&](HWND dialog) {
      namingAgain = TopLeft(dialog);
      SaveScreenshot(GetDesktopWindow(), "file_naming_reopened");
    });
    RunFileSave(boxes, IDCANCEL, [&](HWND dialog) {
      fileSaveAgain = TopLeft(dialog);
      SaveScreenshot(GetDesktopWindow(), "file_save_reopened");
    });
    // The two-page sheet shares the file-save dialog's place.
    boxes.Expect("File Save Settings", IDCANCEL, [&](HWND window) {
      // The corner is read before the move: it should still be 173,91 from the first run. The move
      // to 57,143 is what the plain file-save dialog opened next has to show.
      sheetOpened = TopLeft(window);
      MoveTo(window, sheet);
    });
    FileSaveRecord primary{}, secondary{};
    g_OutputHost->GetFileSaveSettings(&primary);
    secondary = primary;
    CFileSaveSheet twoPages(nullptr, true);
    twoPages.DoModal(0, 1, primary, secondary);
    RunFileSave(boxes, IDCANCEL, [&](HWND dialog) { fileSaveAfterSheet = TopLeft(dialog); });
  }
  // Guards the two checks that follow: if the dialog opened at 131,77 by default, they would pass
  // even with no position stored.
  EXPECT_FALSE(namingFirst.x == naming.x && namingFirst.y == naming.y) << "nothing was stored";
  EXPECT_EQ(namingAgain.x, naming.x);
  EXPECT_EQ(namingAgain.y, naming.y);
  EXPECT_EQ(fileSaveAgain.x, fileSave.x);
  EXPECT_EQ(fileSaveAgain.y, fileSave.y);
  EXPECT_EQ(sheetOpened.x, fileSave.x);
  EXPECT_EQ(sheetOpened.y, fileSave.y);
  EXPECT_EQ(fileSaveAfterSheet.x, sheet.x);
  EXPECT_EQ(fileSaveAfterSheet.y, sheet.y);
}

}  // namespace
