#include "host/irc/bot/channel_membership.h"

#include <algorithm>
#include <unordered_map>

#include "host/core/ascii.h"
#include "host/core/channel_key.h"
#include "host/core/charset.h"
#include "host/irc/bot/join_batches.h"
#include "host/irc/wire/message.h"

namespace distline::irc {

ChannelMembership::ChannelMembership(std::vector<std::string> channels, ChannelOutput& output,
                                     const Log& log, Clock now)
    : output_(output), log_(log), now_(std::move(now)) {
  for (std::string& name : channels) {
    std::string wire = output_.codec().Encode(name);
    channels_.Add(std::move(name), std::move(wire));
  }
}

// As few JOIN lines as the server's limits allow; a channel beyond its
// CHANLIMIT would only be refused, so it is logged instead of sent.
std::vector<std::string> ChannelMembership::JoinLines(const ServerState& server) const {
  std::vector<JoinTarget> targets;
  targets.reserve(channels_.all().size());
  for (const BotChannel& channel : channels_.all()) targets.push_back({channel.wire, ""});
  JoinPlan plan = PlanJoins(targets, JoinLimitsOf(server.support));
  if (plan.overLimit.empty()) return std::move(plan.lines);
  std::unordered_map<std::string_view, std::string_view> names;  // by the wire name
  for (const BotChannel& channel : channels_.all()) names.emplace(channel.wire, channel.name);
  for (const std::string& wire : plan.overLimit) {
    const auto found = names.find(wire);
    const std::string name(found != names.end() ? found->second : std::string_view(wire));
    log_.Warning("not joining " + name + ": the server's channel limit leaves no room for it");
  }
  return std::move(plan.lines);
}

void ChannelMembership::Disconnected() {
  // Invitations last as long as the connection they came on.
  channels_.EraseInvited();
  for (BotChannel& channel : channels_.all()) channel.Reset();
}

bool ChannelMembership::Receive(const Message& message, const ServerState& server) {
  const std::string& command = message.command;
  if (command == "JOIN") {
    OnJoin(message, server);
  } else if (command == "PART" || command == "KICK") {
    OnLeave(message, server);
  } else if (command == "INVITE") {
    OnInvite(message, server);
  } else if (command == "353") {
    OnNames(message, server);
  } else if (command == "403" || command == "405" || command == "471" || command == "473" ||
             command == "474" || command == "475" || command == "477") {
    // No such channel, too many channels, full, invite only, banned, wrong
    // key, registered nicks only.
    OnJoinRefused(message, server);
  } else {
    return false;
  }
  return true;
}

// :irc.example.net 332 distbot #room :A-5m-B
BotChannel* ChannelMembership::TopicShown(std::string_view wireName, const ServerState& server) {
  BotChannel* channel = Find(wireName, server);
  if (channel != nullptr) channel->awaitingTopic = false;
  return channel;
}

// :irc.example.net 366 distbot #room :End of NAMES list
BotChannel* ChannelMembership::NoTopicShown(std::string_view wireName, const ServerState& server) {
  BotChannel* channel = Find(wireName, server);
  if (channel == nullptr || !channel->awaitingTopic) return nullptr;
  channel->awaitingTopic = false;
  return channel;
}

// :distbot!~distbot@127.0.0.1 JOIN :#room
void ChannelMembership::OnJoin(const Message& message, const ServerState& server) {
  if (!server.IsMe(message.prefix)) return;
  BotChannel* channel = Find(message.Param(0), server);
  if (channel == nullptr) return;
  channel->joined = channel->awaitingTopic = true;
  channel->othersInNames = 0;
  channel->joinWaits.reset();
  log_.Info("joined " + channel->name);
}

// :irc.example.net 471 distbot #room :Cannot join channel (+l)
// :irc.example.net 474 distbot #room :Cannot join channel (+b)
void ChannelMembership::OnJoinRefused(const Message& message, const ServerState& server) {
  BotChannel* channel = Find(message.Param(1), server);
  if (channel == nullptr || channel->joined) return;
  const std::string refusal = "cannot join " + channel->name + ": " + std::string(message.Param(2));
  if (message.command == "474") {
    // A ban does not lift by itself; trying again would only knock.
    if (channel->banLogged) return;
    channel->banLogged = true;
    log_.Warning(refusal + "; banned, so not trying again before the next connection");
    return;
  }
  if (!joinRetry_) {
    log_.Warning(refusal);
    return;
  }
  if (channel->joinScheduled) return;
  if (!channel->joinWaits) channel->joinWaits.emplace(joinRetry_->waits, joinRetry_->random);
  const std::chrono::milliseconds wait = channel->joinWaits->Next();
  log_.Warning(refusal + "; trying again in " + InSeconds(wait));
  ScheduleJoin(*channel, wait);
}

// Joins the channel after `wait`, unless it is joined by then.
void ChannelMembership::ScheduleJoin(BotChannel& channel, std::chrono::milliseconds wait) {
  channel.joinScheduled = true;
  RunLater(channel, wait, [this](BotChannel& scheduled) {
    scheduled.joinScheduled = false;
    QueueJoin(scheduled);
  });
}

// Queues a JOIN unless the channel is joined or its JOIN already waits in
// the queue; whether one was queued.
bool ChannelMembership::QueueJoin(const BotChannel& channel) {
  const std::string join = "JOIN " + channel.wire;
  if (channel.joined || output_.paced().HoldsLine(join)) return false;
  return output_.Queue(join);
}

// Runs `action` on the channel after `wait`, unless the connection ends
// first or the bot no longer serves the channel then.
void ChannelMembership::RunLater(BotChannel& channel, std::chrono::milliseconds wait,
                                 std::function<void(BotChannel&)> action) {
  joinRetry_->runLater(wait, [this, name = channel.name, action = std::move(action)] {
    if (BotChannel* later = channels_.FindByName(name)) action(*later);
  });
}

// :distbot!~distbot@127.0.0.1 PART #room :bye
// :op!o@h KICK #room distbot :out
void ChannelMembership::OnLeave(const Message& message, const ServerState& server) {
  const bool kicked = message.command == "KICK";
  const std::string_view who = kicked ? message.Param(1) : PrefixNick(message.prefix);
  if (!server.support.SameName(who, server.nick)) return;
  BotChannel* channel = Find(message.Param(0), server);
  if (channel == nullptr) return;
  channel->joined = channel->awaitingTopic = false;
  if (kicked) return OnKicked(*channel, message);
  log_.Warning("left " + channel->name);
}

// :op!o@h KICK #room distbot :out
void ChannelMembership::OnKicked(BotChannel& channel, const Message& message) {
  const std::string kick = "kicked from " + channel.name + " by " +
                           std::string(PrefixNick(message.prefix)) + " (" +
                           std::string(message.Param(2)) + ")";
  if (membership_.rejoinAfter.count() == 0 || !joinRetry_) {
    log_.Warning(kick + "; staying out (rejoin-after = 0)");
    return;
  }
  if (channel.joinScheduled) return;
  log_.Warning(kick + "; joining again in " +
               std::to_string(membership_.rejoinAfter.count() / 1000) + " s");
  ScheduleJoin(channel, membership_.rejoinAfter);
}

// :op!o@h INVITE distbot :#room
void ChannelMembership::OnInvite(const Message& message, const ServerState& server) {
  if (!server.support.SameName(message.Param(0), server.nick)) return;
  const std::string_view wireName = message.Param(1);
  const std::string inviter(PrefixNick(message.prefix));
  BotChannel* channel = Find(wireName, server);
  if (channel == nullptr) {
    if (!membership_.acceptInvites) {
      log_.Info("ignored an invitation to " + std::string(wireName) + " by " + inviter +
                " (not in channels, and accept-invites = no)");
      DeclineInvitation(wireName, message, DeclinedInvitation::NotInSettings, server);
      return;
    }
    channel = AddInvitedChannel(wireName, message, server);
    if (channel == nullptr) return;
  }
  // Repeated invitations while the JOIN still waits add nothing.
  if (QueueJoin(*channel))
    log_.Info("invited to " + channel->name + " by " + inviter + ", joining");
}

// A channel joined on an invitation: one the library can keep a line for,
// and no more than kMaxInvitedChannels of them.
BotChannel* ChannelMembership::AddInvitedChannel(std::string_view wireName,
                                                 const Message& invitation,
                                                 const ServerState& server) {
  const std::string refused = "ignored an invitation to " + std::string(wireName) + " by " +
                              std::string(PrefixNick(invitation.prefix));
  if (channels_.InvitedCount() >= kMaxInvitedChannels) {
    log_.Warning(refused + ": already in " + std::to_string(kMaxInvitedChannels) +
                 " channels by invitation");
    DeclineInvitation(wireName, invitation, DeclinedInvitation::TooManyChannels, server);
    return nullptr;
  }
  std::string name;
  try {
    name = output_.codec().Decode(wireName);
    Utf8ToCp932(name);
  } catch (const EncodingError& error) {
    log_.Warning(refused + ": " + error.what());
    DeclineInvitation(wireName, invitation, DeclinedInvitation::UnusableName, server);
    return nullptr;
  }
  if (!IsChannelName(name)) {
    log_.Warning(refused + ": no channel name");
    DeclineInvitation(wireName, invitation, DeclinedInvitation::UnusableName, server);
    return nullptr;
  }
  if (const auto problem = StoreKeyProblem(name)) {
    log_.Warning(refused + ": its map could not be stored, " + *problem);
    DeclineInvitation(wireName, invitation, DeclinedInvitation::UnusableName, server);
    return nullptr;
  }
  return &channels_.Add(std::move(name), std::string(wireName), true);
}

void ChannelMembership::DeclineInvitation(std::string_view wireName, const Message& invitation,
                                          DeclinedInvitation why, const ServerState& server) {
  const std::string_view inviterWire = PrefixNick(invitation.prefix);
  if (inviterWire.empty() || server.IsMe(invitation.prefix)) return;
  const auto now = now_();
  std::erase_if(declined_,
                [now](const auto& entry) { return now - entry.second >= kDeclineInterval; });
  const std::string key = server.support.FoldedName(inviterWire);
  if (declined_.contains(key) || declined_.size() >= kMaxDeclined) return;
  declined_[key] = now;
  std::string channel;
  try {
    channel = output_.codec().Decode(wireName);
  } catch (const EncodingError&) {
    channel = "?";
  }
  const Language language = output_.language();
  output_.TellPlayer({std::string(), std::string(inviterWire)},
                     InvitationDeclinedNotice(language, channel, why, kMaxInvitedChannels),
                     language, server);
}

// :irc.example.net 353 distbot = #room :@distbot alice
void ChannelMembership::OnNames(const Message& message, const ServerState& server) {
  BotChannel* channel = Find(message.Param(2), server);
  if (channel == nullptr || !channel->awaitingTopic) return;
  std::string_view names = message.Param(3);
  while (!names.empty()) {
    std::string_view name = FirstWord(names);
    if (name.empty()) break;
    names.remove_prefix(std::min(names.find(name) + name.size(), names.size()));
    // Status prefixes such as "@" and "+" stand before the nick.
    const std::size_t nickStart = std::min(name.find_first_not_of("~&@%+!"), name.size());
    if (!server.support.SameName(name.substr(nickStart), server.nick)) ++channel->othersInNames;
  }
}

}  // namespace distline::irc
