/*
 * Decides who plays a label and who may take a turn step. PlayersOf and Plays both match chosen
 * labels through Names. RefusedTurnCommand works only from flags and the order the caller passes
 * in.
 */
#include "host/core/turn_permission.h"

#include <algorithm>

#include "host/core/typed_label.h"

namespace distline {

namespace {

bool Names(const ChosenLabel& choice, std::string_view label) {
  // A choice names the label as typed or after the CP932 round trip, so a chosen "¥" names the
  // map's "\".
  return choice.label == label || AsStoredLabel(choice.label) == label;
}

}  // namespace

std::vector<std::string> PlayersOf(std::string_view label, const std::vector<ChosenLabel>& chosen) {
  std::vector<std::string> nicks;
  for (const auto& choice : chosen) {
    if (Names(choice, label) && !choice.nick.empty()) nicks.push_back(choice.nick);
  }
  return nicks;
}

bool Plays(std::string_view label, const Person& who, const std::vector<ChosenLabel>& chosen,
           const SameNick& same) {
  return std::ranges::any_of(chosen, [&](const ChosenLabel& choice) {
    return Names(choice, label) && SamePerson({choice.nick, choice.identity}, who, same);
  });
}

std::optional<TurnRefusal> RefusedTurnCommand(TurnCommand command, bool isOperator,
                                              bool playsActing,
                                              const std::optional<TurnOrder>& order) {
  // Operators pass every command, and anyone may view the order, before the command is looked at
  // further.
  if (isOperator || command == TurnCommand::ShowOrder) return std::nullopt;
  if (command == TurnCommand::Next || command == TurnCommand::Delay) {
    // Without an order nothing is refused here, so the step itself can say there is none.
    if (!order || playsActing) return std::nullopt;
    return TurnRefusal{TurnRefusal::Reason::NotActingPlayer, order->ActingLabel()};
  }
  return TurnRefusal{TurnRefusal::Reason::OperatorsOnly};
}

}  // namespace distline
