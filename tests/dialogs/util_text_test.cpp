// Text helpers: field splitting of resource rows, number and size formats, byte limits of edit
// fields and the bounded copies.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/resource_fixture.h"
#include "support/windows_under_test.h"
#include "util/text.h"

namespace {
// SplitFields works on writable text, so the literal is copied into a local buffer first; the text
// must fit in 64 bytes with its terminator. The pointers it fills in are turned into strings
// before that buffer goes away. They start as null, and building a string from null is undefined,
// so these tests rely on each requested field being set.
std::vector<std::string> Split(const char* text, uint32_t count) {
  char buffer[64] = {};
  std::strcpy(buffer, text);
  std::vector<char*> fields(count, nullptr);
  SplitFields(buffer, count, fields.data());
  return {fields.begin(), fields.end()};
}
}  // namespace

TEST(TextUtilities, RowsSplitAtCommasWithDollarForCommaExceptInTheLastField) {
  EXPECT_EQ(Split("A,B$C,D", 3), (std::vector<std::string>{"A", "B,C", "D"}));
  // The count decides where splitting stops. With two fields the second takes the whole rest of
  // the row, and neither its comma nor its dollar is changed.
  EXPECT_EQ(Split("A,B$C,D", 2), (std::vector<std::string>{"A", "B$C,D"}));
  // A row with fewer fields than asked for leaves the rest empty, never unset.
  EXPECT_EQ(Split("A", 3), (std::vector<std::string>{"A", "", ""}));
  EXPECT_EQ(Split("", 2), (std::vector<std::string>{"", ""}));
}

// Halves go away from zero, so -1.25 becomes -1.3, but with no decimals 2.9 is cut to 2. Negative
// zero prints without a sign, and 1e12 stops at 4294967295, the largest unsigned 32-bit number.
TEST(TextUtilities, DecimalsAreRoundedAndNegativeValuesKeepTheirSign) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  for (const Case& c :
       {Case{-1.25, 1, "-1.3"}, Case{2.999, 2, "3.00"}, Case{2.9, 0, "2"}, Case{0.0005, 3, "0.001"},
        Case{-0.0, 1, "0.0"}, Case{12.04, 1, "12.0"}, Case{1e12, 1, "4294967295.0"}}) {
    char buffer[32] = {};
    int length = FormatDecimal(c.value, c.decimals, buffer);
    EXPECT_STREQ(buffer, c.text) << c.value << " with " << c.decimals;
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.text)));
  }
}

TEST(TextUtilities, SearchesFindCharactersAndParts) {
  const char* path = "C:\\scans\\a.b";
  EXPECT_EQ(StrChrDbcs(path, '\\'), path + 2);
  EXPECT_EQ(StrRChrDbcs(path, '\\'), path + 8);
  EXPECT_EQ(StrRChrDbcs(path, '/'), nullptr);
  EXPECT_EQ(StrChrDbcs("", 'a'), nullptr);
  EXPECT_EQ(StrStrDbcs(path, "scans"), path + 3);
  EXPECT_EQ(StrStrDbcs("", "a"), nullptr);
  EXPECT_EQ(StrStrDbcs(path, "x"), nullptr);
}

TEST(TextUtilities, BoundedCopiesNeverOverrun) {
  // The buffer is filled with a known letter so that the zero-size copy can be seen to write
  // nothing, not even a terminator.
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_FALSE(SafeStrCopy("abc", small, 0));
  EXPECT_EQ(small[0], 'x');
  // A copy that does not fit returns false yet leaves a terminated prefix: four bytes hold "abc"
  // and the zero. The append below follows the same rule, as "ab" leaves room for just one more
  // character.
  EXPECT_FALSE(SafeStrCopy("abcdef", small, sizeof small));
  EXPECT_STREQ(small, "abc");
  EXPECT_TRUE(SafeStrCopy("ab", small, sizeof small));
  EXPECT_FALSE(SafeStrCat("cd", small, sizeof small));
  EXPECT_STREQ(small, "abc");
  size_t length = 0;
  // The limit counts the terminator, so "abc" passes with 4 while "abcd" would need 5.
  EXPECT_TRUE(SafeStrLength("abc", &length, 4));
  EXPECT_EQ(length, 3u);
  EXPECT_FALSE(SafeStrLength("abcd", &length, 4));
  EXPECT_EQ(SafeAtof(nullptr), 0.0);
  EXPECT_EQ(CheckOrThrow(1, 9), 1);
  EXPECT_THROW(CheckOrThrow(0, 9), int32_t);
}

class ResourceText : public ShippedResources {};

// 1024 bytes exactly still use the smaller unit, and 3.99 is cut to 3.9 where rounding would give
// 4.0.
TEST_F(ResourceText, ByteSizesUseTheUnitWordsAndTruncate) {
  char word[16] = {};
  struct Case {
    double bytes;
    uint32_t unit;
    const char* number;
  };
  for (const Case& c :
       {Case{1024, 3013, "1024.0 "}, Case{1536, 3012, "1.5 "},
        Case{1.5 * 1024 * 1024, 3011, "1.5 "}, Case{3.99 * 1024 * 1024 * 1024, 3010, "3.9 "}}) {
    LoadResString(c.unit, word, sizeof word);
    // An unloaded word would be empty and let the comparison below pass without a unit, so the
    // test stops here.
    ASSERT_NE(word[0], '\0') << c.unit;
    char buffer[64] = {};
    FormatByteSize(c.bytes, buffer);
    EXPECT_EQ(std::string(buffer), std::string(c.number) + word) << c.bytes;
  }
  char two[64] = {};
  // This formatter keeps two decimals: 1536 / 1024 gives 1.50.
  FormatSizeWithUnit(1536, two);
  LoadResString(3012, word, sizeof word);
  EXPECT_EQ(std::string(two), std::string("1.50 ") + word);
}

namespace {
// An edit control in a plain window, for the byte-limit helpers.
struct EditFixture {
  // Members are initialised in order, so the parent exists before the edit control is created in
  // it. Destroying the parent destroys the child too.
  HWND parent =
      CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 180, 20, parent,
                              reinterpret_cast<HMENU>(100), nullptr, nullptr);
  ~EditFixture() { DestroyWindow(parent); }
};
}  // namespace

TEST(TextUtilities, EditLimitRemovesWhatWasTypedJustBeforeTheCaret) {
  EditFixture f;
  SetWindowTextA(f.edit, "abcdefghijkl");
  // Twelve characters are two over the limit of 10. With the caret at 5, the two before it, "de",
  // go, and the caret moves back to 3.
  SendMessageA(f.edit, EM_SETSEL, 5, 5);
  EXPECT_TRUE(LimitEditText(f.parent, 100, 10));
  EXPECT_EQ(ControlText(f.parent, 100), "abcfghijkl");
  DWORD start = 0, end = 0;
  SendMessageA(f.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_FALSE(LimitEditText(f.parent, 100, 10));

  // A tail longer than the limit on its own: nothing before the caret stays, the tail is cut.
  SetWindowTextA(f.edit, "abcdefghijkl");
  // The caret is passed in and handed back. After position 1 come eleven characters, cut to the
  // five of "bcdef"; the "a" before the caret is dropped, which leaves the caret at 0.
  size_t caret = 1;
  EXPECT_TRUE(LimitDlgItemText(f.parent, 100, 5, &caret));
  EXPECT_EQ(ControlText(f.parent, 100), "bcdef");
  EXPECT_EQ(caret, 0u);
}
