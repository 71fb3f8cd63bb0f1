// How many terminal columns text takes: East Asian wide and fullwidth
// characters (kanji, kana, fullwidth forms) take two, combining marks none,
// everything else one. Characters of ambiguous width (Greek, Cyrillic,
// circled digits) count as one, as in most terminals outside East Asian
// locales. The rule is fixed in code, so pictures do not depend on the
// locale.
#pragma once

#include <string>
#include <string_view>

namespace distline {

// Columns of one code point: 0, 1 or 2.
int CharacterWidth(char32_t codePoint);

// Columns of UTF-8 text; a byte that is not valid UTF-8 counts as one.
// Example: DisplayWidth("A/ゴブ") -> 6
int DisplayWidth(std::string_view utf8);

// The longest start of the text that fits in `columns`, never cutting a
// character; when the text is longer, it ends in "~" to show the cut.
// Example: FitToWidth("ゴブリン", 6) -> "ゴブ~"
std::string FitToWidth(std::string_view utf8, int columns);

}  // namespace distline
