// Resource strings of the option lists and the scanner's list blocks.

#include <algorithm>
#include <cstdlib>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "scanning/host_calls.h"
#include "scanning/scan_internal.h"
#include "vkui/iif.h"

// Turns resource strings and the scanner's global memory blocks into plain values for the option
// lists. Texts come from the library that g_ScanHost supplies, so without a host each string is
// empty and each count 0. TakeListBlock fills a ListAnswer, which Holds and Current then query
// without the block.
ScanHost* g_ScanHost = nullptr;

std::string ScanString(uint32_t id) {
  HMODULE library = g_ScanHost ? g_ScanHost->ResourceLibrary() : nullptr;
  if (!library) return {};
  char text[1024];
  int length = LoadStringA(library, id, text, sizeof text);
  return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

int32_t FieldNumber(const std::string& field) {
  return static_cast<int>(std::strtol(field.c_str(), nullptr, 10));
}

int32_t ScanCount(uint32_t id) { return FieldNumber(ScanString(id)); }

std::vector<std::string> ScanFields(uint32_t id, size_t maxFields) {
  std::vector<std::string> fields;
  std::string text = ScanString(id);
  std::string field;
  for (char c : text) {
    // With maxFields 3, "a$b,c,d,e" becomes "a,b", "c" and "d,e".
    if (c == ',' && fields.size() + 1 < maxFields) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c == '$' ? ',' : c;
    }
  }
  fields.push_back(field);
  fields.resize(maxFields);
  return fields;
}

bool ListAnswer::Holds(uint32_t value) const {
  return std::find(values.begin(), values.end(), value) != values.end();
}

uint32_t ListAnswer::Current() const {
  return currentIndex < values.size() ? values[currentIndex] : 0;
}

bool TakeListBlock(HGLOBAL handle, ListAnswer* answer) {
  // Owns the handle, so each return frees it; data, declared later, is unlocked first.
  GlobalBlock block(handle);
  LockedGlobal<uint8_t> data(block.Get());
  if (!data) return false;
  ListBlockHeader header{};
  size_t size = block.Size();
  if (size < sizeof header) return false;
  std::copy_n(data.Data(), sizeof header, reinterpret_cast<uint8_t*>(&header));
  // A block shorter than its count says is read as far as it goes.
  size_t room = (size - sizeof header) / sizeof(uint32_t);
  // A header that claims 10 values in a block with room for 4 yields 4.
  size_t count = std::min<size_t>(header.count, room);
  answer->values.resize(count);
  std::copy_n(data.Data() + sizeof header, count * sizeof(uint32_t),
              reinterpret_cast<uint8_t*>(answer->values.data()));
  // Copied unchecked; Current() tests it against the values.
  answer->currentIndex = header.currentIndex;
  return true;
}

void CopyName(char* field, size_t size, const std::string& text) {
  CopyBounded(std::span<char>(field, size), text);
}
