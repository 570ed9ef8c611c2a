#pragma once

// Reading and writing single registry values of an open key, and records described by field
// tables: one row per value, with its name, its kind, where it lies in the record and its default.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/handles.h"

/// How a record field is stored.
enum class RegKind : uint8_t {
  U32,    // DWORD
  I16,    // DWORD, sign-extended; the low 16 bits are kept
  U16,    // DWORD; the low 16 bits are kept
  Bool8,  // DWORD 0 or 1 from an 8-bit truth value; read as non-zero
  Bool32,
  Text,  // REG_SZ into a fixed field of `size` bytes
  Real,  // REG_SZ "%.16f" into a double
};

/// One row of a field table.
struct RegField {
  const char* name;
  RegKind kind;
  uint32_t offset;
  uint32_t size;     // Text: the field's bytes
  double value;      // the default of a number
  const char* text;  // the default of a text, or null
};

#define VK_FIELD(Record, member, kind, name, def)                                             \
  RegField {                                                                                  \
    name, kind, static_cast<uint32_t>(offsetof(Record, member)), sizeof(Record::member), def, \
        nullptr                                                                               \
  }
#define VK_TEXT(Record, member, name, def)                                                        \
  RegField {                                                                                      \
    name, RegKind::Text, static_cast<uint32_t>(offsetof(Record, member)), sizeof(Record::member), \
        0, def                                                                                    \
  }

/// Fills the defaults of every row.
void ApplyDefaults(void* record, std::span<const RegField> fields);
/// Reads every row that exists; returns the number of rows that were missing or did not fit.
int ReadFields(HKEY key, void* record, std::span<const RegField> fields);
/// Writes every row; true when every write succeeded.
bool WriteFields(HKEY key, const void* record, std::span<const RegField> fields);

bool ReadDword(HKEY key, const char* name, DWORD* value);
bool WriteDword(HKEY key, const char* name, DWORD value);
/// Reads a text into a buffer of size bytes; a text that does not fit is not read.
bool ReadText(HKEY key, const char* name, char* buffer, DWORD size);
bool WriteText(HKEY key, const char* name, const char* text);
/// Writes exactly `bytes` bytes of a terminated text padded with zeros.
bool WriteTextPadded(HKEY key, const char* name, const char* text, DWORD bytes);
bool ReadReal(HKEY key, const char* name, double* value, DWORD limit = 33);
bool WriteReal(HKEY key, const char* name, double value);
bool ReadBinary(HKEY key, const char* name, void* buffer, DWORD size);
bool WriteBinary(HKEY key, const char* name, const void* buffer, DWORD size);
bool ValueExists(HKEY key, const char* name);
/// Closes an owned key at once; true when the close succeeded, for the setters that answer it.
bool CloseKey(UniqueHKey& key);

/// Real numbers as decimal text with a point, whatever the C locale says.
std::string FormatReal(double value, int decimals);
bool ParseReal(const char* text, double* value);
/// Rounded half up to the given decimals, a minus sign before negative values.
std::string FormatDecimalText(double value, int decimals);
