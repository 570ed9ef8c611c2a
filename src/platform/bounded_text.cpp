/*
 * Cuts text to fit fixed buffers: appending finds the terminator with FieldText, then copies from
 * there, and copying takes its cut from DbcsPrefixLength.
 */
#include "platform/bounded_text.h"

#include <cstring>

size_t DbcsPrefixLength(std::string_view text, size_t limit) {
  size_t length = 0;
  while (length < text.size()) {
    size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[length])) ? 2 : 1;
    // A lead byte that ends the text also stops here, so copying drops it and answers false.
    if (length + step > limit || length + step > text.size()) break;
    length += step;
  }
  return length;
}

bool CopyBounded(std::span<char> buffer, std::string_view text) {
  if (buffer.empty()) return text.empty();
  // One byte is kept for the terminator: two double-byte characters into 4 bytes give limit 3,
  // length 2.
  size_t length = DbcsPrefixLength(text, buffer.size() - 1);
  std::memcpy(buffer.data(), text.data(), length);
  buffer[length] = '\0';
  return length == text.size();
}

bool AppendBounded(std::span<char> buffer, std::string_view text) {
  if (buffer.empty()) return text.empty();
  std::string_view held = FieldText(buffer);
  if (held.size() >= buffer.size()) {
    buffer[buffer.size() - 1] = '\0';
    return text.empty();
  }
  return CopyBounded(buffer.subspan(held.size()), text);
}

std::string_view FieldText(std::span<const char> field) {
  const void* end = std::memchr(field.data(), '\0', field.size());
  size_t length =
      end ? static_cast<size_t>(static_cast<const char*>(end) - field.data()) : field.size();
  return std::string_view(field.data(), length);
}
