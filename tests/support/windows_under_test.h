#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Driving real windows from a test. Modal dialogs and message boxes run their own loops on the
// test's thread, so they are answered from a watcher thread that presses their buttons.

using namespace std::chrono_literals;

/// Pumps this thread's messages until the condition holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s);

/// Pumps messages for a while, for windows that must settle before a screenshot.
void PumpMessages(std::chrono::milliseconds duration = 50ms);

/// The visible top-level windows of this process, newest first.
std::vector<HWND> TopLevelWindowsOfProcess();

/// The text of a window, and of a dialog's control.
std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int id);

/// The letter that Alt or a plain key presses in a control's text: the character after a single
/// '&', in upper case; 0 when the text has none.
char AccessKey(const std::string& text);

/// Drops the list of a combo box down, with its window in front, and presses an arrow key in it as
/// the keyboard does; `before` gets the row chosen until then. Returns the row highlighted after
/// the key, or -1 when the list would not stay open: a window that comes up a moment later takes
/// the front and closes the list, so the list is dropped again until it stays open. The pointer is
/// moved to the corner of the screen first, so that it cannot choose a row of its own.
LRESULT ArrowInOpenList(HWND combo, WPARAM key, LRESULT* before);

/// Presses a button of a dialog as the user would (the button's BM_CLICK).
void PressButton(HWND dialog, int id);

/// Chooses the row of a combo box with exactly this text and tells the dialog, as a choice from
/// the list does (CBN_SELCHANGE); from the watcher thread too.
void ChooseComboText(HWND dialog, int id, const char* text);

/// The static text of a message box, or of the first static control of a dialog.
std::string BoxText(HWND box);

/// One expected box: a window whose title or text contains `match`, answered with `button`.
struct ExpectedBox {
  std::string match;
  int button;
  /// Runs on the watcher thread with the box before the button is pressed (to tick a check box,
  /// take a screenshot or read a control).
  std::function<void(HWND)> inspect;
};

/// Answers the modal boxes and dialogs that appear while it lives. Expected boxes are answered in
/// order; any other box is closed (IDCANCEL, else IDOK) and reported as a failure of the test with
/// its text, so that an unexpected box never hangs a test.
class BoxAnswerer {
 public:
  BoxAnswerer();
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;
  /// Reports unexpected boxes and expected ones that never came.
  ~BoxAnswerer();

  void Expect(std::string match, int button, std::function<void(HWND)> inspect = {});
  /// The texts of every box seen so far, expected or not, in order.
  std::vector<std::string> Seen() const;
  /// True once every expected box was answered.
  bool Done() const;
  /// Leaves unexpected boxes alone (for a test that answers them itself).
  void IgnoreOthers();
  /// Answers every box that no expectation matches with this button, without failing the test
  /// (for a test that only needs the boxes out of the way; Seen() still lists them).
  void AnswerOthersWith(int button);
  /// Leaves windows whose title contains the text alone: the modeless windows of a test that
  /// drives them itself.
  void LeaveOpen(std::string title);

 private:
  struct State;
  State* state_;
  friend DWORD WINAPI WatchBoxes(void*);
};
