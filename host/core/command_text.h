// Builds the text a command export takes: "nick channel argument-word",
// three words separated by single spaces, in the library's Shift-JIS.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/core/trigger_table.h"

namespace distline {

// Thrown for a word that cannot stand in a command text (empty, or holding
// a blank that would split it into two words).
class CommandTextError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// One call ready for DistanceLibrary::Call.
struct CommandRequest {
  Action action;
  CommandExport command;
  std::string commandText;  // CP932
};

// "nick channel argumentWord" in CP932 from three UTF-8 words. Throws
// CommandTextError for an unusable word and EncodingError for text CP932
// cannot hold.
// Example: MakeCommandText("gm", "#room", "#左,5,A") -> "gm #room \x23\x8D\xB6,5,A"
std::string MakeCommandText(std::string_view nick, std::string_view channel,
                            std::string_view argumentWord);

// The request for one message (its argument word in UTF-8, e.g. "!left,5,Bob")
// from `nick` in `channel`, or nullopt when its first field is no trigger
// word. Throws like MakeCommandText.
//
// The library ignores field 0 of every command but Move, which reads it as
// the direction: exactly DISTANCE_LEFT_WORD moves towards the start of the
// line, anything else towards its end. So a left trigger passes that word
// as field 0, and a right trigger its own word, or "#右" should its own
// word read as the left one.
// Example: MakeRequest(defaults, "gm", "#room", "!left,5,A")
//          -> {Left, Move, "gm #room \x23\x8D\xB6,5,A"}
std::optional<CommandRequest> MakeRequest(const TriggerTable& triggers,
                                          std::string_view nick,
                                          std::string_view channel,
                                          std::string_view argumentWord);

// "setter channel topic" in CP932 for Save; the topic is already CP932 (it
// comes from a TOPIC reply), the other two words are UTF-8. An empty topic
// is passed as no third word, which removes the channel's line.
std::string MakeSaveText(std::string_view setter, std::string_view channel,
                         std::string_view topicCp932);

// The nick that set a topic as Save's first word, which Save never reads:
// a nick of plain ASCII as it is, anything else as "*" ("somebody"), so
// that no nick can split the text or fail to encode.
// Example: SetterWord("alice") -> "alice", SetterWord("アリス") -> "*"
std::string SetterWord(std::string_view nick);

}  // namespace distline
