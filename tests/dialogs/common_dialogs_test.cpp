// The common dialogs as the user meets them: each is shown, photographed and answered through its
// buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/about_dlg.h"
#include "dialogs/alert_dlg.h"
#include "dialogs/error_box.h"
#include "dialogs/message_dlg.h"
#include "dialogs/neighbours.h"
#include "dialogs/resource_fixture.h"
#include "platform/bounded_text.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "support/private_registry.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "util/help.h"
#include "util/text.h"
#include "vkres/about_ids.h"
#include "vkres/alert_ids.h"
#include "vkres/message_ids.h"

namespace {
// RecordMarker fills this while SetUp's hook is in place, and SetUp empties it. Tests compare the
// whole vector, so a repeated or extra marker fails just as a missing one does.
std::vector<AlertMarker> stored;
bool RecordMarker(AlertMarker marker) {
  stored.push_back(marker);
  return true;
}

// Holds one entry per recorded help call, in call order, so a second attempt at opening help shows
// up as a repeated number.
std::vector<DWORD_PTR> helpContexts;
// Stands in for the HTML Help entry point. Returning null reports that no help window opened,
// which is why one press of Help can leave two entries in helpContexts.
HWND WINAPI RecordHelp(HWND, const char*, UINT command, DWORD_PTR data) {
  if (command == 15) helpContexts.push_back(data);
  return nullptr;
}

// Takes expected wording from the resource library instead of spelling it out, so a changed text
// does not break the tests. Up to 511 characters fit beside the terminator.
std::string Res(uint32_t id) {
  char text[512] = {};
  LoadResString(id, text, sizeof text);
  return text;
}

// BM_SETCHECK changes the state without sending the dialog a BN_CLICKED, so the dialog can learn
// of the tick only by reading the check box.
void Tick(HWND dialog, int id) {
  SendMessageA(GetDlgItem(dialog, id), BM_SETCHECK, BST_CHECKED, 0);
}

class CommonDialogs : public ShippedResources {
 protected:
  // The base must come first because it loads the resources. If one of its assertions fails, only
  // the base function returns: the hooks below are still saved and replaced, so TearDown has a
  // correct value to restore.
  void SetUp() override {
    ShippedResources::SetUp();
    stored.clear();
    helpContexts.clear();
    settingsMarker_ = g_StoreAlertMarker;
    g_StoreAlertMarker = RecordMarker;
    SetHtmlHelpForTesting(RecordHelp);
  }
  // Restores the marker hook whatever the test left in it, null included, so a test may change it
  // without cleaning up.
  void TearDown() override {
    g_StoreAlertMarker = settingsMarker_;
    SetHtmlHelpForTesting(nullptr);
    ShippedResources::TearDown();
  }
  // The hook as it stood before SetUp replaced it. The settings store test also puts it back
  // early, to run the real path instead of the recorder.
  bool (*settingsMarker_)(AlertMarker) = nullptr;
};
}  // namespace

TEST_F(CommonDialogs, ATickedAlertStoresItsMarkerOnlyWhenConfirmed) {
  {
    BoxAnswerer answerer;
    // The expectation has to be registered before DoModal, which does not return until the dialog
    // has been answered. The callback works on the dialog while it is still open.
    answerer.Expect(Res(5117), IDOK, [](HWND dialog) {
      Tick(dialog, IDC_ALERT_DONT_SHOW);
      SaveScreenshot(dialog, "alert-book-spine");
    });
    CAlertDlg alert(nullptr, 5117, 4016, 0x30);
    EXPECT_EQ(alert.DoModal(), IDOK);
  }
  EXPECT_EQ(stored, std::vector<AlertMarker>{AlertMarker::BookSpine});

  // The confirmed alert above left one marker behind, which would spoil the empty checks that
  // follow.
  stored.clear();
  {
    BoxAnswerer answerer;
    // Same message and same tick as before, but answered with Cancel: the tick alone must not be
    // stored.
    answerer.Expect(Res(5117), IDCANCEL, [](HWND dialog) { Tick(dialog, IDC_ALERT_DONT_SHOW); });
    CAlertDlg alert(nullptr, 5117, 4016, 0x30);
    EXPECT_EQ(alert.DoModal(), IDCANCEL);
  }
  EXPECT_TRUE(stored.empty());

  {
    BoxAnswerer answerer;
    answerer.Expect(Res(4013), IDOK);
    CAlertDlg alert(nullptr, 4013, 4015, 0x30);
    EXPECT_EQ(alert.DoModal(), IDOK);  // not ticked
  }
  EXPECT_TRUE(stored.empty());

  // Without a settings store the alert still closes.
  g_StoreAlertMarker = nullptr;
  BoxAnswerer answerer;
  // The box is ticked so that OK reaches the point where a marker would be stored. With the hook
  // null the alert must still return IDOK.
  answerer.Expect(Res(4019), IDOK, [](HWND dialog) { Tick(dialog, IDC_ALERT_DONT_SHOW); });
  CAlertDlg alert(nullptr, 4019, 4016, 0x30);
  EXPECT_EQ(alert.DoModal(), IDOK);
}

TEST_F(CommonDialogs, TheBookSpineAlertWritesItsValueIntoTheSettingsStore) {
  // Declared before the store, so it is destroyed after it.
  PrivateRegistry registry;
  const char model[] = "Software\\ORVEX\\ORVEX Scan\\VK00A1";
  RegistryKeyPath machine{}, user{};
  CopyBounded(machine.path, model);
  machine.root = HKEY_LOCAL_MACHINE;
  CopyBounded(user.path, model);
  user.root = HKEY_CURRENT_USER;
  // Both entries use the same subkey and differ in their root, so reading under HKEY_CURRENT_USER
  // below shows that the value went to the user's branch.
  RegistryKeyPath* keys[2] = {&machine, &user};
  CSSFRegWrapper store(keys, "Host App");
  g_Settings = &store;
  // Swaps SetUp's recorder for the original hook; otherwise the marker would end in the stored
  // vector and the registry would stay untouched.
  g_StoreAlertMarker = settingsMarker_;
  const std::string environment = std::string(model) + "\\Environment";
  DWORD value = 0;
  {
    BoxAnswerer answerer;
    answerer.Expect(Res(5117), IDCANCEL, [](HWND dialog) { Tick(dialog, IDC_ALERT_DONT_SHOW); });
    CAlertDlg alert(nullptr, 5117, 4016, 0x30);
    EXPECT_EQ(alert.DoModal(), IDCANCEL);
  }
  // Proves the value is absent after Cancel, so finding it later can only be the work of the
  // second, confirmed alert.
  EXPECT_FALSE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, environment, "Book Spine", &value));
  {
    BoxAnswerer answerer;
    answerer.Expect(Res(5117), IDOK, [](HWND dialog) { Tick(dialog, IDC_ALERT_DONT_SHOW); });
    CAlertDlg alert(nullptr, 5117, 4016, 0x30);
    EXPECT_EQ(alert.DoModal(), IDOK);
  }
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, environment, "Book Spine", &value));
  // The store is a local object, so the global pointer must be cleared before the function returns
  // and leaves it dangling.
  g_Settings = nullptr;
}

TEST_F(CommonDialogs, InformingAlertsOfferNoCancel) {
  for (uint32_t message : {16095u, 1917u, 1918u}) {
    // Starts as true, the failing value, so the test cannot pass if the callback never runs.
    bool cancelShown = true;
    std::string check;
    {
      BoxAnswerer answerer;
      // Control state is copied out here because the controls no longer exist once DoModal has
      // returned.
      answerer.Expect(Res(message), IDOK, [&](HWND dialog) {
        cancelShown = IsWindowVisible(GetDlgItem(dialog, IDCANCEL));
        check = ControlText(dialog, IDC_ALERT_DONT_SHOW);
        Tick(dialog, IDC_ALERT_DONT_SHOW);
        if (message == 16095) SaveScreenshot(dialog, "alert-information");
      });
      CAlertDlg alert(nullptr, message, 4016, 0x30);
      EXPECT_EQ(alert.DoModal(), IDOK);
    }
    EXPECT_FALSE(cancelShown) << message;
    EXPECT_EQ(check, Res(4016));
  }
  // The markers add up over the three passes in loop order: 16095 gives Application, while 1917
  // and 1918 both give AdfPlasticCard.
  EXPECT_EQ(stored, (std::vector<AlertMarker>{AlertMarker::Application, AlertMarker::AdfPlasticCard,
                                              AlertMarker::AdfPlasticCard}));
}

TEST_F(CommonDialogs, TheDetectionAlertExplainsAndOpensItsHelp) {
  std::string detail;
  bool detailShown = true;
  {
    BoxAnswerer answerer;
    // The callback's IDOK is sent, so it is fully handled before the callback goes on. If it
    // closed the dialog, DoModal would not return IDC_HELP_BUTTON.
    answerer.Expect(Res(5040), IDC_HELP_BUTTON, [&](HWND dialog) {
      detail = ControlText(dialog, IDC_ALERT_DETAIL);
      SaveScreenshot(dialog, "alert-detection-film");
      // An OK command does nothing here.
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    CAlertDtrDlg alert(nullptr, 23);
    EXPECT_EQ(alert.DoModal(), IDC_HELP_BUTTON);
  }
  EXPECT_EQ(detail, Res(5048));
  // The language folder's file, then the library folder's: neither opens here.
  EXPECT_EQ(helpContexts, (std::vector<DWORD_PTR>{16640, 16640}));

  BoxAnswerer answerer;
  int defaultButton = 0, focused = 0;
  bool helpRightOfClose = false, hasIcon = false;
  answerer.Expect(Res(5021), IDCANCEL, [&](HWND dialog) {
    // Close takes the first focus and Enter, and Help stands at the right.
    defaultButton = LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0));
    GUITHREADINFO input{};
    // GetGUIThreadInfo fails unless the structure's size is filled in first.
    input.cbSize = sizeof input;
    // GetFocus would report the calling thread's focus window. Asking for the dialog's own thread
    // gives the right control whichever thread runs this callback.
    if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &input))
      focused = GetDlgCtrlID(input.hwndFocus);
    RECT close{}, help{};
    GetWindowRect(GetDlgItem(dialog, IDCANCEL), &close);
    GetWindowRect(GetDlgItem(dialog, IDC_HELP_BUTTON), &help);
    helpRightOfClose = help.left > close.left;
    hasIcon = SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0) != 0;
    detailShown = IsWindowVisible(GetDlgItem(dialog, IDC_ALERT_DETAIL));
    SaveScreenshot(dialog, "alert-detection-partial");
  });
  // Code 21 has a main text but shows no detail, unlike 23 above.
  CAlertDtrDlg alert(nullptr, 21);
  EXPECT_EQ(alert.DoModal(), IDCANCEL);
  EXPECT_FALSE(detailShown);
  EXPECT_EQ(defaultButton, IDCANCEL);
  EXPECT_EQ(focused, IDCANCEL);
  EXPECT_TRUE(helpRightOfClose);
  EXPECT_TRUE(hasIcon) << "the program's icon";
}

TEST_F(CommonDialogs, WriterFailuresPickTheirDialogOrBox) {
  {
    BoxAnswerer answerer;
    answerer.Expect(Res(5027), IDOK, [](HWND dialog) {
      SaveScreenshot(dialog, "alert-file-format");
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);  // Escape does not close it
    });
    EXPECT_EQ(ShowAlertFileFormatDialog(nullptr, 217), IDOK);
  }
  {
    BoxAnswerer answerer;
    answerer.Expect(Res(5028), IDC_HELP_BUTTON);
    EXPECT_EQ(ShowAlertFileFormatDialog(nullptr, 218), IDC_HELP_BUTTON);
    // Both entries come from status 218, since the 217 dialog was closed with OK and asked for no
    // help. The two equal contexts are again two attempts.
    EXPECT_EQ(helpContexts, (std::vector<DWORD_PTR>{16896, 16896}));
  }
  struct Case {
    int16_t status;
    uint32_t text;
  };
  // Status -1 gives the same text as 233, 5024.
  for (const Case& c : {Case{219, 5029}, Case{221, 5030}, Case{230, 5039}, Case{232, 28060},
                        Case{233, 5024}, Case{235, 5050}, Case{-1, 5024}}) {
    BoxAnswerer answerer;
    answerer.Expect(Res(c.text), IDOK);
    EXPECT_EQ(ShowAlertFileFormatDialog(nullptr, c.status), IDOK) << c.status;
  }
  // No expectation is registered: status 220 must open nothing and return 0, which no button
  // answer in this test equals.
  BoxAnswerer none;
  EXPECT_EQ(ShowAlertFileFormatDialog(nullptr, 220), 0);
}

TEST_F(CommonDialogs, TheScanWarningContinuesOnlyThroughItsButton) {
  {
    BoxAnswerer answerer;
    answerer.Expect(Res(16090), IDOK, [](HWND dialog) {
      // Posted, not sent, so that the key passes through the dialog's message loop, where Enter
      // becomes a press of the default button. The answerer is told to press OK, yet the result
      // must be IDCANCEL.
      SaveScreenshot(dialog, "scan-warning");
      // Enter goes to the default button, which is Cancel; OK afterwards does nothing.
      PostMessageA(GetDlgItem(dialog, IDCANCEL), WM_KEYDOWN, VK_RETURN, 0);
    });
    CMsgWarningDlg warning(nullptr);
    EXPECT_EQ(warning.DoModal(16090), IDCANCEL);
  }
  {
    BoxAnswerer answerer;
    answerer.Expect(Res(16090), IDC_WARNING_CONTINUE);
    CMsgWarningDlg warning(nullptr);
    EXPECT_EQ(warning.DoModal(16090), IDC_WARNING_CONTINUE);
  }
  {
    BoxAnswerer answerer;
    answerer.Expect(Res(16090), IDC_WARNING_HELP);
    CMsgWarningDlg warning(nullptr);
    EXPECT_EQ(warning.DoModal(16090), IDC_WARNING_HELP);
  }
  // Another message shows the template's own texts.
  BoxAnswerer answerer;
  answerer.Expect("consent", IDCANCEL);
  CMsgWarningDlg other(nullptr);
  EXPECT_EQ(other.DoModal(4013), IDCANCEL);
}

TEST_F(CommonDialogs, TheMessageWindowSitsOverTheMiddleOfItsParent) {
  // A borderless popup has equal window and client sizes, so the parent covers exactly 600 x 400
  // pixels from (100, 100) and the arithmetic below needs no frame correction.
  HWND parent = CreateWindowExA(0, "STATIC", "parent", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400,
                                nullptr, nullptr, nullptr, nullptr);
  // Allocated with new because the object is released through DeleteThis, after which the pointer
  // must not be used.
  auto* message = new CMessageDlg(parent, 4017);
  ASSERT_EQ(message->Create(), 1);
  message->Show(1);
  PumpMessages(200ms);
  EXPECT_EQ(ControlText(message->Window(), IDC_MESSAGE_TEXT), Res(4017));
  RECT window{}, client{};
  GetWindowRect(message->Window(), &window);
  GetClientRect(message->Window(), &client);
  // The offset is computed from the message window's client size, not its outer size. A client
  // width of 300, for instance, would put the left edge at 100 + (600 - 300) / 2 = 250.
  EXPECT_EQ(window.left, 100 + (600 - client.right) / 2);
  EXPECT_EQ(window.top, 100 + (400 - client.bottom) / 2);
  SaveScreenshot(message->Window(), "message-window");
  // The window goes first, then its object, and the parent last, because destroying a parent also
  // destroys the windows it owns.
  message->Destroy();
  message->DeleteThis();
  DestroyWindow(parent);
}

TEST_F(CommonDialogs, TheAboutBoxShowsTheVersionUntilClicked) {
  // Points g_Instance at a library copy in folder_, so the Version.dat written next lies beside
  // that module. Both steps must precede Create.
  UseLibraryFolder();
  TempFolder::WriteFile(folder_ / "Version.dat", "4.0.0.0");
  CAboutDlg about(nullptr, FALSE);
  ASSERT_TRUE(about.Create());
  about.Show(1);
  PumpMessages(300ms);
  EXPECT_EQ(ControlText(about.Window(), IDC_ABOUT_VERSION), "Version 4.0.0.0");
  RECT client{};
  GetClientRect(about.Window(), &client);
  BITMAP picture{};
  // Zero sizes without LR_DEFAULTSIZE load the bitmap at its own dimensions, which the client area
  // must match.
  HANDLE bitmap = LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(IDB_ABOUT), IMAGE_BITMAP, 0, 0, 0);
  ASSERT_TRUE(bitmap);
  GetObjectA(bitmap, sizeof picture, &picture);
  DeleteObject(bitmap);
  EXPECT_EQ(client.right, picture.bmWidth);
  EXPECT_EQ(client.bottom, picture.bmHeight);
  SaveScreenshot(about.Window(), "about-box");

  // A click closes it; the loop waits for it without polling.
  HWND window = about.Window();
  // Posted before RunLoop, which blocks until the box closes; the click waits in the queue until
  // the loop fetches it.
  PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  about.RunLoop();
  EXPECT_TRUE(about.Clicked());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(about.Window(), nullptr);
}

TEST_F(CommonDialogs, TheAboutBoxClosesWithoutTheMouse) {
  UseLibraryFolder();
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
  };
  const Case cases[] = {{"Escape", WM_KEYDOWN, VK_ESCAPE},
                        {"Enter", WM_KEYDOWN, VK_RETURN},
                        {"close command", WM_CLOSE, 0}};
  for (const Case& c : cases) {
    CAboutDlg about(nullptr, FALSE);
    ASSERT_TRUE(about.Create()) << c.name;
    about.Show(1);
    HWND window = about.Window();
    PostMessageA(window, c.message, c.wParam, 0);
    about.RunLoop();
    // Clicked() must be true for the two keys and for WM_CLOSE as well, so it does not tell a
    // mouse click from these other ways of closing.
    EXPECT_TRUE(about.Clicked()) << c.name;
    EXPECT_FALSE(IsWindow(window)) << c.name;
  }
}

TEST_F(CommonDialogs, AQuitRequestEndsTheAboutBoxAndReachesTheCallersLoop) {
  UseLibraryFolder();
  CAboutDlg about(nullptr, FALSE);
  ASSERT_TRUE(about.Create());
  about.Show(1);
  PumpMessages(100ms);
  // No version file: the default version is shown.
  EXPECT_EQ(ControlText(about.Window(), IDC_ABOUT_VERSION), "Version 1.0.0.0");
  // RunLoop takes WM_QUIT out of the queue, so it has to post it again for the caller's loop to
  // end too. Exit code 7 makes it possible to check that the code survives.
  PostQuitMessage(7);
  about.RunLoop();
  EXPECT_EQ(about.Window(), nullptr);
  MSG message{};
  // Besides proving that the request was passed on, PM_REMOVE takes it off the queue, so a later
  // test's message loop does not end early.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
}
