// The texts of the refusals that name a typing mistake: a typed map the
// library would read otherwise than written (typed_map.h), and a label,
// range or melee partner that cannot work (label_rules.h). In English and
// in Japanese; examples use the trigger word the player typed, so a channel
// that plays in Japanese reads its own set word.
#pragma once

#include <string>

#include "host/core/language.h"
#include "host/core/command_checks.h"
#include "host/core/trigger_table.h"

namespace distline {

// Why the command is not run, after the "Not run: " that RefusalText puts
// in front.
// `triggers` gives the words of the commands a text points to (!left and
// !right for a label already on the map) in the player's language.
// Example: TypingMistakeText({MapGapWithoutMetres, Set, "!set", "1"}, triggers, English)
//          -> "the gap \"-1-\" has no \"m\", so the next gap would be read as a label; "
//             "write every gap with its m (e.g. !set,A-1m-B)"
std::string TypingMistakeText(const Refusal& refusal, const TriggerTable& triggers,
                              Language language);

}  // namespace distline
