#include "host/console/local_channels.h"

#include <ctime>

#include "host/core/help_text.h"
#include "host/core/nearest_word.h"
#include "host/core/query_answer.h"

namespace distline {

LocalChannels::LocalChannels(const CommandRoundTrip& roundTrip, Language language, ConsoleMode mode)
    : roundTrip_(roundTrip), language_(language), mode_(mode) {}

// A session has its own help word; a script can only ask the table's. The
// word the player likely meant is one of the table's, or in a session one
// of the session's own.
std::string LocalChannels::UnknownTriggerHint(std::string_view argumentWord) const {
  std::string helpWord;
  std::vector<std::string> known;
  for (const ActionInfo& info : AllActions()) {
    for (std::string& word : triggers().WordsFor(info.action)) known.push_back(std::move(word));
  }
  if (mode_ == ConsoleMode::Play) {
    helpWord = SessionWords().front().words.front();
    for (const SessionWordInfo& info : SessionWords()) known.emplace_back(info.words.front());
  } else if (const auto words = triggers().WordsFor(Action::Help); !words.empty()) {
    helpWord = words.front();
  }
  const std::string_view field = FirstField(argumentWord);
  const auto nearest = NearestWord(field, known);
  return NoCommandText(field, helpWord, language_, nearest.value_or(""));
}

Outcome LocalChannels::Submit(std::string_view nick, std::string_view channel,
                              std::string_view argumentWord) {
  // A console topic is the published line and nothing after it, so the
  // stored line stands for the whole topic.
  TableState* table = tables_.Table(channel);
  const std::int64_t now = std::time(nullptr);
  CommandResult result = roundTrip_.Run(nick, channel, argumentWord, table,
                                        tableCommands_.ChosenLabel(channel, nick));
  if (result.kind == CommandResult::Kind::HostOwn) {
    result = tableCommands_.Run({result.action, nick, channel, argumentWord, table,
                                 /*mayUndoAnything=*/true, now, language_});
  }
  const std::string noticeStart = "NOTICE " + std::string(channel) + " ";
  switch (result.kind) {
    case CommandResult::Kind::HostOwn:
      return {Outcome::Kind::NoTrigger, UnknownTriggerHint(argumentWord), std::nullopt};
    case CommandResult::Kind::Answered: {
      // A script prints them as the bot says them, one notice per line;
      // a player reads the lines themselves.
      std::string text;
      std::string plain;
      for (const std::string& line : result.answer) {
        text += (text.empty() ? "" : "\n") + noticeStart + line;
        plain += (plain.empty() ? "" : "\n") + line;
      }
      return {Outcome::Kind::Reply, text, std::nullopt, plain};
    }
    case CommandResult::Kind::NoTrigger:
      return {Outcome::Kind::NoTrigger, UnknownTriggerHint(argumentWord), std::nullopt};
    case CommandResult::Kind::Help:
      return {Outcome::Kind::Help, HelpLines(triggers(), language_), std::nullopt};
    case CommandResult::Kind::Map:
      return {Outcome::Kind::Map, result.map, std::nullopt};
    case CommandResult::Kind::Refused:
      return {Outcome::Kind::Refused, RefusalText(*result.refusal, language_), std::nullopt};
    case CommandResult::Kind::Unmappable:
      return {Outcome::Kind::Refused,
              NotSentText(DescribeEncodingProblem(result.unmappable, language_), language_),
              std::nullopt};
    case CommandResult::Kind::Unusable:
      return {Outcome::Kind::Refused,
              NotSentText(result.channelFault
                              ? UnstorableChannelText(channel, *result.channelFault, language_)
                              : UnusableWordText(result.problem, language_),
                          language_),
              std::nullopt};
    case CommandResult::Kind::Withheld: {
      const std::string why = WithheldText(result.withheld, result.reply.TextUtf8(), language_);
      return {Outcome::Kind::Reply, noticeStart + why, std::nullopt, why};
    }
    case CommandResult::Kind::Publish:
      break;
    case CommandResult::Kind::Replied:
      if (result.reply.kind == ReplyKind::Nothing) {
        return {Outcome::Kind::NoResult, EmptyReplyText(result.emptyCause, language_),
                std::nullopt};
      }
      return {Outcome::Kind::Reply, result.reply.utf8, std::nullopt,
              result.reply.kind == ReplyKind::Notice && result.reply.problem.empty()
                  ? PresentQueryAnswer(result.command, result.commandTextCp932,
                                       result.reply.TextUtf8(), language_)
                  : std::nullopt};
  }
  const KeepResult kept = roundTrip_.Keep(nick, channel, result);
  if (!kept.stored) {
    return {Outcome::Kind::Refused, NotStoredText(kept.cause, language_), std::nullopt};
  }
  tableCommands_.Published(nick, channel, argumentWord, result, now);
  // The server's part: the published line is at once the topic.
  tables_.SetByOther(channel, result.topic);
  if (table != nullptr) table->lineCp932 = std::string(result.reply.TextCp932());
  return {Outcome::Kind::Reply, "TOPIC " + std::string(channel) + " " + result.topic, result.topic};
}

std::optional<std::string> LocalChannels::KeepHistoryIn(const std::filesystem::path& folder) {
  return history_.UseFile(folder, std::time(nullptr));
}

std::optional<std::string> LocalChannels::WriteHistory(bool force) {
  return history_.Write(TableHistory::Clock::now(), force);
}

std::string LocalChannels::StoredLine(std::string_view nick, std::string_view channel) {
  const Reply reply = roundTrip_.StoredLine(nick, channel);
  if (reply.kind != ReplyKind::Topic) return {};
  // What is read to be shown is what the next command builds on: the
  // console's topic is its stored line.
  tables_.SetByOther(channel, reply.TextUtf8());
  if (TableState* table = tables_.Table(channel)) {
    table->lineCp932 = std::string(reply.TextCp932());
  }
  return std::string(reply.TextUtf8());
}

}  // namespace distline
