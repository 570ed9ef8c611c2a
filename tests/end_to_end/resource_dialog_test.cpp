// A dialog template of the shipped VkRes.dll opens, shows its controls and ends when its button is
// pressed, as the user would press it.
#include <windows.h>

#include <gtest/gtest.h>

#include "end_to_end/dist.h"
#include "platform/handles.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "vkres/alert_ids.h"

namespace {
// Loads the two resource libraries from the dist folder and checks that a dialog, an icon, a
// bitmap and cursors can be taken from them. The dialog test shows a modal dialog, so what presses
// the button is set up before it opens. The press reaches EndOnButton as WM_COMMAND, and the value
// given to EndDialog becomes the result of DialogBoxParamA.
INT_PTR CALLBACK EndOnButton(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  // Escape arrives as IDCANCEL, so it ends the dialog too, but with a result that the test's
  // comparison with IDOK rejects.
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}
}  // namespace

TEST(ResourceLibrary, DialogOpensAndItsButtonEndsIt) {
  UniqueModule resources(
      LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(resources) << "cannot load VkRes.dll, error " << GetLastError();

  std::string check;
  BoxAnswerer answerer;
  // The control text is read while the dialog is up; once DialogBoxParamA returns, the window is
  // gone.
  answerer.Expect("ORVEX Scan", IDOK, [&](HWND dialog) {
    check = ControlText(dialog, IDC_ALERT_DONT_SHOW);
    SaveScreenshot(dialog, "alert-template");
  });
  INT_PTR result = DialogBoxParamA(resources.Get(), "UI_ALERT", nullptr, EndOnButton, 0);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(check, "&Do not show this message again");
}

TEST(ResourceLibrary, IconsAndPicturesLoadFromTheCommandSetLibrary) {
  UniqueModule pictures(
      LoadLibraryExA((DistFolder() + "VkcmRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(pictures);
  // Loaded without LR_SHARED, the icon belongs to the test, which has to destroy it.
  HANDLE icon = LoadImageA(pictures.Get(), MAKEINTRESOURCEA(301), IMAGE_ICON, 32, 32, 0);
  EXPECT_NE(icon, nullptr) << "program icon 301";
  if (icon) DestroyIcon(static_cast<HICON>(icon));
  HANDLE bitmap = LoadImageA(pictures.Get(), MAKEINTRESOURCEA(110), IMAGE_BITMAP, 0, 0, 0);
  EXPECT_NE(bitmap, nullptr) << "about picture 110";
  if (bitmap) DeleteObject(bitmap);
}

TEST(ResourceLibrary, ThePreviewCursorsLoadFromTheResourceLibrary) {
  UniqueModule resources(LoadLibraryA((DistFolder() + "VkRes.dll").c_str()));
  ASSERT_TRUE(resources);
  // 500 draws a marquee and picks a colour, 501 moves marquees, 502 is the second pick cursor.
  for (int id : {500, 501, 502}) {
    HCURSOR cursor = LoadCursorA(resources.Get(), MAKEINTRESOURCEA(id));
    EXPECT_NE(cursor, nullptr) << "cursor " << id;
  }
}
