// The map keeper with a recording client and the host tests' stand-in for
// the library: what goes to the channel, what to the one player, what
// stays in the user's buffer, and what the store is given.
#include "host/weechat/map_keeper.h"

#include <gtest/gtest.h>

#include "host/core/charset.h"
#include "host/core/trigger_table.h"
#include "tests/host/fake_library.h"

namespace distline::weechat {
namespace {

// Records outgoing lines in IRC wire form in sent, buffer text in shown and log text in logged, so
// tests compare exact strings; only the nick "gm" is an operator and only "#部屋" is answered in
// Japanese.
class RecordingClient : public ClientSide {
 public:
  void PublishTopic(const PlayedChannel& where, std::string_view topic) override {
    sent.push_back("TOPIC " + where.channel + " :" + std::string(topic));
  }
  void NoticeChannel(const PlayedChannel& where, std::string_view text) override {
    sent.push_back("NOTICE " + where.channel + " :" + std::string(text));
  }
  void NoticePlayer(const PlayedChannel&, std::string_view nick, std::string_view text) override {
    sent.push_back("NOTICE " + std::string(nick) + " :" + std::string(text));
  }
  void ShowInBuffer(const PlayedChannel&, std::string_view text) override {
    shown.emplace_back(text);
  }
  bool IsOperator(const PlayedChannel&, std::string_view nick) const override {
    return nick == "gm";
  }
  // Tests set limit to make a topic too long for the server and reset it to lift the bound.
  std::optional<std::size_t> TopicLimit(const PlayedChannel&) const override { return limit; }
  void Log(std::string_view text) override { logged.emplace_back(text); }
  Language LanguageOf(const PlayedChannel& where) const override {
    return where.channel == "#部屋" ? Language::Japanese : Language::English;
  }

  std::vector<std::string> sent;
  std::vector<std::string> shown;
  std::vector<std::string> logged;
  std::optional<std::size_t> limit;
};

class MapKeeperTest : public ::testing::Test {
 protected:
  // Before each test the store holds A-5m-B and the keeper has seen it as topic with " | round 1"
  // after it; any saves this makes are cleared so tests count only their own.
  MapKeeperTest() {
    library.stored["#room"] = "A-5m-B";
    keeper.TopicShown(room, "A-5m-B | round 1");
    library.saves.clear();
  }

  // Declaration order is construction order: roundTrip is built from library and triggers and
  // keeper from roundTrip and client, so these members must stay above their users.
  FakeLibrary library;
  TriggerTable triggers = TriggerTable::Defaults();
  CommandRoundTrip roundTrip{library, triggers};
  RecordingClient client;
  MapKeeper keeper{roundTrip, client};
  PlayedChannel room{"libera", "#room"};
};

TEST_F(MapKeeperTest, SendsEachResultWhereItBelongs) {
  struct Row {
    std::string nick;
    bool own;
    std::string text;
    std::vector<std::string> sent;
    std::vector<std::string> shown;
  };
  // A refusal goes to the player as a NOTICE prefixed with the channel, but for the user's own
  // line ("gm", own) only to the buffer without prefix; plain chat gets no reply; the emoji is
  // refused because the map is written in CP932.
  const std::vector<Row> rows = {
      {"alice", false, "!left,3,Nobody",
       {"NOTICE alice :[#room] Not run: \"Nobody\" is not on the map"}, {}},
      {"gm", true, "!left,3,Nobody", {}, {"Not run: \"Nobody\" is not on the map"}},
      {"alice", false, "!left,3,A\x1b",
       {"NOTICE alice :[#room] Not run, the command holds a control character (\\x1B)"}, {}},
      {"alice", false, "just chatting", {}, {}},
      {"alice", false, "!left,3,A😀",
       {"NOTICE alice :[#room] Not run, the map cannot hold this text: \"😀\" (U+1F600) cannot "
        "be written in CP932"},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    client.sent.clear();
    client.shown.clear();
    keeper.Heard(room, row.nick, row.text, row.own);
    EXPECT_EQ(client.sent, row.sent);
    EXPECT_EQ(client.shown, row.shown);
  }
  // No refused or ignored line reaches the store.
  EXPECT_TRUE(library.saves.empty());
}

TEST_F(MapKeeperTest, PublishesAKeptMoveAndIgnoresItsOwnEcho) {
  library.reply = "TOPIC #room A-2m-B";
  keeper.Heard(room, "alice", "!left,3,B", false);
  // The text after the map shown at setup is carried after the new map, while the store gets the
  // map alone.
  ASSERT_EQ(client.sent, std::vector<std::string>{"TOPIC #room :A-2m-B | round 1"});
  ASSERT_EQ(library.stored["#room"], "A-2m-B");
  const std::size_t saves = library.saves.size();
  // The echo of our own published topic saves nothing more.
  keeper.TopicSet(room, "gm", "A-2m-B | round 1", /*bySelf=*/true);
  EXPECT_EQ(library.saves.size(), saves);
}

TEST_F(MapKeeperTest, ATopicTooLongForTheServerIsNotKept) {
  // Eight bytes is under the 16 of "A-2m-B | round 1", so the move is refused to alice and the
  // store keeps A-5m-B even though the library replied with a new map.
  client.limit = 8;
  library.reply = "TOPIC #room A-2m-B";
  keeper.Heard(room, "alice", "!left,3,B", false);
  ASSERT_EQ(client.sent.size(), 1u);
  EXPECT_TRUE(client.sent.front().starts_with("NOTICE alice :[#room] ")) << client.sent.front();
  EXPECT_EQ(library.stored["#room"], "A-5m-B");
}

TEST_F(MapKeeperTest, ARefusedTopicTakesTheStoreBackToTheShownMap) {
  library.reply = "TOPIC #room A-2m-B";
  keeper.Heard(room, "alice", "!left,3,B", false);
  client.sent.clear();
  // When the server refuses our topic, the store goes back to the map last shown and the channel
  // is told.
  keeper.TopicRefused(room);
  EXPECT_EQ(library.stored["#room"], "A-5m-B");
  ASSERT_EQ(client.sent.size(), 1u);
  EXPECT_TRUE(client.sent.front().starts_with("NOTICE #room :")) << client.sent.front();
}

// A player is the person behind the nick (user@host): whoever takes the
// nick gets no undo, the same connection renamed keeps it.
TEST_F(MapKeeperTest, UndoRightsFollowThePersonNotTheNick) {
  library.reply = "TOPIC #room A-2m-B";
  // The change is tied to alice at al@h1; gm's echo then confirms it.
  keeper.Heard(room, "alice", "!left,3,B", false, "al@h1");
  keeper.TopicSet(room, "gm", "A-2m-B | round 1", /*bySelf=*/true);
  client.sent.clear();
  // Same nick, other user@host: refused as not the changer.
  keeper.Heard(room, "alice", "!undo", false, "mal@h2");
  ASSERT_EQ(client.sent.size(), 1u);
  EXPECT_EQ(client.sent.front(),
            "NOTICE alice :[#room] Not run: only alice (who made that change) or a channel "
            "operator may undo it");
  client.sent.clear();
  // The rename keeps al@h1, so alicia may undo, and the library's reply restores A-5m-B with the
  // shown text.
  keeper.NickChanged("alice", "alicia", "al@h1");
  library.reply = "TOPIC #room A-5m-B";
  keeper.Heard(room, "alicia", "!undo", false, "al@h1");
  EXPECT_EQ(client.sent, std::vector<std::string>{"TOPIC #room :A-5m-B | round 1"});
}

TEST_F(MapKeeperTest, ATopicOfSomebodyElseDecidesTheMap) {
  // Another user's topic sets the store to its map; a topic with no map removes the channel's
  // entry.
  keeper.TopicSet(room, "eve", "C-1m-D", /*bySelf=*/false);
  EXPECT_EQ(library.stored["#room"], "C-1m-D");
  keeper.TopicSet(room, "eve", "2026-12-18 next session", /*bySelf=*/false);
  EXPECT_FALSE(library.stored.contains("#room"));
}

TEST_F(MapKeeperTest, AnsweringAQueryGoesToTheChannel) {
  // The fake library answers in CP932; the keeper decodes it and rewrites the distance reply for
  // the channel.
  library.reply = Utf8ToCp932("NOTICE #room 距離:5m");
  keeper.Heard(room, "alice", "!dist,A,B", false);
  EXPECT_EQ(client.sent, std::vector<std::string>{"NOTICE #room :A ↔ B: 5 m"});
}

TEST_F(MapKeeperTest, APlayerRepeatingTheHelpCannotFillTheSendQueue) {
  // Help lines are held to kLinesPerWindow per window, yet the move below still publishes its
  // topic.
  for (int i = 0; i < 100; ++i) keeper.Heard(room, "alice", "!help", false);
  EXPECT_EQ(client.sent.size(), ChatterBudget::kLinesPerWindow);
  // A move still goes out.
  library.reply = "TOPIC #room A-2m-B";
  keeper.Heard(room, "alice", "!left,3,B", false);
  EXPECT_EQ(client.sent.back(), "TOPIC #room :A-2m-B | round 1");
}

TEST_F(MapKeeperTest, AnOlderMapOfTheUsersOwnFoundOnJoiningGivesWayToTheStoredOne) {
  for (const bool bySelf : {true, false}) {
    SCOPED_TRACE(bySelf);
    client.sent.clear();
    MapKeeper rejoined{roundTrip, client};
    library.stored["#room"] = "A-2m-B";  // a TOPIC that never went out
    rejoined.TopicShown(room, "A-5m-B | round 1");
    rejoined.TopicSetterShown(room, bySelf);
    if (bySelf) {
      EXPECT_EQ(library.stored["#room"], "A-2m-B");
      EXPECT_EQ(client.sent, std::vector<std::string>{"TOPIC #room :A-2m-B | round 1"});
    } else {
      EXPECT_EQ(library.stored["#room"], "A-5m-B");
      EXPECT_TRUE(client.sent.empty());
    }
  }
}

TEST_F(MapKeeperTest, TheLogLineOfACommandGoesToTheCoreBuffer) {
  // The log line holds the nick, channel, command, "refused:" and the reason.
  keeper.Heard(room, "alice", "!left,3,Nobody", false);
  EXPECT_EQ(client.logged, std::vector<std::string>{
                               "alice in #room: !left,3,Nobody refused: Not run: \"Nobody\" is "
                               "not on the map"});
}

// The whole help must fit in fewer than seven notices of at most 400 bytes, each naming the
// channel; " | " separates commands within a notice.
TEST_F(MapKeeperTest, TheHelpComesInFewNoticesEachNamingTheChannel) {
  keeper.Heard(room, "alice", "!help", false);
  ASSERT_FALSE(client.sent.empty());
  // Twenty commands, the turn order's among them, in a handful of notices.
  EXPECT_LT(client.sent.size(), 7u);
  for (const std::string& line : client.sent) {
    EXPECT_TRUE(line.starts_with("NOTICE alice :[#room] ")) << line;
    EXPECT_LE(line.size(), 400u) << line;
  }
  EXPECT_NE(client.sent.front().find(" | "), std::string::npos);
}

TEST_F(MapKeeperTest, EachChannelIsAnsweredInItsOwnLanguage) {
  const PlayedChannel japanese{"libera", "#部屋"};
  library.stored["#部屋"] = "A-5m-B";
  keeper.TopicShown(japanese, "A-5m-B");
  for (const auto& [where, start] : {std::pair{room, "NOTICE alice :[#room] Not run"},
                                     std::pair{japanese, "NOTICE alice :[#部屋] 実行しません"}}) {
    SCOPED_TRACE(where.channel);
    client.sent.clear();
    keeper.Heard(where, "alice", "!left,3,Nobody", false);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_TRUE(client.sent.front().starts_with(start)) << client.sent.front();
  }
}

// TopicDeparted marks when our topic was sent; at half of kEchoTimeLimit nothing changes, at twice
// it the store goes back to A-5m-B and the channel is told.
TEST_F(MapKeeperTest, ATopicThatNeverComesBackIsGivenUpInTime) {
  library.reply = "TOPIC #room A-2m-B";
  keeper.Heard(room, "alice", "!left,3,B", false);
  ASSERT_EQ(library.stored["#room"], "A-2m-B");
  client.sent.clear();
  const auto start = MapKeeper::Clock::now();
  keeper.TopicDeparted(room, start);
  keeper.CheckEchoes({room}, start + kEchoTimeLimit / 2);
  EXPECT_TRUE(client.sent.empty());
  EXPECT_EQ(library.stored["#room"], "A-2m-B");
  keeper.CheckEchoes({room}, start + kEchoTimeLimit * 2);
  EXPECT_EQ(library.stored["#room"], "A-5m-B");
  ASSERT_EQ(client.sent.size(), 1u);
  EXPECT_TRUE(client.sent.front().starts_with("NOTICE #room :The server did not show"))
      << client.sent.front();
}

TEST_F(MapKeeperTest, ATopicSetByHandWhileOursWaitsWinsAndThePlayersAreTold) {
  library.reply = "TOPIC #room A-2m-B";
  keeper.Heard(room, "alice", "!left,3,B", false);
  client.sent.clear();
  // eve's topic beats ours still awaiting its echo: the store takes C-1m-D and the channel is told
  // the moves were overridden.
  keeper.TopicSet(room, "eve", "C-1m-D", /*bySelf=*/false);
  EXPECT_EQ(library.stored["#room"], "C-1m-D");
  ASSERT_EQ(client.sent.size(), 1u);
  EXPECT_TRUE(client.sent.front().starts_with("NOTICE #room :eve set the topic, so the moves"))
      << client.sent.front();
  // Ours was in WeeChat's queue already and lands after it: eve's goes back.
  client.sent.clear();
  // Our late echo is answered by sending eve's topic again, leaving the store as it is.
  keeper.TopicSet(room, "gm", "A-2m-B | round 1", /*bySelf=*/true);
  EXPECT_EQ(library.stored["#room"], "C-1m-D");
  EXPECT_EQ(client.sent, std::vector<std::string>{"TOPIC #room :C-1m-D"});
  // Its own echo is awaited and changes nothing.
  keeper.TopicSet(room, "gm", "C-1m-D", /*bySelf=*/true);
  EXPECT_EQ(library.stored["#room"], "C-1m-D");
}

// The plugin keeps the turn order as the bot does: a pass is told naming
// the player of the acting label, a new map with text keeps the order
// before the text, and an order too long for the topic leaves labels out
// before the topic is refused.
TEST_F(MapKeeperTest, TheTurnOrderNamesItsPlayersAndFitsTheTopic) {
  using Lines = std::vector<std::string>;
  library.stored["#room"] = "Orc-5m-Bob-3m-Ann";
  keeper.TopicShown(room, "Orc-5m-Bob-3m-Ann");
  // !iam ties bob to the label Bob, so the pass notice names "Bob (bob)".
  keeper.Heard(room, "bob", "!iam,Bob", false);
  keeper.Heard(room, "gm", "!order,Orc,Bob,Ann", false);
  client.sent.clear();
  keeper.Heard(room, "gm", "!next", false);
  EXPECT_EQ(client.sent, (Lines{"TOPIC #room :Orc-5m-Bob-3m-Ann | R1 Orc >Bob Ann",
                                "NOTICE #room :Round 1: Bob (bob) acts"}));
  client.sent.clear();
  library.reply = "TOPIC #room Orc-2m-Bob-3m-Ann";
  // With text after the map, the order goes between map and text.
  keeper.Heard(room, "gm", "!set,Orc-2m-Bob-3m-Ann | round 2 tonight", false);
  EXPECT_EQ(client.sent,
            Lines{"TOPIC #room :Orc-2m-Bob-3m-Ann | R1 Orc >Bob Ann | round 2 tonight"});

  // Four labels of 20 bytes: 92 bytes of map, 87 of order.
  const std::string a(20, 'a'), b(20, 'b'), c(20, 'c'), d(20, 'd');
  const std::string map = a + "-1m-" + b + "-1m-" + c + "-1m-" + d;
  library.stored["#room"] = map;
  // Topic budget at limit 150: 92 bytes of map, 3 of " | " and 87 of a whole order make 182, too
  // long; "R1 a >b" plus " …+2" (the ellipsis is 3 bytes in UTF-8) makes 146, which fits, while
  // adding c would not.
  keeper.TopicShown(room, map + " | R1 >" + a + " " + b + " " + c + " " + d);
  client.limit = 150;
  client.sent.clear();
  keeper.Heard(room, "gm", "!next", false);
  ASSERT_FALSE(client.sent.empty());
  EXPECT_EQ(client.sent.front(), "TOPIC #room :" + map + " | R1 " + a + " >" + b + " \u2026+2");
  // Not even the acting label alone fits: refused, the store as it was.
  client.limit = 100;
  client.sent.clear();
  keeper.Heard(room, "gm", "!next", false);
  ASSERT_EQ(client.sent.size(), 1u) << testing::PrintToString(client.sent);
  EXPECT_TRUE(client.sent.front().starts_with("NOTICE gm :[#room] The map is too long"))
      << client.sent.front();

  // Found cut short on joining again, the order is whole for the next
  // command: a label taken off the map leaves the whole order.
  client.limit.reset();
  // The shortened order read on rejoining still counts as the whole one, so deleting c leaves "a
  // >b d".
  keeper.TopicShown(room, map + " | R1 " + a + " >" + b + " \u2026+2");
  const std::string withoutC = a + "-1m-" + b + "-2m-" + d;
  library.reply = "TOPIC #room " + withoutC;
  client.sent.clear();
  keeper.Heard(room, "gm", "!del," + c, false);
  ASSERT_FALSE(client.sent.empty());
  EXPECT_EQ(client.sent.front(), "TOPIC #room :" + withoutC + " | R1 " + a + " >" + b + " " + d);
}

}  // namespace
}  // namespace distline::weechat
