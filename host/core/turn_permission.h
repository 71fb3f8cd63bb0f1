// Who may take which step of the turn order. Passing the turn on is the
// acting player's own business: !next and !delay are open to whoever plays
// the acting label (chosen with !iam) and to channel operators. Everything
// else that changes the order (setting it, adding to it, stepping back,
// giving the turn, ending the fight) is the game master's, so a channel
// operator's; on the console, where everyone plays at one keyboard, the
// caller counts everyone as an operator. Looking at the order (!order
// alone, answered to the asker only) changes nothing and is open to all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/channel_history.h"
#include "host/core/turn_order.h"

namespace distline {

enum class TurnCommand { SetOrder, ShowOrder, AddToOrder, Next, Previous, Turn, Delay, End };

// The nicks that play `label` (by !iam) among a channel's `chosen` labels,
// least recently chosen first. A chosen label names `label` as a typed
// label does (see typed_label.h).
// Example: PlayersOf("Bob", {{"bob", "Bob"}, {"ann", "Ann"}}) -> {"bob"}
// A player away from the channel (their label shows no nick) is left out.
std::vector<std::string> PlayersOf(std::string_view label, const std::vector<ChosenLabel>& chosen);

// Whether `who` chose `label` among `chosen`: the person, not the nick
// (player_identity.h), so whoever took a player's nick plays nothing.
bool Plays(std::string_view label, const Person& who, const std::vector<ChosenLabel>& chosen,
           const SameNick& same);

// Why the asker may not run `command`, or nothing when they may.
// `playsActing`: the asker plays the acting label of `order`. Without an
// order, !next and !delay are left to the step itself, which says that
// there is none.
// Example: RefusedTurnCommand(Next, false, false, R2 Orc >Bob Ann)
//          -> {NotActingPlayer, "Bob"}
//          RefusedTurnCommand(Turn, false, true, R2 Orc >Bob Ann)
//          -> {OperatorsOnly}
std::optional<TurnRefusal> RefusedTurnCommand(TurnCommand command, bool isOperator,
                                              bool playsActing,
                                              const std::optional<TurnOrder>& order);

}  // namespace distline
