#include "host/core/command_round_trip.h"

#include "host/core/command_text.h"

namespace distline {

CommandRoundTrip::CommandRoundTrip(const DistanceCalls& library, const TriggerTable& triggers)
    : library_(library), triggers_(triggers) {}

CommandResult CommandRoundTrip::Run(std::string_view nick, std::string_view channel,
                                    std::string_view argumentWord) const {
  CommandResult result;
  const auto action = triggers_.Find(FirstField(argumentWord));
  if (!action) return result;
  if (*action == Action::Help) {
    result.kind = CommandResult::Kind::Help;
    return result;
  }
  std::optional<CommandRequest> request;
  try {
    request = MakeRequest(triggers_, nick, channel, argumentWord);
  } catch (const EncodingError& error) {
    result.kind = CommandResult::Kind::Unmappable;
    result.unmappable = error.problem();
    result.problem = error.what();
    return result;
  } catch (const CommandTextError& error) {
    result.kind = CommandResult::Kind::Unusable;
    result.problem = error.what();
    return result;
  }
  if (!request) return result;
  // Set brings its own line; every other command works on the stored one.
  Reply map;
  if (*action != Action::Set) map = StoredLine(nick, channel);
  if (auto refusal = CheckCommand(*action, nick, argumentWord, map.TextUtf8())) {
    result.kind = CommandResult::Kind::Refused;
    result.refusal = std::move(refusal);
    return result;
  }
  result.kind = CommandResult::Kind::Replied;
  result.command = request->command;
  result.reply = ReadReply(library_.Call(request->command, request->commandText));
  if (result.reply.kind == ReplyKind::Nothing) {
    result.emptyCause = FindEmptyReplyCause(request->commandText, map.TextCp932().size());
  }
  return result;
}

void CommandRoundTrip::SaveTopic(std::string_view setter, std::string_view channel,
                                 std::string_view topicCp932) const {
  library_.Save(MakeSaveText(setter, channel, topicCp932));
}

Reply CommandRoundTrip::StoredLine(std::string_view nick, std::string_view channel) const {
  return ReadReply(library_.Call(CommandExport::Move, MakeCommandText(nick, channel, "look,0")));
}

}  // namespace distline
