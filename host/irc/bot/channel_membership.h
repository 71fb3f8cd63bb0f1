// Which channels the bot is in: the JOINs after registration, a refused
// JOIN tried again after a growing wait, a kick followed by a rejoin, an
// invitation followed when the settings allow it, and the names list of a
// channel just joined (whether the bot is alone there). An invitation it
// does not follow gets one line to the inviter that says why.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/text_catalogue.h"
#include "host/irc/bot/channel_output.h"
#include "host/irc/bot/channel_records.h"
#include "host/irc/wire/backoff.h"
#include "host/irc/wire/log.h"
#include "host/irc/wire/message.h"
#include "host/irc/wire/server_state.h"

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
// One notice per inviter in this time, for at most this many inviters.
inline constexpr std::chrono::seconds kDeclineInterval{60};
inline constexpr std::size_t kMaxDeclined = 256;

class ChannelMembership {
 public:
  // `channels` in UTF-8 as configured. `output`, `log` and the codec of
  // `output` must outlive the membership.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `now` gives the time, for the bound on notices to inviters.
  ChannelMembership(std::vector<std::string> channels, ChannelOutput& output, const Log& log,
                    Clock now = std::chrono::steady_clock::now);

  // JOIN lines for every channel, after registration: several channels to
  // a line, as the server's limits (RPL_ISUPPORT) allow.
  std::vector<std::string> JoinLines(const ServerState& server) const;

  // Without this, a refused JOIN is logged and not tried again, and a kick
  // is not followed by a JOIN.
  void RetryJoins(JoinRetry retry) { joinRetry_ = std::move(retry); }
  void SetMembership(Membership membership) { membership_ = membership; }

  // JOIN, PART, KICK, INVITE, the names list (353) and the refusals of a
  // JOIN; false for any other message.
  bool Receive(const Message& message, const ServerState& server);

  // The channel `wireName` names, or nullptr when the bot does not serve
  // it; found by its key under the server's CASEMAPPING, at the same cost
  // in 5,000 channels as in 10.
  BotChannel* Find(std::string_view wireName, const ServerState& server) {
    return channels_.Find(wireName, server.support);
  }

  // 332 for a channel: its topic was shown. The channel, or nullptr.
  BotChannel* TopicShown(std::string_view wireName, const ServerState& server);

  // 366 for a channel still awaiting its topic: the join found none. The
  // channel, or nullptr when it is not ours or its topic was shown.
  BotChannel* NoTopicShown(std::string_view wireName, const ServerState& server);

  const ChannelRecords& channels() const { return channels_; }
  ChannelRecords& channels() { return channels_; }

  // The languages of channels that speak another than the bot's
  // (`[#channel] language = ja`), keyed by the channel as configured.
  void SetChannelLanguages(const std::map<std::string, Language>& languages) {
    channels_.SetLanguages(languages);
  }

  // The connection is gone: every channel has to be joined again, and the
  // invitations end with it.
  void Disconnected();

 private:
  void OnJoin(const Message& message, const ServerState& server);
  void OnLeave(const Message& message, const ServerState& server);
  void OnNames(const Message& message, const ServerState& server);
  void OnJoinRefused(const Message& message, const ServerState& server);
  void OnKicked(BotChannel& channel, const Message& message);
  void OnInvite(const Message& message, const ServerState& server);
  BotChannel* AddInvitedChannel(std::string_view wireName, const Message& invitation,
                                 const ServerState& server);
  // Tells the inviter in one line why the bot stays out; at most one such
  // line per inviter in kDeclineInterval, so an INVITE flood costs one.
  void DeclineInvitation(std::string_view wireName, const Message& invitation,
                         DeclinedInvitation why, const ServerState& server);
  void RunLater(BotChannel& channel, std::chrono::milliseconds wait,
                std::function<void(BotChannel&)> action);
  void ScheduleJoin(BotChannel& channel, std::chrono::milliseconds wait);
  bool QueueJoin(const BotChannel& channel);

  ChannelRecords channels_;
  ChannelOutput& output_;
  const Log& log_;
  std::optional<JoinRetry> joinRetry_;
  Membership membership_;
  Clock now_;
  // When each inviter was last told why the bot stayed out (by the nick
  // folded as the server folds it); at most kMaxDeclined inviters are
  // remembered.
  std::map<std::string, std::chrono::steady_clock::time_point> declined_;
};

}  // namespace distline::irc
