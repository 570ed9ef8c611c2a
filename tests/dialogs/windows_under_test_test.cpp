// The keyboard helper that the mode tests drive dropped lists with: the pointer is one for every
// program on the display, and another program may have left it anywhere.
#include "support/windows_under_test.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// A list of four rows in a window of its own, with the second row chosen.
struct DroppedList {
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 200, 200, 300, 240, nullptr,
                                nullptr, nullptr, nullptr);
  HWND combo =
      CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 10,
                      10, 200, 200, window, nullptr, nullptr, nullptr);
  DroppedList() {
    for (const char* row : {"Full auto", "Home", "Office", "Professional"})
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
  }
  ~DroppedList() { DestroyWindow(window); }
  /// The middle of a row of the list as it drops down, on the screen.
  POINT Row(int row) const {
    RECT list{};
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
    RECT field{};
    GetWindowRect(combo, &field);
    auto height = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
    return {(list.left + list.right) / 2, field.bottom + 1 + row * height + height / 2};
  }
};

TEST(ArrowInOpenList, WalksFromTheChosenRowWhereverThePointerRests) {
  DroppedList list;
  ASSERT_NE(list.combo, nullptr);
  struct Case {
    const char* place;
    POINT pointer;
  };
  const Case cases[] = {
      {"over the last row", list.Row(3)},
      {"over the first row", list.Row(0)},
      {"away from the list", {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    SendMessageA(list.combo, CB_SETCURSEL, 1, 0);
    SetCursorPos(c.pointer.x, c.pointer.y);
    LRESULT before = -1;
    EXPECT_EQ(ArrowInOpenList(list.combo, VK_DOWN, &before), 2);
    EXPECT_EQ(before, 1);
    SendMessageA(list.combo, CB_SHOWDROPDOWN, FALSE, 0);
    PumpMessages();
  }
}

}  // namespace
