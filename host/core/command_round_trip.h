// One command's way through the library, the same for every front end:
//
//   nick, channel, argument word (UTF-8)
//     -> the trigger table picks the export and rewrites field 0
//     -> the checks against the channel's map (a refusal ends it here)
//     -> the command text in CP932 -> the export -> the reply line
//     -> a typed reply: a topic, a notice or nothing, in CP932 and UTF-8
//     -> for a new line, the decision whether it may become the topic
//
// and the other half of the loop: the line a front end publishes goes to
// Save at once (Keep), so the next command builds on it even before the
// channel shows it, and a topic somebody else sets goes to Save when it
// is seen (SaveTopic). Where the reply goes (an IRC server, a terminal) is
// the front end's business.
//
// The channel's table state knows its newest map, so a command reads the
// store once: in the export itself. A published move adds Save and one
// read that confirms the write.
//
// A command never removes text it did not make: a line that comes out
// empty, unchanged, of a channel without a map, or of one label is not
// published (the result says why), and whatever followed the map in the
// topic stays behind the new one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/channel_history.h"
#include "host/core/charset.h"
#include "host/core/distance_calls.h"
#include "host/core/empty_reply.h"
#include "host/core/command_checks.h"
#include "host/core/reply.h"
#include "host/core/table_state.h"
#include "host/core/text_catalogue.h"
#include "host/core/topic.h"
#include "host/core/trigger_table.h"
#include "host/core/withheld_line.h"

namespace distline {

// What a command did to the channel's turn order: what the history keeps
// (both orders whole, "" for none, see OrderText) and what the channel is told.
struct TurnChange {
  std::string before;
  std::string after;
  // The turn passed to the acting label of `after`, whose players (by !iam)
  // the notice names; the front end running the command fills them in.
  bool passed = false;
  std::vector<std::string> players = {};
  // !end: the fight is over (in `endedRound` when it had an order).
  bool ended = false;
  std::optional<int> endedRound = std::nullopt;
  // !add of a label while an order runs: it joined the map, not the order.
  std::string addedOutside = {};
};

// What came of one message.
struct CommandResult {
  enum class Kind {
    Replied,     // the export was called; `reply` holds its answer, which
                 // is no new line (a notice, nothing, or a verb no host knows)
    Publish,     // the export made a new line: `topic` is the channel's new topic
    Withheld,    // the export made a line that must not become the topic
    NoTrigger,   // field 0 of the argument word is no trigger word
    Help,        // a help word: the front end shows the help, nothing is called
    Map,         // a map word: `map` is the channel's newest map for the
                 // front end to draw; no export beyond reading the store
    HostOwn,     // a word of the host's own other than help (!undo, !history,
                 // !iam): `action` says which; the front end runs it
                 // (host/core/own_commands.h), nothing is called
    Answered,    // the host answered itself: `answer` holds its lines, UTF-8
    Refused,     // the checks found the command cannot work; `refusal` says why
    Unmappable,  // CP932 cannot hold a character of the text; `unmappable` says which
    Unusable,    // a word is empty or holds a blank; `problem` says which
  };
  Kind kind = Kind::NoTrigger;
  CommandExport command = CommandExport::Set;  // Replied, Publish, Withheld: the export called
  Reply reply;                                 // Replied, Publish, Withheld
  // Replied with an empty reply: why the library gave nothing.
  EmptyReplyCause emptyCause = EmptyReplyCause::NoAnswer;
  std::optional<Refusal> refusal;               // Refused
  EncodingProblem unmappable;                   // Unmappable
  std::string problem;                          // Unmappable (in English), Unusable (in English)
  std::optional<ChannelKeyFault> channelFault;  // Unusable: the channel's, if it is the cause
  std::string topic;                            // Publish: the new line and the text that followed
                                                // the old map, UTF-8; the line alone, for Save,
                                                // is reply.TextCp932()
  std::string priorLineCp932;                   // Publish: the newest line before the command
  Withheld withheld = Withheld::NoMap;          // Withheld
  std::string map;  // Map: the newest map in normal form, UTF-8; "" when the channel has none
  // Map: the turn order the channel's topic shows after it ("R2 Orc >Bob Ann"), "" for none
  std::string mapOrder;
  std::string commandTextCp932;  // Replied, Publish, Withheld: the command text sent, which
                                 // says what a query asked (query_answer.h)
  Action action = Action::Help;                 // HostOwn: the action asked for
  std::vector<std::string> answer;              // Answered
  // Publish of an !undo: the entry that records it once the map is
  // published (other published changes are recorded as commands).
  std::optional<HistoryEntry> historyEntry;
  // Publish: what it did to the turn order, when a channel has or had one.
  std::optional<TurnChange> turn;
};

// What came of handing a published line to Save.
struct KeepResult {
  bool stored = false;  // the store reads back the line it was given
  std::string cause;    // when not stored: why, in English, when known
};

// The argument word of the round trip's read of a stored line: a move by 0
// metres, which changes nothing and saves nothing, and whose TOPIC reply is
// the stored line in normal form.
inline constexpr std::string_view kStoredLineQuery = "look,0";

class CommandRoundTrip {
 public:
  // Both must outlive the round trip.
  CommandRoundTrip(const DistanceCalls& library, const TriggerTable& triggers);

  // Runs one message ("!left,5,Bob", UTF-8; full-width structure such as
  // "＃左，３" is read as ASCII, see forgiving_input.h) from `nick` in
  // `channel`: every command but set is first checked against the channel's
  // newest map.
  // `table` is the channel's state: its newest whole topic, whose text
  // after the map a new map keeps, and the map as the library reads it.
  // What the table does not know yet is asked of the library once and
  // noted there (the stored line stands for an unknown topic); without a
  // table the store is asked every time.
  // Example: Run("gm", "#room", "!set,A-0m-B", table with "X-1m-Y Friday")
  //          -> Publish, "A/B Friday"
  //          Run("gm", "#room", "!del,Nobody", table) -> Refused, LabelNotOnMap
  // `chosenLabel` is the label the nick chose in the channel with !iam
  // ("" for none): it fills an empty label field before anything is checked
  // or called, so the library's default label never applies to that player.
  CommandResult Run(std::string_view nick, std::string_view channel, std::string_view typedWord,
                    TableState* table = nullptr, std::string_view chosenLabel = {}) const;

  // The channel's newest map in CP932, normal form, "" for none; nothing
  // when it cannot be known (a stored line too long to come back whole).
  // Noted in `table` as Run notes it.
  std::optional<std::string> NewestLine(std::string_view nick, std::string_view channel,
                                        TableState* table) const;

  // Hands a published line (a Publish result) to Save and reads it back.
  // When the store does not hold it afterwards, the front end must not
  // publish it: the players would see a map the next command does not
  // build on. When it does, the front end notes the line in the channel's
  // table, beside the new topic.
  KeepResult Keep(std::string_view nick, std::string_view channel,
                  const CommandResult& result) const;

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
  // Whether the new line of a TOPIC reply may be published, and the topic;
  // `priorLine` is the map the command worked on (CP932, normal form).
  void Decide(std::string_view priorLine, std::optional<std::string_view> topic,
              CommandResult& result) const;
  // The turn order the new map of `result` keeps of the topic `shown`.
  void NoteTurnChange(const Topic& shown, const Topic& next, CommandResult& result) const;

  // Fills a Map result with the channel's newest map: the table's, or the
  // store's when the table does not know it yet.
  void ReadMap(std::string_view nick, std::string_view channel, TableState* table,
               CommandResult& result) const;

  const DistanceCalls& library_;
  const TriggerTable& triggers_;
};

}  // namespace distline
