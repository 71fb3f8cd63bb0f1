// The bot's side of the host's own commands (!undo, !history, !iam): what
// they need to know of IRC. Who is a channel operator (an operator may undo
// anybody's change), who a player is beyond the nick (player_identities.h:
// their changes and their chosen label are that person's, not the nick's),
// the comings and goings the chosen labels' nicks follow, and topics set by
// hand that pushed a map out (a change !undo can take back), which it hears
// of as the channel shows them (host/core/shown_topic.h).
//
// One rule for every way of leaving (QUIT, PART, KICK): the player keeps
// their changes and their label for when they come back as the same
// person; the nick they had gives whoever takes it nothing. A NICK by the
// same connection carries everything to the new nick.
//
// The commands and the history are the host's (host/core/own_commands.h);
// the bot hands it every message, every published change, and every topic
// a channel comes to show, and tells the owner when it changed, so that it is written
// soon after, off the commands' path.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/own_commands.h"
#include "host/core/shown_topic.h"
#include "host/irc/bot/channel_operators.h"
#include "host/irc/bot/channel_output.h"
#include "host/irc/bot/player_identities.h"
#include "host/irc/wire/message.h"
#include "host/irc/wire/server_state.h"

namespace distline::irc {

class BotOwnCommands {
 public:
  // Both must outlive the commands.
  BotOwnCommands(const CommandRoundTrip& roundTrip, const WireCodec& codec);
  BotOwnCommands(const BotOwnCommands&) = delete;
  BotOwnCommands& operator=(const BotOwnCommands&) = delete;

  TableHistory& history() { return history_; }
  // Told after every change of the history.
  void OnChange(std::function<void()> changed) { changed_ = std::move(changed); }

  // Every message from the server, before the bot handles it; `channel`
  // is the bot's channel its first parameter names, if any.
  void Observe(const Message& message, const ServerState& server, const ChannelNames* channel);
  // The connection is gone.
  void Disconnected() {
    operators_.Clear();
    identities_.Clear();
  }
  // Whether `nick` is an operator of `channel` (both in wire bytes).
  bool IsOperator(std::string_view channel, std::string_view nick, const ServerState& server) {
    return operators_.IsOperator(channel, nick, server);
  }

  // The identity of a message's sender (player_identities.h).
  std::string IdentityOf(const Message& message) const { return identities_.IdentityOf(message); }

  // The label the player `nick` (UTF-8) with `identity` chose in the
  // channel, "" for none.
  std::string ChosenLabel(const ChannelNames& channel, std::string_view nick,
                          std::string_view identity, const ServerState& server) const;
  // Names the players of the label a pass gave the turn to (OwnCommands).
  void NameTurnPlayers(const ChannelNames& channel, CommandResult& result) const {
    commands_.NameTurnPlayers(channel.name, result);
  }

  // Runs a HostOwn result's action for the player `nick` (UTF-8) with
  // `identity`.
  CommandResult Run(std::string_view nick, std::string_view identity, const ChannelNames& channel,
                    std::string_view typedWord, Action action, TableState* table,
                    Language language, const ServerState& server);

  // A change the bot published (and the store kept) for `nick` (UTF-8)
  // with `identity`.
  void Published(std::string_view nick, std::string_view identity, const ChannelNames& channel,
                 std::string_view typedWord, const CommandResult& result);

  // A topic the channel now shows; `table` is the channel's, as the topic
  // left it (nullptr when the table is full). The echo of a line of ours
  // confirms the changes published up to it; a topic found with its turn
  // order cut to fit gives the table the whole order to build on.
  void TopicShown(const ShownTopic& shown, TableState* table);

  // The channel will not show the changes published since its last echo
  // (refused, lost, or dropped for a topic set by hand): they leave the
  // history, which holds only what the channel showed. Returns them, oldest
  // first, to be named.
  std::vector<HistoryEntry> GiveUp(std::string_view channel);

 private:
  SameNick SameNickOn(const ServerState& server) const;
  // The comings and goings of players, for the chosen labels' nicks.
  void FollowPlayers(const Message& message, const ServerState& server,
                     const ChannelNames* channel);
  // The channel's map (CP932, "" for none): the table's, or the store's.
  std::string LineOf(std::string_view channel, const TableState* table) const;
  void Changed() const {
    if (changed_) changed_();
  }
  std::optional<std::string> Decoded(std::string_view wire) const;
  // The echo of the map `mapCp932`: the changes up to the one that left it
  // are shown.
  void Confirm(std::string_view channel, std::string_view mapCp932);

  const CommandRoundTrip& roundTrip_;
  const WireCodec& codec_;
  TableHistory history_;
  OwnCommands commands_{roundTrip_, history_};
  ChannelOperators operators_;
  PlayerIdentities identities_;
  // Who sent the last TOPIC, whose topic the channel shows next.
  struct TopicSetter {
    std::string channel;
    std::string nick;  // UTF-8
    std::string identity;
  };
  TopicSetter topicSetter_;
  std::function<void()> changed_;
  // Per channel, the changes published and not yet shown, oldest first (at
  // most kHistoryDepth: the history keeps no more).
  std::map<std::string, std::deque<HistoryEntry>, std::less<>> unshown_;
};

}  // namespace distline::irc
