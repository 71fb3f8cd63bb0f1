// What the bot does with a topic it set itself, found when it joins a
// channel (at start-up, after a reconnect, after a kick).
//
// The bot stores each line before its TOPIC goes out. A TOPIC still waiting
// when the bot left (stopped, lost its connection, was kicked) never reached
// the channel, so the channel shows an older line of the bot's own while
// the store holds the newer one: the move a player saw accepted. Then the
// stored line is published again instead of taking the old topic into the
// store. A topic somebody else set is always taken as it is.
//
//   :irc.example.net 332 distbot #room :Orc-4m-Bob | round 2
//   :irc.example.net 333 distbot #room distbot!~distbot@127.0.0.1 1765000000
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace distline::irc {

// The topic to publish on joining a channel that shows `shownTopic`, set
// by the bot itself, when the store held `storedLine` before the join (UTF-8,
// "" for none): the stored line with the text that followed the shown map;
// nothing when the channel already shows the stored line or none is stored.
// Example: TopicToRepublish("Orc-4m-Bob | round 2", "Orc-6m-Bob") -> "Orc-6m-Bob | round 2"
//          TopicToRepublish("Orc-6m-Bob | round 2", "Orc-6m-Bob") -> nothing
std::optional<std::string> TopicToRepublish(std::string_view shownTopic,
                                            std::string_view storedLine);

// A channel found without a topic, with people in it, after the bot was
// away: whether the server made it afresh while the bot was gone (a server
// restart, and a player back first), so that its stored map comes back, or
// somebody cleared its topic, which stands. `creationTime` is the text of
// RPL_CREATIONTIME's time (329), `lastContact` the bot's last line from
// the server before it was away. Unreadable text counts as not afresh.
//   :irc.example.net 329 distbot #room 1765000000
// Example: MadeWhileAway("1765000100", 1765000000) -> true
bool MadeWhileAway(std::string_view creationTime, std::time_t lastContact);

}  // namespace distline::irc
