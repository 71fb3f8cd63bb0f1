/*
 * Turns a dash-separated line text into places with positions in metres, and those places into
 * their bare labels. SplitTokens cuts the text so that tokens alternate place, gap, place.
 * ReadLinePlaces adds up the gaps as running positions and merges names that land on the same
 * position. ReadLineLabels reads those places back into labels.
 */
#include "host/core/line_text_reader.h"

#include <limits>

namespace distline {
namespace {

// The tokens between the "-" separators, runs of "-" counting as one.
std::vector<std::string_view> SplitTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  // The "<=" and the tokens.empty() test keep an empty first token, so "" gives one empty place
  // and "-5m-B" keeps its place, gap, place order: "", "5m", "B".
  while (start <= text.size()) {
    const auto dash = std::min(text.find('-', start), text.size());
    if (dash > start || tokens.empty()) tokens.push_back(text.substr(start, dash - start));
    start = dash + 1;
  }
  return tokens;
}

// Metres of a gap token such as "5m": its leading digits, 0 without any.
std::int64_t ReadGap(std::string_view token) {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  // Digits are clamped at each step, so a long run stops at 2147483647 and cannot overflow; blanks
  // alone give npos, and so 0.
  std::size_t i = token.find_first_not_of(" \t+");
  std::int64_t metres = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    metres = std::min(kLimit, metres * 10 + (token[i] - '0'));
  }
  return metres;
}

void AddPlace(std::vector<LinePlace>& places, std::int64_t position,
              std::string_view names) {
  if (names.empty()) return;
  // "A-0m-B" puts both names at 0, read as "A/B".
  if (!places.empty() && places.back().position == position) {
    places.back().names += "/";
    places.back().names += names;
  } else {
    places.push_back({position, std::string(names)});
  }
}

}  // namespace

std::vector<LinePlace> ReadLinePlaces(std::string_view text) {
  const auto tokens = SplitTokens(text);
  std::vector<LinePlace> places;
  std::int64_t position = 0;
  AddPlace(places, position, tokens.front());
  // A gap with no place after it is dropped.
  for (std::size_t i = 1; i + 1 < tokens.size(); i += 2) {
    position += ReadGap(tokens[i]);
    AddPlace(places, position, tokens[i + 1]);
  }
  // Positions count from the first place that shows anything.
  const std::int64_t origin = places.empty() ? 0 : places.front().position;
  for (auto& place : places) place.position -= origin;
  return places;
}

std::vector<std::string> ReadLineLabels(std::string_view text) {
  std::vector<std::string> labels;
  for (const auto& place : ReadLinePlaces(text)) {
    std::string_view names = place.names;
    while (!names.empty()) {
      const auto slash = std::min(names.find('/'), names.size());
      std::string_view name = names.substr(0, slash);
      names.remove_prefix(std::min(slash + 1, names.size()));
      // Only one bracket is taken from each end, so "[B" and "C]" become B and C.
      if (name.starts_with('[')) name.remove_prefix(1);
      if (name.ends_with(']')) name.remove_suffix(1);
      if (!name.empty()) labels.emplace_back(name);
    }
  }
  return labels;
}

}  // namespace distline
