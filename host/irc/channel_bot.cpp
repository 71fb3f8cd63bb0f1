#include "host/irc/channel_bot.h"

#include <algorithm>
#include <iterator>

#include "host/core/ascii.h"
#include "host/core/blanks_for_commas.h"
#include "host/core/charset.h"
#include "host/core/forgiving_input.h"
#include "host/core/help_text.h"
#include "host/core/query_answer.h"
#include "host/core/text_catalogue.h"
#include "host/core/topic_map.h"
#include "host/irc/irc_formatting.h"
#include "host/irc/line_budget.h"
#include "host/irc/map_answer.h"

namespace distline::irc {

ChannelBot::ChannelBot(std::vector<std::string> channels, Language language,
                       const CommandRoundTrip& roundTrip, const WireCodec& codec, const Log& log,
                       FloodQueue& paced, std::function<void(bool)> queued, Clock now)
    : roundTrip_(roundTrip),
      log_(log),
      output_(language, codec, paced, std::move(queued)),
      membership_(std::move(channels), output_, log, now),
      publisher_(roundTrip, output_, log, std::move(now)),
      historyCommands_(roundTrip, codec) {
  paced.WatchDepartures(
      [this](std::string_view, const LineTag& tag) { publisher_.OnDeparture(tag); });
}

void ChannelBot::Disconnected() {
  membership_.Disconnected();
  publisher_.Disconnected();
  historyCommands_.Disconnected();
}

void ChannelBot::Receive(const Message& message, const ServerState& server) {
  publisher_.HeardFromServer();
  publisher_.CheckEchoes(membership_.channels(), server);
  historyCommands_.Observe(message, server);
  const std::string& command = message.command;
  if (command == "PRIVMSG") return OnPrivmsg(message, server);
  if (command == "TOPIC") {
    if (const BotChannel* channel = membership_.Find(message.Param(0), server)) {
      // A topic set by hand that pushed the map out is a change !undo takes back.
      const bool byOther = !server.IsMe(message.prefix);
      const std::string before =
          byOther ? historyCommands_.MapBeforeTopic(*channel, publisher_.Table(*channel)) : "";
      publisher_.OnTopic(*channel, message, server);
      if (byOther) {
        historyCommands_.TopicSetByOther(*channel, message, before, publisher_.Table(*channel));
      }
    }
    return;
  }
  if (command == "332") {
    const BotChannel* found = membership_.Find(message.Param(1), server);
    const bool joining = found != nullptr && found->awaitingTopic;
    if (BotChannel* channel = membership_.TopicShown(message.Param(1), server)) {
      publisher_.OnTopicShown(*channel, message, joining);
    }
    return;
  }
  if (command == "333" || command == "329") {
    if (BotChannel* channel = membership_.Find(message.Param(1), server)) {
      if (command == "333") publisher_.OnTopicSetter(*channel, message, server);
      if (command == "329") publisher_.OnCreationTime(*channel, message, server);
    }
    return;
  }
  if (command == "366") {
    // A 333 comes before the end of the names list or not at all.
    if (BotChannel* found = membership_.Find(message.Param(1), server)) {
      found->lineBeforeJoin.reset();
    }
    if (BotChannel* channel = membership_.NoTopicShown(message.Param(1), server)) {
      publisher_.OnNoTopic(*channel, message, server);
    }
    return;
  }
  if (command == "KICK" && server.support.SameName(message.Param(1), server.nick)) {
    if (const BotChannel* channel = membership_.Find(message.Param(0), server)) {
      publisher_.OnKicked(*channel);
    }
  }
  if (command == "482") {
    if (const BotChannel* channel = membership_.Find(message.Param(1), server)) {
      publisher_.OnNeedsOps(*channel, server);
    }
    return;
  }
  membership_.Receive(message, server);
}

// :alice!al@example.net PRIVMSG #room :!left,5,A  and the rest is ignored
// :alice!al@example.net PRIVMSG distbot :!help
void ChannelBot::OnPrivmsg(const Message& message, const ServerState& server) {
  if (server.IsMe(message.prefix)) return;
  if (server.support.SameName(message.Param(0), server.nick)) {
    return OnPrivateMessage(message, server);
  }
  const BotChannel* channel = membership_.Find(message.Param(0), server);
  if (channel == nullptr || !channel->joined) return;
  const Language language = output_.LanguageOf(*channel);
  // "\x02!left,3,A\x02" is a command typed in bold.
  const std::string text = StripFormatting(message.Param(1));
  const std::string_view wireWord = FirstWord(text);
  if (wireWord.empty()) return;
  PlayerNames player{std::string(), std::string(PrefixNick(message.prefix))};
  std::string word;
  try {
    player.nick = output_.codec().Decode(player.wire);
    word = ReadCommandWord(text, wireWord);
  } catch (const EncodingError& error) {
    // Undecodable chat is no concern of ours, unless it was meant for us.
    try {
      if (IsTrigger(output_.codec().Decode(FirstField(wireWord)))) {
        output_.TellPlayer(
            player,
            UnmappableInputNotice(language, DescribeEncodingProblem(error.problem(), language)),
            language, server);
      }
    } catch (const EncodingError&) {
    }
    return;
  }
  if (const auto control = FirstControlCharacter(word)) {
    // Chat may hold what it likes; a command with a control character would
    // carry it into the topic.
    if (IsTrigger(word)) {
      output_.TellPlayer(player, ControlCharacterNotice(language, *control), language, server);
    }
    return;
  }
  std::string typed;  // what follows the command word, for a !set
  try {
    typed = output_.codec().Decode(text.substr(
        static_cast<std::size_t>(wireWord.data() - text.data()) + wireWord.size()));
  } catch (const EncodingError&) {
  }
  if (FirstControlCharacter(typed)) typed.clear();  // chat, never topic text
  RunCommand(player, *channel, word, server, typed);
}

// A message to the bot alone. The help is answered there; a command has no
// channel, so its map is unknown, and the player is told where commands
// work. Anything else (chat, another bot's greeting) gets no answer, so two
// bots never talk to each other without end.
void ChannelBot::OnPrivateMessage(const Message& message, const ServerState& server) {
  const Language language = output_.language();
  const PlayerNames player{std::string(), std::string(PrefixNick(message.prefix))};
  const std::string text = StripFormatting(message.Param(1));
  std::string word;
  try {
    word = std::string(FirstField(ReadCommandWord(text, FirstWord(text))));
  } catch (const EncodingError&) {
    return;
  }
  const std::string forgiven = ForgiveCommandWord(roundTrip_.triggers(), word);
  const auto action = roundTrip_.triggers().Find(FirstField(forgiven));
  if (!action) return;
  if (*action == Action::Help) return SendHelp(player, language, server);
  const auto helpWords = roundTrip_.triggers().WordsFor(Action::Help);
  output_.TellPlayer(
      player, CommandsInChannelsNotice(language, helpWords.empty() ? "" : helpWords.front()),
      language, server);
}

// The argument word as the player meant it: blanks next to its commas
// closed up (!left, 3, Bob), as on the console. The whole text is decoded
// for that; when only its tail (chat after the command) does not decode,
// the first wire word stands alone, as it did before.
std::string ChannelBot::ReadCommandWord(std::string_view text, std::string_view wireWord) const {
  std::string decoded;
  try {
    decoded = output_.codec().Decode(text);
  } catch (const EncodingError&) {
    return output_.codec().Decode(wireWord);
  }
  return ReadBlanksAsCommas(roundTrip_.triggers(), ReadTypedWord(decoded)).word;
}

// Whether a word (UTF-8) starts with a trigger, read as the round trip
// reads it (full-width forms of an input method included).
bool ChannelBot::IsTrigger(std::string_view word) const {
  const std::string forgiven = ForgiveCommandWord(roundTrip_.triggers(), word);
  return roundTrip_.triggers().Find(FirstField(forgiven)).has_value();
}

void ChannelBot::RunCommand(const PlayerNames& player, const BotChannel& channel,
                            std::string_view argumentWord, const ServerState& server,
                            std::string_view typed) {
  const std::string& nick = player.nick;
  const Language language = output_.LanguageOf(channel);
  const std::optional<std::string> topic = publisher_.Newest(channel.name);
  CommandResult result =
      roundTrip_.Run(nick, channel.name, argumentWord, publisher_.Table(channel),
                     historyCommands_.ChosenLabel(channel, nick, server));
  // `!set,Orc-5m-Bob | round 2`: the text after the word follows the map.
  if (result.kind == CommandResult::Kind::Publish && result.command == CommandExport::Set &&
      !Trim(typed).empty()) {
    result.topic = TopicWithTypedText(result.reply.TextUtf8(), typed, topic.value_or(""),
                                      Cp932ToUtf8(result.priorLineCp932));
  }
  if (result.kind == CommandResult::Kind::HostOwn) {
    result = historyCommands_.Run(nick, channel, argumentWord, result.action,
                                  publisher_.Table(channel), language, server);
  }
  switch (result.kind) {
    case CommandResult::Kind::NoTrigger:
    case CommandResult::Kind::HostOwn:
      return;
    case CommandResult::Kind::Answered:
      TellPlayer(player, channel, result.answer, server);
      return;
    case CommandResult::Kind::Help:
      SendHelp(player, language, server);
      return;
    case CommandResult::Kind::Map:
      SendMapPicture(output_, channel, result.map, roundTrip_.triggers(), server);
      return;
    case CommandResult::Kind::Refused:
      log_.Info(nick + " in " + channel.name + ": " + std::string(argumentWord) +
                " refused: " + RefusalText(*result.refusal, Language::English));
      output_.TellPlayer(player, RefusalText(*result.refusal, language), language, server);
      return;
    case CommandResult::Kind::Unmappable:
      output_.TellPlayer(
          player,
          UnmappableInputNotice(language, DescribeEncodingProblem(result.unmappable, language)),
          language, server);
      return;
    case CommandResult::Kind::Unusable:
      log_.Warning("ignored a command in " + channel.name + ": " + result.problem);
      return;
    case CommandResult::Kind::Replied:
    case CommandResult::Kind::Publish:
    case CommandResult::Kind::Withheld:
      break;
  }
  log_.Info(nick + " in " + channel.name + ": " + std::string(argumentWord) + " -> " +
            std::string(ExportName(result.command)));
  if (result.kind == CommandResult::Kind::Withheld) {
    output_.TellPlayer(player, WithheldText(result.withheld, result.reply.TextUtf8(), language),
                       language, server);
  } else if (result.kind == CommandResult::Kind::Publish) {
    if (publishing_) publishing_(channel.name, nick, argumentWord, result.topic);
    if (publisher_.Publish(nick, channel, result, server)) {
      historyCommands_.Published(nick, channel, argumentWord, result);
    }
  } else {
    Answer(player, channel, result, server);
  }
}

// The help, to the player who asked, as few NOTICEs as its items fit
// into, cut only between items. While the player's help still waits in the
// queue, a repeated !help adds nothing: otherwise one player repeating it
// could fill the queue, and the moves of everybody else would find no room
// for their topics.
void ChannelBot::SendHelp(const PlayerNames& player, Language language,
                          const ServerState& server) {
  const LineTag help{LineTag::Kind::Help, player.wire};
  if (output_.paced().Holds(help)) return;
  const std::size_t room = MaxRelayedText(server.PrefixOrEstimate(), "NOTICE", player.wire);
  std::vector<std::string> notices;
  for (const std::string& line :
       JoinToFit(HelpItems(roundTrip_.triggers(), language), " | ", room, output_.codec())) {
    std::ranges::move(output_.PlayerLines(player, line, language, server),
                      std::back_inserter(notices));
  }
  output_.QueueForPlayer(player, std::move(notices), LineTag::Kind::Help);
}

void ChannelBot::TellPlayer(const PlayerNames& player, const BotChannel& channel,
                            const std::vector<std::string>& lines, const ServerState& server) {
  // One NOTICE a line, cut rather than wrapped: !history stays five lines.
  const Language language = output_.LanguageOf(channel);
  std::vector<std::string> notices;
  for (const std::string& line : lines) {
    std::vector<std::string> pieces = output_.PlayerLines(player, line, language, server);
    if (!pieces.empty()) notices.push_back(std::move(pieces.front()));
  }
  output_.QueueForPlayer(player, std::move(notices), LineTag::Kind::Answer);
}

// A reply that is no new line: the answer to a query for the channel, or
// for the player why there is none.
void ChannelBot::Answer(const PlayerNames& player, const BotChannel& channel,
                        const CommandResult& result, const ServerState& server) {
  const Language language = output_.LanguageOf(channel);
  const Reply& reply = result.reply;
  if (reply.kind == ReplyKind::Nothing) {
    output_.TellPlayer(player, EmptyReplyText(result.emptyCause, language), language, server);
    return;
  }
  if (!reply.problem.empty()) {
    log_.Warning("the library answered bytes that are not CP932: " + reply.problem);
    output_.TellPlayer(player, UnsendableReplyNotice(language, "UTF-8"), language, server);
    return;
  }
  if (reply.kind == ReplyKind::Notice) {
    // The answer to a query is chatter that gives way to moves; a notice
    // about a move (refused, say) is not.
    const bool query =
        result.command == CommandExport::Dist || result.command == CommandExport::Range;
    const std::string answer = query ? PresentedAnswer(result, language)
                                     : std::string(reply.TextUtf8());
    output_.SendNotice(channel, answer, server,
                       query ? LineTag::Kind::Answer : LineTag::Kind::Other);
    return;
  }
  log_.Warning("the library answered an unknown line: " +
               std::string(SplitReply(reply.cp932).verb));
}

// The answer to a query as the players read it, with marks the network's
// encoding carries; the library's own text when it does not read as one.
std::string ChannelBot::PresentedAnswer(const CommandResult& result, Language language) const {
  const std::string_view text = result.reply.TextUtf8();
  auto answer = PresentQueryAnswer(result.command, result.commandTextCp932, text, language);
  if (!answer) return std::string(text);
  try {
    output_.codec().Encode(*answer);
  } catch (const EncodingError&) {
    answer = PresentQueryAnswer(result.command, result.commandTextCp932, text, language, true);
  }
  return answer.value_or(std::string(text));
}

}  // namespace distline::irc
