/*
 * Checks a command's labels, range and melee partner against the channel's map before the library
 * sees them. The map text is split into standing labels, each with its place and whether it sits
 * in a bracketed melee group. CheckLabelRules then applies the rule for the action and returns the
 * first refusal, or nothing.
 */
#include "host/core/label_rules.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/line_text_reader.h"
#include "host/core/typed_label.h"
#include "host/core/typed_map.h"

namespace distline {
namespace {

// A label field as the library fills it: an empty one is the nick's
// default label (the chosen label is filled in before).
std::string LabelOrDefault(std::string_view field, std::string_view nick) {
  return field.empty() ? DefaultLabel(nick) : std::string(field);
}

// One label of the current map: where it stands and whether it is in a
// melee group.
struct StandingLabel {
  std::string label;
  std::int64_t metres;
  bool inMelee;
};

// Each place's names are split at "/" while tracking brackets. In "[Orc/Bob]/Ann", Orc opens the
// group and Bob closes it, so both are in melee; Ann comes after the close and is not.
std::vector<StandingLabel> StandingLabels(std::string_view mapText) {
  std::vector<StandingLabel> labels;
  for (const LinePlace& place : ReadLinePlaces(mapText)) {
    bool inGroup = false;
    std::string_view names = place.names;
    while (true) {
      // find gives npos when no slash is left; min turns that into the end, so the last name is
      // taken whole.
      const std::size_t slash = std::min(names.find('/'), names.size());
      std::string_view name = names.substr(0, slash);
      const bool opens = name.starts_with('[');
      const bool closes = name.ends_with(']');
      if (opens) name.remove_prefix(1);
      if (closes && !name.empty()) name.remove_suffix(1);
      labels.push_back({std::string(name), place.position, inGroup || opens || closes});
      // A name that both opens and closes, such as "[Orc]", leaves the next name outside any
      // group.
      inGroup = (inGroup || opens) && !closes;
      if (slash == names.size()) break;
      names.remove_prefix(slash + 1);
    }
  }
  return labels;
}

const StandingLabel* Find(const std::vector<StandingLabel>& labels, std::string_view typed) {
  // The typed label is compared in stored form against each standing label, and the first match in
  // map order is returned.
  const std::string stored = AsStoredLabel(typed);
  const auto found = std::find_if(labels.begin(), labels.end(),
                                  [&](const StandingLabel& on) { return on.label == stored; });
  return found == labels.end() ? nullptr : &*found;
}

// A number of metres below 0 ("-5", "-5m"; "-0" is 0).
bool IsNegative(std::string_view number) {
  // "-0" and "-0m" hold no nonzero digit and pass; "-05" counts as negative.
  return number.starts_with('-') && number.find_first_of("123456789") != std::string_view::npos;
}

}  // namespace

bool HoldsMapSeparator(std::string_view label) {
  return label.find_first_of("-/=[]") != std::string_view::npos;
}

std::optional<Refusal> CheckLabelRules(Action action, std::string_view nick,
                                       std::string_view argumentWord,
                                       std::optional<std::string_view> mapText) {
  const auto fields = SplitFields(argumentWord, 3);
  // Every refusal names fields[0], the command word as typed, such as "!add".
  const auto refuse = [&](Refusal::Reason reason, std::string_view subject) {
    return Refusal{reason, action, std::string(fields[0]), std::string(subject)};
  };
  const std::vector<StandingLabel> labels =
      mapText ? StandingLabels(*mapText) : std::vector<StandingLabel>();
  switch (action) {
    case Action::Set: {
      const std::size_t comma = argumentWord.find(',');
      // A Set without a comma carries no map to check.
      if (comma == std::string_view::npos) break;
      if (const auto mistake = FindMapMistake(argumentWord.substr(comma + 1))) {
        return refuse(mistake->reason, mistake->subject);
      }
      break;
    }
    case Action::Add: {
      const std::string label = LabelOrDefault(fields[2], nick);
      if (HoldsMapSeparator(label)) return refuse(Refusal::Reason::LabelSeparator, label);
      // The refusal carries where the existing label stands.
      if (const StandingLabel* on = Find(labels, label)) {
        Refusal refusal = refuse(Refusal::Reason::LabelAlreadyOnMap, label);
        refusal.metres = on->metres;
        return refusal;
      }
      break;
    }
    case Action::Range:
      if (IsNegative(fields[1])) return refuse(Refusal::Reason::NegativeRange, fields[1]);
      break;
    case Action::Release: {
      // Release takes its label from the second field of a two-way split; an empty field falls
      // back to the nick's default label.
      const std::string label = LabelOrDefault(SplitFields(argumentWord, 2)[1], nick);
      const StandingLabel* on = Find(labels, label);
      // A label missing from the map passes here.
      if (on != nullptr && !on->inMelee) return refuse(Refusal::Reason::NotInMelee, label);
      break;
    }
    case Action::Melee: {
      const std::string partner = LabelOrDefault(fields[2], nick);
      // The pair is compared only when the first label is given, and both sides are compared as
      // stored labels.
      if (!fields[1].empty() && AsStoredLabel(fields[1]) == AsStoredLabel(partner)) {
        return refuse(Refusal::Reason::MeleeWithItself, partner);
      }
      break;
    }
    case Action::Left:
    case Action::Right:
    case Action::Delete:
    case Action::Dist:
    case Action::Map:
    case Action::Help:
    case Action::Undo:
    case Action::History:
    case Action::Iam:
    case Action::Order:
    case Action::Next:
    case Action::Prev:
    case Action::Turn:
    case Action::Delay:
    case Action::End:
      break;
  }
  return std::nullopt;
}

}  // namespace distline
