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

#include <chrono>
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
  // Who the player is beyond the nick (host/core/player_identity.h): the
  // user@host of their message, "" for the user's own.
  std::string_view identity = {};
};

class MapKeeper {
 public:
  using Clock = std::chrono::steady_clock;

  // Both must outlive the keeper.
  MapKeeper(const CommandRoundTrip& roundTrip, ClientSide& client);
  MapKeeper(const MapKeeper&) = delete;
  MapKeeper& operator=(const MapKeeper&) = delete;

  // Keeps the history in the store folder from now on; returns why the
  // history file could not be read (play goes on with an empty history).
  std::optional<std::string> UseHistoryFile(const std::filesystem::path& folder);
  // Writes the history when it changed; `force` writes it now (unloading).
  std::optional<std::string> WriteHistory(bool force);

  // A message `text` (UTF-8, IRC formatting removed) from `nick` with
  // `identity` in a played channel; `own` when the user typed it.
  void Heard(const PlayedChannel& where, std::string_view nick, std::string_view text, bool own,
             std::string_view identity = {});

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
  // A TOPIC left WeeChat's queue for the server at `now`: its time for
  // coming back starts then.
  void TopicDeparted(const PlayedChannel& where, Clock::time_point now);
  // Of `channels`, those whose TOPIC did not come back within
  // kEchoTimeLimit: the store goes back to the map the channel shows, and
  // the channel is told that the last moves are lost.
  void CheckEchoes(const std::vector<PlayedChannel>& channels, Clock::time_point now);
  // A nick change by the connection `identity`: the labels that player
  // chose follow it, and undo rights stay with the person; the history
  // keeps the nick each change was made under.
  void NickChanged(std::string_view from, std::string_view to, std::string_view identity = {});

  // The picture of the channel's newest map, for the user's eyes.
  std::vector<std::string> Picture(const PlayedChannel& where);

 private:
  // Delivers the outputs of one result (host/core/result_presentation.h).
  void Deliver(const Asker& asker, const CommandResult& result);
  bool Publish(const Asker& asker, const CommandResult& result);
  void TellAsker(const Asker& asker, std::string_view text);
  // A NOTICE to the channel, within its chatter budget.
  void TellChannel(const PlayedChannel& where, std::string_view text);
  void SendPicture(const PlayedChannel& where, std::string_view map, std::string_view order);
  void SendHelp(const Asker& asker, const std::vector<std::string>& items);
  bool IsTrigger(std::string_view word) const;
  Language LanguageOf(const PlayedChannel& where) const { return client_.LanguageOf(where); }
  // Somebody else set the topic while TOPICs of ours were on their way:
  // they still go out (WeeChat's queue gives nothing back), so the
  // hand-set topic is put back once the last of them has landed.
  void NoteHandSet(const PlayedChannel& where, std::string_view setter, std::string_view topic,
                   std::size_t ours);
  // Our own TOPIC came back after a hand-set topic; true when it was one.
  bool LandedAfterHandSet(const PlayedChannel& where);
  void PublishOwn(const PlayedChannel& where, const std::string& topic);

  // Hands the map word of a topic to Save (an ordinary topic removes the
  // line) and notes what the store then holds. `ownLineCp932` is the map
  // the store held before, which stays a map whatever it looks like.
  void SaveTopic(const PlayedChannel& where, std::string_view setter, std::string_view topic,
                 std::string_view ownLineCp932);
  // The channel's map (CP932, "" for none) as the next command would see it.
  std::string MapNow(const PlayedChannel& where);

  const CommandRoundTrip& roundTrip_;
  ClientSide& client_;
  TableStates tables_;
  TableHistory history_;
  OwnCommands commands_{roundTrip_, history_};
  ChatterBudget chatter_;
  // Per channel, the store's map before the topic shown on joining took
  // its place, until the topic's setter is known.
  std::map<std::string, std::string, std::less<>> lineBeforeJoin_;
  // Per channel, a topic set by hand while TOPICs of ours were on their
  // way, and how many of ours are still to land after it.
  struct HandSet {
    std::string topic;
    std::size_t oursToLand = 0;
    Clock::time_point since;
  };
  std::map<std::string, HandSet, std::less<>> handSet_;
};

// The seconds since 1970 now, for the history.
std::int64_t UnixNow();

}  // namespace distline::weechat
