#include "host/core/command_text.h"

#include <algorithm>

#include "distance.h"
#include "host/core/ascii.h"
#include "host/core/charset.h"

namespace distline {
namespace {

// What a right trigger passes when its own word reads as the left word.
constexpr std::string_view kRightWord = "#右";

// A word of the command text ends at the first space, so a word with a
// blank in it would shift every word after it.
void CheckWord(std::string_view word, std::string_view what) {
  if (word.empty()) throw CommandTextError("the " + std::string(what) + " is empty");
  if (word.find_first_of(kBlanks) != std::string_view::npos) {
    throw CommandTextError("the " + std::string(what) + " \"" + std::string(word) +
                           "\" holds a blank");
  }
}

void CheckWords(std::string_view nick, std::string_view channel,
                std::string_view argumentWord) {
  CheckWord(nick, "nick");
  CheckWord(channel, "channel");
  CheckWord(argumentWord, "command");
}

// Field 0 as Move reads it, in place of `word`, its field 0 as typed and
// converted to CP932.
std::string_view DirectionWord(Action action, std::string_view word) {
  if (action == Action::Left) return DISTANCE_LEFT_WORD;
  static const std::string rightWord = Utf8ToCp932(kRightWord);
  if (action == Action::Right && word == DISTANCE_LEFT_WORD) return rightWord;
  return word;
}

}  // namespace

std::string MakeCommandText(std::string_view nick, std::string_view channel,
                            std::string_view argumentWord) {
  CheckWords(nick, channel, argumentWord);
  return Utf8ToCp932(std::string(nick) + " " + std::string(channel) + " " +
                     std::string(argumentWord));
}

std::optional<CommandRequest> MakeRequest(const TriggerTable& triggers,
                                          std::string_view nick,
                                          std::string_view channel,
                                          std::string_view argumentWord) {
  const auto call = triggers.Resolve(argumentWord);
  if (!call) return std::nullopt;
  if (call->command != CommandExport::Move) {
    return CommandRequest{call->action, call->command,
                          MakeCommandText(nick, channel, argumentWord)};
  }
  // The text is converted once; its words and fields are found in the
  // CP932 bytes, where a blank or a comma is never the second byte of a
  // character, and the nick and channel hold no blank.
  std::string text = MakeCommandText(nick, channel, argumentWord);
  const std::size_t wordStart = text.find(' ', text.find(' ') + 1) + 1;
  const std::size_t wordEnd = std::min(text.find(',', wordStart), text.size());
  const std::string_view word = std::string_view(text).substr(wordStart, wordEnd - wordStart);
  const std::string direction(DirectionWord(call->action, word));
  text.replace(wordStart, wordEnd - wordStart, direction);
  return CommandRequest{call->action, call->command, std::move(text)};
}

std::string MakeSaveText(std::string_view setter, std::string_view channel,
                         std::string_view topicCp932) {
  CheckWord(setter, "nick");
  CheckWord(channel, "channel");
  return Utf8ToCp932(std::string(setter) + " " + std::string(channel) + " ") +
         std::string(topicCp932);
}

std::string SetterWord(std::string_view nick) {
  const bool plain = !nick.empty() && std::all_of(nick.begin(), nick.end(), [](char byte) {
    return byte > 0x20 && byte < 0x7F;
  });
  return plain ? std::string(nick) : "*";
}

}  // namespace distline
