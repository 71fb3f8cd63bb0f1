/*
 * Computes byte budgets from the fixed framing the server adds around lines it relays or echoes.
 */
#include "host/irc/line_budget.h"

#include <algorithm>

#include "host/irc/line_framer.h"

namespace distline::irc {
namespace {

std::size_t RoomAfter(std::size_t overhead) {
  // Overhead at or past the line limit gives zero instead of wrapping the unsigned subtraction.
  return overhead >= kMaxLineBytes ? 0 : kMaxLineBytes - overhead;
}

}  // namespace

std::size_t MaxRelayedText(std::string_view ownPrefix, std::string_view command,
                           std::string_view target) {
  // ":" prefix " " command " " target " :"
  return RoomAfter(1 + ownPrefix.size() + 1 + command.size() + 1 + target.size() + 2);
}

std::size_t MaxTopicBytes(const TopicEcho& echo, std::string_view channel) {
  const std::size_t relayed = MaxRelayedText(echo.ownPrefix, "TOPIC", channel);
  // ":" server " 332 " nick " " channel " :"
  const std::size_t onJoin = RoomAfter(1 + echo.serverName.size() + 5 +
                                       echo.ownNick.size() + 1 + channel.size() + 2);
  // The topic must survive both echoes, so the tighter budget wins; the 5 above counts the bytes
  // of " 332 ".
  const std::size_t fits = std::min(relayed, onJoin);
  // A TOPICLEN the server announced caps the result further; without one, only the line limit
  // applies.
  return echo.topicLength ? std::min(fits, *echo.topicLength) : fits;
}

}  // namespace distline::irc
