// What the three steps of full-auto mode share: their place, their pictures and the message
// pumping while the scanner reports progress.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "modes/fullauto/fullauto_steps.h"
#include "platform/handles.h"
#include "scanning/progress.h"
#include "util/globals.h"
#include "util/text.h"
#include "vkres/fullauto_ids.h"
#include "vkres/modes_common_ids.h"

namespace step_paint {

namespace {
constexpr int kDividerInset = 20;  // the divider's distance from either side

/// A bitmap of the command-set library and its size; null when it is missing.
HBITMAP LoadPicture(int bitmapId, BITMAP* info) {
  UniqueBitmap bitmap(static_cast<HBITMAP>(
      LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, 0)));
  if (bitmap && !GetObjectA(bitmap.Get(), sizeof *info, info)) return nullptr;
  // The caller takes the picture over.
  return bitmap.Release();
}
}  // namespace

void DrawBand(HDC dc, const RECT& client) {
  BITMAP info{};
  UniqueGdiObject band(LoadPicture(IDB_AUTO_BAND, &info));
  if (!band) return;
  UniqueMemoryDc memory(CreateCompatibleDC(dc));
  if (!memory) return;
  SelectedObject selected(memory.Get(), band.Get());
  int width = client.right - client.left;
  // White is the face itself, so the band combines with it.
  StretchBlt(dc, client.left, client.top, width, info.bmHeight, memory.Get(), 0, 0,
             std::min<int>(info.bmWidth, width), info.bmHeight, SRCAND);
}

void DrawBitmapAt(HDC dc, int bitmapId, int x, int y) {
  BITMAP info{};
  UniqueGdiObject picture(LoadPicture(bitmapId, &info));
  if (!picture) return;
  UniqueMemoryDc memory(CreateCompatibleDC(dc));
  if (!memory) return;
  SelectedObject selected(memory.Get(), picture.Get());
  if (g_RTL)
    StretchBlt(dc, x + info.bmWidth - 1, y, -info.bmWidth, info.bmHeight, memory.Get(), 0, 0,
               info.bmWidth, info.bmHeight, SRCCOPY);
  else
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory.Get(), 0, 0, SRCCOPY);
}

POINT DrawCentred(HDC dc, const RECT& client, int bitmapId) {
  BITMAP info{};
  {
    UniqueGdiObject picture(LoadPicture(bitmapId, &info));
    if (!picture) return POINT{client.left, client.top};
  }
  POINT at{client.left + (client.right - client.left - info.bmWidth) / 2, client.top};
  DrawBitmapAt(dc, bitmapId, at.x, at.y);
  return at;
}

POINT PictureOffset() {
  char buffer[32] = {};
  char* fields[2] = {};
  LoadResStringFields(IDS_AUTO_PICTURE_OFFSET, 2, buffer, sizeof buffer, fields);
  return POINT{static_cast<int>(std::strtol(fields[0] ? fields[0] : "", nullptr, 10)),
               static_cast<int>(std::strtol(fields[1] ? fields[1] : "", nullptr, 10))};
}

void DrawDivider(HDC dc, int y, int left, int right) {
  UniqueGdiObject pen(CreatePen(PS_SOLID, 2, RGB(0x2F, 0x6F, 0xC0)));
  SelectedObject selected(dc, pen.Get());
  MoveToEx(dc, left, y, nullptr);
  LineTo(dc, right, y);
}

void DrawDividerAcross(HDC dc, const RECT& client, int y) {
  DrawDivider(dc, y, client.left + kDividerInset, client.right - kDividerInset);
}

RECT ControlRect(HWND step, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(step, id), &rect);
  MapWindowPoints(nullptr, step, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

INT_PTR WhiteFace(WPARAM dc) {
  SetBkColor(reinterpret_cast<HDC>(dc), RGB(255, 255, 255));
  return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}

void PlaceStep(HWND step, HWND owner) {
  RECT place{};
  HWND placeholder = GetDlgItem(owner, IDC_AUTO_STEP_PLACE);
  if (!placeholder || !GetWindowRect(placeholder, &place)) return;
  MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&place), 2);
  SetWindowPos(step, HWND_BOTTOM, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

bool PumpOne() {
  MSG message;
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return true;
}

void PumpWaiting(HWND owner) {
  MSG message;
  for (int i = 0; i < 64 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (!owner || !IsDialogMessageA(owner, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

bool EscapePressed() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

void FollowProgress(HWND owner) {
  PumpWaiting(owner);
  UpdateWindow(owner);
  if (EscapePressed()) SendMessageA(owner, WM_COMMAND, IDC_AUTO_CANCEL, 0);
}

POINT DrawScannerPicture(HDC dc, const RECT& client) {
  DrawBand(dc, client);
  POINT scanner = DrawCentred(dc, client, IDB_AUTO_SCANNER);
  POINT offset = PictureOffset();
  return POINT{scanner.x + offset.x, scanner.y + offset.y};
}

void ShowScannerStatus(HWND step, HWND owner, int statusId, UINT message, bool* replaced) {
  if (message == kProgressStatusA) PumpWaiting(owner);
  if (EscapePressed()) {
    SendMessageA(owner, WM_COMMAND, IDC_AUTO_CANCEL, 0);
    return;
  }
  if (*replaced) return;
  HWND status = GetDlgItem(step, statusId);
  ShowWindow(status, SW_HIDE);
  ShowStatus(step, statusId,
             message == kProgressStatusA ? IDS_AUTO_WARMING_UP : IDS_AUTO_PREPARING);
  ShowWindow(status, SW_SHOW);
  *replaced = true;
  UpdateWindow(owner);
}

void ShowStatus(HWND dialog, int id, uint32_t stringId) {
  char text[256] = {};
  LoadResString(stringId, text, sizeof text);
  SetDlgItemTextA(dialog, id, text);
}

void ShowPageText(HWND dialog, int id, int32_t pageCount) {
  char format[64] = {};
  LoadResString(IDS_FRAME_COUNTER, format, sizeof format);
  // The text holds one "%s" for the page number; it is never used as a format.
  std::string text = format;
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(pageCount + 1));
  SetDlgItemTextA(dialog, id, text.c_str());
}

}  // namespace step_paint
