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

}  // namespace distline::irc
