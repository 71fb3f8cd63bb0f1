// The bot's work in its channels: a trigger message becomes one library
// call whose reply goes out as TOPIC or NOTICE, and the store always holds
// the newest line of each channel: the one the bot last published (handed
// to Save before it goes out, so the next command builds on it) or the
// topic somebody else last set. A newer line takes the place of an older
// TOPIC still waiting in the flood queue; the bot's own echoes of older
// lines never take the store back; a refused or lost topic takes it back
// to what the channel shows, and the players are told once.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/command_round_trip.h"
#include "host/irc/backoff.h"
#include "host/irc/channel_topics.h"
#include "host/irc/flood_queue.h"
#include "host/irc/log.h"
#include "host/irc/message.h"
#include "host/irc/notice_texts.h"
#include "host/irc/server_state.h"
#include "host/irc/wire_codec.h"

namespace distline::irc {

// How a refused JOIN is tried again: after a wait that grows like the
// reconnect's, `runLater` runs the retry (for as long as the connection lasts).
struct JoinRetry {
  BackoffSettings waits;
  std::function<double()> random;  // in [0, 1), for the jitter
  std::function<void(std::chrono::milliseconds, std::function<void()>)> runLater;
};

// What the bot does when it is kicked out of a channel or invited to one.
struct Membership {
  std::chrono::milliseconds rejoinAfter{30000};  // after a kick; 0: stay out
  bool acceptInvites = false;  // join channels that are not configured when invited
};

// How many channels the bot joins on invitations in one connection.
inline constexpr std::size_t kMaxInvitedChannels = 20;
// How long the bot waits for the server to show a topic it sent, before
// it takes the store back to the topic the channel shows.
inline constexpr std::chrono::seconds kEchoTimeLimit{30};

class ChannelBot {
 public:
  using Clock = FloodQueue::Clock;

  // `channels` in UTF-8 as configured; the configured spelling is the
  // channel's key in the store. What the bot says in channels goes into
  // `paced` as whole lines in wire bytes (without CR LF); `queued` is told
  // of each line added, and whether the queue had room. `now` gives the
  // time. `roundTrip`, `codec`, `log` and `paced` must outlive the bot.
  ChannelBot(std::vector<std::string> channels, Language language,
             const CommandRoundTrip& roundTrip, const WireCodec& codec, const Log& log,
             FloodQueue& paced, std::function<void(bool accepted)> queued, Clock now);
  ChannelBot(const ChannelBot&) = delete;
  ChannelBot& operator=(const ChannelBot&) = delete;

  // JOIN lines for every channel, after registration.
  std::vector<std::string> JoinLines() const;

  // Without this, a refused JOIN is logged and not tried again, and a kick
  // is not followed by a JOIN.
  void RetryJoins(JoinRetry retry) { joinRetry_ = std::move(retry); }

  void SetMembership(Membership membership) { membership_ = membership; }

  // One message from the server, after registration.
  void Receive(const Message& message, const ServerState& server);

  // The connection is gone: every channel has to be joined again.
  void Disconnected();

  // The newest topic of a configured channel (UTF-8), for tests and logs.
  std::optional<std::string> NewestTopic(std::string_view channel) const {
    return topics_.Newest(channel);
  }

 private:
  struct Channel {
    std::string name;  // as configured, UTF-8
    std::string wire;  // as sent to the server
    bool joined = false;
    bool awaitingTopic = false;  // joined, and no 332 seen yet
    bool invited = false;        // joined on an invitation, for this connection only
    std::size_t othersInNames = 0;  // nicks but ours in the names list, while awaitingTopic
    // The store's line (UTF-8) before the join's topic went in, until the
    // 333 says who set that topic.
    std::optional<std::string> lineBeforeJoin;
    // Joined after being away, found without a topic among others: a MODE
    // query asks when the server made the channel.
    bool awaitingCreation = false;

    // Refused JOINs: the growing wait, and whether a ban was logged (once
    // per connection; a ban is not retried).
    std::optional<Backoff> joinWaits;
    bool banLogged = false;
    // A JOIN waits for its time (a retry after a refusal, a rejoin after a
    // kick).
    bool joinScheduled = false;

    // Our TOPICs answered so far (echoed, or refused with 482), of those
    // that went out; a refusal NOTICE covers every TOPIC sent before it, so
    // a burst refused line by line gets one NOTICE.
    std::size_t topicsSent = 0;
    std::size_t topicsAnswered = 0;
    std::size_t refusalNoticeCovers = 0;

    void Reset();
    std::string TopicPrefix() const { return "TOPIC " + wire + " :"; }
  };

  Channel* Find(std::string_view wireName, const ServerState& server);

  void OnJoin(const Message& message, const ServerState& server);
  void OnLeave(const Message& message, const ServerState& server);
  void OnTopicReply(const Message& message, const ServerState& server);
  void OnTopicSetter(const Message& message, const ServerState& server);
  void OnCreationTime(const Message& message, const ServerState& server);
  void ForgetMap(const Channel& channel, std::string_view setter);
  void OnNoTopic(const Message& message, const ServerState& server);
  void OnTopic(const Message& message, const ServerState& server);
  void OnPrivmsg(const Message& message, const ServerState& server);
  void OnNeedsOps(const Message& message, const ServerState& server);
  void OnNames(const Message& message, const ServerState& server);
  void OnJoinRefused(const Message& message, const ServerState& server);
  void OnKicked(Channel& channel, const Message& message);
  void OnInvite(const Message& message, const ServerState& server);
  Channel* AddInvitedChannel(std::string_view wireName, std::string_view inviter);
  void RunLater(Channel& channel, std::chrono::milliseconds wait,
                std::function<void(Channel&)> action);
  void ScheduleJoin(Channel& channel, std::chrono::milliseconds wait);
  bool QueueJoin(const Channel& channel);

  void OnDeparture(std::string_view line);
  bool Queue(std::string line);
  void CheckEchoes(const ServerState& server);
  void RollBack(const Channel& channel, const ServerState& server, bool refused);
  // Sets the topic of a channel the server made afresh to its stored map;
  // false when the store holds none.
  bool Restore(const Channel& channel, const ServerState& server);
  std::string ShownMap(const Channel& channel) const;

  std::string SaveTopic(std::string_view setter, const Channel& channel,
                        std::string_view wireTopic);
  // `typed`: the text after the command word (UTF-8), which a !set puts
  // behind its map.
  void RunCommand(std::string_view nick, const Channel& channel, std::string_view argumentWord,
                  const ServerState& server, std::string_view typed);
  void SendHelp(const Channel& channel, const ServerState& server);
  void Answer(const Channel& channel, const CommandResult& result, const ServerState& server);
  void PublishLine(std::string_view nick, const Channel& channel, const CommandResult& result,
                   const ServerState& server);
  // The topic in wire bytes, when it can be sent and comes back whole;
  // otherwise the channel is told why and nothing is returned.
  std::optional<std::string> WireTopic(const Channel& channel, std::string_view utf8Topic,
                                       const ServerState& server);
  void SendTopic(const Channel& channel, std::string_view utf8Topic, std::string wireTopic,
                 const ServerState& server);
  // The whole topic in UTF-8; "" when the network's encoding cannot read it.
  std::string DecodedTopic(std::string_view wireTopic) const;
  void SendNotice(const Channel& channel, std::string_view utf8Text, const ServerState& server);
  std::vector<std::string> NoticeLines(const Channel& channel, std::string_view utf8Text,
                                       const ServerState& server) const;
  void QueueAll(std::vector<std::string> lines);

  std::vector<Channel> channels_;
  Language language_;
  const CommandRoundTrip& roundTrip_;
  const WireCodec& codec_;
  const Log& log_;
  FloodQueue& paced_;
  std::function<void(bool)> queued_;
  Clock now_;
  ChannelTopics topics_;
  std::optional<JoinRetry> joinRetry_;
  Membership membership_;
  // The time of the last message from the server, and of the last one
  // before the connection was lost (for channels made afresh meanwhile).
  std::optional<std::time_t> lastContact_;
  std::optional<std::time_t> contactBeforeAway_;
};

// Cuts UTF-8 text into pieces whose encoding takes at most `maxBytes` each,
// at character boundaries. A character that alone does not fit is dropped.
std::vector<std::string> SplitToFit(std::string_view utf8, std::size_t maxBytes,
                                    const WireCodec& codec);

// Joins UTF-8 items with `separator` into as few lines as fit `maxBytes`
// once encoded, cutting only between items. An item too long for a line
// alone stands on its own line (SendNotice then cuts it further).
std::vector<std::string> JoinToFit(const std::vector<std::string>& items,
                                   std::string_view separator, std::size_t maxBytes,
                                   const WireCodec& codec);

}  // namespace distline::irc
