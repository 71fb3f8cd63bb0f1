// How many bytes of text fit into a line the server relays for the bot.
// The server puts the bot's full prefix in front of what the bot sends and
// cuts any line longer than 510 bytes, so text that fits the bot's own line
// can still arrive cut. All counts are bytes as they go on the wire. Text
// longer than a line holds is cut to fit, at characters or between items.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/irc/wire/wire_codec.h"

namespace distline::irc {

// What the server wraps around a topic when it hands it back.
struct TopicEcho {
  std::string ownPrefix;   // "distbot!~distbot@127.0.0.1", as the server shows the bot
  std::string serverName;  // the prefix of the server's numerics
  std::string ownNick;
  std::optional<std::size_t> topicLength;  // ISUPPORT TOPICLEN, when announced
};

// The bytes of text that `command` to `target` may carry and still reach
// the others whole:
//   :distbot!~distbot@127.0.0.1 NOTICE #room :<text>
std::size_t MaxRelayedText(std::string_view ownPrefix, std::string_view command,
                           std::string_view target);

// The longest topic the bot may set in `channel` and get back unchanged, both
// as the TOPIC every member sees and as the topic of a later join:
//   :distbot!~distbot@127.0.0.1 TOPIC #room :A-5m-B
//   :irc.example.net 332 distbot #room :A-5m-B
// and never more than TOPICLEN, beyond which the server cuts the topic.
std::size_t MaxTopicBytes(const TopicEcho& echo, std::string_view channel);

// Cuts UTF-8 text into pieces whose encoding takes at most `maxBytes` each,
// at character boundaries. A character that alone does not fit is dropped.
std::vector<std::string> SplitToFit(std::string_view utf8, std::size_t maxBytes,
                                    const WireCodec& codec);

// Joins UTF-8 items with `separator` into as few lines as fit `maxBytes`
// once encoded, cutting only between items. An item too long for a line
// alone stands on its own line (SendNotice then cuts it further).
std::vector<std::string> JoinToFit(const std::vector<std::string>& items,
                                   std::string_view separator, std::size_t maxBytes,
                                   const WireCodec& codec);

}  // namespace distline::irc
