// How the bot leaves on SIGINT or SIGTERM without losing a move: what still
// waits in the flood queue goes out first (the channels' topics before the
// notices), within a bounded time, and only then QUIT. A line that would
// go out after QUIT never reaches anyone, and a topic lost that way is a
// move the players saw accepted.
#pragma once

#include <chrono>
#include <cstddef>

namespace distline::irc {

// The quickest pace at which the bot sends when it leaves: quick enough for
// 50 topics in 10 s, slow enough that a server does not take the lines for
// a flood.
inline constexpr std::chrono::milliseconds kQuickestLeavingInterval{200};

// One line per this interval sends `waiting` lines within `limit`: the
// usual interval when that is quick enough, never quicker than
// kQuickestLeavingInterval (then some lines do not go out in time).
// Example: LeavingInterval(50, 2000ms, 10s) -> 200ms
//          LeavingInterval(3, 2000ms, 10s)  -> 2000ms
std::chrono::milliseconds LeavingInterval(std::size_t waiting, std::chrono::milliseconds usual,
                                          std::chrono::milliseconds limit);

}  // namespace distline::irc
