// A command typed with blanks where its commas belong: "!left 3 Ann". The
// word of a message ends at its first blank, so the library would get
// "!left" alone, and everything after it would read as chat. When the
// words after the trigger fit the command, they are read as its fields.
#pragma once

#include "host/core/forgiving_input.h"
#include "host/core/trigger_table.h"

namespace distline {

// `typed` (as ReadTypedWord gives it) with the blanks of its text read as
// commas when its word is a trigger of `triggers` alone (other than the set
// word, whose text after the map goes into the topic) and the words after
// it fit the action: no more of them than it has fields after the trigger,
// and a number of metres (full width too) in its number field. Otherwise
// `typed` as it is: then the command runs as typed and its refusal names
// the comma form.
// Example: ReadBlanksAsCommas(defaults, {"!left", "3 Ann"})     -> {"!left,3,Ann", ""}
//          ReadBlanksAsCommas(defaults, {"#左", "３　アン"})      -> {"#左,３,アン", ""}
//          ReadBlanksAsCommas(defaults, {"!left", "Ann 3"})     -> {"!left", "Ann 3"}
//          ReadBlanksAsCommas(defaults, {"!map", "please"})     -> {"!map", "please"}
TypedWord ReadBlanksAsCommas(const TriggerTable& triggers, TypedWord typed);

}  // namespace distline
