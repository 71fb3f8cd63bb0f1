/*
 * Runs commands typed in local channels through the distance library and turns its CP932 replies
 * into UTF-8 outcomes. Submit builds a request from the trigger table, calls the library and, when
 * the reply is a TOPIC line, has the library save the new topic and reports it as well. StoredLine
 * reads a channel's topic back with a "look,0" move command.
 */
#include "host/local_channels.h"

#include "host/charset.h"
#include "host/command_text.h"

namespace distline {
namespace {

constexpr std::string_view kTopicCommand = "TOPIC ";

// The topic of a reply "TOPIC <channel> <topic>" (CP932), if it is one.
std::optional<std::string> TopicOf(std::string_view reply) {
  if (!reply.starts_with(kTopicCommand)) return std::nullopt;
  const auto rest = reply.substr(kTopicCommand.size());
  const auto space = rest.find(' ');
  // "TOPIC #room" with no topic after it still counts as a topic reply, with an empty topic.
  if (space == std::string_view::npos) return std::string();
  return std::string(rest.substr(space + 1));
}

}  // namespace

std::string UnknownTriggerHint(std::string_view argumentWord) {
  return "\"" + std::string(FirstField(argumentWord)) +
         "\" is no command; type help to see them (e.g. !set,A-10m-B)";
}

LocalChannels::LocalChannels(const DistanceLibrary& library, TriggerTable triggers)
    : library_(library), triggers_(std::move(triggers)) {}

Outcome LocalChannels::Submit(std::string_view nick, std::string_view channel,
                              std::string_view argumentWord) {
  std::optional<CommandRequest> request;
  try {
    request = MakeRequest(triggers_, nick, channel, argumentWord);
  } catch (const std::exception& error) {
    // A request that cannot be built never reaches the library; the error text goes back to the
    // user.
    return {Outcome::Kind::Refused, std::string("not sent: ") + error.what(),
            std::nullopt};
  }
  if (!request) {
    return {Outcome::Kind::NoTrigger, UnknownTriggerHint(argumentWord), std::nullopt};
  }
  const std::string reply = library_.Call(request->command, request->commandText);
  Outcome outcome{Outcome::Kind::Reply, Cp932ToUtf8(reply), std::nullopt};
  // The save gets the topic as the library's CP932 bytes, before any conversion to UTF-8.
  if (const auto topic = TopicOf(reply)) {
    // The server's part: the topic changes, and the host records it.
    library_.Save(MakeSaveText(nick, channel, *topic));
    outcome.topic = Cp932ToUtf8(*topic);
  }
  return outcome;
}

std::string LocalChannels::StoredLine(std::string_view nick,
                                      std::string_view channel) const {
  const std::string reply =
      library_.Call(CommandExport::Move, MakeCommandText(nick, channel, "look,0"));
  // A reply that is not a TOPIC line gives an empty line.
  return Cp932ToUtf8(TopicOf(reply).value_or(""));
}

}  // namespace distline
