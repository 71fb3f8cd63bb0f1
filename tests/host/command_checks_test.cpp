#include "host/core/command_checks.h"

#include <gtest/gtest.h>

#include "host/core/charset.h"
#include "host/core/command_round_trip.h"
#include "host/core/empty_reply.h"
#include "tests/host/fake_library.h"

namespace distline {
namespace {

class RefusalTest : public testing::Test {
 protected:
  CommandResult Run(std::string_view nick, std::string_view word) {
    return roundTrip_.Run(nick, "#room", word);
  }

  // The stored line of #room, UTF-8.
  void SetMap(std::string_view map) { library_.stored["#room"] = Utf8ToCp932(map); }

  FakeLibrary library_;
  TriggerTable triggers_ = TriggerTable::Defaults();
  CommandRoundTrip roundTrip_{library_, triggers_};
};

struct Texts {
  std::string english;
  std::string japanese;
};

Texts kMarker(const std::string& label) {
  return {"Not run: \"" + label + "\" cannot be a label: [ and ] mark melee groups; form one "
          "with !melee and break it up with !release",
          "実行しません: \"" + label + "\" はラベルにできません。[ と ] は白兵戦のグループの"
          "印です: #接敵 でグループを作り、#離脱 で解きます"};
}

// Each row goes through the round trip on the map A-5m-[B/C]-2m-D (ASCII,
// so the map's bytes are the same in CP932) and is refused before any call.
TEST_F(RefusalTest, CommandsThatCannotWorkAreRefusedBeforeTheCall) {
  const struct {
    const char* nick;
    const char* word;
    std::string english;
    std::string japanese;
  } rows[] = {
      {"gm", "!left,5,Nobody", "Not run: \"Nobody\" is not on the map",
       "実行しません: \"Nobody\" は距離線にいません"},
      {"gm", "!right,5,Nobody", "Not run: \"Nobody\" is not on the map",
       "実行しません: \"Nobody\" は距離線にいません"},
      {"gm", "#左,5,ゴブ", "Not run: \"ゴブ\" is not on the map",
       "実行しません: \"ゴブ\" は距離線にいません"},
      {"gm", "!melee,Nobody", "Not run: \"Nobody\" is not on the map",
       "実行しません: \"Nobody\" は距離線にいません"},
      {"gm", "!melee,A,Nobody", "Not run: \"Nobody\" is not on the map",
       "実行しません: \"Nobody\" は距離線にいません"},
      {"gm", "!del,Nobody", "Not run: \"Nobody\" is not on the map",
       "実行しません: \"Nobody\" は距離線にいません"},
      {"gm", "!release,Nobody", "Not run: \"Nobody\" is not on the map",
       "実行しません: \"Nobody\" は距離線にいません"},
      // A label is compared whole: "B,C" is one label, and so is "[B".
      {"gm", "!del,B,C", "Not run: \"B,C\" is not on the map",
       "実行しません: \"B,C\" は距離線にいません"},
      // Group markers typed as a label would reshape the groups.
      {"gm", "!del,[B", kMarker("[B").english, kMarker("[B").japanese},
      {"gm", "!add,3,[", kMarker("[").english, kMarker("[").japanese},
      {"gm", "!left,3,]", kMarker("]").english, kMarker("]").japanese},
      {"gm", "!melee,A,]", kMarker("]").english, kMarker("]").japanese},
      {"gm", "!melee,[,A", kMarker("[").english, kMarker("[").japanese},
      {"gm", "!release,]", kMarker("]").english, kMarker("]").japanese},
      {"gm", "!dist,A,[", kMarker("[").english, kMarker("[").japanese},
      {"gm", "!add,3,Orc[1]", kMarker("Orc[1]").english, kMarker("Orc[1]").japanese},
      // A typed label is compared as the store gives it back: "¥" is "\",
      // and one that is not on the map either way is named as typed.
      {"gm", "!del,¥B", "Not run: \"¥B\" is not on the map",
       "実行しません: \"¥B\" は距離線にいません"},
      // The library would answer 距離:0m.
      {"gm", "!dist,Nobody,A", "Not run: \"Nobody\" is not on the map",
       "実行しません: \"Nobody\" は距離線にいません"},
      {"gm", "!dist,A,Nobody", "Not run: \"Nobody\" is not on the map",
       "実行しません: \"Nobody\" は距離線にいません"},
      // A label on the map in another letter case, or in full width, is named.
      {"gm", "!left,5,a", "Not run: \"a\" is not on the map; did you mean \"A\"?",
       "実行しません: \"a\" は距離線にいません。\"A\" のことですか?"},
      {"gm", "!dist,c,D", "Not run: \"c\" is not on the map; did you mean \"C\"?",
       "実行しません: \"c\" は距離線にいません。\"C\" のことですか?"},
      {"gm", "!melee,A,b", "Not run: \"b\" is not on the map; did you mean \"B\"?",
       "実行しません: \"b\" は距離線にいません。\"B\" のことですか?"},
      {"gm", "!del,Ｄ", "Not run: \"Ｄ\" is not on the map; did you mean \"D\"?",
       "実行しません: \"Ｄ\" は距離線にいません。\"D\" のことですか?"},
      {"gm", "!dist", "Not run: !dist needs a label (e.g. !dist,Bob,Orc)",
       "実行しません: !dist にはラベルが要ります (例 !dist,Bob,Orc)"},
      {"gm", "!melee", "Not run: !melee needs a label (e.g. !melee,Orc,Bob)",
       "実行しません: !melee にはラベルが要ります (例 !melee,Orc,Bob)"},
      // The label left out is the nick's first two bytes.
      {"gm", "!range,10",
       "Not run: no label was given, so your nick's first two bytes \"gm\" were used, and they "
       "are not on the map; name a label (e.g. !range,10,Bob)",
       "実行しません: ラベルが省かれたのでニックの先頭2バイト \"gm\" を使いましたが、距離線に"
       "いません。ラベルを書いてください (例 !range,10,Bob)"},
      {"Alice", "!dist,D",
       "Not run: no label was given, so your nick's first two bytes \"Al\" were used, and they "
       "are not on the map; name a label (e.g. !dist,Bob,Orc)",
       "実行しません: ラベルが省かれたのでニックの先頭2バイト \"Al\" を使いましたが、距離線に"
       "いません。ラベルを書いてください (例 !dist,Bob,Orc)"},
      {"gm", "!del",
       "Not run: no label was given, so your nick's first two bytes \"gm\" were used, and they "
       "are not on the map; name a label (e.g. !del,Orc)",
       "実行しません: ラベルが省かれたのでニックの先頭2バイト \"gm\" を使いましたが、距離線に"
       "いません。ラベルを書いてください (例 !del,Orc)"},
      // Number fields.
      {"gm", "!add,abc,Z", "Not run: \"abc\" is not a whole number of metres (e.g. !add,10,Orc)",
       "実行しません: \"abc\" はメートル数 (整数) ではありません (例 !add,10,Orc)"},
      {"gm", "!left,x,A", "Not run: \"x\" is not a whole number of metres (e.g. !left,5,Bob)",
       "実行しません: \"x\" はメートル数 (整数) ではありません (例 !left,5,Bob)"},
      {"gm", "!right,5.5,A", "Not run: \"5.5\" is not a whole number of metres (e.g. !right,5,Bob)",
       "実行しません: \"5.5\" はメートル数 (整数) ではありません (例 !right,5,Bob)"},
      {"gm", "!range,,A", "Not run: !range needs a number of metres (e.g. !range,10,Bob)",
       "実行しません: !range にはメートル数が要ります (例 !range,10,Bob)"},
      {"gm", "!left", "Not run: !left needs a number of metres (e.g. !left,5,Bob)",
       "実行しません: !left にはメートル数が要ります (例 !left,5,Bob)"},
      // The example uses the word the player typed.
      {"gm", "!Add,x,Z", "Not run: \"x\" is not a whole number of metres (e.g. !Add,10,Orc)",
       "実行しません: \"x\" はメートル数 (整数) ではありません (例 !Add,10,Orc)"},
  };
  SetMap("A-5m-[B/C]-2m-D");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    const CommandResult result = Run(row.nick, row.word);
    ASSERT_EQ(result.kind, CommandResult::Kind::Refused);
    EXPECT_EQ(RefusalText(*result.refusal, triggers_, Language::English), row.english);
    EXPECT_EQ(RefusalText(*result.refusal, triggers_, Language::Japanese), row.japanese);
  }
  EXPECT_TRUE(library_.calls.empty());
}

TEST_F(RefusalTest, CommandsThatCanWorkAreCalled) {
  const struct {
    const char* map;
    const char* nick;
    const char* word;
  } rows[] = {
      {"A-5m-[B/C]-2m-D", "gm", "!left,5,A"},
      {"A-5m-[B/C]-2m-D", "gm", "!right,+5m,C"},
      {"A-5m-[B/C]-2m-D", "gm", "!left,-3,D"},
      {"A-5m-[B/C]-2m-D", "Bob", "!left,1,B"},  // not "Bo": a given label is used whole
      {"A-5m-[B/C]-2m-D", "gm", "!add,10,Nobody"},
      {"A-5m-[B/C]-2m-D", "gm", "!dist,A,D"},
      {"A-5m-[B/C]-2m-D", "Dave", "!range,3,D"},
      {"A-5m-[B/C]-2m-D", "gm", "!melee,A,D"},
      {"A-5m-[B/C]-2m-D", "gm", "!release,B"},
      {"Bo-5m-X", "Bob", "!range,5"},  // the default label stands on the map
      {"太-5m-X", "太郎", "!del"},
      {"", "gm", "!set,A-5m-B"},
      {"A-5m-B", "gm", "!set,Q"},
      // A channel without a map: an editing command is left for the answer
      // that says so; only the numbers are checked.
      {"", "gm", "!left,5,Nobody"},
      {"", "gm", "!add,5,A"},
      // Labels CP932 stores as other characters are named as typed.
      {"A-5m-\\", "gm", "!dist,A,¥"},
      {"A-5m-―", "gm", "!del,—"},
      {"～-5m-B", "gm", "!right,1,〜"},
      {"X-5m-[~/B]", "gm", "!release,‾"},  // in a melee group
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    SetMap(row.map);
    library_.calls.clear();
    EXPECT_NE(Run(row.nick, row.word).kind, CommandResult::Kind::Refused);
    EXPECT_EQ(library_.calls.size(), 1u);
  }
}

TEST_F(RefusalTest, AMapThatCannotBeReadIsNotCheckedAgainst) {
  library_.readAnswer = "";  // as for a map too long to come back
  library_.reply = "NOTICE #room \x8B\x97\x97\xA3:0m";
  EXPECT_EQ(Run("gm", "!dist,Nobody,A").kind, CommandResult::Kind::Replied);
  EXPECT_EQ(library_.calls.size(), 1u);
  // The fields are checked all the same.
  EXPECT_EQ(Run("gm", "!add,x,A").kind, CommandResult::Kind::Refused);
}

TEST_F(RefusalTest, QueriesOnAChannelWithoutAMapNameTheLabel) {
  SetMap("");
  const CommandResult result = Run("gm", "!dist,Nobody,Carol");
  ASSERT_EQ(result.kind, CommandResult::Kind::Refused);
  EXPECT_EQ(RefusalText(*result.refusal, triggers_, Language::English),
            "Not run: \"Nobody\" is not on the map");
}

TEST(DefaultLabel, IsTheNicksFirstTwoBytesInShiftJis) {
  const struct {
    const char* nick;
    const char* label;
  } rows[] = {
      {"a", "a"}, {"gm", "gm"}, {"Bob", "Bo"}, {"太郎", "太"}, {"a太", "a"}, {"ｱｲｳ", "ｱｲ"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(DefaultLabel(row.nick), row.label) << row.nick;
  }
}

TEST(EmptyReply, NamesItsCause) {
  const std::string longMap(2100, 'A');
  EXPECT_EQ(FindEmptyReplyCause("gm #room", 0), EmptyReplyCause::TextTooShort);
  EXPECT_EQ(FindEmptyReplyCause("gm #room !add,5,B", longMap.size()),
            EmptyReplyCause::ResultTooLong);
  EXPECT_EQ(FindEmptyReplyCause("gm #room !set," + longMap, 0), EmptyReplyCause::ResultTooLong);
  EXPECT_EQ(FindEmptyReplyCause("gm #room !add,5,B", 20), EmptyReplyCause::NoAnswer);
  EXPECT_EQ(EmptyReplyText(EmptyReplyCause::ResultTooLong, Language::Japanese),
            "結果がありません: 長すぎてライブラリの返答 (4095 バイト) に収まりません");
}

TEST_F(RefusalTest, AnEmptyReplyCarriesItsCause) {
  SetMap(std::string(2100, 'A'));
  library_.reply = "";
  const CommandResult result = Run("gm", "!add,5,B");
  ASSERT_EQ(result.kind, CommandResult::Kind::Replied);
  EXPECT_EQ(result.reply.kind, ReplyKind::Nothing);
  EXPECT_EQ(result.emptyCause, EmptyReplyCause::ResultTooLong);
}

TEST_F(RefusalTest, HelpWordsCallNothing) {
  triggers_.Bind("!aide", Action::Help);
  for (const char* word : {"!help", "#ヘルプ", "!HELP,please", "!aide"}) {
    EXPECT_EQ(Run("gm", word).kind, CommandResult::Kind::Help) << word;
  }
  triggers_.Unbind("!help");
  EXPECT_EQ(Run("gm", "!help").kind, CommandResult::Kind::NoTrigger);
  EXPECT_TRUE(library_.calls.empty());
}

}  // namespace
}  // namespace distline
