#pragma once

// The checks that look at every marquee of every frame at once: the largest scale, the scale
// limits a resolution allows, the highest such resolution, the clamping of scales and the reset
// of target names that no size list holds any more. Values in, so that they run without a window.

#include <cstdint>
#include <functional>
#include <span>

#include "records/marquee_record.h"
#include "records/option_item.h"
#include "records/size_entries.h"

class CMarqCtl;

/// The scale limits at one resolution: ratios (1.0 is 100 %) and the highest whole percent.
struct ScaleLimits {
  double lowestRatio = 0;
  double highestRatio = 0;
  int32_t highestPercent = 0;
};

/// What the checks read besides the marquees.
struct MarqueeCheckContext {
  std::span<CMarqCtl* const> frames;  // every frame, checked or not
  std::span<const ValueItem> units;   // the unit list; secondValue is the LengthUnit
  int32_t modeResolution = 0;         // dpi
  int32_t highestResolution = 0;      // the scanner's H
  std::function<ScaleLimits(int32_t resolution)> limits;
};

/// The marquee's display unit is pixels.
bool HasPixelDisplayUnit(const MarqueeRecord& marquee, std::span<const ValueItem> units);
/// Pixels shown and the target size locked.
bool IsLockedPixelTarget(const MarqueeRecord& marquee, std::span<const ValueItem> units);

/// Calls visit for each marquee of each frame, or for a frame's whole-image record when the frame
/// has no marquee and wholeImage is set. A false answer ends the walk.
void WalkMarquees(std::span<CMarqCtl* const> frames, bool wholeImage,
                  const std::function<bool(CMarqCtl* frame, MarqueeRecord& marquee)>& visit);

/// The largest effective scale in percent; 100 when it is 0 in thousandths.
double MaxMarqueeScale(const MarqueeCheckContext& context);
/// False when a locked pixel target needs a scale below the lowest ratio at the resolution.
bool ScaleLimitsAllow(const MarqueeCheckContext& context, int32_t resolution);
/// The highest resolution that passes: the list in ascending order, then single steps above the
/// last entry that passed.
int32_t MaxResolutionFor(std::span<const OptionItem> resolutions, int32_t highestResolution,
                         const std::function<bool(int32_t)>& passes);

/// Sets one marquee parameter through the preview; answers 0 refused, else the preview's result.
using MarqueeParamSetter = std::function<uint32_t(
    CMarqCtl* frame, TargetSizeEntry* entry, double value, uint32_t kind, MarqueeRecord** marquee)>;

/// Brings every scale into the limits of the resolution; 1 when a marquee's scale changed.
uint32_t ClampScales(const MarqueeCheckContext& context, int32_t resolution,
                     const MarqueeParamSetter& set);
