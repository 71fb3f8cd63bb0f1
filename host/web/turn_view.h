// The turn order a channel's page shows: the segment the topic holds after
// the map (host/core/turn_segment.h), as the topic shows it, so a topic
// cut short to fit leaves the same labels out on the page. The picture
// marks the acting label, the page lists the order and the round beside
// the map, the .json carries it.
#pragma once

#include <optional>
#include <string>

#include "host/core/turn_segment.h"
#include "host/web/table_board.h"

namespace distline::web {

// The order the channel's topic shows; nothing for a channel without one.
std::optional<TurnSegment> ShownTurn(const TableSnapshot& channel);

// The label acting now, "" for a channel without an order.
std::string ActingLabel(const TableSnapshot& channel);

}  // namespace distline::web
