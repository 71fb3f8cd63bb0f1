// The bot's work in its channels: a trigger message becomes one library
// call whose reply goes out as TOPIC or NOTICE, and every topic the channel
// gets is handed to Save, so the store always holds the line that stands in
// the topic.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/irc/backoff.h"
#include "host/irc/log.h"
#include "host/irc/message.h"
#include "host/irc/notice_texts.h"
#include "host/irc/server_state.h"
#include "host/core/command_round_trip.h"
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

class ChannelBot {
 public:
  // `channels` in UTF-8 as configured; the configured spelling is the
  // channel's key in the store. `sendPaced` takes whole lines in wire bytes
  // (without CR LF) that go through the flood queue.
  // `roundTrip`, `codec` and `log` must outlive the bot.
  ChannelBot(std::vector<std::string> channels, Language language,
             const CommandRoundTrip& roundTrip, const WireCodec& codec, const Log& log,
             std::function<void(std::string)> sendPaced);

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

 private:
  struct Channel {
    std::string name;  // as configured, UTF-8
    std::string wire;  // as sent to the server
    bool joined = false;
    bool awaitingTopic = false;  // joined, and no 332 seen yet
    bool invited = false;        // joined on an invitation, for this connection only
    bool rejoinPending = false;  // kicked, and a JOIN is on its way

    // Refused JOINs: the growing wait, whether a retry is on its way, and
    // whether a ban was logged (once per connection; a ban is not retried).
    std::optional<Backoff> joinWaits;
    bool joinRetryPending = false;
    bool banLogged = false;

    // Our TOPICs answered so far (echoed, or refused with 482), of those
    // sent; a refusal NOTICE covers every TOPIC sent before it, so a burst
    // refused line by line gets one NOTICE.
    std::size_t topicsSent = 0;
    std::size_t topicsAnswered = 0;
    std::size_t refusalNoticeCovers = 0;

    void Reset();
  };

  Channel* Find(std::string_view wireName, const ServerState& server);

  void OnJoin(const Message& message, const ServerState& server);
  void OnLeave(const Message& message, const ServerState& server);
  void OnTopicReply(const Message& message, const ServerState& server);
  void OnNoTopic(const Message& message, const ServerState& server);
  void OnTopic(const Message& message, const ServerState& server);
  void OnPrivmsg(const Message& message, const ServerState& server);
  void OnNeedsOps(const Message& message, const ServerState& server);
  void OnJoinRefused(const Message& message, const ServerState& server);
  void OnKicked(Channel& channel, const Message& message);
  void OnInvite(const Message& message, const ServerState& server);
  Channel* AddInvitedChannel(std::string_view wireName, std::string_view inviter);
  void RunLater(Channel& channel, std::chrono::milliseconds wait,
                std::function<void(Channel&)> action);
  void ScheduleJoin(Channel& channel);

  void SaveTopic(std::string_view setter, const Channel& channel, std::string_view wireTopic);
  void RunCommand(std::string_view nick, Channel& channel, std::string_view argumentWord,
                  const ServerState& server);
  void SendHelp(const Channel& channel, const ServerState& server);
  void Publish(Channel& channel, const Reply& reply, const ServerState& server);
  void SendTopic(Channel& channel, std::string_view utf8Topic, const ServerState& server);
  void SendNotice(const Channel& channel, std::string_view utf8Text, const ServerState& server);

  std::vector<Channel> channels_;
  Language language_;
  const CommandRoundTrip& roundTrip_;
  const WireCodec& codec_;
  const Log& log_;
  std::function<void(std::string)> sendPaced_;
  std::optional<JoinRetry> joinRetry_;
  Membership membership_;
};

// The first word of a message: the text from its first non-space byte up
// to the next space. "  !move,5 now" -> "!move,5"
std::string_view FirstWord(std::string_view text);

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
