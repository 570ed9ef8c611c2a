// Trains one of the three perceptrons of the orientation engine on features written by
// vk_orientation_features, and calibrates its output layer against held-out pictures.
//
//   vk_orientation_train_net KIND SEED EPOCHS RATE DECAY OUT.bin FEATURES...
//
// KIND is component, mean or class. Pictures whose name hash puts them in the held-out tenths are
// never trained on (the feature files carry the hash); the accuracy printed at the end is that of
// the calibration tenth. OUT receives the weight table as floats.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "imaging/orientation/features.h"
#include "training_records.h"

using namespace orientation;
using namespace orientation_tools;

namespace {

struct Sample {
  std::vector<float> x;
  int label;
};

struct Net {
  int inputs, hidden, outputs;
  std::vector<float> w;  // the engine's layout
  float* HiddenBias() { return w.data(); }
  float* OutputBias() { return w.data() + hidden; }
  float* W1() { return w.data() + hidden + outputs; }
  float* W2() { return W1() + hidden * inputs; }
};

// The samples that the engine's scoring itself evaluates: for component features every grid
// turn of every image turn, for colour features every grid turn.
void AddGridTurns(const std::string& kind, const float* features, int label,
                  std::vector<Sample>& out) {
  if (kind == "component") {
    std::vector<float> grid(features, features + kComponentInputs);
    for (int t = 0; t < 4; ++t) {
      out.push_back({grid, (label + t) % 4});
      RotateComponentGrid(grid.data(), 5, 5);
    }
  } else if (kind == "mean") {
    std::vector<float> grid(features + kComponentInputs,
                            features + kComponentInputs + kColourMeanInputs);
    NormalizeColourFeatures(grid.data());
    for (int t = 0; t < 4; ++t) {
      out.push_back({grid, (label + t) % 4});
      RotateFeatureGrid(grid.data(), 7, 7, 3);
    }
  } else {
    std::vector<float> grid(features + kComponentInputs + kColourMeanInputs,
                            features + kComponentInputs + kColourMeanInputs + kColourClassInputs);
    NormalizeClassFeatures(grid.data());
    for (int t = 0; t < 4; ++t) {
      out.push_back({grid, (label + t) % 4});
      RotateFeatureGrid(grid.data(), 7, 7, 9);
    }
  }
}

void Forward(Net& net, const float* x, float* h, float* o) {
  for (int j = 0; j < net.hidden; ++j) {
    float s = net.HiddenBias()[j];
    const float* row = net.W1() + j * net.inputs;
    for (int i = 0; i < net.inputs; ++i) s += x[i] * row[i];
    h[j] = 1.0f / (1.0f + std::exp(-s));
  }
  for (int k = 0; k < net.outputs; ++k) {
    float s = net.OutputBias()[k];
    const float* row = net.W2() + k * net.hidden;
    for (int j = 0; j < net.hidden; ++j) s += h[j] * row[j];
    o[k] = 1.0f / (1.0f + std::exp(-s));
  }
}

// Mini-batch gradient descent with momentum on the cross-entropy of four independent sigmoid
// outputs against one-hot targets; the batch gradient is summed over four threads.
void Train(Net& net, std::vector<Sample>& samples, int epochs, uint32_t seed, float rate,
           float decay) {
  std::mt19937 random(seed);
  const size_t n = net.w.size();
  std::vector<float> velocity(n, 0.0f);
  constexpr int kBatch = 64;
  constexpr int kThreads = 4;
  std::vector<std::vector<float>> gradients(kThreads, std::vector<float>(n));
  for (int epoch = 0; epoch < epochs; ++epoch) {
    std::shuffle(samples.begin(), samples.end(), random);
    // The rate falls in steps over the last half of the epochs.
    const float lr = rate * (epoch < epochs / 2 ? 1.0f : (epoch < epochs * 5 / 6 ? 0.3f : 0.1f));
    double loss = 0;
    int correct = 0;
    for (size_t start = 0; start < samples.size(); start += kBatch) {
      const size_t end = std::min(samples.size(), start + kBatch);
      std::vector<double> losses(kThreads, 0.0);
      std::vector<int> rights(kThreads, 0);
      auto work = [&](int t) {
        std::vector<float>& g = gradients[t];
        std::fill(g.begin(), g.end(), 0.0f);
        std::vector<float> h(net.hidden), o(net.outputs), dh(net.hidden);
        for (size_t s = start + t; s < end; s += kThreads) {
          const Sample& sample = samples[s];
          Forward(net, sample.x.data(), h.data(), o.data());
          int best = 0;
          for (int k = 1; k < net.outputs; ++k)
            if (o[k] > o[best]) best = k;
          rights[t] += best == sample.label;
          std::fill(dh.begin(), dh.end(), 0.0f);
          for (int k = 0; k < net.outputs; ++k) {
            const float target = k == sample.label ? 1.0f : 0.0f;
            const float ok = std::clamp(o[k], 1e-6f, 1 - 1e-6f);
            losses[t] -= target * std::log(ok) + (1 - target) * std::log(1 - ok);
            const float delta = o[k] - target;
            g[net.hidden + k] += delta;
            float* g2 =
                g.data() + net.hidden + net.outputs + net.hidden * net.inputs + k * net.hidden;
            const float* w2 = net.W2() + k * net.hidden;
            for (int j = 0; j < net.hidden; ++j) {
              g2[j] += delta * h[j];
              dh[j] += delta * w2[j];
            }
          }
          for (int j = 0; j < net.hidden; ++j) {
            const float d = dh[j] * h[j] * (1 - h[j]);
            g[j] += d;
            float* g1 = g.data() + net.hidden + net.outputs + j * net.inputs;
            for (int i = 0; i < net.inputs; ++i) g1[i] += d * sample.x[i];
          }
        }
      };
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
      for (auto& thread : threads) thread.join();
      const float scale = lr / static_cast<float>(end - start);
      for (size_t i = 0; i < n; ++i) {
        const float g = gradients[0][i] + gradients[1][i] + gradients[2][i] + gradients[3][i];
        // A little weight decay on the weights, none on the biases.
        const bool bias = i < static_cast<size_t>(net.hidden + net.outputs);
        velocity[i] = 0.9f * velocity[i] - scale * g - (bias ? 0.0f : lr * decay * net.w[i]);
        net.w[i] += velocity[i];
      }
      for (int t = 0; t < kThreads; ++t) {
        loss += losses[t];
        correct += rights[t];
      }
    }
    std::fprintf(stderr, "epoch %d loss %.4f train %.1f %%\n", epoch, loss / samples.size(),
                 100.0 * correct / samples.size());
  }
}

double Accuracy(Net& net, const std::vector<Sample>& samples) {
  std::vector<float> h(net.hidden), o(net.outputs);
  int correct = 0;
  for (const Sample& sample : samples) {
    Forward(net, sample.x.data(), h.data(), o.data());
    int best = 0;
    for (int k = 1; k < net.outputs; ++k)
      if (o[k] > o[best]) best = k;
    correct += best == sample.label;
  }
  return samples.empty() ? 0 : 100.0 * correct / samples.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8) {
    std::fprintf(stderr, "usage: %s component|mean|class SEED EPOCHS RATE DECAY OUT FEATURES...\n",
                 argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const int epochs = std::atoi(argv[3]);
  const float rate = static_cast<float>(std::atof(argv[4]));
  const float decay = static_cast<float>(std::atof(argv[5]));
  const std::string out = argv[6];
  Net net{};
  if (kind == "component")
    net = {kComponentInputs, 60, 4, {}};
  else if (kind == "mean")
    net = {kColourMeanInputs, 80, 4, {}};
  else if (kind == "class")
    net = {kColourClassInputs, 40, 4, {}};
  else
    return 2;

  std::vector<Sample> train, held;
  for (int a = 7; a < argc; ++a) {
    for (const FeatureRecord& record : ReadFeatureRecords(argv[a])) {
      if (IsTraining(record.hash))
        AddGridTurns(kind, record.features, record.turn, train);
      else if (IsCalibration(record.hash))
        AddGridTurns(kind, record.features, record.turn, held);
    }
  }
  std::fprintf(stderr, "%zu training samples, %zu held out\n", train.size(), held.size());
  std::mt19937 random(seed);
  const size_t count =
      net.hidden + net.outputs + net.hidden * net.inputs + net.outputs * net.hidden;
  net.w.resize(count);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  for (int j = 0; j < net.hidden; ++j)
    for (int i = 0; i < net.inputs; ++i)
      net.W1()[j * net.inputs + i] = normal(random) / std::sqrt(static_cast<float>(net.inputs)) * 2;
  for (int k = 0; k < net.outputs; ++k)
    for (int j = 0; j < net.hidden; ++j)
      net.W2()[k * net.hidden + j] = normal(random) / std::sqrt(static_cast<float>(net.hidden));
  Train(net, train, epochs, seed, rate, decay);
  std::fprintf(stderr, "held-out accuracy %.1f %%\n", Accuracy(net, held));
  FILE* file = std::fopen(out.c_str(), "wb");
  if (file == nullptr) return 1;
  std::fwrite(net.w.data(), sizeof(float), net.w.size(), file);
  std::fclose(file);
  return 0;
}
