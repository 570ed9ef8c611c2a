// Drawing the marquee frames, hit testing and mouse tracking of the marquee control.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "preview/marquee/marq_ctl.h"
#include "preview/marquee/marq_geometry.h"
#include "preview/marquee/marquee_services.h"
#include "util/units.h"

using marq::RoundHalfAway;
using marq::Trunc;

namespace {

const uint8_t kPattern0[8] = {0xF0, 0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78};

/// The animation of the current marquee's frame and of a chosen selected marquee's frame; shared
/// by every control of the process.
struct Animation {
  int phase = 0;
  RECT last{};
};
Animation g_current;
Animation g_chosen;

// A drag may run up or to the left of its start, which leaves the edges exchanged. The tests and
// conversions that follow expect left <= right and top <= bottom.
RECT Normalised(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Rectangles that only touch the view's edge count as meeting it.
bool Meets(const RECT& r, const RECT& view) {
  return !(r.left > view.right || r.right < view.left || r.top > view.bottom ||
           r.bottom < view.top);
}

}  // namespace

// Builds the eight steps of the moving frame. Bitmaps from an earlier call are released first.
void CMarqCtl::CreatePatternBrushBitmap() {
  DeleteFramePatterns();
  for (int k = 0; k < 8; ++k) {
    uint16_t rows[8];
    // Step k is the same pattern moved down by k rows. For i = 0 and k = 1 the index is -1, and
    // since % keeps the sign in C++, adding 8 and taking % 8 again gives 7. The rows are 16 bits
    // wide because CreateBitmap expects word-aligned lines.
    for (int i = 0; i < 8; ++i) rows[i] = kPattern0[((i - k) % 8 + 8) % 8];
    FramePatterns[k].Reset(CreateBitmap(8, 8, 1, 1, rows));
  }
}

void CMarqCtl::DeleteFramePatterns() {
  for (UniqueBitmap& pattern : FramePatterns) pattern.Reset();
}

// With R2_NOTXORPEN a second call with the same rectangle and pen restores the picture, which
// Track uses to erase a frame. Edges outside the view are left out and the others are trimmed to
// it. Without an offset the frame is shifted by one pixel each way.
void CMarqCtl::DrawXorRect(HDC dc, const POINT* offset, const RECT& rect, int operation) const {
  RECT r = rect, v = ViewRect;
  if (!Meets(r, v)) return;
  int old = SetROP2(dc, operation);
  int ox = 1, oy = 1;
  if (offset) ox = offset->x, oy = offset->y;
  OffsetRect(&r, ox, oy);
  OffsetRect(&v, ox, oy);
  auto line = [dc](int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
  };
  // The four lines run round the rectangle in one direction. LineTo leaves out its end point, so
  // each corner is drawn by one line only; drawn twice, it would cancel itself out.
  if (v.top <= r.top) line(std::max(r.left, v.left), r.top, std::min(r.right, v.right), r.top);
  if (v.right >= r.right) {
    line(r.right, std::max(r.top, v.top), r.right, std::min(r.bottom, v.bottom));
  }
  if (v.bottom >= r.bottom) {
    line(std::min(r.right, v.right), r.bottom, std::max(r.left, v.left), r.bottom);
  }
  if (v.left <= r.left) line(r.left, std::min(r.bottom, v.bottom), r.left, std::max(r.top, v.top));
  SetROP2(dc, old);
}

// The current marquee gets the moving pattern and the others a plain frame, dotted when selected.
// During a drag AnimateCurrent draws nothing, so the current frame is left to Track.
void CMarqCtl::DrawFrames(HDC dc) {
  UniquePen solid(CreatePen(PS_SOLID, 0, RGB(0, 0, 0)));
  UniquePen dotted(CreatePen(PS_DOT, 0, RGB(0, 0, 0)));
  // This is declared after the pens and therefore destroyed before them. GDI requires a pen to be
  // out of the device context when it is deleted.
  SelectedObject kept(dc, solid.Get());
  for (MarqueeRecord* r = Head; r; r = r->Next) {
    if (r == Current) {
      AnimateCurrent(dc);
      continue;
    }
    RECT p;
    GetPixelRect(r, &p, 0);
    SelectObject(dc, r->ActiveFlag == 1 ? dotted.Get() : solid.Get());
    DrawXorRect(dc, nullptr, p, R2_NOTXORPEN);
  }
}

// Unlike DrawFrames, this gives the current marquee a plain frame as well and animates the
// selected marquee that `k` picks.
void CMarqCtl::DrawFramesChosen(HDC dc, int k) {
  UniquePen solid(CreatePen(PS_SOLID, 0, RGB(0, 0, 0)));
  UniquePen dotted(CreatePen(PS_DOT, 0, RGB(0, 0, 0)));
  SelectedObject kept(dc, solid.Get());
  for (MarqueeRecord* r = Head; r; r = r->Next) {
    RECT p;
    GetPixelRect(r, &p, 0);
    SelectObject(dc, r->ActiveFlag == 1 ? dotted.Get() : solid.Get());
    DrawXorRect(dc, nullptr, p, R2_NOTXORPEN);
    AnimateChosen(dc, k);
  }
}

namespace {

/// Fills the edges of r that lie inside the view with the frame pattern, `thick` pixels wide.
void FillEdges(HDC dc, HBITMAP pattern, int phase, RECT r, RECT v, int thick) {
  UniqueBrush brush(CreatePatternBrush(pattern));
  if (!brush) return;
  // The origin has to be set before the brush is selected, since GDI applies it to the next brush
  // selected into the device context.
  SetBrushOrgEx(dc, phase, 0, nullptr);
  SelectedObject kept(dc, brush.Get());
  // These are the visible ends of the edges. Both end pixels belong to the frame, hence the + 1 in
  // the lengths: from 10 to 19 there are 10 pixels.
  int l = std::max(r.left, v.left), rt = std::min(r.right, v.right);
  int t = std::max(r.top, v.top), b = std::min(r.bottom, v.bottom);
  if (v.top <= r.top) PatBlt(dc, l, r.top, rt - l + 1, thick, PATCOPY);
  // Thick edges grow inwards. With the right edge at 50 and a thickness of 2, columns 49 and 50
  // are filled.
  if (v.right >= r.right) PatBlt(dc, r.right - thick + 1, t, thick, b - t + 1, PATCOPY);
  if (v.bottom >= r.bottom) PatBlt(dc, l, r.bottom - thick + 1, rt - l + 1, thick, PATCOPY);
  if (v.left <= r.left) PatBlt(dc, r.left, t, thick, b - t + 1, PATCOPY);
}

}  // namespace

// Draws one step of the animation and returns whether there was anything to animate. It keeps
// still during a drag, because the pattern overwrites pixels and would spoil the frames that Track
// erases by drawing them twice.
bool CMarqCtl::AnimateCurrent(HDC dc) {
  if (GetSelectedCount() == 0 || Tracking) return false;
  if (!Current->ImageArea.Pixels) return false;
  RECT r;
  GetPixelRect(Current, &r, 0);
  if (!Meets(r, ViewRect)) return false;
  g_current.last = r;
  RECT v = ViewRect;
  // The same shift of one pixel that DrawXorRect uses without an offset, so both kinds of frame
  // lie on the same pixels.
  OffsetRect(&r, 1, 1);
  OffsetRect(&v, 1, 1);
  HBITMAP pattern = FramePatterns[g_current.phase].Get();
  // The phase wraps from 7 to 0, which keeps it a valid index into FramePatterns. It moves on even
  // if no pattern could be fetched.
  g_current.phase = (g_current.phase + 1) % 8;
  if (pattern) FillEdges(dc, pattern, g_current.phase, r, v, 1);
  return true;
}

bool CMarqCtl::AnimateChosen(HDC dc, int k) {
  if (GetSelectedCount() == 0 || Tracking) return false;
  // `k` counts from the end of the selection: with three selected, k = 1 gives position 2, the
  // last, and k = 3 gives position 0, the first. With k = 0 no marquee matches and nothing is
  // drawn.
  int position = static_cast<int>(GetSelectedCount()) - k;
  MarqueeRecord* chosen = nullptr;
  int i = 0;
  for (MarqueeRecord* r = Head; r; r = r->Next) {
    if (r->ActiveFlag != 1) continue;
    if (i++ == position) chosen = r;
  }
  if (!chosen || !chosen->ImageArea.Pixels) return false;
  RECT r;
  GetPixelRect(chosen, &r, 0);
  if (!Meets(r, ViewRect)) return false;
  g_chosen.last = r;
  RECT v = ViewRect;
  OffsetRect(&r, 1, 1);
  OffsetRect(&v, 1, 1);
  HBITMAP pattern = FramePatterns[g_chosen.phase].Get();
  g_chosen.phase = (g_chosen.phase + 1) % 8;
  if (pattern) FillEdges(dc, pattern, g_chosen.phase, r, v, 2);
  return true;
}

// Returns the code of the corner or edge under the point, and kDragNew when there is none. With
// several marquees selected it reports no handle, so a group can be moved but not resized.
uint32_t CMarqCtl::HandleHit(const RECT& r, POINT p) const {
  if (GetSelectedCount() > 1) return kDragNew;
  // A point hits a line from up to 2 pixels away: a left edge at 100 is hit from 98 to 102.
  auto within3 = [](LONG a, LONG b) { return std::labs(a - b) < 3; };
  auto between = [](LONG v, LONG lo, LONG hi) { return v > lo - 3 && v < hi + 3; };
  // Corners are tested before edges, because the edge tests also accept the points at the corners.
  if (within3(p.x, r.left) && within3(p.y, r.top)) return kDragTopLeft;
  if (within3(p.x, r.right) && within3(p.y, r.bottom)) return kDragBottomRight;
  if (within3(p.x, r.right) && within3(p.y, r.top)) return kDragTopRight;
  if (within3(p.x, r.left) && within3(p.y, r.bottom)) return kDragBottomLeft;
  if (within3(p.x, r.left) && between(p.y, r.top, r.bottom)) return kDragLeft;
  if (within3(p.x, r.right) && between(p.y, r.top, r.bottom)) return kDragRight;
  if (within3(p.y, r.top) && between(p.x, r.left, r.right)) return kDragTop;
  if (within3(p.y, r.bottom) && between(p.x, r.left, r.right)) return kDragBottom;
  return kDragNew;
}

bool CMarqCtl::InsideRectStrict(const RECT& r, POINT p) const {
  return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
}

// The answer comes in two parts: DragMode says what a press here would start, and the return value
// is a marquee other than the current one that was hit. A null result therefore also covers a hit
// on the current marquee.
MarqueeRecord* CMarqCtl::HitTest(POINT p, uint32_t flag) {
  if (p.x < ViewRect.left || p.x > ViewRect.right || p.y < ViewRect.top || p.y > ViewRect.bottom) {
    DragMode = kDragNone;
    return nullptr;
  }
  // Only with flag 1 can a point on empty ground start a new marquee.
  uint32_t n = flag == 1 ? kDragNew : kDragNone;
  if (Count == 0) {
    DragMode = DefaultRecord.TargetLock ? kDragNone : n;
    return nullptr;
  }
  RECT cr;
  GetPixelRect(Current, &cr, 0);
  uint32_t h = HandleHit(cr, p);
  if (h != kDragNew) {
    // Without flag 1 a handle of the current marquee only moves it.
    DragMode = flag == 1 ? h : kDragMove;
    return nullptr;
  }
  bool inside = InsideRectStrict(cr, p);
  for (MarqueeRecord* r = Head; r; r = r->Next) {
    // Outside the current marquee another one is hit anywhere within its frame grown by 3 pixels.
    // Inside the current one only its handles count, so a marquee lying there can be picked
    // without blocking a move of the current one. The first match in list order wins.
    if (r == Current) continue;
    RECT mr;
    GetPixelRect(r, &mr, 0);
    if (!inside) {
      RECT grown = mr;
      InflateRect(&grown, 3, 3);
      if (p.x >= grown.left && p.x <= grown.right && p.y >= grown.top && p.y <= grown.bottom) {
        // A press on a selected marquee moves the selection. On an unselected one it starts no
        // drag, and EndClick selects it on release.
        DragMode = r->ActiveFlag == 1 ? kDragMove : kDragNone;
        return r;
      }
    } else if (HandleHit(mr, p) != kDragNew) {
      DragMode = kDragNone;
      return r;
    }
  }
  if (inside) {
    DragMode = kDragMove;
    return nullptr;
  }
  if (MultiMarquee == 0) {
    // With one marquee allowed, a new one may replace the current one unless its target is locked.
    // With several allowed, only the size of the list counts.
    DragMode = Current->TargetLock != 1 ? n : kDragNone;
  } else {
    DragMode = Count < kMaxMarquees ? n : kDragNone;
  }
  return nullptr;
}

uint32_t CMarqCtl::GetHitMode(POINT p, uint32_t flag) {
  // During a drag the mode must stay the one it began with, so the hit test, which overwrites
  // DragMode, is skipped.
  if (!Tracking) HitTest(p, flag);
  return DragMode;
}

void CMarqCtl::MinSizePixels(SIZE* out) const {
  // The least side is 0.1 inch in view pixels, cut to a whole number: at 96 pixels per inch, 9.6
  // becomes 9.
  out->cx = Trunc(0.1 * ViewPpiX);
  out->cy = Trunc(0.1 * ViewPpiY);
}

// Checks the marquee itself and, for a free target, its output against 0.1 inch. The 0.005 allows
// for sides rounded to whole pixels.
bool CMarqCtl::IsBigEnough(const RECT& r, double scale) const {
  if (ViewPpiX <= 0 || ViewPpiY <= 0) return false;
  double w = std::labs(r.right - r.left) / ViewPpiX, h = std::labs(r.bottom - r.top) / ViewPpiY;
  if (w + 0.005 < 0.1 || h + 0.005 < 0.1) return false;
  if (TargetLocked) return true;
  if (scale <= 0) return false;
  // At 50 % a side must be 0.2 inch to give an output of 0.1. Above 100 % this value falls below
  // 0.1, and the earlier check decides.
  double least = 0.1 / (scale / 100);
  return w + 0.005 >= least && h + 0.005 >= least;
}

// Starts a drag in the mode the last hit test left in DragMode. The rectangles at the start are
// stored in DragRects, from which Track works out each later position.
void CMarqCtl::BeginTrack(uint32_t keyFlags, POINT p) {
  KeepAspect = (keyFlags & MK_SHIFT) ? 1 : 0;
  ControlDown = (keyFlags & MK_CONTROL) ? 1 : 0;
  TargetLocked = Current->TargetLock == 1 ? 1 : 0;
  Tracking = 1;
  AxisLock = 0;
  DragStartX = p.x;
  DragStartY = p.y;
  delete[] DragRects;
  DragRects = nullptr;
  PrevCurrent = nullptr;
  PrevSelectedCount = 0;
  if (DragMode == kDragNew) {
    // The code may be the one of a cursor update made before the list was last filled up.
    if ((MultiMarquee == 0 && TargetLocked == 1) || Count >= kMaxMarquees) {
      Tracking = KeepAspect = AxisLock = 0;
      return;
    }
    DragRects = new (std::nothrow) RECT[1];
    if (!DragRects) {
      Tracking = 0;
      return;
    }
    DragRects[0] = RECT{p.x, p.y, p.x, p.y};
    // The present selection is noted before AddMarquee changes the list, so that EndNewMarquee can
    // bring it back if the new marquee turns out too small.
    PrevCurrent = Current;
    PrevSelectedCount = GetSelectedCount();
    InchRect in{};
    PixelRectToInches(DragRects[0], &in);
    // Without the new marquee the drag would reshape the last marquee of the list instead.
    if (!AddMarquee(&in)) {
      Tracking = KeepAspect = AxisLock = 0;
      delete[] DragRects;
      DragRects = nullptr;
      PrevCurrent = nullptr;
      PrevSelectedCount = 0;
    }
    return;
  }
  // A move changes no size, so the target's proportions need not be enforced while it lasts.
  if (DragMode == kDragMove) TargetLocked = 0;
  // The range test relies on kDragMove and the handle codes lying next to each other, with
  // kDragBottomRight the last.
  if (DragMode >= kDragMove && DragMode <= kDragBottomRight) {
    uint32_t n = GetSelectedCount();
    DragRects = new (std::nothrow) RECT[n ? n : 1];
    if (!DragRects) return;
    int i = 0;
    // The rectangles are stored in selection order. Track walks the selection in the same order
    // and pairs them by position, so the selection must not change during a drag.
    for (MarqueeRecord* r = GetFirstSelected(); r; r = GetNextSelected(r)) {
      GetPixelRect(r, &DragRects[i++], 0);
    }
  }
}

// Works out how far the cursor may go before the marquee would exceed the largest area. It also
// switches LimitToMaxArea on, which the later tracking and sizing steps obey.
void CMarqCtl::GetMaxAreaClip(int left, int top, int right, int bottom, int startX, int startY,
                              RECT* out) {
  LimitToMaxArea = 1;
  // The bounds are view pixels, which the view's own scale gives; the image's resolution differs
  // from it whenever the picture is stretched to the window.
  double w = MaxAreaWidth, h = MaxAreaHeight;
  if (marq::QuarterTurn(Rotation)) std::swap(w, h);
  int cx = Trunc(w * ViewPpiX + 0.5);
  int cy = Trunc(h * ViewPpiY + 0.5);
  *out = RECT{left, top, right, bottom};
  // An edge handle changes one direction only, so the other keeps the full bounds. The distance is
  // measured from the fixed side, the one opposite the handle.
  bool hasX = true, hasY = true;
  int fx = 0, fy = 0;
  // For a resize this is the first selected rectangle. Without stored rectangles the start point
  // stands for both corners.
  const RECT d = DragRects ? DragRects[0] : RECT{startX, startY, startX, startY};
  switch (DragMode) {
    case kDragNew:
      fx = startX, fy = startY;
      break;
    case kDragTop:
      hasX = false, fy = d.bottom;
      break;
    case kDragLeft:
      hasY = false, fx = d.right;
      break;
    case kDragBottom:
      hasX = false, fy = d.top;
      break;
    case kDragRight:
      hasY = false, fx = d.left;
      break;
    case kDragTopLeft:
      fx = d.right, fy = d.bottom;
      break;
    case kDragBottomLeft:
      fx = d.right, fy = d.top;
      break;
    case kDragTopRight:
      fx = d.left, fy = d.bottom;
      break;
    case kDragBottomRight:
      fx = d.left, fy = d.top;
      break;
    default:
      // A move keeps its size and needs no further limit, so the full bounds stay.
      return;
  }
  if (hasX) {
    // With left 0, right 800, a fixed side at 300 and a largest width of 200, the cursor may go
    // from 100 to 500.
    out->left = std::max(left + fx - cx, left);
    out->right = std::min(left + fx + cx, right);
  }
  if (hasY) {
    out->top = std::max(top + fy - cy, top);
    out->bottom = std::min(top + fy + cy, bottom);
  }
}

// Turns the cursor's movement into the one the drag mode permits and reduces `W` to the single
// corner that moves, a rectangle of no extent. For a move `W` stays the whole rectangle.
// ResizedRect must assume the same corner for each mode.
void CMarqCtl::ConstrainDelta(int w, int h, int* dx, int* dy, RECT* W) {
  bool a = KeepAspect || TargetLocked;
  auto ratio = [](int num, int factor, int den) {
    if (num == 0 || factor == 0 || den == 0) return 0;
    return RoundHalfAway(static_cast<double>(num) * factor / den);
  };
  // These are the movements of the other side that keep the proportions: for 200 x 100 and dy =
  // 10, rx is 20. A zero side or movement gives 0 instead of a division by zero.
  int rx = ratio(w, *dy, h), ry = ratio(h, *dx, w);
  const RECT s = *W;
  switch (DragMode) {
    case kDragMove:
      if (KeepAspect) {
        // With Shift the first real movement fixes the axis for the rest of the drag. Equal
        // distances choose the horizontal one.
        if (AxisLock == 0 && (*dx != 0 || *dy != 0)) {
          AxisLock = std::abs(*dx) < std::abs(*dy) ? 2 : 1;
        }
        if (AxisLock == 2) *dx = 0;
        if (AxisLock == 1) *dy = 0;
      }
      return;
    case kDragTop:
      *dx = a ? -rx : 0;
      *W = RECT{s.right, s.top, s.right, s.top};
      return;
    case kDragLeft:
      *dy = a ? -ry : 0;
      *W = RECT{s.left, s.bottom, s.left, s.bottom};
      return;
    case kDragBottom:
      *dx = a ? rx : 0;
      *W = RECT{s.right, s.bottom, s.right, s.bottom};
      return;
    case kDragRight:
      *dy = a ? ry : 0;
      *W = RECT{s.right, s.bottom, s.right, s.bottom};
      return;
    case kDragTopLeft:
      // The larger movement leads and the other follows it. At this corner and the opposite one
      // both have the same sign; at the other two corners a growing side means opposite signs,
      // hence the minus there.
      if (a) (std::abs(*dx) < std::abs(*dy) ? * dx = rx : * dy = ry);
      *W = RECT{s.left, s.top, s.left, s.top};
      return;
    case kDragBottomLeft:
      if (a) (std::abs(*dy) > std::abs(*dx) ? * dx = -rx : * dy = -ry);
      *W = RECT{s.left, s.bottom, s.left, s.bottom};
      return;
    case kDragTopRight:
      if (a) (std::abs(*dx) < std::abs(*dy) ? * dx = -rx : * dy = -ry);
      *W = RECT{s.right, s.top, s.right, s.top};
      return;
    case kDragBottomRight:
      if (a) (std::abs(*dx) < std::abs(*dy) ? * dx = rx : * dy = ry);
      *W = RECT{s.right, s.bottom, s.right, s.bottom};
      return;
    default:
      return;
  }
}

// Keeps the moving corner, or the whole rectangle in a move, inside the image. `W` is shifted by
// what is left of the movement, and the deltas are returned as actually made.
void CMarqCtl::ClampDelta(int* dx, int* dy, int w, int h, RECT* W) const {
  const RECT& ir = ImageRectInView;
  bool a = (KeepAspect || TargetLocked) && DragMode != kDragMove;
  // Only the side that leads in the direction of movement can reach the image's edge first, so
  // only that one is compared.
  int hs = *dx < 0 ? W->left : W->right;
  int vs = *dy < 0 ? W->top : W->bottom;
  int irh = *dx < 0 ? ir.left : ir.right;
  int irv = *dy < 0 ? ir.top : ir.bottom;
  // With fixed proportions a side already at the edge stops both directions, otherwise the other
  // side would go on alone and change the shape.
  if (a && ((*dx < 0 ? hs <= irh : hs >= irh) || (*dy < 0 ? vs <= irv : vs >= irv))) {
    *dx = *dy = 0;
    hs = W->right, vs = W->bottom;
    irh = ir.right, irv = ir.bottom;
  }
  int x = hs + *dx;
  if (*dx < 0 ? x < irh : x > irh) {
    x = irh;
    if (a && w) {
      // The other side is shortened to match: for 200 x 100 and 49 pixels to the edge, m is 50 and
      // dy becomes 25 in its old direction.
      int m = std::abs(irh - hs) + 1;
      int sign = *dy < 0 ? -1 : 1;
      *dy = sign * RoundHalfAway(static_cast<double>(h) * m / w);
    }
  }
  // This has to follow the horizontal step, which may have changed dy. If the vertical edge is
  // passed as well, x is computed again from the shorter height.
  int y = vs + *dy;
  if (*dy < 0 ? y < irv : y > irv) {
    y = irv;
    if (a && h) {
      int m = std::abs(irv - vs) + 1;
      int step = RoundHalfAway(static_cast<double>(w) * m / h);
      x = hs + (irh >= hs ? step : -step);
    }
  }
  int mx = x - hs, my = y - vs;
  OffsetRect(W, mx, my);
  *dx = mx;
  *dy = my;
}

POINT CMarqCtl::GroupMoveTarget(POINT p) const {
  // A group moves as one: the union of its rectangles stays inside the image.
  if (DragMode != kDragMove || GetSelectedCount() < 2) return p;
  RECT u = DragRects[0];
  for (uint32_t k = 1; k < GetSelectedCount(); ++k) UnionRect(&u, &u, &DragRects[k]);
  int dx = p.x - DragStartX, dy = p.y - DragStartY;
  // With the union's right side at 380 and the image's at 400, a movement of 50 is cut to 20. The
  // left and top limits are applied last and win if the union is larger than the image.
  dx = std::min<int>(dx, ImageRectInView.right - u.right);
  dx = std::max<int>(dx, ImageRectInView.left - u.left);
  dy = std::min<int>(dy, ImageRectInView.bottom - u.bottom);
  dy = std::max<int>(dy, ImageRectInView.top - u.top);
  return POINT{DragStartX + dx, DragStartY + dy};
}

// Computes where a start rectangle lies for the cursor position. The movement is first fitted to
// the drag mode, then to the image, and only then turned into a rectangle.
RECT CMarqCtl::DraggedRect(MarqueeRecord* m, const RECT& s, POINT to, double dpi) {
  if (DragMode == kDragNew) return Normalised(RECT{DragStartX, DragStartY, to.x, to.y});
  int dx = to.x - DragStartX, dy = to.y - DragStartY;
  // Both edges belong to the rectangle, so a side is the difference plus 1 and cannot be zero for
  // an ordered rectangle.
  const int w = s.right - s.left + 1, h = s.bottom - s.top + 1;
  RECT W = s;
  ConstrainDelta(w, h, &dx, &dy, &W);
  ClampDelta(&dx, &dy, w, h, &W);
  if (DragMode == kDragMove) {
    // Only the position is taken from `W`. The size comes from the start rectangle, so a move
    // cannot change it.
    return RECT{W.left, W.top, W.left + (s.right - s.left), W.top + (s.bottom - s.top)};
  }
  return ResizedRect(m, s, W, dx, dy, dpi);
}

RECT CMarqCtl::ResizedRect(MarqueeRecord* m, const RECT& s, const RECT& W, int dx, int dy,
                           double dpi) {
  RECT r = s;
  const uint32_t c = DragMode;
  // W is one corner of the start rectangle, moved by the delta.
  const bool cornerRight = c == kDragTop || c == kDragBottom || c == kDragRight ||
                           c == kDragTopRight || c == kDragBottomRight;
  // These two flags name the corner that ConstrainDelta left in `W`, for example the right top one
  // for kDragTop. The two methods have to be changed together.
  const bool cornerBottom = c == kDragLeft || c == kDragBottom || c == kDragRight ||
                            c == kDragBottomLeft || c == kDragBottomRight;
  (cornerRight ? r.right : r.left) = W.left;
  (cornerBottom ? r.bottom : r.top) = W.top;
  // This must come before the edges are ordered, since it needs to know which corner is fixed and
  // on which side of it the moving one lies.
  if (KeepAspect || TargetLocked) r = KeptAboveLeastSize(r, s, cornerRight, cornerBottom);
  r = Normalised(r);
  // The target's shape has the last word, because the steps before it work with whole pixels and
  // only come near its proportions.
  if (TargetLocked) ApplyTargetShape(m, &r, dx, dy, dpi);
  return r;
}

// Holds a resize with fixed proportions at the least size, measured from the corner that stays in
// place.
RECT CMarqCtl::KeptAboveLeastSize(RECT r, const RECT& s, bool cornerRight,
                                  bool cornerBottom) const {
  const int w = s.right - s.left + 1, h = s.bottom - s.top + 1;
  SIZE least;
  MinSizePixels(&least);
  int mx = least.cx, my = least.cy;
  // The shorter side takes the least length and the longer one follows: 200 x 100 with a least
  // height of 9 gives 18 x 9.
  if (w >= h) {
    mx = RoundHalfAway(static_cast<double>(w) * my / h);
  } else {
    my = RoundHalfAway(static_cast<double>(h) * mx / w);
  }
  // The fixed corner is the one opposite W.
  const int fx = cornerRight ? s.left : s.right, fy = cornerBottom ? s.top : s.bottom;
  const int sx = cornerRight ? 1 : -1, sy = cornerBottom ? 1 : -1;
  LONG& mxEdge = cornerRight ? r.right : r.left;
  LONG& myEdge = cornerBottom ? r.bottom : r.top;
  // The distance is signed, away from the fixed corner. It turns negative when the cursor crosses
  // that corner, so the marquee stops at its least size instead of folding over.
  if ((mxEdge - fx) * sx < mx || (myEdge - fy) * sy < my) {
    mxEdge = fx + sx * mx;
    myEdge = fy + sy * my;
  }
  return r;
}

// Cuts a drawn rectangle to the largest area, exchanged on a turned preview. A move matches no
// direction below and passes through unchanged.
InchRect CMarqCtl::LimitedToMaxArea(InchRect in, POINT to) const {
  double lw = MaxAreaWidth, lh = MaxAreaHeight;
  if (marq::QuarterTurn(Rotation)) std::swap(lw, lh);
  const uint32_t c = DragMode;
  // The edge being dragged gives way; a new marquee gives way in the direction it is drawn.
  if (in.bottom - in.top > 0.99 * lh) {
    const bool down = c == kDragBottom || c == kDragBottomLeft || c == kDragBottomRight ||
                      (c == kDragNew && to.y > DragStartY);
    const bool up = c == kDragTop || c == kDragTopLeft || c == kDragTopRight || c == kDragNew;
    if (down) {
      in.bottom = in.top + lh;
    } else if (up) {
      in.top = in.bottom - lh;
    }
  }
  if (in.right - in.left > 0.99 * lw) {
    const bool right = c == kDragRight || c == kDragTopRight || c == kDragBottomRight ||
                       (c == kDragNew && to.x > DragStartX);
    const bool left = c == kDragLeft || c == kDragTopLeft || c == kDragBottomLeft || c == kDragNew;
    if (right) {
      in.right = in.left + lw;
    } else if (left) {
      in.left = in.right - lw;
    }
  }
  return in;
}

// Only the position comes from the pixels. The size in inches stays as stored, so moving does not
// wear it down by rounding.
void CMarqCtl::PlaceMoved(MarqueeRecord* m, const InchRect& in) {
  m->OffsetX = in.left;
  m->OffsetY = in.top;
  if (m->OffsetX + m->SizeX > AreaInches.right) m->OffsetX = AreaInches.right - m->SizeX;
  if (m->OffsetY + m->SizeY > AreaInches.bottom) m->OffsetY = AreaInches.bottom - m->SizeY;
  UpdatePixelRect(m);
}

// Stores the dragged size and then settles the scale. The order matters: the least scale may still
// shrink the marquee, and AfterResize works from the size that results.
void CMarqCtl::PlaceResized(MarqueeRecord* m, const InchRect& in, const InchRect& drawn,
                            const ScaleLimits& limits, double dpi) {
  SetRect(m, in.left, in.top, in.right, in.bottom);
  if (DragMode != kDragNew) KeepLeastTargetScale(m, limits, dpi);
  // The scale that shaped the drawn rectangle stays, unless the largest area cut that
  // rectangle: a fixed target then takes the scale of the marquee as it was cut.
  const bool cut = drawn.left != in.left || drawn.top != in.top || drawn.right != in.right ||
                   drawn.bottom != in.bottom;
  // AfterResize computes a scale from sizes that went through whole pixels. The scale noted here
  // is put back afterwards, so that rounding does not make it drift.
  const double kept = m->Scale;
  AfterResize(m, dpi);
  if (!(cut && m->TargetLock == 1)) m->Scale = kept;
  m->ScaleShow = marq::Thousandths(m->Scale) >= marq::Thousandths(limits.maximumPercent)
                     ? static_cast<uint32_t>(limits.maximumPercent)
                     : static_cast<uint32_t>(Trunc(m->Scale + 0.5));
}

void CMarqCtl::KeepLeastTargetScale(MarqueeRecord* m, const ScaleLimits& limits, double dpi) {
  // A fixed target cannot be scaled below the least scale: the marquee shrinks to it instead.
  if (m->TargetLock != 1 || m->SizeX <= 0 || m->SizeY <= 0) return;
  const double tw = ConvertLength(m->Target.unit, kUnitInches, m->Target.width, dpi);
  const double th = ConvertLength(m->Target.unit, kUnitInches, m->Target.height, dpi);
  const double least = limits.minimum * 100;
  // With a least scale of 25 % and a target 4 inches wide, a marquee of 20 inches would need 20 %.
  // It is cut to 4 * 100 / 25 = 16 inches.
  if (tw / m->SizeX * 100 >= least && th / m->SizeY * 100 >= least) return;
  m->Scale = least;
  m->SizeX = tw * 100 / least;
  m->SizeY = th * 100 / least;
  marq::UpdateMm(m);
  UpdatePixelRect(m);
}

// Handles one mouse movement: each affected marquee has its old frame erased, is placed anew and
// is drawn again. Without a device context only the geometry changes.
int CMarqCtl::Track(const POINT* offset, POINT p, HDC dc, const uint32_t* resolution) {
  if (Tracking != 1 || DragMode == kDragNone || !DragRects) return 0;
  const double dpi = resolution ? *resolution : 0;
  const POINT to = GroupMoveTarget(p);
  const ScaleLimits limits = Services().GetScaleLimits(dpi);
  // A new marquee is the last of the list; a move or resize reshapes each selected marquee from
  // the rectangle it had when the drag began.
  int i = 0;
  for (MarqueeRecord* m = DragMode == kDragNew ? GetLastMarquee() : GetFirstSelected(); m;
       m = DragMode == kDragNew ? nullptr : GetNextSelected(m), ++i) {
    RECT before;
    GetPixelRect(m, &before, 0);
    // The old frame has to be drawn over before the record changes, with the same rectangle and
    // offset as when it was drawn, or traces would remain.
    if (dc) DrawXorRect(dc, offset, before, R2_NOTXORPEN);
    InchRect drawn{};
    // Each step starts from the rectangle at the beginning of the drag and not from the last
    // position, so rounding errors do not add up.
    PixelRectToInches(DraggedRect(m, DragRects[i], to, dpi), &drawn);
    const InchRect in = LimitToMaxArea ? LimitedToMaxArea(drawn, to) : drawn;
    if (DragMode == kDragMove) {
      PlaceMoved(m, in);
    } else {
      PlaceResized(m, in, drawn, limits, dpi);
    }
    RECT after;
    GetPixelRect(m, &after, 0);
    if (dc) DrawXorRect(dc, offset, after, R2_NOTXORPEN);
  }
  return 1;
}

// Gives the rectangle the target's proportions and stores the resulting scale in the marquee. The
// corner opposite the handle stays in place.
void CMarqCtl::ApplyTargetShape(MarqueeRecord* m, RECT* r, int dx, int dy, double dpi) {
  if (DragMode < kDragTop || DragMode > kDragBottomRight) return;
  ScaleLimits limits = Services().GetScaleLimits(dpi);
  LengthUnit unit = static_cast<LengthUnit>(m->Target.unit);
  double tw = ConvertLength(unit, kUnitInches, m->Target.width, dpi);
  double th = ConvertLength(unit, kUnitInches, m->Target.height, dpi);
  double wi = (r->right - r->left) / ViewPpiX, hi = (r->bottom - r->top) / ViewPpiY;
  if (wi <= 0 || hi <= 0 || tw <= 0 || th <= 0) return;
  double s, width, height;
  // The direction with the larger movement decides. A target of 4 x 6 dragged to a width of 2
  // gives 200 % and a height of 3; with only 2 inches of room below, it becomes 300 % and the
  // width 1.33.
  if (std::abs(dx) > std::abs(dy)) {
    s = tw * 100 / wi, width = wi, height = th * 100 / s;
    double room = AreaInches.bottom - r->top / ViewPpiY;
    if (room < height && room > 0) s = th * 100 / room, height = room, width = tw * 100 / s;
  } else {
    s = th * 100 / hi, height = hi, width = tw * 100 / s;
    double room = AreaInches.right - r->left / ViewPpiX;
    if (room < width && room > 0) s = tw * 100 / room, width = room, height = th * 100 / s;
  }
  // The floor lies slightly above the least scale: a minimum of 0.25 gives 25.125 instead of 25.
  // KeepLeastTargetScale tests the true limit later, on the rectangle rounded to pixels.
  double floor = 100.5 * limits.minimum, ceiling = 100 * limits.maximum;
  double before = s;
  if (marq::Thousandths(s) < marq::Thousandths(floor)) {
    s = floor;
  } else if (marq::Thousandths(s) > marq::Thousandths(ceiling)) {
    s = std::min<double>(ceiling, limits.maximumPercent);
  }
  if (s != before) width = tw * 100 / s, height = th * 100 / s;
  int ew = Trunc(width * ViewPpiX + 0.5), eh = Trunc(height * ViewPpiY + 0.5);
  // An edge handle shares its case with a corner: the top edge keeps the left bottom corner and
  // the left edge the right top one. The remaining modes keep the left top corner.
  switch (DragMode) {
    case kDragTop:
    case kDragTopRight:
      r->right = r->left + ew, r->top = r->bottom - eh;
      break;
    case kDragLeft:
    case kDragBottomLeft:
      r->left = r->right - ew, r->bottom = r->top + eh;
      break;
    case kDragTopLeft:
      r->left = r->right - ew, r->top = r->bottom - eh;
      break;
    default:
      r->right = r->left + ew, r->bottom = r->top + eh;
      break;
  }
  m->Scale = s;
}

TrackResult CMarqCtl::EndClick(POINT start) {
  // A press that could not drag selects what it was on.
  MarqueeRecord* m = HitTest(start, 1);
  if (m) {
    SetCurrent(m->Index);
    SelectMarquee(m->Index, 1, ControlDown ? 0 : 1, 0);
    return kTrackSelection;
  }
  // With a full list no new marquee could be started, so a press on empty ground reduces the
  // selection to the current marquee.
  if (Count >= kMaxMarquees) {
    SelectMarquee(Current->Index, 1, 1, 0);
    return kTrackSelection;
  }
  return kTrackNothing;
}

// Decides whether the drawn marquee is kept. A click without a drag also ends up here, with a
// rectangle of hardly any size, and is dropped like other marquees that are too small.
TrackResult CMarqCtl::EndNewMarquee() {
  MarqueeRecord* m = GetLastMarquee();
  if (!m) return kTrackNothing;
  RECT r;
  GetPixelRect(m, &r, 0);
  if (IsBigEnough(r, m->Scale)) {
    // With one marquee allowed, the new one takes the place of the old.
    if (MultiMarquee == 0 && Count > 1) {
      // The old marquee is removed before the new one is selected, and m->Index is read only after
      // that.
      if (MarqueeRecord* old = FindByIndex(0); old && old != m) DeleteMarquee(0);
    }
    SelectMarquee(m->Index, 1, 1, 1);
    return kTrackNewMarquee;
  }
  // Too small a marquee is dropped and the selection before the drag comes back.
  DeleteMarquee(m->Index);
  if (PrevCurrent) SelectMarquee(PrevCurrent->Index, 1, 1, 0);
  PrevCurrent = nullptr;
  // Several marquees were selected before and only one is now, so the selection has changed
  // although no marquee was made.
  if (PrevSelectedCount > 1) {
    PrevSelectedCount = 0;
    return kTrackSelection;
  }
  return kTrackNothing;
}

TrackResult CMarqCtl::EndMove(POINT end, POINT start) {
  if (end.x != start.x || end.y != start.y) return kTrackMoved;
  // A move that did not move is a click on a marquee: it selects it, or with Ctrl toggles it.
  MarqueeRecord* m = HitTest(start, 1);
  if (!m) {
    // HitTest returns null for the current marquee, so a click on it is recognised here. It
    // matters only when several are selected, as the click then leaves this one alone selected.
    RECT cr;
    GetPixelRect(Current, &cr, 0);
    if (!InsideRectStrict(cr, start) || GetSelectedCount() < 2) return kTrackNothing;
    m = Current;
  }
  if (ControlDown && Count > 1) {
    SelectMarquee(m->Index, 0, 0, 0);
  } else {
    SetCurrent(m->Index);
    SelectMarquee(m->Index, 1, 1, 0);
  }
  return kTrackSelection;
}

// A marquee resized below the least size is deleted, and the caller learns of a changed selection
// instead of a resize.
TrackResult CMarqCtl::EndResize() {
  RECT r;
  GetPixelRect(Current, &r, 0);
  if (IsBigEnough(r, Current->Scale)) return kTrackResized;
  DeleteMarquee(Current->Index);
  return kTrackSelection;
}

// Ends the drag and reports what came of it. Without a point, or when no drag was running, the
// result is kTrackNothing, but the state is still cleared.
int CMarqCtl::EndTrack(HDC, const POINT* p) {
  TrackResult result = kTrackNothing;
  if (p && Tracking) {
    const POINT start{DragStartX, DragStartY};
    // The mode is the one the drag was started with. The handlers may run a hit test that
    // overwrites DragMode, but by then the branch has been chosen.
    if (DragMode == kDragNone) {
      result = EndClick(start);
    } else if (DragMode == kDragNew) {
      result = EndNewMarquee();
    } else if (DragMode == kDragMove) {
      result = EndMove(*p, start);
    } else if (DragMode >= kDragTop && DragMode <= kDragBottomRight) {
      result = EndResize();
    }
  }
  // The flags are cleared only after the handlers, because EndClick and EndMove still read
  // ControlDown.
  Tracking = KeepAspect = ControlDown = AxisLock = 0;
  delete[] DragRects;
  DragRects = nullptr;
  return result;
}
