#pragma once

// The virtual scanner's capabilities: one row per slot and model, the form of its value and what
// it holds until the user interface changes it. scanner.ini can switch a slot off, refuse it or
// give it other values in the same notation.

#include <cstdint>
#include <string>
#include <vector>

/// The sample scanners.
enum class Model : uint32_t {
  kFlatbed = 1,       // flatbed only
  kFilm = 2,          // flatbed with a film unit
  kFeeder = 4,        // flatbed with a two-sided document feeder
  kFeederOnly = 8,    // a one-sided feeder without flatbed
  kPhotoFeeder = 16,  // a sheet-fed photo scanner (source 0x40000)
};
inline constexpr uint32_t kAllModels = 31;
inline constexpr uint32_t kFlatbedModels = 1 | 2 | 4;
inline constexpr uint32_t kFeederModels = 4 | 8;

/// How a slot's value travels.
enum class ValueKind {
  kFlag,         // u8 by pointer
  kNumber,       // u32 by pointer
  kList,         // message 0: list block; set and get: u32 by pointer
  kListByValue,  // message 0: list block through the value; set: the value itself
  kByValue,      // set: the value itself
  kRange,        // RangeRecord
  kArea,         // AreaRecord
  kText,         // message 0 and 2: char[34]; set: a text
  kNames,        // message 0: a list block of 34-byte names; set: a name
  kBlob,         // set: a record of blobSize bytes, copied; message 0 and 2 copy it back
  kReal,         // f64 by pointer
  kShortList,    // message 0: a short-array block
  kSpecial,      // handled by its own member
};

/// One row of the table. values uses the notation of scanner.ini: numbers for kFlag, kNumber and
/// kByValue; "v1,v2,...;current" for lists; five reals for ranges; four for areas; the text itself.
struct CapabilityRow {
  uint32_t slot = 0;
  ValueKind kind{};
  uint32_t models = 0;  // a mask of Model values
  const char* values = nullptr;
  uint32_t blobSize = 0;
  bool strict = false;  // a list whose set refuses values it does not hold
};

/// The rows for every slot; a slot missing for a model is absent (refused with error 113).
const std::vector<CapabilityRow>& CapabilityTable();

/// The kind of a slot, whatever the model.
ValueKind KindOfSlot(uint32_t slot);
