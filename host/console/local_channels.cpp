#include "host/console/local_channels.h"

namespace distline {

std::string UnknownTriggerHint(std::string_view argumentWord) {
  return "\"" + std::string(FirstField(argumentWord)) +
         "\" is no command; type help to see them (e.g. !set,A-10m-B)";
}

LocalChannels::LocalChannels(const CommandRoundTrip& roundTrip) : roundTrip_(roundTrip) {}

Outcome LocalChannels::Submit(std::string_view nick, std::string_view channel,
                              std::string_view argumentWord) {
  const CommandResult result = roundTrip_.Run(nick, channel, argumentWord);
  switch (result.kind) {
    case CommandResult::Kind::NoTrigger:
      return {Outcome::Kind::NoTrigger, UnknownTriggerHint(argumentWord), std::nullopt};
    case CommandResult::Kind::Unmappable:
    case CommandResult::Kind::Unusable:
      return {Outcome::Kind::Refused, "not sent: " + result.problem, std::nullopt};
    case CommandResult::Kind::Replied:
      break;
  }
  const Reply& reply = result.reply;
  Outcome outcome{Outcome::Kind::Reply, reply.utf8, std::nullopt};
  if (reply.kind == ReplyKind::Topic) {
    // The server's part: the topic changes, and the host records it.
    roundTrip_.SaveTopic(nick, channel, reply.TextCp932());
    outcome.topic = std::string(reply.TextUtf8());
  }
  return outcome;
}

std::string LocalChannels::StoredLine(std::string_view nick,
                                      std::string_view channel) const {
  const Reply reply = roundTrip_.StoredLine(nick, channel);
  return reply.kind == ReplyKind::Topic ? std::string(reply.TextUtf8()) : std::string();
}

}  // namespace distline
