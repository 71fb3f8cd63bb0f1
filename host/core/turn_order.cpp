/*
 * Pure steps on a channel's turn order, with no shared state. Each step checks the given order
 * with Usable and returns a TurnStep that holds either the new order or the old one with a
 * TurnRefusal naming the reason and subject. A label that joins an order must be on the map and
 * pass CanStandInOrder. Labels are matched first as typed, then in their stored spelling. The
 * order is bounded by kMaxTurnLabels labels and rounds 1 to kMaxRound, and the caller publishes
 * whatever order a step yields.
 */
#include "host/core/turn_order.h"

#include <algorithm>

#include "host/core/label_suggestion.h"
#include "host/core/typed_label.h"

namespace distline {
namespace {

using Reason = TurnRefusal::Reason;

// The bytes no label of an order holds: blanks and the marks of the map,
// of commands and of the topic.
constexpr std::string_view kForbiddenBytes = " \t\r\n-/=[],|";
constexpr std::string_view kIdeographicSpace = "\u3000";
// A label may hold these marks inside it but may not begin with either one (CanStandInOrder).
constexpr std::string_view kActingMark = ">";
constexpr std::string_view kLeftOutMark = "\u2026+";

bool IsControl(char byte) {
  // Only bytes below 0x20 and DEL count, so the bytes of UTF-8 multibyte characters, all at 0x80
  // or above, pass.
  const auto value = static_cast<unsigned char>(byte);
  return value < 0x20 || value == 0x7F;
}

// The index of the label `typed` names in `labels`, if any.
std::optional<std::size_t> IndexOf(const std::vector<std::string>& labels, std::string_view typed) {
  // The exact spelling is tried first, so a label stored exactly as typed wins over one that only
  // equals the typed text's stored spelling.
  auto found = std::find(labels.begin(), labels.end(), typed);
  if (found == labels.end()) found = std::find(labels.begin(), labels.end(), AsStoredLabel(typed));
  if (found == labels.end()) return std::nullopt;
  return static_cast<std::size_t>(found - labels.begin());
}

TurnStep Refuse(const std::optional<TurnOrder>& current, Reason reason,
                std::string_view subject = {}) {
  // Returns the order it was given, so a refused step leaves the order as it was.
  return {current, TurnRefusal{reason, std::string(subject)}};
}

TurnStep RefuseUnknown(const std::optional<TurnOrder>& current, Reason reason,
                       std::string_view typed, const std::vector<std::string>& labels) {
  TurnStep step = Refuse(current, reason, typed);
  // The suggestion is LabelInOtherCase of the typed text among the candidate labels, offered
  // alongside the refusal.
  step.refusal->suggestion = LabelInOtherCase(typed, labels);
  return step;
}

// The order the steps work on: none when there is none or it is broken.
std::optional<TurnOrder> Usable(const std::optional<TurnOrder>& current) {
  // A broken order counts as none, so every step except RemoveFromOrder refuses with NoOrder or,
  // for EndFight, ends it, rather than acting on a broken order.
  if (!current || !IsWellFormed(*current)) return std::nullopt;
  return current;
}

TurnStep Taken(TurnOrder order) { return {std::move(order), std::nullopt}; }

// A label that may join an order: usable and on the map, spelt as the map
// spells it; or the refusal.
struct MapLabel {
  std::string label;
  // Exactly one of the two is meaningful: the label when refused is empty.
  std::optional<TurnStep> refused;
};

MapLabel FindOnMap(const std::optional<TurnOrder>& current, std::string_view typed,
                   const std::vector<std::string>& mapLabels) {
  // The typed text is checked first and the map's spelling after it at the later check, since the
  // two can differ.
  if (!CanStandInOrder(typed)) return {{}, Refuse(current, Reason::UnusableLabel, typed)};
  const auto index = IndexOf(mapLabels, typed);
  if (!index) {
    return {{}, RefuseUnknown(current, Reason::LabelNotOnMap, typed, mapLabels)};
  }
  const std::string& label = mapLabels[*index];
  // The stored spelling may differ from the typed one ("\" for "¥").
  if (!CanStandInOrder(label)) return {{}, Refuse(current, Reason::UnusableLabel, label)};
  return {label, std::nullopt};
}

}  // namespace

bool CanStandInOrder(std::string_view label) {
  // kMaxTurnLabelBytes counts bytes, not characters, so a Japanese label reaches the limit sooner.
  return !label.empty() && label.size() <= kMaxTurnLabelBytes &&
         label.find_first_of(kForbiddenBytes) == std::string_view::npos &&
         std::none_of(label.begin(), label.end(), IsControl) &&
         label.find(kIdeographicSpace) == std::string_view::npos &&
         !label.starts_with(kActingMark) && !label.starts_with(kLeftOutMark);
}

bool IsWellFormed(const TurnOrder& order) {
  const auto& labels = order.labels;
  // acting must index a label, and the round must lie between 1 and kMaxRound.
  if (labels.empty() || labels.size() > kMaxTurnLabels || order.acting >= labels.size() ||
      order.round < 1 || order.round > kMaxRound) {
    return false;
  }
  for (auto label = labels.begin(); label != labels.end(); ++label) {
    // Each label is compared with the labels before it, so any repeat makes the order broken.
    if (!CanStandInOrder(*label) || std::find(labels.begin(), label, *label) != label) return false;
  }
  return true;
}

TurnStep SetOrder(const std::vector<std::string>& typed,
                  const std::vector<std::string>& mapLabels) {
  const std::optional<TurnOrder> none;
  // Every refusal here carries no order, since setting replaces whatever order there was.
  if (mapLabels.empty()) return Refuse(none, Reason::NoMap);
  TurnOrder order;
  for (const auto& field : typed) {
    // Empty inner fields such as the one in "Orc,,Bob" are skipped.
    if (field.empty()) continue;
    MapLabel found = FindOnMap(none, field, mapLabels);
    if (found.refused) return *found.refused;
    // Repeats are found after mapping to the map's spelling. {"Orc", "Bob", "Orc"} is refused as
    // RepeatedLabel "Orc", and the first bad field stops the whole step.
    if (IndexOf(order.labels, found.label)) {
      return Refuse(none, Reason::RepeatedLabel, found.label);
    }
    // The limit is checked before the push, so the order never exceeds kMaxTurnLabels labels.
    if (order.labels.size() == kMaxTurnLabels) return Refuse(none, Reason::TooManyLabels);
    order.labels.push_back(std::move(found.label));
  }
  if (order.labels.empty()) return Refuse(none, Reason::NoLabels);
  return Taken(std::move(order));
}

TurnStep AddToOrder(const std::optional<TurnOrder>& given, std::string_view label,
                    std::optional<std::string_view> after,
                    const std::vector<std::string>& mapLabels) {
  const std::optional<TurnOrder> current = Usable(given);
  if (!current) return Refuse(current, Reason::NoOrder);
  if (label.empty()) return Refuse(current, Reason::NoLabels);
  MapLabel found = FindOnMap(current, label, mapLabels);
  if (found.refused) return *found.refused;
  if (IndexOf(current->labels, found.label)) {
    return Refuse(current, Reason::RepeatedLabel, found.label);
  }
  // Without `after` the label joins at the end; with it, right after that label. An unknown
  // `after` is reported before the size limit.
  std::size_t at = current->labels.size();
  if (after && !after->empty()) {
    const auto index = IndexOf(current->labels, *after);
    if (!index) {
      return RefuseUnknown(current, Reason::NotInOrder, *after, current->labels);
    }
    at = *index + 1;
  }
  if (current->labels.size() == kMaxTurnLabels) {
    return Refuse(current, Reason::TooManyLabels);
  }
  TurnOrder order = *current;
  order.labels.insert(order.labels.begin() + static_cast<std::ptrdiff_t>(at), found.label);
  // Inserting at or before the acting index shifts acting, so the same label keeps the turn. With
  // {A, B, C}, acting 1 (B), adding D after A gives at 1, {A, D, B, C} and acting 2, still B.
  if (at <= order.acting) ++order.acting;
  return Taken(std::move(order));
}

TurnStep NextTurn(const std::optional<TurnOrder>& given) {
  const std::optional<TurnOrder> current = Usable(given);
  if (!current) return Refuse(current, Reason::NoOrder);
  TurnOrder order = *current;
  if (order.acting + 1 < order.labels.size()) {
    ++order.acting;
    return Taken(std::move(order));
  }
  // From the last label the turn wraps to index 0 of the next round. {A, B, C} at acting 2, round
  // 1 becomes acting 0, round 2, and at kMaxRound it is refused.
  if (order.round >= kMaxRound) return Refuse(current, Reason::RoundLimit);
  ++order.round;
  order.acting = 0;
  return Taken(std::move(order));
}

TurnStep PreviousTurn(const std::optional<TurnOrder>& given) {
  const std::optional<TurnOrder> current = Usable(given);
  if (!current) return Refuse(current, Reason::NoOrder);
  TurnOrder order = *current;
  if (order.acting > 0) {
    --order.acting;
    return Taken(std::move(order));
  }
  // From the first label of round 1 there is nothing to go back to. From the first label of round
  // 3 the turn goes to the last label of round 2.
  if (order.round <= 1) return Refuse(current, Reason::FirstTurn);
  --order.round;
  order.acting = order.labels.size() - 1;
  return Taken(std::move(order));
}

TurnStep GiveTurn(const std::optional<TurnOrder>& given, std::string_view label) {
  const std::optional<TurnOrder> current = Usable(given);
  if (!current) return Refuse(current, Reason::NoOrder);
  const auto index = IndexOf(current->labels, label);
  if (!index) return RefuseUnknown(current, Reason::NotInOrder, label, current->labels);
  // Giving the turn to the label already acting is refused. The round never changes here.
  if (*index == current->acting) {
    return Refuse(current, Reason::AlreadyActing, current->ActingLabel());
  }
  TurnOrder order = *current;
  order.acting = *index;
  return Taken(std::move(order));
}

TurnStep DelayTurn(const std::optional<TurnOrder>& given, std::optional<std::string_view> after) {
  const std::optional<TurnOrder> current = Usable(given);
  if (!current) return Refuse(current, Reason::NoOrder);
  const std::size_t acting = current->acting;
  std::size_t target = current->labels.size() - 1;  // the place it moves to
  if (after && !after->empty()) {
    const auto index = IndexOf(current->labels, *after);
    if (!index) {
      return RefuseUnknown(current, Reason::NotInOrder, *after, current->labels);
    }
    if (*index <= acting) {
      return Refuse(current, Reason::NotLater, current->labels[*index]);
    }
    target = *index;
  } else if (acting == target) {
    return Refuse(current, Reason::ActsLast, current->ActingLabel());
  }
  // Everyone from the next label up to `target` moves one place up; the
  // waiting label takes `target`, and the one that was next now acts at
  // the same index.
  TurnOrder order = *current;
  const auto begin = order.labels.begin();
  // With {A, B, C, D}, acting 1 and no `after`, the target is 3 and the result is {A, C, D, B},
  // with C now acting at index 1. With `after` C, the target is 2 and the result is {A, C, B, D}.
  // The round is unchanged.
  std::rotate(begin + static_cast<std::ptrdiff_t>(acting),
              begin + static_cast<std::ptrdiff_t>(acting) + 1,
              begin + static_cast<std::ptrdiff_t>(target) + 1);
  return Taken(std::move(order));
}

TurnStep RemoveFromOrder(const std::optional<TurnOrder>& given, std::string_view label) {
  const std::optional<TurnOrder> current = Usable(given);
  // An empty step means no order and no refusal: with no usable order, or when the only label
  // leaves, the order is gone.
  if (!current) return {};
  const auto index = IndexOf(current->labels, label);
  // A label not in the order leaves it unchanged, without a refusal.
  if (!index) return {current, std::nullopt};
  if (current->labels.size() == 1) return {};
  TurnOrder order = *current;
  order.labels.erase(order.labels.begin() + static_cast<std::ptrdiff_t>(*index));
  // Removing a label before the acting one keeps the same label acting. Removing the acting label
  // hands the turn to the label that slides into its index.
  if (*index < order.acting) --order.acting;
  if (order.acting == order.labels.size()) {
    // The last label of the round left while acting: the next round starts.
    order.acting = 0;
    // {A, B, C} at acting 2 without C gives {A, B} with acting 0 and round + 1, capped at
    // kMaxRound.
    order.round = std::min(order.round + 1, kMaxRound);
  }
  return Taken(std::move(order));
}

TurnStep EndFight(const std::optional<TurnOrder>& given, bool hasMap) {
  const std::optional<TurnOrder> current = Usable(given);
  // Refused only when there is neither a usable order nor a map. Otherwise the empty step drops
  // the order.
  if (!current && !hasMap) return Refuse(current, Reason::NothingToEnd);
  return {};
}

bool TurnPasses(const std::optional<TurnOrder>& before, const std::optional<TurnOrder>& after) {
  // An order that is no longer usable never counts as the turn passing, and a usable order that
  // appears from none always does. A one-label NextTurn passes because the round changes even
  // though the label stays.
  if (!Usable(after)) return false;
  if (!Usable(before)) return true;
  return before->ActingLabel() != after->ActingLabel() || before->round != after->round;
}

}  // namespace distline
