// A command typed with blanks where its commas belong: "!left 3 Ann". The
// word of a message ends at its first blank, so the library would get
// "!left" alone, and everything after it would read as chat. When the
// words after the trigger fit the command, they are read as its fields.
#pragma once

#include <optional>

#include "host/core/command_checks.h"
#include "host/core/forgiving_input.h"
#include "host/core/trigger_table.h"

namespace distline {

// `typed` (as ReadTypedWord gives it) with the blanks of its text read as
// commas when its word is a trigger of `triggers` alone (other than the set
// word, whose text after the map goes into the topic) and the words after
// it fit the action: no more of them than it has fields after the trigger,
// and a number of metres (full width too) in its number field. Otherwise
// `typed` as it is, which RefuseUnfittingBlanks then refuses.
// Example: ReadBlanksAsCommas(defaults, {"!left", "3 Ann"})     -> {"!left,3,Ann", ""}
//          ReadBlanksAsCommas(defaults, {"#左", "３　アン"})      -> {"#左,３,アン", ""}
//          ReadBlanksAsCommas(defaults, {"!left", "Ann 3"})     -> {"!left", "Ann 3"}
//          ReadBlanksAsCommas(defaults, {"!map", "please"})     -> {"!map", "please"}
TypedWord ReadBlanksAsCommas(const TriggerTable& triggers, TypedWord typed);

// A trigger typed alone, with words after it that do not fit its fields
// (as ReadBlanksAsCommas left it): run as typed it would act on a label left
// out (!del Orc Bob deletes the player's own label), so it is refused, and
// the refusal names the comma form the player likely meant: the first words
// in its fields, a number of metres moved into the number field
// ("!left Ann 3" -> "!left,3,Ann"). nullopt when the words fit or there are
// none, for a word that is no trigger, and for a command without fields
// (!map please), whose words are chat.
// Example: RefuseUnfittingBlanks(defaults, {"!del", "Orc Bob"})
//          -> {BlanksForCommas, Delete, "!del", "!del,Orc"}
std::optional<Refusal> RefuseUnfittingBlanks(const TriggerTable& triggers,
                                             const TypedWord& typed);

}  // namespace distline
