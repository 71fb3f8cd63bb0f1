// Maps, labels and fields as players type them: read as they meant, or
// refused with the mistake named, in English and in Japanese. The reading
// rows are the host's alone; the rows of a whole command go through the
// round trip with the real libdistance in a folder of its own.
#include "host/core/typed_map.h"

#include <gtest/gtest.h>

#include <utility>

#include "host/core/label_rules.h"
#include "host/core/library_loader.h"
#include "host/core/own_commands.h"
#include "host/core/text_catalogue.h"
#include "tests/host/temporary_folder_test.h"

namespace distline {
namespace {

TEST(TypedMap, GapsAreReadAsTypedByAnInputMethodAndLabelsStayAsTyped) {
  const struct {
    const char* typed;
    const char* read;
  } rows[] = {
      {"ゴブリン-１０ｍ-アン-５ｍ-ボブ", "ゴブリン-10m-アン-5m-ボブ"},
      {"Orc-５ｍ-Bob", "Orc-5m-Bob"},
      {"Orc-＋３-Bob", "Orc-+3-Bob"},
      {"Ｏｒｃ-5m-１ｍ", "Ｏｒｃ-5m-１ｍ"},  // a label, however it looks
      {"Orc-５ｘ-Bob", "Orc-５ｘ-Bob"},      // no clean gap: left to the checks
      {"A-5m-[B/C]-2m-D", "A-5m-[B/C]-2m-D"},
      {"A--５ｍ-B", "A--5m-B"},
      {"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(ReadTypedMap(row.typed), row.read);
  }
  EXPECT_EQ(WithTypedMapRead(Action::Set, "#設定,Orc-５ｍ-Bob"), "#設定,Orc-5m-Bob");
  EXPECT_EQ(WithTypedMapRead(Action::Add, "!add,５,Orc-５ｍ"), "!add,５,Orc-５ｍ");
}

TEST(TypedMap, MistakesAreFoundInReadingOrder) {
  using Reason = Refusal::Reason;
  const struct {
    const char* map;
    std::optional<Reason> reason;
    const char* subject;
  } rows[] = {
      // What the library reads as written goes through.
      {"A-5m-B", std::nullopt, ""},
      {"A-5-B", std::nullopt, ""},
      {"A-+3m-B", std::nullopt, ""},
      {"A/B-3m-C", std::nullopt, ""},
      {"[A/B]-3m-C", std::nullopt, ""},
      {"A-5m-[B/C]-2m-D", std::nullopt, ""},
      {"X/[T/U]-5m-Y", std::nullopt, ""},
      {"A-5m-2-3m-B", std::nullopt, ""},  // "2" is a label
      {"太郎-3m-[花/子]", std::nullopt, ""},
      {"A-5m-[]-B", std::nullopt, ""},  // an empty pair is dropped
      {"A---5m--B", std::nullopt, ""},
      {"Orc", std::nullopt, ""},  // one label: the withheld answer says why
      // Out of step.
      {"Goblin-1-5m-Bob", Reason::MapGapWithoutMetres, "1"},
      {"A-5m-3m-B", Reason::MapOutOfStep, "3m"},
      {"A-5m-B-C", Reason::MapOutOfStep, "C"},
      {"A-5x-B", Reason::MapOutOfStep, "5x"},
      {"A//B", Reason::MapOutOfStep, "A//B"},
      {"5m-A", Reason::MapOutOfStep, "5m"},
      {"Orc-5m-Bob-", Reason::MapEndsWithGap, "Orc-5m-Bob-"},
      {"Orc-5m", Reason::MapEndsWithGap, "Orc-5m"},
      {"-Orc-5m-Bob", Reason::MapStartsWithGap, "-Orc-5m-Bob"},
      // Brackets.
      {"[Orc/Bob", Reason::MapUnpairedBracket, "[Orc"},
      {"Orc/Bob]", Reason::MapUnpairedBracket, "Bob]"},
      {"A-5m-[B]", Reason::MapUnpairedBracket, "[B]"},
      {"[A/[B/C]", Reason::MapUnpairedBracket, "[A"},
      {"A-5m-B[x", Reason::GroupMarker, "B[x"},
      // Labels.
      {"Orc-1m-Orc", Reason::MapLabelTwice, "Orc"},
      {"[Orc/Bob]-3m-Orc", Reason::MapLabelTwice, "Orc"},
      {"¥-1m-\\", Reason::MapLabelTwice, "\\"},  // the store keeps "¥" as "\"
      {"A=B-1m-C", Reason::LabelSeparator, "A=B"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.map);
    const auto mistake = FindMapMistake(row.map);
    ASSERT_EQ(mistake.has_value(), row.reason.has_value());
    if (!mistake) continue;
    EXPECT_EQ(mistake->reason, *row.reason);
    EXPECT_EQ(mistake->subject, row.subject);
  }
}

// One message as a front end runs it, with the real library: the round
// trip, the host's own command, and for a published map the store and the
// table.
class TypingTest : public TemporaryFolderTest {
 protected:
  CommandResult Say(std::string_view word, Language language = Language::English) {
    TableState* table = tables_.Table("#room");
    CommandResult result =
        roundTrip_.Run(kNick, "#room", word, table, commands_.ChosenLabel("#room", {kNick}));
    if (result.kind == CommandResult::Kind::HostOwn) {
      result = commands_.Run({result.action, kNick, "#room", word, table, false, 0, language});
    }
    if (result.kind == CommandResult::Kind::Publish) {
      EXPECT_TRUE(roundTrip_.Keep(kNick, "#room", result).stored);
      tables_.SetByOther("#room", result.topic);
      table->lineCp932 = std::string(result.reply.TextCp932());
    }
    return result;
  }

  // What the player reads: the new topic, the refusal or the answer.
  std::string Shown(const CommandResult& result, Language language) const {
    switch (result.kind) {
      case CommandResult::Kind::Publish:
        return result.topic;
      case CommandResult::Kind::Refused:
        return RefusalText(*result.refusal, triggers_, language);
      case CommandResult::Kind::Withheld:
        return WithheldText(result.withheld, result.reply.TextUtf8(),
                            SetWordFor(triggers_, language), language);
      case CommandResult::Kind::Answered:
        return result.answer.empty() ? "" : result.answer.front();
      default:
        return std::string(result.reply.TextUtf8());
    }
  }

  static constexpr std::string_view kNick = "gm";
  const DistanceLibrary library_{REAL_LIBRARY_PATH};
  TriggerTable triggers_ = TriggerTable::Defaults();
  const CommandRoundTrip roundTrip_{library_, triggers_};
  TableStates tables_;
  TableHistory history_;
  OwnCommands commands_{roundTrip_, history_};
};

// Each row starts from the map Bob-10m-Orc-5m-[Ann/Eve] (and `iam`, when
// given, chosen first) and says `word`; `shown` is what the player reads.
TEST_F(TypingTest, EveryTypedMistakeIsReadAsMeantOrRefusedWithItsName) {
  using enum Language;
  const struct {
    const char* word;
    Language language;
    const char* shown;
    const char* iam = "";
  } rows[] = {
      // Full-width gaps of an input method.
      {"#設定,ゴブリン-１０ｍ-アン-５ｍ-ボブ", Japanese, "ゴブリン-10m-アン-5m-ボブ"},
      {"＃設定，ゴブリン-１０ｍ-アン", Japanese, "ゴブリン-10m-アン"},
      {"!set,Orc-５ｍ-Bob", English, "Orc-5m-Bob"},
      // A gap without "m" that puts the map out of step.
      {"!set,Goblin-1-5m-Bob", English,
       "Not run: the gap \"-1-\" has no \"m\", so the next gap would be read as a label; write "
       "every gap with its m (e.g. !set,A-1m-B)"},
      {"#設定,ゴブリン-1-5m-ボブ", Japanese,
       "実行しません: 間隔 \"-1-\" に m がないため、次の間隔がラベルとして読まれます。間隔はすべて "
       "m を付けて書いてください (例 #設定,A-1m-B)"},
      {"!set,A-5-B", English, "A-5m-B"},  // in step: a gap of 5
      // A trailing gap, an unclosed bracket, a label twice.
      {"!set,Orc-5m-Bob-", English,
       "Not run: \"Orc-5m-Bob-\" ends with a gap and no label after it; add the label or drop "
       "the gap (e.g. !set,A-5m-B)"},
      {"#設定,オーク-5m-ボブ-", Japanese,
       "実行しません: \"オーク-5m-ボブ-\" は間隔で終わっています。最後の間隔の後にラベルを書くか、"
       "間隔を消してください (例 #設定,A-5m-B)"},
      {"!set,[Orc/Bob", English,
       "Not run: the bracket of \"[Orc\" pairs with none: a melee group is two or more labels "
       "joined by / inside [ and ] (e.g. !set,A-5m-[B/C])"},
      {"#設定,[オーク/ボブ", Japanese,
       "実行しません: \"[オーク\" の括弧が対になっていません。白兵戦のグループは二つ以上のラベルを "
       "/ でつなぎ、[ と ] で囲みます (例 #設定,A-5m-[B/C])"},
      {"!set,Orc-1m-Orc", English,
       "Not run: \"Orc\" is on the map twice; give each its own label, e.g. Orc1 and Orc2"},
      {"#設定,オーク-1m-オーク", Japanese,
       "実行しません: \"オーク\" が距離線に二度あります。オーク1、オーク2 "
       "のように別々のラベルにしてください"},
      // Characters that shape the map cannot be in a label.
      {"!add,8,Orc-Chief", English,
       "Not run: \"Orc-Chief\" cannot be a label: -, /, =, [ and ] are how a map is written "
       "(e.g. !add,10,Orc)"},
      {"!add,4,Goblin/2", English,
       "Not run: \"Goblin/2\" cannot be a label: -, /, =, [ and ] are how a map is written "
       "(e.g. !add,10,Orc)"},
      {"!iam,M-2m-N", English,
       "Not run: \"M-2m-N\" cannot be a label: -, /, =, [ and ] are how a map is written "
       "(e.g. !iam,Alice)"},
      {"!iam,P/Q", English,
       "Not run: \"P/Q\" cannot be a label: -, /, =, [ and ] are how a map is written "
       "(e.g. !iam,Alice)"},
      {"!iam,A=B", English,
       "Not run: \"A=B\" cannot be a label: -, /, =, [ and ] are how a map is written "
       "(e.g. !iam,Alice)"},
      {"#追加,8,オーク-隊長", Japanese,
       "実行しません: \"オーク-隊長\" はラベルにできません。- / = [ ] は距離線の書き方に使う文字です "
       "(例 #追加,10,Orc)"},
      {"#自分,A=B", Japanese,
       "実行しません: \"A=B\" はラベルにできません。- / = [ ] は距離線の書き方に使う文字です "
       "(例 #自分,Alice)"},
      // A label left out of !add is the chosen one.
      {"!add,20", English, "Bob-10m-Orc-5m-[Ann/Eve]-5m-Alice", "!iam,Alice"},
      {"#追加,20", Japanese, "Bob-10m-Orc-5m-[Ann/Eve]-5m-アリス", "#自分,アリス"},
      // A label that is on the map already.
      {"!add,5,Orc", English,
       "Not run: \"Orc\" is already at 10 m; move it with !left or !right, or name the new one "
       "Orc2"},
      {"#追加,5,Orc", Japanese,
       "実行しません: \"Orc\" はもう 10m にいます。#左 か #右 で動かすか、新しい方を Orc2 "
       "と名付けてください"},
      {"!add,5", English,
       "Not run: \"Orc\" is already at 10 m; move it with !left or !right, or name the new one "
       "Orc2", "!iam,Orc"},
      // A negative range.
      {"!range,-5,Ann", English,
       "Not run: a range cannot be negative (\"-5\"); give 0 or more metres (e.g. "
       "!range,10,Bob)"},
      {"#範囲,-5,Ann", Japanese,
       "実行しません: 範囲 \"-5\" は負の数です。0 以上のメートル数を書いてください (例 "
       "#範囲,10,Bob)"},
      {"!range,-0,Ann", English, "範囲:Ann,Eve"},
      // A release of a label in no melee, a melee of a label with itself.
      {"!release,Bob", English, "Not run: \"Bob\" is in no melee, so there is nothing to release"},
      {"#離脱,Bob", Japanese,
       "実行しません: \"Bob\" は白兵戦に入っていないので、離脱させるものがありません"},
      {"!melee,Bob,Bob", English,
       "Not run: a label cannot engage itself (\"Bob\"); name two different labels (e.g. "
       "!melee,Orc,Bob)"},
      {"#接敵,Bob,Bob", Japanese,
       "実行しません: \"Bob\" は自分自身とは接敵できません。二つの別のラベルを書いてください "
       "(例 #接敵,Orc,Bob)"},
      {"!release,Eve", English, "Bob-10m-Orc-5m-Ann/Eve"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    Say("!set,Bob-10m-Orc-5m-[Ann/Eve]");  // published, or the map already
    if (*row.iam != '\0') Say(row.iam);
    EXPECT_EQ(Shown(Say(row.word, row.language), row.language), row.shown);
  }
}

// A refusal that points to another command names the word the table binds
// to it in the player's language, a channel's own words included.
TEST_F(TypingTest, RefusalsNameTheTablesOwnWordsForOtherCommands) {
  using enum Language;
  for (const auto& [word, action] : {std::pair{"!l", Action::Left}, {"!r", Action::Right},
                                      {"#ひだり", Action::Left}, {"#みぎ", Action::Right},
                                      {"!engage", Action::Melee}, {"#くむ", Action::Melee}}) {
    triggers_.Bind(word, action);
  }
  for (const char* word : {"!left", "!right", "#左", "#右", "!melee", "#接敵"}) {
    triggers_.Unbind(word);
  }
  const struct {
    const char* word;
    Language language;
    const char* shown;
  } rows[] = {
      {"!add,5,Orc", English,
       "Not run: \"Orc\" is already at 10 m; move it with !l or !r, or name the new one Orc2"},
      {"#追加,5,Orc", Japanese,
       "実行しません: \"Orc\" はもう 10m にいます。#ひだり か #みぎ で動かすか、新しい方を Orc2 "
       "と名付けてください"},
      {"!dist,[Orc,Bob", English,
       "Not run: \"[Orc\" cannot be a label: [ and ] mark melee groups; form one with !engage "
       "and break it up with !release"},
      {"#距離,[Orc,Bob", Japanese,
       "実行しません: \"[Orc\" はラベルにできません。[ と ] は白兵戦のグループの印です: #くむ "
       "でグループを作り、#離脱 で解きます"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    Say("!set,Bob-10m-Orc-5m-[Ann/Eve]");
    EXPECT_EQ(Shown(Say(row.word, row.language), row.language), row.shown);
  }
}

}  // namespace
}  // namespace distline
