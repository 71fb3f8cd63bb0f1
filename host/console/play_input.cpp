/*
 * Classifies one typed line. An overlong line is refused before trimming. A first word naming a
 * session word, with or without a leading slash, becomes that session action with its argument
 * split off. Anything else is read as a channel message.
 */
#include "host/console/play_input.h"

#include <utility>

#include "host/console/input_line.h"
#include "host/core/ascii.h"
#include "host/core/trigger_table.h"
#include "host/core/forgiving_input.h"

namespace distline {
namespace {

// The first word (up to any blank) and the trimmed rest.
std::pair<std::string_view, std::string_view> SplitFirstWord(std::string_view text) {
  // find_first_of returns npos when there is no blank; min turns that into the text's size, so the
  // whole text is the word and the rest is empty.
  const auto end = std::min(text.find_first_of(kBlanks), text.size());
  return {text.substr(0, end), Trim(text.substr(end))};
}

}  // namespace

PlayInput ReadPlayInput(std::string_view line) {
  if (line.size() > kLongestInputLine) return {PlayInput::Kind::TooLong, "", ""};
  line = Trim(line);
  if (line.empty()) return {PlayInput::Kind::Nothing, "", ""};
  auto [word, rest] = SplitFirstWord(line);
  const std::string_view name = word.starts_with('/') ? word.substr(1) : word;
  if (const auto action = FindSessionWord(name)) {
    // Help, Show and Quit drop anything typed after their word.
    const auto [given, after] = SplitFirstWord(rest);
    switch (*action) {
      case SessionAction::Help:
        return {PlayInput::Kind::Help, "", ""};
      case SessionAction::Show:
        return {PlayInput::Kind::Show, "", ""};
      case SessionAction::Quit:
        return {PlayInput::Kind::Quit, "", ""};
      case SessionAction::Nick:
        return {PlayInput::Kind::Nick, std::string(given), std::string(after)};
      case SessionAction::Channel:
        return {PlayInput::Kind::Channel, std::string(given), std::string(after)};
    }
  }
  TypedWord typed = ReadTypedWord(line);
  return {PlayInput::Kind::Message, std::move(typed.word), std::move(typed.ignored)};
}

}  // namespace distline
