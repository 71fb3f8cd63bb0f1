// The bot's work in its channels, in three parts: the membership (which
// channels it is in), the topic publisher (every TOPIC of the bot's, from
// the new line to the server's echo) and, here, the dispatcher, which hands
// each message to the part it concerns and turns a trigger message into one
// round trip whose answer goes out as TOPIC or NOTICE: a new map and the
// answer to a query to the channel, anything meant for the one player who
// asked (a refusal, the help) to that player alone.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/command_round_trip.h"
#include "host/core/forgiving_input.h"
#include "host/irc/bot/channel_membership.h"
#include "host/irc/bot/channel_output.h"
#include "host/irc/wire/flood_queue.h"
#include "host/irc/bot/bot_own_commands.h"
#include "host/irc/wire/log.h"
#include "host/irc/wire/message.h"
#include "host/irc/wire/server_state.h"
#include "host/irc/bot/topic_lock.h"
#include "host/irc/bot/topic_publisher.h"
#include "host/irc/wire/wire_codec.h"

namespace distline::irc {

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
  std::vector<std::string> JoinLines(const ServerState& server) const {
    return membership_.JoinLines(server);
  }

  // Without this, a refused JOIN is logged and not tried again, and a kick
  // is not followed by a JOIN.
  void RetryJoins(JoinRetry retry) { membership_.RetryJoins(std::move(retry)); }

  void SetMembership(Membership membership) { membership_.SetMembership(membership); }

  // The languages of channels that speak another than the bot's
  // (`[#channel] language = ja`), keyed by the channel as configured.
  void SetChannelLanguages(const std::map<std::string, Language>& languages) {
    membership_.SetChannelLanguages(languages);
  }

  // Told of every topic a channel now shows (host/core/shown_topic.h),
  // after the channel's table and history have taken it.
  void OnTopicShown(ShownTopicListener listener) { topicShown_ = std::move(listener); }

  // One message from the server, after registration.
  void Receive(const Message& message, const ServerState& server);

  // The connection is gone: every channel has to be joined again.
  void Disconnected();
  // The bot is leaving (SIGTERM): a command read from now on is not run,
  // and its player is told to try again in a moment.
  void Stopping() { stopping_ = true; }
  // The last contact with each channel survives the bot's restarts in the
  // store folder (see TopicPublisher::UseContactFile); KeepContact writes it
  // now, as the bot stops.
  void UseContactFile(const std::filesystem::path& folder) { publisher_.UseContactFile(folder); }
  void KeepContact() { publisher_.KeepContact(membership_.channels(), true); }

  // The channels the bot serves, one record each (channel_records.h),
  // for the web feed to keep their modes in.
  ChannelRecords& channels() { return membership_.channels(); }

  // !undo, !history and !iam: the history they keep, for its owner to
  // read and write.
  BotOwnCommands& ownCommands() { return ownCommands_; }

  // The newest topic of a configured channel (UTF-8), for tests and logs.
  std::optional<std::string> NewestTopic(std::string_view channel) const {
    return publisher_.Newest(channel);
  }

 private:
  TypedWord ReadCommandWord(std::string_view text, std::string_view wireWord) const;
  bool IsTrigger(std::string_view word) const;
  void WatchTopicLock(const Message& message, const ServerState& server);
  void OnPrivmsg(const Message& message, const ServerState& server);
  void OnPrivateMessage(const Message& message, const ServerState& server);
  // `typed`: the text after the command word (UTF-8), which a !set puts
  // behind its map.
  void RunCommand(const PlayerNames& player, BotChannel& channel,
                  std::string_view argumentWord, const ServerState& server,
                  std::string_view typed);
  // Delivers the presented outputs of `result` (result_presentation.h).
  void Deliver(const PlayerNames& player, BotChannel& channel, const CommandResult& result,
               std::string_view argumentWord, const ServerState& server);
  // The help's items (HelpItems) to the player who asked.
  void SendHelp(const PlayerNames& player, const std::vector<std::string>& items,
                Language language, const ServerState& server);
  // Whether the network's encoding carries `utf8Text`.
  bool Carries(std::string_view utf8Text) const;
  // Lines of the host's own meant for the player who asked (!history,
  // !iam), privately.
  void TellPlayer(const PlayerNames& player, const BotChannel& channel,
                  const std::vector<std::string>& lines, const ServerState& server);

  const CommandRoundTrip& roundTrip_;
  const Log& log_;
  ChannelOutput output_;
  ChannelMembership membership_;
  TopicPublisher publisher_;
  BotOwnCommands ownCommands_;
  TopicLock topicLock_;
  // The channel of the last message, when it was a 324 (the channel's
  // modes), until the next: whether a 329 followed.
  std::string modesAnswered_;
  ShownTopicListener topicShown_;
  bool stopping_ = false;
};

}  // namespace distline::irc
