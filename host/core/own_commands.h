// The host's own commands on a channel's history, the same for every front
// end: !undo brings back the map before the last change, !history lists the
// last changes, !iam records which label a player plays. The front end
// finds them as a HostOwn result of the round trip, runs them here, and
// sends what comes back as it sends any result: a Publish goes out through
// the normal publish path (Keep, then the topic), a Refused as a refusal,
// an Answered as notices.
//
// Every change the front end publishes is recorded here too (Published),
// and so is a topic set by hand that pushed the map out (TopicSetByHand).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/command_round_trip.h"
#include "host/core/language.h"
#include "host/core/table_history.h"
#include "host/core/table_state.h"
#include "host/core/topic.h"
#include "host/core/turn_order.h"

namespace distline {

// One message of the host's own, with what the front end knows of it.
struct OwnCommand {
  Action action = Action::Undo;
  std::string_view nick;       // UTF-8
  std::string_view channel;    // UTF-8, as the store keys its line
  std::string_view typedWord;  // UTF-8: "!undo", "!iam,Alice"
  TableState* table = nullptr; // the channel's table, if it has one
  bool mayUndoAnything = false;  // a channel operator, or the console
  std::int64_t now = 0;        // seconds since 1970-01-01T00:00:00Z
  Language language = Language::English;
  SameNick same = SameNickIgnoringAsciiCase;
  // Who `nick` is (player_identity.h): "" where only the name is known.
  std::string_view identity = {};
};

// The reply line a line the host publishes itself stands in, as the
// library would write it ("" for a topic without a map).
Reply OwnTopicReply(std::string_view channel, std::string_view lineCp932);

class OwnCommands {
 public:
  // Both must outlive the commands.
  OwnCommands(const CommandRoundTrip& roundTrip, TableHistory& history);

  // The label `who` chose in `channel` with !iam, "" for none: what the
  // round trip fills into an empty label field.
  std::string ChosenLabel(std::string_view channel, const Person& who,
                          const SameNick& same = SameNickIgnoringAsciiCase) const;

  // Runs an action of the host's own: the handler its row in the trigger
  // table names (Undo, History or Iam).
  // Example: Run({Undo, "Bob", "#room", "!undo", ...}) after Bob's !left,3,B
  //          -> Publish of the map before it, historyEntry set
  CommandResult Run(const OwnCommand& command);

  // The handlers. !undo brings back the map before the channel's last
  // change; !history lists the last changes; !iam records or tells the
  // label the player plays.
  CommandResult Undo(const OwnCommand& command);
  CommandResult History(const OwnCommand& command);
  CommandResult Iam(const OwnCommand& command);
  // !order, !next, !prev, !turn, !delay and !end (turn_commands.cpp).
  CommandResult Turn(const OwnCommand& command);

  // The nicks that play the acting label of `order` in `channel` (by !iam),
  // whom the notice of a pass names: filled into a result's turn change.
  void NameTurnPlayers(std::string_view channel, CommandResult& result) const;

  // `topic` of `channel` with the whole turn order the history keeps in
  // place of one the topic shows cut to fit: what the next command builds
  // on when a topic is found so on joining. Nothing for a topic without an
  // order cut short, or one the history does not hold.
  // Example: WithWholeOrder("#room", {"A-1m-B-1m-C", "R2 >B …+2 | notes"})
  //            -> "A-1m-B-1m-C | R2 A >B C | notes" after !next made it so
  std::optional<std::string> WithWholeOrder(std::string_view channel, const Topic& topic) const;

  // The front end published `result` (a Publish the store kept) for the
  // message `typedWord` of `who`: the change is recorded.
  void Published(const Person& who, std::string_view channel, std::string_view typedWord,
                 const CommandResult& result, std::int64_t now);

  // `setter` set the topic `topic` by hand, whose first word is no map,
  // while the channel's map was `beforeCp932` ("" for none): when a map was
  // lost, that is a change !undo can take back.
  void TopicSetByHand(std::string_view channel, const Person& setter, std::string_view topic,
                      std::string_view beforeCp932, std::int64_t now);

  TableHistory& history() { return history_; }

 private:
  // The channel's whole turn order: the topic's, or the history's when the
  // topic shows it cut short.
  std::optional<TurnOrder> OrderOf(std::string_view channel, const Topic& topic) const;
  std::vector<std::string> PlayersOfActing(std::string_view channel,
                                           const std::optional<TurnOrder>& order) const;
  // Whether `who` chose the acting label of `order` in `channel`.
  bool PlaysActing(std::string_view channel, const std::optional<TurnOrder>& order,
                   const Person& who, const SameNick& same) const;

  const CommandRoundTrip& roundTrip_;
  TableHistory& history_;
};

}  // namespace distline
