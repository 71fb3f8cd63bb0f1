#include "host/core/command_text.h"

#include "host/core/charset.h"

namespace distline {
namespace {

// A word of the command text ends at the first space, so a word with a
// blank in it would shift every word after it.
void CheckWord(std::string_view word, std::string_view what) {
  if (word.empty()) throw CommandTextError("the " + std::string(what) + " is empty");
  if (word.find_first_of(" \t\r\n") != std::string_view::npos) {
    throw CommandTextError("the " + std::string(what) + " \"" + std::string(word) +
                           "\" holds a blank");
  }
}

}  // namespace

std::string MakeCommandText(std::string_view nick, std::string_view channel,
                            std::string_view argumentWord) {
  CheckWord(nick, "nick");
  CheckWord(channel, "channel");
  CheckWord(argumentWord, "command");
  const std::string utf8 = std::string(nick) + " " + std::string(channel) +
                           " " + std::string(argumentWord);
  return Utf8ToCp932(utf8);
}

std::optional<CommandRequest> MakeRequest(const TriggerTable& triggers,
                                          std::string_view nick,
                                          std::string_view channel,
                                          std::string_view argumentWord) {
  const auto call = triggers.Resolve(argumentWord);
  if (!call) return std::nullopt;
  return CommandRequest{call->action, call->command,
                        MakeCommandText(nick, channel, call->argumentWord)};
}

std::string MakeSaveText(std::string_view setter, std::string_view channel,
                         std::string_view topicCp932) {
  CheckWord(setter, "nick");
  CheckWord(channel, "channel");
  return Utf8ToCp932(std::string(setter) + " " + std::string(channel) + " ") +
         std::string(topicCp932);
}

}  // namespace distline
