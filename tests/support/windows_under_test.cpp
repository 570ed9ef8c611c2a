#include "support/windows_under_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>
#include <set>

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // Wake for a message or after a short while; no busy waiting.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

void PumpMessages(std::chrono::milliseconds duration) {
  WaitUntil([] { return false; }, duration);
}

namespace {
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(window))
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}
}  // namespace

std::vector<HWND> TopLevelWindowsOfProcess() {
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

char AccessKey(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

LRESULT ArrowInOpenList(HWND combo, WPARAM key, LRESULT* before) {
  HWND window = GetAncestor(combo, GA_ROOT);
  auto dropped = [&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; };
  // An opening list highlights the row under the pointer. The pointer belongs to the whole
  // display, and an earlier program may have left it where this list drops down, so it waits in
  // the corner of the screen, away from any list, while the keyboard does the walking. The moves
  // still queued from where it was are taken out before the list opens.
  SetCursorPos(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN));
  PumpMessages(100ms);
  for (int attempt = 0; attempt < 5; ++attempt) {
    SetForegroundWindow(window);
    *before = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    PumpMessages(300ms);
    if (!dropped()) continue;
    SendMessageA(combo, WM_KEYDOWN, key, 0);
    SendMessageA(combo, WM_KEYUP, key, 0);
    // A list closed after the key may have taken the highlight as the choice: no second try then.
    return SendMessageA(combo, CB_GETCURSEL, 0, 0);
  }
  return -1;
}

std::string WindowText(HWND window) {
  char text[1024] = {};
  // WM_GETTEXT through SendMessageTimeout, so that a busy owner thread cannot stall the watcher.
  DWORD_PTR length = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 2000, &length);
  return text;
}

std::string ControlText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? WindowText(control) : std::string();
}

void PressButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && IsWindowEnabled(button)) {
    PostMessageA(button, BM_CLICK, 0, 0);
  } else {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  }
}

void ChooseComboText(HWND dialog, int id, const char* text) {
  HWND combo = GetDlgItem(dialog, id);
  LRESULT row = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(text));
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

namespace {
constexpr int kMessageBoxTextId = 0xFFFF;

BOOL CALLBACK FirstStatic(HWND child, LPARAM out) {
  char className[32] = {};
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Static") == 0) {
    std::string text = WindowText(child);
    if (!text.empty()) {
      *reinterpret_cast<std::string*>(out) = text;
      return FALSE;
    }
  }
  return TRUE;
}

bool IsDialogWindow(HWND window) {
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  return lstrcmpA(className, "#32770") == 0;
}
}  // namespace

std::string BoxText(HWND box) {
  std::string text = ControlText(box, kMessageBoxTextId);
  if (text.empty()) EnumChildWindows(box, FirstStatic, reinterpret_cast<LPARAM>(&text));
  return text;
}

struct BoxAnswerer::State {
  mutable std::mutex lock;
  std::deque<ExpectedBox> expected;
  std::vector<std::string> seen;
  std::vector<std::string> unexpected;
  std::set<HWND> handled;
  std::set<HWND> present;             // windows that were already open when the answerer started
  std::vector<std::string> leftOpen;  // titles of windows that are no boxes
  std::atomic<bool> stop{false};
  bool ignoreOthers = false;
  int otherButton = 0;  // 0: an unexpected box fails the test
  HANDLE thread = nullptr;
};

DWORD WINAPI WatchBoxes(void* parameter) {
  auto* state = static_cast<BoxAnswerer::State*>(parameter);
  while (!state->stop) {
    for (HWND window : TopLevelWindowsOfProcess()) {
      if (!IsDialogWindow(window)) continue;
      {
        std::lock_guard<std::mutex> guard(state->lock);
        if (state->handled.count(window) || state->present.count(window)) continue;
      }
      // A dialog that is still being built has no visible controls yet; let it settle.
      Sleep(100);
      std::string title = WindowText(window);
      std::string text = BoxText(window);
      // Neither title nor text yet: still being built on a slow machine; look again next round.
      if (title.empty() && text.empty()) continue;
      std::string description = title + ": " + text;
      ExpectedBox answer;
      bool expected = false;
      {
        std::lock_guard<std::mutex> guard(state->lock);
        state->handled.insert(window);
        if (std::any_of(state->leftOpen.begin(), state->leftOpen.end(),
                        [&](const std::string& t) { return title.find(t) != std::string::npos; }))
          continue;
        state->seen.push_back(description);
        if (!state->expected.empty() &&
            description.find(state->expected.front().match) != std::string::npos) {
          answer = state->expected.front();
          state->expected.pop_front();
          expected = true;
        } else if (state->otherButton != 0) {
          answer.button = state->otherButton;
          expected = true;
        } else if (!state->ignoreOthers) {
          state->unexpected.push_back(description);
        } else {
          state->handled.erase(window);
          state->present.insert(window);
          continue;
        }
      }
      if (expected) {
        if (answer.inspect) answer.inspect(window);
        PressButton(window, answer.button);
      } else {
        PressButton(window, GetDlgItem(window, IDCANCEL) ? IDCANCEL : IDOK);
      }
    }
    Sleep(30);
  }
  return 0;
}

BoxAnswerer::BoxAnswerer() : state_(new State) {
  for (HWND window : TopLevelWindowsOfProcess()) state_->present.insert(window);
  state_->thread = CreateThread(nullptr, 0, WatchBoxes, state_, 0, nullptr);
}

BoxAnswerer::~BoxAnswerer() {
  state_->stop = true;
  WaitForSingleObject(state_->thread, INFINITE);
  CloseHandle(state_->thread);
  for (const std::string& text : state_->unexpected) ADD_FAILURE() << "unexpected box: " << text;
  for (const ExpectedBox& box : state_->expected)
    ADD_FAILURE() << "expected a box with \"" << box.match << "\"; it never came";
  delete state_;
}

void BoxAnswerer::LeaveOpen(std::string title) {
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->leftOpen.push_back(std::move(title));
}

void BoxAnswerer::Expect(std::string match, int button, std::function<void(HWND)> inspect) {
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->expected.push_back({std::move(match), button, std::move(inspect)});
}

void BoxAnswerer::IgnoreOthers() {
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->ignoreOthers = true;
}

void BoxAnswerer::AnswerOthersWith(int button) {
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->otherButton = button;
}

std::vector<std::string> BoxAnswerer::Seen() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  return state_->seen;
}

bool BoxAnswerer::Done() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  return state_->expected.empty();
}
