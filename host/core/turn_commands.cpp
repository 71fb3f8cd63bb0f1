// The turn order's commands of the host's own (!order, !next, !prev, !turn,
// !delay, !end): one handler for all, the handler their rows in the trigger
// table name. Each reads the channel's order from its topic (or, when the
// topic shows it cut short, from the history), takes the step of
// turn_order.h and publishes the topic with the new order, as !undo
// publishes a map: through Keep and the topic, recorded in the history.
#include <algorithm>

#include "host/core/charset.h"
#include "host/core/command_text.h"
#include "host/core/forgiving_input.h"
#include "host/core/line_text_reader.h"
#include "host/core/own_commands.h"
#include "host/core/text_catalogue_turns.h"
#include "host/core/topic.h"
#include "host/core/turn_permission.h"

namespace distline {
namespace {

// Only Order falls past the switch, and its fields choose the step. "!order" shows the order,
// "!order,+Orc,Bob" adds Orc after Bob, and "!order,Orc,Bob" sets the whole order.
TurnCommand CommandOf(Action action, const std::vector<std::string>& fields) {
  switch (action) {
    case Action::Next:
      return TurnCommand::Next;
    case Action::Prev:
      return TurnCommand::Previous;
    case Action::Turn:
      return TurnCommand::Turn;
    case Action::Delay:
      return TurnCommand::Delay;
    case Action::End:
      return TurnCommand::End;
    default:
      break;
  }
  if (fields.empty()) return TurnCommand::ShowOrder;
  if (fields.front().starts_with('+')) return TurnCommand::AddToOrder;
  return TurnCommand::SetOrder;
}

// The fields after the trigger word, empty ones at the end dropped.
std::vector<std::string> FieldsAfterWord(std::string_view word) {
  // Each comma starts a field that runs to the next comma or to the end, and the trigger before
  // the first comma is not kept. "!order,Orc,,Bob," gives {"Orc", "", "Bob"}: inner empty fields
  // stay and the trailing one goes. A word with no comma gives no fields.
  std::vector<std::string> fields;
  std::size_t comma = word.find(',');
  while (comma != std::string_view::npos) {
    const std::size_t next = word.find(',', comma + 1);
    fields.emplace_back(word.substr(comma + 1, next == std::string_view::npos
                                                   ? std::string_view::npos
                                                   : next - comma - 1));
    comma = next;
  }
  while (!fields.empty() && fields.back().empty()) fields.pop_back();
  return fields;
}

std::optional<std::string_view> FieldAt(const std::vector<std::string>& fields,
                                        std::size_t at) {
  // An empty field counts as a missing one, so "!delay," behaves like "!delay".
  if (at >= fields.size() || fields[at].empty()) return std::nullopt;
  return fields[at];
}

TurnStep TakeStep(TurnCommand which, const std::optional<TurnOrder>& order,
                  const std::vector<std::string>& fields, const std::string& map) {
  // The map is UTF-8 text here, and its labels are what SetOrder and AddToOrder check typed labels
  // against.
  const std::vector<std::string> labels = ReadLineLabels(map);
  switch (which) {
    case TurnCommand::SetOrder:
      // Refusals keep the current order, so nothing is lost when the step fails.
      if (map.empty()) return {order, TurnRefusal{TurnRefusal::Reason::NoMap}};
      return SetOrder(fields, labels);
    case TurnCommand::AddToOrder: {
      // CommandOf chose AddToOrder only for a non-empty first field, so front() exists. substr(1)
      // drops the '+', and the optional second field names the label to insert after.
      const std::string label = fields.front().substr(1);
      if (label.empty()) return {order, TurnRefusal{TurnRefusal::Reason::NoLabels}};
      return AddToOrder(order, label, FieldAt(fields, 1), labels);
    }
    case TurnCommand::Next:
      return NextTurn(order);
    case TurnCommand::Previous:
      return PreviousTurn(order);
    case TurnCommand::Turn:
      // "!turn" with no label is refused here before GiveTurn sees it.
      if (!FieldAt(fields, 0)) return {order, TurnRefusal{TurnRefusal::Reason::NoLabels}};
      return GiveTurn(order, fields.front());
    case TurnCommand::Delay:
      return DelayTurn(order, FieldAt(fields, 0));
    case TurnCommand::End:
      // Whether a map exists is passed on, so a fight with a map but no order can still be ended.
      return EndFight(order, !map.empty());
    case TurnCommand::ShowOrder:
      break;
  }
  // ShowOrder is answered by Turn before TakeStep is called. Here it would just hand back the
  // order unchanged.
  return {order, std::nullopt};
}

// Builds a Refused result. `why.subject` is copied into the Refusal before `why` is moved into
// refusal->turn; reversing these two steps would copy a moved-from subject.
CommandResult TurnRefused(const OwnCommand& command, std::string_view word, TurnRefusal why) {
  CommandResult result;
  result.kind = CommandResult::Kind::Refused;
  result.action = command.action;
  result.refusal = Refusal{Refusal::Reason::TurnStep, command.action, std::string(word),
                           why.subject};
  result.refusal->turn = std::move(why);
  return result;
}

}  // namespace

std::optional<TurnOrder> OwnCommands::OrderOf(std::string_view channel, const Topic& topic) const {
  // When the topic shows the whole order, leftOut is 0 and the topic alone is enough.
  const auto segment = TurnSegmentOf(topic);
  if (!segment) return std::nullopt;
  if (segment->segment.leftOut == 0) return segment->segment.shown;
  // Cut short in the topic: the newest order the history holds, when it is
  // the one the topic shows.
  if (const ChannelHistory* history = history_.book().Find(channel)) {
    // Only the newest history entry whose orderAfter parses is tried, and the loop breaks after
    // it. That entry is used only if its round and acting label match what the topic shows.
    // Otherwise the order counts as unknown. Entries without a parseable order are skipped.
    for (auto entry = history->entries.rbegin(); entry != history->entries.rend(); ++entry) {
      const auto whole = OrderFromText(entry->orderAfter);
      if (!whole) continue;
      const TurnOrder& shown = segment->segment.shown;
      if (whole->round == shown.round && whole->ActingLabel() == shown.ActingLabel()) {
        return whole;
      }
      break;
    }
  }
  return std::nullopt;
}

std::optional<std::string> OwnCommands::WithWholeOrder(std::string_view channel,
                                                      const Topic& topic) const {
  // Gives rewritten topic text only when the topic shows the order cut short and OrderOf can fill
  // it in from the history. It is nullopt both when nothing was left out and when the whole order
  // cannot be found.
  const auto segment = TurnSegmentOf(topic);
  if (!segment || segment->segment.leftOut == 0) return std::nullopt;
  const std::optional<TurnOrder> whole = OrderOf(channel, topic);
  if (!whole) return std::nullopt;
  return ComposeTopic(WithOrder(topic, whole));
}

std::vector<std::string> OwnCommands::PlayersOfActing(std::string_view channel,
                                                      const std::optional<TurnOrder>& order) const {
  // Empty when there is no order or the channel has no history.
  if (!order) return {};
  const ChannelHistory* history = history_.book().Find(channel);
  if (history == nullptr) return {};
  return PlayersOf(order->ActingLabel(), history->labels);
}

bool OwnCommands::PlaysActing(std::string_view channel, const std::optional<TurnOrder>& order,
                              const Person& who, const SameNick& same) const {
  // False when there is no order or the channel has no history, so nobody counts as playing the
  // acting label.
  if (!order) return false;
  const ChannelHistory* history = history_.book().Find(channel);
  return history != nullptr && Plays(order->ActingLabel(), who, history->labels, same);
}

CommandResult OwnCommands::Turn(const OwnCommand& command) {
  // The typed word is normalised against the trigger table first, so the trigger, the fields and
  // the refusal text all come from the forgiven spelling.
  const std::string word = ForgiveCommandWord(roundTrip_.triggers(), command.typedWord);
  const std::string_view trigger = FirstField(word);
  const std::vector<std::string> fields = FieldsAfterWord(word);
  std::optional<std::string> line;
  // Encoding and command-text errors are swallowed and leave no line. That reads below as an empty
  // map, which makes SetOrder refuse with NoMap.
  try {
    line = roundTrip_.NewestLine(command.nick, command.channel, command.table);
  } catch (const EncodingError&) {
  } catch (const CommandTextError&) {
  }
  const std::string lineCp932 = line.value_or("");
  // The CP932 line is kept for the reply and priorLineCp932, and the UTF-8 copy feeds label
  // reading and the topic.
  const std::string map = Cp932ToUtf8(lineCp932);
  // The table's newest text is the current topic when there is one; otherwise the map itself
  // stands in as the topic text.
  const std::string topicNow =
      command.table != nullptr && command.table->newest ? *command.table->newest : map;
  const Topic topic = ReadTopic(topicNow, map);
  const std::optional<TurnOrder> order = OrderOf(command.channel, topic);

  const TurnCommand which = CommandOf(command.action, fields);
  const bool playsActing =
      PlaysActing(command.channel, order, {command.nick, command.identity}, command.same);
  // Permission is checked before anything else, from whether the sender plays the acting label and
  // whether they may undo anything.
  if (auto refused = RefusedTurnCommand(which, command.mayUndoAnything, playsActing, order)) {
    return TurnRefused(command, trigger, std::move(*refused));
  }
  // Showing the order answers directly and publishes nothing. With no order it is refused with
  // NoOrder.
  if (which == TurnCommand::ShowOrder) {
    if (!order) return TurnRefused(command, trigger, {TurnRefusal::Reason::NoOrder});
    CommandResult result;
    result.kind = CommandResult::Kind::Answered;
    result.action = command.action;
    result.answer = {TurnOrderText(*order, command.language)};
    return result;
  }
  TurnStep step = TakeStep(which, order, fields, map);
  if (step.Refused()) return TurnRefused(command, trigger, std::move(*step.refusal));

  // Every step that succeeds publishes through the Set export. Ending sends an empty line in place
  // of the current one.
  const bool ends = which == TurnCommand::End;
  CommandResult result;
  result.kind = CommandResult::Kind::Publish;
  result.action = command.action;
  result.command = CommandExport::Set;
  result.reply = OwnTopicReply(command.channel, ends ? "" : lineCp932);
  result.priorLineCp932 = lineCp932;
  // The map and the order leave together; the players' text stays.
  result.topic = ends ? TextAfterOrder(topic) : ComposeTopic(WithOrder(topic, step.order));
  // TurnChange records the order text before and after the step. `passed` needs a resulting order
  // whose acting label or round differs from before. endedRound is set only when an order existed
  // at the end.
  TurnChange change{OrderText(order), OrderText(step.order)};
  change.passed = step.order && TurnPasses(order, step.order);
  change.players = PlayersOfActing(command.channel, step.order);
  change.ended = ends;
  if (ends && order) change.endedRound = order->round;
  result.turn = std::move(change);
  return result;
}

}  // namespace distline
