/*
 * Moves single values and whole records between open registry keys and memory. The typed readers
 * check a value's type, and where it is fixed its size, before accepting it; reals are kept as
 * text. On top of them, the record functions walk a table of RegField entries, where the kind
 * selects the conversion and the offset the place in the record. Defaults must be applied before
 * reading, because a field that cannot be read keeps its content. Callers open the keys and keep
 * them open during these calls.
 */
#include "settings/registry/registry_values.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/bounded_text.h"

namespace {

// Record fields are read and written through copies: packed records leave them unaligned.
template <typename T>
T Load(const void* record, uint32_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}
template <typename T>
void Store(void* record, uint32_t offset, T value) {
  std::memcpy(static_cast<char*>(record) + offset, &value, sizeof value);
}

}  // namespace

// Reads into a local first, so on failure the caller's value, often a default, stays as it was.
bool ReadDword(HKEY key, const char* name, DWORD* value) {
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof data;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof data)
    return false;
  *value = data;
  return true;
}

bool WriteDword(HKEY key, const char* name, DWORD value) {
  return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                        sizeof value) == ERROR_SUCCESS;
}

// The size includes the terminator: a buffer of 8 takes 7 characters, and a longer text is
// refused, not cut. REG_EXPAND_SZ text comes back with its variables unexpanded.
bool ReadText(HKEY key, const char* name, char* buffer, DWORD size) {
  if (!buffer || size == 0) return false;
  DWORD type = 0;
  DWORD stored = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &stored) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  // Stored strings need not end in a zero, so one spare byte is kept out of the size given to the
  // query. If the value grows between the two queries, the second one fails.
  std::string data(stored + 1, '\0');
  DWORD got = stored;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got) !=
      ERROR_SUCCESS)
    return false;
  // The text runs to its terminator or the end of the stored data.
  size_t length = strnlen(data.data(), got);
  if (length >= size) return false;
  std::memcpy(buffer, data.data(), length);
  buffer[length] = '\0';
  return true;
}

bool WriteText(HKEY key, const char* name, const char* text) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>(std::strlen(text) + 1)) == ERROR_SUCCESS;
}

// Writes exactly the given number of bytes: "abc" with 8 gives three characters and five zeros.
// Longer text is cut to leave one zero.
bool WriteTextPadded(HKEY key, const char* name, const char* text, DWORD bytes) {
  std::string data(bytes, '\0');
  size_t length = strnlen(text, bytes ? bytes - 1 : 0);
  std::memcpy(data.data(), text, length);
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()), bytes) ==
         ERROR_SUCCESS;
}

bool ParseReal(const char* text, double* value) {
  while (*text == ' ' || *text == '\t') ++text;
  const char* end = text + std::strlen(text);
  if (*text == '+') ++text;
  double parsed = 0;
  // from_chars ignores the locale, so the decimal sign is always a point. It accepts neither
  // leading blanks nor a plus, hence the skipping above. Text after the number is ignored:
  // "12.5mm" gives 12.5.
  auto [ptr, ec] = std::from_chars(text, end, parsed);
  if (ec != std::errc() || ptr == text) return false;
  *value = parsed;
  return true;
}

std::string FormatReal(double value, int decimals) {
  char buffer[400];
  auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  return std::string(buffer, ptr);
}

std::string FormatDecimalText(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  // Rounds halves away from zero. The 1e-9 makes up for binary error: 1.005 * 100 is slightly
  // below 100.5 and would give 1.00, but with it the result is 1.01.
  double magnitude = std::floor(std::fabs(value) * scale + 0.5 + 1e-9) / scale;
  std::string text = FormatReal(magnitude, decimals);
  // The sign is added only to a nonzero result, so -0.001 with two decimals gives "0.00".
  if (value < 0 && magnitude != 0) text.insert(text.begin(), '-');
  return text;
}

bool ReadReal(HKEY key, const char* name, double* value, DWORD limit) {
  char text[64] = {};
  if (limit > sizeof text) limit = sizeof text;
  if (!ReadText(key, name, text, limit)) return false;
  return ParseReal(text, value);
}

// Sixteen fixed decimals turn magnitudes below about 5e-17 into zero.
bool WriteReal(HKEY key, const char* name, double value) {
  return WriteText(key, name, FormatReal(value, 16).c_str());
}

// The stored size must match exactly, so data saved with another record size counts as unreadable.
bool ReadBinary(HKEY key, const char* name, void* buffer, DWORD size) {
  DWORD type = 0;
  DWORD stored = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &stored) != ERROR_SUCCESS ||
      type != REG_BINARY || stored != size)
    return false;
  return RegQueryValueExA(key, name, nullptr, &type, static_cast<BYTE*>(buffer), &stored) ==
         ERROR_SUCCESS;
}

bool WriteBinary(HKEY key, const char* name, const void* buffer, DWORD size) {
  return RegSetValueExA(key, name, 0, REG_BINARY, static_cast<const BYTE*>(buffer), size) ==
         ERROR_SUCCESS;
}

// Ignores the type, so it can be true where ReadDword fails.
bool ValueExists(HKEY key, const char* name) {
  return RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool CloseKey(UniqueHKey& key) { return RegCloseKey(key.Release()) == ERROR_SUCCESS; }

void ApplyDefaults(void* record, std::span<const RegField> fields) {
  for (const RegField& f : fields) {
    switch (f.kind) {
      case RegKind::U32:
      case RegKind::Bool32:
        Store<uint32_t>(record, f.offset, static_cast<uint32_t>(static_cast<uint32_t>(f.value)));
        break;
      case RegKind::I16:
        Store<int16_t>(record, f.offset, static_cast<int16_t>(static_cast<int16_t>(f.value)));
        break;
      case RegKind::U16:
        Store<uint16_t>(record, f.offset, static_cast<uint16_t>(static_cast<uint16_t>(f.value)));
        break;
      case RegKind::Bool8:
        Store<uint8_t>(record, f.offset, static_cast<uint8_t>(f.value != 0 ? 1 : 0));
        break;
      case RegKind::Text:
        // A null text means no default; the field keeps its content.
        if (f.text)
          CopyBounded(std::span<char>(static_cast<char*>(record) + f.offset, f.size), f.text);
        break;
      case RegKind::Real:
        Store<double>(record, f.offset, static_cast<double>(f.value));
        break;
    }
  }
}

// Returns how many fields could not be read, so 0 means a complete record.
int ReadFields(HKEY key, void* record, std::span<const RegField> fields) {
  int missing = 0;
  for (const RegField& f : fields) {
    DWORD number = 0;
    bool read = false;
    switch (f.kind) {
      case RegKind::Text:
        read = ReadText(key, f.name, static_cast<char*>(record) + f.offset, f.size);
        break;
      case RegKind::Real: {
        double value = 0;
        read = ReadReal(key, f.name, &value);
        if (read) Store<double>(record, f.offset, static_cast<double>(value));
        break;
      }
      default:
        read = ReadDword(key, f.name, &number);
        if (!read) break;
        if (f.kind == RegKind::U32)
          Store<uint32_t>(record, f.offset, static_cast<uint32_t>(number));
        if (f.kind == RegKind::Bool32)
          Store<uint32_t>(record, f.offset, static_cast<uint32_t>(number != 0 ? 1 : 0));
        if (f.kind == RegKind::I16)
          Store<int16_t>(record, f.offset, static_cast<int16_t>(static_cast<int16_t>(number)));
        if (f.kind == RegKind::U16)
          Store<uint16_t>(record, f.offset, static_cast<uint16_t>(static_cast<uint16_t>(number)));
        if (f.kind == RegKind::Bool8)
          Store<uint8_t>(record, f.offset, static_cast<uint8_t>(number != 0 ? 1 : 0));
        break;
    }
    if (!read) ++missing;
  }
  return missing;
}

bool WriteFields(HKEY key, const void* record, std::span<const RegField> fields) {
  bool all = true;
  for (const RegField& f : fields) {
    bool ok = true;
    switch (f.kind) {
      case RegKind::U32:
        ok = WriteDword(key, f.name, Load<uint32_t>(record, f.offset));
        break;
      case RegKind::Bool32:
        ok = WriteDword(key, f.name, Load<uint32_t>(record, f.offset) != 0 ? 1 : 0);
        break;
      case RegKind::I16:
        // Sign-extends first: -5 is stored as 0xFFFFFFFB, and ReadFields narrows it back to -5.
        ok = WriteDword(key, f.name,
                        static_cast<DWORD>(static_cast<int32_t>(Load<int16_t>(record, f.offset))));
        break;
      case RegKind::U16:
        ok = WriteDword(key, f.name, Load<uint16_t>(record, f.offset));
        break;
      case RegKind::Bool8:
        ok = WriteDword(key, f.name, Load<uint8_t>(record, f.offset) != 0 ? 1 : 0);
        break;
      case RegKind::Text: {
        std::string_view text =
            FieldText(std::span<const char>(static_cast<const char*>(record) + f.offset, f.size));
        // The view may lack a terminator when the text fills its field, and WriteText needs one,
        // so it is copied.
        ok = WriteText(key, f.name, std::string(text).c_str());
        break;
      }
      case RegKind::Real:
        ok = WriteReal(key, f.name, Load<double>(record, f.offset));
        break;
    }
    // The write has already run here, so one failure does not stop the later fields.
    all = all && ok;
  }
  return all;
}
