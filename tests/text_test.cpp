/*
 * Checks the text helpers against tables of inputs and expected outputs, with each case labelled
 * by SCOPED_TRACE so a failure names its row. It covers splitting into a set number of fields,
 * replacement in one pass, writing and reading 32-bit numbers with clamping, and CP932 helpers
 * that act only where a character begins.
 */
#include <gtest/gtest.h>

#include <limits>

#include "line/cp932.h"
#include "line/text.h"

namespace distance {
namespace {

// One case: a count of 0 cuts at every delimiter. Any other count yields exactly that many fields:
// the last field keeps the rest, and missing fields are padded with empty strings.
struct SplitRow {
  std::string text;
  std::string delimiter;
  std::uint32_t count;
  Fields expected;
};

// The row {"a,b,c", 2} gives "a" and "b,c", because the second field keeps its comma. An empty
// text with count 0 still yields one empty field.
TEST(SplitText, CutsIntoCountedFields) {
  const SplitRow rows[] = {
      {"a,b,c", ",", 2, {"a", "b,c"}},
      {"a,b,c", ",", 0, {"a", "b", "c"}},
      {"a,b,c", ",", 1, {"a,b,c"}},
      {"a", ",", 3, {"a", "", ""}},
      {"a,b", ",", 5, {"a", "b", "", "", ""}},
      {"", ",", 0, {""}},
      {"", ",", 2, {"", ""}},
      {",a,,b,", ",", 0, {"", "a", "", "b", ""}},
      {",a,,b,", ",", 3, {"", "a", ",b,"}},
      {"a--b", "-", 0, {"a", "", "b"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text + " / " + std::to_string(row.count));
    EXPECT_EQ(SplitText(row.text, row.delimiter, row.count), row.expected);
  }
}

// Replaced text is never scanned again. For "a----b", "--" matches at 1 and 3, each becomes "-",
// giving "a--b". Likewise "aaa" with a→aa ends at six letters rather than looping.
TEST(ReplaceAll, OnePassLeftToRight) {
  const struct {
    std::string text, from, to, expected;
  } rows[] = {
      {"a---b", "--", "-", "a--b"},       {"a----b", "--", "-", "a--b"},
      {"a-----b", "--", "-", "a---b"},    {"a/b/c", "/", "-0m-", "a-0m-b-0m-c"},
      {"A[]B", "[]", "", "AB"},           {"aaa", "a", "aa", "aaaaaa"},
      {"abab", "ab", "b", "bb"},          {"", "/", "-0m-", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ReplaceAll(row.text, row.from, row.to), row.expected);
  }
}

TEST(IntToText, WritesEveryThirtyTwoBitValue) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(5), "5");
  EXPECT_EQ(IntToText(-5), "-5");
  EXPECT_EQ(IntToText(std::numeric_limits<std::int32_t>::max()), "2147483647");
  // The most negative value has no positive counterpart in int32, so it checks the path for the
  // sign.
  EXPECT_EQ(IntToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// Leading whitespace is skipped, then one sign that must touch the digits, then digits up to the
// first other character. No digits gives 0, and values beyond int32 clamp to its nearest bound,
// e.g. "2147483648" gives 2147483647.
TEST(ReadNumber, ReadsLeadingDecimalAndClamps) {
  const struct {
    std::string text;
    std::int32_t expected;
  } rows[] = {
      {"5", 5},   {"5m", 5},   {"+5", 5},          {"-3", -3},
      {"", 0},    {"m", 0},    {"x", 0},           {" \t\n5", 5},
      {"- 5", 0}, {"+-5", 0},  {"007", 7},         {"2147483647", 2147483647},
      {"2147483648", 2147483647},                  {"-2147483648", -2147483647 - 1},
      {"-2147483649", -2147483647 - 1},            {"99999999999999999999", 2147483647},
      {"-99999999999999999999", -2147483647 - 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ReadNumber(row.text), row.expected);
  }
}

TEST(Cp932, BracketsCountOnlyWhereACharacterStarts) {
  EXPECT_TRUE(EndsWithChar("B]", ']'));
  // Here the ] is read as the second byte of the named character, so it is not a character of its
  // own.
  EXPECT_FALSE(EndsWithChar("\x83]", ']'));   // ゾ
  EXPECT_TRUE(EndsWithChar("\x83\x83]", ']'));  // ャ then ]
  EXPECT_FALSE(EndsWithChar("", ']'));
  // The second "[]" follows the byte \x81, so its [ does not start a character and it stays.
  EXPECT_EQ(ReplaceAllAtCharStarts("A[]B\x81[]", "[]", ""), "AB\x81[]");
  EXPECT_EQ(PrefixWithoutSplitChar("abcdef", 2), "ab");
  EXPECT_EQ(PrefixWithoutSplitChar("a", 2), "a");
  // Two bytes would cut the two-byte character in half, so only "a" is kept. A shorter text comes
  // back whole.
  EXPECT_EQ(PrefixWithoutSplitChar("a\x82\xA0", 2), "a");
  EXPECT_EQ(PrefixWithoutSplitChar("\x82\xA0\x82\xA2", 2), "\x82\xA0");
}

}  // namespace
}  // namespace distance
