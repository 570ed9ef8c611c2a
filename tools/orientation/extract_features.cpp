// Computes the engine's own features of every picture of the folders, for training the three
// perceptrons. Each picture is cut at random to 4:3 or 3:4, mirrored at random, fitted as the
// analysis fits it, and measured in its four quarter turns.
//
//   vk_orientation_features OUT SEED CUTS FOLDER...
//
// OUT receives one record per cut and turn: uint32 name hash, int32 cut, int32 turn (the label),
// then 425 component, 147 colour-mean and 441 colour-class features as floats (unnormalised).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "imaging/orientation/analysis.h"
#include "imaging/orientation/features.h"
#include "picture_folder.h"
#include "training_records.h"

using namespace orientation;
using namespace orientation_tools;

namespace {

using Record = FeatureRecord;

bool Measure(const Picture& picture, int turn, Record& record) {
  const Picture turned = TurnClockwise(picture, turn);
  const std::vector<uint8_t> bgr = ToBlueGreenRed(turned);
  OrientationImage* fitted = nullptr;
  if (FitForAnalysis(bgr.data(), turned.width, turned.height, turned.width * 3, &fitted) != 0)
    return false;
  double component[kComponentInputs];
  double classes[kColourClassInputs];
  bool ok = ComponentCellFeatures(fitted, 5, 5, 17, component, 2) == 0 &&
            ColourMeanCellFeatures(fitted, 7, 7, record.features + kComponentInputs) == 0 &&
            ColourClassCellFeatures(fitted, 7, 7, 9, classes) == 0;
  for (int i = 0; i < kComponentInputs; ++i) record.features[i] = static_cast<float>(component[i]);
  for (int i = 0; i < kColourClassInputs; ++i)
    record.features[kComponentInputs + kColourMeanInputs + i] = static_cast<float>(classes[i]);
  ImgDestroy(fitted);
  record.turn = turn;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s OUT SEED CUTS FOLDER...\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const int cuts = std::atoi(argv[3]);
  const std::vector<std::string> paths =
      ListPictures(std::vector<std::string>(argv + 4, argv + argc));
  std::vector<std::vector<Record>> results(paths.size());
  std::atomic<size_t> next{0};
  auto work = [&]() {
    for (size_t i = next++; i < paths.size(); i = next++) {
      Picture picture;
      // Pictures kept for measuring are taken whole only.
      const int cutsHere = IsHeldOut(NameHash(paths[i])) ? 1 : cuts;
      if (!LoadPicture(paths[i], picture) || picture.width < 16 || picture.height < 16) continue;
      std::mt19937 random(seed * 7919u + static_cast<uint32_t>(i));
      for (int cut = 0; cut < cutsHere; ++cut) {
        Picture sample = picture;
        if (cut > 0) {
          // A random 4:3 or 3:4 cut of 60 to 100 % of the largest one that fits.
          const bool wide = random() % 2 == 0;
          const double aspect = wide ? 4.0 / 3.0 : 3.0 / 4.0;
          int w = picture.width, h = static_cast<int>(w / aspect);
          if (h > picture.height) {
            h = picture.height;
            w = static_cast<int>(h * aspect);
          }
          const double scale = 0.6 + 0.4 * std::uniform_real_distribution<double>(0, 1)(random);
          w = std::max(16, static_cast<int>(w * scale));
          h = std::max(16, static_cast<int>(h * scale));
          const int x = static_cast<int>(random() % (picture.width - w + 1));
          const int y = static_cast<int>(random() % (picture.height - h + 1));
          sample = Cut(picture, x, y, w, h, random() % 2 == 0);
        }
        for (int turn = 0; turn < 4; ++turn) {
          Record record{};
          record.hash = NameHash(paths[i]);
          record.cut = cut;
          if (Measure(sample, turn, record)) results[i].push_back(record);
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work);
  for (auto& thread : threads) thread.join();
  FILE* file = std::fopen(out.c_str(), "wb");
  if (file == nullptr) return 1;
  size_t written = 0;
  for (const auto& list : results)
    for (const Record& record : list) written += std::fwrite(&record, sizeof(record), 1, file);
  std::fclose(file);
  std::fprintf(stderr, "%zu pictures, %zu records\n", paths.size(), written);
  return 0;
}
