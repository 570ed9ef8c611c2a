#pragma once

// One setting file in memory: the typed items of every section, read from and written to the
// UTF-16 text of a ".ssf" file. The text is handled as multibyte text of the user's code page; the
// conversion comes from the caller, so that this layer has no platform dependency.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/text/ssf_tables.h"

/// Codes of the setting-file layer.
enum SsfCode : int32_t {
  kSsfOk = 0,
  kSsfBadArgument = 1,  // missing argument, unknown key or section, wrong type, buffer too small
  kSsfNoMemory = 2,
  kSsfMissing = 3,     // the key has no item
  kSsfNotAllowed = 4,  // a value the rules refuse
  kSsfBadFolder = 5,
  kSsfWriteFailed = 6,
  kSsfListFull = 7,
  kSsfNoSectionItems = 8,
  kSsfNoSuchSetting = 9,
  kSsfOther = -1,
};

/// Converts between UTF-16 and the multibyte code page of the running system.
class SsfCodec {
 public:
  virtual ~SsfCodec() = default;
  /// False when a line cannot be converted.
  virtual bool ToMultiByte(std::u16string_view text, std::string& out) const = 0;
  virtual bool ToUtf16(std::string_view text, std::u16string& out) const = 0;
};

/// Latin-1: each byte is the code unit of the same number; other code units become '?'.
class SsfLatin1Codec final : public SsfCodec {
 public:
  bool ToMultiByte(std::u16string_view text, std::string& out) const override;
  bool ToUtf16(std::string_view text, std::u16string& out) const override;
};

/// One value of one key.
struct SettingItem {
  int32_t key;
  SsfValueType type;
  int32_t number;  // types 0 and 1 hold the low 16 bits, sign-extended
  std::string text;

  bool operator==(const SettingItem&) const = default;
};

/// What the header of a file must carry to be accepted.
struct SsfIdentity {
  std::string productId;  // at most 7 characters
  uint16_t languageId = 0;
};

/// The items of every section of one setting.
class SsfDocument {
 public:
  SsfDocument() = default;

  /// Reads a whole file: the byte-order mark FF FE, then UTF-16LE text. Returns a code of the
  /// header check (0 accepted); a refused file leaves the document empty.
  SsfCode ReadFile(std::string_view bytes, const SsfIdentity& identity, const SsfCodec& codec);
  /// Reads UTF-16 text without a mark (text handed over by a caller).
  SsfCode ReadText(std::u16string_view text, const SsfIdentity& identity, const SsfCodec& codec);
  /// The whole file, mark included, laid out in the fixed section order.
  bool WriteFile(std::string& bytes, const SsfCodec& codec) const;

  /// The items of a section with a list; null for sections without one.
  const std::vector<SettingItem>* GetSectionInfo(int32_t section) const;
  std::vector<SettingItem>* GetSectionInfo(int32_t section);
  bool HasItems(int32_t section) const;
  void FreeSection(int32_t section);
  void ClearAllSections();

  /// The first item of the key in the section the key, side and index name; null when none.
  const SettingItem* Find(int32_t key, int32_t side, int32_t index) const;
  SsfCode GetInt(int32_t key, int32_t side, int32_t index, int32_t& value) const;
  SsfCode GetString(int32_t key, int32_t side, int32_t index, std::string& value,
                    size_t bufferSize) const;
  SsfCode SetInt(int32_t key, int32_t side, int32_t index, int32_t value);
  SsfCode SetString(int32_t key, int32_t side, int32_t index, std::string_view value);
  /// Removes the first item of the key from the header.
  void RemoveFirstHeaderItem(int32_t key);

  bool operator==(const SsfDocument&) const = default;

 private:
  SsfCode CheckHeader(const SsfIdentity& identity) const;
  SsfCode ReadLines(std::u16string_view text, const SsfIdentity& identity, const SsfCodec& codec);
  void ParseItemLine(std::string_view line, int32_t section);
  /// One line of multibyte text, as UTF-16 and CR LF.
  static bool WriteLine(std::string& bytes, const std::string& line, const SsfCodec& codec);
  static bool WriteSectionName(std::string& bytes, int32_t section, const SsfCodec& codec);
  /// The items of the section whose keys belong to it, in list order.
  bool WriteSection(std::string& bytes, int32_t section, const SsfCodec& codec) const;
  /// The name and items of the section that holds the options of a file format.
  bool WriteFormatSection(std::string& bytes, int32_t format, const SsfCodec& codec) const;

  std::array<std::vector<SettingItem>, kSsfListCount> lists_;
};

/// Parses a value by its type; false when it does not parse.
bool SsfParseValue(SsfValueType type, std::string_view value, int32_t& number, std::string& text);
/// Formats one item line, "key=value".
std::string SsfFormatItem(const SsfKey& key, const SettingItem& item);

/// Splits the next line off text at pos (a line kind of the format: section lines as they stand,
/// item lines with the blanks around the first "=" dropped). Returns false at the end of the text
/// or when the line is longer than maxChars; an empty result is an empty line.
bool ReadLine(std::u16string_view text, size_t& pos, size_t maxChars, std::u16string& line);
