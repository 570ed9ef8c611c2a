/*
 * Turns the text of a setting file into one list of typed items per section, and those lists back
 * into text. Reading runs from bytes to UTF-16 units, to trimmed lines, to multibyte text, to
 * items matched against the key table of the current section. The header is checked as soon as its
 * section ends, and a refused file leaves all lists empty. Writing looks each item's name up in
 * the same tables. The lists are the only state; setters append to them and lookups take the first
 * match, so an old item must be removed before a new one counts.
 */
#include "settings/text/ssf_document.h"

#include <cstdio>

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Keeps the low 16 bits and sign-extends them: 40000 becomes -25536 and 0xFFFF becomes -1.
int32_t Low16(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// Low byte first, written by hand so that the result does not depend on the machine's byte order.
void AppendUtf16(std::string& bytes, std::u16string_view text) {
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
}

}  // namespace

bool SsfLatin1Codec::ToMultiByte(std::u16string_view text, std::string& out) const {
  out.clear();
  for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return true;
}

bool SsfLatin1Codec::ToUtf16(std::string_view text, std::u16string& out) const {
  out.clear();
  // Going through unsigned char stops sign extension where char is signed; byte 0xE9 would
  // otherwise become 0xFFE9.
  for (char c : text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return true;
}

bool ReadLine(std::u16string_view text, size_t& pos, size_t maxChars, std::u16string& line) {
  if (pos >= text.size()) return false;
  size_t end = pos;
  while (end < text.size() && !IsBreak(text[end])) ++end;
  std::u16string_view raw = text.substr(pos, end - pos);
  std::u16string trimmed;
  // Section lines skip the trimming, so a "=" or trailing blanks inside them survive.
  if (!raw.empty() && raw[0] == u'[') {
    trimmed.assign(raw);
  } else {
    size_t eq = raw.find(u'=');
    // Without a "=" only the trailing blanks go, so a line of nothing but blanks comes out empty.
    if (eq == std::u16string_view::npos) {
      size_t last = raw.size();
      while (last > 0 && IsBlank(raw[last - 1])) --last;
      trimmed.assign(raw.substr(0, last));
    } else {
      // Only blanks touching the first "=" are dropped: "Key = a b " becomes "Key=a b ", with
      // leading blanks of the key and trailing blanks of the value kept.
      size_t keyEnd = eq;
      while (keyEnd > 0 && IsBlank(raw[keyEnd - 1])) --keyEnd;
      size_t valueStart = eq + 1;
      while (valueStart < raw.size() && IsBlank(raw[valueStart])) ++valueStart;
      trimmed.assign(raw.substr(0, keyEnd));
      trimmed.push_back(u'=');
      trimmed.append(raw.substr(valueStart));
    }
  }
  // The limit applies to the trimmed line, and on refusal neither pos nor line has changed.
  if (trimmed.size() > maxChars) return false;
  while (end < text.size() && IsBreak(text[end])) ++end;
  // The whole run of breaks is consumed, so CR LF counts as one break and blank lines vanish,
  // except at the very start of the text, where they give one empty line.
  pos = end;
  line = std::move(trimmed);
  return true;
}

// Stores into number or text only once the whole value has parsed, so a failed call leaves both as
// they were.
bool SsfParseValue(SsfValueType type, std::string_view value, int32_t& number, std::string& text) {
  switch (type) {
    case kSsfShort:
    case kSsfLong: {
      size_t i = 0;
      bool negative = false;
      if (!value.empty() && value[0] == '-') {
        negative = true;
        i = 1;
      }
      // Unsigned arithmetic wraps instead of overflowing, which lets "-2147483648" through: the
      // magnitude 0x80000000 negates to itself and is the smallest int32_t. No digits at all, as
      // in an empty value or a lone "-", give 0.
      uint32_t magnitude = 0;
      for (; i < value.size(); ++i) {
        if (!IsDigit(value[i])) return false;
        magnitude = magnitude * 10u + static_cast<uint32_t>(value[i] - '0');
      }
      uint32_t result = negative ? 0u - magnitude : magnitude;
      number = type == kSsfShort ? Low16(result) : static_cast<int32_t>(result);
      return true;
    }
    case kSsfHex: {
      std::string_view digits;
      // A single digit needs no prefix because "%#x" in SsfFormatItem prints zero as plain "0".
      if (value.size() == 1) {
        digits = value;
      } else if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        digits = value.substr(2);
      } else {
        return false;
      }
      uint32_t result = 0;
      for (char c : digits) {
        int v = HexValue(c);
        if (v < 0) return false;
        // Digits beyond eight push the oldest ones out, and Low16 then keeps the last four:
        // "0xffff8000" gives -32768.
        result = (result << 4) | static_cast<uint32_t>(v);
      }
      number = Low16(result);
      return true;
    }
    case kSsfString:
      // The length test comes first, since a lone quote would otherwise pass as both the opening
      // and the closing one. Quotes further inside stay part of the text.
      if (value.size() < 2 || value.front() != '"' || value.back() != '"') return false;
      text.assign(value.substr(1, value.size() - 2));
      number = 0;
      return true;
  }
  return false;
}

std::string SsfFormatItem(const SsfKey& key, const SettingItem& item) {
  char buffer[32];
  switch (key.type) {
    case kSsfShort:
      std::snprintf(buffer, sizeof buffer, "%d",
                    static_cast<int>(static_cast<int16_t>(item.number)));
      break;
    case kSsfHex:
      // The sign extension shows in the output: -32768 is written as 0xffff8000, which
      // SsfParseValue reads back as -32768.
      std::snprintf(buffer, sizeof buffer, "%#x",
                    static_cast<unsigned>(static_cast<int32_t>(static_cast<int16_t>(item.number))));
      break;
    case kSsfLong:
      std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(item.number));
      break;
    case kSsfString:
      // Texts return here without passing through buffer, so its 32 bytes do not limit them.
      return std::string(key.name) + "=\"" + item.text + "\"";
  }
  return std::string(key.name) + "=" + buffer;
}

const std::vector<SettingItem>* SsfDocument::GetSectionInfo(int32_t section) const {
  int32_t i = SsfListIndex(section);
  return i < 0 ? nullptr : &lists_[static_cast<size_t>(i)];
}

std::vector<SettingItem>* SsfDocument::GetSectionInfo(int32_t section) {
  int32_t i = SsfListIndex(section);
  return i < 0 ? nullptr : &lists_[static_cast<size_t>(i)];
}

bool SsfDocument::HasItems(int32_t section) const {
  const std::vector<SettingItem>* list = GetSectionInfo(section);
  return list && !list->empty();
}

void SsfDocument::FreeSection(int32_t section) {
  if (std::vector<SettingItem>* list = GetSectionInfo(section)) list->clear();
}

void SsfDocument::ClearAllSections() {
  for (auto& list : lists_) list.clear();
}

// With duplicates the earliest item wins, whether it came from the file or from a setter.
const SettingItem* SsfDocument::Find(int32_t key, int32_t side, int32_t index) const {
  const std::vector<SettingItem>* list = GetSectionInfo(SectionOfKey(key, side, index));
  if (!list) return nullptr;
  for (const SettingItem& item : *list) {
    if (item.key == key) return &item;
  }
  return nullptr;
}

SsfCode SsfDocument::GetInt(int32_t key, int32_t side, int32_t index, int32_t& value) const {
  // Asked before the lookup, because Find returns null both for a section without a list and for a
  // key without an item, and the two have different codes. On any failure value is untouched.
  if (!GetSectionInfo(SectionOfKey(key, side, index))) return kSsfBadArgument;
  const SettingItem* item = Find(key, side, index);
  if (!item || item->type == kSsfString) return kSsfMissing;
  value = item->number;
  return kSsfOk;
}

SsfCode SsfDocument::GetString(int32_t key, int32_t side, int32_t index, std::string& value,
                               size_t bufferSize) const {
  if (!GetSectionInfo(SectionOfKey(key, side, index))) return kSsfBadArgument;
  const SettingItem* item = Find(key, side, index);
  if (!item || item->type != kSsfString) return kSsfMissing;
  // bufferSize counts a terminating zero, so a size of 6 admits at most five characters.
  if (item->text.size() >= bufferSize) return kSsfBadArgument;
  value = item->text;
  return kSsfOk;
}

// Appends without looking for an earlier item of the key. If one is present, GetInt goes on
// returning it until the section is freed or that item is removed.
SsfCode SsfDocument::SetInt(int32_t key, int32_t side, int32_t index, int32_t value) {
  std::vector<SettingItem>* list = GetSectionInfo(SectionOfKey(key, side, index));
  if (!list) return kSsfBadArgument;
  const SsfKey* def = SsfFindKey(key);
  if (!def || def->type == kSsfString) return kSsfBadArgument;
  // Narrowed exactly as SsfParseValue does, so a set value equals the same value read from a file.
  int32_t stored = def->type == kSsfLong ? value : Low16(static_cast<uint32_t>(value));
  list->push_back(SettingItem{key, def->type, stored, {}});
  return kSsfOk;
}

SsfCode SsfDocument::SetString(int32_t key, int32_t side, int32_t index, std::string_view value) {
  std::vector<SettingItem>* list = GetSectionInfo(SectionOfKey(key, side, index));
  if (!list) return kSsfBadArgument;
  const SsfKey* def = SsfFindKey(key);
  // An unknown key answers kSsfOther here, whereas SetInt answers kSsfBadArgument for it.
  if (!def) return kSsfOther;
  if (def->type != kSsfString) return kSsfBadArgument;
  list->push_back(SettingItem{key, kSsfString, 0, std::string(value)});
  return kSsfOk;
}

// Returns right after erase, which invalidates the iterator. A later duplicate, if there is one,
// becomes the item that Find returns.
void SsfDocument::RemoveFirstHeaderItem(int32_t key) {
  std::vector<SettingItem>& list = lists_[kSsfHeader];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->key == key) {
      list.erase(it);
      return;
    }
  }
}

void SsfDocument::ParseItemLine(std::string_view line, int32_t section) {
  std::vector<SettingItem>* list = GetSectionInfo(section);
  if (!list) return;
  for (const SsfKey& key : SsfKeysOfSection(section)) {
    std::string_view name = key.name;
    // The "=" must follow the name directly, so a key whose name merely begins a longer one does
    // not match. ReadLine has already removed blanks before it.
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != '=')
      continue;
    SettingItem item{key.id, key.type, 0, {}};
    // A value that does not parse is dropped without an error, and the key then counts as missing.
    if (SsfParseValue(key.type, line.substr(name.size() + 1), item.number, item.text))
      list->push_back(std::move(item));
    return;
  }
}

SsfCode SsfDocument::CheckHeader(const SsfIdentity& identity) const {
  std::string text;
  int32_t number = 0;
  // The type, version, name and unit must be present; if one is missing, its lookup code is
  // returned as the result.
  SsfCode code = GetString(kKeyType, 0, 0, text, 6);
  if (code != kSsfOk) return code;
  if (text != "VKUSF") return kSsfNotAllowed;
  code = GetInt(kKeyVersion, 0, 0, number);
  if (code != kSsfOk) return code;
  if (number > 220) return kSsfNotAllowed;
  // Product and language refuse only a value that is present and differs; a header without them
  // passes.
  if (GetString(kKeyProductId, 0, 0, text, 8) == kSsfOk && text != identity.productId)
    return kSsfNotAllowed;
  if (GetInt(kKeyLanguageId, 0, 0, number) == kSsfOk &&
      static_cast<uint16_t>(number) != identity.languageId)
    return kSsfNotAllowed;
  code = GetString(kKeyName, 0, 0, text, 65);
  if (code != kSsfOk) return code;
  if (text.empty()) return kSsfNotAllowed;
  code = GetInt(kKeyUnit, 0, 0, number);
  if (code != kSsfOk) return code;
  if (number != 0 && number != 1) return kSsfNotAllowed;
  return kSsfOk;
}

SsfCode SsfDocument::ReadLines(std::u16string_view text, const SsfIdentity& identity,
                               const SsfCodec& codec) {
  ClearAllSections();
  int32_t current = kSsfNoSection;
  bool checked = false;
  size_t pos = 0;
  std::u16string line;
  std::string mb;
  while (ReadLine(text, pos, kSsfMaxLine, line)) {
    if (line.empty()) continue;
    // The length is tested again because one UTF-16 unit can become several bytes. Stopping here
    // keeps the items read so far.
    if (!codec.ToMultiByte(line, mb) || mb.size() > kSsfMaxLine) break;
    if (mb[0] == '[') {
      // The first section line after the header means its items are complete, so a refused file is
      // left before any later section is read. The flag keeps a repeated header from being checked
      // again.
      if (current == kSsfHeader && !checked) {
        checked = true;
        if (SsfCode code = CheckHeader(identity); code != kSsfOk) return code;
      }
      int32_t section = ParseSectionName(mb);
      // A section without a list turns item parsing off until the next section line that has one.
      current = GetSectionInfo(section) ? section : kSsfNoSection;
    } else if (current != kSsfNoSection) {
      ParseItemLine(mb, current);
    }
  }
  // Reached unchecked when the header is the last section or absent; an absent one fails with
  // kSsfMissing.
  if (!checked) return CheckHeader(identity);
  return kSsfOk;
}

SsfCode SsfDocument::ReadText(std::u16string_view text, const SsfIdentity& identity,
                              const SsfCodec& codec) {
  SsfCode code = ReadLines(text, identity, codec);
  // The header check runs after items were stored, so a refusal has to remove them.
  if (code != kSsfOk) ClearAllSections();
  return code;
}

SsfCode SsfDocument::ReadFile(std::string_view bytes, const SsfIdentity& identity,
                              const SsfCodec& codec) {
  ClearAllSections();
  if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xFE)
    return kSsfBadArgument;
  // A last odd byte is no character and is left out.
  std::u16string text((bytes.size() - 2) / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // Index 2 skips the mark, and the casts keep high bytes from sign-extending: 5B 00 gives
    // 0x005B, "[".
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                    (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
  }
  return ReadText(text, identity, codec);
}

bool SsfDocument::WriteLine(std::string& bytes, const std::string& line, const SsfCodec& codec) {
  std::u16string wide;
  if (!codec.ToUtf16(line, wide)) return false;
  AppendUtf16(bytes, wide);
  AppendUtf16(bytes, u"\r\n");
  return true;
}

bool SsfDocument::WriteSectionName(std::string& bytes, int32_t section, const SsfCodec& codec) {
  return WriteLine(bytes, SsfSectionName(section), codec);
}

bool SsfDocument::WriteSection(std::string& bytes, int32_t section, const SsfCodec& codec) const {
  const std::vector<SettingItem>* list = GetSectionInfo(section);
  // A section without a list has nothing to write, which counts as success.
  if (!list) return true;
  std::span<const SsfKey> keys = SsfKeysOfSection(section);
  for (const SettingItem& item : *list) {
    for (const SsfKey& key : keys) {
      // Items whose key is not in this section's table are passed over.
      if (key.id != item.key) continue;
      if (!WriteLine(bytes, SsfFormatItem(key, item), codec)) return false;
      break;
    }
  }
  return true;
}

bool SsfDocument::WriteFormatSection(std::string& bytes, int32_t format,
                                     const SsfCodec& codec) const {
  const int32_t section = SsfFormatSection(format);
  return WriteSectionName(bytes, section, codec) && WriteSection(bytes, section, codec);
}

// When this returns false, bytes holds the part written up to the failure.
bool SsfDocument::WriteFile(std::string& bytes, const SsfCodec& codec) const {
  bytes.assign("\xFF\xFE", 2);
  auto writeSection = [&](int32_t section) {
    return WriteSectionName(bytes, section, codec) && WriteSection(bytes, section, codec);
  };
  // These three appear even when empty, as a bare section name.
  if (!writeSection(kSsfHeader) || !writeSection(kSsfScan) || !writeSection(kSsfScanDual))
    return false;
  for (int32_t first :
       {kSsfUserDropout, kSsfUserDropoutDual, kSsfUserColorEnhance, kSsfUserColorEnhanceDual}) {
    for (int32_t n = 0; n < kSsfFilterSections; ++n) {
      // Filter sections may have gaps: an empty one is skipped and the later ones are still
      // written.
      if (HasItems(first + n) && !writeSection(first + n)) return false;
    }
  }
  for (int32_t first : {kSsfMarquee, kSsfMarqueeDual}) {
    // Marquees end at the first empty section, so they must be filled from the front; with 0 and 2
    // filled but 1 empty, only 0 is written.
    for (int32_t n = 0; n < kSsfMarqueeSections && HasItems(first + n); ++n) {
      if (!writeSection(first + n)) return false;
    }
  }
  if (HasItems(kSsfConfig) && !writeSection(kSsfConfig)) return false;
  // Without file-save items the file ends here, and items in the format sections are not written.
  if (!HasItems(kSsfFileSave)) return true;
  if (!writeSection(kSsfFileSave)) return false;
  if (HasItems(kSsfFileSaveDual) && !writeSection(kSsfFileSaveDual)) return false;
  // Format 4 stands in when a side has no format item. Only the sections of the two chosen formats
  // are written, so items held for other formats do not reach the file.
  int32_t mainFormat = 4;
  int32_t dualFormat = 4;
  if (GetInt(kKeyFormatType, 0, 0, mainFormat) != kSsfOk) mainFormat = 4;
  if (GetInt(kKeyFormatType, 1, 0, dualFormat) != kSsfOk) dualFormat = 4;
  // Two formats of one section (an unknown number and JPEG) write that section once, so that its
  // items are not doubled on every save.
  if (!WriteFormatSection(bytes, mainFormat, codec)) return false;
  if (SsfFormatSection(dualFormat) != SsfFormatSection(mainFormat) &&
      !WriteFormatSection(bytes, dualFormat, codec))
    return false;
  return true;
}
