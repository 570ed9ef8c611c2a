/*
 * Walks the marquees of all frames to find how far they can be scaled, which resolution they
 * permit and which scales must be pulled back into the limits. The checks share one walker, which
 * can fall back to a frame's whole-image record, while the clamping has its own loop because it
 * treats that record differently. Everything is read from the context passed in, and scales are
 * changed only through the caller's setter. MaxResolutionFor knows no marquees: it searches with
 * whatever test it is given, for which ScaleLimitsAllow has the fitting form.
 */
#include "modes/common/marquee_checks.h"

#include <algorithm>
#include <cmath>

#include "preview/marquee/marq_ctl.h"
#include "records/codes.h"
#include "util/units.h"

namespace {

// Scales and percents are compared in thousandths.
int64_t Thousandths(double value) { return static_cast<int64_t>(value * 1000.0); }

// The resolution matters when the value is in pixels: 600 pixels at 300 dpi are 2 inches.
double ToInches(double value, uint32_t unit, int32_t resolution) {
  return ConvertLength(unit, kUnitInches, value, resolution);
}

}  // namespace

bool HasPixelDisplayUnit(const MarqueeRecord& marquee, std::span<const ValueItem> units) {
  // This is the unit shown to the user, found by its place in the list; Target.unit, which the
  // size conversions use, is a separate field. An index outside the list counts as not pixels.
  uint32_t index = marquee.Target.unitIndex;
  return index < units.size() && units[index].secondValue == kUnitPixels;
}

bool IsLockedPixelTarget(const MarqueeRecord& marquee, std::span<const ValueItem> units) {
  return HasPixelDisplayUnit(marquee, units) && marquee.TargetLock == 1;
}

void WalkMarquees(std::span<CMarqCtl* const> frames, bool wholeImage,
                  const std::function<bool(CMarqCtl* frame, MarqueeRecord& marquee)>& visit) {
  for (CMarqCtl* frame : frames) {
    // The walk goes on from the record just visited, so a visitor must not remove it. A false
    // answer ends the walk over all frames, not just the current one.
    MarqueeRecord* first = frame->GetFirstMarquee();
    if (!first) {
      if (wholeImage && !visit(frame, frame->DefaultRecord)) return;
      continue;
    }
    for (MarqueeRecord* m = first; m; m = frame->GetNextMarquee(m)) {
      if (!visit(frame, *m)) return;
    }
  }
}

double MaxMarqueeScale(const MarqueeCheckContext& c) {
  double maximum = 0;
  WalkMarquees(c.frames, true, [&](CMarqCtl*, MarqueeRecord& m) {
    double value = m.Scale;
    if (IsLockedPixelTarget(m, c.units) && m.OriginalSizeX > 0 && m.OriginalSizeY > 0) {
      int32_t r = c.modeResolution;
      double w = ToInches(m.Target.width, m.Target.unit, r);
      double h = ToInches(m.Target.height, m.Target.unit, r);
      // The side with the larger ratio of target to original decides. At 300 dpi a locked target
      // of 600 x 900 pixels is 2 x 3 inches; for an original of 4 x 3 the ratios are 0.5 and 1, so
      // the height decides. Then d is 900 / 3 = 300 pixels per inch, and a highest resolution of
      // 4800 gives 2 x 4800 / 300 = 32.
      bool widthDecides = h / m.OriginalSizeY < w / m.OriginalSizeX;
      double side = widthDecides ? m.Target.width : m.Target.height;
      double original = widthDecides ? m.OriginalSizeX : m.OriginalSizeY;
      double d = ConvertLength(m.Target.unit, kUnitPixels, side, r) / original;
      // 2 x H / d is no percentage; the callers take the resolution ceiling from it.
      value = d > 0 ? 2.0 * c.highestResolution / d : 0;
    }
    if (Thousandths(value) > Thousandths(maximum)) maximum = value;
    return true;
  });
  // No frames, or nothing but zero scales, must not yield 0 to callers that calculate with the
  // result.
  return Thousandths(maximum) == 0 ? 100.0 : maximum;
}

bool ScaleLimitsAllow(const MarqueeCheckContext& c, int32_t resolution) {
  // Without a limits function the lowest ratio is 0, and no marquee is refused.
  double lowest = c.limits ? c.limits(resolution).lowestRatio : 0;
  bool allowed = true;
  WalkMarquees(c.frames, true, [&](CMarqCtl*, MarqueeRecord& m) {
    if (!IsLockedPixelTarget(m, c.units)) return true;
    double w = ToInches(m.Target.width, m.Target.unit, resolution);
    double h = ToInches(m.Target.height, m.Target.unit, resolution);
    // Protects the divisions below; a marquee without a height cannot refuse a resolution.
    if (h <= 0 || m.OriginalSizeY <= 0) return true;
    // Copies: the record is packed, and std::max takes references.
    double sizeX = m.SizeX, sizeY = m.SizeY, originalX = m.OriginalSizeX,
           originalY = m.OriginalSizeY;
    // The target's shape, compared with the original's, picks the side, and dividing by the larger
    // of the two sizes gives the smaller need. A 300 x 300 pixel target for a 4 x 4 inch marquee
    // needs 1 / 4 = 0.25 at 300 dpi but only 0.125 at 600 dpi, so with a lowest ratio of 0.25 just
    // the first passes.
    double need = w / h > originalX / originalY ? w / std::max(sizeX, originalX)
                                                : h / std::max(sizeY, originalY);
    // The tolerance keeps a need that equals the limit, apart from rounding, from being refused.
    if (lowest > need && lowest - need > 2.220446049250313e-16) allowed = false;
    return allowed;
  });
  return allowed;
}

int32_t MaxResolutionFor(std::span<const OptionItem> resolutions, int32_t highestResolution,
                         const std::function<bool(int32_t)>& passes) {
  if (resolutions.empty()) return 0;
  size_t n = 0;
  while (n < resolutions.size() && passes(static_cast<int32_t>(resolutions[n].id))) ++n;
  // The lowest entry is the answer even when it fails the test, so that a list with entries always
  // yields a usable number.
  if (n == 0) return static_cast<int32_t>(resolutions[0].id);
  auto v = static_cast<int32_t>(resolutions[n - 1].id);
  if (v >= highestResolution || n == resolutions.size()) return v;
  auto next = static_cast<int32_t>(resolutions[n].id);
  // The next entry has already failed, so only the values below it are tried. With 300, 600 and
  // 1200 in the list and a test that passes up to 800, the list gives 600 and the steps go on to
  // 800. The first failure ends the search, so the test should not pass again above it.
  for (int32_t trial = v + 1; trial < next && passes(trial); ++trial) v = trial;
  return v;
}

uint32_t ClampScales(const MarqueeCheckContext& c, int32_t resolution,
                     const MarqueeParamSetter& set) {
  if (c.frames.empty() || !c.limits) return 0;
  ScaleLimits limits = c.limits(resolution);
  // The limits are ratios and the marquees hold percents: 0.5 becomes 50.
  double lowestPercent = limits.lowestRatio * 100.0;
  double highestPercent = limits.highestRatio * 100.0;
  uint32_t changed = 0;
  for (CMarqCtl* frame : c.frames) {
    auto clamp = [&](MarqueeRecord* m, bool counts) {
      double target = 0;
      if (Thousandths(m->Scale) < Thousandths(lowestPercent)) {
        target = lowestPercent;
      } else if (Thousandths(m->Scale) > Thousandths(highestPercent)) {
        target = highestPercent;
      } else {
        auto rounded = static_cast<uint32_t>(std::lround(m->Scale));
        // A negative limit is raised to 0 first; cast to unsigned, it would become a huge percent.
        auto highest = static_cast<uint32_t>(std::max(limits.highestPercent, 0));
        m->ScaleShow = highest > m->ScaleShow ? rounded : highest;
        return;
      }
      // The setter may redirect the record pointer, so it gets a local copy and the frame walk
      // keeps its own. An answer of 0 is a refusal and does not count as a change.
      MarqueeRecord* changedRecord = m;
      if (set && set(frame, &m->Target, target, 3, &changedRecord) && counts) changed = 1;
    };
    for (MarqueeRecord* m = frame->GetFirstMarquee(); m; m = frame->GetNextMarquee(m)) {
      clamp(m, true);
    }
    // The whole-image record is clamped too, but a change there is not reported: the result speaks
    // of marquees only.
    clamp(&frame->DefaultRecord, false);
  }
  return changed;
}
