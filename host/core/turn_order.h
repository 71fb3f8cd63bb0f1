// The turn order of a fight: the labels of the map in the order they act,
// the round, and the label acting now. Every step a player can ask for is
// a function from the order before to the order after, or to the reason
// it is refused; the texts of the reasons live in the catalogue
// (host/core/text_catalogue_turns.h), the order's place in the topic in
// host/core/turn_segment.h.
//
// Labels are kept as the map spells them (UTF-8). A typed label names an
// order's or a map's label when it equals it as the store would give it
// back ("¥" names "\", see typed_label.h).
//
// Example, with the map Orc-5m-Bob-3m-Ann:
//   SetOrder({"Orc", "Bob", "Ann"}, labels) -> R1 >Orc Bob Ann
//   NextTurn -> R1 Orc >Bob Ann,  NextTurn -> R1 Orc Bob >Ann,
//   NextTurn -> R2 >Orc Bob Ann (wrapping starts the next round)
//   DelayTurn(R2 >Orc Bob Ann, nothing) -> R2 >Bob Ann Orc
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace distline {

// Bounds for an order read from a topic or built by commands. A topic holds
// a few hundred bytes, so an order of IRC never comes near them; a console
// map may be longer.
inline constexpr std::size_t kMaxTurnLabels = 200;
inline constexpr std::size_t kMaxTurnLabelBytes = 100;
inline constexpr int kMaxRound = 9999;

struct TurnOrder {
  std::vector<std::string> labels;  // in turn order; never empty, no label twice
  int round = 1;                    // 1 to kMaxRound
  std::size_t acting = 0;           // the index of the label acting now

  const std::string& ActingLabel() const { return labels[acting]; }
  bool operator==(const TurnOrder&) const = default;
};

// Why a step is not taken. `subject` is the label the reason is about
// (UTF-8, as typed or as the order spells it).
struct TurnRefusal {
  enum class Reason {
    NoMap,            // !order on a channel without a map
    NoOrder,          // a step that needs an order, on a channel without one
    NoLabels,         // !order or !order,+ without a label
    UnusableLabel,    // `subject` cannot stand in the order (CanStandInOrder)
    LabelNotOnMap,    // `subject` is no label of the map
    RepeatedLabel,    // `subject` is in the order already, or named twice
    NotInOrder,       // `subject` is on no place of the order
    AlreadyActing,    // !turn,X: `subject` acts already
    FirstTurn,        // !prev on the first turn of round 1
    ActsLast,         // !delay: `subject` (acting) acts last in its round
    NotLater,         // !delay,AFTER: `subject` does not act after the acting label
    TooManyLabels,    // the order would hold more than kMaxTurnLabels
    RoundLimit,       // !next past round kMaxRound
    NothingToEnd,     // !end on a channel with neither a map nor an order
    NotActingPlayer,  // !next, !delay by one who does not play `subject` (acting)
    OperatorsOnly,    // a step only a channel operator may take
  };
  Reason reason;
  std::string subject = {};
  // LabelNotOnMap, NotInOrder: the label `subject` matches in another
  // letter case or width ("Bob" for "bob"), if any.
  std::optional<std::string> suggestion = std::nullopt;
  bool operator==(const TurnRefusal&) const = default;
};

// What came of a step: the order after it (none: the channel has no order,
// after !end or when its last label left), or the refusal, in which case
// `order` is the order before, unchanged.
struct TurnStep {
  std::optional<TurnOrder> order;
  std::optional<TurnRefusal> refusal;
  bool Refused() const { return refusal.has_value(); }
};

// Whether `label` can stand in an order, and so in the topic's segment
// without making it ambiguous: not empty, at most kMaxTurnLabelBytes, no
// blank (nor the ideographic space), no control character, none of
// - / = [ ] , |, and not starting with ">" (the mark of the acting label)
// or "…+" (the mark of labels left out). The map itself never holds
// - / [ ]; the others a map may hold, and such a label stays out of orders.
bool CanStandInOrder(std::string_view label);

// Whether `order` keeps the rules of TurnOrder: one to kMaxTurnLabels
// labels that can stand in an order, none twice, a round from 1 to
// kMaxRound, and an acting index inside the order. An order read from a
// file is checked with it; every step below treats an order that breaks
// them as no order.
bool IsWellFormed(const TurnOrder& order);

// !order,A,B,C: the order of the typed labels (empty fields skipped), in
// round 1 with the first acting. Each must be on the map (`mapLabels`,
// the map's labels in map order) and be named once.
TurnStep SetOrder(const std::vector<std::string>& typed, const std::vector<std::string>& mapLabels);

// !order,+E[,AFTER]: `label` joins the order after `after`, or at its end.
// The acting label and the round stay.
TurnStep AddToOrder(const std::optional<TurnOrder>& current, std::string_view label,
                    std::optional<std::string_view> after,
                    const std::vector<std::string>& mapLabels);

// !next: the turn passes to the next label; after the last, the first acts
// in the next round.
TurnStep NextTurn(const std::optional<TurnOrder>& current);

// !prev: the turn goes back one label; before the first, to the last of
// the round before. On the very first turn (round 1, the first label) there
// is nothing to go back to, and the step is refused rather than silently
// kept, so the asker learns why nothing moved.
TurnStep PreviousTurn(const std::optional<TurnOrder>& current);

// !turn,X: X acts now, in the same round.
TurnStep GiveTurn(const std::optional<TurnOrder>& current, std::string_view label);

// !delay[,AFTER]: the acting label waits: it moves to just after `after`
// (a label that acts later in this round) or to the end of the order, and
// the turn passes to the label that was next. The last label of a round
// has nobody to wait for (refused: !next passes its turn).
TurnStep DelayTurn(const std::optional<TurnOrder>& current, std::optional<std::string_view> after);

// !del,X of the map: X leaves the order too. If X was acting, the turn
// passes to the label that was next (into the next round after the last
// one). A label that is in no order leaves it as it was. Never refused;
// the order ends when its last label leaves.
TurnStep RemoveFromOrder(const std::optional<TurnOrder>& current, std::string_view label);

// !end: the fight ends and the order with it. Refused only when there is
// nothing to end: no order and no map (`hasMap`).
TurnStep EndFight(const std::optional<TurnOrder>& current, bool hasMap);

// Whether going from `before` to `after` gives the turn to someone: a new
// order, another acting label, or another round. What the channel is told
// about on every pass.
bool TurnPasses(const std::optional<TurnOrder>& before, const std::optional<TurnOrder>& after);

}  // namespace distline
