// How many bytes of text fit into a line the server relays for the bot.
// The server puts the bot's full prefix in front of what the bot sends and
// cuts any line longer than 510 bytes, so text that fits the bot's own line
// can still arrive cut. All counts are bytes as they go on the wire.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace distline::irc
