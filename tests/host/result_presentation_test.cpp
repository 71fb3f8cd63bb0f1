/*
 * Checks PresentResult, which turns one CommandResult into the ordered Outputs a front end sends:
 * log lines, the topic, and notices to the channel or to the player. Each Output carries a role
 * and, for library replies, the library line. The builders below each set only the fields their
 * kind uses, and each row compares the whole list. Further tests cover a network lacking a mark,
 * the console's note for a non-command, and the help.
 */
#include "host/core/result_presentation.h"

#include "host/core/help_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace distline {

// Lets gtest print an Output that fails a comparison, with the enums printed as numbers. It sits
// in the namespace of Output so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Output& output) {
  return out << "{" << static_cast<int>(output.kind) << ", " << static_cast<int>(output.role)
             << ", \"" << output.text << "\", \"" << output.libraryLine << "\"}";
}

namespace {

using K = OutputKind;
using R = OutputRole;
using Kind = CommandResult::Kind;

CommandResult Result(Kind kind, CommandExport command = CommandExport::Set,
                     std::string replyCp932 = "") {
  // The reply is read from raw CP932 bytes through ReadReply, so an empty string gives a reply of
  // kind Nothing.
  CommandResult result;
  result.kind = kind;
  result.command = command;
  result.reply = ReadReply(std::move(replyCp932));
  return result;
}

CommandResult Published(std::string topic) {
  CommandResult result = Result(Kind::Publish, CommandExport::Move, "TOPIC #room A-3m-B");
  // The published text comes from the topic field, not from the reply's TOPIC line, because a
  // topic can keep text after the map, such as the round.
  result.topic = std::move(topic);
  return result;
}

CommandResult Query() {
  // 距離:7m in CP932, for "!dist,Orc,Bob".
  CommandResult result =
      Result(Kind::Replied, CommandExport::Dist, "NOTICE #room \x8B\x97\x97\xA3:7m");
  // The command text is needed because PresentQueryAnswer takes the labels from the command, not
  // from the answer.
  result.commandTextCp932 = "gm #room !dist,Orc,Bob";
  return result;
}

CommandResult RefusedNotOnMap() {
  CommandResult result = Result(Kind::Refused);
  // The player's text is built from the reason, the action, the typed word and the label.
  result.refusal = Refusal{Refusal::Reason::LabelNotOnMap, Action::Delete, "!del", "Nobody"};
  return result;
}

CommandResult WithheldNoMap() {
  CommandResult result = Result(Kind::Withheld, CommandExport::Move, "TOPIC #ops ");
  // The reply is an empty TOPIC line, but the Withheld reason alone decides what is shown, and no
  // library line reaches the outputs.
  result.withheld = Withheld::NoMap;
  return result;
}

CommandResult Unusable() {
  CommandResult result = Result(Kind::Unusable);
  result.problem = "the nick holds a blank";
  return result;
}

CommandResult Unmappable() {
  CommandResult result = Result(Kind::Unmappable);
  // Every field is set because the message quotes the character and its code point and names both
  // encodings.
  result.unmappable.kind = EncodingProblem::Kind::Unwritable;
  result.unmappable.character = "😀";
  result.unmappable.codePoint = 0x1F600;
  result.unmappable.from = "UTF-8";
  result.unmappable.to = "CP932";
  return result;
}

CommandResult Answered(std::vector<std::string> lines) {
  CommandResult result = Result(Kind::Answered);
  result.answer = std::move(lines);
  return result;
}

CommandResult Mapped(std::string map) {
  CommandResult result = Result(Kind::Map);
  result.map = std::move(map);
  return result;
}

// One row per kind of result: what goes where, in the language where the
// texts differ, for a chat (the bot) unless the row says otherwise.
TEST(ResultPresentation, EachResultGoesWhereItBelongs) {
  const struct {
    const char* name;
    CommandResult result;
    Language language;
    HostKind host;
    // For anything run or refused, a Log line naming the nick, channel, typed word and export
    // comes first, followed by what players see. An Output's fourth field, where given, is the
    // library line in UTF-8, with ? for bytes that could not be converted.
    std::vector<Output> outputs;
  } rows[] = {
      {"a new map is the topic",
       Published("A-3m-B | round 2"),
       Language::English,
       HostKind::Chat,
       {{K::Log, R::Ran, "gm in #room: !x -> Move"}, {K::Topic, R::NewMap, "A-3m-B | round 2"}}},
      {"a query's answer is said to the channel",
       Query(),
       Language::English,
       HostKind::Chat,
       {{K::Log, R::Ran, "gm in #room: !x -> Dist"},
        {K::ChannelNotice, R::Answer, "Orc ↔ Bob: 7 m", "NOTICE #room 距離:7m"}}},
      {"a query's answer in Japanese",
       Query(),
       Language::Japanese,
       HostKind::Chat,
       {{K::Log, R::Ran, "gm in #room: !x -> Dist"},
        {K::ChannelNotice, R::Answer, "距離 Orc–Bob: 7m", "NOTICE #room 距離:7m"}}},
      {"a notice of the library's that answers no query",
       Result(Kind::Replied, CommandExport::Move, "NOTICE #room busy"),
       Language::English,
       HostKind::Chat,
       {{K::Log, R::Ran, "gm in #room: !x -> Move"},
        {K::ChannelNotice, R::LibraryNotice, "busy", "NOTICE #room busy"}}},
      {"no answer at all is told to the player",
       Result(Kind::Replied, CommandExport::Dist),
       Language::Japanese,
       HostKind::Chat,
       {{K::Log, R::Ran, "gm in #room: !x -> Dist"},
        {K::PlayerNotice, R::NoResult, "結果がありません: ライブラリが何も答えませんでした"}}},
      {"bytes that are no CP932 are a warning, and the player is told",
       Result(Kind::Replied, CommandExport::Dist, "NOTICE #room \xFF"),
       Language::English,
       HostKind::Chat,
       {{K::Log, R::Ran, "gm in #room: !x -> Dist"},
        {K::Log, R::Trouble,
         "the library answered bytes that are not CP932: the bytes from 0xFF on cannot be "
         "converted from CP932 to UTF-8"},
        {K::PlayerNotice, R::NoResult, "The result holds characters that UTF-8 cannot carry",
         "NOTICE #room ?"}}},
      {"an unknown verb is only a warning",
       Result(Kind::Replied, CommandExport::Move, "PRIVMSG #room hello"),
       Language::English,
       HostKind::Chat,
       {{K::Log, R::Ran, "gm in #room: !x -> Move"},
        {K::Log, R::Trouble, "the library answered an unknown line: PRIVMSG",
         "PRIVMSG #room hello"}}},
      {"a refusal is told to the player and logged as refused",
       RefusedNotOnMap(),
       Language::Japanese,
       HostKind::Chat,
       {{K::Log, R::Refused, "gm in #room: !x refused: Not run: \"Nobody\" is not on the map"},
        {K::PlayerNotice, R::NotRun, "実行しません: \"Nobody\" は距離線にいません"}}},
      {"a withheld map is logged as refused, with its reason",
       WithheldNoMap(),
       Language::English,
       HostKind::Chat,
       {{K::Log, R::Refused, "gm in #room: !x refused: No map here: start one with !set,A-5m-B"},
        {K::PlayerNotice, R::Withheld, "No map here: start one with !set,A-5m-B"}}},
      {"a word that cannot be sent is told to the player in a chat too",
       Unusable(),
       Language::English,
       HostKind::Chat,
       {{K::Log, R::Refused, "gm in #room: !x refused: not sent: the nick holds a blank"},
        {K::PlayerNotice, R::NotRun, "not sent: the nick holds a blank"}}},
      {"a word that cannot be sent, in Japanese",
       Unusable(),
       Language::Japanese,
       HostKind::Console,
       {{K::Log, R::Refused, "gm in #room: !x refused: not sent: the nick holds a blank"},
        {K::PlayerNotice, R::NotRun, "送りません: 空の語か、空白を含む語があります"}}},
      {"text the map cannot hold, in a chat",
       Unmappable(),
       Language::English,
       HostKind::Chat,
       {{K::Log, R::Refused,
         "gm in #room: !x refused: Not run, the map cannot hold this text: \"😀\" (U+1F600) "
         "cannot be written in CP932"},
        {K::PlayerNotice, R::NotRun,
         "Not run, the map cannot hold this text: \"😀\" (U+1F600) cannot be written in "
         "CP932"}}},
      {"text the map cannot hold, on a terminal",
       Unmappable(),
       Language::Japanese,
       HostKind::Console,
       {{K::Log, R::Refused,
         "gm in #room: !x refused: not sent: \"😀\" (U+1F600) cannot be written in CP932"},
        {K::PlayerNotice, R::NotRun, "送りません: \"😀\" (U+1F600) は CP932 で書けない文字です"}}},
      {"the host's own answer is one notice a line",
       Answered({"Bob, 2 min ago: !left,3,Bob → A-2m-B",
                 "Ann, 3 min ago: !set,A-5m-B → A-5m-B"}),
       Language::English,
       HostKind::Chat,
       {{K::PlayerNotice, R::Told, "Bob, 2 min ago: !left,3,Bob → A-2m-B"},
        {K::PlayerNotice, R::Told, "Ann, 3 min ago: !set,A-5m-B → A-5m-B"}}},
      {"the map is for the channel, drawn by the host",
       Mapped("A-5m-B"),
       Language::English,
       HostKind::Chat,
       {{K::ChannelNotice, R::Map, "A-5m-B"}}},
      {"a message that is no command gets no answer in a chat",
       Result(Kind::NoTrigger),
       Language::English,
       HostKind::Chat,
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Only language and host vary between rows. Log texts stay English, while player notices
    // follow the language, and the console words an unusable or unmappable word differently from a
    // chat.
    const PresentationContext context{.nick = "gm",
                                      .channel = "#room",
                                      .typedWord = "!x",
                                      .language = row.language,
                                      .host = row.host};
    EXPECT_EQ(PresentResult(row.result, TriggerTable::Defaults(), context), row.outputs);
  }
}

TEST(ResultPresentation, AnAnswerFallsBackToPlainMarksWhereTheNetworkLacksThem) {
  const PresentationContext context{
      .nick = "gm",
      .channel = "#room",
      .typedWord = "!dist,Orc,Bob",
      .carries = [](std::string_view text) { return text.find("↔") == std::string_view::npos; },
  };
  const auto outputs = PresentResult(Query(), TriggerTable::Defaults(), context);
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[1].text, "Orc <-> Bob: 7 m");
}

TEST(ResultPresentation, ANonCommandOnATerminalNamesTheHelpWord) {
  // On a console, a message without a trigger gets one NotRun notice quoting the typed word up to
  // its first comma and naming the context's help word. In a chat, the same result gives no
  // output.
  const PresentationContext context{.nick = "gm",
                                    .channel = "#room",
                                    .typedWord = "!jump,3",
                                    .host = HostKind::Console,
                                    .noCommandHelpWord = "!help"};
  const std::vector<Output> expected = {
      {K::PlayerNotice, R::NotRun, "\"!jump\" is no command; !help lists them"}};
  EXPECT_EQ(PresentResult(Result(Kind::NoTrigger), TriggerTable::Defaults(), context), expected);
}

TEST(ResultPresentation, TheHelpIsItsItemsForThePlayer) {
  const auto triggers = TriggerTable::Defaults();
  // The help becomes one player notice per item of HelpItems, in the same order. The context names
  // no language, and the English items are what the test expects.
  const auto outputs =
      PresentResult(Result(Kind::Help), triggers, {.nick = "gm", .channel = "#room"});
  const auto items = HelpItems(triggers, Language::English);
  ASSERT_EQ(outputs.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(outputs[i], (Output{K::PlayerNotice, R::Help, items[i]}));
  }
}

}  // namespace
}  // namespace distline
