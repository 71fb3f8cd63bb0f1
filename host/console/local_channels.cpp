#include "host/console/local_channels.h"

#include <ctime>

#include "host/core/help_text.h"
#include "host/core/nearest_word.h"
#include "host/core/result_presentation.h"

namespace distline {

LocalChannels::LocalChannels(const CommandRoundTrip& roundTrip, Language language, ConsoleMode mode)
    : roundTrip_(roundTrip), language_(language), mode_(mode) {}

// A session has its own help word; a script can only ask the table's.
std::string LocalChannels::HelpWord() const {
  if (mode_ == ConsoleMode::Play) return std::string(SessionWords().front().words.front());
  const auto words = triggers().WordsFor(Action::Help);
  return words.empty() ? "" : words.front();
}

// The word the player likely meant is one of the table's, or in a session
// one of the session's own; "" when none is near.
std::string LocalChannels::NearestCommand(std::string_view argumentWord) const {
  std::vector<std::string> known;
  for (const ActionInfo& info : AllActions()) {
    for (std::string& word : triggers().WordsFor(info.action)) known.push_back(std::move(word));
  }
  if (mode_ == ConsoleMode::Play) {
    for (const SessionWordInfo& info : SessionWords()) known.emplace_back(info.words.front());
  }
  return NearestWord(FirstField(argumentWord), known).value_or("");
}

Outcome LocalChannels::Submit(std::string_view nick, std::string_view channel,
                              std::string_view argumentWord) {
  // A console topic is the published line and nothing after it, so the
  // stored line stands for the whole topic.
  TableState* table = tables_.Table(channel);
  const std::int64_t now = std::time(nullptr);
  CommandResult result = roundTrip_.Run(nick, channel, argumentWord, table,
                                        ownCommands_.ChosenLabel(channel, {nick}));
  if (result.kind == CommandResult::Kind::HostOwn) {
    result = ownCommands_.Run({result.action, nick, channel, argumentWord, table,
                                 /*mayUndoAnything=*/true, now, language_});
  }
  ownCommands_.NameTurnPlayers(channel, result);
  const std::string helpWord = HelpWord();
  const std::string nearest =
      result.kind == CommandResult::Kind::NoTrigger ? NearestCommand(argumentWord) : "";
  const PresentationContext context{
      .nick = nick,
      .channel = channel,
      .typedWord = argumentWord,
      .language = language_,
      .host = HostKind::Console,
      .noCommandHelpWord = helpWord,
      .noCommandNearest = nearest,
  };
  const std::string noticeStart = "NOTICE " + std::string(channel) + " ";
  // A script prints what goes to the channel as the bot says it, one
  // notice per line, and the library's own reply lines as they are; a
  // player reads the texts themselves (`answer`).
  Outcome outcome{Outcome::Kind::Reply, "", std::nullopt};
  for (const Output& output : PresentResult(result, triggers(), context)) {
    switch (output.role) {
      case OutputRole::NewMap: {
        // The server's part: the published line is at once the topic.
        const KeepResult kept = roundTrip_.Keep(nick, channel, result);
        if (!kept.stored) {
          return {Outcome::Kind::Refused, NotStoredText(kept.cause, language_), std::nullopt};
        }
        ownCommands_.Published({nick}, channel, argumentWord, result, now);
        tables_.SetByOther(channel, output.text);
        if (table != nullptr) table->lineCp932 = std::string(result.reply.TextCp932());
        outcome = {Outcome::Kind::Reply, "TOPIC " + std::string(channel) + " " + output.text,
                   output.text};
        break;
      }
      case OutputRole::Answer:
        outcome = {Outcome::Kind::Reply, output.libraryLine, std::nullopt, output.text};
        break;
      case OutputRole::LibraryNotice:
        outcome = {Outcome::Kind::Reply, output.libraryLine, std::nullopt};
        break;
      case OutputRole::TurnNotice:
        // Said to the channel after the topic that passed the turn.
        outcome.text += (outcome.text.empty() ? "" : "\n") + noticeStart + output.text;
        outcome.answer = outcome.answer.value_or("") + (outcome.answer ? "\n" : "") + output.text;
        break;
      case OutputRole::Map:
        outcome = {Outcome::Kind::Map, output.text, std::nullopt};
        outcome.order = output.order;
        break;
      case OutputRole::Help:
        // A terminal shows the help as a table.
        outcome = {Outcome::Kind::Help, HelpLines(triggers(), language_), std::nullopt};
        break;
      case OutputRole::Told:
        outcome.text += (outcome.text.empty() ? "" : "\n") + noticeStart + output.text;
        outcome.answer = outcome.answer.value_or("") +
                         (outcome.answer ? "\n" : "") + output.text;
        break;
      case OutputRole::Withheld:
        outcome = {Outcome::Kind::Reply, noticeStart + output.text, std::nullopt, output.text};
        break;
      case OutputRole::NotRun:
        outcome = {Outcome::Kind::Refused, output.text, std::nullopt};
        break;
      case OutputRole::NoResult:
      case OutputRole::Trouble:
        // The console shows a line the library wrote even where the bot
        // cannot send it.
        if (!output.libraryLine.empty()) {
          outcome = {Outcome::Kind::Reply, output.libraryLine, std::nullopt};
        } else if (output.role == OutputRole::NoResult) {
          outcome = {Outcome::Kind::NoResult, output.text, std::nullopt};
        }
        break;
      case OutputRole::Ran:
      case OutputRole::Refused:
        break;
    }
  }
  return outcome;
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
