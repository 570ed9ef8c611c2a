/*
 * Keeps the marquees of the preview in a linked list it owns, together with the selection, the
 * current record and the geometry that ties inches on the scan area to pixels of the image. The
 * Next and Prev links hold the order of insertion, while Index holds a separate front-to-back
 * order that must stay a gapless 0 to Count - 1. New records are built from DefaultRecord, which
 * also serves as Current while there is no marquee. Changes of position go through inches first,
 * are cut to AreaInches, and then refresh the pixel corners in ImageArea.
 */
#include "preview/marquee/marq_ctl.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "preview/marquee/marq_geometry.h"
#include "preview/marquee/marquee_services.h"

using marq::UpdateMm;

// The size in its own units, the unit and the millimetres travel as one block, so that a copy or a
// rotation cannot separate them.
MarqueeSizeBlock GetSizeBlock(const MarqueeRecord& r) {
  return {r.SizeX, r.SizeY, r.SizeUnits, r.SizeMmX, r.SizeMmY};
}
MarqueeSizeBlock GetOriginalBlock(const MarqueeRecord& r) {
  return {r.OriginalSizeX, r.OriginalSizeY, r.OriginalSizeUnits, r.OriginalSizeMmX,
          r.OriginalSizeMmY};
}
void PutSizeBlock(MarqueeRecord* r, const MarqueeSizeBlock& b) {
  r->SizeX = b.x;
  r->SizeY = b.y;
  r->SizeUnits = b.units;
  r->SizeMmX = b.mmX;
  r->SizeMmY = b.mmY;
}
void PutOriginalBlock(MarqueeRecord* r, const MarqueeSizeBlock& b) {
  r->OriginalSizeX = b.x;
  r->OriginalSizeY = b.y;
  r->OriginalSizeUnits = b.units;
  r->OriginalSizeMmX = b.mmX;
  r->OriginalSizeMmY = b.mmY;
}

// Current points at DefaultRecord, not null, while the list is empty, so code that follows Current
// needs no separate case for it.
CMarqCtl::CMarqCtl() {
  InitRecord(&ImageRecord);
  InitRecord(&ZoomRecord);
  InitRecord(&DefaultRecord);
  Current = &DefaultRecord;
}

CMarqCtl::~CMarqCtl() {
  ReleaseImages();
  ReleaseZoomImage();
  DeleteAllMarquees();
  delete[] DragRects;
  DeleteFramePatterns();
}

// Records.

void CMarqCtl::InitRecord(MarqueeRecord* r) {
  std::memset(r, 0, sizeof(*r));
  r->Scale = 100.0;
  r->Preference = 1;
  r->ScaleShow = 100;
  r->ResetFlag = 1;
  // InitTarget reads Scale, so it must come after the assignment above; the cleared sizes give a
  // target of 0 by 0 here.
  InitTarget(r, 1);
  Services().ResetAdjustment(r);
  ResetImageOptions(r);
  for (int i = 0; i < 256; ++i) {
    // Identity tables: each input value maps to itself, so the tables change nothing until they
    // are replaced.
    r->Luts.red[i] = r->Luts.green[i] = r->Luts.blue[i] = static_cast<uint8_t>(i);
  }
  SyncSecondAdjustments(r);
}

void CMarqCtl::ResetImageOptions(MarqueeRecord* r) {
  MarqueeServices& s = Services();
  MarqueeAdjustments& a = r->Adjustments;
  a.descreening = 0;
  a.descreeningLevel = s.LevelPosition(LevelList::kDescreening, 0);
  a.unsharpnessMask = s.ModeCode() == kModeOffice ? 0 : 1;
  a.unsharpnessMaskLevel = s.LevelPosition(LevelList::kUnsharpMask, 1);
  a.colorRestoration = 0;
  a.dustRemoval = 0;
  a.dustRemovalLevel = s.LevelPosition(LevelList::kDustRemoval, 1);
  a.backlightCorrection = s.DefaultBacklight();
  a.backlightCorrectionLevel = s.LevelPosition(LevelList::kBacklight, 1);
  a.digitalIce = 0;
  a.digitalIceLevel = s.LevelPosition(LevelList::kDigitalIce, 0);
  a.grainReduction = 0;
  a.grainReductionLevel = s.LevelPosition(LevelList::kGrainReduction, 1);
  a.reserved3 = 0;
  a.ade = 0;
}

void CMarqCtl::SetCustomTarget(MarqueeRecord* r, double width, double height) {
  std::string name = Services().CustomTargetName();
  std::memset(r->Target.name, 0, sizeof(r->Target.name));
  // One byte fewer than the field is copied into cleared memory, so a name that is too long is cut
  // but still ends in a zero.
  std::strncpy(r->Target.name, name.c_str(), sizeof(r->Target.name) - 1);
  r->Target.width = width;
  r->Target.height = height;
  r->Target.unit = kUnitInches;
  r->TargetLock = 0;
  // Orientation 1 is wider than high; a square counts as 0.
  r->Target.orientation = height < width ? 1 : 0;
}

void CMarqCtl::InitTarget(MarqueeRecord* r, uint32_t flag) {
  SetCustomTarget(r, r->SizeX, r->SizeY);
  // Comparing in thousandths keeps tiny floating-point differences from counting as a scale. At
  // 150 percent a width of 4 gives a target width of 6; at 100 the target stays the marquee's own
  // size.
  if (marq::Thousandths(r->Scale) != 100000) {
    r->Target.width = r->SizeX * r->Scale / 100;
    r->Target.height = r->SizeY * r->Scale / 100;
  }
  if (flag == 1) {
    r->Target.unitIndex = 0;
    r->Target.unitIndex = Services().DefaultUnitPosition();
  }
}

// Overwrites a record with stored settings but keeps what belongs to its place in this object: the
// links, the Index, the tables and the pixel area. Taking the links from the stored copy would
// tear the record out of its list. The selection flag does come from the stored copy.
void CMarqCtl::TakeStoredRecord(const MarqueeRecord& stored, MarqueeRecord* record) {
  MarqueeRecord* prev = record->Prev;
  MarqueeRecord* next = record->Next;
  uint32_t index = record->Index;
  LutSet tables = record->Luts;
  ImageInfo54 pixels = record->ImageArea;
  *record = stored;
  record->Prev = prev;
  record->Next = next;
  record->Index = index;
  record->Luts = tables;
  record->ImageArea = pixels;
}

// In office mode the second set follows the first except for eight values of its own, which are
// saved before the copy and put back after it. In other modes the second set is left untouched.
void CMarqCtl::SyncSecondAdjustments(MarqueeRecord* r) {
  if (Services().ModeCode() != kModeOffice) return;
  MarqueeAdjustments kept = r->SecondAdjustments;
  r->SecondAdjustments = r->Adjustments;
  MarqueeAdjustments& s = r->SecondAdjustments;
  s.colorBrightness = kept.colorBrightness;
  s.colorContrast = kept.colorContrast;
  s.descreening = kept.descreening;
  s.unsharpnessMask = kept.unsharpnessMask;
  s.ade = kept.ade;
  s.aasBrightness = kept.aasBrightness;
  s.aasContrast = kept.aasContrast;
  s.noneThreshold = kept.noneThreshold;
}

// Access.

uint32_t CMarqCtl::GetSelectedCount() const {
  uint32_t n = 0;
  for (MarqueeRecord* r = Head; r; r = r->Next) n += r->ActiveFlag == 1;
  return n;
}

// Looks up the front-to-back position, not the place in the list. The walks below step by Index
// plus or minus one, so a gap in the numbering would end them early and hide the marquees behind
// it.
MarqueeRecord* CMarqCtl::FindByIndex(uint32_t index) const {
  for (MarqueeRecord* r = Head; r; r = r->Next) {
    if (r->Index == index) return r;
  }
  return nullptr;
}

MarqueeRecord* CMarqCtl::GetFirstMarquee() const { return Count ? FindByIndex(0) : nullptr; }
MarqueeRecord* CMarqCtl::GetLastMarquee() const { return Count ? FindByIndex(Count - 1) : nullptr; }
MarqueeRecord* CMarqCtl::GetNextMarquee(const MarqueeRecord* r) const {
  return r ? FindByIndex(r->Index + 1) : nullptr;
}
MarqueeRecord* CMarqCtl::GetPrevMarquee(const MarqueeRecord* r) const {
  // Index is unsigned; without the test for 0, the front marquee would ask for a wrapped-around
  // number.
  return r && r->Index > 0 ? FindByIndex(r->Index - 1) : nullptr;
}

MarqueeRecord* CMarqCtl::GetFirstSelected() const {
  for (MarqueeRecord* r = GetFirstMarquee(); r; r = GetNextMarquee(r)) {
    if (r->ActiveFlag == 1) return r;
  }
  return nullptr;
}
MarqueeRecord* CMarqCtl::GetNextSelected(const MarqueeRecord* from) const {
  for (MarqueeRecord* r = GetNextMarquee(from); r; r = GetNextMarquee(r)) {
    if (r->ActiveFlag == 1) return r;
  }
  return nullptr;
}
MarqueeRecord* CMarqCtl::GetLastSelected() const {
  for (MarqueeRecord* r = GetLastMarquee(); r; r = GetPrevMarquee(r)) {
    if (r->ActiveFlag == 1) return r;
  }
  return nullptr;
}
MarqueeRecord* CMarqCtl::GetPrevSelected(const MarqueeRecord* from) const {
  for (MarqueeRecord* r = GetPrevMarquee(from); r; r = GetPrevMarquee(r)) {
    if (r->ActiveFlag == 1) return r;
  }
  return nullptr;
}

MarqueeRecord* CMarqCtl::GetNextInList(const MarqueeRecord* r) { return r ? r->Next : nullptr; }

// The list.

void CMarqCtl::Append(MarqueeRecord* record, bool clearSelection) {
  record->Prev = record->Next = nullptr;
  if (clearSelection) {
    // The new record is not linked yet, so its own ActiveFlag survives this clearing. AddMarquee
    // relies on that, setting the flag before it calls Append.
    for (MarqueeRecord* r = Head; r; r = r->Next) r->ActiveFlag = 0;
  }
  if (!Head) {
    Head = record;
    record->Index = 0;
    Count = 1;
    return;
  }
  MarqueeRecord* tail = Head;
  while (tail->Next) tail = tail->Next;
  tail->Next = record;
  record->Prev = tail;
  // The newcomer takes the old Count as its Index, which puts it behind the others: with three
  // marquees it becomes 3 and Count 4. DuplicateMarquee finds its new record through this rule.
  record->Index = Count++;
}

void CMarqCtl::Unlink(MarqueeRecord* record) {
  if (record->Prev) record->Prev->Next = record->Next;
  if (record->Next) record->Next->Prev = record->Prev;
  // Removing the head makes its follower current, which is null once the list is empty;
  // AfterDelete then falls back to DefaultRecord. Index is left alone here because the callers
  // still need it for renumbering.
  if (record == Head) {
    Head = record->Next;
    Current = record->Next;
  }
  record->Prev = record->Next = nullptr;
}

// Closes the gap a removed Index leaves: after 1 goes from 0, 1, 2, 3, the old 2 and 3 become 1
// and 2.
void CMarqCtl::RenumberAfter(uint32_t index) {
  for (MarqueeRecord* r = Head; r; r = r->Next) {
    if (r->Index > index) --r->Index;
  }
}

// Takes settings from DefaultRecord but not its position and size, so without a rectangle the
// marquee has size zero until the caller sets its geometry. The new marquee becomes the single
// selected one. When memory runs out the answer is 0 and the list is unchanged.
int CMarqCtl::AddMarquee(const InchRect* rect) {
  auto* record = new (std::nothrow) MarqueeRecord;
  if (!record) return 0;
  InitRecord(record);
  const MarqueeRecord& d = DefaultRecord;
  record->Preference = d.Preference;
  record->Scale = d.Scale;
  record->ScaleShow = d.ScaleShow;
  record->TargetLock = d.TargetLock;
  record->AutoExposureFlag = d.AutoExposureFlag;
  record->ResetFlag = d.ResetFlag;
  record->Focus = d.Focus;
  PutOriginalBlock(record, GetOriginalBlock(d));
  record->Target = d.Target;
  record->Adjustments = d.Adjustments;
  record->Luts = d.Luts;
  record->SizeUnits = d.SizeUnits;
  record->ImageArea = d.ImageArea;
  record->ZoomFlag = 0;
  record->ActiveFlag = 1;
  if (rect) SetRect(record, rect->left, rect->top, rect->right, rect->bottom);
  Append(record, true);
  record->AutoExposureFlag = 0;
  record->ResetFlag = 1;
  Current = record;
  SyncSecondAdjustments(record);
  return 1;
}

int CMarqCtl::AddMarqueeFromImageArea(const ImageInfo54* corners) {
  auto* record = new (std::nothrow) MarqueeRecord;
  if (!record) return 0;
  *record = DefaultRecord;
  record->Prev = record->Next = nullptr;
  record->Target.unitIndex = Services().FirstTargetCurrentUnits();
  if (corners) {
    SetMarqueeFromImageArea(record, *corners);
    // Frames under a tenth of an inch are refused before they reach the list. A frame that starts
    // beyond the area gets a negative size from CutToArea and fails the same test.
    if (record->SizeX < 0.1 || record->SizeY < 0.1 ||
        record->OffsetX + record->SizeX > AreaInches.right ||
        record->OffsetY + record->SizeY > AreaInches.bottom) {
      delete record;
      return 0;
    }
  }
  UpdatePixelRect(record);
  Append(record, false);
  record->AutoExposureFlag = 0;
  record->ResetFlag = 1;
  Current = record;
  SyncSecondAdjustments(record);
  return 1;
}

int CMarqCtl::DuplicateMarquee(const MarqueeRecord* source) {
  if (!source) return 0;
  double x0, y0, x10, y10;
  ViewToInches({0, 0}, &x0, &y0);
  ViewToInches({10, 10}, &x10, &y10);
  // The difference of two converted points gives ten view pixels in inches, whatever the origin of
  // the view, so the shift looks the same on screen at different scales.
  double dx = x10 - x0, dy = y10 - y0;
  double x = source->OffsetX + dx, y = source->OffsetY + dy;
  if (Services().KeyDown(VK_CONTROL)) {
    x = source->OffsetX + source->SizeX + dx;
    y = source->OffsetY;
  } else if (Services().KeyDown(VK_MENU)) {
    x = source->OffsetX;
    y = source->OffsetY + source->SizeY + dy;
  }
  MarqueeSizeBlock size = GetSizeBlock(*source);
  // Shrink 0 moves the copy back inside the area rather than cutting it. In an area 8.5 wide, a
  // copy 3 wide placed to the right at 8.6 goes back to 5.5.
  FitRectInArea(0, &x, &y, &size.x, &size.y);
  // The source may be the default record, which AddMarquee reads; keep what is copied below.
  MarqueeRecord copy = *source;
  if (!AddMarquee()) return 0;
  MarqueeRecord* r = GetLastMarquee();
  if (!r) return 0;
  SetMarqueeGeometry(r, x, y, size);
  r->Preference = copy.Preference;
  r->Scale = copy.Scale;
  r->ScaleShow = copy.ScaleShow;
  r->TargetLock = copy.TargetLock;
  r->Focus = copy.Focus;
  PutOriginalBlock(r, GetOriginalBlock(copy));
  r->Target = copy.Target;
  r->Adjustments = copy.Adjustments;
  r->FrameSize = copy.FrameSize;
  r->FrameMarginLeft = copy.FrameMarginLeft;
  r->FrameMarginTop = copy.FrameMarginTop;
  r->FrameMarginRight = copy.FrameMarginRight;
  r->FrameMarginBottom = copy.FrameMarginBottom;
  r->Luts = copy.Luts;
  r->ZoomFlag = 0;
  MarqueeServices& s = Services();
  uint32_t icm = s.ConfigIcm(), autoExposure = s.ConfigAutoExposure();
  // With automatic exposure configured, both flags are set when ICM is 0, or when it is 1 and the
  // image is colour; otherwise the source's flags are carried over. Home and office modes set both
  // in any case.
  if ((icm == 1 && s.IsColorImage() && autoExposure != 0) || (icm == 0 && autoExposure != 0)) {
    r->AutoExposureFlag = r->ResetFlag = 1;
  } else {
    r->AutoExposureFlag = copy.AutoExposureFlag;
    r->ResetFlag = copy.ResetFlag;
  }
  if (s.ModeCode() == kModeHome || s.ModeCode() == kModeOffice) {
    r->AutoExposureFlag = r->ResetFlag = 1;
  }
  UpdatePixelRect(r);
  return 1;
}

int CMarqCtl::DeleteMarquee(uint32_t index) {
  MarqueeRecord* r = FindByIndex(index);
  if (r) {
    if (r == Current) {
      MarqueeRecord* next = nullptr;
      for (MarqueeRecord* q = r->Next; q && !next; q = q->Next) {
        if (q->ActiveFlag == 1) next = q;
      }
      for (MarqueeRecord* q = r->Prev; q && !next; q = q->Prev) {
        if (q->ActiveFlag == 1) next = q;
      }
      Current = next ? next : r->Prev;
    }
    Unlink(r);
    // The renumbering reads r->Index, so it has to run before the record is deleted.
    RenumberAfter(r->Index);
    delete r;
    --Count;
  }
  if (Count && !Current) Current = Head;
  return AfterDelete();
}

// Expects Count already lowered and, if marquees remain, Current pointing at one of them. That one
// moves to the front and is selected, so a deletion does not leave a filled list without a
// selection.
int CMarqCtl::AfterDelete() {
  if (Count) {
    BringCurrentToFront();
    Current->ActiveFlag = 1;
  } else {
    Head = nullptr;
    Current = &DefaultRecord;
    DefaultRecord.ActiveFlag = 1;
  }
  return 1;
}

int CMarqCtl::DeleteSelectedMarquees() {
  for (MarqueeRecord* r = Head; r;) {
    // The follower is read first because Unlink clears the links and the record is then freed.
    MarqueeRecord* next = r->Next;
    if (r->ActiveFlag == 1) {
      Unlink(r);
      RenumberAfter(r->Index);
      delete r;
      --Count;
    }
    r = next;
  }
  if (Count) {
    MarqueeRecord* last = Head;
    while (last->Next) last = last->Next;
    Current = last;
  }
  return AfterDelete();
}

void CMarqCtl::DeleteAllMarquees() {
  for (MarqueeRecord* r = Head; r;) {
    MarqueeRecord* next = r->Next;
    delete r;
    r = next;
  }
  Head = nullptr;
  Count = 0;
  Current = &DefaultRecord;
}

int CMarqCtl::SelectMarquee(uint32_t index, uint32_t select, uint32_t exclusive, uint32_t toFront) {
  if (exclusive == 1) {
    // The other marquees are deselected before the index is looked up, so an unknown index still
    // clears the selection and makes DefaultRecord current.
    for (MarqueeRecord* r = Head; r; r = r->Next) {
      if (r->Index != index) r->ActiveFlag = 0;
    }
  }
  MarqueeRecord* r = FindByIndex(index);
  if (!r) {
    Current = &DefaultRecord;
    return 0;
  }
  if (select == 1 || r != Current) {
    r->ActiveFlag = select;
    if (select == 1) Current = r;
  } else {
    // The current marquee itself is deselected.
    r->ActiveFlag = 0;
    // The nearest selected marquee in front wins over the nearest behind. If neither exists,
    // Current stays on r and the line after this branch selects it again, so the last selected
    // marquee cannot be deselected here.
    if (MarqueeRecord* after = GetNextSelected(r)) Current = after;
    if (MarqueeRecord* before = GetPrevSelected(Current)) Current = before;
  }
  Current->ActiveFlag = 1;
  if (select == 1 && exclusive == 1 && toFront == 1) BringCurrentToFront();
  return 1;
}

int CMarqCtl::SelectAll() {
  for (MarqueeRecord* r = Head; r; r = r->Next) r->ActiveFlag = 1;
  return Count ? 1 : 0;
}

int CMarqCtl::SetCurrent(uint32_t index) {
  MarqueeRecord* r = FindByIndex(index);
  if (!r) return 0;
  Current = r;
  r->ActiveFlag = 1;
  return 1;
}

int CMarqCtl::BringCurrentToFront() {
  if (Current == &DefaultRecord || Current->Index == 0) return 1;
  // Only the marquees in front of the current one step back, which keeps the numbering gapless:
  // bringing 2 to the front of 0, 1, 2, 3 turns 0 and 1 into 1 and 2 and leaves 3 as it is.
  for (MarqueeRecord* r = Head; r; r = r->Next) {
    if (r->Index < Current->Index) ++r->Index;
  }
  Current->Index = 0;
  return 1;
}

// Geometry.

void CMarqCtl::CutToArea(MarqueeRecord* r) const {
  if (r->OffsetX + r->SizeX > AreaInches.right) r->SizeX = AreaInches.right - r->OffsetX;
  if (r->OffsetY + r->SizeY > AreaInches.bottom) r->SizeY = AreaInches.bottom - r->OffsetY;
  // Runs after both cuts so that it works from the final sizes.
  UpdateMm(r);
}

int CMarqCtl::SetRect(MarqueeRecord* r, double x0, double y0, double x1, double y1) {
  if (!r) return 0;
  r->OffsetX = x0;
  r->OffsetY = y0;
  r->SizeX = x1 - x0;
  r->SizeY = y1 - y0;
  CutToArea(r);
  UpdatePixelRect(r);
  return 1;
}

int CMarqCtl::SetMarqueeGeometry(MarqueeRecord* r, double offsetX, double offsetY,
                                 const MarqueeSizeBlock& size) {
  if (!r) return 0;
  r->OffsetX = offsetX;
  r->OffsetY = offsetY;
  PutSizeBlock(r, size);
  CutToArea(r);
  UpdatePixelRect(r);
  return 1;
}

// Shrink 1 keeps the position and cuts the size, other values keep the size and move the position.
// For an area 8.5 wide, x 8 and width 2 become width 0.5 in the first case and x 6.5 in the
// second.
void CMarqCtl::FitRectInArea(uint32_t shrink, double* x, double* y, double* w, double* h) const {
  if (*x < 0) *x = 0;
  if (*y < 0) *y = 0;
  if (*w > AreaInches.right) *w = AreaInches.right;
  if (*h > AreaInches.bottom) *h = AreaInches.bottom;
  if (*x + *w > AreaInches.right) {
    if (shrink == 1) {
      *w = AreaInches.right - *x;
    } else {
      *x = AreaInches.right - *w;
    }
  }
  if (*y + *h > AreaInches.bottom) {
    if (shrink == 1) {
      *h = AreaInches.bottom - *y;
    } else {
      *y = AreaInches.bottom - *h;
    }
  }
}

int CMarqCtl::SetMarqueeFromImageArea(MarqueeRecord* r, const ImageInfo54& c) {
  if (!r) return 0;
  int height = DefaultRecord.ImageArea.Height;
  // Undoes the corner arithmetic at the end of UpdatePixelRect: rows are counted from the bottom
  // there and from the top here. In an image 100 high, Y0b 69 and Y1b 88 give top 10 and bottom
  // 30.
  RECT p{c.X0, height - c.Y1b - 2, c.X1 + 1, height - c.Y0b - 1};
  if (ImageResolution > 0) {
    // Converts image pixels to view pixels, rounding to the nearest: at 300 per inch in the image
    // and 75 in the view, pixel 10 becomes 2.5 and then 3.
    double k = ViewPpiX / ImageResolution;
    p.left = marq::Trunc(p.left * k + 0.5);
    p.top = marq::Trunc(p.top * k + 0.5);
    p.right = marq::Trunc(p.right * k + 0.5);
    p.bottom = marq::Trunc(p.bottom * k + 0.5);
  }
  InchRect in{};
  PixelRectToInches(p, &in);
  r->OffsetX = in.left;
  r->OffsetY = in.top;
  r->SizeX = in.right - in.left;
  r->SizeY = in.bottom - in.top;
  CutToArea(r);
  UpdatePixelRect(r);
  return 1;
}

void CMarqCtl::GetPixelRect(const MarqueeRecord* r, RECT* out, uint32_t imagePixels) const {
  InchRect in{r->OffsetX, r->OffsetY, r->OffsetX + r->SizeX, r->OffsetY + r->SizeY};
  InchesToPixels(in, out, imagePixels);
  // Limiting each side on its own means that a marquee wholly outside comes out with its sides
  // crossed, not as an empty rectangle.
  if (imagePixels == 0) {
    out->left = std::max(out->left, ImageRectInView.left);
    out->top = std::max(out->top, ImageRectInView.top);
    out->right = std::min(out->right, ImageRectInView.right);
    out->bottom = std::min(out->bottom, ImageRectInView.bottom);
    // While a right or bottom side is dragged over a zoomed thumbnail preview, that side also
    // stops at the zoom record's own edge.
    if (ZoomShown && Tracking && Services().PreviewType() == kPreviewThumbnail) {
      uint32_t m = DragMode;
      if (m == kDragRight || m == kDragTopRight || m == kDragBottomRight) {
        out->right = std::min<LONG>(out->right, ZoomRecord.ImageArea.X1);
      }
      if (m == kDragBottom || m == kDragBottomLeft || m == kDragBottomRight) {
        out->bottom = std::min<LONG>(out->bottom, ZoomRecord.ImageArea.Y1b);
      }
    }
  } else {
    out->left = std::max<LONG>(out->left, 0);
    out->top = std::max<LONG>(out->top, 0);
    out->right = std::min<LONG>(out->right, ImageRecord.ImageArea.Width);
    out->bottom = std::min<LONG>(out->bottom, ImageRecord.ImageArea.Height);
  }
}

void CMarqCtl::UpdatePixelRect(MarqueeRecord* r, uint32_t imagePixels) {
  RECT p;
  GetPixelRect(r, &p, imagePixels);
  bool zoom = ZoomShown && imagePixels == 0;
  const ImageInfo54& image = zoom ? ZoomRecord.ImageArea : ImageRecord.ImageArea;
  int w = image.Width, h = image.Height;
  if (zoom && ViewPpiX > 0 && ViewPpiY > 0) {
    // Whether the marquee lies wholly outside the zoom image is read from its corners as they fall
    // on that image, before a corner past its right or bottom edge is lowered onto the last column
    // or row: else a marquee right of or below the zoom would keep a sliver of the zoom's edge.
    auto x = [this](LONG v) { return marq::Trunc(v / ViewPpiX * ImageResolution); };
    auto y = [this](LONG v) { return marq::Trunc(v / ViewPpiY * ImageResolution); };
    if (x(p.left) >= w || x(p.right) < 0 || y(p.top) >= h || y(p.bottom) < 0) {
      // A zeroed ImageArea marks a marquee that does not touch the zoom image.
      std::memset(&r->ImageArea, 0, sizeof(r->ImageArea));
      return;
    }
  }
  if (imagePixels == 0) ViewRectToImage(&p);
  auto clamp = [](LONG v, int hi) { return v < 0 ? 0 : (v > hi ? hi : static_cast<int>(v)); };
  int left = clamp(p.left, w - 1), right = clamp(p.right, w - 1);
  int top = clamp(p.top, h - 1), bottom = clamp(p.bottom, h - 1);
  // Starting from the default record's area fills in the fields other than the corners.
  ImageInfo54 area = DefaultRecord.ImageArea;
  area.X0 = area.X0b = left;
  // Rows turn from top-down to bottom-up, so the bottom edge yields the lower number: in an image
  // 100 high, top 10 and bottom 30 give Y0 69 and Y1 88.
  area.Y0 = area.Y0b = h - bottom - 1;
  area.X1 = area.X1b = right - 1;
  area.Y1 = area.Y1b = h - top - 2;
  r->ImageArea = area;
}

// Turns a rectangle clockwise within the scan area. AreaInches is taken as the area after the
// turn, and the sizes are swapped before the offsets are worked out. In an area now 11 wide, a
// marquee at (1, 2), 3 wide and 4 high, becomes 4 wide and 3 high at x = 11 - 2 - 4 = 5, y = 1.
void CMarqCtl::RotateRect(uint32_t angle, MarqueeSizeBlock* size, MarqueeSizeBlock* original,
                          double* x, double* y) const {
  double right = AreaInches.right, bottom = AreaInches.bottom;
  if (marq::QuarterTurn(angle)) {
    std::swap(size->x, size->y);
    std::swap(size->mmX, size->mmY);
    std::swap(original->x, original->y);
    std::swap(original->mmX, original->mmY);
  }
  double ox = *x, oy = *y;
  if (angle == 90) {
    *x = right - oy - size->x;
    *y = ox;
  } else if (angle == 180) {
    *x = right - ox - size->x;
    *y = bottom - oy - size->y;
  } else if (angle == 270) {
    *x = oy;
    *y = bottom - ox - size->y;
  }
}

void CMarqCtl::RotateRecordRect(uint32_t angle, MarqueeRecord* r) const {
  MarqueeSizeBlock size = GetSizeBlock(*r), original = GetOriginalBlock(*r);
  double x = r->OffsetX, y = r->OffsetY;
  RotateRect(angle, &size, &original, &x, &y);
  r->OffsetX = x;
  r->OffsetY = y;
  PutSizeBlock(r, size);
  PutOriginalBlock(r, original);
}

void CMarqCtl::RotateMarquee(uint32_t angle, MarqueeRecord* r) {
  RotateRecordRect(angle, r);
  // The pixel corners come from the inch geometry, so they are refreshed after the turn.
  UpdatePixelRect(r);
  r->Target.orientation = r->SizeY < r->SizeX ? 1 : 0;
  if (marq::QuarterTurn(angle)) MARQ_EXCHANGE(r->Target.width, r->Target.height);
}

// Turns a record inside a reference rectangle instead of the scan area, with offsets counted from
// the reference's corner. The reference is given as it was before the turn, so at 90 its height
// serves as the new width: inside one 3 wide and 4 high, a record at (1, 0), 1 wide and 2 high,
// moves to x = 4 - 0 - 2 = 2, y = 1. The pixel corners are not refreshed here.
void CMarqCtl::RotateRecord(uint32_t angle, const MarqueeRecord& reference, MarqueeRecord* r) {
  double right = 0, bottom = 0;
  if (angle == 180) {
    right = reference.SizeX;
    bottom = reference.SizeY;
  } else if (angle == 90) {
    right = reference.SizeY;
  } else if (angle == 270) {
    bottom = reference.SizeX;
  }
  MarqueeSizeBlock size = GetSizeBlock(*r), original = GetOriginalBlock(*r);
  if (marq::QuarterTurn(angle)) {
    std::swap(size.x, size.y);
    std::swap(size.mmX, size.mmY);
    std::swap(original.x, original.y);
    std::swap(original.mmX, original.mmY);
  }
  double ox = r->OffsetX, oy = r->OffsetY;
  if (angle == 90) {
    r->OffsetX = right - oy - size.x;
    r->OffsetY = ox;
  } else if (angle == 180) {
    r->OffsetX = right - ox - size.x;
    r->OffsetY = bottom - oy - size.y;
  } else if (angle == 270) {
    r->OffsetX = oy;
    r->OffsetY = bottom - ox - size.y;
  }
  PutSizeBlock(r, size);
  PutOriginalBlock(r, original);
  if (marq::QuarterTurn(angle)) {
    r->Target.orientation = r->SizeY < r->SizeX ? 1 : 0;
    MARQ_EXCHANGE(r->Target.width, r->Target.height);
  }
}

// The angle that brings a rotation back to the start: 90 and 270 undo each other and 180 undoes
// itself. Other values give 0, no turn.
uint32_t CMarqCtl::InverseRotation(uint32_t angle) {
  switch (angle) {
    case 90:
      return 270;
    case 180:
      return 180;
    case 270:
      return 90;
    default:
      return 0;
  }
}
