#include "host/weechat/map_keeper.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "host/core/ascii.h"
#include "host/core/charset.h"
#include "host/core/forgiving_input.h"
#include "host/core/map_lines.h"
#include "host/core/text_catalogue.h"
#include "host/core/topic.h"
#include "host/core/utf8.h"

namespace distline::weechat {

std::int64_t UnixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string SetterWord(std::string_view nick) {
  const bool plain = !nick.empty() && std::ranges::all_of(nick, [](char byte) {
    return byte > 0x20 && byte < 0x7F;
  });
  return plain ? std::string(nick) : "*";
}

std::optional<std::string> FirstControlCharacter(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    unsigned code = 0x100;
    if (byte < 0x20 || byte == 0x7F) {
      code = byte;
    } else if (byte == 0xC2 && at + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[at + 1]);
      if (next >= 0x80 && next <= 0x9F) code = next;
    }
    if (code == 0x100) continue;
    char shown[8];
    std::snprintf(shown, sizeof shown, "\\x%02X", code);
    return std::string(shown);
  }
  return std::nullopt;
}

MapKeeper::MapKeeper(const CommandRoundTrip& roundTrip, ClientSide& client, Language language)
    : roundTrip_(roundTrip), client_(client), language_(language) {}

std::optional<std::string> MapKeeper::UseHistoryFile(const std::filesystem::path& folder) {
  return history_.UseFile(folder, UnixNow());
}

std::optional<std::string> MapKeeper::WriteHistory(bool force) {
  return history_.Write(TableHistory::Clock::now(), force);
}

bool MapKeeper::IsTrigger(std::string_view word) const {
  const std::string forgiven = ForgiveCommandWord(roundTrip_.triggers(), word);
  return roundTrip_.triggers().Find(FirstField(forgiven)).has_value();
}

// <alice> !left, 3, Bob   and the rest is chat
// <gm>    !set,Orc-5m-Bob | round 2
void MapKeeper::Heard(const PlayedChannel& where, std::string_view nick, std::string_view text,
                      bool own) {
  const TypedWord typed = ReadTypedWord(text);
  if (typed.word.empty()) return;
  if (const auto control = FirstControlCharacter(typed.word)) {
    // Chat may hold what it likes; a command with a control character
    // would carry it into the topic.
    if (IsTrigger(typed.word)) {
      TellAsker({where, nick, own, typed.word}, ControlCharacterNotice(language_, *control));
    }
    return;
  }
  const std::string& channel = where.channel;
  TableState* table = tables_.Table(channel);
  const std::optional<std::string> topicBefore = tables_.Newest(channel);
  CommandResult result = roundTrip_.Run(nick, channel, typed.word, table,
                                        commands_.ChosenLabel(channel, nick));
  // `!set,Orc-5m-Bob | round 2`: the text after the word follows the map.
  if (result.kind == CommandResult::Kind::Publish && result.command == CommandExport::Set &&
      !Trim(typed.ignored).empty() && !FirstControlCharacter(typed.ignored)) {
    result.topic = ComposeTopic(
        TopicWithTypedText(result.reply.TextUtf8(), typed.ignored,
                           ReadTopic(topicBefore.value_or(""), Cp932ToUtf8(result.priorLineCp932))));
  }
  if (result.kind == CommandResult::Kind::HostOwn) {
    result = commands_.Run({result.action, nick, channel, typed.word, table,
                            client_.IsOperator(where, nick), UnixNow(), language_});
  }
  Deliver({where, nick, own, typed.word}, result);
}

// :gm!u@h TOPIC #room :Orc-5m-Bob | round 2     (our own, echoed)
// :eve!u@h TOPIC #room :Friday 20:00            (somebody else's)
void MapKeeper::TopicSet(const PlayedChannel& where, std::string_view setter,
                         std::string_view topic, bool bySelf) {
  const std::string& channel = where.channel;
  lineBeforeJoin_.erase(channel);
  if (bySelf && tables_.EchoedBack(channel, topic, topic) == OwnEcho::Awaited) return;
  const std::string before = MapNow(where);
  tables_.SetByOther(channel, topic);
  SaveTopic(where, setter, topic, before);
  // A topic set by hand that pushed the map out is a change !undo takes back.
  if (!before.empty() && MapNow(where).empty()) {
    commands_.TopicSetByHand(channel, setter, topic, before, UnixNow());
  }
}

// :irc.example.net 332 gm #room :Orc-5m-Bob | round 2
void MapKeeper::TopicShown(const PlayedChannel& where, std::string_view topic) {
  const std::string before = MapNow(where);
  lineBeforeJoin_[where.channel] = before;
  tables_.SetByOther(where.channel, topic);
  SaveTopic(where, "*", topic, before);
}

// :irc.example.net 333 gm #room gm!u@example.net 1765000000
void MapKeeper::TopicSetterShown(const PlayedChannel& where, bool bySelf) {
  const auto found = lineBeforeJoin_.find(where.channel);
  if (found == lineBeforeJoin_.end()) return;
  const std::string before = std::move(found->second);
  lineBeforeJoin_.erase(found);
  if (!bySelf || before.empty() || before == MapNow(where)) return;
  const std::string shown = tables_.Shown(where.channel).value_or("");
  const std::string topic = ComposeTopic({Cp932ToUtf8(before), ReadTopic(shown).rest});
  try {
    roundTrip_.SaveTopic("*", where.channel, before);
  } catch (const std::exception& error) {
    return client_.Log("cannot store the map of " + where.channel + ": " + error.what());
  }
  client_.Log("the topic of " + where.channel +
              " shows an older map of yours; publishing the newer stored one");
  tables_.Published(where.channel, topic, topic, TableStates::TimePoint::clock::now(),
                    /*replacesWaiting=*/false);
  if (TableState* table = tables_.Table(where.channel)) table->lineCp932 = before;
  client_.PublishTopic(where, topic);
}

// :irc.example.net 482 gm #room :You're not channel operator
void MapKeeper::TopicRefused(const PlayedChannel& where) {
  const std::string before = MapNow(where);
  const std::optional<std::string> shown = tables_.RollBack(where.channel);
  if (!shown) return;
  SaveTopic(where, "*", *shown, before);
  const std::string map = ReadTopic(*shown).map;
  client_.NoticeChannel(where, RefusedTopicNotice(language_, map));
  client_.ShowInBuffer(where, NeedsOpsNotice(language_));
}

void MapKeeper::Left(const PlayedChannel& where) {
  const std::string before = MapNow(where);
  if (const auto shown = tables_.RollBack(where.channel)) SaveTopic(where, "*", *shown, before);
}

void MapKeeper::NickChanged(std::string_view from, std::string_view to) {
  history_.RenameNick(from, to, SameNickIgnoringAsciiCase);
}

std::vector<std::string> MapKeeper::Picture(const PlayedChannel& where) {
  const std::optional<std::string> line =
      roundTrip_.NewestLine("*", where.channel, tables_.Table(where.channel));
  PictureRoom room;
  room.columns = 100;
  return MapAnswerLines(Cp932ToUtf8(line.value_or("")), room, roundTrip_.triggers(), language_);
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
    roundTrip_.SaveTopic(SetterWord(setter), channel, topicCp932);
  } catch (const std::exception& error) {
    client_.Log("cannot store the topic of " + channel + ": " + error.what());
    return;
  }
  const Reply stored = roundTrip_.StoredLine("*", channel);
  if (table != nullptr) {
    table->lineCp932 =
        stored.kind == ReplyKind::Topic ? std::string(stored.TextCp932()) : std::string();
  }
}

std::string MapKeeper::MapNow(const PlayedChannel& where) {
  TableState* table = tables_.Table(where.channel);
  if (table != nullptr && table->lineCp932) return *table->lineCp932;
  return roundTrip_.NewestLine("*", where.channel, table).value_or("");
}

}  // namespace distline::weechat
