// The dialog base: the object tied to its window, request codes handed out once, the numeric
// edits' filters and clamps, and the trackbar keys.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "dialogs/activation_context.h"
#include "dialogs/base_dlg.h"
#include "dialogs/resource_fixture.h"
#include "dialogs/slider_ex.h"
#include "support/windows_under_test.h"
#include "vkres/message_ids.h"

namespace {
// A modeless dialog on the message window's template whose initialisation can be made to fail.
class ProbeDlg final : public CBaseDlg {
 public:
  ProbeDlg(HWND parent, bool initialises) : CBaseDlg(parent), initialises_(initialises) {}
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  // A plain Windows dialog takes FALSE here only as a remark about the focus. In this base it
  // means that the dialog could not be set up, and Create then reports failure. The counter shows
  // that the initialisation did run.
  BOOL OnInitDialog() override {
    ++initCalls;
    return initialises_;
  }
  bool Create() { return CreateModeless("UI_MESSAGE", Procedure); }

  int initCalls = 0;

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A set answer from the common handler is final, even when its value is 0. Without one, FALSE
    // leaves the message to the default handling of the dialog manager.
    if (auto answer = HandleCommon(window, message, wParam, lParam)) return *answer;
    return FALSE;
  }
  bool initialises_;
};

// Controls in a plain window stand in for a dialog's edits and trackbars.
struct Controls {
  // Members are initialised in the order of their declaration, so the parent must stay first:
  // Child passes it to the two controls below.
  HWND parent =
      CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 80, nullptr, nullptr, nullptr, nullptr);
  HWND edit = Child("EDIT", 100);
  HWND trackbar = Child(TRACKBAR_CLASSA, 101);
  ~Controls() { DestroyWindow(parent); }
  HWND Child(const char* className, int id) {
    // For a child window the menu parameter carries the control's id, which the dialog functions
    // under test use to find it.
    return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE, 0, 0, 120, 24, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
};

// Tests that create a dialog from its template need this fixture; those on plain controls do
// without it.
class DialogBase : public ShippedResources {};
}  // namespace

TEST_F(DialogBase, AFailedInitialisationLeavesNoWindowBehind) {
  auto* failing = new ProbeDlg(nullptr, false);
  EXPECT_FALSE(failing->Create());
  EXPECT_EQ(failing->initCalls, 1);
  EXPECT_EQ(failing->Window(), nullptr);
  // The list is tested for being empty first, because front needs at least one element.
  EXPECT_TRUE(TopLevelWindowsOfProcess().empty() ||
              WindowText(TopLevelWindowsOfProcess().front()) != "Please wait...");
  failing->Show(1);  // without a window nothing happens
  failing->Destroy();
  // The failed Create has left the object alive, so the test frees it itself. The message loop
  // then runs once more with the object gone.
  failing->DeleteThis();
  PumpMessages();
}

TEST_F(DialogBase, RequestCodesAreHandedOutOnceAndTimersNeverCountAsHandled) {
  ProbeDlg dialog(nullptr, true);
  ASSERT_TRUE(dialog.Create());
  dialog.ClearEndCode();
  dialog.Show(1);
  EXPECT_TRUE(IsWindowVisible(dialog.Window()));

  MSG timer{dialog.Window(), WM_TIMER, 1, 0, 0, {}};
  uint16_t handled = 0, code = 0;
  // The code reaches the caller through the third argument although a timer is never reported as
  // handled. The cancelled state outlasts the handover.
  dialog.SetPendingCode(kRequestCancel);
  dialog.PreTranslateMessage(&timer, &handled, &code);
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(code, 0xFFFE);
  EXPECT_TRUE(dialog.IsCancelled());
  // Cleared by hand, so that a code handed out a second time would show.
  code = 0;
  dialog.PreTranslateMessage(&timer, &handled, &code);
  EXPECT_EQ(code, 0);

  MSG key{dialog.Window(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  // Set beforehand to show that a pending code is delivered even when the message already counts
  // as handled.
  handled = 1;
  dialog.SetPendingCode(kRequestClose);
  dialog.PreTranslateMessage(&key, &handled, &code);
  EXPECT_EQ(code, 0xFFFF);
  // The close code is used up, so this pass is about the key alone: Tab must be reported as
  // handled, unlike the timer.
  handled = 0;
  dialog.PreTranslateMessage(&key, &handled, &code);
  EXPECT_EQ(handled, 1);

  dialog.Show(2);
  EXPECT_FALSE(IsWindowVisible(dialog.Window()));
  EXPECT_FALSE(IsWindowEnabled(dialog.Window()));
  dialog.Destroy();
  EXPECT_EQ(dialog.Window(), nullptr);
}

TEST(EditFilters, IntegersLoseTheirCommasAndDecimalsKeepTwoPlaces) {
  Controls c;
  SetWindowTextA(c.edit, "12");
  EXPECT_TRUE(CBaseDlg::FilterIntegerEdit(c.parent, 100, EN_SETFOCUS));
  SetWindowTextA(c.edit, "1,234");
  EXPECT_TRUE(CBaseDlg::FilterIntegerEdit(c.parent, 100, EN_UPDATE));
  EXPECT_EQ(ControlText(c.parent, 100), "1234");
  // Dropping the letter would leave 124. The expected 1234 is the last accepted text, put back as
  // a whole.
  SetWindowTextA(c.edit, "12a4");
  EXPECT_FALSE(CBaseDlg::FilterIntegerEdit(c.parent, 100, EN_UPDATE));
  EXPECT_EQ(ControlText(c.parent, 100), "1234");
  EXPECT_FALSE(CBaseDlg::FilterIntegerEdit(c.parent, 100, EN_CHANGE));

  SetWindowTextA(c.edit, "1.2");
  EXPECT_TRUE(CBaseDlg::FilterDecimalEdit(c.parent, 100, EN_SETFOCUS));
  // An empty edit and a lone minus or point are no numbers yet, but they must pass, or a value
  // such as -0.25 could not be typed from its first key.
  for (const char* good : {"12.3", "-0.25", ".5", "-", ""}) {
    SetWindowTextA(c.edit, good);
    EXPECT_TRUE(CBaseDlg::FilterDecimalEdit(c.parent, 100, EN_UPDATE)) << good;
  }
  // Gives the refused texts below a known value to fall back to. They fail for a third decimal, a
  // second point, a minus inside the number and a letter.
  SetWindowTextA(c.edit, "12.3");
  CBaseDlg::FilterDecimalEdit(c.parent, 100, EN_UPDATE);
  for (const char* bad : {"1.234", "1.2.3", "1-2", "x"}) {
    SetWindowTextA(c.edit, bad);
    EXPECT_FALSE(CBaseDlg::FilterDecimalEdit(c.parent, 100, EN_UPDATE)) << bad;
    EXPECT_EQ(ControlText(c.parent, 100), "12.3") << bad;
  }
}

// An edit whose owner filters it as a dialog does, typed into key by key.
struct TypedEdit {
  static LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == 100) {
      // The pointer is stored only once the owner window exists, so it is null for messages sent
      // during creation.
      auto* self = reinterpret_cast<TypedEdit*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      if (self && self->decimal)
        CBaseDlg::FilterDecimalEdit(window, 100, HIWORD(wParam));
      else if (self)
        CBaseDlg::FilterIntegerEdit(window, 100, HIWORD(wParam));
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }
  // In a combo box (the resolution lists) the keys go to the combo's own edit.
  explicit TypedEdit(bool decimalEdit, bool combo = false) : decimal(decimalEdit) {
    WNDCLASSA type{};
    type.lpfnWndProc = OwnerProc;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = "VkTypedEditOwner";
    // Registration fails for the second and later objects, which does no harm: the class from the
    // first one stays registered and is used again.
    RegisterClassA(&type);
    owner = CreateWindowExA(0, "VkTypedEditOwner", "", WS_POPUP, 0, 0, 200, 60, nullptr, nullptr,
                            type.hInstance, nullptr);
    // Must come before the control is created and filled, since OwnerProc ignores notifications
    // until it finds the object here.
    SetWindowLongPtrA(owner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    HWND control = CreateWindowExA(
        0, combo ? "COMBOBOX" : "EDIT", "", WS_CHILD | WS_VISIBLE | (combo ? CBS_DROPDOWN : 0), 0,
        0, 120, combo ? 100 : 24, owner, reinterpret_cast<HMENU>(100), nullptr, nullptr);
    edit = combo ? FindWindowExA(control, nullptr, "Edit", nullptr) : control;
    // The control never gets the real focus, so its notification is sent by hand. Edits and combo
    // boxes use different codes for it.
    SendMessageA(owner, WM_COMMAND, MAKEWPARAM(100, combo ? CBN_SETFOCUS : EN_SETFOCUS),
                 reinterpret_cast<LPARAM>(control));
  }
  ~TypedEdit() { DestroyWindow(owner); }
  std::string Type(const char* keys) {
    // SendMessage returns only after the key and the notifications it causes are dealt with, so
    // each key meets the text already filtered. The cast keeps characters above 127 from being
    // sign-extended.
    for (const char* k = keys; *k; ++k) SendMessageA(edit, WM_CHAR, static_cast<BYTE>(*k), 1);
    return ControlText(owner, 100);
  }
  bool decimal;
  HWND owner = nullptr;
  HWND edit = nullptr;
};

TEST(EditFilters, TypingOnAfterAFilteredKeyContinuesWhereTheUserTyped) {
  // Removing the comma must leave the caret at the end. With the caret back at the start, the
  // remaining keys would give 2341.
  EXPECT_EQ(TypedEdit(false).Type("1,234"), "1234");
  EXPECT_EQ(TypedEdit(false).Type("12x34"), "1234");
  // The 4 would be a third decimal and is refused. In the next case the second point is refused
  // and the 5 still lands behind the 2.
  EXPECT_EQ(TypedEdit(true).Type("1.234"), "1.23");
  EXPECT_EQ(TypedEdit(true).Type("1.2.5"), "1.25");
  EXPECT_EQ(TypedEdit(false, true).Type("1,2x00"), "1200");
}

TEST(EditFilters, TenthsParseAndFormatWithTheirSign) {
  struct Case {
    const char* text;
    int tenths;
  };
  // In -0.5 the whole part is 0 and cannot carry the sign, so the minus has to be kept apart from
  // it. The same holds for formatting -5, where -5 / 10 is 0 in integers.
  for (const Case& c :
       {Case{"12.34", 123}, Case{"0.5", 5}, Case{"-0.5", -5}, Case{"-1.5", -15}, Case{"7", 70}})
    EXPECT_EQ(CBaseDlg::ParseTenths(c.text), c.tenths) << c.text;
  char text[16] = {};
  CBaseDlg::FormatTenths(-5, text);
  EXPECT_STREQ(text, "-0.5");
  CBaseDlg::FormatTenths(-15, text);
  EXPECT_STREQ(text, "-1.5");
  CBaseDlg::FormatTenths(15, text);
  EXPECT_STREQ(text, "1.5");
}

TEST(EditFilters, EditsAndTrackbarsClampTheFullValue) {
  Controls c;
  SendMessageA(c.trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SetWindowTextA(c.edit, "65541");  // would read 5 if wrapped to 16 bits
  // The last three arguments are the maximum, the minimum and the value for an empty edit. The
  // clamped value goes to the edit and the trackbar as well as to the caller.
  EXPECT_EQ(CBaseDlg::EditToSlider(c.parent, 100, 101, 100, 0, 50), 100);
  EXPECT_EQ(ControlText(c.parent, 100), "100");
  EXPECT_EQ(SendMessageA(c.trackbar, TBM_GETPOS, 0, 0), 100);
  SetWindowTextA(c.edit, "");
  EXPECT_EQ(CBaseDlg::EditToSlider(c.parent, 100, 101, 100, 0, 50), 50);
  SetWindowTextA(c.edit, "-7");
  EXPECT_EQ(CBaseDlg::EditToSlider(c.parent, 100, 101, 100, 0, 50), 0);
  EXPECT_EQ(ControlText(c.parent, 100), "0");

  ProbeDlg probe(nullptr, true);
  SetWindowTextA(c.edit, "-9.5");
  SendMessageA(c.trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(-50, 50));
  // The limits are in tenths: -9.5 is -95, which is raised to -5 and shown as -0.5. The object
  // needs no window of its own for this.
  EXPECT_EQ(probe.EditTenthsToSlider(c.parent, 100, 101, 50, -5, 0), -5);
  EXPECT_EQ(ControlText(c.parent, 100), "-0.5");
  SetWindowTextA(c.edit, "");
  EXPECT_EQ(probe.EditTenthsToSlider(c.parent, 100, 101, 50, -5, 15), 15);
  EXPECT_EQ(ControlText(c.parent, 100), "1.5");

  // Beyond a signed 32-bit integer: wrapped, it would be -294967296 and end at the minimum of 10
  // instead of 300.
  SetWindowTextA(c.edit, "4000000000");
  CBaseDlg::ClampDlgItemInt(c.parent, 100, 300, 10);
  EXPECT_EQ(ControlText(c.parent, 100), "300");
  SetWindowTextA(c.edit, "");
  CBaseDlg::ClampEditInt(c.parent, 100, 300, 10, 42);
  EXPECT_EQ(ControlText(c.parent, 100), "42");
}

TEST(TrackbarKeys, UpAndDownStepTheTrackbarOnlyFromItsEdit) {
  Controls c;
  SendMessageA(c.trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendMessageA(c.trackbar, TBM_SETPOS, TRUE, 5);
  // Declared after the controls, so it is destroyed before their windows are.
  CSliderEx slider;
  slider.Attach(c.parent, 101);
  slider.AttachBuddy(c.parent, 100);
  SendMessageA(c.trackbar, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(SendMessageA(c.trackbar, TBM_GETPOS, 0, 0), 5);
  // Up raises the position here, whereas a trackbar handling the key itself would lower it. Two
  // steps down from 6 then give 4.
  SendMessageA(c.edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(SendMessageA(c.trackbar, TBM_GETPOS, 0, 0), 6);
  SendMessageA(c.edit, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(c.edit, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageA(c.trackbar, TBM_GETPOS, 0, 0), 4);
}

TEST(ButtonFaces, ThemeStatesFollowTheItemStateWithTheLaterRulesWinning) {
  // Each later rule overrides the earlier ones: default, focus, selected, disabled, checked. Thus
  // a disabled button that is also checked has the pressed state 3, not the disabled state 4.
  EXPECT_EQ(CDrawButton::ThemeStateOf(0), 1);
  EXPECT_EQ(CDrawButton::ThemeStateOf(ODS_DEFAULT), 5);
  EXPECT_EQ(CDrawButton::ThemeStateOf(ODS_DEFAULT | ODS_FOCUS), 2);
  EXPECT_EQ(CDrawButton::ThemeStateOf(ODS_SELECTED | ODS_FOCUS), 3);
  EXPECT_EQ(CDrawButton::ThemeStateOf(ODS_SELECTED | ODS_DISABLED), 4);
  EXPECT_EQ(CDrawButton::ThemeStateOf(ODS_CHECKED | ODS_DISABLED), 3);
}

TEST_F(DialogBase, TooltipsAndComboListsServeTheDialog) {
  ProbeDlg dialog(nullptr, true);
  ASSERT_TRUE(dialog.Create());
  HWND combo =
      CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 100, 100,
                      dialog.Window(), reinterpret_cast<HMENU>(300), nullptr, nullptr);
  ASSERT_TRUE(combo);
  ASSERT_TRUE(dialog.CreateToolTip());
  EXPECT_EQ(dialog.AddToolTip(300, 4002), 1);
  EXPECT_EQ(dialog.AddToolTipFrom(IDC_MESSAGE_TEXT, 4003, g_ResInstance), 1);
  EXPECT_EQ(SendMessageA(dialog.ToolTip(), TTM_GETTOOLCOUNT, 0, 0), 2);

  OptionItem items[3] = {{1, 10, "300 dpi"}, {0, 11, "-"}, {1, 12, "600 dpi"}};
  CBaseDlg::FillComboBox(dialog.Window(), 300, 3, items, 2);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(CBaseDlg::FindComboString(dialog.Window(), 300, -1, "300 dpi"), 0);
  // The search does not wrap round to entry 0, as the combo box's own exact search would.
  EXPECT_EQ(CBaseDlg::FindComboString(dialog.Window(), 300, 1, "300 dpi"), -1);
  EXPECT_EQ(CBaseDlg::FindComboString(dialog.Window(), 300, 0, "300"), -1);
  EXPECT_EQ(CBaseDlg::SelectComboString(dialog.Window(), 300, 0, "-"), 1);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(CBaseDlg::IsComboSelectNotify(MAKEWPARAM(300, CBN_SELENDOK)));
  EXPECT_FALSE(CBaseDlg::IsComboSelectNotify(MAKEWPARAM(300, CBN_DROPDOWN)));

  SetWindowLongPtrA(dialog.Window(), GWL_STYLE,
                    GetWindowLongPtrA(dialog.Window(), GWL_STYLE) & ~WS_DISABLED);
  HWND check = CreateWindowExA(0, "BUTTON", "x", WS_CHILD | BS_AUTO3STATE, 0, 0, 20, 20,
                               dialog.Window(), reinterpret_cast<HMENU>(301), nullptr, nullptr);
  // An automatic three-state button would go from here to unchecked when clicked. ToggleCheck goes
  // to checked first and from then on leaves out the third state.
  SendMessageA(check, BM_SETCHECK, BST_INDETERMINATE, 0);
  dialog.ToggleCheck(301);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  dialog.ToggleCheck(301);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  dialog.Destroy();
}

TEST_F(DialogBase, TheLibrarysManifestGivesTheCommonControlsContext) {
  UseLibraryFolder();
  UiActivation::Release();  // made again from this library's copy
  EXPECT_TRUE(UiActivation::Available());
  {
    // The context is active only while this object lives, so the query must stay inside the block.
    UiActivation active;
    ACTIVATION_CONTEXT_BASIC_INFORMATION info{};
    ASSERT_TRUE(QueryActCtxW(QUERY_ACTCTX_FLAG_USE_ACTIVE_ACTCTX, nullptr, nullptr,
                             ActivationContextBasicInformation, &info, sizeof info, nullptr));
    EXPECT_NE(info.hActCtx, nullptr);
    // The query added a reference to the handle it returned, which has to be given back.
    if (info.hActCtx) ReleaseActCtx(info.hActCtx);
  }
  UiActivation::Release();
}
