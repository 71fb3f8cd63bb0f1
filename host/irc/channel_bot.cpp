#include "host/irc/channel_bot.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "host/core/charset.h"
#include "host/core/help_text.h"
#include "host/irc/irc_formatting.h"
#include "host/irc/irc_settings.h"
#include "host/irc/line_budget.h"

namespace distline::irc {
namespace {

// A setter nick goes into Save as an unused first word; anything but a
// plain ASCII word stands in as "*".
std::string SetterWord(std::string_view nick) {
  const bool plain = !nick.empty() && std::all_of(nick.begin(), nick.end(), [](char byte) {
    return byte > 0x20 && byte < 0x7F;
  });
  return plain ? std::string(nick) : "*";
}

// The length in bytes of the UTF-8 character that starts with `lead`.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string_view FirstWord(std::string_view text) {
  const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
  text.remove_prefix(start);
  return text.substr(0, text.find(' '));
}

std::vector<std::string> SplitToFit(std::string_view utf8, std::size_t maxBytes,
                                    const WireCodec& codec) {
  std::vector<std::string> pieces;
  std::string current;  // UTF-8 that fits, not yet handed out
  std::string currentWire;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length =
        std::min(Utf8Length(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    const std::string_view character = utf8.substr(at, length);
    at += length;
    std::string candidateWire = codec.Encode(current + std::string(character));
    if (candidateWire.size() <= maxBytes) {
      current += character;
      currentWire = std::move(candidateWire);
      continue;
    }
    if (!current.empty()) pieces.push_back(std::move(currentWire));
    current.clear();
    currentWire.clear();
    std::string aloneWire = codec.Encode(character);
    if (aloneWire.size() <= maxBytes) {
      current = character;
      currentWire = std::move(aloneWire);
    }
  }
  if (!current.empty()) pieces.push_back(std::move(currentWire));
  return pieces;
}

std::vector<std::string> JoinToFit(const std::vector<std::string>& items,
                                   std::string_view separator, std::size_t maxBytes,
                                   const WireCodec& codec) {
  // Text the codec cannot carry fits nowhere; SendNotice says so in its place.
  const auto encodedSize = [&](const std::string& text) {
    try {
      return codec.Encode(text).size();
    } catch (const EncodingError&) {
      return std::numeric_limits<std::size_t>::max();
    }
  };
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& item : items) {
    std::string joined = line.empty() ? item : line + std::string(separator) + item;
    if (!line.empty() && encodedSize(joined) > maxBytes) {
      lines.push_back(std::move(line));
      joined = item;
    }
    line = std::move(joined);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

ChannelBot::ChannelBot(std::vector<std::string> channels, Language language,
                       const CommandRoundTrip& roundTrip, const WireCodec& codec,
                       const Log& log, std::function<void(std::string)> sendPaced)
    : language_(language),
      roundTrip_(roundTrip),
      codec_(codec),
      log_(log),
      sendPaced_(std::move(sendPaced)) {
  for (std::string& name : channels) {
    Channel& channel = channels_.emplace_back();
    channel.wire = codec_.Encode(name);
    channel.name = std::move(name);
  }
}

std::vector<std::string> ChannelBot::JoinLines() const {
  std::vector<std::string> lines;
  for (const Channel& channel : channels_) lines.push_back("JOIN " + channel.wire);
  return lines;
}

void ChannelBot::Channel::Reset() {
  joined = awaitingTopic = false;
  joinWaits.reset();
  joinRetryPending = banLogged = rejoinPending = false;
  topicsSent = topicsAnswered = refusalNoticeCovers = 0;
}

void ChannelBot::Disconnected() {
  // Invitations last as long as the connection they came on.
  std::erase_if(channels_, [](const Channel& channel) { return channel.invited; });
  for (Channel& channel : channels_) channel.Reset();
}

ChannelBot::Channel* ChannelBot::Find(std::string_view wireName, const ServerState& server) {
  for (Channel& channel : channels_) {
    if (server.support.SameName(channel.wire, wireName)) return &channel;
  }
  return nullptr;
}

void ChannelBot::Receive(const Message& message, const ServerState& server) {
  const std::string& command = message.command;
  if (command == "PRIVMSG") return OnPrivmsg(message, server);
  if (command == "TOPIC") return OnTopic(message, server);
  if (command == "332") return OnTopicReply(message, server);
  if (command == "331" || command == "366") return OnNoTopic(message, server);
  if (command == "JOIN") return OnJoin(message, server);
  if (command == "PART" || command == "KICK") return OnLeave(message, server);
  if (command == "482") return OnNeedsOps(message, server);
  if (command == "INVITE") return OnInvite(message, server);
  // No such channel, too many channels, full, invite only, banned, wrong
  // key, registered nicks only.
  if (command == "403" || command == "405" || command == "471" || command == "473" ||
      command == "474" || command == "475" || command == "477") {
    return OnJoinRefused(message, server);
  }
}

// :distbot!~distbot@127.0.0.1 JOIN :#room
void ChannelBot::OnJoin(const Message& message, const ServerState& server) {
  if (!server.IsMe(message.prefix)) return;
  Channel* channel = Find(message.Param(0), server);
  if (channel == nullptr) return;
  channel->joined = channel->awaitingTopic = true;
  channel->joinWaits.reset();
  log_.Info("joined " + channel->name);
}

// :irc.example.net 471 distbot #room :Cannot join channel (+l)
// :irc.example.net 474 distbot #room :Cannot join channel (+b)
void ChannelBot::OnJoinRefused(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(1), server);
  if (channel == nullptr || channel->joined) return;
  const std::string refusal =
      "cannot join " + channel->name + ": " + std::string(message.Param(2));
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
  if (channel->joinRetryPending) return;
  if (!channel->joinWaits) channel->joinWaits.emplace(joinRetry_->waits, joinRetry_->random);
  const std::chrono::milliseconds wait = channel->joinWaits->Next();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(wait.count()) / 1000.0);
  log_.Warning(refusal + "; trying again in " + seconds);
  channel->joinRetryPending = true;
  RunLater(*channel, wait, [this](Channel& retried) {
    retried.joinRetryPending = false;
    if (!retried.joined) sendPaced_("JOIN " + retried.wire);
  });
}

// Runs `action` on the channel after `wait`, unless the connection ends
// first. Channels are only ever added while a connection lasts, so the
// channel's place in the list still names it then.
void ChannelBot::RunLater(Channel& channel, std::chrono::milliseconds wait,
                          std::function<void(Channel&)> action) {
  const std::size_t index = static_cast<std::size_t>(&channel - channels_.data());
  joinRetry_->runLater(wait, [this, index, action = std::move(action)] {
    if (index < channels_.size()) action(channels_[index]);
  });
}

// :distbot!~distbot@127.0.0.1 PART #room :bye
// :op!o@h KICK #room distbot :out
void ChannelBot::OnLeave(const Message& message, const ServerState& server) {
  const bool kicked = message.command == "KICK";
  const std::string_view who = kicked ? message.Param(1) : PrefixNick(message.prefix);
  if (!server.support.SameName(who, server.nick)) return;
  Channel* channel = Find(message.Param(0), server);
  if (channel == nullptr) return;
  channel->joined = channel->awaitingTopic = false;
  if (kicked) return OnKicked(*channel, message);
  log_.Warning("left " + channel->name);
}

// :op!o@h KICK #room distbot :out
void ChannelBot::OnKicked(Channel& channel, const Message& message) {
  const std::string kick = "kicked from " + channel.name + " by " +
                           std::string(PrefixNick(message.prefix)) + " (" +
                           std::string(message.Param(2)) + ")";
  if (membership_.rejoinAfter.count() == 0 || !joinRetry_) {
    log_.Warning(kick + "; staying out (rejoin-after = 0)");
    return;
  }
  if (channel.rejoinPending) return;
  log_.Warning(kick + "; joining again in " +
               std::to_string(membership_.rejoinAfter.count() / 1000) + " s");
  channel.rejoinPending = true;
  RunLater(channel, membership_.rejoinAfter, [this](Channel& kicked) {
    kicked.rejoinPending = false;
    if (!kicked.joined) sendPaced_("JOIN " + kicked.wire);
  });
}

// :op!o@h INVITE distbot :#room
void ChannelBot::OnInvite(const Message& message, const ServerState& server) {
  if (!server.support.SameName(message.Param(0), server.nick)) return;
  const std::string_view wireName = message.Param(1);
  const std::string inviter(PrefixNick(message.prefix));
  Channel* channel = Find(wireName, server);
  if (channel == nullptr) {
    if (!membership_.acceptInvites) {
      log_.Info("ignored an invitation to " + std::string(wireName) + " by " + inviter +
                " (not in channels, and accept-invites = no)");
      return;
    }
    channel = AddInvitedChannel(wireName, inviter);
    if (channel == nullptr) return;
  }
  if (channel->joined) return;
  log_.Info("invited to " + channel->name + " by " + inviter + ", joining");
  sendPaced_("JOIN " + channel->wire);
}

// A channel joined on an invitation: one the library can keep a line for,
// and no more than kMaxInvitedChannels of them.
ChannelBot::Channel* ChannelBot::AddInvitedChannel(std::string_view wireName,
                                                   std::string_view inviter) {
  const std::string refused =
      "ignored an invitation to " + std::string(wireName) + " by " + std::string(inviter);
  const auto invitedCount = std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& channel) { return channel.invited; });
  if (static_cast<std::size_t>(invitedCount) >= kMaxInvitedChannels) {
    log_.Warning(refused + ": already in " + std::to_string(kMaxInvitedChannels) +
                 " channels by invitation");
    return nullptr;
  }
  std::string name;
  try {
    name = codec_.Decode(wireName);
    Utf8ToCp932(name);
  } catch (const EncodingError& error) {
    log_.Warning(refused + ": " + error.what());
    return nullptr;
  }
  if (!IsChannelName(name)) {
    log_.Warning(refused + ": no channel name");
    return nullptr;
  }
  Channel& channel = channels_.emplace_back();
  channel.name = std::move(name);
  channel.wire = std::string(wireName);
  channel.invited = true;
  return &channel;
}

// :irc.example.net 332 distbot #room :A-5m-B
void ChannelBot::OnTopicReply(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(1), server);
  if (channel == nullptr) return;
  channel->awaitingTopic = false;
  SaveTopic(PrefixNick(message.prefix), *channel, message.Param(2));
}

// :irc.example.net 331 distbot #room :No topic is set
// :irc.example.net 366 distbot #room :End of NAMES list
// A join that ends its names list without a 332 found no topic, so the
// store must forget the channel's line as well.
void ChannelBot::OnNoTopic(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(1), server);
  if (channel == nullptr || !channel->awaitingTopic) return;
  channel->awaitingTopic = false;
  SaveTopic(PrefixNick(message.prefix), *channel, "");
}

// :alice!al@example.net TOPIC #room :A-5m-B
// :alice!al@example.net TOPIC #room :        (topic removed)
void ChannelBot::OnTopic(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(0), server);
  if (channel == nullptr) return;
  if (server.IsMe(message.prefix) && channel->topicsAnswered < channel->topicsSent) {
    ++channel->topicsAnswered;
  }
  SaveTopic(PrefixNick(message.prefix), *channel, message.Param(1));
}

// :irc.example.net 482 distbot #room :You are not channel operator
void ChannelBot::OnNeedsOps(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(1), server);
  if (channel == nullptr) return;
  // The TOPICs queued before the first refusal are refused one by one; the
  // NOTICE already sent says it for all of them.
  const bool answersOurTopic = channel->topicsAnswered < channel->topicsSent;
  if (answersOurTopic) ++channel->topicsAnswered;
  if (answersOurTopic && channel->topicsAnswered <= channel->refusalNoticeCovers) return;
  channel->refusalNoticeCovers = channel->topicsSent;
  log_.Warning("no channel-operator status in " + channel->name + ", the topic stays");
  SendNotice(*channel, NeedsOpsNotice(language_), server);
}

// :alice!al@example.net PRIVMSG #room :!left,5,A  and the rest is ignored
void ChannelBot::OnPrivmsg(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(0), server);
  if (channel == nullptr || !channel->joined || server.IsMe(message.prefix)) return;
  // "\x02!left,3,A\x02" is a command typed in bold.
  const std::string text = StripFormatting(message.Param(1));
  const std::string_view wireWord = FirstWord(text);
  if (wireWord.empty()) return;
  std::string nick;
  std::string word;
  try {
    nick = codec_.Decode(PrefixNick(message.prefix));
    word = codec_.Decode(wireWord);
  } catch (const EncodingError& error) {
    // Undecodable chat is no concern of ours, unless it was meant for us.
    try {
      if (roundTrip_.triggers().Find(codec_.Decode(FirstField(wireWord)))) {
        SendNotice(*channel,
                   UnmappableInputNotice(language_,
                                         DescribeEncodingProblem(error.problem(), language_)),
                   server);
      }
    } catch (const EncodingError&) {
    }
    return;
  }
  if (const auto control = FirstControlCharacter(word)) {
    // Chat may hold what it likes; a command with a control character would
    // carry it into the topic.
    if (roundTrip_.triggers().Find(FirstField(word))) {
      SendNotice(*channel, ControlCharacterNotice(language_, *control), server);
    }
    return;
  }
  RunCommand(nick, *channel, word, server);
}

void ChannelBot::RunCommand(std::string_view nick, Channel& channel,
                            std::string_view argumentWord, const ServerState& server) {
  const CommandResult result = roundTrip_.Run(nick, channel.name, argumentWord);
  switch (result.kind) {
    case CommandResult::Kind::NoTrigger:
      return;
    case CommandResult::Kind::Help:
      SendHelp(channel, server);
      return;
    case CommandResult::Kind::Refused:
      log_.Info(std::string(nick) + " in " + channel.name + ": " + std::string(argumentWord) +
                " refused: " + RefusalText(*result.refusal, Language::English));
      SendNotice(channel, RefusalText(*result.refusal, language_), server);
      return;
    case CommandResult::Kind::Unmappable:
      SendNotice(channel,
                 UnmappableInputNotice(language_,
                                       DescribeEncodingProblem(result.unmappable, language_)),
                 server);
      return;
    case CommandResult::Kind::Unusable:
      log_.Warning("ignored a command in " + channel.name + ": " + result.problem);
      return;
    case CommandResult::Kind::Replied:
      break;
  }
  log_.Info(std::string(nick) + " in " + channel.name + ": " + std::string(argumentWord) +
            " -> " + std::string(ExportName(result.command)));
  if (result.reply.kind == ReplyKind::Nothing) {
    SendNotice(channel, EmptyReplyText(result.emptyCause, language_), server);
    return;
  }
  Publish(channel, result.reply, server);
}

// The help as few NOTICEs as its items fit into, cut only between items.
void ChannelBot::SendHelp(const Channel& channel, const ServerState& server) {
  const std::size_t room = MaxRelayedText(server.PrefixOrEstimate(), "NOTICE", channel.wire);
  for (const std::string& line :
       JoinToFit(HelpItems(roundTrip_.triggers(), language_), " | ", room, codec_)) {
    SendNotice(channel, line, server);
  }
}

void ChannelBot::Publish(Channel& channel, const Reply& reply,
                         const ServerState& server) {
  if (!reply.problem.empty()) {
    log_.Warning("the library answered bytes that are not CP932: " + reply.problem);
    SendNotice(channel, UnsendableReplyNotice(language_, "UTF-8"), server);
    return;
  }
  switch (reply.kind) {
    case ReplyKind::Topic:
      SendTopic(channel, reply.TextUtf8(), server);
      return;
    case ReplyKind::Notice:
      SendNotice(channel, reply.TextUtf8(), server);
      return;
    case ReplyKind::Unknown:
    case ReplyKind::Nothing:
      break;
  }
  log_.Warning("the library answered an unknown line: " +
               std::string(SplitReply(reply.cp932).verb));
}

void ChannelBot::SendTopic(Channel& channel, std::string_view utf8Topic,
                           const ServerState& server) {
  std::string wireTopic;
  try {
    wireTopic = codec_.Encode(utf8Topic);
  } catch (const EncodingError&) {
    SendNotice(channel, UnsendableReplyNotice(language_, NameOf(codec_.encoding())), server);
    return;
  }
  const std::size_t limit = MaxTopicBytes(server.Echo(), channel.wire);
  if (wireTopic.size() > limit) {
    log_.Info("the map of " + channel.name + " takes " + std::to_string(wireTopic.size()) +
              " bytes, more than the " + std::to_string(limit) + " the topic holds");
    SendNotice(channel, TopicTooLongNotice(language_, wireTopic.size(), limit), server);
    return;
  }
  ++channel.topicsSent;
  sendPaced_("TOPIC " + channel.wire + " :" + wireTopic);
}

void ChannelBot::SendNotice(const Channel& channel, std::string_view utf8Text,
                            const ServerState& server) {
  const std::size_t room = MaxRelayedText(server.PrefixOrEstimate(), "NOTICE", channel.wire);
  std::vector<std::string> pieces;
  try {
    pieces = SplitToFit(utf8Text, room, codec_);
  } catch (const EncodingError&) {
    pieces = SplitToFit(UnsendableReplyNotice(language_, NameOf(codec_.encoding())), room,
                        codec_);
  }
  for (std::string& piece : pieces) sendPaced_("NOTICE " + channel.wire + " :" + piece);
}

void ChannelBot::SaveTopic(std::string_view setter, const Channel& channel,
                           std::string_view wireTopic) {
  // Save reads only the topic's first word, so only that must be convertible.
  std::string topic;
  std::string topicCp932;
  try {
    topic = codec_.Decode(FirstWord(wireTopic));
    topicCp932 = Utf8ToCp932(topic);
  } catch (const EncodingError& error) {
    log_.Warning("the topic of " + channel.name + " cannot be stored (" + error.what() +
                 "), so its line is removed");
    topicCp932.clear();
  }
  try {
    roundTrip_.SaveTopic(SetterWord(setter), channel.name, topicCp932);
  } catch (const std::exception& error) {
    log_.Error("cannot store the topic of " + channel.name + ": " + error.what());
    return;
  }
  log_.Info(topicCp932.empty() ? "removed the line of " + channel.name
                               : "stored the line of " + channel.name + ": " + topic);
}

}  // namespace distline::irc
