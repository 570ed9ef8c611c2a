#pragma once

// The codes of office mode's document sizes: the identifiers that the office dialogs tell apart
// in the scanner's size list, and how a page lies on the glass or the feeder.

#include <cstdint>

inline constexpr uint16_t kAutomaticSizeId = 0;  // automatic size detection
inline constexpr uint16_t kCardSizeId = 34;      // a plastic card, fed upright
inline constexpr uint16_t kNoFixedSizeId = 100;
inline constexpr uint16_t kCardSizeTurnedId = 134;   // a plastic card, fed turned
inline constexpr uint16_t kWholeAreaSizeId = 65534;  // the last built-in entry: the whole area
inline constexpr uint16_t kUserSizeId = 65535;       // every size the user entered

/// The sizes the scanner feeds as cards; the feeder tells how they lie.
constexpr bool IsCardSize(uint32_t sizeId) {
  return sizeId == kCardSizeId || sizeId == kCardSizeTurnedId;
}

// How a size lies (`SourceSizeEntry::location`).
inline constexpr int32_t kLocationNone = -1;  // the two added entries: no orientation
inline constexpr int32_t kLocationUpright = 0;
inline constexpr int32_t kLocationAcross = 1;  // width and height exchanged
inline constexpr int32_t kLocationEither = 2;  // upright or across, as the area allows
