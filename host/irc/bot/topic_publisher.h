// Every TOPIC of the bot's, from the round trip's new line to the server's
// echo: the line is kept in the store before it goes out, waits in the
// flood queue in the place of an older one of its channel, and is awaited
// until the server shows it. A topic somebody else sets wins over every
// line still waiting; the bot's own echoes of older lines never take the
// store back; a refused or lost topic takes it back to what the channel
// shows, and the players are told once. Every topic seen goes to Save.
//
// Each topic the channel comes to show is raised as one event
// (host/core/shown_topic.h) after the channel's table has taken it: the
// echo of a line of ours, credited to the player whose command made it,
// a topic somebody else set, and the topic found on joining.
#pragma once

#include <chrono>
#include <ctime>
#include <deque>
#include <functional>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/command_round_trip.h"
#include "host/core/contact_file.h"
#include "host/core/shown_topic.h"
#include "host/core/table_state.h"
#include "host/irc/bot/channel_membership.h"
#include "host/irc/bot/channel_output.h"
#include "host/irc/wire/flood_queue.h"
#include "host/irc/wire/log.h"
#include "host/irc/wire/message.h"
#include "host/irc/wire/server_state.h"

namespace distline::irc {

class TopicPublisher {
 public:
  // All must outlive the publisher.
  TopicPublisher(const CommandRoundTrip& roundTrip, ChannelOutput& output, const Log& log,
                 FloodQueue::Clock now);

  // The channel's table, for the round trip; nothing when the table is full.
  TableState* Table(const BotChannel& channel) { return tables_.Table(channel.name); }
  TableState* Table(std::string_view channel) { return tables_.Table(channel); }
  std::optional<std::string> Newest(std::string_view channel) const {
    return tables_.Newest(channel);
  }

  // Told of every topic a channel now shows (see above).
  void OnShown(ShownTopicListener listener) { shown_ = std::move(listener); }
  // Told when the lines of a channel published since its last echo will
  // never show (refused, lost, dropped for a topic set by hand); answers
  // with the names of the moves given up, for the players ("" for none).
  using GivenUpListener = std::function<std::string(std::string_view channel, Language)>;
  void OnGivenUp(GivenUpListener listener) { givenUp_ = std::move(listener); }

  // Publishes the new line of a Publish result of `nick`'s `command`: kept
  // in the store, then queued as the channel's TOPIC. The channel is told
  // when it cannot be. Returns whether the store kept the line and it went
  // out.
  bool Publish(std::string_view nick, std::string_view command, BotChannel& channel,
               const CommandResult& result, const ServerState& server);

  // Tells the channel whose turn it is now, right after the TOPIC that
  // shows it: while that TOPIC is held or waits for room, so does the
  // notice; a newer pass takes the place of one still waiting.
  void TellTurn(BotChannel& channel, std::string_view utf8Text, const ServerState& server);

  // 332: the topic of a channel; `joining` when it is the one shown on
  // joining, whose setter (333) follows.
  void OnTopicShown(BotChannel& channel, const Message& message, bool joining);
  // 333: who set the topic just shown. An older topic of the bot's own gives
  // way to the newer line the store holds (see join_topic.h).
  void OnTopicSetter(BotChannel& channel, const Message& message, const ServerState& server);
  // 366 without a topic: the channel has none. When the bot is alone there,
  // or the server made the channel afresh while the bot was away, its map
  // comes back.
  void OnNoTopic(BotChannel& channel, const Message& message, const ServerState& server);
  // 329: when the server made a channel, asked for by OnNoTopic.
  void OnCreationTime(BotChannel& channel, const Message& message, const ServerState& server);
  // The answer to that MODE (324) came without a 329, which follows it at
  // once where the server keeps a creation time: nothing shows that a
  // person cleared the topic, and the stored map wins.
  void OnNoCreationTime(BotChannel& channel, const ServerState& server);
  // The bot was kicked: the TOPIC still waiting would only be refused; the
  // store keeps the newest line, which goes out again after the rejoin.
  void OnKicked(BotChannel& channel);
  // TOPIC: ours coming back, or somebody else's.
  void OnTopic(BotChannel& channel, const Message& message, const ServerState& server);
  // 482: the server refused a TOPIC of ours.
  void OnNeedsOps(BotChannel& channel, const ServerState& server);

  // A line left the flood queue.
  void OnDeparture(const LineTag& tag);
  // Rolls back the channels whose topic did not come back in time.
  void CheckEchoes(ChannelRecords& channels, const ServerState& server);

  // A message came from the server: the time of the last contact.
  void HeardFromServer() { lastContact_ = std::time(nullptr); }

  // Keeps the last contact with each channel, and the topic known there, in
  // the contact file of `folder` (contact_file.h), and takes the one a
  // former run left as what the bot knew before it was away.
  void UseContactFile(const std::filesystem::path& folder);
  // Notes the contact with the channels joined now; written at most once a
  // minute, or at once when `force` (a lost connection, the bot stopping).
  void KeepContact(const ChannelRecords& channels, bool force = false);
  // TOPICs that found the flood queue full wait for room, one per channel;
  // each line that leaves the queue lets one in.
  void FillFreedRoom(ChannelRecords& channels);

  // The connection is gone: nothing sent will come back. Each channel's
  // TOPIC lines on their way end with its record's Reset.
  void Disconnected() {
    if (lastContact_) contactBeforeAway_ = lastContact_;
    tables_.ForgetAwaited();
    handSetSince_.clear();
    roomOrder_.clear();
  }

 private:
  using HandSet = TopicsUnderway::HandSet;

  void OnOwnTopic(BotChannel& channel, const Message& message, const ServerState& server);
  static LineTag TopicTag(const BotChannel& channel) {
    return {LineTag::Kind::Topic, channel.name};
  }
  static LineTag TurnTag(const BotChannel& channel) {
    return {LineTag::Kind::Turn, channel.name};
  }
  // The turn's notice follows its TOPIC once that is in the queue.
  void TellTurnAfterTopic(BotChannel& channel);
  // The TOPICs that would have shown the passes are gone: so are their
  // notices.
  void ForgetTurnNotices(BotChannel& channel);
  // Whether a TOPIC of the channel left the queue and the server has not
  // answered it yet.
  bool InFlight(const BotChannel& channel);
  void ForgetInFlight(BotChannel& channel);
  // The TOPIC that waited for the one in flight goes into the queue.
  void ReleaseHeld(BotChannel& channel, const ServerState& server);
  // Somebody set the topic by hand while our TOPIC was in flight: noted,
  // to be answered when ours lands or not.
  void NoteHandSet(BotChannel& channel, std::string_view wireTopic, std::string_view setter,
                   bool movesDropped);
  // The channel's hand-set topic, taken from the record; nothing for none.
  std::optional<HandSet> TakeHandSet(BotChannel& channel);
  // Our TOPIC in flight landed after a topic somebody set by hand: that
  // topic goes back, and the channel is told once.
  void PutHandSetBack(BotChannel& channel, const ServerState& server);
  // Our TOPIC in flight did not land after a hand-set topic (refused, or
  // lost): that topic stands, and the channel hears of moves dropped for it.
  void SettleHandSet(BotChannel& channel, const ServerState& server);
  // The hand-set topics whose TOPIC of ours in flight was never answered.
  void SettleOverdueHandSets(ChannelRecords& channels, const ServerState& server);
  void TellOverridden(const BotChannel& channel, std::string_view wireSetter,
                      const ServerState& server);
  void Enqueue(BotChannel& channel, std::string line, const ServerState& server);
  void RollBack(BotChannel& channel, const ServerState& server, bool refused);
  bool Restore(BotChannel& channel, const ServerState& server);
  // When the bot last heard from the server in the channel before it was
  // away: this run's last contact before a lost connection, else the one a
  // former run kept.
  std::optional<std::time_t> ContactBefore(const BotChannel& channel) const;
  // The whole topic last known with the stored map `line` (UTF-8), so that
  // the map comes back with the text that followed it.
  std::string KnownTopicOf(const BotChannel& channel, const std::string& line) const;
  // Drops the channel's TOPIC waiting for room; whether there was one.
  static bool DropWaitingForRoom(BotChannel& channel);
  // The channel has no topic, by somebody's choice: nor has the store.
  void ForgetMap(const BotChannel& channel, std::string_view setter);
  // The channel's stored line in UTF-8, "" for none.
  std::string StoredMap(const BotChannel& channel) const;
  // The topic in wire bytes, when it can be sent and comes back whole;
  // otherwise the channel is told why and nothing is returned.
  std::optional<std::string> WireTopic(const BotChannel& channel, std::string_view utf8Topic,
                                       const ServerState& server);
  // `nick` and `command` made the line ("" for one the bot puts back).
  void SendTopic(BotChannel& channel, std::string_view utf8Topic, std::string wireTopic,
                 const ServerState& server, std::string_view nick = {},
                 std::string_view command = {});
  // The whole topic in UTF-8; "" when the network's encoding cannot read it.
  std::string DecodedTopic(std::string_view wireTopic) const;
  // The channel's map as the table knows it, or else as the store holds
  // it (CP932, normal form; "" for none).
  std::string LineCp932(const BotChannel& channel);
  std::string GiveUp(const BotChannel& channel) const {
    return givenUp_ ? givenUp_(channel.name, output_.LanguageOf(channel)) : std::string();
  }
  void Raise(const ShownTopic& shown) const {
    if (shown_) shown_(shown);
  }
  // Hands the map of a topic (UTF-8, "" for none) to Save; returns the line
  // the store holds afterwards (UTF-8, "" for none), which the channel's
  // table notes.
  std::string SaveTopic(std::string_view setter, const BotChannel& channel, std::string_view map);

  const CommandRoundTrip& roundTrip_;
  ChannelOutput& output_;
  const Log& log_;
  FloodQueue::Clock now_;
  ShownTopicListener shown_;
  GivenUpListener givenUp_;
  // Keyed by the channel's name as configured (channel_records.h).
  TableStates tables_;
  // The channels with a hand-set topic (TopicsUnderway::handSet) by when it
  // was set, so that looking for the overdue ones costs nothing while
  // there are none: a timer queue across channels.
  std::set<std::pair<FloodQueue::TimePoint, std::string>> handSetSince_;
  // The time of the last message from the server, and of the last one
  // before the connection was lost (for channels made afresh meanwhile).
  std::optional<std::time_t> lastContact_;
  std::optional<std::time_t> contactBeforeAway_;
  // The contact file: what a former run knew, and what this one knows.
  std::optional<std::filesystem::path> contactFolder_;
  ContactBook contactsAtStart_;
  ContactBook contacts_;
  std::optional<std::time_t> contactsSaved_;
  // The channels (by name) whose TOPIC the full queue could not take
  // (TopicsUnderway::waitingForRoom), in the order they came: a queue
  // across channels, one place per channel, so bounded by the channels.
  std::deque<std::string> roomOrder_;
};

}  // namespace distline::irc
