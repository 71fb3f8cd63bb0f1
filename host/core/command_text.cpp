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

// Field 0 as Move reads it, in CP932.
std::string DirectionWord(Action action, std::string_view word) {
  if (action == Action::Left) return DISTANCE_LEFT_WORD;
  std::string cp932 = Utf8ToCp932(word);
  if (action == Action::Right && cp932 == DISTANCE_LEFT_WORD) return Utf8ToCp932(kRightWord);
  return cp932;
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
  CheckWords(nick, channel, argumentWord);
  const std::string_view word = FirstField(argumentWord);
  return CommandRequest{call->action, call->command,
                        Utf8ToCp932(std::string(nick) + " " + std::string(channel) + " ") +
                            DirectionWord(call->action, word) +
                            Utf8ToCp932(argumentWord.substr(word.size()))};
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
