/*
 * Checks the ASCII-only text helpers: trimming spaces, tabs and line breaks from both ends, case
 * folding that touches only A to Z even under a UTF-8 locale, case-blind comparison, and taking
 * the first word after leading spaces.
 */
#include "host/core/ascii.h"

#include <gtest/gtest.h>

#include <clocale>

namespace distline {
namespace {

TEST(Ascii, TrimTakesBlanksOffBothEnds) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"", ""}, {" \t\r\n", ""}, {"key", "key"}, {"  key = v \r", "key = v"}, {"\tA B\n", "A B"},
  };
  for (const auto& [text, trimmed] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Trim(text), trimmed);
  }
}

TEST(Ascii, FoldsOnlyAToZ) {
  EXPECT_EQ(AsciiLower("TLS-Verify"), "tls-verify");
  EXPECT_EQ(AsciiUpper("privmsg 332"), "PRIVMSG 332");
  // The bytes of UTF-8 characters never fold, whatever the locale says.
  std::setlocale(LC_ALL, "C.UTF-8");
  EXPECT_EQ(AsciiLower("Ä\xC4"), "Ä\xC4");
  EXPECT_EQ(AsciiUpper("ä\xE4"), "ä\xE4");
  // Puts the C locale back so later tests in the same process do not run under UTF-8.
  std::setlocale(LC_ALL, "C");
  EXPECT_TRUE(EqualIgnoringAsciiCase("!Left", "!left"));
  EXPECT_TRUE(EqualIgnoringAsciiCase("#左", "#左"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("!left", "!lef"));
  // '[' (0x5B) and '{' (0x7B) differ by 0x20 like a case pair, but they lie outside A to Z and
  // must not match.
  EXPECT_FALSE(EqualIgnoringAsciiCase("[a]", "{a}"));
}

TEST(Ascii, FirstWordSkipsLeadingSpaces) {
  EXPECT_EQ(FirstWord("!move,5 now"), "!move,5");
  EXPECT_EQ(FirstWord("   !move,5"), "!move,5");
  EXPECT_EQ(FirstWord("   "), "");
  EXPECT_EQ(FirstWord(""), "");
}

}  // namespace
}  // namespace distline
