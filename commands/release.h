// Breaking up a melee group.
#pragma once

#include <string_view>

#include "line/distance_line.h"

namespace distance {

// Takes the "[" and "]" of the group that `name` stands in off the line; the
// members stay where they stood, in their order. Leaves the line unchanged
// when the name stands in no group, or when the group cannot be told apart
// safely (repeated labels, unbalanced markers).
void DissolveGroup(DistanceLine& line, std::string_view name);

}  // namespace distance
