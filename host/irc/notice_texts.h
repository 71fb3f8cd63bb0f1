// The notices the bot itself sends to a channel, in English or Japanese.
#pragma once

#include <string>
#include <string_view>

#include "host/core/language.h"

namespace distline::irc {

// The map would come back cut from the server, so it is not published.
std::string TopicTooLongNotice(Language language, std::size_t bytes, std::size_t limit);

// The server refused our TOPIC (482).
std::string NeedsOpsNotice(Language language);

// What the user typed holds text CP932 cannot hold; `detail` says which.
std::string UnmappableInputNotice(Language language, std::string_view detail);

// The command holds a control character (`shown` as "\x1B"), so it is not run.
std::string ControlCharacterNotice(Language language, std::string_view shown);

// The library's answer holds text the network's encoding cannot carry.
std::string UnsendableReplyNotice(Language language, std::string_view encodingName);

// The server refused our topic (482): the store is back to the map the
// channel shows, `shownMapUtf8` ("" for none), and the moves since are lost.
std::string RefusedTopicNotice(Language language, std::string_view shownMapUtf8);

// Our topic did not come back in time: the store is back to the map the
// channel shows, and the moves since are lost.
std::string UnechoedTopicNotice(Language language, std::string_view shownMapUtf8);

// Somebody else set the topic while moves of ours waited to go out: they
// were made on the older map and are dropped.
std::string OverriddenNotice(Language language, std::string_view setter);

}  // namespace distline::irc
