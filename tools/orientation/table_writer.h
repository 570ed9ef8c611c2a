// Writes trained tables as C++ source for src/imaging/orientation/.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orientation_tools {

// Returns false when the file cannot be opened or closing it reports an error.
bool WriteNetTables(const std::string& path, const std::vector<float>& component,
                    const std::vector<float>& mean, const std::vector<float>& classes);

// Entry i of classifiers, thresholds and leaves describes the same stump, stage after stage.
// Classifiers refer to rectangles by position, so the rectangles must not be reordered on their
// own.
struct CascadeTables {
  std::vector<std::array<uint8_t, 4>> rectangles;    // 2446
  std::vector<std::array<uint16_t, 3>> classifiers;  // 1897
  std::vector<float> thresholds;                     // 1897
  std::vector<std::array<float, 2>> leaves;          // 1897
  std::vector<float> stageThresholds;                // 25
  std::vector<uint32_t> skin;                        // 1024
};

bool WriteCascadeTables(const std::string& path, const CascadeTables& tables);

}  // namespace orientation_tools
