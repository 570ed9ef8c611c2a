#pragma once

// The pair tables between record values and setting-file values: {record, section}, the
// hundredths in which setting files keep lengths, and the names that follow from the model.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "records/option_ids.h"

struct ValuePair {
  int32_t record;
  int32_t section;
};

/// The document-source values of a setting file's scan section.
enum SectionSource : int32_t {
  kSectionAutomatic = 0,
  kSectionFlatbed = 1,
  kSectionFeederFront = 2,
  kSectionFeederDuplex = 3,
  kSectionOfficeFeeder = 6,
  kSectionOfficeFeederDuplex = 7,
  kSectionFeeder = 9,
};

/// The scanner's own source values, as its source list gives them and SetSource takes them.
inline constexpr uint32_t kScannerFlatbed = 0;
inline constexpr uint32_t kScannerFeeder = 0x10000;
inline constexpr uint32_t kScannerFeederTwoSided = 0x10001;
inline constexpr uint32_t kScannerFeederTwoSidedOther = 0x10002;
inline constexpr uint32_t kScannerPhotoFeeder = 0x40000;

/// The bits of the scanner's source-kind mask.
inline constexpr uint32_t kKindFlatbed = 1;
inline constexpr uint32_t kKindFeeder = 2;
inline constexpr uint32_t kKindFourth = 4;

/// Record document-source ids and their section values.
inline constexpr ValuePair SourceIdTable[] = {
    {kSourceIdFlatbed, kSectionFlatbed},
    {kSourceIdFeederFront, kSectionFeederFront},
    {kSourceIdFeederDuplex, kSectionFeederDuplex},
    {kSourceIdAutomatic, kSectionAutomatic},
    {kSourceIdFeederOffice, kSectionOfficeFeeder},
    {kSourceIdFeederOfficeDuplex, kSectionOfficeFeederDuplex},
    {kSourceIdFeeder, kSectionFeeder}};
inline constexpr ValuePair kImageTypeTable[] = {{7, 0}, {1, 1}, {4, 2}, {6, 3}};
inline constexpr ValuePair kImageOptionSettingTable[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
inline constexpr ValuePair kDropOutTable[] = {{0, 0},  {1, 1},      {2, 2},     {3, 3},
                                              {7, 4},  {8, 5},      {9, 6},     {10, 7},
                                              {11, 8}, {65535, -1}, {65535, -2}};
inline constexpr ValuePair kColorEnhanceTable[] = {{0, 0}, {1, 1},      {2, 2},     {3, 3},
                                                   {4, 4}, {5, 5},      {6, 6},     {7, 7},
                                                   {8, 8}, {65535, -1}, {65535, -2}};
inline constexpr ValuePair kTextEnhanceTable[] = {{0, 0}, {1, 1}};
inline constexpr ValuePair kRotationTable[] = {{0, 0}, {90, 1}, {180, 2}, {270, 3}};
inline constexpr ValuePair kBlankPageLevelTable[] = {{4, 3}, {1, 0}, {2, 1}, {3, 2}};
inline constexpr ValuePair kEdgeFillColorTable[] = {{1, 0}, {2, 1}};
inline constexpr ValuePair kSkewTypeTable[] = {{1, 1}, {2, 2}, {3, 3}};
inline constexpr ValuePair kStitchingTable[] = {{0, 0}, {1, 1}, {2, 2}};
inline constexpr ValuePair kFolderTable[] = {{1, 0}, {2, 1}, {3, 2}};
inline constexpr ValuePair kPdfCompressionTable[] = {{1, 0}, {8, 1}};
inline constexpr ValuePair kPdfPageSizeTable[] = {{9, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},
                                                  {5, 5}, {6, 6}, {7, 7}, {8, 8}};
inline constexpr ValuePair kTiffMonoTable[] = {{1, 0}, {4, 1}};
inline constexpr ValuePair kTiffColorTable[] = {{1, 0}, {5, 2}, {7, 1}};
inline constexpr ValuePair kTiffByteOrderTable[] = {{0x4949, 0}, {0x4D4D, 1}};
inline constexpr ValuePair kColorCorrectionTable[] = {{0, 0}, {1, 1}, {2, 2}};
inline constexpr ValuePair kGammaTable[] = {{18, 18}, {22, 22}};
inline constexpr ValuePair kBindingTable[] = {{0, 0}, {1, 1}};
inline constexpr ValuePair kDoubleFeedLevelTable[] = {{0, 0}, {1, 1}};

/// The section value of a record value; false when the table has none.
inline bool LookupIdByValue(std::span<const ValuePair> table, int32_t record, int32_t& section) {
  for (const ValuePair& p : table) {
    if (p.record == record) {
      section = p.section;
      return true;
    }
  }
  return false;
}

/// The record value of a section value, compared as 16-bit numbers; false when none.
inline bool LookupValueById(std::span<const ValuePair> table, int32_t section, int32_t& record) {
  for (const ValuePair& p : table) {
    if (static_cast<int16_t>(p.section) == static_cast<int16_t>(section)) {
      record = p.record;
      return true;
    }
  }
  return false;
}

/// Hundredths of a length, truncated; the small addition keeps 0.29 at 29. A stored text can hold
/// any number: one beyond the range of the result is cut to it.
inline int32_t Hundredths(double value) {
  if (std::isnan(value)) return 0;
  double magnitude = std::min(std::fabs(value) * 100.0 + 1e-6, double{INT32_MAX});
  auto whole = static_cast<int32_t>(magnitude);
  return value < 0 ? -whole : whole;
}

/// The model's own default setting file, in the program's folder.
inline constexpr char kModelDefaultFile[] = "0000.ssf";

/// The key of a model below the product's key, and the model's name in setting files.
inline std::string ModelKeyOf(uint16_t modelId) {
  char key[8];
  std::snprintf(key, sizeof key, "VK%04X", static_cast<unsigned>(modelId));
  return key;
}
