// The page list of the edit request: a plain list in which pages are moved, turned and deleted.

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "page_list.h"

namespace {

constexpr WORD kList = 100, kUp = 101, kDown = 102, kTurn = 103, kDelete = 104;

struct State {
  std::vector<PageEntry> pages;
  std::string caption;
};

std::string Describe(const PageEntry& entry, size_t index) {
  const WriterImageInfo& info = entry.page->info;
  uint32_t w = info.width, h = info.height;
  if (entry.quarterTurns % 2) std::swap(w, h);
  std::string text = "Page " + std::to_string(index + 1) + ":  " + std::to_string(w) + " x " +
                     std::to_string(h) + " pixels";
  static const char* kTurns[] = {"", ", turned right", ", turned over", ", turned left"};
  return text + kTurns[entry.quarterTurns % 4];
}

void Refill(HWND window, State* state, int select) {
  HWND list = GetDlgItem(window, kList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < state->pages.size(); ++i)
    SendMessageA(list, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Describe(state->pages[i], i).c_str()));
  if (!state->pages.empty()) {
    if (select >= static_cast<int>(state->pages.size()))
      select = static_cast<int>(state->pages.size()) - 1;
    SendMessageA(list, LB_SETCURSEL, select < 0 ? 0 : select, 0);
  }
  bool any = !state->pages.empty();
  for (WORD id : {kUp, kDown, kTurn, kDelete}) EnableWindow(GetDlgItem(window, id), any);
  EnableWindow(GetDlgItem(window, IDOK), any);
}

INT_PTR CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    state = reinterpret_cast<State*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    TakeOwnerIcons(window);
    Refill(window, state, 0);
    return TRUE;
  }
  if (message != WM_COMMAND || !state) return FALSE;
  int index = static_cast<int>(SendDlgItemMessageA(window, kList, LB_GETCURSEL, 0, 0));
  int count = static_cast<int>(state->pages.size());
  switch (LOWORD(wParam)) {
    case kUp:
      if (index > 0) {
        std::swap(state->pages[index], state->pages[index - 1]);
        Refill(window, state, index - 1);
      }
      return TRUE;
    case kDown:
      if (index >= 0 && index + 1 < count) {
        std::swap(state->pages[index], state->pages[index + 1]);
        Refill(window, state, index + 1);
      }
      return TRUE;
    case kTurn:
      if (index >= 0) {
        state->pages[index].quarterTurns = (state->pages[index].quarterTurns + 1) % 4;
        Refill(window, state, index);
      }
      return TRUE;
    case kDelete:
      if (index >= 0) {
        state->pages.erase(state->pages.begin() + index);
        Refill(window, state, index);
      }
      return TRUE;
    case IDOK:
    case IDCANCEL:
      EndDialog(window, LOWORD(wParam));
      return TRUE;
  }
  return FALSE;
}

}  // namespace

bool EditPageList(HWND owner, const char* caption, std::vector<PageEntry>* pages) {
  State state{*pages, caption};
  DialogTemplate dialog(L"Arrange Pages", 250, 150);
  dialog.Add(0, 7, 7, 180, 8, 0xFFFF, DialogTemplate::kStatic,
             L"&Pages, in the order they are saved:");
  dialog.Add(WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 7, 18, 179,
             125, kList, DialogTemplate::kListBox, L"");
  dialog.Add(WS_TABSTOP, 193, 18, 50, 14, kUp, DialogTemplate::kButton, L"Move &Up");
  dialog.Add(WS_TABSTOP, 193, 36, 50, 14, kDown, DialogTemplate::kButton, L"Move &Down");
  dialog.Add(WS_TABSTOP, 193, 54, 50, 14, kTurn, DialogTemplate::kButton, L"&Turn Right");
  dialog.Add(WS_TABSTOP, 193, 72, 50, 14, kDelete, DialogTemplate::kButton, L"De&lete");
  dialog.Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 193, 111, 50, 14, IDOK, DialogTemplate::kButton,
             L"Save");
  dialog.Add(WS_TABSTOP, 193, 129, 50, 14, IDCANCEL, DialogTemplate::kButton, L"Cancel");
  HMODULE self = ModuleOf(reinterpret_cast<const void*>(&EditPageList));
  if (DialogBoxIndirectParamW(self, dialog.Get(), owner, &ListProc,
                              reinterpret_cast<LPARAM>(&state)) != IDOK)
    return false;
  *pages = state.pages;
  return true;
}
