/*
 * Text helpers built around the ANSI code page, where a character may take two bytes. The searches
 * and the field splitter walk from the front of the text, since only that tells a lead byte from a
 * trail byte. The number formatters split a value into whole and fraction and print both as
 * integers. The edit and combo limiters read the caret, let LimitDlgItemText shorten the text,
 * then put the caret back. The copy helpers report failure through their result, while
 * CheckOrThrow throws.
 */
#include "util/text.h"

#include <strsafe.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bounded_text.h"
#include "util/globals.h"
#include "vkres/shell_strings.h"

namespace {
bool IsLead(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0; }

// Steps over one character: a lead byte takes its trail byte along, unless the text ends first.
const char* NextChar(const char* p) {
  if (IsLead(*p) && p[1] != '\0') return p + 2;
  return p + 1;
}

// Shared by all fields that a string lacks. It has room for the terminator only, so callers may
// read it but must not write text through it.
char emptyField[1] = {};
}  // namespace

int LoadResString(uint32_t id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Cleared first, so a string that cannot be loaded leaves an empty text behind.
  buffer[0] = '\0';
  return LoadStringA(g_ResInstance, id, buffer, size);
}

// With a count of 2, "a$b,c,d$e" becomes "a,b" and "c,d$e": the walk stops once the last field has
// started, so that field keeps its commas and dollar signs.
void SplitFields(char* buffer, uint32_t count, char** fields) {
  if (!fields || count == 0) return;
  // Every pointer is set before the text is looked at, so an empty or null buffer still leaves
  // usable entries behind the first.
  for (uint32_t i = 0; i < count; ++i) fields[i] = emptyField;
  fields[0] = buffer;
  if (!buffer || buffer[0] == '\0') return;
  uint32_t found = 1;
  char* p = buffer;
  while (found < count && *p != '\0') {
    if (IsLead(*p) && p[1] != '\0') {
      p += 2;
      continue;
    }
    if (*p == ',') {
      *p = '\0';
      fields[found++] = p + 1;
    } else if (*p == '$') {
      *p = ',';
    }
    ++p;
  }
}

void LoadResStringFields(uint32_t id, uint32_t count, char* buffer, int size, char** fields) {
  LoadResString(id, buffer, size);
  SplitFields(buffer, count, fields);
}

char* StrChrDbcs(const char* text, char c) {
  if (!text) return nullptr;
  for (const char* p = text; *p != '\0'; p = NextChar(p)) {
    // A trail byte can have the value of a backslash or a letter; the walk steps over it and so
    // cannot match it.
    if (!IsLead(*p) && *p == c) return const_cast<char*>(p);
  }
  return nullptr;
}

char* StrRChrDbcs(const char* text, char c) {
  if (!text) return nullptr;
  const char* last = nullptr;
  for (const char* p = text; *p != '\0'; p = NextChar(p)) {
    // The search runs to the end and remembers the latest match, because going backwards could not
    // tell a trail byte from a single character.
    if (!IsLead(*p) && *p == c) last = p;
  }
  return const_cast<char*>(last);
}

char* StrStrDbcs(const char* text, const char* part) {
  if (!text || !part || *text == '\0' || *part == '\0') return nullptr;
  size_t length = std::strlen(part);
  for (const char* p = text; *p != '\0'; p = NextChar(p)) {
    if (std::strncmp(p, part, length) == 0) return const_cast<char*>(p);
  }
  return nullptr;
}

void TruncateDbcs(char* text, size_t maxBytes) {
  if (!text) return;
  size_t length = std::strlen(text);
  if (length <= maxBytes) return;
  text[DbcsPrefixLength(std::string_view(text, length), maxBytes)] = '\0';
}

int FormatDecimal(double value, int decimals, char* buffer) {
  if (!buffer) return 0;
  bool negative = value < 0.0;
  double magnitude = negative ? -value : value;
  const char* sign = negative ? "-" : "";
  int scale = 0;
  double rounding = 0.0;
  switch (decimals) {
    case 1:
      scale = 10;
      rounding = 0.05;
      break;
    case 2:
      scale = 100;
      rounding = 0.005;
      break;
    case 3:
      scale = 1000;
      rounding = 0.0005;
      break;
    default:
      break;
  }
  // The whole part is shown unsigned; values beyond its range are limited rather than wrapped.
  magnitude = std::fmin(magnitude + rounding, 4294967295.0);
  auto whole = static_cast<unsigned>(magnitude);
  if (scale == 0) return std::snprintf(buffer, 32, "%s%u", sign, whole);
  auto fraction = static_cast<unsigned>(magnitude * scale - static_cast<double>(whole) * scale);
  // The multiplication can round up to the next whole number; the limit keeps the fraction within
  // its digits.
  if (fraction >= static_cast<unsigned>(scale)) fraction = static_cast<unsigned>(scale) - 1;
  return std::snprintf(buffer, 32, "%s%u.%0*u", sign, whole, decimals, fraction);
}

namespace {
// A larger unit is taken only above 1, not at 1: 1024 bytes print as "1024.0" with the byte unit,
// 1536 as "1.5" with the kilobyte unit.
int FormatSize(double bytes, char* buffer, int decimals) {
  if (!buffer) return 0;
  constexpr double kStep = 0.0009765625;
  double kilo = bytes * kStep;
  double mega = kilo * kStep;
  double giga = mega * kStep;
  double value = kilo;
  uint32_t unit = IDS_UNIT_KILOBYTES;
  if (giga > 1.0) {
    value = giga;
    unit = IDS_UNIT_GIGABYTES;
  } else if (mega > 1.0) {
    value = mega;
    unit = IDS_UNIT_MEGABYTES;
  } else if (kilo <= 1.0) {
    value = bytes;
    unit = IDS_UNIT_BYTES;
  }
  char word[16] = {};
  LoadResString(unit, word, sizeof word);
  // Written as a negation so that a NaN becomes 0 along with negative values; converting either to
  // unsigned would be undefined.
  if (!(value >= 0.0)) value = 0.0;
  value = std::fmin(value, 4294967295.0);
  auto whole = static_cast<unsigned>(value);
  int scale = decimals == 1 ? 10 : 100;
  // The digits are cut, not rounded: 2007 bytes are about 1.96 kilobytes and print as "1.9" with
  // one decimal.
  auto fraction = static_cast<unsigned>((value - whole) * scale);
  return std::snprintf(buffer, 64, "%u.%0*u %s", whole, decimals, fraction, word);
}
}  // namespace

int FormatByteSize(double bytes, char* buffer) { return FormatSize(bytes, buffer, 1); }
int FormatSizeWithUnit(double bytes, char* buffer) { return FormatSize(bytes, buffer, 2); }

// With a limit of 8 and the caret at 5, "ABCDEFGHIJ" has the tail "FGHIJ", which leaves room for 3
// bytes in front. The result is "ABCFGHIJ" with the caret at 3, so what was just typed goes and
// the text behind it stays.
bool LimitDlgItemText(HWND dialog, int id, size_t limit, size_t* caret) {
  HWND control = GetDlgItem(dialog, id);
  if (!control || !caret) return false;
  auto length = static_cast<size_t>(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0));
  if (length <= limit) return false;
  std::string text(length + 1, '\0');
  length = static_cast<size_t>(GetWindowTextA(control, text.data(), static_cast<int>(length + 1)));
  text.resize(length);
  // WM_GETTEXTLENGTH may report more than the text really has, so the count actually copied is
  // tested again.
  if (length <= limit) return false;

  // The caret counts characters; find the byte where the tail behind it starts.
  size_t tailStart = 0;
  for (size_t counted = 0; counted < *caret && tailStart < length; ++counted) {
    tailStart += (IsLead(text[tailStart]) && tailStart + 1 < length) ? 2 : 1;
  }
  std::string tail = text.substr(tailStart);
  // A tail longer than the limit loses its end, and little or nothing in front of the caret is
  // kept.
  if (tail.size() > limit) tail.resize(DbcsPrefixLength(tail, limit));
  size_t keep = limit - tail.size();
  // Needed when the tail was cut short of the limit to spare a double-byte character: the spare
  // byte must not reach past the caret's place.
  if (keep > tailStart) keep = tailStart;
  keep = DbcsPrefixLength(std::string_view(text.data(), tailStart), keep);

  std::string result = text.substr(0, keep) + tail;
  *caret = keep;
  // This can notify the dialog of a change again; a nested call then finds the text within the
  // limit and returns false.
  SetWindowTextA(control, result.c_str());
  return true;
}

bool LimitEditText(HWND dialog, int id, size_t limit) {
  DWORD start = 0;
  SendDlgItemMessageA(dialog, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  size_t caret = start;
  if (!LimitDlgItemText(dialog, id, limit, &caret)) return false;
  // Replacing the text resets the selection, so the caret is restored only afterwards.
  SendDlgItemMessageA(dialog, id, EM_SETSEL, caret, static_cast<LPARAM>(caret));
  return true;
}

bool LimitComboText(HWND dialog, int id, size_t limit) {
  DWORD start = 0;
  SendDlgItemMessageA(dialog, id, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), 0);
  size_t caret = start;
  if (!LimitDlgItemText(dialog, id, limit, &caret)) return false;
  // The combo message packs both ends of the selection into 16-bit halves; equal ends give a caret
  // without a selection.
  SendDlgItemMessageA(dialog, id, CB_SETEDITSEL, 0,
                      MAKELPARAM(static_cast<WORD>(caret), static_cast<WORD>(caret)));
  return true;
}

bool SafeStrCopy(const char* source, char* destination, size_t capacity) {
  if (!source || !destination || capacity == 0 || capacity > 0x7FFFFFFF) return false;
  return SUCCEEDED(StringCchCopyA(destination, capacity, source));
}

bool SafeStrCat(const char* source, char* destination, size_t capacity) {
  if (!source || !destination || capacity == 0 || capacity > 0x7FFFFFFF) return false;
  // The capacity is that of the whole destination, including the text already in it, not the room
  // left.
  return SUCCEEDED(StringCchCatA(destination, capacity, source));
}

bool SafeStrLength(const char* text, size_t* length, size_t maxLength) {
  if (!text || maxLength == 0 || maxLength > 0x7FFFFFFF) return false;
  size_t found = 0;
  // The terminator must lie within maxLength, so a text of exactly maxLength characters fails. On
  // failure length keeps its old value.
  if (FAILED(StringCchLengthA(text, maxLength, &found))) return false;
  if (length) *length = found;
  return true;
}

double SafeAtof(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

void SafeStrCpy(char* destination, const char* source) {
  if (!destination || !source) return;
  // The move allows source and destination to overlap, as when a text is shifted within its own
  // buffer.
  std::memmove(destination, source, std::strlen(source) + 1);
}

int CheckOrThrow(uint32_t condition, int32_t code) {
  if (condition != 0) return 1;
  throw code;
}

std::wstring WideText(const char* text) {
  int length = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, wide.data(), length);
  // The length of -1 makes the conversion count and write the terminator, which is dropped here.
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

std::string AnsiText(const wchar_t* text) {
  int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string narrow(static_cast<size_t>(length), '\0');
  // Characters that the code page lacks are replaced by its default character, so the way back
  // through WideText may not restore them.
  WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.resize(static_cast<size_t>(length - 1));
  return narrow;
}
