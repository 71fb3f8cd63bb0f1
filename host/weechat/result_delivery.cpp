// How the plugin delivers a command's result. What goes where is decided
// once for every host (host/core/result_presentation.h); here each output
// goes out through WeeChat: the new map as a TOPIC, the channel's notices,
// a notice to the one player who asked, the log line in the core buffer.
#include "host/core/ascii.h"
#include "host/core/channel_prefix.h"
#include "host/core/command_text.h"
#include "host/core/help_text.h"
#include "host/core/map_lines.h"
#include "host/core/result_presentation.h"
#include "host/core/text_catalogue.h"
#include "host/core/topic_budget.h"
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

}  // namespace

void MapKeeper::Deliver(const Asker& asker, const CommandResult& result) {
  const PresentationContext context{
      .nick = asker.nick,
      .channel = asker.where.channel,
      .typedWord = asker.typedWord,
      .language = LanguageOf(asker.where),
      .host = HostKind::Chat,
  };
  std::vector<std::string> help;
  bool published = true;  // whose turn it is is told only with a topic that went out
  for (const Output& output : PresentResult(result, roundTrip_.triggers(), context)) {
    switch (output.kind) {
      case OutputKind::Log:
        client_.Log(output.text);
        break;
      case OutputKind::Topic:
        published = Publish(asker, result);
        break;
      case OutputKind::ChannelNotice:
        if (output.role == OutputRole::TurnNotice && !published) break;
        if (output.role == OutputRole::Map) {
          SendPicture(asker.where, output.text, output.order);
        } else {
          TellChannel(asker.where, output.text);
        }
        break;
      case OutputKind::PlayerNotice:
        if (output.role == OutputRole::Help) {
          help.push_back(output.text);
        } else {
          TellAsker(asker, output.text);
        }
        break;
    }
  }
  if (!help.empty()) SendHelp(asker, help);
}

// A new line: kept by the store first, so that the next command builds on
// it even while the TOPIC waits in the client's queue; then out. Returns
// whether it went out.
bool MapKeeper::Publish(const Asker& asker, const CommandResult& result) {
  const PlayedChannel& where = asker.where;
  const Language language = LanguageOf(where);
  std::size_t limit = kTopicLineRoom - where.channel.size();
  if (const auto topicLength = client_.TopicLimit(where); topicLength && *topicLength < limit) {
    limit = *topicLength;
  }
  // A turn order too long for the topic leaves out labels before the topic
  // is refused (topic_budget.h).
  const std::optional<std::string> topic =
      TopicWithinBudget(result.topic, result.reply.TextUtf8(), limit, Utf8WireLength);
  if (!topic) {
    TellAsker(asker, TopicTooLongNotice(language, result.topic.size(), limit));
    return false;
  }
  const KeepResult kept = roundTrip_.Keep(SetterWord(asker.nick), where.channel, result);
  if (!kept.stored) {
    client_.Log(NotStoredText(kept.cause, Language::English) + " for " + where.channel);
    client_.NoticeChannel(where, NotStoredText(kept.cause, language));
    return false;
  }
  commands_.Published({asker.nick, asker.identity}, where.channel, asker.typedWord, result, UnixNow());
  // The channel shows the topic cut to fit; the table keeps it whole, so
  // the next command builds on the whole order.
  tables_.Published(where.channel, result.topic, *topic, Clock::now(),
                    /*replacesWaiting=*/false);
  if (TableState* table = tables_.Table(where.channel)) {
    table->lineCp932 = std::string(result.reply.TextCp932());
  }
  client_.PublishTopic(where, *topic);
  return true;
}

// What is meant for the player who asked alone. The user's own answers
// stay in the user's buffer: a NOTICE to oneself would only come back.
void MapKeeper::TellAsker(const Asker& asker, std::string_view text) {
  if (asker.own) return client_.ShowInBuffer(asker.where, text);
  if (!chatter_.Allow("player " + AsciiLower(asker.nick), ChatterBudget::Clock::now())) return;
  client_.NoticePlayer(asker.where, asker.nick,
                       ChannelPrefix(asker.where.channel) + std::string(text));
}

void MapKeeper::TellChannel(const PlayedChannel& where, std::string_view text) {
  if (!chatter_.Allow("channel " + AsciiLower(where.channel), ChatterBudget::Clock::now())) return;
  client_.NoticeChannel(where, text);
}

// The picture of `map` (normal form, "" for none), drawn to a notice's room,
// and the turn order under it.
void MapKeeper::SendPicture(const PlayedChannel& where, std::string_view map,
                            std::string_view order) {
  PictureRoom room;
  room.columns = kChatPictureColumns;
  room.bytes = kNoticeTextBytes;
  for (const std::string& row :
       MapAnswerLines(map, room, roundTrip_.triggers(), LanguageOf(where), order)) {
    TellChannel(where, row);
  }
}

// The help in as few notices as its items fit, cut only between items.
void MapKeeper::SendHelp(const Asker& asker, const std::vector<std::string>& items) {
  const std::size_t room = kNoticeTextBytes - asker.where.channel.size() - 3;
  for (const std::string& line : JoinToFit(items, kHelpItemSeparator, room)) {
    TellAsker(asker, line);
  }
}

}  // namespace distline::weechat
