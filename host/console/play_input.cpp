#include "host/console/play_input.h"

#include <utility>

#include "host/core/ascii.h"
#include "host/core/forgiving_input.h"

namespace distline {
namespace {

// The first word (up to any blank) and the trimmed rest.
std::pair<std::string_view, std::string_view> SplitFirstWord(std::string_view text) {
  const auto end = std::min(text.find_first_of(kBlanks), text.size());
  return {text.substr(0, end), Trim(text.substr(end))};
}

}  // namespace

PlayInput ReadPlayInput(std::string_view line) {
  line = Trim(line);
  if (line.empty()) return {PlayInput::Kind::Nothing, "", ""};
  auto [word, rest] = SplitFirstWord(line);
  const std::string_view name = word.starts_with('/') ? word.substr(1) : word;
  if (name == "help" || name == "?") return {PlayInput::Kind::Help, "", ""};
  if (name == "show" || name == "look") return {PlayInput::Kind::Show, "", ""};
  if (name == "quit" || name == "exit") return {PlayInput::Kind::Quit, "", ""};
  if (name == "nick") {
    const auto [nick, after] = SplitFirstWord(rest);
    return {PlayInput::Kind::Nick, std::string(nick), std::string(after)};
  }
  TypedWord typed = ReadTypedWord(line);
  return {PlayInput::Kind::Message, std::move(typed.word), std::move(typed.ignored)};
}

}  // namespace distline
