// The battle map of the channels the plugin plays in, kept from inside
// the game master's own IRC client. The client hears every message of the
// channel, the user's own included; this class turns each trigger message
// into one round trip of the library (host/core) and the result into what
// the client sends:
//
//   a new map        TOPIC, ahead of chatter; the store keeps it first
//   a query answer   NOTICE to the channel
//   anything for the one player who asked (a refusal, the help, !history)
//                    NOTICE to that player, "[#channel] " first; the user's
//                    own shows in the buffer only
//
// and keeps the store in step with the topic the channel shows: the echo
// of its own TOPIC, a topic somebody else set, the topic found on joining.
// Nothing here knows WeeChat (client_side.h is the seam).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/command_round_trip.h"
#include "host/core/language.h"
#include "host/core/own_commands.h"
#include "host/core/table_history.h"
#include "host/core/table_state.h"
#include "host/weechat/channel_list.h"
#include "host/weechat/chatter_budget.h"
#include "host/weechat/client_side.h"

namespace distline::weechat {

// Who sent a command, and where.
struct Asker {
  const PlayedChannel& where;
  std::string_view nick;   // UTF-8
  bool own = false;        // the user of this client typed it
  std::string_view typedWord;  // the argument word as read ("!left,3,Bob")
};

class MapKeeper {
 public:
  // Both must outlive the keeper.
  MapKeeper(const CommandRoundTrip& roundTrip, ClientSide& client, Language language);
  MapKeeper(const MapKeeper&) = delete;
  MapKeeper& operator=(const MapKeeper&) = delete;

  // Keeps the history in the store folder from now on; returns why the
  // history file could not be read (play goes on with an empty history).
  std::optional<std::string> UseHistoryFile(const std::filesystem::path& folder);
  // Writes the history when it changed; `force` writes it now (unloading).
  std::optional<std::string> WriteHistory(bool force);

  // A message `text` (UTF-8, IRC formatting removed) from `nick` in a
  // played channel; `own` when the user typed it.
  void Heard(const PlayedChannel& where, std::string_view nick, std::string_view text, bool own);

  // `setter` set the topic `topic` (UTF-8); `bySelf` when it is the user's
  // nick, which is also how the server echoes this keeper's own TOPIC.
  void TopicSet(const PlayedChannel& where, std::string_view setter, std::string_view topic,
                bool bySelf);
  // The channel shows `topic`, found on joining or on turning play on.
  void TopicShown(const PlayedChannel& where, std::string_view topic);
  // The shown topic was set by the user's own nick (`bySelf`, told on
  // joining after the topic). When the store held another map before, that
  // map is newer: a TOPIC of this keeper's that never went out (WeeChat
  // quit first). It goes back into the store and out again.
  void TopicSetterShown(const PlayedChannel& where, bool bySelf);
  // The server refused this keeper's TOPIC (no operator status): the moves
  // since the shown map are lost, and the players are told.
  void TopicRefused(const PlayedChannel& where);
  // The user left the channel (PART, KICK, the connection closed): no TOPIC
  // sent there will come back.
  void Left(const PlayedChannel& where);
  // A nick change: the labels players chose and their changes follow it.
  void NickChanged(std::string_view from, std::string_view to);

  // The picture of the channel's newest map, for the user's eyes.
  std::vector<std::string> Picture(const PlayedChannel& where);

  Language language() const { return language_; }

 private:
  // Presents one result: what goes where. The one place that does.
  void Deliver(const Asker& asker, const CommandResult& result);
  void Publish(const Asker& asker, const CommandResult& result);
  void Answer(const Asker& asker, const CommandResult& result);
  void TellAsker(const Asker& asker, std::string_view text);
  // A NOTICE to the channel, within its chatter budget.
  void TellChannel(const PlayedChannel& where, std::string_view text);
  void SendHelp(const Asker& asker);
  bool IsTrigger(std::string_view word) const;

  // Hands the map word of a topic to Save (an ordinary topic removes the
  // line) and notes what the store then holds. `ownLineCp932` is the map
  // the store held before, which stays a map whatever it looks like.
  void SaveTopic(const PlayedChannel& where, std::string_view setter, std::string_view topic,
                 std::string_view ownLineCp932);
  // The channel's map (CP932, "" for none) as the next command would see it.
  std::string MapNow(const PlayedChannel& where);

  const CommandRoundTrip& roundTrip_;
  ClientSide& client_;
  Language language_;
  TableStates tables_;
  TableHistory history_;
  OwnCommands commands_{roundTrip_, history_};
  ChatterBudget chatter_;
  // Per channel, the store's map before the topic shown on joining took
  // its place, until the topic's setter is known.
  std::map<std::string, std::string, std::less<>> lineBeforeJoin_;
};

// The nick as the store's command text takes it: a nick of plain ASCII
// bytes as it is, anything else as "*", which Save reads as "somebody".
std::string SetterWord(std::string_view nick);

// The first control character of `text` (UTF-8) shown as "\x1B", or
// nothing: C0 controls, DEL and the C1 controls U+0080..U+009F.
std::optional<std::string> FirstControlCharacter(std::string_view text);

// The seconds since 1970 now, for the history.
std::int64_t UnixNow();

}  // namespace distline::weechat
