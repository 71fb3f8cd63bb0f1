// The page's history of a channel, read from the history book the host
// keeps for !undo and !history (host/core/channel_history.h), so that both
// list the same changes, credited alike, after a restart too.
#pragma once

#include <deque>

#include "host/core/channel_history.h"
#include "host/web/table_board.h"

namespace distline::web {

// The channel's changes as the page lists them, oldest first, at most
// kHistoryKept; none for a channel the book does not know (`channel`
// nullptr). A topic set by hand has no command ("" in `what`).
// Example: {Command, 1700000000, "alice", "!left,3,Bob", "Bob-5m-Orc", "Bob-2m-Orc"}
//          -> {1700000000 s, "alice", "!left,3,Bob", "Bob-2m-Orc"}
std::deque<HistoryEntry> PageHistory(const ChannelHistory* channel);

}  // namespace distline::web
