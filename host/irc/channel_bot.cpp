#include "host/irc/channel_bot.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <limits>

#include "host/core/ascii.h"
#include "host/core/channel_key.h"
#include "host/core/charset.h"
#include "host/core/help_text.h"
#include "host/core/topic_map.h"
#include "host/core/utf8.h"
#include "host/irc/irc_formatting.h"
#include "host/irc/irc_settings.h"
#include "host/irc/join_topic.h"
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

}  // namespace

std::vector<std::string> SplitToFit(std::string_view utf8, std::size_t maxBytes,
                                    const WireCodec& codec) {
  std::vector<std::size_t> ends;  // where each character ends
  for (std::size_t at = 0; at < utf8.size();) {
    at += NextCharacter(utf8.substr(at)).length;
    ends.push_back(at);
  }
  std::vector<std::string> pieces;
  std::size_t first = 0;  // the first character not yet handed out
  while (first < ends.size()) {
    const std::size_t start = first == 0 ? 0 : ends[first - 1];
    const auto encodeUpTo = [&](std::size_t last) {
      return codec.Encode(utf8.substr(start, ends[last] - start));
    };
    // Each character takes at least one byte, and the encoding of a longer
    // run is never shorter, so the run that fits is found by halving.
    std::size_t fits = first;  // one past the last character that fits
    std::size_t tooMany = std::min(ends.size(), first + maxBytes) + 1;
    std::string fitting;
    while (fits + 1 < tooMany) {
      const std::size_t middle = fits + (tooMany - fits) / 2;
      std::string wire = encodeUpTo(middle - 1);
      if (wire.size() <= maxBytes) {
        fits = middle;
        fitting = std::move(wire);
      } else {
        tooMany = middle;
      }
    }
    if (fits == first) {
      encodeUpTo(first);  // still refuses a character the encoding lacks
      ++first;            // a character that alone does not fit is dropped
      continue;
    }
    pieces.push_back(std::move(fitting));
    first = fits;
  }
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
                       const Log& log, FloodQueue& paced, std::function<void(bool)> queued,
                       Clock now)
    : language_(language),
      roundTrip_(roundTrip),
      codec_(codec),
      log_(log),
      paced_(paced),
      queued_(std::move(queued)),
      now_(std::move(now)) {
  for (std::string& name : channels) {
    Channel& channel = channels_.emplace_back();
    channel.wire = codec_.Encode(name);
    channel.name = std::move(name);
  }
  paced_.WatchDepartures([this](std::string_view line) { OnDeparture(line); });
}

std::vector<std::string> ChannelBot::JoinLines() const {
  std::vector<std::string> lines;
  for (const Channel& channel : channels_) lines.push_back("JOIN " + channel.wire);
  return lines;
}

void ChannelBot::Channel::Reset() {
  joined = awaitingTopic = false;
  joinWaits.reset();
  joinScheduled = banLogged = false;
  lineBeforeJoin.reset();
  awaitingCreation = false;
  topicsSent = topicsAnswered = refusalNoticeCovers = 0;
}

void ChannelBot::Disconnected() {
  if (lastContact_) contactBeforeAway_ = lastContact_;
  // Invitations last as long as the connection they came on.
  std::erase_if(channels_, [](const Channel& channel) { return channel.invited; });
  for (Channel& channel : channels_) channel.Reset();
  topics_.ForgetAwaited();
}

bool ChannelBot::Queue(std::string line) {
  const bool accepted = paced_.Push(std::move(line));
  queued_(accepted);
  return accepted;
}

ChannelBot::Channel* ChannelBot::Find(std::string_view wireName, const ServerState& server) {
  for (Channel& channel : channels_) {
    if (server.support.SameName(channel.wire, wireName)) return &channel;
  }
  return nullptr;
}

void ChannelBot::Receive(const Message& message, const ServerState& server) {
  lastContact_ = std::time(nullptr);
  CheckEchoes(server);
  const std::string& command = message.command;
  if (command == "PRIVMSG") return OnPrivmsg(message, server);
  if (command == "TOPIC") return OnTopic(message, server);
  if (command == "332") return OnTopicReply(message, server);
  if (command == "333") return OnTopicSetter(message, server);
  if (command == "329") return OnCreationTime(message, server);
  if (command == "353") return OnNames(message, server);
  if (command == "366") return OnNoTopic(message, server);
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
  channel->othersInNames = 0;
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
  if (channel->joinScheduled) return;
  if (!channel->joinWaits) channel->joinWaits.emplace(joinRetry_->waits, joinRetry_->random);
  const std::chrono::milliseconds wait = channel->joinWaits->Next();
  log_.Warning(refusal + "; trying again in " + InSeconds(wait));
  ScheduleJoin(*channel, wait);
}

// Joins the channel after `wait`, unless it is joined by then.
void ChannelBot::ScheduleJoin(Channel& channel, std::chrono::milliseconds wait) {
  channel.joinScheduled = true;
  RunLater(channel, wait, [this](Channel& scheduled) {
    scheduled.joinScheduled = false;
    QueueJoin(scheduled);
  });
}

// Queues a JOIN unless the channel is joined or its JOIN already waits in
// the queue; whether one was queued.
bool ChannelBot::QueueJoin(const Channel& channel) {
  const std::string join = "JOIN " + channel.wire;
  if (channel.joined || paced_.HoldsLine(join)) return false;
  return Queue(join);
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
  if (kicked) {
    // The TOPIC still waiting would only be refused; the store keeps the
    // newest line, which goes out again after the rejoin (see OnTopicSetter).
    paced_.Withdraw(channel->TopicPrefix());
    channel->topicsAnswered = channel->topicsSent;
    if (const auto newest = topics_.Newest(channel->name)) {
      topics_.SetByOther(channel->name, *newest);  // nothing is awaited any more
    }
    return OnKicked(*channel, message);
  }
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
  if (channel.joinScheduled) return;
  log_.Warning(kick + "; joining again in " +
               std::to_string(membership_.rejoinAfter.count() / 1000) + " s");
  ScheduleJoin(channel, membership_.rejoinAfter);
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
  // Repeated invitations while the JOIN still waits add nothing.
  if (QueueJoin(*channel)) log_.Info("invited to " + channel->name + " by " + inviter + ", joining");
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
  if (const auto problem = StoreKeyProblem(name)) {
    log_.Warning(refused + ": its map could not be stored, " + *problem);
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
  // On joining, the store's line is kept aside until the 333 that follows
  // says who set the topic.
  if (channel->awaitingTopic) channel->lineBeforeJoin = ShownMap(*channel);
  channel->awaitingTopic = false;
  topics_.SetByOther(channel->name, DecodedTopic(message.Param(2)));
  SaveTopic(PrefixNick(message.prefix), *channel, message.Param(2));
}

// :irc.example.net 333 distbot #room distbot!~distbot@127.0.0.1 1765000000
// A topic the bot set itself, older than the line it had stored: a TOPIC
// that never went out (the bot stopped, reconnected or was kicked). The
// stored line is the newest move; it goes back into the store and out.
void ChannelBot::OnTopicSetter(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(1), server);
  if (channel == nullptr || !channel->lineBeforeJoin) return;
  const std::string before = std::move(*channel->lineBeforeJoin);
  channel->lineBeforeJoin.reset();
  if (!server.support.SameName(PrefixNick(message.Param(2)), server.nick)) return;
  const std::optional<std::string> topic =
      TopicToRepublish(topics_.Shown(channel->name).value_or(""), before);
  if (!topic) return;
  std::optional<std::string> wire = WireTopic(*channel, *topic, server);
  if (!wire) return;
  try {
    roundTrip_.SaveTopic("*", channel->name, Utf8ToCp932(before));
  } catch (const std::exception& error) {
    log_.Error("cannot store the line of " + channel->name + " again: " + error.what());
    return;
  }
  log_.Info(channel->name + " shows an older map the bot set; publishing the newer stored line: " +
            *topic);
  SendTopic(*channel, *topic, std::move(*wire), server);
}

// :irc.example.net 353 distbot = #room :@distbot alice
void ChannelBot::OnNames(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(2), server);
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

// :irc.example.net 366 distbot #room :End of NAMES list
// A join that ends its names list without a 332 found no topic. When the bot
// is alone there, the server has made the channel afresh (after a restart,
// say): it gets its map back. With other people in it, the channel really
// has no map, and the store forgets its line as well.
void ChannelBot::OnNoTopic(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(1), server);
  if (channel != nullptr) channel->lineBeforeJoin.reset();  // no 333 came
  if (channel == nullptr || !channel->awaitingTopic) return;
  channel->awaitingTopic = false;
  if (channel->othersInNames == 0 && Restore(*channel, server)) return;
  // Back after being away: the channel's creation time tells whether the
  // server made it afresh meanwhile (a player came back first).
  if (contactBeforeAway_ && !ShownMap(*channel).empty() && Queue("MODE " + channel->wire)) {
    channel->awaitingCreation = true;
    return;
  }
  ForgetMap(*channel, PrefixNick(message.prefix));
}

// :irc.example.net 329 distbot #room 1765000000
void ChannelBot::OnCreationTime(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(1), server);
  if (channel == nullptr || !channel->awaitingCreation) return;
  channel->awaitingCreation = false;
  if (contactBeforeAway_ && MadeWhileAway(message.Param(2), *contactBeforeAway_) &&
      Restore(*channel, server)) {
    return;
  }
  ForgetMap(*channel, PrefixNick(message.prefix));
}

// The channel has no topic, by somebody's choice: nor has the store.
void ChannelBot::ForgetMap(const Channel& channel, std::string_view setter) {
  topics_.SetByOther(channel.name, "");
  SaveTopic(setter, channel, "");
}

bool ChannelBot::Restore(const Channel& channel, const ServerState& server) {
  const std::string line = ShownMap(channel);
  if (line.empty()) return false;
  // The topic last known in full keeps the text that followed its map.
  const std::optional<std::string> known = topics_.Newest(channel.name);
  const std::string topic = known && MapWord(*known) == line ? *known : line;
  topics_.SetByOther(channel.name, "");
  std::optional<std::string> wire = WireTopic(channel, topic, server);
  if (!wire) return true;  // the channel was told why; the store keeps the line
  log_.Info("the channel " + channel.name + " was made afresh; its map comes back: " + topic);
  SendTopic(channel, topic, std::move(*wire), server);
  return true;
}

// :alice!al@example.net TOPIC #room :A-5m-B
// :alice!al@example.net TOPIC #room :        (topic removed)
void ChannelBot::OnTopic(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(0), server);
  if (channel == nullptr) return;
  const std::string_view wireTopic = message.Param(1);
  const std::string topic = DecodedTopic(wireTopic);
  if (server.IsMe(message.prefix)) {
    if (channel->topicsAnswered < channel->topicsSent) ++channel->topicsAnswered;
    // Our own line back: an older one must not take the store back.
    if (topics_.EchoedBack(channel->name, topic, wireTopic) == OwnEcho::Awaited) return;
    SaveTopic(PrefixNick(message.prefix), *channel, wireTopic);
    return;
  }
  // Somebody else's topic wins over every line of ours still waiting.
  const std::size_t dropped = paced_.Withdraw(channel->TopicPrefix());
  topics_.SetByOther(channel->name, topic);
  SaveTopic(PrefixNick(message.prefix), *channel, wireTopic);
  if (dropped > 0) {
    log_.Info(std::string(PrefixNick(message.prefix)) + " set the topic of " + channel->name +
              "; the map waiting to be published was dropped");
    std::string setter;
    try {
      setter = codec_.Decode(PrefixNick(message.prefix));
    } catch (const EncodingError&) {
      setter = "*";
    }
    SendNotice(*channel, OverriddenNotice(language_, setter), server);
  }
}

// :irc.example.net 482 distbot #room :You are not channel operator
// The TOPICs sent before the first refusal are refused one by one; the
// players hear of it once: the lines still awaited are given up, and the
// store goes back to the topic the channel shows.
void ChannelBot::OnNeedsOps(const Message& message, const ServerState& server) {
  Channel* channel = Find(message.Param(1), server);
  if (channel == nullptr) return;
  const bool answersOurTopic = channel->topicsAnswered < channel->topicsSent;
  if (answersOurTopic) ++channel->topicsAnswered;
  if (answersOurTopic && channel->topicsAnswered <= channel->refusalNoticeCovers) return;
  channel->refusalNoticeCovers = channel->topicsSent;
  log_.Warning("no channel-operator status in " + channel->name + ", the topic stays");
  if (topics_.Awaits(channel->name)) {
    RollBack(*channel, server, true);
  } else {
    SendNotice(*channel, NeedsOpsNotice(language_), server);
  }
}

void ChannelBot::OnDeparture(std::string_view line) {
  for (Channel& channel : channels_) {
    if (!line.starts_with(channel.TopicPrefix())) continue;
    ++channel.topicsSent;
    topics_.StillWaiting(channel.name, now_());
  }
}

// A topic that does not come back in time was lost or refused without a
// word: the store goes back to what the channel shows. The time counts from
// when the line left the flood queue.
void ChannelBot::CheckEchoes(const ServerState& server) {
  const auto now = now_();
  for (const std::string& name : topics_.Overdue(now, kEchoTimeLimit)) {
    const auto channel = std::find_if(channels_.begin(), channels_.end(),
                                      [&name](const Channel& each) { return each.name == name; });
    if (channel == channels_.end() || paced_.Holds(channel->TopicPrefix())) continue;
    log_.Warning("the server did not show the topic of " + name + " within " +
                 std::to_string(kEchoTimeLimit.count()) + " s");
    RollBack(*channel, server, false);
  }
}

void ChannelBot::RollBack(const Channel& channel, const ServerState& server, bool refused) {
  paced_.Withdraw(channel.TopicPrefix());
  const std::optional<std::string> shown = topics_.RollBack(channel.name);
  if (!shown) return;
  std::string wireShown;
  try {
    wireShown = codec_.Encode(*shown);
  } catch (const EncodingError&) {
  }
  const std::string map = SaveTopic("*", channel, wireShown);
  SendNotice(channel,
             refused ? RefusedTopicNotice(language_, map) : UnechoedTopicNotice(language_, map),
             server);
}

// The channel's stored line in UTF-8, "" for none.
std::string ChannelBot::ShownMap(const Channel& channel) const {
  const Reply stored = roundTrip_.StoredLine("*", channel.name);
  return stored.kind == ReplyKind::Topic ? std::string(stored.TextUtf8()) : std::string();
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
  std::string typed;  // what follows the command word, for a !set
  try {
    typed = codec_.Decode(text.substr(
        static_cast<std::size_t>(wireWord.data() - text.data()) + wireWord.size()));
  } catch (const EncodingError&) {
  }
  if (FirstControlCharacter(typed)) typed.clear();  // chat, never topic text
  RunCommand(nick, *channel, word, server, typed);
}

void ChannelBot::RunCommand(std::string_view nick, const Channel& channel,
                            std::string_view argumentWord, const ServerState& server,
                            std::string_view typed) {
  const std::optional<std::string> topic = topics_.Newest(channel.name);
  CommandResult result = topic ? roundTrip_.Run(nick, channel.name, argumentWord, *topic)
                               : roundTrip_.Run(nick, channel.name, argumentWord);
  // `!set,Orc-5m-Bob | round 2`: the text after the word follows the map.
  if (result.kind == CommandResult::Kind::Publish && result.command == CommandExport::Set &&
      !Trim(typed).empty()) {
    result.topic = TopicWithTypedText(result.reply.TextUtf8(), typed, topic.value_or(""),
                                      Cp932ToUtf8(result.priorLineCp932));
  }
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
    case CommandResult::Kind::Publish:
    case CommandResult::Kind::Withheld:
      break;
  }
  log_.Info(std::string(nick) + " in " + channel.name + ": " + std::string(argumentWord) +
            " -> " + std::string(ExportName(result.command)));
  if (result.kind == CommandResult::Kind::Withheld) {
    SendNotice(channel, WithheldText(result.withheld, result.reply.TextUtf8(), language_),
               server);
  } else if (result.kind == CommandResult::Kind::Publish) {
    PublishLine(nick, channel, result, server);
  } else {
    Answer(channel, result, server);
  }
}

// The help as few NOTICEs as its items fit into, cut only between items.
// While the channel's help still waits in the queue, a repeated !help adds
// nothing: otherwise one player repeating it could fill the queue, and the
// moves of everybody else would find no room for their topics.
void ChannelBot::SendHelp(const Channel& channel, const ServerState& server) {
  const std::size_t room = MaxRelayedText(server.PrefixOrEstimate(), "NOTICE", channel.wire);
  std::vector<std::string> notices;
  for (const std::string& line :
       JoinToFit(HelpItems(roundTrip_.triggers(), language_), " | ", room, codec_)) {
    std::ranges::move(NoticeLines(channel, line, server), std::back_inserter(notices));
  }
  if (notices.empty() || paced_.Holds(notices.front())) return;
  QueueAll(std::move(notices));
}

void ChannelBot::PublishLine(std::string_view nick, const Channel& channel,
                             const CommandResult& result, const ServerState& server) {
  std::optional<std::string> wire = WireTopic(channel, result.topic, server);
  if (!wire) return;
  if (!roundTrip_.Keep(SetterWord(nick), channel.name, result)) {
    SendNotice(channel, WithheldText(Withheld::OneLabel, result.reply.TextUtf8(), language_),
               server);
    return;
  }
  log_.Info("stored the line of " + channel.name + ": " + std::string(result.reply.TextUtf8()));
  SendTopic(channel, result.topic, std::move(*wire), server);
}

// A reply that is no new line: a notice, or why there is none.
void ChannelBot::Answer(const Channel& channel, const CommandResult& result,
                        const ServerState& server) {
  const Reply& reply = result.reply;
  if (reply.kind == ReplyKind::Nothing) {
    SendNotice(channel, EmptyReplyText(result.emptyCause, language_), server);
    return;
  }
  if (!reply.problem.empty()) {
    log_.Warning("the library answered bytes that are not CP932: " + reply.problem);
    SendNotice(channel, UnsendableReplyNotice(language_, "UTF-8"), server);
    return;
  }
  if (reply.kind == ReplyKind::Notice) {
    SendNotice(channel, reply.TextUtf8(), server);
    return;
  }
  log_.Warning("the library answered an unknown line: " +
               std::string(SplitReply(reply.cp932).verb));
}

std::optional<std::string> ChannelBot::WireTopic(const Channel& channel,
                                                 std::string_view utf8Topic,
                                                 const ServerState& server) {
  std::string wireTopic;
  try {
    wireTopic = codec_.Encode(utf8Topic);
  } catch (const EncodingError&) {
    SendNotice(channel, UnsendableReplyNotice(language_, NameOf(codec_.encoding())), server);
    return std::nullopt;
  }
  // The whole topic counts, the text kept behind the map included.
  const std::size_t limit = MaxTopicBytes(server.Echo(), channel.wire);
  if (wireTopic.size() > limit) {
    log_.Info("the topic of " + channel.name + " takes " + std::to_string(wireTopic.size()) +
              " bytes, more than the " + std::to_string(limit) + " it holds");
    SendNotice(channel, TopicTooLongNotice(language_, wireTopic.size(), limit), server);
    return std::nullopt;
  }
  return wireTopic;
}

// Queues the TOPIC in the place of an older one of the channel still
// waiting, and notes what the server will show back.
void ChannelBot::SendTopic(const Channel& channel, std::string_view utf8Topic,
                           std::string wireTopic, const ServerState& server) {
  const std::string prefix = channel.TopicPrefix();
  const FloodQueue::Placed placed = paced_.Replace(prefix, prefix + wireTopic);
  topics_.Published(channel.name, utf8Topic, wireTopic, now_(),
                    placed == FloodQueue::Placed::Replaced);
  queued_(placed != FloodQueue::Placed::Dropped);
  if (placed == FloodQueue::Placed::Dropped) {
    log_.Warning("too many lines wait to be sent; the topic of " + channel.name +
                 " was dropped");
    RollBack(channel, server, false);
  }
}

void ChannelBot::SendNotice(const Channel& channel, std::string_view utf8Text,
                            const ServerState& server) {
  QueueAll(NoticeLines(channel, utf8Text, server));
}

// The NOTICE lines that carry `utf8Text` to the channel, cut to fit.
std::vector<std::string> ChannelBot::NoticeLines(const Channel& channel,
                                                 std::string_view utf8Text,
                                                 const ServerState& server) const {
  const std::size_t room = MaxRelayedText(server.PrefixOrEstimate(), "NOTICE", channel.wire);
  std::vector<std::string> pieces;
  try {
    pieces = SplitToFit(utf8Text, room, codec_);
  } catch (const EncodingError&) {
    pieces = SplitToFit(UnsendableReplyNotice(language_, NameOf(codec_.encoding())), room,
                        codec_);
  }
  for (std::string& piece : pieces) piece.insert(0, "NOTICE " + channel.wire + " :");
  return pieces;
}

// Queues lines in order until the queue is full.
void ChannelBot::QueueAll(std::vector<std::string> lines) {
  for (std::string& line : lines) {
    if (!Queue(std::move(line))) return;
  }
}

std::string ChannelBot::DecodedTopic(std::string_view wireTopic) const {
  try {
    return codec_.Decode(wireTopic);
  } catch (const EncodingError&) {
    return {};
  }
}

// Returns the line the store holds afterwards (UTF-8, "" for none).
std::string ChannelBot::SaveTopic(std::string_view setter, const Channel& channel,
                                  std::string_view wireTopic) {
  // Save reads only the topic's first word, so only that must be
  // convertible; and only a word that reads as a map (or is the line the
  // store already holds) is handed over: an ordinary topic is no map.
  std::string topicCp932;
  try {
    topicCp932 = Utf8ToCp932(TopicMap(codec_.Decode(MapWord(wireTopic)), ShownMap(channel)));
  } catch (const EncodingError& error) {
    log_.Warning("the topic of " + channel.name + " cannot be stored (" + error.what() +
                 "), so its line is removed");
    topicCp932.clear();
  }
  try {
    roundTrip_.SaveTopic(SetterWord(setter), channel.name, topicCp932);
  } catch (const std::exception& error) {
    log_.Error("cannot store the topic of " + channel.name + ": " + error.what());
    return ShownMap(channel);
  }
  std::string stored = ShownMap(channel);
  log_.Info(stored.empty() ? "no line stored for " + channel.name + ": its topic holds no map"
                           : "stored the line of " + channel.name + ": " + stored);
  return stored;
}

}  // namespace distline::irc
