#include "host/core/typed_map.h"

#include <algorithm>
#include <vector>

#include "host/core/forgiving_input.h"
#include "host/core/typed_label.h"

namespace distline {
namespace {

// A gap as the library reads it in full: an optional "+", digits, an
// optional "m" ("5m", "5", "+3m").
bool IsCleanGap(std::string_view token) {
  if (token.ends_with('m')) token.remove_suffix(1);
  if (token.starts_with('+')) token.remove_prefix(1);
  return !token.empty() &&
         std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsGapWithMetres(std::string_view token) { return IsCleanGap(token) && token.ends_with('m'); }

// The tokens between the "-" of a map, runs of "-" counted as one: labels
// (several joined by "/" at one place) at even places, gaps at odd ones.
std::vector<std::string_view> Tokens(std::string_view map) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (at <= map.size()) {
    const std::size_t dash = std::min(map.find('-', at), map.size());
    if (dash > at) tokens.push_back(map.substr(at, dash - at));
    at = dash + 1;
  }
  return tokens;
}

std::vector<std::string_view> NamesAtOnePlace(std::string_view token) {
  std::vector<std::string_view> names;
  std::size_t at = 0;
  while (at <= token.size()) {
    const std::size_t slash = std::min(token.find('/', at), token.size());
    names.push_back(token.substr(at, slash - at));
    at = slash + 1;
  }
  return names;
}

std::optional<MapMistake> Mistake(Refusal::Reason reason, std::string_view subject) {
  return MapMistake{reason, std::string(subject)};
}

// Reads the labels of one place in turn, with the melee group that is open
// across them, and finds what the library would read otherwise.
class LabelReader {
 public:
  std::optional<MapMistake> Read(std::string_view place) {
    for (const std::string_view name : NamesAtOnePlace(place)) {
      std::string_view label = name;
      if (label.size() >= 2 && label.starts_with('[') && label.ends_with(']')) {
        // A group of one: the library reads "[" and a label "B]".
        return Mistake(Refusal::Reason::MapUnpairedBracket, name);
      }
      if (label.starts_with('[')) {
        if (!openGroup_.empty()) return Mistake(Refusal::Reason::MapUnpairedBracket, openGroup_);
        openGroup_ = name;
        label.remove_prefix(1);
      } else if (label.ends_with(']')) {
        if (openGroup_.empty()) return Mistake(Refusal::Reason::MapUnpairedBracket, name);
        openGroup_ = {};
        label.remove_suffix(1);
      }
      if (label.empty()) return Mistake(Refusal::Reason::MapOutOfStep, place);
      if (HoldsGroupMarker(label)) return Mistake(Refusal::Reason::GroupMarker, label);
      if (label.find('=') != std::string_view::npos) {
        return Mistake(Refusal::Reason::LabelSeparator, label);
      }
      std::string stored = AsStoredLabel(label);
      if (std::find(seen_.begin(), seen_.end(), stored) != seen_.end()) {
        return Mistake(Refusal::Reason::MapLabelTwice, label);
      }
      seen_.push_back(std::move(stored));
    }
    return std::nullopt;
  }

  // A group opened and never closed, once the map is read.
  std::optional<MapMistake> AtEnd() const {
    if (openGroup_.empty()) return std::nullopt;
    return Mistake(Refusal::Reason::MapUnpairedBracket, openGroup_);
  }

 private:
  std::string_view openGroup_;
  std::vector<std::string> seen_;
};

}  // namespace

std::string ReadTypedMap(std::string_view map) {
  std::string read;
  std::size_t place = 0;  // the token's place: labels even, gaps odd
  std::size_t at = 0;
  while (at <= map.size()) {
    const std::size_t dash = std::min(map.find('-', at), map.size());
    const std::string_view token = map.substr(at, dash - at);
    if (!token.empty()) {
      const std::string folded = FoldFullWidth(token);
      read += place % 2 == 1 && IsCleanGap(folded) ? folded : std::string(token);
      ++place;
    }
    if (dash < map.size()) read += '-';
    at = dash + 1;
  }
  return read;
}

std::string WithTypedMapRead(Action action, std::string_view argumentWord) {
  const std::size_t comma = argumentWord.find(',');
  if (action != Action::Set || comma == std::string_view::npos) return std::string(argumentWord);
  return std::string(argumentWord.substr(0, comma + 1)) +
         ReadTypedMap(argumentWord.substr(comma + 1));
}

std::optional<MapMistake> FindMapMistake(std::string_view typed) {
  // The library drops an empty pair of brackets before it reads the map.
  std::string map(typed);
  for (std::size_t pair = map.find("[]"); pair != std::string::npos; pair = map.find("[]", pair)) {
    map.erase(pair, 2);
  }
  if (map.empty()) return std::nullopt;
  if (map.starts_with('-')) return Mistake(Refusal::Reason::MapStartsWithGap, typed);
  const std::vector<std::string_view> tokens = Tokens(map);
  if (map.ends_with('-')) return Mistake(Refusal::Reason::MapEndsWithGap, typed);
  LabelReader labels;
  for (std::size_t place = 0; place < tokens.size(); ++place) {
    const std::string_view token = tokens[place];
    if (place % 2 == 1) {
      if (!IsCleanGap(token)) return Mistake(Refusal::Reason::MapOutOfStep, token);
      continue;
    }
    if (IsGapWithMetres(token)) {
      // A gap where a label belongs: most likely the gap before it lost
      // its "m" ("Goblin-1-5m-Bob"), so that was read as a label.
      if (place > 0 && !tokens[place - 1].ends_with('m')) {
        return Mistake(Refusal::Reason::MapGapWithoutMetres, tokens[place - 1]);
      }
      return Mistake(Refusal::Reason::MapOutOfStep, token);
    }
    if (auto mistake = labels.Read(token)) return mistake;
  }
  if (tokens.size() % 2 == 0) return Mistake(Refusal::Reason::MapEndsWithGap, typed);
  return labels.AtEnd();
}

}  // namespace distline
