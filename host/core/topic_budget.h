// A topic within the bytes a channel's topic holds. A fight with many
// labels can make the turn order's segment longer than the topic has room
// for; rather than refuse the step, the topic leaves out labels of the
// order, those after the acting one first (`Orc-5m-Bob | R2 >Bob …+3`).
// The topic still tells whose turn it is and the history keeps the whole
// order. The map and the players' text are never cut: a topic too long
// without any label to spare is refused by the front end as before.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/turn_segment.h"

namespace distline {

// `topic` (UTF-8) as it fits `maxBytes`, counted by `length` on the whole
// topic as it goes out: unchanged when it fits; with labels of its whole
// turn order left out when that makes it fit; nothing when it does not fit
// even with the acting label alone. `ownLine` is the map the host publishes
// in it (see ReadTopic).
// Example: TopicWithinBudget("Orc-5m-Bob-3m-Ann-1m-Eve-1m-Kim | R2 Orc >Bob Ann Eve Kim",
//                            "", 52, Utf8WireLength)
//            -> "Orc-5m-Bob-3m-Ann-1m-Eve-1m-Kim | R2 Orc >Bob …+3"
std::optional<std::string> TopicWithinBudget(std::string_view topic, std::string_view ownLine,
                                             std::size_t maxBytes, const WireLength& length);

}  // namespace distline
