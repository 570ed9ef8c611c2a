// The focus dialog: what the user types is held to the scanner's range.

#include <gtest/gtest.h>

#include "end_to_end/dist.h"
#include "preview/focus_dlg.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "util/globals.h"
#include "vkres/focus_ids.h"

namespace {

// Runs the dialog once and returns the value it leaves behind; with the default start, 10 coming
// back means the value was not changed.
int32_t RunFocus(const char* typed, int button, int32_t start = 10) {
  // The limits are in tenths like the value, so 9.9 typed is 99 and ends at 50.
  double range[2] = {0, 50};
  int32_t value = start;
  BoxAnswerer boxes;
  // The answer has to be registered first, since DoModal does not return until the dialog is
  // closed.
  boxes.Expect("Focus", button, [typed](HWND dialog) {
    SetDlgItemTextA(dialog, IDC_FOCUS_VALUE, typed);
    SaveScreenshot(dialog, "focus");
  });
  auto* dialog = new CFocusDlg(nullptr, range, &value);
  INT_PTR result = dialog->DoModal();
  dialog->DeleteThis();
  EXPECT_EQ(result, button);
  return value;
}

TEST(FocusDialog, ConfirmedValuesAreTenthsWithinTheRange) {
  if (!g_ResInstance) {
    // Loaded as a data file, the library supplies its resources without running code, and it stays
    // loaded in the global.
    g_ResInstance =
        LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ASSERT_NE(g_ResInstance, nullptr);
  const struct {
    const char* typed;
    int button;
    int32_t kept;
    const char* why;
  } cases[] = {
      {"2.5", IDOK, 25, "tenths"},
      // Enter confirms at once, without the field losing the focus.
      {"9.9", IDOK, 50, "an out-of-range value is held to the maximum"},
      {"-", IDOK, 10, "a lone minus keeps the value"},
      {"", IDOK, 10, "an empty field keeps the value"},
      {"3.0", IDCANCEL, 10, "cancel keeps the value"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunFocus(c.typed, c.button), c.kept) << c.why;
}

}  // namespace
