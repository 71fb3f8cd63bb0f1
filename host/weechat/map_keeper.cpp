/*
 * Keeps each played channel's battle map in step between the library's store and the channel
 * topic, and turns heard trigger messages into library round trips. Heard reads the typed word,
 * runs it through roundTrip_, hands HostOwn results to commands_, and passes the outcome to
 * Deliver. The topic events (TopicSet, TopicShown, TopicSetterShown, TopicRefused, Left,
 * CheckEchoes) use tables_ to tell this keeper's own echoes from other topics, and SaveTopic to
 * write the topic's map word to the store and cache it in the table's lineCp932. Two maps carry
 * state between events: lineBeforeJoin_ links a 332 to the 333 that follows it, and handSet_
 * counts TOPICs of ours still due after a hand-set topic.
 */
#include "host/weechat/map_keeper.h"

#include <algorithm>
#include <ctime>

#include "host/core/ascii.h"
#include "host/core/charset.h"
#include "host/core/command_text.h"
#include "host/core/forgiving_input.h"
#include "host/core/map_lines.h"
#include "host/core/printable_text.h"
#include "host/core/text_catalogue.h"
#include "host/core/topic.h"
#include "host/core/utf8.h"

namespace distline::weechat {

// std::time gives wall-clock seconds, used for history entries and own commands, unlike the steady
// Clock used for echo timing.
std::int64_t UnixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

MapKeeper::MapKeeper(const CommandRoundTrip& roundTrip, ClientSide& client)
    : roundTrip_(roundTrip), client_(client) {}

std::optional<std::string> MapKeeper::UseHistoryFile(const std::filesystem::path& folder) {
  return history_.UseFile(folder, UnixNow());
}

std::optional<std::string> MapKeeper::WriteHistory(bool force) {
  return history_.Write(TableHistory::Clock::now(), force);
}

// The word is first put through ForgiveCommandWord against the trigger table, and only its first
// field is looked up, so the arguments after the command name never affect the answer.
bool MapKeeper::IsTrigger(std::string_view word) const {
  const std::string forgiven = ForgiveCommandWord(roundTrip_.triggers(), word);
  return roundTrip_.triggers().Find(FirstField(forgiven)).has_value();
}

// <alice> !left, 3, Bob   and the rest is chat
// <gm>    !set,Orc-5m-Bob | round 2
void MapKeeper::Heard(const PlayedChannel& where, std::string_view nick, std::string_view text,
                      bool own, std::string_view identity) {
  // The typed word is split from the trailing text (typed.ignored); a message with no word is
  // plain chat and is dropped.
  const TypedWord typed = ReadTypedWord(text);
  if (typed.word.empty()) return;
  // Nothing runs in either case; only a word that would be a trigger earns the asker a notice, so
  // ordinary chat is never answered.
  if (const auto control = FirstControlCharacter(typed.word)) {
    // Chat may hold what it likes; a command with a control character
    // would carry it into the topic.
    if (IsTrigger(typed.word)) {
      TellAsker({where, nick, own, typed.word},
                ControlCharacterNotice(LanguageOf(where), *control));
    }
    return;
  }
  const std::string& channel = where.channel;
  TableState* table = tables_.Table(channel);
  // Read before Run, which receives the table and may change its newest topic; the trailing text
  // is joined to the topic as it stood before the command.
  const std::optional<std::string> topicBefore = tables_.Newest(channel);
  CommandResult result = roundTrip_.Run(nick, channel, typed.word, table,
                                        commands_.ChosenLabel(channel, {nick, identity}));
  // `!set,Orc-5m-Bob | round 2`: the text after the word follows the map.
  if (result.kind == CommandResult::Kind::Publish && result.command == CommandExport::Set &&
      !Trim(typed.ignored).empty() && !FirstControlCharacter(typed.ignored)) {
    // The new map, the typed trailing text and the old topic's remainder make up the topic, and
    // only when the trailing text is non-blank and free of control characters.
    result.topic = ComposeTopic(
        TopicWithTypedText(result.reply.TextUtf8(), typed.ignored,
                           ReadTopic(topicBefore.value_or(""), Cp932ToUtf8(result.priorLineCp932))));
  }
  if (result.kind == CommandResult::Kind::HostOwn) {
    // A HostOwn result is an action the keeper runs itself, with the asker's operator status and
    // the current time, and its result replaces the library's.
    OwnCommand command{result.action, nick, channel, typed.word, table,
                       client_.IsOperator(where, nick), UnixNow(), LanguageOf(where)};
    command.identity = identity;
    result = commands_.Run(command);
  }
  // The notice of a pass names the players of the label that acts now.
  commands_.NameTurnPlayers(channel, result);
  Deliver({where, nick, own, typed.word, identity}, result);
}

// :gm!u@h TOPIC #room :Orc-5m-Bob | round 2     (our own, echoed)
// :eve!u@h TOPIC #room :Friday 20:00            (somebody else's)
void MapKeeper::TopicSet(const PlayedChannel& where, std::string_view setter,
                         std::string_view topic, bool bySelf) {
  const std::string& channel = where.channel;
  // Any topic supersedes the one shown on joining, so a later 333 must not compare against that
  // stale record.
  lineBeforeJoin_.erase(channel);
  // Checked before the echo test: while a hand-set topic waits, each echo of ours is counted off
  // there and goes no further.
  if (bySelf && LandedAfterHandSet(where)) return;
  if (bySelf && tables_.EchoedBack(channel, topic, topic) == OwnEcho::Awaited) return;
  // Taken before SetByOther and SaveTopic change what the store holds, so the undo check below can
  // compare.
  const std::string before = MapNow(where);
  if (!bySelf) {
    const TableState* table = tables_.Table(channel);
    if (table != nullptr && !table->awaited.empty()) {
      NoteHandSet(where, setter, topic, table->awaited.size());
    }
  }
  tables_.SetByOther(channel, topic);
  SaveTopic(where, setter, topic, before);
  // A topic set by hand that pushed the map out is a change !undo takes back.
  if (!before.empty() && MapNow(where).empty()) {
    commands_.TopicSetByHand(channel, {setter}, topic, before, UnixNow());
  }
}

// :irc.example.net 332 gm #room :Orc-5m-Bob | round 2
void MapKeeper::TopicShown(const PlayedChannel& where, std::string_view topic) {
  const std::string before = MapNow(where);
  // Holds the store's map from before this 332 until the 333 that names the setter arrives.
  lineBeforeJoin_[where.channel] = before;
  tables_.SetByOther(where.channel, topic);
  // A turn order cut to fit: the next command builds on the whole one.
  TableState* table = tables_.Table(where.channel);
  if (auto whole = commands_.WithWholeOrder(where.channel, ReadTopic(topic)); whole && table) {
    table->SetNewest(std::move(*whole));
  }
  SaveTopic(where, "*", topic, before);
}

// :irc.example.net 333 gm #room gm!u@example.net 1765000000
void MapKeeper::TopicSetterShown(const PlayedChannel& where, bool bySelf) {
  // Acts only after TopicShown for the same channel; the record is removed on reading, so a
  // repeated 333 does nothing.
  const auto found = lineBeforeJoin_.find(where.channel);
  if (found == lineBeforeJoin_.end()) return;
  const std::string before = std::move(found->second);
  lineBeforeJoin_.erase(found);
  // Republishes only when the user's own nick set the shown topic and the store held a different,
  // non-empty map, e.g. stored A while the channel shows an older B.
  if (!bySelf || before.empty() || before == MapNow(where)) return;
  const std::string shown = tables_.Shown(where.channel).value_or("");
  const std::string topic = ComposeTopic({Cp932ToUtf8(before), ReadTopic(shown).rest});
  try {
    // TopicShown's save replaced the stored map with the shown one, so the newer map is put back
    // first; if that fails, nothing is published.
    roundTrip_.SaveTopic("*", where.channel, before);
  } catch (const std::exception& error) {
    return client_.Log("cannot store the map of " + where.channel + ": " + error.what());
  }
  client_.Log("the topic of " + where.channel +
              " shows an older map of yours; publishing the newer stored one");
  PublishOwn(where, topic);
  // Caching the republished map lets MapNow see it before the echo arrives.
  if (TableState* table = tables_.Table(where.channel)) table->lineCp932 = before;
}

// A topic the keeper publishes of its own (not for a player's command).
void MapKeeper::PublishOwn(const PlayedChannel& where, const std::string& topic) {
  // Registered before sending, so the echo comes back as an awaited one in TopicSet.
  tables_.Published(where.channel, topic, topic, Clock::now(), /*replacesWaiting=*/false);
  client_.PublishTopic(where, topic);
}

void MapKeeper::NoteHandSet(const PlayedChannel& where, std::string_view setter,
                            std::string_view topic, std::size_t ours) {
  const Language language = LanguageOf(where);
  client_.Log(std::string(setter) + " set the topic of " + where.channel +
              "; the maps still waiting to be published are dropped");
  client_.NoticeChannel(where, OverriddenNotice(language, setter));
  HandSet& handSet = handSet_[where.channel];
  handSet.topic = std::string(topic);
  // Counts add up over repeated hand-set topics, while only the latest topic is kept to put back.
  handSet.oursToLand += ours;
  handSet.since = Clock::now();
}

bool MapKeeper::LandedAfterHandSet(const PlayedChannel& where) {
  const auto found = handSet_.find(where.channel);
  if (found == handSet_.end()) return false;
  // With two of ours on their way, the first echo leaves one and returns true; the second reaches
  // zero and republishes the hand-set topic.
  if (--found->second.oursToLand > 0) return true;
  const std::string topic = std::move(found->second.topic);
  handSet_.erase(found);
  // The store holds the hand-set topic's map already; the channel shows ours.
  client_.Log("an older map reached " + where.channel +
              " after the topic set by hand; putting that topic back");
  PublishOwn(where, topic);
  return true;
}

void MapKeeper::TopicDeparted(const PlayedChannel& where, Clock::time_point now) {
  tables_.StillWaiting(where.channel, now);
}

void MapKeeper::CheckEchoes(const std::vector<PlayedChannel>& channels, Clock::time_point now) {
  // Overdue names channels whose TOPIC has not echoed in time; channels no longer in the played
  // list are skipped, and no notice goes out when RollBack has no shown topic.
  for (const std::string& name : tables_.Overdue(now, kEchoTimeLimit)) {
    const auto played = std::ranges::find_if(
        channels, [&name](const PlayedChannel& each) { return SameChannel(each.channel, name); });
    if (played == channels.end()) continue;
    client_.Log("the server did not show the topic of " + name + " within " +
                std::to_string(kEchoTimeLimit.count()) + " s");
    const std::string before = MapNow(*played);
    const std::optional<std::string> shown = tables_.RollBack(name);
    if (!shown) continue;
    SaveTopic(*played, "*", *shown, before);
    client_.NoticeChannel(*played,
                          UnechoedTopicNotice(LanguageOf(*played), ReadTopic(*shown).map));
  }
  // Ours never landed after a hand-set topic: that topic stands.
  std::erase_if(handSet_, [now](const auto& entry) {
    return now - entry.second.since > kEchoTimeLimit;
  });
}

// :irc.example.net 482 gm #room :You're not channel operator
void MapKeeper::TopicRefused(const PlayedChannel& where) {
  const std::string before = MapNow(where);
  handSet_.erase(where.channel);  // ours are refused: the hand-set topic stands
  // The shown topic comes back from tables_, and the store is saved to its map so the next command
  // builds on what the channel shows.
  const std::optional<std::string> shown = tables_.RollBack(where.channel);
  if (!shown) return;
  SaveTopic(where, "*", *shown, before);
  const std::string map = ReadTopic(*shown).map;
  const Language language = LanguageOf(where);
  client_.NoticeChannel(where, RefusedTopicNotice(language, map));
  client_.ShowInBuffer(where, NeedsOpsNotice(language));
}

void MapKeeper::Left(const PlayedChannel& where) {
  handSet_.erase(where.channel);
  const std::string before = MapNow(where);
  // Unlike a refusal, leaving rolls back silently: the channel is not told.
  if (const auto shown = tables_.RollBack(where.channel)) SaveTopic(where, "*", *shown, before);
}

void MapKeeper::NickChanged(std::string_view from, std::string_view to,
                            std::string_view identity) {
  // Nicks are matched ignoring ASCII case when the history follows the change.
  history_.RenameNick(from, to, identity, SameNickIgnoringAsciiCase);
}

std::vector<std::string> MapKeeper::Picture(const PlayedChannel& where) {
  const std::optional<std::string> line =
      roundTrip_.NewestLine("*", where.channel, tables_.Table(where.channel));
  PictureRoom room;
  // The picture is laid out for 100 columns.
  room.columns = 100;
  const std::string map = Cp932ToUtf8(line.value_or(""));
  // The turn order comes from the newest topic read against this same map.
  const std::string order = ShownOrderOf(ReadTopic(tables_.Newest(where.channel).value_or(""), map));
  return MapAnswerLines(map, room, roundTrip_.triggers(), LanguageOf(where), order);
}

void MapKeeper::SaveTopic(const PlayedChannel& where, std::string_view setter,
                          std::string_view topic, std::string_view ownLineCp932) {
  const std::string& channel = where.channel;
  TableState* table = tables_.Table(channel);
  // Save reads only the topic's first word, and only a word that reads as
  // a map (or is the line the store already holds) is handed over.
  std::string topicCp932;
  try {
    topicCp932 = Utf8ToCp932(ReadTopic(topic, Cp932ToUtf8(ownLineCp932)).map);
  } catch (const EncodingError&) {
    topicCp932.clear();  // a first word the library never wrote
  }
  try {
    // A store failure is logged and leaves the cached lineCp932 as it was.
    roundTrip_.SaveTopic(SetterWord(setter), channel, topicCp932);
  } catch (const std::exception& error) {
    client_.Log("cannot store the topic of " + channel + ": " + error.what());
    return;
  }
  const Reply stored = roundTrip_.StoredLine("*", channel);
  if (table != nullptr) {
    // An empty string still marks the cache as filled, so MapNow answers "no map" without asking
    // the store.
    table->lineCp932 =
        stored.kind == ReplyKind::Topic ? std::string(stored.TextCp932()) : std::string();
  }
}

std::string MapKeeper::MapNow(const PlayedChannel& where) {
  TableState* table = tables_.Table(where.channel);
  // A filled cache wins even when empty; only an unfilled one falls back to the store's newest
  // line.
  if (table != nullptr && table->lineCp932) return *table->lineCp932;
  return roundTrip_.NewestLine("*", where.channel, table).value_or("");
}

}  // namespace distline::weechat
