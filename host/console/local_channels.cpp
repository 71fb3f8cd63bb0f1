#include "host/console/local_channels.h"

#include "host/core/help_text.h"

namespace distline {

LocalChannels::LocalChannels(const CommandRoundTrip& roundTrip, Language language,
                             ConsoleMode mode)
    : roundTrip_(roundTrip), language_(language), mode_(mode) {}

// A session has its own help word; a script can only ask the table's.
std::string LocalChannels::UnknownTriggerHint(std::string_view argumentWord) const {
  const bool ja = language_ == Language::Japanese;
  std::string hint = "\"" + std::string(FirstField(argumentWord)) + "\"" +
                     (ja ? " はコマンドではありません" : " is no command");
  if (mode_ == ConsoleMode::Play) {
    return hint + (ja ? "。help で一覧を出せます" : "; type help to see them");
  }
  const auto helpWords = triggers().WordsFor(Action::Help);
  if (helpWords.empty()) return hint;
  return hint + (ja ? "。" + helpWords.front() + " で一覧を出せます"
                    : "; " + helpWords.front() + " lists them");
}

Outcome LocalChannels::Submit(std::string_view nick, std::string_view channel,
                              std::string_view argumentWord) {
  // A console topic is the published line and nothing after it, so the
  // stored line stands for the whole topic.
  TableState* table = tables_.Table(channel);
  const CommandResult result = roundTrip_.Run(nick, channel, argumentWord, table);
  const std::string noticeStart = "NOTICE " + std::string(channel) + " ";
  switch (result.kind) {
    case CommandResult::Kind::NoTrigger:
      return {Outcome::Kind::NoTrigger, UnknownTriggerHint(argumentWord), std::nullopt};
    case CommandResult::Kind::Help:
      return {Outcome::Kind::Help, HelpLines(triggers(), language_), std::nullopt};
    case CommandResult::Kind::Refused:
      return {Outcome::Kind::Refused, RefusalText(*result.refusal, language_), std::nullopt};
    case CommandResult::Kind::Unmappable:
      return {Outcome::Kind::Refused,
              (language_ == Language::Japanese ? "送りません: " : "not sent: ") +
                  DescribeEncodingProblem(result.unmappable, language_),
              std::nullopt};
    case CommandResult::Kind::Unusable:
      return {Outcome::Kind::Refused, "not sent: " + result.problem, std::nullopt};
    case CommandResult::Kind::Withheld:
      return {Outcome::Kind::Reply,
              noticeStart + WithheldText(result.withheld, result.reply.TextUtf8(), language_),
              std::nullopt};
    case CommandResult::Kind::Publish:
      break;
    case CommandResult::Kind::Replied:
      if (result.reply.kind == ReplyKind::Nothing) {
        return {Outcome::Kind::NoResult, EmptyReplyText(result.emptyCause, language_),
                std::nullopt};
      }
      return {Outcome::Kind::Reply, result.reply.utf8, std::nullopt};
  }
  const KeepResult kept = roundTrip_.Keep(nick, channel, result);
  if (!kept.stored) {
    return {Outcome::Kind::Refused, NotStoredText(kept.cause, language_), std::nullopt};
  }
  // The server's part: the published line is at once the topic.
  tables_.SetByOther(channel, result.topic);
  if (table != nullptr) table->lineCp932 = std::string(result.reply.TextCp932());
  return {Outcome::Kind::Reply, "TOPIC " + std::string(channel) + " " + result.topic,
          result.topic};
}

std::string LocalChannels::StoredLine(std::string_view nick,
                                      std::string_view channel) const {
  const Reply reply = roundTrip_.StoredLine(nick, channel);
  return reply.kind == ReplyKind::Topic ? std::string(reply.TextUtf8()) : std::string();
}

}  // namespace distline
