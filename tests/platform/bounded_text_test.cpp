#include "platform/bounded_text.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(BoundedText, CopiesAndTerminatesWithinTheBuffer) {
  struct Case {
    const char* text;
    size_t buffer;
    const char* expected;
    bool whole;
  };
  const Case cases[] = {
      {"scan", 8, "scan", true}, {"scanner", 5, "scan", false}, {"", 1, "", true},
      {"abc", 4, "abc", true},   {"abcd", 4, "abc", false},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CopyBounded(std::span<char>(buffer, c.buffer), c.text), c.whole) << c.text;
    EXPECT_STREQ(buffer, c.expected) << c.text;
    EXPECT_EQ(buffer[c.buffer], 'x') << "wrote past the buffer for " << c.text;
  }
}

TEST(BoundedText, AppendsAndReadsUnterminatedFields) {
  char buffer[8] = "ab";
  EXPECT_TRUE(AppendBounded(buffer, "cd"));
  EXPECT_FALSE(AppendBounded(buffer, "efghij"));
  EXPECT_STREQ(buffer, "abcdefg");

  const char full[4] = {'w', 'x', 'y', 'z'};
  EXPECT_EQ(FieldText(full), "wxyz");
}

TEST(BoundedText, NeverSplitsADoubleByteCharacter) {
  // Under a double-byte code page the lead byte 0x82 starts a two-byte character; elsewhere every
  // byte is a character and the cut falls at the limit.
  const char text[] =
      "a\x82\xa0"
      "b";
  size_t cut = DbcsPrefixLength(text, 2);
  if (IsDBCSLeadByte(0x82)) {
    EXPECT_EQ(cut, 1u);
  } else {
    EXPECT_EQ(cut, 2u);
  }
}
