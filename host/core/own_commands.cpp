/*
 * Carries out the host's own !undo, !history and !iam commands against a channel's TableHistory,
 * turning each into a CommandResult the front end sends. Run picks the handler from the action's
 * table row. Undo asks DecideUndo whether the map may go back and builds the restored topic,
 * History renders RecentChanges as lines, and Iam checks a label and stores it. Published records
 * each change the front end sends, storing an Undo's prepared entry unchanged. TopicSetByHand
 * records a hand-set topic that dropped the map, so a later !undo can find it.
 */
#include "host/core/own_commands.h"

#include <algorithm>

#include "host/core/charset.h"
#include "host/core/forgiving_input.h"
#include "host/core/history_listing.h"
#include "host/core/label_rules.h"
#include "host/core/text_catalogue.h"
#include "host/core/topic.h"
#include "host/core/undo_decision.h"

namespace distline {
namespace {

// MapChangedSince and None both fall through to MapChangedSince, so a value without its own case
// still yields a reason.
Refusal::Reason ReasonOf(UndoDecision::Refusal refusal) {
  switch (refusal) {
    case UndoDecision::Refusal::NothingToUndo:
      return Refusal::Reason::NothingToUndo;
    case UndoDecision::Refusal::NotYours:
      return Refusal::Reason::UndoNotYours;
    case UndoDecision::Refusal::NoEarlierMap:
      return Refusal::Reason::NoEarlierMap;
    case UndoDecision::Refusal::MapChangedSince:
    case UndoDecision::Refusal::None:
      break;
  }
  return Refusal::Reason::MapChangedSince;
}

CommandResult Refused(Refusal::Reason reason, Action action, std::string_view word,
                      std::string_view subject) {
  CommandResult result;
  result.kind = CommandResult::Kind::Refused;
  result.action = action;
  result.refusal = Refusal{reason, action, std::string(word), std::string(subject)};
  return result;
}

CommandResult Answered(Action action, std::vector<std::string> lines) {
  CommandResult result;
  result.kind = CommandResult::Kind::Answered;
  result.action = action;
  result.answer = std::move(lines);
  return result;
}

// A label a player may choose: one that can stand in a label field and on
// the map (no blank, which would end the command's word; no comma, which
// would end the field; no group marker) and that CP932 can hold.
bool IsChoosableLabel(std::string_view label) {
  // Refuses any byte up to 0x20 (the blank and C0 controls), DEL, a comma or a bracket. Bytes from
  // 0x80 pass, so a UTF-8 label gets through here and its encoding is checked later in Iam.
  // Example: "Al ice" fails at the blank and "Alice" passes.
  return std::none_of(label.begin(), label.end(), [](char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return code <= 0x20 || code == 0x7F || byte == ',' || byte == '[' || byte == ']';
  });
}

}  // namespace

Reply OwnTopicReply(std::string_view channel, std::string_view lineCp932) {
  // A channel name CP932 cannot hold falls back to "*", so the line can still be read as the
  // library's TOPIC reply.
  std::string channelCp932 = "*";
  try {
    channelCp932 = Utf8ToCp932(channel);
  } catch (const EncodingError&) {
  }
  return ReadReply("TOPIC " + channelCp932 + " " + std::string(lineCp932));
}

OwnCommands::OwnCommands(const CommandRoundTrip& roundTrip, TableHistory& history)
    : roundTrip_(roundTrip), history_(history) {}

std::string OwnCommands::ChosenLabel(std::string_view channel, const Person& who,
                                       const SameNick& same) const {
  return history_.book().LabelOf(channel, who, same).value_or("");
}

CommandResult OwnCommands::Run(const OwnCommand& command) {
  // The handler is a pointer to member taken from the action's row. An action without one gets a
  // default result instead of a call through null.
  const OwnCommandHandler handler = InfoOf(command.action).own;
  if (handler == nullptr) return {};
  return (this->*handler)(command);
}

CommandResult OwnCommands::Undo(const OwnCommand& command) {
  const std::optional<std::string> current =
      roundTrip_.NewestLine(command.nick, command.channel, command.table);
  // A map too long to come back whole is unknown: never the one recorded.
  const std::string currentMap = current.value_or("");
  const UndoRequest request{command.nick, command.identity, command.typedWord, command.now,
                            command.mayUndoAnything, currentMap};
  UndoDecision decision =
      DecideUndo(history_.book().Find(command.channel), request, command.same);
  const std::string_view word = FirstField(command.typedWord);
  switch (decision.refusal) {
    case UndoDecision::Refusal::None:
      break;
    case UndoDecision::Refusal::NothingToUndo:
      return Refused(Refusal::Reason::NothingToUndo, Action::Undo, word, command.channel);
    case UndoDecision::Refusal::NotYours:
      // This refusal names the author of the change, not the channel.
      return Refused(Refusal::Reason::UndoNotYours, Action::Undo, word, decision.author);
    default:
      return Refused(ReasonOf(decision.refusal), Action::Undo, word, "");
  }
  CommandResult result;
  result.kind = CommandResult::Kind::Publish;
  result.action = Action::Undo;
  result.command = CommandExport::Set;
  result.reply = OwnTopicReply(command.channel, decision.restoreCp932);
  result.priorLineCp932 = currentMap;
  const std::string currentUtf8 = Cp932ToUtf8(result.priorLineCp932);
  // The table's newest topic is preferred. Without a table or a newest topic, the stored map line
  // decoded from CP932 stands in.
  const std::string topicNow = command.table != nullptr && command.table->newest
                                   ? *command.table->newest
                                   : currentUtf8;
  const std::string restored(result.reply.TextUtf8());
  if (decision.inFrontOfTopic) {
    // The map goes back in front of the topic that pushed it out.
    result.topic = TopicWithMapInFront(restored, topicNow);
  } else {
    result.topic = ComposeTopic({restored, ReadTopic(topicNow, currentUtf8).rest});
  }
  const HistoryEntry& undone = decision.undone;
  // Only when the undone change moved the turn order is the topic built again with the earlier
  // order, replacing the one set above. A TurnChange from the later order back to the earlier one
  // is then reported. It counts as passed only if the earlier order parses and TurnPasses holds
  // between the two.
  if (undone.orderBefore != undone.orderAfter) {
    // The order comes back as it was before the change, exactly.
    const std::optional<TurnOrder> order = OrderFromText(undone.orderBefore);
    const std::string text = TextAfterOrder(ReadTopic(topicNow, currentUtf8));
    result.topic = ComposeTopic(WithOrder({restored, text}, order));
    TurnChange change{undone.orderAfter, undone.orderBefore};
    change.passed = order && TurnPasses(OrderFromText(undone.orderAfter), order);
    change.players = PlayersOfActing(command.channel, order);
    result.turn = std::move(change);
  }
  // Published stores this record unchanged instead of building a Command entry.
  result.historyEntry = std::move(decision.record);
  return result;
}

CommandResult OwnCommands::History(const OwnCommand& command) {
  const auto changes = RecentChanges(history_.book().Find(command.channel), command.now);
  if (changes.empty()) {
    return Answered(Action::History, {NoHistoryText(command.channel, command.language)});
  }
  std::vector<std::string> lines;
  for (const HistoryListingLine& change : changes) {
    // Each listed map is decoded from CP932 and joined to its order as a topic shows it. The flag
    // tells a hand-set topic apart from a command.
    lines.push_back(HistoryLineText(change.nick, AgeText(change.ageSeconds, command.language),
                                    change.kind == HistoryEntry::Kind::Topic, change.command,
                                    ComposeTopic({Cp932ToUtf8(change.mapCp932), change.order}),
                                    command.language));
  }
  return Answered(Action::History, std::move(lines));
}

CommandResult OwnCommands::Iam(const OwnCommand& command) {
  // The typed word is normalised against the round trip's triggers, and the label is everything
  // after the first comma, commas included. Example: "!iam,Alice" gives "Alice" and "!iam" gives
  // "". "!iam,A,B" gives "A,B", which IsChoosableLabel refuses for its comma.
  const std::string word = ForgiveCommandWord(roundTrip_.triggers(), command.typedWord);
  const std::size_t comma = word.find(',');
  const std::string label = comma == std::string::npos ? "" : word.substr(comma + 1);
  const std::string_view trigger = FirstField(word);
  // An empty label asks instead of sets: the answer names the label already chosen, or says none
  // is, quoting the trigger.
  if (label.empty()) {
    const std::string chosen =
        ChosenLabel(command.channel, {command.nick, command.identity}, command.same);
    if (!chosen.empty()) {
      return Answered(Action::Iam, {PlaysLabelText(command.channel, chosen, command.language)});
    }
    return Answered(Action::Iam,
                    {PlaysNobodyText(command.channel, trigger, command.language)});
  }
  if (!IsChoosableLabel(label)) {
    return Refused(Refusal::Reason::UnusableLabel, Action::Iam, trigger, label);
  }
  if (HoldsMapSeparator(label)) {
    return Refused(Refusal::Reason::LabelSeparator, Action::Iam, trigger, label);
  }
  // The encoder's problem and message come back as an Unmappable result rather than a refusal.
  try {
    Utf8ToCp932(label);
  } catch (const EncodingError& error) {
    CommandResult result;
    result.kind = CommandResult::Kind::Unmappable;
    result.action = Action::Iam;
    result.unmappable = error.problem();
    result.problem = error.what();
    return result;
  }
  // A true return from ChooseLabel is reported as an unusable label.
  if (history_.ChooseLabel(command.channel, {command.nick, command.identity}, label,
                           command.same)) {
    return Refused(Refusal::Reason::UnusableLabel, Action::Iam, trigger, label);
  }
  return Answered(Action::Iam, {ChoseLabelText(command.channel, label, command.language)});
}

void OwnCommands::Published(const Person& who, std::string_view channel,
                              std::string_view typedWord, const CommandResult& result,
                              std::int64_t now) {
  // An Undo carries its prepared entry. Any other publish becomes a Command entry from the prior
  // map line to the reply's CP932 text, with the turn orders when the order moved.
  if (result.historyEntry) {
    history_.Record(channel, *result.historyEntry);
    return;
  }
  HistoryEntry entry{HistoryEntry::Kind::Command, now, std::string(who.nick),
                     std::string(typedWord), result.priorLineCp932,
                     std::string(result.reply.TextCp932())};
  entry.identity = std::string(who.identity);
  if (result.turn) {
    entry.orderBefore = result.turn->before;
    entry.orderAfter = result.turn->after;
  }
  history_.Record(channel, std::move(entry));
}

void OwnCommands::NameTurnPlayers(std::string_view channel, CommandResult& result) const {
  // Players are filled in only for a turn that passed and has none named yet, so a list already
  // filled is kept.
  if (!result.turn || !result.turn->passed || !result.turn->players.empty()) return;
  result.turn->players = PlayersOfActing(channel, OrderFromText(result.turn->after));
}

void OwnCommands::TopicSetByHand(std::string_view channel, const Person& setter,
                                   std::string_view topic, std::string_view beforeCp932,
                                   std::int64_t now) {
  // With no map before, nothing was lost and nothing is recorded. Otherwise the entry keeps the
  // lost map as its before and an empty after.
  if (beforeCp932.empty()) return;
  HistoryEntry entry{HistoryEntry::Kind::Topic, now, std::string(setter.nick),
                     std::string(topic), std::string(beforeCp932), ""};
  entry.identity = std::string(setter.identity);
  history_.Record(channel, std::move(entry));
}

}  // namespace distline
