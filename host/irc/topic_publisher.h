// Every TOPIC of the bot's, from the round trip's new line to the server's
// echo: the line is kept in the store before it goes out, waits in the
// flood queue in the place of an older one of its channel, and is awaited
// until the server shows it. A topic somebody else sets wins over every
// line still waiting; the bot's own echoes of older lines never take the
// store back; a refused or lost topic takes it back to what the channel
// shows, and the players are told once. Every topic seen goes to Save.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/command_round_trip.h"
#include "host/core/table_state.h"
#include "host/irc/channel_membership.h"
#include "host/irc/channel_output.h"
#include "host/irc/flood_queue.h"
#include "host/irc/log.h"
#include "host/irc/message.h"
#include "host/irc/server_state.h"

namespace distline::irc {

// How long the bot waits for the server to show a topic it sent, before
// it takes the store back to the topic the channel shows.
inline constexpr std::chrono::seconds kEchoTimeLimit{30};

class TopicPublisher {
 public:
  // All must outlive the publisher.
  TopicPublisher(const CommandRoundTrip& roundTrip, ChannelOutput& output, const Log& log,
                 FloodQueue::Clock now);

  // The channel's table, for the round trip; nothing when the table is full.
  TableState* Table(const BotChannel& channel) { return tables_.Table(channel.name); }
  std::optional<std::string> Newest(std::string_view channel) const {
    return tables_.Newest(channel);
  }

  // Publishes the new line of a Publish result from `nick`: kept in the
  // store, then queued as the channel's TOPIC. The channel is told when it
  // cannot be.
  void Publish(std::string_view nick, const BotChannel& channel, const CommandResult& result,
               const ServerState& server);

  // 332: the topic of a channel just joined.
  void OnTopicShown(const BotChannel& channel, const Message& message);
  // 366 without a topic: the channel has none. When the bot is alone there,
  // the server made the channel afresh, and its map comes back.
  void OnNoTopic(const BotChannel& channel, const Message& message, const ServerState& server);
  // TOPIC: ours coming back, or somebody else's.
  void OnTopic(const BotChannel& channel, const Message& message, const ServerState& server);
  // 482: the server refused a TOPIC of ours.
  void OnNeedsOps(const BotChannel& channel, const ServerState& server);

  // A line left the flood queue.
  void OnDeparture(const LineTag& tag);
  // Rolls back the channels whose topic did not come back in time.
  void CheckEchoes(const std::vector<BotChannel>& channels, const ServerState& server);

  // The connection is gone: nothing sent will come back.
  void Disconnected() { tables_.ForgetAwaited(); }

 private:
  static LineTag TopicTag(const BotChannel& channel) {
    return {LineTag::Kind::Topic, channel.name};
  }
  void RollBack(const BotChannel& channel, const ServerState& server, bool refused);
  bool Restore(const BotChannel& channel, const ServerState& server);
  // The channel's stored line in UTF-8, "" for none.
  std::string StoredMap(const BotChannel& channel) const;
  // The topic in wire bytes, when it can be sent and comes back whole;
  // otherwise the channel is told why and nothing is returned.
  std::optional<std::string> WireTopic(const BotChannel& channel, std::string_view utf8Topic,
                                       const ServerState& server);
  void SendTopic(const BotChannel& channel, std::string_view utf8Topic, std::string wireTopic,
                 const ServerState& server);
  // The whole topic in UTF-8; "" when the network's encoding cannot read it.
  std::string DecodedTopic(std::string_view wireTopic) const;
  // Hands the topic's map to Save; returns the line the store holds
  // afterwards (UTF-8, "" for none), which the channel's table notes.
  std::string SaveTopic(std::string_view setter, const BotChannel& channel,
                        std::string_view wireTopic);

  const CommandRoundTrip& roundTrip_;
  ChannelOutput& output_;
  const Log& log_;
  FloodQueue::Clock now_;
  TableStates tables_;
};

// A setter nick goes into Save as an unused first word; anything but a
// plain ASCII word stands in as "*".
std::string SetterWord(std::string_view nick);

}  // namespace distline::irc
