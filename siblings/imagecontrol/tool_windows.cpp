/*
 * Runs four small tool windows (levels, tone curve, image adjustment and colour palette) that edit
 * settings held by a host. CreateToolWindow makes a Tool record, passes it to the window as its
 * creation parameter, builds the controls for its kind and fills them through RefreshToolWindow.
 * From then on ToolProc receives the messages and passes control input to OnCommand. A Show
 * function reads the host's block into the Tool, and an edit changes that copy and sends the whole
 * block back with SetValue. RegisterToolClass must succeed before a window can be made.
 */
#include "tool_windows.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

constexpr char kClassName[] = "VkImgCtlToolWindow";

// Control ids, shared by the windows that have them.
enum ControlId : int {
  kIdChannel = 100,
  kIdHistogram = 200,
  // The ids from here to kIdHilightOut must stay in one run, gamma included, because OnCommand
  // treats the whole range as level edits.
  kIdShadowIn = 201,
  kIdGamma = 202,
  kIdHilightIn = 203,
  kIdShadowOut = 204,
  kIdHilightOut = 205,
  kIdAuto = 210,
  kIdGrayPoint = 211,
  kIdReset = 212,
  kIdHelp = 213,
  kIdSliderFirst = 220,  // six trackbars, then their six edits
  kIdEditFirst = 230,
  // ShowPalette redraws the swatches by counting up from this id, so the two single swatches and
  // the saved ones must follow each other without a gap.
  kIdCoreSwatch = 300,
  kIdShownSwatch = 301,
  kIdSavedFirst = 302,  // nine saved colours
  kIdPick = 320,
  kIdAdd = 321,
  kIdMatch = 322,
};

constexpr int kMargin = 10;
// The curve editor's square, one pixel a level.
constexpr RECT kCurveArea = {22, 40, 22 + 256, 40 + 256};
// How far, in pixels across and down, a click may miss a curve point and still take hold of it.
constexpr int kGrab = 6;

// The state of one tool window, reached through the window's user data. The window owns it and
// frees it in WM_NCDESTROY; the host is only borrowed.
struct Tool {
  uint32_t kind = 0;
  CHostInterface* host = nullptr;
  HWND window = nullptr;
  int channel = 0;  // levels: 0 all, 1..3 one; curves: 0 master, 1..3 one
  // The four blocks are local copies of the host's values. Only the one belonging to the window's
  // kind is filled, and it is read again at every refresh, so a change not yet sent with SetValue
  // is lost then.
  LevelBlock levels{};
  ColorBlock color{};
  ToneCurveBlock curves{};
  ColorPaletteBlock palette{};
  uint32_t picked = 0;  // 0x00BBGGRR of the last picked colour
  bool hasPicked = false;
  uint32_t histogram[256] = {};
  int drag = -1;  // the curve point being moved
};

// Gives null before WM_NCCREATE has stored the record and after WM_NCDESTROY has cleared it, so
// callers have to test the result.
Tool* ToolOf(HWND window) {
  return reinterpret_cast<Tool*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

HFONT Font() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HWND Child(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y, int w,
           int h) {
  HWND child = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  // A new control starts with the old system font, so each one is given the GUI font. It is a
  // stock object and needs no deleting.
  if (child) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
  return child;
}

void Label(HWND parent, const char* text, int x, int y, int w) {
  // The text sits three pixels lower than the given position, which lines it up with an edit or
  // list placed at the same height.
  Child(parent, "STATIC", text, SS_LEFT, -1, x, y + 3, w, 16);
}

void Edit(HWND parent, int id, int x, int y, int w) {
  Child(parent, "EDIT", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, id, x, y, w, 20);
}

void Button(HWND parent, int id, const char* text, int x, int y, int w) {
  Child(parent, "BUTTON", text, WS_TABSTOP | BS_PUSHBUTTON, id, x, y, w, 23);
}

void Combo(HWND parent, int id, int x, int y, int w, std::initializer_list<const char*> items) {
  HWND combo =
      Child(parent, "COMBOBOX", "", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, id, x, y, w, 120);
  for (const char* item : items)
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  // Selects the first entry, matching the initial channel 0 of the Tool. Setting the selection by
  // message sends no CBN_SELCHANGE, so no refresh starts while the window is still being built.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void SetInt(HWND window, int id, int value) { SetDlgItemInt(window, id, value, TRUE); }

/// The number in an edit, corrected into its range and written back when it was outside.
int ReadClamped(HWND window, int id, int low, int high, int fallback) {
  char text[32] = {};
  GetDlgItemTextA(window, id, text, sizeof(text));
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  // Without any leading number, strtol leaves end at the start of the text and the fallback is
  // used. The fallback passes through the same clamp, and the edit is then always rewritten.
  if (end == text) value = fallback;
  int clamped = static_cast<int>(std::clamp<long>(value, low, high));
  if (clamped != value || end == text) SetInt(window, id, clamped);
  return clamped;
}

/// Gamma as hundredths, typed with two decimals (1.00 is 100).
int ReadGamma(HWND window, int fallback) {
  char text[32] = {};
  GetDlgItemTextA(window, kIdGamma, text, sizeof(text));
  char* end = nullptr;
  double value = std::strtod(text, &end);
  // Adding a half before floor rounds to the nearest hundredth: 1.15 * 100 comes out slightly
  // below 115 in binary and would otherwise be cut to 114.
  int hundredths = end == text ? fallback : static_cast<int>(std::floor(value * 100.0 + 0.5));
  int clamped = std::clamp(hundredths, 10, 999);
  // The text is rewritten only if it held no number or was out of range. A typed 2.2 stays as it
  // is and counts as 220, while 12 becomes 9.99.
  if (clamped != hundredths || end == text) {
    std::snprintf(text, sizeof(text), "%d.%02d", clamped / 100, clamped % 100);
    SetDlgItemTextA(window, kIdGamma, text);
  }
  return clamped;
}

// Levels travel as 16-bit values; the window shows them on the 8-bit scale.
int To8(uint32_t level) { return static_cast<int>(std::min<uint32_t>(level, 65535) / 257); }
// Multiplying by 257 maps 0..255 exactly onto 0..65535: 128 becomes 32896, and To8 turns that back
// into 128.
uint32_t From8(int level) { return static_cast<uint32_t>(level) * 257; }

const char* Caption(uint32_t kind) {
  switch (kind) {
    case kToolLevelAdjustment:
      return "Levels";
    case kToolToneCorrection:
      return "Tone Curve";
    case kToolImageControl:
      return "Image Adjustment";
    default:
      return "Colour Palette";
  }
}

SIZE ClientSize(uint32_t kind) {
  if (kind == kToolLevelAdjustment) return {300, 290};
  if (kind == kToolToneCorrection) return {300, 350};
  if (kind == kToolImageControl) return {320, 215};
  return {280, 205};
}

// Levels.

void ReadHistogram(Tool* tool) {
  // Cleared first, so that each early return below leaves an empty graph rather than the counts of
  // the previous image.
  std::fill(std::begin(tool->histogram), std::end(tool->histogram), 0u);
  ImageInfo54* info = nullptr;
  if (tool->host->GetImageInfo(&info, 0) != kHostDone || !info || !info->Pixels) return;
  const int bytes = static_cast<int>(info->BitCount / 8);
  // Only pixels of one, three or four whole bytes can be counted. A 1-bit image gives 0 here and a
  // 16-bit one gives 2, and both leave the graph empty.
  if (bytes != 1 && bytes != 3 && bytes != 4) return;
  // The description is packed: its fields are copied before they are compared.
  const ImageInfo54 area = *info;
  const int32_t ax0 = area.X0, ax1 = area.X1, ay0 = area.Y0, ay1 = area.Y1;
  const int32_t width = area.Width, height = area.Height;
  if (width <= 0 || height <= 0) return;
  // The corners may come in either order and may lie outside the image. With a width of 100, X0 =
  // 120 and X1 = -5 give the columns 0 to 99, both ends included.
  const int x0 = std::clamp(std::min(ax0, ax1), 0, width - 1);
  const int x1 = std::clamp(std::max(ax0, ax1), 0, width - 1);
  const int y0 = std::clamp(std::min(ay0, ay1), 0, height - 1);
  const int y1 = std::clamp(std::max(ay0, ay1), 0, height - 1);
  // Offsets of red, green and blue within a pixel.
  int r = 0, g = 1, b = 2;
  // Kind 1 has blue first, and kind 2 has its colours from the second byte on; otherwise red comes
  // first.
  if (info->Kind == 1) r = 2, b = 0;
  if (info->Kind == 2) r = 1, g = 2, b = 3;
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* row = info->Pixels + static_cast<size_t>(y) * info->Stride;
    for (int x = x0; x <= x1; ++x) {
      const uint8_t* p = row + static_cast<size_t>(x) * bytes;
      // A one-byte pixel is counted by its own value, whatever channel is chosen.
      int value = p[0];
      if (bytes > 1) {
        switch (tool->channel) {
          case 1:
            value = p[r];
            break;
          case 2:
            value = p[g];
            break;
          case 3:
            value = p[b];
            break;
          default:
            // The weights add up to 100, so the result cannot pass 255 and stays inside the
            // histogram: pure white gives 25500 / 100 = 255.
            value = (p[r] * 30 + p[g] * 59 + p[b] * 11) / 100;
            break;
        }
      }
      ++tool->histogram[value];
    }
  }
}

void ShowLevels(Tool* tool) {
  tool->host->GetValue(kValueLevels, &tool->levels);
  // With all channels chosen, the boxes show the first channel's levels as the stand for all
  // three.
  const LevelSettings& l = tool->levels.levels[tool->channel == 0 ? 0 : tool->channel - 1];
  SetInt(tool->window, kIdShadowIn, To8(l.shadowIn));
  SetInt(tool->window, kIdHilightIn, To8(l.hilightIn));
  SetInt(tool->window, kIdShadowOut, To8(l.shadowOut));
  SetInt(tool->window, kIdHilightOut, To8(l.hilightOut));
  char text[16];
  const uint32_t stored = l.gamma;
  // Limits only what is shown, to the range ReadGamma accepts: a stored 5 appears as 0.10 and 220
  // as 2.20.
  const uint32_t gamma = std::clamp<uint32_t>(stored, 10, 999);
  std::snprintf(text, sizeof(text), "%u.%02u", gamma / 100, gamma % 100);
  SetDlgItemTextA(tool->window, kIdGamma, text);
  ReadHistogram(tool);
  InvalidateRect(GetDlgItem(tool->window, kIdHistogram), nullptr, TRUE);
}

void ApplyLevels(Tool* tool) {
  HWND w = tool->window;
  const LevelSettings& shown = tool->levels.levels[tool->channel == 0 ? 0 : tool->channel - 1];
  // The highlight is read first because it sets the upper limit for the shadow. With a highlight
  // of 200, a typed shadow of 220 is corrected to 199, so the input range never becomes empty or
  // reversed.
  int hilightIn = ReadClamped(w, kIdHilightIn, 1, 255, To8(shown.hilightIn));
  int shadowIn = ReadClamped(w, kIdShadowIn, 0, hilightIn - 1, To8(shown.shadowIn));
  int hilightOut = ReadClamped(w, kIdHilightOut, 0, 255, To8(shown.hilightOut));
  int shadowOut = ReadClamped(w, kIdShadowOut, 0, 255, To8(shown.shadowOut));
  int gamma = ReadGamma(w, static_cast<int>(shown.gamma));
  LevelBlock block = tool->levels;
  for (int c = 0; c < 3; ++c) {
    // Channel 0 writes the same levels to all three entries; channels 1 to 3 write only the entry
    // one below their number.
    if (tool->channel != 0 && tool->channel != c + 1) continue;
    LevelSettings& l = block.levels[c];
    l = {From8(hilightIn), From8(shadowIn), From8(hilightOut), From8(shadowOut),
         static_cast<uint32_t>(gamma)};
  }
  // Edits report every loss of focus, changed or not. Leaving here when the block is the same
  // keeps the host from being called and the grey balance from being dropped.
  if (std::memcmp(&block, &tool->levels, sizeof(block)) == 0) return;
  // Typed levels replace a grey balance set earlier.
  block.grayBalance = kNoGrayBalance;
  tool->levels = block;
  tool->host->SetValue(kValueLevels, &block);
}

void DrawHistogram(Tool* tool, const DRAWITEMSTRUCT* draw) {
  RECT r = draw->rcItem;
  FillRect(draw->hDC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FrameRect(draw->hDC, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  // Starting at 1 rather than 0 keeps the division below valid when the histogram is empty.
  uint32_t peak = 1;
  for (uint32_t v : tool->histogram) peak = std::max(peak, v);
  const int height = r.bottom - r.top - 2;
  const int width = r.right - r.left - 2;
  HGDIOBJ old = SelectObject(draw->hDC, GetStockObject(BLACK_PEN));
  for (int i = 0; i < 256; ++i) {
    int x = r.left + 1 + i * width / 256;
    // The product is taken in 64 bits because a pixel count times the height can exceed 32. A
    // count of 250 with a peak of 1000 and a height of 98 gives a bar of 24 pixels.
    int bar = static_cast<int>(static_cast<uint64_t>(tool->histogram[i]) * height / peak);
    MoveToEx(draw->hDC, x, r.bottom - 1, nullptr);
    LineTo(draw->hDC, x, r.bottom - 1 - bar);
  }
  SelectObject(draw->hDC, old);
}

void BuildLevels(HWND w) {
  Label(w, "&Channel:", kMargin, kMargin, 60);
  Combo(w, kIdChannel, 75, kMargin, 100, {"RGB", "Red", "Green", "Blue"});
  Child(w, "STATIC", "", SS_OWNERDRAW, kIdHistogram, kMargin, 40, 280, 100);
  const int columns[3] = {kMargin, 105, 200};
  // Each label comes just before its box: a label's access key moves to the next tab stop.
  Label(w, "&Input shadow:", columns[0], 150, 90);
  Edit(w, kIdShadowIn, columns[0], 170, 60);
  Label(w, "&Gamma:", columns[1], 150, 90);
  Edit(w, kIdGamma, columns[1], 170, 60);
  Label(w, "Input &highlight:", columns[2], 150, 90);
  Edit(w, kIdHilightIn, columns[2], 170, 60);
  Label(w, "&Output shadow:", columns[0], 198, 90);
  Edit(w, kIdShadowOut, columns[0], 218, 60);
  Label(w, "O&utput highlight:", columns[2], 198, 90);
  Edit(w, kIdHilightOut, columns[2], 218, 60);
  Button(w, kIdAuto, "&Auto", kMargin, 255, 62);
  Button(w, kIdGrayPoint, "Gr&ey Point", 79, 255, 70);
  Button(w, kIdReset, "&Reset", 156, 255, 62);
  Button(w, kIdHelp, "Help", 225, 255, 62);
}

// Tone curves.

ToneCurve* ShownCurve(Tool* tool) {
  return tool->channel == 0 ? &tool->curves.masterCurve
                            : &tool->curves.channelCurves[tool->channel - 1];
}

// A curve with fewer than two points or more than the array holds becomes the straight line from
// 0,0 to 255,255. Other curves are left alone.
void EnsureEnds(ToneCurve* curve) {
  if (curve->count >= 2 && curve->count <= kMaxCurvePoints) return;
  curve->count = 2;
  curve->points[0] = {0, 0};
  curve->points[1] = {255, 255};
}

// The curve records are packed, so their fields are read by value, never bound to references.
POINT CurveToScreen(CurvePoint p) {
  const uint32_t x = p.x;
  const uint32_t y = p.y;
  return {kCurveArea.left + static_cast<LONG>(x > 255 ? 255 : x),
          kCurveArea.bottom - 1 - static_cast<LONG>(y > 255 ? 255 : y)};
}

void ShowCurves(Tool* tool) {
  tool->host->GetValue(kValueToneCurves, &tool->curves);
  // Guarantees that the name is terminated, whatever the host filled in.
  tool->curves.name[sizeof(tool->curves.name) - 1] = '\0';
  InvalidateRect(tool->window, &kCurveArea, TRUE);
}

void PaintCurve(Tool* tool, HDC dc) {
  RECT area = kCurveArea;
  InflateRect(&area, 1, 1);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  HPEN grid = CreatePen(PS_DOT, 1, RGB(192, 192, 192));
  HGDIOBJ old = SelectObject(dc, grid);
  for (int i = 1; i < 4; ++i) {
    MoveToEx(dc, kCurveArea.left + i * 64, kCurveArea.top, nullptr);
    LineTo(dc, kCurveArea.left + i * 64, kCurveArea.bottom);
    MoveToEx(dc, kCurveArea.left, kCurveArea.top + i * 64, nullptr);
    LineTo(dc, kCurveArea.right, kCurveArea.top + i * 64);
  }
  static const COLORREF kColours[] = {RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 200)};
  HPEN pen = CreatePen(PS_SOLID, 2, kColours[tool->channel]);
  SelectObject(dc, pen);
  // Drawn from a copy, so that repairing a bad point count for display does not change the block
  // that is sent to the host.
  ToneCurve curve = *ShownCurve(tool);
  EnsureEnds(&curve);
  POINT line[kMaxCurvePoints];
  for (int i = 0; i < curve.count; ++i) line[i] = CurveToScreen(curve.points[i]);
  Polyline(dc, line, curve.count);
  for (int i = 0; i < curve.count; ++i) {
    POINT p = CurveToScreen(curve.points[i]);
    // Rectangle leaves out its right and bottom edge, so this makes a handle seven pixels wide,
    // centred on the point.
    Rectangle(dc, p.x - 3, p.y - 3, p.x + 4, p.y + 4);
  }
  // The old pen goes back first, because a pen must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(pen);
  DeleteObject(grid);
}

// Returns the first match in curve order, so of two points lying close together the left one is
// taken; -1 means none is near.
int NearestPoint(const ToneCurve& curve, POINT at) {
  for (int i = 0; i < curve.count; ++i) {
    POINT p = CurveToScreen(curve.points[i]);
    if (std::abs(p.x - at.x) <= kGrab && std::abs(p.y - at.y) <= kGrab) return i;
  }
  return -1;
}

// Positions outside the square are held at its edge, which matters during a drag, when the
// captured mouse can be anywhere.
CurvePoint ScreenToCurve(POINT at) {
  return {static_cast<uint32_t>(std::clamp<LONG>(at.x - kCurveArea.left, 0, 255)),
          static_cast<uint32_t>(std::clamp<LONG>(kCurveArea.bottom - 1 - at.y, 0, 255))};
}

// Takes hold of the point under the mouse or, if there is none, inserts a new one there and drags
// that. The host hears nothing until EndDrag.
void StartDrag(Tool* tool, POINT at) {
  if (!PtInRect(&kCurveArea, at)) return;
  ToneCurve* curve = ShownCurve(tool);
  EnsureEnds(curve);
  int index = NearestPoint(*curve, at);
  if (index < 0) {
    if (curve->count >= kMaxCurvePoints) return;
    CurvePoint p = ScreenToCurve(at);
    index = 0;
    while (index < curve->count && curve->points[index].x < p.x) ++index;
    // The points stay sorted with strictly rising x, and the end points stay the ends. A click at
    // or before the first point, past the last, or on the same x as another adds nothing.
    if (index == 0 || index == curve->count || curve->points[index].x == p.x) return;
    // Opens a gap by moving the later points up one place. With points at x 0 and 255, a click at
    // x 100 gives index 1 and moves one point.
    std::memmove(&curve->points[index + 1], &curve->points[index],
                 sizeof(CurvePoint) * (curve->count - index));
    curve->points[index] = p;
    ++curve->count;
  }
  tool->drag = index;
  // Capture keeps the mouse messages coming when the pointer leaves the window, so the release
  // that ends the drag is seen.
  SetCapture(tool->window);
  InvalidateRect(tool->window, &kCurveArea, TRUE);
}

void MoveDrag(Tool* tool, POINT at) {
  if (tool->drag < 0) return;
  ToneCurve* curve = ShownCurve(tool);
  CurvePoint p = ScreenToCurve(at);
  const int i = tool->drag;
  // The ends keep their place across; inner points stay between their neighbours.
  if (i == 0 || i == curve->count - 1) {
    p.x = curve->points[i].x;
  } else {
    const uint32_t x = p.x;
    // One level is kept free of each neighbour, so no two points share an x. Between neighbours at
    // 50 and 60, the point can move from 51 to 59.
    const uint32_t low = curve->points[i - 1].x + 1;
    const uint32_t high = curve->points[i + 1].x - 1;
    p.x = x < low ? low : (x > high ? high : x);
  }
  curve->points[i] = p;
  InvalidateRect(tool->window, &kCurveArea, TRUE);
}

void EndDrag(Tool* tool) {
  if (tool->drag < 0) return;
  tool->drag = -1;
  ReleaseCapture();
  // The whole drag reaches the host as one change, not as one for each mouse move.
  tool->host->SetValue(kValueToneCurves, &tool->curves);
}

void RemovePoint(Tool* tool, POINT at) {
  ToneCurve* curve = ShownCurve(tool);
  int index = NearestPoint(*curve, at);
  // Covers both a miss, which gives -1, and the two end points, which cannot be removed.
  if (index <= 0 || index >= curve->count - 1) return;
  std::memmove(&curve->points[index], &curve->points[index + 1],
               sizeof(CurvePoint) * (curve->count - index - 1));
  --curve->count;
  InvalidateRect(tool->window, &kCurveArea, TRUE);
  tool->host->SetValue(kValueToneCurves, &tool->curves);
}

void BuildCurves(HWND w) {
  Label(w, "&Channel:", kMargin, kMargin, 60);
  Combo(w, kIdChannel, 75, kMargin, 100, {"Master", "Red", "Green", "Blue"});
  Label(w, "Drag to shape; right-click removes a point.", kMargin, 300, 280);
  Button(w, kIdReset, "&Reset", 156, 318, 62);
  Button(w, kIdHelp, "Help", 225, 318, 62);
}

// Image adjustment.

constexpr const char* kColorLabels[6] = {
    "&Brightness:", "&Contrast:", "&Saturation:", "R&ed:", "&Green:", "B&lue:"};

// The index order must match kColorLabels and the slider and edit ids: 0 to 2 are the single
// fields, and 3 to 5 are the entries of colorBalance.
int32_t* ColorField(ColorBlock* block, int i) {
  switch (i) {
    case 0:
      return &block->brightness;
    case 1:
      return &block->contrast;
    case 2:
      return &block->saturation;
    default:
      return &block->colorBalance[i - 3];
  }
}

void ShowColor(Tool* tool) {
  tool->host->GetValue(kValueColor, &tool->color);
  for (int i = 0; i < 6; ++i) {
    const int32_t stored = *ColorField(&tool->color, i);
    // Only the controls show the limited value. The block keeps what the host gave until that
    // field is edited.
    int value = std::clamp(stored, -100, 100);
    SendDlgItemMessageA(tool->window, kIdSliderFirst + i, TBM_SETPOS, TRUE, value);
    SetInt(tool->window, kIdEditFirst + i, value);
  }
}

// Sets slider and edit to the same value, whichever of them the user changed. An unchanged value
// stops before the host is called, so the several notices that end one slider move cause a single
// SetValue.
void ApplyColor(Tool* tool, int index, int value) {
  SendDlgItemMessageA(tool->window, kIdSliderFirst + index, TBM_SETPOS, TRUE, value);
  SetInt(tool->window, kIdEditFirst + index, value);
  if (*ColorField(&tool->color, index) == value) return;
  *ColorField(&tool->color, index) = value;
  tool->host->SetValue(kValueColor, &tool->color);
}

void BuildColor(HWND w) {
  for (int i = 0; i < 6; ++i) {
    int y = kMargin + i * 28;
    Label(w, kColorLabels[i], kMargin, y, 70);
    HWND bar = Child(w, TRACKBAR_CLASSA, "", WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                     kIdSliderFirst + i, 82, y, 170, 24);
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(-100, 100));
    SendMessageA(bar, TBM_SETPAGESIZE, 0, 5);
    Edit(w, kIdEditFirst + i, 258, y + 1, 50);
  }
  Button(w, kIdReset, "&Reset", 176, 182, 62);
  Button(w, kIdHelp, "Help", 245, 182, 62);
}

// Colour palette.

COLORREF Swatch(PaletteRgb c) {
  const uint32_t r = c.red, g = c.green, b = c.blue;
  return RGB(r > 255 ? 255 : r, g > 255 ? 255 : g, b > 255 ? 255 : b);
}

void ShowPalette(Tool* tool) {
  tool->host->GetValue(kValuePalette, &tool->palette);
  const uint32_t saved = tool->palette.savedCount;
  // Limits the count to the size of the array, since drawing, adding and choosing saved colours
  // rely on it as an index limit.
  tool->palette.savedCount = saved > kMaxPaletteColors ? kMaxPaletteColors : saved;
  uint8_t available = 0;
  tool->host->GetValue(kValuePaletteAvailable, &available);
  for (int id : {kIdPick, kIdAdd, kIdMatch}) EnableWindow(GetDlgItem(tool->window, id), available);
  // Overrides the loop above for this one button: matching also needs a colour picked earlier in
  // this window.
  EnableWindow(GetDlgItem(tool->window, kIdMatch), available && tool->hasPicked);
  for (int id = kIdCoreSwatch; id < kIdSavedFirst + static_cast<int>(kMaxPaletteColors); ++id) {
    InvalidateRect(GetDlgItem(tool->window, id), nullptr, TRUE);
  }
}

void DrawSwatch(Tool* tool, const DRAWITEMSTRUCT* draw) {
  PaletteRgb colour = tool->palette.coreColor;
  bool present = true;
  if (draw->CtlID == kIdShownSwatch) {
    uint32_t in[3] = {colour.red, colour.green, colour.blue};
    uint32_t out[3] = {colour.red, colour.green, colour.blue};
    // This swatch shows the chosen colour as the host transforms it. The output array starts out
    // as a copy of the input.
    tool->host->TransformColor(in, out, 0);
    colour = {out[0], out[1], out[2]};
  } else if (draw->CtlID >= kIdSavedFirst) {
    uint32_t i = draw->CtlID - kIdSavedFirst;
    // Places beyond the saved count are drawn as an empty frame.
    present = i < tool->palette.savedCount;
    if (present) colour = tool->palette.savedColors[i];
  }
  RECT r = draw->rcItem;
  FillRect(draw->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (present) {
    HBRUSH brush = CreateSolidBrush(Swatch(colour));
    FillRect(draw->hDC, &r, brush);
    DeleteObject(brush);
  }
  FrameRect(draw->hDC, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  if (draw->itemState & ODS_FOCUS) {
    InflateRect(&r, -3, -3);
    DrawFocusRect(draw->hDC, &r);
  }
}

void PickColour(Tool* tool) {
  uint32_t c[3] = {};
  if (tool->host->PickPreviewColor(c, 2, 0) != kHostDone) {
    MessageBoxA(tool->window, "Click a point of the preview first, then pick its colour.",
                Caption(tool->kind), MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The preview gives 16-bit values.
  PaletteRgb colour{std::min<uint32_t>(c[0], 65535) / 257, std::min<uint32_t>(c[1], 65535) / 257,
                    std::min<uint32_t>(c[2], 65535) / 257};  // c is the caller's own array
  // The picked colour is kept apart from coreColor, which changes when a saved swatch is clicked.
  // MatchColour needs both, the first as the start and the second as the target.
  tool->picked = colour.red | (colour.green << 8) | (colour.blue << 16);
  tool->hasPicked = true;
  tool->palette.coreColor = colour;
  tool->host->SetValue(kValuePalette, &tool->palette);
  ShowPalette(tool);
}

void AddColour(Tool* tool) {
  ColorPaletteBlock& p = tool->palette;
  // When the list is full, the oldest colour drops out and the others move down one, so the new
  // one always goes last.
  if (p.savedCount == kMaxPaletteColors) {
    std::memmove(&p.savedColors[0], &p.savedColors[1],
                 sizeof(PaletteRgb) * (kMaxPaletteColors - 1));
    --p.savedCount;
  }
  p.savedColors[p.savedCount++] = p.coreColor;
  tool->host->SetValue(kValuePalette, &p);
  ShowPalette(tool);
}

void MatchColour(Tool* tool) {
  FitParam param{};
  if (!tool->hasPicked || tool->host->GetValue(kValueFitParam, &param) != kHostDone) return;
  const PaletteRgb& target = tool->palette.coreColor;
  // Packed with red in the lowest byte, as in tool->picked: red 255, green 128 and blue 0 give
  // 0x000080FF.
  uint32_t packed = target.red | (target.green << 8) | (target.blue << 16);
  if (tool->host->AdjustSpecifiedColor(&param, tool->picked, 0, packed, 0, 0) != kHostDone) {
    MessageBoxA(tool->window, "The picked colour cannot be matched to the palette colour.",
                Caption(tool->kind), MB_OK | MB_ICONINFORMATION);
  }
}

void BuildPalette(HWND w) {
  Label(w, "Chosen:", kMargin, kMargin, 48);
  Child(w, "STATIC", "", SS_OWNERDRAW, kIdCoreSwatch, kMargin, 32, 40, 40);
  Label(w, "Shown:", 60, kMargin, 48);
  Child(w, "STATIC", "", SS_OWNERDRAW, kIdShownSwatch, 60, 32, 40, 40);
  Label(w, "Saved colours:", 130, kMargin, 90);
  for (uint32_t i = 0; i < kMaxPaletteColors; ++i) {
    Child(w, "BUTTON", "", WS_TABSTOP | BS_OWNERDRAW, kIdSavedFirst + static_cast<int>(i),
          130 + static_cast<int>(i % 3) * 30, 32 + static_cast<int>(i / 3) * 30, 26, 26);
  }
  Button(w, kIdPick, "&Pick from Preview", kMargin, 125, 120);
  Button(w, kIdAdd, "&Add to Saved", 140, 125, 120);
  Button(w, kIdMatch, "&Match Picked Colour", kMargin, 160, 120);
  Button(w, kIdHelp, "Help", 140, 160, 120);
}

// The window.

uint32_t CloseCommand(uint32_t kind) {
  switch (kind) {
    case kToolLevelAdjustment:
      return kCommandCloseLevels;
    case kToolToneCorrection:
      return kCommandCloseToneCurve;
    case kToolImageControl:
      return kCommandCloseImageControl;
    default:
      return kCommandClosePalette;
  }
}

uint32_t HelpCommand(uint32_t kind) {
  switch (kind) {
    case kToolLevelAdjustment:
      return kCommandHelpLevels;
    case kToolToneCorrection:
      return kCommandHelpToneCurve;
    case kToolImageControl:
      return kCommandHelpImageControl;
    default:
      return kCommandHelpPalette;
  }
}

// The palette window has no reset button, so the default case serves image adjustment.
uint32_t ResetCommand(uint32_t kind) {
  switch (kind) {
    case kToolLevelAdjustment:
      return kCommandDefaultLevels;
    case kToolToneCorrection:
      return kCommandResetToneCurves;
    default:
      return kCommandClearColor;
  }
}

// Handles the notices of all four kinds in one chain. This works because control ids are not
// reused for different purposes between the windows.
void OnCommand(Tool* tool, int id, int notification) {
  HWND w = tool->window;
  if (id == kIdHelp) {
    tool->host->Command(HelpCommand(tool->kind), 0);
  } else if (id == kIdReset) {
    tool->host->Command(ResetCommand(tool->kind), 0);
    // The command works on the host's values, so the window reads them back instead of working
    // them out itself.
    RefreshToolWindow(w);
  } else if (id == kIdAuto) {
    tool->host->Command(kCommandAutoExposure, 0);
    RefreshToolWindow(w);
  } else if (id == kIdGrayPoint) {
    uint32_t c[3] = {};
    if (tool->host->PickPreviewColor(c, 0, 0) != kHostDone) {
      MessageBoxA(w, "Click a grey point of the preview first, then set it.", Caption(tool->kind),
                  MB_OK | MB_ICONINFORMATION);
    }
    RefreshToolWindow(w);
  } else if (id == kIdChannel && notification == CBN_SELCHANGE) {
    // The list index is the channel number itself. The refresh then loads that channel's values
    // into the same controls.
    tool->channel = static_cast<int>(SendDlgItemMessageA(w, kIdChannel, CB_GETCURSEL, 0, 0));
    RefreshToolWindow(w);
  } else if (id >= kIdShadowIn && id <= kIdHilightOut && notification == EN_KILLFOCUS) {
    ApplyLevels(tool);
  } else if (id >= kIdEditFirst && id < kIdEditFirst + 6 && notification == EN_KILLFOCUS) {
    int index = id - kIdEditFirst;
    // The present value is the fallback, so an emptied edit returns to what it showed before.
    ApplyColor(tool, index, ReadClamped(w, id, -100, 100, *ColorField(&tool->color, index)));
  } else if (id == IDOK) {
    // Enter takes the edit being typed in.
    HWND focus = GetFocus();
    int focused = focus ? GetDlgCtrlID(focus) : 0;
    // Needs no check of the focused box, since ApplyLevels reads all the boxes. For image
    // adjustment, only the focused edit is applied, by acting as if it had lost the focus.
    if (tool->kind == kToolLevelAdjustment) ApplyLevels(tool);
    if (focused >= kIdEditFirst && focused < kIdEditFirst + 6)
      OnCommand(tool, focused, EN_KILLFOCUS);
  } else if (id == kIdPick) {
    PickColour(tool);
  } else if (id == kIdAdd) {
    AddColour(tool);
  } else if (id == kIdMatch) {
    MatchColour(tool);
  } else if (id >= kIdSavedFirst && id < kIdSavedFirst + static_cast<int>(kMaxPaletteColors)) {
    uint32_t i = static_cast<uint32_t>(id - kIdSavedFirst);
    // A click on an empty place does nothing.
    if (i < tool->palette.savedCount) {
      tool->palette.coreColor = tool->palette.savedColors[i];
      tool->host->SetValue(kValuePalette, &tool->palette);
      ShowPalette(tool);
    }
  }
}

LRESULT CALLBACK ToolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Tool* tool = ToolOf(window);
  // The Tool arrives as the creation parameter and is attached here, so that the messages that
  // follow during creation can find it.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    tool = static_cast<Tool*>(create->lpCreateParams);
    tool->window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tool));
  }
  // Covers messages that come before the record is attached or after it is freed.
  if (!tool) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
      OnCommand(tool, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_HSCROLL: {
      int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id >= kIdSliderFirst && id < kIdSliderFirst + 6) {
        int value =
            static_cast<int>(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
        SetInt(window, id - kIdSliderFirst + kIdEditFirst, value);
        // While the thumb is being dragged, only the number follows. The value goes to the host
        // with the notices sent on release, or at once for keys and clicks on the bar.
        if (LOWORD(wParam) != TB_THUMBTRACK) ApplyColor(tool, id - kIdSliderFirst, value);
      }
      return 0;
    }
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID == kIdHistogram) {
        DrawHistogram(tool, draw);
      } else {
        DrawSwatch(tool, draw);
      }
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint and EndPaint are needed for every kind, even when nothing is drawn, because
      // they mark the area as painted; otherwise WM_PAINT would keep coming.
      HDC dc = BeginPaint(window, &paint);
      if (tool->kind == kToolToneCorrection) PaintCurve(tool, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (tool->kind == kToolToneCorrection) StartDrag(tool, {LOWORD(lParam), HIWORD(lParam)});
      return 0;
    case WM_MOUSEMOVE:
      if (tool->kind == kToolToneCorrection) {
        // The coordinates are signed, because a captured mouse left of or above the window reports
        // negative values.
        MoveDrag(tool, {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      }
      return 0;
    case WM_LBUTTONUP:
      if (tool->kind == kToolToneCorrection) EndDrag(tool);
      return 0;
    case WM_RBUTTONDOWN:
      if (tool->kind == kToolToneCorrection) RemovePoint(tool, {LOWORD(lParam), HIWORD(lParam)});
      return 0;
    case WM_NEXTDLGCTL: {
      // The dialog manager moves the focus for a label's access key through this message, which
      // only dialogs answer by themselves: first to the label, then on to the next tab stop.
      HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                           : GetNextDlgTabItem(window, GetFocus(), wParam != 0);
      if (!target) return 0;
      SetFocus(target);
      // Edits say through this code that they want their text selected on arrival, so typing
      // replaces the old value as it would in a dialog.
      if (SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageA(target, EM_SETSEL, 0, -1);
      return 0;
    }
    // The Tool must not be used after the command: if the window is destroyed during the call,
    // WM_NCDESTROY has already freed it.
    case WM_CLOSE:
      // The host stores the position and has the window closed.
      tool->host->Command(CloseCommand(tool->kind), 0);
      return 0;
    // This is the last message a window receives, which makes it the place to free the record. The
    // pointer is cleared first, so ToolOf cannot return freed memory.
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      delete tool;
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterToolClass(HINSTANCE instance) {
  WNDCLASSA existing{};
  // Makes a repeated start succeed, since registering the same class twice for one module would
  // fail.
  if (GetClassInfoA(instance, kClassName, &existing)) return true;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSA cls{};
  cls.lpfnWndProc = ToolProc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Windows takes a system colour as a class brush only with one added to its index.
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = kClassName;
  return RegisterClassA(&cls) != 0;
}

void UnregisterToolClass(HINSTANCE instance) { UnregisterClassA(kClassName, instance); }

HWND CreateToolWindow(uint32_t kind, HWND owner, POINT position, CHostInterface* host,
                      HINSTANCE instance) {
  auto* tool = new Tool;
  tool->kind = kind;
  tool->host = host;
  SIZE client = ClientSize(kind);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
  RECT frame{0, 0, client.cx, client.cy};
  // ClientSize gives the inner area that the controls are laid out for, so the frame and caption
  // are added to get the outer size.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  HWND window = CreateWindowExA(exStyle, kClassName, Caption(kind), style, position.x, position.y,
                                frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                                instance, tool);
  if (!window) {
    delete tool;
    return nullptr;
  }
  switch (kind) {
    case kToolLevelAdjustment:
      BuildLevels(window);
      break;
    case kToolToneCorrection:
      BuildCurves(window);
      break;
    case kToolImageControl:
      BuildColor(window);
      break;
    default:
      BuildPalette(window);
      break;
  }
  // Has to follow the Build call, since the Show functions write into the controls, and comes
  // before the window is shown, so it first appears already filled.
  RefreshToolWindow(window);
  // Shows the window without taking the activation from the one in use.
  ShowWindow(window, SW_SHOWNOACTIVATE);
  return window;
}

void RefreshToolWindow(HWND window) {
  Tool* tool = ToolOf(window);
  // A window without a record is left alone.
  if (!tool) return;
  switch (tool->kind) {
    case kToolLevelAdjustment:
      ShowLevels(tool);
      break;
    case kToolToneCorrection:
      ShowCurves(tool);
      break;
    case kToolImageControl:
      ShowColor(tool);
      break;
    default:
      ShowPalette(tool);
      break;
  }
}
