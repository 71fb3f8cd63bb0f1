#include "host/irc/bot/channel_bot.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <sstream>

#include "host/core/ascii.h"
#include "host/core/help_text.h"
#include "host/core/map_lines.h"
#include "tests/host/fake_library.h"

namespace distline::irc {
namespace {

// Shift-JIS and ISO-2022-JP spellings used below.
const std::string kAliceBobCp932 = "\x83\x41\x83\x8A\x83\x58-5m-\x83\x7B\x83\x75";  // アリス-5m-ボブ
const std::string kAliceBobJis = "\x1B$B%\"%j%9\x1B(B-5m-\x1B$B%\\%V\x1B(B";
const std::string kDistanceCp932 = "\x8B\x97\x97\xA3";  // 距離

using Call = FakeCall;

// A bot in #room with a fake library that records every call and answers
// with `reply_`, and a server that has shown the bot its prefix.
class ChannelBotTest : public testing::Test {
 protected:
  ChannelBotTest() {
    server_.nick = "distbot";
    server_.user = "distbot";
    server_.prefix = "distbot!~distbot@127.0.0.1";
    server_.serverName = "irc.test";
    Receive(":irc.test 005 distbot TOPICLEN=490 CASEMAPPING=ascii :are supported");
  }

  void UseEncoding(WireEncoding encoding) {
    codec_ = std::make_unique<WireCodec>(encoding);
    bot_ = MakeBot();
  }

  void UseLanguage(Language language) {
    language_ = language;
    bot_ = MakeBot();
  }

  std::unique_ptr<ChannelBot> MakeBot() {
    return std::make_unique<ChannelBot>(std::vector<std::string>{"#room"}, language_,
                                        roundTrip_, *codec_, log_, paced_, [](bool) {},
                                        [this] { return now_; });
  }

  // One line from the server; then, unless the test holds the queue, every
  // line the bot queued goes out at once.
  void Receive(std::string_view line) {
    const auto message = ParseMessage(line);
    ASSERT_TRUE(message) << line;
    if (message->command == "005") {
      server_.support.Apply(*message);
    } else {
      bot_->Receive(*message, server_);
    }
    if (!holdQueue_) SendQueued();
  }

  void SendQueued() {
    while (auto line = paced_.PopReady()) sent_.push_back(std::move(*line));
  }

  // The bot's own topic comes back from the server.
  void Echo(std::string_view topicLine) {
    Receive(":distbot!~distbot@127.0.0.1 " + std::string(topicLine));
  }

  void Join(const std::string& topic = "A-5m-B") {
    Receive(":distbot!~distbot@127.0.0.1 JOIN :#room");
    Receive(":irc.test 332 distbot #room :" + topic);
    saves_.clear();
  }

  void Clear() {
    calls_.clear();
    saves_.clear();
    sent_.clear();
  }

  TriggerTable triggers_ = TriggerTable::Defaults();
  FakeLibrary library_;
  CommandRoundTrip roundTrip_{library_, triggers_};
  std::string& reply_ = library_.reply;
  std::vector<Call>& calls_ = library_.calls;
  std::vector<std::string>& saves_ = library_.saves;
  std::unique_ptr<WireCodec> codec_ = std::make_unique<WireCodec>(WireEncoding::Utf8);
  Language language_ = Language::English;
  std::ostringstream logText_;
  Log log_{logText_, LogLevel::Info};
  ServerState server_;
  std::vector<std::string> sent_;
  FloodQueue::TimePoint now_{};
  bool holdQueue_ = false;
  FloodQueue paced_{{1000, std::chrono::milliseconds(1), 64}, [this] { return now_; }};
  std::unique_ptr<ChannelBot> bot_ = MakeBot();
};

TEST_F(ChannelBotTest, JoinsEveryChannel) {
  EXPECT_EQ(bot_->JoinLines(server_), std::vector<std::string>{"JOIN #room"});
}

// Several channels go on one JOIN line, as many as the server's TARGMAX
// allows; one beyond its CHANLIMIT is logged, not sent.
TEST_F(ChannelBotTest, JoinsInBatchesWithinTheServersLimits) {
  struct Row {
    const char* support;
    std::vector<std::string> lines;
    bool logsOverLimit;
  };
  const std::vector<std::string> channels{"#a", "#b", "#c", "#d", "#e"};
  const Row rows[] = {
      {"CASEMAPPING=ascii", {"JOIN #a,#b,#c,#d,#e"}, false},
      {"TARGMAX=JOIN:2", {"JOIN #a,#b", "JOIN #c,#d", "JOIN #e"}, false},
      {"CHANLIMIT=#:3", {"JOIN #a,#b,#c"}, true},
      {"CHANLIMIT=#&+:0", {"JOIN #a,#b,#c,#d,#e"}, false},  // 0: no limit
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.support);
    ServerState server = server_;
    server.support = {};
    server.support.Apply(*ParseMessage(":irc.test 005 distbot " + std::string(row.support) +
                                       " :are supported"));
    logText_.str("");
    const ChannelBot bot(channels, language_, roundTrip_, *codec_, log_, paced_, [](bool) {},
                         [this] { return now_; });
    EXPECT_EQ(bot.JoinLines(server), row.lines);
    EXPECT_EQ(logText_.str().find("not joining #d") != std::string::npos, row.logsOverLimit)
        << logText_.str();
  }
}

TEST_F(ChannelBotTest, TriggerBecomesOneCallWithTheFirstWord) {
  struct Row {
    const char* name;
    std::string line;
    Call call;
  };
  const std::vector<Row> rows = {
      {"set", ":alice!a@h PRIVMSG #room :!set,A-5m-B", {CommandExport::Set, "alice #room !set,A-5m-B"}},
      {"words after the first are left out", ":alice!a@h PRIVMSG #room :  !right,5,A and more",
       {CommandExport::Move, "alice #room !right,5,A"}},
      {"left passes the left-direction word", ":alice!a@h PRIVMSG #room :!left,5,A",
       {CommandExport::Move, "alice #room \x23\x8D\xB6,5,A"}},
      {"channel named in another case keeps the configured name",
       ":alice!a@h PRIVMSG #ROOM :!dist,A,B", {CommandExport::Dist, "alice #room !dist,A,B"}},
      {"a command typed in bold", ":alice!a@h PRIVMSG #room :\x02!left,3,A\x02",
       {CommandExport::Move, "alice #room \x23\x8D\xB6,3,A"}},
      {"colours, reset and the other formatting codes are left out",
       ":alice!a@h PRIVMSG #room :\x03" "04,12!set,\x1D" "A\x1F-5m-\x16" "B\x11\x1E\x0F\x04" "FF0000",
       {CommandExport::Set, "alice #room !set,A-5m-B"}},
      {"Japanese trigger and labels become Shift-JIS",
       ":alice!a@h PRIVMSG #room :#設定,アリス-5m-ボブ",
       {CommandExport::Set, "alice #room \x23\x90\xDD\x92\xE8," + kAliceBobCp932}},
      {"blanks around commas are closed up", ":alice!a@h PRIVMSG #room :!left, 3 ,  A and more",
       {CommandExport::Move, "alice #room \x23\x8D\xB6,3,A"}},
      {"full-width input of a Japanese input method", ":alice!a@h PRIVMSG #room :＃左，　３、A",
       {CommandExport::Move, "alice #room \x23\x8D\xB6,3,A"}},
      {"blanks for commas when the words fit the command", ":alice!a@h PRIVMSG #room :!left 3 A",
       {CommandExport::Move, "alice #room \x23\x8D\xB6,3,A"}},
      {"ideographic spaces for commas", ":alice!a@h PRIVMSG #room :＃左　３　A",
       {CommandExport::Move, "alice #room \x23\x8D\xB6,3,A"}},
      {"a map with full-width gaps", ":alice!a@h PRIVMSG #room :!set,A-５ｍ-B",
       {CommandExport::Set, "alice #room !set,A-5m-B"}},
      {"an undecodable tail leaves the first word as it was",
       ":alice!a@h PRIVMSG #room :!left,3,A \xFF\xFE",
       {CommandExport::Move, "alice #room \x23\x8D\xB6,3,A"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Join("A-4m-B");
    Clear();
    Receive(row.line);
    EXPECT_EQ(calls_, std::vector<Call>{row.call});
    EXPECT_EQ(sent_, std::vector<std::string>{"TOPIC #room :A-5m-B"});
  }
}

// The bot finds its channel in a server's line by the name the server
// folds as its CASEMAPPING says: #Battle[1] and #battle{1} are one channel
// under rfc1459 and two under ascii, also when the CASEMAPPING changes
// after the channels are known (a reconnect to a server that folds
// otherwise).
TEST_F(ChannelBotTest, FindsItsChannelAsTheServerFoldsNames) {
  struct Row {
    const char* casemappings;  // the 005s in turn, before the join
    bool oneChannel;
  };
  const std::vector<Row> rows = {
      {"rfc1459", true},
      {"ascii", false},
      {"strict-rfc1459", true},
      {"ascii rfc1459", true},
      {"rfc1459 ascii", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.casemappings);
    bot_ = std::make_unique<ChannelBot>(std::vector<std::string>{"#Battle[1]"}, language_,
                                        roundTrip_, *codec_, log_, paced_, [](bool) {},
                                        [this] { return now_; });
    std::istringstream casemappings(row.casemappings);
    for (std::string casemapping; casemappings >> casemapping;) {
      Receive(":irc.test 005 distbot CASEMAPPING=" + casemapping + " :are supported");
      Receive(":alice!a@h PRIVMSG #room :hello");  // a line under this mapping
    }
    Receive(":distbot!~distbot@127.0.0.1 JOIN :#battle{1}");
    Receive(":irc.test 332 distbot #battle{1} :A-4m-B");
    Clear();
    Receive(":alice!a@h PRIVMSG #battle{1} :!right,1,A");
    const std::vector<Call> expected{{CommandExport::Move, "alice #Battle[1] !right,1,A"}};
    EXPECT_EQ(calls_, row.oneChannel ? expected : std::vector<Call>{});
  }
}

// The TOPIC lines on their way live in the channel's record: a line held
// back behind the one in flight, and a topic set by hand meanwhile, are
// found again by the echo under the server's new CASEMAPPING.
TEST_F(ChannelBotTest, TopicsOnTheirWayOutlastACasemappingChange) {
  Receive(":irc.test 005 distbot CASEMAPPING=rfc1459 :are supported");
  bot_ = std::make_unique<ChannelBot>(std::vector<std::string>{"#Room[1]"}, language_,
                                      roundTrip_, *codec_, log_, paced_, [](bool) {},
                                      [this] { return now_; });
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#room{1}");
  Receive(":irc.test 332 distbot #room{1} :A-5m-B");
  for (const char* line : {"A-4m-B", "A-3m-B"}) {
    reply_ = std::string("TOPIC #Room[1] ") + line;
    Receive(":alice!a@h PRIVMSG #room{1} :!left,1,B");
  }
  ASSERT_EQ(sent_.back(), "TOPIC #Room[1] :A-4m-B") << "the second waits";
  Receive(":irc.test 005 distbot CASEMAPPING=ascii :are supported");
  Clear();
  Echo("TOPIC #ROOM[1] :A-4m-B");
  EXPECT_EQ(sent_, std::vector<std::string>{"TOPIC #Room[1] :A-3m-B"}) << "released";
  Receive(":gm!g@h TOPIC #room[1] :C-1m-D");
  Clear();
  Echo("TOPIC #room[1] :A-3m-B");  // ours landed after the hand-set one
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0], "TOPIC #Room[1] :C-1m-D");
  EXPECT_EQ(bot_->NewestTopic("#Room[1]"), "C-1m-D");
}

// TOPICs that find the flood queue full wait for room, one line per
// channel (the newest) in the order the channels came, and go out as the
// queue makes room.
TEST_F(ChannelBotTest, TopicsWaitForRoomChannelByChannel) {
  bot_ = std::make_unique<ChannelBot>(std::vector<std::string>{"#a", "#b"}, language_,
                                      roundTrip_, *codec_, log_, paced_, [](bool) {},
                                      [this] { return now_; });
  for (const char* channel : {"#a", "#b"}) {
    Receive(":distbot!~distbot@127.0.0.1 JOIN :" + std::string(channel));
    Receive(":irc.test 332 distbot " + std::string(channel) + " :A-5m-B");
  }
  Clear();
  holdQueue_ = true;
  for (int i = 0; i < 64; ++i) paced_.Push("PING :" + std::to_string(i));
  const struct {
    const char* channel;
    const char* line;
  } moves[] = {{"#a", "A-4m-B"}, {"#b", "A-6m-B"}, {"#a", "A-3m-B"}};
  for (const auto& move : moves) {
    reply_ = "TOPIC " + std::string(move.channel) + " " + move.line;
    Receive(":alice!a@h PRIVMSG " + std::string(move.channel) + " :!left,1,B");
  }
  EXPECT_NE(logText_.str().find("the topic of #b waits for room"), std::string::npos);
  EXPECT_EQ(bot_->NewestTopic("#a"), "A-3m-B");
  ASSERT_TRUE(paced_.PopReady());
  Receive(":irc.test PONG irc.test :0");  // room for one
  ASSERT_TRUE(paced_.PopReady());
  Receive(":irc.test PONG irc.test :1");  // and for the other
  SendQueued();
  const std::vector<std::string> topics(sent_.end() - 2, sent_.end());
  EXPECT_EQ(topics, (std::vector<std::string>{"TOPIC #a :A-3m-B", "TOPIC #b :A-6m-B"}));
  EXPECT_EQ(std::count_if(sent_.begin(), sent_.end(),
                          [](const std::string& line) { return line.starts_with("TOPIC"); }),
            2);
}

TEST_F(ChannelBotTest, OtherMessagesCallNothing) {
  const std::vector<std::string> lines = {
      ":alice!a@h PRIVMSG #room :hello there",
      ":alice!a@h PRIVMSG #room :!nope,1,A",
      ":alice!a@h PRIVMSG #room :",
      ":alice!a@h PRIVMSG distbot :hello",
      ":alice!a@h PRIVMSG #other :!set,A-5m-B",
      ":alice!a@h NOTICE #room :!set,A-5m-B",
      ":distbot!~distbot@127.0.0.1 PRIVMSG #room :!set,A-5m-B",
      ":alice!a@h PRIVMSG #room :\x01""ACTION !set,A-5m-B\x01",
  };
  Join();
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    Receive(line);
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(sent_.empty());
  }
}

TEST_F(ChannelBotTest, NoCallBeforeTheJoin) {
  Receive(":alice!a@h PRIVMSG #room :!set,A-5m-B");
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ChannelBotTest, RepliesGoOutAsTopicOrNotice) {
  struct Row {
    const char* name;
    std::string reply;
    std::string sent;
  };
  const std::vector<Row> rows = {
      {"topic", "TOPIC #room A/B-3m-C", "TOPIC #room :A/B-3m-C"},
      {"an emptied map leaves the topic alone", "TOPIC #room ",
       "NOTICE alice :[#room] That would leave the map empty, so the topic stays: start a new one with "
       "!set,A-5m-B"},
      {"Shift-JIS notice becomes UTF-8", "NOTICE #room " + kDistanceCp932 + ":15m",
       "NOTICE #room :距離:15m"},
      {"empty reply", "", "NOTICE alice :[#room] No result: the library gave no answer"},
  };
  Join();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Clear();
    reply_ = row.reply;
    Receive(":alice!a@h PRIVMSG #room :!set,x");
    EXPECT_EQ(sent_, std::vector<std::string>{row.sent});
  }
}

TEST_F(ChannelBotTest, TopicThatWouldComeBackCutIsNotSent) {
  // ":distbot!~distbot@127.0.0.1 TOPIC #room :" leaves 510 - 41 = 469 bytes.
  struct Row {
    const char* name;
    std::string line;  // what the library answers, in CP932
    bool sent;
  };
  const std::string jis200 = [] {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "\x83\x41";  // ア: 2 bytes in CP932, 3 in UTF-8
    return text;
  }();
  const std::vector<Row> rows = {
      {"exactly the limit", "A-1m-" + std::string(464, 'a'), true},
      {"one byte more", "A-1m-" + std::string(465, 'a'), false},
      {"400 bytes in Shift-JIS, 600 on a UTF-8 wire", "A-1m-" + jis200, false},
  };
  Join();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Clear();
    reply_ = "TOPIC #room " + row.line;
    Receive(":alice!a@h PRIVMSG #room :!set,x");
    ASSERT_EQ(sent_.size(), 1u);
    if (row.sent) {
      EXPECT_EQ(sent_[0], "TOPIC #room :" + row.line);
    } else {
      EXPECT_TRUE(sent_[0].starts_with("NOTICE #room :The map is too long for the topic"))
          << sent_[0];
    }
  }
}

// Passes quicker than the pacing: the channel sees the newest topic and
// hears who acts now, once, after that topic, not a trail of turns gone.
TEST_F(ChannelBotTest, PassesWhileTheQueueWaitsTellOnlyWhoActsNow) {
  library_.stored["#room"] = "A-5m-B-5m-C";
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#room");
  Receive(":irc.test 332 distbot #room :A-5m-B-5m-C");
  Receive(":irc.test 353 distbot = #room :@gm distbot");
  Receive(":irc.test 366 distbot #room :End of NAMES list");
  Clear();
  holdQueue_ = true;
  Receive(":gm!g@h PRIVMSG #room :!order,A,B,C");
  Receive(":gm!g@h PRIVMSG #room :!next");
  Receive(":gm!g@h PRIVMSG #room :!next");
  SendQueued();
  EXPECT_EQ(sent_, (std::vector<std::string>{"TOPIC #room :A-5m-B-5m-C | R1 A B >C",
                                             "NOTICE #room :Round 1: C acts"}));

  // A TOPIC held behind the one in flight keeps its notice behind it too.
  Clear();
  Receive(":gm!g@h PRIVMSG #room :!next");
  SendQueued();
  EXPECT_TRUE(sent_.empty()) << testing::PrintToString(sent_);
  Echo("TOPIC #room :A-5m-B-5m-C | R1 A B >C");
  SendQueued();
  EXPECT_EQ(sent_, (std::vector<std::string>{"TOPIC #room :A-5m-B-5m-C | R2 >A B C",
                                             "NOTICE #room :Round 2: A acts"}));

  // The TOPIC left but its notice still waits: the next pass's notice
  // goes after the next TOPIC, not in the older notice's place before it.
  Echo("TOPIC #room :A-5m-B-5m-C | R2 >A B C");
  Clear();
  Receive(":gm!g@h PRIVMSG #room :!next");
  sent_.push_back(*paced_.PopReady());
  Echo("TOPIC #room :A-5m-B-5m-C | R2 A >B C");
  Receive(":gm!g@h PRIVMSG #room :!next");
  SendQueued();
  EXPECT_EQ(sent_, (std::vector<std::string>{"TOPIC #room :A-5m-B-5m-C | R2 A >B C",
                                             "TOPIC #room :A-5m-B-5m-C | R2 A B >C",
                                             "NOTICE #room :Round 2: C acts"}));
}

TEST_F(ChannelBotTest, TopicLenBelowTheLineLimitWins) {
  Receive(":irc.test 005 distbot TOPICLEN=100 :are supported");
  Join();
  reply_ = "TOPIC #room " + std::string(96, 'a') + "-1m-b";  // 101 bytes
  Receive(":alice!a@h PRIVMSG #room :!set,x");
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], "NOTICE #room :The map is too long for the topic, so it is not published "
                      "(101/100 bytes): cut 1 bytes with shorter labels, fewer characters or "
                      "less text after the map");
}

// A turn order too long for the topic leaves out the labels after the
// acting one before the topic is refused, counted as the wire counts; a
// pass whose topic is refused is told to nobody.
TEST_F(ChannelBotTest, ATooLongOrderIsCutBeforeTheTopicIsRefused) {
  // Four labels of 20 bytes: 92 bytes of map, 87 of order.
  const std::string a(20, 'a'), b(20, 'b'), c(20, 'c'), d(20, 'd');
  const std::string map = a + "-1m-" + b + "-1m-" + c + "-1m-" + d;
  library_.stored["#room"] = map;
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#room");
  Receive(":irc.test 332 distbot #room :" + map + " | R1 >" + a + " " + b + " " + c + " " + d);
  Receive(":irc.test 353 distbot = #room :@gm distbot");
  Receive(":irc.test 366 distbot #room :End of NAMES list");
  Receive(":irc.test 005 distbot TOPICLEN=150 :are supported");
  Clear();
  Receive(":gm!g@h PRIVMSG #room :!next");
  ASSERT_EQ(sent_.size(), 2u) << testing::PrintToString(sent_);
  const std::string cut = map + " | R1 " + a + " >" + b + " \u2026+2";
  EXPECT_EQ(sent_[0], "TOPIC #room :" + cut);
  EXPECT_EQ(sent_[1], "NOTICE #room :Round 1: " + b + " acts");
  Echo("TOPIC #room :" + cut);

  // The whole order is the history's: the next pass goes on from it, and
  // with no room for even the acting label the topic is refused.
  Receive(":irc.test 005 distbot TOPICLEN=100 :are supported");
  Clear();
  Receive(":gm!g@h PRIVMSG #room :!next");
  ASSERT_EQ(sent_.size(), 1u) << testing::PrintToString(sent_);
  EXPECT_TRUE(sent_[0].starts_with("NOTICE #room :The map is too long for the topic")) << sent_[0];
  Receive(":irc.test 005 distbot TOPICLEN=490 :are supported");
  Clear();
  Receive(":gm!g@h PRIVMSG #room :!next");
  ASSERT_EQ(sent_.size(), 2u) << testing::PrintToString(sent_);
  EXPECT_EQ(sent_[0], "TOPIC #room :" + map + " | R1 " + a + " " + b + " >" + c + " " + d);
  Echo("TOPIC #room :" + map + " | R1 " + a + " " + b + " >" + c + " " + d);

  // Found cut short on joining again, the order is whole for the next
  // command: a label taken off the map leaves the whole order.
  Receive(":irc.test 005 distbot TOPICLEN=150 :are supported");
  Receive(":distbot!~distbot@127.0.0.1 PART #room");
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#room");
  Receive(":irc.test 332 distbot #room :" + map + " | R1 " + a + " " + b + " >" + c +
          " \u2026+1");
  Receive(":irc.test 353 distbot = #room :@gm distbot");
  Receive(":irc.test 366 distbot #room :End of NAMES list");
  Clear();
  const std::string withoutB = a + "-2m-" + c + "-1m-" + d;
  reply_ = "TOPIC #room " + withoutB;
  Receive(":gm!g@h PRIVMSG #room :!del," + b);
  ASSERT_FALSE(sent_.empty());
  EXPECT_EQ(sent_[0], "TOPIC #room :" + withoutB + " | R1 " + a + " >" + c + " " + d);
}

TEST_F(ChannelBotTest, EveryTopicGoesToSave) {
  struct Row {
    const char* name;
    std::string line;
    std::string saved;  // "" for no Save at all
  };
  const std::vector<Row> rows = {
      {"topic on join", ":irc.test 332 distbot #room :A-5m-B", "irc.test #room A-5m-B"},
      {"topic change", ":bob!b@h TOPIC #room :C-3m-D", "bob #room C-3m-D"},
      {"only the first word counts", ":bob!b@h TOPIC #room :  C-3m-D turn 3", "bob #room C-3m-D"},
      {"removed topic removes the line", ":bob!b@h TOPIC #room :", "bob #room "},
      {"Japanese labels become Shift-JIS", ":bob!b@h TOPIC #room :アリス-5m-ボブ",
       "bob #room " + kAliceBobCp932},
      {"unmappable topic removes the line", ":bob!b@h TOPIC #room :😀-5m-A", "bob #room "},
      {"channel in another case", ":bob!b@h TOPIC #Room :E-1m-F", "bob #room E-1m-F"},
      {"other channel", ":bob!b@h TOPIC #other :C-3m-D", ""},
  };
  Join();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Clear();
    Receive(row.line);
    EXPECT_EQ(saves_, row.saved.empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{row.saved});
  }
}

TEST_F(ChannelBotTest, JoinWithoutTopicAmongOthersRemovesTheStoredLine) {
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#room");
  Receive(":irc.test 353 distbot = #room :@alice distbot");
  Receive(":irc.test 366 distbot #room :End of NAMES list");
  EXPECT_EQ(saves_, std::vector<std::string>{"irc.test #room "});
  Receive(":irc.test 366 distbot #room :End of NAMES list");  // a later NAMES
  EXPECT_EQ(saves_.size(), 1u);
}

TEST_F(ChannelBotTest, JoinWithTopicSavesItOnce) {
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#room");
  Receive(":irc.test 332 distbot #room :A-5m-B");
  Receive(":irc.test 333 distbot #room bob 1700000000");
  Receive(":irc.test 366 distbot #room :End of NAMES list");
  EXPECT_EQ(saves_, std::vector<std::string>{"irc.test #room A-5m-B"});
}

TEST_F(ChannelBotTest, BurstBuildsOnTheNewestLineAndCostsOneTopic) {
  Join();
  // Four moves in a burst: the first TOPIC goes out, the others wait for
  // its echo, each in the place of the one before.
  for (const char* line : {"A-4m-B", "A-3m-B", "A-2m-B", "A-1m-B"}) {
    reply_ = std::string("TOPIC #room ") + line;
    Receive(":alice!a@h PRIVMSG #room :!left,1,B");
    holdQueue_ = true;
  }
  // Each line went to Save as it was published, so each command built on it.
  EXPECT_EQ(saves_, (std::vector<std::string>{"alice #room A-4m-B", "alice #room A-3m-B",
                                              "alice #room A-2m-B", "alice #room A-1m-B"}));
  SendQueued();
  EXPECT_EQ(sent_, (std::vector<std::string>{"TOPIC #room :A-4m-B"}))
      << "one TOPIC in flight at a time";
  saves_.clear();
  Echo("TOPIC #room :A-4m-B");  // an older line of ours: the store stays newer
  EXPECT_TRUE(saves_.empty());
  EXPECT_EQ(bot_->NewestTopic("#room"), "A-1m-B");
  SendQueued();
  EXPECT_EQ(sent_, (std::vector<std::string>{"TOPIC #room :A-4m-B", "TOPIC #room :A-1m-B"}))
      << "the echo lets the newest go; the other two replaced each other while waiting";
  Echo("TOPIC #room :A-1m-B");
  EXPECT_TRUE(saves_.empty());
}

TEST_F(ChannelBotTest, SomebodyElsesTopicWinsOverQueuedLines) {
  Join();
  holdQueue_ = true;
  paced_.Push("NOTICE #room :something else first");
  reply_ = "TOPIC #room A-9m-B";
  Receive(":alice!a@h PRIVMSG #room :!right,4,B");
  Receive(":gm!g@h TOPIC #room :C-1m-D");
  EXPECT_FALSE(paced_.Holds({LineTag::Kind::Topic, "#room"}));
  EXPECT_EQ(saves_.back(), "gm #room C-1m-D");
  EXPECT_EQ(bot_->NewestTopic("#room"), "C-1m-D");
  SendQueued();
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1], "NOTICE #room :gm set the topic, so the moves still waiting to be "
                      "published were dropped: repeat them on the new map (dropped: alice "
                      "!right,4,B)");
}

// A topic set by hand while the bot's TOPIC is on its way wins: if the older
// TOPIC of the bot's lands after it, the hand-set topic goes back, told in
// one NOTICE; if the server refuses the bot's, the hand-set topic stands.
TEST_F(ChannelBotTest, HandSetTopicDuringABurstWins) {
  struct Row {
    const char* name;
    std::string answer;  // what the server says to the bot's TOPIC in flight
    std::vector<std::string> sent;
  };
  const std::string back =
      "NOTICE #room :the bot's older map reached the channel after the topic gm set, so that "
      "topic is back; the moves still waiting were dropped: repeat them on this map "
      "(dropped: bob !right,1,Bob ×2): Orc-20m-Bob | round 3";
  const std::vector<Row> rows = {
      {"ours lands after it", ":distbot!~distbot@127.0.0.1 TOPIC #room :Orc-4m-Bob | round 2",
       {"TOPIC #room :Orc-20m-Bob | round 3", back}},
      {"ours is refused", ":irc.test 482 distbot #room :You're not channel operator",
       {"NOTICE #room :gm set the topic, so the moves still waiting to be published were "
        "dropped: repeat them on the new map (dropped: bob !right,1,Bob ×2)",
        "NOTICE #room :Cannot change the topic: give the bot channel-operator status, or set "
        "the channel mode -t"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Join("Orc-3m-Bob | round 2");
    for (const char* line : {"Orc-4m-Bob", "Orc-5m-Bob"}) {
      reply_ = std::string("TOPIC #room ") + line;
      Receive(":bob!b@h PRIVMSG #room :!right,1,Bob");
    }
    ASSERT_EQ(sent_.back(), "TOPIC #room :Orc-4m-Bob | round 2") << "the second waits";
    Clear();
    Receive(":gm!g@h TOPIC #room :Orc-20m-Bob | round 3");
    EXPECT_EQ(saves_, std::vector<std::string>{"gm #room Orc-20m-Bob"});
    EXPECT_TRUE(sent_.empty()) << "told once, when the bot's TOPIC is answered";
    Receive(row.answer);
    EXPECT_EQ(sent_, row.sent);
    EXPECT_EQ(saves_, std::vector<std::string>{"gm #room Orc-20m-Bob"}) << "the store keeps it";
    EXPECT_EQ(bot_->NewestTopic("#room"), "Orc-20m-Bob | round 3");
    Echo("TOPIC #room :Orc-20m-Bob | round 3");
    Clear();
  }
}

TEST_F(ChannelBotTest, RefusedTopicsTakeTheStoreBackAndSayItOnce) {
  Join();
  for (const char* line : {"A-4m-B", "A-3m-B"}) {
    reply_ = std::string("TOPIC #room ") + line;
    Receive(":alice!a@h PRIVMSG #room :!left,1,B");
  }
  Clear();
  // The second TOPIC waits for the first, which is refused: both are lost.
  Receive(":irc.test 482 distbot #room :You're not channel operator");
  EXPECT_EQ(saves_, std::vector<std::string>{"* #room A-5m-B"});
  EXPECT_EQ(bot_->NewestTopic("#room"), "A-5m-B");
  EXPECT_EQ(sent_, std::vector<std::string>{
                       "NOTICE #room :Cannot change the topic, so the last moves are lost (the "
                       "map is A-5m-B): give the bot channel-operator status or set the channel "
                       "mode -t, then repeat them"});
}

// Kicked, and back without operator status on a +t channel: the channel
// hears it once, at the rejoin, in its language; a move until then is
// refused to its player alone and sends no TOPIC for the server to refuse;
// operator status given back, moves go out again.
TEST_F(ChannelBotTest, BackWithoutOpsOnALockedTopicSaysSoOnceAtTheRejoin) {
  const struct {
    Language language;
    const char* notice;
    const char* refusal;
  } rows[] = {
      {Language::English,
       "NOTICE #room :The bot is back without channel-operator status, and only operators may "
       "set the topic of #room (+t): no move is published until somebody gives it op (/mode "
       "#room +o distbot) or sets the mode -t (/mode #room -t)",
       "NOTICE bob :[#room] Not run: the bot cannot set the topic of #room: give it "
       "channel-operator status, or set the mode -t"},
      {Language::Japanese,
       "NOTICE #room :ボットはチャンネルオペレータ権限なしで戻りました。#room "
       "のトピックはオペレータしか変えられない (+t) ため、ボットに権限を与えるか (/mode #room +o "
       "distbot)、モードを -t にする (/mode #room -t) まで、移動は反映されません",
       "NOTICE bob :[#room] 実行しません: ボットは #room のトピックを変えられません。ボットに"
       "チャンネルオペレータ権限を与えるか、モードを -t にしてください"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.language));
    UseLanguage(row.language);
    Join();
    Receive(":alice!a@h KICK #room distbot :out");
    Clear();
    Join();
    Receive(":irc.test 353 distbot = #room :distbot @alice bob");
    Receive(":irc.test 366 distbot #room :End of NAMES list");
    EXPECT_EQ(sent_, std::vector<std::string>{"MODE #room"});
    Receive(":irc.test 324 distbot #room +nt");
    Receive(":irc.test 324 distbot #room +nt");  // the web page asked too
    EXPECT_EQ(sent_, (std::vector<std::string>{"MODE #room", row.notice}));
    Clear();
    reply_ = "TOPIC #room A-4m-B";
    Receive(":bob!b@h PRIVMSG #room :!left,1,B");
    EXPECT_EQ(sent_, std::vector<std::string>{row.refusal});
    EXPECT_TRUE(saves_.empty());
    Clear();
    Receive(":alice!a@h MODE #room +o distbot");
    Receive(":bob!b@h PRIVMSG #room :!left,1,B");
    EXPECT_EQ(sent_, std::vector<std::string>{"TOPIC #room :A-4m-B"});
  }
}

// A TOPIC of the bot's refused right at the rejoin told the channel already
// (the publisher's notice): the modes' answer adds no second notice, and the
// next move is refused to its player alone.
TEST_F(ChannelBotTest, BackWithoutOpsAfterARefusedTopicSaysItOnce) {
  Join();
  Receive(":alice!a@h KICK #room distbot :out");
  Join();
  Receive(":irc.test 353 distbot = #room :distbot @alice");
  Receive(":irc.test 366 distbot #room :End of NAMES list");
  reply_ = "TOPIC #room A-4m-B";
  Receive(":bob!b@h PRIVMSG #room :!left,1,B");  // before the modes' answer
  Receive(":irc.test 482 distbot #room :You're not channel operator");
  Clear();
  Receive(":irc.test 324 distbot #room +nt");
  EXPECT_TRUE(sent_.empty()) << sent_.front();
  Receive(":bob!b@h PRIVMSG #room :!left,1,B");
  EXPECT_EQ(sent_, std::vector<std::string>{
                       "NOTICE bob :[#room] Not run: the bot cannot set the topic of #room: give "
                       "it channel-operator status, or set the mode -t"});
}

// A kick and rejoin where the bot may still set the topic says nothing.
TEST_F(ChannelBotTest, BackWhereTheTopicIsOpenSaysNothing) {
  for (const char* names : {"@distbot alice", "distbot alice"}) {
    const char* modes = *names == '@' ? "+nt" : "+n";
    SCOPED_TRACE(modes);
    bot_ = MakeBot();
    Join();
    Receive(":alice!a@h KICK #room distbot :out");
    Join();
    Receive(std::string(":irc.test 353 distbot = #room :") + names);
    Receive(":irc.test 366 distbot #room :End of NAMES list");
    Clear();
    Receive(std::string(":irc.test 324 distbot #room ") + modes);
    EXPECT_TRUE(sent_.empty());
  }
}

// Commands read while the bot is stopping are answered, never run; chat
// stays unanswered. Words after a command that do not fit its fields are
// refused with the comma form meant, and nothing is called.
TEST_F(ChannelBotTest, CommandsThatCannotRunNowAreAnswered) {
  Join();
  Clear();
  Receive(":alice!a@h PRIVMSG #room :!del Orc Bob");
  EXPECT_EQ(sent_, std::vector<std::string>{
                       "NOTICE alice :[#room] Not run: a command's fields are separated by "
                       "commas, not blanks; did you mean !del,Orc?"});
  EXPECT_TRUE(calls_.empty());
  Clear();
  bot_->Stopping();
  Receive(":alice!a@h PRIVMSG #room :!left,1,B");
  Receive(":alice!a@h PRIVMSG #room :good night");
  EXPECT_EQ(sent_, std::vector<std::string>{
                       "NOTICE alice :[#room] Not run: the bot is stopping; try again in a moment"});
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ChannelBotTest, TimeForTheEchoCountsFromWhenTheTopicLeaves) {
  Join();
  holdQueue_ = true;
  SendQueued();
  reply_ = "TOPIC #room A-4m-B";
  Receive(":alice!a@h PRIVMSG #room :!left,1,B");
  now_ += kEchoTimeLimit * 3;  // held in the queue all this time
  Receive(":irc.test PONG irc.test :distline");
  SendQueued();
  ASSERT_EQ(sent_.back(), "TOPIC #room :A-4m-B");
  now_ += kEchoTimeLimit / 2;
  Receive(":irc.test PONG irc.test :distline");
  EXPECT_EQ(bot_->NewestTopic("#room"), "A-4m-B") << "not given up yet";
}

TEST_F(ChannelBotTest, UnansweredTopicRollsBackOnceItsTimeIsUp) {
  Join();
  reply_ = "TOPIC #room A-4m-B";
  Receive(":alice!a@h PRIVMSG #room :!left,1,B");  // goes out at once
  Clear();
  now_ += kEchoTimeLimit - std::chrono::seconds(1);
  Receive(":irc.test PONG irc.test :distline");
  EXPECT_TRUE(sent_.empty());
  now_ += std::chrono::seconds(2);
  Receive(":irc.test PONG irc.test :distline");
  EXPECT_EQ(saves_, std::vector<std::string>{"* #room A-5m-B"});
  EXPECT_EQ(sent_, std::vector<std::string>{
                       "NOTICE #room :The server did not show the new topic, so the last moves "
                       "are lost (the map is A-5m-B): please repeat them"});
  Clear();
  now_ += kEchoTimeLimit * 2;
  Receive(":irc.test PONG irc.test :distline");
  EXPECT_TRUE(sent_.empty()) << "told once";
}

// The bot's TOPIC in flight when the game master set the topic is never
// answered: the hand-set topic stands, and the next move is not held back
// for ever.
TEST_F(ChannelBotTest, UnansweredTopicAfterAHandSetOneHoldsNothingBack) {
  Join();
  reply_ = "TOPIC #room A-4m-B";
  Receive(":alice!a@h PRIVMSG #room :!left,1,B");  // in flight
  Receive(":gm!g@h TOPIC #room :C-1m-D");
  Clear();
  now_ += kEchoTimeLimit + std::chrono::seconds(1);
  Receive(":irc.test PONG irc.test :distline");
  EXPECT_TRUE(sent_.empty()) << "nothing was dropped, so nothing to tell";
  reply_ = "TOPIC #room C-2m-D";
  Receive(":alice!a@h PRIVMSG #room :!right,1,D");
  EXPECT_EQ(sent_, std::vector<std::string>{"TOPIC #room :C-2m-D"});
  Echo("TOPIC #room :C-2m-D");
  EXPECT_EQ(bot_->NewestTopic("#room"), "C-2m-D");
}

TEST_F(ChannelBotTest, TextAfterTheMapStaysBehindTheNewMap) {
  Join("Orc-17m-Alice | next session Friday");
  reply_ = "TOPIC #room Orc-15m-Alice";
  Receive(":alice!a@h PRIVMSG #room :!left,2,Alice");
  EXPECT_EQ(sent_, std::vector<std::string>{"TOPIC #room :Orc-15m-Alice | next session Friday"});
}

// A command that did not run is logged as refused, with the reason the
// player reads, never as if it ran.
TEST_F(ChannelBotTest, AWithheldMoveIsLoggedAsRefused) {
  Join("Welcome to the battle");
  reply_ = "TOPIC #room ";
  logText_.str("");
  Receive(":alice!a@h PRIVMSG #room :!left,2,Alice");
  const std::string log = logText_.str();
  EXPECT_NE(log.find("alice in #room: !left,2,Alice refused: No map here: start one with "
                     "!set,A-5m-B"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("-> Move"), std::string::npos) << log;
}

// A channel whose map the store cannot keep: the player is told why the
// command was not sent, as on the console, and the log says it was refused.
TEST_F(ChannelBotTest, ACommandThatCannotBeSentIsToldToThePlayer) {
  bot_ = std::make_unique<ChannelBot>(std::vector<std::string>{"#a=b"}, language_, roundTrip_,
                                      *codec_, log_, paced_, [](bool) {},
                                      [this] { return now_; });
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#a=b");
  Receive(":irc.test 332 distbot #a=b :A-5m-B");
  Clear();
  logText_.str("");
  Receive(":alice!a@h PRIVMSG #a=b :!left,2,A");
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(sent_, std::vector<std::string>{
                       "NOTICE alice :[#a=b] not sent: the map of #a=b cannot be stored: it holds \"=\""});
  EXPECT_NE(logText_.str().find("alice in #a=b: !left,2,A refused: not sent: the map of #a=b"),
            std::string::npos)
      << logText_.str();
}

TEST_F(ChannelBotTest, CommandsNeverRemoveTextTheyDidNotMake) {
  struct Row {
    const char* name;
    std::string topic;  // the channel's topic before
    std::string command;
    std::string reply;  // the library's answer
    std::string sent;
  };
  const std::string noMap = "NOTICE alice :[#room] No map here: start one with !set,A-5m-B";
  const std::vector<Row> rows = {
      {"a move on an ordinary topic", "Welcome to the battle", "!left,2,Alice", "TOPIC #room ",
       noMap},
      {"an add on an ordinary topic", "Welcome to the battle", "!add,5,P1", "TOPIC #room P1",
       noMap},
      {"a set keeps the ordinary topic behind the map", "Welcome to the battle", "!set,A-5m-B",
       "TOPIC #room A-5m-B", "TOPIC #room :A-5m-B | Welcome to the battle"},
      // Topics whose first word holds "-" or "/" and is no map.
      {"a URL", "https://example.org/wiki - Curse of the Orc, session 12", "!add,5,Orc",
       "TOPIC #room https:/0m/0m-5m-Orc", noMap},
      {"a date", "2026-12-18 next session", "!add,5,Orc", "TOPIC #room 2026-5m-Orc-7m-18",
       noMap},
      {"a hyphenated word", "Sci-fi one-shot tonight", "!add,5,Orc", "TOPIC #room Sci-5m-Orc",
       noMap},
      {"another one", "Co-op night: bring snacks", "!right,1,Co", "TOPIC #room Co-1m-op",
       noMap},
      {"a set keeps 24/7 whole", "24/7 roleplay, rules at http://example.org", "!set,Orc-5m-Bob",
       "TOPIC #room Orc-5m-Bob",
       "TOPIC #room :Orc-5m-Bob | 24/7 roleplay, rules at http://example.org"},
      {"text typed after a set follows the map", "Orc-4m-Bob | round 1",
       "!set,Orc-5m-Bob | round 2", "TOPIC #room Orc-5m-Bob", "TOPIC #room :Orc-5m-Bob | round 2"},
      {"text typed after a move is not read", "Orc-4m-Bob | round 1", "!right,1,Orc and so on",
       "TOPIC #room Orc-3m-Bob", "TOPIC #room :Orc-3m-Bob | round 1"},
      {"nothing changed", "A-5m-B", "!right,0,A", "TOPIC #room A-5m-B",
       "NOTICE alice :[#room] Nothing changed: the map stays as it is"},
      {"a map of one label", "A-5m-B", "!del,B", "TOPIC #room A",
       "NOTICE alice :[#room] A map of one label (A) is not kept for the next command, so the topic "
       "stays: start a map of two, e.g. !set,A-5m-B"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Join(row.topic);
    Clear();
    reply_ = row.reply;
    Receive(":alice!a@h PRIVMSG #room :" + row.command);
    EXPECT_EQ(sent_, std::vector<std::string>{row.sent});
  }
}

// Every topic the channel comes to show is raised once, as the bot reads
// it: found on joining (and credited when the server says who set it), the
// echo of a move credited to the player whose command made it, a topic set
// by hand. The web page draws from these, so it draws no map the bot does
// not hold.
TEST_F(ChannelBotTest, RaisesEveryTopicTheChannelNowShows) {
  std::vector<std::string> raised;
  bot_->OnTopicShown([&raised](const ShownTopic& shown) {
    const char* source = shown.source == ShownTopic::Source::Found  ? "found"
                         : shown.source == ShownTopic::Source::Ours ? "ours"
                                                                    : "other";
    raised.push_back(std::string(source) + " " + shown.channel + " [" + shown.parts.map + "] [" +
                     shown.parts.rest + "] " + shown.who + " " + shown.what +
                     (shown.readable ? "" : " unreadable"));
  });
  const struct {
    std::string line;
    std::string raised;  // "" for nothing
  } rows[] = {
      {":distbot!~distbot@127.0.0.1 JOIN :#room", ""},
      {":irc.test 332 distbot #room :A-5m-Bob", "found #room [A-5m-Bob] []  "},
      {":irc.test 333 distbot #room dave!d@h 1765767600", "found #room [A-5m-Bob] [] dave "},
      {":alice!a@h PRIVMSG #room :!left,3,Bob", ""},
      {":distbot!~distbot@127.0.0.1 TOPIC #room :A-2m-Bob", "ours #room [A-2m-Bob] [] alice !left,3,Bob"},
      {":carol!c@h TOPIC #room :C-3m-D | Friday 20:00", "other #room [C-3m-D] [Friday 20:00] carol "},
      // a topic of ours that no command of ours published
      {":distbot!~distbot@127.0.0.1 TOPIC #room :E-1m-F", "ours #room [E-1m-F] [] distbot "},
      // a first word CP932 cannot write is no map: neither stored nor drawn
      {":carol!c@h TOPIC #room :Orc\u202e-5m-Bob | round 2",
       "other #room [] [Orc\u202e-5m-Bob | round 2] carol "},
      {":carol!c@h TOPIC #room :\xFF\xFE-1m-C", "other #room [] [] carol  unreadable"},
  };
  reply_ = "TOPIC #room A-2m-Bob";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    raised.clear();
    Receive(row.line);
    EXPECT_EQ(raised, row.raised.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{row.raised});
  }
  EXPECT_EQ(library_.stored.count("#room"), 0u);
}

// An ordinary topic never reaches the store, whatever its first word holds.
TEST_F(ChannelBotTest, OrdinaryTopicIsNeverStored) {
  for (const char* topic : {"2026-12-18 next session", "Sci-fi one-shot tonight", "24/7 rp",
                            "https://example.org/wiki - session 12"}) {
    SCOPED_TRACE(topic);
    library_.stored["#room"] = "A-5m-B";
    Receive(":alice!a@h TOPIC #room :" + std::string(topic));
    EXPECT_EQ(library_.stored.count("#room"), 0u);
    Join(topic);
    EXPECT_EQ(library_.stored.count("#room"), 0u);
  }
}

// A line the bot published is its map even when it reads like a score: a
// restart finds it in the store and in the topic, and play goes on.
TEST_F(ChannelBotTest, OwnLineIsAMapWhateverItLooksLike) {
  library_.stored["#room"] = "3-5m-2";
  Join("3-5m-2 | round 2");
  EXPECT_EQ(library_.stored["#room"], "3-5m-2");
  reply_ = "TOPIC #room 3-4m-2";
  Receive(":alice!a@h PRIVMSG #room :!right,1,3");
  EXPECT_EQ(sent_.back(), "TOPIC #room :3-4m-2 | round 2");
}

// On joining, a topic the bot set itself that is older than its stored
// line (a TOPIC that never went out) gives way to the stored line; a topic
// somebody else set is taken as it is.
TEST_F(ChannelBotTest, OwnOlderTopicOnJoinGivesWayToTheStoredLine) {
  const struct {
    const char* name;
    const char* setter;  // the 333's setter
    std::vector<std::string> sent;
    const char* stored;
  } rows[] = {
      {"set by the bot", "distbot!~distbot@127.0.0.1",
       {"TOPIC #room :Orc-6m-Bob | round 2"}, "Orc-6m-Bob"},
      {"set by the bot, nick only", "DistBot", {"TOPIC #room :Orc-6m-Bob | round 2"},
       "Orc-6m-Bob"},
      {"set by a player", "gm!g@h", {}, "Orc-4m-Bob"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    bot_->Disconnected();
    library_.stored["#room"] = "Orc-6m-Bob";
    Clear();
    Receive(":distbot!~distbot@127.0.0.1 JOIN :#room");
    Receive(":irc.test 332 distbot #room :Orc-4m-Bob | round 2");
    Receive(":irc.test 333 distbot #room " + std::string(row.setter) + " 1765000000");
    Receive(":irc.test 366 distbot #room :End of NAMES list");
    EXPECT_EQ(sent_, row.sent);
    EXPECT_EQ(library_.stored["#room"], row.stored);
  }
  // A channel that shows the stored line needs nothing.
  bot_->Disconnected();
  Clear();
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#room");
  Receive(":irc.test 332 distbot #room :Orc-4m-Bob | round 2");
  Receive(":irc.test 333 distbot #room distbot 1765000000");
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(library_.stored["#room"], "Orc-4m-Bob");
}

// A kick takes back the TOPIC still waiting; after the rejoin the channel
// still shows the bot's older map, and the newest line goes out then.
TEST_F(ChannelBotTest, KickKeepsTheNewestLineForTheRejoin) {
  Join("Orc-4m-Bob");
  Receive(":irc.test 333 distbot #room distbot 1765000000");
  holdQueue_ = true;
  reply_ = "TOPIC #room Orc-6m-Bob";
  Receive(":alice!a@h PRIVMSG #room :!right,2,Bob");
  ASSERT_TRUE(paced_.Holds({LineTag::Kind::Topic, "#room"}));
  Receive(":op!o@h KICK #room distbot :out");
  EXPECT_FALSE(paced_.Holds({LineTag::Kind::Topic, "#room"})) << "a TOPIC after the kick is only refused";
  EXPECT_EQ(library_.stored["#room"], "Orc-6m-Bob");
  // The echo timeout does not take the store back meanwhile.
  now_ += kEchoTimeLimit * 2;
  Receive(":irc.test PONG irc.test :distline");
  EXPECT_EQ(library_.stored["#room"], "Orc-6m-Bob");
  holdQueue_ = false;
  Clear();
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#room");
  Receive(":irc.test 332 distbot #room :Orc-4m-Bob");
  Receive(":irc.test 333 distbot #room distbot!~distbot@127.0.0.1 1765000000");
  EXPECT_EQ(sent_, std::vector<std::string>{"TOPIC #room :Orc-6m-Bob"});
  EXPECT_EQ(library_.stored["#room"], "Orc-6m-Bob");
}

// Back after the connection was lost, the bot finds its channel without a
// topic and with a player in it: the creation time tells a channel the
// server made afresh (its map comes back) from one whose topic somebody
// cleared (which stands).
TEST_F(ChannelBotTest, ChannelMadeAfreshWhileAwayGetsItsMapBack) {
  const long long now = std::time(nullptr);
  const struct {
    const char* name;
    std::optional<long long> created;  // nothing: the server keeps no creation time
    std::vector<std::string> sent;
    std::optional<std::string> stored;
  } rows[] = {
      {"made after the bot's last contact", now + 100, {"TOPIC #room :A-5m-B | Friday"},
       "A-5m-B"},
      {"there all along, topic cleared", now - 100000, {}, std::nullopt},
      // Nothing shows that a person cleared it: the stored map wins.
      {"no creation time", std::nullopt, {"TOPIC #room :A-5m-B | Friday"}, "A-5m-B"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Join("A-5m-B | Friday");
    bot_->Disconnected();
    Clear();
    Receive(":distbot!~distbot@127.0.0.1 JOIN :#room");
    Receive(":irc.test 353 distbot = #room :@alice distbot");
    Receive(":irc.test 366 distbot #room :End of NAMES list");
    EXPECT_EQ(sent_, std::vector<std::string>{"MODE #room"});
    EXPECT_EQ(library_.stored["#room"], "A-5m-B") << "nothing forgotten before the answer";
    sent_.clear();
    Receive(":irc.test 324 distbot #room +nt");
    if (row.created) {
      Receive(":irc.test 329 distbot #room " + std::to_string(*row.created));
    } else {
      Receive(":alice!a@h PRIVMSG #room :hello");
    }
    EXPECT_EQ(sent_, row.sent);
    const auto stored = library_.stored.find("#room");
    EXPECT_EQ(stored == library_.stored.end() ? std::nullopt : std::optional(stored->second),
              row.stored);
  }
}

TEST_F(ChannelBotTest, RecreatedChannelGetsItsMapBack) {
  Join("A-5m-B | Friday");
  bot_->Disconnected();
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#room");
  Receive(":irc.test 353 distbot = #room :@distbot");
  Receive(":irc.test 366 distbot #room :End of NAMES list");
  EXPECT_TRUE(saves_.empty());
  EXPECT_EQ(sent_, std::vector<std::string>{"TOPIC #room :A-5m-B | Friday"});
}

TEST_F(ChannelBotTest, BurstRefusedForOpsGetsOneNotice) {
  const std::string refusal = ":irc.test 482 distbot #room :You are not channel operator";
  const auto notices = [this] {
    return std::count_if(sent_.begin(), sent_.end(),
                         [](const std::string& line) { return line.starts_with("NOTICE"); });
  };
  int gap = 5;
  const auto move = [this, &gap] {
    reply_ = "TOPIC #room A-" + std::to_string(++gap) + "m-B";
    Receive(":alice!a@h PRIVMSG #room :!right,1,B");
  };
  Join();
  for (int i = 0; i < 4; ++i) move();
  Receive(refusal);  // one in flight: the others waited for it
  EXPECT_EQ(notices(), 1);
  // A later command, refused again, is told again.
  Clear();
  move();
  Receive(refusal);
  EXPECT_EQ(notices(), 1);
  // Once a TOPIC went through, the next refusal is news too.
  Clear();
  move();
  Receive(":distbot!~distbot@127.0.0.1 TOPIC #room :A-" + std::to_string(gap) + "m-B");
  move();
  Receive(refusal);
  EXPECT_EQ(notices(), 1);
}

TEST_F(ChannelBotTest, ControlCharactersInACommandGetANoticeAndNoCall) {
  struct Row {
    std::string text;
    std::string shown;  // "" for no notice
  };
  const std::vector<Row> rows = {
      {"!set,\x1B]0;pwned\x07G-5m-H", "\\x1B"},
      {"!set,A-5m-B\rX", "\\x0D"},
      {std::string("!set,A\0-5m-B", 12), "\\x00"},
      {"!set,A-5m-\xC2\x9B" "B", "\\u009B"},
      {"!dist,A,B\x7F", "\\x7F"},
      {"hello\x07 everyone", ""},
      {"\x1B[31m!set,A-5m-B", ""},
  };
  Join();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    Clear();
    Receive(":alice!a@h PRIVMSG #room :" + row.text);
    EXPECT_TRUE(calls_.empty());
    const std::vector<std::string> expected =
        row.shown.empty() ? std::vector<std::string>{}
                          : std::vector<std::string>{"NOTICE alice :[#room] Not run, the command holds a "
                                                     "control character (" + row.shown + ")"};
    EXPECT_EQ(sent_, expected);
  }
}

TEST_F(ChannelBotTest, RefusedJoinsAreLoggedAndRetriedButNotABan) {
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> later;
  bot_->RetryJoins({{std::chrono::seconds(2), std::chrono::seconds(300)}, [] { return 0.0; },
                    [&later](std::chrono::milliseconds wait, std::function<void()> action) {
                      later.emplace_back(wait, std::move(action));
                    }});
  Receive(":irc.test 471 distbot #room :Cannot join channel (+l)");
  Receive(":irc.test 471 distbot #room :Cannot join channel (+l)");  // one retry at a time
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].first, std::chrono::milliseconds(1000));
  later[0].second();
  SendQueued();
  EXPECT_EQ(sent_, std::vector<std::string>{"JOIN #room"});
  Receive(":irc.test 475 distbot #room :Cannot join channel (+k)");
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[1].first, std::chrono::milliseconds(2000));  // growing like the reconnect
  EXPECT_NE(logText_.str().find("cannot join #room: Cannot join channel (+l); trying again in 1.0 s"),
            std::string::npos)
      << logText_.str();

  bot_->Disconnected();
  later.clear();
  logText_.str("");
  Receive(":irc.test 474 distbot #room :Cannot join channel (+b)");
  Receive(":irc.test 474 distbot #room :Cannot join channel (+b)");
  EXPECT_TRUE(later.empty());
  const std::string log = logText_.str();
  EXPECT_NE(log.find("cannot join #room: Cannot join channel (+b)"), std::string::npos) << log;
  EXPECT_EQ(log.find("cannot join"), log.rfind("cannot join")) << "a ban is logged once";
}

class MembershipTest : public ChannelBotTest {
 protected:
  void UseMembership(Membership membership) {
    bot_->SetMembership(membership);
    bot_->RetryJoins({{std::chrono::seconds(2), std::chrono::seconds(300)}, [] { return 0.0; },
                      [this](std::chrono::milliseconds wait, std::function<void()> action) {
                        later_.emplace_back(wait, std::move(action));
                      }});
  }

  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> later_;
};

TEST_F(MembershipTest, AKickIsFollowedByAJoinAfterTheSetWait) {
  UseMembership({std::chrono::seconds(30), false});
  Join();
  Receive(":op!o@h KICK #room distbot :out");
  Receive(":op!o@h KICK #room distbot :out");  // one JOIN on its way at a time
  ASSERT_EQ(later_.size(), 1u);
  EXPECT_EQ(later_[0].first, std::chrono::seconds(30));
  EXPECT_TRUE(sent_.empty());
  Receive(":alice!a@h PRIVMSG #room :!set,A-5m-B");  // out of the channel: no call
  EXPECT_TRUE(calls_.empty());
  later_[0].second();
  SendQueued();
  EXPECT_EQ(sent_, std::vector<std::string>{"JOIN #room"});
  EXPECT_NE(logText_.str().find("kicked from #room by op (out); joining again in 30 s"),
            std::string::npos)
      << logText_.str();
  // Someone else's kick is not ours.
  Join();
  later_.clear();
  Receive(":op!o@h KICK #room alice :out");
  EXPECT_TRUE(later_.empty());
}

TEST_F(MembershipTest, RejoinAfterZeroStaysOut) {
  UseMembership({std::chrono::seconds(0), false});
  Join();
  Receive(":op!o@h KICK #room distbot :out");
  EXPECT_TRUE(later_.empty());
  EXPECT_NE(logText_.str().find("staying out (rejoin-after = 0)"), std::string::npos);
}

TEST_F(MembershipTest, InvitationsToConfiguredChannelsAreTaken) {
  UseMembership({std::chrono::seconds(30), false});
  holdQueue_ = true;
  // Invitations repeated while the JOIN waits in the queue add nothing.
  for (int i = 0; i < 100; ++i) Receive(":op!o@h INVITE distbot :#ROOM");
  SendQueued();
  holdQueue_ = false;
  EXPECT_EQ(sent_, std::vector<std::string>{"JOIN #room"});
  Join();
  Clear();
  Receive(":op!o@h INVITE distbot :#room");  // already there
  Receive(":op!o@h INVITE distbot :#other");  // not configured: the inviter is told why
  Receive(":op!o@h INVITE alice :#room");     // not us
  EXPECT_EQ(sent_, std::vector<std::string>{
                       "NOTICE op :I am not joining #other: I play only in the channels my "
                       "settings name"});
  EXPECT_NE(logText_.str().find("ignored an invitation to #other by op (not in channels, and "
                                "accept-invites = no)"),
            std::string::npos)
      << logText_.str();
}

// An INVITE flood costs one notice per inviter and minute.
TEST_F(MembershipTest, DeclinedInvitationsAreExplainedOncePerMinute) {
  UseMembership({std::chrono::seconds(30), false});
  Join();
  Clear();
  for (int i = 0; i < 50; ++i) Receive(":op!o@h INVITE distbot :#other" + std::to_string(i));
  Receive(":op2!o@h INVITE distbot :#other");
  const std::string why = " :I am not joining #other: I play only in the channels my settings name";
  EXPECT_EQ(sent_, (std::vector<std::string>{
                       "NOTICE op :I am not joining #other0: I play only in the channels my "
                       "settings name",
                       "NOTICE op2" + why}));
  Clear();
  now_ += std::chrono::seconds(59);
  Receive(":op!o@h INVITE distbot :#other");
  EXPECT_TRUE(sent_.empty());
  now_ += std::chrono::seconds(1);
  Receive(":op!o@h INVITE distbot :#other");
  EXPECT_EQ(sent_, std::vector<std::string>{"NOTICE op" + why});

  // In the bot's language.
  UseLanguage(Language::Japanese);
  UseMembership({std::chrono::seconds(30), false});
  Clear();
  Receive(":op!o@h INVITE distbot :#other");
  EXPECT_EQ(sent_, std::vector<std::string>{
                       "NOTICE op :#other には入りません: 設定にあるチャンネルでのみ遊びます"});
}

TEST_F(MembershipTest, AcceptedInvitationsLastForTheConnection) {
  UseMembership({std::chrono::seconds(30), true});
  Receive(":op!o@h INVITE distbot :#other");
  EXPECT_EQ(sent_, std::vector<std::string>{"JOIN #other"});
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#other");
  Receive(":irc.test 366 distbot #other :End of NAMES list");
  EXPECT_EQ(saves_, std::vector<std::string>{"irc.test #other "});
  Clear();
  reply_ = "TOPIC #other A-5m-B";
  Receive(":alice!a@h PRIVMSG #other :!set,A-5m-B");
  EXPECT_EQ(calls_, (std::vector<Call>{{CommandExport::Set, "alice #other !set,A-5m-B"}}));
  EXPECT_EQ(sent_, std::vector<std::string>{"TOPIC #other :A-5m-B"});

  // Names that are no channel, and more than the bound, are not joined.
  Clear();
  Receive(":op!o@h INVITE distbot :nochannel");
  for (std::size_t i = 0; i < kMaxInvitedChannels + 5; ++i) {
    Receive(":op!o@h INVITE distbot :#c" + std::to_string(i));
  }
  // #other is one of them; the inviter is told once why the bot stays out.
  EXPECT_EQ(std::count_if(sent_.begin(), sent_.end(),
                          [](const std::string& line) { return line.starts_with("JOIN "); }),
            static_cast<std::ptrdiff_t>(kMaxInvitedChannels - 1));
  EXPECT_EQ(std::count_if(sent_.begin(), sent_.end(),
                          [](const std::string& line) { return line.starts_with("NOTICE op :"); }),
            1);

  bot_->Disconnected();
  EXPECT_EQ(bot_->JoinLines(server_), std::vector<std::string>{"JOIN #room"});
  Clear();
  Receive(":alice!a@h PRIVMSG #other :!set,A-5m-B");
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ChannelBotTest, UnmappableTextGetsANoticeAndNoCall) {
  Join();
  Receive(":alice!a@h PRIVMSG #room :!set,A-5m-😀");
  EXPECT_TRUE(calls_.empty());
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_TRUE(sent_[0].starts_with("NOTICE alice :[#room] Not run, the map cannot hold this text: "))
      << sent_[0];
  EXPECT_NE(sent_[0].find("U+1F600"), std::string::npos) << sent_[0];
}

// Every notice of the bot in Japanese, also the details from below.
TEST_F(ChannelBotTest, JapaneseNoticesThroughout) {
  const struct {
    const char* name;
    std::string line;
    std::string reply;
    std::string sent;
  } rows[] = {
      {"unmappable text", ":alice!a@h PRIVMSG #room :!set,A-5m-😀", "",
       "NOTICE alice :[#room] Shift-JIS で書けない文字があるため、実行しません: \"😀\" (U+1F600) は CP932 "
       "で書けない文字です"},
      {"undecodable trigger", ":alice!a@h PRIVMSG #room :!set,A-\xFF", "",
       "NOTICE alice :[#room] Shift-JIS で書けない文字があるため、実行しません: バイト 0xFF は UTF-8 "
       "として正しくありません"},
      {"label not on the map", ":alice!a@h PRIVMSG #room :!del,Nobody", "",
       "NOTICE alice :[#room] 実行しません: \"Nobody\" は距離線にいません"},
      {"empty reply", ":alice!a@h PRIVMSG #room :!dist,A,B", "",
       "NOTICE alice :[#room] 結果がありません: ライブラリが何も答えませんでした"},
      {"a query answered in the channel", ":alice!a@h PRIVMSG #room :#距離,A,B",
       "NOTICE #room " + kDistanceCp932 + ":5m", "NOTICE #room :距離 A–B: 5m"},
      {"no operator status", ":irc.test 482 distbot #room :You are not channel operator", "",
       "NOTICE #room :トピックを変えられません: ボットにチャンネルオペレータ権限を与えるか、"
       "チャンネルモードを -t にしてください"},
  };
  UseLanguage(Language::Japanese);
  Join();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Clear();
    reply_ = row.reply;
    Receive(row.line);
    EXPECT_EQ(sent_, std::vector<std::string>{row.sent});
  }
}

TEST_F(ChannelBotTest, RefusalsGoOutAsNoticesWithoutACall) {
  Join();
  Receive(":alice!a@h PRIVMSG #room :!dist,Nobody,A");
  Receive(":alice!a@h PRIVMSG #room :!add,abc,Z");
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(sent_, (std::vector<std::string>{
                       "NOTICE alice :[#room] Not run: \"Nobody\" is not on the map",
                       "NOTICE alice :[#room] Not run: \"abc\" is not a whole number of metres (e.g. "
                       "!add,10,Orc)"}));
}

// What concerns the table goes to the channel: a new map, the answer to a
// query, which says what was measured. What concerns the one player who
// asked goes to that player alone: a refusal, the help, the answer to a
// message sent to the bot itself.
TEST_F(ChannelBotTest, AnswersGoWhereTheyBelong) {
  const struct {
    const char* name;
    std::string line;
    std::string reply;
    std::string firstSent;
    std::string everyLineStarts;
  } rows[] = {
      {"a move", ":alice!a@h PRIVMSG #room :!left,2,B", "TOPIC #room A-3m-B",
       "TOPIC #room :A-3m-B", "TOPIC #room :"},
      {"a refusal", ":alice!a@h PRIVMSG #room :!del,Nobody", "",
       "NOTICE alice :[#room] Not run: \"Nobody\" is not on the map", "NOTICE alice :[#room] "},
      {"a distance", ":alice!a@h PRIVMSG #room :!dist,A,B", "NOTICE #room " + kDistanceCp932 + ":5m",
       "NOTICE #room :A ↔ B: 5 m", "NOTICE #room :"},
      {"a range", ":alice!a@h PRIVMSG #room :!range,5,A", "NOTICE #room \x94\xCD\x88\xCD:A,B",
       "NOTICE #room :Within 5 m of A: B", "NOTICE #room :"},
      {"a range of nobody else", ":alice!a@h PRIVMSG #room :!range,0,A",
       "NOTICE #room \x94\xCD\x88\xCD:A", "NOTICE #room :Within 0 m of A: nobody",
       "NOTICE #room :"},
      {"help in the channel", ":alice!a@h PRIVMSG #room :!help", "",
       "NOTICE alice :[#room] " + HelpHeading(Language::English), "NOTICE alice :[#room] "},
      {"help asked of the bot", ":alice!a@h PRIVMSG distbot :!help", "",
       "NOTICE alice :" + HelpHeading(Language::English), "NOTICE alice :"},
      {"a command sent to the bot", ":alice!a@h PRIVMSG DistBot :!left,3", "",
       "NOTICE alice :Commands work in a channel I play in; here I answer only !help",
       "NOTICE alice :"},
  };
  Join();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Echo("TOPIC #room :A-5m-B");
    Clear();
    reply_ = row.reply;
    Receive(row.line);
    ASSERT_FALSE(sent_.empty());
    EXPECT_TRUE(sent_[0].starts_with(row.firstSent)) << sent_[0];
    for (const std::string& line : sent_) {
      EXPECT_TRUE(line.starts_with(row.everyLineStarts)) << line;
    }
  }
}

// A channel set to another language than the bot's speaks it in everything
// it says about that channel, to the channel and to its players.
TEST_F(ChannelBotTest, EachChannelSpeaksItsOwnLanguage) {
  bot_ = std::make_unique<ChannelBot>(std::vector<std::string>{"#room", "#heya"}, language_,
                                      roundTrip_, *codec_, log_, paced_, [](bool) {},
                                      [this] { return now_; });
  bot_->SetChannelLanguages({{"#HEYA", Language::Japanese}});
  Join();
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#heya");
  Receive(":irc.test 332 distbot #heya :A-5m-B");
  const struct {
    std::string line;
    std::string reply;
    std::string sent;
  } rows[] = {
      {":alice!a@h PRIVMSG #heya :!del,Nobody", "",
       "NOTICE alice :[#heya] 実行しません: \"Nobody\" は距離線にいません"},
      {":alice!a@h PRIVMSG #heya :!dist,A,B", "NOTICE #heya " + kDistanceCp932 + ":5m",
       "NOTICE #heya :距離 A–B: 5m"},
      {":alice!a@h PRIVMSG #heya :!range,5,B", "NOTICE #heya \x94\xCD\x88\xCD:A,B",
       "NOTICE #heya :範囲 B から 5m 以内: A"},
      {":alice!a@h PRIVMSG #heya :!range,1,B", "NOTICE #heya \x94\xCD\x88\xCD:B",
       "NOTICE #heya :範囲 B から 1m 以内: なし"},
      {":alice!a@h PRIVMSG #room :!dist,A,B", "NOTICE #room " + kDistanceCp932 + ":5m",
       "NOTICE #room :A ↔ B: 5 m"},
      {":alice!a@h PRIVMSG #room :!del,Nobody", "",
       "NOTICE alice :[#room] Not run: \"Nobody\" is not on the map"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    Clear();
    reply_ = row.reply;
    Receive(row.line);
    EXPECT_EQ(sent_, std::vector<std::string>{row.sent});
  }
  Clear();
  Receive(":alice!a@h PRIVMSG #heya :#ヘルプ");
  ASSERT_FALSE(sent_.empty());
  EXPECT_TRUE(sent_[0].starts_with("NOTICE alice :[#heya] " + HelpHeading(Language::Japanese)));
}

// One player who repeats wrong commands cannot fill the queue: the same
// refusal while it waits adds nothing, and no more than a few lines wait
// for one player; the table's moves still go out.
TEST_F(ChannelBotTest, WhatWaitsForOnePlayerIsBounded) {
  Join();
  Clear();
  holdQueue_ = true;
  for (int i = 0; i < 20; ++i) Receive(":alice!a@h PRIVMSG #room :!del,Nobody");
  EXPECT_EQ(paced_.CountFor("alice"), 1u);
  for (int i = 0; i < 40; ++i) {
    Receive(":alice!a@h PRIVMSG #room :!del,Nobody" + std::to_string(i));
  }
  for (int i = 0; i < 40; ++i) Receive(":alice!a@h PRIVMSG distbot :!left,3");
  EXPECT_EQ(paced_.CountFor("alice"), ChannelOutput::kMaxLinesPerPlayer);
  reply_ = "TOPIC #room A-10m-B";
  Receive(":bob!b@h PRIVMSG #room :!left,5,A");
  Receive(":bob!b@h PRIVMSG #room :!del,Nobody");
  SendQueued();
  EXPECT_NE(std::find(sent_.begin(), sent_.end(), "TOPIC #room :A-10m-B"), sent_.end());
  EXPECT_EQ(sent_.back(), "NOTICE bob :[#room] Not run: \"Nobody\" is not on the map");
  EXPECT_EQ(sent_.size(), ChannelOutput::kMaxLinesPerPlayer + 2);

  // Once told, a player is told again.
  Clear();
  Receive(":alice!a@h PRIVMSG #room :!del,Nobody");
  SendQueued();
  EXPECT_EQ(sent_, std::vector<std::string>{"NOTICE alice :[#room] Not run: \"Nobody\" is not on the map"});
}

// The help comes from the table, in lines that fit, cut between items.
TEST_F(ChannelBotTest, HelpListsTheTablesWordsInWholeItems) {
  triggers_.Bind("!go", Action::Right);
  triggers_.Unbind("!melee");
  Join();
  Receive(":alice!a@h PRIVMSG #room :!help");
  EXPECT_TRUE(calls_.empty());
  ASSERT_GE(sent_.size(), 2u);
  std::string all = " | ";
  for (const std::string& line : sent_) {
    ASSERT_TRUE(line.starts_with("NOTICE alice :[#room] ")) << line;
    EXPECT_LE(line.size() + 28, 510u);
    all += line.substr(std::string("NOTICE alice :[#room] ").size()) + " | ";
  }
  for (const std::string& item : HelpItems(triggers_, Language::English)) {
    EXPECT_NE(all.find(" | " + item + " | "), std::string::npos) << item;
  }
  EXPECT_NE(all.find("!right,5,Bob: move a label towards the end of the line (also !go, #右)"),
            std::string::npos);
  EXPECT_NE(all.find("#接敵,Orc,Bob"), std::string::npos);
  EXPECT_EQ(all.find("!melee"), std::string::npos);

  Clear();
  UseLanguage(Language::Japanese);
  Join();
  Clear();
  Receive(":alice!a@h PRIVMSG #room :#ヘルプ");
  ASSERT_FALSE(sent_.empty());
  EXPECT_TRUE(sent_[0].starts_with("NOTICE alice :[#room] " + HelpHeading(Language::Japanese)));
}

// Eighty !dist from one player fill the queue with answers: a move still
// finds room and goes first, the notice of a refused move is kept, and the
// answers that gave way are the newest ones.
TEST_F(ChannelBotTest, MovesBeforeChatterInAFullQueue) {
  Join();
  Clear();
  holdQueue_ = true;
  reply_ = "NOTICE #room \x8B\x97\x97\xA3:5m";  // "距離:5m"
  for (int i = 0; i < 80; ++i) Receive(":alice!a@h PRIVMSG #room :!dist,A,B");
  reply_ = "TOPIC #room A-10m-B";
  Receive(":bob!b@h PRIVMSG #room :!left,5,A");
  Receive(":bob!b@h PRIVMSG #room :!left,5,Nobody");  // refused: not on the map
  SendQueued();
  ASSERT_EQ(sent_.size(), 64u);
  EXPECT_EQ(sent_.front(), "TOPIC #room :A-10m-B");
  EXPECT_TRUE(sent_.back().starts_with("NOTICE bob :[#room] Not run: \"Nobody\""))
      << testing::PrintToString(sent_);
  EXPECT_EQ(std::count(sent_.begin(), sent_.end(), sent_[1]), 62);
}

// A player who repeats !help while the first one still waits in the queue
// cannot fill it: the help is queued once, and again only once it is sent.
TEST_F(ChannelBotTest, RepeatedHelpWaitsInTheQueueOnce) {
  Join();
  Clear();
  holdQueue_ = true;
  for (int i = 0; i < 40; ++i) Receive(":alice!a@h PRIVMSG #room :!help");
  reply_ = "TOPIC #room A-10m-B";
  Receive(":bob!b@h PRIVMSG #room :!left,5,A");
  SendQueued();
  const std::size_t helpLines = sent_.size() - 1;
  ASSERT_GE(helpLines, 1u);
  EXPECT_EQ(sent_.front(), "TOPIC #room :A-10m-B") << "the move goes before the waiting help";

  Echo("TOPIC #room :A-10m-B");
  Clear();  // everything has left the queue
  Receive(":alice!a@h PRIVMSG #room :!help");
  SendQueued();
  EXPECT_EQ(sent_.size(), helpLines) << testing::PrintToString(sent_);
}

TEST_F(ChannelBotTest, UndecodableTriggerGetsANoticeAndNoCall) {
  Join();
  Receive(":alice!a@h PRIVMSG #room :!set,A-5m-\xFF");
  Receive(":alice!a@h PRIVMSG #room :\xFF\xFE chat in another encoding");
  EXPECT_TRUE(calls_.empty());
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_TRUE(sent_[0].starts_with("NOTICE alice :[#room] Not run")) << sent_[0];
}

TEST_F(ChannelBotTest, Iso2022JpChannel) {
  UseEncoding(WireEncoding::Iso2022Jp);
  Join();
  reply_ = "TOPIC #room " + kAliceBobCp932;
  // #設定,アリス-5m-ボブ as ISO-2022-JP
  Receive(":alice!a@h PRIVMSG #room :#\x1B$B@_Dj\x1B(B," + kAliceBobJis);
  EXPECT_EQ(calls_, (std::vector<Call>{
                        {CommandExport::Set, "alice #room \x23\x90\xDD\x92\xE8," + kAliceBobCp932}}));
  EXPECT_EQ(sent_, std::vector<std::string>{"TOPIC #room :" + kAliceBobJis});
  Clear();
  Receive(":bob!b@h TOPIC #room :" + kAliceBobJis);
  EXPECT_EQ(saves_, std::vector<std::string>{"bob #room " + kAliceBobCp932});
}

TEST_F(ChannelBotTest, Cp932Channel) {
  UseEncoding(WireEncoding::Cp932);
  Join();
  reply_ = "NOTICE #room " + kDistanceCp932 + ":5m";
  Receive(":alice!a@h PRIVMSG #room :#\x8B\x97\x97\xA3,A,B");
  EXPECT_EQ(calls_, (std::vector<Call>{{CommandExport::Dist, "alice #room #" + kDistanceCp932 + ",A,B"}}));
  // The arrow of the answer is no Shift-JIS character: plain marks instead.
  EXPECT_EQ(sent_, std::vector<std::string>{"NOTICE #room :A <-> B: 5 m"});
}

TEST_F(ChannelBotTest, LongNoticeIsSplitIntoLinesThatFit) {
  Join();
  std::string labels;
  for (int i = 0; i < 300; ++i) labels += "\x83\x41,";  // ア, 300 times
  reply_ = "NOTICE #room \x94\xCD\x88\xCD:" + labels;
  Receive(":alice!a@h PRIVMSG #room :!range,9,A");
  ASSERT_EQ(sent_.size(), 4u);  // 1515 bytes of UTF-8 text
  std::string joined;
  for (const std::string& line : sent_) {
    ASSERT_TRUE(line.starts_with("NOTICE #room :"));
    // ":distbot!~distbot@127.0.0.1 " goes in front on the way to the others.
    EXPECT_LE(line.size() + 28, 510u);
    joined += line.substr(14);
  }
  EXPECT_EQ(joined, "Within 9 m of A: " + [] {
    std::string text = "ア";
    for (int i = 1; i < 300; ++i) text += ", ア";
    return text;
  }());
}

// A refusal that names a long label goes to the player in lines that fit
// what a NOTICE to their nick carries, a long nick included.
TEST_F(ChannelBotTest, LongNoticeToAPlayerIsSplitIntoLinesThatFit) {
  Join();
  const std::string nick = "p" + std::string(29, 'x');
  std::string label;
  for (int i = 0; i < 200; ++i) label += "ア";
  Receive(":" + nick + "!a@h PRIVMSG #room :!del," + label);
  ASSERT_GE(sent_.size(), 2u);
  std::string joined;
  for (const std::string& line : sent_) {
    ASSERT_TRUE(line.starts_with("NOTICE " + nick + " :[#room] ")) << line;
    EXPECT_LE(line.size() + 28, 510u);
    joined += line.substr(std::string("NOTICE " + nick + " :[#room] ").size());
  }
  EXPECT_EQ(joined, "Not run: \"" + label + "\" is not on the map");
}

// !map draws the newest map the table knows as three NOTICEs, without
// asking the store again.
TEST_F(ChannelBotTest, MapIsDrawnFromTheNewestLine) {
  reply_ = "TOPIC #room A-5m-B";
  Join("A-5m-B | Friday");
  Clear();
  Receive(":alice!a@h PRIVMSG #room :!map");
  EXPECT_TRUE(calls_.empty()) << "the table knows the line of the join";
  ASSERT_EQ(sent_.size(), 3u) << testing::PrintToString(sent_);
  EXPECT_TRUE(sent_[0].starts_with("NOTICE #room :A ")) << sent_[0];
  EXPECT_TRUE(sent_[0].ends_with(" B")) << sent_[0];
  EXPECT_TRUE(sent_[1].starts_with("NOTICE #room :|-")) << sent_[1];
  EXPECT_NE(sent_[1].find("5m"), std::string::npos) << sent_[1];
  EXPECT_TRUE(sent_[2].starts_with("NOTICE #room :0 ")) << sent_[2];

  Clear();
  reply_ = "TOPIC #room A-9m-B";
  Receive(":bob!b@h PRIVMSG #room :!right,4,B");
  Clear();
  Receive(":alice!a@h PRIVMSG #room :＃地図");
  EXPECT_TRUE(calls_.empty()) << "the table knows the line just published";
  ASSERT_EQ(sent_.size(), 3u) << testing::PrintToString(sent_);
  EXPECT_NE(sent_[1].find("9m"), std::string::npos) << sent_[1];
}

// Joining a channel that shows the stored line reads the store once and
// writes nothing; the first move there then reads it only in the command
// itself and to confirm its Save, and the echo of its TOPIC not at all.
TEST_F(ChannelBotTest, JoinReadsTheStoreOnceAndAMoveOnlyForItsCommandAndItsSave) {
  library_.stored["#room"] = "A-5m-B";
  Join("A-5m-B | Friday");
  Receive(":irc.test 333 distbot #room bob 1700000000");
  EXPECT_EQ(library_.Written(true), std::vector<std::string>{"Move * #room look,0"});
  EXPECT_TRUE(library_.saves.empty());

  library_.all.clear();
  Clear();
  reply_ = "TOPIC #room A-9m-B";
  Receive(":bob!b@h PRIVMSG #room :!right,4,B");
  ASSERT_EQ(sent_, std::vector<std::string>{"TOPIC #room :A-9m-B | Friday"});
  Echo("TOPIC #room :A-9m-B | Friday");
  EXPECT_EQ(library_.Written(true), (std::vector<std::string>{"Move bob #room !right,4,B",
                                                              "Move bob #room look,0"}));
  EXPECT_EQ(saves_.size(), 1u);
}

TEST_F(ChannelBotTest, MapOfAChannelWithoutOneSaysHowToStart) {
  Join();
  Receive(":irc.test 331 distbot #room :No topic is set");
  reply_.clear();  // the store has no line
  Receive(":carol!c@h TOPIC #room :");
  Clear();
  Receive(":alice!a@h PRIVMSG #room :!map");
  EXPECT_EQ(sent_, std::vector<std::string>{
                       "NOTICE #room :No map here: start one with !set,A-5m-B"});
}

// On a Japanese channel, the answers that say there is no map yet are
// Japanese, the same for a map word and a move, with the table's own set
// word; every answer to a player begins with the channel in brackets.
TEST_F(ChannelBotTest, NoMapYetInTheChannelsLanguage) {
  bot_ = std::make_unique<ChannelBot>(std::vector<std::string>{"#room", "#heya"}, language_,
                                      roundTrip_, *codec_, log_, paced_, [](bool) {},
                                      [this] { return now_; });
  bot_->SetChannelLanguages({{"#heya", Language::Japanese}});
  Join();
  Receive(":distbot!~distbot@127.0.0.1 JOIN :#heya");
  Receive(":irc.test 331 distbot #heya :No topic is set");
  reply_.clear();
  Receive(":carol!c@h TOPIC #heya :");
  const std::string noMap = "このチャンネルには距離線がありません。#設定,A-5m-B のように始めてください";
  const struct {
    std::string line;
    std::string reply;
    std::string sent;
  } rows[] = {
      {":alice!a@h PRIVMSG #heya :#地図", "", "NOTICE #heya :" + noMap},
      {":alice!a@h PRIVMSG #heya :#追加,5,Orc", "TOPIC #heya Orc",
       "NOTICE alice :[#heya] " + noMap},
      {":alice!a@h PRIVMSG #heya :!add,5,Orc", "TOPIC #heya Orc",
       "NOTICE alice :[#heya] " + noMap},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    Clear();
    reply_ = row.reply;
    Receive(row.line);
    EXPECT_EQ(sent_, std::vector<std::string>{row.sent});
  }
}

// A player who repeats !map while the picture still waits adds nothing; a
// picture of a map that changed meanwhile takes the waiting one's place.
TEST_F(ChannelBotTest, RepeatedMapWaitsInTheQueueOnce) {
  Join();
  Clear();
  holdQueue_ = true;
  reply_ = "TOPIC #room A-5m-B";
  for (int i = 0; i < 40; ++i) Receive(":alice!a@h PRIVMSG #room :!map");
  EXPECT_EQ(paced_.Count(), 3u);
  reply_ = "TOPIC #room A-10m-B";
  Receive(":bob!b@h PRIVMSG #room :!left,5,A");
  for (int i = 0; i < 40; ++i) Receive(":alice!a@h PRIVMSG #room :!map");
  SendQueued();
  ASSERT_EQ(sent_.size(), 4u) << testing::PrintToString(sent_);
  EXPECT_EQ(sent_.front(), "TOPIC #room :A-10m-B") << "the move goes before the picture";
  EXPECT_NE(sent_[2].find("10m"), std::string::npos) << sent_[2];
}

// On a CP932 network a kanji takes two bytes and two columns: the rows are
// measured as they go on the wire.
TEST_F(ChannelBotTest, MapInACp932Channel) {
  UseEncoding(WireEncoding::Cp932);
  UseLanguage(Language::Japanese);
  reply_ = "TOPIC #room " + kAliceBobCp932;
  Join(kAliceBobCp932);
  Clear();
  Receive(":alice!a@h PRIVMSG #room :#\x92\x6E\x90\x7D");  // #地図
  ASSERT_EQ(sent_.size(), 3u) << testing::PrintToString(sent_);
  EXPECT_TRUE(sent_[0].starts_with("NOTICE #room :\x83\x41\x83\x8A\x83\x58 ")) << sent_[0];
  EXPECT_TRUE(sent_[0].ends_with(" \x83\x7B\x83\x75")) << sent_[0];
  for (const auto& line : sent_) EXPECT_LE(line.size(), 14u + kChatPictureColumns);
}

}  // namespace
}  // namespace distline::irc

namespace distline::irc {
namespace {

// Only a topic set by hand that pushed the map out is a change !undo can
// take back; a new map set by hand, a topic over no map and the bot's own
// echo are none.
TEST_F(ChannelBotTest, HandSetTopicsThatPushTheMapOutAreRecorded) {
  const struct {
    const char* name;
    const char* joinTopic;
    const char* line;
    bool recorded;
  } rows[] = {
      {"an ordinary topic over a map", "A-5m-B", ":alice!a@h TOPIC #room :Break, back soon", true},
      {"a topic removed", "A-5m-B", ":alice!a@h TOPIC #room :", true},
      {"another map set by hand", "A-5m-B", ":alice!a@h TOPIC #room :C-3m-D | round 2", false},
      {"an ordinary topic over none", "Welcome", ":alice!a@h TOPIC #room :Break", false},
      {"the bot's own topic", "A-5m-B", ":distbot!~distbot@127.0.0.1 TOPIC #room :Break", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    library_.stored.clear();
    bot_ = MakeBot();
    Join(row.joinTopic);
    Receive(row.line);
    const ChannelHistory* room = bot_->ownCommands().history().book().Find("#room");
    EXPECT_EQ(room != nullptr && !room->entries.empty(), row.recorded);
    if (room != nullptr && row.recorded) {
      EXPECT_EQ(room->entries.back().kind, HistoryEntry::Kind::Topic);
      EXPECT_EQ(room->entries.back().nick, "alice");
      EXPECT_EQ(room->entries.back().identity, "a@h");  // the setter's undo
      EXPECT_EQ(room->entries.back().before, "A-5m-B");
    }
  }
}

// The history holds only what the channel showed: a move whose TOPIC the
// server refused, or that a topic set by hand dropped, leaves no entry.
TEST_F(ChannelBotTest, OnlyChangesTheChannelShowedAreInTheHistory) {
  const struct {
    const char* name;
    const char* answer;  // what follows the second move's TOPIC
    std::vector<std::string> commands;  // the history's commands afterwards
  } rows[] = {
      {"shown", ":distbot!~distbot@127.0.0.1 TOPIC #room :A-3m-B", {"!left,1,B", "!left,2,B"}},
      {"refused", ":irc.test 482 distbot #room :You're not channel operator", {"!left,1,B"}},
      {"dropped for a topic set by hand", ":gm!g@h TOPIC #room :C-1m-D", {"!left,1,B"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    library_.stored.clear();
    bot_ = MakeBot();
    Join("A-5m-B");
    reply_ = "TOPIC #room A-4m-B";
    Receive(":alice!a@h PRIVMSG #room :!left,1,B");
    Echo("TOPIC #room :A-4m-B");
    holdQueue_ = std::string(row.name) != "shown" && std::string(row.name) != "refused";
    reply_ = "TOPIC #room A-3m-B";
    Receive(":alice!a@h PRIVMSG #room :!left,2,B");
    if (!holdQueue_) SendQueued();
    Receive(row.answer);
    holdQueue_ = false;
    const ChannelHistory* room = bot_->ownCommands().history().book().Find("#room");
    ASSERT_NE(room, nullptr);
    std::vector<std::string> commands;
    for (const auto& entry : room->entries) {
      if (entry.kind == HistoryEntry::Kind::Command) commands.push_back(entry.command);
    }
    EXPECT_EQ(commands, row.commands);
  }
}


// Undo rights and a chosen label are the person's (user@host, or the
// account where the server tells it), not the nick's: the same connection
// keeps them across a NICK, another connection that takes the nick after
// a QUIT, a PART or a rename out of sight has none. The history keeps the
// nick that made each change.
TEST_F(ChannelBotTest, RightsFollowThePersonNotTheNick) {
  const struct {
    const char* name;
    const char* mover;  // who chooses Alice and moves, with tags
    std::vector<std::string> between;
    const char* asker;  // who then asks for the undo
    bool undone;
  } rows[] = {
      {"the same connection after a NICK", ":alice!~alice@h1",
       {":alice!~alice@h1 NICK alicia"}, ":alicia!~alice@h1", true},
      {"the nick taken after a QUIT", ":alice!~alice@h1",
       {":alice!~alice@h1 QUIT :bye", ":alice!~mallory@h2 JOIN #room"}, ":alice!~mallory@h2",
       false},
      {"the nick taken after a PART and an unseen rename", ":alice!~alice@h1",
       {":alice!~alice@h1 PART #room", ":alice!~mallory@h2 JOIN #room"}, ":alice!~mallory@h2",
       false},
      {"the same person back after a KICK", ":alice!~alice@h1",
       {":gm!g@h KICK #room alice :out", ":ally!~alice@h1 JOIN #room"}, ":ally!~alice@h1", true},
      {"the same account from another host", "@account=alice :alice!~alice@h1", {},
       "@account=alice :al!~al@h3", true},
      {"another account on the same host, told on joining", "@account=alice :alice!~alice@h1",
       {":alice!~alice@h1 QUIT :bye", ":alice!~alice@h1 JOIN #room mallory :M"},
       ":alice!~alice@h1", false},
      {"the same account, told on joining, back under another nick",
       "@account=alice :alice!~alice@h1",
       {":alice!~alice@h1 QUIT :bye", ":ali!~a@h4 JOIN #room alice :A", ":ali!~a@h4 NICK al"},
       ":al!~a@h4", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    library_.stored.clear();
    bot_ = MakeBot();
    Join("A-5m-B");
    const std::string mover(row.mover);
    Receive(mover + " PRIVMSG #room :!iam,B");
    reply_ = "TOPIC #room A-4m-B";
    Receive(mover + " PRIVMSG #room :!left,1");
    Echo("TOPIC #room :A-4m-B");
    EXPECT_TRUE(calls_.back().text.ends_with(",1,B"));  // the chosen label
    for (const std::string& line : row.between) Receive(line);
    Clear();
    const auto asker = ParseMessage(std::string(row.asker) + " PRIVMSG #room :!undo");
    Receive(std::string(row.asker) + " PRIVMSG #room :!undo");
    const bool undone = !sent_.empty() && sent_.front() == "TOPIC #room :A-5m-B";
    EXPECT_EQ(undone, row.undone) << (sent_.empty() ? "" : sent_.front());
    const ChannelNames room{"#room", "#room"};
    EXPECT_EQ(bot_->ownCommands().ChosenLabel(room, PrefixNick(asker->prefix),
                                              bot_->ownCommands().IdentityOf(*asker), server_),
              row.undone ? "B" : "");
    const ChannelHistory* history = bot_->ownCommands().history().book().Find("#room");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->entries.front().nick, "alice");  // never rewritten
  }
}

}  // namespace
}  // namespace distline::irc
