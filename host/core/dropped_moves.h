// The moves a topic set by hand dropped, named for the players: who typed
// which command, a run of the same command by the same player counted
// (`bob !left,1 ×2, ann !right,3`), cut with a count of the rest so that
// the notice stays one line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/core/channel_history.h"
#include "host/core/language.h"

namespace distline {

// The names part of the notice, "" for no moves. At most `maxBytes` of
// names before the count of those left out ("and 3 more" / "ほか3件").
// Example: DroppedMovesList({bob !left,1; bob !left,1; ann !right,3}, 200, en)
//          -> "bob !left,1 ×2, ann !right,3"
std::string DroppedMovesList(const std::vector<HistoryEntry>& moves, std::size_t maxBytes,
                             Language language);

}  // namespace distline
