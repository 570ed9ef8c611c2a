// Scales and shifts the output layers of the three trained perceptrons so that, on calibration
// pictures that none of them was trained on, the engine's fixed cut-off decides as many pictures
// as it can while turning few of them wrongly, then writes the tables as C++ source.
//
//   vk_orientation_calibrate SEED WRONG% COMPONENT.w MEAN.w CLASS.w OUT.cpp FEATURES...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "imaging/orientation/analysis.h"
#include "imaging/orientation/features.h"
#include "imaging/orientation/tables.h"
#include "table_writer.h"
#include "training_records.h"

using namespace orientation;
using namespace orientation_tools;

namespace {

// Layer sizes of one net; the output layer has four units in all three nets, so it is not stored.
struct Shape {
  int inputs, hidden;
};
// The order is shared by the weight arguments, nets and the scale and shift arrays: component net
// first, then colour mean, then colour class.
constexpr Shape kShapes[3] = {
    {kComponentInputs, 60}, {kColourMeanInputs, 80}, {kColourClassInputs, 40}};

// Reads raw floats in the machine's own byte order. A file that cannot be opened or holds fewer
// than count floats ends the program with status 1.
std::vector<float> ReadWeights(const std::string& path, size_t count) {
  std::vector<float> w(count);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr || std::fread(w.data(), sizeof(float), count, file) != count) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::fclose(file);
  return w;
}

// The weights lie as hidden biases, four output biases, input-to-hidden rows and hidden-to-output
// rows. The component net has 60 + 4 + 60 * 425 + 4 * 60 = 25804 floats.
size_t Floats(const Shape& s) { return s.hidden + 4 + s.hidden * s.inputs + 4 * s.hidden; }

// Output pre-activations of a net for one input.
void PreActivations(const std::vector<float>& w, const Shape& s, const float* x, float* z) {
  std::vector<float> h(s.hidden);
  const float* w1 = w.data() + s.hidden + 4;
  const float* w2 = w1 + s.hidden * s.inputs;
  for (int j = 0; j < s.hidden; ++j) {
    float sum = w[j];
    for (int i = 0; i < s.inputs; ++i) sum += x[i] * w1[j * s.inputs + i];
    h[j] = 1.0f / (1.0f + std::exp(-sum));
  }
  // The output sigmoid is left to the caller, so thousands of scales and shifts can be tried on
  // stored values without running the nets again.
  for (int k = 0; k < 4; ++k) {
    float sum = w[s.hidden + k];
    for (int j = 0; j < s.hidden; ++j) sum += h[j] * w2[k * s.hidden + j];
    z[k] = sum;
  }
}

// Everything the engine evaluates for one picture in one of its four turns.
struct Case {
  int turn;
  float component[4][4][4];  // image turn m, grid turn t, output
  float mean[4][4];          // grid turn t, output
  float classes[4][4];
};

// Applied to a net's output as scale * z + shift before the sigmoid, one pair per net.
struct Params {
  float scale[3], shift[3];
};

inline float Sigmoid(float z) { return 1.0f / (1.0f + std::exp(-z)); }

// Each output votes for a turn after the known image and grid turns are taken off its index: j = 3
// with m = 1 and t = 1 votes for turn 1. Adding 8 keeps the remainder from going negative, as j -
// m - t can fall to -6. Returns -1 when the best score is below the cut.
int Decide(const Case& c, const Params& p, double cut) {
  double score[4] = {0, 0, 0, 0};
  for (int m = 0; m < 4; ++m)
    for (int t = 0; t < 4; ++t)
      for (int j = 0; j < 4; ++j)
        score[(j - m - t + 8) % 4] +=
            0.25 * Sigmoid(p.scale[0] * c.component[m][t][j] + p.shift[0]);
  // Every turn gathers 16 component votes of weight 0.25 and four from each colour net, so a score
  // stays within 4 + 3.6 + 1.2 = 8.8.
  for (int t = 0; t < 4; ++t)
    for (int j = 0; j < 4; ++j) {
      const float v = 0.9f * Sigmoid(p.scale[1] * c.mean[t][j] + p.shift[1]) +
                      0.3f * Sigmoid(p.scale[2] * c.classes[t][j] + p.shift[2]);
      score[(j - t + 4) % 4] += v;
    }
  const double best = MaxOfDoubles(score, 4);
  if (best < cut) return -1;
  return PickBestOrientation(score);
}

struct Tally {
  double right, wrong, undecided;
};

// Results are percentages of all cases, undecided ones included; with no cases all three are 0.
Tally Measure(const std::vector<Case>& cases, const Params& p, double cut) {
  int right = 0, wrong = 0, undecided = 0;
  for (const Case& c : cases) {
    const int r = Decide(c, p, cut);
    if (r < 0)
      ++undecided;
    else if (r == c.turn)
      ++right;
    else
      ++wrong;
  }
  const double n = std::max<size_t>(cases.size(), 1);
  return {100.0 * right / n, 100.0 * wrong / n, 100.0 * undecided / n};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8) {
    std::fprintf(stderr, "usage: %s SEED WRONG%% COMPONENT.w MEAN.w CLASS.w OUT.cpp FEATURES...\n",
                 argv[0]);
    return 2;
  }
  const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const double allowedWrong = std::atof(argv[2]);
  std::vector<float> nets[3];
  for (int i = 0; i < 3; ++i) nets[i] = ReadWeights(argv[3 + i], Floats(kShapes[i]));
  const std::string out = argv[6];

  // The calibration pictures and their cuts, by name, cut and turn.
  std::map<std::pair<uint32_t, int>, std::map<int, FeatureRecord>> pictures;
  // A repeated hash, cut and turn replaces the earlier record.
  for (int a = 7; a < argc; ++a)
    for (const FeatureRecord& r : ReadFeatureRecords(argv[a]))
      if (IsCalibration(r.hash)) pictures[{r.hash, r.cut}][r.turn] = r;
  std::vector<Case> cases;
  for (auto& [key, turns] : pictures) {
    // Every case below reads the features of all four turns, so an incomplete set is left out.
    if (turns.size() != 4) continue;
    for (int turn = 0; turn < 4; ++turn) {
      Case c{};
      c.turn = turn;
      for (int m = 0; m < 4; ++m) {
        // Image turn m is counted from the case's own turn: turn 3 with m = 2 reads the record of
        // turn 1. The copy is fresh for each m because the grid is rotated in place.
        std::vector<float> grid(turns[(turn + m) % 4].features,
                                turns[(turn + m) % 4].features + kComponentInputs);
        for (int t = 0; t < 4; ++t) {
          // Evaluated before rotating, so t = 0 is the grid as recorded.
          PreActivations(nets[0], kShapes[0], grid.data(), c.component[m][t]);
          RotateComponentGrid(grid.data(), 5, 5);
        }
      }
      const float* f = turns[turn].features;
      // A record holds component, colour-mean and colour-class features in that order. The colour
      // parts are stored unnormalised, so they are normalised here, once, before the grid turns.
      std::vector<float> mean(f + kComponentInputs, f + kComponentInputs + kColourMeanInputs);
      NormalizeColourFeatures(mean.data());
      std::vector<float> classes(f + kComponentInputs + kColourMeanInputs, f + kRecordFloats);
      NormalizeClassFeatures(classes.data());
      for (int t = 0; t < 4; ++t) {
        PreActivations(nets[1], kShapes[1], mean.data(), c.mean[t]);
        PreActivations(nets[2], kShapes[2], classes.data(), c.classes[t]);
        RotateFeatureGrid(mean.data(), 7, 7, 3);
        RotateFeatureGrid(classes.data(), 7, 7, 9);
      }
      cases.push_back(c);
    }
  }
  const double cut = MapConfidenceThreshold(kDefaultConfidence);
  std::fprintf(stderr, "%zu calibration cases, cut-off %.4f\n", cases.size(), cut);

  // What any cut-off could reach: cases ranked by the margin of their best score over the next.
  {
    const Params plain{{1, 1, 1}, {0, 0, 0}};
    std::vector<std::pair<double, bool>> ranked;
    for (const Case& c : cases) {
      double score[4] = {0, 0, 0, 0};
      // The same vote as Decide with scale 1 and shift 0, repeated here because the margin needs
      // all four scores.
      for (int m = 0; m < 4; ++m)
        for (int t = 0; t < 4; ++t)
          for (int j = 0; j < 4; ++j)
            score[(j - m - t + 8) % 4] += 0.25 * Sigmoid(c.component[m][t][j]);
      for (int t = 0; t < 4; ++t)
        for (int j = 0; j < 4; ++j)
          score[(j - t + 4) % 4] += 0.9f * Sigmoid(c.mean[t][j]) + 0.3f * Sigmoid(c.classes[t][j]);
      const int top = static_cast<int>(std::max_element(score, score + 4) - score);
      double second = -1;
      for (int k = 0; k < 4; ++k)
        if (k != top) second = std::max(second, score[k]);
      ranked.push_back({score[top] - second, top == c.turn});
    }
    std::sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first > b.first; });
    int right = 0, wrong = 0, bestRight = 0;
    // Accepts cases from the widest margin down. The wrong share is taken of all cases, not of
    // those accepted so far: with 1000 cases and 2 % allowed, bestRight stops growing at the 21st
    // wrong one.
    for (const auto& [margin, ok] : ranked) {
      (ok ? right : wrong) += 1;
      if (100.0 * wrong / ranked.size() <= allowedWrong) bestRight = right;
    }
    std::fprintf(stderr,
                 "forced right %.1f %%; by margin, at most %.1f %% right within %.1f %% wrong\n",
                 100.0 * right / std::max<size_t>(ranked.size(), 1),
                 100.0 * bestRight / std::max<size_t>(ranked.size(), 1), allowedWrong);
    (void)plain;
  }
  Params best{{1, 1, 1}, {0, 0, 0}};
  Tally bestTally = Measure(cases, best, cut);
  std::fprintf(stderr, "as trained: right %.1f wrong %.1f undecided %.1f\n", bestTally.right,
               bestTally.wrong, bestTally.undecided);
  // Keeping within the allowed wrong share comes first: with 2 % allowed, 60 right and 1.9 wrong
  // beats 80 right and 2.5 wrong. If both exceed it, fewer wrong wins; if both keep it, more right
  // wins, then fewer wrong.
  auto Better = [&](const Tally& t, const Tally& than) {
    const bool ok = t.wrong <= allowedWrong;
    const bool thanOk = than.wrong <= allowedWrong;
    if (ok != thanOk) return ok;
    if (!ok) return t.wrong < than.wrong;
    return t.right > than.right || (t.right == than.right && t.wrong < than.wrong);
  };
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(0, 1);
  for (int trial = 0; trial < 8000; ++trial) {
    Params p = best;
    // The first half draws all six values afresh, scales from 0.2 to 4 and shifts from -6 to 3.
    // The second half nudges one net of the best set found, by up to 0.1 in scale and 0.2 in
    // shift.
    if (trial < 4000) {
      for (int i = 0; i < 3; ++i) {
        p.scale[i] = 0.2f + 3.8f * uniform(random);
        p.shift[i] = -6.0f + 9.0f * uniform(random);
      }
    } else {
      const int i = static_cast<int>(random() % 3);
      // The floor keeps the scale positive; a negative one would reverse the order of the net's
      // outputs.
      p.scale[i] = std::max(0.05f, p.scale[i] + 0.2f * (uniform(random) - 0.5f));
      p.shift[i] += 0.4f * (uniform(random) - 0.5f);
    }
    const Tally t = Measure(cases, p, cut);
    if (Better(t, bestTally)) {
      best = p;
      bestTally = t;
    }
  }
  std::fprintf(stderr, "calibrated: right %.1f wrong %.1f undecided %.1f\n", bestTally.right,
               bestTally.wrong, bestTally.undecided);
  for (int i = 0; i < 3; ++i) {
    std::fprintf(stderr, "net %d: scale %.3f shift %.3f\n", i, best.scale[i], best.shift[i]);
    const Shape& s = kShapes[i];
    float* outputBias = nets[i].data() + s.hidden;
    float* w2 = nets[i].data() + s.hidden + 4 + s.hidden * s.inputs;
    for (int k = 0; k < 4; ++k) {
      // Folds the calibration into the weights, since scale * (bias + sum) + shift equals (scale *
      // bias + shift) + scale * sum. With scale 2 and shift -1, a bias of 0.5 becomes 0 and a
      // weight of 0.3 becomes 0.6. Hidden layers stay as trained.
      outputBias[k] = best.scale[i] * outputBias[k] + best.shift[i];
      for (int j = 0; j < s.hidden; ++j) w2[k * s.hidden + j] *= best.scale[i];
    }
  }
  return WriteNetTables(out, nets[0], nets[1], nets[2]) ? 0 : 1;
}
