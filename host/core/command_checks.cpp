/*
 * Checks a command's fields against the channel's map before the library sees them, and derives
 * the label a command leaves out. SplitFields cuts the argument word as the library does, and the
 * other functions read fields through it at the positions the action's CommandShape names.
 * CheckCommand tests the number field, empty and bracketed labels, the label rules, then labels
 * against the map, and returns the first refusal. DefaultLabel gives the label an empty default
 * field stands for.
 */
#include "host/core/command_checks.h"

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

std::vector<std::string_view> SplitFields(std::string_view word, std::size_t count) {
  std::vector<std::string_view> fields;
  // Splitting stops one field short of `count`, so the last field keeps every remaining comma:
  // with "!dist,A,B,C" and 3 the loop takes "!dist" and "A" and leaves "B,C".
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

namespace {

// A whole number of metres as players write it: "5", "+5", "-3", "5m".
bool IsWholeMetres(std::string_view field) {
  // The suffix goes before the sign, so "+5m" passes, while "m" or "-" alone leaves nothing and
  // fails the non-empty test.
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
std::vector<std::size_t> LabelFields(const CommandShape& shape) {
  std::vector<std::size_t> fields;
  // Fields are gathered as new, given, default, so a group marker is reported from the first of
  // these that holds one.
  for (const auto& field : {shape.newLabelField, shape.givenLabelField, shape.defaultLabelField}) {
    if (field) fields.push_back(*field);
  }
  return fields;
}

}  // namespace

std::string WithChosenLabel(Action action, std::string_view argumentWord,
                            std::string_view chosenLabel) {
  const CommandShape& roles = InfoOf(action).shape;
  // The label field with a default is the last field of every command
  // that has one (Add's new label too), so an empty one is filled by what
  // ends the word.
  const auto fillable = roles.defaultLabelField ? roles.defaultLabelField : roles.newLabelField;
  const bool fillsLastField = fillable && *fillable + 1 == roles.fieldCount;
  if (chosenLabel.empty() || !fillsLastField) {
    return std::string(argumentWord);
  }
  const auto fields = SplitFields(argumentWord, roles.fieldCount);
  // A last field that already holds text is the player's own label, so the word is kept as typed:
  // "!left,3,Bob" stays.
  if (!fields.back().empty()) return std::string(argumentWord);
  std::string filled;
  // Rebuilding adds the commas the word may have lacked: "!left,3" splits to "!left", "3", "" and
  // becomes "!left,3,Alice".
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
    // Stops at the first character that would pass two bytes: for "a太", 1 plus 2 exceeds 2, so
    // only "a" is kept.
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
  const CommandShape& roles = InfoOf(action).shape;
  const auto fields = SplitFields(argumentWord, roles.fieldCount);
  // The trigger word, field zero, is copied so every refusal can name the command as typed.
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
  for (const std::size_t field : LabelFields(roles)) {
    if (HoldsGroupMarker(fields[field])) return refuse(Refusal::Reason::GroupMarker, fields[field]);
  }
  // The label rules run even without a map text; only the lookups below need one.
  if (auto refusal = CheckLabelRules(action, nick, argumentWord, mapText)) return refusal;
  if (!mapText) return std::nullopt;
  const auto labels = ReadLineLabels(*mapText);
  const auto notOnMap = [&](std::string_view label) {
    Refusal refusal = refuse(Refusal::Reason::LabelNotOnMap, label);
    refusal.suggestion = LabelInOtherCase(label, labels);
    return refusal;
  };
  if (labels.empty() && InfoOf(action).editsMap) return std::nullopt;
  if (roles.givenLabelField) {
    const std::string_view label = fields[*roles.givenLabelField];
    if (!IsOnMap(labels, label)) return notOnMap(label);
  }
  if (roles.defaultLabelField) {
    const std::string_view label = fields[*roles.defaultLabelField];
    // An empty default field is checked as the label DefaultLabel derives from the nick: nick
    // "Bob" on map "A-5m-B" is refused with "Bo".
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
