// Owner-drawn combo items, bitmaps, the banner and the picture buttons.
#include "dialogs/base_dlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "util/globals.h"
#include "vkres/shell_pictures.h"

namespace {
constexpr int kMirroredOptionList = 1120;  // the one combo box drawn right to left
// Size at which the icons of combo items are loaded and drawn, and the item height assumed when no
// icon can be measured.
constexpr int kComboIconSize = 48;

// A window's device context does not come with the control's font, so the font is asked for and
// selected before measuring. WM_GETFONT answers null for a control that uses the system font. The
// font belongs to the control and is not deleted here.
int CharacterHeight(HWND window) {
  WindowDc dc(window);
  HFONT font = window ? reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)) : nullptr;
  if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  SelectedObject selected(dc.Get(), font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc.Get(), &metrics);
  return metrics.tmHeight;
}

// Measures the font already selected in the device context, which suits owner drawing, where the
// context arrives prepared for the control.
int CharacterHeight(HDC dc) {
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  return metrics.tmHeight;
}

// Without LR_SHARED in flags the icon belongs to the caller, which is why the results go into a
// UniqueIcon. Passing LR_SHARED would break that, since a shared icon must not be destroyed.
HICON LoadCommandIcon(int id, int size, UINT flags = 0) {
  return static_cast<HICON>(
      LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, flags));
}

// Restores a device context's colours and background mode when the drawing is done.
class SavedColors {
 public:
  // The colours are read here, so the object has to be created before the first change and must
  // not outlive the device context.
  explicit SavedColors(HDC dc)
      : dc_(dc), text_(GetTextColor(dc)), back_(GetBkColor(dc)), mode_(GetBkMode(dc)) {}
  // A copy would put the colours back a second time, possibly in the middle of later drawing.
  SavedColors(const SavedColors&) = delete;
  SavedColors& operator=(const SavedColors&) = delete;
  ~SavedColors() {
    SetTextColor(dc_, text_);
    SetBkColor(dc_, back_);
    SetBkMode(dc_, mode_);
  }

 private:
  HDC dc_;
  COLORREF text_, back_;
  int mode_;
};

// An entry shows at most the 63 characters of an option name; a longer one (a colour profile's
// description) is cut, not left blank.
std::string ComboEntryText(const DRAWITEMSTRUCT* draw) {
  constexpr size_t kShownCharacters = 63;
  auto length = SendMessageA(draw->hwndItem, CB_GETLBTEXTLEN, draw->itemID, 0);
  // Covers both an empty entry and the negative error result, which would otherwise become a huge
  // size.
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  length = SendMessageA(draw->hwndItem, CB_GETLBTEXT, draw->itemID,
                        reinterpret_cast<LPARAM>(text.data()));
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  text.resize(DbcsPrefixLength(text, kShownCharacters));
  return text;
}

// Draws across the middle of the item: top 20 and bottom 36 give y 28. The item's background is
// not filled.
void SeparatorLine(const DRAWITEMSTRUCT* draw) {
  const RECT& r = draw->rcItem;
  int y = r.top + (r.bottom - r.top) / 2;
  UniqueGdiObject pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
  // Declared after the pen and therefore destroyed before it; a pen must not be deleted while it
  // is selected.
  SelectedObject selected(draw->hDC, pen.Get());
  MoveToEx(draw->hDC, r.left, y, nullptr);
  LineTo(draw->hDC, r.right, y);
}

// The order decides mixed states: a disabled list is grey even on its selected item, while a
// selected item in an enabled list keeps the highlight text colour that fits the highlight
// background.
COLORREF ItemTextColor(const DRAWITEMSTRUCT* draw, BOOL enabled) {
  if (!enabled) return GetSysColor(COLOR_GRAYTEXT);
  if (draw->itemState & ODS_SELECTED) return GetSysColor(COLOR_HIGHLIGHTTEXT);
  if (draw->itemState & ODS_DISABLED) return GetSysColor(COLOR_GRAYTEXT);
  return GetSysColor(COLOR_WINDOWTEXT);
}

// The counterpart of ItemTextColor and to be changed along with it: when enabled is false the
// selection gets no highlight background, because its text is grey. With lookAtControl a disabled
// control takes the button face colour instead.
COLORREF ItemBackColor(const DRAWITEMSTRUCT* draw, BOOL enabled, bool lookAtControl) {
  if (lookAtControl && !IsWindowEnabled(draw->hwndItem)) return GetSysColor(COLOR_BTNFACE);
  if (!enabled) return GetSysColor(COLOR_WINDOW);
  return GetSysColor((draw->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW);
}

// ETO_OPAQUE fills the whole item with the background colour, so this also erases the old content.
// The colours must be set before the call, and anything else in the item has to be drawn after it.
void DrawItemText(const DRAWITEMSTRUCT* draw, const std::string& text, int x, UINT options) {
  const RECT& r = draw->rcItem;
  // Centres the line: an item from 0 to 20 with characters 16 high starts at 2.
  int y = (r.top + r.bottom - CharacterHeight(draw->hDC)) / 2;
  ExtTextOutA(draw->hDC, x, y, ETO_OPAQUE | ETO_CLIPPED | options, &r, text.c_str(),
              static_cast<UINT>(text.size()), nullptr);
}

// Draws an icon of size s at (x, y), mirrored when asked.
void DrawPicture(HDC dc, HICON icon, int x, int y, int s, bool mirrored) {
  if (!mirrored) {
    DrawIconEx(dc, x, y, icon, s, s, 0, nullptr, DI_NORMAL);
    return;
  }
  // Mirror through a memory picture: DrawIconEx itself does not take a negative width.
  UniqueMemoryDc memory(CreateCompatibleDC(dc));
  UniqueGdiObject picture(CreateCompatibleBitmap(dc, s, s));
  // Without memory for the detour the icon is drawn unmirrored rather than not at all.
  if (!memory || !picture) {
    DrawIconEx(dc, x, y, icon, s, s, 0, nullptr, DI_NORMAL);
    return;
  }
  SelectedObject selected(memory.Get(), picture.Get());
  // The icon has transparent parts, so the target's present content is fetched first to lie behind
  // it.
  BitBlt(memory.Get(), 0, 0, s, s, dc, x, y, SRCCOPY);
  // The background is flipped beforehand because the last copy flips everything: that copy turns
  // the background the right way round again and leaves only the icon mirrored.
  StretchBlt(memory.Get(), s - 1, 0, -s, s, memory.Get(), 0, 0, s, s, SRCCOPY);
  DrawIconEx(memory.Get(), 0, 0, icon, s, s, 0, nullptr, DI_NORMAL);
  // A negative width runs leftwards from the starting pixel: with x 10 and s 16 it begins at 25
  // and ends at 10.
  StretchBlt(dc, x + s - 1, y, -s, s, memory.Get(), 0, 0, s, s, SRCCOPY);
}

// Lists the pictures that DrawIconTextButton flips on an enabled button under g_RTL; a picture not
// named here is drawn as it is stored.
bool IsMirroredArrow(int id) {
  return id == IDI_TARGET_PORTRAIT || id == IDI_TARGET_LANDSCAPE || id == IDI_PREVIOUS ||
         id == IDI_NEXT || id == IDI_ROTATE_LEFT || id == IDI_ROTATE_RIGHT || id == IDI_BACK;
}
}  // namespace

// WM_MEASUREITEM can arrive before the dialog object is stored, so this works from the dialog
// handle alone and needs no object.
void CBaseDlg::MeasureComboItem(HWND dialog, MEASUREITEMSTRUCT* measure) {
  if (!measure) return;
  measure->itemHeight =
      static_cast<UINT>(CharacterHeight(GetDlgItem(dialog, static_cast<int>(measure->CtlID))));
}

// The item is as high as the taller of picture and text. A picture 48 high asks for 50, leaving
// one pixel above it where DrawIconComboItem places it; without a usable icon 48 is taken.
void CBaseDlg::MeasureIconComboItem(HWND dialog, int iconId, MEASUREITEMSTRUCT* measure) {
  if (!measure) return;
  int iconHeight = kComboIconSize;
  if (iconId != 0) {
    UniqueIcon icon(LoadCommandIcon(iconId, kComboIconSize));
    ICONINFO info{};
    if (icon && GetIconInfo(icon.Get(), &info)) {
      // GetIconInfo creates two bitmaps that the caller has to delete; both are taken over at once
      // so that neither leaks.
      UniqueGdiObject color(info.hbmColor), mask(info.hbmMask);
      BITMAP bitmap{};
      if (color && GetObjectA(color.Get(), sizeof bitmap, &bitmap))
        iconHeight = bitmap.bmHeight + 2;
    }
  }
  int textHeight = CharacterHeight(GetDlgItem(dialog, static_cast<int>(measure->CtlID)));
  measure->itemHeight = static_cast<UINT>(std::max(iconHeight, textHeight));
}

void CBaseDlg::DrawComboItem(const DRAWITEMSTRUCT* draw, BOOL enabled) {
  // An item number of -1 means there is no item to draw, as when an empty combo box gets the
  // focus.
  if (!draw || draw->itemID == static_cast<UINT>(-1)) return;
  std::string text = ComboEntryText(draw);
  // Only an entry "-" whose item data is 0 is a separator; with other data it is drawn as ordinary
  // text.
  if (text == "-" && draw->itemData == 0) {
    SeparatorLine(draw);
    return;
  }
  SavedColors saved(draw->hDC);
  SetTextColor(draw->hDC, ItemTextColor(draw, enabled));
  SetBkColor(draw->hDC, ItemBackColor(draw, enabled, true));
  UINT options = (g_RTL && draw->CtlID == kMirroredOptionList) ? ETO_RTLREADING : 0;
  DrawItemText(draw, text, draw->rcItem.left + 2, options);
}

// Here the text "-" alone makes a separator, whatever the item data. The icon takes x 5 to 53 and
// the text starts 70 from the item's left edge.
void CBaseDlg::DrawIconComboItem(const DRAWITEMSTRUCT* draw, int iconId, BOOL enabled) {
  if (!draw || draw->itemID == static_cast<UINT>(-1)) return;
  std::string text = ComboEntryText(draw);
  if (text == "-") {
    SeparatorLine(draw);
    return;
  }
  {
    SavedColors saved(draw->hDC);
    SetTextColor(draw->hDC, ItemTextColor(draw, enabled));
    SetBkColor(draw->hDC, ItemBackColor(draw, enabled, false));
    // The text goes first because its opaque fill covers the whole item and would wipe out an icon
    // drawn earlier.
    DrawItemText(draw, text, draw->rcItem.left + 70, 0);
  }
  if (iconId != 0) {
    UniqueIcon icon(LoadCommandIcon(iconId, kComboIconSize));
    if (icon)
      DrawIconEx(draw->hDC, 5, draw->rcItem.top + 1, icon.Get(), kComboIconSize, kComboIconSize, 0,
                 nullptr, DI_NORMAL);
  }
}

void CBaseDlg::DrawBitmapItem(const DRAWITEMSTRUCT* draw, int bitmapId) {
  if (!draw || draw->itemID == static_cast<UINT>(-1)) return;
  const RECT& r = draw->rcItem;
  // White remains visible wherever the picture does not reach, and over the whole item when the
  // picture cannot be loaded.
  FillRect(draw->hDC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  UniqueGdiObject bitmap(LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0,
                                    0, LR_LOADMAP3DCOLORS));
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap.Get(), sizeof info, &info)) return;
  UniqueMemoryDc memory(CreateCompatibleDC(draw->hDC));
  if (!memory) return;
  // Declared last so that the bitmap is deselected before the memory context and the bitmap itself
  // are released.
  SelectedObject selected(memory.Get(), bitmap.Get());
  // Under g_RTL the picture is aligned to the right edge: with right 500 and a width of 400 it
  // starts at 100.
  int x = g_RTL ? r.right - info.bmWidth : 0;
  // Centred vertically; a picture taller than the item gets a negative y and loses equal parts at
  // top and bottom.
  int y = (r.bottom - r.top - info.bmHeight) / 2;
  BitBlt(draw->hDC, x, y, info.bmWidth, info.bmHeight, memory.Get(), 0, 0, SRCCOPY);
}

// The brush remains the property of this function or of the system, so a caller must not delete
// it. The picture is placed by the brush origin, which depends on the control and is therefore set
// at every call.
HBRUSH CBaseDlg::BannerBrush(HWND control, HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  // One brush serves every banner of the process; it keeps its picture for as long as it lives.
  struct Pattern {
    UniqueGdiObject bitmap, brush;
    SIZE size{};
  };
  static Pattern pattern;
  // Only a finished brush ends the loading: after a failure the white brush is returned and the
  // next call tries again.
  if (!pattern.brush) {
    pattern.bitmap.Reset(LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(IDB_HEADER), IMAGE_BITMAP, 0,
                                    0, LR_LOADMAP3DCOLORS));
    BITMAP info{};
    if (!pattern.bitmap || !GetObjectA(pattern.bitmap.Get(), sizeof info, &info))
      return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    pattern.brush.Reset(CreatePatternBrush(static_cast<HBITMAP>(pattern.bitmap.Get())));
    // Both sizes serve as divisors below, which is reached only with a brush made from this
    // picture.
    pattern.size = {info.bmWidth, info.bmHeight};
    if (!pattern.brush) return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  }
  // The picture's corner in the control's co-ordinates, placed as DrawBitmapItem places it.
  HWND banner = GetDlgItem(GetParent(control), IDC_HEADER_BANNER);
  RECT area{};
  // The rectangle goes from screen co-ordinates to those of the control. Without a banner it stays
  // zero, and the pattern is placed relative to the control's own corner.
  if (banner && GetWindowRect(banner, &area))
    MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&area), 2);
  const int width = pattern.size.cx;
  const int height = pattern.size.cy;
  int x = (g_RTL ? area.right - width : area.left) % width;
  int y = (area.top + (area.bottom - area.top - height) / 2) % height;
  // The remainder of a negative number is negative in C++. A banner starting 120 to the left with
  // a picture 100 wide gives -20, and adding the width gives the equivalent origin 80.
  SetBrushOrgEx(dc, x < 0 ? x + width : x, y < 0 ? y + height : y, nullptr);
  return static_cast<HBRUSH>(pattern.brush.Get());
}

// The banner is drawn around the controls lying on it: their rectangles are cut out of the clip
// region first, since drawing the picture would otherwise paint over them. The region is not
// restored here, so later drawing in this context is clipped too.
void CBaseDlg::DrawHeader(HWND dialog, const DRAWITEMSTRUCT* draw) {
  if (!draw) return;
  HWND banner = GetDlgItem(dialog, IDC_HEADER_BANNER);
  for (int id : {IDC_HEADER_HELP, IDC_HEADER_MODE}) {
    HWND control = GetDlgItem(dialog, id);
    RECT rect{};
    // A dialog without one of the two controls simply gets no gap for it.
    if (!control || !GetWindowRect(control, &rect)) continue;
    MapWindowPoints(nullptr, banner, reinterpret_cast<POINT*>(&rect), 2);
    ExcludeClipRect(draw->hDC, rect.left, rect.top, rect.right, rect.bottom);
  }
  DrawBitmapItem(draw, IDB_HEADER);
  const RECT& r = draw->rcItem;
  UniqueGdiObject pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
  SelectedObject selected(draw->hDC, pen.Get());
  MoveToEx(draw->hDC, r.left, r.bottom - 1, nullptr);
  LineTo(draw->hDC, r.right * 2, r.bottom);
}

// Paints the picture alone, without a button face, at the corner of the device context rather than
// at rcItem. The disabled branch returns before the mirrored pictures are considered.
void CBaseDlg::DrawIconButton(const DRAWITEMSTRUCT* draw, int iconId, int size) {
  if (!draw || draw->itemID == static_cast<UINT>(-1)) return;
  if (draw->itemState & ODS_DISABLED) {
    UniqueIcon icon(LoadCommandIcon(iconId, size, LR_LOADMAP3DCOLORS));
    if (icon) DrawDisabledIcon(draw->hDC, 0, 0, size, size, icon.Get(), 0, 0);
    return;
  }
  // Mirrored pictures are separate resources found by a fixed distance, so the ids from
  // IDI_PREVIOUS to IDI_ROTATE_RIGHT and their mirrored partners must be numbered in the same
  // order.
  if (g_RTL && iconId >= IDI_PREVIOUS && iconId <= IDI_ROTATE_RIGHT)
    iconId += IDI_PREVIOUS_MIRRORED - IDI_PREVIOUS;
  UniqueIcon icon(LoadCommandIcon(iconId, size));
  if (icon) DrawIconEx(draw->hDC, 0, 0, icon.Get(), size, size, 0, nullptr, DI_NORMAL);
}

// Face, caption and picture are painted in that order, so the picture lies on top where they
// overlap. The layout only chooses offsets within the button; a picture that cannot be loaded
// leaves the bare face without a caption.
void CBaseDlg::DrawIconTextButton(HWND dialog, const DRAWITEMSTRUCT* draw, int layout, int iconId,
                                  int iconSize, BOOL noParentBackground) {
  if (!draw || draw->itemID == static_cast<UINT>(-1)) return;
  HDC dc = draw->hDC;
  RECT rect = draw->rcItem;
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  // DrawButton gets the rectangle by address and may move it. The size is taken before, the corner
  // after, so caption and picture follow a face that shifts.
  DrawButton(dc, &rect, draw->itemState, noParentBackground, window_ ? window_ : dialog);
  const int l = rect.left, t = rect.top, r = rect.right;
  const int s = iconSize;
  const bool disabled = (draw->itemState & ODS_DISABLED) != 0;
  SavedColors saved(dc);
  SetBkMode(dc, TRANSPARENT);

  UniqueIcon icon(LoadCommandIcon(iconId, s));
  if (!icon) return;

  // Starting point for all layouts is the centre: a button 60 wide with a picture of 32 gives 14.
  // Each case below changes only what differs.
  int iconX = (w - s) / 2;
  int iconY = (h - s) / 2;
  if (layout != kLayoutPictureOnly) {
    char caption[64] = {};
    GetWindowTextA(draw->hwndItem, caption, sizeof caption);
    // The caption's access key is drawn underlined, as on any push button.
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT only measures. The prefix handling is the same as in the later drawing, so an
    // ampersand before the access key adds no width.
    DrawTextA(dc, caption, -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    SIZE extent{measured.right - measured.left, measured.bottom - measured.top};
    int textX = (w - extent.cx) / 2;
    // Three pixels below a picture that starts at the top; this is the value kLayoutPictureAbove
    // relies on.
    int textY = s + 3;
    switch (layout) {
      case kLayoutCaptionLeft:
        textX = 0;
        textY = (h - extent.cy) / 2;
        // Keeps three pixels free at the right edge: a width of 100 and a picture of 32 give 65.
        iconX = r - l - s - 3;
        break;
      case kLayoutCaptionAbove:
        textY = 3;
        // The caption starts at 3, so with characters 13 high it ends at 16 and the picture begins
        // at 18, two pixels lower.
        iconY = CharacterHeight(dc) + 5;
        break;
      case kLayoutPictureLeft:
        // Centres the caption in the space right of a picture's width: for w 120, a caption of 40
        // and a picture of 32 it starts at 56, leaving 24 on either side.
        textX = (w - extent.cx - s) / 2 + s;
        textY = (h - extent.cy) / 2;
        iconX = 3;
        break;
      case kLayoutPictureAbove:
        iconY = 3;
        break;
      default:
        break;
    }
    if (disabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT text{l + textX, t + textY, l + textX + extent.cx, t + textY + extent.cy};
    // DT_HIDEPREFIX suppresses the underline only; the ampersand is still not shown.
    UINT keys = (draw->itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
    DrawTextA(dc, caption, -1, &text, DT_SINGLELINE | DT_NOCLIP | keys);
  }
  int x = l + iconX;
  int y = t + iconY;
  if (disabled) {
    if (g_RTL && iconId != IDI_TARGET_PORTRAIT && iconId != IDI_TARGET_LANDSCAPE) {
      DrawDisabledIconMirrored(dc, x, y, s, s, icon.Get(), 0, 0);
    } else {
      DrawDisabledIcon(dc, x, y, s, s, icon.Get(), 0, 0);
    }
    return;
  }
  // The icon itself is flipped here, while DrawIconButton loads a different resource for the same
  // purpose.
  DrawPicture(dc, icon.Get(), x, y, s, g_RTL && IsMirroredArrow(iconId));
}

void CBaseDlg::DrawExpandButton(const DRAWITEMSTRUCT* draw, int expanded) {
  if (!draw || draw->itemID == static_cast<UINT>(-1)) return;
  RECT rect = draw->rcItem;
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  DrawButton(draw->hDC, &rect, draw->itemState, TRUE, nullptr);
  constexpr int kArrow = 16;
  // One pixel right of and below the centre; pressed it returns to the centre, except on the
  // classic face, which has already moved the rectangle itself.
  int shift = 1;
  // The offsets are added to the unmoved rcItem, so a face that moved its rectangle needs 2. In a
  // button 20 wide the arrow stands at 3 when released, at 2 when pressed, and at 4 when pressed
  // on a moved face.
  if (draw->itemState & ODS_SELECTED) shift = rect.left != draw->rcItem.left ? 2 : 0;
  int x = draw->rcItem.left + (w - kArrow) / 2 + shift;
  int y = draw->rcItem.top + (h - kArrow) / 2 + shift;
  // Only the exact value 1 selects the closed picture; any other number, not just 0, shows the
  // open one.
  UniqueIcon icon(LoadCommandIcon(expanded == 1 ? IDI_SECTION_CLOSED : IDI_SECTION_OPEN, kArrow));
  if (!icon) return;
  if (draw->itemState & ODS_DISABLED) {
    DrawDisabledIcon(draw->hDC, x, y, kArrow, kArrow, icon.Get(), 0, 0);
  } else {
    DrawIconEx(draw->hDC, x, y, icon.Get(), kArrow, kArrow, 0, nullptr, DI_NORMAL);
  }
}

namespace {
/// Whether a bottom-up one-bit picture whose first palette entry is black has a black pixel.
bool HasBlackPixel(const uint8_t* bits, int cx, int cy) {
  // Rows of such a picture are padded to four bytes: 16 pixels take 4 bytes and 33 take 8. The
  // highest bit is the leftmost pixel, so pixel 10 is bit 0x20 of byte 1. The row order does not
  // matter, as the search may cover every row.
  const int stride = (cx + 31) / 32 * 4;
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x)
      if (!(bits[y * stride + x / 8] & (0x80 >> (x % 8)))) return true;
  return false;
}

// The embossed picture of a disabled icon: its shape in the shadow colour with a highlight edge
// one pixel below and to the right. The three copies read the picture mirrored when asked.
int DrawEmbossed(HDC dc, int x, int y, int cx, int cy, HICON icon, int sourceX, int sourceY,
                 bool mirrored) {
  UniqueMemoryDc colorDc(CreateCompatibleDC(dc));
  UniqueMemoryDc maskDc(CreateCompatibleDC(dc));
  UniqueMemoryDc monoDc(CreateCompatibleDC(dc));
  if (!colorDc || !maskDc || !monoDc) return 0;
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  // GetIconInfo hands out copies, so the mask can be overwritten below without changing the icon,
  // and both have to be deleted here.
  UniqueGdiObject color(info.hbmColor), mask(info.hbmMask);
  // An icon that is purely black and white has no colour bitmap; nothing is drawn for it and the
  // result is 0.
  if (!color || !mask) return 0;

  // A one-bit picture whose palette is black and white: a colour copied into it takes the nearer of
  // the two, so light fills read as background and only the dark strokes as the shape.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } mono{};
  mono.header.biSize = sizeof mono.header;
  mono.header.biWidth = cx;
  mono.header.biHeight = cy;
  mono.header.biPlanes = 1;
  mono.header.biBitCount = 1;
  // Entry 0 stays black from the zero initialisation. HasBlackPixel depends on this order, because
  // it takes a cleared bit for black.
  mono.colors[1] = {255, 255, 255, 0};
  void* bits = nullptr;
  UniqueGdiObject monoBitmap(CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&mono),
                                              DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!monoBitmap) return 0;
  {
    SelectedObject selectedColor(colorDc.Get(), color.Get());
    SelectedObject selectedMask(maskDc.Get(), mask.Get());
    // The selections end with this block: a bitmap can be in only one device context at a time,
    // and the mask is selected anew for the copies to the target.
    SelectedObject selectedMono(monoDc.Get(), monoBitmap.Get());
    // The transparent parts of the icon turn white, then the picture becomes black and white and
    // replaces the mask, whose monochrome copies take the target's text and background colours.
    BitBlt(colorDc.Get(), 0, 0, cx, cy, maskDc.Get(), sourceX, sourceY, SRCINVERT);
    BitBlt(monoDc.Get(), 0, 0, cx, cy, colorDc.Get(), 0, 0, SRCCOPY);
    // A picture light all over (a yellow sun) has no dark strokes and would vanish: its outline,
    // the mask as it is, stands for it instead.
    GdiFlush();
    if (HasBlackPixel(static_cast<const uint8_t*>(bits), cx, cy))
      BitBlt(maskDc.Get(), 0, 0, cx, cy, monoDc.Get(), 0, 0, SRCCOPY);
  }
  SelectedObject selectedMask(maskDc.Get(), mask.Get());
  SavedColors saved(dc);
  // Copying from a one-bit picture turns black into the target's text colour and white into its
  // background colour. Each pass below therefore sets both colours first and picks the operation
  // that leaves the target unchanged outside the shape.
  auto copy = [&](int dx, int dy, int w, int h, DWORD rop) {
    if (mirrored) {
      StretchBlt(dc, dx, dy, w, h, maskDc.Get(), w, 0, -w, h, rop);
    } else {
      BitBlt(dc, dx, dy, w, h, maskDc.Get(), 0, 0, rop);
    }
  };
  SetTextColor(dc, GetSysColor(COLOR_3DHIGHLIGHT));
  SetBkColor(dc, RGB(0, 0, 0));
  // The highlight has to come first: the next two passes cover most of it, and what remains is the
  // edge at the lower right. Black outside the shape changes nothing under SRCPAINT.
  copy(x + 1, y + 1, cx - 2, cy - 2, SRCPAINT);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  // Cuts the shape out in black, while white keeps the surroundings under SRCAND. Without this the
  // shadow colour would mix with what lies beneath.
  copy(x, y, cx - 1, cy - 1, SRCAND);
  SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
  SetBkColor(dc, RGB(0, 0, 0));
  // The shape is black by now, so combining it with the shadow colour gives exactly that colour.
  copy(x, y, cx - 1, cy - 1, SRCPAINT);
  return 1;
}
}  // namespace

// The result is 1 when the picture was drawn and 0 when the icon or a needed GDI object was not
// available, in which case the target is unchanged.
int CBaseDlg::DrawDisabledIcon(HDC dc, int x, int y, int cx, int cy, HICON icon, int sourceX,
                               int sourceY) {
  return DrawEmbossed(dc, x, y, cx, cy, icon, sourceX, sourceY, false);
}

// Only the reading of the prepared picture is reversed; the highlight edge still falls to the
// lower right, as on unmirrored buttons.
int CBaseDlg::DrawDisabledIconMirrored(HDC dc, int x, int y, int cx, int cy, HICON icon,
                                       int sourceX, int sourceY) {
  return DrawEmbossed(dc, x, y, cx, cy, icon, sourceX, sourceY, true);
}
