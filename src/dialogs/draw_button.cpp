#include "dialogs/draw_button.h"

#include <vsstyle.h>

#include "platform/handles.h"

namespace {
void Line(HDC dc, COLORREF color, int x1, int y1, int x2, int y2) {
  UniqueGdiObject pen(CreatePen(PS_SOLID, 1, color));
  SelectedObject selected(dc, pen.Get());
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void Frame(HDC dc, const RECT& rect, int colorIndex) {
  FrameRect(dc, &rect, GetSysColorBrush(colorIndex));
}
}  // namespace

int CDrawButton::ThemeStateOf(UINT itemState) {
  int state = PBS_NORMAL;
  if (itemState & ODS_DEFAULT) state = PBS_DEFAULTED;
  if (itemState & ODS_FOCUS) state = PBS_HOT;
  if (itemState & ODS_SELECTED) state = PBS_PRESSED;
  if (itemState & ODS_DISABLED) state = PBS_DISABLED;
  if (itemState & ODS_CHECKED) state = PBS_PRESSED;
  return state;
}

void CDrawButton::DrawButton(HDC dc, RECT* rect, UINT state, BOOL noParentBackground, HWND parent) {
  if (theme_.IsAppThemed()) {
    DrawThemedButton(dc, rect, state, noParentBackground, parent);
  } else {
    DrawClassicButton(dc, rect, state);
  }
}

void CDrawButton::DrawThemedButton(HDC dc, RECT* rect, UINT state, BOOL noParentBackground,
                                   HWND parent) {
  HTHEME theme = theme_.OpenThemeData(nullptr, L"BUTTON");
  if (!theme) {
    DrawClassicButton(dc, rect, state);
    return;
  }
  int themeState = ThemeStateOf(state);
  if (parent && !noParentBackground &&
      theme_.IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, themeState))
    theme_.DrawThemeParentBackground(parent, dc, nullptr);
  theme_.DrawThemeBackground(theme, dc, BP_PUSHBUTTON, themeState, rect, nullptr);
  theme_.CloseThemeData(theme);
}

void CDrawButton::DrawClassicButton(HDC dc, RECT* rect, UINT state) {
  const int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
  bool pushed = (state & ODS_CHECKED) != 0;
  FillRect(dc, rect, GetSysColorBrush(COLOR_BTNFACE));

  COLORREF outer = GetSysColor(pushed ? COLOR_3DHIGHLIGHT : COLOR_3DDKSHADOW);
  Line(dc, outer, r - 1, t, r - 1, b - 1);
  Line(dc, outer, l, b - 1, r, b - 1);
  COLORREF inner = GetSysColor(pushed ? COLOR_3DLIGHT : COLOR_3DSHADOW);
  Line(dc, inner, r - 2, t + 2, r - 2, b - 2);
  Line(dc, inner, l + 1, b - 2, r - 1, b - 2);

  if (state & ODS_SELECTED) {
    Frame(dc, *rect, COLOR_3DDKSHADOW);
    RECT inside{l + 1, t + 1, r - 1, b - 1};
    Frame(dc, inside, COLOR_3DSHADOW);
    // A pressed classic face shifts what the caller draws next one pixel right and down.
    OffsetRect(rect, 1, 1);
  } else {
    COLORREF outerTop = GetSysColor(pushed ? COLOR_3DDKSHADOW : COLOR_3DHIGHLIGHT);
    Line(dc, outerTop, l, t, l, b - 1);
    Line(dc, outerTop, l, t, r - 1, t);
    COLORREF innerTop = GetSysColor(pushed ? COLOR_3DSHADOW : COLOR_3DLIGHT);
    Line(dc, innerTop, l + 1, t + 1, r - 2, t + 1);
    Line(dc, innerTop, l + 1, t + 1, l + 1, b - 2);
  }
  if (state & ODS_FOCUS) {
    RECT focus{l + 4, t + 4, r - 4, b - 4};
    DrawFocusRect(dc, &focus);
  }
}
