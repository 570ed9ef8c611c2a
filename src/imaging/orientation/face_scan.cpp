// The face detector's scan: a pass over the image sampled down by 1.6, then a pass at full
// resolution over four overlapping quadrants for small faces, and the rules that group hits.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "imaging/orientation/face_internal.h"

namespace orientation {

namespace {

constexpr float kReduction = 1.6f;
// A quadrant in the first half of the image reaches this far past the middle when there is room. A
// window of up to 34 pixels that starts before the middle then lies whole inside that quadrant,
// instead of being cut by the dividing line.
constexpr int32_t kQuadrantOverlap = 34;
constexpr int32_t kQuadrantLargestWindow = 64;
constexpr int32_t kStrongCount = 16;
// Scales are relative to the 20-pixel base window, so the smallest window that FdScanScales tries
// is 20 × 0.85 = 17 pixels.
constexpr double kSmallestScale = 0.85;
constexpr double kMergeSizeRatio = 1.3;
constexpr double kOverlapFraction = 0.3;
constexpr int32_t kSkinSamplesForTest = 500;
constexpr int32_t kPrescanStages = 5;
constexpr double kRefineFactors[5] = {0.8552, 0.9276, 1.0, 1.07238, 1.15};

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
inline int32_t Rint(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

struct ScanContext {
  FaceDetector* d;
  bool skinMode;
  FdSkinParams* skin;
  // A negative value marks the reduced pass, which has no upper window limit and uses a fixed row
  // step.
  int32_t largestWindow;
  // The origin is added to hits before they are compared with or stored among the strong hits;
  // entries of the detector's hits stay relative to it during a scan.
  FdRegion region;
  // The margins are the rows and columns at the start of the area that the preceding quadrant may
  // already have covered. Windows that would end before the margin does are skipped.
  int32_t topMargin;
  int32_t leftMargin;
  int32_t w, h;  // of the planes
};

// Runs the cascade from stage 0, so the caller's setting of stageCount decides how deep the test
// goes: FdScanScales lowers it to the prescan stages before each row. In skin mode the skin test
// comes first and can spare the cascade run.
bool Candidate(const ScanContext& s, int32_t x, int32_t y) {
  const int32_t offset = y * s.d->sumPlane.strideElements + x;
  if (s.skinMode && !FdSkinTest(s.d, offset, s.skin)) return false;
  return FdRunCascade(s.d, offset, offset, 0, nullptr) == 0;
}

// Evaluates positions one by one from `from` toward `to` (exclusive), flagging each that passes.
void FdFillCandidates(const ScanContext& s, int32_t y, int32_t from, int32_t to, uint8_t* flags) {
  const int32_t step = from < to ? 1 : -1;
  for (int32_t x = from; x != to; x += step) {
    // The walk ends at the first failure, so what gets flagged is an unbroken run that starts
    // beside the coarse candidate.
    if (!Candidate(s, x, y)) return;
    flags[x] = 1;
  }
}

// Tests one row at coarse steps and then fills the gaps between neighbouring samples. Flags mark
// window left edges. The result is 0 if a sample passed and -1 if none did or the window leaves no
// room, in which case the caller does not read the flags.
int32_t FdScanRow(const ScanContext& s, int32_t win, int32_t y, float xStep, uint8_t* flags) {
  const int32_t limit = s.w - win - 1;
  // With a margin of 34 and a 20-pixel window the row starts at 14, the last position whose window
  // still ends within the margin.
  float x = win < s.leftMargin ? static_cast<float>(s.leftMargin - win) : 0.0f;
  if (limit <= x) return -1;
  bool any = false;
  bool previousCandidate = false;
  int32_t previous = -1;
  bool clamped = false;
  while (x < limit) {
    const int32_t ix = Rint(x);
    const bool candidate = Candidate(s, ix, y);
    if (candidate) {
      flags[ix] = 1;
      any = true;
    }
    if (previous >= 0 && ix > previous + 1) {
      // Two passing samples vouch for the positions between them, which are flagged untested. With
      // samples 8 and 12 passing, 9 to 11 are set. If only 12 passes, 11, 10 and 9 are tested in
      // that order until one fails.
      if (candidate && previousCandidate) {
        std::memset(flags + previous + 1, 1, ix - previous - 1);
      } else if (candidate) {
        FdFillCandidates(s, y, ix - 1, previous, flags);
      } else if (previousCandidate) {
        FdFillCandidates(s, y, previous + 1, ix, flags);
      }
    }
    previous = ix;
    previousCandidate = candidate;
    // The last step is shortened once so that the right end of the row is sampled too. With a
    // limit of 14 and a step of 4 the samples are 0, 4, 8, 12 and 13.
    if (!clamped && x + xStep >= limit) {
      clamped = true;
      if (limit - 1 > x) {
        x = static_cast<float>(limit - 1);
        continue;
      }
    }
    x += xStep;
  }
  return any ? 0 : -1;
}

// Returns the index plus one of the first strong hit that the window overlaps enough, or 0 for
// none. The window is moved by the region's origin first, because strong hits are stored with
// their origin added.
int32_t FdOverlapsStrongHit(const FaceDetector* d, const FdRegion& region, int32_t x, float y,
                            int32_t win) {
  const int32_t X = Rint(region.x + x);
  const int32_t Y = Rint(region.y + y);
  for (int32_t i = 0; i < d->strongCount; ++i) {
    const FaceHit& hit = d->strongHits[i];
    const int32_t hx = Rint(hit.x), hy = Rint(hit.y), hw = Rint(hit.width), hh = Rint(hit.height);
    const int32_t iw = std::min(X + win, hx + hw) - std::max(X, hx);
    const int32_t ih = std::min(Y + win, hy + hh) - std::max(Y, hy);
    if (iw <= 0 || ih <= 0) continue;
    // The overlap is measured against the smaller extents, so a small window inside a large hit
    // counts as overlapping. For a 40-pixel window and a 60-pixel hit the bar is 0.3 × 40 × 40 =
    // 480, which an overlap of 30 × 20 exceeds.
    if (iw * ih > kOverlapFraction * std::min(hh, win) * std::min(hw, win)) return i + 1;
  }
  return 0;
}

// Joins a window to the first hit of similar size and centre, or opens a new hit with count 1.
// Once all 24 slots are in use, a window that matches nothing is dropped, while matching ones
// still add to their hit.
void AddDetection(ScanContext& s, int32_t& n, int32_t x, int32_t y, int32_t win) {
  FaceDetector* d = s.d;
  for (int32_t i = 0; i < n; ++i) {
    FaceHit& hit = d->hits[i];
    const int32_t a = Rint(hit.width);
    if (static_cast<double>(std::max(a, win)) / std::max(1, std::min(a, win)) > kMergeSizeRatio)
      continue;
    const double tolerance = (hit.width + win) * 0.25;
    // The left side is twice the distance between the centres, which avoids halving the widths.
    // Two 40-pixel windows have a tolerance of 20, so their centres may lie 10 pixels apart on
    // each axis.
    if (std::abs(Rint(2.0 * (hit.x - x) + hit.width - win)) > tolerance) continue;
    if (std::abs(Rint(2.0 * (hit.y - y) + hit.width - win)) > tolerance) continue;
    const float old = static_cast<float>(hit.count);
    // The hit is a running mean of its windows: three windows averaging x = 50 and a new one at 54
    // give (150 + 54) / 4 = 51. The count must be raised after these four lines, since they weigh
    // by the old one.
    hit.x = (hit.x * old + x) / (old + 1);
    hit.y = (hit.y * old + y) / (old + 1);
    hit.width = (hit.width * old + win) / (old + 1);
    hit.height = (hit.height * old + win) / (old + 1);
    ++hit.count;
    // A copy in the strong list lets FdScanScales skip the remaining stages for windows that
    // overlap it, in this area and in areas scanned later.
    if (hit.count >= kStrongCount && d->strongCount < kFdMaxHits) {
      FaceHit strong = hit;
      strong.x += s.region.x;
      strong.y += s.region.y;
      d->strongHits[d->strongCount++] = strong;
    }
    return;
  }
  if (n < kFdMaxHits) {
    d->hits[n++] = {1, static_cast<float>(x), static_cast<float>(y), static_cast<float>(win),
                    static_cast<float>(win)};
  }
}

// Goes from the largest window down, testing rows with the first stages and running the rest on
// flagged positions. Sets hitCount to the number of hits opened, and puts stageCount back to the
// full cascade before returning.
int32_t FdScanScales(ScanContext& s) {
  FaceDetector* d = s.d;
  FaceCascade& cascade = *d->cascade;
  int32_t n = d->hitCount;
  uint8_t* flags = d->rowFlags;
  const double step = d->scaleStep;
  // The largest power of the step whose window still fits the shorter side. With a step of 1.2 and
  // a 200 × 150 area, log(149 / 20) / log(1.2) is 11.01, so k is 11 and the first window is 149
  // pixels.
  const int32_t k =
      static_cast<int32_t>(std::log((std::min(s.w, s.h) - 1) / 20.0) / std::log(step));
  double scale = std::pow(step, k > 0 ? k : 0);
  if (k < 0) scale = std::pow(step, k);
  int32_t direction = 1;
  int32_t found = 0;
  bool going = true;
  const bool firstPass = s.largestWindow < 0;
  while (scale >= kSmallestScale && going) {
    // Every second scale is scanned regardless. The scale between two of these is scanned only if
    // the latest scanned one had hits, which saves time where nothing resembles a face.
    const bool scanned = direction == -1 || found > 0;
    const int32_t win = Rint(20 * scale);
    if (scanned && !(firstPass ? false : win > s.largestWindow)) {
      float yStep = 0, xStep = 0, y = 0;
      if (firstPass) {
        yStep = 1.5f;
        xStep = static_cast<float>(2 * std::min(std::max(scale, 1.0), 4.0));
      } else {
        yStep = static_cast<float>(std::max(scale, 1.15));
        xStep = static_cast<float>(2 * std::max(scale, 1.0));
        if (win < s.topMargin) y = Rint((s.topMargin - win) / yStep) * yStep;
      }
      if (s.skinMode) FdSetSkinWindow(d, s.skin, win, win);
      cascade.stageCount = kPrescanStages;
      // The scale is taken from the rounded window, not from the loop variable, so that the
      // features match the window size used for limits and hits.
      FdSetWindowScale(d, win / 20.0, false, 0);
      bool scaledForFull = false;
      int32_t hitsHere = 0;
      for (; y < s.h - win - 1; y += yStep) {
        const int32_t iy = Rint(y);
        if (FdScanRow(s, win, iy, xStep, flags) == 0) {
          for (int32_t x = 0; x < s.w - win - 1; ++x) {
            if (!flags[x]) continue;
            // The flag is cleared as it is read, because the same buffer serves the next row.
            flags[x] = 0;
            if (d->strongCount > 0 && FdOverlapsStrongHit(d, s.region, x, y, win) != 0) continue;
            // Every full evaluation runs all stages, whichever row it is on.
            cascade.stageCount = kFdStages;
            // The later stages are scaled at the first candidate that needs them and then kept for
            // this window size. Sizes without candidates skip that work.
            if (!scaledForFull) {
              FdSetWindowScale(d, win / 20.0, false, kPrescanStages);
              scaledForFull = true;
            }
            const int32_t offset = iy * d->sumPlane.strideElements + x;
            if (FdRunCascade(d, offset, offset, kPrescanStages, nullptr) == 0) {
              AddDetection(s, n, x, iy, win);
              ++hitsHere;
            }
          }
        }
        cascade.stageCount = kPrescanStages;
      }
      found = hitsHere;
      // At 20 pixels and below the search goes on to a smaller size only while this size had hits
      // or the area has none at all.
      if (win <= 20) going = hitsHere > 0 || n == 0;
    }
    scale /= step;
    direction = -direction;
  }
  d->hitCount = n;
  cascade.stageCount = kFdStages;
  return n > 0 ? 0 : -1;
}

// Gives weakly supported hits a second look: five sizes about the same centre, each at up to 11 ×
// 11 shifts. A hit needs a total count of 3 to survive; otherwise its count becomes 0, which marks
// the slot as dead without moving the others.
void FdRefineHits(ScanContext& s) {
  FaceDetector* d = s.d;
  for (int32_t i = 0; i < d->hitCount; ++i) {
    FaceHit& hit = d->hits[i];
    if (hit.count != 1 && hit.count != 2) continue;
    int32_t extra = 0;
    double sumX = 0, sumY = 0, sumSize = 0;
    const int32_t rw = Rint(hit.width), rh = Rint(hit.height), rx = Rint(hit.x), ry = Rint(hit.y);
    for (double f : kRefineFactors) {
      const int32_t W = Rint(rw * f), H = Rint(rh * f);
      // Moving the corner by half the growth keeps the centre in place: a 40-pixel hit at factor
      // 1.15 becomes 46 pixels and starts 3 pixels earlier.
      const int32_t X = Rint(rx - rw * (f - 1) * 0.5), Y = Rint(ry - rh * (f - 1) * 0.5);
      if (X < 0 || Y < 0 || X + W > s.w - 1 || Y + H > s.h - 1) continue;
      d->cascade->stageCount = kFdStages;
      FdSetWindowScale(d, W / 20.0, true, 0);
      const double stepSize = std::max(W / 20.0, 1.25);
      for (int32_t dy = -5; dy <= 5; ++dy) {
        for (int32_t dx = -5; dx <= 5; ++dx) {
          const int32_t px = X + Rint(dx * stepSize), py = Y + Rint(dy * stepSize);
          if (px < 0 || py < 0 || px + W > s.w - 1 || py + H > s.h - 1) continue;
          const int32_t offset = py * d->sumPlane.strideElements + px;
          if (FdRunCascade(d, offset, offset, 0, nullptr) == 0) {
            ++extra;
            sumX += px;
            sumY += py;
            sumSize += W;
          }
        }
      }
    }
    const int32_t total = hit.count + extra;
    if (total < 3) {
      hit.count = 0;
      continue;
    }
    // The old position enters with its old count as weight. A hit of count 2 at x = 50 with new
    // passes at 52 and 54 moves to (100 + 106) / 4 = 51.5.
    hit.x = static_cast<float>((hit.count * hit.x + sumX) / total);
    hit.y = static_cast<float>((hit.count * hit.y + sumY) / total);
    hit.width = static_cast<float>((hit.count * hit.width + sumSize) / total);
    hit.height = static_cast<float>((hit.count * hit.height + sumSize) / total);
    hit.count = total;
  }
}

int32_t LiveHits(const FaceHit* hits, int32_t count) {
  int32_t live = 0;
  for (int32_t i = 0; i < count; ++i) live += hits[i].count > 0;
  return live;
}

// Merging comes first because it changes the counts that the two later rules compare. Those rules
// need at least two live hits to have anything to weigh.
void GroupHits(FaceDetector* d) {
  FdMergeOverlaps(d->hits, d->hitCount);
  if (LiveHits(d->hits, d->hitCount) >= 2) FdDropSizeOutliers(d->hits, d->hitCount);
  if (LiveHits(d->hits, d->hitCount) >= 2) FdDropNestedHits(d->hits, d->hitCount);
}

// Hits start afresh for each area, but the strong list is left alone, so a face found strongly in
// one quadrant is not collected again from the next.
int32_t ScanArea(ScanContext& s) {
  s.d->hitCount = 0;
  FdInitSkinParams(s.skin);
  const int32_t result = FdScanScales(s);
  if (result != 0) return result;
  FdRefineHits(s);
  GroupHits(s.d);
  return LiveHits(s.d->hits, s.d->hitCount) > 0 ? result : -1;
}

int32_t FdScanReduced(FaceDetector* d, FdSkinParams* skin) {
  const FdImageDesc& image = *d->image;
  // A 320 × 240 image becomes 200 × 150 here.
  const int32_t rw = Rint(image.width / kReduction);
  const int32_t rh = Rint(image.height / kReduction);
  ScanContext s{d, false, skin, -1, {0, 0, rw, rh}, 0, 0, rw, rh};
  if (image.channels == 3)
    s.skinMode = FdReducedIntegralColour(d, rw, rh) >= kSkinSamplesForTest;
  else
    FdReducedIntegralGray(d, rw, rh);
  return ScanArea(s);
}

int32_t FdScanQuadrant(FaceDetector* d, const FdRegion& region, FdSkinParams* skin,
                       int32_t topMargin, int32_t leftMargin) {
  ScanContext s{d,         false,      skin,         kQuadrantLargestWindow, region,
                topMargin, leftMargin, region.width, region.height};
  if (d->image->channels == 3) {
    FdIntegralColour(d, region);
    s.skinMode = true;
  } else {
    FdIntegralGray(d, region);
  }
  return ScanArea(s);
}

}  // namespace

// Compares pairs whose overlap exceeds 30 % of the smaller extents. Dropped hits keep their slot
// with count 0, so callers must skip those; the return value counts live hits, not slots.
int32_t FdMergeOverlaps(FaceHit* hits, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t j = i + 1; j < count && hits[i].count > 0; ++j) {
      FaceHit& a = hits[i];
      FaceHit& b = hits[j];
      if (b.count <= 0) continue;
      const int32_t ax = Rint(a.x), ay = Rint(a.y), aw = Rint(a.width), ah = Rint(a.height);
      const int32_t bx = Rint(b.x), by = Rint(b.y), bw = Rint(b.width), bh = Rint(b.height);
      const int32_t iw = std::min(ax + aw, bx + bw) - std::max(ax, bx);
      const int32_t ih = std::min(ay + ah, by + bh) - std::max(ay, by);
      if (iw <= 0 || ih <= 0) continue;
      if (iw * ih <= kOverlapFraction * std::min(ah, bh) * std::min(aw, bw)) continue;
      // Counts that differ by less than 2 are averaged by weight: 5 and 4 give one hit of count 9,
      // with weights 5/9 and 4/9. With 5 and 3 the weaker hit is dropped and adds nothing to the
      // stronger. On equal counts the later slot keeps the merged hit.
      if (std::abs(a.count - b.count) < 2) {
        const float wb = static_cast<float>(b.count) / (a.count + b.count);
        const float wa = 1 - wb;
        const FaceHit merged{a.count + b.count, a.x * wa + b.x * wb, a.y * wa + b.y * wb,
                             a.width * wa + b.width * wb, a.height * wa + b.height * wb};
        if (a.count > b.count) {
          a = merged;
          b.count = 0;
        } else {
          b = merged;
          a.count = 0;
        }
      } else if (a.count < b.count) {
        a.count = 0;
      } else {
        b.count = 0;
      }
    }
  }
  return LiveHits(hits, count);
}

int32_t FdDropSizeOutliers(FaceHit* hits, int32_t count) {
  const int32_t live = LiveHits(hits, count);
  if (live < 2) return live;
  int32_t largest = -1, smallest = -1;
  int32_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (hits[i].count <= 0) continue;
    total += hits[i].count;
    if (largest < 0 || Rint(hits[i].width) > Rint(hits[largest].width)) largest = i;
    if (smallest < 0 || Rint(hits[i].width) < Rint(hits[smallest].width)) smallest = i;
  }
  const int32_t big = Rint(hits[largest].width), small = Rint(hits[smallest].width);
  // Sizes within a factor of two of each other are accepted as they are.
  if (big < 2 * small) return live;
  FaceHit& L = hits[largest];
  FaceHit& S = hits[smallest];
  if (live == 2) {
    if (L.count > S.count + 1 && S.count < 10)
      S.count = 0;
    else if (S.count > L.count + 1 && L.count < 10)
      L.count = 0;
    return LiveHits(hits, count);
  }
  // With three or more hits, an extreme is an outlier if it is at least a factor of two from all
  // others. It is dropped if it also holds under a quarter of the counts. Widths 20, 44, 50, 120
  // with counts 3, 10, 12, 5 lose both ends, since 12 and 20 are below 30.
  bool largestOutlier = true, smallestOutlier = true;
  for (int32_t i = 0; i < count; ++i) {
    if (hits[i].count <= 0) continue;
    const int32_t w = Rint(hits[i].width);
    if (i != largest && 2 * w > big) largestOutlier = false;
    if (i != smallest && w < 2 * small) smallestOutlier = false;
  }
  const bool dropLargest = largestOutlier && L.count * 4 < total;
  const bool dropSmallest = smallestOutlier && S.count * 4 < total;
  if (dropLargest) L.count = 0;
  if (dropSmallest) S.count = 0;
  return LiveHits(hits, count);
}

int32_t FdDropNestedHits(FaceHit* hits, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t j = i + 1; j < count && hits[i].count > 0; ++j) {
      FaceHit& a = hits[i];
      FaceHit& b = hits[j];
      if (b.count <= 0) continue;
      const int32_t aw = Rint(a.width), ah = Rint(a.height), bw = Rint(b.width),
                    bh = Rint(b.height);
      const int32_t acx = Rint(a.x) + aw / 2, acy = Rint(a.y) + ah / 2;
      const int32_t bcx = Rint(b.x) + bw / 2, bcy = Rint(b.y) + bh / 2;
      // The bound is the full sum of the extents, twice the distance at which two hits would
      // touch, so near neighbours are compared as well as nested hits.
      if (std::abs(acx - bcx) >= aw + bw || std::abs(acy - bcy) >= ah + bh) continue;
      const double ratio = static_cast<double>(std::max(aw, bw)) / std::max(1, std::min(aw, bw));
      FaceHit& fewer = a.count < b.count ? a : b;
      const FaceHit& more = a.count < b.count ? b : a;
      const bool apart = more.count - fewer.count >= 2;
      // The hit with fewer counts goes if it trails by 2 or more. Widths 60 and 20 (ratio 3) need
      // nothing else; 45 and 20 (ratio 2.25) also need the weaker count to be below 10.
      if ((ratio > 2.5 && apart) || (ratio > 2.0 && ratio <= 2.5 && apart && fewer.count < 10))
        fewer.count = 0;
    }
  }
  return LiveHits(hits, count);
}

// Collects hits of both passes in image coordinates and groups them once more, as the same face
// may turn up in both. Returns 0 if a live hit remains. An image that fails the size or data tests
// returns -1 with the detector's hits untouched.
int32_t FdDetectAll(FaceDetector* d) {
  const FdImageDesc& image = *d->image;
  const int32_t W = image.width, H = image.height;
  if (!((W <= 320 && H <= 240) || (W <= 240 && H <= 320))) return -1;
  if (W < 1 || H < 1 || image.data == nullptr) return -1;
  FdSkinParams skin{};
  FaceHit combined[kFdMaxHits];
  int32_t combinedCount = 0;
  d->strongCount = 0;
  if (FdScanReduced(d, &skin) == 0) {
    // Strong hits of this pass were listed in reduced coordinates while it ran.
    d->strongCount = 0;
    for (int32_t i = 0; i < d->hitCount; ++i) {
      FaceHit hit = d->hits[i];
      if (hit.count == 0) continue;
      hit.x *= kReduction;
      hit.y *= kReduction;
      hit.width *= kReduction;
      hit.height *= kReduction;
      if (combinedCount < kFdMaxHits) combined[combinedCount++] = hit;
      if (hit.count >= kStrongCount && d->strongCount < kFdMaxHits)
        d->strongHits[d->strongCount++] = hit;
    }
  } else {
    d->strongCount = 0;
  }
  const int32_t halfW = W / 2, halfH = H / 2;
  for (int32_t y0 = 0; y0 < H - 3; y0 += std::max(halfH, 1)) {
    for (int32_t x0 = 0; x0 < W - 3; x0 += std::max(halfW, 1)) {
      // At a width of 320 the columns are 0 to 193 and 160 to 319: the second quadrant has no room
      // to extend and stays at half the width.
      const int32_t w = x0 + halfW + kQuadrantOverlap < W ? halfW + kQuadrantOverlap : halfW;
      const int32_t h = y0 + halfH + kQuadrantOverlap < H ? halfH + kQuadrantOverlap : halfH;
      const FdRegion region{x0, y0, std::min(w, W - x0), std::min(h, H - y0)};
      if (region.width < 1 || region.height < 1) continue;
      if (FdScanQuadrant(d, region, &skin, y0 > 0 ? kQuadrantOverlap : 0,
                         x0 > 0 ? kQuadrantOverlap : 0) != 0)
        continue;
      for (int32_t i = 0; i < d->hitCount; ++i) {
        FaceHit hit = d->hits[i];
        if (hit.count == 0) continue;
        hit.x += x0;
        hit.y += y0;
        if (combinedCount < kFdMaxHits) combined[combinedCount++] = hit;
      }
    }
  }
  std::memcpy(d->hits, combined, sizeof(FaceHit) * combinedCount);
  // hitCount is the number of slots filled. GroupHits may leave some of them with count 0.
  d->hitCount = combinedCount;
  GroupHits(d);
  return LiveHits(d->hits, d->hitCount) > 0 ? 0 : -1;
}

}  // namespace orientation
