#include "host/core/refusal.h"

#include <algorithm>
#include <vector>

#include "host/core/charset.h"
#include "host/core/forgiving_input.h"
#include "host/core/label_rules.h"
#include "host/core/label_suggestion.h"
#include "host/core/line_text_reader.h"
#include "host/core/typed_label.h"
#include "host/core/utf8.h"

namespace distline {
namespace {

// Which fields of an action hold what. A label field with a default takes
// the nick's default label when it is empty.
struct FieldRoles {
  std::size_t fieldCount;
  std::optional<std::size_t> numberField;
  std::optional<std::size_t> givenLabelField;    // no default: must not be empty
  std::optional<std::size_t> defaultLabelField;  // empty means the default label
};

// How many fields and which holds the number come from the command's
// shape, as the forgiving reader sees it; the label roles are added here.
FieldRoles RolesOf(Action action) {
  const CommandShape shape = ShapeOf(action);
  FieldRoles roles{shape.fieldCount, shape.numberField, std::nullopt, std::nullopt};
  switch (action) {
    case Action::Left:
    case Action::Right:
    case Action::Range:
      roles.defaultLabelField = 2;
      break;
    case Action::Dist:
    case Action::Melee:
      roles.givenLabelField = 1;
      roles.defaultLabelField = 2;
      break;
    case Action::Delete:
    case Action::Release:
      roles.defaultLabelField = 1;
      break;
    case Action::Add:
    case Action::Set:
    case Action::Map:
    case Action::Help:
    case Action::Undo:
    case Action::History:
    case Action::Iam:
      break;
  }
  return roles;
}

// The fields as the library cuts them: the last one keeps the rest of the
// word, commas and all, and fields the word does not reach are empty.
std::vector<std::string_view> SplitFields(std::string_view word, std::size_t count) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < count) {
    const auto comma = word.find(',');
    if (comma == std::string_view::npos) break;
    fields.push_back(word.substr(0, comma));
    word.remove_prefix(comma + 1);
  }
  fields.push_back(word);
  fields.resize(count);
  return fields;
}

// A whole number of metres as players write it: "5", "+5", "-3", "5m".
bool IsWholeMetres(std::string_view field) {
  if (field.ends_with('m')) field.remove_suffix(1);
  if (field.starts_with('+') || field.starts_with('-')) field.remove_prefix(1);
  return !field.empty() &&
         std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The typed label is compared as the store would give it back ("¥" names "\").
bool IsOnMap(const std::vector<std::string>& labels, std::string_view label) {
  return std::find(labels.begin(), labels.end(), AsStoredLabel(label)) != labels.end();
}

// The fields that name a label, given or new.
std::vector<std::size_t> LabelFields(Action action, const FieldRoles& roles) {
  std::vector<std::size_t> fields;
  if (action == Action::Add) fields.push_back(2);
  if (roles.givenLabelField) fields.push_back(*roles.givenLabelField);
  if (roles.defaultLabelField) fields.push_back(*roles.defaultLabelField);
  return fields;
}

bool IsQuery(Action action) { return action == Action::Dist || action == Action::Range; }

}  // namespace

std::string WithChosenLabel(Action action, std::string_view argumentWord,
                            std::string_view chosenLabel) {
  const FieldRoles roles = RolesOf(action);
  // The label field with a default is the last field of every command
  // that has one (Add's new label too), so an empty one is filled by what
  // ends the word.
  const bool fillsLastField =
      action == Action::Add ||
      (roles.defaultLabelField && *roles.defaultLabelField + 1 == roles.fieldCount);
  if (chosenLabel.empty() || !fillsLastField) {
    return std::string(argumentWord);
  }
  const auto fields = SplitFields(argumentWord, roles.fieldCount);
  if (!fields.back().empty()) return std::string(argumentWord);
  std::string filled;
  for (std::size_t field = 0; field + 1 < fields.size(); ++field) {
    filled += std::string(fields[field]) + ",";
  }
  return filled + std::string(chosenLabel);
}

std::string DefaultLabel(std::string_view nick) {
  std::string label;
  std::size_t bytes = 0;
  for (std::size_t at = 0; at < nick.size();) {
    const std::size_t length = NextCharacter(nick.substr(at)).length;
    const std::string_view character = nick.substr(at, length);
    std::size_t width = length;
    try {
      width = Utf8ToCp932(character).size();
    } catch (const EncodingError&) {
      // A nick CP932 cannot hold never reaches the library.
    }
    if (bytes + width > 2) break;
    label += character;
    bytes += width;
    at += length;
  }
  return label;
}

std::optional<Refusal> CheckCommand(Action action, std::string_view nick,
                                    std::string_view argumentWord,
                                    std::optional<std::string_view> mapText) {
  const FieldRoles roles = RolesOf(action);
  const auto fields = SplitFields(argumentWord, roles.fieldCount);
  const std::string word(fields[0]);
  const auto refuse = [&](Refusal::Reason reason, std::string_view subject) {
    return Refusal{reason, action, word, std::string(subject)};
  };
  if (roles.numberField) {
    const std::string_view number = fields[*roles.numberField];
    if (number.empty()) return refuse(Refusal::Reason::MissingNumber, "");
    if (!IsWholeMetres(number)) return refuse(Refusal::Reason::NotANumber, number);
  }
  if (roles.givenLabelField && fields[*roles.givenLabelField].empty()) {
    return refuse(Refusal::Reason::MissingLabel, "");
  }
  for (const std::size_t field : LabelFields(action, roles)) {
    if (HoldsGroupMarker(fields[field])) return refuse(Refusal::Reason::GroupMarker, fields[field]);
  }
  if (auto refusal = CheckLabelRules(action, nick, argumentWord, mapText)) return refusal;
  if (!mapText) return std::nullopt;
  const auto labels = ReadLineLabels(*mapText);
  const auto notOnMap = [&](std::string_view label) {
    Refusal refusal = refuse(Refusal::Reason::LabelNotOnMap, label);
    refusal.suggestion = LabelInOtherCase(label, labels);
    return refusal;
  };
  if (labels.empty() && !IsQuery(action)) return std::nullopt;
  if (roles.givenLabelField) {
    const std::string_view label = fields[*roles.givenLabelField];
    if (!IsOnMap(labels, label)) return notOnMap(label);
  }
  if (roles.defaultLabelField) {
    const std::string_view label = fields[*roles.defaultLabelField];
    if (label.empty()) {
      const std::string defaultLabel = DefaultLabel(nick);
      if (!IsOnMap(labels, defaultLabel)) {
        return refuse(Refusal::Reason::DefaultLabelNotOnMap, defaultLabel);
      }
    } else if (!IsOnMap(labels, label)) {
      return notOnMap(label);
    }
  }
  return std::nullopt;
}

}  // namespace distline
