#include "host/core/command_round_trip.h"

#include <algorithm>

#include "host/core/ascii.h"
#include "host/core/charset.h"
#include "host/core/channel_key.h"
#include "host/core/command_text.h"
#include "host/core/topic_map.h"

namespace distline {

CommandRoundTrip::CommandRoundTrip(const DistanceCalls& library, const TriggerTable& triggers)
    : library_(library), triggers_(triggers) {}

std::string_view MapWord(std::string_view topic) { return FirstWord(topic); }

std::string TextAfterMap(std::string_view topic, bool hasMap) {
  if (hasMap) {
    const std::string_view map = MapWord(topic);
    const std::size_t mapEnd = static_cast<std::size_t>(map.data() - topic.data()) + map.size();
    return std::string(topic.substr(mapEnd));
  }
  // An ordinary topic stays whole behind the new map, set apart from it.
  const std::size_t start = topic.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return " | " + std::string(topic.substr(start));
}

CommandResult CommandRoundTrip::Run(std::string_view nick, std::string_view channel,
                                    std::string_view argumentWord,
                                    std::optional<std::string_view> topic) const {
  CommandResult result;
  const auto action = triggers_.Find(FirstField(argumentWord));
  if (!action) return result;
  if (*action == Action::Help) {
    result.kind = CommandResult::Kind::Help;
    return result;
  }
  if (const auto problem = StoreKeyProblem(channel)) {
    result.kind = CommandResult::Kind::Unusable;
    result.problem = "the map of " + std::string(channel) + " cannot be stored: " + *problem;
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
  const Reply stored = StoredLine(nick, channel);
  const Reply map = *action == Action::Set ? Reply{} : stored;
  // A stored line too long to come back whole cannot be checked against;
  // the library then answers for itself.
  const bool mapKnown = *action == Action::Set || stored.kind == ReplyKind::Topic;
  if (auto refusal = CheckCommand(*action, nick, argumentWord,
                                  mapKnown ? std::optional(map.TextUtf8()) : std::nullopt)) {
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
  if (result.reply.kind == ReplyKind::Topic && result.reply.problem.empty()) {
    Decide(stored, topic, result);
  }
  return result;
}

void CommandRoundTrip::Decide(const Reply& prior, std::optional<std::string_view> topic,
                              CommandResult& result) const {
  const std::string_view priorLine =
      prior.kind == ReplyKind::Topic ? prior.TextCp932() : std::string_view();
  const bool hadMap = !priorLine.empty();
  const std::string_view line = result.reply.TextCp932();
  result.kind = CommandResult::Kind::Withheld;
  if (line.empty()) {
    result.withheld = hadMap ? Withheld::EmptyMap : Withheld::NoMap;
  } else if (!hadMap && result.command != CommandExport::Set) {
    result.withheld = Withheld::NoMap;
  } else if (line == priorLine) {
    result.withheld = Withheld::Unchanged;
  } else {
    result.kind = CommandResult::Kind::Publish;
    result.priorLineCp932 = std::string(priorLine);
    const std::string known = topic ? std::string(*topic) : std::string(prior.TextUtf8());
    // Only a first word that reads as a map (or is the stored line) is
    // replaced; an ordinary topic is kept whole.
    const bool topicHasMap = topic ? !TopicMap(*topic, hadMap ? prior.TextUtf8() : std::string_view()).empty() : hadMap;
    result.topic = std::string(result.reply.TextUtf8()) + TextAfterMap(known, topicHasMap);
  }
}

bool CommandRoundTrip::Keep(std::string_view nick, std::string_view channel,
                            const CommandResult& result) const {
  SaveTopic(nick, channel, result.reply.TextCp932());
  const Reply stored = StoredLine(nick, channel);
  if (stored.kind == ReplyKind::Topic && !stored.TextCp932().empty()) return true;
  SaveTopic(nick, channel, result.priorLineCp932);
  return false;
}

void CommandRoundTrip::SaveTopic(std::string_view setter, std::string_view channel,
                                 std::string_view topicCp932) const {
  library_.Save(MakeSaveText(setter, channel, topicCp932));
}

Reply CommandRoundTrip::StoredLine(std::string_view nick, std::string_view channel) const {
  return ReadReply(library_.Call(CommandExport::Move, MakeCommandText(nick, channel, "look,0")));
}

}  // namespace distline
