// The feature records that vk_orientation_features writes and the trainers read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/orientation/features.h"

namespace orientation_tools {

inline constexpr int kRecordFloats = orientation::kComponentInputs +
                                     orientation::kColourMeanInputs +
                                     orientation::kColourClassInputs;

struct FeatureRecord {
  uint32_t hash;  // of the picture's file name
  int32_t cut;    // 0 the whole picture, else a random cut
  int32_t turn;   // clockwise quarter turns away from upright: the label
  float features[kRecordFloats];
};

/// A tenth of the pictures is kept for measuring and another tenth for calibrating; neither is
/// trained on.
inline bool IsHeldOut(uint32_t hash) { return hash % 10 == 0; }
inline bool IsCalibration(uint32_t hash) { return hash % 10 == 1; }
inline bool IsTraining(uint32_t hash) { return hash % 10 >= 2; }

inline std::vector<FeatureRecord> ReadFeatureRecords(const std::string& path) {
  std::vector<FeatureRecord> records;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return records;
  FeatureRecord record;
  while (std::fread(&record, sizeof(record), 1, file) == 1) records.push_back(record);
  std::fclose(file);
  return records;
}

}  // namespace orientation_tools
