#include "host/irc/bot/topic_publisher.h"

#include <algorithm>

#include "host/core/charset.h"
#include "host/core/command_text.h"
#include "host/core/text_catalogue.h"
#include "host/core/topic.h"
#include "host/core/topic_budget.h"
#include "host/irc/bot/join_topic.h"
#include "host/irc/wire/line_budget.h"
#include "host/irc/bot/topic_lines.h"

namespace distline::irc {

TopicPublisher::TopicPublisher(const CommandRoundTrip& roundTrip, ChannelOutput& output,
                               const Log& log, FloodQueue::Clock now)
    : roundTrip_(roundTrip), output_(output), log_(log), now_(std::move(now)) {}

bool TopicPublisher::Publish(std::string_view nick, std::string_view command,
                             BotChannel& channel, const CommandResult& result,
                             const ServerState& server) {
  // An order too long for the topic leaves out labels before the topic is
  // refused (topic_budget.h); the table keeps the topic whole, so the next
  // command builds on the whole order.
  const std::string fitted =
      TopicWithinBudget(result.topic, result.reply.TextUtf8(),
                        MaxTopicBytes(server.Echo(), channel.wire),
                        [&codec = output_.codec()](std::string_view utf8) {
                          return codec.EncodedSize(utf8);
                        })
          .value_or(result.topic);
  std::optional<std::string> wire = WireTopic(channel, fitted, server);
  if (!wire) return false;
  const KeepResult kept = roundTrip_.Keep(SetterWord(nick), channel.name, result);
  const Language language = output_.LanguageOf(channel);
  if (!kept.stored) {
    log_.Error(NotStoredText(kept.cause, Language::English) + " for " + channel.name + ": " +
               std::string(result.reply.TextUtf8()));
    output_.SendNotice(channel, NotStoredText(kept.cause, language), server);
    return false;
  }
  log_.Info("stored the line of " + channel.name + ": " + std::string(result.reply.TextUtf8()));
  if (TableState* table = Table(channel)) {
    table->lineCp932 = std::string(result.reply.TextCp932());
  }
  SendTopic(channel, result.topic, std::move(*wire), server, nick, command);
  return true;
}

// :irc.example.net 332 distbot #room :A-5m-B
void TopicPublisher::OnTopicShown(BotChannel& channel, const Message& message, bool joining) {
  // On joining, the store's line is read once: it is kept aside until the
  // 333 that follows says who set the topic, and the topic is read with it.
  std::optional<std::string> storedCp932;
  if (joining) {
    const Reply stored = roundTrip_.StoredLine("*", channel.name);
    const bool hasLine = stored.kind == ReplyKind::Topic;
    storedCp932 = hasLine ? std::string(stored.TextCp932()) : std::string();
    channel.lineBeforeJoin = hasLine ? std::string(stored.TextUtf8()) : std::string();
    ForgetInFlight(channel);
  }
  const ShownTopic shown =
      ReadShownTopic(ShownTopic::Source::Found, channel.name, message.Param(2),
                     storedCp932 ? *storedCp932 : LineCp932(channel), output_.codec());
  tables_.SetByOther(channel.name, shown.topic);
  // A channel that shows the line the store holds, as at most joins, costs
  // no write, and its first command builds on that line without another read.
  const bool storedAlready = joining && !shown.parts.map.empty() &&
                             channel.lineBeforeJoin == shown.parts.map;
  if (!storedAlready) {
    SaveTopic(PrefixNick(message.prefix), channel, shown.parts.map);
  } else if (TableState* table = Table(channel)) {
    table->lineCp932 = std::move(storedCp932);
  }
  Raise(shown);
}

// :irc.example.net 333 distbot #room distbot!~distbot@127.0.0.1 1765000000
// A topic the bot set itself, older than the line it had stored: a TOPIC
// that never went out (the bot stopped, reconnected or was kicked). The
// stored line is the newest move; it goes back into the store and out.
void TopicPublisher::OnTopicSetter(BotChannel& channel, const Message& message,
                                   const ServerState& server) {
  if (const auto topic = tables_.Shown(channel.name)) {
    if (auto setter = ReadTopicSetter(message, channel.name, *topic, LineCp932(channel),
                                      output_.codec())) {
      Raise(*setter);
    }
  }
  if (!channel.lineBeforeJoin) return;
  const std::string before = std::move(*channel.lineBeforeJoin);
  channel.lineBeforeJoin.reset();
  if (!server.support.SameName(PrefixNick(message.Param(2)), server.nick)) return;
  const std::optional<std::string> topic =
      TopicToRepublish(tables_.Shown(channel.name).value_or(""), before);
  if (!topic) return;
  std::optional<std::string> wire = WireTopic(channel, *topic, server);
  if (!wire) return;
  try {
    roundTrip_.SaveTopic("*", channel.name, Utf8ToCp932(before));
  } catch (const std::exception& error) {
    log_.Error("cannot store the line of " + channel.name + " again: " + error.what());
    return;
  }
  if (TableState* table = Table(channel)) table->lineCp932.reset();
  log_.Info(channel.name + " shows an older map the bot set; publishing the newer stored line: " +
            *topic);
  SendTopic(channel, *topic, std::move(*wire), server);
}

// :irc.example.net 366 distbot #room :End of NAMES list
// A join that ends its names list without a 332 found no topic. When the bot
// is alone there, the server has made the channel afresh (after a restart,
// say): it gets its map back. With other people in it, the channel really
// has no map, and the store forgets its line as well.
void TopicPublisher::OnNoTopic(BotChannel& channel, const Message& message,
                               const ServerState& server) {
  ForgetInFlight(channel);
  if (channel.othersInNames == 0 && Restore(channel, server)) return;
  if (StoredMap(channel).empty()) return ForgetMap(channel, PrefixNick(message.prefix));
  // Others are there and the topic is empty. Only the channel's creation
  // time, against the bot's last contact, can show that a person cleared it
  // while the bot was away; without either the stored map wins.
  if (ContactBefore(channel) && output_.Queue("MODE " + channel.wire)) {
    channel.awaitingCreation = true;
    return;
  }
  log_.Info("nothing shows that a person cleared the topic of " + channel.name +
            "; the stored map stands");
  Restore(channel, server);
}

// :irc.example.net 329 distbot #room 1765000000
void TopicPublisher::OnCreationTime(BotChannel& channel, const Message& message,
                                    const ServerState& server) {
  if (!channel.awaitingCreation) return;
  channel.awaitingCreation = false;
  const std::optional<std::time_t> contact = ContactBefore(channel);
  if (contact && MadeWhileAway(message.Param(2), *contact) && Restore(channel, server)) {
    return;
  }
  ForgetMap(channel, PrefixNick(message.prefix));
}

void TopicPublisher::ForgetMap(const BotChannel& channel, std::string_view setter) {
  tables_.SetByOther(channel.name, "");
  SaveTopic(setter, channel, "");
}

void TopicPublisher::OnKicked(BotChannel& channel) {
  DropWaitingForRoom(channel);
  output_.paced().Withdraw(TopicTag(channel));
  ForgetInFlight(channel);
  if (Table(channel) != nullptr) {
    // Nothing is awaited any more; the newest line stays the one to build on.
    if (const auto newest = tables_.Newest(channel.name)) {
      tables_.SetByOther(channel.name, *newest);
    }
  }
}

bool TopicPublisher::Restore(BotChannel& channel, const ServerState& server) {
  const std::string line = StoredMap(channel);
  if (line.empty()) return false;
  const std::string topic = KnownTopicOf(channel, line);
  tables_.SetByOther(channel.name, "");
  std::optional<std::string> wire = WireTopic(channel, topic, server);
  if (!wire) return true;  // the channel was told why; the store keeps the line
  log_.Info("the channel " + channel.name + " was made afresh; its map comes back: " + topic);
  SendTopic(channel, topic, std::move(*wire), server);
  return true;
}

// :alice!al@example.net TOPIC #room :A-5m-B
// :alice!al@example.net TOPIC #room :        (topic removed)
void TopicPublisher::OnTopic(BotChannel& channel, const Message& message,
                             const ServerState& server) {
  const std::string_view wireTopic = message.Param(1);
  if (server.IsMe(message.prefix)) return OnOwnTopic(channel, message, server);
  const std::string lineBefore = LineCp932(channel);
  ShownTopic shown = ReadShownTopic(ShownTopic::Source::Other, channel.name, wireTopic,
                                    lineBefore, output_.codec());
  shown.lineBeforeCp932 = lineBefore;
  shown.who = DecodedTopic(PrefixNick(message.prefix));
  if (shown.who.empty()) shown.who = "*";
  // Somebody else's topic wins over every line of ours still waiting; one
  // already on its way may still land after it, and is answered then.
  std::size_t dropped = output_.paced().Withdraw(TopicTag(channel));
  if (channel.topics.held) ++dropped;
  channel.topics.held.reset();
  if (DropWaitingForRoom(channel)) ++dropped;
  ForgetTurnNotices(channel);
  const bool inFlight = InFlight(channel);
  if (inFlight) NoteHandSet(channel, wireTopic, PrefixNick(message.prefix), dropped > 0);
  tables_.SetByOther(channel.name, shown.topic);
  SaveTopic(PrefixNick(message.prefix), channel, shown.parts.map);
  if (dropped > 0 && !inFlight) TellOverridden(channel, PrefixNick(message.prefix), server);
  Raise(shown);
}

// Our own line back: an older one must not take the store back.
void TopicPublisher::OnOwnTopic(BotChannel& channel, const Message& message,
                                const ServerState& server) {
  const std::string_view wireTopic = message.Param(1);
  ShownTopic shown = ReadShownTopic(ShownTopic::Source::Ours, channel.name, wireTopic,
                                    LineCp932(channel), output_.codec());
  shown.who = server.nick;
  if (TableState* table = Table(channel); table && table->topicsAnswered < table->topicsSent) {
    ++table->topicsAnswered;
  }
  if (channel.topics.handSet) {
    PutHandSetBack(channel, server);
    return Raise(shown);
  }
  AwaitedTopic cameBack;
  const OwnEcho echo = tables_.EchoedBack(channel.name, shown.topic, wireTopic, &cameBack);
  if (!cameBack.who.empty()) {
    shown.who = std::move(cameBack.who);
    shown.what = std::move(cameBack.what);
  }
  ReleaseHeld(channel, server);
  if (echo == OwnEcho::Unawaited) SaveTopic(PrefixNick(message.prefix), channel, shown.parts.map);
  Raise(shown);
}

// :irc.example.net 482 distbot #room :You are not channel operator
// The TOPICs sent before the first refusal are refused one by one; the
// players hear of it once: the lines still awaited are given up, and the
// store goes back to the topic the channel shows.
void TopicPublisher::OnNeedsOps(BotChannel& channel, const ServerState& server) {
  TableState* table = Table(channel);
  if (table != nullptr) {
    const bool answersOurTopic = table->topicsAnswered < table->topicsSent;
    if (answersOurTopic) ++table->topicsAnswered;
    if (answersOurTopic && table->topicsAnswered <= table->refusalNoticeCovers) return;
    table->refusalNoticeCovers = table->topicsSent;
  }
  SettleHandSet(channel, server);  // ours was refused: the hand-set topic stands
  channel.topics.held.reset();
  ForgetTurnNotices(channel);
  log_.Warning("no channel-operator status in " + channel.name + ", the topic stays");
  if (tables_.Awaits(channel.name)) {
    RollBack(channel, server, true);
  } else {
    output_.SendNotice(channel, NeedsOpsNotice(output_.LanguageOf(channel)), server);
  }
}

void TopicPublisher::OnDeparture(const LineTag& tag) {
  if (tag.kind != LineTag::Kind::Topic) return;
  if (TableState* table = tables_.Table(tag.channel)) ++table->topicsSent;
  tables_.StillWaiting(tag.channel, now_());
}

// A topic that does not come back in time was lost or refused without a
// word: the store goes back to what the channel shows. The time counts from
// when the line left the flood queue.
void TopicPublisher::CheckEchoes(ChannelRecords& channels, const ServerState& server) {
  for (const std::string& name : tables_.Overdue(now_(), kEchoTimeLimit)) {
    BotChannel* channel = channels.FindByName(name);
    if (channel == nullptr || output_.paced().Holds(TopicTag(*channel)) ||
        channel->topics.waitingForRoom) {
      continue;
    }
    log_.Warning("the server did not show the topic of " + name + " within " +
                 std::to_string(kEchoTimeLimit.count()) + " s");
    ForgetInFlight(*channel);  // the next TOPIC need not wait for that one
    RollBack(*channel, server, false);
  }
  SettleOverdueHandSets(channels, server);
}

void TopicPublisher::RollBack(BotChannel& channel, const ServerState& server, bool refused) {
  DropWaitingForRoom(channel);
  output_.paced().Withdraw(TopicTag(channel));
  channel.topics.held.reset();
  ForgetTurnNotices(channel);
  SettleHandSet(channel, server);
  GiveUp(channel);  // the channel shows none of them
  const std::optional<std::string> shown = tables_.RollBack(channel.name);
  if (!shown) return;
  const std::string map = SaveTopic("*", channel, ReadTopic(*shown, StoredMap(channel)).map);
  const Language language = output_.LanguageOf(channel);
  output_.SendNotice(
      channel, refused ? RefusedTopicNotice(language, map) : UnechoedTopicNotice(language, map),
      server);
}

std::string TopicPublisher::StoredMap(const BotChannel& channel) const {
  const Reply stored = roundTrip_.StoredLine("*", channel.name);
  return stored.kind == ReplyKind::Topic ? std::string(stored.TextUtf8()) : std::string();
}

std::string TopicPublisher::LineCp932(const BotChannel& channel) {
  if (const TableState* table = Table(channel); table != nullptr && table->lineCp932) {
    return *table->lineCp932;
  }
  const Reply stored = roundTrip_.StoredLine("*", channel.name);
  return stored.kind == ReplyKind::Topic ? std::string(stored.TextCp932()) : std::string();
}

std::optional<std::string> TopicPublisher::WireTopic(const BotChannel& channel,
                                                     std::string_view utf8Topic,
                                                     const ServerState& server) {
  std::string wireTopic;
  try {
    wireTopic = output_.codec().Encode(utf8Topic);
  } catch (const EncodingError&) {
    output_.SendNotice(channel,
                       UnsendableReplyNotice(output_.LanguageOf(channel),
                                             NameOf(output_.codec().encoding())),
                       server);
    return std::nullopt;
  }
  // The whole topic counts, the text kept behind the map included.
  const std::size_t limit = MaxTopicBytes(server.Echo(), channel.wire);
  if (wireTopic.size() > limit) {
    log_.Info("the topic of " + channel.name + " takes " + std::to_string(wireTopic.size()) +
              " bytes, more than the " + std::to_string(limit) + " it holds");
    output_.SendNotice(
        channel, TopicTooLongNotice(output_.LanguageOf(channel), wireTopic.size(), limit), server);
    return std::nullopt;
  }
  return wireTopic;
}

std::string TopicPublisher::DecodedTopic(std::string_view wireTopic) const {
  try {
    return output_.codec().Decode(wireTopic);
  } catch (const EncodingError&) {
    return {};
  }
}

std::string TopicPublisher::SaveTopic(std::string_view setter, const BotChannel& channel,
                                      std::string_view map) {
  // Only the map of a topic is handed over: an ordinary topic is no map,
  // and no word CP932 cannot write is one (see topic.h).
  const std::string topicCp932 = Utf8ToCp932(map);
  try {
    roundTrip_.SaveTopic(SetterWord(setter), channel.name, topicCp932);
  } catch (const std::exception& error) {
    log_.Error("cannot store the topic of " + channel.name + ": " + error.what());
    return StoredMap(channel);
  }
  // What the store holds now is the map the next command builds on.
  const Reply reply = roundTrip_.StoredLine("*", channel.name);
  std::string stored;
  if (reply.kind == ReplyKind::Topic) {
    stored = std::string(reply.TextUtf8());
    if (TableState* table = Table(channel)) table->lineCp932 = std::string(reply.TextCp932());
  }
  log_.Info(stored.empty() ? "no line stored for " + channel.name + ": its topic holds no map"
                           : "stored the line of " + channel.name + ": " + stored);
  return stored;
}

}  // namespace distline::irc
