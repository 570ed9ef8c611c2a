// The colour side of the colour-filter window: the ranges and their controls, the hue bar with
// its dragging, the sample of the preview with its loupe, and the eyedropper.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "modes/common/colour_filters/color_filter_dlg.h"
#include "modes/common/colour_filters/hue.h"
#include "platform/handles.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "util/globals.h"
#include "vkres/color_filter_ids.h"
#include "vkres/cursor_ids.h"

namespace {

// CreateLoupe in the class sizes loupe_ with its own literal 60, so a change here must be made
// there too. A row of 60 pixels takes 180 bytes, a multiple of 4, so the 24-bit rows need no
// padding.
constexpr int32_t kLoupeSide = 60;
// An odd count gives the loupe a true centre pixel: 15 / 2 = 7, with seven pixels on either side.
// The factor 4 is written out in UpdateLoupe and PaintLoupe and must stay 60 / 15.
constexpr int32_t kLoupePixels = 15;  // image pixels across the loupe, 4 loupe pixels each
// Shared by drawing and hit testing, so the visible handle and the one that reacts stay together.
// The margin of 8 in RepaintBar must remain larger than this, or old handles stay on the screen.
constexpr int kHandleWidth = 4;

// The remainder of a negative number is negative in C++, hence the correction: -10 becomes 350,
// and 360 becomes 0.
int32_t Wrap(int32_t hue) {
  hue %= 360;
  return hue < 0 ? hue + 360 : hue;
}

// Degrees covered when going upwards from one edge to the other, through 0 if needed: 350 to 20
// gives -330 + 360 = 30. Equal edges give 0, not a full circle.
int32_t Length(int32_t from, int32_t to) {
  int32_t length = to - from;
  return length < 0 ? length + 360 : length;
}

// An empty edit or a lone minus sign is a number still being typed, so the fallback stands in for
// it. Text without leading digits reads as 0. No limits are applied here; callers clamp.
int32_t EditValue(HWND dialog, int id, int32_t fallback) {
  char text[16] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  if (!text[0] || (text[0] == '-' && !text[1])) return fallback;
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

}  // namespace

// The pointer goes into ranges_, so adding or erasing a range invalidates it. Null means that
// nothing is selected, which callers must expect.
CColorFilterDlg::Range* CColorFilterDlg::CurrentRange() {
  if (currentRange_ < 0 || currentRange_ >= static_cast<int32_t>(ranges_.size())) return nullptr;
  return &ranges_[static_cast<size_t>(currentRange_)];
}

void CColorFilterDlg::AddRange(int32_t index, int32_t from, int32_t to, int32_t sensitivity,
                               int32_t intensity) {
  // A full list drops the new range silently and keeps the selection; PickAt therefore checks for
  // room before it calls.
  if (ranges_.size() >= kColorFilterParams) return;
  ranges_.push_back({index, from, to, sensitivity, intensity});
  // The newest range becomes the current one, so a caller that adds several has to choose the
  // selection afterwards, as LoadRanges does.
  currentRange_ = static_cast<int32_t>(ranges_.size()) - 1;
  RepaintBar();
}

// Searches upwards from the given index and round through 0, so a new range takes the next free
// button after the current one. The last step tries the index itself. The final 0 is reached only
// when all are taken.
int32_t CColorFilterDlg::NextFreeIndex(int32_t index) const {
  for (int step = 1; step <= kColorFilterParams; ++step) {
    int32_t candidate = Wrap(index + step) % kColorFilterParams;
    bool used = std::any_of(ranges_.begin(), ranges_.end(),
                            [&](const Range& r) { return r.index == candidate; });
    if (!used) return candidate;
  }
  return 0;
}

// Selects the first existing range after the given index, going round through 0. An index of -1
// starts the search at button 0: (-1 + 1 + count) % count = 0. With no ranges, currentRange_ stays
// -1.
void CColorFilterDlg::SelectNextRange(int32_t index) {
  currentRange_ = -1;
  for (int step = 1; step <= kColorFilterParams && currentRange_ < 0; ++step) {
    int32_t wanted = (index + step + kColorFilterParams) % kColorFilterParams;
    for (size_t i = 0; i < ranges_.size(); ++i)
      if (ranges_[i].index == wanted) currentRange_ = static_cast<int32_t>(i);
  }
}

void CColorFilterDlg::DeleteRange() {
  Range* range = CurrentRange();
  if (!range) return;
  // Copied before the erase, because range points into the vector and is no longer valid after it.
  int32_t index = range->index;
  ranges_.erase(ranges_.begin() + currentRange_);
  SelectNextRange(index);
  RepaintBar();
}

void CColorFilterDlg::DeleteAllRanges() {
  ranges_.clear();
  currentRange_ = -1;
}

// Rebuilds ranges_ from a filter record. The record's hues are shifted by -kHueBarOffset into bar
// degrees, the unit that ranges_ uses throughout. A record without params leaves the list empty.
void CColorFilterDlg::LoadRanges(const UserColorFilter& record) {
  DeleteAllRanges();
  for (uint32_t i = 0; record.params && i < kColorFilterParams; ++i) {
    const ColorFilterParam& param = record.params[i];
    // An id outside the button numbers has no button to stand for it, so the slot is skipped.
    if (param.id < 0 || param.id >= kColorFilterParams) continue;
    int32_t from = param.rangeMin, to = param.rangeMax;
    ShiftHueRange(-kHueBarOffset, &from, &to);
    AddRange(param.id, from, to, param.sensitivity, param.intensity);
  }
  // AddRange left the last loaded range selected; this moves the selection to the lowest button
  // number, whatever the order in the record.
  SelectNextRange(-1);
  RepaintBar();
}

// Copies the current range into the buttons, edits and sliders; without one, the first button is
// checked and the values read 0. Filling an edit can raise EN_CHANGE, but OnValue then finds the
// value it already holds and stops before AfterChange.
void CColorFilterDlg::ShowRecord() {
  const Range* range = CurrentRange();
  int checked = IDC_FILTER_RANGE_FIRST + (range ? range->index : 0);
  for (int i = 0; i < kColorFilterParams; ++i)
    CheckDlgButton(window_, IDC_FILTER_RANGE_FIRST + i,
                   IDC_FILTER_RANGE_FIRST + i == checked ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(window_, IDC_FILTER_HUE_FROM, range ? static_cast<UINT>(range->from) : 0, FALSE);
  SetDlgItemInt(window_, IDC_FILTER_HUE_TO, range ? static_cast<UINT>(range->to) : 0, FALSE);
  SetDlgItemInt(window_, IDC_FILTER_SENSITIVITY_EDIT, range ? range->sensitivity : 0, TRUE);
  EditToSlider(window_, IDC_FILTER_SENSITIVITY_EDIT, IDC_FILTER_SENSITIVITY, 100, -100, 0);
  SetDlgItemInt(window_, IDC_FILTER_INTENSITY_EDIT, range ? range->intensity : 0, TRUE);
  EditToSlider(window_, IDC_FILTER_INTENSITY_EDIT, IDC_FILTER_INTENSITY, 100, -100, 0);
}

// Enables what the present ranges and options allow. The reset button depends on the text of the
// two value edits, so they must be filled by ShowRecord before this runs.
void CColorFilterDlg::UpdateControls() {
  for (int i = 0; i < kColorFilterParams; ++i) {
    bool exists =
        std::any_of(ranges_.begin(), ranges_.end(), [&](const Range& r) { return r.index == i; });
    EnableWindow(GetDlgItem(window_, IDC_FILTER_RANGE_FIRST + i), exists);
  }
  bool any = !ranges_.empty();
  EnableWindow(GetDlgItem(window_, IDC_FILTER_RANGE_LABEL), any);
  EnableWindow(GetDlgItem(window_, IDC_FILTER_PICK), ranges_.size() < kColorFilterParams);
  EnableWindow(GetDlgItem(window_, IDC_FILTER_REMOVE_RANGE), any);
  for (int id :
       {IDC_FILTER_HUE_FROM, IDC_FILTER_HUE_TO, IDC_FILTER_FROM_LABEL, IDC_FILTER_TO_LABEL})
    EnableWindow(GetDlgItem(window_, id), any);
  // The values stay disabled while the IDC_FILTER_OTHERS button is checked, even if ranges exist.
  bool values = any && IsDlgButtonChecked(window_, IDC_FILTER_OTHERS) != BST_CHECKED;
  for (int id : {IDC_FILTER_SENSITIVITY_LABEL, IDC_FILTER_SENSITIVITY, IDC_FILTER_SENSITIVITY_EDIT,
                 IDC_FILTER_INTENSITY_LABEL, IDC_FILTER_INTENSITY, IDC_FILTER_INTENSITY_EDIT})
    EnableWindow(GetDlgItem(window_, id), values);
  bool defaults = EditValue(window_, IDC_FILTER_SENSITIVITY_EDIT, 0) == 0 &&
                  EditValue(window_, IDC_FILTER_INTENSITY_EDIT, 0) == 0;
  EnableWindow(GetDlgItem(window_, IDC_FILTER_RESET_VALUES),
               !defaults && IsDlgButtonChecked(window_, IDC_FILTER_SUBJECT) == BST_CHECKED);
}

// Choosing a range changes no filter data, so AfterChange is not called. If no range has this
// index, the selection stays and ShowRecord checks its button again.
void CColorFilterDlg::OnRangeButton(int id) {
  for (size_t i = 0; i < ranges_.size(); ++i)
    if (ranges_[i].index == id - IDC_FILTER_RANGE_FIRST) currentRange_ = static_cast<int32_t>(i);
  ShowRecord();
  RepaintBar();
}

// Handles both value edits and their sliders; code is an edit notification, or 0, which is treated
// like a lost focus. Notifications other than a change or a lost focus go to FilterIntegerEdit and
// leave the range alone.
void CColorFilterDlg::OnValue(bool sensitivity, int code) {
  int edit = sensitivity ? IDC_FILTER_SENSITIVITY_EDIT : IDC_FILTER_INTENSITY_EDIT;
  int bar = sensitivity ? IDC_FILTER_SENSITIVITY : IDC_FILTER_INTENSITY;
  int32_t value;
  if (code == EN_CHANGE) {
    // The text is left as typed while the value is limited: 250 stores 100 and moves the slider to
    // 100. Rewriting the text here would disturb the user's typing.
    value = std::clamp(EditValue(window_, edit, 0), -100, 100);
    SendDlgItemMessageA(window_, bar, TBM_SETPOS, TRUE, value);
  } else if (code == EN_KILLFOCUS || code == 0) {
    value = SliderToEdit(window_, bar, edit, 100, -100);
  } else {
    FilterIntegerEdit(window_, edit, code);
    return;
  }
  Range* range = CurrentRange();
  if (!range) return;
  int32_t& field = sensitivity ? range->sensitivity : range->intensity;
  // Stops the notifications caused by filling the controls from being taken for edits by the user.
  if (field == value) return;
  field = value;
  AfterChange();
}

// Takes a typed hue into the current range. Values are limited to 0 to 360 and not wrapped, so 400
// becomes 360 and -20 becomes 0. An empty edit falls back to the stored hue and changes nothing.
void CColorFilterDlg::OnHueEdit(int id) {
  Range* range = CurrentRange();
  int32_t current = range ? (id == IDC_FILTER_HUE_FROM ? range->from : range->to) : 0;
  int32_t typed = EditValue(window_, id, current);
  int32_t value = std::clamp(typed, 0, 360);
  // Comparing the typed number as well lets the text be corrected when the range itself does not
  // change: with 360 stored, typing 400 still rewrites the edit to 360.
  if (value == current && value == typed) return;
  if (!range) {
    SetDlgItemInt(window_, id, static_cast<UINT>(value), FALSE);
    return;
  }
  (id == IDC_FILTER_HUE_FROM ? range->from : range->to) = value;
  SetDlgItemInt(window_, IDC_FILTER_HUE_FROM, static_cast<UINT>(range->from), FALSE);
  SetDlgItemInt(window_, IDC_FILTER_HUE_TO, static_cast<UINT>(range->to), FALSE);
  RepaintBar();
  AfterChange();
}

// Steps the focused hue edit by one degree. True means the key is used up, even if the step was
// refused; false leaves it to the normal handling, as when another control has the focus or no
// range is selected.
bool CColorFilterDlg::OnHueKey(UINT key) {
  if (key != VK_UP && key != VK_DOWN) return false;
  HWND focus = GetFocus();
  int id = focus == GetDlgItem(window_, IDC_FILTER_HUE_FROM) ? IDC_FILTER_HUE_FROM
           : focus == GetDlgItem(window_, IDC_FILTER_HUE_TO) ? IDC_FILTER_HUE_TO
                                                             : 0;
  Range* range = CurrentRange();
  if (!id || !range) return false;
  int32_t step = key == VK_UP ? 1 : -1;
  bool fromEdit = id == IDC_FILTER_HUE_FROM;
  // With both edges at 50, VK_UP in the from edit would give 51 to 50, which Length reads as 359
  // degrees round the bar.
  if (range->from == range->to) {
    // A step that would turn the range inside out is refused.
    bool wrapped = range->from > range->to;
    bool refused = wrapped ? (fromEdit ? step < 0 : step > 0) : (fromEdit ? step > 0 : step < 0);
    if (refused) return true;
  }
  // The step stops at 0 and 360. The new number goes through the edit and OnHueEdit, so a key
  // press follows the same path as typing.
  int32_t value = std::clamp((fromEdit ? range->from : range->to) + step, 0, 360);
  SetDlgItemInt(window_, id, static_cast<UINT>(value), FALSE);
  OnHueEdit(id);
  return true;
}

// Switches between the full window and one cut off at the left edge of the sample. If the window
// starts at screen x 100 and the sample at 500, the narrow width is 400. The frame then changes
// its width, and the two buttons their position, by the same difference.
void CColorFilterDlg::SetWidth(bool full) {
  RECT window{};
  GetWindowRect(window_, &window);
  int32_t width = fullWidth_;
  if (!full) {
    RECT sample = ControlRect(IDC_FILTER_SAMPLE);
    POINT corner{sample.left, 0};
    ClientToScreen(window_, &corner);
    width = corner.x - window.left;
  }
  int32_t change = width - (window.right - window.left);
  // Without a difference nothing may move, so repeated calls with the same flag do no harm.
  if (change == 0) return;
  SetWindowPos(window_, nullptr, 0, 0, width, fullHeight_, SWP_NOMOVE | SWP_NOZORDER);
  RECT frame = ControlRect(IDC_FILTER_FRAME);
  SetWindowPos(GetDlgItem(window_, IDC_FILTER_FRAME), nullptr, 0, 0,
               frame.right - frame.left + change, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
  for (int id : {IDC_FILTER_HELP, IDC_FILTER_CLOSE}) {
    RECT button = ControlRect(id);
    SetWindowPos(GetDlgItem(window_, id), nullptr, button.left + change, button.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
  }
  InvalidateRect(window_, nullptr, TRUE);
}

// Gives client coordinates, which SetWindowPos expects for a child window and which the painting
// code uses as well.
RECT CColorFilterDlg::ControlRect(int id) const {
  RECT rect{};
  GetWindowRect(GetDlgItem(window_, id), &rect);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Sets the bar's position and scale, which painting, hit testing and dragging depend on, so it has
// to run before them. The bitmap is loaded once and reused by later calls; false means there is no
// usable bar.
bool CColorFilterDlg::SetupHueBar() {
  if (!hueBar_ && g_CmdResInstance)
    hueBar_.Reset(LoadBitmapA(g_CmdResInstance, MAKEINTRESOURCEA(IDB_HUE_BAR)));
  if (!hueBar_) return false;
  BITMAP info{};
  GetObjectA(hueBar_.Get(), sizeof info, &info);
  barWidth_ = info.bmWidth;
  barHeight_ = info.bmHeight;
  barLeft_ = ControlRect(IDC_FILTER_SENSITIVITY).left + 4;
  barTop_ = ControlRect(IDC_FILTER_HUE_BAR).top;
  SetWindowPos(GetDlgItem(window_, IDC_FILTER_HUE_BAR), nullptr, barLeft_, barTop_, barWidth_,
               barHeight_, SWP_NOZORDER);
  // A bar 720 pixels wide gives 2 pixels per degree.
  pixelsPerDegree_ = barWidth_ / 360.0;
  return barWidth_ > 0;
}

// Turns a range into one or two rectangles on the bar. With the bar at x 10, 720 pixels wide, 350
// to 20 gives xFrom 710 and xTo 50: one piece from 710 to 729 and one from 10 to 50. The first
// piece always holds the from edge; when wrapped, the second holds the to edge.
void CColorFilterDlg::RangePieces(const Range& range, RECT pieces[2], bool* wrapped) const {
  // The edits allow 360, which is the same hue as 0 and is drawn at the left end of the bar.
  int32_t from = range.from >= 360 ? range.from - 360 : range.from;
  int32_t to = range.to >= 360 ? range.to - 360 : range.to;
  int xFrom = barLeft_ + static_cast<int>(from * pixelsPerDegree_);
  int xTo = barLeft_ + static_cast<int>(to * pixelsPerDegree_);
  int right = barLeft_ + barWidth_ - 1;
  int bottom = barTop_ + barHeight_;
  *wrapped = xFrom > xTo;
  if (*wrapped) {
    pieces[0] = {xFrom, barTop_, right, bottom};
    pieces[1] = {barLeft_, barTop_, xTo, bottom};
  } else {
    pieces[0] = {xFrom, barTop_, xTo, bottom};
    pieces[1] = {};
  }
}

// Only the current range can be hit. The result is 0 for nothing, 1 for the body, 2 for the from
// handle and 3 for the to handle. The handles lie outside the body, so a range of length 0 can
// still be caught by them. Where they overlap, the from handle wins.
int CColorFilterDlg::HitTestRange(POINT point) const {
  if (currentRange_ < 0 || currentRange_ >= static_cast<int32_t>(ranges_.size())) return 0;
  RECT pieces[2];
  bool wrapped = false;
  RangePieces(ranges_[static_cast<size_t>(currentRange_)], pieces, &wrapped);
  RECT left{pieces[0].left - kHandleWidth, barTop_ - 2, pieces[0].left, barTop_ + barHeight_ + 2};
  const RECT& endPiece = wrapped ? pieces[1] : pieces[0];
  RECT right{endPiece.right, barTop_ - 2, endPiece.right + kHandleWidth, barTop_ + barHeight_ + 2};
  if (PtInRect(&left, point)) return 2;
  if (PtInRect(&right, point)) return 3;
  if (PtInRect(&pieces[0], point) || (wrapped && PtInRect(&pieces[1], point))) return 1;
  return 0;
}

void CColorFilterDlg::RepaintBar() {
  if (!window_) return;
  // The margin takes in the handles and their pen width, which reach beyond the bar on all sides.
  // Ranges may be added before the window exists, hence the test above.
  RECT area{barLeft_ - 8, barTop_ - 4, barLeft_ + barWidth_ + 8, barTop_ + barHeight_ + 4};
  InvalidateRect(window_, &area, TRUE);
}

void CColorFilterDlg::PaintHueBar(HDC dc) {
  if (!hueBar_) return;
  {
    // The memory DC is declared before the selection, so the selection is destroyed first, while
    // the DC still exists.
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    SelectedObject bar(memory.Get(), hueBar_.Get());
    BitBlt(dc, barLeft_, barTop_, barWidth_, barHeight_, memory.Get(), 0, 0, SRCCOPY);
  }
  // The current range is drawn last, over the others.
  std::vector<size_t> order;
  for (size_t i = 0; i < ranges_.size(); ++i)
    if (static_cast<int32_t>(i) != currentRange_) order.push_back(i);
  if (CurrentRange()) order.push_back(static_cast<size_t>(currentRange_));
  SetROP2(dc, R2_COPYPEN);
  for (size_t i : order) DrawRange(dc, ranges_[i], static_cast<int32_t>(i) == currentRange_);
}

void CColorFilterDlg::DrawRange(HDC dc, const Range& range, bool current) {
  UniquePen pen(
      CreatePen(PS_SOLID, current ? 2 : 1, current ? RGB(0, 0, 0) : RGB(0x80, 0x80, 0x80)));
  // Declared after the pen and so destroyed before it; GDI does not delete a pen that is still
  // selected into a DC.
  SelectedObject penInUse(dc, pen.Get());
  // The hollow brush keeps the hues inside the range visible. The white brush selected further
  // down fills only the handles.
  SelectedObject brushInUse(dc, GetStockObject(NULL_BRUSH));
  RECT pieces[2];
  bool wrapped = false;
  RangePieces(range, pieces, &wrapped);
  for (int p = 0; p < (wrapped ? 2 : 1); ++p)
    Rectangle(dc, pieces[p].left, pieces[p].top, pieces[p].right + 1, pieces[p].bottom);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  int handleTop = barTop_ - 2, handleBottom = barTop_ + barHeight_ + 2;
  Rectangle(dc, pieces[0].left - kHandleWidth, handleTop, pieces[0].left + 1, handleBottom);
  const RECT& endPiece = wrapped ? pieces[1] : pieces[0];
  Rectangle(dc, endPiece.right, handleTop, endPiece.right + kHandleWidth + 1, handleBottom);
  // The middle of the range along its length, in whichever piece it falls.
  int32_t middle = Wrap(range.from + Length(range.from, range.to) / 2);
  int x = barLeft_ + static_cast<int>(middle * pixelsPerDegree_);
  MoveToEx(dc, x, barTop_, nullptr);
  LineTo(dc, x, barTop_ + barHeight_);
}

void CColorFilterDlg::OnButtonDown(POINT point) {
  int part = HitTestRange(point);
  const Range* range = CurrentRange();
  if (part == 0 || !range) return;
  dragKind_ = part == 1 ? kDragMove : part == 2 ? kDragLeft : kDragRight;
  dragging_ = true;
  dragStart_ = point;
  // The range as it was at the start of the drag. DragRange measures every move from this copy, so
  // rounding errors do not add up.
  dragFrom_ = *range;
  // Capture keeps the mouse messages coming when the pointer leaves the window. ClipCursor takes
  // screen coordinates, so the rectangle is mapped first. EndDrag must undo both.
  SetCapture(window_);
  RECT clip{barLeft_ - 6, barTop_ - 3, barLeft_ + barWidth_ + 6, barTop_ + barHeight_ + 3};
  MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&clip), 2);
  ClipCursor(&clip);
}

void CColorFilterDlg::DragRange(POINT point) {
  Range* range = CurrentRange();
  if (!range) return;
  // Rounded to the nearest degree: at 2 pixels per degree, 5 pixels give 3 degrees.
  auto degrees = static_cast<int32_t>(std::lround((point.x - dragStart_.x) / pixelsPerDegree_));
  int32_t length = Length(dragFrom_.from, dragFrom_.to);
  Range moved = dragFrom_;
  // Hues run round the bar: a range pushed past one end goes on at the other, and an edge stops
  // at the range's other edge.
  if (dragKind_ == kDragMove) {
    moved.from = Wrap(dragFrom_.from + degrees);
    moved.to = Wrap(dragFrom_.to + degrees);
  } else if (dragKind_ == kDragLeft) {
    // The limits keep the length between 0 and 359. For 350 to 20, a step of 30 brings from to 20,
    // length 0, and a step of -329 brings it to 21, length 359. One degree more either way would
    // jump between empty and almost full.
    moved.from = Wrap(dragFrom_.from + std::clamp(degrees, length - 359, length));
  } else if (dragKind_ == kDragRight) {
    moved.to = Wrap(dragFrom_.to + std::clamp(degrees, -length, 359 - length));
  }
  // Many mouse moves stay within one degree; they end here without repainting or calling
  // AfterChange.
  if (moved.from == range->from && moved.to == range->to) return;
  range->from = moved.from;
  range->to = moved.to;
  ShowRecord();
  RepaintBar();
  AfterChange();
}

void CColorFilterDlg::EndDrag() {
  if (!dragging_) return;
  // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED; an EndDrag called
  // from there returns at once.
  dragging_ = false;
  ReleaseCapture();
  ClipCursor(nullptr);
}

bool CColorFilterDlg::ReadPreviewFrame(ImageInfo54* image, double* widthInches,
                                       double* heightInches) {
  CPreviewDlg* preview = g_PreviewDlg;
  CMarqCtl* frame = preview ? preview->GetCurrentFrame() : nullptr;
  if (!frame) return false;
  const MarqueeRecord& whole = frame->DefaultRecord;
  *image = whole.ImageArea;
  *widthInches = whole.SizeX;
  *heightInches = whole.SizeY;
  return image->Pixels != nullptr;
}

// Fetches the preview's frame and prepares everything the sample needs. frameValid_ is cleared
// first, so each early return leaves the sample marked as missing.
void CColorFilterDlg::TakePreviewFrame() {
  frameValid_ = false;
  if (!window_) return;
  double width = 0, height = 0;
  if (!ReadPreviewFrame(&image_, &width, &height) || image_.Width <= 0 || image_.Height <= 0)
    return;
  // A missing size is replaced by one at 100 pixels per inch, so 850 pixels count as 8.5 inches.
  // SampleToImage divides by these sizes, so they must not be 0.
  widthInches_ = width > 0 ? width : image_.Width / 100.0;
  heightInches_ = height > 0 ? height : image_.Height / 100.0;
  imageHeader_ = BITMAPINFOHEADER{};
  imageHeader_.biSize = sizeof imageHeader_;
  imageHeader_.biWidth = image_.Width;
  // A positive height declares the rows bottom-up, the order UpdateLoupe also assumes when it
  // reads pixels.
  imageHeader_.biHeight = image_.Height;
  imageHeader_.biPlanes = 1;
  imageHeader_.biBitCount = static_cast<WORD>(image_.BitCount);
  imageHeader_.biCompression = BI_RGB;
  imageHeader_.biSizeImage = image_.Stride * static_cast<uint32_t>(image_.Height);
  frameValid_ = true;
  FitSampleImage();
}

void CColorFilterDlg::RefreshSample() {
  TakePreviewFrame();
  if (window_) InvalidateRect(window_, &sampleRect_, TRUE);
}

// Fits the image into a square as wide as the sample control, keeping its proportions and centring
// the shorter side. An image of 850 x 1100 in a square of 220 is scaled by 5, is shown 170 wide
// and starts 25 pixels in. Width and height must be above 0, which TakePreviewFrame has checked.
void CColorFilterDlg::FitSampleImage() {
  RECT control = ControlRect(IDC_FILTER_SAMPLE);
  int side = control.right - control.left;
  sampleRect_ = {control.left, control.top, control.left + side, control.top + side};
  double w = image_.Width, h = image_.Height;
  if (w <= h) {
    int shown = static_cast<int>(w / (h / side));
    int left = control.left + (side - shown) / 2;
    imageRect_ = {left, control.top + 1, left + shown, control.top + 1 + side};
  } else {
    int shown = static_cast<int>(h / (w / side));
    int top = control.top + (side - shown) / 2;
    imageRect_ = {control.left + 1, top, control.left + 1 + side, top + shown};
  }
}

// Converts a point relative to imageRect_ into an image pixel, counted from the top, by way of
// inches. For 850 x 1100 pixels on 8.5 x 11 inches, shown 170 wide with a border of 1, x = 85 is
// 85 / (168 / 8.5) = 4.3 inches, which at 100 pixels per inch is pixel 430. Needs a valid frame.
POINT CColorFilterDlg::SampleToImage(POINT point) const {
  double w = image_.Width, h = image_.Height;
  double resolution = std::trunc((h / heightInches_ + w / widthInches_) * 0.5 + 0.5);
  int border = GetSystemMetrics(SM_CXBORDER);
  double shownX = (imageRect_.right - imageRect_.left - 2 * border) / widthInches_;
  double shownY = (imageRect_.bottom - imageRect_.top - 2 * border) / heightInches_;
  auto x = static_cast<int32_t>(std::trunc(point.x / shownX * resolution));
  auto y = static_cast<int32_t>(std::trunc(point.y / shownY * resolution));
  // Both ends are bounded: a click on the frame's edge lands on the image's edge.
  return POINT{std::clamp(x, 0, image_.Width - 1), std::clamp(y, 0, image_.Height - 1)};
}

void CColorFilterDlg::PaintSample(HDC dc) {
  if (!frameValid_) TakePreviewFrame();
  UniqueBrush grey(CreateSolidBrush(RGB(128, 128, 128)));
  FillRect(dc, &sampleRect_, grey.Get());
  // imageHeader_ has no colour table behind it, so only 24-bit images can be drawn; others leave
  // the square grey. COLORONCOLOR drops surplus lines instead of blending them, so the colours
  // shown are ones the image contains.
  if (frameValid_ && image_.BitCount == 24) {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, imageRect_.left, imageRect_.top, imageRect_.right - imageRect_.left,
                  imageRect_.bottom - imageRect_.top, 0, 0, image_.Width, image_.Height,
                  image_.Pixels, reinterpret_cast<const BITMAPINFO*>(&imageHeader_), DIB_RGB_COLORS,
                  SRCCOPY);
  }
  FrameRect(dc, &sampleRect_, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Fills loupe_ with the 15 x 15 pixels round the pointer, each as a block of 4 x 4. Places outside
// the image keep the grey. CreateLoupe must have sized the buffer before.
void CColorFilterDlg::UpdateLoupe(POINT client) {
  std::fill(loupe_.begin(), loupe_.end(), 128);
  if (!frameValid_ || !PtInRect(&imageRect_, client) || image_.BitCount != 24) return;
  POINT centre = SampleToImage(POINT{client.x - imageRect_.left, client.y - imageRect_.top});
  for (int32_t dy = 0; dy < kLoupePixels; ++dy) {
    for (int32_t dx = 0; dx < kLoupePixels; ++dx) {
      int32_t x = centre.x - kLoupePixels / 2 + dx;
      int32_t y = centre.y - kLoupePixels / 2 + dy;
      if (x < 0 || y < 0 || x >= image_.Width || y >= image_.Height) continue;
      // Rows are stored from the bottom, so y = 0 is row Height - 1. In the same way the loupe's
      // top line is its row 59.
      const uint8_t* pixel =
          image_.Pixels + static_cast<size_t>(image_.Height - 1 - y) * image_.Stride + x * 3;
      for (int32_t by = 0; by < 4; ++by) {
        int32_t row = kLoupeSide - 1 - (dy * 4 + by);  // the loupe is bottom-up too
        for (int32_t bx = 0; bx < 4; ++bx) {
          uint8_t* out = loupe_.data() + (static_cast<size_t>(row) * kLoupeSide + dx * 4 + bx) * 3;
          out[0] = pixel[0];
          out[1] = pixel[1];
          out[2] = pixel[2];
        }
      }
    }
  }
}

// Draws the loupe and outlines the pixels that a click would average. The whole picture is drawn
// again first, which removes the previous inverted outline.
void CColorFilterDlg::PaintLoupe(HDC dc) {
  if (loupe_.empty()) return;
  RECT control = ControlRect(IDC_FILTER_LOUPE);
  int left = sampleRect_.right - 1 - kLoupeSide;
  int top = control.top;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = kLoupeSide;
  header.biHeight = kLoupeSide;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = static_cast<DWORD>(loupe_.size());
  SetDIBitsToDevice(dc, left, top, kLoupeSide, kLoupeSide, 0, 0, 0, kLoupeSide, loupe_.data(),
                    reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS);
  uint32_t area = g_ScanInf ? g_ScanInf->configuration.samplingArea : 0;
  // The area setting gives 1, 3 or 5 pixels across; without scan settings it is 1. For 3 the
  // outline starts at 2 * (15 - 3) = 24 and is 13 wide, so it surrounds pixels 6 to 8, with centre
  // pixel 7 in the middle.
  int s = area == 1 ? 3 : area == 2 ? 5 : 1;
  int side = 4 * s + 1;
  int offset = 2 * (kLoupePixels - s);
  // Inverting what lies below keeps the outline visible on both light and dark colours.
  int oldRop = SetROP2(dc, R2_NOT);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, left + offset, top + offset, left + offset + side, top + offset + side);
  SetROP2(dc, oldRop);
  SelectObject(dc, oldBrush);
  RECT frame{left - 1, top - 1, left + kLoupeSide + 1, top + kLoupeSide + 1};
  FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

bool CColorFilterDlg::PickAt(int32_t x, int32_t y) {
  // The frame is taken again, so that a pick never reads a preview that has gone.
  TakePreviewFrame();
  // Checked before averaging, since AddRange would drop the range without notice and AfterChange
  // would then run for nothing.
  if (!frameValid_ || ranges_.size() >= kColorFilterParams) return false;
  int32_t red = 0, green = 0, blue = 0;
  uint32_t area = g_ScanInf ? g_ScanInf->configuration.samplingArea : 0;
  if (!AveragePickedColor(image_, x, y, area, &red, &green, &blue)) return false;
  int32_t from = 0, to = 0;
  RangeAroundHue(static_cast<int32_t>(RgbToHue(red, green, blue)), &from, &to);
  const Range* current = CurrentRange();
  // The first range gets button 0, later ones the next free button after the current.
  // NextFreeIndex reads the current range before AddRange can move the vector's storage.
  AddRange(current ? NextFreeIndex(current->index) : 0, from, to, 0, 0);
  ShowRecord();
  AfterChange();
  return true;
}

// Runs its own message loop until the user clicks, presses Escape, activates another window or the
// program quits. Every way out of the loop leads to the code below it, which gives back cursor,
// clipping, capture and focus.
void CColorFilterDlg::PickColor() {
  if (!showSample_) {
    // CheckDlgButton sends no click notification, so the flag and the window's width are set here
    // by hand. The sample must be visible before it can be clicked.
    CheckDlgButton(window_, IDC_FILTER_SHOW_SAMPLE, BST_CHECKED);
    showSample_ = 1;
    SetWidth(true);
  }
  TakePreviewFrame();
  if (!frameValid_) return;
  HCURSOR previous = SetCursor(LoadCursorA(g_ResInstance, MAKEINTRESOURCEA(IDC_CURSOR_DRAW)));
  HWND focus = GetFocus();
  RECT previousClip{};
  GetClipCursor(&previousClip);
  // The loop ends as soon as this window is not the active one, so it is brought to the front
  // first.
  SetForegroundWindow(window_);
  RECT clip = imageRect_;
  clip.right += GetSystemMetrics(SM_CXBORDER);
  clip.bottom += GetSystemMetrics(SM_CYBORDER);
  MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&clip), 2);
  ClipCursor(&clip);
  SetCapture(window_);
  SetCursorPos(clip.left, clip.top);
  bool picked = false;
  POINT point{};
  // Every message is looked at: the click may come after any other, and a quit is handed on.
  for (;;) {
    if (GetActiveWindow() != window_) break;
    MSG message;
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      // GetMessageA has removed the quit message; posting it again lets the outer loop end too.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got == -1) break;
    if (message.message == WM_LBUTTONUP) {
      // The casts keep the sign of coordinates left of or above the window: without them -5 would
      // read as 65531. The message may belong to another window, so the point is mapped into this
      // one.
      point = {static_cast<int16_t>(LOWORD(message.lParam)),
               static_cast<int16_t>(HIWORD(message.lParam))};
      MapWindowPoints(message.hwnd, window_, &point, 1);
      picked = true;
      break;
    }
    if (message.message == WM_KEYUP && message.wParam == VK_ESCAPE) break;
    if (message.message == WM_MOUSEMOVE) {
      POINT at{static_cast<int16_t>(LOWORD(message.lParam)),
               static_cast<int16_t>(HIWORD(message.lParam))};
      MapWindowPoints(message.hwnd, window_, &at, 1);
      UpdateLoupe(at);
      WindowDc dc(window_);
      PaintLoupe(dc.Get());
      // Mouse moves are not dispatched, so only the loupe reacts to them during the pick. It is
      // painted directly instead of waiting for WM_PAINT.
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  SetCursor(previous);
  ClipCursor(&previousClip);
  ReleaseCapture();
  if (focus) SetFocus(focus);
  if (picked) {
    // The clip rectangle reaches a little past the image, and SampleToImage brings such a click
    // back to the nearest pixel. Cursor and capture are already released, so AfterChange runs with
    // normal input.
    POINT pixel = SampleToImage(POINT{point.x - imageRect_.left, point.y - imageRect_.top});
    PickAt(pixel.x, pixel.y);
  }
}
