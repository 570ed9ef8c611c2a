// Fine-tunes the three perceptrons together on the engine's own combination of their outputs:
// for every picture in each of its four turns, the four orientation scores are formed as the
// analysis forms them (16 component evaluations, 4 of each colour network) and the networks
// learn to put the largest score on the true turn (softmax cross-entropy over the scores).
//
//   vk_orientation_train_joint SEED EPOCHS RATE DECAY COMPONENT.w MEAN.w CLASS.w OUT_PREFIX
//   FEATURES...
//
// Writes OUT_PREFIX.component.w, OUT_PREFIX.mean.w and OUT_PREFIX.class.w, and the same after
// every epoch as OUT_PREFIX.eN.component.w and so on.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "imaging/orientation/features.h"
#include "training_records.h"

using namespace orientation;
using namespace orientation_tools;

namespace {

struct Net {
  int inputs, hidden;
  std::vector<float> w;
  const float* W1() const { return w.data() + hidden + 4; }
  const float* W2() const { return W1() + hidden * inputs; }
};

bool Read(const std::string& path, Net& net) {
  net.w.resize(net.hidden + 4 + net.hidden * net.inputs + 4 * net.hidden);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  const bool ok = std::fread(net.w.data(), sizeof(float), net.w.size(), f) == net.w.size();
  std::fclose(f);
  return ok;
}

bool Write(const std::string& path, const Net& net) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fwrite(net.w.data(), sizeof(float), net.w.size(), f);
  return std::fclose(f) == 0;
}

struct Pass {
  std::vector<float> h;
  float o[4];
};

void Forward(const Net& n, const float* x, Pass& p) {
  p.h.resize(n.hidden);
  for (int j = 0; j < n.hidden; ++j) {
    float s = n.w[j];
    const float* row = n.W1() + j * n.inputs;
    for (int i = 0; i < n.inputs; ++i) s += x[i] * row[i];
    p.h[j] = 1.0f / (1.0f + std::exp(-s));
  }
  for (int k = 0; k < 4; ++k) {
    float s = n.w[n.hidden + k];
    const float* row = n.W2() + k * n.hidden;
    for (int j = 0; j < n.hidden; ++j) s += p.h[j] * row[j];
    p.o[k] = 1.0f / (1.0f + std::exp(-s));
  }
}

// Adds the gradient of the loss for d(loss)/d(output k) = dOut[k].
void Backward(const Net& n, const float* x, const Pass& p, const float* dOut, float* g) {
  std::vector<float> dh(n.hidden, 0.0f);
  float* g2 = g + n.hidden + 4 + n.hidden * n.inputs;
  for (int k = 0; k < 4; ++k) {
    const float dz = dOut[k] * p.o[k] * (1 - p.o[k]);
    g[n.hidden + k] += dz;
    const float* w2 = n.W2() + k * n.hidden;
    for (int j = 0; j < n.hidden; ++j) {
      g2[k * n.hidden + j] += dz * p.h[j];
      dh[j] += dz * w2[j];
    }
  }
  for (int j = 0; j < n.hidden; ++j) {
    const float d = dh[j] * p.h[j] * (1 - p.h[j]);
    g[j] += d;
    float* g1 = g + n.hidden + 4 + j * n.inputs;
    for (int i = 0; i < n.inputs; ++i) g1[i] += d * x[i];
  }
}

// One picture cut with the features of its four turns, grid turns already applied.
struct Group {
  uint32_t hash;
  std::vector<float> component[4][4];  // image turn, grid turn
  std::vector<float> mean[4][4];       // image turn, grid turn
  std::vector<float> classes[4][4];
};

Group MakeGroup(const FeatureRecord* turns[4]) {
  Group g;
  g.hash = turns[0]->hash;
  for (int r = 0; r < 4; ++r) {
    const float* f = turns[r]->features;
    std::vector<float> c(f, f + kComponentInputs);
    std::vector<float> m(f + kComponentInputs, f + kComponentInputs + kColourMeanInputs);
    std::vector<float> k(f + kComponentInputs + kColourMeanInputs, f + kRecordFloats);
    NormalizeColourFeatures(m.data());
    NormalizeClassFeatures(k.data());
    for (int t = 0; t < 4; ++t) {
      g.component[r][t] = c;
      g.mean[r][t] = m;
      g.classes[r][t] = k;
      RotateComponentGrid(c.data(), 5, 5);
      RotateFeatureGrid(m.data(), 7, 7, 3);
      RotateFeatureGrid(k.data(), 7, 7, 9);
    }
  }
  return g;
}

constexpr float kSharpness = 3.0f;  // scores differ by a few tenths; the softmax needs them apart

// Loss and gradient of one picture in input turn r; returns whether the largest score is right.
bool Sample(const Net* nets, const Group& g, int r, std::vector<float>* grads, double& loss) {
  Pass comp[4][4], mean[4], cls[4];
  double score[4] = {0, 0, 0, 0};
  for (int m = 0; m < 4; ++m)
    for (int t = 0; t < 4; ++t) {
      Forward(nets[0], g.component[(r + m) % 4][t].data(), comp[m][t]);
      for (int j = 0; j < 4; ++j) score[(j - m - t + 8) % 4] += 0.25 * comp[m][t].o[j];
    }
  for (int t = 0; t < 4; ++t) {
    Forward(nets[1], g.mean[r][t].data(), mean[t]);
    Forward(nets[2], g.classes[r][t].data(), cls[t]);
    for (int j = 0; j < 4; ++j) score[(j - t + 4) % 4] += 0.9 * mean[t].o[j] + 0.3 * cls[t].o[j];
  }
  double top = *std::max_element(score, score + 4);
  double p[4], sum = 0;
  for (int k = 0; k < 4; ++k) sum += p[k] = std::exp(kSharpness * (score[k] - top));
  for (int k = 0; k < 4; ++k) p[k] /= sum;
  loss -= std::log(std::max(p[r], 1e-9));
  // d loss / d score[k] = sharpness × (p[k] − [k == r])
  double dScore[4];
  for (int k = 0; k < 4; ++k) dScore[k] = kSharpness * (p[k] - (k == r ? 1.0 : 0.0));
  for (int m = 0; m < 4; ++m)
    for (int t = 0; t < 4; ++t) {
      float d[4];
      for (int j = 0; j < 4; ++j) d[j] = static_cast<float>(0.25 * dScore[(j - m - t + 8) % 4]);
      Backward(nets[0], g.component[(r + m) % 4][t].data(), comp[m][t], d, grads[0].data());
    }
  for (int t = 0; t < 4; ++t) {
    float dm[4], dc[4];
    for (int j = 0; j < 4; ++j) {
      dm[j] = static_cast<float>(0.9 * dScore[(j - t + 4) % 4]);
      dc[j] = static_cast<float>(0.3 * dScore[(j - t + 4) % 4]);
    }
    Backward(nets[1], g.mean[r][t].data(), mean[t], dm, grads[1].data());
    Backward(nets[2], g.classes[r][t].data(), cls[t], dc, grads[2].data());
  }
  return std::max_element(score, score + 4) - score == r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 10) {
    std::fprintf(stderr,
                 "usage: %s SEED EPOCHS RATE DECAY COMPONENT.w MEAN.w CLASS.w OUT_PREFIX "
                 "FEATURES...\n",
                 argv[0]);
    return 2;
  }
  const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const int epochs = std::atoi(argv[2]);
  const float rate = static_cast<float>(std::atof(argv[3]));
  const float decay = static_cast<float>(std::atof(argv[4]));
  Net nets[3] = {
      {kComponentInputs, 60, {}}, {kColourMeanInputs, 80, {}}, {kColourClassInputs, 40, {}}};
  for (int i = 0; i < 3; ++i)
    if (!Read(argv[5 + i], nets[i])) {
      std::fprintf(stderr, "cannot read %s\n", argv[5 + i]);
      return 1;
    }
  const std::string prefix = argv[8];

  std::vector<FeatureRecord> records;
  for (int a = 9; a < argc; ++a) {
    std::vector<FeatureRecord> more = ReadFeatureRecords(argv[a]);
    records.insert(records.end(), more.begin(), more.end());
  }
  std::map<std::pair<uint32_t, int>, const FeatureRecord* [4]> byCut;
  for (const FeatureRecord& r : records) byCut[{r.hash, r.cut}][r.turn & 3] = &r;
  std::vector<Group> train, check;
  for (auto& [key, turns] : byCut) {
    if (!turns[0] || !turns[1] || !turns[2] || !turns[3]) continue;
    if (IsTraining(key.first))
      train.push_back(MakeGroup(turns));
    else if (IsCalibration(key.first) && key.second == 0)
      check.push_back(MakeGroup(turns));
  }
  records.clear();
  std::fprintf(stderr, "%zu training cuts, %zu calibration pictures\n", train.size(), check.size());

  std::mt19937 random(seed);
  std::vector<std::pair<int, int>> order;
  for (int i = 0; i < static_cast<int>(train.size()); ++i)
    for (int r = 0; r < 4; ++r) order.push_back({i, r});
  std::vector<float> velocity[3];
  for (int i = 0; i < 3; ++i) velocity[i].assign(nets[i].w.size(), 0.0f);
  constexpr int kThreads = 4;
  constexpr int kBatch = 32;
  for (int epoch = 0; epoch < epochs; ++epoch) {
    std::shuffle(order.begin(), order.end(), random);
    const float lr = rate * (epoch < epochs * 2 / 3 ? 1.0f : 0.3f);
    double loss = 0;
    long right = 0;
    for (size_t start = 0; start < order.size(); start += kBatch) {
      const size_t end = std::min(order.size(), start + kBatch);
      std::vector<float> grads[kThreads][3];
      double losses[kThreads] = {};
      long rights[kThreads] = {};
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t]() {
          for (int i = 0; i < 3; ++i) grads[t][i].assign(nets[i].w.size(), 0.0f);
          for (size_t s = start + t; s < end; s += kThreads)
            rights[t] += Sample(nets, train[order[s].first], order[s].second, grads[t], losses[t]);
        });
      for (auto& thread : threads) thread.join();
      for (int i = 0; i < 3; ++i)
        for (size_t k = 0; k < nets[i].w.size(); ++k) {
          float g = 0;
          for (int t = 0; t < kThreads; ++t) g += grads[t][i][k];
          velocity[i][k] = 0.9f * velocity[i][k] - lr * g / static_cast<float>(end - start) -
                           lr * decay * nets[i].w[k];
          nets[i].w[k] += velocity[i][k];
        }
      for (int t = 0; t < kThreads; ++t) {
        loss += losses[t];
        right += rights[t];
      }
    }
    long checked = 0, checkRight = 0;
    double checkLoss = 0;
    std::vector<float> scratch[3];
    for (int i = 0; i < 3; ++i) scratch[i].assign(nets[i].w.size(), 0.0f);
    for (const Group& g : check)
      for (int r = 0; r < 4; ++r) {
        ++checked;
        checkRight += Sample(nets, g, r, scratch, checkLoss);
      }
    std::fprintf(stderr, "epoch %d loss %.4f forced right %.1f %%, calibration %.1f %%\n", epoch,
                 loss / order.size(), 100.0 * right / order.size(),
                 checked ? 100.0 * checkRight / checked : 0.0);
    // Every epoch is kept, so that the calibration can pick the one that generalises best.
    const char* epochNames[3] = {".component.w", ".mean.w", ".class.w"};
    for (int i = 0; i < 3; ++i)
      if (!Write(prefix + ".e" + std::to_string(epoch) + epochNames[i], nets[i])) return 1;
  }
  const char* names[3] = {".component.w", ".mean.w", ".class.w"};
  for (int i = 0; i < 3; ++i)
    if (!Write(prefix + names[i], nets[i])) return 1;
  return 0;
}
