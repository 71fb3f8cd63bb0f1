// One command's way through the library, the same for every front end:
//
//   nick, channel, argument word (UTF-8)
//     -> the trigger table picks the export and rewrites field 0
//     -> the checks against the channel's map (a refusal ends it here)
//     -> the command text in CP932 -> the export -> the reply line
//     -> a typed reply: a topic, a notice or nothing, in CP932 and UTF-8
//
// and the other half of the loop: the topic the channel then holds goes to
// Save, which records it for the next command. Where the reply goes (an IRC
// server, a terminal) is the front end's business.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/charset.h"
#include "host/core/distance_calls.h"
#include "host/core/empty_reply.h"
#include "host/core/refusal.h"
#include "host/core/reply.h"
#include "host/core/trigger_table.h"

namespace distline {

// What came of one message.
struct CommandResult {
  enum class Kind {
    Replied,     // the export was called; `reply` holds its answer
    NoTrigger,   // field 0 of the argument word is no trigger word
    Help,        // a help word: the front end shows the help, nothing is called
    Refused,     // the checks found the command cannot work; `refusal` says why
    Unmappable,  // CP932 cannot hold a character of the text; `unmappable` says which
    Unusable,    // a word is empty or holds a blank; `problem` says which
  };
  Kind kind = Kind::NoTrigger;
  CommandExport command = CommandExport::Set;  // Replied: the export called
  Reply reply;                                 // Replied
  // Replied with an empty reply: why the library gave nothing.
  EmptyReplyCause emptyCause = EmptyReplyCause::NoAnswer;
  std::optional<Refusal> refusal;              // Refused
  EncodingProblem unmappable;                  // Unmappable
  std::string problem;                         // Unmappable (in English), Unusable
};

class CommandRoundTrip {
 public:
  // Both must outlive the round trip.
  CommandRoundTrip(const DistanceCalls& library, const TriggerTable& triggers);

  // Runs one message ("!left,5,Bob", UTF-8) from `nick` in `channel`: every
  // command but set is first checked against the channel's stored line.
  // Example: Run("gm", "#room", "!set,A-0m-B") -> Replied, "TOPIC #room A/B"
  //          Run("gm", "#room", "!del,Nobody") -> Refused, LabelNotOnMap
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
