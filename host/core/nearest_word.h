// "Did you mean": the command word a player most likely meant by a word
// that is none ("!lft" for "!left", "hlep" for "help"). Words are compared
// by characters (UTF-8 code points), ignoring ASCII case, counting a
// missing, extra or changed character, or two swapped neighbours, as one
// slip each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace distline {

// The word of `words` fewest slips away from `typed` (the first of equals,
// in the order given), when it is near enough to be a slip: at most two
// slips, and at most one for every three typed characters. Nothing for a
// word that is far from every one, or that is one of them.
// Example: NearestWord("!lft", {"!set", "!left", "!right"}) -> "!left"
//          NearestWord("hello", {"!set", "!left"}) -> nothing
std::optional<std::string> NearestWord(std::string_view typed,
                                       const std::vector<std::string>& words);

}  // namespace distline
