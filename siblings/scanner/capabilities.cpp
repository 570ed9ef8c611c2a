// The table of capabilities of the five sample scanners.

#include "capabilities.h"

namespace {
constexpr uint32_t F = static_cast<uint32_t>(Model::kFlatbed);
constexpr uint32_t M = static_cast<uint32_t>(Model::kFilm);
constexpr uint32_t D = static_cast<uint32_t>(Model::kFeeder);
constexpr uint32_t O = static_cast<uint32_t>(Model::kFeederOnly);
constexpr uint32_t P = static_cast<uint32_t>(Model::kPhotoFeeder);
constexpr uint32_t A = kAllModels;
using K = ValueKind;
}  // namespace

const std::vector<CapabilityRow>& CapabilityTable() {
  // clang-format off
  static const std::vector<CapabilityRow> rows = {
      {0, K::kSpecial, A, ""}, {1, K::kSpecial, A, ""}, {2, K::kSpecial, A, ""},
      {3, K::kSpecial, A, ""}, {4, K::kSpecial, A, ""}, {5, K::kSpecial, A, ""},
      // Document sources.
      {6, K::kListByValue, F, "0;0", 0, true},
      {6, K::kListByValue, M, "0,0x20003,0x20004,0x20005;0", 0, true},
      {6, K::kListByValue, D, "0,0x10001;0", 0, true},
      {6, K::kListByValue, O, "0x10000;0", 0, true},
      {6, K::kListByValue, P, "0x40000;0", 0, true},
      {7, K::kListByValue, A, "0x10001,0x20008,0x20010,0x30018,0x30030;0x30018", 0, true},
      {8, K::kRange, A, "-1000,1000,1,0,0"}, {9, K::kRange, A, "-1000,1000,1,0,0"},
      {10, K::kFlag, A, "0"},  // mirror image
      {11, K::kNames, A, "None,Sharp text,Line art,Error diffusion,Dither A,Dither B;0"},
      {12, K::kByValue, A, "0"}, {13, K::kFlag, A, "0"}, {14, K::kRange, A, "0,255,1,110,110"},
      {15, K::kArea, A, "0,0,8.5,11.7"},
      {16, K::kListByValue, A, "1,2;1"},
      {17, K::kRange, A, "50,1200,1,300,300"}, {18, K::kRange, A, "50,1200,1,300,300"},
      {17, K::kRange, P, "50,600,1,300,300"}, {18, K::kRange, P, "50,600,1,300,300"},
      {19, K::kSpecial, A, "1200,1200,1,1200,1200"},
      {21, K::kRange, A, "0.5,4,0.01,1,1"}, {22, K::kRange, A, "0.5,4,0.01,1,1"},
      {23, K::kFlag, A, "0"}, {24, K::kNumber, A, "0"}, {25, K::kFlag, M, "0"},
      {26, K::kFlag, A, "0"}, {27, K::kText, A, "ORVEX Scanner.icm"},
      {28, K::kText, A, "sRGB Color Space Profile.icm"}, {29, K::kNumber, A, "0"},
      {30, K::kNumber, F | D | O | P, "0"}, {30, K::kNumber, M, "1"}, {31, K::kSpecial, A, ""}, {32, K::kNumber, A, "0"},
      {33, K::kNumber, A, "0"},
      {34, K::kNumber, F, "0x0101"}, {34, K::kNumber, M, "0x0102"}, {34, K::kNumber, D, "0x0103"},
      {34, K::kNumber, O, "0x0104"}, {34, K::kNumber, P, "0x0105"},
      {35, K::kText, F, "ORVEX Virtual Flatbed"}, {35, K::kText, M, "ORVEX Virtual Film Scanner"},
      {35, K::kText, D, "ORVEX Virtual Office Scanner"},
      {35, K::kText, O, "ORVEX Virtual Sheet Feeder"},
      {35, K::kText, P, "ORVEX Virtual Photo Feeder"}, {36, K::kFlag, A, "1"},
      {38, K::kSpecial, A, ""}, {40, K::kSpecial, A, "1,2,3,5;0"}, {41, K::kFlag, A, "0"},
      {42, K::kByValue, A, "1"}, {43, K::kFlag, A, "0"}, {44, K::kList, A, "2,3,4;0"}, {45, K::kReal, A, "600.0"},
      {46, K::kNumber, D | O, "0"}, {47, K::kByValue, A, "0"},
      {48, K::kRange, M, "0,50,1,25,25"},
      {49, K::kByValue, A, "0"}, {50, K::kByValue, A, "2"}, {51, K::kFlag, A, "0"},
      {52, K::kList, A, "1,2,3;1"}, {54, K::kFlag, D | O, "0"},
      {55, K::kRange, A, "1,3,0.1,2.2,2.2"}, {56, K::kFlag, A, "1"},
      {57, K::kFlag, M, "0"}, {58, K::kList, M, "0,1,2;1"},
      {60, K::kFlag, A, "0"}, {61, K::kFlag, M, "0"}, {62, K::kList, M, "0,1;0"},
      {63, K::kReal, M, "1200.0"}, {64, K::kFlag, A, "0"}, {65, K::kList, A, "1,2,3;1"},
      {66, K::kText, A, ""}, {68, K::kFlag, P, "0"}, {69, K::kFlag, P, "0"},
      {70, K::kListByValue, A, "0,1,2;3"}, {72, K::kFlag, D | O, "1"},
      {73, K::kNumber, A, "0"}, {74, K::kFlag, D | O, "1"}, {76, K::kSpecial, A, ""},
      {77, K::kFlag, D | O | P, "0"}, {78, K::kBlob, A, "", 768}, {80, K::kSpecial, A, ""},
      {82, K::kSpecial, A, ""}, {84, K::kFlag, A, "0"}, {85, K::kBlob, A, "", 42},
      {86, K::kNumber, A, "0"}, {87, K::kSpecial, A, ""}, {88, K::kSpecial, A, ""},
      {89, K::kNumber, A, "0"}, {90, K::kSpecial, A, ""}, {91, K::kSpecial, A, ""},
      {93, K::kNumber, A, "0"}, {94, K::kSpecial, M, ""},
      {97, K::kFlag, M, "0"}, {98, K::kArea, M, "0,0,2.4,9"}, {99, K::kArea, M, "0,0,2.4,9"},
      {100, K::kArea, M, "0,0,2.4,9"}, {101, K::kFlag, M, "0"}, {102, K::kNumber, A, "0"},
      {103, K::kNumber, A, "4"}, {104, K::kSpecial, A, ""}, {105, K::kSpecial, A, ""},
      {108, K::kSpecial, A, ""}, {109, K::kSpecial, A, ""}, {110, K::kSpecial, A, ""},
      {111, K::kSpecial, A, ""}, {112, K::kSpecial, A, ""}, {113, K::kSpecial, A, ""},
      {114, K::kSpecial, A, ""}, {115, K::kNumber, A, "0"}, {116, K::kSpecial, A, "0"},
      {117, K::kList, A, "1,2,3;0"}, {118, K::kNumber, A, "3"}, {122, K::kFlag, A, "0"},
      {123, K::kSpecial, D | O, "1"},
      {125, K::kFlag, A, "0"},  // a byte the writers receive
      {126, K::kFlag, F | M | D, "1"},
      {127, K::kFlag, D, "1"}, {128, K::kSpecial, D | O | P, ""}, {129, K::kNumber, A, "0"},
      {130, K::kFlag, A, "0"}, {131, K::kNumber, A, "0"}, {133, K::kFlag, A, "0"},
      {135, K::kFlag, D | O, "0"}, {136, K::kFlag, A, "0"}, {137, K::kBlob, A, "", 8},
      {138, K::kNumber, D | O, "0"}, {139, K::kNumber, A, "0"}, {140, K::kFlag, A, "0"},
      {141, K::kBlob, A, "1,1,1", 6}, {143, K::kFlag, A, "0"},
      {144, K::kBlob, A, "", 50}, {145, K::kList, A, "4,5,6,7,8,0xFFFF;0"},
      {146, K::kList, A, "0,1,2,4,5,6,7,8,0xFFFF;0"}, {147, K::kSpecial, A, ""},
      {148, K::kList, D | O, "0,1,2;0"}, {149, K::kShortList, F | P, "0"},
      {149, K::kShortList, M, "0,2"}, {149, K::kShortList, D, "0,1"},
      {149, K::kShortList, O, "1"}, {150, K::kFlag, A, "0"}, {151, K::kReal, A, "0"},
      {152, K::kNumber, A, "0"}, {153, K::kList, A, "0;0"}, {154, K::kFlag, D | O, "0"},
      {155, K::kNumber, A, "84"}, {156, K::kNumber, A, "0"}, {157, K::kFlag, F | M | D, "1"},
      {159, K::kFlag, A, "0"}, {160, K::kSpecial, A, ""}, {161, K::kFlag, A, "0"},
      {163, K::kNumber, A, "1"}, {165, K::kNumber, D, "0"}, {167, K::kNumber, D, "0"},
      {169, K::kSpecial, A, "0"}, {171, K::kFlag, F | M, "0"}, {172, K::kSpecial, A, ""},
  };
  // clang-format on
  return rows;
}

ValueKind KindOfSlot(uint32_t slot) {
  for (const CapabilityRow& row : CapabilityTable())
    if (row.slot == slot) return row.kind;
  return ValueKind::kFlag;
}
