// Melee engagement: putting a character, with everyone already in melee
// with it, into one melee group with another character.
#pragma once

#include <string_view>

#include "line/distance_line.h"

namespace distance {

// Moves `actor` and its group to the position of `target` and into one
// group with it: the target's group, or a new one around the target. The
// moving labels keep their order and stand on the side of the target from
// which they came. Leaves the line unchanged when either label is missing,
// when they are already in melee, or when the actor's group cannot be told
// apart safely (repeated labels, unbalanced markers): only the actor and
// those in melee with it ever move.
void EngageEntry(DistanceLine& line, std::string_view target, std::string_view actor);

}  // namespace distance
