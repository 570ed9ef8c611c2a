// Trains the face cascade and fits the skin-colour cube of the orientation engine, then measures
// the detector on held-out faces and pictures.
//
//   vk_orientation_train_faces SEED OUT.cpp FACES NEGATIVES...
//
// FACES holds 48 × 48 near-frontal face crops; NEGATIVES hold photographs. Negative windows come
// from the photographs turned a quarter or half turn (no upright face can be in them), from the
// upright photographs of NEGATIVES folders after the first, and from the faces themselves turned.
// The cascade keeps the engine's fixed shape: 25 stages of 1897 stumps over a pool of 2446
// rectangles in the 20 × 20 window.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "imaging/orientation/face_detector.h"
#include "imaging/orientation/tables.h"
#include "picture_folder.h"
#include "table_writer.h"
#include "training_records.h"

using namespace orientation;
using namespace orientation_tools;

namespace {

constexpr int kThreads = 4;
constexpr int kWindow = 20;
constexpr int kPositives = 8000;
constexpr int kNegatives = 8000;
// Drawn afresh for each stage. With 16000 windows the value and index arrays of BoostStage take
// 4000 × 16000 × 4 bytes each, 256 MB, so memory grows in step with this number.
constexpr int kCandidatesPerStage = 4000;
// Pairs of stage index and the threshold that stage must end with. main moves the leaves of these
// stages to fit; the other stages keep the threshold measured on the faces.
constexpr float kFixedStageThresholds[6][2] = {{0, -1.5651f}, {1, -1.939f},   {2, -1.7006f},
                                               {22, -1.443f}, {23, -1.4956f}, {24, -1.9f}};

struct Rect {
  int x, y, w, h;
  bool operator<(const Rect& o) const {
    return std::tie(x, y, w, h) < std::tie(o.x, o.y, o.w, o.h);
  }
};

// A weighted sum of up to three pool rectangles. The first encloses the others, and its negative
// weight cancels theirs, so an evenly grey window gives about zero.
struct Feature {
  int rects[3];  // pool indices; rects[2] < 0 for two rectangles
  int codes[3];
  float weights[3];  // as the detector computes them at scale 1
};

// The detector's grey level, from picture red, green, blue (the detector reads the picture's blue
// where it names red).
inline int Grey(int r, int g, int b) { return FdGrey(r, g, b); }

// A window of 20 × 20 grey levels with its integral image (21 × 21) and deviation.
struct Window {
  // Row 0 and column 0 stay zero, which lets RectSum treat rectangles at the window's edge like
  // the others.
  std::array<int32_t, 21 * 21> sum;
  float sd;
};

// Returns false for a window too flat to judge, and the caller must then drop it, because sd is
// not set. The limit depends on brightness: a mean of 50 needs a deviation above 10, a mean of 120
// one above 20.
bool MakeWindow(const std::vector<float>& grey20, Window& w) {
  std::fill(w.sum.begin(), w.sum.end(), 0);
  double s = 0, s2 = 0;
  for (int y = 0; y < kWindow; ++y) {
    int row = 0;
    for (int x = 0; x < kWindow; ++x) {
      const int v = static_cast<int>(grey20[y * kWindow + x] + 0.5f);
      row += v;
      w.sum[(y + 1) * 21 + x + 1] = w.sum[y * 21 + x + 1] + row;
      s += v;
      s2 += double{1} * v * v;
    }
  }
  // 400 is the pixel count of the 20 × 20 window.
  const double mean = s / 400, variance = s2 / 400 - mean * mean;
  if (variance <= (mean <= 60 ? 100 : 400)) return false;
  w.sd = std::sqrt(static_cast<float>(variance));
  return true;
}

// Four lookups whatever the size. For {1, 3, 18, 6} they are the corners (19, 9), (19, 3), (1, 9)
// and (1, 3); the last is added back because both strips taken away contain it.
inline int32_t RectSum(const Window& w, const Rect& r) {
  return w.sum[(r.y + r.h) * 21 + r.x + r.w] - w.sum[r.y * 21 + r.x + r.w] -
         w.sum[(r.y + r.h) * 21 + r.x] + w.sum[r.y * 21 + r.x];
}

// Filled by BuildPool, which must run before a feature is evaluated. Features hold indices into it
// and it is written out in the same order, so it must not change afterwards; the worker threads
// read it without a lock.
std::vector<Rect> g_pool;

inline float FeatureValue(const Feature& f, const Window& w) {
  float v = 0;
  for (int j = 0; j < 3 && f.rects[j] >= 0; ++j)
    v += f.weights[j] * static_cast<float>(RectSum(w, g_pool[f.rects[j]]));
  return v;
}

// One feature with one cut: leaves[0] is added to the stage total below the threshold, leaves[1]
// at or above it.
struct Stump {
  Feature feature;
  float threshold;  // compared with value / sd
  float leaves[2];
};

struct Cascade {
  std::vector<std::vector<Stump>> stages;
  std::vector<float> thresholds;
  // A window passes when each stage total reaches its threshold, and the first failure ends the
  // work. With no stages yet it accepts everything, so the negatives of stage 0 are windows that
  // merely have enough contrast. A negative stages_ means all stages.
  bool Accepts(const Window& w, int stages_ = -1) const {
    const int n = stages_ < 0 ? static_cast<int>(stages.size()) : stages_;
    for (int s = 0; s < n; ++s) {
      float total = 0;
      // The threshold is multiplied by sd instead of dividing the value, which is the same test as
      // on the value / sd that BoostStage learns from, since sd is positive.
      for (const Stump& st : stages[s])
        total += st.leaves[FeatureValue(st.feature, w) >= st.threshold * w.sd ? 1 : 0];
      if (total < thresholds[s]) return false;
    }
    return true;
  }
};

void BuildPool(std::vector<Feature>& candidates) {
  std::set<Rect> pool;
  // These two have odd x, so the even grid below cannot supply them. Together they form one
  // feature: the band {1, 3, 18, 6} against its lower half {1, 6, 18, 3}.
  std::vector<Rect> ordered = {{1, 3, 18, 6}, {1, 6, 18, 3}};
  // Even positions and sizes give 55 spans per axis, so 55 × 55 = 3025 rectangles before the cut.
  for (int w = 2; w <= 20; w += 2)
    for (int h = 2; h <= 20; h += 2)
      for (int x = 0; x + w <= 20; x += 2)
        for (int y = 0; y + h <= 20; y += 2) ordered.push_back({x, y, w, h});
  // Keep the 2446 smallest (the largest add little), the two eye-band rectangles first.
  std::stable_sort(ordered.begin() + 2, ordered.end(),
                   [](const Rect& a, const Rect& b) { return a.w * a.h < b.w * b.h; });
  ordered.resize(kFdRectangles);
  g_pool = ordered;
  std::map<Rect, int> index;
  for (int i = 0; i < static_cast<int>(g_pool.size()); ++i) index.emplace(g_pool[i], i);
  // Adds a feature only if the whole and its parts are all in the pool; otherwise it returns
  // without a trace. The loops below can therefore try each position and size and leave the
  // filtering to this lookup.
  auto Add = [&](Rect whole, std::initializer_list<std::pair<Rect, int>> parts) {
    Feature f{};
    f.rects[2] = -1;
    auto it = index.find(whole);
    if (it == index.end()) return;
    f.rects[0] = it->second;
    f.codes[0] = 1;
    int j = 1;
    for (const auto& [r, code] : parts) {
      auto p = index.find(r);
      if (p == index.end()) return;
      f.rects[j] = p->second;
      f.codes[j] = code;
      ++j;
    }
    float rest = 0;
    for (int k = 1; k < j; ++k) {
      f.weights[k] = FdWeightCodes[f.codes[k]];
      rest += f.weights[k] * g_pool[f.rects[k]].w * g_pool[f.rects[k]].h;
    }
    // Balances weight times area to zero. A part covering half of the whole gives the whole minus
    // half the part's weight, a middle third gives minus a third.
    f.weights[0] = -rest / (g_pool[f.rects[0]].w * g_pool[f.rects[0]].h);
    candidates.push_back(f);
  };
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      for (int w = 1; x + w <= 20; ++w)
        for (int h = 1; y + h <= 20; ++h) {
          // w and h are the size of one cell, not of the feature. The shapes are halves side by
          // side or stacked, the middle of three cells, two diagonal quarters, and the centre of a
          // 3 × 3 grid.
          if (x + 2 * w <= 20) Add({x, y, 2 * w, h}, {{{x + w, y, w, h}, 2}});
          if (y + 2 * h <= 20) Add({x, y, w, 2 * h}, {{{x, y + h, w, h}, 2}});
          if (x + 3 * w <= 20) Add({x, y, 3 * w, h}, {{{x + w, y, w, h}, 3}});
          if (y + 3 * h <= 20) Add({x, y, w, 3 * h}, {{{x, y + h, w, h}, 3}});
          if (x + 2 * w <= 20 && y + 2 * h <= 20)
            Add({x, y, 2 * w, 2 * h}, {{{x + w, y, w, h}, 2}, {{x, y + h, w, h}, 2}});
          if (x + 3 * w <= 20 && y + 3 * h <= 20)
            Add({x, y, 3 * w, 3 * h}, {{{x + w, y + h, w, h}, 6}});
        }
}

// Box-filtered grey window of a square region of a picture (picture RGB).
std::vector<float> Sample20(const Picture& p, float x0, float y0, float size) {
  // Each output cell is the mean of the source pixels it covers, at least one wide and high. At
  // size 36 a cell spans 1.8 pixels, so from x0 = 6 the first cell takes column 6 and the second
  // columns 7 and 8. Cells wholly outside the picture become 0.
  std::vector<float> out(kWindow * kWindow);
  const float cell = size / kWindow;
  for (int j = 0; j < kWindow; ++j)
    for (int i = 0; i < kWindow; ++i) {
      const int xa = static_cast<int>(x0 + i * cell),
                xb = std::max(xa + 1, static_cast<int>(x0 + (i + 1) * cell));
      const int ya = static_cast<int>(y0 + j * cell),
                yb = std::max(ya + 1, static_cast<int>(y0 + (j + 1) * cell));
      double s = 0;
      int n = 0;
      for (int y = std::max(ya, 0); y < std::min(yb, p.height); ++y)
        for (int x = std::max(xa, 0); x < std::min(xb, p.width); ++x) {
          const uint8_t* px = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
          s += Grey(px[0], px[1], px[2]);
          ++n;
        }
      out[j * kWindow + i] = n ? static_cast<float>(s / n) : 0.0f;
    }
  return out;
}

// The face window inside a 48 × 48 crop: eyes at (15, 14.5) and (33, 14.5).
constexpr float kFaceX = 6, kFaceY = 4, kFaceSize = 36;

// Draws faces with replacement until the quota is full, each time with a new mirror, scale and
// shift, so a small set still gives varied windows. At least one face must have enough contrast,
// or the loop does not end.
std::vector<Window> PositiveWindows(const std::vector<Picture>& faces, std::mt19937& random) {
  std::vector<Window> out;
  std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
  while (static_cast<int>(out.size()) < kPositives) {
    const Picture& face = faces[random() % faces.size()];
    const bool mirror = random() % 2 == 0;
    const Picture p = mirror ? Cut(face, 0, 0, face.width, face.height, true) : face;
    // Gives 34.2 to 37.8 pixels. The shift by half the size difference below keeps the centre in
    // place, and with up to one pixel of jitter the window spans at most 4.1 to 43.9 across, still
    // inside the 48 pixels.
    const float size = kFaceSize * (1.0f + 0.05f * jitter(random));
    const float x = kFaceX + (kFaceSize - size) / 2 + jitter(random);
    const float y = kFaceY + (kFaceSize - size) / 2 + jitter(random);
    Window w;
    if (MakeWindow(Sample20(p, x, y, size), w)) out.push_back(w);
  }
  return out;
}

// Grey pyramid level of a picture with its integral image, for mining negatives fast.
struct Level {
  int w, h;
  std::vector<int32_t> sum;
  std::vector<int64_t> squares;
};

// Levels shrink by 1.25 until a side falls below the window. A 100 × 100 picture gives sides 100,
// 80, 64, 51, 40, 32, 26 and 20. Each level is sampled by nearest pixel from the full picture, so
// errors do not build up from level to level.
std::vector<Level> Pyramid(const Picture& p) {
  std::vector<Level> levels;
  std::vector<float> grey(static_cast<size_t>(p.width) * p.height);
  for (size_t i = 0; i < grey.size(); ++i)
    grey[i] = static_cast<float>(Grey(p.rgb[i * 3], p.rgb[i * 3 + 1], p.rgb[i * 3 + 2]));
  int w = p.width, h = p.height;
  float scale = 1;
  while (w >= kWindow && h >= kWindow) {
    Level level{w, h, std::vector<int32_t>((w + 1) * (h + 1)),
                std::vector<int64_t>((w + 1) * (h + 1))};
    for (int y = 0; y < h; ++y) {
      int32_t row = 0;
      int64_t row2 = 0;
      for (int x = 0; x < w; ++x) {
        const int sx = std::min(static_cast<int>(x * scale), p.width - 1);
        const int sy = std::min(static_cast<int>(y * scale), p.height - 1);
        const int v = static_cast<int>(grey[static_cast<size_t>(sy) * p.width + sx]);
        row += v;
        row2 += v * v;
        level.sum[(y + 1) * (w + 1) + x + 1] = level.sum[y * (w + 1) + x + 1] + row;
        level.squares[(y + 1) * (w + 1) + x + 1] = level.squares[y * (w + 1) + x + 1] + row2;
      }
    }
    levels.push_back(std::move(level));
    scale *= 1.25f;
    w = static_cast<int>(p.width / scale);
    h = static_cast<int>(p.height / scale);
  }
  return levels;
}

// Cuts a window out of a level without touching pixels. The caller keeps x + 20 and y + 20 within
// the level.
bool WindowAt(const Level& l, int x, int y, Window& w) {
  for (int j = 0; j <= kWindow; ++j)
    for (int i = 0; i <= kWindow; ++i) {
      const size_t at = static_cast<size_t>(y + j) * (l.w + 1) + x + i;
      // Subtracting the sums above and to the left makes the window's integral start at zero, the
      // same form MakeWindow builds, so features treat both kinds alike.
      w.sum[j * 21 + i] = l.sum[at] - l.sum[static_cast<size_t>(y + j) * (l.w + 1) + x] -
                          l.sum[static_cast<size_t>(y) * (l.w + 1) + x + i] +
                          l.sum[static_cast<size_t>(y) * (l.w + 1) + x];
    }
  const int64_t s2 = l.squares[static_cast<size_t>(y + kWindow) * (l.w + 1) + x + kWindow] -
                     l.squares[static_cast<size_t>(y) * (l.w + 1) + x + kWindow] -
                     l.squares[static_cast<size_t>(y + kWindow) * (l.w + 1) + x] +
                     l.squares[static_cast<size_t>(y) * (l.w + 1) + x];
  const double mean = w.sum[20 * 21 + 20] / 400.0;
  const double variance = s2 / 400.0 - mean * mean;
  // The same contrast limits as in MakeWindow; change them together, or faces and negatives are
  // chosen by different rules.
  if (variance <= (mean <= 60 ? 100 : 400)) return false;
  w.sd = std::sqrt(static_cast<float>(variance));
  return true;
}

// Collects windows that the cascade so far wrongly accepts, which are the ones the next stage has
// to learn. It may return fewer than wanted once the pictures run out.
std::vector<Window> MineNegatives(const std::vector<Picture>& sources, const Cascade& cascade,
                                  uint32_t seed, int wanted) {
  std::vector<Window> found;
  std::mutex lock;
  std::atomic<size_t> next{0};
  std::vector<size_t> order(sources.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 shuffle(seed);
  std::shuffle(order.begin(), order.end(), shuffle);
  // Caps what one picture may give, so that a few busy ones do not fill the set. For 8000 wanted
  // from 1000 pictures the cap is 25, and about a third of the pictures would suffice.
  const int perPicture = std::max(4, 3 * wanted / static_cast<int>(sources.size()) + 1);
  auto work = [&](int t) {
    // One generator per thread, since a shared one would need a lock.
    std::mt19937 random(seed * 31 + t);
    // The atomic counter hands each picture to a single thread.
    for (size_t k = next++; k < order.size(); k = next++) {
      {
        std::lock_guard<std::mutex> guard(lock);
        if (static_cast<int>(found.size()) >= wanted) return;
      }
      std::vector<Window> mine;
      for (const Level& level : Pyramid(sources[order[k]])) {
        // Windows are taken at every second pixel; the random start lets odd positions occur too.
        const int offset = static_cast<int>(random() % 2);
        for (int y = offset; y + kWindow <= level.h; y += 2)
          for (int x = offset; x + kWindow <= level.w; x += 2) {
            Window w;
            if (WindowAt(level, x, y, w) && cascade.Accepts(w)) mine.push_back(w);
          }
      }
      // Shuffled before the cut, or the cap would favour the largest level and its top rows.
      std::shuffle(mine.begin(), mine.end(), random);
      if (static_cast<int>(mine.size()) > perPicture) mine.resize(perPicture);
      std::lock_guard<std::mutex> guard(lock);
      // Checked again under the lock, because other threads may have filled the set while this
      // picture was scanned.
      for (const Window& w : mine)
        if (static_cast<int>(found.size()) < wanted) found.push_back(w);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (auto& thread : threads) thread.join();
  return found;
}

// Gentle boosting of one stage: each round picks the stump of least weighted squared error.
std::vector<Stump> BoostStage(const std::vector<Feature>& all, const std::vector<Window>& pos,
                              const std::vector<Window>& neg, int rounds, std::mt19937& random) {
  std::vector<int> pick(all.size());
  for (size_t i = 0; i < pick.size(); ++i) pick[i] = static_cast<int>(i);
  std::shuffle(pick.begin(), pick.end(), random);
  // A random subset keeps the search affordable and gives each stage other features to choose
  // from.
  pick.resize(std::min<size_t>(pick.size(), kCandidatesPerStage));
  const size_t n = pos.size() + neg.size();
  const size_t F = pick.size();
  // Row f holds feature f for all windows, positives first. Values and sort order are computed
  // once and serve all rounds, because boosting changes only the weights.
  std::vector<float> values(F * n);
  std::vector<uint32_t> sorted(F * n);
  std::vector<float> y(n);
  for (size_t i = 0; i < n; ++i) y[i] = i < pos.size() ? 1.0f : -1.0f;
  {
    std::atomic<size_t> next{0};
    auto work = [&]() {
      for (size_t f = next++; f < F; f = next++) {
        float* v = &values[f * n];
        for (size_t i = 0; i < n; ++i) {
          const Window& w = i < pos.size() ? pos[i] : neg[i - pos.size()];
          v[i] = FeatureValue(all[pick[f]], w) / w.sd;
        }
        uint32_t* s = &sorted[f * n];
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint32_t>(i);
        std::sort(s, s + n, [v](uint32_t a, uint32_t b) { return v[a] < v[b]; });
      }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work);
    for (auto& thread : threads) thread.join();
  }
  std::vector<double> weight(n);
  // Each class starts with half the total weight whatever its size: with 8000 positives and 2000
  // negatives a positive weighs 0.0000625 and a negative 0.00025.
  for (size_t i = 0; i < n; ++i) weight[i] = 0.5 / (i < pos.size() ? pos.size() : neg.size());
  std::vector<Stump> stumps;
  for (int round = 0; round < rounds; ++round) {
    double totalW = 0, totalWy = 0;
    for (size_t i = 0; i < n; ++i) {
      totalW += weight[i];
      totalWy += weight[i] * y[i];
    }
    struct Best {
      double error = 1e300;
      size_t feature = 0;
      float threshold = 0;
      float left = 0, right = 0;
    };
    // One slot per thread, so the search needs no lock; the slots are compared after the join.
    std::vector<Best> bests(kThreads);
    std::atomic<size_t> next{0};
    auto work = [&](int t) {
      Best& best = bests[t];
      for (size_t f = next++; f < F; f = next++) {
        const float* v = &values[f * n];
        const uint32_t* s = &sorted[f * n];
        double wl = 0, wyl = 0;
        // Moves the cut through the sorted windows, keeping the weight and the weighted label sum
        // on its left; the right side is the total minus these.
        for (size_t k = 0; k + 1 < n; ++k) {
          const uint32_t i = s[k];
          wl += weight[i];
          wyl += weight[i] * y[i];
          // Equal values cannot be parted by a threshold, so the cut waits for the next distinct
          // one.
          if (v[s[k + 1]] == v[i]) continue;
          const double wr = totalW - wl, wyr = totalWy - wyl;
          if (wl <= 0 || wr <= 0) continue;
          // With labels of ±1 the best leaf is the weighted mean label, and this is the squared
          // error left over. With weight 0.4 and label sum -0.4 on the left, 0.6 and 0.2 on the
          // right, it is 1 - 0.4 - 0.067 = 0.533, with leaves -1 and 0.33.
          const double error = totalW - wyl * wyl / wl - wyr * wyr / wr;
          if (error < best.error) {
            best.error = error;
            best.feature = f;
            best.threshold = 0.5f * (v[i] + v[s[k + 1]]);
            best.left = static_cast<float>(wyl / wl);
            best.right = static_cast<float>(wyr / wr);
          }
        }
      }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
    for (auto& thread : threads) thread.join();
    Best best;
    for (const Best& b : bests)
      if (b.error < best.error) best = b;
    Stump stump{all[pick[best.feature]], best.threshold, {best.left, best.right}};
    stumps.push_back(stump);
    const float* v = &values[best.feature * n];
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
      // Must send ties to the right like Cascade::Accepts, or the weights would follow a different
      // stump from the one used later.
      const float h = v[i] >= best.threshold ? best.right : best.left;
      // Windows the stump gets right lose weight and the others gain: a negative given -1 keeps
      // 0.37 of its weight, one given 0.33 grows by 1.39. The division below brings the sum back
      // to 1.
      weight[i] *= std::exp(-y[i] * h);
      sum += weight[i];
    }
    for (double& w : weight) w /= sum;
  }
  return stumps;
}

// The sum Accepts compares with the stage threshold, needed here before that threshold exists.
float StageTotal(const std::vector<Stump>& stage, const Window& w) {
  float total = 0;
  for (const Stump& st : stage)
    total += st.leaves[FeatureValue(st.feature, w) >= st.threshold * w.sd ? 1 : 0];
  return total;
}

// Skin cube: a colour is skin where faces hold it clearly more often than photographs do.
std::vector<uint32_t> FitSkin(const std::vector<Picture>& faces,
                              const std::vector<Picture>& photos) {
  std::vector<double> face(32768, 0), back(32768, 0);
  double nFace = 0, nBack = 0;
  // Five bits per channel, red highest: (200, 150, 120) falls into 25, 18, 15, which is bin 26191.
  auto Bin = [](const uint8_t* p) { return (p[0] >> 3) * 1024 + (p[1] >> 3) * 32 + (p[2] >> 3); };
  for (const Picture& f : faces) {
    // Monochrome and tinted crops say nothing of skin colour.
    double spread = 0;
    for (size_t i = 0; i < f.rgb.size(); i += 3)
      spread += std::abs(f.rgb[i] - f.rgb[i + 1]) + std::abs(f.rgb[i + 2] - f.rgb[i + 1]);
    if (spread / (f.rgb.size() / 3) < 12) continue;
    // The middle of the crop, away from hair and background. The fixed row length of 48 relies on
    // main having kept only 48 × 48 faces.
    for (int y = 14; y < 40; ++y)
      for (int x = 12; x < 36; ++x) {
        face[Bin(&f.rgb[(y * 48 + x) * 3])] += 1;
        nFace += 1;
      }
  }
  for (const Picture& p : photos)
    for (size_t i = 0; i < p.rgb.size(); i += 3 * 7) {
      back[Bin(&p.rgb[i])] += 1;
      nBack += 1;
    }
  std::vector<uint32_t> table(1024, 0);
  for (int r = 0; r < 32; ++r)
    for (int g = 0; g < 32; ++g)
      for (int b = 0; b < 32; ++b) {
        const double pf = face[r * 1024 + g * 32 + b] / nFace;
        const double pb = back[r * 1024 + g * 32 + b] / nBack;
        // The first limit drops colours seen too rarely on faces. The second lets a colour be up
        // to four times as common in photographs: 0.001 on faces against 0.003 passes, against
        // 0.005 it does not.
        if (pf > 2e-5 && pf > 0.25 * pb)
          // The detector names the picture's red B and its blue R.
          table[r * 32 + g] |= 1u << (31 - b);
      }
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s SEED OUT.cpp FACES NEGATIVES...\n", argv[0]);
    return 2;
  }
  const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const std::string out = argv[2];
  std::mt19937 random(seed);

  std::vector<Picture> faces, negatives, photos;
  for (const std::string& path : ListPictures({argv[3]})) {
    // Pictures outside the training split are left out by file name, for faces and photographs
    // alike.
    if (!IsTraining(NameHash(path))) continue;
    Picture p;
    if (LoadPicture(path, p) && p.width == 48 && p.height == 48) faces.push_back(p);
  }
  for (int a = 4; a < argc; ++a)
    for (const std::string& path : ListPictures({argv[a]})) {
      if (!IsTraining(NameHash(path))) continue;
      Picture p;
      if (!LoadPicture(path, p)) continue;
      photos.push_back(p);
      for (int turn = 1; turn < 4; ++turn) negatives.push_back(TurnClockwise(p, turn));
      // The first negatives folder is used only turned; its upright pictures still reach photos
      // for the skin colours.
      if (a > 4) negatives.push_back(p);
    }
  // Every fourth face joins the negatives, its turn cycling through one, two and three quarters.
  for (size_t i = 0; i < faces.size(); i += 4)
    negatives.push_back(TurnClockwise(faces[i], 1 + static_cast<int>(i / 4 % 3)));
  std::fprintf(stderr, "%zu faces, %zu negative pictures\n", faces.size(), negatives.size());

  std::vector<Feature> candidates;
  BuildPool(candidates);
  std::fprintf(stderr, "%zu candidate features over %zu rectangles\n", candidates.size(),
               g_pool.size());

  Cascade cascade;
  std::vector<Window> allPositives = PositiveWindows(faces, random);
  for (int s = 0; s < kFdStages; ++s) {
    // Faces lost by earlier stages are dropped, so each stage is fitted to those that still reach
    // it.
    std::vector<Window> pos;
    for (const Window& w : allPositives)
      if (cascade.Accepts(w)) pos.push_back(w);
    std::vector<Window> neg = MineNegatives(negatives, cascade, seed + s, kNegatives);
    if (neg.size() < 50) {
      // Nothing left to reject: later stages learn on what the last one still let through.
      std::fprintf(stderr, "stage %d: only %zu negatives\n", s, neg.size());
    }
    std::vector<Stump> stage =
        BoostStage(candidates, pos, neg.empty() ? pos : neg, FdStageSizes[s], random);
    std::vector<float> totals;
    for (const Window& w : pos) totals.push_back(StageTotal(stage, w));
    std::sort(totals.begin(), totals.end());
    // Early stages keep nearly every face; later ones may cost a little more.
    const double keep = s < 10 ? 0.998 : 0.995;
    // Of 8000 sorted totals, index 16 is taken in early stages and 40 in later ones, so about that
    // many faces fall below. The small margin keeps the chosen face itself above the threshold
    // despite rounding.
    float threshold = totals[static_cast<size_t>((1 - keep) * totals.size())] - 1e-4f;
    for (const auto& fixed : kFixedStageThresholds)
      if (static_cast<int>(fixed[0]) == s) {
        // Each stump adds exactly one leaf, so shifting all leaves moves every total by the same
        // amount as the threshold and decisions stay the same. From -1.2 to -1.7 with 10 stumps,
        // each leaf moves by -0.05.
        const float shift = (fixed[1] - threshold) / stage.size();
        for (Stump& st : stage) {
          st.leaves[0] += shift;
          st.leaves[1] += shift;
        }
        threshold = fixed[1];
      }
    // Stage and threshold are added together because Accepts indexes both by stage number.
    cascade.stages.push_back(stage);
    cascade.thresholds.push_back(threshold);
    int passed = 0;
    for (const Window& w : neg) passed += cascade.Accepts(w);
    std::fprintf(stderr, "stage %d: %zu positives, %zu negatives, %.1f %% of them still pass\n", s,
                 pos.size(), neg.size(), neg.empty() ? 0.0 : 100.0 * passed / neg.size());
  }

  CascadeTables tables;
  for (const Rect& r : g_pool)
    tables.rectangles.push_back({static_cast<uint8_t>(r.x), static_cast<uint8_t>(r.y),
                                 static_cast<uint8_t>(r.w), static_cast<uint8_t>(r.h)});
  // Stages are written end to end without marks between them; their lengths are those of
  // FdStageSizes.
  for (const auto& stage : cascade.stages)
    for (const Stump& st : stage) {
      std::array<uint16_t, 3> entry{};
      for (int j = 0; j < 3; ++j)
        if (st.feature.rects[j] >= 0)
          entry[j] = static_cast<uint16_t>(st.feature.rects[j] | (st.feature.codes[j] << 13));
      tables.classifiers.push_back(entry);
      tables.thresholds.push_back(st.threshold);
      tables.leaves.push_back({st.leaves[0], st.leaves[1]});
    }
  tables.stageThresholds = cascade.thresholds;
  tables.skin = FitSkin(faces, photos);
  return WriteCascadeTables(out, tables) ? 0 : 1;
}
