// The rules that keep a marquee's area, its area at 100 % and its output size in agreement.

#include <algorithm>
#include <cstring>
#include <utility>

#include "preview/marquee/marq_ctl.h"
#include "preview/marquee/marq_geometry.h"
#include "preview/marquee/marquee_services.h"
#include "util/units.h"

using marq::Thousandths;
using marq::Trunc;
using marq::UpdateMm;
using marq::UpdateOriginalMm;

namespace {

// Scales meet the limits in thousandths of a percent, so that a scale computed back from a size
// at a limit is not refused for a rounding error.
bool BelowMinimum(double fraction, const ScaleLimits& l) {
  // Both arguments are fractions, so 0.25 is compared as 25 %. The comparison is strict, and a
  // scale exactly at the limit is accepted.
  return Thousandths(fraction * 100) < Thousandths(l.minimum * 100);
}
bool AboveMaximum(double fraction, const ScaleLimits& l) {
  return Thousandths(fraction * 100) > Thousandths(l.maximum * 100);
}
bool WithinLimits(double fraction, const ScaleLimits& l) {
  return !BelowMinimum(fraction, l) && !AboveMaximum(fraction, l);
}

// The dpi is passed along for units that depend on the resolution, such as pixels. It is 0 when
// the caller has no resolution.
double ToInches(uint32_t unit, double value, double dpi) {
  return ConvertLength(unit, kUnitInches, value, dpi);
}

double FromInches(uint32_t unit, double value, double dpi) {
  return ConvertLength(kUnitInches, unit, value, dpi);
}

}  // namespace

// Converts the entry to inches once, lets the rule for `kind` do the work, then places the marquee
// and refreshes the shown scale. A result of 1 means the rule was applied, 0 that it was refused
// or had nothing to do. Both `edited` and `*recordPtr` may be changed for the caller.
int CMarqCtl::SetMarqueeParam(TargetSizeEntry* edited, const uint32_t* resolution, double scale,
                              uint32_t kind, uint32_t placement, MarqueeRecord** recordPtr) {
  if (!edited || !recordPtr || !*recordPtr) return 0;
  // A side of zero or less would divide by zero in every rule.
  if (edited->width <= 0 || edited->height <= 0) return 0;
  double dpi = resolution ? *resolution : 0;
  double tw = ToInches(edited->unit, edited->width, dpi);
  double th = ToInches(edited->unit, edited->height, dpi);
  MarqueeRecord* r = *recordPtr;
  bool none = Count == 0;
  int result = 0;
  switch (kind) {
    case kParamCropToTarget:
    case kParamFitToTarget:
      if (none) {
        result = NewFromTarget(r, edited, tw, th, dpi);
        // The list was empty, so Head is the marquee just made. The caller's pointer and `r` move
        // to it, otherwise the placement and the shown scale below would go to the record it was
        // made from.
        if (result == 1 && Head) *recordPtr = r = Head;
      } else if (kind == kParamCropToTarget) {
        result = CropToTarget(r, *edited, tw, th, dpi);
      } else {
        result = FitToTarget(r, *edited, tw, th, dpi);
      }
      break;
    case kParamScale:
      result = SetScaleRule(r, tw, th, dpi, scale);
      break;
    case kParamByPreference:
      // The record's own preference chooses between the two rules: 1 crops the original to the
      // target, anything else fits the whole original into it.
      result = r->Preference == 1 ? CropToTarget(r, *edited, tw, th, dpi)
                                  : FitToTarget(r, *edited, tw, th, dpi);
      break;
    case kParamOutputWidth:
    case kParamOutputHeight:
      result = SetOutputSide(r, edited, tw, th, dpi, kind);
      break;
    case kParamResolution:
      result = none ? 0 : OnResolution(r, tw, th, dpi);
      break;
    case kParamSourceSize:
      result = SetSourceSize(r, *edited, dpi);
      break;
    case kParamFrameArea:
      result = FitToFrameArea(r);
      break;
    default:
      return 0;
  }
  // Placement 2 centres the marquee in the area: 4 inches wide in an area of 8.5 gives an offset
  // of (8.5 - 4) / 2 = 2.25. A marquee larger than the area starts at 0 instead of at a negative
  // offset.
  if (placement == 2) {
    r->OffsetX = std::max(0.0, (AreaInches.right - r->SizeX) / 2);
    r->OffsetY = std::max(0.0, (AreaInches.bottom - r->SizeY) / 2);
    UpdatePixelRect(r);
  }
  if (result == 1) {
    ScaleLimits l = Services().GetScaleLimits(dpi);
    // The shown scale is a whole percent, rounded by adding a half: 66.6 becomes 67. From the
    // maximum upwards the maximum itself is shown, so rounding cannot show more than is allowed.
    r->ScaleShow = Thousandths(r->Scale) >= Thousandths(l.maximumPercent)
                       ? static_cast<uint32_t>(l.maximumPercent)
                       : static_cast<uint32_t>(Trunc(r->Scale + 0.5));
  }
  return result;
}

// Takes the largest part of the original size that has the target's proportions, so one side stays
// whole and the other is cut. Nothing is written to the record until the scale and both sides have
// passed their checks.
int CMarqCtl::CropToTarget(MarqueeRecord* r, const TargetSizeEntry& edited, double tw, double th,
                           double dpi) {
  if (r->OriginalSizeX <= 0 || r->OriginalSizeY <= 0 || tw <= 0 || th <= 0) return 0;
  double s, width, height;
  // The original is narrower than the target, so its full width is used. An original of 4 x 6 and
  // a target of 5 x 5 give s = 5 / 4 = 1.25 and a height of 5 / 1.25 = 4, that is 4 x 4 at 125 %.
  if (r->OriginalSizeX / r->OriginalSizeY < tw / th) {
    s = tw / r->OriginalSizeX;
    width = r->OriginalSizeX;
    height = th / s;
  } else {
    s = th / r->OriginalSizeY;
    width = tw / s;
    height = r->OriginalSizeY;
  }
  if (!WithinLimits(s, Services().GetScaleLimits(dpi))) return 0;
  if (width < 0.1 || height < 0.1) return 0;
  r->Scale = s * 100;
  r->Target = edited;
  // The new rectangle keeps the centre of the present one: offset 1 and size 4 with a new width of
  // 2 give 1 + (4 - 2) / 2 = 2.
  double x = std::max(0.0, r->OffsetX + (r->SizeX - width) / 2);
  double y = std::max(0.0, r->OffsetY + (r->SizeY - height) / 2);
  if (LimitToMaxArea) {
    // The largest area is the scanner's width by height, exchanged on a turned preview.
    double lw = MaxAreaWidth, lh = MaxAreaHeight;
    if (marq::QuarterTurn(Rotation)) std::swap(lw, lh);
    // A side above 99 % of the largest area takes the full length, and a longer one is cut to it.
    // With a limit of 11 inches, 10.9 becomes 11.
    if (height > 0.99 * lh) height = lh;
    if (width > 0.99 * lw) width = lw;
  }
  // A rectangle that sticks out on the right or at the bottom is pushed back whole, so its size
  // and the scale still match.
  if (x + width > AreaInches.right) x = AreaInches.right - width;
  if (y + height > AreaInches.bottom) y = AreaInches.bottom - height;
  SetRect(r, x, y, x + width, y + height);
  return 1;
}

// Keeps the whole original area and shrinks one side of the target until the proportions agree,
// where CropToTarget would cut the area instead.
int CMarqCtl::FitToTarget(MarqueeRecord* r, const TargetSizeEntry& edited, double tw, double th,
                          double dpi) {
  // A refused fit leaves the marquee as it was, its original size included.
  const MarqueeSizeBlock original = GetOriginalBlock(*r);
  auto refuse = [&] {
    PutOriginalBlock(r, original);
    return 0;
  };
  // The scanner's height bounds the vertical side, or the horizontal one on a turned preview. Only
  // a side beyond the tolerance is cut. This changes the record before the checks, which is why
  // each refusal below must go through `refuse`.
  if (LimitToMaxArea) {
    if (marq::QuarterTurn(Rotation)) {
      if (r->OriginalSizeX > MaxAreaHeightTol) r->OriginalSizeX = MaxAreaHeight;
    } else if (r->OriginalSizeY > MaxAreaHeightTol) {
      r->OriginalSizeY = MaxAreaHeight;
    }
    UpdateOriginalMm(r);
  }
  if (r->OriginalSizeX <= 0 || r->OriginalSizeY <= 0 || tw <= 0 || th <= 0) return refuse();
  double s;
  // An original of 4 x 6 and a target of 5 x 5 give 0.67 < 1, so the height decides: s = 5 / 6 =
  // 0.833 and the output width becomes 0.833 * 4 = 3.33.
  bool widthFollows = r->OriginalSizeX / r->OriginalSizeY < tw / th;
  double side;
  if (widthFollows) {
    s = th / r->OriginalSizeY;
    side = s * r->OriginalSizeX;
  } else {
    s = tw / r->OriginalSizeX;
    side = s * r->OriginalSizeY;
  }
  if (!WithinLimits(s, Services().GetScaleLimits(dpi)) || side < 0.1) return refuse();
  r->Scale = s * 100;
  // The marquee grows or shrinks about its present centre, then is pushed back from the right and
  // bottom edges, but never past 0.
  double x = std::max(0.0, r->OffsetX + (r->SizeX - r->OriginalSizeX) / 2);
  double y = std::max(0.0, r->OffsetY + (r->SizeY - r->OriginalSizeY) / 2);
  if (x + r->OriginalSizeX > AreaInches.right)
    x = std::max(0.0, AreaInches.right - r->OriginalSizeX);
  if (y + r->OriginalSizeY > AreaInches.bottom) {
    y = std::max(0.0, AreaInches.bottom - r->OriginalSizeY);
  }
  r->OffsetX = x;
  r->OffsetY = y;
  r->SizeX = r->OriginalSizeX;
  r->SizeY = r->OriginalSizeY;
  r->SizeMmX = r->OriginalSizeMmX;
  r->SizeMmY = r->OriginalSizeMmY;
  // The entry is copied first and one side overwritten after it. The side that decided the scale
  // keeps the exact number entered, and the other is converted from inches to the entry's unit.
  r->Target = edited;
  double converted = FromInches(r->Target.unit, side, dpi);
  if (widthFollows) {
    r->Target.width = converted;
  } else {
    r->Target.height = converted;
  }
  UpdatePixelRect(r);
  return 1;
}

// Makes a marquee at the top left corner from a target. `d` serves as the template: its scale and
// target are set before DuplicateMarquee, and the new record is then fetched as the last of the
// list and given its rectangle.
int CMarqCtl::NewFromTarget(MarqueeRecord* d, TargetSizeEntry* edited, double tw, double th,
                            double dpi) {
  // Above the threshold a side counts as too long and takes the bound. Without a largest area the
  // two are equal, with one the threshold lies 1 % lower.
  double wThreshold = AreaInches.right, wBound = AreaInches.right;
  double hThreshold = AreaInches.bottom, hBound = AreaInches.bottom;
  if (LimitToMaxArea) {
    // The largest area is the scanner's width by height, exchanged on a turned preview.
    wBound = MaxAreaWidth, hBound = MaxAreaHeight;
    if (marq::QuarterTurn(Rotation)) std::swap(wBound, hBound);
    wThreshold = 0.99 * wBound, hThreshold = 0.99 * hBound;
  }
  // With a free target each side is cut on its own, so the proportions may change, and the target
  // is then set to what was left at 100 %.
  if (d->TargetLock == 0) {
    double width = tw > wThreshold ? wBound : tw;
    double height = th > hThreshold ? hBound : th;
    if (LimitToMaxArea) {
      // The scanner's largest area may exceed the preview's area, so the size is held to both.
      width = std::min(width, AreaInches.right);
      height = std::min(height, AreaInches.bottom);
    }
    width = std::max(width, 0.1);
    height = std::max(height, 0.1);
    d->Scale = 100.0;
    if (!DuplicateMarquee(d)) return 0;
    MarqueeRecord* m = GetLastMarquee();
    SetCustomTarget(m, width, height);
    SetRect(m, 0, 0, width, height);
    PutOriginalBlock(m, GetSizeBlock(*m));
    *edited = m->Target;
  } else {
    double scale, width, height;
    // A locked target that fits is used at 100 %. Otherwise the marquee is reduced and the scale
    // raised, so the output still has the target's size.
    if (tw <= wThreshold && th <= hThreshold && tw >= 0.1 && th >= 0.1) {
      scale = 1.0, width = tw, height = th;
    } else {
      if (tw < 0.1 || th < 0.1) return 0;
      // The side that exceeds its bound more decides. A target of 17 x 11 in bounds of 8.5 x 11
      // gives rw = 2 and rh = 1, so the marquee is 8.5 x 5.5 at 200 %.
      double rw = tw / wBound, rh = th / hBound;
      if (rh <= rw) {
        scale = rw, width = wBound, height = th / rw;
      } else {
        scale = rh, width = tw / rh, height = hBound;
      }
      if (!WithinLimits(scale, Services().GetScaleLimits(dpi))) return 0;
    }
    d->Scale = scale * 100;
    d->Target = *edited;
    d->Target.orientation = d->Target.width > d->Target.height ? 1 : 0;
    if (!DuplicateMarquee(d)) return 0;
    MarqueeRecord* m = GetLastMarquee();
    SetRect(m, 0, 0, width, height);
    PutOriginalBlock(m, GetSizeBlock(*m));
  }
  // The template goes back to 100 %, unlocked, with the image's target, so that the next marquee
  // does not inherit this one's settings.
  d->Scale = 100.0;
  d->TargetLock = 0;
  d->Target = ImageRecord.Target;
  return 1;
}

// `p` is in percent. A locked target stays and the marquee is resized to target / scale; with a
// free target the marquee stays and the output size follows. The same scale to a thousandth, or
// one not above zero, returns 0 and changes nothing.
int CMarqCtl::SetScaleRule(MarqueeRecord* r, double tw, double th, double dpi, double p) {
  if (Thousandths(p) == Thousandths(r->Scale)) return 0;
  if (p <= 0) return 0;
  if (r->TargetLock == 1) {
    if (tw <= 0 || th <= 0) return 0;
    double x = r->OffsetX, y = r->OffsetY;
    // A marquee with no room to the area's edge would need an endless scale.
    if (AreaInches.right - x <= 0 || AreaInches.bottom - y <= 0) return 0;
    double scale = p, width, height;
    bool quarter = marq::QuarterTurn(Rotation);
    // One side is bounded by the largest area's height, the room to the edge and 0.1 inch.
    auto bound = [&](double t, double room, bool limited) {
      // `scale` is captured by reference, so a bound that is hit changes the scale itself. For t =
      // 8 at 200 % the side is 4; with only 3 inches of room the scale becomes 8 * 100 / 3 = 266.7
      // %.
      double side = t * 100 / scale;
      if (LimitToMaxArea && limited && side > MaxAreaHeightTol) {
        scale = t * 100 / MaxAreaHeight;
        side = t * 100 / scale;
      }
      if (side > room) {
        scale = t * 100 / room;
      } else if (side < 0.1) {
        scale = t * 100 / 0.1;
      }
    };
    // The longer side is bounded first, and the second call starts from the scale the first has
    // left. Both sides are worked out only afterwards from the final scale, which keeps the
    // target's proportions.
    if (tw / th <= 1) {
      bound(th, AreaInches.bottom - y, !quarter);
      bound(tw, AreaInches.right - x, quarter);
    } else {
      bound(tw, AreaInches.right - x, quarter);
      bound(th, AreaInches.bottom - y, !quarter);
    }
    width = tw * 100 / scale;
    height = th * 100 / scale;
    SetRect(r, x, y, x + width, y + height);
    r->Scale = scale;
    return 1;
  }
  // The target is in inches from here until the last two conversions, whatever its unit says,
  // because ClampLength is asked in inches.
  r->Target.width = p / 100 * r->SizeX;
  r->Target.height = p / 100 * r->SizeY;
  bool widthSmaller = r->Target.width < r->Target.height;
  double smaller = widthSmaller ? r->Target.width : r->Target.height;
  double clamped = ClampLength(kUnitInches, smaller);
  double side = widthSmaller ? r->SizeX : r->SizeY;
  // When the smaller side had to be clamped, the scale is computed back from the clamped length,
  // so both sides grow together. A clamped length of 600 leaves the requested scale as it is.
  if (clamped != smaller && clamped != 600 && side > 0) {
    double s = clamped / side;
    r->Target.width = s * r->SizeX;
    r->Target.height = s * r->SizeY;
    r->Scale = s * 100;
  } else {
    r->Scale = p;
  }
  r->Target.width = FromInches(r->Target.unit, r->Target.width, dpi);
  r->Target.height = FromInches(r->Target.unit, r->Target.height, dpi);
  return 1;
}

// Derives the scale from one output side and returns both sides through `edited`, in inches. Of
// the record only Scale is written, its Target is left alone.
int CMarqCtl::SetOutputSide(MarqueeRecord* r, TargetSizeEntry* edited, double tw, double th,
                            double dpi, uint32_t kind) {
  if (r->SizeX <= 0 || r->SizeY <= 0) return 0;
  ScaleLimits l = Services().GetScaleLimits(dpi);
  double s = kind == kParamOutputWidth ? tw / r->SizeX : th / r->SizeY;
  bool done = false;
  // A scale that is too small is raised and still has its other side checked below. One that is
  // too large takes the maximum and skips that check.
  if (BelowMinimum(s, l)) s = l.minimum;
  if (AboveMaximum(s, l)) {
    r->Scale = l.maximum * 100;
    done = true;
  }
  if (!done) {
    // The side that was not entered must be a permitted length too. If clamping changes it, that
    // side decides the scale instead of the entered one.
    double other = kind == kParamOutputWidth ? s * r->SizeY : s * r->SizeX;
    double clamped = ClampLength(kUnitInches, other);
    if (clamped != other) {
      r->Scale = clamped / (kind == kParamOutputWidth ? r->SizeY : r->SizeX) * 100;
      done = true;
    }
  }
  if (!done) r->Scale = s * 100;
  edited->width = r->Scale / 100 * r->SizeX;
  edited->height = r->Scale / 100 * r->SizeY;
  edited->unit = kUnitInches;
  return 1;
}

// Only a target in pixels depends on the resolution; for other units this succeeds without a
// change.
int CMarqCtl::OnResolution(MarqueeRecord* r, double tw, double th, double dpi) {
  if (r->Target.unit != kUnitPixels) return 1;
  if (r->TargetLock == 1) {
    if (r->OriginalSizeX <= 0 || r->OriginalSizeY <= 0 || dpi <= 0) return 0;
    ScaleLimits l = Services().GetScaleLimits(dpi);
    // The output in inches is pixels / dpi. A locked target of 1200 pixels over a marquee of 2
    // inches is 200 % at 300 dpi, but 100 % at 600 dpi.
    double s = th / r->OriginalSizeY < tw / r->OriginalSizeX ? r->Target.width / (dpi * r->SizeX)
                                                             : r->Target.height / (dpi * r->SizeY);
    if (AboveMaximum(s, l)) return 0;
    if (BelowMinimum(s, l)) s = l.minimum;
    r->Scale = s * 100;
  } else {
    // A free target keeps its scale and changes its pixel count: 4 inches at 300 dpi and 50 % are
    // 600 pixels. The target gets the custom name only if the count really changes.
    double w = r->SizeX * dpi * r->Scale / 100, h = r->SizeY * dpi * r->Scale / 100;
    if (w != r->Target.width || h != r->Target.height) {
      std::string name = Services().CustomTargetName();
      // The buffer is cleared first and the copy stops one short of its size, so the name ends in
      // a zero even when it is cut.
      std::memset(r->Target.name, 0, sizeof(r->Target.name));
      std::strncpy(r->Target.name, name.c_str(), sizeof(r->Target.name) - 1);
      r->Target.width = w;
      r->Target.height = h;
    }
  }
  return 1;
}

// Here `edited` holds the size of the marquee, used directly as inches, and not an output size.
int CMarqCtl::SetSourceSize(MarqueeRecord* r, const TargetSizeEntry& edited, double dpi) {
  double lw = MaxAreaWidth, lh = MaxAreaHeight;
  if (marq::QuarterTurn(Rotation)) std::swap(lw, lh);
  // The target is held in its Units, whatever unit is shown.
  double tw = ToInches(r->Target.unit, r->Target.width, dpi);
  double th = ToInches(r->Target.unit, r->Target.height, dpi);
  if (r->TargetLock == 0) {
    double w = edited.width, h = edited.height;
    if (LimitToMaxArea) w = std::min(w, lw), h = std::min(h, lh);
    r->SizeX = std::min(w, AreaInches.right - r->OffsetX);
    r->SizeY = std::min(h, AreaInches.bottom - r->OffsetY);
    UpdateMm(r);
    r->Target.unit = kUnitInches;
    r->Target.width = r->SizeX;
    r->Target.height = r->SizeY;
    PutOriginalBlock(r, GetSizeBlock(*r));
    r->Scale = 100;
  } else {
    if (tw <= 0 || th <= 0) return 0;
    double w, h;
    // An unchanged width means that the height was edited, and the width follows it. For a target
    // of 4 x 6 a height of 3 gives a width of 2 and so a scale of 200 %.
    if (edited.width == r->SizeX) {
      h = edited.height;
      w = h / th * tw;
      if (w < 0.1) w = 0.1, h = w / tw * th;
      if (LimitToMaxArea && h > lh) h = lh, w = h / th * tw;
    } else {
      w = edited.width;
      h = w / tw * th;
      if (h < 0.1) h = 0.1, w = h / th * tw;
      if (LimitToMaxArea && w > lw) w = lw, h = w / tw * th;
    }
    // Each cut at an edge recomputes the other side, so the target's proportions survive.
    if (r->OffsetX + w > AreaInches.right) w = AreaInches.right - r->OffsetX, h = w / tw * th;
    if (r->OffsetY + h > AreaInches.bottom) h = AreaInches.bottom - r->OffsetY, w = h / th * tw;
    r->SizeX = w;
    r->SizeY = h;
    ScaleLimits l = Services().GetScaleLimits(dpi);
    double s = w > 0 ? tw / w : l.minimum;
    double limited = BelowMinimum(s, l) ? l.minimum : AboveMaximum(s, l) ? l.maximum : s;
    // A scale outside the limits is replaced by the limit, and the marquee is computed back from
    // the target so that size, scale and target still agree.
    if (limited != s) {
      s = limited;
      r->SizeX = tw / s;
      r->SizeY = th / s;
    }
    r->Scale = s * 100;
    UpdateMm(r);
  }
  UpdatePixelRect(r);
  return 1;
}

// Lays a free marquee over the frame area at 100 %. A locked target, or four margins of zero,
// leaves the record as it is and still counts as success.
int CMarqCtl::FitToFrameArea(MarqueeRecord* r) {
  if (r->TargetLock == 1) return 1;
  if (r->FrameMarginLeft == 0 && r->FrameMarginTop == 0 && r->FrameMarginRight == 0 &&
      r->FrameMarginBottom == 0) {
    return 1;
  }
  // The offsets come first because the room left for each side is measured from them.
  r->OffsetX = r->FrameMarginLeft;
  r->OffsetY = r->FrameMarginTop;
  double fw = r->FrameSize.width, fh = r->FrameSize.height;
  bool quarter = marq::QuarterTurn(Rotation);
  if (LimitToMaxArea && quarter) fw = std::min(fw, MaxAreaHeight);
  r->SizeX = std::min(fw, AreaInches.right - r->OffsetX);
  if (LimitToMaxArea && !quarter) fh = std::min(fh, MaxAreaHeight);
  r->SizeY = std::min(fh, AreaInches.bottom - r->OffsetY);
  UpdateMm(r);
  r->Target.width = r->SizeX;
  r->Target.height = r->SizeY;
  r->Target.unit = kUnitInches;
  r->ScaleShow = 100;
  PutOriginalBlock(r, GetSizeBlock(*r));
  r->Scale = 100.0;
  UpdatePixelRect(r);
  return 1;
}

// Brings scale, target and original size into line after a drag. A locked target keeps its size,
// so scale and marquee adapt; a free target takes the marquee's size times its scale.
void CMarqCtl::AfterResize(MarqueeRecord* r, double dpi) {
  if (r->TargetLock == 1) {
    double tw = ToInches(r->Target.unit, r->Target.width, dpi);
    double th = ToInches(r->Target.unit, r->Target.height, dpi);
    if (tw <= 0 || th <= 0 || r->SizeX <= 0 || r->SizeY <= 0) return;
    double bound = AreaInches.right;
    if (LimitToMaxArea) bound = marq::QuarterTurn(Rotation) ? MaxAreaHeight : MaxAreaWidth;
    // The target's shape relative to the area decides which side is kept. In an area of 8.5 x 11 a
    // target of 5 x 4 keeps the marquee's height: 2 inches give 200 % and a width of 2.5.
    if (AreaInches.bottom > 0 && AreaInches.right > 0 &&
        th / AreaInches.bottom <= tw / AreaInches.right) {
      r->Scale = th / r->SizeY * 100;
      r->SizeX = tw * 100 / r->Scale;
    } else {
      r->Scale = tw / r->SizeX * 100;
      r->SizeY = th * 100 / r->Scale;
    }
    // Cutting the width makes the marquee smaller for the same output, so the scale rises with it.
    if (bound < r->SizeX) {
      r->SizeX = bound;
      r->SizeY = th / tw * bound;
      r->Scale = tw / bound * 100;
    }
    // The target's proportions can make the marquee taller than the largest area allows, which
    // the drag had kept it within and the scan would refuse: the height has its bound too.
    if (LimitToMaxArea) {
      double high = marq::QuarterTurn(Rotation) ? MaxAreaWidth : MaxAreaHeight;
      if (high > 0 && high < r->SizeY) {
        r->SizeY = high;
        r->SizeX = tw / th * high;
        r->Scale = th / high * 100;
      }
    }
    UpdateMm(r);
    // The pixel region follows the new size, as after every change of a marquee's geometry.
    UpdatePixelRect(r);
    return;
  }
  SetCustomTarget(r, r->SizeX * r->Scale / 100, r->SizeY * r->Scale / 100);
  PutOriginalBlock(r, GetSizeBlock(*r));
}
