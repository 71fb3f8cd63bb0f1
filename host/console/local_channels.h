// The server's part of the loop, played locally: what a command sends to
// the library, what comes back, and the topic change the reply causes.
//
// A real host sends the reply line to the IRC server; for
//   TOPIC #room A-5m-B
// the server changes the channel's topic and tells the host. The console
// host does that in one step: a line it publishes is at once the topic
// (and in the store, for the next command). A line the round trip
// withholds (no map, nothing changed, one label) is answered with a NOTICE
// that says why, as the bot does.
//
// At one keyboard everyone plays: anyone may !undo any change, and the
// author of a change is the nick it was typed under.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/command_round_trip.h"
#include "host/core/language.h"
#include "host/core/own_commands.h"
#include "host/core/table_history.h"

namespace distline {

// What came of one message, as the console shows it.
struct Outcome {
  enum class Kind {
    Reply,      // the library was called; `text` is its reply line
    NoResult,   // the library was called and answered nothing; `text` says why
    Help,       // a help word; `text` is the help
    Map,        // a map word; `text` is the channel's newest map ("" for none)
    Refused,    // the command was not sent (no trigger word, a check failed,
                // a blank in a word, no CP932 for a character); `text` says why
  };
  Kind kind;
  std::string text;                  // UTF-8: the reply line, or the host's own
                                     // NOTICE line for a line withheld
  std::optional<std::string> topic;  // UTF-8, when the command set it
  // The answer to a query as a player reads it ("Orc ↔ Bob: 7 m"), beside
  // the library's line in `text`, which a script prints as it is.
  std::optional<std::string> answer = std::nullopt;
  // Map: the turn order the channel shows ("R2 Orc >Bob Ann"), "" for none.
  std::string order = {};
};

// Where the console's messages are read, which changes what a hint offers.
enum class ConsoleMode { Play, Script };

class LocalChannels {
 public:
  // `roundTrip` must outlive the channels.
  LocalChannels(const CommandRoundTrip& roundTrip, Language language, ConsoleMode mode);

  // Runs one message ("!left,5,Bob", UTF-8) from `nick` in `channel`: the
  // call, and for a new line the topic change and Save.
  Outcome Submit(std::string_view nick, std::string_view channel,
                 std::string_view argumentWord);

  // The channel's stored line in normal form (UTF-8), read afresh; the
  // next command builds on it.
  std::string StoredLine(std::string_view nick, std::string_view channel);

  const TriggerTable& triggers() const { return roundTrip_.triggers(); }
  Language language() const { return language_; }

  // The channels' history (for !undo, !history and !iam): read from the
  // store folder `folder` and written there from now on. Returns why the
  // file could not be read, for the user; the session goes on without it.
  std::optional<std::string> KeepHistoryIn(const std::filesystem::path& folder);
  // Writes the history when it changed: `force`d at the end of a session,
  // otherwise at most once per short interval. Returns why it could not.
  std::optional<std::string> WriteHistory(bool force);

 private:
  // The word a hint for a message that is no command offers.
  std::string HelpWord() const;
  std::string NearestCommand(std::string_view argumentWord) const;

  const CommandRoundTrip& roundTrip_;
  Language language_;
  ConsoleMode mode_;
  TableStates tables_;
  TableHistory history_;
  OwnCommands ownCommands_{roundTrip_, history_};
};

}  // namespace distline
