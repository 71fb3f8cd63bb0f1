// ASCII text helpers for words that the host itself reads (settings,
// trigger words, IRC commands). They never look at the locale, so a bot
// started under a Turkish locale still reads "TLS" as "tls".
#pragma once

#include <string>
#include <string_view>

namespace distline {

// The blanks around words and values: space, tab, CR and LF.
inline constexpr std::string_view kBlanks = " \t\r\n";

// The text without blanks at either end; "" when it is all blanks.
// Example: Trim("  key = v \r") -> "key = v"
std::string_view Trim(std::string_view text);

// The first word: the text from its first byte that is no space up to the
// next space. Only spaces separate words here (a tab is part of a word), as
// IRC parameters and the store's topics are read.
// Example: FirstWord("  !move,5 now") -> "!move,5"
std::string_view FirstWord(std::string_view text);

// A-Z to a-z and back; every other byte, UTF-8 included, stays as it is.
char AsciiLower(char byte);
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

// Whether the texts are equal when A-Z count as a-z.
// Example: EqualIgnoringAsciiCase("!Left", "!left") -> true
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace distline
