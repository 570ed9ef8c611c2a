// Every program error code as the user sees it: the box's text, buttons and style, the codes that
// show nothing, the detection alert, and the one box that works without the resource library.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/error_box.h"
#include "dialogs/resource_fixture.h"
#include "support/windows_under_test.h"
#include "util/text.h"

namespace {
// One entry per box opened through g_MessageBoxA. An empty vector therefore shows that no box took
// that route, even if a dialog of another kind appeared.
std::vector<UINT> styles;
// Records before forwarding, because MessageBoxA blocks until the box is answered. The real box
// still opens, so text and buttons are tested on screen.
int WINAPI RecordingMessageBox(HWND owner, const char* text, const char* title, UINT style) {
  styles.push_back(style);
  return MessageBoxA(owner, text, title, style);
}

std::string Res(uint32_t id) {
  char text[256] = {};
  LoadResString(id, text, sizeof text);
  return text;
}

class ErrorBox : public ShippedResources {
 protected:
  void SetUp() override {
    ShippedResources::SetUp();
    styles.clear();
    g_MessageBoxA = RecordingMessageBox;
  }
  void TearDown() override {
    g_MessageBoxA = MessageBoxA;
    ShippedResources::TearDown();
  }
};

constexpr UINT kError = MB_ICONHAND;
constexpr UINT kWarning = MB_ICONEXCLAMATION;
}  // namespace

TEST_F(ErrorBox, EachCodeShowsItsTextWithItsStyle) {
  struct Case {
    ErrorCode code;
    uint32_t text;
    UINT style;
    int answer;  // the button pressed, and so the result
  };
  // Codes 25 and 26 share text 16079 and differ in the Cancel button. Answering 26 with IDCANCEL
  // shows that ShowError passes on the button pressed instead of a fixed IDOK.
  const Case cases[] = {
      {1, 5000, kError, IDOK},
      {2, 5000, kError, IDOK},
      {3, 5001, kError, IDOK},
      {5, 5003, kError, IDOK},
      {6, 5004, kWarning, IDOK},
      {9, 16021, kWarning, IDOK},
      {12, 5009, kError, IDOK},
      {19, 5016, kError, IDOK},
      {25, 16079, kWarning | MB_TASKMODAL | MB_TOPMOST, IDOK},
      {26, 16079, kWarning | MB_TASKMODAL | MB_TOPMOST | MB_OKCANCEL, IDCANCEL},
      {28, 5015, kWarning, IDOK},
      {36, 16057, MB_ICONASTERISK, IDOK},
      {104, 1915, kWarning | MB_OKCANCEL, IDOK},
      {105, 1920, kWarning, IDOK},
  };
  for (const Case& c : cases) {
    std::string text = Res(c.text);
    // An empty expected text would identify no box, so the test stops here if the string is
    // missing.
    ASSERT_FALSE(text.empty()) << "string " << c.text;
    styles.clear();
    {
      BoxAnswerer answerer;
      answerer.Expect(text, c.answer);
      EXPECT_EQ(ShowError(nullptr, c.code), c.answer) << "code " << c.code;
    }
    // Must be an ASSERT: styles[0] below would read past the end of an empty vector.
    ASSERT_EQ(styles.size(), 1u) << "code " << c.code;
    EXPECT_EQ(styles[0], c.style) << "code " << c.code;
  }
}

TEST_F(ErrorBox, CodesThatShowNothingAnswerOne) {
  BoxAnswerer answerer;  // fails on any box
  for (ErrorCode code : {0, -3, 10, 11, 27, 29, 30, 33, 37, 99, 100, 106})
    EXPECT_EQ(ShowError(nullptr, code), 1) << code;
  EXPECT_TRUE(styles.empty());
}

TEST_F(ErrorBox, ARightToLeftLanguageRightAlignsEveryBox) {
  g_RTL = 1;
  {
    // Two expectations, in the order of the two calls below. They cover both routes to a box, by
    // error code and by string number.
    BoxAnswerer answerer;
    answerer.Expect(Res(5003), IDOK);
    answerer.Expect(Res(4013), IDOK);
    ShowError(nullptr, 5);
    MessageBoxById(nullptr, 4013, 0, MB_ICONWARNING);
  }
  ASSERT_EQ(styles.size(), 2u);
  // The extra bits are added to the usual style: 0x10 for the error icon becomes 0x180010.
  EXPECT_EQ(styles[0], kError | 0x180000u);
  EXPECT_EQ(styles[1], MB_ICONWARNING | 0x180000u);
}

TEST_F(ErrorBox, WithoutTheResourceLibraryTheLibrarysOwnTwoTextsAreShown) {
  UseLibraryFolder();
  // Clears just the global; resources_ still owns the module and releases it in TearDown. Code 1
  // normally shows string 5000, which cannot be loaded now.
  g_ResInstance = nullptr;
  std::string title;
  BoxAnswerer answerer;
  // The text is spelled out because Res depends on the resource library. The title is read in the
  // callback, while the box still exists.
  answerer.Expect("Cannot find necessary files. Please re-install the software.", IDOK,
                  [&](HWND box) { title = WindowText(box); });
  EXPECT_EQ(ShowError(nullptr, 1), IDOK);
  EXPECT_EQ(title, "ORVEX Scan");
}

TEST_F(ErrorBox, NumberedBoxesFormatTheirNumberOrText) {
  // String 4000 is "Version %s": a text travels through the pointer-sized number.
  const char* version = "4.0.0.0";
  BoxAnswerer answerer;
  answerer.Expect("Version 4.0.0.0", IDOK);
  answerer.Expect(Res(5003), IDOK);
  // The characters are not copied by the cast, so the text must outlive the call. Text 5003 is
  // given 0 and must appear unchanged.
  MessageBoxById(nullptr, 4000, reinterpret_cast<uintptr_t>(version), MB_OK);
  MessageBoxById(nullptr, 5003, 0, MB_OK);
}

TEST_F(ErrorBox, DetectionCodesOpenTheDetectionAlert) {
  struct Case {
    ErrorCode code;
    uint32_t text;
  };
  for (const Case& c : {Case{20, 5005}, Case{21, 5021}, Case{22, 5021}, Case{23, 5040}}) {
    BoxAnswerer answerer;
    answerer.Expect(Res(c.text), IDCANCEL);
    // The result is 1 although IDCANCEL, which is 2, was pressed: the alert's button is not passed
    // on, unlike that of a message box.
    EXPECT_EQ(ShowError(nullptr, c.code), 1) << c.code;
  }
  EXPECT_TRUE(styles.empty());
}

TEST(WriterStatus, StatusesBecomeProgramCodes) {
  struct Case {
    int16_t status;
    ErrorCode code;
  };
  // Results 0, 29, 30 and 100 are codes for which ShowError opens nothing, while 2 and 5 do open a
  // box.
  for (const Case& c : {Case{-1, 5}, Case{0, 0}, Case{201, 4}, Case{202, 29}, Case{212, 29},
                        Case{213, 2}, Case{214, 100}, Case{215, 30}, Case{233, 30}})
    EXPECT_EQ(WriterStatusToCode(c.status), c.code) << c.status;
}
