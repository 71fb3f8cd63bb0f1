// One command's way through the library, the same for every front end:
//
//   nick, channel, argument word (UTF-8)
//     -> the trigger table picks the export and rewrites field 0
//     -> the command text in CP932 -> the export -> the reply line
//     -> a typed reply: a topic, a notice or nothing, in CP932 and UTF-8
//
// and the other half of the loop: the topic the channel then holds goes to
// Save, which records it for the next command. Where the reply goes (an IRC
// server, a terminal) is the front end's business.
#pragma once

#include <string>
#include <string_view>

#include "host/core/distance_calls.h"
#include "host/core/reply.h"
#include "host/core/trigger_table.h"

namespace distline {

// What came of one message.
struct CommandResult {
  enum class Kind {
    Replied,     // the export was called; `reply` holds its answer
    NoTrigger,   // field 0 of the argument word is no trigger word
    Unmappable,  // CP932 cannot hold a character of the text; `problem` says which
    Unusable,    // a word is empty or holds a blank; `problem` says which
  };
  Kind kind = Kind::NoTrigger;
  CommandExport command = CommandExport::Set;  // Replied: the export called
  Reply reply;                                 // Replied
  std::string problem;                         // Unmappable, Unusable
};

class CommandRoundTrip {
 public:
  // Both must outlive the round trip.
  CommandRoundTrip(const DistanceCalls& library, const TriggerTable& triggers);

  // Runs one message ("!left,5,Bob", UTF-8) from `nick` in `channel`.
  // Example: Run("gm", "#room", "!set,A-0m-B") -> Replied, "TOPIC #room A/B"
  CommandResult Run(std::string_view nick, std::string_view channel,
                    std::string_view argumentWord) const;

  // Records `topicCp932` as the channel's line (an empty topic removes it).
  // `setter` and `channel` are UTF-8; throws CommandTextError or
  // EncodingError when they cannot stand in the command text.
  void SaveTopic(std::string_view setter, std::string_view channel,
                 std::string_view topicCp932) const;

  // The channel's stored line in normal form, asked of the library as a
  // move by 0 metres, which changes nothing and saves nothing.
  Reply StoredLine(std::string_view nick, std::string_view channel) const;

  const TriggerTable& triggers() const { return triggers_; }

 private:
  const DistanceCalls& library_;
  const TriggerTable& triggers_;
};

}  // namespace distline
