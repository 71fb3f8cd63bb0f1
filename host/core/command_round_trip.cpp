#include "host/core/command_round_trip.h"

#include <algorithm>

#include "host/core/ascii.h"
#include "host/core/charset.h"
#include "host/core/channel_key.h"
#include "host/core/command_text.h"
#include "host/core/store_rules.h"
#include "host/core/forgiving_input.h"
#include "host/core/line_text_reader.h"
#include "host/core/query_answer.h"
#include "host/core/topic.h"
#include "host/core/typed_map.h"

namespace distline {

CommandRoundTrip::CommandRoundTrip(const DistanceCalls& library, const TriggerTable& triggers)
    : library_(library), triggers_(triggers) {}

namespace {

// A query: an export that answers and changes nothing.
bool IsQueryAction(Action action) { return !InfoOf(action).editsMap; }

// Whether a query's answer shows that its labels are on the map: a
// distance other than 0 (距離:7m) or a list that is not empty (範囲:A,B).
// A missing label gives 0 or the empty list, as do some answers with every
// label on the map; those are told apart by the map.
bool AnswerFoundItsLabels(Action action, const Reply& reply) {
  if (reply.kind != ReplyKind::Notice || !reply.problem.empty()) return false;
  if (action == Action::Dist) {
    const auto metres = ReadDistanceAnswer(reply.TextUtf8());
    return metres && *metres != 0;
  }
  const auto labels = ReadRangeAnswer(reply.TextUtf8());
  return labels && !labels->empty();
}

}  // namespace

CommandResult CommandRoundTrip::Run(std::string_view nick, std::string_view channel,
                                    std::string_view typedWord, TableState* table,
                                    std::string_view chosenLabel) const {
  CommandResult result;
  // Full-width digits and commas of an input method read as their ASCII.
  std::string forgiven = ForgiveCommandWord(triggers_, typedWord);
  const auto action = triggers_.Find(FirstField(forgiven));
  if (!action) return result;
  result.action = *action;
  if (*action == Action::Help) {
    result.kind = CommandResult::Kind::Help;
    return result;
  }
  if (!InfoOf(*action).command && *action != Action::Map) {
    result.kind = CommandResult::Kind::HostOwn;
    return result;
  }
  forgiven = WithChosenLabel(*action, forgiven, chosenLabel);
  forgiven = WithTypedMapRead(*action, forgiven);
  const std::string_view argumentWord = forgiven;
  if (const auto fault = FindChannelKeyFault(channel)) {
    result.kind = CommandResult::Kind::Unusable;
    result.channelFault = fault;
    result.problem = UnstorableChannelText(channel, *fault, Language::English);
    return result;
  }
  if (*action == Action::Map) {
    ReadMap(nick, channel, table, result);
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
  result.commandTextCp932 = request->commandText;
  // A query on a channel whose line the table does not know yet is asked
  // first: an answer that found its labels needs no line, which saves
  // reading the store once more. Only an answer that found nothing (0 m,
  // an empty list) leaves the line to be read, for the refusal's reason.
  std::optional<Reply> asked;
  if (table != nullptr && !table->lineCp932 && IsQueryAction(*action)) {
    if (auto refusal = CheckCommand(*action, nick, argumentWord, std::nullopt)) {
      result.kind = CommandResult::Kind::Refused;
      result.refusal = std::move(refusal);
      return result;
    }
    asked = ReadReply(library_.Call(request->command, request->commandText));
    if (AnswerFoundItsLabels(*action, *asked)) {
      result.kind = CommandResult::Kind::Replied;
      result.command = request->command;
      result.reply = std::move(*asked);
      return result;
    }
  }
  const std::optional<std::string> newest = NewestLine(nick, channel, table);
  // Set brings its own line; every other command works on the newest one,
  // unless that is too long to come back whole: then the library answers
  // for itself.
  const bool isSet = *action == Action::Set;
  const std::string map = isSet ? std::string() : newest.value_or("");
  if (auto refusal =
          CheckCommand(*action, nick, argumentWord,
                       isSet || newest ? std::optional(Cp932ToUtf8(map)) : std::nullopt)) {
    result.kind = CommandResult::Kind::Refused;
    result.refusal = std::move(refusal);
    return result;
  }
  result.kind = CommandResult::Kind::Replied;
  result.command = request->command;
  result.reply =
      asked ? std::move(*asked) : ReadReply(library_.Call(request->command, request->commandText));
  if (result.reply.kind == ReplyKind::Nothing) {
    result.emptyCause = FindEmptyReplyCause(request->commandText, map.size());
  }
  if (result.reply.kind == ReplyKind::Topic && result.reply.problem.empty()) {
    const bool topicKnown = table != nullptr && table->newest.has_value();
    Decide(newest.value_or(""),
           topicKnown ? std::optional<std::string_view>(*table->newest) : std::nullopt, result);
  }
  return result;
}

std::optional<std::string> CommandRoundTrip::NewestLine(std::string_view nick,
                                                        std::string_view channel,
                                                        TableState* table) const {
  if (table != nullptr && table->lineCp932) return table->lineCp932;
  // Once per channel, or after a topic whose map the store was not asked
  // for: a move by 0 metres gives the stored line in normal form.
  const Reply stored = StoredLine(nick, channel);
  if (stored.kind != ReplyKind::Topic) return std::nullopt;
  std::string line(stored.TextCp932());
  if (table != nullptr) {
    // Without a topic seen, the stored line stands for it.
    if (!table->newest) table->newest = std::string(stored.TextUtf8());
    table->lineCp932 = line;
  }
  return line;
}

namespace {

// The label of `after` that `before` does not hold: what !add put there.
std::string AddedLabel(std::string_view before, std::string_view after) {
  const std::vector<std::string> old = ReadLineLabels(before);
  for (const std::string& label : ReadLineLabels(after)) {
    if (std::ranges::find(old, label) == old.end()) return label;
  }
  return {};
}

}  // namespace

// A new map keeps the order of the old topic with the labels still on it;
// when the acting one left (!del), the turn passes.
void CommandRoundTrip::NoteTurnChange(const Topic& shown, const Topic& next,
                                      CommandResult& result) const {
  if (!TurnSegmentOf(shown)) return;
  const std::optional<TurnOrder> before = WholeOrderOf(shown);
  if (!before) {
    // An order cut to fit whose whole the history does not hold (the
    // front ends put the whole one in the table when it does) is left as
    // the topic shows it while its labels stay on the map; a map without
    // them takes it out rather than leave it behind as text.
    if (!TurnSegmentOf({next.map, shown.rest})) {
      result.topic = ComposeTopic({next.map, TextAfterOrder(shown)});
    }
    return;
  }
  const std::optional<TurnOrder> after = OrderOnNewMap(shown, next.map);
  // The old segment goes with the old map: labels that left it would keep
  // the new map from reading it as its own.
  result.topic = ComposeTopic(WithOrder({next.map, TextAfterOrder(shown)}, after));
  TurnChange change{OrderText(before), OrderText(after)};
  change.passed = after && TurnPasses(before, after);
  if (result.action == Action::Add) change.addedOutside = AddedLabel(shown.map, next.map);
  result.turn = std::move(change);
}

void CommandRoundTrip::Decide(std::string_view priorLine, std::optional<std::string_view> topic,
                              CommandResult& result) const {
  const bool hadMap = !priorLine.empty();
  const std::string_view line = result.reply.TextCp932();
  result.kind = CommandResult::Kind::Withheld;
  if (line.empty()) {
    result.withheld = hadMap ? Withheld::EmptyMap : Withheld::NoMap;
  } else if (!hadMap && result.command != CommandExport::Set) {
    result.withheld = Withheld::NoMap;
  } else if (line == priorLine) {
    result.withheld = Withheld::Unchanged;
  } else if (!StoreKeepsLine(line)) {
    result.withheld = Withheld::OneLabel;
  } else {
    result.kind = CommandResult::Kind::Publish;
    result.priorLineCp932 = std::string(priorLine);
    const std::string priorUtf8 = Cp932ToUtf8(priorLine);
    // Only a first word that reads as a map (or is the stored line) is
    // replaced; an ordinary topic is kept whole. Unknown, the topic is the
    // stored line alone.
    const Topic shown = topic ? ReadTopic(*topic, priorUtf8) : Topic{priorUtf8, {}};
    const Topic next{std::string(result.reply.TextUtf8()), shown.rest};
    result.topic = ComposeTopic(next);
    NoteTurnChange(shown, next, result);
  }
}

KeepResult CommandRoundTrip::Keep(std::string_view nick, std::string_view channel,
                                  const CommandResult& result) const {
  const std::string_view line = result.reply.TextCp932();
  SaveTopic(nick, channel, line);
  const Reply stored = StoredLine(nick, channel);
  if (stored.kind == ReplyKind::Topic && stored.TextCp932() == line) return {true, {}};
  // !end takes the map away: the store holds none afterwards.
  if (line.empty() && stored.kind != ReplyKind::Topic) return {true, {}};
  return {false, StoreWriteProblem()};
}

void CommandRoundTrip::SaveTopic(std::string_view setter, std::string_view channel,
                                 std::string_view topicCp932) const {
  library_.Save(MakeSaveText(setter, channel, topicCp932));
}

void CommandRoundTrip::ReadMap(std::string_view nick, std::string_view channel, TableState* table,
                               CommandResult& result) const {
  std::optional<std::string> line;
  try {
    line = NewestLine(nick, channel, table);
  } catch (const EncodingError& error) {
    result.kind = CommandResult::Kind::Unmappable;
    result.unmappable = error.problem();
    result.problem = error.what();
    return;
  } catch (const CommandTextError& error) {
    result.kind = CommandResult::Kind::Unusable;
    result.problem = error.what();
    return;
  }
  result.kind = CommandResult::Kind::Map;
  // A stored line too long to come back whole cannot be drawn: it shows as
  // no map rather than as a part of one.
  result.map = Cp932ToUtf8(line.value_or(""));
  if (table != nullptr && table->newest && !result.map.empty()) {
    result.mapOrder = ShownOrderOf(ReadTopic(*table->newest, result.map));
  }
}

Reply CommandRoundTrip::StoredLine(std::string_view nick, std::string_view channel) const {
  return ReadReply(library_.Call(CommandExport::Move, MakeCommandText(nick, channel, kStoredLineQuery)));
}

}  // namespace distline
