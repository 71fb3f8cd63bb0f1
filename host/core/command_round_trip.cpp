#include "host/core/command_round_trip.h"

#include "host/core/charset.h"
#include "host/core/command_text.h"

namespace distline {

CommandRoundTrip::CommandRoundTrip(const DistanceCalls& library, const TriggerTable& triggers)
    : library_(library), triggers_(triggers) {}

CommandResult CommandRoundTrip::Run(std::string_view nick, std::string_view channel,
                                    std::string_view argumentWord) const {
  CommandResult result;
  std::optional<CommandRequest> request;
  try {
    request = MakeRequest(triggers_, nick, channel, argumentWord);
  } catch (const EncodingError& error) {
    result.kind = CommandResult::Kind::Unmappable;
    result.problem = error.what();
    return result;
  } catch (const CommandTextError& error) {
    result.kind = CommandResult::Kind::Unusable;
    result.problem = error.what();
    return result;
  }
  if (!request) return result;
  result.kind = CommandResult::Kind::Replied;
  result.command = request->command;
  result.reply = ReadReply(library_.Call(request->command, request->commandText));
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
