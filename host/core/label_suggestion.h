// "Did you mean": the label on the map that a player most likely meant by
// a label that is not on it. Labels are compared byte for byte, so "bob"
// does not name "Bob"; a refusal that names "Bob" saves the player a guess.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace distline {

// The first label of `labels` (in map order) that equals `typed` when
// letter case (A-Z) and full-width forms (Ｂｏｂ) are ignored, or nothing
// when `typed` is on the map as it is or matches no label that way.
// Example: LabelInOtherCase("bob", {"Orc", "Bob"}) -> "Bob"
//          LabelInOtherCase("Bob", {"Orc", "Bob"}) -> nothing
std::optional<std::string> LabelInOtherCase(std::string_view typed,
                                            const std::vector<std::string>& labels);

}  // namespace distline
