#include "table_writer.h"

#include <cstdio>
#include <string>

namespace orientation_tools {

namespace {

// A float literal that C++ reads back exactly: %.9g, with a point where it printed none.
std::string Literal(float v) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.9g", v);
  std::string out = text;
  if (out.find_first_of(".en") == std::string::npos) out += ".0";
  return out + "f";
}

void WriteFloats(FILE* f, const char* name, const std::vector<float>& values) {
  std::fprintf(f, "const float %s[%zu] = {\n", name, values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    std::fprintf(f, "%s%s,%s", i % 6 == 0 ? "    " : " ", Literal(values[i]).c_str(),
                 i % 6 == 5 || i + 1 == values.size() ? "\n" : "");
  }
  std::fprintf(f, "};\n");
}

void Repeat(std::vector<float>& out, std::initializer_list<float> cell, int cells) {
  for (int i = 0; i < cells; ++i) out.insert(out.end(), cell.begin(), cell.end());
}

}  // namespace

bool WriteNetTables(const std::string& path, const std::vector<float>& component,
                    const std::vector<float>& mean, const std::vector<float>& classes) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f,
               "// Perceptron weights and input normalisation of the orientation engine, written\n"
               "// by vk_orientation_calibrate (tools/orientation). Do not edit by hand.\n"
               "#include \"imaging/orientation/tables.h\"\n\nnamespace orientation {\n\n"
               "// clang-format off\n");
  // Every cell of a grid is normalised like the first, since grids are turned after normalising.
  std::vector<float> offsets, scales, maxima;
  Repeat(offsets, {0.0f, 19.15f, 62.5954f}, 49);
  Repeat(scales, {255.0f, 221.6813f, 198.6408f}, 49);
  Repeat(maxima, {4647, 5128, 4928, 4846, 4877, 4955, 4940, 4441, 0}, 49);
  WriteFloats(f, "ColourMeanOffsets", offsets);
  WriteFloats(f, "ColourMeanScales", scales);
  WriteFloats(f, "ColourClassMaxima", maxima);
  WriteFloats(f, "ComponentNetWeights", component);
  WriteFloats(f, "ColourMeanNetWeights", mean);
  WriteFloats(f, "ColourClassNetWeights", classes);
  std::fprintf(f, "// clang-format on\n\n}  // namespace orientation\n");
  return std::fclose(f) == 0;
}

bool WriteCascadeTables(const std::string& path, const CascadeTables& t) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f,
               "// Face cascade and skin-colour cube of the orientation engine, written by\n"
               "// vk_orientation_train_faces (tools/orientation). Do not edit by hand.\n"
               "#include \"imaging/orientation/tables.h\"\n\nnamespace orientation {\n\n"
               "// clang-format off\n");
  std::fprintf(f, "const uint8_t FdRectangles[kFdRectangles][4] = {\n");
  for (size_t i = 0; i < t.rectangles.size(); ++i)
    std::fprintf(f, "%s{%d, %d, %d, %d},%s", i % 6 == 0 ? "    " : " ", t.rectangles[i][0],
                 t.rectangles[i][1], t.rectangles[i][2], t.rectangles[i][3],
                 i % 6 == 5 || i + 1 == t.rectangles.size() ? "\n" : "");
  std::fprintf(f, "};\nconst uint16_t FdClassifiers[kFdClassifiers][3] = {\n");
  for (size_t i = 0; i < t.classifiers.size(); ++i)
    std::fprintf(f, "%s{0x%04x, 0x%04x, 0x%04x},%s", i % 4 == 0 ? "    " : " ", t.classifiers[i][0],
                 t.classifiers[i][1], t.classifiers[i][2],
                 i % 4 == 3 || i + 1 == t.classifiers.size() ? "\n" : "");
  std::fprintf(f, "};\n");
  WriteFloats(f, "FdThresholds", t.thresholds);
  std::fprintf(f, "const float FdLeaves[kFdClassifiers][2] = {\n");
  for (size_t i = 0; i < t.leaves.size(); ++i)
    std::fprintf(f, "%s{%s, %s},%s", i % 4 == 0 ? "    " : " ", Literal(t.leaves[i][0]).c_str(),
                 Literal(t.leaves[i][1]).c_str(),
                 i % 4 == 3 || i + 1 == t.leaves.size() ? "\n" : "");
  std::fprintf(f, "};\n");
  WriteFloats(f, "FdStageThresholds", t.stageThresholds);
  std::fprintf(f, "const uint32_t FdSkinTable[1024] = {\n");
  for (size_t i = 0; i < t.skin.size(); ++i)
    std::fprintf(f, "%s0x%08xu,%s", i % 6 == 0 ? "    " : " ", t.skin[i],
                 i % 6 == 5 || i + 1 == t.skin.size() ? "\n" : "");
  std::fprintf(f, "};\n// clang-format on\n\n}  // namespace orientation\n");
  return std::fclose(f) == 0;
}

}  // namespace orientation_tools
