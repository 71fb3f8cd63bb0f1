#include "host/irc/bot/channel_bot.h"

#include <algorithm>
#include <iterator>

#include "host/core/ascii.h"
#include "host/core/blanks_for_commas.h"
#include "host/core/channel_prefix.h"
#include "host/core/charset.h"
#include "host/core/dropped_moves.h"
#include "host/core/forgiving_input.h"
#include "host/core/help_text.h"
#include "host/core/printable_text.h"
#include "host/core/result_presentation.h"
#include "host/core/text_catalogue.h"
#include "host/core/topic.h"
#include "host/irc/wire/irc_formatting.h"
#include "host/irc/wire/line_budget.h"
#include "host/irc/bot/map_answer.h"

namespace distline::irc {

ChannelBot::ChannelBot(std::vector<std::string> channels, Language language,
                       const CommandRoundTrip& roundTrip, const WireCodec& codec, const Log& log,
                       FloodQueue& paced, std::function<void(bool)> queued, Clock now)
    : roundTrip_(roundTrip),
      log_(log),
      output_(language, codec, paced, std::move(queued)),
      membership_(std::move(channels), output_, log, now),
      publisher_(roundTrip, output_, log, std::move(now)),
      ownCommands_(roundTrip, codec) {
  paced.WatchDepartures(
      [this](std::string_view, const LineTag& tag) { publisher_.OnDeparture(tag); });
  publisher_.OnShown([this](const ShownTopic& shown) {
    ownCommands_.TopicShown(shown, publisher_.Table(shown.channel));
    if (topicShown_) topicShown_(shown);
  });
  publisher_.OnGivenUp([this](std::string_view channel, Language language) {
    // Within one NOTICE line, with the setter and the sentence around it.
    constexpr std::size_t kNamesBytes = 160;
    return DroppedMovesList(ownCommands_.GiveUp(channel), kNamesBytes, language);
  });
}

void ChannelBot::Disconnected() {
  publisher_.KeepContact(membership_.channels(), true);
  membership_.Disconnected();
  publisher_.Disconnected();
  ownCommands_.Disconnected();
  topicLock_.Clear();
}

// After a kick, whether the rejoin left the bot unable to set the topic
// (topic_lock.h): the modes asked for at the end of the names list, the
// players told once when the channel is +t and the bot no operator.
void ChannelBot::WatchTopicLock(const Message& message, const ServerState& server) {
  const std::string& command = message.command;
  const bool allModes = command == "324";
  if (command == "KICK" && server.support.SameName(message.Param(1), server.nick)) {
    if (const BotChannel* channel = membership_.Find(message.Param(0), server)) {
      topicLock_.Kicked(channel->name);
    }
  } else if (command == "PART" && server.IsMe(message.prefix)) {
    if (const BotChannel* channel = membership_.Find(message.Param(0), server)) {
      topicLock_.Left(channel->name);
    }
  } else if (command == "366") {
    const BotChannel* channel = membership_.Find(message.Param(1), server);
    if (channel != nullptr && topicLock_.AskModes(channel->name)) {
      output_.Queue("MODE " + channel->wire);
    }
  } else if (command == "482") {
    if (const BotChannel* channel = membership_.Find(message.Param(1), server)) {
      topicLock_.Refused(channel->name);
    }
  } else if (allModes || command == "MODE") {
    // :irc.example.net 324 distbot #room +nt    :alice!a@h MODE #room -t
    const std::string_view wire = message.Param(allModes ? 1 : 0);
    const BotChannel* channel = membership_.Find(wire, server);
    if (channel == nullptr) return;
    const bool operatorNow = ownCommands_.IsOperator(wire, server.nick, server);
    if (topicLock_.ModesSeen(channel->name, message.Param(allModes ? 2 : 1), allModes,
                             operatorNow)) {
      log_.Warning("back in " + channel->name +
                   " without channel-operator status, and its topic is locked (+t)");
      output_.SendNotice(*channel,
                         LostOpsAtRejoinNotice(output_.LanguageOf(*channel), channel->name,
                                               server.nick),
                         server);
    }
  }
}

void ChannelBot::Receive(const Message& message, const ServerState& server) {
  publisher_.HeardFromServer();
  publisher_.CheckEchoes(membership_.channels(), server);
  publisher_.FillFreedRoom(membership_.channels());
  publisher_.KeepContact(membership_.channels());
  ownCommands_.Observe(message, server, membership_.Find(message.Param(0), server));
  WatchTopicLock(message, server);
  const std::string& command = message.command;
  // Where the server keeps a channel's creation time, its 329 follows the
  // 324 at once.
  if (!modesAnswered_.empty() && command != "329") {
    if (BotChannel* channel = membership_.Find(modesAnswered_, server)) {
      publisher_.OnNoCreationTime(*channel, server);
    }
    modesAnswered_.clear();
  }
  if (command == "324") modesAnswered_ = message.Param(1);
  if (command == "PRIVMSG") return OnPrivmsg(message, server);
  if (command == "TOPIC") {
    if (BotChannel* channel = membership_.Find(message.Param(0), server)) {
      publisher_.OnTopic(*channel, message, server);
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
    if (BotChannel* channel = membership_.Find(message.Param(0), server)) {
      publisher_.OnKicked(*channel);
    }
  }
  if (command == "482") {
    if (BotChannel* channel = membership_.Find(message.Param(1), server)) {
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
  BotChannel* channel = membership_.Find(message.Param(0), server);
  if (channel == nullptr || !channel->joined) return;
  const Language language = output_.LanguageOf(*channel);
  // "\x02!left,3,A\x02" is a command typed in bold.
  const std::string text = StripFormatting(message.Param(1));
  const std::string_view wireWord = FirstWord(text);
  if (wireWord.empty()) return;
  PlayerNames player{std::string(), std::string(PrefixNick(message.prefix)), channel->wire,
                     ownCommands_.IdentityOf(message)};
  TypedWord read;
  try {
    player.nick = output_.codec().Decode(player.wire);
    read = ReadCommandWord(text, wireWord);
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
  const std::string& word = read.word;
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
  if (stopping_) {
    // Nothing changes any more, and nobody is left without an answer.
    if (IsTrigger(word)) output_.TellPlayer(player, StoppingText(language), language, server);
    return;
  }
  if (auto refusal = RefuseUnfittingBlanks(roundTrip_.triggers(), read)) {
    CommandResult refused;
    refused.kind = CommandResult::Kind::Refused;
    refused.refusal = std::move(refusal);
    return Deliver(player, *channel, refused, word, server);
  }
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
    word = std::string(FirstField(ReadCommandWord(text, FirstWord(text)).word));
  } catch (const EncodingError&) {
    return;
  }
  const std::string forgiven = ForgiveCommandWord(roundTrip_.triggers(), word);
  const auto action = roundTrip_.triggers().Find(FirstField(forgiven));
  if (!action) return;
  if (*action == Action::Help) {
    return SendHelp(player, HelpItems(roundTrip_.triggers(), language), language, server);
  }
  const auto helpWords = roundTrip_.triggers().WordsFor(Action::Help);
  output_.TellPlayer(
      player, CommandsInChannelsNotice(language, helpWords.empty() ? "" : helpWords.front()),
      language, server);
}

// The argument word as the player meant it: blanks next to its commas
// closed up (!left, 3, Bob), as on the console, and blanks for commas read
// as commas where the words fit (!left 3 Bob); the words left over beside. The whole text is decoded
// for that; when only its tail (chat after the command) does not decode,
// the first wire word is the command alone: chat in another encoding must
// not cost a player the command in front of it.
TypedWord ChannelBot::ReadCommandWord(std::string_view text, std::string_view wireWord) const {
  std::string decoded;
  try {
    decoded = output_.codec().Decode(text);
  } catch (const EncodingError&) {
    return {output_.codec().Decode(wireWord), ""};
  }
  return ReadBlanksAsCommas(roundTrip_.triggers(), ReadTypedWord(decoded));
}

// Whether a word (UTF-8) starts with a trigger, read as the round trip
// reads it (full-width forms of an input method included).
bool ChannelBot::IsTrigger(std::string_view word) const {
  const std::string forgiven = ForgiveCommandWord(roundTrip_.triggers(), word);
  return roundTrip_.triggers().Find(FirstField(forgiven)).has_value();
}

void ChannelBot::RunCommand(const PlayerNames& player, BotChannel& channel,
                            std::string_view argumentWord, const ServerState& server,
                            std::string_view typed) {
  const std::string& nick = player.nick;
  const Language language = output_.LanguageOf(channel);
  const std::optional<std::string> topic = publisher_.Newest(channel.name);
  CommandResult result =
      roundTrip_.Run(nick, channel.name, argumentWord, publisher_.Table(channel),
                     ownCommands_.ChosenLabel(channel, nick, player.identity, server));
  // `!set,Orc-5m-Bob | round 2`: the text after the word follows the map.
  if (result.kind == CommandResult::Kind::Publish && result.command == CommandExport::Set &&
      !Trim(typed).empty()) {
    result.topic = ComposeTopic(
        TopicWithTypedText(result.reply.TextUtf8(), typed,
                           ReadTopic(topic.value_or(""), Cp932ToUtf8(result.priorLineCp932))));
  }
  if (result.kind == CommandResult::Kind::HostOwn) {
    result = ownCommands_.Run(nick, player.identity, channel, argumentWord, result.action,
                              publisher_.Table(channel), language, server);
  }
  if (result.kind == CommandResult::Kind::Publish && topicLock_.Locked(channel.name)) {
    // The channel heard why at the rejoin; the server would refuse the TOPIC.
    output_.TellPlayer(player, TopicLockedText(language, channel.name), language, server);
    return;
  }
  ownCommands_.NameTurnPlayers(channel, result);
  Deliver(player, channel, result, argumentWord, server);
}

// Each output of the result where it goes: the log, the topic through the
// publisher, notices to the channel or to the player who asked.
void ChannelBot::Deliver(const PlayerNames& player, BotChannel& channel,
                         const CommandResult& result, std::string_view argumentWord,
                         const ServerState& server) {
  const Language language = output_.LanguageOf(channel);
  const PresentationContext context{
      .nick = player.nick,
      .channel = channel.name,
      .typedWord = argumentWord,
      .language = language,
      .host = HostKind::Chat,
      .carries = [this](std::string_view text) { return Carries(text); },
  };
  std::vector<std::string> told;
  std::vector<std::string> help;
  bool published = true;  // whose turn it is is told only with a topic that went out
  for (const Output& output : PresentResult(result, roundTrip_.triggers(), context)) {
    switch (output.kind) {
      case OutputKind::Log:
        if (output.role == OutputRole::Trouble) {
          log_.Warning(output.text);
        } else {
          log_.Info(output.text);
        }
        break;
      case OutputKind::Topic:
        published = publisher_.Publish(player.nick, argumentWord, channel, result, server);
        if (published) {
          ownCommands_.Published(player.nick, player.identity, channel, argumentWord, result);
        }
        break;
      case OutputKind::ChannelNotice:
        if (output.role == OutputRole::TurnNotice && !published) break;
        if (output.role == OutputRole::Map) {
          SendMapPicture(output_, channel, output.text, output.order, roundTrip_.triggers(),
                         server);
        } else if (output.role == OutputRole::TurnNotice) {
          publisher_.TellTurn(channel, output.text, server);
        } else {
          // The answer to a query is chatter that gives way to moves.
          output_.SendNotice(channel, output.text, server,
                             output.role == OutputRole::Answer ? LineTag::Kind::Answer
                                                               : LineTag::Kind::Other);
        }
        break;
      case OutputKind::PlayerNotice:
        if (output.role == OutputRole::Told) {
          told.push_back(output.text);
        } else if (output.role == OutputRole::Help) {
          help.push_back(output.text);
        } else {
          output_.TellPlayer(player, output.text, language, server);
        }
        break;
    }
  }
  if (!told.empty()) TellPlayer(player, channel, told, server);
  if (!help.empty()) SendHelp(player, help, language, server);
}

// The help, to the player who asked, as few NOTICEs as its items fit
// into, cut only between items. While the player's help still waits in the
// queue, a repeated !help adds nothing: otherwise one player repeating it
// could fill the queue, and the moves of everybody else would find no room
// for their topics.
void ChannelBot::SendHelp(const PlayerNames& player, const std::vector<std::string>& items,
                          Language language, const ServerState& server) {
  const LineTag help{LineTag::Kind::Help, player.wire};
  if (output_.paced().Holds(help)) return;
  const std::size_t room = MaxRelayedText(server.PrefixOrEstimate(), "NOTICE", player.wire) -
                           ChannelPrefix(player.channel).size();
  std::vector<std::string> notices;
  for (const std::string& line : JoinToFit(items, kHelpItemSeparator, room, output_.codec())) {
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

bool ChannelBot::Carries(std::string_view utf8Text) const {
  try {
    output_.codec().Encode(utf8Text);
    return true;
  } catch (const EncodingError&) {
    return false;
  }
}

}  // namespace distline::irc
