// Every text the host says to players and operators, in English and in
// Japanese, chosen per call by language. A front end only chooses where a
// text goes (a channel NOTICE, a terminal, standard error); the wording
// lives here once. The library's own replies (距離:5m) are the library's,
// and lines for the log only stay with the code that logs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/channel_key.h"
#include "host/core/charset.h"
#include "host/core/empty_reply.h"
#include "host/core/language.h"
#include "host/core/command_checks.h"
#include "host/core/trigger_table.h"
#include "host/core/withheld_line.h"

namespace distline {

// ---- What came of a command, for every front end -------------------------

// The refusal as the player reads it. A refusal that points to another
// command names it with the table's own word in the player's language
// (WordFor), so a channel that configured its words reads them.
// Example: "Not run: \"Nobody\" is not on the map"
std::string RefusalText(const Refusal& refusal, const TriggerTable& triggers, Language language);

// Why a line the command made is not published; `lineUtf8` is that line,
// `setWord` the table's set word in the player's language (SetWordFor),
// which starts a map in the examples.
// Example: WithheldText(Withheld::Unchanged, "A-5m-B", "!set", English)
//          -> "Nothing changed: the map stays as it is"
//          WithheldText(Withheld::NoMap, "", "#設定", Japanese)
//          -> "このチャンネルには距離線がありません。#設定,A-5m-B のように始めてください"
std::string WithheldText(Withheld why, std::string_view lineUtf8, std::string_view setWord,
                         Language language);

// The store did not keep a line the command made, so it is not published;
// `cause` is why, in English, "" when unknown.
// Example: NotStoredText("", English) -> "the map could not be stored"
std::string NotStoredText(std::string_view cause, Language language);

// Why the library answered nothing.
// Example: "No result: it would not fit the library's reply of 4095 bytes"
std::string EmptyReplyText(EmptyReplyCause cause, Language language);

// A conversion's problem as a sentence a user can act on.
// Example: "😀" (U+1F600) cannot be written in CP932
//          "😀" (U+1F600) は CP932 で書けない文字です
std::string DescribeEncodingProblem(const EncodingProblem& problem, Language language);

// What the user typed holds text CP932 cannot hold; `detail` says which.
std::string UnmappableInputNotice(Language language, std::string_view detail);

// Why the store cannot keep a line for a channel.
// Example: ChannelKeyText(HoldsEquals, English) -> "it holds \"=\""
std::string ChannelKeyText(ChannelKeyFault fault, Language language);

// The channel's map cannot be stored.
// Example: "the map of #a=b cannot be stored: it holds \"=\""
std::string UnstorableChannelText(std::string_view channel, ChannelKeyFault fault,
                                  Language language);

// A word of the command cannot stand in a command text (empty, or with a
// blank in it); `englishDetail` says which, for English.
std::string UnusableWordText(std::string_view englishDetail, Language language);

// A command the console did not send, and why.
// Example: "not sent: the map of #a=b cannot be stored: it holds \"=\""
std::string NotSentText(std::string_view why, Language language);

// ---- The answers to queries --------------------------------------------

// How far apart two labels stand. The arrow and the dash are found in
// neither Shift-JIS nor ISO-2022-JP; `plainMarks` writes "<->" and "-"
// for networks that cannot carry them.
// Example: DistanceAnswerText("Orc", "Bob", 7, English)  -> "Orc ↔ Bob: 7 m"
//          DistanceAnswerText("Orc", "Bob", 7, Japanese) -> "距離 Orc–Bob: 7m"
//          DistanceAnswerText("Orc", "Bob", 7, English, true) -> "Orc <-> Bob: 7 m"
std::string DistanceAnswerText(std::string_view first, std::string_view second,
                               std::int64_t metres, Language language, bool plainMarks = false);

// Who stands within `metres` of `centre`: `others`, the centre left out.
// Example: RangeAnswerText("Orc", 5, {"Bob", "Ann"}, English)
//          -> "Within 5 m of Orc: Bob, Ann"
//          RangeAnswerText("Orc", 5, {}, Japanese) -> "範囲 Orc から 5m 以内: なし"
std::string RangeAnswerText(std::string_view centre, std::int64_t metres,
                            const std::vector<std::string>& others, Language language);
// ---- The history and the labels players chose ----------------------------

// One line of !history: who, how long ago (AgeText), the command as typed
// (or the topic set by hand) and the map it left ("" when none).
// Example: "Bob, 2 min ago: !left,3,Bob → A-2m-B"
//          "Bob (2分前): !left,3,Bob → A-2m-B"
std::string HistoryLineText(std::string_view nick, std::string_view age, bool handSetTopic,
                            std::string_view command, std::string_view mapUtf8,
                            Language language);

// !history on a channel without a recorded change.
std::string NoHistoryText(std::string_view channel, Language language);

// !iam,Alice: from now on a command without a label acts on Alice.
std::string ChoseLabelText(std::string_view channel, std::string_view label, Language language);

// !iam alone: whom the player plays, or that they play nobody yet and how
// to choose (`iamWord` is the table's !iam word, "" when it has none).
std::string PlaysLabelText(std::string_view channel, std::string_view label, Language language);
std::string PlaysNobodyText(std::string_view channel, std::string_view iamWord,
                            Language language);

// ---- The IRC bot's notices ---------------------------------------------

// The map would come back cut from the server, so it is not published; the
// notice says how much to cut and how.
// Example: TopicTooLongNotice(English, 481, 466)
//          -> "The map is too long for the topic, so it is not published (481/466 bytes): cut
//              15 bytes with shorter labels, fewer characters or less text after the map"
std::string TopicTooLongNotice(Language language, std::size_t bytes, std::size_t limit);

// The server refused our TOPIC (482).
std::string NeedsOpsNotice(Language language);

// The bot joined `channel` again after a kick without channel-operator
// status, and only operators may set its topic (+t): said once, at the
// rejoin, with the two ways to fix it (`botNick` the bot's nick).
// Example: LostOpsAtRejoinNotice(English, "#battle", "distbot")
//          -> "The bot is back without channel-operator status, and only operators may set
//              the topic of #battle (+t): no move is published until somebody gives it
//              op (/mode #battle +o distbot) or sets the mode -t (/mode #battle -t)"
std::string LostOpsAtRejoinNotice(Language language, std::string_view channel,
                                  std::string_view botNick);

// A command read while the bot is stopping, to its player: not run.
std::string StoppingText(Language language);

// A move while the channel is so (LostOpsAtRejoinNotice), to its player:
// not sent, since the server would refuse it.
std::string TopicLockedText(Language language, std::string_view channel);

// The command holds a control character (`shown` as "\x1B"), so it is not run.
std::string ControlCharacterNotice(Language language, std::string_view shown);

// The library's answer holds text the network's encoding cannot carry.
std::string UnsendableReplyNotice(Language language, std::string_view encodingName);

// The server refused our topic (482): the store is back to the map the
// channel shows, `shownMapUtf8` ("" for none), and the moves since are lost.
std::string RefusedTopicNotice(Language language, std::string_view shownMapUtf8);

// Our topic did not come back in time: the store is back to the map the
// channel shows, and the moves since are lost.
std::string UnechoedTopicNotice(Language language, std::string_view shownMapUtf8);

// Somebody else set the topic while moves of ours waited to go out: they
// were made on the older map and are dropped.
// `dropped` names the moves (DroppedMovesList), "" when unknown.
std::string OverriddenNotice(Language language, std::string_view setter,
                             std::string_view dropped = {});

// The bot's older TOPIC reached the channel after the topic `setter` set by
// hand, and the hand-set topic `topic` was put back; `movesDropped` when
// moves still waiting to be published were dropped for it as well.
std::string HandSetTopicBackNotice(Language language, std::string_view setter,
                                   std::string_view topic, bool movesDropped,
                                   std::string_view dropped = {});

// A command sent to the bot alone: it has no channel, so no map. `helpWord`
// is the one word answered there ("" when the table has none).
// Example: "Commands work in a channel I play in; here I answer only !help"
std::string CommandsInChannelsNotice(Language language, std::string_view helpWord);

// Why the bot does not follow an invitation.
enum class DeclinedInvitation {
  NotInSettings,    // the channel is not among the bot's, and it joins no others
  TooManyChannels,  // it is in `limit` channels by invitation already
  UnusableName,     // no channel name, or one whose map cannot be stored
};

// The one line the inviter reads.
// Example: InvitationDeclinedNotice(English, "#other", NotInSettings, 20)
//          -> "I am not joining #other: I play only in the channels my settings name"
std::string InvitationDeclinedNotice(Language language, std::string_view channel,
                                     DeclinedInvitation why, std::size_t limit);

// ---- The console --------------------------------------------------------

// The first lines of an interactive session.
std::string BannerText(std::string_view channel, std::string_view nick, std::string_view storeFile,
                       Language language);

// The last line of an interactive session.
std::string ByeText(Language language);

// The first field of a message is no trigger word. `helpWord` is the word
// that lists them: a session word in play, a trigger word in a script ("" when
// the table has none); `nearest` the word the player likely meant, if any.
// Example: NoCommandText("!lft", "help", English, "!left")
//          -> "\"!lft\" is no command; did you mean !left? (help lists them all)"
std::string NoCommandText(std::string_view field, std::string_view helpWord, Language language,
                          std::string_view nearest = {});

// The line is empty; `setWord` starts one ("" when the table has no set word).
std::string EmptyLineText(std::string_view setWord, Language language);

// A channel has no map yet, whatever the player asked of it (a map word, a
// move); `setWord` starts one ("" when the table has no set word).
// Example: NoMapYetText("!set", English)
//          -> "No map here: start one with !set,A-5m-B"
std::string NoMapYetText(std::string_view setWord, Language language);

// The terminal is narrower than the narrowest picture.
std::string TooNarrowText(int columns, int narrowest, Language language);

// The stored line cannot be shown; `why` is the error.
std::string CannotShowText(std::string_view why, Language language);

// A command is one word: the rest of what was typed is left out.
std::string IgnoredTextText(std::string_view ignored, Language language);

// The session's nick: asked for, changed, or kept because the new one was
// more than one word.
std::string NickIsText(std::string_view nick, Language language);
std::string NickChangedText(std::string_view nick, Language language);
std::string NickNotOneWordText(std::string_view nick, Language language);

// The session's channel: asked for, changed, or kept because the store
// cannot keep a line for the new one.
std::string ChannelIsText(std::string_view channel, Language language);
std::string ChannelChangedText(std::string_view channel, Language language);
std::string ChannelRefusedText(std::string_view channel, ChannelKeyFault fault, Language language);

// The first words of the channel's help (the heading of HelpItems).
std::string HelpHeading(Language language);

// The heading of the session's help, before the commands, and before its
// own words.
std::string PlayHelpHeading(Language language);
std::string SessionWordsHeading(Language language);
// The example that ends the English help.
std::string PlayHelpExample(Language language);

// A script's complaint about its line `number`.
// Example: ScriptLineText(3, "expected three words: nick channel command", English)
//          -> "line 3: expected three words: nick channel command"
std::string ScriptLineText(int number, std::string_view why, Language language);

// A script line that is not "nick channel command".
std::string NotThreeWordsText(Language language);

// An input line longer than `limit` bytes, more than any command: it is
// skipped, unread.
// Example: LineTooLongText(16384, English)
//          -> "the line is longer than 16384 bytes, more than any command; it was skipped"
std::string LineTooLongText(std::size_t limit, Language language);

}  // namespace distline
