#pragma once

#include <windows.h>

#include <cstddef>
#include <span>
#include <string_view>

// Fixed character buffers stay where a record demands them; these are the only ways to write them.
// Every function keeps the buffer terminated and never splits a double-byte character of the
// user's code page.

/// The byte length of the longest prefix of text that fits in limit bytes without cutting a
/// double-byte character in two.
size_t DbcsPrefixLength(std::string_view text, size_t limit);

/// Copies text into buffer, cut at a character boundary; returns false when it had to be cut.
bool CopyBounded(std::span<char> buffer, std::string_view text);

/// Appends text to the terminated contents of buffer; returns false when it had to be cut.
bool AppendBounded(std::span<char> buffer, std::string_view text);

/// The text held in a fixed field, which may lack its terminator when it fills the field.
std::string_view FieldText(std::span<const char> field);

template <size_t N>
bool CopyBounded(char (&buffer)[N], std::string_view text) {
  return CopyBounded(std::span<char>(buffer, N), text);
}
template <size_t N>
bool AppendBounded(char (&buffer)[N], std::string_view text) {
  return AppendBounded(std::span<char>(buffer, N), text);
}
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return FieldText(std::span<const char>(field, N));
}
