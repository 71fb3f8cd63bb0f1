// How the plugin presents a command's result: what goes to the channel
// (a new topic, the answer to a query, the map's picture), what to the
// player who asked alone, and what only into the user's own buffer.
#include <chrono>

#include "host/core/ascii.h"
#include "host/core/charset.h"
#include "host/core/help_text.h"
#include "host/core/map_lines.h"
#include "host/core/query_answer.h"
#include "host/core/text_catalogue.h"
#include "host/weechat/map_keeper.h"

namespace distline::weechat {

namespace {

// The bytes a NOTICE's text may take: a 512-byte line less the sender's
// prefix, the command and the target, with room to spare for a long host.
constexpr std::size_t kNoticeTextBytes = 360;

// A TOPIC line, like every IRC line, holds 510 bytes: the echo that comes
// back carries the user's prefix (nick!user@host, at most about 100 bytes
// on common servers) and the channel before the topic.
constexpr std::size_t kTopicLineRoom = 510 - 100 - sizeof(" TOPIC  :");

// Items joined by " | " into as few lines as fit `room` bytes; an item
// longer than a line stands alone.
std::vector<std::string> JoinItems(const std::vector<std::string>& items, std::size_t room) {
  std::vector<std::string> lines;
  for (const std::string& item : items) {
    if (!lines.empty() && lines.back().size() + 3 + item.size() <= room) {
      lines.back() += " | " + item;
    } else {
      lines.push_back(item);
    }
  }
  return lines;
}

}  // namespace

void MapKeeper::Deliver(const Asker& asker, const CommandResult& result) {
  using Kind = CommandResult::Kind;
  switch (result.kind) {
    case Kind::NoTrigger:
    case Kind::HostOwn:
      return;
    case Kind::Answered:
      for (const std::string& line : result.answer) TellAsker(asker, line);
      return;
    case Kind::Help:
      return SendHelp(asker);
    case Kind::Map: {
      PictureRoom room;
      room.columns = kChatPictureColumns;
      room.bytes = kNoticeTextBytes;
      for (const std::string& row :
           MapAnswerLines(result.map, room, roundTrip_.triggers(), language_)) {
        TellChannel(asker.where, row);
      }
      return;
    }
    case Kind::Refused:
      return TellAsker(asker, RefusalText(*result.refusal, language_));
    case Kind::Unmappable:
      return TellAsker(asker, UnmappableInputNotice(
                                  language_, DescribeEncodingProblem(result.unmappable, language_)));
    case Kind::Unusable:
      return TellAsker(
          asker, NotSentText(result.channelFault
                                 ? UnstorableChannelText(asker.where.channel,
                                                         *result.channelFault, language_)
                                 : UnusableWordText(result.problem, language_),
                             language_));
    case Kind::Withheld:
      return TellAsker(asker, WithheldText(result.withheld, result.reply.TextUtf8(),
                                           SetWordFor(roundTrip_.triggers(), language_),
                                           language_));
    case Kind::Publish:
      return Publish(asker, result);
    case Kind::Replied:
      return Answer(asker, result);
  }
}

// A new line: kept by the store first, so that the next command builds on
// it even while the TOPIC waits in the client's queue; then out.
void MapKeeper::Publish(const Asker& asker, const CommandResult& result) {
  const PlayedChannel& where = asker.where;
  std::size_t limit = kTopicLineRoom - where.channel.size();
  if (const auto topicLength = client_.TopicLimit(where); topicLength && *topicLength < limit) {
    limit = *topicLength;
  }
  if (result.topic.size() > limit) {
    return TellAsker(asker, TopicTooLongNotice(language_, result.topic.size(), limit));
  }
  const KeepResult kept = roundTrip_.Keep(SetterWord(asker.nick), where.channel, result);
  if (!kept.stored) {
    client_.Log(NotStoredText(kept.cause, Language::English) + " for " + where.channel);
    return client_.NoticeChannel(where, NotStoredText(kept.cause, language_));
  }
  commands_.Published(asker.nick, where.channel, asker.typedWord, result, UnixNow());
  tables_.Published(where.channel, result.topic, result.topic, TableStates::TimePoint::clock::now(),
                    /*replacesWaiting=*/false);
  if (TableState* table = tables_.Table(where.channel)) {
    table->lineCp932 = std::string(result.reply.TextCp932());
  }
  client_.PublishTopic(where, result.topic);
}

// A reply that is no new line: the answer to a query for the channel, or
// for the player why there is none.
void MapKeeper::Answer(const Asker& asker, const CommandResult& result) {
  const Reply& reply = result.reply;
  if (reply.kind == ReplyKind::Nothing) {
    return TellAsker(asker, EmptyReplyText(result.emptyCause, language_));
  }
  if (!reply.problem.empty()) {
    client_.Log("the library answered bytes that are not CP932: " + reply.problem);
    return TellAsker(asker, UnsendableReplyNotice(language_, "UTF-8"));
  }
  if (reply.kind != ReplyKind::Notice) {
    return client_.Log("the library answered an unknown line: " + std::string(reply.utf8));
  }
  const std::string_view text = reply.TextUtf8();
  const auto answer =
      PresentQueryAnswer(result.command, result.commandTextCp932, text, language_);
  TellChannel(asker.where, answer.value_or(std::string(text)));
}

// What is meant for the player who asked alone. The user's own answers
// stay in the user's buffer: a NOTICE to oneself would only come back.
void MapKeeper::TellAsker(const Asker& asker, std::string_view text) {
  if (asker.own) return client_.ShowInBuffer(asker.where, text);
  if (!chatter_.Allow("player " + AsciiLower(asker.nick), ChatterBudget::Clock::now())) return;
  client_.NoticePlayer(asker.where, asker.nick, "[" + asker.where.channel + "] " + std::string(text));
}

void MapKeeper::TellChannel(const PlayedChannel& where, std::string_view text) {
  if (!chatter_.Allow("channel " + AsciiLower(where.channel), ChatterBudget::Clock::now())) return;
  client_.NoticeChannel(where, text);
}

void MapKeeper::SendHelp(const Asker& asker) {
  const std::size_t room = kNoticeTextBytes - asker.where.channel.size() - 3;
  for (const std::string& line : JoinItems(HelpItems(roundTrip_.triggers(), language_), room)) {
    TellAsker(asker, line);
  }
}

}  // namespace distline::weechat
