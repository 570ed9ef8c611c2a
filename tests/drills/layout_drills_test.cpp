// Every packed record is read where it is written. Each record that crosses to another library or
// is stored as a block has each field at the byte offset and of the width that its contract gives.
// The shipped 32-bit build checks the whole table as it compiles record_pins.cpp; this drill checks
// it in the 64-bit build, where the fields before the first pointer or handle lie where the 32-bit
// build puts them, the later ones keep their widths and every pointer or handle widens. The
// scanner-access library's own object carries two fields behind its table pointer, which
// offsetof cannot reach: the proxy's tests measure them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drills/drill_support.h"
#include "drills/record_layouts.h"

namespace {

enum class Build64 { Same, Shifted, Widened };
enum class Group { Library, Kept };

struct FieldRow {
  const char* field;
  size_t offset;  // in this build
  size_t width;
  size_t contractOffset;  // in the shipped 32-bit build
  size_t contractWidth;
  Build64 build64;
};

/// One record of the table with its size and its fields.
struct RecordCase {
  const char* name;
  size_t size;
  size_t contractSize;
  Build64 build64;
  Group group;
  std::vector<FieldRow> fields;
};

constexpr bool kShippedBuild = sizeof(void*) == 4;

std::vector<RecordCase> Records() {
  std::vector<RecordCase> records;
#define VK_SIZE_ROW(record, size, build64, group) \
  records.push_back({#record, sizeof(record), size, Build64::build64, Group::group, {}});
  VK_RECORD_SIZES(VK_SIZE_ROW)
#undef VK_SIZE_ROW
  auto add = [&](const char* record, const FieldRow& row) {
    for (RecordCase& found : records)
      if (std::string(found.name) == record) return found.fields.push_back(row);
    ADD_FAILURE() << record << " has fields but no size row";
  };
#define VK_FIELD_ROW(record, field, offset, width, build64)                                    \
  add(#record, {#field, offsetof(record, field), VK_FIELD_WIDTH(record, field), offset, width, \
                Build64::build64});
  VK_RECORD_FIELDS(VK_FIELD_ROW)
#undef VK_FIELD_ROW
  return records;
}

/// What differs from the contract, or empty.
std::string CheckField(const RecordCase& record, const FieldRow& row) {
  std::string name = std::string(record.name) + "::" + row.field;
  bool placed = row.offset == row.contractOffset;
  bool sized = row.width == row.contractWidth;
  if (!kShippedBuild && row.build64 == Build64::Shifted) placed = true;
  if (!kShippedBuild && row.build64 == Build64::Widened) {
    placed = true;
    sized = row.width > row.contractWidth;
  }
  if (placed && sized) return {};
  return name + " lies at " + std::to_string(row.offset) + " with " + std::to_string(row.width) +
         " bytes; its contract puts it at " + std::to_string(row.contractOffset) + " with " +
         std::to_string(row.contractWidth);
}

std::string CheckSize(const RecordCase& record) {
  bool sized = record.size == record.contractSize;
  if (!kShippedBuild && record.build64 == Build64::Widened)
    sized = record.size > record.contractSize;
  if (sized) return {};
  return std::string(record.name) + " takes " + std::to_string(record.size) +
         " bytes; its contract gives " + std::to_string(record.contractSize);
}

TEST(LayoutDrills, EveryFieldLiesWhereItsContractPutsIt) {
  // The short table takes the records that cross to another library; the long one also those
  // that are stored or kept whole.
  std::vector<RecordCase> records = Records();
  if (!LongDrills())
    std::erase_if(records, [](const RecordCase& r) { return r.group != Group::Library; });
  size_t fields = 0;
  size_t failures = 0;
  for (const RecordCase& record : records) {
    std::vector<std::string> faults;
    if (std::string fault = CheckSize(record); !fault.empty()) faults.push_back(fault);
    for (const FieldRow& row : record.fields) {
      ++fields;
      if (std::string fault = CheckField(record, row); !fault.empty()) faults.push_back(fault);
    }
    failures += faults.size();
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
  }
  PrintDrillCount("record layouts", records.size(), fields, failures);
}

// The drill lets a field marked Shifted or Widened move in the 64-bit build, so a wrong mark would
// hide a moved field: a field moves only behind a widened one, and a record widens only with one.
TEST(LayoutDrills, OnlyAWiderFieldMovesTheFieldsBehindIt) {
  for (const RecordCase& record : Records()) {
    bool widened = false;
    for (const FieldRow& row : record.fields) {
      if (row.build64 == Build64::Same) {
        EXPECT_FALSE(widened) << record.name << "::" << row.field << " follows a wider field";
      }
      if (row.build64 == Build64::Shifted) {
        EXPECT_TRUE(widened) << record.name << "::" << row.field << " follows no wider field";
      }
      if (row.build64 == Build64::Widened) widened = true;
    }
    EXPECT_EQ(record.build64 == Build64::Widened, widened) << record.name;
  }
}

}  // namespace
