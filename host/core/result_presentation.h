// What one command's result becomes, the same for every host: which texts
// go where (the channel's topic, a notice to the whole channel, a notice to
// the player who typed it, a line of the host's log), in the player's
// language, with every text from the catalogue. A host only delivers the
// outputs: the bot as TOPIC and NOTICE lines, the console on its terminal,
// a plugin in a player's own chat client as that client shows them. Nothing
// here knows a wire: outputs are UTF-8 text, cut to no line length.
//
//   Publish   -> Log "... -> Move"          + Topic (the new topic)
//                [+ ChannelNotice when the turn passed or the fight ended]
//   Replied   -> Log "... -> Dist"          + ChannelNotice (a query's answer)
//   Refused   -> Log "... refused: why"     + PlayerNotice (why it did not run)
//   Answered  -> PlayerNotice per line (!history)
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/command_round_trip.h"
#include "host/core/language.h"
#include "host/core/trigger_table.h"

namespace distline {

// Where an output goes.
enum class OutputKind {
  Topic,          // the channel's new topic
  ChannelNotice,  // said to everyone in the channel
  PlayerNotice,   // said to the player who typed the command, alone
  Log,            // one line of the host's log, in English
};

// What an output is, for a host that paces, draws or prints by it.
enum class OutputRole {
  NewMap,         // Topic: the whole new topic, the text after the map kept
  Answer,         // ChannelNotice: a query's answer; chatter that gives way to moves
  LibraryNotice,  // ChannelNotice: a notice of the library's that answers no query
  TurnNotice,     // ChannelNotice: whose turn it is now, or that the fight is over;
                  // after the Topic of the change that made it
  Map,            // ChannelNotice: the channel's map in normal form ("" for none),
                  // which the host draws to the room it has (map_lines.h)
  Help,           // PlayerNotice: one item of the help, the first its heading; a
                  // chat host may join items into one notice
  Told,           // PlayerNotice: one line of the host's own answer (!history,
                  // !iam); one notice each, cut rather than wrapped
  Withheld,       // PlayerNotice: the command ran, but its map is not published
  NotRun,         // PlayerNotice: the command was not run (a check failed, text
                  // the map cannot hold, a word that cannot be sent), and why
  NoResult,       // PlayerNotice: the library answered nothing the host can show
  Ran,            // Log: the command ran: "gm in #room: !left,2,Bob -> Move"
  Refused,        // Log: the command was refused, with the player's reason
  Trouble,        // Log, a warning: the library answered what no host can show
};

struct Output {
  OutputKind kind;
  OutputRole role;
  std::string text;  // UTF-8
  // The library's reply line this output stands for, UTF-8 as written
  // ("NOTICE #room 距離:7m"); "" for the host's own texts. For a host that
  // shows the library's own words beside the presented ones (the console).
  std::string libraryLine = {};
  // Map: the turn order the channel shows, drawn under the picture
  // ("R2 Orc >Bob Ann"); "" for none.
  std::string order = {};

  bool operator==(const Output&) const = default;
};

// The kind of host, where wording differs: a terminal reports a command it
// did not send as "not sent: …", a chat as "Not run, …".
enum class HostKind { Console, Chat };

// Who typed what where, and what the host's network can carry.
struct PresentationContext {
  std::string_view nick = {};       // UTF-8
  std::string_view channel = {};    // UTF-8, as the store keys its line
  std::string_view typedWord = {};  // the argument word as typed: "!left,2,Bob"
  Language language = Language::English;
  HostKind host = HostKind::Chat;
  // The word that lists the commands, for a host that answers a message
  // that is no command (a console, where every line is meant for it); none
  // where most messages are chat and get no answer (a channel).
  std::optional<std::string_view> noCommandHelpWord = std::nullopt;
  // With it, the command such a message likely meant ("!left" for "!lft").
  std::string_view noCommandNearest = {};
  // Whether the network's encoding carries a text; a query's answer falls
  // back to plain marks ("<->") where it does not. Everything when empty.
  std::function<bool(std::string_view utf8)> carries = {};
};

// The outputs of `result` (after the host's own commands ran: a HostOwn
// result is presented as no command), in the order a host delivers them,
// the log line first.
// Example: a Publish of "A-5m-B" for gm's "!set,A-5m-B" in #room
//          -> {Log Ran "gm in #room: !set,A-5m-B -> Set", Topic NewMap "A-5m-B"}
//          a Refused LabelNotOnMap for "!del,Nobody"
//          -> {Log Refused "gm in #room: !del,Nobody refused: Not run: …",
//              PlayerNotice NotRun "Not run: \"Nobody\" is not on the map"}
std::vector<Output> PresentResult(const CommandResult& result, const TriggerTable& triggers,
                                  const PresentationContext& context);

}  // namespace distline
