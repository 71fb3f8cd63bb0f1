// Reading commands as players type them, not only as the library reads
// them. A Japanese input method gives full-width forms unless the player
// switches it off for every digit and comma (＃左，３、Ｂｏｂ), and players
// on every keyboard put a blank after a comma (!left, 3, Bob). Both are read
// as the ASCII command they stand for.
//
// Only the structure of a command is read this way: the trigger word, the
// commas that separate its fields, and its number field. Labels are the
// players' own text and stay byte for byte as typed, full-width or not; so
// does a number field that is no clean number even after folding, so that
// the refusal quotes it exactly as the player typed it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/trigger_table.h"

namespace distline {

// A message split into the argument word and the text after it, which a
// channel ignores.
struct TypedWord {
  std::string word;
  std::string ignored;
};

// The argument word of a typed message (UTF-8): leading blanks skipped,
// blanks next to a comma taken out, up to the first other blank. Blanks
// are the space, the tab and the ideographic space (U+3000); commas are
// ",", "，" (U+FF0C), "、" (U+3001) and "､" (U+FF64).
// Example: ReadTypedWord("  !left, 3 , Bob  now") -> {"!left,3,Bob", "now"}
//          ReadTypedWord("＃左，　３") -> {"＃左，３", ""}
TypedWord ReadTypedWord(std::string_view text);

// The argument word with its structure in ASCII: the trigger word folded
// from full-width forms when only the folded word is a trigger of `triggers`,
// the full-width and ideographic commas between its fields made ",", and a
// number field (by the action's shape, trigger_table.h) in full-width
// digits, signs or "ｍ" made ASCII when that gives a clean number ("５",
// "－４", "＋３ｍ"; "ー" and "−" read as minus there too). A word whose
// first field is no trigger either way comes back as it was.
// Example: ForgiveCommandWord(defaults, "＃左，３、ボブ") -> "#左,3,ボブ"
//          ForgiveCommandWord(defaults, "!dist,Ａ，Ｂ")    -> "!dist,Ａ,Ｂ"
//          ForgiveCommandWord(defaults, "!left,３ｘ")      -> "!left,３ｘ"
std::string ForgiveCommandWord(const TriggerTable& triggers, std::string_view word);

// The text with the full-width forms of ASCII (U+FF01 to U+FF5E) and the
// ideographic space made ASCII; everything else stays.
// Example: FoldFullWidth("！ＬＥＦＴ＃左") -> "!LEFT#左"
std::string FoldFullWidth(std::string_view text);

}  // namespace distline
