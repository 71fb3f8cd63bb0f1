// The rules a command's labels, range and melee partners must keep beyond
// their form, checked before the library is called. The library takes them
// all and answers something: a label "Orc-Chief" is added and then reads as
// "Orc" and a gap "Chief"; a second "Orc" is added beside the first, and
// every later command finds only the first; a range of -5 finds nobody; a
// release of a label in no melee, or a melee of a label with itself,
// changes nothing. A player learns more from a refusal that says so.
#pragma once

#include <optional>
#include <string_view>

#include "host/core/command_checks.h"
#include "host/core/trigger_table.h"

namespace distline {

// Whether a typed label holds a character that shapes the map text: "-"
// between labels and gaps, "/" between labels at one place, "[" and "]"
// around a melee group, or "=", which parts the channel from its map in
// the store file.
// Example: HoldsMapSeparator("Orc-Chief") -> true
//          HoldsMapSeparator("オーク")    -> false
bool HoldsMapSeparator(std::string_view label);

// What the rules refuse in a command, or nothing. Arguments as for
// CheckCommand (command_checks.h), of which this is a part: `argumentWord` with the
// chosen label filled in and a typed map read (typed_map.h); `mapText` the
// channel's current map, "" for none, nothing when it could not be read. A
// label not on the map is left to CheckCommand.
// Example: CheckLabelRules(Action::Add, "gm", "!add,5,Orc", "Orc-10m-Bob")
//          -> {LabelAlreadyOnMap, Add, "!add", "Orc", metres 10}
//          CheckLabelRules(Action::Set, "gm", "!set,[Orc/Bob", "")
//          -> {MapUnpairedBracket, Set, "!set", "[Orc"}
std::optional<Refusal> CheckLabelRules(Action action, std::string_view nick,
                                       std::string_view argumentWord,
                                       std::optional<std::string_view> mapText);

}  // namespace distline
