#include "host/core/turn_permission.h"

#include "host/core/typed_label.h"

namespace distline {

std::vector<std::string> PlayersOf(std::string_view label, const std::vector<ChosenLabel>& chosen) {
  std::vector<std::string> nicks;
  for (const auto& choice : chosen) {
    if (choice.label == label || AsStoredLabel(choice.label) == label) nicks.push_back(choice.nick);
  }
  return nicks;
}

std::optional<TurnRefusal> RefusedTurnCommand(TurnCommand command, bool isOperator,
                                              bool playsActing,
                                              const std::optional<TurnOrder>& order) {
  if (isOperator || command == TurnCommand::ShowOrder) return std::nullopt;
  if (command == TurnCommand::Next || command == TurnCommand::Delay) {
    if (!order || playsActing) return std::nullopt;
    return TurnRefusal{TurnRefusal::Reason::NotActingPlayer, order->ActingLabel()};
  }
  return TurnRefusal{TurnRefusal::Reason::OperatorsOnly};
}

}  // namespace distline
