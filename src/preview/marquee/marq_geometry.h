#pragma once

// Small arithmetic shared by the marquee control's source files.

#include <cmath>
#include <cstdint>

#include "records/marquee_record.h"
#include "util/units.h"

namespace marq {

/// The resolution at which LengthToPixels turns inches into millimetres.
inline constexpr int kMmResolution = 1000;

inline int Trunc(double v) { return static_cast<int>(v); }
/// Rounds half away from zero.
inline int RoundHalfAway(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }
inline int64_t Thousandths(double v) { return static_cast<int64_t>(v * 1000.0); }
/// Millimetres are derived by the shell's length function, so that a stored size compares equal to
/// one computed elsewhere.
inline double InchesToMm(double inches) { return LengthToPixels(inches, kMmResolution); }
inline void UpdateMm(MarqueeRecord* r) {
  r->SizeMmX = InchesToMm(r->SizeX);
  r->SizeMmY = InchesToMm(r->SizeY);
}
inline void UpdateOriginalMm(MarqueeRecord* r) {
  r->OriginalSizeMmX = InchesToMm(r->OriginalSizeX);
  r->OriginalSizeMmY = InchesToMm(r->OriginalSizeY);
}
/// Exchanges two fields of a packed record; references to such fields may be misaligned.
#define MARQ_EXCHANGE(a, b) \
  do {                      \
    auto kept_ = (a);       \
    (a) = (b);              \
    (b) = kept_;            \
  } while (0)

inline bool QuarterTurn(uint32_t angle) { return angle == 90 || angle == 270; }

}  // namespace marq
