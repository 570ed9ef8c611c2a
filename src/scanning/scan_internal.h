#pragma once

// Helpers shared by the scan engine's files: resource strings of the option lists and the
// scanner's list answers.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

/// A string of the resource library, empty when missing.
std::string ScanString(uint32_t id);
/// The decimal number that a count string holds (0 when missing).
int32_t ScanCount(uint32_t id);
/// A resource string cut at its commas into maxFields fields, the missing ones empty; "$" stands
/// for a comma, and the last field keeps any further commas.
std::vector<std::string> ScanFields(uint32_t id, size_t maxFields);
/// The decimal number at the start of a field (0 when there is none).
int32_t FieldNumber(const std::string& field);

/// The units in which slot 76 takes and answers an area.
enum AreaUnit : uint32_t {
  kAreaUnitInches = 0,
  kAreaUnitOutputPixels = 5,  // the second area, in pixels of the output
};

/// The double-feed detection levels of slot 148; 0 is off.
enum DoubleFeedLevel : uint32_t {
  kDoubleFeedStandard = 1,
  kDoubleFeedHigh = 2,
};

/// The item ids of the double-feed list, which settings store.
enum DoubleFeedItemId : uint32_t {
  kDoubleFeedItemHigh = 0,
  kDoubleFeedItemStandard = 1,
};

/// Frees a list's items and empties it.
template <typename List>
void ReleaseList(List* list) {
  delete[] list->items;
  list->items = nullptr;
  list->count = 0;
}

/// Room for count items, at least one, value-initialised; null when it cannot be had.
template <typename Item>
Item* AllocateItems(int32_t count) {
  return new (std::nothrow) Item[static_cast<size_t>(std::max(count, 1))]();
}

/// A list answer of the scanner, copied out of its global block.
struct ListAnswer {
  std::vector<uint32_t> values;
  uint32_t currentIndex = 0;
  bool Holds(uint32_t value) const;
  uint32_t Current() const;
};

/// Locks, copies, unlocks and frees a list block; false when it cannot be locked (it is freed).
bool TakeListBlock(HGLOBAL block, ListAnswer* answer);

/// Copies a text into a fixed field, cut at a character boundary.
void CopyName(char* field, size_t size, const std::string& text);
