// Owner-drawn buttons: pictures and captions in their layouts, embossed when disabled, mirrored
// arrows in a right-to-left language, and the classic face's pressed shift.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/base_dlg.h"
#include "dialogs/resource_fixture.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "vkres/shell_pictures.h"

namespace {
// Never creates a window. It exists to reach the drawing methods of the base, which paint into
// whatever device context the draw item names.
class Painter final : public CBaseDlg {
 public:
  Painter() : CBaseDlg(nullptr) {}
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
};

constexpr int kSize = 48;

// Draws into a white memory picture and returns its pixels.
template <typename Draw>
std::vector<DWORD> Render(int width, int height, Draw draw) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  // The negative height stores the top row first, and 32 bits per pixel leave no padding between
  // rows, so the pixel at x, y is element y * width + x.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  // A known ground makes untouched pixels equal in all pictures, so whole pictures can be
  // compared.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  draw(dc);
  // GDI may hold drawing calls back in a batch. They must be carried out before the bits are read
  // directly.
  GdiFlush();
  // The bits belong to the bitmap, so they are copied before it is deleted.
  std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + width * height);
  // A bitmap still selected into a device context cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Describes a button that fills the picture. The combo box tests change the control type and id
// afterwards and pass a real window.
DRAWITEMSTRUCT Item(HDC dc, UINT state, int width, int height, HWND button = nullptr) {
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_BUTTON;
  draw.itemID = 0;
  draw.itemState = state;
  draw.hDC = dc;
  draw.hwndItem = button;
  draw.rcItem = {0, 0, width, height};
  return draw;
}

class ButtonDrawing : public ShippedResources {
 protected:
  void SetUp() override {
    ShippedResources::SetUp();
    // No visual styles: every face is the classic one.
    CUxTheme::SetLibraryForTesting("C:\\no-such-folder\\UxTheme.dll");
  }
  void TearDown() override {
    // Undone before the base fixture is taken down, in the reverse order of SetUp, so that later
    // tests get the usual theme library.
    CUxTheme::SetLibraryForTesting(nullptr);
    ShippedResources::TearDown();
  }
  Painter painter_;
};
}  // namespace

TEST_F(ButtonDrawing, RightToLeftArrowsUseTheirMirroredTwinsOnlyWhenEnabled) {
  auto iconButton = [&](int icon, UINT state, uint8_t rtl) {
    // The direction is a global that the drawing reads, so it is set for this one picture and put
    // back to 0 at once.
    g_RTL = rtl;
    auto pixels = Render(kSize, kSize, [&](HDC dc) {
      DRAWITEMSTRUCT draw = Item(dc, state, kSize, kSize);
      painter_.DrawIconButton(&draw, icon, kSize);
    });
    g_RTL = 0;
    return pixels;
  };
  EXPECT_EQ(iconButton(IDI_PREVIOUS, 0, 1), iconButton(IDI_PREVIOUS_MIRRORED, 0, 0));
  EXPECT_NE(iconButton(IDI_PREVIOUS, 0, 1), iconButton(IDI_PREVIOUS, 0, 0));
  // A disabled arrow keeps its direction: the setting makes no difference to it.
  EXPECT_EQ(iconButton(IDI_PREVIOUS, ODS_DISABLED, 1), iconButton(IDI_PREVIOUS, ODS_DISABLED, 0));
  EXPECT_NE(iconButton(IDI_PREVIOUS, ODS_DISABLED, 0), iconButton(IDI_PREVIOUS, 0, 0));
  // The equal pairs above would also pass if nothing were drawn. Comparing with an empty picture
  // rules that out.
  auto blank = Render(kSize, kSize, [](HDC) {});
  EXPECT_NE(iconButton(IDI_PREVIOUS, 0, 0), blank);
  EXPECT_NE(iconButton(IDI_PREVIOUS, ODS_DISABLED, 0), blank);
  // An item of 40 pixels with a 32-pixel picture covers the case where the picture is smaller than
  // its button.
  auto small = Render(kSize, kSize, [&](HDC dc) {
    DRAWITEMSTRUCT draw = Item(dc, 0, 40, 40);
    painter_.DrawIconButton(&draw, IDI_ROTATE_LEFT, 32);
  });
  EXPECT_NE(small, blank);
}

TEST_F(ButtonDrawing, AClassicPressedFaceMovesThePictureOnePixel) {
  auto face = [&](UINT state) {
    return Render(80, 60, [&](HDC dc) {
      DRAWITEMSTRUCT draw = Item(dc, state, 80, 60);
      painter_.DrawIconTextButton(nullptr, &draw, 0, IDI_NEXT, 32, TRUE);
    });
  };
  std::vector<DWORD> up = face(0);
  std::vector<DWORD> down = face(ODS_SELECTED);
  // The picture's pixels (inside the frame) are the same one pixel right and down.
  int same = 0, compared = 0;
  // Compares 40 rows of 60 pixels. The margin of 10 keeps clear of the frame, which does not move
  // with the picture, and the shifted index stays inside the 80 x 60 picture.
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 70; ++x, ++compared) same += up[y * 80 + x] == down[(y + 1) * 80 + x + 1];
  EXPECT_EQ(same, compared);
  // Two plain faces of one colour would pass the shifted comparison too, so the pictures must also
  // differ as they stand.
  EXPECT_NE(up, down);
}

TEST_F(ButtonDrawing, TheExpandArrowShowsTheClosedPictureForOne) {
  auto arrow = [&](int expanded) {
    return Render(24, 24, [&](HDC dc) {
      DRAWITEMSTRUCT draw = Item(dc, 0, 24, 24);
      painter_.DrawExpandButton(&draw, expanded);
    });
  };
  // Builds the expected picture by hand: the classic face first, then the 16-pixel icon at 5, 5
  // over it, since the icon's transparent parts let the face show through.
  auto icon = [&](int id) {
    return Render(24, 24, [&](HDC dc) {
      RECT rect{0, 0, 24, 24};
      painter_.DrawClassicButton(dc, &rect, 0);
      HICON picture = static_cast<HICON>(
          LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
      DrawIconEx(dc, 5, 5, picture, 16, 16, 0, nullptr, DI_NORMAL);
      // The icon was loaded without sharing, so it belongs to this code.
      DestroyIcon(picture);
    });
  };
  EXPECT_EQ(arrow(1), icon(IDI_SECTION_CLOSED));
  EXPECT_EQ(arrow(0), icon(IDI_SECTION_OPEN));
}

namespace {
// A window of owner-drawn buttons in every layout, for the screenshot.
Painter* shownPainter = nullptr;
LRESULT CALLBACK ButtonsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A window procedure is a plain function and gets the painter through the global, which is null
  // outside the test that shows the window.
  if (message == WM_DRAWITEM && shownPainter) {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    int id = static_cast<int>(wParam);
    // The ids 0 to 4 double as layout numbers; 5 is the expand arrow.
    if (id <= 4) shownPainter->DrawIconTextButton(window, draw, id, IDI_NEXT, 24, FALSE);
    if (id == 5) shownPainter->DrawExpandButton(draw, 1);
    return TRUE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

TEST_F(ButtonDrawing, EveryLayoutPlacesCaptionAndPicture) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = ButtonsProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = "VkButtonSample";
  RegisterClassA(&windowClass);
  // Must be set before the window appears, because its buttons ask to be drawn as soon as messages
  // run.
  shownPainter = &painter_;
  HWND window = CreateWindowExA(0, "VkButtonSample", "Buttons", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                50, 50, 560, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const char* captions[] = {"", "Scan", "Preview", "Settings", "Save"};
  for (int i = 0; i <= 5; ++i) {
    HWND button = CreateWindowExA(
        0, "BUTTON", i <= 4 ? captions[i] : "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10 + i * 76,
        20, i <= 4 ? 70 : 40, i <= 4 ? 64 : 40, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(i)), windowClass.hInstance, nullptr);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  // Shows the disabled look of a caption and picture in the same screenshot.
  EnableWindow(GetDlgItem(window, 4), FALSE);
  PumpMessages(300ms);
  // Checks only that a picture was saved. The placement itself is left to whoever looks at it.
  EXPECT_FALSE(SaveScreenshot(window, "button-layouts").empty());
  DestroyWindow(window);
  // The painter ends with the fixture, so the global must not keep pointing to it.
  shownPainter = nullptr;
}

TEST_F(ButtonDrawing, AComboEntryOfOneDashIsASeparatorOnlyWithoutItemData) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
  HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0,
                               0, 120, 100, parent, reinterpret_cast<HMENU>(400), nullptr, nullptr);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("-"));
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("-"));
  // Both entries have the same text; only the second carries data, here 7, which must make it an
  // ordinary entry.
  SendMessageA(combo, CB_SETITEMDATA, 1, 7);
  auto entry = [&](UINT item) {
    return Render(80, 16, [&](HDC dc) {
      DRAWITEMSTRUCT draw = Item(dc, 0, 80, 16, combo);
      draw.CtlType = ODT_COMBOBOX;
      draw.CtlID = 400;
      draw.itemID = item;
      // Windows would fill this in when asking for the item to be drawn, so the hand-made request
      // does it too.
      draw.itemData = static_cast<ULONG_PTR>(SendMessageA(combo, CB_GETITEMDATA, item, 0));
      CBaseDlg::DrawComboItem(&draw, TRUE);
    });
  };
  auto blackIn = [](const std::vector<DWORD>& pixels, int row) {
    int count = 0;
    // The mask leaves out the top byte, which is no part of the colour.
    for (int x = 0; x < 80; ++x) count += (pixels[row * 80 + x] & 0xFFFFFF) == 0;
    return count;
  };
  std::vector<DWORD> separator = entry(0);
  EXPECT_EQ(blackIn(separator, 8), 80);  // a line across the middle and nothing else
  EXPECT_EQ(blackIn(separator, 2), 0);
  std::vector<DWORD> dash = entry(1);
  EXPECT_LT(blackIn(dash, 8), 20);  // drawn as the text "-"
  EXPECT_NE(dash, separator);
  DestroyWindow(parent);
}

TEST_F(ButtonDrawing, AComboEntryLongerThanAnOptionNameIsCutNotLeftBlank) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
  HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0,
                               0, 120, 100, parent, reinterpret_cast<HMENU>(400), nullptr, nullptr);
  // A colour profile's description may run past the 63 characters an option name has.
  const std::string longName(70, 'W');
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longName.c_str()));
  // Leaves about 22 pixels for each of the 70 letters, so that an uncut text would run on past the
  // limit checked below instead of ending at the picture's edge.
  constexpr int kWidth = 1600;
  constexpr int kHeight = 20;
  int shown = 0, oneLess = 0;
  auto pixels = Render(kWidth, kHeight, [&](HDC dc) {
    SIZE extent{};
    // Measured in the same device context that draws the entry, so both use the same font. The
    // widths of 63 and 62 letters enclose the place where the last letter must end.
    GetTextExtentPoint32A(dc, longName.c_str(), 63, &extent);
    shown = extent.cx;
    GetTextExtentPoint32A(dc, longName.c_str(), 62, &extent);
    oneLess = extent.cx;
    DRAWITEMSTRUCT draw = Item(dc, 0, kWidth, kHeight, combo);
    draw.CtlType = ODT_COMBOBOX;
    draw.CtlID = 400;
    CBaseDlg::DrawComboItem(&draw, TRUE);
  });
  int rightmost = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if ((pixels[y * kWidth + x] & 0xFFFFFF) == 0 && x > rightmost) rightmost = x;
  // The text starts 2 pixels from the left. All letters are the same, so ink beyond 62 widths can
  // only come from the 63rd.
  EXPECT_GT(rightmost, 2 + oneLess);  // drawn, and as far as the 63rd character
  EXPECT_LT(rightmost, 2 + shown);    // but not beyond it
  DestroyWindow(parent);
}

TEST_F(ButtonDrawing, ADisabledPictureShowsItsStrokesNotItsFilledTile) {
  // Preview tools whose pictures fill a light tile behind dark strokes: the tile zoom, the zoom,
  // duplicate and help; and the two automatic-exposure suns, light all over, which have no
  // strokes and show their outline instead.
  for (int icon : {387, 351, 354, 389, 317, 371}) {
    auto pixels = Render(kSize, kSize, [&](HDC dc) {
      DRAWITEMSTRUCT draw = Item(dc, ODS_DISABLED, kSize, kSize);
      painter_.DrawIconButton(&draw, icon, 32);
    });
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    // A COLORREF has red in its lowest byte, while the picture's pixels have blue there, so the
    // parts are put together in the other order.
    const DWORD shadowPixel =
        (GetRValue(shadow) << 16) | (GetGValue(shadow) << 8) | GetBValue(shadow);
    int shaded = 0;
    for (DWORD pixel : pixels) shaded += (pixel & 0xFFFFFF) == shadowPixel;
    EXPECT_GT(shaded, 0) << icon;
    // Half of the 32 x 32 picture is 512 pixels. Strokes or an outline stay below that, while a
    // filled tile would go over it.
    EXPECT_LT(shaded, 32 * 32 / 2) << icon << ": the light tile is drawn as part of the shape";
  }
}
